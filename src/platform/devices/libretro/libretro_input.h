// The front end's input as the game's keys, asked for once a frame: the front end's state of the
// keyboard's game keys (libretro_keys.h) and of each RetroPad, the RetroPads through the
// controllers' table every device shares (gamepad_map.h), then what went down and came up since
// the last frame. Only what the front end answers when asked is read, never the keyboard's events
// as they come, and the questions are always the same ones in the same order, whatever is held and
// wherever the game is: what a movie, rewind, run-ahead or a loaded state answers again is then
// exactly what the game saw.
#pragma once

#include <libretro.h>

#include "platform/devices/libretro/libretro_device.h"

class StateReader;
class StateWriter;

namespace libretro {

constexpr int padPorts = 4;

// The next turn's keys, from the front end's answers to ask (null: nothing is held). With
// bitmasks (the front end's RETRO_ENVIRONMENT_GET_INPUT_BITMASKS), one question gives all of a
// pad's buttons, else one question a button the game reads. Called on the front end's thread in
// retro_run, after its input_poll.
TurnInput AskForInput(retro_input_state_t ask, bool bitmasks);
// Nothing held, nothing waiting.
void ResetInput();

void SaveControlsState(StateWriter& out);
bool LoadControlsState(StateReader& in);

}  // namespace libretro
