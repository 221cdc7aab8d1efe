// The title, retry and end screens: a picture with its own palette, then a wait for Space (or q on
// the end screen). Retry and end put the game palette back and reset the game before returning.
#include "shell/screens.h"

#include "platform/framework.h"
#include "platform/keys.h"
#include "platform/kit.h"
#include "shell/frame.h"
#include "shell/player_control.h"
#include "shell/startup.h"

void (*screenShownHook)(const char* screenName) = nullptr;

namespace {

constexpr uint8_t asciiQ = 'q';

enum class Screen { Title, Retry, End };

struct ScreenInfo {
    const char* fileName;
    const char* missingMessage;
    const char* name;
};

const ScreenInfo screenInfo[] = {
    {"deathstr.bmp", "Couldn't find file deathstr.bmp", "title"},
    {"retry.bmp", "Couldn't find file retry.bmp", "retry"},
    {"end.bmp", "Couldn't find file end.bmp", "end"},
};

void ShowScreen(Screen screen) {
    const ScreenInfo& info = screenInfo[static_cast<int>(screen)];
    DeviceContext* dc = framework->drawDC;
    BitmapRecord* picture = LoadBitmapOrFail(info.fileName, info.missingMessage);
    SetPalette(dc, picture->palette, 256, 0);
    RealizePalette(dc, 256, 0, 1);
    PutBitmap(dc, 0, 0, picture, 0);
    SwapBuffers(1);
    if (screenShownHook) screenShownHook(info.name);

    // Only key-down events count; repeats (a fire key still held), clicks and other keys are dropped.
    KeyEvent event;
    for (;;) {
        if (!GetEvent(&event, EVT_EVERYTHING) || event.type != EVT_KEYDOWN) continue;
        const uint8_t ascii = EventAscii(event);
        if (ascii == asciiSpace) break;
        if (screen == Screen::End && ascii == asciiQ) ExitGame(0);
    }
    UnloadBitmap(picture);

    if (screen != Screen::Title) {
        RestoreGamePalette();
        ResetGame();
    }
}

}  // namespace

void ShowTitleScreen() { ShowScreen(Screen::Title); }
void ShowRetryScreen() { ShowScreen(Screen::Retry); }
void ShowEndScreen() { ShowScreen(Screen::End); }
