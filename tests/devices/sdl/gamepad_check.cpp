// The controller path through the real SDL2 device, with a virtual controller plugged in after
// the window opened: its buttons and axes must come out as the keyboard's key states and events.
//   brindlemoor-gamepad-check
// Stands in for the kit like the window probe does. Exit 0 when every step gives what it should,
// 1 when one does not (named on stdout), 77 when SDL cannot make a virtual controller.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/devices/sdl/sdl_device.h"
#include "platform/host/host.h"

namespace {

std::string posted;  // "down 57 32, up 57 32" as the key events arrive

// A few iterations of the host, the events it queued noted as the game would see them.
void Pump() {
    for (int i = 0; i < 5; ++i) {
        if (!HostBeginIteration()) return;
        KeyEvent event;
        while (HostTakeEvent(&event, EVT_EVERYTHING)) {
            if (event.type != EVT_KEYDOWN && event.type != EVT_KEYUP) continue;
            if (!posted.empty()) posted += ", ";
            posted += std::string(event.type == EVT_KEYDOWN ? "down " : "up ") + std::to_string(EventScanCode(event)) +
                      " " + std::to_string(EventAscii(event));
        }
        HostEndIteration();
    }
}

// The events of one step in a fixed order: a controller pulled out may let go of its buttons in
// any order before it is gone.
std::string Sorted(const std::string& events) {
    std::vector<std::string> parts;
    std::stringstream in(events);
    for (std::string part; std::getline(in, part, ',');) parts.push_back(part.substr(part.find_first_not_of(' ')));
    std::sort(parts.begin(), parts.end());
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

struct Step {
    const char* what;
    void (*act)(SDL_Joystick* pad);
    const char* events;
    uint8_t heldScanCode;  // a key that must be held afterwards, or 0
};

}  // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    UseDevice(SdlDevice());
    if (!HostOpenWindow("Brindlemoor", 640, 480)) return 1;
    Pump();

    // Plugged in while the game runs.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) {
        std::printf("SKIPPED: no virtual controller: %s\n", SDL_GetError());
        HostCloseWindow();
        return 77;
    }
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    if (!pad || !SDL_IsGameController(device)) {
        std::printf("SKIPPED: the virtual joystick is not taken for a game controller: %s\n", SDL_GetError());
        HostCloseWindow();
        return 77;
    }
    Pump();

    // clang-format off
    const Step steps[] = {
        {"A pressed", [](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, SDL_CONTROLLER_BUTTON_A, 1); }, "down 57 32", 57},
        {"A let go", [](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, SDL_CONTROLLER_BUTTON_A, 0); }, "up 57 32", 0},
        {"the stick pushed left", [](SDL_Joystick* p) { SDL_JoystickSetVirtualAxis(p, SDL_CONTROLLER_AXIS_LEFTX, -30000); },
         "down 75 0", 75},
        {"the stick centred", [](SDL_Joystick* p) { SDL_JoystickSetVirtualAxis(p, SDL_CONTROLLER_AXIS_LEFTX, 0); }, "up 75 0", 0},
        {"D-pad right", [](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1); },
         "down 77 0", 77},
        {"the left shoulder", [](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1); },
         "down 42 0", 42},
        {"Back", [](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, SDL_CONTROLLER_BUTTON_BACK, 1); }, "down 1 27", 1},
        {"the controller pulled out", [](SDL_Joystick* p) {
             SDL_JoystickClose(p);
             SDL_JoystickDetachVirtual(0);
         },
         "up 77 0, up 42 0, up 1 27", 0},
    };
    // clang-format on
    int failures = 0;
    for (const Step& step : steps) {
        posted.clear();
        step.act(pad);
        Pump();
        const bool eventsRight = Sorted(posted) == Sorted(step.events);
        const bool stateRight = step.heldScanCode == 0 || HostKeyDown(step.heldScanCode);
        std::printf("%s: %s%s\n", step.what, posted.c_str(), eventsRight && stateRight ? "" : "  <- wrong");
        if (!eventsRight) std::printf("  expected events: %s\n", step.events);
        if (!stateRight) std::printf("  scan code %u is not held\n", unsigned(step.heldScanCode));
        failures += !(eventsRight && stateRight);
    }
    for (uint8_t scanCode : {1, 42, 57, 75, 77})
        if (HostKeyDown(scanCode)) {
            std::printf("scan code %u still held after the controller left  <- wrong\n", unsigned(scanCode));
            ++failures;
        }
    HostCloseWindow();
    std::printf(failures == 0 ? "PASSED: the virtual controller played as the keyboard\n" : "FAILED\n");
    return failures == 0 ? 0 : 1;
}
