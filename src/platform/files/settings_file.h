// The player's settings as the game keeps them: a few lines of text, one setting a line.
//
//   # brindlemoor settings 1
//   volume 80            the sound's volume, 0 to 100
//   mute off             on: silent
//   music on             off: no music
//   music_volume 100     the music's own volume, 0 to 100
//   full_screen off      on: the game starts in full screen
//
// Blank lines and lines starting with # are skipped, and so is a line of a setting this game does
// not know (a later game's); a setting missing keeps its default.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t settingsMaxBytes = 4096;

struct PlayerSettings {
    int volume = 100;
    bool muted = false;
    bool music = true;
    int musicVolume = 100;
    bool fullScreen = false;
};

bool operator==(const PlayerSettings& a, const PlayerSettings& b);

// Reads settings from text; false, with the line and what is wrong ("line 3: volume 120 is not 0
// to 100") and *settings untouched, for anything it cannot take as it stands.
bool ParseSettings(const char* text, size_t size, PlayerSettings* settings, std::string* why);
// The text of settings, every one of them written out.
std::string FormatSettings(const PlayerSettings& settings);
