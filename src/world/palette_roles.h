// The palette indices with a role in the game: what the frame is cleared to, the HUD and beam
// colours, the craft pictures' transparent colour and the objects' shade ramps. The game draws with
// them and the artwork generator paints its palettes around them.
#pragma once

#include <cstdint>

constexpr uint8_t colourBackground = 7;  // cleared behind the walls every frame
constexpr uint8_t colourHud = 1;         // HUD text, energy bar, beam centres
constexpr uint8_t colourBeamEdge = 186;  // outer lines of the fire beams, the targets' beam centre
constexpr uint8_t colourCraftKey = 215;  // transparent colour of the craft pictures

// An object's faces are shaded in five steps down from its brightest colour.
constexpr int objectShadeSteps = 5;
constexpr uint8_t colourTargetBrightest = 47;     // targets 43..47
constexpr uint8_t colourPickupBrightest = 71;     // pickups 67..71
constexpr uint8_t colourGuardianBrightest = 208;  // the guardian 204..208

constexpr uint8_t RampDarkest(uint8_t brightest) { return static_cast<uint8_t>(brightest - (objectShadeSteps - 1)); }
