/*
 * Draws a frame to the window in two steps: first enlarged by a whole factor into a cached target
 * texture, then stretched smoothly from there to the output. PlanCrispScale works out the factor,
 * MultipleTexture supplies the texture, and CopyFrameCrisply falls back to one direct copy when a
 * step is not possible.
 */
#include "platform/sdl/sdl_scaling.h"

#include <algorithm>

namespace {

// The blown-up frame, kept while the factor stays the same.
struct Multiple {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

Multiple multiple;

SDL_Texture* MultipleTexture(SDL_Renderer* renderer, int width, int height) {
    if (multiple.texture && multiple.renderer == renderer && multiple.width == width && multiple.height == height)
        return multiple.texture;
    // The old texture goes first, so a failed creation leaves the cache empty and the next call
    // tries again.
    DropCrispScaling();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    multiple = Multiple{renderer, texture, width, height};
    return texture;
}

}  // namespace

// A 320x200 frame on 1920x1080 takes the full height: the letterbox is 1728x1080 at x 96, and the
// factor is 5, from 5.4 rounded down.
CrispScale PlanCrispScale(int frameWidth, int frameHeight, int outputWidth, int outputHeight) {
    // Sizes of at least 1 keep the divisions below from dividing by zero.
    frameWidth = std::max(frameWidth, 1);
    frameHeight = std::max(frameHeight, 1);
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    CrispScale plan = {};
    // Full width when the output is narrower than the frame's shape, else full height; in whole
    // pixels, rounded down, so the letterbox never spills over the output.
    const long long wide = 1LL * outputWidth * frameHeight, tall = 1LL * outputHeight * frameWidth;
    if (wide <= tall) {
        plan.letterbox.w = outputWidth;
        plan.letterbox.h = int(std::max(1LL, 1LL * outputWidth * frameHeight / frameWidth));
    } else {
        plan.letterbox.h = outputHeight;
        plan.letterbox.w = int(std::max(1LL, 1LL * outputHeight * frameWidth / frameHeight));
    }
    plan.letterbox.x = (outputWidth - plan.letterbox.w) / 2;
    plan.letterbox.y = (outputHeight - plan.letterbox.h) / 2;
    // An output smaller than the frame would give 0, hence the minimum of 1.
    plan.factor = std::max(1, std::min(plan.letterbox.w / frameWidth, plan.letterbox.h / frameHeight));
    return plan;
}

void CopyFrameCrisply(SDL_Renderer* renderer, SDL_Texture* frame, int frameWidth, int frameHeight) {
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0 || !SDL_RenderTargetSupported(renderer)) {
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
        return;
    }
    const CrispScale plan = PlanCrispScale(frameWidth, frameHeight, outputWidth, outputHeight);
    SDL_Texture* blownUp = MultipleTexture(renderer, frameWidth * plan.factor, frameHeight * plan.factor);
    if (!blownUp || SDL_SetRenderTarget(renderer, blownUp) != 0) {
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
        return;
    }
    SDL_RenderCopy(renderer, frame, nullptr, nullptr);
    // The target must be released before the next copy, which reads from that same texture.
    SDL_SetRenderTarget(renderer, nullptr);
    // Back on the window, the renderer's logical size places the picture in the letterbox.
    SDL_RenderCopy(renderer, blownUp, nullptr, nullptr);
}

// Call this before the renderer is destroyed, since SDL frees a renderer's textures with it.
// Calling it again does nothing.
void DropCrispScaling() {
    if (multiple.texture) SDL_DestroyTexture(multiple.texture);
    multiple = Multiple();
}
