#include "shell/outcomes.h"

#include "shell/player_control.h"
#include "shell/screens.h"
#include "world/play_events.h"

namespace {

// The retry picture resets the game itself on Space; the reset that follows it here finds the
// game already reset and changes nothing.
void WallTouched() {
    ShowRetryScreen();
    ResetGame();
}

void ExitWallTouched(bool unlocked) {
    if (unlocked) {
        ShowEndScreen();
    } else {
        ShowRetryScreen();
    }
}

void ObjectTouched() {
    ShowRetryScreen();
    ResetGame();
}

}  // namespace

void AnswerPlayEvents() { playEvents = PlayEvents{WallTouched, ExitWallTouched, ObjectTouched}; }
