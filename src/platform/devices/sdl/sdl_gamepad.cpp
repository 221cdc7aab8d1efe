#include "platform/devices/sdl/sdl_gamepad.h"

#include <vector>

#include "platform/devices/sdl/sdl_gamepad_map.h"
#include "platform/devices/sdl/sdl_keys.h"

namespace {

GamepadTranslator translator;
std::vector<SDL_GameController*> controllers;

// Whether a keyboard key with this scan code is down: the key stays held for the game until both
// the keyboard and the controllers let go of it.
bool KeyboardHolds(uint8_t scanCode) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int i = 0; i < count; ++i)
        if (keys[i] && PcScanCode(SDL_Scancode(i)) == scanCode) return true;
    return false;
}

void Apply(const std::vector<GamepadKeyChange>& changes, GamepadKeyHandler keyChanged) {
    for (const GamepadKeyChange& change : changes) {
        if (KeyboardHolds(change.scanCode)) continue;
        KeyEvent event = {};
        event.when = SDL_GetTicks();
        event.type = change.down ? EVT_KEYDOWN : EVT_KEYUP;
        event.message = uint32_t(change.ascii) | (uint32_t(change.scanCode) << 8);
        keyChanged(event, change.down);
    }
}

void CloseControllers() {
    for (SDL_GameController* controller : controllers) SDL_GameControllerClose(controller);
    controllers.clear();
}

}  // namespace

void StartGamepads() {
    // Controllers already plugged in arrive as device-added events like the ones plugged in later.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void StopGamepads() {
    std::vector<GamepadKeyChange> changes;
    translator.ReleaseAll(changes);
    CloseControllers();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool IsGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: return true;
        default: return false;
    }
}

void HandleGamepadEvent(const SDL_Event& event, GamepadKeyHandler keyChanged) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // which is the device index here; the controller's events carry its instance id.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (controller) controllers.push_back(controller);
        return;
    }
    std::vector<GamepadKeyChange> changes;
    translator.Feed(event, changes);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        for (size_t i = 0; i < controllers.size(); ++i) {
            SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controllers[i]);
            if (joystick && SDL_JoystickInstanceID(joystick) == event.cdevice.which) {
                SDL_GameControllerClose(controllers[i]);
                controllers.erase(controllers.begin() + long(i));
                break;
            }
        }
    }
    Apply(changes, keyChanged);
}
