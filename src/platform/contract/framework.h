// The game framework: driver options, the window and display mode, the back buffer and page
// swap, the main loop and the callbacks it dispatches to.
#pragma once

#include <cstdint>

#include "platform/contract/game_entry.h"
#include "platform/contract/records.h"

// Eleven driver flags, in this order. Only the first seven are ever changed by the game.
struct DriverOptions {
    int32_t allowWinDirect;
    int32_t allowDirectDraw;
    int32_t allowVGA;
    int32_t allowVGAX;
    int32_t allowVBE;
    int32_t allowLinear;
    int32_t allowVBEAF;
    int32_t option8;
    int32_t option9;
    int32_t option10;
    int32_t bitDepthMask;  // 1: 8 bpp, 2: 15/16 bpp, 4: 24 bpp, 8: 32 bpp
};

struct ModeInfo {
    int32_t mode;
    int32_t xRes;
    int32_t yRes;
    int32_t bitsPerPixel;
    int32_t bytesPerLine;
    int32_t maxPages;
};

struct FrameworkContext {
    DeviceContext* drawDC;  // the back buffer every drawing call goes to
    ModeInfo mode;
    int32_t windowed;
};

typedef void (*DrawCallback)();
typedef void (*LogicCallback)();
typedef void (*EventCallback)(KeyEvent* event);
typedef void (*ModeSwitchCallback)(ModeInfo* mode, int windowed);
typedef int (*SuspendCallback)(DeviceContext* dc, int kind);  // kind 1 suspend, 2 resume
typedef void (*ActivateCallback)(int active);

void SetDriverOptions(const DriverOptions* options);
FrameworkContext* FrameworkInit(const char* title);
int FindMode(ModeInfo* mode, int xRes, int yRes, int bitsPerPixel);
int SetMode(ModeInfo* mode, int windowed, int pages, int systemMemoryBackBuffer);
void SwapBuffers(int waitForRetrace);

void SetDrawCallback(DrawCallback callback);
void SetLogicCallback(LogicCallback callback);
void SetKeyDownCallback(EventCallback callback);
void SetKeyRepeatCallback(EventCallback callback);
void SetKeyUpCallback(EventCallback callback);
void SetMouseDownCallback(EventCallback callback);
void SetMouseUpCallback(EventCallback callback);
void SetMouseMoveCallback(EventCallback callback);
void SetEventCallback(EventCallback callback);  // every other event type
void SetModeSwitchCallback(ModeSwitchCallback callback);
void SetSuspendCallback(SuspendCallback callback);
void SetActivateCallback(ActivateCallback callback);

int MainLoop();  // returns 0 once ExitMainLoop has ended it
void ExitMainLoop();

// Ends the game at once with the given exit code, closing the window first (the end picture's q,
// a font that cannot be made current).
[[noreturn]] void ExitGame(int code);

// The game-end hook (game_entry.h): run once when the game ends, by any path.
void SetGameEndHook(GameEndHook hook);

// The process entry: builds the game's argv (the program path and at most the first 18 words
// after it), runs entry with it and gives the exit code the game ended with, by whatever path
// (ExitGame and a fatal error come back here too). Each executable's main() hands the game's entry
// over here and returns what it gives; the framework itself never names the game.
int RunGame(int argc, char** argv, GameEntry entry);

// The process entry where the system starts a program with one command line (Windows): argv[0] is
// the program's full path and the words are split from the command line as command_line.h says.
// Where the system gives main its words already split, the same as RunGame(argc, argv, entry).
int RunGameFromCommandLine(int argc, char** argv, GameEntry entry);
