// Compares a window dump (the X window dump format xwd writes) with an 8-bit BMP picture, pixel
// by pixel over the picture's area, at the window's own size.
//   brindlemoor-compare-dump DUMP.xwd PICTURE.bmp [TOLERANCE]
// Exit code 0: every pixel within TOLERANCE (default 3) per colour channel; 1: they differ
// (the first differences are printed); 2: a file could not be read.
#include "picture_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DUMP.xwd PICTURE.bmp [TOLERANCE]\n", argv[0]);
        return 2;
    }
    int tolerance = argc > 3 ? std::atoi(argv[3]) : 3;
    Picture window, expected;
    std::string why;
    if (!ReadWindowDump(argv[1], window, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 2;
    }
    if (!ReadBitmap(argv[2], expected, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], why.c_str());
        return 2;
    }
    if (window.width < expected.width || window.height < expected.height) {
        std::printf("window is %d x %d, smaller than the %d x %d picture\n", window.width, window.height,
                    expected.width, expected.height);
        return 1;
    }
    long differing = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Rgb& seen = window.At(x, y);
            const Rgb& wanted = expected.At(x, y);
            if (ChannelDifference(seen, wanted) <= tolerance) continue;
            if (differing < 5)
                std::printf("pixel (%d, %d): window %d,%d,%d, picture %d,%d,%d\n", x, y, seen.red, seen.green,
                            seen.blue, wanted.red, wanted.green, wanted.blue);
            ++differing;
        }
    }
    if (differing > 0) {
        std::printf("%ld of %d pixels differ by more than %d\n", differing, expected.width * expected.height,
                    tolerance);
        return 1;
    }
    std::printf("window matches the %d x %d picture\n", expected.width, expected.height);
    return 0;
}
