/*
 * Loads a bitmap and makes it the window's icon.
 */
#include "platform/devices/sdl/sdl_window_icon.h"

#include <string>

#include "platform/files/artwork_search.h"

void ShowCraftIcon(SDL_Window* window) {
    std::string path;
    if (!window || !FindArtworkPath("brindlemoor.bmp", "ICONS", &path, nullptr)) return;
    SDL_Surface* icon = SDL_LoadBMP(path.c_str());
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface is released here.
    SDL_FreeSurface(icon);
}
