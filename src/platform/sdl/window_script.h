// The window's demo modes, chosen by the demo program before the game starts: record what the
// player does, or play a script instead of reading the keyboard.
#pragma once

class ScriptRecorder;
class ScriptPlayer;
class TimedemoClock;

// Every key, click and close that reaches the kit is written to recorder (keys a script has no
// name for, mouse moves and releases are kept from the game: they do nothing in it). While a
// screen waits, events are handed to the game one at a time, as the replay tool does, and the
// game keeps drawing while the window is minimised, so that the recording replays exactly.
void WindowRecordInto(ScriptRecorder* recorder);
// The input comes from player instead of the keyboard; Escape and the close box stop it. paced
// false shows every frame as soon as it is drawn.
void WindowPlayScript(ScriptPlayer* player, bool paced);
// True when Escape or the close box stopped a script before its end.
bool WindowScriptStopped();
// Called after every main-loop iteration with its number counted from 1. Null for none.
void WindowSetIterationHook(void (*hook)(unsigned long iteration));
// Times every iteration on clock; null for none.
void WindowSetTimedemoClock(TimedemoClock* clock);
