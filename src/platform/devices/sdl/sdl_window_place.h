// Where the player keeps the plain window (neither maximised, minimised nor full screen), so that
// leaving full screen puts it back there. A move or resize counts as the player's choice once it
// has held for a moment: a window manager's own steps on the way to maximised or back from full
// screen pass through sizes and places of their own, each gone within a few milliseconds.
#pragma once

#include <SDL.h>

#include <cstdint>

class WindowPlace {
public:
    // The window has opened: where it is, is the player's place.
    void Opened(SDL_Window* window);
    // SDL says the window moved or changed size.
    void Moved(SDL_Window* window, bool fullScreen);
    // At every turn for events: a move that has held becomes the player's place; just after leaving
    // full screen, a window manager still finishing its own steps may leave the window elsewhere (at
    // the maximised size, say), and then it is put back where the player had it.
    void Settle(SDL_Window* window, bool fullScreen, int width, int height);
    // Full screen by Alt+Enter from the plain window: the place to come back to is where it is now,
    // however recently it got there. (From the maximise box it is where the window was before, the
    // maximised place never having held long enough to count.)
    void LeavingTheWindow(SDL_Window* window, bool fullScreen);
    // The switch between the window and full screen has begun: a move not yet held is forgotten.
    void Switching() { movedAt = 0; }
    // Back from full screen: the window goes back to the player's place (width x height where the
    // player had none), plain.
    void BackFromFullScreen(SDL_Window* window, int width, int height);

private:
    struct Place {
        int x = SDL_WINDOWPOS_CENTERED;
        int y = SDL_WINDOWPOS_CENTERED;
        int width = 0;
        int height = 0;
        bool operator==(const Place& other) const {
            return x == other.x && y == other.y && width == other.width && height == other.height;
        }
    };
    static Place Current(SDL_Window* window);
    static bool Plain(SDL_Window* window, bool fullScreen);
    void PutBack(SDL_Window* window, int width, int height) const;

    Place place;                 // the plain window's place, as the player last left it
    Place movedTo;               // where it went last, not yet held long enough to count
    int64_t movedAt = 0;         // when it went there; 0 when nothing is waiting to count
    int64_t returningUntil = 0;  // just out of full screen: until then the window is held to place
};
