// The host's parts of a saved state (the readers and writers are contract/saved_state.h's).
#pragma once

#include "platform/contract/saved_state.h"

// The host's part: the palette in force and the window's bookkeeping (whether the iteration has
// shown its frame, the host's own keys held). The frame last shown is not kept: an iteration draws
// the next one afresh before anything shows it, and a picture that waits is drawn again when its
// state is loaded.
void SaveHostState(StateWriter& out);
bool LoadHostState(StateReader& in);
// The input: what the player holds and what is on its way to the game (the pending input, the
// event queue, the key-state table).
void SaveInputState(StateWriter& out);
bool LoadInputState(StateReader& in);
// What the mixer plays (MixerState, mixer.h): every voice, the loops and the music's place. The
// player's volume and mute are settings, not state: they stay as they are when a state is loaded.
void SaveMixerState(StateWriter& out);
bool LoadMixerState(StateReader& in);
