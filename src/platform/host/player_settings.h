// The settings a player changes with the host's own keys, remembered from one game to the next:
// the volume (F7 down, F8 up, a tenth at a time), the sound off and on (F9), the music off and on
// (F10), and full screen (Alt+Enter, the maximise box). None of these keys reaches the game, a
// script or a demo, and none changes what the game does: only what is heard and how it is shown.
// Each change is told for two seconds where the player looks (the window's title) and kept at once
// (os/settings_store.h); one that cannot be kept is told there and on stderr.
#pragma once

#include <cstdint>

// The programs a player plays (the game, the demo program) read and keep the player's settings;
// every other program (the replay tool, the tests) leaves them alone and plays with the defaults.
// They are read again at the next window's opening.
void UsePlayerSettings();
// The window opens: the settings read (the first time; a damaged file is one line on stderr and
// the defaults) and given to the sound; BRINDLEMOOR_VOLUME, when set, for this run over them.
// True when they ask for full screen.
bool ApplyPlayerSettings();
// A key of the settings (F7 to F10): handled, and true. A key held down switches once.
bool SettingsKey(uint16_t type, uint8_t scanCode);
// The focus went: the settings' keys held are let go.
void ReleaseSettingsKeys();
// The window went to full screen or back: kept for the next game.
void FullScreenSettingChanged(bool fullScreen);
