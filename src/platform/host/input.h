// The input on its way to the game. A device's keys and clicks first wait in the pending input;
// before an iteration everything pending is handed to the event queue (as much as it holds, the
// rest waits for the next iteration); while a picture waits, one event at a time, so that the
// events after the one it waited for reach the next iteration, as in a replay. A key's state in
// the key-state table changes when its event is handed over. Every key that went down is known
// until it comes up again, so that losing the focus can let go of it.
#pragma once

#include <cstdint>

#include "platform/contract/records.h"

struct PendingInput {
    enum class Kind { Key, Mouse, Close } kind;
    KeyEvent event;
};

// What hands pending input over: false keeps it from the game (a recording that has no name for
// the key); true lets it into the event queue.
typedef bool (*DeliveryCheck)(const PendingInput& input);

namespace input {

void QueueKey(uint16_t type, uint8_t scanCode, uint8_t ascii, uint32_t when);
void QueueMouse(uint16_t type, uint32_t buttons, int x, int y, uint32_t when);
void QueueClose();
// Queues a key-up for every key that went down and has not come up again.
void ReleaseHeldKeys(uint32_t when);
bool HasPending();

// Before an iteration. False when a close was met (the rest stays pending).
bool DeliverAll(DeliveryCheck check);
// While a picture waits: hands over pending input until one event reached the queue. Returns
// Close when a close was met, Key or Mouse when an event was handed over, and false in *any when
// nothing was pending.
bool DeliverOne(DeliveryCheck check, bool* closed);

bool Post(const KeyEvent& event);
bool Take(KeyEvent* event, uint16_t mask);
void SetKeyState(uint8_t scanCode, bool down);
bool KeyDown(uint8_t scanCode);
void Reset();

}  // namespace input
