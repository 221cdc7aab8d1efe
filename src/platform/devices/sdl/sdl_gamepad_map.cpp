/*
 * Turns SDL controller events into calls on the shared map, which appends the resulting key
 * changes to the caller's list. Buttons are matched through a small table and axes by direct
 * comparison. No state is held here beyond the map, so events must be fed in the order they
 * arrived.
 */
#include "platform/devices/sdl/sdl_gamepad_map.h"

namespace {

struct ButtonName {
    SDL_GameControllerButton sdl;
    PadButton pad;
};

const ButtonName buttons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::dpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::dpadRight},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::leftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::rightShoulder},
    {SDL_CONTROLLER_BUTTON_A, PadButton::south},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::back},
};

}  // namespace

void GamepadTranslator::Feed(const SDL_Event& event, std::vector<GamepadKeyChange>& changes) {
    switch (event.type) {
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // A button without a row in the table matches nothing and leaves changes as it was.
            for (const ButtonName& b : buttons)
                if (event.cbutton.button == b.sdl)
                    map.SetButton(event.cbutton.which, b.pad, event.cbutton.state == SDL_PRESSED, changes);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                map.SetAxis(event.caxis.which, PadAxis::leftStickX, event.caxis.value, changes);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                map.SetAxis(event.caxis.which, PadAxis::leftTrigger, event.caxis.value, changes);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                map.SetAxis(event.caxis.which, PadAxis::rightTrigger, event.caxis.value, changes);
            break;
        // For a removal SDL puts the instance id in which, the same id button and axis events
        // carry, so the map can find that controller's keys.
        case SDL_CONTROLLERDEVICEREMOVED: map.Remove(event.cdevice.which, changes); break;
        default: break;
    }
}
