// The wall column rasteriser: one wall piece into the frame buffer as a run of vertical textured
// spans, one per screen column, perspective-correct along the wall and in equal 16.16 steps down
// each column. It leaves each covered column's depth and a wall owner code for the objects. The
// spans of a whole walk wait until its end, and then each pixel is drawn once, from the span that
// would have been drawn over it last, four columns at a time, reading the textures turned on their
// side so that a span reads one run of bytes.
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

// A span waiting to be drawn: rows y0 to y1 of its screen column, from one column of a turned
// texture, texel v >> 16 at row y0 (16.16, growing by step a row).
struct WaitingSpan {
    const uint8_t* texels;
    uint32_t v;
    uint32_t step;
    int32_t y0;
    int32_t y1;
    int32_t earlier;  // the span that came before it in the same column, 0 for none
};

// The spans of the pieces drawn so far, each column's as a list from the latest back (entry 0 is
// never used, so that 0 says none). When it is full the spans so far are drawn and it starts again.
constexpr int32_t spanCapacity = 8192;
WaitingSpan waiting[spanCapacity];
int32_t waitingCount = 1;
int32_t latestSpan[screenWidth];
int openBatches = 0;

// A texture that was never turned is turned here for the pieces that use it, after every span
// waiting on the one turned before has been drawn.
uint8_t scratchColumns[128 * 128];
const uint8_t* scratchRows = nullptr;

// Rows from..to of a span, down its column from the pixel at `column` in row 0.
inline void DrawRows(uint8_t* column, const WaitingSpan& span, int32_t from, int32_t to) {
    const uint8_t* texels = span.texels;
    const uint32_t step = span.step;
    uint32_t v = span.v + static_cast<uint32_t>(from - span.y0) * step;
    uint8_t* pixel = column + from * screenPitch;
    for (int32_t y = from; y <= to; ++y) {
        *pixel = texels[v >> 16];
        v += step;
        pixel += screenPitch;
    }
}

// Every span of the list from `latest` back, the earliest first: painter's order. The list is
// turned round on the way (it is done with afterwards).
void DrawInOrder(uint8_t* column, int32_t latest) {
    int32_t earliest = 0;
    while (latest != 0) {
        const int32_t earlier = waiting[latest].earlier;
        waiting[latest].earlier = earliest;
        earliest = latest;
        latest = earlier;
    }
    for (int32_t index = earliest; index != 0; index = waiting[index].earlier) {
        DrawRows(column, waiting[index], waiting[index].y0, waiting[index].y1);
    }
}

// What an earlier span of a column still shows, each pixel drawn once: of each span before the
// latest only the rows no later span covers. Walls of one height centred on the eye nest, so a
// nearer span holds a farther one and most earlier spans show nothing. The rows covered so far are
// one run; should an earlier span lie apart from it, the whole column is drawn in painter's order
// instead and the result is false (the latest span is then drawn already). The rows drawn here
// never meet the latest span's, so the latest can be drawn after them.
bool DrawWhatEarlierSpansShow(int32_t c) {
    uint8_t* column = frameBuffer + c;
    const WaitingSpan& latest = waiting[latestSpan[c]];
    int32_t top = latest.y0;
    int32_t bottom = latest.y1;
    for (int32_t index = latest.earlier; index != 0;) {
        const WaitingSpan& span = waiting[index];
        index = span.earlier;
        if (span.y0 >= top && span.y1 <= bottom) continue;
        if (span.y1 < top - 1 || span.y0 > bottom + 1) {
            DrawInOrder(column, latestSpan[c]);
            return false;
        }
        if (span.y0 < top) {
            DrawRows(column, span, span.y0, top - 1);
            top = span.y0;
        }
        if (span.y1 > bottom) {
            DrawRows(column, span, bottom + 1, span.y1);
            bottom = span.y1;
        }
    }
    return true;
}

// Four columns' texel rows, one 16.16 position (or step) a lane: the four go down a row with one
// add and one shift, which leaves the registers for the four texture columns and the pixels.
using Lanes = uint32_t __attribute__((vector_size(16)));

// The latest spans of four neighbouring columns: the rows all four cover go down together, so that
// each row's four pixels share one trip to memory; the rest of each span is drawn on its own.
void DrawFour(int32_t c) {
    const WaitingSpan* spans[4];
    int32_t top = 0;
    int32_t bottom = lastRow;
    for (int i = 0; i < 4; ++i) {
        spans[i] = &waiting[latestSpan[c + i]];
        if (spans[i]->y0 > top) top = spans[i]->y0;
        if (spans[i]->y1 < bottom) bottom = spans[i]->y1;
    }
    uint8_t* column = frameBuffer + c;
    if (top > bottom) {
        for (int i = 0; i < 4; ++i) DrawRows(column + i, *spans[i], spans[i]->y0, spans[i]->y1);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        DrawRows(column + i, *spans[i], spans[i]->y0, top - 1);
        DrawRows(column + i, *spans[i], bottom + 1, spans[i]->y1);
    }
    const uint8_t* t0 = spans[0]->texels;
    const uint8_t* t1 = spans[1]->texels;
    const uint8_t* t2 = spans[2]->texels;
    const uint8_t* t3 = spans[3]->texels;
    const Lanes step = {spans[0]->step, spans[1]->step, spans[2]->step, spans[3]->step};
    Lanes v = {spans[0]->v + static_cast<uint32_t>(top - spans[0]->y0) * step[0],
               spans[1]->v + static_cast<uint32_t>(top - spans[1]->y0) * step[1],
               spans[2]->v + static_cast<uint32_t>(top - spans[2]->y0) * step[2],
               spans[3]->v + static_cast<uint32_t>(top - spans[3]->y0) * step[3]};
    uint8_t* pixel = column + top * screenPitch;
    for (int32_t y = top; y <= bottom; ++y) {
        const Lanes row = v >> 16;
        pixel[0] = t0[row[0]];
        pixel[1] = t1[row[1]];
        pixel[2] = t2[row[2]];
        pixel[3] = t3[row[3]];
        v += step;
        pixel += screenPitch;
    }
}

// Every waiting span onto the screen: first what earlier spans still show, then each column's
// latest span, four columns at a time where four neighbours have one.
void DrawWaitingSpans() {
    for (int32_t c = 0; c < screenWidth; ++c) {
        if (latestSpan[c] != 0 && !DrawWhatEarlierSpansShow(c)) latestSpan[c] = 0;
    }
    for (int32_t c = 0; c < screenWidth; c += 4) {
        if (latestSpan[c] != 0 && latestSpan[c + 1] != 0 && latestSpan[c + 2] != 0 && latestSpan[c + 3] != 0) {
            DrawFour(c);
        } else {
            for (int32_t i = c; i < c + 4; ++i) {
                if (latestSpan[i] == 0) continue;
                const WaitingSpan& span = waiting[latestSpan[i]];
                DrawRows(frameBuffer + i, span, span.y0, span.y1);
            }
        }
        for (int32_t i = c; i < c + 4; ++i) latestSpan[i] = 0;
    }
    waitingCount = 1;
}

void Wait(int32_t c, const uint8_t* texels, int32_t y0, int32_t y1, uint32_t v, uint32_t step) {
    if (waitingCount == spanCapacity) DrawWaitingSpans();
    waiting[waitingCount] = WaitingSpan{texels, v, step, y0, y1, latestSpan[c]};
    latestSpan[c] = waitingCount++;
}

// The turned texture a piece is drawn from in normal mode.
const uint8_t* ColumnsOf(const uint8_t* rows) {
    if (const uint8_t* columns = TurnedColumns(rows)) return columns;
    if (rows != scratchRows) {
        DrawWaitingSpans();
        TurnIntoColumns(rows, 128, scratchColumns);
        scratchRows = rows;
    }
    return scratchColumns;
}

// What a piece's columns are worked out from: its first and last screen column (either may lie
// just off the screen), 1/depth and u/depth at its left and right ends, its top and bottom at the
// left end and how they move a column, and the turned texture of normal mode.
struct PieceColumns {
    int32_t colStart;
    int32_t colEnd;
    float wL;
    float wR;
    float qL;
    float qR;
    float top;
    float bottom;
    float slope;
    const uint8_t* wallColumns;
};

void WaitColumns(PieceColumns piece);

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

    PieceColumns piece;
    piece.colStart = TruncWithin(left.sx, -1, screenWidth);
    piece.colEnd = TruncWithin(right.sx, -1, screenWidth);
    piece.wL = 1.0f / left.depth;
    piece.wR = 1.0f / right.depth;
    piece.qL = left.u / left.depth;
    piece.qR = right.u / right.depth;
    piece.top = left.top;
    piece.bottom = left.bottom;
    piece.slope = (right.bottom - left.bottom) / (right.sx - left.sx);

    if (piece.colStart > piece.colEnd) {
        return;
    }
    const int32_t firstDrawn = piece.colStart < 0 ? 0 : piece.colStart;
    const int32_t lastDrawn = piece.colEnd > lastColumn ? lastColumn : piece.colEnd;
    for (int32_t c = firstDrawn; c <= lastDrawn; ++c) {
        columnOwner[c] = 0;
    }

    piece.wallColumns = session.mipMapped == 0 ? ColumnsOf(wallTextures.currentWallTexture) : nullptr;
    WaitColumns(piece);
    if (openBatches == 0) DrawWaitingSpans();
}

namespace {

// Each column's depth and span. The piece's values come in as a record, read once: where the loop
// could see the divisions that made them (the compiler inlining it into the piece's set-up), the
// browsers' WebAssembly compiler worked 1/depth and u/depth out again in every column.
[[gnu::noinline]] void WaitColumns(PieceColumns piece) {
    const int32_t colStart = piece.colStart;
    const int32_t colEnd = piece.colEnd;
    const int32_t n = colEnd - colStart;
    const float wL = piece.wL;
    const float wR = piece.wR;
    const float qL = piece.qL;
    const float qR = piece.qR;
    const float slope = piece.slope;
    float top = piece.top;
    float bottom = piece.bottom;
    const int32_t firstDrawn = colStart < 0 ? 0 : colStart;
    const int32_t lastDrawn = colEnd > lastColumn ? lastColumn : colEnd;
    const uint8_t* wallColumns = piece.wallColumns;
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
        if (session.mipMapped == 0) {
            texture = wallColumns;
            size = 128;
        } else if (w > 0.006f) {
            texture = turnedTextures.mip128;
            size = 128;
        } else if (static_cast<double>(w) > 0.003) {
            texture = turnedTextures.mip64;
            size = 64;
        } else if (static_cast<double>(w) > 0.002) {
            texture = turnedTextures.mip32;
            size = 32;
        } else if (static_cast<double>(w) > 0.001) {
            texture = turnedTextures.mip16;
            size = 16;
        } else {
            texture = turnedTextures.mip8;
            size = 8;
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
            Wait(c, texture + tc * size, y0, y1, static_cast<uint32_t>(v), static_cast<uint32_t>(step));
        }

        bottom = bottom + slope;
        top = top - slope;
    }
}

}  // namespace

void BeginWallSpans() { ++openBatches; }

void FinishWallSpans() {
    if (openBatches > 0 && --openBatches == 0) DrawWaitingSpans();
}
