// Shared inside the kit only: result codes and the load-error text.
#pragma once

#include <cstdint>

void KitSetResult(int32_t code);
void KitSetLoadError(const char* why);   // "" when the file was not found at all
// Reads a whole file; false when it cannot be opened. Files above maxSize are refused with a reason.
bool KitReadFile(const char* path, unsigned char** data, unsigned long* size, unsigned long maxSize);
