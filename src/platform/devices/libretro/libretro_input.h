// The front end's input as the game's keys: the keyboard's events (from the front end's keyboard
// callback) and each RetroPad's state once a frame, through the controllers' table every device
// shares (gamepad_map.h). A key the keyboard holds is let go when the front end no longer reports
// it held (its key-up was lost, or a state was loaded that had it held).
#pragma once

#include <cstdint>

#include "platform/contract/gamepad_map.h"
#include "platform/devices/libretro/libretro_device.h"

class StateReader;
class StateWriter;

namespace libretro {

constexpr int padPorts = 4;

// A key event from the front end's keyboard callback, kept for the next turn.
void KeyboardEvent(bool down, unsigned keycode, uint32_t character);
// The next turn's keys: the keyboard's events so far, the keys it no longer holds (isHeld says
// whether the front end holds a key code now; null to trust the events), then what each pad's
// controls change.
TurnInput TakeInput(bool (*isHeld)(unsigned keycode), const PadControls (&pads)[padPorts]);
// Nothing held, nothing waiting.
void ResetInput();

void SaveControlsState(StateWriter& out);
bool LoadControlsState(StateReader& in);

}  // namespace libretro
