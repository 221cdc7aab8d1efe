// The game's picture painted into its window with crisp pixels, in the host's letterbox with black
// bars around it: StretchDIBits by nearest neighbour at a whole multiple of the picture, else the
// host's one-pass fit into the letterbox (CrispFit). The picture is the host's frame, used where it
// is: no copy of it is kept.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

#include "platform/host/scaling.h"

class WindowPicture {
public:
    // A window for a width x height picture opens: nothing to paint yet but black.
    void Open(int width, int height);
    // The host's frame to paint from now on: palette indices (pitch width) and the host's colour
    // table (blue, green, red, 0), both left as they are until the next or until Close.
    void Show(const uint8_t* pixels, const uint32_t* colours);
    // Paints the window's client area into dc (the window's own).
    void Paint(HWND window, HDC dc);
    // The window closes: lets go of everything made to paint it.
    void Close();

private:
    // The picture fitted into the whole letterbox: a 32-bit top-down DIB section of the letterbox's
    // size, kept between frames, copied to the window pixel for pixel. Fitted again only for a new
    // picture or a new size (a repaint of an uncovered window copies what is there).
    struct Fitted {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ original = nullptr;
        uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        uint64_t number = 0;  // the picture fitted into it, 0 for none
        CrispFit fit;

        HDC For(HDC screen, int wantedWidth, int wantedHeight);
        void Release();
    };
    // A 256-colour DIB header with its colour table, which the system wants together.
    struct PalettedBitmapInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    };

    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;  // the host's frame; null before the first
    const uint32_t* colours = nullptr;
    uint64_t number = 0;  // counts the pictures shown, to tell one from the next
    PalettedBitmapInfo info = {};
    Fitted fitted;
};
