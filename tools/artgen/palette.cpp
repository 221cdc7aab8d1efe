// The game palette: the reserved colours the game draws objects, beams and HUD with, and the
// ramps the walls and the craft are painted from. Also the cooler variant of chrome.bmp.
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds two 256-entry palettes and answers colour questions about them. The game palette is laid
// out from fixed colours, three-stop ramps and a computed hue wheel; the chrome palette is then
// derived from it entry by entry. Both are built on first use and kept for the life of the
// program. Painting code goes from a brightness to an index through a ramp, or from an RGB colour
// to an index through a search that skips the reserved entries.
int Clamp255(double v) { return std::max(0, std::min(255, int(std::lround(v)))); }

// The entry is filled in blue, green, red order, the reverse of Rgb. The casts do not clamp, so
// components must already lie in 0 to 255.
void Set(Palette& p, int i, Rgb c) { p[i] = PaletteEntry{uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 0}; }

// Fills a ramp through three colour stops (dark, middle, bright).
void FillRamp(Palette& p, const Ramp& ramp, Rgb dark, Rgb mid, Rgb bright) {
    for (int k = 0; k < ramp.count; k++) {
        // A ramp of one entry takes the bright stop, which also avoids dividing by zero. With an
        // odd count the middle entry is exactly the middle stop: in 35 entries, k = 17 gives t =
        // 0.5 and s = 0.
        double t = ramp.count > 1 ? double(k) / double(ramp.count - 1) : 1.0;
        Rgb a = t < 0.5 ? dark : mid;
        Rgb b = t < 0.5 ? mid : bright;
        double s = t < 0.5 ? t * 2.0 : (t - 0.5) * 2.0;
        Set(p, ramp.first + k,
            Rgb{Clamp255(a.r + (b.r - a.r) * s), Clamp255(a.g + (b.g - a.g) * s), Clamp255(a.b + (b.b - a.b) * s)});
    }
}

// A fully saturated colour of hue h (0..1) at brightness v and saturation s.
Rgb Hsv(double h, double s, double v) {
    double hh = (h - std::floor(h)) * 6.0;
    int sector = int(hh);
    double f = hh - sector;
    // p is the lowest channel, q falls and t rises across the sector. For h = 0.25 with s = v = 1,
    // hh is 1.5, so sector 1 gives q = 0.5, v = 1, p = 0, that is (128, 255, 0).
    double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    double r, g, b;
    switch (sector) {
        case 0:
            r = v;
            g = t;
            b = p;
            break;
        case 1:
            r = q;
            g = v;
            b = p;
            break;
        case 2:
            r = p;
            g = v;
            b = t;
            break;
        case 3:
            r = p;
            g = q;
            b = v;
            break;
        case 4:
            r = t;
            g = p;
            b = v;
            break;
        default:
            r = v;
            g = p;
            b = q;
            break;
    }
    return Rgb{Clamp255(r * 255.0), Clamp255(g * 255.0), Clamp255(b * 255.0)};
}

Palette BuildGamePalette() {
    // Zero-filled, so an index that nothing below sets stays black.
    Palette p{};
    Set(p, GameColour::kBlack, {0, 0, 0});
    Set(p, GameColour::kHudText, {255, 242, 196});
    Set(p, GameColour::kBackground, {18, 22, 38});
    // Targets: ember red to hot orange.
    const Rgb target[5] = {{96, 14, 6}, {150, 30, 10}, {200, 58, 16}, {238, 100, 26}, {255, 160, 48}};
    // Pickups: deep to bright green.
    const Rgb pickup[5] = {{10, 70, 20}, {20, 112, 34}, {36, 160, 50}, {70, 210, 72}, {150, 255, 130}};
    // Guardian: deep to bright violet.
    const Rgb guardian[5] = {{54, 16, 96}, {84, 30, 142}, {118, 50, 186}, {156, 86, 226}, {206, 150, 255}};
    for (int k = 0; k < 5; k++) {
        Set(p, GameColour::kTargetFirst + k, target[k]);
        Set(p, GameColour::kPickupFirst + k, pickup[k]);
        Set(p, GameColour::kGuardianFirst + k, guardian[k]);
    }
    Set(p, GameColour::kBeamSide, {255, 72, 24});
    Set(p, GameColour::kCraftClear, {255, 0, 255});

    FillRamp(p, GameRamp::kGold, {70, 38, 0}, {210, 140, 30}, {255, 248, 200});
    FillRamp(p, GameRamp::kSteel, {6, 8, 14}, {84, 96, 118}, {250, 252, 255});
    FillRamp(p, GameRamp::kCopper, {24, 10, 4}, {150, 72, 32}, {255, 222, 170});
    FillRamp(p, GameRamp::kWater, {4, 18, 44}, {34, 104, 176}, {230, 248, 255});
    FillRamp(p, GameRamp::kSpace, {0, 0, 6}, {24, 14, 58}, {78, 58, 140});
    const Rgb star[6] = {{90, 110, 170},  {150, 172, 232}, {205, 220, 255},
                         {255, 255, 255}, {255, 236, 170}, {255, 190, 110}};
    for (int k = 0; k < 6; k++) Set(p, GameRamp::kStarlight.first + k, star[k]);
    FillRamp(p, GameRamp::kEarth, {28, 16, 8}, {140, 92, 56}, {250, 228, 196});
    FillRamp(p, GameRamp::kSlate, {12, 22, 28}, {62, 92, 102}, {176, 204, 210});
    // Fills indices 72 to 167, a block of 32 hues for each level. The bright level is slightly
    // less saturated: its hue 0 comes out as (255, 53, 38).
    for (int level = 0; level < 3; level++) {
        const double v[3] = {0.30, 0.66, 1.0};
        const double s[3] = {1.0, 1.0, 0.85};
        for (int h = 0; h < GameRamp::kHueCount; h++)
            Set(p, GameRamp::Hue(h, level), Hsv((h + 0.37) / GameRamp::kHueCount, s[level], v[level]));
    }
    return p;
}

Palette BuildChromePalette(const Palette& game) {
    Palette p{};
    for (int i = 0; i < 256; i++) {
        Rgb c = ColourOf(game[i]);
        // Red is cut while green and blue are lifted, so black becomes (0, 6, 22) and white (204,
        // 246, 255).
        Set(p, i, Rgb{Clamp255(c.r * 0.80), Clamp255(c.g * 0.94 + 6.0), Clamp255(c.b * 1.04 + 22.0)});
    }
    // Must follow the loop, which would have turned the clear colour into (204, 6, 255).
    Set(p, GameColour::kCraftClear, {255, 0, 255});
    return p;
}

}  // namespace

uint8_t Ramp::At(double t) const {
    t = std::max(0.0, std::min(1.0, t));
    // Rounds to the nearest entry: in kGold (first 2, count 5) t = 0.3 gives 1.7, cut to 1, so
    // index 3.
    return uint8_t(first + int(t * (count - 1) + 0.5));
}

uint8_t Ramp::Dithered(double t, int x, int y) const {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    t = std::max(0.0, std::min(1.0, t));
    // Adds a threshold between 0 and 1 that depends on the pixel, then cuts to an integer. In
    // kGold, t = 0.3 gives 1.2 plus the threshold, so 3 pixels of each 16 get index 4 and the rest
    // index 3.
    double pos = t * (count - 1) + (kBayer[y & 3][x & 3] + 0.5) / 16.0;
    return uint8_t(first + std::min(count - 1, int(pos)));
}

const Palette& GamePalette() {
    static const Palette palette = BuildGamePalette();
    return palette;
}

const Palette& ChromePalette() {
    // Calling GamePalette here makes sure the source is built first, whichever palette is asked
    // for first.
    static const Palette palette = BuildChromePalette(GamePalette());
    return palette;
}

Rgb ColourOf(const PaletteEntry& e) { return Rgb{e.red, e.green, e.blue}; }

bool IsReservedIndex(int index) {
    using namespace GameColour;
    // kBlack is not in the list, so textures may use it. The group length 5 must match the loop
    // that fills the groups.
    return index == kHudText || index == kBackground || index == kBeamSide || index == kCraftClear ||
           (index >= kTargetFirst && index < kTargetFirst + 5) || (index >= kPickupFirst && index < kPickupFirst + 5) ||
           (index >= kGuardianFirst && index < kGuardianFirst + 5);
}

uint8_t NearestTextureColour(Rgb c) {
    const Palette& p = GamePalette();
    int best = 0;
    // -1 means no candidate yet, since 0 is a real distance: an exact match.
    long bestDistance = -1;
    for (int i = 0; i < 256; i++) {
        if (IsReservedIndex(i)) continue;
        Rgb e = ColourOf(p[i]);
        long d = long(e.r - c.r) * (e.r - c.r) + long(e.g - c.g) * (e.g - c.g) + long(e.b - c.b) * (e.b - c.b);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}
