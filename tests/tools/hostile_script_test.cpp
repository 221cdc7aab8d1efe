// Scripts and demos are files people send each other: every hostile one is refused with one line
// naming the file (and the line, where there is one) and exit code 2, before the game starts, by
// the replay tool and by the demo program alike.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "test_system.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How one run ended. The code is the program's own exit status, or -1 when it did not exit by
// itself, as after a signal, so a crash can't pass for one of the expected codes.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Gives each test an empty folder of its own and runs the tools inside it. That is why the scripts
// can be named by bare file names and the expected messages hold no folder.
class HostileScript : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/bm-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Runs one program to its end with the test's folder as its working directory and collects
    // what it left behind. The first word has to be a path to the program, because execv doesn't
    // search PATH, and an absolute one, because the child changes folder first.
    Outcome Run(const std::vector<std::string>& words) {
        std::vector<std::string> all = words;
#ifdef BRINDLEMOOR_TEST_EMULATOR
        // Put in front, the emulator becomes the program that is executed and the tool's path
        // becomes its first argument.
        all.insert(all.begin(), BRINDLEMOOR_TEST_EMULATOR);  // a cross build's programs, under qemu-user
#endif
        // These pointers reach into the strings of `all`, which must not be changed from here
        // until execv. The list ends with a null pointer because execv finds its end that way.
        std::vector<char*> argv;
        for (std::string& w : all) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        // The output goes to files rather than pipes, so a program that prints a lot can't block
        // on a full pipe while the parent is still waiting for it. The names hold the whole
        // folder, so they mean the same place before and after chdir.
        const std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr";
        pid_t child = fork();
        if (child == 0) {
            // _exit ends the child without running the exit handlers or flushing the stream
            // buffers it copied from the test program. The codes 100 and 101 differ from the 0, 1
            // and 2 the tests expect, so a failed start shows up as itself.
            if (chdir(dir.c_str()) != 0) _exit(100);
            // O_TRUNC empties what an earlier run in the same folder wrote; a test that calls Run
            // in a loop sees only the latest run's text.
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            // No display: a program that got as far as opening its window would fail differently.
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            execv(argv[0], argv.data());
            _exit(101);
        }
        int status = 0;
        // The files are read only after the child has ended, when all its output is in them.
        waitpid(child, &status, 0);
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(outPath), ReadWholeFile(errPath)};
    }

    std::string dir;
};

// Joins copies of a line that brings its own newline, so the number of copies is also the number
// of script lines.
std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

const std::string demoStart = "# brindlemoor demo 1\n# game words:\n";
// 1 << 20 is 1048576 characters, the count the messages give after quoting only the first 80.
const std::string longWord(1 << 20, 'x');

// One bad file and the complaint it must cause. The text is a std::string because some entries
// hold a NUL byte, which is added as std::string(1, '\0'): inside a plain literal it would end the
// text there.
struct Hostile {
    const char* name;
    std::string text;     // the file's content
    std::string message;  // stderr, after "script.txt"
};

// clang-format off
const Hostile hostileFiles[] = {
    {"cut short inside a word", "tick 3\ndown spa", ":2: unknown key 'spa'"},
    {"NUL byte in a dump path", "tick\ndump frame.bmp" + std::string(1, '\0') + ".png\n",
     ":2: a NUL byte at column 15 (a script is plain text)"},
    {"NUL byte in a comment", "tick # a" + std::string(1, '\0') + "b\n", ":1: a NUL byte at column 9 (a script is plain text)"},
    {"megabyte-long key", "press " + longWord + "\n",
     ":1: unknown key '" + std::string(80, 'x') + "'... (1048576 characters)"},
    {"megabyte-long command", longWord + "\n", ":1: unknown command '" + std::string(80, 'x') + "'... (1048576 characters)"},
    {"unprintable key name", "press \x01\xff'\n", ":1: unknown key '\\x01\\xFF\\x27'"},
    {"tick of 2^32", "tick 4294967296\n", ":1: bad tick count '4294967296' (a whole number from 0 to 2147483647 is needed)"},
    {"tick of 2^31", "tick 2147483648\n", ":1: bad tick count '2147483648' (a whole number from 0 to 2147483647 is needed)"},
    {"twenty-digit tick", "tick 99999999999999999999\n",
     ":1: bad tick count '99999999999999999999' (a whole number from 0 to 2147483647 is needed)"},
    {"negative tick", "tick -3\n", ":1: bad tick count '-3' (a whole number from 0 to 2147483647 is needed)"},
    {"tick in hex", "tick 0x10\n", ":1: bad tick count '0x10' (a whole number from 0 to 2147483647 is needed)"},
    {"unknown key", "press f12\n", ":1: unknown key 'f12'"},
    {"257 events before one tick", "tick\n" + Repeated("down a\n", 257) + "tick\n",
     ":258: more than 256 events before one tick (the game's event queue holds 256)"},
    {"129 presses before one tick", Repeated("press a\n", 129),
     ":129: more than 256 events before one tick (the game's event queue holds 256)"},
    {"demo cut short before its outcome", demoStart + "press space\ntick 3\n",
     ":4: the demo ends without its '# final' line: cut short? (without its first line it replays as a plain script)"},
    {"demo outcome cut short", demoStart + "press space\ntick 3\n# final tick 3 pos",
     ":5: the demo's '# final' line is cut short (no newline at its end)"},
    {"demo with a line after its outcome", demoStart + "tick 3\n# final tick 3 pos\ntick 3\n",
     ":5: a line after the demo's '# final' line (line 4)"},
    {"empty file", "", ": empty script"},
    {"demo cut in the middle of a command", demoStart + "press space\ntick 3\ndo", ":5: the demo is cut short in the middle of this line"},
    {"demo cut in the middle of a count", demoStart + "press space\ntick 3", ":4: the demo is cut short in the middle of this line"},
    {"demo whose recording never started", demoStart + "# final none\n",
     ":3: the demo's '# final' line says no iteration ran: its recording never started"},
    {"demo that dumps a frame", demoStart + "tick 3\ndump frame.bmp\n# final tick 3 pos\n",
     ":4: a 'dump' line in a demo (a recording never holds one; a shared demo may not write files)"},
};
// clang-format on

TEST_F(HostileScript, EveryBadFileIsOneLineNamingItAndExitTwo) {
    for (const Hostile& hostile : hostileFiles) {
        // The unnamed stream is closed at the end of this statement, so the whole text is in the
        // file before a tool reads it. Each round replaces the previous script.
        std::ofstream(dir + "/script.txt", std::ios::binary) << hostile.text;
        for (const std::vector<std::string>& words : {std::vector<std::string>{REPLAY_TOOL, "--trace", "script.txt"},
                                                      std::vector<std::string>{DEMO_TOOL, "play", "script.txt"}}) {
            Outcome o = Run(words);
            EXPECT_EQ(o.code, 2) << hostile.name << " / " << words[0];
            // Comparing the whole of stderr, final newline included, is what proves there is one
            // line and nothing after it.
            EXPECT_EQ(o.err, "script.txt" + hostile.message + "\n") << hostile.name << " / " << words[0];
            EXPECT_EQ(o.out, "") << hostile.name << " / " << words[0];  // the game never started
        }
    }
    // Two entries could have made this file: the demo with a dump line, and the path with a NUL
    // byte, which reads as frame.bmp when cut at that byte.
    EXPECT_FALSE(std::ifstream(dir + "/frame.bmp").good());
}

// The demo program never writes a picture: a shared file with a dump line is refused before the
// window opens, whatever its first line says it is.
TEST_F(HostileScript, TheDemoProgramRefusesEveryDumpLine) {
    // The dump lines below name this existing file by its full path, so a picture written in spite
    // of the refusal would change its content, which is checked at the end.
    std::ofstream(dir + "/notes.txt") << "my notes\n";
    for (const std::string header : {"", "# brindlemoor demo 2\n", "# game words:\n"}) {
        std::ofstream(dir + "/shared.demo", std::ios::binary) << header << "tick 1\ndump " << dir << "/notes.txt\n";
        const std::string line = std::to_string(header.empty() ? 2 : 3);
        for (const char* command : {"play", "time"}) {
            Outcome o = Run({DEMO_TOOL, command, "shared.demo"});
            EXPECT_EQ(o.code, 2) << header << command;
            EXPECT_EQ(
                o.err,
                "shared.demo:" + line +
                    ": a 'dump' line (brindlemoor-demo never writes a picture; brindlemoor-replay writes frames)\n")
                << header << command;
            EXPECT_EQ(o.out, "") << header << command;
        }
    }
    EXPECT_EQ(ReadWholeFile(dir + "/notes.txt"), "my notes\n");
}

// Here the path itself is wrong, so no message carries a line number, and the table holds each
// message whole.
TEST_F(HostileScript, WhatIsNotAScriptFileIsRefused) {
    const std::string big = dir + "/big.txt";
    // The left side of the comma creates the file, which truncate needs to exist, and the right
    // side passes its name. The length is 67108864 + 1 bytes, the smallest size over 64 MiB.
    ASSERT_EQ(truncate((std::ofstream(big), big.c_str()), (off_t(64) << 20) + 1), 0);  // sparse
    struct NotAScript {
        const char* path;
        std::string message;
    };
    // The first two exist and can be opened, but one is a folder and the other would deliver bytes
    // without end if it were read.
    const NotAScript cases[] = {
        {".", ".: not a regular file (a script is needed)"},
        {"/dev/zero", "/dev/zero: not a regular file (a script is needed)"},
        {"big.txt", "big.txt: larger than 64 MiB (too big for a script)"},
        {"missing.txt", "cannot read script 'missing.txt'"},
    };
    for (const NotAScript& c : cases) {
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{REPLAY_TOOL, c.path}, std::vector<std::string>{DEMO_TOOL, "time", c.path}}) {
            Outcome o = Run(words);
            EXPECT_EQ(o.code, 2) << c.path << " / " << words[0];
            EXPECT_EQ(o.err, c.message + "\n") << c.path << " / " << words[0];
        }
    }
}

// The accepted side of the limits. The zeros before the 2 don't count as size, and 128 presses at
// two events each make exactly 256, where the 129th is refused in the table above. The ticks add
// up to 2 + 0 + 1 = 3.
TEST_F(HostileScript, CountsWithLeadingZerosAndAFullQueueAreAccepted) {
    std::ofstream(dir + "/script.txt", std::ios::binary) << "press space\ntick 00000000000002\n"
                                                         << Repeated("press a\n", 128) << "tick 000\ntick\n";
    Outcome o = Run({REPLAY_TOOL, "--trace", "script.txt"});
    EXPECT_EQ(o.code, 0) << o.err;
    // The newline before and the space after make this match a trace line that starts with tick 3,
    // and not one for tick 30.
    EXPECT_NE(o.out.find("\ntick 3 "), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("\ntick 4 "), std::string::npos) << o.out;
}

// The demo program's own command line: every mistake is one line and exit code 2, before any
// window opens and before any file is made.
using DemoCommandLine = HostileScript;

// The alias keeps the same fixture but lists these tests under a suite name of their own.
TEST_F(DemoCommandLine, MistakesAreOneLineAndExitTwo) {
    // A complete demo, so that the complaint in the cases that name it is about the other words of
    // the command line.
    std::ofstream(dir + "/ok.demo") << "# brindlemoor demo 1\n# game words:\ntick\nclose\n# final tick 1 pos\n";
    // The words come after the program's name. Only stderr up to its first newline is compared
    // with firstLine.
    struct Mistake {
        std::vector<std::string> words;
        std::string firstLine;
    };
    // clang-format off
    const Mistake mistakes[] = {
        {{}, "brindlemoor-demo: no command given"},
        {{"watch", "ok.demo"}, "brindlemoor-demo: unknown command 'watch'"},
        // A file alone is played (a demo dropped on the program): one that is no demo says so.
        {{"notes.txt"}, "notes.txt:1: unknown command 'my'"},
        {{"record"}, "brindlemoor-demo: record needs a FILE"},
        {{"play", "ok.demo", "--trace"}, "brindlemoor-demo: --trace needs a file"},
        {{"time", "ok.demo", "--trace", "t.txt"}, "brindlemoor-demo: time takes no --trace"},
        {{"play", "ok.demo", "-novga"}, "brindlemoor-demo: unexpected word '-novga' (only record takes game words)"},
        {{"play", "ok.demo", "--trace", "missing/t.txt"}, "missing/t.txt: cannot write the trace (No such file or directory)"},
        {{"record", "missing/new.demo", "--trace", "t.txt"},
         "missing/new.demo: cannot write the demo (No such file or directory)"},
        {{"record", "/proc/new.demo", "--trace", "notes.txt"}, "/proc/new.demo: cannot write the demo (No such file or directory)"},
        {{"record", "new.demo", "--trace", "missing/t.txt"}, "missing/t.txt: cannot write the trace (No such file or directory)"},
        {{"record", "new.demo", "-novga\ntick 99"}, "brindlemoor-demo: a game word holds a line break: '-novga\\x0Atick 99'"},
        {{"record", "new.demo", "--max-iterations", "5"}, "brindlemoor-demo: record takes no --max-iterations"},
        {{"play", "ok.demo", "--max-iterations"}, "brindlemoor-demo: --max-iterations needs a count"},
        {{"time", "ok.demo", "--max-iterations", "0"},
         "brindlemoor-demo: --max-iterations needs a count from 1 to 4294967295, not '0'"},
        {{"time", "ok.demo", "--max-iterations", "4294967296"},
         "brindlemoor-demo: --max-iterations needs a count from 1 to 4294967295, not '4294967296'"},
        {{"play", "ok.demo", "--max-iterations", "-1 \x1b[2J"},
         "brindlemoor-demo: --max-iterations needs a count from 1 to 4294967295, not '-1 \\x1B[2J'"},
    };
    // clang-format on
    std::ofstream(dir + "/notes.txt") << "my notes\n";
    for (const Mistake& m : mistakes) {
        std::vector<std::string> words = {DEMO_TOOL};
        words.insert(words.end(), m.words.begin(), m.words.end());
        Outcome o = Run(words);
        EXPECT_EQ(o.code, 2) << m.firstLine;
        EXPECT_EQ(o.err.substr(0, o.err.find('\n')), m.firstLine);
        EXPECT_EQ(o.out, "") << m.firstLine;
    }
    // Nothing half-made, and nothing of the player's removed: no trace of a recording that could
    // not start, no demo whose trace could not be made, and the notes named by --trace kept.
    EXPECT_FALSE(std::ifstream(dir + "/t.txt").good());
    // Several cases name new.demo with a trace or a game word that is refused, so one left behind
    // by any of them shows here.
    EXPECT_FALSE(std::ifstream(dir + "/new.demo").good());
    EXPECT_EQ(ReadWholeFile(dir + "/notes.txt"), "my notes\n");
    Outcome help = Run({DEMO_TOOL, "--help"});
    EXPECT_EQ(help.code, 0);
    // rfind with position 0 can match only at the start, so this asks whether the help begins with
    // the usage line.
    EXPECT_EQ(help.out.rfind("usage: brindlemoor-demo record FILE", 0), 0u) << help.out;
}

// A trace never replaces a file, the demo being played least of all; one made for a run that
// never started (here: no display) is removed again, and nothing else.
TEST_F(DemoCommandLine, ATraceNeverReplacesTheDemoItTraces) {
    const std::string demo = "# brindlemoor demo 1\n# game words:\ntick\nclose\n# final tick 1 pos\n";
    std::ofstream(dir + "/mine.demo", std::ios::binary) << demo;
    Outcome o = Run({DEMO_TOOL, "play", "mine.demo", "--trace", "mine.demo"});
    // Exit code 1 instead of 2 shows that the command line and the demo were accepted and the run
    // failed later, when Run had taken the display away.
    EXPECT_EQ(o.code, 1) << o.err;  // no display
    // The name asked for is taken by the demo itself, so the trace goes to a numbered name beside
    // it, and stdout says so.
    EXPECT_EQ(o.out, "demo: trace to mine-0001.demo (mine.demo exists)\n");
    EXPECT_EQ(ReadWholeFile(dir + "/mine.demo"), demo);
    // The trace was announced under this name, so its absence shows that it was removed after the
    // failed start.
    EXPECT_FALSE(std::ifstream(dir + "/mine-0001.demo").good());
}

}  // namespace
