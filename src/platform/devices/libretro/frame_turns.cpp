#include "platform/devices/libretro/frame_turns.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "brindlemoor_version.h"
#include "platform/contract/display.h"
#include "platform/contract/framework.h"
#include "platform/contract/keys.h"
#include "platform/devices/libretro/game_side.h"
#include "platform/devices/libretro/libretro_input.h"
#include "platform/devices/libretro/libretro_game.h"
#include "platform/host/host.h"
#include "platform/host/saved_state.h"
#include "platform/kit/kit_state.h"
#include "platform/scripts/script_runner.h"

namespace libretro {
namespace {

// How the game's side takes its turns: handed back to the front end each time (Live); from the
// keys kept in a state, without handing back until they are all taken (Replay); with Space at
// every picture until an iteration starts (DriveOut, and StartUp, which also takes the snapshots
// start-up gives).
enum class Mode { StartUp, Live, Replay, DriveOut };
// Where the game stands.
enum class Position { NotStarted, IterationStart, PictureWaits, TitleWaits, Ended };

const LibretroGame* game = nullptr;
// For the whole process, never destroyed: its thread waits in it to the end.
GameSide& side = *new GameSide;
Mode mode = Mode::Live;
Position position = Position::NotStarted;
bool inTitle = false;
bool titleOrdered = false;

std::vector<uint8_t> titleStart;      // everything when start-up first showed the title
std::vector<uint8_t> gameStart;       // the game's own parts when start-up reached the main loop
std::vector<uint8_t> iterationStart;  // everything at the start of the iteration under way
std::vector<TurnInput> turnsSince;    // the keys of each turn since then
size_t turnsAtLastPicture = 0;        // how many of them were taken when a picture was last shown
size_t replayCursor = 0;

bool demoPlaying = false;
std::vector<ScriptLine> demoLines;
std::string demoName, demoOutcome, lastTickLine;

std::vector<Message> messages;

// --- Snapshots ----------------------------------------------------------------------------------

// The game's own parts: what start-up makes and a play changes, the input and the sound apart.
void SaveGameParts(StateWriter& out) {
    game->saveState(out);
    SaveKitState(out);
    SaveHostState(out);
}

bool LoadGameParts(StateReader& in) { return game->loadState(in) && LoadKitState(in) && LoadHostState(in); }

void SaveEverything(StateWriter& out) {
    SaveGameParts(out);
    SaveInputState(out);
    SaveMixerState(out);
    SaveDeviceState(out);
    SaveControlsState(out);
}

bool LoadEverything(StateReader& in) {
    return LoadGameParts(in) && LoadInputState(in) && LoadMixerState(in) && LoadDeviceState(in) &&
           LoadControlsState(in);
}

std::vector<uint8_t> Snapshot(void (*save)(StateWriter&)) {
    StateWriter out;
    save(out);
    return std::move(out.Data());
}

// Puts back a snapshot this run took (it cannot be refused).
void Restore(const std::vector<uint8_t>& snapshot, bool (*load)(StateReader&)) {
    StateReader in(snapshot.data(), snapshot.size(), true);
    load(in);
}

// --- The game's side ------------------------------------------------------------------------------

void TellOutcome(int exitCode) {
    if (!demoPlaying) return;
    if (ScriptStopped()) {
        messages.push_back({Message::Kind::Info, "demo: stopped before its end"});
    } else if (exitCode == 0 && !demoOutcome.empty()) {
        bool same = false;
        const std::string told = game->outcomeMessage(demoOutcome, lastTickLine, &same);
        messages.push_back({same ? Message::Kind::Info : Message::Kind::Warning, told});
    }
}

void OnIteration(unsigned long iteration) { lastTickLine = game->traceLine(iteration); }

void PlayDemoFromItsStart() {
    PlayScript(demoLines, demoName, true);
    SetIterationHook(OnIteration);
    lastTickLine = "none";
}

// The game once more after it ended: its window, and the main loop, whose first iteration shows
// the title from the state start-up first showed it with (start-up itself runs once a process).
int PlayAgain(int, char**) {
    if (!HostOpenWindow("Brindlemoor", screenWidth, screenHeight)) return 1;
    return MainLoop();
}

// The game's thread. However the game ends (Escape in flight, q on the end picture, a demo over, a
// fatal error), the host comes back out of RunGame here; the thread then waits, never ending the
// front end's process, until the front end wants the game again (a reset, new content).
void GameBody() {
    static char programName[] = "brindlemoor";
    char* argv[] = {programName, nullptr};
    GameEntry entry = game->main;
    for (;;) {
        TellOutcome(RunGame(1, argv, entry));
        if (gameStart.empty()) {
            // Start-up never reached the main loop: there is nothing to play again.
            for (;;) {
                position = Position::Ended;
                side.HandBack();
            }
        }
        entry = PlayAgain;
        do {
            position = Position::Ended;
            side.HandBack();
        } while (!titleOrdered);
    }
}

void OnPresent() {
    if (mode == Mode::StartUp && titleStart.empty()) titleStart = Snapshot(SaveEverything);
    turnsAtLastPicture = mode == Mode::Replay ? replayCursor : turnsSince.size();
}

// The game wants its next turn: at an iteration's start, or in a picture's wait.
void NextTurn(bool atIterationStart) {
    // A turn the game's side takes without the front end moves the clock on as the front end's do.
    if ((mode == Mode::DriveOut || mode == Mode::StartUp) && !atIterationStart) {
        PassTurn();
        GiveTurnInput({{EVT_KEYDOWN, scanSpace, asciiSpace}});
        return;
    }
    if (mode == Mode::Replay && replayCursor < turnsSince.size() && replayCursor > 0) {
        PassTurn();
        GiveTurnInput(turnsSince[replayCursor++]);
        return;
    }
    position = atIterationStart ? Position::IterationStart : inTitle ? Position::TitleWaits : Position::PictureWaits;
    side.HandBack();
    if (mode == Mode::Replay) {
        GiveTurnInput(turnsSince[replayCursor++]);
    } else if (mode == Mode::Live) {
        turnsSince.push_back(TurnInputWaiting());
    }
}

void TakeIterationStart() {
    iterationStart = Snapshot(SaveEverything);
    turnsSince.clear();
    turnsAtLastPicture = 0;
}

// The title, from the state start-up had when it first showed it; once its key came, the state
// start-up went on to.
void ShowTitle() {
    Restore(titleStart, LoadEverything);
    inTitle = true;
    turnsSince.clear();
    turnsAtLastPicture = 0;
    game->showTitle();
    inTitle = false;
    Restore(gameStart, LoadGameParts);
    // The iteration starts in the turn that ended the title: its keys were taken there.
    TakeIterationStart();
    turnsSince.push_back(TurnInput());
}

}  // namespace

void AwaitFrame(bool iteration) {
    if (!iteration) {
        NextTurn(false);
        return;
    }
    if (mode == Mode::StartUp) {
        gameStart = Snapshot(SaveGameParts);
        mode = Mode::Live;
        titleOrdered = true;
        if (demoPlaying) PlayDemoFromItsStart();
    } else if (!titleOrdered) {
        TakeIterationStart();
        NextTurn(true);
    }
    while (titleOrdered) {
        titleOrdered = false;
        ShowTitle();
    }
}

void TellFatalError(const char* message) { messages.push_back({Message::Kind::OnScreen, message}); }
void TellNotice(const char* text) { messages.push_back({Message::Kind::Info, text}); }

std::vector<Message> TakeMessages() {
    std::vector<Message> taken;
    taken.swap(messages);
    return taken;
}

// --- The front end's side -------------------------------------------------------------------------

namespace {

// From a picture that waits to the start of an iteration (or to the game's end, where a played
// demo ran out on the way).
void DriveToIterationStart() {
    if (position != Position::PictureWaits && position != Position::TitleWaits) return;
    mode = Mode::DriveOut;
    side.Resume();
    mode = Mode::Live;
}

void UseContent(std::vector<ScriptLine>* demo, const std::string& name, const std::string& outcome) {
    demoPlaying = demo != nullptr;
    demoLines.clear();
    if (demoPlaying) demoLines = std::move(*demo);
    demoName = name;
    demoOutcome = outcome;
    lastTickLine = "none";
}

// The title again, with what the front end gave to play: from an iteration's start (a picture
// that waits is first left), or from the game's end.
void StartAgain(std::vector<ScriptLine>* demo, const std::string& name, const std::string& outcome) {
    DriveToIterationStart();
    UseContent(demo, name, outcome);
    if (demoPlaying) {
        PlayDemoFromItsStart();
    } else {
        UseScriptRun(nullptr);
    }
    titleOrdered = true;
    side.Resume();
}

}  // namespace

bool StartGame(const LibretroGame& theGame, std::vector<ScriptLine>* demo, const std::string& name,
               const std::string& outcome) {
    if (side.Started()) {
        // The game started once in this process already: it goes back to its title.
        if (gameStart.empty()) {
            messages.push_back({Message::Kind::Error, "the game could not start"});
            return false;
        }
        ResetDevice();
        StartAgain(demo, name, outcome);
        return true;
    }
    game = &theGame;
    UseBuiltInArtwork(game->artwork, game->artworkCount);
    UseDevice(LibretroDevice());
    WatchPresents(OnPresent);
    ResetDevice();
    UseContent(demo, name, outcome);
    mode = Mode::StartUp;
    position = Position::NotStarted;
    side.Start(GameBody);
    return position != Position::Ended;
}

bool RunTurn(const TurnInput& input) {
    if (!side.Started()) return false;
    GiveTurnInput(input);
    side.Resume();
    return position != Position::Ended;
}

bool GameEnded() { return position == Position::Ended; }
bool DemoPlaying() { return demoPlaying; }

void ShowTitleAgain() {
    if (!side.Started() || gameStart.empty()) return;
    std::vector<ScriptLine> sameDemo = demoLines;
    const std::string name = demoName, outcome = demoOutcome;
    StartAgain(demoPlaying ? &sameDemo : nullptr, name, outcome);
}


// --- Saved states ---------------------------------------------------------------------------------

namespace {

const char stateMagic[12] = "BRINDLEMOOR";
constexpr uint32_t stateFormat = 2;
constexpr size_t headerBytes = sizeof stateMagic + 4 + 4 + 16;
constexpr size_t checksumBytes = 4;
// A picture's wait keeps the keys of at most this many turns (a player who pressed keys on a
// picture for many minutes): beyond, no state is kept until the next iteration.
constexpr uint32_t maxKeptTurns = 1u << 20;
constexpr uint32_t maxKeptKeys = 1u << 14;

// CRC-32 (the polynomial of zip and PNG), eight bytes a step with eight tables: a state is
// checked every frame that rewind or run-ahead keeps or loads one.
uint32_t Crc32(const uint8_t* data, size_t size) {
    static uint32_t table[8][256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i) {
            for (int t = 1; t < 8; ++t) table[t][i] = table[0][table[t - 1][i] & 0xFFu] ^ (table[t - 1][i] >> 8);
        }
        made = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const uint32_t low = crc ^ (uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
                                    uint32_t(data[i + 3]) << 24);
        crc = table[7][low & 0xFFu] ^ table[6][(low >> 8) & 0xFFu] ^ table[5][(low >> 16) & 0xFFu] ^
              table[4][low >> 24] ^ table[3][data[i + 4]] ^ table[2][data[i + 5]] ^ table[1][data[i + 6]] ^
              table[0][data[i + 7]];
    }
    for (; i < size; ++i) crc = table[0][(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void WriteTurns(StateWriter& out, const std::vector<TurnInput>& turns, size_t count) {
    uint32_t withKeys = 0;
    for (size_t i = 0; i < count; ++i) withKeys += turns[i].empty() ? 0 : 1;
    out.Value(uint32_t(count));
    out.Value(withKeys);
    for (size_t i = 0; i < count; ++i) {
        if (turns[i].empty()) continue;
        out.Value(uint32_t(i));
        out.Value(uint16_t(turns[i].size()));
        for (const ReportedKey& key : turns[i]) {
            out.Value(key.type);
            out.Value(key.scanCode);
            out.Value(key.ascii);
        }
    }
}

bool ReadTurns(StateReader& in, std::vector<TurnInput>* turns) {
    uint32_t count = 0, withKeys = 0;
    if (!in.Value(&count) || !in.Value(&withKeys)) return false;
    if (!in.Check(count >= 1 && count <= maxKeptTurns && withKeys <= count, "a wait of no length")) return false;
    turns->assign(count, TurnInput());
    uint32_t keys = 0, previous = 0;
    for (uint32_t n = 0; n < withKeys; ++n) {
        uint32_t index = 0;
        uint16_t size = 0;
        if (!in.Value(&index) || !in.Value(&size)) return false;
        keys += size;
        if (!in.Check(index < count && (n == 0 || index > previous) && size > 0 && keys <= maxKeptKeys,
                      "turns out of order")) {
            return false;
        }
        previous = index;
        for (uint16_t k = 0; k < size; ++k) {
            ReportedKey key = {};
            if (!in.Value(&key.type) || !in.Value(&key.scanCode) || !in.Value(&key.ascii)) return false;
            if (!in.Check(key.type == EVT_KEYDOWN || key.type == EVT_KEYUP || key.type == EVT_KEYREPEAT,
                          "an unknown key event")) {
                return false;
            }
            (*turns)[index].push_back(key);
        }
    }
    return true;
}

enum StatePosition : uint8_t { atIterationStart = 0, pictureWaits = 1, titleWaits = 2 };

struct ParsedState {
    uint8_t where = atIterationStart;
    const uint8_t* everything = nullptr;
    size_t everythingSize = 0;
    const uint8_t* start = nullptr;  // the iteration's start, for a picture's wait
    size_t startSize = 0;
    std::vector<TurnInput> turns;
};

bool Refuse(std::string* why, const std::string& text) {
    if (why != nullptr) *why = text;
    return false;
}

bool ReadLength(const uint8_t*& at, const uint8_t* end, size_t* length) {
    uint32_t value = 0;
    if (size_t(end - at) < 4) return false;
    std::memcpy(&value, at, 4);
    at += 4;
    if (size_t(end - at) < value) return false;
    *length = value;
    return true;
}

// Checks a state whole (its frame, then every part read without applying) before anything changes.
bool Parse(const uint8_t* data, size_t size, ParsedState* state, std::string* why) {
    if (data == nullptr || size < headerBytes + checksumBytes ||
        std::memcmp(data, stateMagic, sizeof stateMagic) != 0) {
        return Refuse(why, "not a saved state of Brindlemoor");
    }
    uint32_t format = 0, bodySize = 0;
    std::memcpy(&format, data + sizeof stateMagic, 4);
    std::memcpy(&bodySize, data + sizeof stateMagic + 4, 4);
    char version[17] = {};
    std::memcpy(version, data + sizeof stateMagic + 8, 16);
    if (format != stateFormat) {
        return Refuse(why, std::string("a saved state of another version of Brindlemoor (") + version +
                               "), which this one cannot read");
    }
    if (bodySize > size - headerBytes - checksumBytes) return Refuse(why, "the saved state is cut short");
    uint32_t checksum = 0;
    std::memcpy(&checksum, data + headerBytes + bodySize, 4);
    if (Crc32(data, headerBytes + bodySize) != checksum) return Refuse(why, "the saved state is damaged");

    const uint8_t* at = data + headerBytes;
    const uint8_t* end = at + bodySize;
    if (at == end) return Refuse(why, "the saved state is cut short");
    state->where = *at++;
    if (state->where > titleWaits) return Refuse(why, "the saved state is damaged (an unknown place in the game)");
    if (!ReadLength(at, end, &state->everythingSize)) return Refuse(why, "the saved state is cut short");
    state->everything = at;
    at += state->everythingSize;
    if (state->where == pictureWaits) {
        if (!ReadLength(at, end, &state->startSize)) return Refuse(why, "the saved state is cut short");
        state->start = at;
        at += state->startSize;
        StateReader turns(at, size_t(end - at), false);
        if (!ReadTurns(turns, &state->turns)) return Refuse(why, "the saved state is damaged (" + turns.Error() + ")");
        at = end;
    }
    if (at != end) return Refuse(why, "the saved state is damaged (bytes after its end)");

    StateReader everything(state->everything, state->everythingSize, false);
    if (!LoadEverything(everything) || !everything.AtEnd()) {
        return Refuse(why, "the saved state is damaged (" +
                               (everything.Failed() ? everything.Error() : "bytes after its end") + ")");
    }
    if (state->start != nullptr) {
        StateReader start(state->start, state->startSize, false);
        if (!LoadEverything(start) || !start.AtEnd()) {
            return Refuse(
                why, "the saved state is damaged (" + (start.Failed() ? start.Error() : "bytes after its end") + ")");
        }
    }
    return true;
}

void PutBack(const uint8_t* data, size_t size) {
    StateReader in(data, size, true);
    LoadEverything(in);
}

size_t everythingBound = 0;

}  // namespace

size_t StateSizeBound() {
    // Before the game first started there is nothing to keep (and nothing to measure one by).
    if (gameStart.empty()) return 0;
    if (everythingBound == 0) {
        // The state now, and room for what grows as the player plays: input on its way (a full
        // event queue and 512 keys more, far beyond what a player's hands give), every controller,
        // and 2,048 keys pressed on one waiting picture. A state beyond it is not kept (SaveState
        // says so) rather than made larger than the front end's buffer.
        StateWriter out;
        SaveEverything(out);
        everythingBound = out.Data().size() + 512 * 20 + 256 * 20 + 8 * 1024;
    }
    return headerBytes + 1 + 4 + everythingBound + 4 + everythingBound + 8 + 2048 * (12 + 6) + checksumBytes;
}

bool SaveState(std::vector<uint8_t>* out, std::string* why) {
    if (demoPlaying) return Refuse(why, "no state is kept while a demo plays");
    if (position != Position::IterationStart && position != Position::PictureWaits &&
        position != Position::TitleWaits) {
        return Refuse(why, "the game is not running");
    }
    StateWriter body;
    const uint8_t where = position == Position::IterationStart ? atIterationStart
                          : position == Position::TitleWaits   ? titleWaits
                                                               : pictureWaits;
    body.Value(where);
    StateWriter everything;
    SaveEverything(everything);
    body.Value(uint32_t(everything.Data().size()));
    body.Bytes(everything.Data().data(), everything.Data().size());
    if (where == pictureWaits) {
        size_t keys = 0;
        for (size_t i = 0; i < turnsAtLastPicture; ++i) keys += turnsSince[i].size();
        if (keys > maxKeptKeys || turnsAtLastPicture > maxKeptTurns) {
            return Refuse(why, "too many keys were pressed on this picture to keep a state of it");
        }
        body.Value(uint32_t(iterationStart.size()));
        body.Bytes(iterationStart.data(), iterationStart.size());
        WriteTurns(body, turnsSince, turnsAtLastPicture);
    }
    const size_t bound = StateSizeBound();
    const size_t total = headerBytes + body.Data().size() + checksumBytes;
    if (total > bound) return Refuse(why, "too much input is on its way to the game to keep a state now");
    out->assign(bound, 0);
    uint8_t* at = out->data();
    std::memcpy(at, stateMagic, sizeof stateMagic);
    const uint32_t format = stateFormat, bodySize = uint32_t(body.Data().size());
    std::memcpy(at + sizeof stateMagic, &format, 4);
    std::memcpy(at + sizeof stateMagic + 4, &bodySize, 4);
    std::strncpy(reinterpret_cast<char*>(at + sizeof stateMagic + 8), brindlemoorVersion, 16);
    std::memcpy(at + headerBytes, body.Data().data(), body.Data().size());
    const uint32_t checksum = Crc32(at, headerBytes + body.Data().size());
    std::memcpy(at + headerBytes + body.Data().size(), &checksum, 4);
    return true;
}

bool LoadState(const uint8_t* data, size_t size, std::string* why) {
    if (demoPlaying) return Refuse(why, "no state is loaded while a demo plays");
    if (position == Position::NotStarted || position == Position::Ended) return Refuse(why, "the game is not running");
    ParsedState state;
    if (!Parse(data, size, &state, why)) return false;

    // Where the game already stands where the state was saved, only the state itself goes back.
    const bool sameWait = state.where == pictureWaits && position == Position::PictureWaits &&
                          iterationStart.size() == state.startSize &&
                          std::memcmp(iterationStart.data(), state.start, state.startSize) == 0 &&
                          turnsAtLastPicture == state.turns.size() &&
                          std::equal(state.turns.begin(), state.turns.end(), turnsSince.begin());
    const bool samePlace = (state.where == atIterationStart && position == Position::IterationStart) ||
                           (state.where == titleWaits && position == Position::TitleWaits) || sameWait;
    if (!samePlace) {
        DriveToIterationStart();
        if (state.where == titleWaits) {
            titleOrdered = true;
            side.Resume();
        } else if (state.where == pictureWaits) {
            PutBack(state.start, state.startSize);
            iterationStart.assign(state.start, state.start + state.startSize);
            turnsSince = state.turns;
            replayCursor = 0;
            mode = Mode::Replay;
            side.Resume();
            mode = Mode::Live;
        }
    }
    const Position expected = state.where == atIterationStart ? Position::IterationStart
                              : state.where == titleWaits     ? Position::TitleWaits
                                                              : Position::PictureWaits;
    // The game replays the same way every time, so this is never seen; if it were, the state would
    // be put over a game standing elsewhere, and the front end is told the load failed.
    if (position != expected) return Refuse(why, "the saved state did not lead back to where it was saved");
    PutBack(state.everything, state.everythingSize);
    return true;
}

}  // namespace libretro
