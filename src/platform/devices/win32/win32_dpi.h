// The window at the monitor's scale: where it opens, at the largest whole multiple of the picture
// that fits its monitor's work area with the window's frame at that monitor's scale (window_size.h).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The place and size, frame included, for window (of style) to open at for a width x height
// picture: centred in the work area of its monitor.
RECT OpeningRect(HWND window, DWORD style, int width, int height);
