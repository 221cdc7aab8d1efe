// The Windows window's sound: waveOut in winmm.dll, behind a queue of the device's own.
#pragma once

#include "platform/host/device.h"

extern const SoundOutputDevice win32Sound;
