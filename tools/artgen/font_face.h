// The outline font the title texts and the HUD font are rendered from, opened through FreeType.
#pragma once

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontFace {
public:
    FontFace() = default;
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens the font file; false with a message naming the file when it cannot be used.
    bool Open(const std::string& path, std::string& error);
    FT_Face Face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};
