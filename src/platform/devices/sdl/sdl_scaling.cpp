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

// The render target the renderer blows the frame texture up into, kept while the multiple stays
// the same.
struct Multiple {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int factor = 0;
};

Multiple multiple;

// The whole letterbox, for a renderer that draws on the processor: a streaming texture the
// picture is fitted into in one pass, kept while the letterbox keeps its size.
struct Fitted {
    SDL_Renderer* renderer = nullptr;
    Filled filled;
    int width = 0;
    int height = 0;
};

Fitted fitted;
CrispFit crispFit;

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

SDL_Texture* MultipleTexture(SDL_Renderer* renderer, int factor) {
    if (multiple.texture && multiple.renderer == renderer && multiple.factor == factor) return multiple.texture;
    if (multiple.texture) SDL_DestroyTexture(multiple.texture);
    multiple = Multiple();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             kept.width * factor, kept.height * factor);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    Opaque(texture);
    multiple.renderer = renderer;
    multiple.texture = texture;
    multiple.factor = factor;
    return texture;
}

SDL_Texture* FittedTexture(SDL_Renderer* renderer, int width, int height) {
    if (fitted.filled.texture && fitted.renderer == renderer && fitted.width == width && fitted.height == height)
        return fitted.filled.texture;
    if (fitted.filled.texture) SDL_DestroyTexture(fitted.filled.texture);
    fitted = Fitted();
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, PictureTextureFormat(renderer), SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) return nullptr;
    ScaleMode(texture, SDL_ScaleModeNearest);
    Opaque(texture);
    fitted.renderer = renderer;
    fitted.filled.texture = texture;
    fitted.width = width;
    fitted.height = height;
    return texture;
}

// Where the renderer draws on the processor (the software renderer, or OpenGL on a software
// rasteriser such as Mesa's llvmpipe in a machine without a graphics driver), its own blow-up into
// a render target and its linear filter from there are two more full passes on the processor, and
// fitting the picture into the letterbox in one pass as it is expanded costs less (the renderer
// then only copies it, pixel for pixel). On a graphics card the render target's passes cost the
// processor nothing. Asked once per renderer, and asked again after DropCrispScaling (a renderer
// made after another may have its address).
struct Asked {
    SDL_Renderer* renderer = nullptr;
    bool answer = false;
};

Asked asked;

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr && std::strcmp(info.name, "software") == 0;
}

bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
    if (renderer == asked.renderer) return asked.answer;
    asked = Asked{renderer, IsSoftwareRenderer(renderer) || OpenGlOnTheProcessor(renderer)};
    return asked.answer;
}

// The kept picture through its colours into the frame texture.
bool Expand(Filled& filled) {
    if (filled.number == kept.number) return true;
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(filled.texture, nullptr, &target, &pitch) != 0) return false;
    for (int y = 0; y < kept.height; ++y) {
        const uint8_t* source = kept.pixels.data() + size_t(y) * size_t(kept.width);
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + size_t(y) * size_t(pitch));
        for (int x = 0; x < kept.width; ++x) row[x] = kept.colours[source[x]];
    }
    SDL_UnlockTexture(filled.texture);
    filled.number = kept.number;
    return true;
}

// The kept picture fitted into the whole letterbox in one pass.
bool Fit(Filled& filled, int factor) {
    if (filled.number == kept.number) return true;
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(filled.texture, nullptr, &target, &pitch) != 0) return false;
    crispFit.Draw(kept.pixels.data(), kept.colours, kept.width, kept.height, factor, fitted.width, fitted.height,
                  static_cast<uint32_t*>(target), pitch);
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

uint32_t PictureTextureFormat(SDL_Renderer* renderer) {
    if (!IsSoftwareRenderer(renderer)) return SDL_PIXELFORMAT_ARGB8888;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    if (window && SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888) return SDL_PIXELFORMAT_RGB888;
    return SDL_PIXELFORMAT_ARGB8888;
}

bool OpenGlOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // The GL context is the renderer's own, current after any of its calls.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int glRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(glRenderer)) : nullptr;
    if (name == nullptr) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (std::strstr(name, software) != nullptr) return true;
    }
    return false;
}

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
        SDL_Texture* whole = FittedTexture(renderer, letterbox.w, letterbox.h);
        if (whole && Fit(fitted.filled, plan.factor)) {
            FillBars(renderer, letterbox, outputWidth, outputHeight);
            SDL_RenderCopy(renderer, whole, nullptr, &letterbox);
            return true;
        }
    }
    // The frame texture by nearest neighbour, whatever SDL_RENDER_SCALE_QUALITY says: straight to
    // a letterbox that is a whole multiple (every pixel lands in its block), else into the render
    // target of the multiple, filtered linearly from there.
    ScaleMode(frame, SDL_ScaleModeNearest);
    Opaque(frame);
    if (!Expand(frameFilled)) return false;
    FillBars(renderer, letterbox, outputWidth, outputHeight);
    if (twoSteps && SDL_RenderTargetSupported(renderer)) {
        SDL_Texture* blownUp = MultipleTexture(renderer, plan.factor);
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
    if (multiple.texture) SDL_DestroyTexture(multiple.texture);
    multiple = Multiple();
    if (fitted.filled.texture) SDL_DestroyTexture(fitted.filled.texture);
    fitted = Fitted();
    frameFilled = Filled();
    asked = Asked();
}

void ForgetCrispPicture() {
    DropCrispScaling();
    kept = KeptPicture();
}
