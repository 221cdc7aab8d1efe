// Recording: the file a play makes, its name when the wanted one is taken, and the key names a
// recording gives to what reaches the kit.
#include "platform/scripts/script_recorder.h"
#include "test_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/contract/keys.h"
#include "platform/os/os.h"
#include "platform/scripts/script.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The tests drive a ScriptRecorder in the order a play would (Create, then events and iterations,
// then Finish), read the file back, and compare its text or pass it to ParseScript. Their files
// lie under the folder that the Recording fixture makes before a test and removes after it. On
// systems with fork, a long play is also recorded with too little room, in a child process that
// sends its result back through a pipe. The last test touches no files: it turns names into keys
// with FindScriptKey and back with ScriptKeyName.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Recording : public testing::Test {
protected:
    void SetUp() override {
        dir = MakeTemporaryFolder("bm-record");
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to build
        // paths such as "/play.demo" from an empty dir.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        std::error_code error;
        // The overload with an error code reports a failed removal there and does not throw out of
        // TearDown.
        std::filesystem::remove_all(dir, error);
    }
    std::string dir;
};

TEST_F(Recording, WritesEventsBetweenMergedTicksAndTheOutcome) {
    ScriptRecorder recorder;
    std::string used, error;
    ASSERT_TRUE(recorder.Create(dir + "/play.demo", "-novga", &used, &error)) << error;
    recorder.Event("down", "space");  // on the title
    for (int i = 0; i < 3; ++i) recorder.IterationBegins();
    recorder.Event("down", "left");
    recorder.Event("repeat", "left");  // held past the keyboard's repeat delay: the game sees these
    recorder.Event("repeat", "left");
    recorder.Event("up", "left");
    recorder.IterationBegins();
    recorder.ScreenShown();  // the retry picture, in the fourth iteration
    recorder.Event("click", nullptr);
    recorder.Event("down", "space");
    recorder.IterationBegins();
    recorder.Close();
    recorder.Finish("tick 5 pos 1 2");
    const std::string text = ReadText(used);
    EXPECT_EQ(
        text,
        "# brindlemoor demo 1\n# game words: -novga\n"
        "down space\ntick 3\ndown left\nrepeat left\nrepeat left\nup left\ntick 1\nclick\ndown space\ntick 1\nclose\n"
        "# final tick 5 pos 1 2\n");
    std::vector<ScriptLine> lines;
    ScriptNotes notes;
    ASSERT_TRUE(ParseScript(text, used, &lines, &error, &notes)) << error;
    EXPECT_TRUE(notes.demo);
    EXPECT_EQ(notes.finalOutcome, "tick 5 pos 1 2");
}

// A run of iterations longer than a tick line may hold is split into full lines and the rest, and
// reads back as every iteration it was (here with a largest count of 5 in place of 2147483647).
TEST_F(Recording, ALongRunIsSplitIntoTickLinesOfTheLargestCountAndTheRest) {
    const struct {
        int iterations;
        const char* ticks;
    } runs[] = {
        {5, "tick 5\n"}, {6, "tick 5\ntick 1\n"}, {12, "tick 5\ntick 5\ntick 2\n"}, {15, "tick 5\ntick 5\ntick 5\n"}};
    for (const auto& run : runs) {
        ScriptRecorder recorder(5);
        std::string used, error;
        ASSERT_TRUE(recorder.Create(dir + "/long.demo", "", &used, &error)) << error;
        for (int i = 0; i < run.iterations; ++i) recorder.IterationBegins();
        ASSERT_TRUE(recorder.Finish("tick 1"));
        const std::string text = ReadText(used);
        EXPECT_EQ(text, std::string("# brindlemoor demo 1\n# game words:\n") + run.ticks + "# final tick 1\n")
            << run.iterations;
        std::vector<ScriptLine> lines;
        ASSERT_TRUE(ParseScript(text, used, &lines, &error)) << error;
        uint64_t replayed = 0;
        for (const ScriptLine& line : lines) replayed += uint64_t(line.count) * line.repeats;
        EXPECT_EQ(replayed, uint64_t(run.iterations));
        std::filesystem::remove(used);
    }
}

// Keys hammered while a picture waits reach it one by one, but the replay tool counts every line
// since the last tick against the kit's queue: the recording starts the count again.
TEST_F(Recording, ManyEventsBetweenTicksStillMakeAScriptTheToolTakes) {
    ScriptRecorder recorder;
    std::string used, error;
    ASSERT_TRUE(recorder.Create(dir + "/keys.demo", "", &used, &error)) << error;
    for (int i = 0; i < 300; ++i) recorder.Event(i % 2 == 0 ? "down" : "up", "m");
    recorder.IterationBegins();
    recorder.Finish("tick 1");
    const std::string text = ReadText(used);
    std::vector<ScriptLine> lines;
    ASSERT_TRUE(ParseScript(text, used, &lines, &error)) << error;
    EXPECT_EQ(lines.size(), 302u);  // 300 events, an empty tick after the 256th, the one iteration
    EXPECT_EQ(lines[256].command, ScriptCommand::Tick);
    EXPECT_EQ(lines[256].count, 0u);
}

// Records one iteration under wanted and finishes: the name the demo was given, "" when it failed.
std::string RecordOne(const std::string& wanted, std::string* error) {
    ScriptRecorder recorder;
    std::string used;
    if (!recorder.Create(wanted, "", &used, error)) return std::string();
    recorder.IterationBegins();
    if (!recorder.Finish("tick 1 pos 1 2")) {
        *error = recorder.Error();
        return std::string();
    }
    if (recorder.Path() != used) *error = "recorded as " + recorder.Path() + ", announced as " + used;
    return recorder.Path();
}

// A stop from another thread finishes the demo with the iterations ended so far: never while one is
// under way, unless it is kept as it stands (a screen waits in it, as a replay stops there), and
// an iteration begun after the demo was finished adds nothing to it.
TEST_F(Recording, AStopFinishesTheDemoWithTheIterationsEnded) {
    struct Case {
        const char* name;
        void (*play)(ScriptRecorder&);  // what came before the stop
        bool asItStands;                // the stop finishes it as it stands (else between iterations)
        const char* demo;               // what is left; null: nothing
    };
    const char* const header = "# brindlemoor demo 1\n# game words:\n";
    // clang-format off
    const Case cases[] = {
        {"between iterations",
         [](ScriptRecorder& r) { r.IterationBegins(); r.NoteOutcome("tick 1 a"); r.IterationBegins(); r.NoteOutcome("tick 2 b"); },
         false, "tick 2\n# final tick 2 b\n"},
        {"on the title", [](ScriptRecorder&) {}, false, nullptr},
        {"a screen waiting in the second iteration",
         [](ScriptRecorder& r) { r.IterationBegins(); r.NoteOutcome("tick 1 a"); r.IterationBegins(); r.ScreenShown(); },
         true, "tick 2\n# final tick 1 a\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ScriptRecorder recorder;
        std::string used, error;
        ASSERT_TRUE(recorder.Create(dir + "/" + c.name + ".demo", "", &used, &error)) << error;
        c.play(recorder);
        bool saved = false;
        if (c.asItStands) {
            EXPECT_FALSE(recorder.FinishBetweenIterations(&saved)) << c.name << ": finished during an iteration";
            saved = recorder.FinishAsItStands();
        } else {
            EXPECT_TRUE(recorder.FinishBetweenIterations(&saved)) << c.name;
        }
        EXPECT_TRUE(saved) << c.name;
        recorder.IterationBegins();
        recorder.Event("down", "space");
        recorder.NoteOutcome("tick 3 c");
        EXPECT_TRUE(recorder.Finish()) << c.name;
        if (c.demo == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(used)) << c.name << ": a demo of nothing was left";
        } else {
            EXPECT_EQ(ReadText(used), header + std::string(c.demo)) << c.name;
        }
    }
}

TEST_F(Recording, NeverWritesOverAFile) {
    struct Taken {
        const char* wanted;
        const char* second;
        const char* third;
    };
    std::filesystem::create_directory(dir + "/a.b");
    const std::string longStem(246, 'x');  // with ".demo", 251 bytes: room for no "-0001"
    const Taken cases[] = {
        {"play.demo", "play-0001.demo", "play-0002.demo"},
        {"play", "play-0001", "play-0002"},
        {".demo", ".demo-0001", ".demo-0002"},
        {"a.b/run", "a.b/run-0001", "a.b/run-0002"},
#if defined(_WIN32)
        {"a.b\\go", "a.b\\go-0001", "a.b\\go-0002"},
#endif
    };
    std::vector<Taken> all(std::begin(cases), std::end(cases));
    const std::string longName = longStem + ".demo", longSecond = longStem.substr(1) + "-0001.demo",
                      longThird = longStem.substr(1) + "-0002.demo";
    all.push_back({longName.c_str(), longSecond.c_str(), longThird.c_str()});
    for (const Taken& c : all) {
        const std::string wanted = dir + "/" + c.wanted;
        std::ofstream(wanted, std::ios::binary) << "someone's file\n";
        for (const char* expected : {c.second, c.third}) {
            std::string error;
            EXPECT_EQ(RecordOne(wanted, &error), dir + "/" + expected) << c.wanted;
            EXPECT_EQ(error, "") << c.wanted;
        }
        EXPECT_EQ(ReadText(wanted), "someone's file\n") << c.wanted;
    }

    // Two recordings at once under one name: both are kept, the one finished second under the next
    // free name.
    ScriptRecorder first, second;
    std::string firstUsed, secondUsed, error;
    ASSERT_TRUE(first.Create(dir + "/both.demo", "first", &firstUsed, &error)) << error;
    ASSERT_TRUE(second.Create(dir + "/both.demo", "second", &secondUsed, &error)) << error;
    EXPECT_EQ(secondUsed, dir + "/both.demo");
    first.IterationBegins();
    second.IterationBegins();
    ASSERT_TRUE(first.Finish("tick 1"));
    ASSERT_TRUE(second.Finish("tick 1"));
    EXPECT_EQ(second.Path(), dir + "/both-0001.demo");
    EXPECT_NE(ReadText(dir + "/both.demo").find("# game words: first\n"), std::string::npos);
    EXPECT_NE(ReadText(dir + "/both-0001.demo").find("# game words: second\n"), std::string::npos);

    ScriptRecorder recorder;
    std::string used;
    EXPECT_FALSE(recorder.Create(dir + "/missing/play.demo", "", &used, &error));
    EXPECT_EQ(error, dir + "/missing/play.demo: cannot write the demo (No such file or directory)");
}

TEST_F(Recording, AGameWordWithALineBreakIsRefused) {
    // Written as it stands, the first value would put "tick 99" on a line of its own, outside the
    // "# game words" comment, where a replay would read it as a command.
    for (const char* words : {"-novga\ntick 99", "-novga\r"}) {
        ScriptRecorder recorder;
        std::string used, error;
        EXPECT_FALSE(recorder.Create(dir + "/play.demo", words, &used, &error)) << words;
        // rfind with position 0 asks whether the message starts with this text. It stops after
        // "\x0", the part that line feed (0a) and carriage return (0d) have in common, so one
        // check serves both values.
        EXPECT_EQ(error.rfind("a game word holds a line break ('-novga\\x0", 0), 0u) << error;
        EXPECT_FALSE(std::filesystem::exists(dir + "/play.demo"));
    }
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// What a recording that runs out of room leaves: the message for the player, and no file (a demo
// without its end is refused by every reader anyway).
struct OutOfRoom {
    bool finished;
    std::string error;
    bool fileLeft;
};

// Records a long play into path until the end; in a child process when a size limit is wanted, so
// that the limit stays there.
OutOfRoom RecordLongPlay(const std::string& path, long fileSizeLimit) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {true, "no pipe", true};
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        ReportFailedWrites();
        struct rlimit limit = {rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
        if (fileSizeLimit > 0) setrlimit(RLIMIT_FSIZE, &limit);
        ScriptRecorder recorder;
        std::string used, error;
        bool created = recorder.Create(path, "", &used, &error);
        for (int i = 0; created && i < 20000; ++i) {
            recorder.Event("down", "left");
            recorder.IterationBegins();
            recorder.ScreenShown();
        }
        bool finished = created && recorder.Finish("tick 20000 pos 1 2");
        std::string report = std::string(finished ? "1" : "0") + (created ? recorder.Error() : error);
        if (write(pipeEnds[1], report.data(), report.size()) < 0) _exit(3);
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    ssize_t got;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) report.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (report.empty()) return {true, "the child said nothing", true};
    bool left = std::filesystem::exists(path);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        left = left || entry.path().filename().string().rfind(".brindlemoor-", 0) == 0;  // a temporary file
    }
    return {report[0] == '1', report.substr(1), left};
}

TEST_F(Recording, ADemoThatCannotBeWrittenWholeIsToldAndLeavesNoFile) {
    OutOfRoom limited = RecordLongPlay(dir + "/limited.demo", 4096);
    EXPECT_FALSE(limited.finished);
    EXPECT_EQ(limited.error, "demo not saved: " + dir + "/limited.demo: File too large");
    EXPECT_FALSE(limited.fileLeft);

    // A full disk, where this system lets a test make a small one.
    const std::string small = dir + "/small";
    std::filesystem::create_directory(small);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8k") != 0) {
        GTEST_SKIP() << "no small file system to fill (mount: " << std::strerror(errno)
                     << "); the size limit was tried";
    }
    OutOfRoom full = RecordLongPlay(small + "/full.demo", 0);
    umount(small.c_str());
    EXPECT_FALSE(full.finished);
    EXPECT_EQ(full.error, "demo not saved: " + small + "/full.demo: No space left on device");
    EXPECT_FALSE(full.fileLeft);
}
#endif

TEST(ScriptKeyName, EveryScriptKeyHasItsNameBackAndOtherKeysNone) {
    struct KeyName {
        const char* name;
        const char* recorded;
    };
    const KeyName keys[] = {
        {"space", "space"},   {"left", "left"},     {"kp4", "left"},      {"right", "right"}, {"kp6", "right"},
        {"lshift", "lshift"}, {"rshift", "rshift"}, {"escape", "escape"}, {"enter", "enter"}, {"m", "m"},
        {"M", "M"},           {"q", "q"},           {"a", "a"},           {"Z", "Z"},
    };
    for (const KeyName& k : keys) {
        ScriptKey key{0, 0};
        ASSERT_TRUE(FindScriptKey(k.name, &key)) << k.name;
        const char* name = ScriptKeyName(key.scanCode, key.ascii);
        ASSERT_NE(name, nullptr) << k.name;
        EXPECT_STREQ(name, k.recorded) << k.name;
    }
    struct Unnamed {
        const char* what;
        uint8_t scanCode;
        uint8_t ascii;
    };
    // clang-format off
    const Unnamed unnamed[] = {
        {"F12", scanF12, 0},
        {"the a key typing q", LetterScanCode('a'), 'q'},
        {"digit 1", scanOne, '1'},
        {"Tab", scanTab, 9},
        {"Control", scanControl, 0},
        {"nothing", 0, 0},
    };
    // clang-format on
    for (const Unnamed& u : unnamed) EXPECT_EQ(ScriptKeyName(u.scanCode, u.ascii), nullptr) << u.what;
}

}  // namespace
