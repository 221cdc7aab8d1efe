// Crisp pixels at any window size. The frame is first blown up by nearest neighbour to the
// largest whole multiple of itself that fits the 4:3 letterbox, so that every game pixel becomes
// the same n x n block; only the last step, from that multiple to the letterbox, is a linear
// filter, which softens nothing but the one-pixel seams between blocks. At a window of exactly
// n times the frame the linear step copies pixel for pixel.
#pragma once

#include <SDL.h>

struct CrispScale {
    int factor;          // the whole multiple the frame is blown up to first (1 or more)
    SDL_Rect letterbox;  // where the picture lands in the output, 4:3, centred, black around it
};

// For a frameWidth x frameHeight frame shown in an outputWidth x outputHeight window: the largest
// letterbox of the frame's shape, centred, and the largest whole multiple of the frame no larger
// than it (1 when the letterbox is smaller than the frame itself). Sizes below 1 count as 1.
CrispScale PlanCrispScale(int frameWidth, int frameHeight, int outputWidth, int outputHeight);

// Draws frame (frameWidth x frameHeight, nearest-neighbour scaling) onto the renderer's current
// logical view, through a texture of the planned whole multiple that is filtered linearly to the
// letterbox. Without render targets it falls back to nearest neighbour straight to the letterbox.
void CopyFrameCrisply(SDL_Renderer* renderer, SDL_Texture* frame, int frameWidth, int frameHeight);

// Lets go of the multiple's texture; called before its renderer is destroyed or reset.
void DropCrispScaling();
