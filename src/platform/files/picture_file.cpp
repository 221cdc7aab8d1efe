/*
 * Tells a BMP or PNG from other content by its first bytes alone; content too short for either
 * signature, even empty, is refused.
 */
#include "platform/files/picture_file.h"

#include <cstring>

const char* NotAPicture(const uint8_t* start, size_t size) {
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 2 && start[0] == 'B' && start[1] == 'M') return nullptr;
    if (size >= sizeof pngSignature && std::memcmp(start, pngSignature, sizeof pngSignature) == 0) return nullptr;
    return "a file that is not a BMP or PNG picture, which a picture never replaces";
}
