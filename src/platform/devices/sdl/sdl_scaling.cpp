#include "platform/devices/sdl/sdl_scaling.h"

#include <cstring>
#include <vector>

namespace {

// The picture to show, and a count that tells one picture from the next.
struct KeptPicture {
    std::vector<uint8_t> pixels;
    uint32_t colours[256] = {};
    int width = 0;
    int height = 0;
    uint64_t number = 0;   // 0: none kept
};

KeptPicture kept;

// A texture and the number of the picture expanded into it (0 for none).
struct Filled {
    SDL_Texture* texture = nullptr;
    uint64_t number = 0;
};

Filled frameFilled;

// The blown-up picture, kept while the multiple stays the same: a streaming texture the picture is
// blown up into as it is expanded, or a render target the renderer blows the frame texture up into.
struct Multiple {
    SDL_Renderer* renderer = nullptr;
    Filled filled;
    int factor = 0;
    bool streaming = false;
};

Multiple multiple;

// Every pixel of the picture is opaque, so blending it over the window changes nothing but the
// cost: without it each renderer copies and scales the plain way, the software one with its own
// stretch routines in place of its pixel-by-pixel blender.
void Opaque(SDL_Texture* texture) {
    SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
    if (SDL_GetTextureBlendMode(texture, &blendMode) != 0 || blendMode != SDL_BLENDMODE_NONE) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
}

void ScaleMode(SDL_Texture* texture, SDL_ScaleMode mode) {
    SDL_ScaleMode current = mode;
    if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != mode) SDL_SetTextureScaleMode(texture, mode);
}

SDL_Texture* MultipleTexture(SDL_Renderer* renderer, int factor, bool streaming) {
    if (multiple.filled.texture && multiple.renderer == renderer && multiple.factor == factor &&
        multiple.streaming == streaming)
        return multiple.filled.texture;
    if (multiple.filled.texture) SDL_DestroyTexture(multiple.filled.texture);
    multiple = Multiple();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                          streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET, kept.width * factor,
                          kept.height * factor);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Opaque(texture);
    multiple.renderer = renderer;
    multiple.filled.texture = texture;
    multiple.factor = factor;
    multiple.streaming = streaming;
    return texture;
}

// Where the renderer draws on the processor (the software renderer, or OpenGL on a software
// rasteriser such as Mesa's llvmpipe in a machine without a graphics driver), its own blow-up into
// a render target is one more full pass on the processor, and blowing the picture up while it is
// expanded costs less. On a graphics card the render target's pass costs the processor nothing.
// Both give the same pixels. Asked once per renderer.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
    static SDL_Renderer* asked = nullptr;
    static bool answer = false;
    if (renderer == asked) return answer;
    asked = renderer;
    answer = false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return answer;
    if (std::strcmp(info.name, "software") == 0) return answer = true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return answer;
    // The GL context is the renderer's own, current after any of its calls.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int glRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(glRenderer)) : nullptr;
    if (name == nullptr) return answer;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (std::strstr(name, software) != nullptr) return answer = true;
    }
    return answer;
}

// The kept picture through its colours into texture, each pixel an n x n block: every row of
// blocks is expanded once and copied to the rows below it.
bool Expand(Filled& filled, int factor) {
    if (filled.number == kept.number) return true;
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(filled.texture, nullptr, &target, &pitch) != 0) return false;
    const size_t rowBytes = size_t(kept.width) * size_t(factor) * sizeof(uint32_t);
    for (int y = 0; y < kept.height; ++y) {
        const uint8_t* source = kept.pixels.data() + size_t(y) * size_t(kept.width);
        uint8_t* first = static_cast<uint8_t*>(target) + size_t(y) * size_t(factor) * size_t(pitch);
        uint32_t* row = reinterpret_cast<uint32_t*>(first);
        if (factor == 1) {
            for (int x = 0; x < kept.width; ++x) row[x] = kept.colours[source[x]];
            continue;
        }
        for (int x = 0; x < kept.width; ++x) {
            const uint32_t colour = kept.colours[source[x]];
            for (int i = 0; i < factor; ++i) row[x * factor + i] = colour;
        }
        for (int i = 1; i < factor; ++i) std::memcpy(first + size_t(i) * size_t(pitch), first, rowBytes);
    }
    SDL_UnlockTexture(filled.texture);
    filled.number = kept.number;
    return true;
}

// The output outside the letterbox: the bars left and right, or above and below.
void FillBars(SDL_Renderer* renderer, const SDL_Rect& box, int outputWidth, int outputHeight) {
    const SDL_Rect bars[4] = {
        {0, 0, box.x, outputHeight},
        {box.x + box.w, 0, outputWidth - box.x - box.w, outputHeight},
        {box.x, 0, box.w, box.y},
        {box.x, box.y + box.h, box.w, outputHeight - box.y - box.h},
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
    }
}

}  // namespace

void KeepCrispPicture(const uint8_t* pixels, const uint32_t* colours, int width, int height) {
    if (pixels == nullptr || colours == nullptr || width <= 0 || height <= 0) return;
    if (width != kept.width || height != kept.height) DropCrispScaling();
    kept.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
    std::memcpy(kept.colours, colours, sizeof kept.colours);
    kept.width = width;
    kept.height = height;
    ++kept.number;
}

bool ShowCrispPicture(SDL_Renderer* renderer, SDL_Texture* frame) {
    if (kept.number == 0 || renderer == nullptr || frame == nullptr) return false;
    if (frameFilled.texture != frame) frameFilled = Filled{frame, 0};
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0) {
        outputWidth = kept.width;
        outputHeight = kept.height;
    }
    const CrispScale plan = PlanCrispScale(kept.width, kept.height, outputWidth, outputHeight);
    const SDL_Rect letterbox = {plan.letterbox.x, plan.letterbox.y, plan.letterbox.width, plan.letterbox.height};
    const bool twoSteps = !plan.Exact(kept.width, kept.height);
    if (twoSteps && DrawsOnTheProcessor(renderer)) {
        SDL_Texture* blownUp = MultipleTexture(renderer, plan.factor, true);
        if (blownUp && Expand(multiple.filled, plan.factor)) {
            FillBars(renderer, letterbox, outputWidth, outputHeight);
            SDL_RenderCopy(renderer, blownUp, nullptr, &letterbox);
            return true;
        }
    }
    // The frame texture by nearest neighbour, whatever SDL_RENDER_SCALE_QUALITY says: straight to
    // a letterbox that is a whole multiple (every pixel lands in its block), else into the render
    // target of the multiple, filtered linearly from there.
    ScaleMode(frame, SDL_ScaleModeNearest);
    Opaque(frame);
    if (!Expand(frameFilled, 1)) return false;
    FillBars(renderer, letterbox, outputWidth, outputHeight);
    if (twoSteps && SDL_RenderTargetSupported(renderer)) {
        SDL_Texture* blownUp = MultipleTexture(renderer, plan.factor, false);
        if (blownUp && SDL_SetRenderTarget(renderer, blownUp) == 0) {
            SDL_RenderCopy(renderer, frame, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, blownUp, nullptr, &letterbox);
            return true;
        }
    }
    SDL_RenderCopy(renderer, frame, nullptr, &letterbox);
    return true;
}

void DropCrispScaling() {
    if (multiple.filled.texture) SDL_DestroyTexture(multiple.filled.texture);
    multiple = Multiple();
    frameFilled = Filled();
}

void ForgetCrispPicture() {
    DropCrispScaling();
    kept = KeptPicture();
}
