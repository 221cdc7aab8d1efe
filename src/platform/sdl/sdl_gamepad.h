// The back end's controllers: SDL's game controller support started with the window, each
// controller opened as it arrives and closed as it leaves, its key changes (sdl_gamepad_map.h)
// handed to the kit like the keyboard's.
#pragma once

#include <SDL.h>

void StartGamepads();
void StopGamepads();
// True for the events HandleGamepadEvent takes.
bool IsGamepadEvent(const SDL_Event& event);
void HandleGamepadEvent(const SDL_Event& event);
