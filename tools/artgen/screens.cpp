// The title, crash and escape pictures: a gradient sky over a glowing maze seen in perspective,
// the craft, and large antialiased titles with an outline and a glow behind them.
#include "screens.h"

#include <algorithm>
#include <cmath>

#include "colour_quantiser.h"
#include "craft.h"
#include "polygon.h"

namespace {

// Paints each picture in floating-point RGB, back to front, then reduces it to a palette and one
// index per pixel. A backdrop overwrites the whole canvas, and the maze, the craft, any cracks and
// the titles are then blended over it, so the order of the calls decides what covers what. Light
// effects share one method: shapes are drawn into a coverage mask, the mask is blurred, and both
// are used to tint the canvas. Random detail comes from seeded generators, so a scene is the same
// at each run. Text can fail to render, and then the caller's picture is left unwritten.
constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;

struct Picture {
    // Row-major, top row first, channels in 0..255. Steps that add light clamp at 255 themselves,
    // as nothing here does it for them.
    std::vector<Colour> px = std::vector<Colour>(size_t(W) * H, Colour{0, 0, 0});
    // Does no bounds check, so callers clip x and y first.
    Colour& At(int x, int y) { return px[size_t(y) * W + x]; }
};

// A t of 0 gives a and 1 gives b. t is not clamped, so a value outside 0..1 runs past the two
// colours.
Colour Mix(Colour a, Colour b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A linear congruential generator whose state wraps modulo 2^32. Unit keeps the upper 24 bits and
// divides by 2^24, so its result is at least 0 and below 1, and int(Unit() * n) is a valid index
// into n items.
struct Lcg {
    uint32_t state;
    double Unit() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / 16777216.0;
    }
};

// A coverage mask over the whole screen (0..1).
using Mask = std::vector<float>;

// Box blur, three passes, radius r: a soft glow from a mask.
Mask Blur(const Mask& in, int r) {
    // Each pass averages along rows from a into b, then along columns from b back into a, so the
    // result ends in a.
    Mask a = in, b(in.size());
    for (int pass = 0; pass < 3; pass++) {
        for (int y = 0; y < H; y++) {
            float sum = 0;
            // The window of 2r + 1 samples around the first pixel. Positions off the screen repeat
            // the edge pixel.
            for (int x = -r; x <= r; x++) sum += a[size_t(y) * W + std::max(0, std::min(W - 1, x))];
            for (int x = 0; x < W; x++) {
                b[size_t(y) * W + x] = sum / float(2 * r + 1);
                // Slides the window one pixel: the sample entering on the right is added and the
                // one leaving on the left is taken off, so the cost does not grow with r. The
                // clamping must match that of the first window, or the sum would drop samples it
                // never took in.
                sum += a[size_t(y) * W + std::min(W - 1, x + r + 1)] - a[size_t(y) * W + std::max(0, x - r)];
            }
        }
        for (int x = 0; x < W; x++) {
            float sum = 0;
            for (int y = -r; y <= r; y++) sum += b[size_t(std::max(0, std::min(H - 1, y))) * W + x];
            for (int y = 0; y < H; y++) {
                a[size_t(y) * W + x] = sum / float(2 * r + 1);
                sum += b[size_t(std::min(H - 1, y + r + 1)) * W + x] - b[size_t(std::max(0, y - r)) * W + x];
            }
        }
    }
    return a;
}

// Thickens a mask by spreading each covered pixel over a disc of radius r. The larger value wins
// where discs overlap, so soft edges stay soft and nothing rises above the input's maximum.
Mask Grow(const Mask& in, int r) {
    Mask out(in.size(), 0.0f);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            float v = in[size_t(y) * W + x];
            if (v <= 0) continue;
            for (int dy = -r; dy <= r; dy++)
                for (int dx = -r; dx <= r; dx++) {
                    // The extra r rounds the disc out. With r = 2 the limit is 6, so offset (2,
                    // 1), at 5, is kept and (2, 2), at 8, is not.
                    if (dx * dx + dy * dy > r * r + r) continue;
                    int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
                    float& o = out[size_t(yy) * W + xx];
                    o = std::max(o, v);
                }
        }
    return out;
}

// Renders a line of text antialiased into a mask, centred on cx with its baseline at baseline.
// A size too wide for the screen shrinks until the line fits in kTextRoom pixels.
constexpr int kTextRoom = 600;

// Walks the text twice: pass 0 measures the line, pass 1 draws it from the start that centres it.
// Each byte is looked up as one character code, so multi-byte text would not come out as written.
// The mask must cover the whole screen; glyphs are merged into what it already holds. On failure
// error is set and false returned.
bool TextMask(FT_Face face, const std::string& text, int size, int cx, int baseline, Mask& mask, std::string& error) {
    int width = 0;
    FT_UInt previous = 0;
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 0 && FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) {
            error = "cannot size the title font";
            return false;
        }
        int pen = pass == 0 ? 0 : cx - width / 2;
        // Each walk starts with no left neighbour, so the first glyph gets no kerning.
        previous = 0;
        for (char ch : text) {
            FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong((unsigned char)ch));
            if (previous && FT_HAS_KERNING(face)) {
                FT_Vector k;
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k);
                // FreeType gives kerning and advances in 26.6 fixed point; the shift keeps whole
                // pixels.
                pen += int(k.x >> 6);
            }
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) {
                error = std::string("cannot render the title text \"") + text + "\"";
                return false;
            }
            FT_GlyphSlot slot = face->glyph;
            if (pass == 1) {
                const FT_Bitmap& bm = slot->bitmap;
                for (unsigned by = 0; by < bm.rows; by++)
                    for (unsigned bx = 0; bx < bm.width; bx++) {
                        // bitmap_top counts upwards from the baseline while screen rows count
                        // downwards, hence the subtraction.
                        int x = pen + slot->bitmap_left + int(bx), y = baseline - slot->bitmap_top + int(by);
                        if (x < 0 || y < 0 || x >= W || y >= H) continue;
                        // Rows are pitch bytes apart, which can be more than the bitmap's width.
                        float v = bm.buffer[int(by) * bm.pitch + int(bx)] / 255.0f;
                        float& m = mask[size_t(y) * W + x];
                        // Taking the maximum keeps coverage within 1 where neighbouring glyphs
                        // overlap.
                        m = std::max(m, v);
                    }
            }
            pen += int(slot->advance.x >> 6);
            previous = glyph;
        }
        width = pen;
        if (pass == 0 && width > kTextRoom && size > 8) {
            // Size 104 with a measured width of 800 becomes 104 * 600 / 800 = 78. As width is over
            // kTextRoom and the division rounds down, each retry is strictly smaller, so the loop
            // ends.
            size = size * kTextRoom / width;
            pass = -1;  // measure again at the smaller size
        }
    }
    return true;
}

// Filled by position in the braces of PaintScreen, so the order of the fields matters.
struct TitleStyle {
    Colour top, bottom;  // fill gradient over the text's height
    Colour outline, glow;
    // Multiplies the blurred mask, whose peaks are lower than the text's own; the product is
    // capped at 1.
    float glowStrength;
    // In pixels. An outline radius of 0 uses the text's mask without growing it.
    int outlineRadius, glowRadius;
};

// Lays text over the picture: glow, dark outline, then the gradient fill.
bool DrawTitle(Picture& pic, FT_Face face, const std::string& text, int size, int baseline, const TitleStyle& style,
               std::string& error) {
    Mask mask(size_t(W) * H, 0.0f);
    // Runs before any pixel is touched, so a failure leaves the picture as it was.
    if (!TextMask(face, text, size, W / 2, baseline, mask, error)) return false;
    Mask glow = Blur(mask, style.glowRadius);
    Mask outline = style.outlineRadius > 0 ? Grow(mask, style.outlineRadius) : mask;
    // Takes the text's height as three quarters of its size: size 104 on baseline 170 runs the
    // gradient from row 92 to row 170.
    int top = baseline - size * 3 / 4;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            size_t i = size_t(y) * W + x;
            Colour c = pic.px[i];
            float g = std::min(1.0f, glow[i] * style.glowStrength);
            // The glow is added as light, so a channel can pass 255 here; the clamp comes when the
            // pixel is stored.
            c = Colour{c.r + style.glow.r * g, c.g + style.glow.g * g, c.b + style.glow.b * g};
            c = Mix(c, style.outline, outline[i] * 0.9f);
            float t = std::max(0.0f, std::min(1.0f, float(y - top) / float(baseline - top)));
            // The fill goes on last because the grown outline also covers the letters themselves.
            // The mask as the weight gives the fill its smooth edges.
            c = Mix(c, Mix(style.top, style.bottom, t), mask[i]);
            pic.px[i] = Colour{std::min(255.f, c.r), std::min(255.f, c.g), std::min(255.f, c.b)};
        }
    return true;
}

// Filled by position, so the order of the fields matters.
struct SceneStyle {
    Colour skyTop, skyMid, skyHorizon, floorNear, floorFar;
    Colour wallFace, neon;
    // The screen row of the horizon. It has to lie between 0 and H, as the backdrop divides by it
    // and by H minus it.
    int horizon;
    // Drives the maze directly and, through a derived seed, the stars.
    uint32_t seed;
    double sunGlow;  // strength of a glow at the centre of the horizon
};

// A maze carved by a depth-first walk over a grid, drawn in perspective on the floor: dark wall
// panels with glowing edges, far walls first.
void DrawMaze(Picture& pic, const SceneStyle& st) {
    constexpr int kCols = 14, kRows = 18;
    struct Wall {
        double x0, z0, x1, z1;
    };
    std::vector<int> visited(kCols * kRows, 0);
    // A 1 is a standing wall. Each wall is stored once, by the cell to its west (east) or on its
    // nearer side (south), so opening a way west from cell 20 clears east[19].
    std::vector<int> east(kCols * kRows, 1), south(kCols * kRows, 1);
    Lcg rng{st.seed};
    // The walk starts in the middle of the row nearest the viewer. The explicit stack holds the
    // path back to the start.
    std::vector<int> stack{kCols / 2};
    visited[kCols / 2] = 1;
    while (!stack.empty()) {
        int cell = stack.back();
        int cx = cell % kCols, cz = cell / kCols;
        int options[4], n = 0;
        if (cx > 0 && !visited[cell - 1]) options[n++] = 0;
        if (cx < kCols - 1 && !visited[cell + 1]) options[n++] = 1;
        if (cz > 0 && !visited[cell - kCols]) options[n++] = 2;
        if (cz < kRows - 1 && !visited[cell + kCols]) options[n++] = 3;
        if (n == 0) {
            // A dead end: step back and try the previous cell's other neighbours. The walk ends
            // when the start itself is popped, by which time every cell has been reached.
            stack.pop_back();
            continue;
        }
        int pick = options[int(rng.Unit() * n)];
        int next = pick == 0 ? cell - 1 : pick == 1 ? cell + 1 : pick == 2 ? cell - kCols : cell + kCols;
        if (pick == 0) east[cell - 1] = 0;
        if (pick == 1) east[cell] = 0;
        if (pick == 2) south[cell - kCols] = 0;
        if (pick == 3) south[cell] = 0;
        visited[next] = 1;
        stack.push_back(next);
    }
    std::vector<Wall> walls;
    // Centres the maze on the viewer and starts it at depth 1.2, so every depth is above 0 and the
    // projection can divide by it.
    const double x0 = -kCols / 2.0, z0 = 1.2;
    for (int z = 0; z < kRows; z++)
        for (int x = 0; x < kCols; x++) {
            int cell = z * kCols + x;
            // Walls on the outer border are left out, here and for the far side below.
            if (east[cell] && x < kCols - 1) walls.push_back({x0 + x + 1, z0 + z, x0 + x + 1, z0 + z + 1});
            if (south[cell] && z < kRows - 1) walls.push_back({x0 + x, z0 + z + 1, x0 + x + 1, z0 + z + 1});
        }
    // Farthest first, so nearer panels paint over those behind them.
    std::sort(walls.begin(), walls.end(), [](const Wall& a, const Wall& b) { return a.z0 + a.z1 > b.z0 + b.z1; });
    const double focal = 330.0, eye = 1.1, wallHeight = 0.55;
    auto project = [&](double x, double y, double z) {
        // At depth 3.3 one unit spans 100 pixels: with the horizon at row 300, a floor point lands
        // at row 410 and a wall top of 0.55 at row 355. Wall tops are below the eye, so they stay
        // under the horizon.
        return Point{W / 2.0 + x * focal / z, st.horizon + (eye - y) * focal / z};
    };
    // Edges are gathered here and lit after all panels are painted, so those of far walls shine
    // through nearer panels.
    Mask lines(size_t(W) * H, 0.0f);
    auto line = [&](Point a, Point b, float strength) {
        double len = std::hypot(b.x - a.x, b.y - a.y);
        // Two samples a pixel leave no gaps, and the added 1 keeps the division by steps valid for
        // a line of no length.
        int steps = int(len * 2) + 1;
        for (int k = 0; k <= steps; k++) {
            double t = double(k) / steps;
            int x = int(a.x + (b.x - a.x) * t), y = int(a.y + (b.y - a.y) * t);
            if (x >= 0 && y >= 0 && x < W && y < H)
                lines[size_t(y) * W + x] = std::max(lines[size_t(y) * W + x], strength);
        }
    };
    for (const Wall& w : walls) {
        Point b0 = project(w.x0, 0, w.z0), b1 = project(w.x1, 0, w.z1);
        Point t0 = project(w.x0, wallHeight, w.z0), t1 = project(w.x1, wallHeight, w.z1);
        std::vector<Point> quad{b0, b1, t1, t0};
        // Full strength up to a mean depth of 3, then falling with distance: 0.5 at depth 6.
        double fade = std::min(1.0, 3.0 / ((w.z0 + w.z1) * 0.5));
        // The box is clipped to the screen because the nearest walls project well past its edges.
        int minX = std::max(0, int(std::min({b0.x, b1.x, t0.x, t1.x}))),
            maxX = std::min(W - 1, int(std::max({b0.x, b1.x, t0.x, t1.x})) + 1);
        int minY = std::max(0, int(std::min({t0.y, t1.y}))), maxY = std::min(H - 1, int(std::max({b0.y, b1.y})) + 1);
        for (int y = minY; y <= maxY; y++)
            for (int x = minX; x <= maxX; x++)
                if (InsidePolygon(quad, x + 0.5, y + 0.5)) {
                    // 0 at the panel's top and 1 at its foot, where the face is down to 40% of its
                    // colour. The floor of 1.0 avoids dividing by next to nothing.
                    float v = float(y - std::min(t0.y, t1.y)) /
                              float(std::max(1.0, std::max(b0.y, b1.y) - std::min(t0.y, t1.y)));
                    Colour face = Mix(st.wallFace,
                                      Colour{st.wallFace.r * 0.4f, st.wallFace.g * 0.4f, st.wallFace.b * 0.4f}, v);
                    pic.At(x, y) = Mix(pic.At(x, y), face, 0.85f);
                }
        line(t0, t1, float(fade));
        line(b0, b1, float(fade * 0.6));
        line(t0, b0, float(fade * 0.5));
        line(t1, b1, float(fade * 0.5));
    }
    Mask glow = Blur(lines, 3);
    for (size_t i = 0; i < pic.px.size(); i++) {
        // Blurring thin lines weakens them, so the glow is boosted, and the sum is capped so that
        // neon is added at most once.
        float v = std::min(1.0f, lines[i] + glow[i] * 1.8f);
        Colour& c = pic.px[i];
        c = Colour{std::min(255.f, c.r + st.neon.r * v), std::min(255.f, c.g + st.neon.g * v),
                   std::min(255.f, c.b + st.neon.b * v)};
    }
}

void DrawBackdrop(Picture& pic, const SceneStyle& st) {
    for (int y = 0; y < H; y++) {
        Colour row;
        if (y < st.horizon) {
            float t = float(y) / float(st.horizon);
            // The middle colour is reached at 0.6 of the way down: row 180 for a horizon at 300.
            row = t < 0.6f ? Mix(st.skyTop, st.skyMid, t / 0.6f) : Mix(st.skyMid, st.skyHorizon, (t - 0.6f) / 0.4f);
        } else {
            float t = float(y - st.horizon) / float(H - st.horizon);
            // The square root moves the change towards the horizon: a quarter of the way down, the
            // floor is already half way to its near colour.
            row = Mix(st.floorFar, st.floorNear, std::sqrt(t));
        }
        for (int x = 0; x < W; x++) {
            Colour c = row;
            double dx = (x - W / 2.0) / 260.0, dy = (y - st.horizon) / 90.0;
            // A wide oval glow on the horizon, down to about 37% of its centre at 260 pixels to
            // the side or 90 rows up or down.
            float sun = float(st.sunGlow * std::exp(-(dx * dx + dy * dy)));
            c = Colour{std::min(255.f, c.r + 255 * sun), std::min(255.f, c.g + 200 * sun),
                       std::min(255.f, c.b + 150 * sun)};
            pic.At(x, y) = c;
        }
    }
    Lcg rng{st.seed * 7u + 1u};
    for (int k = 0; k < 260; k++) {
        // Stars stop short of the last ten rows above the horizon. The draws are x, y, then
        // brightness; reordering them changes the sky.
        int x = int(rng.Unit() * W), y = int(rng.Unit() * (st.horizon - 10));
        // The cube favours dim stars: a draw of 0.5 gives about 84, not 157. Stars also dim
        // towards the horizon, to 65% half way down.
        float b = float(60 + 195 * std::pow(rng.Unit(), 3.0)) * (1.0f - float(y) / st.horizon * 0.7f);
        Colour& c = pic.At(x, y);
        c = Colour{std::min(255.f, c.r + b), std::min(255.f, c.g + b), std::min(255.f, c.b + b)};
    }
}

// The craft picture shrunk by a box filter and laid over the scene, its clear colour left out.
void DrawCraft(Picture& pic, double bank, int cx, int cy, int shrink) {
    std::vector<uint8_t> craft = PaintCraft(bank);
    const Palette& pal = GamePalette();
    // Rounds down, so columns and rows that do not fill a whole block are dropped.
    int w = kCraftWidth / shrink, h = kCraftHeight / shrink;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            float r = 0, g = 0, b = 0, n = 0;
            for (int sy = 0; sy < shrink; sy++)
                for (int sx = 0; sx < shrink; sx++) {
                    uint8_t i = craft[size_t(y * shrink + sy) * kCraftWidth + x * shrink + sx];
                    // Clear pixels count neither in the colour nor in n, so the clear colour
                    // cannot tint the craft's edge.
                    if (i == GameColour::kCraftClear) continue;
                    Rgb c = ColourOf(pal[i]);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    n += 1;
                }
            if (n == 0) continue;
            int px = cx - w / 2 + x, py = cy - h / 2 + y;
            if (px < 0 || py < 0 || px >= W || py >= H) continue;
            // Coverage of the block. With shrink 2 and three opaque pixels of four, the average of
            // those three is laid on at 0.75.
            float a = n / float(shrink * shrink);
            pic.At(px, py) = Mix(pic.At(px, py), Colour{r / n, g / n, b / n}, a);
        }
}

// Cracks running out from where the craft hit: a shattered-glass look for the crash picture.
void DrawCracks(Picture& pic, double cx, double cy) {
    Mask cracks(size_t(W) * H, 0.0f);
    Lcg rng{4242u};
    for (int k = 0; k < 16; k++) {
        // One crack to each 22.5 degree sector, shifted by up to 0.6 of it, so neighbours start at
        // least 9 degrees apart.
        double angle = 6.283185307179586 * (k + rng.Unit() * 0.6) / 16.0;
        double x = cx, y = cy, len = 120 + rng.Unit() * 300;
        // Half-pixel steps keep the line unbroken while the angle wanders by up to 0.02 radians a
        // step.
        for (double s = 0; s < len; s += 0.5) {
            angle += (rng.Unit() - 0.5) * 0.04;
            x += std::cos(angle) * 0.5;
            y += std::sin(angle) * 0.5;
            // Must come before the write below, which indexes the mask with x and y.
            if (x < 0 || y < 0 || x >= W || y >= H) break;
            // Fades from 1 at the impact to about 0.3 at the tip.
            cracks[size_t(y) * W + size_t(x)] = float(1.0 - s / len * 0.7);
        }
    }
    Mask glow = Blur(cracks, 2);
    for (size_t i = 0; i < pic.px.size(); i++) {
        float v = std::min(1.0f, cracks[i] * 0.9f + glow[i] * 1.2f);
        pic.px[i] = Mix(pic.px[i], Colour{255, 230, 210}, v * 0.8f);
    }
}

}  // namespace

namespace {

// The title picture's scene, shared by the title and the installer's side picture.
const SceneStyle kTitleScene{
    {4, 6, 22}, {26, 18, 64}, {130, 54, 120}, {8, 10, 26}, {40, 20, 60}, {30, 36, 70}, {40, 200, 255}, 300, 17u, 0.35};
// Shared with PaintSidePicture, which centres its strip on this column.
constexpr int kTitleCraftX = W / 2, kTitleCraftY = 370;

// The backdrop overwrites every pixel, so it has to come first.
void DrawTitleScene(Picture& pic) {
    DrawBackdrop(pic, kTitleScene);
    DrawMaze(pic, kTitleScene);
    DrawCraft(pic, 0.0, kTitleCraftX, kTitleCraftY, 2);
}

}  // namespace

void PaintSidePicture(int width, int height, ScreenPicture& out) {
    Picture pic;
    DrawTitleScene(pic);
    // The whole height, and as much width as the picture's shape takes, centred on the craft.
    const double stripWidth = double(H) * width / height, left = kTitleCraftX - stripWidth / 2.0;
    // Source pixels per output pixel, the same both ways so that shapes keep their proportions. An
    // output of 240 x 480 has step 1 and takes columns 200 to 439.
    const double step = double(H) / height;
    constexpr int samples = 4;
    std::vector<Colour> px(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            Colour sum{0, 0, 0};
            for (int sy = 0; sy < samples; sy++)
                for (int sx = 0; sx < samples; sx++) {
                    // Averages a 4 x 4 grid of points inside each output pixel. The clamp repeats
                    // the edge column when the strip is wider than the picture.
                    int cx = std::min(W - 1, std::max(0, int(left + (x + (sx + 0.5) / samples) * step)));
                    int cy = std::min(H - 1, int((y + (sy + 0.5) / samples) * step));
                    const Colour& c = pic.At(cx, cy);
                    sum = Colour{sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            // The 16 is samples squared and has to change with it.
            px[size_t(y) * width + x] = Colour{sum.r / 16, sum.g / 16, sum.b / 16};
        }
    QuantisePicture(px, width, out.palette, out.pixels);
}

bool PaintScreen(Screen which, FT_Face face, ScreenPicture& out, std::string& error) {
    Picture pic;
    const TitleStyle subtitle{{235, 240, 255}, {170, 200, 240}, {10, 10, 30}, {80, 140, 255}, 0.9f, 2, 6};
    bool ok = true;
    switch (which) {
        case Screen::Title: {
            DrawTitleScene(pic);
            TitleStyle title{{255, 250, 200}, {255, 140, 30}, {40, 10, 0}, {255, 110, 20}, 1.4f, 3, 12};
            // The && skips later lines once one fails, so error keeps the message of the first
            // failure.
            ok = DrawTitle(pic, face, "Brindlemoor", 104, 170, title, error) &&
                 DrawTitle(pic, face, "Press Space to start", 30, 462, subtitle, error);
            // The keys as the game reads them, between the name and the craft.
            const TitleStyle keys{{255, 255, 255}, {200, 215, 240}, {6, 6, 20}, {60, 110, 220}, 0.7f, 2, 4};
            const char* const keyLines[] = {
                "Arrows turn   Left Shift turns fast   Space fires",
                "m switches the walls   Escape quits in flight",
                "F12 screenshot   F9 sound   Alt+Enter full screen",
            };
            int baseline = 220;
            for (const char* line : keyLines) {
                // The three lines fall on baselines 220, 247 and 274.
                ok = ok && DrawTitle(pic, face, line, 19, baseline, keys, error);
                baseline += 27;
            }
            break;
        }
        case Screen::Retry: {
            SceneStyle st{{20, 2, 4},   {60, 8, 10},   {150, 40, 20}, {14, 4, 4}, {50, 12, 10},
                          {50, 24, 24}, {255, 70, 30}, 300,           99u,        0.25};
            DrawBackdrop(pic, st);
            DrawMaze(pic, st);
            DrawCraft(pic, kBankLeftFast * 2.2, 430, 330, 3);
            // Starts at the craft's own centre, so the two points have to move together. Drawn
            // before the titles, which stay whole over the cracks.
            DrawCracks(pic, 430, 330);
            TitleStyle title{{255, 255, 230}, {255, 60, 20}, {40, 0, 0}, {255, 40, 10}, 1.5f, 3, 12};
            const TitleStyle again{{255, 240, 225}, {255, 190, 150}, {30, 0, 0}, {255, 80, 40}, 0.9f, 2, 6};
            ok = DrawTitle(pic, face, "Crashed!", 120, 190, title, error) &&
                 DrawTitle(pic, face, "Press Space to try again", 30, 462, again, error);
            break;
        }
        case Screen::End: {
            SceneStyle st{{8, 24, 70},  {60, 80, 150}, {255, 170, 90},  {10, 16, 20},
                          {70, 50, 40}, {40, 50, 50},  {120, 255, 160}, 300,
                          5u,           0.75};
            DrawBackdrop(pic, st);
            DrawMaze(pic, st);
            DrawCraft(pic, kBankLeft, W / 2, 255, 3);
            TitleStyle title{{255, 255, 220}, {120, 255, 150}, {0, 30, 10}, {255, 220, 80}, 1.2f, 3, 12};
            const TitleStyle keys{{255, 255, 240}, {220, 240, 200}, {0, 20, 10}, {80, 255, 140}, 0.9f, 2, 6};
            ok = DrawTitle(pic, face, "You escaped!", 96, 170, title, error) &&
                 DrawTitle(pic, face, "Space: play again   q: quit", 30, 462, keys, error);
            break;
        }
    }
    // Returns before quantising, so out is not changed when a title fails.
    if (!ok) return false;
    QuantisePicture(pic.px, W, out.palette, out.pixels);
    return true;
}
