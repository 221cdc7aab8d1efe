// The device that shows the game in a window on the system being built for (SDL2 on Linux, Win32
// on Windows, the page in a browser). Its library is BRINDLEMOOR_WINDOW_DEVICE in CMake; the game's
// main and the demo program hand it to the host.
#pragma once

#include "platform/host/device.h"

const Device* WindowDevice();
