#include "platform/devices/sdl/sdl_scaling.h"

#include <cstring>

#include "platform/host/colours.h"

namespace {

// The picture to show, the host's (which it leaves as it is until it presents again), and a count
// that tells one picture from the next.
struct KeptPicture {
    const uint8_t* pixels = nullptr;
    const uint32_t* colours = nullptr;
    int width = 0;
    int height = 0;
    uint64_t number = 0;  // 0: none kept
};

KeptPicture kept;

// A texture and the number of the picture expanded into it (0 for none).
struct Filled {
    SDL_Texture* texture = nullptr;
    uint64_t number = 0;
};

Filled frameFilled;

// A texture of the renderer's made for one size and kept while both stay the same: the render
// target the renderer blows the frame texture up into (the whole multiple), or, for a renderer
// that draws on the processor, the streaming texture the picture is fitted into in one pass (the
// whole letterbox).
struct KeptTexture {
    SDL_Renderer* renderer = nullptr;
    Filled filled;
    int width = 0;
    int height = 0;
};

KeptTexture multiple;
KeptTexture fitted;
CrispFit crispFit;

void Release(KeptTexture& held) {
    if (held.filled.texture) SDL_DestroyTexture(held.filled.texture);
    held = KeptTexture();
}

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

// The kept texture, made anew (format, access, scale mode; opaque) when the renderer or the size
// has changed.
SDL_Texture* Kept(KeptTexture& held, SDL_Renderer* renderer, uint32_t format, int access, SDL_ScaleMode mode, int width,
                  int height) {
    if (held.filled.texture && held.renderer == renderer && held.width == width && held.height == height)
        return held.filled.texture;
    Release(held);
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, width, height);
    if (!texture) return nullptr;
    ScaleMode(texture, mode);
    Opaque(texture);
    held = KeptTexture{renderer, Filled{texture, 0}, width, height};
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

// The kept picture drawn into filled's streaming texture by draw(pixels, pitch), unless it holds
// that picture already.
template <typename Draw>
bool Fill(Filled& filled, Draw draw) {
    if (filled.number == kept.number) return true;
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(filled.texture, nullptr, &target, &pitch) != 0) return false;
    draw(static_cast<uint8_t*>(target), pitch);
    SDL_UnlockTexture(filled.texture);
    filled.number = kept.number;
    return true;
}

// The kept picture through its colours into the frame texture.
bool Expand(Filled& filled) {
    return Fill(filled, [](uint8_t* target, int pitch) {
        ExpandFrame(kept.pixels, kept.width, kept.height, kept.colours, target, size_t(pitch));
    });
}

// The kept picture fitted into the whole letterbox in one pass.
bool Fit(Filled& filled, int factor) {
    return Fill(filled, [factor](uint8_t* target, int pitch) {
        crispFit.Draw(kept.pixels, kept.colours, kept.width, kept.height, factor, fitted.width, fitted.height,
                      reinterpret_cast<uint32_t*>(target), pitch);
    });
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
    kept.pixels = pixels;
    kept.colours = colours;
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
        SDL_Texture* whole = Kept(fitted, renderer, PictureTextureFormat(renderer), SDL_TEXTUREACCESS_STREAMING,
                                  SDL_ScaleModeNearest, letterbox.w, letterbox.h);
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
        SDL_Texture* blownUp = Kept(multiple, renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    SDL_ScaleModeLinear, kept.width * plan.factor, kept.height * plan.factor);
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
    Release(multiple);
    Release(fitted);
    frameFilled = Filled();
    asked = Asked();
}

void ForgetCrispPicture() {
    DropCrispScaling();
    kept = KeptPicture();
}
