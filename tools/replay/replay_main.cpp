// brindlemoor-replay: runs the game on the headless back end, driven by a script, and with
// --trace prints the game state after every main-loop iteration and each screen shown.
//
//   brindlemoor-replay [--trace] [--root DIR] SCRIPT [game words...]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/scene_object.h"
#include "platform/framework.h"
#include "platform/headless/headless.h"
#include "platform/kit.h"
#include "platform/os/os.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "world/game_state.h"

namespace {

const char usageText[] = "usage: brindlemoor-replay [--trace] [--root DIR] SCRIPT [game words...]\n";

int UsageError(const char* why, const char* what) {
    std::fprintf(stderr, "brindlemoor-replay: %s%s\n%s", why, what, usageText);
    return 2;
}

void TraceIteration(unsigned long iteration) {
    // One digit an object, in id order.
    char alive[targetCount + pickupCount + 2];
    for (int i = 0; i < targetCount; ++i) alive[i] = targets[i].alive ? '1' : '0';
    for (int i = 0; i < pickupCount; ++i) alive[targetCount + i] = pickups[i].alive ? '1' : '0';
    alive[targetCount + pickupCount] = guardian.alive ? '1' : '0';
    alive[targetCount + pickupCount + 1] = '\0';
    std::printf("tick %lu pos %.9g %.9g heading %.9g %.9g energy %d spin %.9g hits %d exit %d mip %d alive %s\n",
                iteration, double(player.position.x), double(player.position.y), double(player.heading.x),
                double(player.heading.y), int(session.energy), double(session.spinAngle),
                int(session.guardianHitsLeft), int(session.exitUnlocked), int(session.mipMapped), alive);
}

void TraceScreen(const char* screenName) { std::printf("screen %s\n", screenName); }

bool IsDirectory(const char* path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

}  // namespace

int main(int argc, char** argv) {
    // The trace and the messages are compared byte for byte with other systems'.
    UseBinaryStandardStreams();
    bool trace = false;
    const char* root = nullptr;
    int next = 1;
    while (next < argc && argv[next][0] == '-' && argv[next][1] != '\0') {
        const char* option = argv[next];
        if (std::strcmp(option, "--trace") == 0) {
            trace = true;
            ++next;
        } else if (std::strcmp(option, "--root") == 0) {
            if (next + 1 >= argc) return UsageError("--root needs a directory", "");
            root = argv[next + 1];
            if (!IsDirectory(root)) return UsageError("--root: not a directory: ", root);
            next += 2;
        } else if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            std::fputs(usageText, stdout);
            return 0;
        } else {
            return UsageError("unknown option ", option);
        }
    }
    if (next >= argc) return UsageError("no script given", "");

    std::string error;
    if (!HeadlessLoadScript(argv[next], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    ++next;
    if (root != nullptr) SetKitRootPath(root);
    if (trace) {
        HeadlessSetIterationHook(TraceIteration);
        screenShownHook = TraceScreen;
    }

    // The game's own command line: this tool's path, then the words after the script.
    std::vector<char*> gameArgv;
    gameArgv.push_back(argv[0]);
    for (int i = next; i < argc; ++i) gameArgv.push_back(argv[i]);
    gameArgv.push_back(nullptr);
    int result = RunGame(int(gameArgv.size() - 1), gameArgv.data(), GameMain);
    std::fflush(stdout);
    return result;
}
