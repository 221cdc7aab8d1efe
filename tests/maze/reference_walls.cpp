/*
 * Draws the walls of a BSP tree into frameBuffer, overwriting columnDepth and columnOwner for the
 * columns touched and raising session.farthestWallDepth as a running maximum. The walk drops
 * subtrees outside the view and orders the rest by the side the player stands on. Each piece is
 * turned into view space, cut at depth 1 and at both view edges, projected, then filled by column.
 * Outside mip mode the texture comes from wallTextures.currentWallTexture, so that must be set
 * before a piece is drawn.
 */
#include "reference_walls.h"

#include <cmath>

#include "maze/wall_textures.h"
#include "world/exact_math.h"
#include "world/view_geometry.h"

namespace maze_test {
namespace {

struct End {
    float depth;
    float u;
    float sx;
    float top;
    float bottom;
};

// Replaces the point in place: x becomes the depth along the heading, y the sideways offset,
// positive to the right.
void ToView(Vec2& point) {
    float dx = point.x - player.position.x;
    float dy = point.y - player.position.y;
    point = {dx * player.heading.x + dy * player.heading.y, dx * player.heading.y - dy * player.heading.x};
}

Vec2 PointAt(Vec2 start, Vec2 end, float t) {
    return {start.x + t * (end.x - start.x), start.y + t * (end.y - start.y)};
}

End Project(Vec2 point, float u) {
    // Divides by depth, so the point must already be cut to depth 1 or more.
    float h = eyeHeight / point.x;
    return {point.x, u, (point.y / point.x + 1.0f) * player.halfWidth, player.halfHeight - h * player.halfHeight,
            (h + 1.0f) * player.halfHeight};
}

// The game's guarded truncation: off-screen values become -1 or 640, a NaN -1.
int32_t TruncWithin(float value, int32_t below, int32_t above) {
    // The range is checked before the cast because casting an out-of-range float to int is
    // undefined; -0.5 passes and truncates to column 0.
    if (value >= static_cast<float>(below) && value <= static_cast<float>(above)) return static_cast<int32_t>(value);
    return value > static_cast<float>(above) ? above : below;
}

bool OutsideEdge(const BspNode* node, Vec2 edge) {
    const Vec2 corners[4] = {
        {node->minX, node->minY}, {node->minX, node->maxY}, {node->maxX, node->maxY}, {node->maxX, node->minY}};
    for (const Vec2& corner : corners) {
        // One corner on the inner side keeps the node; a box is outside only when all four corners
        // are on or beyond the same edge.
        if ((corner.x - player.position.x) * edge.x + (corner.y - player.position.y) * edge.y < 0.0f) return false;
    }
    return true;
}

void DrawPieces(const WallPiece* piece) {
    for (; piece != nullptr; piece = piece->next) {
        wallTextures.currentWallTexture = piece->texture;
        // Copies, because drawing moves both ends in place and the tree must stay intact for the
        // next frame.
        Vec2 start = piece->start;
        Vec2 end = piece->end;
        ReferenceDrawWallPiece(start, end, piece->u0, piece->u1);
    }
}

}  // namespace

void ReferenceDrawWalls(const BspNode& root) {
    for (const BspNode* node = &root; node != nullptr;) {
        if (OutsideEdge(node, player.leftEdgeNormal) || OutsideEdge(node, player.rightEdgeNormal)) return;
        if (PointSide(player.position, node->linePoint, node->lineNormal) == 1) {
            // The far side is drawn first by recursion, then this node's pieces, and the loop goes
            // on into the near side, so nearer walls overwrite farther ones.
            if (node->back != nullptr) ReferenceDrawWalls(*node->back);
            DrawPieces(node->frontPieces);
            node = node->front;
        } else {
            if (node->front != nullptr) ReferenceDrawWalls(*node->front);
            DrawPieces(node->backPieces);
            node = node->back;
        }
    }
}

void ReferenceDrawWallPiece(Vec2& start, Vec2& end, float u0, float u1) {
    // Taken before any cut, since mirroring u further down needs the whole length.
    const float du = u1 - u0;
    ToView(start);
    ToView(end);
    if (start.x < 1.0f && end.x < 1.0f) return;
    if (start.x < 1.0f) {
        // From depth -1 to depth 30, t = 2/31. The divisor cannot be zero, as the ends lie on
        // different sides of depth 1.
        float t = (1.0f - start.x) / (end.x - start.x);
        start = {1.0f, start.y + t * (end.y - start.y)};
        u0 = u0 + t * du;
    } else if (end.x < 1.0f) {
        float t = (1.0f - start.x) / (end.x - start.x);
        end = {1.0f, start.y + t * (end.y - start.y)};
        u1 = u0 + t * du;
    }
    // After this scaling the view edges are the lines y = x and y = -x, which the inside tests and
    // both t formulas rely on.
    start.y = start.y * player.projectionScale;
    end.y = end.y * player.projectionScale;

    const bool startInside = std::fabs(start.y) <= start.x;
    const bool endInside = std::fabs(end.y) <= end.x;
    if (!startInside || !endInside) {
        const float dX = end.x - start.x;
        const float dY = end.y - start.y;
        const float tRight = (start.y - start.x) / (dX - dY);
        const float tLeft = (-start.x - start.y) / (dY + dX);
        // Both cuts are measured on the uncut piece, so it is saved before start or end is
        // overwritten.
        const Vec2 s = start, e = end;
        const float a = u0, b = u1;
        if (startInside) {
            float t = e.y >= 0.0f ? tRight : tLeft;
            end = PointAt(s, e, t);
            u1 = a + t * (b - a);
        } else if (endInside) {
            float t = s.y >= 0.0f ? tRight : tLeft;
            start = PointAt(s, e, t);
            u0 = a + t * (b - a);
        } else if (s.y < 0.0f && e.y > 0.0f) {
            end = PointAt(s, e, tRight);
            start = PointAt(s, e, tLeft);
            u1 = a + tRight * (b - a);
            u0 = a + tLeft * (b - a);
        } else if (s.y > 0.0f && e.y < 0.0f) {
            start = PointAt(s, e, tRight);
            end = PointAt(s, e, tLeft);
            u0 = a + tRight * (b - a);
            u1 = a + tLeft * (b - a);
        } else {
            // Both ends lie beyond the same edge, so no part is in view.
            return;
        }
    }

    End left = Project(start, u0);
    End right = Project(end, u1);
    if (!(left.sx < right.sx)) {
        End first = left;
        left = right;
        right = first;
        // Mirrors u so it still grows to the right: a piece with u 0 to 4 cut to 1.6305 and 2.3695
        // keeps 4 - 2.3695 = 1.6305 at its left.
        left.u = du - u1;
        right.u = du - u0;
    }
    const int32_t colStart = TruncWithin(left.sx, -1, screenWidth);
    const int32_t colEnd = TruncWithin(right.sx, -1, screenWidth);
    const int32_t n = colEnd - colStart;
    // 1/depth and u/depth change linearly across the screen, u itself does not. Halfway between
    // depth 10 with u 0 and depth 30 with u 1, u is 0.25.
    const float wL = 1.0f / left.depth, wR = 1.0f / right.depth;
    const float qL = left.u / left.depth, qR = right.u / right.depth;
    float top = left.top;
    float bottom = left.bottom;
    // Top and bottom mirror each other about halfHeight, so one slope serves both. Equal sx values
    // make it non-finite, but then there is a single column and it is never applied.
    const float slope = (right.bottom - left.bottom) / (right.sx - left.sx);
    if (colStart > colEnd) return;
    for (int32_t c = colStart; c <= colEnd; ++c) {
        if (c >= 0 && c < screenWidth) columnOwner[c] = 0;
    }

    for (int32_t c = colStart; c <= colEnd; ++c, bottom = bottom + slope, top = top - slope) {
        // The edges step in the loop header, so a skipped off-screen column still advances them.
        if (c < 0 || c >= screenWidth) continue;
        float s = n == 0 ? 0.0f : static_cast<float>(c - colStart) / static_cast<float>(n);
        float w = wL + s * (wR - wL);
        float u = (qL + s * (qR - qL)) / w;
        // Truncated, so depth 30 can be stored as 29 when 1/(1/30) rounds just below it.
        uint32_t depth = static_cast<uint32_t>(TruncToInt64(1.0f / w));
        if (depth > session.farthestWallDepth) session.farthestWallDepth = depth;
        columnDepth[c] = depth;
        if (u >= 1.0f) u = u - std::floor(u);

        const uint8_t* texture = wallTextures.currentWallTexture;
        int32_t size = 128;
        if (session.mipMapped != 0) {
            if (w > 0.006f) texture = wallTextures.mip128, size = 128;
            else if (static_cast<double>(w) > 0.003) texture = wallTextures.mip64, size = 64;
            else if (static_cast<double>(w) > 0.002) texture = wallTextures.mip32, size = 32;
            else if (static_cast<double>(w) > 0.001) texture = wallTextures.mip16, size = 16;
            else texture = wallTextures.mip8, size = 8;
        }

        int32_t y0, y1;
        float vStart, dv = 0.0f;
        if (top < 0.0f) {
            y0 = 0;
            y1 = TruncWithin(player.bottomRow, -1, screenHeight - 1);
            // The share of the wall's full height that is above the screen. With halfHeight 239.5
            // and top -239.5 it is 119.75 / 479 = 0.25, so a 128-row texture starts at row 32.
            vStart = (-top * 0.5f) / (player.halfHeight - top);
            dv = (((1.0f - vStart) - vStart) * static_cast<float>(size)) / 479.0f;
        } else {
            y0 = top < static_cast<float>(screenHeight) ? static_cast<int32_t>(top) : screenHeight;
            y1 = bottom >= static_cast<float>(screenHeight) ? screenHeight - 1
                 : bottom >= -1.0f                          ? static_cast<int32_t>(bottom)
                                                            : -1;
            vStart = 0.0f;
            // An empty span has no rows to divide by; otherwise the whole texture is spread over
            // the rows, 128 / 241 for rows 119 to 359.
            if (y0 <= y1) dv = static_cast<float>(size) / static_cast<float>(y1 - y0 + 1);
        }
        if (y0 > y1) continue;
        // 16.16 fixed point: the upper bits of v select the texture row.
        int32_t v = TruncToInt32((vStart * static_cast<float>(size)) * 65536.0f);
        int32_t step = TruncToInt32(dv * 65536.0f);
        int32_t tc = TruncToInt32(u * static_cast<float>(size));
        if (v < 0) v = 0;
        if (step < 0) step = 0;
        // The wrap above leaves a negative u alone, so it is held at texture column 0 here.
        if (tc < 0) tc = 0;
        for (int32_t y = y0; y <= y1; ++y, v += step) {
            frameBuffer[y * screenPitch + c] = texture[(v >> 16) * size + tc];
        }
    }
}

}  // namespace maze_test
