// brindlemoor-replay's command line, script errors, trace lines, screens, dumps and exit codes,
// over a stand-in game (see fake_game.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_system.h"

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class ReplayTool : public testing::Test {
protected:
    void SetUp() override { dir = MakeTemporaryFolder("bm-replay"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Script(const std::string& text, const std::string& name = "script.txt") {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
        return name;
    }

    // Runs the tool in the temporary folder.
    Outcome Run(const std::vector<std::string>& words) {
        std::vector<std::string> all = {REPLAY_TOOL};
        all.insert(all.end(), words.begin(), words.end());
        const std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr";
        Outcome outcome;
        outcome.code = RunProgram(all, dir, outPath, errPath);
        outcome.out = ReadWholeFile(outPath);
        outcome.err = ReadWholeFile(errPath);
        return outcome;
    }

    std::string dir;
};

const char usage[] =
    "usage: brindlemoor-replay [--trace] [--timedemo] [--root DIR] [--audio FILE.wav] [--max-iterations N] SCRIPT [game words...]\n"
    "       brindlemoor-replay --version\n";

TEST_F(ReplayTool, UsageErrorsExitWithTwo) {
    Script("tick\n");
    struct UsageCase {
        std::vector<std::string> words;
        std::string message;
    };
    // clang-format off
    const UsageCase cases[] = {
        {{}, "brindlemoor-replay: no script given\n"},
        {{"--trace"}, "brindlemoor-replay: no script given\n"},
        {{"--root"}, "brindlemoor-replay: --root needs a directory\n"},
        {{"--root", "/nonexistent/dir", "script.txt"}, "brindlemoor-replay: --root: not a directory: '/nonexistent/dir'\n"},
        {{"--fast", "script.txt"}, "brindlemoor-replay: unknown option --fast\n"},
        {{"--audio"}, "brindlemoor-replay: --audio needs a file\n"},
    };
    // clang-format on
    for (const UsageCase& c : cases) {
        Outcome o = Run(c.words);
        EXPECT_EQ(o.code, 2) << c.message;
        EXPECT_EQ(o.err, c.message + usage);
        EXPECT_EQ(o.out, "");
    }
}

// The version is the one the build names, on stdout, and nothing of the game runs.
TEST_F(ReplayTool, VersionAndHelpGoToStdoutAndExitZero) {
    const std::string version = std::string("brindlemoor-replay ") + BRINDLEMOOR_TEST_VERSION + "\n";
    struct AnswerCase {
        std::vector<std::string> words;
        std::string out;
    };
    const AnswerCase cases[] = {
        {{"--version"}, version},
        {{"--trace", "--version"}, version},
        {{"--version", "no-such-script.txt"}, version},
        {{"--help"}, usage},
    };
    for (const AnswerCase& c : cases) {
        Outcome o = Run(c.words);
        EXPECT_EQ(o.code, 0) << c.words[0];
        EXPECT_EQ(o.out, c.out) << c.words[0];
        EXPECT_EQ(o.err, "") << c.words[0];
    }
}

TEST_F(ReplayTool, ScriptErrorsNameTheLineAndStopBeforeTheGame) {
    Script("press space\ntick 3\n\n# comment\npress spcae\n");
    Outcome o = Run({"--trace", "script.txt"});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "script.txt:5: unknown key 'spcae'\n");
    EXPECT_EQ(o.out, "");  // the game never started
    o = Run({"missing.txt"});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "cannot read script 'missing.txt'\n");
}

TEST_F(ReplayTool, TracesEveryIterationAndScreen) {
    Script("press space\ntick 2\npress x\ntick 3\ntick 9\npress space\ntick\n");
    Outcome o = Run({"--trace", "script.txt"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(
        o.out,
        "game argc 1 last " REPLAY_TOOL
        "\n"
        "screen title\n"
        "tick 1 pos 141 20 heading 1 0 energy 990 spin 0.0500000007 hits 5 exit 0 mip 0 alive 10101010100000001\n"
        "tick 2 pos 142 20 heading 1 0 energy 980 spin 0.100000001 hits 5 exit 0 mip 0 alive 10101010100000001\n"
        "screen retry\n"
        "tick 3 pos 143 20 heading 1 0 energy 970 spin 0.150000006 hits 5 exit 0 mip 0 alive 10101010100000001\n"
        "tick 4 pos 144 20 heading 1 0 energy 960 spin 0.200000003 hits 5 exit 0 mip 0 alive 10101010100000001\n"
        "tick 5 pos 145 20 heading 1 0 energy 950 spin 0.25 hits 5 exit 0 mip 0 alive 10101010100000001\n"
        "tick 6 pos 146 20 heading 1 0 energy 940 spin 0.300000012 hits 5 exit 0 mip 0 alive 10101010100000001\n");
    // Without --trace the game runs the same and prints nothing of its own state.
    o = Run({"script.txt"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "game argc 1 last " REPLAY_TOOL "\n");
}

TEST_F(ReplayTool, HowARunEnds) {
    struct EndCase {
        const char* name;
        const char* script;
        int code;
        int iterations;  // trace lines printed
    };
    const EndCase cases[] = {
        {"script ends in the main loop", "press space\ntick 3\n", 0, 3},
        {"close before an iteration", "press space\ntick 2\nclose\ntick 5\n", 0, 2},
        {"escape finishes its iteration", "press space\ntick\npress escape\ntick 5\n", 0, 2},
        {"script ends on a screen", "tick 4\n", 0, 0},
        {"close on a screen", "press space\ntick\npress x\ntick 4\nclose\npress space\n", 0, 1},
    };
    for (const EndCase& c : cases) {
        Script(c.script);
        Outcome o = Run({"--trace", "script.txt"});
        EXPECT_EQ(o.code, c.code) << c.name;
        int lines = 0;
        for (size_t at = o.out.find("\ntick "); at != std::string::npos; at = o.out.find("\ntick ", at + 1)) ++lines;
        EXPECT_EQ(lines, c.iterations) << c.name << "\n" << o.out;
        EXPECT_NE(o.out.find("screen title\n"), std::string::npos) << c.name;  // flushed on every way out
    }
}

TEST_F(ReplayTool, FatalErrorIsOneLineOnStderrAndExitOne) {
    Script("press space\ntick\n");
    Outcome o = Run({"--trace", "script.txt", "fatal"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "Couldn't find file chrome.bmp\n");
    EXPECT_EQ(o.out, "game argc 2 last fatal\n");
}

TEST_F(ReplayTool, GameWordsRootAndDumps) {
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/art"));
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/art/BITMAPS"));
    std::ofstream(dir + "/art/BITMAPS/probe.bmp") << "x";
    Script("press space\ntick\ndump frame.bmp\n");
    std::vector<std::string> words = {"--root", dir + "/art", "script.txt", "find"};
    for (int i = 2; i <= 25; ++i) words.push_back("w" + std::to_string(i));
    Outcome o = Run(words);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "game argc 19 last w18\nfound " + dir + "/art/BITMAPS/probe.bmp\n");
    std::string frame = ReadWholeFile(dir + "/frame.bmp");
    ASSERT_EQ(frame.size(), 14u + 40u + 1024u + 640u * 480u);
    EXPECT_EQ(frame.substr(0, 2), "BM");
    EXPECT_EQ(frame[14 + 40 + 1024], 3);  // the game's frame, not the title picture
}

}  // namespace

namespace {

// The mix of the whole run: 800 frames an iteration in the order mixed, left first.
TEST_F(ReplayTool, AudioHoldsEveryIterationsBlockInOrder) {
    Script("press space\ntick 3\n");
    Outcome o = Run({"--audio", "run.wav", "script.txt"});
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string wav = ReadWholeFile(dir + "/run.wav");
    EXPECT_FALSE(std::filesystem::exists(dir + "/run.wav.part"));
    ASSERT_EQ(wav.size(), 44u + 3u * 800u * 4u);
    const auto get16 = [&](size_t at) { return int16_t(uint8_t(wav[at]) | (uint8_t(wav[at + 1]) << 8)); };
    const auto get32 = [&](size_t at) {
        return uint32_t(uint16_t(get16(at))) | (uint32_t(uint16_t(get16(at + 2))) << 16);
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(get32(4), wav.size() - 8);
    EXPECT_EQ(get16(22), 2);       // channels
    EXPECT_EQ(get32(24), 48000u);  // frames a second
    EXPECT_EQ(get16(34), 16);      // bits
    EXPECT_EQ(get32(40), 3u * 800u * 4u);
    const struct {
        size_t frame;
        int16_t left;
    } frames[] = {{0, 1}, {799, 1}, {800, 2}, {2399, 3}};
    for (const auto& f : frames) {
        EXPECT_EQ(get16(44 + f.frame * 4), f.left) << "frame " << f.frame;
        EXPECT_EQ(get16(44 + f.frame * 4 + 2), -f.left) << "frame " << f.frame;
    }
}

TEST_F(ReplayTool, ADemoIsCheckedAgainstItsRecordedOutcome) {
    const std::string tick2 =
        "tick 2 pos 142 20 heading 1 0 energy 980 spin 0.100000001 hits 5 exit 0 mip 0 alive 10101010100000001";
    struct OutcomeCase {
        const char* name;
        std::string final;
        std::vector<std::string> options;
        int code;
        std::string message;
    };
    const OutcomeCase cases[] = {
        {"same", tick2, {}, 0, "demo: same outcome as recorded\n"},
        {"same, traced", tick2, {"--trace"}, 0, "demo: same outcome as recorded\n"},
        {"different", "tick 2 pos 1 2", {}, 3, "demo: DIFFERENT outcome: expected tick 2 pos 1 2, got " + tick2 + "\n"},
    };
    for (const OutcomeCase& c : cases) {
        Script("# brindlemoor demo 1\n# game words:\npress space\ntick 2\n# final " + c.final + "\n", "d.demo");
        std::vector<std::string> words = c.options;
        words.push_back("d.demo");
        Outcome o = Run(words);
        EXPECT_EQ(o.code, c.code) << c.name;
        EXPECT_EQ(o.err, c.message) << c.name;
    }
    // A recording that never ran an iteration proves nothing: it is refused, not "the same".
    Script("# brindlemoor demo 1\n# game words:\nclose\n# final none\n", "d.demo");
    Outcome o = Run({"d.demo"});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "d.demo:4: the demo's '# final' line says no iteration ran: its recording never started\n");
}

TEST_F(ReplayTool, TimedemoPrintsOneLineAndChangesNothing) {
    Script("press space\ntick 2\npress x\ntick 3\npress space\ntick\n");
    Outcome plain = Run({"--trace", "script.txt"});
    Outcome timed = Run({"--trace", "--timedemo", "script.txt"});
    EXPECT_EQ(timed.code, 0) << timed.err;
    const size_t last = timed.out.rfind("timedemo: ");
    ASSERT_NE(last, std::string::npos) << timed.out;
    EXPECT_EQ(timed.out.substr(0, last), plain.out);
    // "timedemo: 6 iterations in S.SSS s: F frames/s (median frame U us, slowest V us)", one line.
    const std::string line = timed.out.substr(last);
    int iterations = 0, consumed = 0;
    unsigned seconds = 0, milliseconds = 0;
    double rate = 0.0;
    long long median = 0, slowest = 0;
    const int fields = std::sscanf(
        line.c_str(), "timedemo: %d iterations in %u.%3u s: %lf frames/s (median frame %lld us, slowest %lld us)%n",
        &iterations, &seconds, &milliseconds, &rate, &median, &slowest, &consumed);
    EXPECT_EQ(fields, 6) << line;
    EXPECT_EQ(iterations, 6) << line;
    EXPECT_EQ(line.find('.'), line.find(" s: ") - 4) << "three decimals: " << line;
    EXPECT_EQ(line.substr(size_t(consumed)), "\n") << line;
}

// Identical tick lines in a row are held as one line with a count of lines, and each keeps its own
// meaning: a picture that starts waiting in the first lets the rest of that one run after it, and
// skips the others, read while it waits (larger counts: the headless timing tests).
TEST_F(ReplayTool, IdenticalTickLinesInARowKeepTheirOwnMeaning) {
    for (unsigned long n : {1ul, 1000ul}) {
        const std::string tick = "tick " + std::to_string(n) + "\n";
        // x: the retry picture, which waits, comes up in the first iteration of the run.
        const std::string run = "press space\n" + tick + "press x\n" + tick + tick + tick + "press space\ntick 2\n";
        // The same lines kept apart by empty ticks, so that they cannot be merged.
        const std::string apart = "press space\n" + tick + "press x\n" + tick + "tick 0\n" + tick + "tick 0\n" + tick +
                                  "press space\ntick 2\n";
        Outcome merged = Run({"--trace", Script(run, "run.txt")});
        Outcome separate = Run({"--trace", Script(apart, "apart.txt")});
        ASSERT_EQ(merged.code, 0) << merged.err;
        EXPECT_TRUE(merged.out == separate.out) << "tick " << n << ": the traces differ";
        // n before the picture, the rest of the line it came up in, then the last two.
        const std::string last = merged.out.substr(merged.out.rfind("\ntick ") + 1);
        EXPECT_EQ(last.substr(0, last.find(" pos")), "tick " + std::to_string(2 * n + 2)) << "tick " << n;
    }
    // The largest count a line may have, twice: the first is still running when the limit stops it.
    Outcome longest = Run({"--max-iterations", "5", Script("press space\ntick 2147483647\ntick 2147483647\n")});
    EXPECT_EQ(longest.code, 4) << longest.err;
}

}  // namespace
