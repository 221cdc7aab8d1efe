// The title, retry and end screens: a picture with its own palette, then a wait for Space (or q on
// the end screen). Retry and end put the game palette back and reset the game before returning.
#include "shell/screens.h"

#include "platform/contract/framework.h"
#include "platform/contract/keys.h"
#include "platform/contract/kit.h"
#include "shell/frame.h"
#include "shell/artwork_loading.h"
#include "shell/game_reset.h"
#include "world/game_state.h"
#include "world/play_events.h"

void (*screenShownHook)(const char* screenName) = nullptr;

namespace {

constexpr uint8_t asciiQ = 'q';

enum class Screen { Title, Retry, End };

struct ScreenInfo {
    const char* fileName;
    const char* missingMessage;
    const char* name;
    Picture picture;
};

const ScreenInfo screenInfo[] = {
    {"deathstr.bmp", "Couldn't find file deathstr.bmp", "title", Picture::Title},
    {"retry.bmp", "Couldn't find file retry.bmp", "retry", Picture::Retry},
    {"end.bmp", "Couldn't find file end.bmp", "end", Picture::End},
};

// The retry and end pictures, read from their files the first time each is shown and kept: a
// crash brings the retry picture up again without a trip to the disk. The title is shown once.
BitmapRecord* keptPictures[3] = {};

void ShowScreen(Screen screen) {
    const ScreenInfo& info = screenInfo[static_cast<int>(screen)];
    DeviceContext* dc = framework->drawDC;
    BitmapRecord*& picture = keptPictures[static_cast<int>(screen)];
    if (picture == nullptr) picture = LoadBitmapOrFail(info.fileName, info.missingMessage);
    SetPalette(dc, picture->palette, 256, 0);
    RealizePalette(dc, 256, 0, 1);
    PutBitmap(dc, 0, 0, picture, 0);
    SwapBuffers(1);
    if (screenShownHook) screenShownHook(info.name);
    playNews.pictureShown(info.picture);

    // Only key-down events count; repeats (a fire key still held), clicks and other keys are dropped.
    KeyEvent event;
    for (;;) {
        if (!GetEvent(&event, EVT_EVERYTHING) || event.type != EVT_KEYDOWN) continue;
        const uint8_t ascii = EventAscii(event);
        if (ascii == asciiSpace) break;
        if (screen == Screen::End && ascii == asciiQ) ExitGame(0);
    }
    if (screen == Screen::Title) {
        UnloadBitmap(picture);
        picture = nullptr;
    } else {
        RestoreGamePalette();
        ResetGame();
    }
}

}  // namespace

void ShowTitleScreen() { ShowScreen(Screen::Title); }
void ShowRetryScreen() { ShowScreen(Screen::Retry); }
void ShowEndScreen() { ShowScreen(Screen::End); }
