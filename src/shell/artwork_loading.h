// Loading the game's artwork, or ending the game with the message that names what is missing.
#pragma once

#include "platform/contract/kit.h"

// Loads a bitmap with its palette or ends the game: with missingMessage when the file is not there,
// with missingMessage and the reason in brackets when it is there but unusable.
BitmapRecord* LoadBitmapOrFail(const char* fileName, const char* missingMessage);
// Ends the game after a failed bitmap or font load, adding the reason when the file was there.
[[noreturn]] void FailToLoad(const char* missingMessage);
