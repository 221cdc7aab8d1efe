// Compares a front end's screenshot (a PNG of the core's picture) with a frame the replay tool
// dumped (an 8-bit BMP), pixel for pixel and exactly.
//   brindlemoor-compare-screenshot SHOT.png FRAME.bmp
// Exit code 0: the same size and every pixel the same; 1: they differ (the first differences are
// printed); 2: a file could not be read.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../picture_files.h"

namespace {

bool ReadPng(const char* path, Picture& picture, std::string& why) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        why = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rows(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr)) {
        why = image.message;
        return false;
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.pixels.resize(size_t(image.width) * image.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = {rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SHOT.png FRAME.bmp\n", argv[0]);
        return 2;
    }
    Picture shot, frame;
    std::string why;
    if (!ReadPng(argv[1], shot, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 2;
    }
    if (!ReadBitmap(argv[2], frame, why)) {
        std::fprintf(stderr, "%s: %s\n", argv[2], why.c_str());
        return 2;
    }
    if (shot.width != frame.width || shot.height != frame.height) {
        std::printf("%s is %d x %d, %s %d x %d\n", argv[1], shot.width, shot.height, argv[2], frame.width,
                    frame.height);
        return 1;
    }
    int differing = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const Rgb &got = shot.At(x, y), &want = frame.At(x, y);
            if (ChannelDifference(got, want) == 0) continue;
            if (++differing <= 5) {
                std::printf("(%d, %d): %d %d %d, expected %d %d %d\n", x, y, got.red, got.green, got.blue, want.red,
                            want.green, want.blue);
            }
        }
    }
    if (differing > 0) std::printf("%d pixels differ\n", differing);
    return differing > 0 ? 1 : 0;
}
