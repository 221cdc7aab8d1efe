#include "platform/devices/sdl/sdl_window_icon.h"

#include "platform/contract/kit.h"

void ShowCraftIcon(SDL_Window* window) {
    char path[4096];
    if (!window || !FindArtworkFile("brindlemoor.bmp", "ICONS", path, sizeof path)) return;
    SDL_Surface* icon = SDL_LoadBMP(path);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
