// The wall textures: polished chrome panels, copper bumps, the swirling psychedelic "hippertl",
// water drops on slate and the star field of the exit walls. Every picture repeats along x
// (a wall shows it every 50 units), so every x-dependence below has a period of 128 pixels.
// Also the chrome mip chain.
#include "textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "palette.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int N = kTextureSize;

using Pixels = std::vector<uint8_t>;

// A small deterministic generator: the same pictures on every build.
struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double Unit() { return double(Next() & 0xFFFFFF) / double(0x1000000); }  // [0, 1)
};

double LatticeValue(int ix, int iy, uint32_t seed) {
    uint32_t h = uint32_t(ix) * 374761393u + uint32_t(iy) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFF) / 65535.0;
}

// Smooth value noise on a lattice that wraps every `period` cells along x.
double PeriodicNoise(double x, double y, int period, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    fx = fx * fx * (3.0 - 2.0 * fx);
    fy = fy * fy * (3.0 - 2.0 * fy);
    int x0 = ((ix % period) + period) % period, x1 = (x0 + 1) % period;
    double a = LatticeValue(x0, iy, seed), b = LatticeValue(x1, iy, seed);
    double c = LatticeValue(x0, iy + 1, seed), d = LatticeValue(x1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Fractal noise over the texture (x, y in pixels), `cells` lattice cells across at the base octave.
double Fractal(double x, double y, int cells, int octaves, uint32_t seed) {
    double sum = 0.0, amplitude = 1.0, total = 0.0;
    for (int o = 0; o < octaves; o++) {
        int period = cells << o;
        sum += amplitude * PeriodicNoise(x * period / N, y * period / N, period, seed + o);
        total += amplitude;
        amplitude *= 0.5;
    }
    return sum / total;
}

// Horizontal distance on the repeating texture, in [-64, 64).
double WrapDx(double dx) {
    while (dx >= N / 2) dx -= N;
    while (dx < -N / 2) dx += N;
    return dx;
}

double Clamp01(double v) { return std::max(0.0, std::min(1.0, v)); }

// Diffuse-plus-highlight brightness of a surface normal lit from the upper left, toward the viewer.
double Lit(double nx, double ny, double nz, double shininess) {
    const double lx = -0.48, ly = -0.62, lz = 0.62;
    double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    // Half vector between the light and the viewer (0, 0, 1).
    double hx = lx, hy = ly, hz = lz + 1.0;
    double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), shininess);
    return diffuse * 0.85 + specular * 0.6;
}

// A domed rivet head of radius r at (cx, cy), with a dark ring around it, painted in steel.
void PaintRivet(Pixels& px, double cx, double cy, double r) {
    for (int y = int(cy - r - 2); y <= int(cy + r + 2); y++) {
        if (y < 0 || y >= N) continue;
        for (int xi = int(cx - r - 2); xi <= int(cx + r + 2); xi++) {
            int x = ((xi % N) + N) % N;
            double dx = xi + 0.5 - cx, dy = y + 0.5 - cy;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d < r) {
                double nz = std::sqrt(r * r - d * d) / r;
                px[y * N + x] = GameRamp::kSteel.At(0.12 + 0.9 * Lit(dx / r, dy / r, nz, 24.0));
            } else if (d < r + 1.0) {
                px[y * N + x] = GameRamp::kSteel.At(0.06);
            }
        }
    }
}

}  // namespace

// Polished chrome: a sky-bright upper half and a warm reflected ground below a sharp horizon,
// both gently rippled, brushed streaks, a vertical panel joint and rows of rivets along the
// bevelled top and bottom trims.
Pixels PaintChrome() {
    Pixels px(N * N);
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            double X = kTwoPi * x / N;
            double wave = 2.4 * std::sin(2.0 * X + 0.5) + 1.2 * std::sin(5.0 * X + 2.0);
            double horizon = 68.0 + wave;
            double streak = Fractal(x, y * 9.0, 4, 3, 11) - 0.5;
            double fy = y + 0.5;
            uint8_t c;
            if (fy < horizon - 2.5) {
                double s = fy / (horizon - 2.5);
                double t = 0.28 + 0.66 * std::pow(s, 1.7);
                double band = fy - (20.0 + 0.6 * wave);
                t += 0.30 * std::exp(-band * band / 14.0);  // a bright reflected cloud band
                t -= 0.12 * std::exp(-(fy - 40.0) * (fy - 40.0) / 30.0);
                c = GameRamp::kSteel.Dithered(t + streak * 0.10, x, y);
            } else if (fy < horizon) {
                c = GameRamp::kSteel.At(0.06);
            } else if (fy < horizon + 1.6) {
                c = GameRamp::kSteel.At(1.0);
            } else {
                double s = (fy - horizon) / (N - horizon);
                double ripple = 0.07 * std::sin(fy * 0.9 + 3.0 * std::sin(X * 3.0));
                double t = 0.72 - 0.42 * s + ripple + 0.30 * std::pow(s, 3.0);
                c = GameRamp::kEarth.Dithered(t + streak * 0.12, x, y);
            }
            px[y * N + x] = c;
        }
    }
    // The panel joint: a dark groove with a lit lip on its right.
    for (int y = 0; y < N; y++) {
        px[y * N + 63] = GameRamp::kSteel.At(0.04);
        px[y * N + 64] = GameRamp::kSteel.At(0.92);
    }
    // Bevelled trims along the top and the bottom edge.
    const double trim[6] = {0.20, 0.85, 0.55, 0.35, 0.22, 0.05};
    for (int k = 0; k < 6; k++) {
        for (int x = 0; x < N; x++) {
            px[k * N + x] = GameRamp::kSteel.At(trim[k]);
            px[(N - 1 - k) * N + x] = GameRamp::kSteel.At(trim[5 - k] * 0.9 + 0.05);
        }
    }
    for (int k = 0; k < 8; k++) {
        PaintRivet(px, 8.0 + 16.0 * k, 3.0, 2.2);
        PaintRivet(px, 8.0 + 16.0 * k, N - 3.0, 2.2);
    }
    return px;
}

// Copper bumps: rows of domes of slightly varying size on a hammered plate, lit from the upper left.
Pixels PaintBumpy() {
    struct Bump {
        double x, y, r;
    };
    std::vector<Bump> bumps;
    Lcg rng{20240611u};
    for (int row = 0; row < 8; row++) {
        for (int col = 0; col < 8; col++) {
            double jitterX = (rng.Unit() - 0.5) * 2.0, jitterY = (rng.Unit() - 0.5) * 2.0;
            double r = 5.8 + rng.Unit() * 1.6;
            bumps.push_back({8.0 + 16.0 * col + (row & 1) * 8.0 + jitterX, 8.0 + 16.0 * row + jitterY, r});
        }
    }
    std::vector<double> height(N * N, 0.0);
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            double h = 0.6 * Fractal(x, y, 16, 2, 77);  // the hammered plate
            for (const Bump& b : bumps) {
                double dx = WrapDx(x + 0.5 - b.x), dy = y + 0.5 - b.y;
                double d2 = dx * dx + dy * dy;
                double rr = b.r * b.r;
                if (d2 < rr) h = std::max(h, std::sqrt(rr - d2));
            }
            height[y * N + x] = h;
        }
    }
    Pixels px(N * N);
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            auto H = [&](int xx, int yy) {
                xx = (xx + N) % N;
                yy = std::max(0, std::min(N - 1, yy));
                return height[yy * N + xx];
            };
            double gx = (H(x + 1, y) - H(x - 1, y)) * 0.5, gy = (H(x, y + 1) - H(x, y - 1)) * 0.5;
            double len = std::sqrt(gx * gx + gy * gy + 1.0);
            double nx = -gx / len, ny = -gy / len, nz = 1.0 / len;
            double t = 0.10 + 0.80 * Lit(nx, ny, nz, 18.0);
            // The plate between the bumps sits in their shadow a little.
            if (height[y * N + x] < 1.0) t *= 0.72;
            px[y * N + x] = GameRamp::kCopper.Dithered(t, x, y);
        }
    }
    return px;
}

// A bold psychedelic pattern: warped, swirling bands running through the hue wheel, each band
// bright in its middle and outlined dark at its edges.
Pixels PaintHippertl() {
    Pixels px(N * N);
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            double X = kTwoPi * x / N;
            double Y = kTwoPi * y / N;
            // Two rounds of warping give the swirl; all x terms have whole periods.
            double wx = X + 0.9 * std::sin(Y * 1.3 + 1.1 * std::sin(2.0 * X));
            double wy = Y + 0.8 * std::cos(2.0 * X - Y * 0.7 + 0.9 * std::sin(Y));
            double field = 1.5 * std::sin(wx + 1.2 * std::cos(wy * 1.2)) + 1.0 * std::cos(2.0 * wx - wy * 1.1) +
                           0.7 * std::sin(wy * 1.6 + std::sin(X));
            double bands = field * 1.5 + y / 48.0;
            double f = bands - std::floor(bands);
            int band = int(std::floor(bands));
            int hue = band * 5 + int((1.0 + std::sin(X + Y)) * 3.0);
            int level = (f < 0.10 || f > 0.90) ? 0 : (f < 0.28 || f > 0.72) ? 1 : 2;
            px[y * N + x] = GameRamp::Hue(hue, level);
        }
    }
    return px;
}

// Water drops on wet slate: the slate streaked where water ran, each drop with a dark rim, a
// lighter belly where light gathers and a sharp highlight, and a shadow to its lower right.
Pixels PaintDrops() {
    struct Drop {
        double x, y, r;
    };
    std::vector<Drop> drops;
    Lcg rng{77031u};
    for (int attempt = 0; attempt < 400 && drops.size() < 34; attempt++) {
        Drop d{rng.Unit() * N, 8.0 + rng.Unit() * (N - 16.0), 2.4 + std::pow(rng.Unit(), 1.8) * 7.0};
        bool clear = true;
        for (const Drop& o : drops) {
            double dx = WrapDx(d.x - o.x), dy = d.y - o.y;
            if (std::sqrt(dx * dx + dy * dy) < d.r + o.r + 3.0) clear = false;
        }
        if (clear) drops.push_back(d);
    }
    Pixels px(N * N);
    std::vector<double> wet(N * N, 0.0), shadow(N * N, 0.0);
    for (const Drop& d : drops) {
        if (d.r < 5.0) continue;  // the big ones ran down and left a trail above them
        for (int y = 0; y < N; y++) {
            for (int x = 0; x < N; x++) {
                double dx = WrapDx(x + 0.5 - d.x), dy = y + 0.5 - d.y;
                double halfWidth = d.r * 0.45 * (1.0 + dy / 60.0);
                if (dy < 0 && dy > -d.r * 5.0 && std::fabs(dx) < halfWidth) wet[y * N + x] = 1.0;
            }
        }
    }
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            double n = Fractal(x, y * 0.35, 8, 4, 5);
            double t = 0.22 + 0.38 * n + 0.08 * Fractal(x, y, 32, 2, 9);
            if (wet[y * N + x] > 0.0) t = t * 0.72 + 0.02;
            for (const Drop& d : drops) {
                double dx = WrapDx(x + 0.5 - d.x - 1.2), dy = y + 0.5 - d.y - 1.6;
                if (dx * dx + dy * dy * 0.8 < d.r * d.r) t *= 0.6;
            }
            px[y * N + x] = GameRamp::kSlate.Dithered(t, x, y);
        }
    }
    for (const Drop& d : drops) {
        double rx = d.r, ry = d.r * 1.12;
        for (int y = int(d.y - ry - 2); y <= int(d.y + ry + 2); y++) {
            if (y < 0 || y >= N) continue;
            for (int xi = int(d.x - rx - 2); xi <= int(d.x + rx + 2); xi++) {
                int x = ((xi % N) + N) % N;
                double u = WrapDx(xi + 0.5 - d.x) / rx, v = (y + 0.5 - d.y) / ry;
                // A drop narrows a little toward its top.
                double uu = u / (1.0 + 0.18 * v);
                double q = uu * uu + v * v;
                if (q >= 1.0) continue;
                double t;
                if (q > 0.72) {
                    t = 0.10 + 0.25 * (v + 1.0) * 0.5;  // the dark rim, lighter at the bottom
                } else {
                    t = 0.32 + 0.42 * (v + 1.0) * 0.5 + 0.15 * uu;  // light gathering in the belly
                }
                double hx = uu + 0.38, hy = v + 0.42;
                if (hx * hx + hy * hy < 0.055 + 0.02 / d.r) t = 1.0;  // the highlight
                double cx = uu - 0.2, cy = v - 0.55;
                if (cx * cx * 0.5 + cy * cy < 0.02) t = std::max(t, 0.85);  // the caustic glint
                px[y * N + x] = GameRamp::kWater.At(t);
            }
        }
    }
    return px;
}

// The star field of the exit walls: a deep violet nebula scattered with stars, a few large
// flaring ones, between glowing gold bands along the top and the bottom.
Pixels PaintStars() {
    Pixels px(N * N);
    for (int y = 0; y < N; y++) {
        for (int x = 0; x < N; x++) {
            double cloud = Fractal(x, y, 4, 5, 31);
            double wisps = Fractal(x, y, 8, 3, 41);
            double t = 0.08 + 0.9 * std::pow(Clamp01((cloud - 0.35) * 1.9), 1.6) + 0.12 * (wisps - 0.5);
            px[y * N + x] = GameRamp::kSpace.Dithered(t, x, y);
        }
    }
    Lcg rng{9001u};
    for (int k = 0; k < 260; k++) {
        int x = int(rng.Unit() * N), y = 8 + int(rng.Unit() * (N - 16));
        double b = rng.Unit();
        int level = b < 0.5 ? 0 : b < 0.8 ? 1 : b < 0.93 ? 2 : 3;
        if (level == 3 && rng.Unit() < 0.5) level = 4;
        px[y * N + x] = uint8_t(GameRamp::kStarlight.first + level);
    }
    // Bright stars with a small cross, and a few large ones with long flares.
    for (int k = 0; k < 22; k++) {
        int x = int(rng.Unit() * N), y = 12 + int(rng.Unit() * (N - 24));
        bool large = k < 5;
        int arm = large ? 5 : 1;
        uint8_t core = uint8_t(GameRamp::kStarlight.first + (k % 3 == 0 ? 4 : 3));
        for (int a = 1; a <= arm; a++) {
            uint8_t c = uint8_t(GameRamp::kStarlight.first + std::max(0, 2 - (a - 1) * 2 / std::max(1, arm - 1)));
            if (!large) c = uint8_t(GameRamp::kStarlight.first + 1);
            px[y * N + (x + a) % N] = c;
            px[y * N + (x - a + N) % N] = c;
            if (y + a < N - 8) px[(y + a) * N + x] = c;
            if (y - a >= 8) px[(y - a) * N + x] = c;
        }
        if (large) {
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) px[(y + dy) * N + (x + dx + N) % N] = GameRamp::kStarlight.At(0.5);
        }
        px[y * N + x] = core;
    }
    // The glowing gold frame: bright bands with a row of diamonds, fading into the sky.
    for (int k = 0; k < 10; k++) {
        for (int x = 0; x < N; x++) {
            double t;
            if (k < 7) {
                int dx = std::abs((x % 16) - 8);
                bool diamond = (k >= 1 && k <= 5) && dx + std::abs(k - 3) <= 2;
                t = diamond ? 1.0 : (k == 0 || k == 6) ? 0.75 : 0.45;
            } else {
                t = 0.38 - (k - 7) * 0.13;
            }
            uint8_t c = GameRamp::kGold.Dithered(t, x, k);
            if (k >= 7 && ((x + k) & 1)) continue;  // the glow thins out into the stars
            px[k * N + x] = c;
            px[(N - 1 - k) * N + x] = c;
        }
    }
    return px;
}

Pixels HalveLevel(const Pixels& level, int size) {
    const Palette& pal = GamePalette();
    int half = size / 2;
    Pixels out(half * half);
    for (int y = 0; y < half; y++) {
        for (int x = 0; x < half; x++) {
            Rgb sum{0, 0, 0};
            for (int k = 0; k < 4; k++) {
                Rgb c = ColourOf(pal[level[(2 * y + k / 2) * size + 2 * x + k % 2]]);
                sum.r += c.r;
                sum.g += c.g;
                sum.b += c.b;
            }
            out[y * half + x] = NearestTextureColour(Rgb{(sum.r + 2) / 4, (sum.g + 2) / 4, (sum.b + 2) / 4});
        }
    }
    return out;
}

Pixels BuildChromeMipChain(const Pixels& chrome) {
    Pixels sheet(kMipWidth * kMipHeight, GameColour::kBlack);
    for (int y = 0; y < N; y++) std::copy(&chrome[y * N], &chrome[y * N] + N, &sheet[y * kMipWidth]);
    Pixels level = chrome;
    int size = N, top = 0;
    while (size > 1) {
        level = HalveLevel(level, size);
        size /= 2;
        for (int y = 0; y < size; y++)
            std::copy(&level[y * size], &level[y * size] + size, &sheet[(top + y) * kMipWidth + N]);
        top += size;
    }
    return sheet;
}
