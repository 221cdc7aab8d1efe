// The window's sound: an SDL audio device fed the mix, 800 frames an iteration.
#pragma once

#include <cstdint>

#include "platform/host/device.h"

extern const SoundOutputDevice sdlSound;

// Since the sound was opened: how often the device ran dry (each time the queue was found empty
// and silence filled the gap), and how many frames were left out to keep it from growing.
uint64_t SdlSoundUnderruns();
uint64_t SdlSoundDroppedFrames();
