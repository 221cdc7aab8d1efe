// brindlemoor-screenshot FRAME.bmp OUT.png: turns a frame the replay tool dumped (640 x 480,
// 8-bit, with the palette in force) into the PNG the metainfo shows. Exits with 1 and a message,
// writing nothing, when the frame cannot be read or the PNG cannot be written.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artwork.h"
#include "platform/kit.h"
#include "png_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brindlemoor-screenshot FRAME.bmp OUT.png\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "brindlemoor-screenshot: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char why[128] = "";
    BitmapRecord* frame = DecodeBitmap(bytes.data(), bytes.size(), 1, why, sizeof why);
    if (!frame) {
        std::fprintf(stderr, "brindlemoor-screenshot: %s: %s\n", argv[1], why);
        return 1;
    }
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(frame->width) * size_t(frame->height) * 3);
    for (int32_t i = 0; i < frame->width * frame->height; ++i) {
        const PaletteEntry& c = frame->palette[frame->surface[i]];
        rgb.push_back(c.red);
        rgb.push_back(c.green);
        rgb.push_back(c.blue);
    }
    std::vector<uint8_t> png;
    std::string error;
    const bool encoded = EncodePng(frame->width, frame->height, 3, rgb, png, error);
    UnloadBitmap(frame);
    if (!encoded) {
        std::fprintf(stderr, "brindlemoor-screenshot: %s\n", error.c_str());
        return 1;
    }
    // Written whole under a temporary name, then moved into place.
    const std::string out = argv[2], part = out + ".part";
    std::ofstream file(part, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    file.close();
    if (!file || !RenameWithTheSystem(part, out)) {
        std::remove(part.c_str());
        std::fprintf(stderr, "brindlemoor-screenshot: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
