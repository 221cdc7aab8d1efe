// Reading 8-bit BMP files (uncompressed and RLE8) into top-down BitmapRecords, and the two
// file helpers the kit's loaders share: the load-error text and reading a whole file.
//
// Every size and offset in the file is checked against the bytes actually there before it is
// used, so a damaged file is refused with a short reason and is never read past its end.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/contract/display.h"
#include "platform/contract/kit.h"
#include "platform/files/little_endian.h"
#include "platform/kit/kit_internal.h"
#include "platform/os/os.h"

namespace {

// The one reason text shared by the kit's loaders; each new reason overwrites the last, and a
// longer one is cut to 159 characters.
char loadError[160] = "";

// Largest bitmap we accept: the game shows no picture larger than its screen.
constexpr int64_t kMaxWidth = screenWidth;
constexpr int64_t kMaxHeight = screenHeight;
// Largest BMP file LoadBitmapFile reads.
constexpr unsigned long kMaxBitmapFileBytes = 128ul * 1024ul * 1024ul;

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;

// Lack of memory is kept apart from a bad file because LoadBitmapFile reports the two as different
// kit results.
enum class Outcome { ok, bad, noMemory };

// Writes a reason into the caller's buffer (when there is one) and returns the outcome.
Outcome Fail(char* why, size_t whySize, Outcome outcome, const char* format, ...) {
    if (why && whySize > 0) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(why, whySize, format, args);
        va_end(args);
    }
    return outcome;
}

// Expands an RLE8 stream into pixels (bottom row of the picture first, as the file stores it).
// pixels is width * height zeroed bytes, top row first; what the stream skips stays 0.
Outcome DecodeRle8(const uint8_t* in, size_t inSize, int32_t width, int32_t height, uint8_t* pixels, char* why,
                   size_t whySize) {
    // at never passes inSize, since each advance follows a check of the bytes left; inSize - at
    // therefore can't wrap around.
    size_t at = 0;
    int64_t x = 0;
    int64_t y = 0;  // rows counted from the bottom of the picture
    for (;;) {
        if (inSize - at < 2)
            return Fail(why, whySize, Outcome::bad, "RLE8 data runs out before the end-of-bitmap mark");
        const uint8_t count = in[at];
        const uint8_t value = in[at + 1];
        at += 2;
        if (count > 0) {
            // A run of count pixels of one colour.
            if (y >= height) return Fail(why, whySize, Outcome::bad, "RLE8 data runs past the end of the image");
            // A run never wraps into the next row. In a row 10 wide with x at 8, a count of 2
            // fills the row and leaves x at 10, while a count of 3 is refused; only an end of line
            // or a later delta to another row lets drawing go on.
            if (x + count > width) return Fail(why, whySize, Outcome::bad, "RLE8 run runs past the end of a row");
            // Turns the row counted from the bottom into one counted from the top: with height
            // 200, y 0 lands in row 199 and y 199 in row 0.
            std::memset(pixels + size_t(height - 1 - y) * size_t(width) + size_t(x), value, count);
            x += count;
            continue;
        }
        // A count of 0 makes the second byte a command instead of a colour.
        switch (value) {
            case 0:  // end of line
                x = 0;
                // y may reach or pass height here without an error, so a stream can end its last
                // row before the end-of-bitmap mark. The next run or literal is what gets refused.
                y++;
                break;
            case 1:  // end of bitmap
                return Outcome::ok;
            case 2: {  // move right dx and up dy
                if (inSize - at < 2) return Fail(why, whySize, Outcome::bad, "RLE8 data runs out inside a delta");
                const uint8_t dx = in[at];
                const uint8_t dy = in[at + 1];
                at += 2;
                // Landing exactly on the edge (x equal to width, or y equal to height) is allowed,
                // because a delta writes nothing and the next run or literal checks the position
                // again.
                if (x + dx > width || y + dy > height)
                    return Fail(why, whySize, Outcome::bad, "RLE8 delta moves past the end of the image");
                x += dx;
                y += dy;
                break;
            }
            default: {  // value literal pixels follow, padded to a whole number of 16-bit words
                // Three literal pixels take 4 bytes in the stream, four take 4 as well. Only value
                // bytes are copied and counted in x, while at skips the padding too.
                const size_t padded = size_t(value) + (value & 1u);
                if (inSize - at < padded)
                    return Fail(why, whySize, Outcome::bad, "RLE8 data runs out inside a literal run");
                if (y >= height) return Fail(why, whySize, Outcome::bad, "RLE8 data runs past the end of the image");
                if (x + value > width) return Fail(why, whySize, Outcome::bad, "RLE8 run runs past the end of a row");
                std::memcpy(pixels + size_t(height - 1 - y) * size_t(width) + size_t(x), in + at, value);
                x += value;
                at += padded;
                break;
            }
        }
    }
}

// Checks the whole header before allocating anything, then unpacks the pixels and the palette into
// fresh blocks. On success the caller owns the record and frees it with UnloadBitmap; on failure
// *result stays null, nothing stays allocated, and why (when given) holds the reason. The order of
// the checks matters: later sums and subtractions rely on the limits set by earlier ones.
Outcome Decode(const uint8_t* data, size_t size, int loadPalette, BitmapRecord** result, char* why, size_t whySize) {
    *result = nullptr;
    if (!data || size < 2 || data[0] != 'B' || data[1] != 'M')
        return Fail(why, whySize, Outcome::bad, "not a BMP file");
    // File header (14 bytes) and the size of the info header after it.
    if (size < 18) return Fail(why, whySize, Outcome::bad, "truncated header");
    const uint32_t pixelOffset = ReadLe32(data + 10);
    const uint32_t headerSize = ReadLe32(data + 14);
    if (headerSize == 12)
        return Fail(why, whySize, Outcome::bad, "old 12-byte core header; a 40-byte or later header is needed");
    if (headerSize < 40) return Fail(why, whySize, Outcome::bad, "malformed header (%u bytes)", unsigned(headerSize));
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return Fail(why, whySize, Outcome::bad, "unknown header of %u bytes", unsigned(headerSize));
    // Once this has passed, the reads from info below, which stay within its first 40 bytes, are
    // inside the data.
    if (size < 14 + size_t(headerSize)) return Fail(why, whySize, Outcome::bad, "truncated header");

    // The fields we use sit in the first 40 bytes, the same in every accepted header size.
    const uint8_t* info = data + 14;
    const int64_t width = int32_t(ReadLe32(info + 4));
    // The cast brings back the sign, as a negative height marks rows stored top first. It is held
    // in 64 bits so that negating even the lowest 32-bit value can't overflow.
    const int64_t fileHeight = int32_t(ReadLe32(info + 8));
    const uint16_t planes = ReadLe16(info + 12);
    const uint16_t bitCount = ReadLe16(info + 14);
    const uint32_t compression = ReadLe32(info + 16);
    const uint32_t colorsUsed = ReadLe32(info + 32);

    if (planes != 1) return Fail(why, whySize, Outcome::bad, "malformed header (%u planes)", unsigned(planes));
    if (bitCount != 8) return Fail(why, whySize, Outcome::bad, "%u bits per pixel; 8 needed", unsigned(bitCount));
    if (compression != kCompressionNone && compression != kCompressionRle8)
        return Fail(why, whySize, Outcome::bad, "compressed (type %u); only uncompressed and RLE8 are supported",
                    unsigned(compression));
    const bool topDown = fileHeight < 0;
    const int64_t height = topDown ? -fileHeight : fileHeight;
    if (width <= 0) return Fail(why, whySize, Outcome::bad, "width %lld", static_cast<long long>(width));
    if (height == 0) return Fail(why, whySize, Outcome::bad, "height 0");
    // Width and height are bounded before they are multiplied into buffer sizes further down.
    if (width > kMaxWidth)
        return Fail(why, whySize, Outcome::bad, "width %lld; at most %lld (the screen's)",
                    static_cast<long long>(width), static_cast<long long>(kMaxWidth));
    if (height > kMaxHeight)
        return Fail(why, whySize, Outcome::bad, "height %lld; at most %lld (the screen's)",
                    static_cast<long long>(height), static_cast<long long>(kMaxHeight));
    if (topDown && compression == kCompressionRle8)
        return Fail(why, whySize, Outcome::bad, "top-down RLE8 bitmap; RLE8 rows must be stored bottom-up");

    // The palette follows the info header; colorsUsed 0 means a full 256 entries.
    const uint32_t paletteCount = colorsUsed == 0 ? 256u : colorsUsed;
    if (paletteCount > 256) return Fail(why, whySize, Outcome::bad, "palette of %u entries", unsigned(paletteCount));
    const size_t paletteStart = 14 + size_t(headerSize);
    // With a 40-byte header and 256 entries this is 14 + 40 + 1024 = 1078, the lowest pixel offset
    // accepted for such a file. A gap between palette and pixels is allowed.
    const size_t paletteEnd = paletteStart + size_t(paletteCount) * 4;
    if (paletteEnd > size) return Fail(why, whySize, Outcome::bad, "palette past the end of the file");

    if (pixelOffset > size) return Fail(why, whySize, Outcome::bad, "pixel data offset past the end of the file");
    if (pixelOffset < paletteEnd)
        return Fail(why, whySize, Outcome::bad, "pixel data offset %u inside the header or palette",
                    unsigned(pixelOffset));
    // Rows in an uncompressed file are padded to a multiple of 4 bytes: a width of 5 takes 8
    // bytes, a width of 8 takes 8.
    const size_t rowBytes = (size_t(width) + 3u) & ~size_t(3u);
    // The subtraction can't wrap, as pixelOffset was held to size above. Only uncompressed data
    // has a length known in advance; RLE8 data is checked while it is decoded.
    if (compression == kCompressionNone && size - pixelOffset < rowBytes * size_t(height))
        return Fail(why, whySize, Outcome::bad, "truncated pixel data");
    if (compression == kCompressionRle8 && pixelOffset == size)
        return Fail(why, whySize, Outcome::bad, "pixel data offset past the end of the file");

    // The file is sound as far as the header goes: build the record.
    BitmapRecord* bitmap = static_cast<BitmapRecord*>(std::calloc(1, sizeof(BitmapRecord)));
    // Zeroed memory is needed here: DecodeRle8 leaves the pixels its stream skips untouched, and
    // they must read as colour 0.
    uint8_t* pixels = static_cast<uint8_t*>(std::calloc(size_t(width) * size_t(height), 1));
    // Always 256 entries, however few the file has, so that each possible pixel value has one;
    // those the file leaves out stay zero.
    PaletteEntry* palette = loadPalette ? static_cast<PaletteEntry*>(std::calloc(256, sizeof(PaletteEntry))) : nullptr;
    // Any of the three may have failed; free accepts null, so one branch releases whichever were
    // obtained.
    if (!bitmap || !pixels || (loadPalette && !palette)) {
        std::free(bitmap);
        std::free(pixels);
        std::free(palette);
        return Fail(why, whySize, Outcome::noMemory, "out of memory for a %lld x %lld bitmap",
                    static_cast<long long>(width), static_cast<long long>(height));
    }

    const uint8_t* in = data + pixelOffset;
    if (compression == kCompressionNone) {
        for (int64_t row = 0; row < height; row++) {
            // In a picture 3 rows high stored bottom first, file row 0 goes to row 2 and file row
            // 2 to row 0. The copy takes width bytes of each rowBytes, which drops the padding.
            const int64_t outRow = topDown ? row : height - 1 - row;
            std::memcpy(pixels + size_t(outRow) * size_t(width), in + size_t(row) * rowBytes, size_t(width));
        }
    } else {
        Outcome rle = DecodeRle8(in, size - pixelOffset, int32_t(width), int32_t(height), pixels, why, whySize);
        // DecodeRle8 has already written its reason into why, so the outcome is passed on as it
        // is. A half-drawn picture is not kept.
        if (rle != Outcome::ok) {
            std::free(bitmap);
            std::free(pixels);
            std::free(palette);
            return rle;
        }
    }

    if (palette) {
        const uint8_t* entry = data + paletteStart;
        // Bounded by paletteCount, which was checked against both the 256 entries allocated and
        // the end of the file.
        for (uint32_t i = 0; i < paletteCount; i++, entry += 4) {
            palette[i].blue = entry[0];
            palette[i].green = entry[1];
            palette[i].red = entry[2];
            palette[i].reserved = entry[3];
        }
    }

    bitmap->width = int32_t(width);
    bitmap->height = int32_t(height);
    bitmap->bitsPerPixel = 8;
    // The same as the width, because the rows were packed without the file's padding.
    bitmap->bytesPerLine = int32_t(width);
    bitmap->surface = pixels;
    bitmap->palette = palette;
    *result = bitmap;
    return Outcome::ok;
}

}  // namespace

// A null reason clears the text, just as an empty one does.
void KitSetLoadError(const char* why) { std::snprintf(loadError, sizeof loadError, "%s", why ? why : ""); }

// Returns the shared buffer itself: the text changes with the next reason set, so a caller that
// needs it longer must copy it.
const char* LastLoadError() { return loadError; }

// Measures the file, checks the length against maxSize, then reads it in one go. On success the
// caller owns *data and releases it with free; on failure *data is null, *size is 0, and both the
// load error and the kit result are set.
bool KitReadFile(const char* path, unsigned char** data, unsigned long* size, unsigned long maxSize) {
    *data = nullptr;
    *size = 0;
    FILE* file = path ? OpenFile(path, "rb") : nullptr;
    if (!file) {
        KitSetLoadError("cannot be opened");
        KitSetResult(kitBadFile);
        return false;
    }
    long length = -1;
    // length stays -1 when the seek fails, so a failed seek and a failed ftell are caught by the
    // same test below.
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        KitSetLoadError("cannot be read");
        KitSetResult(kitBadFile);
        return false;
    }
    // Negative lengths were refused above, so the cast to unsigned keeps the value.
    if (static_cast<unsigned long>(length) > maxSize) {
        std::fclose(file);
        char why[96];
        std::snprintf(why, sizeof why, "file of %ld bytes; at most %lu allowed", length, maxSize);
        KitSetLoadError(why);
        KitSetResult(kitBadFile);
        return false;
    }
    // malloc may return null for 0 bytes, which would look like a lack of memory; an empty file
    // gets a block of 1 byte instead.
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(length > 0 ? size_t(length) : 1u));
    if (!bytes) {
        std::fclose(file);
        KitSetLoadError("out of memory");
        KitSetResult(kitNoMemory);
        return false;
    }
    const size_t got = std::fread(bytes, 1, size_t(length), file);
    // One more byte means the file grew while we read it; a short read means it is unreadable.
    const bool complete = got == size_t(length) && std::fgetc(file) == EOF && !std::ferror(file);
    std::fclose(file);
    if (!complete) {
        std::free(bytes);
        KitSetLoadError("cannot be read");
        KitSetResult(kitBadFile);
        return false;
    }
    *data = bytes;
    *size = static_cast<unsigned long>(length);
    return true;
}

// For bytes already in memory. It drops the outcome, so a caller learns of a failure from the null
// result and from why; the shared load error and the kit result are left alone.
BitmapRecord* DecodeBitmap(const uint8_t* data, size_t size, int loadPalette, char* why, size_t whySize) {
    BitmapRecord* bitmap = nullptr;
    Decode(data, size, loadPalette, &bitmap, why, whySize);
    return bitmap;
}

// Frees the three blocks that Decode allocates. The palette is null when the bitmap was loaded
// without one, which free accepts.
void UnloadBitmap(BitmapRecord* bitmap) {
    if (!bitmap) return;
    std::free(bitmap->surface);
    std::free(bitmap->palette);
    std::free(bitmap);
}

// Looks among the built-in files first, and searches for a path only when there is no match.
// Either way the caller gets its own block to release with free, so it needn't know where the
// bytes came from.
bool KitReadArtworkFile(const char* name, const char* folder, unsigned long maxSize, unsigned char** data,
                        unsigned long* size) {
    if (const BuiltInArtworkFile* file = FindBuiltInArtwork(name, folder)) {
        *data = static_cast<unsigned char*>(std::malloc(file->size > 0 ? file->size : 1u));
        *size = 0;
        // Both failures share this branch; when a file is too large, that is the reason given,
        // whether or not the allocation worked.
        if (*data == nullptr || file->size > maxSize) {
            std::free(*data);
            *data = nullptr;
            KitSetLoadError(file->size > maxSize ? "file too large" : "out of memory");
            KitSetResult(file->size > maxSize ? kitBadFile : kitNoMemory);
            return false;
        }
        std::memcpy(*data, file->data, file->size);
        *size = static_cast<unsigned long>(file->size);
        return true;
    }
    std::string path;
    const char* why = "";
    // FindArtworkPath supplies the reason through why, which then becomes the load error.
    if (!name || !FindArtworkPath(name, folder, &path, &why)) {
        *data = nullptr;
        *size = 0;
        KitSetLoadError(why);
        KitSetResult(kitNotFound);
        return false;
    }
    return KitReadFile(path.c_str(), data, size, maxSize);  // sets the reason when it fails
}

BitmapRecord* LoadBitmapFile(const char* name, int loadPalette) {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // On failure the load error and the kit result have already been set, so null is all that is
    // left to return.
    if (!KitReadArtworkFile(name, "BITMAPS", kMaxBitmapFileBytes, &data, &size)) return nullptr;
    char why[160] = "";
    BitmapRecord* bitmap = nullptr;
    // Calls Decode rather than DecodeBitmap because the outcome is needed to choose the kit result
    // below.
    const Outcome outcome = Decode(data, size, loadPalette, &bitmap, why, sizeof why);
    // The record holds copies of its pixels and palette, so the file's bytes can go whether or not
    // decoding worked.
    std::free(data);
    if (outcome != Outcome::ok) {
        KitSetLoadError(why);
        KitSetResult(outcome == Outcome::noMemory ? kitNoMemory : kitBadFile);
        return nullptr;
    }
    // Clears the reason left by an earlier failure, so that LastLoadError is empty after a
    // successful load.
    KitSetLoadError("");
    return bitmap;
}
