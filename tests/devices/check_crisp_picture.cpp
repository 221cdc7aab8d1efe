// Checks how the window shows a picture at a size that is not the picture's own: the picture in
// the largest centred box of its shape with black bars around, every game pixel an even block.
//   brindlemoor-check-crisp DUMP.xwd PICTURE.bmp
// Where the box is a whole multiple of the picture, each game pixel must be exactly an n x n
// block. Elsewhere the picture is blown up to the whole multiple that covers the box and filtered
// down to it: each window pixel may only be a game pixel or a blend of the game pixels on either
// side of one block's edge (nothing is smeared across a block), and there must be such blends at
// the edges (plain nearest neighbour has none, so its blocks come out of uneven widths). It prints
// how sharp the picture is: the share of the box's pixels that are exactly the game pixel under
// their centre. Exit 0 when it holds, 1 when not (the first faults are printed), 2 when a file
// cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "picture_files.h"

namespace {

constexpr int tolerance = 3;

struct Box {
    int x, y, width, height;
};

// The largest box of the picture's shape in the window, centred, in whole pixels rounded down.
Box Letterbox(int windowWidth, int windowHeight, int width, int height) {
    Box box{};
    if (1LL * windowWidth * height <= 1LL * windowHeight * width) {
        box.width = windowWidth;
        box.height = int(1LL * windowWidth * height / width);
    } else {
        box.height = windowHeight;
        box.width = int(1LL * windowHeight * width / height);
    }
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

// The game pixels a window pixel may draw on along one axis: those under the two texels of the
// blown-up picture nearest the window pixel's centre.
void Neighbours(int at, int boxStart, int boxSize, int multiple, int size, int& first, int& last) {
    const double texel = (at - boxStart + 0.5) * double(multiple * size) / boxSize - 0.5;
    const int below = std::max(0, int(std::floor(texel))), above = std::min(multiple * size - 1, below + 1);
    first = below / multiple;
    last = above / multiple;
}

bool Within(int value, int low, int high) { return value >= low - tolerance && value <= high + tolerance; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DUMP.xwd PICTURE.bmp\n", argv[0]);
        return 2;
    }
    Picture window, picture;
    std::string why;
    if (!ReadWindowDump(argv[1], window, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 2;
    }
    if (!ReadBitmap(argv[2], picture, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], why.c_str());
        return 2;
    }
    const Box box = Letterbox(window.width, window.height, picture.width, picture.height);
    // The smallest whole multiple that covers the box (the picture itself for a smaller box).
    const int multiple = std::max((box.width + picture.width - 1) / picture.width,
                                  (box.height + picture.height - 1) / picture.height);
    const bool whole = box.width == multiple * picture.width && box.height == multiple * picture.height;
    std::printf("window %d x %d: box %d x %d at (%d, %d), blown up %d times first%s\n", window.width, window.height,
                box.width, box.height, box.x, box.y, multiple, whole ? ", a whole multiple" : ", then filtered");

    long faults = 0, blends = 0, edges = 0, exact = 0;
    auto fault = [&](int x, int y, const Rgb& seen, const char* what) {
        if (faults++ < 5) std::printf("pixel (%d, %d) is %d,%d,%d: %s\n", x, y, seen.red, seen.green, seen.blue, what);
    };
    const Rgb black = {0, 0, 0};
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const Rgb& seen = window.At(x, y);
            if (x < box.x || x >= box.x + box.width || y < box.y || y >= box.y + box.height) {
                if (ChannelDifference(seen, black) > tolerance) fault(x, y, seen, "not black outside the box");
                continue;
            }
            const Rgb& own = picture.At(int((x - box.x + 0.5) * picture.width / box.width),
                                        int((y - box.y + 0.5) * picture.height / box.height));
            if (ChannelDifference(seen, own) == 0) ++exact;
            if (whole) {
                const Rgb& wanted = picture.At((x - box.x) / multiple, (y - box.y) / multiple);
                if (ChannelDifference(seen, wanted) > tolerance) fault(x, y, seen, "not its game pixel's colour");
                continue;
            }
            int left, right, top, bottom;
            Neighbours(x, box.x, box.width, multiple, picture.width, left, right);
            Neighbours(y, box.y, box.height, multiple, picture.height, top, bottom);
            const Rgb& a = picture.At(left, top);
            const Rgb& b = picture.At(right, top);
            const Rgb& c = picture.At(left, bottom);
            const Rgb& d = picture.At(right, bottom);
            auto inRange = [&](int v, int Rgb::*channel) {
                const int low = std::min({a.*channel, b.*channel, c.*channel, d.*channel});
                const int high = std::max({a.*channel, b.*channel, c.*channel, d.*channel});
                return Within(v, low, high);
            };
            if (!inRange(seen.red, &Rgb::red) || !inRange(seen.green, &Rgb::green) || !inRange(seen.blue, &Rgb::blue))
                fault(x, y, seen, "blends game pixels from beyond one block's edge");
            // At an edge between clearly different game pixels: is this one a blend of both?
            const int contrast = std::max({ChannelDifference(a, b), ChannelDifference(a, c), ChannelDifference(a, d)});
            if (contrast > 60) {
                ++edges;
                const int nearest = std::min({ChannelDifference(seen, a), ChannelDifference(seen, b),
                                              ChannelDifference(seen, c), ChannelDifference(seen, d)});
                if (nearest > 2 * tolerance) ++blends;
            }
        }
    }
    std::printf("%.1f %% of the box's pixels are exactly their game pixel\n",
                100.0 * double(exact) / (double(box.width) * box.height));
    if (!whole) {
        std::printf("%ld of %ld window pixels at strong block edges are blends\n", blends, edges);
        if (edges > 0 && blends == 0) {
            std::printf("no blends at the block edges: scaled by nearest neighbour alone, uneven blocks\n");
            ++faults;
        }
    }
    if (faults > 0) {
        std::printf("%ld faults\n", faults);
        return 1;
    }
    std::printf("the picture is shown crisply\n");
    return 0;
}
