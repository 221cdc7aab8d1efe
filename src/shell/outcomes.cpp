#include "shell/outcomes.h"

#include "shell/game_reset.h"
#include "shell/screens.h"
#include "world/play_events.h"

namespace {

// The retry picture resets the game itself on Space; the reset that follows it here finds the
// game already reset and changes nothing.
void WallTouched() {
    playNews.crashed();
    ShowRetryScreen();
    ResetGame();
}

void ExitWallTouched(bool unlocked) {
    if (unlocked) {
        ShowEndScreen();
    } else {
        playNews.crashed();
        ShowRetryScreen();
    }
}

void ObjectTouched() {
    playNews.crashed();
    ShowRetryScreen();
    ResetGame();
}

}  // namespace

void AnswerPlayEvents() { playEvents = PlayEvents{WallTouched, ExitWallTouched, ObjectTouched}; }
