// The web build's replay tool for node has no PNG encoder: a PNG is never written, and a dump to a .png
// path fails like a dump that cannot be written.
#include "platform/files/png_encode.h"

bool WritePng(std::FILE*, int, int, const uint8_t*, const PaletteEntry*) { return false; }

bool PngEncoderPresent() { return false; }
