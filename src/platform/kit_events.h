// The kit's event queue as the framework's main loop sees it: taking events without waiting.
// Only the kit, the framework and their tests include this.
#pragma once

#include <cstdint>

#include "platform/kit.h"

// Room in the event queue; KitPostEvent refuses an event that finds it full.
constexpr int kitEventCapacity = 256;

// Takes the oldest queued event whose type bit is in mask; false when there is none. Never waits.
bool KitTakeEvent(KeyEvent* event, uint16_t mask);
// Empties the event queue and releases every key in the key-state table.
void KitResetInput();
