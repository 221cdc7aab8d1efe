/*
 * Encodes pixels to PNG with libpng, collecting the output in a vector before anything reaches a
 * file. WritePng turns palette indices into RGB, has EncodePng compress them and then writes the
 * finished bytes. libpng calls back into AppendBytes for output and into Fail for errors, which
 * jumps back into EncodePng.
 */
#include "platform/files/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/os.h"

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng requires that its error handler does not return. The message is kept in EncodePng's error
// string first, since the jump abandons the libpng call that failed.
void Fail(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

bool EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels, std::vector<uint8_t>& out,
               std::string& error, int compressionLevel) {
    out.clear();
    // The size must match exactly, because the row pointers made below are computed from width,
    // height and channels: 2 x 2 pixels of 3 channels need 12 bytes.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() != size_t(width) * size_t(height) * size_t(channels)) {
        error = "PNG: the pixels do not match a " + std::to_string(width) + " x " + std::to_string(height) +
                " picture of " + std::to_string(channels) + " channels";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, Fail, IgnoreWarning);
    if (!png) {
        error = "PNG: libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Made before setjmp, so that a jump back does not skip its destructor.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // libpng reports errors by a long jump: nothing with a destructor is made between here and the
    // last libpng call.
    if (!info || setjmp(png_jmpbuf(png))) {
        // After a jump the string holds Fail's message; it can be empty when only the info struct
        // could not be made.
        if (error.empty()) error = "libpng could not start";
        error = "PNG: " + error;
        png_destroy_write_struct(&png, &info);
        // Part of the PNG may already have been appended when the error came.
        out.clear();
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (compressionLevel >= 0) png_set_compression_level(png, compressionLevel);
    // libpng's row type is not const, but writing only reads the rows.
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(pixels.data() + size_t(y) * size_t(width) * size_t(channels));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(std::FILE* file, int width, int height, const uint8_t* pixels, const PaletteEntry* palette) {
    if (file == nullptr || pixels == nullptr || palette == nullptr || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    // An index byte can be 0 to 255, so the palette needs all 256 entries.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        const PaletteEntry& colour = palette[pixels[i]];
        rgb[3 * i] = colour.red;
        rgb[3 * i + 1] = colour.green;
        rgb[3 * i + 2] = colour.blue;
    }
    std::vector<uint8_t> png;
    std::string error;
    if (!EncodePng(width, height, 3, rgb, png, error)) return false;
    // Flushing brings out errors that buffered bytes would otherwise meet only after this returned
    // true.
    return WriteAll(file, png.data(), png.size()) && std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool PngEncoderPresent() { return true; }
