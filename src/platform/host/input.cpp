/*
 * Moves keys, clicks and close requests from a pending list into a fixed ring of events, where
 * Take finds them by type. The Queue functions append to the list; DeliverAll and DeliverOne pass
 * its entries through Hand, which sets the key state and posts to the ring. heldMessage follows
 * keys as they are queued and keyState as they are handed over, so the two can differ while input
 * is pending. Saving and loading cover the list, both tables and the ring, and must keep the same
 * field order.
 */
#include "platform/host/input.h"

#include <cstring>
#include <deque>

#include "platform/host/host.h"
#include "platform/host/saved_state.h"

namespace {

std::deque<PendingInput> pending;
// Per scan code, the message of the key-down queued last while the key is held; 0 when it is up.
uint32_t heldMessage[256];

// The event queue: a fixed ring, oldest event at head.
KeyEvent eventRing[hostEventCapacity];
int eventHead = 0;
// Tells an empty ring from a full one, since the head alone cannot.
int eventCount = 0;

uint8_t keyState[256];

// Hands one pending input to the event queue. False when nothing reached the game.
bool Hand(const PendingInput& input, DeliveryCheck check) {
    // Asked before anything changes, so a refused key leaves the key state as it was.
    if (check != nullptr && !check(input)) return false;
    if (input.kind == PendingInput::Kind::Key) {
        const uint8_t scanCode = EventScanCode(input.event);
        if (scanCode != 0 && input.event.type == EVT_KEYDOWN) keyState[scanCode] = 1;
        if (scanCode != 0 && input.event.type == EVT_KEYUP) keyState[scanCode] = 0;
    }
    return input::Post(input.event);
}

}  // namespace

namespace input {

void QueueKey(uint16_t type, uint8_t scanCode, uint8_t ascii, uint32_t when) {
    PendingInput input = {PendingInput::Kind::Key, KeyEvent{}};
    input.event.when = when;
    input.event.type = type;
    // The character sits in the low byte and the scan code in the next: scan code 0x1E with
    // character 0x61 gives 0x1E61.
    input.event.message = uint32_t(ascii) | (uint32_t(scanCode) << 8);
    // With a nonzero scan code the message is never 0, which leaves 0 free to mean up.
    if (scanCode != 0 && type == EVT_KEYDOWN) heldMessage[scanCode] = input.event.message;
    if (scanCode != 0 && type == EVT_KEYUP) heldMessage[scanCode] = 0;
    pending.push_back(input);
}

void QueueMouse(uint16_t type, uint32_t buttons, int x, int y, uint32_t when) {
    PendingInput input = {PendingInput::Kind::Mouse, KeyEvent{}};
    input.event.when = when;
    input.event.type = type;
    input.event.message = buttons;
    input.event.whereX = x;
    input.event.whereY = y;
    pending.push_back(input);
}

void QueueClose() { pending.push_back(PendingInput{PendingInput::Kind::Close, KeyEvent{}}); }

void ReleaseHeldKeys(uint32_t when) {
    for (int scanCode = 1; scanCode < 256; ++scanCode) {
        const uint32_t message = heldMessage[scanCode];
        if (message == 0) continue;
        // QueueKey clears the held entry, so a second call queues no further key-up for it.
        QueueKey(EVT_KEYUP, uint8_t(scanCode), uint8_t(message & 0xFF), when);
    }
}

bool HasPending() { return !pending.empty(); }

bool DeliverAll(DeliveryCheck check) {
    int delivered = 0;
    while (!pending.empty() && delivered < hostEventCapacity) {
        if (pending.front().kind == PendingInput::Kind::Close) {
            pending.pop_front();
            return false;
        }
        const PendingInput input = pending.front();
        // Tested before the pop, so the input that finds no room stays first in line. With 250
        // events waiting, six more go in and the seventh stays pending.
        if (eventCount == hostEventCapacity) break;
        pending.pop_front();
        if (Hand(input, check)) ++delivered;
    }
    return true;
}

// True with *closed set means a close was met; true without it, that one event reached the queue.
// False can also follow input that was taken and refused.
bool DeliverOne(DeliveryCheck check, bool* closed) {
    *closed = false;
    while (!pending.empty()) {
        const PendingInput input = pending.front();
        pending.pop_front();
        if (input.kind == PendingInput::Kind::Close) {
            *closed = true;
            return true;
        }
        if (Hand(input, check)) return true;
    }
    return false;
}

bool Post(const KeyEvent& event) {
    if (eventCount == hostEventCapacity) return false;
    // The free slot follows the newest event and wraps: head 250 with 10 events gives 260 % 256 =
    // 4.
    eventRing[(eventHead + eventCount) % hostEventCapacity] = event;
    ++eventCount;
    return true;
}

bool Take(KeyEvent* event, uint16_t mask) {
    for (int i = 0; i < eventCount; ++i) {
        int slot = (eventHead + i) % hostEventCapacity;
        if ((eventRing[slot].type & mask) == 0) continue;
        // A null event still removes the match.
        if (event != nullptr) *event = eventRing[slot];
        // Close the gap, keeping the order of the events left behind.
        for (int j = i; j > 0; --j) {
            // Older events each move one slot towards the gap. With A, B, C queued and C taken, B
            // goes to C's slot, A to B's, and the head steps past A's old slot.
            eventRing[(eventHead + j) % hostEventCapacity] = eventRing[(eventHead + j - 1) % hostEventCapacity];
        }
        eventHead = (eventHead + 1) % hostEventCapacity;
        --eventCount;
        return true;
    }
    return false;
}

void SetKeyState(uint8_t scanCode, bool down) { keyState[scanCode] = down ? 1 : 0; }

bool KeyDown(uint8_t scanCode) { return keyState[scanCode] != 0; }

void Reset() {
    pending.clear();
    std::memset(heldMessage, 0, sizeof heldMessage);
    eventHead = 0;
    eventCount = 0;
    std::memset(keyState, 0, sizeof keyState);
}

}  // namespace input

// --- Saved states -------------------------------------------------------------------------------

namespace {

void WriteEvent(StateWriter& out, const KeyEvent& event) {
    out.Value(event.when);
    out.Value(event.type);
    out.Value(event.message);
    out.Value(event.whereX);
    out.Value(event.whereY);
}

bool ReadEvent(StateReader& in, KeyEvent* event) {
    *event = KeyEvent{};
    return in.Value(&event->when) && in.Value(&event->type) && in.Value(&event->message) && in.Value(&event->whereX) &&
           in.Value(&event->whereY);
}

// More pending input than this is no state a game reaches (a front end reports a handful a frame).
constexpr uint32_t pendingLimit = 4096;

}  // namespace

void SaveInputState(StateWriter& out) {
    out.Tag("INPT");
    out.Value(uint32_t(pending.size()));
    for (const PendingInput& input : pending) {
        out.Value(uint8_t(input.kind));
        WriteEvent(out, input.event);
    }
    out.Bytes(heldMessage, sizeof heldMessage);
    out.Value(uint32_t(eventCount));
    // Written oldest first, so the head need not be saved and loading can start it at 0.
    for (int i = 0; i < eventCount; ++i) WriteEvent(out, eventRing[(eventHead + i) % hostEventCapacity]);
    out.Bytes(keyState, sizeof keyState);
}

// Everything is read into locals first, so a state refused halfway leaves the live input
// untouched.
bool LoadInputState(StateReader& in) {
    uint32_t count = 0;
    if (!in.Tag("INPT") || !in.Value(&count) || !in.Check(count <= pendingLimit, "too much pending input"))
        return false;
    std::deque<PendingInput> readPending;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        PendingInput input = {PendingInput::Kind::Key, KeyEvent{}};
        // The bound relies on Close being the last kind; one added after it would be refused here.
        if (!in.Value(&kind) || !in.Check(kind <= uint8_t(PendingInput::Kind::Close), "an unknown kind of input") ||
            !ReadEvent(in, &input.event)) {
            return false;
        }
        input.kind = PendingInput::Kind(kind);
        readPending.push_back(input);
    }
    uint32_t readHeld[256];
    uint32_t readCount = 0;
    // The count is checked before the loop below fills a fixed array with that many events.
    if (!in.Bytes(readHeld, sizeof readHeld) || !in.Value(&readCount) ||
        !in.Check(readCount <= uint32_t(hostEventCapacity), "more events than the queue holds")) {
        return false;
    }
    KeyEvent readRing[hostEventCapacity];
    for (uint32_t i = 0; i < readCount; ++i) {
        if (!ReadEvent(in, &readRing[i])) return false;
    }
    uint8_t readKeys[256];
    if (!in.Bytes(readKeys, sizeof readKeys)) return false;
    // When not applying, the state has been read and checked in full but changes nothing.
    if (!in.Applying()) return true;
    pending.swap(readPending);
    std::memcpy(heldMessage, readHeld, sizeof heldMessage);
    for (uint32_t i = 0; i < readCount; ++i) eventRing[i] = readRing[i];
    eventHead = 0;
    eventCount = int(readCount);
    std::memcpy(keyState, readKeys, sizeof keyState);
    return true;
}
