// The timedemo of the replay tool (--timedemo) and of the demo program (time), over the stand-in
// game and its stand-in clock (fake_game.cpp): of 7 iterations, six take 100 us and one 5000 us.
// The line gives the median, not the mean, and times the timed pass alone: the warm-up pass before
// it (in a fresh process of the tool, where the system starts one) moves the shared clock on too, and is bounded
// by --max-iterations as the timed pass is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_system.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Where the warm-up pass runs: everywhere but Windows, where the tools start no process for it.
#if defined(_WIN32)
constexpr int passes = 1;
#else
constexpr int passes = 2;
#endif

class Timedemo : public testing::Test {
protected:
    void SetUp() override {
        dir = MakeTemporaryFolder("bm-timedemo");
        clock = dir + "/clock";
        SetEnvironment("FAKE_GAME_CLOCK", clock.c_str());
    }
    void TearDown() override {
        SetEnvironment("FAKE_GAME_CLOCK", nullptr);
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    struct Outcome {
        int code;
        std::string out;
        std::string err;
    };
    Outcome Run(std::vector<std::string> words, const std::string& script) {
        std::ofstream(dir + "/script.txt", std::ios::binary) << script;
        std::filesystem::remove(clock);
        const std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";
        const int code = RunProgram(words, dir, outPath, errPath);
        return Outcome{code, ReadWholeFile(outPath), ReadWholeFile(errPath)};
    }
    // Microseconds the stand-in clock moved on in every pass together.
    long ClockMicroseconds() { return std::atol(ReadWholeFile(clock).c_str()) / 1000; }

    std::string dir;
    std::string clock;
};

struct Program {
    const char* name;
    std::vector<std::string> words;    // a timed run of script.txt
    std::vector<std::string> bounded;  // the same, stopped after 7 iterations
    const char* stoppedLine;
};

// clang-format off
const Program programs[] = {
    {"replay tool", {REPLAY_TOOL, "--timedemo", "script.txt"},
     {REPLAY_TOOL, "--timedemo", "--max-iterations", "7", "script.txt"},
     "brindlemoor-replay: stopped after 7 iterations (--max-iterations)\n"},
    {"demo program", {DEMO_TOOL, "time", "script.txt"}, {DEMO_TOOL, "time", "script.txt", "--max-iterations", "7"},
     "brindlemoor-demo: stopped after 7 iterations (--max-iterations)\n"},
};
// clang-format on

TEST_F(Timedemo, TheLineGivesTheMedianOfTheTimedPassAlone) {
    for (const Program& program : programs) {
        const Outcome o = Run(program.words, "press space\ntick 7\n");
        EXPECT_EQ(o.code, 0) << program.name << ": " << o.err;
        const size_t line = o.out.find("timedemo:");
        EXPECT_EQ(line == std::string::npos ? o.out : o.out.substr(line),
                  "timedemo: 7 iterations in 0.006 s: 1250.0 frames/s (median frame 100 us, slowest 5000 us)\n")
            << program.name;
        EXPECT_EQ(ClockMicroseconds(), passes * 5600)
            << program.name << ": the passes ran other iterations than 7 each";
    }
}

TEST_F(Timedemo, MaxIterationsBoundsTheWarmUpPassToo) {
    for (const Program& program : programs) {
        const Outcome o = Run(program.bounded, "press space\ntick 1000\n");
        EXPECT_EQ(o.code, 4) << program.name << ": " << o.err;
        EXPECT_EQ(o.err, program.stoppedLine) << program.name;
        // The warm-up's 7 iterations, and the timed pass's 7 and the one it was stopped in.
        EXPECT_EQ(ClockMicroseconds(), (passes - 1) * 5600 + 5700) << program.name;
    }
}

#if !defined(_WIN32)
// The processes whose parent is parent (from /proc).
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadWholeFile(entry.path().string() + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
            children.push_back(pid_t(std::atoi(name.c_str())));
        }
    }
    return children;
}

// Gone, or a zombie nobody has reaped yet: it runs no more.
bool Ended(pid_t process) {
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(process) + "/stat");
    const size_t close = stat.rfind(')');
    return stat.empty() || close == std::string::npos || stat.find_first_of("ZX", close + 2) == close + 2;
}

// The demo program told to stop in the middle of its warm-up pass ends the warm-up's process too,
// which would otherwise go on in its own window with no parent.
TEST_F(Timedemo, AStopDuringTheWarmUpEndsItsProcessToo) {
    std::ofstream(dir + "/script.txt", std::ios::binary) << "press space\ntick 100000000\n";
    const pid_t demo = fork();
    if (demo == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
#ifdef BRINDLEMOOR_TEST_EMULATOR
        execl(BRINDLEMOOR_TEST_EMULATOR, BRINDLEMOOR_TEST_EMULATOR, DEMO_TOOL, "time", "script.txt",
              static_cast<char*>(nullptr));
#else
        execl(DEMO_TOOL, DEMO_TOOL, "time", "script.txt", static_cast<char*>(nullptr));
#endif
        _exit(127);
    }
    // The warm-up is under way once the stand-in clock moves (bounded: 20 s on a busy machine).
    std::vector<pid_t> warmUp;
    for (int i = 0; i < 2000 && (warmUp.empty() || !std::filesystem::exists(clock)); ++i) {
        warmUp = ChildrenOf(demo);
        usleep(10000);
    }
    ASSERT_EQ(warmUp.size(), 1u) << "no warm-up process under way";
    kill(demo, SIGTERM);
    int status = 0;
    waitpid(demo, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << "status " << status;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = Ended(warmUp[0]);
        if (!ended) usleep(10000);
    }
    EXPECT_TRUE(ended) << "the warm-up pass went on without the program";
    if (!ended) kill(warmUp[0], SIGKILL);
}
#endif

}  // namespace
