// Shared inside the kit only: result codes and the load-error text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/contract/kit.h"

void KitSetResult(int32_t code);
void KitSetLoadError(const char* why);  // "" when the file was not found at all
// Reads a whole file; false when it cannot be opened. Files above maxSize are refused with a reason.
bool KitReadFile(const char* path, unsigned char** data, unsigned long* size, unsigned long maxSize);
// Finds name under folder ("BITMAPS", "FONTS") and reads it whole (free() the data). False with the
// load error set: "" when the file is nowhere, else why it could not be read.
bool KitReadArtworkFile(const char* name, const char* folder, unsigned long maxSize, unsigned char** data,
                        unsigned long* size);
#include "platform/files/artwork_search.h"

class StateReader;
class StateWriter;
// The parts of the kit's state (kit_state.h): the colours and the hardware's palette; the
// framework's (its loop, its draw DC's palette and whether that DC is current); the font loader's.
void SaveDrawingState(StateWriter& out);
bool LoadDrawingState(StateReader& in);
void SaveFrameworkState(StateWriter& out);
bool LoadFrameworkState(StateReader& in);
void SaveFontState(StateWriter& out);
bool LoadFontState(StateReader& in);
