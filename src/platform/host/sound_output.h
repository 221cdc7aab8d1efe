// The game's sound on its way out: the device's sound, opened with the window, fed the mix
// through the host's feed (sound_feed.h), at the player's level (volume and mute).
#pragma once

#include "platform/host/device.h"
#include "platform/host/pacer.h"

// Opens the device's sound (none when it has none or it fails: the game plays on silently) and
// sends it the mix from now on; inStep where its player keeps step with the game (sound_feed.h).
// False when there is no sound.
bool OpenSoundOutput(const SoundOutputDevice* sound, PacerClock clock, bool inStep = false);
// The sound fades out, plays out and closes; the mix goes nowhere again.
void CloseSoundOutput();

// The player's volume, 0..100, heard as a loudness (each tenth of the way down is about the same
// step to the ear: the gain is the square of the fraction), and the mute; both change over 5 ms.
void SetSoundVolume(int percent);
int SoundVolume();
void SetSoundMuted(bool muted);
bool SoundMuted();
// BRINDLEMOOR_VOLUME (0..100), when set, for this run: anything else is one line on stderr and
// the volume as it was.
void ReadVolumeFromEnvironment();
// Reads a volume in 0..100 from text: a whole number, leading zeros allowed, with a % after it or
// not, blanks around it or not ("50", "050", "50%", " 50 "); false (and *percent untouched) for
// anything else ("101", "-1", "5x", "1e2", "", "50 %").
bool ParseVolume(const char* text, int* percent);
