// Median-cut palette choice over a 5-bit-per-channel histogram, then nearest-entry mapping
// with a 4 x 4 ordered dither.
#include "colour_quantiser.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Turns a float picture into palette indices in three stages: count the colours in coarse bins,
// split the bins into at most 256 boxes, then match each dithered pixel to the nearest box
// average. Boxes are ranges in one shared bin list, and a box's position in its list becomes its
// palette index. The bins keep sums of the original values, so averages are finer than the 5-bit
// keys.
struct Bin {
    int key;  // 15-bit colour
    double count, r, g, b;
};

struct Box {
    // Half open: last is one past the final bin, so last - first is the number of bins.
    int first, last;  // range in the bin list
    double count;
    int range[3];
};

// Axis 0 is red, 1 green, 2 blue. Red 255, green 128, blue 0 gives the key 31 << 10 | 16 << 5 =
// 32256, and axis 1 reads 16 back from it.
int Channel(int key, int axis) { return (key >> (10 - 5 * axis)) & 31; }

void Measure(const std::vector<Bin>& bins, Box& box) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    box.count = 0;
    for (int i = box.first; i < box.last; i++) {
        box.count += bins[i].count;
        for (int a = 0; a < 3; a++) {
            lo[a] = std::min(lo[a], Channel(bins[i].key, a));
            hi[a] = std::max(hi[a], Channel(bins[i].key, a));
        }
    }
    for (int a = 0; a < 3; a++) box.range[a] = hi[a] - lo[a];
}

// Rounds before limiting: 127.5 becomes 128, 260.2 becomes 255 and -3 becomes 0.
int Clamp255(float v) { return std::max(0, std::min(255, int(std::lround(v)))); }

}  // namespace

void QuantisePicture(const std::vector<Colour>& picture, int width, Palette& palette, std::vector<uint8_t>& indices) {
    std::vector<Bin> table(32768);
    for (int k = 0; k < 32768; k++) table[k] = Bin{k, 0, 0, 0, 0};
    for (const Colour& c : picture) {
        int key = (Clamp255(c.r) >> 3) << 10 | (Clamp255(c.g) >> 3) << 5 | (Clamp255(c.b) >> 3);
        Bin& b = table[key];
        b.count += 1;
        b.r += c.r;
        b.g += c.g;
        b.b += c.b;
    }
    std::vector<Bin> bins;
    for (const Bin& b : table)
        if (b.count > 0) bins.push_back(b);

    std::vector<Box> boxes;
    Box all{0, int(bins.size()), 0, {0, 0, 0}};
    Measure(bins, all);
    boxes.push_back(all);
    while (boxes.size() < 256) {
        // Split the box that covers the most pixels times its widest spread.
        int best = -1;
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); i++) {
            const Box& b = boxes[i];
            // A single bin cannot be divided. Two or more have different keys, so their spread is
            // at least 1 and their score above zero; the loop therefore ends early only when no
            // box can be split.
            if (b.last - b.first < 2) continue;
            int spread = std::max(b.range[0], std::max(b.range[1], b.range[2]));
            // The root keeps large flat areas from taking all the splits: 10000 pixels with spread
            // 4 score 400, 900 pixels with spread 20 score 600.
            double score = std::sqrt(b.count) * spread;
            if (score > bestScore) {
                bestScore = score;
                best = int(i);
            }
        }
        if (best < 0) break;
        Box box = boxes[best];
        int axis = box.range[0] >= box.range[1] && box.range[0] >= box.range[2] ? 0
                   : box.range[1] >= box.range[2]                               ? 1
                                                                                : 2;
        // Only this box's slice is reordered, so the ranges of the other boxes stay valid. The key
        // settles ties and makes the result repeatable.
        std::sort(bins.begin() + box.first, bins.begin() + box.last, [axis](const Bin& a, const Bin& b) {
            int ca = Channel(a.key, axis), cb = Channel(b.key, axis);
            return ca != cb ? ca < cb : a.key < b.key;
        });
        double half = box.count / 2, running = 0;
        int cut = box.first + 1;
        // Stopping before the last bin leaves the upper box at least one. Counts 1, 1, 8 have half
        // = 5, which is not reached, so the cut falls before the 8.
        for (int i = box.first; i < box.last - 1; i++) {
            running += bins[i].count;
            cut = i + 1;
            if (running >= half) break;
        }
        Box lower{box.first, cut, 0, {0, 0, 0}}, upper{cut, box.last, 0, {0, 0, 0}};
        Measure(bins, lower);
        Measure(bins, upper);
        boxes[best] = lower;
        boxes.push_back(upper);
    }

    palette = Palette{};
    std::vector<std::array<int, 3>> entries;
    for (size_t i = 0; i < boxes.size(); i++) {
        double n = 0, r = 0, g = 0, b = 0;
        for (int k = boxes[i].first; k < boxes[i].last; k++) {
            n += bins[k].count;
            r += bins[k].r;
            g += bins[k].g;
            b += bins[k].b;
        }
        std::array<int, 3> e{Clamp255(float(r / n)), Clamp255(float(g / n)), Clamp255(float(b / n))};
        entries.push_back(e);
        // Blue is stored first, while e holds red first.
        palette[i] = PaletteEntry{uint8_t(e[2]), uint8_t(e[1]), uint8_t(e[0]), 0};
    }

    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<int16_t> cache(1 << 18, -1);  // 6 bits per channel
    indices.resize(picture.size());
    for (size_t p = 0; p < picture.size(); p++) {
        int x = int(p % size_t(width)), y = int(p / size_t(width));
        // The offset runs from -6.75 for matrix value 0 to 6.75 for 15 and averages zero over a 4
        // x 4 block, so overall brightness holds.
        float d = (kBayer[y & 3][x & 3] - 7.5f) * 0.9f;
        int r = Clamp255(picture[p].r + d), g = Clamp255(picture[p].g + d), b = Clamp255(picture[p].b + d);
        int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
        if (cache[key] < 0) {
            // Measuring from the middle of the 4-wide cell (201 gives 202) makes the cached answer
            // independent of which pixel asks first.
            int cr = (r & ~3) + 2, cg = (g & ~3) + 2, cb = (b & ~3) + 2;
            long bestD = -1;
            int best = 0;
            for (size_t i = 0; i < entries.size(); i++) {
                long dr = entries[i][0] - cr, dg = entries[i][1] - cg, db = entries[i][2] - cb;
                // Green differences weigh most and blue least: being 10 off costs 400 in green,
                // 300 in red, 200 in blue.
                long dist = dr * dr * 3 + dg * dg * 4 + db * db * 2;
                if (bestD < 0 || dist < bestD) {
                    bestD = dist;
                    best = int(i);
                }
            }
            cache[key] = int16_t(best);
        }
        indices[p] = uint8_t(cache[key]);
    }
}
