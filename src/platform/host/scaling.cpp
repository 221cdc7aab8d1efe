#include "platform/host/scaling.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/host/colours.h"

CrispScale PlanCrispScale(int frameWidth, int frameHeight, int outputWidth, int outputHeight) {
    frameWidth = std::max(frameWidth, 1);
    frameHeight = std::max(frameHeight, 1);
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    CrispScale plan = {};
    // Full width when the output is narrower than the frame's shape, else full height; in whole
    // pixels, rounded down, so the letterbox never spills over the output.
    const int64_t wide = int64_t(outputWidth) * frameHeight, tall = int64_t(outputHeight) * frameWidth;
    if (wide <= tall) {
        plan.letterbox.width = outputWidth;
        plan.letterbox.height = int(std::max<int64_t>(1, int64_t(outputWidth) * frameHeight / frameWidth));
    } else {
        plan.letterbox.height = outputHeight;
        plan.letterbox.width = int(std::max<int64_t>(1, int64_t(outputHeight) * frameWidth / frameHeight));
    }
    plan.letterbox.x = (outputWidth - plan.letterbox.width) / 2;
    plan.letterbox.y = (outputHeight - plan.letterbox.height) / 2;
    // The multiple above the letterbox (both ways), or the letterbox itself where it is one.
    const int across = (plan.letterbox.width + frameWidth - 1) / frameWidth;
    const int down = (plan.letterbox.height + frameHeight - 1) / frameHeight;
    plan.factor = std::max(across, down);
    return plan;
}

namespace {

int Within(int64_t offset, int64_t shown, int size) {
    if (offset <= 0 || shown <= 0) return 0;
    if (offset >= shown) return size - 1;
    return int(offset * size / shown);
}

}  // namespace

void MapToFrame(const CrispScale& plan, int frameWidth, int frameHeight, int outputX, int outputY, int* frameX,
                int* frameY) {
    *frameX = Within(int64_t(outputX) - plan.letterbox.x, plan.letterbox.width, frameWidth);
    *frameY = Within(int64_t(outputY) - plan.letterbox.y, plan.letterbox.height, frameHeight);
}

// The output pixel's centre in the blown-up frame's texels is (at + 0.5) * blownUp / box - 0.5; the
// filter takes the texel below it and the one above, clamped to the edges. Counted in 1/(2 box)ths
// of a texel, so the split is exact. A weight that rounds to the whole of the next pixel is that
// pixel, so every weight fits a byte.
bool CrispFit::Axis::Plan(int newSize, int newFactor, int newBox) {
    if (newSize == size && newFactor == factor && newBox == box) return false;
    size = newSize, factor = newFactor, box = newBox;
    first.resize(size_t(box));
    weight.resize(size_t(box));
    const int64_t blownUp = int64_t(size) * factor, unit = 2 * int64_t(box);
    for (int at = 0; at < box; ++at) {
        const int64_t centre = (2 * int64_t(at) + 1) * blownUp - box;
        int64_t below = centre >= 0 ? centre / unit : 0;
        int64_t part = centre >= 0 ? centre % unit : 0;
        if (below >= blownUp - 1) below = blownUp - 1, part = 0;
        int from = int(below / factor);
        const int to = int((below + 1) / factor);
        int64_t toward = from == to ? 0 : (part * 256 + unit / 2) / unit;
        if (toward == 256) from = to, toward = 0;
        first[size_t(at)] = from;
        weight[size_t(at)] = uint8_t(toward);
    }
    return true;
}

namespace {

// weight/256 of the way from a to b, byte by byte, rounded to nearest. In 16 bits, where
// a * 256 + (b - a) * weight + 128 never leaves 0 to 65,535 (the wrap on the way cancels), so the
// compiler can blend many bytes at once.
inline uint8_t BlendByte(uint8_t a, uint8_t b, uint8_t weight) {
    return uint8_t(uint16_t(uint16_t(a << 8) + uint16_t((b - a) * weight) + 128) >> 8);
}

void BlendRows(const uint8_t* a, const uint8_t* b, uint8_t weight, uint8_t* out, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out[i] = BlendByte(a[i], b[i], weight);
}

void BlendRowsByByte(const uint8_t* a, const uint8_t* b, const uint8_t* weights, uint8_t* out, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out[i] = BlendByte(a[i], b[i], weights[i]);
}

}  // namespace

void CrispFit::Draw(const uint8_t* pixels, const uint32_t* colours, int width, int height, int factor, int boxWidth,
                    int boxHeight, uint32_t* out, int pitch) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return;
    factor = std::max(factor, 1);
    if (across.Plan(width, factor, boxWidth)) {
        // Each pixel's weight for each of its four bytes, and the pixel after the first of each
        // output pixel (the first itself at the right edge, where the weight is 0).
        weightBytes.resize(size_t(boxWidth) * 4);
        next.resize(size_t(boxWidth));
        for (int x = 0; x < boxWidth; ++x) {
            for (int i = 0; i < 4; ++i) weightBytes[size_t(x) * 4 + size_t(i)] = across.weight[size_t(x)];
            next[size_t(x)] = std::min(across.first[size_t(x)] + 1, width - 1);
        }
    }
    down.Plan(height, factor, boxHeight);
    expanded.resize(size_t(width));
    left.resize(size_t(boxWidth));
    right.resize(size_t(boxWidth));
    const size_t rowBytes = size_t(boxWidth) * sizeof(uint32_t);
    // Each game row is widened once, into the slot of its parity: an output row draws on one game
    // row or on two neighbours. Output rows inside a block are copies of it.
    int widenedRow[2] = {-1, -1};
    auto widen = [&](int row) -> const uint8_t* {
        std::vector<uint32_t>& line = widened[row & 1];
        if (widenedRow[row & 1] == row) return reinterpret_cast<const uint8_t*>(line.data());
        line.resize(size_t(boxWidth));
        ExpandFrame(pixels + size_t(row) * size_t(width), width, 1, colours, expanded.data(), size_t(width) * 4);
        for (int x = 0; x < boxWidth; ++x) {
            left[size_t(x)] = expanded[size_t(across.first[size_t(x)])];
            right[size_t(x)] = expanded[size_t(next[size_t(x)])];
        }
        BlendRowsByByte(reinterpret_cast<const uint8_t*>(left.data()), reinterpret_cast<const uint8_t*>(right.data()),
                        weightBytes.data(), reinterpret_cast<uint8_t*>(line.data()), rowBytes);
        widenedRow[row & 1] = row;
        return reinterpret_cast<const uint8_t*>(line.data());
    };
    for (int y = 0; y < boxHeight; ++y) {
        uint8_t* target = reinterpret_cast<uint8_t*>(out) + size_t(y) * size_t(pitch);
        const uint8_t weight = down.weight[size_t(y)];
        const uint8_t* upper = widen(down.first[size_t(y)]);
        if (weight == 0) {
            std::memcpy(target, upper, rowBytes);
            continue;
        }
        BlendRows(upper, widen(down.first[size_t(y)] + 1), weight, target, rowBytes);
    }
}
