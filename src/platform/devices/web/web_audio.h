// The page's sound: Web Audio, started by the first key or tap (as browsers require).
#pragma once

#include "platform/host/device.h"

extern const SoundOutputDevice webSound;
