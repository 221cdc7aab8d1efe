/*
 * Sets the renderer's retrace wait from the player's hint or, failing that, the display's current
 * refresh rate.
 */
#include "platform/devices/sdl/sdl_vsync.h"

#include "platform/contract/display.h"

bool RetraceWaitKeepsTheBeat(int refreshHz) { return refreshHz > 0 && refreshHz % framesPerSecond == 0; }

void ChooseRetraceWait(SDL_Renderer* renderer, SDL_Window* window) {
    if (!renderer || !window) return;
    const char* playersChoice = SDL_GetHint(SDL_HINT_RENDER_VSYNC);
    // An empty hint counts as unset.
    if (playersChoice && *playersChoice) {
        SDL_RenderSetVSync(renderer, SDL_GetHintBoolean(SDL_HINT_RENDER_VSYNC, SDL_FALSE) ? 1 : 0);
        return;
    }
    SDL_DisplayMode mode = {};
    const int display = SDL_GetWindowDisplayIndex(window);
    // A failed query leaves the wait off, as does 59 Hz (59 % 60 is 59).
    const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    SDL_RenderSetVSync(renderer, known && RetraceWaitKeepsTheBeat(mode.refresh_rate) ? 1 : 0);
}
