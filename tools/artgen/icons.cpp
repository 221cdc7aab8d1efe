#include "icons.h"
#include "platform/files/little_endian.h"

#include <algorithm>
#include <cmath>

#include "craft.h"
#include "palette.h"
#include "platform/files/png_encode.h"
#include "polygon.h"

namespace {

// The level craft, painted once for all the sizes.
const std::vector<uint8_t>& LevelCraft() {
    // Painted on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<uint8_t> craft = PaintCraft(kBankLevel);
    return craft;
}


// The largest size drawn as a silhouette: below 32 pixels the craft picture, a wide and flat
// shape, would come out as a thin sliver.
constexpr int kLargestSilhouette = 24;

struct Rgb8 {
    uint8_t r, g, b;
};

// The craft from behind as a bold silhouette on a unit square: swept wings wide and thick, two
// canted fins standing well above them, the fuselage down the middle with its canopy, and the two
// engines glowing at its tail; a dark rim around it all, so that it reads on a light task bar as
// on a dark one. The parts, front to back: the first a sample falls in paints it.
std::vector<uint8_t> PaintSilhouette(int size) {
    struct Part {
        std::vector<Point> outline;
        Rgb8 colour;
    };
    const Rgb8 steel{200, 208, 222}, shade{128, 138, 160}, glass{70, 200, 250}, flame{255, 170, 40};
    const std::vector<Part> parts = {
        {EllipseOutline(0.40, 0.76, 0.065, 0.065), flame},
        {EllipseOutline(0.60, 0.76, 0.065, 0.065), flame},
        {EllipseOutline(0.50, 0.45, 0.055, 0.11), glass},
        {EllipseOutline(0.50, 0.55, 0.13, 0.27), steel},
        {{{0.44, 0.58}, {0.20, 0.14}, {0.30, 0.12}, {0.50, 0.50}}, shade},
        {{{0.56, 0.58}, {0.80, 0.14}, {0.70, 0.12}, {0.50, 0.50}}, shade},
        {{{0.50, 0.40}, {0.02, 0.64}, {0.04, 0.76}, {0.50, 0.66}}, steel},
        {{{0.50, 0.40}, {0.98, 0.64}, {0.96, 0.76}, {0.50, 0.66}}, steel},
    };
    constexpr int samples = 4;
    std::vector<double> coverage(size_t(size) * size, 0.0);
    std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double u = (x + (sx + 0.5) / samples) / size, v = (y + (sy + 0.5) / samples) / size;
                    for (const Part& part : parts) {
                        if (!InsidePolygon(part.outline, u, v)) continue;
                        r += part.colour.r;
                        g += part.colour.g;
                        b += part.colour.b;
                        ++covered;
                        break;
                    }
                }
            const size_t i = size_t(y) * size + size_t(x);
            coverage[i] = double(covered) / (samples * samples);
            if (covered == 0) continue;
            rgba[i * 4 + 0] = uint8_t(std::lround(r / covered));
            rgba[i * 4 + 1] = uint8_t(std::lround(g / covered));
            rgba[i * 4 + 2] = uint8_t(std::lround(b / covered));
            rgba[i * 4 + 3] = uint8_t(std::lround(255.0 * coverage[i]));
        }
    // The rim: a pixel the craft covers less than half of, beside one it covers more than half
    // of, turns dark (as opaque as the neighbour's cover); the craft's own soft edge shows inside.
    const Rgb8 rim{16, 18, 34};
    std::vector<uint8_t> out = rgba;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t i = size_t(y) * size + size_t(x);
            if (coverage[i] >= 0.5) continue;
            double near = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
                    near = std::max(near, coverage[size_t(ny) * size + size_t(nx)]);
                }
            if (near < 0.5) continue;
            const double alpha = std::min(1.0, 0.35 + near * 0.65);
            out[i * 4 + 0] = rim.r;
            out[i * 4 + 1] = rim.g;
            out[i * 4 + 2] = rim.b;
            out[i * 4 + 3] = uint8_t(std::lround(255.0 * alpha));
        }
    return out;
}

}  // namespace

std::vector<uint8_t> PaintIcon(int size) {
    if (size <= kLargestSilhouette) return PaintSilhouette(size);
    const std::vector<uint8_t>& craft = LevelCraft();
    const Palette& palette = GamePalette();
    auto isCraft = [&](int x, int y) { return craft[size_t(y) * kCraftWidth + size_t(x)] != GameColour::kCraftClear; };

    // The craft's own box in its picture.
    int left = kCraftWidth, right = -1, top = kCraftHeight, bottom = -1;
    for (int y = 0; y < kCraftHeight; ++y)
        for (int x = 0; x < kCraftWidth; ++x)
            if (isCraft(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const double boxWidth = right - left + 1, boxHeight = bottom - top + 1;
    // The longer side fills the icon less a small margin; the shorter is centred.
    const double margin = size / 32.0;
    const double scale = (size - 2.0 * margin) / std::max(boxWidth, boxHeight);
    const double originX = (size - boxWidth * scale) / 2.0, originY = (size - boxHeight * scale) / 2.0;
    // Samples a side under each icon pixel: two or more for every craft pixel it covers.
    const int samples = std::max(2, int(std::ceil(2.0 / scale)));

    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double red = 0, green = 0, blue = 0;
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = (x + (sx + 0.5) / samples - originX) / scale + left;
                    const double py = (y + (sy + 0.5) / samples - originY) / scale + top;
                    const int cx = int(std::floor(px)), cy = int(std::floor(py));
                    if (cx < left || cx > right || cy < top || cy > bottom || !isCraft(cx, cy)) continue;
                    const PaletteEntry& c = palette[craft[size_t(cy) * kCraftWidth + size_t(cx)]];
                    red += c.red;
                    green += c.green;
                    blue += c.blue;
                    ++covered;
                }
            }
            if (covered == 0) continue;
            uint8_t* out = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            out[0] = uint8_t(std::lround(red / covered));
            out[1] = uint8_t(std::lround(green / covered));
            out[2] = uint8_t(std::lround(blue / covered));
            out[3] = uint8_t(std::lround(255.0 * covered / (samples * samples)));
        }
    }
    return rgba;
}

std::vector<uint8_t> EncodeBitmap32(int width, int height, const std::vector<uint8_t>& rgba) {
    const uint32_t headerSize = 14, infoSize = 108;
    const uint32_t pixelBytes = uint32_t(width) * uint32_t(height) * 4;
    std::vector<uint8_t> b;
    b.reserve(headerSize + infoSize + pixelBytes);
    b.push_back('B');
    b.push_back('M');
    AppendLe32(b, headerSize + infoSize + pixelBytes);
    AppendLe32(b, 0);
    AppendLe32(b, headerSize + infoSize);
    AppendLe32(b, infoSize);
    AppendLe32(b, uint32_t(width));
    AppendLe32(b, uint32_t(height));  // bottom-up
    AppendLe16(b, 1);
    AppendLe16(b, 32);
    AppendLe32(b, 3);  // BI_BITFIELDS
    AppendLe32(b, pixelBytes);
    AppendLe32(b, 2835);
    AppendLe32(b, 2835);
    AppendLe32(b, 0);
    AppendLe32(b, 0);
    AppendLe32(b, 0x00FF0000u);  // red, green, blue and alpha masks: bytes B, G, R, A
    AppendLe32(b, 0x0000FF00u);
    AppendLe32(b, 0x000000FFu);
    AppendLe32(b, 0xFF000000u);
    AppendLe32(b, 0x73524742u);                     // 'sRGB'
    for (int i = 0; i < 12; ++i) AppendLe32(b, 0);  // end points and gamma, unused with sRGB
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
            b.push_back(p[3]);
        }
    }
    return b;
}

namespace {

// One image of an icon file: a BITMAPINFOHEADER of twice the height (the colour rows, then the
// mask's), the BGRA rows bottom up, then the 1-bit mask rows (set where the icon is clear), each
// padded to four bytes.
std::vector<uint8_t> IconImage(int size, const std::vector<uint8_t>& rgba) {
    const uint32_t maskRowBytes = ((uint32_t(size) + 31) / 32) * 4;
    std::vector<uint8_t> b;
    AppendLe32(b, 40);
    AppendLe32(b, uint32_t(size));
    AppendLe32(b, uint32_t(size) * 2);
    AppendLe16(b, 1);
    AppendLe16(b, 32);
    AppendLe32(b, 0);  // BI_RGB
    AppendLe32(b, uint32_t(size) * uint32_t(size) * 4 + maskRowBytes * uint32_t(size));
    for (int i = 0; i < 4; ++i) AppendLe32(b, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRowBytes, 0);
        for (int x = 0; x < size; ++x)
            if (rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] == 0)
                row[size_t(x) / 8] |= uint8_t(0x80u >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

}  // namespace

bool EncodeWindowsIcon(const std::vector<int>& sizes, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    std::vector<std::vector<uint8_t>> images;
    for (int size : sizes) {
        if (size < 1 || size > 256) {
            error = "an icon of " + std::to_string(size) + " pixels (1 to 256 allowed)";
            return false;
        }
        std::vector<uint8_t> rgba = PaintIcon(size);
        std::vector<uint8_t> image;
        if (size == 256) {
            if (!EncodePng(size, size, 4, rgba, image, error, 9)) return false;
        } else {
            image = IconImage(size, rgba);
        }
        images.push_back(std::move(image));
    }
    std::vector<uint8_t> b;
    AppendLe16(b, 0);  // reserved
    AppendLe16(b, 1);  // an icon (2 would be a cursor)
    AppendLe16(b, uint32_t(sizes.size()));
    uint32_t offset = 6 + 16 * uint32_t(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        b.push_back(uint8_t(sizes[i] & 0xFF));  // 0 stands for 256
        b.push_back(uint8_t(sizes[i] & 0xFF));
        b.push_back(0);  // no palette
        b.push_back(0);
        AppendLe16(b, 1);   // planes
        AppendLe16(b, 32);  // bits a pixel
        AppendLe32(b, uint32_t(images[i].size()));
        AppendLe32(b, offset);
        offset += uint32_t(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images) b.insert(b.end(), image.begin(), image.end());
    out = std::move(b);
    return true;
}
