// A script run: what plays a script into the game, records the player's input as one or times the
// play. The host runs it the same on every device; a player at the keys has none.
#pragma once

#include "platform/contract/records.h"

class ScriptRun {
public:
    virtual ~ScriptRun() = default;
    // Whether the main loop keeps the pace of 60 iterations a second (a timedemo does not).
    virtual bool Paced() const = 0;
    // Whether the player's keys, clicks and the close box reach the game (while a script plays they
    // only stop it: Escape or the close box).
    virtual bool TakesPlayerInput() const = 0;
    // Before an iteration, after the player's input was taken. False ends the main loop.
    virtual bool BeginIteration() = 0;
    // After an iteration.
    virtual void EndIteration() = 0;
    // A picture waits and the run gives the input: queues one event and returns true, or false
    // when the game must end (the script over or closed).
    virtual bool WaitForEvent() = 0;
    // The player's input reached the game before an iteration or while a picture waits. False keeps
    // it from the game (a key a recording has no name for).
    virtual bool Delivered(const KeyEvent& event) = 0;
    // The close box was answered Yes (or a played script was stopped).
    virtual void Closed() = 0;
    // The player stopped a played script (Escape or the close box).
    virtual void Stop() = 0;
    virtual bool Stopped() const = 0;
    // A frame was shown.
    virtual void FrameShown() = 0;
};
