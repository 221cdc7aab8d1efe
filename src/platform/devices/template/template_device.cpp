// The template for a new device: every call a port may fill in, in the order of the table. The
// host owns everything else (the pace, the input queue, Alt+Enter and F12, focus loss, the way the
// game ends, the letterbox, the colour table, the frame last shown, screenshots, scripts and
// demos): a device only shows a picture, takes the system's events, tells the time and asks its
// questions. Name only the calls the new device has; the host's own serve for the rest
// (host/device.h says what each one then does). As it stands it shows nothing: open says so and
// fails, which ends the game at its start-up.
#include "platform/devices/template/template_device.h"

#include <cstdio>

namespace {

// Make the window (or page, or screen) for a width x height picture and show it. Report what the
// system says later through takeEvents. paced false (a timedemo): never wait for the display's
// retrace when presenting. False, with one line on stderr, when nothing can be shown.
bool Open(const char*, int, int, bool) {
    std::fprintf(stderr, "Cannot open the window: the template device shows nothing\n");
    return false;
}

// Let the window go. Called once the game ends, and harmless when nothing is open.
void Close() {}

// Show the picture: pixels are 640 x 480 palette indices, colours[index] the colour in the order
// the table below names. Scale it into the output as host/scaling.h plans (a whole multiple by
// nearest neighbour, then a soft fit into the letterbox), black around it. Keep no copy: both stay
// as they are until the next present, so draw from them again whenever the window must be drawn
// anew (uncovered, resized). Do not wait here: the host keeps the pace.
void Present(const uint8_t*, const uint32_t*) {}

// Read what the system has: each key with HostKey (PC set-1 scan code and ASCII byte), each click
// and move with HostMouse (in output pixels), the close box with HostCloseRequested, focus with
// HostFocus, minimising with HostHidden. When nothing is there, wait up to waitMs for the first.
void TakeEvents(int) {}

// Ask the question in a box with that title and the buttons Yes and No; true for Yes.
bool Confirm(const char*, const char*) { return true; }

// Show the message in a box with that title (it is on stderr already).
void ShowFatalError(const char*, const char*) {}

// Switch between the window and full screen; false when it did not happen.
bool SetFullScreen(bool) { return false; }

// The size of what the picture is shown in, in the device's own pixels.
void OutputSize(int* width, int* height) {
    *width = 0;
    *height = 0;
}

// Show a short notice (for example in the window's title) until called again with null.
void ShowNotice(const char*) {}

const Device templateDevice = {
    .name = "template",
    .colourOrder = ColourOrder::Argb,  // or Rgba, Bgrx: how the system wants a colour in memory
    .open = Open,
    .close = Close,
    .present = Present,
    .takeEvents = TakeEvents,
    // .now, .sleepUntil: only where the system's clock (os/clock.h) will not do (the page's runs
    // on the browser's frames).
    .confirm = Confirm,
    .showFatalError = ShowFatalError,
    .setFullScreen = SetFullScreen,
    .outputSize = OutputSize,
    .showNotice = ShowNotice,
    // .saveScreenshot: only where the device saves pictures its own way (a page's download).
    // .sound: open, close, and a queue of 48 kHz stereo frames its player takes from (count,
    // append, drop: see host/device.h), where the device has sound.
    // .endGame: told that the game is over, just before the host is back in RunGame.
    // .awaitFrame: only where something outside runs the game a frame at a time (a front end).
};

}  // namespace

const Device* TemplateDevice() { return &templateDevice; }
