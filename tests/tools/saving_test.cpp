// What the player asks the tools to write is written whole, or the player is told why not and the
// exit code is not 0; nothing is written through what is not a regular file, and no half-written
// file is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_system.h"

namespace fs = std::filesystem;

// GCC says so with a macro, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class Saving : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bm-saving-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (!small.empty()) umount(small.c_str());
        fs::remove_all(dir);
    }

    // Runs words in dir, its standard output into outPath ("" for a file of its own), under a
    // limit on the size of the files it writes (0 for none).
    Outcome Run(const std::vector<std::string>& words, std::string outPath = "", long fileSizeLimit = 0) {
        const std::string ownOut = dir + "/.stdout", errPath = dir + "/.stderr";
        if (outPath.empty()) outPath = ownOut;
        const int code = RunProgram(words, dir, outPath, errPath, fileSizeLimit);
        return Outcome{code, outPath == ownOut ? ReadWholeFile(ownOut) : "", ReadWholeFile(errPath)};
    }
    void Script(const std::string& text, const std::string& name = "script.txt") {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    // A file system of 64 kB under dir, where this system lets a test make one; "" where not.
    std::string SmallDisk() {
        small = dir + "/small";
        fs::create_directory(small);
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) small.clear();
        return small;
    }

    // Starts words in dir, its standard output into the descriptor out and its standard error into
    // .stderr, without waiting for it.
    pid_t Start(const std::vector<std::string>& words, int out) {
        std::vector<std::string> all = words;
#ifdef BRINDLEMOOR_TEST_EMULATOR
        all.insert(all.begin(), BRINDLEMOOR_TEST_EMULATOR);  // a cross build's programs, under qemu-user
#endif
        std::vector<char*> argv;
        for (std::string& w : all) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        const std::string errPath = dir + "/.stderr";
        pid_t child = fork();
        if (child == 0) {
            if (chdir(dir.c_str()) != 0) _exit(126);
            int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return child;
    }
    // The exit code of a child Start made, or 128 + the signal that ended it.
    static int Wait(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Starts words, waits until the file they write is begun (its temporary file is there; bounded:
    // 20 s on a busy machine) and sends SIGTERM: the exit code, or -1 when nothing was begun.
    int StopOnceBegun(const std::vector<std::string>& words) {
        const int out = open((dir + "/.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) return -1;
        const pid_t child = Start(words, out);
        close(out);
        bool begun = false;
        for (int i = 0; i < 2000 && !begun; ++i) {
            begun = !Left().empty();
            if (!begun) usleep(10000);
        }
        kill(child, SIGTERM);
        const int code = Wait(child);
        return begun ? code : -1;
    }
    // The names in dir other than the test's own files.
    std::vector<std::string> Left() {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name != ".stdout" && name != ".stderr" && name != "script.txt") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
    std::string small;
};

// A long play: its trace is some 130 kB.
const std::string longPlay = "press space\ntick 1000\n";

TEST_F(Saving, ATraceThatCannotBeWrittenIsToldWithExitOne) {
    Script(longPlay);
    Outcome full = Run({REPLAY_TOOL, "--trace", "script.txt"}, "/dev/full");
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.err, "brindlemoor-replay: trace not written: standard output: No space left on device\n");

    Outcome limited = Run({REPLAY_TOOL, "--trace", "script.txt"}, dir + "/trace.txt", 8192);
    EXPECT_EQ(limited.code, 1) << "a size limit must be told, not died of";
    EXPECT_EQ(limited.err, "brindlemoor-replay: trace not written: standard output: File too large\n");

    // Even the shortest output is checked.
    EXPECT_EQ(Run({REPLAY_TOOL, "--version"}, "/dev/full").code, 1);
}

// A script's dump lines are files someone else chose: each is checked before the game starts, and
// one that would write through a link, into a folder, a FIFO or a device, or over a file that is
// no picture, is refused then, at once, with the line that asked for it.
TEST_F(Saving, AFrameDumpReplacesOnlyAPictureAndNeverWritesThroughALink) {
    fs::create_directory(dir + "/folder");
    ASSERT_EQ(mkfifo((dir + "/fifo.bmp").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir + "/device.bmp");
    std::ofstream(dir + "/notes.txt") << "my notes\n";
    fs::create_symlink("notes.txt", dir + "/link.bmp");
    fs::create_symlink("missing.bmp", dir + "/dangling.bmp");
    struct Target {
        const char* path;
        const char* why;
    };
    const Target refused[] = {
        {"fifo.bmp", "not a regular file"},  // would wait for a reader for ever
        {"folder", "not a regular file"},
        {"device.bmp", "a symbolic link, which is never written through"},
        {"link.bmp", "a symbolic link, which is never written through"},
        {"dangling.bmp", "a symbolic link, which is never written through"},
        {"notes.txt", "a file that is not a BMP or PNG picture, which a picture never replaces"},
    };
    for (const Target& t : refused) {
        Script(std::string("press space\ntick 2\ndump ") + t.path + "\n");
        Outcome o = Run({REPLAY_TOOL, "--trace", "script.txt"});
        EXPECT_EQ(o.code, 2) << t.path;
        EXPECT_EQ(o.err, std::string("script.txt:3: couldn't write the frame to '") + t.path + "' (" + t.why + ")\n");
        EXPECT_EQ(o.out, "") << t.path << ": the game started before the refusal";
    }
    EXPECT_EQ(fs::symlink_status(dir + "/fifo.bmp").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(dir + "/device.bmp").type(), fs::file_type::symlink);
    EXPECT_EQ(fs::symlink_status(dir + "/dangling.bmp").type(), fs::file_type::symlink);
    EXPECT_FALSE(fs::exists(dir + "/missing.bmp"));
    EXPECT_EQ(ReadWholeFile(dir + "/notes.txt"), "my notes\n");

    // A folder that is not there is found when the frame is written.
    Script("press space\ntick 2\ndump missing/frame.bmp\n");
    Outcome missing = Run({REPLAY_TOOL, "script.txt"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err,
              "script.txt:3: couldn't write the frame to 'missing/frame.bmp' (No such file or directory)\n");

    // A picture is replaced by the new frame, under any name a folder entry may have.
    const std::string longName = std::string(251, 'f') + ".bmp";
    std::ofstream(dir + "/old.bmp") << "BM an older frame\n";
    Script("press space\ntick 2\ndump old.bmp\ndump " + longName + "\n");
    Outcome replaced = Run({REPLAY_TOOL, "script.txt"});
    EXPECT_EQ(replaced.code, 0) << replaced.err;
    EXPECT_EQ(ReadWholeFile(dir + "/old.bmp").size(), 14u + 40u + 1024u + 640u * 480u);
    EXPECT_EQ(ReadWholeFile(dir + "/" + longName), ReadWholeFile(dir + "/old.bmp"));

    // A dump onto a full disk leaves the frame that was there before, and nothing else.
    const std::string disk = SmallDisk();
    if (disk.empty()) GTEST_SKIP() << "no small file system to fill here";
    std::ofstream(disk + "/frame.bmp") << "BM the frame before\n";
    std::ofstream(disk + "/filler", std::ios::binary) << std::string(40000, 'x');
    Script("press space\ntick 2\ndump small/frame.bmp\n");
    Outcome o = Run({REPLAY_TOOL, "script.txt"});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "script.txt:3: couldn't write the frame to 'small/frame.bmp' (No space left on device)\n");
    EXPECT_EQ(ReadWholeFile(disk + "/frame.bmp"), "BM the frame before\n");
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(disk)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "a partial frame was left behind";
}

// --audio names one file on the player's own command line: still never one written through a link,
// never a FIFO or a device (refused at once, never waited on), never a file that is no WAV file; a
// failure is one line with its reason, exit code 2.
TEST_F(Saving, TheSoundOfARunGoesOnlyWhereItMay) {
    Script("press space\ntick 5\n");
    ASSERT_EQ(mkfifo((dir + "/fifo.wav").c_str(), 0644), 0);
    std::ofstream(dir + "/notes.txt") << "my notes\n";
    fs::create_symlink("notes.txt", dir + "/link.wav");
    // A name beside the one asked for, as a writer through NAME.part once used: nothing goes there.
    fs::create_symlink("notes.txt", dir + "/run.wav.part");
    struct Target {
        const char* path;
        const char* why;
    };
    const Target refused[] = {
        {"missing/run.wav", "No such file or directory"},
        {"fifo.wav", "not a regular file"},
        {"link.wav", "a symbolic link, which is never written through"},
        {"notes.txt", "a file that is not a WAV file, which the sound never replaces"},
    };
    for (const Target& t : refused) {
        Outcome o = Run({REPLAY_TOOL, "--audio", t.path, "script.txt"});
        EXPECT_EQ(o.code, 2) << t.path;
        EXPECT_EQ(o.err, std::string("brindlemoor-replay: --audio: cannot write '") + t.path + "' (" + t.why + ")\n");
    }
    EXPECT_EQ(fs::symlink_status(dir + "/fifo.wav").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(dir + "/link.wav").type(), fs::file_type::symlink);

    Outcome written = Run({REPLAY_TOOL, "--audio", "run.wav", "script.txt"});
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_EQ(ReadWholeFile(dir + "/run.wav").size(), 44u + 5u * 800u * 4u);
    EXPECT_EQ(ReadWholeFile(dir + "/notes.txt"), "my notes\n");
    EXPECT_EQ(Left(), (std::vector<std::string>{"fifo.wav", "link.wav", "notes.txt", "run.wav", "run.wav.part"}));
}

// A stop request in the middle of a long run leaves nothing of the sound it was writing.
TEST_F(Saving, AStopLeavesNoPartOfTheSound) {
    Script("press space\ntick 100000000\n");
    EXPECT_EQ(StopOnceBegun({REPLAY_TOOL, "--audio", "long.wav", "script.txt"}), 128 + SIGTERM);
    EXPECT_EQ(Left(), std::vector<std::string>{});
}

// Standard output closed under the trace: told, with exit code 1, never a silent death.
TEST_F(Saving, AClosedPipeUnderTheTraceIsToldWithExitOne) {
    Script(longPlay);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);
    const pid_t child = Start({REPLAY_TOOL, "--trace", "script.txt"}, pipeEnds[1]);
    close(pipeEnds[1]);
    EXPECT_EQ(Wait(child), 1);
    EXPECT_EQ(ReadWholeFile(dir + "/.stderr"), "brindlemoor-replay: trace not written: standard output: Broken pipe\n");
}

// A recording told to stop on the title picture, before it ran an iteration, leaves no file at all
// (a demo of nothing would be refused, and would push the next recording to another name).
TEST_F(Saving, ARecordingStoppedOnTheTitleLeavesNoFile) {
    // The title waits for a key the stand-in window never gets.
    EXPECT_EQ(StopOnceBegun({DEMO_TOOL, "record", "title.demo"}), 128 + SIGTERM);
    EXPECT_EQ(ReadWholeFile(dir + "/.stderr"), "demo: stopped by signal 15\n");
    EXPECT_EQ(Left(), std::vector<std::string>{});
}

TEST_F(Saving, MaxIterationsStopsAScriptFromElsewhere) {
    Script("press space\ntick 5000\n");
    Outcome o = Run({REPLAY_TOOL, "--trace", "--max-iterations", "1000", "script.txt"});
    EXPECT_EQ(o.code, 4);
    EXPECT_EQ(o.err, "brindlemoor-replay: stopped after 1000 iterations (--max-iterations)\n");
    EXPECT_EQ(o.out.substr(o.out.rfind("\ntick ") + 1, 10), "tick 1000 ");
    // A script that ends first is not touched by the limit.
    Script("press space\ntick 1000\n");
    EXPECT_EQ(Run({REPLAY_TOOL, "--max-iterations", "1000", "script.txt"}).code, 0);

    struct Bad {
        std::vector<std::string> words;
        std::string firstLine;
    };
    const Bad bad[] = {
        {{"--max-iterations"}, "brindlemoor-replay: --max-iterations needs a count"},
        {{"--max-iterations", "0", "script.txt"},
         "brindlemoor-replay: --max-iterations needs a count from 1 to 4294967295, not '0'"},
        {{"--max-iterations", "4294967296", "script.txt"},
         "brindlemoor-replay: --max-iterations needs a count from 1 to 4294967295, not '4294967296'"},
        {{"--max-iterations", "12x", "script.txt"},
         "brindlemoor-replay: --max-iterations needs a count from 1 to 4294967295, not '12x'"},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> words = {REPLAY_TOOL};
        words.insert(words.end(), b.words.begin(), b.words.end());
        Outcome r = Run(words);
        EXPECT_EQ(r.code, 2) << b.firstLine;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), b.firstLine);
    }
}

// A script within the size limit is held in little memory (a run of identical tick lines is one
// line), and one that does not fit is a message, not an abort.
TEST_F(Saving, ALongScriptFitsInLittleMemoryOrIsAMessage) {
#if defined(UNDER_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer needs more address space than this test allows";
#endif
    struct Long {
        const char* name;
        std::string repeated;
        int code;
        std::string err;
    };
    // clang-format off
    const Long cases[] = {
        {"three million tick lines", "tick\n", 4, "brindlemoor-replay: stopped after 1 iterations (--max-iterations)\n"},
        {"tick lines that differ", "tick\ntick 0\n", 2, "script.txt: not enough memory to hold the script\n"},
    };
    // clang-format on
    for (const Long& c : cases) {
        std::string text = "press space\n";
        text.reserve(size_t(17) << 20);
        while (text.size() < (size_t(16) << 20)) text += c.repeated;
        Script(text);
        pid_t child = fork();
        if (child == 0) {
            if (chdir(dir.c_str()) != 0) _exit(100);
            int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            struct rlimit limit = {rlim_t(96) << 20, rlim_t(96) << 20};
            setrlimit(RLIMIT_AS, &limit);
            execl(REPLAY_TOOL, REPLAY_TOOL, "--max-iterations", "1", "script.txt", (char*)nullptr);
            _exit(101);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.name << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.code) << c.name;
        EXPECT_EQ(ReadWholeFile(dir + "/.stderr"), c.err) << c.name;
    }
}

}  // namespace
