// The libretro device: the game in a libretro front end. The front end calls the core once a
// frame; each call is one turn of the game: the keys it reported, one iteration (or one frame of a
// picture waiting for its key), the picture as 640 x 480 XRGB8888 and its 800 stereo frames of
// sound. The front end keeps the pace, so the device's clock is the count of turns.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/device.h"

class StateReader;
class StateWriter;

namespace libretro {

// A key as the device reports it to the host (HostKey).
struct ReportedKey {
    uint16_t type;  // EVT_KEYDOWN, EVT_KEYREPEAT or EVT_KEYUP
    uint8_t scanCode;
    uint8_t ascii;
    bool operator==(const ReportedKey& other) const {
        return type == other.type && scanCode == other.scanCode && ascii == other.ascii;
    }
};
// What one turn brings: the keys in the order they came.
using TurnInput = std::vector<ReportedKey>;

// The device; awaitFrame hands the turn back to the front end (frame_turns.h).
const Device* LibretroDevice();

// --- For the front end's side ------------------------------------------------------------------
// The keys the game takes at its next look (they wait there until it looks).
void GiveTurnInput(const TurnInput& input);
// What the game is given this turn and has not taken yet.
const TurnInput& TurnInputWaiting();
// The picture last shown: 640 x 480 XRGB8888, pitch 640 pixels; black before the first.
const uint32_t* Picture();
// One turn's sound: 800 stereo frames from the queue, silence where it runs dry. The clock (the
// turns since the game started, as nanoseconds) moves on one turn.
void TakeTurnSound(int16_t* frames);
// A turn the game's side took without the front end: the clock moves on and the turn's sound goes,
// as after one of the front end's.
void PassTurn();
// Back to how the device starts: no picture, no sound queued, the clock at 0.
void ResetDevice();

// A picture was shown (for the turns' bookkeeping); null for nothing.
void WatchPresents(void (*watcher)());

// The device's part of a saved state: the clock and how much sound is still queued.
void SaveDeviceState(StateWriter& out);
bool LoadDeviceState(StateReader& in);

// Sound frames a turn.
constexpr int turnFrames = 800;

}  // namespace libretro
