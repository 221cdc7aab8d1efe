// Screenshots: where they go and what they are called. The player's pictures folder (a
// Brindlemoor folder in it, made when missing), or the current folder where the system has no
// pictures folder; the first free name brindlemoor-0001.png to brindlemoor-9999.png there.
#pragma once

#include <string>

#include "platform/contract/records.h"

constexpr int maxScreenshots = 9999;

// The folder screenshots go to, as a full path: PICTURES/Brindlemoor, made when missing, or the
// current folder when picturesFolder is "". False with why set when that folder cannot be made
// (the pictures folder read-only, a file in its place): a screenshot then goes nowhere else.
bool ScreenshotFolder(const std::string& picturesFolder, std::string* folder, std::string* why);

// The name of screenshot number (1 to maxScreenshots) in folder.
std::string ScreenshotPath(const std::string& folder, int number);

// Writes the frame as the first free numbered PNG in folder, never over another file. Returns the
// path written, or "" with why set (no free number, the folder cannot be written, the disk is
// full).
std::string SaveScreenshot(const std::string& folder, int width, int height, const uint8_t* pixels,
                           const PaletteEntry* palette, std::string* why);
