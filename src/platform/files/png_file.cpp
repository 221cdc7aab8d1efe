// A PNG file written whole through the one writer of every output file, on every build's encoder.
#include <cctype>
#include <cstring>

#include "platform/files/picture_file.h"
#include "platform/files/png_encode.h"
#include "platform/os/whole_file.h"

bool WritePngFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette,
                  std::string* why) {
    if (!PngEncoderPresent()) {
        if (why != nullptr) *why = "this build writes no PNG files";
        return false;
    }
    WholeFile file;
    // The order matters: a null path never reaches Open, nothing is encoded unless the file
    // opened, and Commit is reached only after a complete picture.
    const bool written = path != nullptr && file.Open(path, NotAPicture) &&
                         (WritePng(file.File(), width, height, pixels, palette)
                              ? file.Commit()
                              : file.GiveUp("the picture could not be encoded"));
    if (!written && why != nullptr) *why = path == nullptr ? "no file name" : file.Error();
    return written;
}

// The path must not be null. "shot.PNG" and a bare ".png" both count, "png" does not.
bool IsPngPath(const char* path) {
    size_t length = std::strlen(path);
    if (length < 4) return false;
    const char* extension = path + length - 4;
    // The casts keep bytes above 0x7F from reaching tolower as negative values, for which it is
    // undefined.
    return extension[0] == '.' && std::tolower(static_cast<unsigned char>(extension[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'n' &&
           std::tolower(static_cast<unsigned char>(extension[3])) == 'g';
}
