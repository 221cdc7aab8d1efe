// The game's turns in the core, and its saved states.
//
// The game runs on its own thread (game_side.h) and hands the turn back to the front end wherever
// the host waits for the next frame: at the start of each iteration, and at each frame of a
// picture that waits for its key. The front end gives it one turn a frame.
//
// A saved state is taken at one of those places. At an iteration's start it is the whole state of
// the game, the platform and the device. A picture's wait sits inside the game's callbacks, with
// the game's call stack in the middle of them: such a state also keeps the state at the start of
// the iteration that showed the picture and the keys of each turn since, up to the turn that
// showed it. Loading it starts that iteration again from there with those keys, which reaches the
// same wait at the same place, and then puts back the whole state as it was saved. The title
// picture (which start-up shows before the main loop) is shown again the same way: at an
// iteration's start, from the state start-up had when it first showed it; when it is over, the
// state start-up reached at the first iteration is put back.
//
// To get to an iteration's start from a picture that waits, the game is given Space until it gets
// there (its sound and pictures are dropped, and the state loaded replaces what it did).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/libretro/libretro_device.h"

struct LibretroGame;
struct ScriptLine;

namespace libretro {

// The device's awaitFrame, on the game's thread.
void AwaitFrame(bool iteration);

// What the game's side has to tell the player (on the front end's side, after the turn).
void TellFatalError(const char* message);
void TellNotice(const char* text);
struct Message {
    enum class Kind { Info, Warning, Error, OnScreen } kind;
    std::string text;
};
std::vector<Message> TakeMessages();

// --- The front end's side ----------------------------------------------------------------------
// Starts the game and runs it to its title picture; demo (when given) is then played as the
// demo program plays one, named demoName in messages, with its recorded outcome (empty for none).
// False when the game could not start (the reason is among the messages). The game starts once in
// a process: later, it goes back to its title with the new content.
bool StartGame(const LibretroGame& game, std::vector<ScriptLine>* demo, const std::string& demoName,
               const std::string& demoOutcome);
// One turn: the keys, then the game until it hands the turn back. False once the game has ended.
bool RunTurn(const TurnInput& input);
bool GameEnded();
// Whether the content is a demo being played (no state is kept of one).
bool DemoPlaying();
// The title picture again, as if the game had just started (the front end's reset); a demo
// starts again too.
void ShowTitleAgain();

// The most bytes a saved state takes (the front end's buffer for one).
size_t StateSizeBound();
// The state now, into out (which is then StateSizeBound() bytes, zeros after the state). False
// with why when it cannot be kept.
bool SaveState(std::vector<uint8_t>* out, std::string* why);
// Puts back a state SaveState made. Anything else (damaged, cut short, of another version or
// another game) is refused with why, and nothing changes.
bool LoadState(const uint8_t* data, size_t size, std::string* why);

}  // namespace libretro
