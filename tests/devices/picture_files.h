// The two picture files the window tests read: X window dumps (what xwd writes) and the game's
// 8-bit BMP pictures, both as RGB pixels, top row first.
// The readers are deliberately our own and small, so the tests do not lean on the game's loader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct Rgb {
    int red, green, blue;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // top row first
    const Rgb& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// X window dump, version 7, true-colour ZPixmap of 24 or 32 bits per pixel. False with why.
bool ReadWindowDump(const char* path, Picture& picture, std::string& why);
// Uncompressed 8-bit Windows BMP with a palette; rows bottom-up or top-down. False with why.
bool ReadBitmap(const char* path, Picture& picture, std::string& why);

// The largest difference of one colour channel.
inline int ChannelDifference(const Rgb& a, const Rgb& b) {
    int d = std::abs(a.red - b.red);
    d = std::max(d, std::abs(a.green - b.green));
    return std::max(d, std::abs(a.blue - b.blue));
}
