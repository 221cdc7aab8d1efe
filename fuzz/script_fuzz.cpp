// Feeds bytes to the replay tool's script reader, and to what lies around it. A script is either
// taken whole, with every line well formed, or refused with a message naming the script and the
// line, and nothing kept.
//
// The first byte chooses how the rest is used, so that the fuzzer reaches what plain bytes seldom
// do:
//   0  the bytes as a script
//   1  the bytes after a demo's header (the checks on a demo's end and its dumps)
//   2  the bytes repeated, up to some hundreds of times (the limit on events before a tick, runs
//      of identical ticks)
//   3  the bytes as a script file read from the disk (the file reader)
//   4  the bytes as events written by the recorder, which the reader must take back as the same
//      demo: pairs of (command, key scan code, key ASCII) after the trace's own key names
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/scripts/script.h"
#include "platform/scripts/script_recorder.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckParsed(const std::string& text, const std::string& name, bool parsed, const std::vector<ScriptLine>& lines,
                 const std::string& error) {
    if (!parsed) {
        Check(lines.empty());
        Check(error.compare(0, name.size() + 1, name + ":") == 0);
        return;
    }
    Check(!text.empty());
    uint64_t previous = 0;
    for (const ScriptLine& line : lines) {
        Check(line.lineNumber > previous);
        previous = line.lineNumber;
        Check(line.repeats >= 1);
        Check(line.command == ScriptCommand::Tick || line.repeats == 1);
        Check(line.count <= maxTickCount);
        if (line.command == ScriptCommand::Dump) Check(!line.path.empty());
    }
}

void ParseText(const std::string& text) {
    std::vector<ScriptLine> lines;
    std::string error;
    ScriptNotes notes;
    bool parsed = ParseScript(text, "fuzz.script", &lines, &error, &notes);
    CheckParsed(text, "fuzz.script", parsed, lines, error);
    if (parsed && notes.demo) {
        Check(notes.hasFinal);
        Check(notes.finalOutcome != "none");
        for (const ScriptLine& line : lines) Check(line.command != ScriptCommand::Dump);
    }
}

// In memory where the system has a folder for that (a demo is flushed to the disk when it is
// finished, which on a real disk would be most of each run's time).
std::string TemporaryPath(const char* what) {
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return folder + "/bm-fuzz-" + std::to_string(getpid()) + "." + what;
}

void ReadFromDisk(const std::string& text) {
    const std::string path = TemporaryPath("script");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    std::vector<ScriptLine> lines;
    std::string error;
    bool parsed = ReadScriptFile(path.c_str(), &lines, &error);
    std::remove(path.c_str());
    CheckParsed(text, path, parsed, lines, error);
}

// The recorder's output, read back: every event it takes comes back as one line, in order.
void RecordAndReadBack(const uint8_t* data, size_t size) {
    const std::string path = TemporaryPath("demo");
    std::remove(path.c_str());
    ScriptRecorder recorder;
    std::string used, error;
    Check(recorder.Create(path, "-novga", &used, &error));
    Check(used == path);
    static const char* const commands[] = {"down", "up", "repeat", "click", "tick", "screen"};
    std::vector<ScriptCommand> expected;
    uint64_t ticks = 0;
    for (size_t i = 0; i + 2 < size; i += 3) {
        const char* command = commands[data[i] % 6];
        const std::string name = command;
        if (name == "tick") {
            recorder.IterationBegins();
            ++ticks;
        } else if (name == "screen") {
            recorder.ScreenShown();
        } else if (name == "click") {
            recorder.Event("click", nullptr);
            expected.push_back(ScriptCommand::Click);
        } else {
            const char* key = ScriptKeyName(data[i + 1], data[i + 2]);
            if (key == nullptr) continue;  // keys the game ignores are not recorded
            ScriptKey found;
            Check(FindScriptKey(key, &found));
            Check(ScriptKeyName(found.scanCode, found.ascii) != nullptr);
            recorder.Event(command, key);
            expected.push_back(name == "down" ? ScriptCommand::Down
                               : name == "up" ? ScriptCommand::Up
                                              : ScriptCommand::Repeat);
        }
    }
    recorder.IterationBegins();
    ++ticks;
    Check(recorder.Finish("tick " + std::to_string(ticks) + " pos 1 2"));
    std::vector<ScriptLine> lines;
    ScriptNotes notes;
    const bool parsed = ReadScriptFile(path.c_str(), &lines, &error, &notes);
    std::remove(path.c_str());
    Check(parsed);
    Check(notes.demo && notes.hasFinal);
    size_t event = 0;
    uint64_t ticksRead = 0;
    for (const ScriptLine& line : lines) {
        if (line.command == ScriptCommand::Tick) {
            ticksRead += uint64_t(line.count) * line.repeats;
            continue;
        }
        Check(event < expected.size() && line.command == expected[event]);
        ++event;
    }
    Check(event == expected.size());
    Check(ticksRead == ticks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        ParseText(std::string());
        return 0;
    }
    const uint8_t mode = data[0] % 5;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (mode) {
        case 0: ParseText(rest); break;
        case 1: ParseText(std::string(demoHeader) + "\n" + rest); break;
        case 2: {
            if (rest.size() > 4096) break;
            const size_t times = rest.empty() ? 0 : 1 + size_t(uint8_t(rest[0])) * 2;
            std::string repeated;
            for (size_t i = 0; i < times; ++i) repeated += rest;
            ParseText(repeated);
            break;
        }
        case 3: ReadFromDisk(rest); break;
        case 4: RecordAndReadBack(data + 1, size - 1); break;
    }
    return 0;
}
