// Writing a frame as a PNG: the palette expanded to RGB, 8 bits a channel. The window's F12
// screenshots, the replay tool's dumps to a .png path and the artwork generator's icons use it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/contract/records.h"

// pixels: width * height palette indices, top row first, pitch width; palette: 256 entries.
// Writes to an open file; false when libpng or the file fails.
bool WritePng(std::FILE* file, int width, int height, const uint8_t* pixels, const PaletteEntry* palette);
// Writes path whole, or leaves what was there: false, with the reason in *why when given, when it
// cannot be written completely. A file already at path is replaced only when it is a picture (see
// picture_file.h).
bool WritePngFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette,
                  std::string* why = nullptr);
// Where libpng is the encoder (the builds the artwork generator runs in, for its icons and the
// package's screenshot): an 8-bit-a-channel PNG of width x height pixels, top row first, channels
// 3 (RGB) or 4 (RGBA) bytes a pixel, into out; compressionLevel 0 to 9, or -1 for libpng's own
// choice. False with a message on failure; out is then empty.
bool EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels, std::vector<uint8_t>& out,
               std::string& error, int compressionLevel = -1);
// True when path ends in ".png", in any case.
bool IsPngPath(const char* path);
// False in a program without a PNG encoder (the web build's tools for node, the libretro core),
// where WritePng always fails and WritePngFile says so.
bool PngEncoderPresent();
