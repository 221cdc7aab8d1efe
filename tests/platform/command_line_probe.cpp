// Stands in for the game behind the Windows process entry: prints the argument list it was given,
// one "[word]" a line after the count, so the test can see every word exactly (an empty one too).
#include <cstdio>

#include "platform/contract/framework.h"

namespace {

int PrintArguments(int argc, char** argv) {
    std::printf("%d\n", argc);
    for (int i = 0; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    std::printf("%s\n", argv[argc] == nullptr ? "end" : "no end");
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunGameFromCommandLine(argc, argv, PrintArguments); }
