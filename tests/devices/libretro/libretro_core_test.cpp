// The libretro core as a front end runs it: loaded with dlopen (LoadLibrary on Windows) by a small
// front end of our own, called once a frame, and compared with the replay tool frame for frame and
// sample for sample.
#include <gtest/gtest.h>

#include <libretro.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core_front_end.h"
#include "platform/contract/kit.h"
#include "replay_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr int width = 640;
constexpr int height = 480;
constexpr size_t blockSamples = 800 * 2;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A frame the replay tool dumped, as the XRGB8888 pixels the core shows (and, when asked, its
// palette indices).
std::vector<uint32_t> DumpedPicture(const fs::path& path, std::vector<uint8_t>* indices = nullptr) {
    const std::string bytes = ReadBytes(path);
    char why[160] = "";
    BitmapRecord* bitmap = DecodeBitmap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1, why,
                                        sizeof why);
    std::vector<uint32_t> picture;
    if (bitmap == nullptr) {
        ADD_FAILURE() << path << ": " << why;
        return picture;
    }
    picture.resize(size_t(width) * height);
    for (size_t i = 0; i < picture.size(); ++i) {
        const PaletteEntry& colour = bitmap->palette[bitmap->surface[i]];
        picture[i] = 0xFF000000u | uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 | colour.blue;
    }
    if (indices != nullptr) indices->assign(bitmap->surface, bitmap->surface + picture.size());
    UnloadBitmap(bitmap);
    return picture;
}

std::vector<int16_t> WavSamples(const fs::path& path) {
    const std::string bytes = ReadBytes(path);
    std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// Where two pictures first differ, or "" when they are the same.
std::string FirstDifference(const std::vector<uint32_t>& expected, const std::vector<uint32_t>& got) {
    if (expected.size() != got.size())
        return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(got.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if ((expected[i] & 0xFFFFFFu) != (got[i] & 0xFFFFFFu)) {
            char text[128];
            std::snprintf(text, sizeof text, "pixel (%zu, %zu): expected %06x, got %06x", i % width, i / width,
                          expected[i] & 0xFFFFFFu, got[i] & 0xFFFFFFu);
            return text;
        }
    }
    return "";
}

KeyPress Down(unsigned keycode, uint32_t character = 0) { return {true, keycode, character}; }
KeyPress Up(unsigned keycode) { return {false, keycode, 0}; }

class LibretroCore : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string why;
        // The core built beside the tests, or another one (a package's) named by the environment.
        const char* core = std::getenv("BRINDLEMOOR_LIBRETRO_CORE");
        ASSERT_TRUE(CoreFrontEnd::Load(core != nullptr ? core : BRINDLEMOOR_LIBRETRO_CORE, &why)) << why;
    }
    void SetUp() override {
        FrontEnd().heldKeys.clear();  // each test starts with no key held, on a front end with bitmasks
        FrontEnd().bitmasks = true;
        ASSERT_TRUE(FrontEnd().StartGame());
        FrontEnd().ForgetSound();
        FrontEnd().ForgetLog();
    }

    // The replay tool on script, its dumps and its mix kept in a folder of their own.
    fs::path Replay(const std::string& script) {
        const fs::path folder = MakeTempDir();
        ReplayOptions options;
        options.workDir = folder.string();
        options.audio = (folder / "mix.wav").string();
        const ReplayResult result = RunReplay(script, options);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return folder;
    }
};

// The title waits for its key while the front end runs frames: the same picture every frame, the
// title's sting and then silence; Space starts the flight in the frame it is pressed.
TEST_F(LibretroCore, TheTitleWaitsAndSpaceFliesAsTheReplayToolDoes) {
    const fs::path replay = Replay(
        "dump title.bmp\ndown space\ntick\ndump first.bmp\nup space\ntick 30\ndump later.bmp\n");
    const std::vector<int16_t> mix = WavSamples(replay / "mix.wav");
    const size_t stingBlocks = mix.size() / blockSamples - 31;
    const int titleFrames = int(stingBlocks) + 6;

    CoreFrontEnd& core = FrontEnd();
    for (int i = 0; i < titleFrames; ++i) {
        core.Run();
        ASSERT_EQ(FirstDifference(DumpedPicture(replay / "title.bmp"), core.Picture()), "") << "title, frame " << i + 1;
    }
    core.Run({Down(RETROK_SPACE, ' ')});
    EXPECT_EQ(FirstDifference(DumpedPicture(replay / "first.bmp"), core.Picture()), "");
    core.Run({Up(RETROK_SPACE)});
    for (int i = 1; i < 30; ++i) core.Run();
    EXPECT_EQ(FirstDifference(DumpedPicture(replay / "later.bmp"), core.Picture()), "");

    // The sting whole, the silence while the title stayed, then every iteration's sound.
    const std::vector<int16_t>& heard = core.Sound();
    ASSERT_EQ(heard.size(), mix.size() + (titleFrames - stingBlocks) * blockSamples);
    const size_t sting = stingBlocks * blockSamples, silence = (titleFrames - stingBlocks) * blockSamples;
    EXPECT_TRUE(std::equal(mix.begin(), mix.begin() + std::ptrdiff_t(sting), heard.begin()));
    EXPECT_TRUE(std::all_of(heard.begin() + std::ptrdiff_t(sting), heard.begin() + std::ptrdiff_t(sting + silence),
                            [](int16_t sample) { return sample == 0; }));
    EXPECT_TRUE(
        std::equal(mix.begin() + std::ptrdiff_t(sting), mix.end(), heard.begin() + std::ptrdiff_t(sting + silence)));
    fs::remove_all(replay);
}

}  // namespace

namespace {

// One frame's input and what the core showed and played for it.
struct Turn {
    std::vector<KeyPress> keys;
    std::vector<uint32_t> picture;
    std::vector<int16_t> sound;
};

// Space on the title at once (its sting cut), straight into the first wall, the retry picture for
// a second and a half, Space, and on.
std::vector<Turn> CrashAndRetry() {
    std::vector<Turn> turns(300);
    turns[3].keys = {Down(RETROK_SPACE, ' ')};
    turns[4].keys = {Up(RETROK_SPACE)};
    turns[200].keys = {Down(RETROK_SPACE, ' ')};
    turns[202].keys = {Up(RETROK_SPACE)};
    turns[230].keys = {Down(RETROK_LEFT)};
    turns[240].keys = {Up(RETROK_LEFT)};
    return turns;
}

void Play(std::vector<Turn>& turns, size_t from, size_t to) {
    CoreFrontEnd& core = FrontEnd();
    for (size_t i = from; i < to; ++i) {
        core.ForgetSound();
        core.Run(turns[i].keys);
        turns[i].picture = core.Picture();
        turns[i].sound = core.Sound();
    }
}

}  // namespace

// A state taken in flight, on a picture waiting for its key (its sting still playing), and on the
// title, then loaded from anywhere in the game: the same input gives the same frames and samples.
TEST_F(LibretroCore, ALoadedStateGivesTheSameFramesAndSamplesAgain) {
    std::vector<Turn> first = CrashAndRetry();
    const size_t savedAt[] = {1, 50, 100, 120, 210};  // the title, in flight, the retry picture twice, after it
    std::vector<std::vector<uint8_t>> states;
    size_t at = 0;
    for (size_t point : savedAt) {
        Play(first, at, point);
        states.push_back(FrontEnd().Save());
        ASSERT_FALSE(states.back().empty()) << "no state at turn " << point;
        at = point;
    }
    Play(first, at, first.size());

    // Loaded from the end, then each from where the one before left the game.
    for (size_t n = std::size(savedAt); n-- > 0;) {
        ASSERT_TRUE(FrontEnd().Restore(states[n])) << "turn " << savedAt[n];
        std::vector<Turn> again = first;
        Play(again, savedAt[n], first.size());
        for (size_t i = savedAt[n]; i < first.size(); ++i) {
            ASSERT_EQ(FirstDifference(first[i].picture, again[i].picture), "")
                << "saved at " << savedAt[n] << ", turn " << i;
            ASSERT_EQ(first[i].sound, again[i].sound) << "saved at " << savedAt[n] << ", turn " << i;
        }
    }
}

// A state damaged, cut short, of another version or not a state at all is refused with the reason
// in the log, and leaves the game where it was: what follows is what follows the state taken there.
TEST_F(LibretroCore, ADamagedOrForeignStateIsRefusedAndChangesNothing) {
    std::vector<Turn> turns(80);
    turns[2].keys = {Down(RETROK_SPACE, ' ')};
    turns[3].keys = {Up(RETROK_SPACE)};
    turns[30].keys = {Down(RETROK_LEFT)};
    Play(turns, 0, 40);
    const std::vector<uint8_t> state = FrontEnd().Save();
    ASSERT_FALSE(state.empty());

    // The front end's buffer is the largest a state can be; this one ends where the zeros begin.
    size_t used = state.size();
    while (used > 0 && state[used - 1] == 0) --used;
    std::vector<uint8_t> flipped = state, otherVersion = state, foreign(64, 0x5a);
    flipped[200] ^= 0x10;
    otherVersion[12] += 1;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } refused[] = {
        {"cut short", std::vector<uint8_t>(state.begin(), state.begin() + std::ptrdiff_t(used / 2)), "cut short"},
        {"a byte changed", flipped, "damaged"},
        {"another version's", otherVersion, "another version"},
        {"another game's", foreign, "not a saved state of Brindlemoor"},
        {"empty", {}, "not a saved state of Brindlemoor"},
    };
    for (const auto& bad : refused) {
        FrontEnd().ForgetLog();
        EXPECT_FALSE(FrontEnd().Restore(bad.bytes)) << bad.what;
        const std::vector<std::string>& log = FrontEnd().Log();
        EXPECT_TRUE(log.size() == 1 && log[0].find(bad.reason) != std::string::npos)
            << bad.what << ": " << (log.empty() ? "nothing logged" : log[0]);
    }
    std::vector<Turn> after = turns;
    Play(after, 40, 80);
    ASSERT_TRUE(FrontEnd().Restore(state));
    Play(turns, 40, 80);
    for (size_t i = 40; i < 80; ++i) {
        ASSERT_EQ(FirstDifference(turns[i].picture, after[i].picture), "") << "turn " << i;
        ASSERT_EQ(turns[i].sound, after[i].sound) << "turn " << i;
    }
}

namespace {

// A control the player holds from one turn to another: by the keyboard or on the RetroPad.
enum class Control { fire, left, fast };
struct Hold {
    Control control;
    size_t from, to;  // held in the turns from .. to - 1
};

}  // namespace

// The same play three ways: on the keyboard, on the RetroPad through the front end's bitmasks, and
// on a RetroPad asked about one button at a time. Each gives the same frames and samples. Every
// frame the core polls once, then asks the same questions in the same order, on the title, in
// flight, on the retry picture, after a state was loaded, whatever is held; it asks in its run
// alone, never from the game's side; and with bitmasks a pad's buttons are one question.
TEST_F(LibretroCore, ThePadPlaysAsTheKeyboardAndTheQuestionsNeverChange) {
    // Space on the title, a shot, straight into the first wall, Space on the retry picture, a
    // fast turn left and shots; a state saved on the retry picture is loaded at turn 260.
    const Hold holds[] = {{Control::fire, 3, 5},     {Control::fire, 20, 23},   {Control::fire, 200, 203},
                          {Control::left, 230, 241}, {Control::fast, 232, 237}, {Control::fire, 250, 256}};
    constexpr size_t turnCount = 300, savedAt = 120, loadedAt = 260;
    const unsigned keys[] = {RETROK_SPACE, RETROK_LEFT, RETROK_LSHIFT};
    const struct {
        const char* how;
        bool pad, bitmasks;
    } drivers[] = {
        {"the keyboard", false, true}, {"a pad with bitmasks", true, true}, {"a pad without bitmasks", true, false}};

    CoreFrontEnd& core = FrontEnd();
    std::vector<Turn> first;
    for (const auto& driver : drivers) {
        core.bitmasks = driver.bitmasks;
        ASSERT_TRUE(core.StartGame());
        core.strayCalls = 0;
        std::vector<Turn> turns(turnCount);
        std::vector<InputQuestion> questions;
        std::vector<uint8_t> state;
        bool held[3] = {};
        for (size_t i = 0; i < turnCount; ++i) {
            if (i == savedAt) state = core.Save();
            if (i == loadedAt) {
                ASSERT_TRUE(core.Restore(state)) << driver.how;
            }
            std::vector<KeyPress> presses;
            bool now[3] = {};
            for (const Hold& hold : holds) now[int(hold.control)] |= i >= hold.from && i < hold.to;
            PadButtons pad;
            if (driver.pad) {
                pad.fire = now[int(Control::fire)];
                pad.left = now[int(Control::left)];
                pad.fast = now[int(Control::fast)];
            } else {
                for (int c = 0; c < 3; ++c) {
                    if (now[c] != held[c]) presses.push_back(now[c] ? Down(keys[c]) : Up(keys[c]));
                    held[c] = now[c];
                }
            }
            core.ForgetSound();
            core.Run(presses, pad);
            turns[i].picture = core.Picture();
            turns[i].sound = core.Sound();
            ASSERT_EQ(core.polls, 1) << driver.how << ", turn " << i;
            if (i == 0) questions = core.asked;
            ASSERT_TRUE(core.asked == questions) << driver.how << ": turn " << i << " asks " << core.asked.size()
                                                 << " questions, the first " << questions.size();
        }
        EXPECT_EQ(core.strayCalls, 0) << driver.how << ": the input was asked for outside the front end's runs";
        for (const InputQuestion& question : questions) {
            if (question.device != RETRO_DEVICE_JOYPAD) continue;
            EXPECT_EQ(question.id == RETRO_DEVICE_ID_JOYPAD_MASK, driver.bitmasks)
                << driver.how << ": asks about button " << question.id << " of port " << question.port;
        }
        if (first.empty()) {
            first = turns;
            ASSERT_NE(FirstDifference(first[0].picture, first[savedAt].picture), "")
                << "the retry picture is the title";
            continue;
        }
        for (size_t i = 0; i < turnCount; ++i) {
            ASSERT_EQ(FirstDifference(first[i].picture, turns[i].picture), "") << driver.how << ", turn " << i;
            ASSERT_EQ(first[i].sound, turns[i].sound) << driver.how << ", turn " << i;
        }
    }
}

namespace {

// A script's keys as the front end's, a turn a tick: what goes down or up before a tick comes in
// its first turn, and a pressed key goes up in the turn after it went down.
std::vector<std::vector<KeyPress>> LiveTurns(const std::string& script) {
    const struct {
        const char* name;
        unsigned keycode;
    } names[] = {{"space", RETROK_SPACE},   {"left", RETROK_LEFT}, {"right", RETROK_RIGHT}, {"lshift", RETROK_LSHIFT},
                 {"escape", RETROK_ESCAPE}, {"m", RETROK_m},       {"q", RETROK_q}};
    auto Keycode = [&](const std::string& name) {
        for (const auto& named : names) {
            if (name == named.name) return named.keycode;
        }
        ADD_FAILURE() << "no front end's key for " << name;
        return unsigned(RETROK_UNKNOWN);
    };
    std::vector<std::vector<KeyPress>> turns;
    std::vector<KeyPress> pending, afterPress;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command, argument;
        if (!(words >> command) || command[0] == '#') continue;
        words >> argument;
        if (command == "down" || command == "press") pending.push_back(Down(Keycode(argument)));
        if (command == "up") pending.push_back(Up(Keycode(argument)));
        if (command == "press") afterPress.push_back(Up(Keycode(argument)));
        if (command != "tick") continue;
        const int count = argument.empty() ? 1 : std::stoi(argument);
        for (int i = 0; i < count; ++i) {
            turns.push_back(pending);
            pending = afterPress;
            afterPress.clear();
        }
    }
    turns.push_back(pending);
    return turns;
}

}  // namespace

// q on the end picture ends the game as in the window: the whole game played from the title to
// the end picture with the golden full game's keys, and the core asks the front end to close it
// when q comes, and not before.
TEST_F(LibretroCore, QOnTheEndPictureAsksTheFrontEndToClose) {
    const std::string script = ReadBytes(fs::path(BRINDLEMOOR_GOLDEN_DIR) / "full_game.script");
    const fs::path replay = Replay(script);
    const std::vector<std::vector<KeyPress>> turns = LiveTurns(script);
    ASSERT_EQ(turns.back().size(), 1u);
    ASSERT_EQ(turns.back()[0].keycode, unsigned(RETROK_q));
    CoreFrontEnd& core = FrontEnd();
    for (size_t i = 0; i + 1 < turns.size(); ++i) core.Run(turns[i]);
    ASSERT_EQ(FirstDifference(DumpedPicture(replay / "end_screen.bmp"), core.Picture()), "")
        << "not on the end picture";
    // The last turn's left Shift is still held, with which q types a capital.
    std::vector<KeyPress> releases;
    for (unsigned key : core.heldKeys) releases.push_back(Up(key));
    core.Run(releases);
    for (int i = 0; i < 30; ++i) core.Run();
    EXPECT_FALSE(core.ShutdownAsked()) << "the end picture closed the core before q";
    core.Run(turns.back());
    EXPECT_TRUE(core.ShutdownAsked());
    fs::remove_all(replay);
}

// Escape in flight ends the game as in the window: the core asks the front end to close it.
TEST_F(LibretroCore, EscapeInFlightAsksTheFrontEndToClose) {
    CoreFrontEnd& core = FrontEnd();
    core.Run({Down(RETROK_SPACE, ' ')});
    core.Run({Up(RETROK_SPACE)});
    for (int i = 0; i < 10; ++i) core.Run();
    EXPECT_FALSE(core.ShutdownAsked());
    core.Run({Down(RETROK_ESCAPE)});
    EXPECT_TRUE(core.ShutdownAsked());
}

// A demo that cannot be played is not loaded, and the player is told why on the screen; one that
// can be is played, and keeps no state (there is nothing of the player's to keep).
TEST_F(LibretroCore, ADamagedDemoIsToldOnTheScreenAndNotLoaded) {
    CoreFrontEnd& core = FrontEnd();
    EXPECT_FALSE(core.StartGame("cut.demo", "# brindlemoor demo 1\n# game words:\npress space\ntick 5\n"));
    ASSERT_EQ(core.Messages().size(), 1u);
    EXPECT_NE(core.Messages()[0].find("cut.demo"), std::string::npos) << core.Messages()[0];
    EXPECT_NE(core.Messages()[0].find("cannot be played"), std::string::npos) << core.Messages()[0];

    ASSERT_TRUE(
        core.StartGame("short.demo", "# brindlemoor demo 1\n# game words:\npress space\ntick 5\n# final none yet\n"));
    EXPECT_EQ(core.StateSize(), 0u);
    core.Run();
    EXPECT_TRUE(core.Save().empty());
}

namespace {

std::vector<std::string> GoldenNames() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(BRINDLEMOOR_GOLDEN_DIR)) {
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A golden script as a demo the core is given as content: its lines but the dumps (a demo writes
// no file), and last the outcome its golden trace ends with.
std::string AsDemo(const std::string& script, const std::string& trace) {
    std::string demo = "# brindlemoor demo 1\n# game words:\n", lastTick;
    std::istringstream lines(script), traced(trace);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command;
        if (!(words >> command) || command != "dump") demo += line + "\n";
    }
    for (std::string line; std::getline(traced, line);) {
        if (line.rfind("tick ", 0) == 0) lastTick = line;
    }
    return demo + "# final " + lastTick + "\n";
}

// Whether picture shows these palette indices through one palette: each index one colour.
bool SameIndicesUnderOnePalette(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& picture) {
    if (indices.size() != picture.size()) return false;
    uint32_t colours[256];
    bool seen[256] = {};
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint8_t index = indices[i];
        if (seen[index] && colours[index] != (picture[i] & 0xFFFFFFu)) return false;
        seen[index] = true;
        colours[index] = picture[i] & 0xFFFFFFu;
    }
    return true;
}

bool Silent(const int16_t* block) {
    return std::all_of(block, block + blockSamples, [](int16_t sample) { return sample == 0; });
}

class GoldenThroughTheCore : public LibretroCore, public testing::WithParamInterface<std::string> {};

}  // namespace

// Every golden replay played through the core as a demo is (the host's own script run, at 60
// iterations a second, each picture that waits held a second): the outcome its trace ends with;
// every frame the replay tool dumps among the pictures the front end is shown, in the script's
// order; and, turn by turn, the replay tool's whole mix, with silence only where a picture was held
// longer than its sting.
TEST_P(GoldenThroughTheCore, GivesTheReplayToolsFramesAndSound) {
    const std::string name = GetParam();
    const fs::path golden = fs::path(BRINDLEMOOR_GOLDEN_DIR) / name;
    const std::string script = ReadBytes(golden.string() + ".script");
    const fs::path replay = Replay(script);
    std::vector<std::vector<uint32_t>> dumps;
    std::vector<std::vector<uint8_t>> dumpIndices;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string command, file;
        if (words >> command >> file && command == "dump") {
            dumpIndices.emplace_back();
            dumps.push_back(DumpedPicture(replay / file, &dumpIndices.back()));
        }
    }
    // A frame dumped after the palette in force changed (the title's, once its key was pressed)
    // was shown through the palette before: the same indices, under one palette.
    auto Shows = [&](size_t dump, const std::vector<uint32_t>& picture) {
        return FirstDifference(dumps[dump], picture).empty() || SameIndicesUnderOnePalette(dumpIndices[dump], picture);
    };
    const std::vector<int16_t> mix = WavSamples(replay / "mix.wav");
    ASSERT_EQ(mix.size() % blockSamples, 0u);

    CoreFrontEnd& core = FrontEnd();
    ASSERT_TRUE(core.StartGame(name + ".demo", AsDemo(script, ReadBytes(golden.string() + ".trace"))));
    core.ForgetSound();
    core.ForgetLog();
    size_t shown = 0;
    for (int run = 0; run < 20000 && !core.ShutdownAsked(); ++run) {
        core.Run();
        while (shown < dumps.size() && Shows(shown, core.Picture())) ++shown;
    }
    ASSERT_TRUE(core.ShutdownAsked()) << name << ": the demo did not end";
    EXPECT_EQ(shown, dumps.size()) << name << ": the frame of dump " << shown + 1 << " was never shown";
    EXPECT_NE(std::find(core.Log().begin(), core.Log().end(), "[Brindlemoor] demo: same outcome as recorded"),
              core.Log().end())
        << name << ": the core's log does not tell the golden outcome";

    const std::vector<int16_t>& heard = core.Sound();
    size_t at = 0, held = 0;
    for (size_t turn = 0; turn * blockSamples < heard.size() && at < mix.size(); ++turn) {
        const int16_t* block = heard.data() + turn * blockSamples;
        if (std::equal(block, block + blockSamples, mix.begin() + std::ptrdiff_t(at))) {
            at += blockSamples;
        } else {
            ASSERT_TRUE(Silent(block)) << name << ": turn " << turn << " is not the mix's block " << at / blockSamples;
            ++held;
        }
    }
    EXPECT_EQ(at, mix.size()) << name << ": the mix stops at block " << at / blockSamples;
    std::printf("%s: %zu turns, %zu silent while a picture was held\n", name.c_str(), heard.size() / blockSamples,
                held);
    fs::remove_all(replay);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenThroughTheCore, testing::ValuesIn(GoldenNames()),
                         [](const testing::TestParamInfo<std::string>& row) { return row.param; });
