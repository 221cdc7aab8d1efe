// The game's sound: effects started by what happens in play, two loops (the engine and the
// firing) and the short stings of the title, retry and end pictures. The game only says what
// happened; the platform mixes and plays it, the same samples in every build.
#pragma once

#include <cstdint>

#include "platform/contract/display.h"

enum class SoundId : int32_t {
    Engine,  // the craft's engine, a quiet loop while the craft flies
    Firing,  // a loop while the beams are drawn
    TargetDestroyed,
    CraftShot,  // a target's shot hitting the craft
    PickupCollected,
    GuardianHit,
    GuardianDestroyed,  // and the exits opening
    Crash,              // into a wall, a target or the guardian
    MipSwitch,          // the m key
    TitleSting,
    RetrySting,
    EndSting,
    ShotDown,  // the energy ran out: the craft shot down
};
constexpr int soundCount = 13;

// The column an effect comes from when it has no place on the screen: the craft's own, the
// screen's centre.
constexpr int32_t soundCentreColumn = screenWidth / 2;

// Starts an effect heard from screen column 0 to screenWidth - 1 (panned) at depth (further is
// softer).
void PlaySoundEffect(SoundId sound, int32_t column, uint32_t depth);
// A picture that waits for a key is shown: its sting plays out whole while the picture is up, the
// loops held quiet.
void PlayPictureSting(SoundId sting);
// The firing loop, on while the beams are drawn.
void SetFiringSound(bool on);
