// The SDL2 device: the game in a window on Linux and the other systems SDL2 runs on.
#pragma once

#include "platform/host/device.h"

const Device* SdlDevice();
