// Scripts, demos and the timedemo on any device: one script run (host/script_run.h) that the host
// runs. The replay tool plays a script as fast as it goes on the headless device; the demo program
// plays one at 60 iterations a second in the window, records the player's input there, or times
// the play.
#pragma once

#include <string>
#include <vector>

#include "platform/scripts/script.h"

class ScriptRecorder;
class TimedemoClock;

// Reads and checks a script file and plays it (paced: 60 iterations a second; else as fast as the
// game goes, every frame shown as soon as it is drawn). False with a message such as
// "script.txt:7: unknown key 'spcae'" (or one saying the file cannot be read). notes (when given)
// receive what a demo carries beside its commands.
bool PlayScriptFile(const char* path, bool paced, std::string* error, ScriptNotes* notes = nullptr);
// Plays parsed lines (scriptName is used in messages) from the first line; the iteration count
// starts again from 0. The lines are kept, not copied: pass them with std::move when they are not
// needed any more.
void PlayScript(std::vector<ScriptLine> lines, const std::string& scriptName, bool paced);
// Every key, click and close that reaches the game is written to recorder (keys a script has no
// name for, mouse moves and releases are kept from the game: they do nothing in it). While a
// picture waits, events are handed to the game one at a time, as a replay does, and the game keeps
// drawing while the window is minimised, so that the recording replays exactly.
void RecordInto(ScriptRecorder* recorder);
// Called after every main-loop iteration with its number counted from 1. Null for none.
void SetIterationHook(void (*hook)(unsigned long iteration));
// Times every iteration on clock; null for none.
void SetTimedemoClock(TimedemoClock* clock);
// True when Escape or the close box stopped a played script before its end.
bool ScriptStopped();
// The count of a --max-iterations bound on a script from elsewhere: a whole number from 1 to
// 4294967295, digits only. False for anything else.
bool ParseIterationBound(const char* word, unsigned long* count);
