// The walls drawn the plain way, as a yardstick for the game's rasteriser: the same back-to-front
// walk, and each piece drawn at once, column by column and row by row, straight from the row-major
// textures, every pixel of every span written even where a nearer piece draws over it later.
#pragma once

#include "maze/level_tree.h"

namespace maze_test {

// The whole walk from `root`, as BspNode::DrawWalls makes it.
void ReferenceDrawWalls(const BspNode& root);
// One piece, as BspNode::DrawWallPiece draws it (start and end are the caller's copies).
void ReferenceDrawWallPiece(Vec2& start, Vec2& end, float u0, float u1);

}  // namespace maze_test
