// No PNG encoder, in the web build's replay tool for node and in the libretro core (whose front end
// takes the screenshots): a PNG is never written, and a dump to a .png path fails like a dump that
// cannot be written.
#include "platform/files/png_encode.h"

bool WritePng(std::FILE*, int, int, const uint8_t*, const PaletteEntry*) { return false; }

bool PngEncoderPresent() { return false; }
