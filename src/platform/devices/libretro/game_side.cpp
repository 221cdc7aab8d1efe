#include "platform/devices/libretro/game_side.h"

#include <cfenv>

void GameSide::WaitForTurn(bool game, std::unique_lock<std::mutex>& lock) {
    turnChanged.wait(lock, [&] { return gameHasTurn == game; });
}

void GameSide::Start(void (*body)()) {
    std::unique_lock<std::mutex> lock(mutex);
    gameHasTurn = true;
    thread = std::thread([this, body] {
        // The front end's thread may run with its own rounding or flush-to-zero: the game's
        // arithmetic is that of every other build.
        std::fesetenv(FE_DFL_ENV);
        body();
        // body never returns: the game waits for the front end when it is over.
        std::lock_guard<std::mutex> hold(mutex);
        gameHasTurn = false;
        turnChanged.notify_all();
    });
    WaitForTurn(false, lock);
}

void GameSide::Resume() {
    std::unique_lock<std::mutex> lock(mutex);
    gameHasTurn = true;
    turnChanged.notify_all();
    WaitForTurn(false, lock);
}

void GameSide::HandBack() {
    std::unique_lock<std::mutex> lock(mutex);
    gameHasTurn = false;
    turnChanged.notify_all();
    WaitForTurn(true, lock);
}
