// The whole artwork set: every bitmap under BITMAPS/, the font under FONTS/ and the sounds under
// SOUNDS/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArtworkFile {
    std::string path;  // relative to the artwork root, e.g. "BITMAPS/chrome.bmp"
    std::vector<uint8_t> bytes;
};

// Paints every picture and renders the font in memory; false with a message on failure.
bool BuildArtwork(const std::string& fontPath, std::vector<ArtworkFile>& files, std::string& error);
// Moves a file to a new name, replacing nothing; false when it could not. The writer takes it as a
// parameter so that a test can make a move fail.
using RenameFile = bool (*)(const std::string& from, const std::string& to);
bool RenameWithTheSystem(const std::string& from, const std::string& to);

// Writes the files under root: each one first to a temporary name; only when all of them were
// written completely do they replace the old ones. A move that fails puts every old file back, so
// root holds either the whole old set or the whole new one, never a mix. False with a message
// naming the file on failure.
bool WriteArtwork(const std::string& root, const std::vector<ArtworkFile>& files, std::string& error,
                  RenameFile rename = RenameWithTheSystem);
