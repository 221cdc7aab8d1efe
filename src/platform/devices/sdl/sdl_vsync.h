// Whether the renderer waits for the display's vertical retrace when it shows a frame.
//
// The game keeps its own clock: the pacer lets exactly 60 main-loop iterations run a second, and
// the craft's speed, the energy drain and the firing are counted in iterations. A renderer that
// waits for the retrace of a display running at other than a whole multiple of 60 Hz would hold
// every iteration to the display's beat instead (50 a second on a 50 Hz display, a stutter on a
// 144 Hz one). So the wait is asked for only where it falls in step with the game's clock: on
// displays at 60, 120, 180 or 240 Hz, where it removes tearing and costs nothing. Elsewhere the
// game presents unsynchronised and its own clock alone sets the pace.
#pragma once

#include <SDL.h>

// True when waiting for the retrace of a display at refreshHz keeps 60 iterations a second:
// a whole multiple of 60 Hz. An unknown rate (0) gets no wait.
bool RetraceWaitKeepsTheBeat(int refreshHz);

// Sets the renderer's wait for the display the window is on now (again when it moves to another
// display). A player's SDL_RENDER_VSYNC (0 or 1) is left to rule.
void ChooseRetraceWait(SDL_Renderer* renderer, SDL_Window* window);
