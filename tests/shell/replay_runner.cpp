/*
 * Writes a script into a fresh temporary folder, runs the replay program on it with stdout and
 * stderr sent to files there, and reads both back before removing that folder. The two parsers at
 * the end work on the captured lines alone, so one run can be read both ways. A folder handed out
 * by MakeTempDir or CopyArtwork belongs to the caller, who removes it.
 */
#include "replay_runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_system.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::string ArtworkDir() { return BRINDLEMOOR_ARTWORK_DIR; }

std::string MakeTempDir() { return MakeTemporaryFolder("brindlemoor-test"); }

std::string CopyArtwork() {
    std::string dir = MakeTempDir();
    fs::copy(ArtworkDir() + "/BITMAPS", dir + "/BITMAPS", fs::copy_options::recursive);
    fs::copy(ArtworkDir() + "/FONTS", dir + "/FONTS", fs::copy_options::recursive);
    fs::copy(ArtworkDir() + "/SOUNDS", dir + "/SOUNDS", fs::copy_options::recursive);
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
    // With no workDir the program runs in box, so what it leaves in its current directory goes
    // when box is removed.
    std::string workDir = options.workDir.empty() ? box : options.workDir;
    std::string outPath = box + "/stdout.txt";
    std::string errPath = box + "/stderr.txt";

    std::vector<std::string> args = {BRINDLEMOOR_REPLAY};
    if (options.trace) args.push_back("--trace");
    args.push_back("--root");
    args.push_back(options.root.empty() ? ArtworkDir() : options.root);
    if (!options.audio.empty()) {
        args.push_back("--audio");
        args.push_back(options.audio);
    }
    // The tool's own switches come before the script path, and the words after it are the game's.
    args.push_back(scriptPath);
    for (const std::string& w : options.words) args.push_back(w);

    ReplayResult result;
    result.exitCode = RunProgram(args, workDir, outPath, errPath);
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
        // All 11 fields must convert, so a tick line cut short is dropped. %31s leaves room for
        // the terminating null in alive[32].
        if (std::sscanf(line.c_str(),
                        "tick %d pos %f %f heading %f %f energy %d spin %f hits %d exit %d mip %d alive %31s", &t.tick,
                        &t.posX, &t.posY, &t.headX, &t.headY, &t.energy, &t.spin, &t.hits, &t.exitUnlocked, &t.mip,
                        alive) == 11) {
            t.alive = alive;
            ticks.push_back(t);
        }
    }
    return ticks;
}

std::vector<std::string> ScreenLines(const ReplayResult& result) {
    std::vector<std::string> screens;
    // Stays 0 until a tick is seen, which is why the title reads "0 screen title".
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
