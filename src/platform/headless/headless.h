// The headless back end as the replay tool drives it: a script instead of a window and a
// keyboard, a hook after each main-loop iteration, frame dumps and the timedemo's clock.
#pragma once

#include <string>
#include <vector>

#include "platform/script.h"

class TimedemoClock;

// Reads and checks a script file; false with a message such as "script.txt:7: unknown key 'spcae'"
// (or one saying the file cannot be read). On success the script replaces the current one; notes
// (when given) receive what a demo carries beside its commands.
bool HeadlessLoadScript(const char* path, std::string* error, ScriptNotes* notes = nullptr);
// Installs parsed lines (scriptName is used in messages) and starts again from the first line;
// the iteration count starts again from 0.
void HeadlessUseScript(const std::vector<ScriptLine>& lines, const std::string& scriptName);
// Called after every main-loop iteration, after the draw callback, with the iteration's number
// counted from 1. Null for none.
void HeadlessSetIterationHook(void (*hook)(unsigned long iteration));
// Times every iteration on clock; null for none.
void HeadlessSetTimedemoClock(TimedemoClock* clock);
// Writes the frame last shown (black before the first one) as a 640 x 480 picture with the palette
// in force now: a PNG when path ends in ".png" (any case), an 8-bit BMP otherwise. False when the
// file cannot be written.
bool HeadlessDumpFrame(const char* path);
