#include "replay_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::string ArtworkDir() { return BRINDLEMOOR_ARTWORK_DIR; }

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "brindlemoor-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    return made;
}

std::string CopyArtwork() {
    std::string dir = MakeTempDir();
    fs::copy(ArtworkDir() + "/BITMAPS", dir + "/BITMAPS", fs::copy_options::recursive);
    fs::copy(ArtworkDir() + "/FONTS", dir + "/FONTS", fs::copy_options::recursive);
    return dir;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

ReplayResult RunReplay(const std::string& script, const ReplayOptions& options) {
    std::string box = MakeTempDir();
    std::string scriptPath = box + "/script.txt";
    WriteFile(scriptPath, script);
    std::string workDir = options.workDir.empty() ? box : options.workDir;
    std::string outPath = box + "/stdout.txt";
    std::string errPath = box + "/stderr.txt";

    std::vector<std::string> args = {BRINDLEMOOR_REPLAY};
    if (options.trace) args.push_back("--trace");
    args.push_back("--root");
    args.push_back(options.root.empty() ? ArtworkDir() : options.root);
    args.push_back(scriptPath);
    for (const std::string& w : options.words) args.push_back(w);

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(workDir.c_str()) != 0) _exit(126);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        unsetenv("BRINDLEMOOR_ROOT");
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);

    ReplayResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
    fs::remove_all(box);
    return result;
}

std::vector<TraceTick> TraceTicks(const ReplayResult& result) {
    std::vector<TraceTick> ticks;
    for (const std::string& line : result.lines) {
        TraceTick t;
        char alive[32] = {};
        if (std::sscanf(line.c_str(), "tick %d pos %f %f heading %f %f energy %d spin %f hits %d exit %d mip %d alive %31s",
                        &t.tick, &t.posX, &t.posY, &t.headX, &t.headY, &t.energy, &t.spin, &t.hits,
                        &t.exitUnlocked, &t.mip, alive) == 11) {
            t.alive = alive;
            ticks.push_back(t);
        }
    }
    return ticks;
}

std::vector<std::string> ScreenLines(const ReplayResult& result) {
    std::vector<std::string> screens;
    int lastTick = 0;
    for (const std::string& line : result.lines) {
        int tick = 0;
        if (std::sscanf(line.c_str(), "tick %d", &tick) == 1) {
            lastTick = tick;
        } else {
            screens.push_back(std::to_string(lastTick) + " " + line);
        }
    }
    return screens;
}
