#include "platform/files/png_encode.h"

#include <png.h>

#include <cctype>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/os/whole_file.h"

namespace {

// libpng reports errors by a long jump; everything the jump skips is owned outside this function.
bool WriteRows(std::FILE* file, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(std::FILE* file, int width, int height, const uint8_t* pixels, const PaletteEntry* palette) {
    if (file == nullptr || pixels == nullptr || palette == nullptr || width <= 0 || height <= 0) return false;
    std::vector<png_byte> rgb(size_t(width) * size_t(height) * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        png_bytep row = rgb.data() + size_t(y) * size_t(width) * 3;
        rows[size_t(y)] = row;
        const uint8_t* source = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const PaletteEntry& colour = palette[source[x]];
            row[3 * x] = colour.red;
            row[3 * x + 1] = colour.green;
            row[3 * x + 2] = colour.blue;
        }
    }
    if (!WriteRows(file, width, height, rows.data())) return false;
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool WritePngFile(const char* path, int width, int height, const uint8_t* pixels, const PaletteEntry* palette) {
    WholeFile file;
    if (!file.Open(path)) return false;
    if (WritePng(file.File(), width, height, pixels, palette)) return file.Commit();
    file.Abandon();
    return false;
}

bool IsPngPath(const char* path) {
    size_t length = std::strlen(path);
    if (length < 4) return false;
    const char* extension = path + length - 4;
    return extension[0] == '.' && std::tolower(static_cast<unsigned char>(extension[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(extension[2])) == 'n' &&
           std::tolower(static_cast<unsigned char>(extension[3])) == 'g';
}
