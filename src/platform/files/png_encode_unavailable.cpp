// The web build's replay tool for node has no PNG encoder: a PNG is never written, and a dump to a .png
// path fails like a dump that cannot be written.
#include <cctype>
#include <cstring>

#include "platform/files/png_encode.h"

bool WritePng(std::FILE*, int, int, const uint8_t*, const PaletteEntry*) { return false; }

bool WritePngFile(const char*, int, int, const uint8_t*, const PaletteEntry*, std::string* why) {
    if (why != nullptr) *why = "this build writes no PNG files";
    return false;
}

bool IsPngPath(const char* path) {
    size_t length = std::strlen(path);
    if (length < 4) return false;
    const char* extension = path + length - 4;
    return extension[0] == '.' && std::tolower(static_cast<unsigned char>(extension[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'n' &&
           std::tolower(static_cast<unsigned char>(extension[3])) == 'g';
}
