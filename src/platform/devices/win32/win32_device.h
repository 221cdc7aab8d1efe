// The Win32 device: the game in a window on Windows.
#pragma once

#include "platform/host/device.h"

const Device* Win32Device();
