// The Windows window's sound: waveOut in winmm.dll, fed the mix, 800 frames an iteration.
#pragma once

#include "platform/host/device.h"

extern const SoundOutputDevice win32Sound;
