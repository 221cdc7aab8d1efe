// Screenshots: where they go and what they are called. The player's pictures folder (a
// Brindlemoor folder in it), else the current directory; the first free name brindlemoor-0001.png
// to brindlemoor-9999.png there.
#pragma once

#include <string>

#include "platform/contract/kit.h"

constexpr int maxScreenshots = 9999;

// The folder screenshots go to: PICTURES/Brindlemoor when picturesFolder is not empty and that
// folder can be made, else "" (the current directory).
std::string ScreenshotFolder(const std::string& picturesFolder);

// The name of screenshot number (1 to maxScreenshots) in folder ("" for the current directory).
std::string ScreenshotPath(const std::string& folder, int number);

// Writes the frame as the first free numbered PNG in folder. Returns the path written, or "" with
// why set (no free number, the folder cannot be written, the disk is full).
std::string SaveScreenshot(const std::string& folder, int width, int height, const uint8_t* pixels,
                           const PaletteEntry* palette, std::string* why);
