// The palette as the device shows it: one 32-bit colour per palette index, in the device's order,
// and the one loop that expands a frame of indices through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/contract/records.h"
#include "platform/host/device.h"

// Fills colours[256] from palette (256 entries) in the given order; a null palette is a grey ramp.
void BuildColourTable(const PaletteEntry* palette, ColourOrder order, uint32_t* colours);

// Expands width x height indices (pitch width) through colours into 32-bit pixels, rows pitch
// bytes apart.
void ExpandFrame(const uint8_t* pixels, int width, int height, const uint32_t* colours, void* target, size_t pitch);
