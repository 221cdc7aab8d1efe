// Opening the outline font through FreeType.
#include "font_face.h"

#include <cstdio>

// The face belongs to the library, so it has to go first. The null checks cover an object that was
// never opened or failed partway.
FontFace::~FontFace() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

bool FontFace::Open(const std::string& path, std::string& error) {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        error = "cannot start FreeType";
        return false;
    }
    // Opened only to tell a file that can't be opened from one FreeType rejects; FT_New_Face opens
    // the path itself.
    FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) {
        error = "font file " + path +
                " is missing (install the fonts-dejavu-core package or pass --font PATH to a DejaVu Sans Bold file)";
        return false;
    }
    std::fclose(probe);
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        face_ = nullptr;
        error = "font file " + path + " is not a font FreeType can read";
        return false;
    }
    // BuildRasterFont tries one pixel size after another, which needs outlines.
    if (!FT_IS_SCALABLE(face_)) {
        error = "font file " + path + " is not a scalable outline font";
        return false;
    }
    return true;
}
