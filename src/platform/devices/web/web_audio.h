// The page's sound: Web Audio, started by the first key or tap (as browsers require), fed the mix
// 800 frames an iteration.
#pragma once

#include "platform/host/device.h"

extern const SoundOutputDevice webSound;
