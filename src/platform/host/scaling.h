// Crisp pixels at any output size. The frame is first blown up by nearest neighbour to the largest
// whole multiple of itself that fits the 4:3 letterbox, so that every game pixel becomes the same
// n x n block; only the last step, from that multiple to the letterbox, is a linear filter, which
// softens nothing but the one-pixel seams between blocks. At an output of exactly n times the
// frame there is no second step at all.
#pragma once

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

struct CrispScale {
    int factor;              // the whole multiple the frame is blown up to first (1 or more)
    PictureRect letterbox;   // where the picture lands in the output, 4:3, centred, black around it
    // True when the blown-up frame is exactly the letterbox: one nearest-neighbour step is all.
    bool Exact(int frameWidth, int frameHeight) const {
        return letterbox.width == frameWidth * factor && letterbox.height == frameHeight * factor;
    }
};

// For a frameWidth x frameHeight frame shown in an outputWidth x outputHeight output: the largest
// letterbox of the frame's shape, centred, and the largest whole multiple of the frame no larger
// than it (1 when the letterbox is smaller than the frame itself). Sizes below 1 count as 1.
CrispScale PlanCrispScale(int frameWidth, int frameHeight, int outputWidth, int outputHeight);

// A point of the output in the frame's pixels through the letterbox; a point on a black bar
// counts as the nearest edge.
void MapToFrame(const CrispScale& plan, int frameWidth, int frameHeight, int outputX, int outputY, int* frameX,
                int* frameY);
