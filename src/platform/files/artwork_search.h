// Finding the artwork with no bound on the path's length (the kit's FindArtworkFile fills a
// buffer of the caller's size).
#pragma once

#include <string>

// Finds name under folder ("BITMAPS", "FONTS", "SOUNDS", "ICONS") as FindArtworkFile does. False
// when no regular file is found; why (when given) is then "not a regular file" when something else
// holds one of the names, else "".
bool FindArtworkPath(const char* name, const char* folder, std::string* path, const char** why);
