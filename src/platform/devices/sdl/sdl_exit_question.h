// The close box's question: a box of its own that blocks whoever shows it. Where the box lives in
// its own connection to the display (X11, Wayland), it is asked on a helper thread while the game's
// thread goes on answering the window manager (its "are you alive" pings) and drawing the window
// again when it is uncovered; keys and clicks stay queued for after the answer. Elsewhere it is
// asked on the game's thread.
#pragma once

#include <SDL.h>

// Asks question in a box titled title over window, with the buttons Yes and No; redraw draws the
// window again while the question waits. True for Yes, and where the box cannot be shown (the
// close box still closes the game then).
bool AskYesOrNo(SDL_Window* window, const char* title, const char* question, void (*redraw)());
