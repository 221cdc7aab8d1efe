// The SDL2 device's controller translation, without a window: controller events in, the game
// keys they press and let go out, as the keyboard's scan code and ASCII byte (left 75, right 77,
// left Shift 42, Space 57 with 32, Escape 1 with 27).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devices/sdl/sdl_gamepad_map.h"

namespace {

// The pad is SDL's instance id, by which the cases tell one controller from another. Type and
// state are both set to agree, as they do in a real SDL event.
SDL_Event Button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = Uint8(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// The value is a plain int so that the cases can write bare numbers; it has to lie within
// -32768..32767 to survive the cast.
SDL_Event Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
    SDL_Event event = {};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = Uint8(axis);
    event.caxis.value = Sint16(value);
    return event;
}

// In a removal event SDL puts the instance id in which, not the device index it uses for an added
// controller, so the number matches the pad given to Button and Axis.
SDL_Event Removed(SDL_JoystickID pad) {
    SDL_Event event = {};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = pad;
    return event;
}

// Space is the telling choice here: it is also the key A presses, so a translator that took in
// keyboard events would likely show it as a change.
SDL_Event KeyboardSpace() {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_SPACE;
    return event;
}

// "down 75 0" for a press of scan code 75 carrying ASCII 0, "up 57 32" for a release of Space.
std::string Written(const std::vector<GamepadKeyChange>& changes) {
    // Changes are written in the order they came, so the comparisons check order as well as
    // content. No changes give an empty text, which is what the cases that expect nothing compare
    // with.
    std::string text;
    for (const GamepadKeyChange& c : changes) {
        if (!text.empty()) text += ", ";
        // The codes go through to_string so that an ASCII 32 is written as the number and not as a
        // blank.
        text += std::string(c.down ? "down " : "up ") + std::to_string(c.scanCode) + " " + std::to_string(c.ascii);
    }
    return text;
}

const SDL_GameControllerButton dpadLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT, dpadRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
// SDL's horizontal axis is negative to the left and positive to the right.
const SDL_GameControllerAxis stickX = SDL_CONTROLLER_AXIS_LEFTX;

// One run of a fresh translator: the events are fed in order, and changes is the text of
// everything they caused together, not of the last event alone.
struct MappingCase {
    const char* what;
    std::vector<SDL_Event> events;
    const char* changes;
};

// The table is built on the first call and lives until the program ends, so the reference stays
// good. Several rows fix an order or a count: a swing from -32000 to 32000 must release 75 before
// it presses 77, and two sources of one key, on one pad or on two, give a single press and a
// release only when the last lets go. A pad holding 57 and 75 that is removed releases 75 first,
// so a change of release order fails here too.
const std::vector<MappingCase>& MappingCases() {
    // clang-format off
    static const std::vector<MappingCase> cases = {
        {"D-pad left turns left", {Button(0, dpadLeft, true), Button(0, dpadLeft, false)}, "down 75 0, up 75 0"},
        {"D-pad right turns right", {Button(0, dpadRight, true), Button(0, dpadRight, false)}, "down 77 0, up 77 0"},
        {"the stick pushed left and let go", {Axis(0, stickX, -20000), Axis(0, stickX, 0)}, "down 75 0, up 75 0"},
        {"the stick as far left as it goes", {Axis(0, stickX, -32768)}, "down 75 0"},
        {"the stick right, inside the dead zone", {Axis(0, stickX, 11000)}, ""},
        {"the stick let back only a little stays held",
         {Axis(0, stickX, 13000), Axis(0, stickX, 9000), Axis(0, stickX, 7000)}, "down 77 0, up 77 0"},
        {"the stick swung from left to right in one step",
         {Axis(0, stickX, -32000), Axis(0, stickX, 32000)}, "down 75 0, up 75 0, down 77 0"},
        {"the left shoulder turns fast",
         {Button(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true), Button(0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false)},
         "down 42 0, up 42 0"},
        {"the right shoulder turns fast too", {Button(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true)}, "down 42 0"},
        {"the left trigger turns fast",
         {Axis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000), Axis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0)},
         "down 42 0, up 42 0"},
        {"A fires", {Button(0, SDL_CONTROLLER_BUTTON_A, true), Button(0, SDL_CONTROLLER_BUTTON_A, false)},
         "down 57 32, up 57 32"},
        {"the right trigger fires", {Axis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)}, "down 57 32"},
        {"a light touch of the right trigger does not", {Axis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5000)}, ""},
        {"Back quits", {Button(0, SDL_CONTROLLER_BUTTON_BACK, true)}, "down 1 27"},
        {"A and the right trigger together are one Space",
         {Button(0, SDL_CONTROLLER_BUTTON_A, true), Axis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
          Button(0, SDL_CONTROLLER_BUTTON_A, false), Axis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)},
         "down 57 32, up 57 32"},
        {"the D-pad and the stick together are one left",
         {Button(0, dpadLeft, true), Axis(0, stickX, -30000), Button(0, dpadLeft, false), Axis(0, stickX, 0)},
         "down 75 0, up 75 0"},
        {"two controllers hold one key until both let go",
         {Button(3, SDL_CONTROLLER_BUTTON_A, true), Button(7, SDL_CONTROLLER_BUTTON_A, true),
          Button(7, SDL_CONTROLLER_BUTTON_A, false), Button(3, SDL_CONTROLLER_BUTTON_A, false)},
         "down 57 32, up 57 32"},
        {"a controller pulled out lets go of what it held",
         {Button(2, SDL_CONTROLLER_BUTTON_A, true), Axis(2, stickX, -30000), Removed(2)}, "down 57 32, down 75 0, up 75 0, up 57 32"},
        {"pulling out another controller lets go of nothing",
         {Button(2, SDL_CONTROLLER_BUTTON_A, true), Removed(5)}, "down 57 32"},
        {"the buttons and axes the game does not use",
         {Button(0, SDL_CONTROLLER_BUTTON_B, true), Button(0, SDL_CONTROLLER_BUTTON_X, true),
          Button(0, SDL_CONTROLLER_BUTTON_Y, true), Button(0, SDL_CONTROLLER_BUTTON_START, true),
          Button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true), Axis(0, SDL_CONTROLLER_AXIS_LEFTY, -32768),
          Axis(0, SDL_CONTROLLER_AXIS_RIGHTX, 32767)},
         ""},
        {"a keyboard event is not the controllers' business", {KeyboardSpace()}, ""},
    };
    // clang-format on
    return cases;
}

TEST(SdlGamepad, ControllerEventsPressAndReleaseTheGameKeys) {
    for (const MappingCase& c : MappingCases()) {
        // A new translator for each case keeps a key left held by one, such as the Escape of the
        // Back case, from swallowing or adding changes in the next.
        GamepadTranslator translator;
        std::vector<GamepadKeyChange> changes;
        // Feed has to add to the list and not replace it, since the expected text spans all the
        // events of the case.
        for (const SDL_Event& event : c.events) translator.Feed(event, changes);
        // EXPECT lets the remaining cases run after a mismatch, and the case's description says
        // which one failed.
        EXPECT_EQ(Written(changes), c.changes) << c.what;
    }
}

// The keys are held by two different pads, so the release has to reach across controllers.
TEST(SdlGamepad, ReleaseAllLetsGoOfEveryHeldKeyOnce) {
    GamepadTranslator translator;
    std::vector<GamepadKeyChange> changes;
    translator.Feed(Button(1, dpadRight, true), changes);
    translator.Feed(Button(4, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true), changes);
    // The two presses are dropped from the list, so that the text below holds only what ReleaseAll
    // adds.
    changes.clear();
    translator.ReleaseAll(changes);
    EXPECT_EQ(Written(changes), "up 77 0, up 42 0");
    changes.clear();
    translator.ReleaseAll(changes);
    // The button really comes up after its key was already released, as happens when the player
    // lets go late. Neither this nor the second ReleaseAll may send another key up.
    translator.Feed(Button(1, dpadRight, false), changes);
    EXPECT_EQ(Written(changes), "") << "nothing is held any more";
}

}  // namespace
