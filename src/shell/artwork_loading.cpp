/*
 * Ends the game when a bitmap does not load, so callers need no null check.
 */
#include "shell/artwork_loading.h"

#include <cstdio>

BitmapRecord* LoadBitmapOrFail(const char* fileName, const char* missingMessage) {
    BitmapRecord* bitmap = LoadBitmapFile(fileName, 1);
    if (!bitmap) FailToLoad(missingMessage);
    return bitmap;
}

void FailToLoad(const char* missingMessage) {
    const char* why = LastLoadError();
    if (!why || why[0] == '\0') FatalError(missingMessage);
    // snprintf cuts a longer text at 511 characters plus the terminator.
    char message[512];
    std::snprintf(message, sizeof message, "%s (%s)", missingMessage, why);
    FatalError(message);
}
