// Pictures replace only pictures: a frame dump or a screenshot written to a name that a file
// already has replaces it only when that file is a BMP or PNG picture itself, so that a script's
// dump line can never overwrite notes, a game's files or anything else the player keeps there.
#pragma once

#include <cstddef>
#include <cstdint>

// A WholeFile::ReplaceCheck: null when start (a file's first bytes) begins a BMP or PNG file, else
// why the file is not replaced.
const char* NotAPicture(const uint8_t* start, size_t size);
