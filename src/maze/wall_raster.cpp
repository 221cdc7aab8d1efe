// The wall column rasteriser: one wall piece into the frame buffer as a run of vertical textured
// spans, one per screen column, perspective-correct along the wall and in equal 16.16 steps down
// each column. It leaves each covered column's depth and a wall owner code for the objects.
#include <cmath>

#include "maze/level_tree.h"
#include "maze/wall_textures.h"
#include "world/exact_math.h"
#include "world/view_geometry.h"

namespace {

constexpr float nearDepth = nearPlaneDepth;
constexpr float wallHalfHeight = eyeHeight;
constexpr int lastColumn = screenWidth - 1;
constexpr int lastRow = screenHeight - 1;

struct ProjectedEnd {
    float depth;
    float u;
    float sx;
    float top;
    float bottom;
};

// Into view space: depth along the heading, lateral offset (positive to the right).
void ToView(Vec2& point) {
    float dx = point.x - player.position.x;
    float dy = point.y - player.position.y;
    float depth = dx * player.heading.x + dy * player.heading.y;
    float lateral = dx * player.heading.y - dy * player.heading.x;
    point = {depth, lateral};
}

bool InsideWedge(Vec2 point) { return std::fabs(point.y) <= point.x; }

Vec2 PointAt(Vec2 start, Vec2 end, float t) {
    return {start.x + t * (end.x - start.x), start.y + t * (end.y - start.y)};
}

ProjectedEnd Project(Vec2 point, float u) {
    ProjectedEnd projected;
    float h = wallHalfHeight / point.x;
    projected.depth = point.x;
    projected.u = u;
    projected.sx = (point.y / point.x + 1.0f) * player.halfWidth;
    projected.top = player.halfHeight - h * player.halfHeight;
    projected.bottom = (h + 1.0f) * player.halfHeight;
    return projected;
}

// Truncates toward zero. A value below `below` (or a NaN) gives `below`, one above `above` gives
// `above`: a screen x that rounding has pushed off the screen becomes column -1 or 640, which the
// column loop leaves out, so nothing is ever written beside the frame.
int32_t TruncWithin(float value, int32_t below, int32_t above) {
    if (value >= static_cast<float>(below) && value <= static_cast<float>(above)) {
        return static_cast<int32_t>(value);
    }
    return value > static_cast<float>(above) ? above : below;
}

// One column's textured span: rows y0 to y1 of the column at `column`, texel row v >> 16 (16.16,
// advancing by step a row) of the texture column at `texels`.
struct Span {
    const uint8_t* texels;
    uint8_t* column;
    int32_t y0;
    int32_t y1;
    int32_t v;
    int32_t step;
    int shift;
};

// Rows from..to of a span, going on from where its v has got to.
inline void DrawRows(Span& span, int32_t from, int32_t to) {
    uint8_t* pixel = span.column + from * screenPitch;
    for (int32_t y = from; y <= to; ++y) {
        *pixel = span.texels[(span.v >> 16) << span.shift];
        span.v += span.step;
        pixel += screenPitch;
    }
}

// The spans of a piece drawn two columns at a time: the rows both columns cover go down together,
// so that each row's two pixels share one trip to memory. Every pixel gets the texel it would get
// drawn alone; only the order in which the piece's pixels are written changes.
class SpanPairs {
public:
    void Add(const Span& span) {
        if (!waiting) {
            held = span;
            waiting = true;
            return;
        }
        waiting = false;
        DrawPair(held, Span(span));
    }
    // The last span when the piece had an odd number.
    void Finish() {
        if (waiting) DrawRows(held, held.y0, held.y1);
        waiting = false;
    }

private:
    static void DrawPair(Span a, Span b) {
        const int32_t top = a.y0 > b.y0 ? a.y0 : b.y0;
        const int32_t bottom = a.y1 < b.y1 ? a.y1 : b.y1;
        if (top > bottom) {
            DrawRows(a, a.y0, a.y1);
            DrawRows(b, b.y0, b.y1);
            return;
        }
        DrawRows(a, a.y0, top - 1);
        DrawRows(b, b.y0, top - 1);
        uint8_t* pixelA = a.column + top * screenPitch;
        uint8_t* pixelB = b.column + top * screenPitch;
        for (int32_t y = top; y <= bottom; ++y) {
            *pixelA = a.texels[(a.v >> 16) << a.shift];
            *pixelB = b.texels[(b.v >> 16) << b.shift];
            a.v += a.step;
            b.v += b.step;
            pixelA += screenPitch;
            pixelB += screenPitch;
        }
        DrawRows(a, bottom + 1, a.y1);
        DrawRows(b, bottom + 1, b.y1);
    }

    Span held{};
    bool waiting = false;
};

}  // namespace

void BspNode::DrawWallPiece(Vec2& start, Vec2& end, float u0, float u1) {
    const float du = u1 - u0;

    ToView(start);
    ToView(end);

    // Near plane at depth 1; depth exactly 1 is in front.
    if (start.x < nearDepth && end.x < nearDepth) {
        return;
    }
    if (start.x < nearDepth) {
        float t = (nearDepth - start.x) / (end.x - start.x);
        start = {nearDepth, start.y + t * (end.y - start.y)};
        u0 = u0 + t * du;
    } else if (end.x < nearDepth) {
        float t = (nearDepth - start.x) / (end.x - start.x);
        end = {nearDepth, start.y + t * (end.y - start.y)};
        u1 = u0 + t * du;
    }

    // Scaled so that the 60-degree wedge is |lateral| <= depth.
    start.y = start.y * player.projectionScale;
    end.y = end.y * player.projectionScale;

    // Clip to the wedge: the right edge is lateral = depth, the left one lateral = -depth.
    bool startInside = InsideWedge(start);
    bool endInside = InsideWedge(end);
    if (!startInside || !endInside) {
        float dX = end.x - start.x;
        float dY = end.y - start.y;
        float tRight = (start.y - start.x) / (dX - dY);
        float tLeft = (-start.x - start.y) / (dY + dX);
        if (startInside) {
            float t = end.y >= 0.0f ? tRight : tLeft;
            end = PointAt(start, end, t);
            u1 = u0 + t * (u1 - u0);
        } else if (endInside) {
            float t = start.y >= 0.0f ? tRight : tLeft;
            start = PointAt(start, end, t);
            u0 = u0 + t * (u1 - u0);
        } else if (start.y < 0.0f && end.y > 0.0f) {
            Vec2 newEnd = PointAt(start, end, tRight);
            Vec2 newStart = PointAt(start, end, tLeft);
            float newU1 = u0 + tRight * (u1 - u0);
            float newU0 = u0 + tLeft * (u1 - u0);
            start = newStart;
            end = newEnd;
            u0 = newU0;
            u1 = newU1;
        } else if (start.y > 0.0f && end.y < 0.0f) {
            Vec2 newStart = PointAt(start, end, tRight);
            Vec2 newEnd = PointAt(start, end, tLeft);
            float newU0 = u0 + tRight * (u1 - u0);
            float newU1 = u0 + tLeft * (u1 - u0);
            start = newStart;
            end = newEnd;
            u0 = newU0;
            u1 = newU1;
        } else {
            return;  // wholly outside one edge
        }
    }

    ProjectedEnd first = Project(start, u0);
    ProjectedEnd second = Project(end, u1);

    // Left to right on screen, u growing left to right whichever way the piece runs; a piece
    // facing the eye runs right to left, so the mirrored case is the usual one.
    ProjectedEnd left;
    ProjectedEnd right;
    if (first.sx < second.sx) {
        left = first;
        right = second;
    } else {
        left = second;
        right = first;
        left.u = du - u1;
        right.u = du - u0;
    }

    const int32_t colStart = TruncWithin(left.sx, -1, screenWidth);
    const int32_t colEnd = TruncWithin(right.sx, -1, screenWidth);
    const int32_t n = colEnd - colStart;
    const float wL = 1.0f / left.depth;
    const float wR = 1.0f / right.depth;
    const float qL = left.u / left.depth;
    const float qR = right.u / right.depth;
    float top = left.top;
    float bottom = left.bottom;
    const float slope = (right.bottom - left.bottom) / (right.sx - left.sx);

    if (colStart > colEnd) {
        return;
    }
    const int32_t firstDrawn = colStart < 0 ? 0 : colStart;
    const int32_t lastDrawn = colEnd > lastColumn ? lastColumn : colEnd;
    for (int32_t c = firstDrawn; c <= lastDrawn; ++c) {
        columnOwner[c] = 0;
    }

    SpanPairs spans;
    for (int32_t c = colStart; c <= colEnd; ++c) {
        if (c < firstDrawn || c > lastDrawn) {
            bottom = bottom + slope;
            top = top - slope;
            continue;
        }
        float s = n == 0 ? 0.0f : static_cast<float>(c - colStart) / static_cast<float>(n);
        float w = wL + s * (wR - wL);
        float u = (qL + s * (qR - qL)) / w;

        uint32_t depth = static_cast<uint32_t>(TruncToInt64(1.0f / w));
        if (depth > session.farthestWallDepth) {
            session.farthestWallDepth = depth;
        }
        columnDepth[c] = depth;

        // Only the fraction of u picks the texture column. (Taking away whole units one at a
        // time gives the same bits, but never ends once u reaches 2^24.)
        if (u >= 1.0f) {
            u = u - std::floor(u);
        }

        const uint8_t* texture;
        int32_t size;
        int shift;
        if (session.mipMapped == 0) {
            texture = wallTextures.currentWallTexture;
            size = 128;
            shift = 7;
        } else if (w > 0.006f) {
            texture = wallTextures.mip128;
            size = 128;
            shift = 7;
        } else if (static_cast<double>(w) > 0.003) {
            texture = wallTextures.mip64;
            size = 64;
            shift = 6;
        } else if (static_cast<double>(w) > 0.002) {
            texture = wallTextures.mip32;
            size = 32;
            shift = 5;
        } else if (static_cast<double>(w) > 0.001) {
            texture = wallTextures.mip16;
            size = 16;
            shift = 4;
        } else {
            texture = wallTextures.mip8;
            size = 8;
            shift = 3;
        }

        int32_t y0;
        int32_t y1;
        float vStart;
        float dv = 0.0f;
        if (top < 0.0f) {
            // Taller than the screen: rows 0 to 479 show the part of the wall on screen. The step
            // divides by 479, the last row's index, not by the 480 rows drawn.
            y0 = 0;
            y1 = TruncWithin(player.bottomRow, -1, lastRow);
            vStart = (-top * 0.5f) / (player.halfHeight - top);
            float vEnd = 1.0f - vStart;
            dv = ((vEnd - vStart) * static_cast<float>(size)) / 479.0f;
        } else {
            // Rows past the frame (only a wildly steep slope gets there) are never drawn.
            y0 = top < static_cast<float>(screenHeight) ? static_cast<int32_t>(top) : screenHeight;
            if (bottom >= static_cast<float>(screenHeight)) {
                y1 = lastRow;
            } else if (bottom >= -1.0f) {
                y1 = static_cast<int32_t>(bottom);
            } else {
                y1 = -1;
            }
            vStart = 0.0f;
            if (y0 <= y1) {
                dv = static_cast<float>(size) / static_cast<float>(y1 - y0 + 1);
            }
        }

        if (y0 <= y1) {
            // None of these is ever negative for a wall in the maze; a position that is not a
            // number would make them so, and still reads nothing outside the texture.
            int32_t v = TruncToInt32((vStart * static_cast<float>(size)) * 65536.0f);
            int32_t step = TruncToInt32(dv * 65536.0f);
            int32_t tc = TruncToInt32(u * static_cast<float>(size));
            if (v < 0) v = 0;
            if (step < 0) step = 0;
            if (tc < 0) tc = 0;  // never below the texture, should rounding leave u under 0

            // v >> 16 stays below size: an unclipped span ends at (n - 1) / n of the texture
            // height, a clipped one at vEnd < 1, and both steps are truncated.
            spans.Add(Span{texture + tc, frameBuffer + c, y0, y1, v, step, shift});
        }

        bottom = bottom + slope;
        top = top - slope;
    }
    spans.Finish();
}
