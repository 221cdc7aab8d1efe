// Where the player's settings are kept: a small file, settings, in the settings folder
// (SettingsFolder in os.h), written whole or not at all; in the page, the browser's local storage.
#pragma once

#include <string>

// Where they are kept, for messages: the file's path, or "the browser's storage".
std::string SettingsPlace();
// The text kept: false with *missing true when nothing is kept yet, or with why when it cannot be
// read. At most maxBytes are read (a longer text is refused as such).
bool ReadSettingsText(std::string* text, size_t maxBytes, bool* missing, std::string* why);
// Keeps text, whole or not at all: false with why.
bool WriteSettingsText(const std::string& text, std::string* why);
