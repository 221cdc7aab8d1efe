// Crisp pixels at any output size. The frame is first blown up by nearest neighbour to a whole
// multiple of itself, so that every game pixel becomes the same n x n block; only the last step,
// from that multiple to the 4:3 letterbox, is a linear filter, which blends nothing but the two
// game pixels on either side of a seam between blocks. Between two multiples the frame is blown up
// to the one above the letterbox and filtered down to it: the larger the blocks, the fewer of the
// output's pixels straddle a seam, so more of them are exactly their game pixel than in a filter
// up from the multiple below (at 1280 x 720 a quarter of them instead of none, the rest mostly a
// blend of two). At an output of exactly n times the frame there is no second step at all.
#pragma once

#include <cstdint>
#include <vector>

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

struct CrispScale {
    int factor;             // the whole multiple the frame is blown up to first (1 or more)
    PictureRect letterbox;  // where the picture lands in the output, 4:3, centred, black around it
    // True when the blown-up frame is exactly the letterbox: one nearest-neighbour step is all.
    bool Exact(int frameWidth, int frameHeight) const {
        return letterbox.width == frameWidth * factor && letterbox.height == frameHeight * factor;
    }
};

// For a frameWidth x frameHeight frame shown in an outputWidth x outputHeight output: the largest
// letterbox of the frame's shape, centred, and the multiple it is blown up to first: the letterbox
// itself when that is a whole multiple, else the smallest whole multiple that covers it (1 when the
// letterbox is smaller than the frame itself). Sizes below 1 count as 1.
CrispScale PlanCrispScale(int frameWidth, int frameHeight, int outputWidth, int outputHeight);

// A point of the output in the frame's pixels through the letterbox; a point on a black bar
// counts as the nearest edge.
void MapToFrame(const CrispScale& plan, int frameWidth, int frameHeight, int outputX, int outputY, int* frameX,
                int* frameY);

// The whole crisp picture in one pass, for a device that draws on the processor: the frame
// (width x height palette indices, pitch width) through its 256 colours (ARGB) straight into the
// plan's letterbox (boxWidth x boxHeight pixels at out, pitch bytes a row). Each output pixel is
// what a linear filter samples at its centre from the frame blown up factor times by nearest
// neighbour: a game pixel's own colour inside its block, a blend of two neighbours only on the
// seams between blocks. The blend weights are 1/256ths and the rows are blended after the columns,
// each rounded: within two steps (of a channel's 255) of the filter's exact colour. Keeps its plan
// of the seams while the sizes stay the same.
class CrispFit {
public:
    void Draw(const uint8_t* pixels, const uint32_t* colours, int width, int height, int factor, int boxWidth,
              int boxHeight, uint32_t* out, int pitch);

    // One axis: for each output pixel along it, the game pixel it starts from and how much of the
    // next one is blended in, in 1/256ths (0 inside a block).
    struct Axis {
        int size = 0, factor = 0, box = 0;
        std::vector<int> first;
        std::vector<uint8_t> weight;
        // False when it was planned for these already.
        bool Plan(int size, int factor, int box);
    };

private:
    Axis across, down;
    std::vector<uint8_t> weightBytes;   // across's weights, one for each byte of a pixel
    std::vector<int> next;              // the game pixel after each output pixel's first
    std::vector<uint32_t> expanded;     // a game row through its colours
    std::vector<uint32_t> left, right;  // its two colours under each output pixel
    std::vector<uint32_t> widened[2];   // two game rows widened to the box
};
