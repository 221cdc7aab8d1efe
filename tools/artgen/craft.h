// The five craft pictures: the craft seen from behind and above, level and banking.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kCraftWidth = 400;
constexpr int kCraftHeight = 280;

// Bank angles of the pictures, in radians; negative dips the left wing.
constexpr double kBankLevel = 0.0;
constexpr double kBankLeft = -0.17;
constexpr double kBankLeftFast = -0.36;

// 400 x 280 game-palette indices, top row first; index 215 all around the craft.
std::vector<uint8_t> PaintCraft(double bank);
// The same picture mirrored left to right (a right bank from a left one).
std::vector<uint8_t> MirrorCraft(const std::vector<uint8_t>& picture);
