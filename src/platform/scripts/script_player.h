// A script carried out as the kit's input, the same way in every device that reads one: the
// lines up to each tick before an iteration, one event line at a time while a screen waits.
#pragma once

#include <string>
#include <vector>

#include "platform/scripts/script.h"

class ScriptPlayer {
public:
    // Installs parsed lines (name is used in messages) and starts again from the first line.
    void Use(std::vector<ScriptLine> lines, const std::string& name);
    // dump lines call this with their path; false with the reason in why ends the play with a
    // message. Null leaves them out.
    void SetDumpHandler(bool (*handler)(const char* path, std::string* why)) { dumpFrame = handler; }

    // Before an iteration: carries out the lines up to the next tick with iterations in it.
    // False when the main loop must end (a close line, or the script is over).
    bool PlayToNextTick();
    // A screen waits: reads on to the next line that queues an event (the ticks on the way are
    // skipped; iterations still owed to a running tick are kept). False when the script is over
    // or closes the window: the process must end.
    bool PlayToNextEvent();

private:
    void Apply(const ScriptLine& line);
    void Post(const ScriptLine& line, uint16_t type);

    std::vector<ScriptLine> script;
    std::string scriptName = "script";
    size_t cursor = 0;       // next line to read
    uint32_t ticksLeft = 0;  // iterations still owed to the tick line last read
    uint32_t runLeft = 0;    // tick lines of its run still to come after it
    bool (*dumpFrame)(const char* path, std::string* why) = nullptr;
};
