/*
 * Moves pass through two stages: Moved records a candidate with its time, and Settle, which must
 * be called repeatedly, later accepts it as the player's place or undoes it. Each further move
 * restarts the wait. Leaving full screen restores the accepted place and opens a short period in
 * which Settle corrects strays.
 */
#include "platform/devices/sdl/sdl_window_place.h"

#include "platform/os/clock.h"

namespace {

// How long a move or resize of the plain window must hold to count as the player's choice.
const int64_t placeSettleNanos = 300 * 1000000LL;

}  // namespace

WindowPlace::Place WindowPlace::Current(SDL_Window* window) {
    Place current;
    SDL_GetWindowPosition(window, &current.x, &current.y);
    SDL_GetWindowSize(window, &current.width, &current.height);
    return current;
}

bool WindowPlace::Plain(SDL_Window* window, bool fullScreen) {
    if (window == nullptr || fullScreen) return false;
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) == 0;
}

void WindowPlace::PutBack(SDL_Window* window, int width, int height) const {
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window);
    SDL_SetWindowSize(window, place.width > 0 ? place.width : width, place.height > 0 ? place.height : height);
    SDL_SetWindowPosition(window, place.x, place.y);
}

void WindowPlace::Opened(SDL_Window* window) {
    *this = WindowPlace();
    place = Current(window);
}

void WindowPlace::Moved(SDL_Window* window, bool fullScreen) {
    if (!Plain(window, fullScreen)) return;
    movedTo = Current(window);
    movedAt = MonotonicNanos();
}

void WindowPlace::Settle(SDL_Window* window, bool fullScreen, int width, int height) {
    if (movedAt == 0) return;
    const int64_t now = MonotonicNanos();
    if (now - movedAt < placeSettleNanos) return;
    // Cleared before the check below, so a move that ended maximised or minimised is dropped, not
    // retried.
    movedAt = 0;
    if (!Plain(window, fullScreen)) return;
    if (now < returningUntil) {
        if (!(movedTo == place)) PutBack(window, width, height);
        return;
    }
    place = movedTo;
}

void WindowPlace::LeavingTheWindow(SDL_Window* window, bool fullScreen) {
    if (Plain(window, fullScreen)) place = Current(window);
}

void WindowPlace::BackFromFullScreen(SDL_Window* window, int width, int height) {
    PutBack(window, width, height);
    // A stray move needs 300 ms to settle, so the hold lasts 600: one at 100 ms settles at 400 and
    // is undone, one at 350 settles at 650 and is accepted.
    returningUntil = MonotonicNanos() + 2 * placeSettleNanos;
}
