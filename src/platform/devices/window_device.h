// The device that shows the game in a window on the system being built for: SDL2 on Linux, Win32
// on Windows, the page in a browser, or another chosen with BRINDLEMOOR_WINDOW_DEVICE in CMake.
// The game's main and the demo program hand it to the host; a program that calls it links
// bm_window_device.
#pragma once

#include "platform/host/device.h"

const Device* WindowDevice();
