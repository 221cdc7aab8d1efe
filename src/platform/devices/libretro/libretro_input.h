// The front end's input as the game's keys, read once a frame from the front end's state of the
// keyboard and of each RetroPad (the RetroPads through the controllers' table every device shares,
// gamepad_map.h): what went down and came up since the last frame. Only what the front end
// reports when asked is read, never the keyboard's events as they come, so that what a movie,
// rewind, run-ahead or a loaded state plays again is exactly what the game saw.
#pragma once

#include <cstdint>

#include "platform/contract/gamepad_map.h"
#include "platform/devices/libretro/libretro_device.h"

class StateReader;
class StateWriter;

namespace libretro {

constexpr int padPorts = 4;

// The next turn's keys: what the keyboard let go and pressed since the last turn (isHeld says
// whether the front end holds a key code now; null for a keyboard that holds nothing), then what
// each pad's controls change.
TurnInput TakeInput(bool (*isHeld)(unsigned keycode), const PadControls (&pads)[padPorts]);
// Nothing held, nothing waiting.
void ResetInput();

void SaveControlsState(StateWriter& out);
bool LoadControlsState(StateReader& in);

}  // namespace libretro
