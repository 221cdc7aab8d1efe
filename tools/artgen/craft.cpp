// The craft: a swept-wing fighter seen from behind and a little above, built from filled
// polygons with simple shading: steel wings and fuselage, canted tail fins, twin cannon whose
// muzzles sit where the fire beams start, a glass canopy and two glowing engines with flames.
// The banked pictures roll the same drawing about the craft's centre.
#include "craft.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "palette.h"
#include "polygon.h"
#include "world/screen_layout.h"

namespace {

// A filled shape in craft coordinates (x from the centre line, y as in the picture) and its paint.
struct Shape {
    std::vector<Point> outline;
    std::function<uint8_t(double x, double y, int px, int py)> paint;
};

std::vector<Point> Mirrored(const std::vector<Point>& pts) {
    std::vector<Point> out;
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({-it->x, it->y});
    return out;
}

constexpr double kCentreX = crosshairColumn - craftX;  // the craft's centre line, under the crosshair column
constexpr double kPivotY = 232.0;                      // the roll axis

std::vector<Shape> BuildCraft() {
    using namespace GameRamp;
    std::vector<Shape> s;
    auto both = [&](const std::vector<Point>& left, auto paint) {
        s.push_back({left, paint});
        s.push_back({Mirrored(left), paint});
    };

    // Wing thickness below the trailing edges.
    both({{-24, 248}, {-178, 258}, {-176, 265}, {-150, 268}, {-24, 257}},
         [](double, double, int px, int py) { return kSteel.Dithered(0.10, px, py); });
    // Upper wing surfaces: bright at the root, darker toward the tips, lit a little more near the back.
    both({{-18, 192}, {-170, 246}, {-180, 256}, {-150, 262}, {-24, 252}}, [](double x, double y, int px, int py) {
        double t = 0.78 - 0.40 * std::fabs(x) / 180.0 + (y - 230.0) * 0.004;
        // A panel line parallel to the trailing edge.
        double edge = 252.0 + (std::fabs(x) - 24.0) * (10.0 / 126.0);
        if (std::fabs(y - (edge - 9.0)) < 0.7) t -= 0.30;
        return kSteel.Dithered(t, px, py);
    });
    // Leading-edge highlight.
    both({{-18, 192}, {-170, 246}, {-172, 250}, {-22, 198}},
         [](double, double, int px, int py) { return kSteel.Dithered(0.97, px, py); });
    // Cyan flashes across the wings.
    both({{-70, 224}, {-110, 238}, {-108, 257}, {-68, 254}}, [](double x, double, int, int) {
        return std::fabs(x) < 74.0 || std::fabs(x) > 106.0 ? Hue(15, 2) : Hue(15, 1);
    });
    // Wingtip fins.
    both({{-170, 246}, {-186, 214}, {-192, 216}, {-182, 258}},
         [](double, double y, int px, int py) { return kSteel.Dithered(0.35 + (y - 214.0) * 0.008, px, py); });
    both({{-186, 214}, {-192, 216}, {-189, 222}, {-184, 220}}, [](double, double, int, int) { return Hue(15, 2); });
    // Canted tail fins.
    both({{-26, 236}, {-58, 178}, {-66, 176}, {-40, 240}}, [](double x, double y, int px, int py) {
        double t = 0.50 + (std::fabs(x) - 40.0) * 0.008 + (y - 200.0) * 0.004;
        return kSteel.Dithered(t, px, py);
    });
    both({{-58, 178}, {-66, 176}, {-62, 186}, {-56, 186}}, [](double, double, int, int) { return Hue(15, 2); });
    // Fuselage: a bright spine falling off to darker flanks.
    both({{0, 156}, {-9, 168}, {-20, 198}, {-29, 236}, {-33, 264}, {0, 268}}, [](double x, double y, int px, int py) {
        double t = 0.40 + 0.50 * (1.0 - std::fabs(x) / 33.0) + (y - 220.0) * 0.002;
        if (std::fabs(x) < 1.2 && y > 222.0) t = 0.98;  // the spine ridge behind the canopy
        return kSteel.Dithered(t, px, py);
    });
    // Cannon: long barrels whose muzzles sit where the beams start, and their housings.
    both({{-23, 196}, {-14, 188}, {-10, 188}, {-10, 226}, {-24, 226}}, [](double x, double, int px, int py) {
        return kSteel.Dithered(0.30 + (std::fabs(x) - 10.0) * -0.012 + 0.2, px, py);
    });
    both({{-17, 151}, {-12, 151}, {-12, 200}, {-17, 200}},
         [](double x, double, int px, int py) { return kSteel.Dithered(std::fabs(x) < 14.0 ? 0.82 : 0.40, px, py); });
    both({{-18, 150}, {-11, 150}, {-11, 154}, {-18, 154}}, [](double, double, int, int) { return kSteel.At(0.12); });
    // Canopy in its frame.
    s.push_back({EllipseOutline(0, 198, 13.5, 27),
                 [](double, double, int px, int py) { return kSteel.Dithered(0.12, px, py); }});
    s.push_back({EllipseOutline(0, 198, 11, 24.5), [](double x, double y, int, int) {
                     double v = (y - 198.0) / 24.5, u = x / 11.0;
                     double t = 0.30 + 0.45 * (1.0 - (v + 1.0) * 0.5) + 0.15 * u;
                     if (std::fabs(u + 0.35 + v * 0.15) < 0.12 && v < 0.3) t = 1.0;  // the glint
                     return kWater.At(t);
                 }});
    // Engines: a dark nozzle ring, a glowing throat, then the flame.
    both({{-16 - 16, 256}, {-16 + 16, 256}, {-16 + 16, 262}, {-16 - 16, 262}},
         [](double, double, int px, int py) { return kSteel.Dithered(0.18, px, py); });
    for (double side : {-1.0, 1.0}) {
        double cx = 17.0 * side;
        s.push_back({EllipseOutline(cx, 259, 15.5, 11), [cx](double x, double y, int px, int py) {
                         double t = 0.28 + 0.30 * (1.0 - std::fabs(x - cx) / 15.5) - (y - 259.0) * 0.01;
                         return kSteel.Dithered(t, px, py);
                     }});
        s.push_back({EllipseOutline(cx, 259.5, 11, 7.8), [cx](double x, double y, int, int) {
                         double d = std::sqrt((x - cx) * (x - cx) / 121.0 + (y - 259.5) * (y - 259.5) / 60.8);
                         if (d < 0.35) return uint8_t(kStarlight.first + 3);
                         if (d < 0.6) return kGold.At(1.0);
                         if (d < 0.8) return kGold.At(0.75);
                         return Hue(2, 2);
                     }});
        s.push_back({{{cx - 7, 264}, {cx + 7, 264}, {cx + 2, 276}, {cx, 280}, {cx - 2, 276}},
                     [cx](double x, double y, int, int) {
                         double d = std::fabs(x - cx) / 7.0 + (y - 264.0) / 16.0;
                         return d < 0.45 ? kGold.At(1.0) : d < 0.8 ? kGold.At(0.7) : Hue(1, 2);
                     }});
    }
    return s;
}

// Where two shapes meet at an angle, sampling can leave a pixel or two of the clear colour
// enclosed by the craft; the wall would show through there. Such pixels (clear, yet not reachable
// from the picture's border through clear pixels) take the colour of a craft neighbour.
void FillSlivers(std::vector<uint8_t>& px) {
    const int w = kCraftWidth, h = kCraftHeight;
    std::vector<uint8_t> outside(px.size(), 0);
    std::vector<int> todo;
    for (int x = 0; x < w; x++) todo.insert(todo.end(), {x, (h - 1) * w + x});
    for (int y = 0; y < h; y++) todo.insert(todo.end(), {y * w, y * w + w - 1});
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        if (outside[i] || px[i] != GameColour::kCraftClear) continue;
        outside[i] = 1;
        int x = i % w, y = i / w;
        if (x > 0) todo.push_back(i - 1);
        if (x < w - 1) todo.push_back(i + 1);
        if (y > 0) todo.push_back(i - w);
        if (y < h - 1) todo.push_back(i + w);
    }
    for (int pass = 0; pass < 4; pass++) {
        for (int i = 0; i < w * h; i++) {
            if (px[i] != GameColour::kCraftClear || outside[i]) continue;
            int x = i % w;
            for (int n : {i - 1, i + 1, i - w, i + w}) {
                if (n < 0 || n >= w * h || (n == i - 1 && x == 0) || (n == i + 1 && x == w - 1)) continue;
                if (px[n] != GameColour::kCraftClear) {
                    px[i] = px[n];
                    break;
                }
            }
        }
    }
}

}  // namespace

std::vector<uint8_t> PaintCraft(double bank) {
    static const std::vector<Shape> shapes = BuildCraft();
    std::vector<uint8_t> px(size_t(kCraftWidth) * kCraftHeight, GameColour::kCraftClear);
    const double c = std::cos(bank), s = std::sin(bank);
    for (int py = 0; py < kCraftHeight; py++) {
        for (int pxl = 0; pxl < kCraftWidth; pxl++) {
            // Back from the picture into craft coordinates: undo the roll about the pivot.
            double dx = pxl + 0.5 - kCentreX, dy = py + 0.5 - kPivotY;
            double x = dx * c + dy * s;
            double y = -dx * s + dy * c + kPivotY;
            for (const Shape& shape : shapes) {
                if (InsidePolygon(shape.outline, x, y)) {
                    uint8_t colour = shape.paint(x, y, pxl, py);
                    // The transparent colour never lands on the craft itself.
                    if (colour == GameColour::kCraftClear) colour = GameColour::kBlack;
                    px[size_t(py) * kCraftWidth + pxl] = colour;
                }
            }
        }
    }
    FillSlivers(px);
    return px;
}

std::vector<uint8_t> MirrorCraft(const std::vector<uint8_t>& picture) {
    std::vector<uint8_t> out(picture.size());
    for (int y = 0; y < kCraftHeight; y++)
        for (int x = 0; x < kCraftWidth; x++)
            out[size_t(y) * kCraftWidth + x] = picture[size_t(y) * kCraftWidth + (kCraftWidth - 1 - x)];
    return out;
}
