// The game's side of the core: the game's own loop (and each picture that waits for a key inside
// it) runs on a thread of its own, and the front end's thread and it take turns strictly, one
// running while the other waits, so the game runs exactly as if it were alone. The game hands the
// turn back where the host waits for the next frame; the front end gives it the turn once a frame.
//
// The game is started once in a process and never ends with it: when the game is over it waits
// for the front end to want it again (the core stays loaded for as long as the process runs).
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class GameSide {
public:
    GameSide() = default;
    GameSide(const GameSide&) = delete;
    GameSide& operator=(const GameSide&) = delete;
    // Made once a process and never destroyed: the game's thread waits in it to the end.
    ~GameSide() = delete;

    // The front end's side: starts body on the game's thread and waits until it hands the turn
    // back. body runs with the floating-point environment every build starts with.
    void Start(void (*body)());
    // The front end's side: gives the game the turn until it hands it back.
    void Resume();
    // The game's side: hands the turn to the front end and waits until it is given it again.
    void HandBack();
    bool Started() const { return thread.joinable(); }

private:
    void WaitForTurn(bool game, std::unique_lock<std::mutex>& lock);

    std::mutex mutex;
    std::condition_variable turnChanged;
    std::thread thread;
    bool gameHasTurn = false;
};
