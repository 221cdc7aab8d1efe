#include "platform/devices/web/web_gamepad.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/contract/gamepad_map.h"
#include "platform/contract/records.h"
#include "platform/host/device.h"

namespace {

constexpr int maxPads = 4;
// Per controller: its index, then each PadButton (0 or 1), then the left stick's x axis and the
// two triggers on the table's scale.
constexpr int padFields = 1 + padButtonCount + 3;

// The browser's standard layout: the controls the game uses, in PadButton's order (D-pad left and
// right, the shoulders, the south face button, Back), the left stick's x axis and the triggers.
// clang-format off
EM_JS(int, PageReadGamepads, (int* fields, int maxCount), {
    if (!navigator.getGamepads) return 0;
    var pads = navigator.getGamepads(), count = 0, buttonsUsed = [14, 15, 4, 5, 0, 8];
    var scale = function (value) { return Math.max(-32768, Math.min(32767, Math.round(value * 32767))); };
    for (var i = 0; i < pads.length && count < maxCount; ++i) {
        var pad = pads[i];
        if (!pad || !pad.connected) continue;
        var at = (fields >> 2) + count * 10;
        var pressed = function (index) { var b = pad.buttons[index]; return b && (b.pressed || b.value > 0.5) ? 1 : 0; };
        var value = function (index) { var b = pad.buttons[index]; return b ? scale(b.value) : 0; };
        HEAP32[at] = pad.index;
        for (var b = 0; b < 6; ++b) HEAP32[at + 1 + b] = pressed(buttonsUsed[b]);
        HEAP32[at + 7] = pad.axes.length > 0 ? scale(pad.axes[0]) : 0;
        HEAP32[at + 8] = value(6);
        HEAP32[at + 9] = value(7);
        ++count;
    }
    return count;
});
// clang-format on

// The controllers plugged in. The browser lists none before it has told of one: until the page has
// heard of one (and woken a picture that waits), the browser is not asked at every iteration for
// nothing.
// clang-format off
EM_JS(int, PageGamepadsConnected, (), {
    if (window.gamepadSeen === false) return 0;
    if (!navigator.getGamepads) return 0;
    var pads = navigator.getGamepads(), count = 0;
    for (var i = 0; i < pads.length; ++i) if (pads[i] && pads[i].connected) ++count;
    return count;
});
// clang-format on

GamepadMap gamepads;
std::vector<int> padsSeen;

void Tell(const std::vector<GamepadKeyChange>& changes) {
    for (const GamepadKeyChange& change : changes) {
        HostKey(change.down ? EVT_KEYDOWN : EVT_KEYUP, change.scanCode, change.ascii, false);
    }
}

}  // namespace

bool PageHasGamepads() { return PageGamepadsConnected() > 0; }

void PollGamepads(bool plugged) {
    if (!plugged && padsSeen.empty()) return;
    int32_t fields[maxPads * padFields];
    static_assert(padFields == 10, "PageReadGamepads writes ten fields a controller");
    const int count = PageReadGamepads(fields, maxPads);
    std::vector<GamepadKeyChange> changes;
    std::vector<int> seen;
    for (int i = 0; i < count; ++i) {
        const int32_t* pad = fields + i * padFields;
        PadControls controls;
        for (int b = 0; b < padButtonCount; ++b) controls.buttons[b] = pad[1 + b] != 0;
        controls.leftStickX = pad[7];
        controls.leftTrigger = pad[8];
        controls.rightTrigger = pad[9];
        gamepads.SetAll(pad[0], controls, changes);
        seen.push_back(pad[0]);
    }
    for (int id : padsSeen) {
        bool still = false;
        for (int now : seen) still = still || now == id;
        if (!still) gamepads.Remove(id, changes);
    }
    padsSeen = seen;
    Tell(changes);
}

void ReleaseGamepads() {
    std::vector<GamepadKeyChange> changes;
    gamepads.ReleaseAll(changes);
    Tell(changes);
}
