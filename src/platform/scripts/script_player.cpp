/*
 * Feeds parsed script lines to the host as key states and queued events, with one cursor shared by
 * two ways of reading. PlayToNextTick stops at a tick line and then pays out its iterations one
 * per call, while PlayToNextEvent steps over ticks and stops after a line that queues an event.
 * Both hand the other lines to Apply, which queues through Post. Until Use installs some lines,
 * both report the end of the script.
 */
#include "platform/scripts/script_player.h"

#include <utility>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/host/host.h"
#include "platform/contract/records.h"

void ScriptPlayer::Use(std::vector<ScriptLine> lines, const std::string& name) {
    script = std::move(lines);
    scriptName = name;
    cursor = 0;
    ticksLeft = 0;
    runLeft = 0;
}

// A full queue would drop the event without a word; the script is refused instead.
void ScriptPlayer::Post(const ScriptLine& line, uint16_t type) {
    KeyEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    // The character goes in the low byte and the scan code above it: character 0x20 with scan code
    // 0x39 gives 0x3920.
    event.message = uint32_t(line.key.ascii) | (uint32_t(line.key.scanCode) << 8);
    if (HostPostEvent(event)) return;
    std::fflush(stdout);
    std::fprintf(stderr,
                 "%s:%" PRIu64 ": more than %d events queued before one iteration (the game's event queue holds %d)\n",
                 scriptName.c_str(), uint64_t(line.lineNumber), hostEventCapacity, hostEventCapacity);
    HostAbandonGame(2);
}

// Carries out a line that is neither tick nor close.
void ScriptPlayer::Apply(const ScriptLine& line) {
    switch (line.command) {
        case ScriptCommand::Down:
            HostSetKeyState(line.key.scanCode, true);
            Post(line, EVT_KEYDOWN);
            break;
        case ScriptCommand::Up:
            HostSetKeyState(line.key.scanCode, false);
            Post(line, EVT_KEYUP);
            break;
        case ScriptCommand::Press:
            HostSetKeyState(line.key.scanCode, true);
            Post(line, EVT_KEYDOWN);
            // Both events end up in the queue, but the key state is already up again when the game
            // next runs.
            HostSetKeyState(line.key.scanCode, false);
            Post(line, EVT_KEYUP);
            break;
        case ScriptCommand::Repeat: Post(line, EVT_KEYREPEAT); break;
        case ScriptCommand::Click: {
            ScriptLine click = line;
            // A click carries no key, so its message is 0; the rest of the copy keeps the line
            // number for Post's error.
            click.key = ScriptKey{0, 0};
            Post(click, EVT_MOUSEDOWN);
            break;
        }
        case ScriptCommand::Dump: {
            if (dumpFrame == nullptr) break;
            std::string why;
            if (dumpFrame(line.path.c_str(), &why)) break;
            std::fflush(stdout);
            std::fprintf(stderr, "%s:%" PRIu64 ": couldn't write the frame to %s%s\n", scriptName.c_str(),
                         uint64_t(line.lineNumber), QuotedWord(line.path).c_str(),
                         why.empty() ? "" : (" (" + why + ")").c_str());
            HostAbandonGame(2);
        }
        case ScriptCommand::Tick:
        case ScriptCommand::Close: break;
    }
}

bool ScriptPlayer::PlayToNextTick() {
    if (ticksLeft > 0) {
        --ticksLeft;
        return true;
    }
    // The next tick line of a run.
    if (runLeft > 0) {
        --runLeft;
        // The cursor still stands just after the tick line being repeated, because PlayToNextEvent
        // clears runLeft before it moves on. With count 3 and repeats 2, the first call leaves
        // ticksLeft 2 and runLeft 1, two calls count down, and the fourth comes here and sets 2
        // again: six iterations in all.
        ticksLeft = script[cursor - 1].count - 1;
        return true;
    }
    while (cursor < script.size()) {
        const ScriptLine& line = script[cursor++];
        if (line.command == ScriptCommand::Tick) {
            // An empty tick gives no iteration, so the events after it still land before the same
            // one.
            if (line.count == 0) continue;
            ticksLeft = line.count - 1;
            runLeft = line.repeats - 1;
            return true;
        }
        if (line.command == ScriptCommand::Close) break;
        Apply(line);
    }
    return false;
}

bool ScriptPlayer::PlayToNextEvent() {
    // The rest of a run of tick lines is read now, while the screen waits, and so skipped; what is
    // owed to the tick line that was running is kept.
    runLeft = 0;
    while (cursor < script.size()) {
        const ScriptLine& line = script[cursor++];
        switch (line.command) {
            case ScriptCommand::Tick: break;
            case ScriptCommand::Close: return false;
            // A dump queues nothing the waiting screen could answer, so reading goes on.
            case ScriptCommand::Dump: Apply(line); break;
            default: Apply(line); return true;
        }
    }
    return false;
}
