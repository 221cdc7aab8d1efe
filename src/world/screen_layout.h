// Where things sit on the 640 x 480 screen: the craft picture, the HUD, the crosshair column and
// the beams. The game draws there and the artwork generator sizes its pictures to fit.
#pragma once

#include <cstdint>

#include "platform/contract/display.h"

// The craft picture's top-left corner.
constexpr int craftX = 120;
constexpr int craftY = 200;

// The "Energy" label's top-left corner, and the bar: energy / 10 columns from barX, rows barTop
// to barBottom.
constexpr int hudLabelX = 430;
constexpr int hudLabelY = 20;
constexpr int energyBarX = 500;
constexpr int energyBarTop = 20;
constexpr int energyBarBottom = 37;

// The column whose owner takes the player's shot: the screen's centre.
constexpr int crosshairColumn = screenWidth / 2;

// The player's beams run from the craft's two guns to the crosshair point; the targets' beams run
// to the craft's nose.
constexpr int beamTipX = crosshairColumn;
constexpr int beamTipY = 280;
constexpr int beamBaseY = 350;
constexpr int beamLeftGunX = 305;
constexpr int beamRightGunX = 335;
constexpr int craftNoseX = 320;
constexpr int craftNoseY = 350;
