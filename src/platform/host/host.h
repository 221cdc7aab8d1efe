// The host: the policy every device shares, written once. The kit and the framework call it; it
// calls the device it was given (device.h) for what differs. It owns the pace of the main loop,
// the input on its way to the game (the pending input, the event queue, the key-state table and
// what happens to held keys when the focus goes), its own keys (Alt+Enter, F12), the one way the
// game ends, the crisp scaling plan, the colour table, screenshots and frame dumps, and the
// script run that a script, a recording or a timedemo plugs in (script_run.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/contract/game_entry.h"
#include "platform/contract/records.h"

struct Device;
class ScriptRun;

// --- Set-up, for each program's main and the tools ----------------------------------------------
// The device the game is shown on (the host keeps its own copy of the table); a window still open
// on another device is closed first. Before the game starts; a program without one shows nothing.
void UseDevice(const Device* device);
// The script run that plays or records a script, or times the play; null for a player at the keys.
void UseScriptRun(ScriptRun* run);

// --- For the framework ---------------------------------------------------------------------------
// What the framework hears from the host: the window hidden and shown again, the focus, a switch
// between the window and full screen (windowed 1 or 0).
struct FrameworkListener {
    void (*suspend)(int kind);  // 1 suspend, 2 resume
    void (*activate)(int active);
    void (*modeSwitch)(int windowed);
};
void HostListen(const FrameworkListener& listener);

bool HostOpenWindow(const char* title, int width, int height);
void HostCloseWindow();
// Before each main-loop iteration: waits for its turn in the 60 a second, takes the input and
// hands it to the event queue. False when the main loop must end now (closed, the script over).
bool HostBeginIteration();
// After each iteration's draw callback (or its logic, when nothing drew).
void HostEndIteration();
// Shows a finished frame (width x height palette indices, pitch width) through the palette in force.
// A second frame within one iteration (a picture shown from inside it) waits for its turn.
void HostPresent(const uint8_t* pixels, int width, int height, int waitForRetrace);
// The palette in force on the display changed (256 entries).
void HostRealizePalette(const PaletteEntry* palette);
const PaletteEntry* HostPalette();

// --- The event queue and the key-state table -----------------------------------------------------
// Room in the event queue; an event that finds it full is refused.
constexpr int hostEventCapacity = 256;
bool HostPostEvent(const KeyEvent& event);
// Takes the oldest queued event whose type bit is in mask; false when there is none. Never waits.
bool HostTakeEvent(KeyEvent* event, uint16_t mask);
// A picture waits for a key and the queue is empty: takes input until one event is queued. May end
// the game (the close box answered Yes, the script over).
void HostWaitForEvent();
void HostSetKeyState(uint8_t scanCode, bool down);
bool HostKeyDown(uint8_t scanCode);
// Empties the pending input and the event queue and releases every key.
void HostResetInput();

// --- The way the game ends -----------------------------------------------------------------------
// Runs the game, entry(argc, argv), and gives the exit code it ends with by any path: entry's
// return (through the game-end hook), or a HostEndGame, HostAbandonGame or HostFatalError on the
// way, which come back here. The framework's RunGame starts every game here; the game ends
// through only these calls, and they only while a game runs.
int HostRunGame(GameEntry entry, int argc, char** argv);
// The game-end hook (game_entry.h): run once when the game ends by any path.
void HostSetGameEndHook(GameEndHook hook);
// Every way out goes here: the hook, then the window closed, then the device's end (device.h),
// which hands control back to whoever started the game.
[[noreturn]] void HostEndGame(int exitCode);
// Ends a run that cannot go on, which has said why on stderr (a script refused midway, a trace that
// cannot be written), with exitCode and without the hook: it is not the end of a game to report.
[[noreturn]] void HostAbandonGame(int exitCode);
// One line on stderr, the device's error box, then the game ends with 1 (the hook runs, its answer
// aside).
[[noreturn]] void HostFatalError(const char* message);

// --- Pictures ------------------------------------------------------------------------------------
// Writes the frame last shown (black before the first) with the palette in force: a PNG when path
// ends in ".png" (any case), an 8-bit BMP otherwise. A file already there is replaced only when it
// is a picture. False with the reason in why (when given) on failure.
bool HostDumpFrame(const char* path, std::string* why = nullptr);
// F12: the frame last shown as a PNG in the player's pictures folder.
void HostTakeScreenshot();
// Tells the player something for two seconds where they look (the window's title): a screenshot
// saved, no sound, a setting changed.
void HostShowNotice(const char* text);
