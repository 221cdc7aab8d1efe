// The SDL2 device's key translation: SDL's scan code (the key's place) and key code (its meaning
// in the layout) with the modifiers in, the PC set-1 scan code and ASCII byte of the game's key
// events out. The keys a replay script can name must come out exactly as the script names them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/contract/keys.h"
#include "platform/devices/sdl/sdl_keys.h"

namespace {

// One key as SDL reports it and as the game must see it. The place alone decides scanCode, while
// the meaning and the modifiers decide ascii; an ascii of 0 means the key types no character.
struct KeyCase {
    const char* what;
    SDL_Scancode place;
    SDL_Keycode meaning;
    Uint16 modifiers;
    uint8_t scanCode;
    uint8_t ascii;
    const char* scriptName;  // the replay script's name for the same key, or null
};

// Some rows look alike but guard a difference. Keypad Enter shares scan code 28 with Enter yet
// carries ASCII 0, and Shift with Caps Lock cancels out to a small m. The other-layout row has q's
// place and a's meaning, so it must give 16 with 'a', which a translation working from one of the
// two alone would miss. A key without a translation gives 0 for both.
const KeyCase keyCases[] = {
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 57, 32, "space"},
    {"left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 75, 0, "left"},
    {"right arrow", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 77, 0, "right"},
    {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, 75, 0, "kp4"},
    {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE, 77, 0, "kp6"},
    {"keypad 4 with Num Lock", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM, 75, 0, nullptr},
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 42, 0, "lshift"},
    {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, 54, 0, "rshift"},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 1, 27, "escape"},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 28, 13, "enter"},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, 28, 0, nullptr},
    {"m", SDL_SCANCODE_M, SDLK_m, KMOD_NONE, 50, 'm', "m"},
    {"q", SDL_SCANCODE_Q, SDLK_q, KMOD_NONE, 16, 'q', "q"},
    {"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 30, 'a', "a"},
    {"z", SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, 44, 'z', "z"},
    {"Shift+m", SDL_SCANCODE_M, SDLK_m, KMOD_LSHIFT, 50, 'M', "M"},
    {"Caps Lock m", SDL_SCANCODE_M, SDLK_m, KMOD_CAPS, 50, 'M', nullptr},
    {"Shift and Caps Lock m", SDL_SCANCODE_M, SDLK_m, KMOD_LSHIFT | KMOD_CAPS, 50, 'm', nullptr},
    {"the key at q's place typing a (another layout)", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, 16, 'a', nullptr},
    {"1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, 2, '1', nullptr},
    {"0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, 11, '0', nullptr},
    {"up arrow", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 72, 0, nullptr},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 59, 0, nullptr},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 88, 0, nullptr},
    {"a key the kit does not know", SDL_SCANCODE_F13, SDLK_F13, KMOD_NONE, 0, 0, nullptr},
};

// The two functions are checked apart, so a failure tells which half of the translation is wrong.
TEST(SdlKeys, ScanCodeFromThePlaceAsciiFromTheMeaning) {
    for (const KeyCase& c : keyCases) {
        EXPECT_EQ(PcScanCode(c.place), c.scanCode) << c.what;
        EXPECT_EQ(AsciiCode(c.meaning, c.modifiers), c.ascii) << c.what;
    }
}

// Checks both ways: each row with a script name must agree with the script's table, and each name
// in that table must have a row here.
TEST(SdlKeys, EveryScriptKeyComesOutAsTheScriptNamesIt) {
    std::set<std::string> covered;
    for (const KeyCase& c : keyCases) {
        if (c.scriptName == nullptr) continue;
        NamedKey named;
        // ASSERT ends the test at a failed lookup, so the lines below do not compare a result that
        // was never found.
        ASSERT_TRUE(FindNamedKey(c.scriptName, &named)) << c.scriptName;
        EXPECT_EQ(named.scanCode, PcScanCode(c.place)) << c.what;
        EXPECT_EQ(named.ascii, AsciiCode(c.meaning, c.modifiers)) << c.what;
        covered.insert(c.scriptName);
    }
    // A name added to namedKeys without a row in keyCases fails here, which keeps the table above
    // complete.
    for (int i = 0; i < namedKeyCount; ++i) EXPECT_EQ(covered.count(namedKeys[i].name), 1u) << namedKeys[i].name;
    // SDL numbers the letters in a row both by place and by meaning, so one offset serves for
    // both: m is 12 past a in each. Letters such as b have no row above, so FindNamedKey must know
    // them without their being in namedKeys, or the loop before this one would fail.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const SDL_Scancode place = SDL_Scancode(SDL_SCANCODE_A + (letter - 'a'));
        const char name[2] = {letter, '\0'};
        NamedKey named;
        ASSERT_TRUE(FindNamedKey(name, &named));
        EXPECT_EQ(named.scanCode, PcScanCode(place)) << letter;
        EXPECT_EQ(named.ascii, AsciiCode(SDLK_a + (letter - 'a'), KMOD_NONE)) << letter;
    }
}

}  // namespace
