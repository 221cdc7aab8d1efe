// The window's sound: an SDL audio device and the queue SDL keeps for it.
#pragma once

#include "platform/host/device.h"

extern const SoundOutputDevice sdlSound;
