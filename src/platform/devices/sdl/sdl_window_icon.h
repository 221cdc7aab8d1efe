// The window's icon: the craft the artwork generator painted into ICONS/brindlemoor.bmp.
#pragma once

#include <SDL.h>

// Finds the icon as the game finds its artwork and gives it to the window. Without the file the
// window keeps the desktop's default icon; the game runs the same.
void ShowCraftIcon(SDL_Window* window);
