// The device's controllers: SDL's game controller support started with the window, each
// controller opened as it arrives and closed as it leaves, its key changes (sdl_gamepad_map.h)
// handed to the kit like the keyboard's.
#pragma once

#include <SDL.h>

#include "platform/contract/records.h"

void StartGamepads();
void StopGamepads();
// True for the events HandleGamepadEvent takes.
bool IsGamepadEvent(const SDL_Event& event);
// A controller's key change, as the keyboard's would be: the device hands it to the kit the way
// it hands on the keyboard's keys (the key state set or cleared and the event posted).
typedef void (*GamepadKeyHandler)(const KeyEvent& event, bool down);
void HandleGamepadEvent(const SDL_Event& event, GamepadKeyHandler keyChanged);
