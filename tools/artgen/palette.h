// The game palette (stored in chrome_m.bmp and the textures and craft pictures) and the cooler
// variant that chrome.bmp carries, with the fixed indices the game draws with.
#pragma once

#include <array>
#include <cstdint>

#include "platform/contract/records.h"
#include "world/palette_roles.h"

struct Rgb {
    int r, g, b;
};

using Palette = std::array<PaletteEntry, 256>;

// Indices the game itself draws with (the palette is painted around them).
namespace GameColour {
constexpr uint8_t kBlack = 0;
constexpr uint8_t kHudText = colourHud;
constexpr uint8_t kBackground = colourBackground;
constexpr uint8_t kTargetFirst = RampDarkest(colourTargetBrightest);
constexpr uint8_t kPickupFirst = RampDarkest(colourPickupBrightest);
constexpr uint8_t kBeamSide = colourBeamEdge;
constexpr uint8_t kGuardianFirst = RampDarkest(colourGuardianBrightest);
constexpr uint8_t kCraftClear = colourCraftKey;
}  // namespace GameColour

// Ramps of the game palette the artwork is painted with: first index and length.
struct Ramp {
    uint8_t first;
    int count;
    // The ramp entry for t in [0, 1] (clamped), dark to bright.
    uint8_t At(double t) const;
    // The same with a 4 x 4 ordered dither at pixel (x, y), to smooth gentle gradients.
    uint8_t Dithered(double t, int x, int y) const;
};

namespace GameRamp {
constexpr Ramp kGold{2, 5};         // glowing frame of the exit walls
constexpr Ramp kSteel{8, 35};       // polished metal, craft hull
constexpr Ramp kCopper{48, 19};     // the bumps
constexpr Ramp kWater{168, 18};     // water drops, craft canopy
constexpr Ramp kSpace{187, 17};     // night sky of the star field
constexpr Ramp kStarlight{209, 6};  // stars: dim blue to white to warm
constexpr Ramp kEarth{216, 20};     // warm reflections in the chrome
constexpr Ramp kSlate{236, 20};     // the wet surface under the drops
// The psychedelic hue wheel: kHueCount hues at three brightness levels (0 dark, 1 mid, 2 bright).
constexpr int kHueFirst = 72;
constexpr int kHueCount = 32;
inline uint8_t Hue(int hue, int level) {
    int h = ((hue % kHueCount) + kHueCount) % kHueCount;
    return uint8_t(kHueFirst + level * kHueCount + h);
}
}  // namespace GameRamp

// The palette of chrome_m.bmp, installed during play.
const Palette& GamePalette();
// chrome.bmp's own palette: every entry of the game palette shifted toward ice blue.
const Palette& ChromePalette();

Rgb ColourOf(const PaletteEntry& e);
// True for the indices the game reserves for its own drawing (never painted into textures).
bool IsReservedIndex(int index);
// The nearest game-palette entry among those the textures may use (squared RGB distance,
// lowest index on a tie).
uint8_t NearestTextureColour(Rgb c);
