// The whole artwork set: every bitmap under BITMAPS/ and the font under FONTS/.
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
// Writes the files under root: each one first to a temporary name, renamed into place only when
// all of them were written completely. False with a message naming the file on failure.
bool WriteArtwork(const std::string& root, const std::vector<ArtworkFile>& files, std::string& error);
