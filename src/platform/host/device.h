// A device: the small table of calls that differ between the places the game is shown (a window
// on Linux, a window on Windows, a page, none at all). The host holds every policy that they share
// and calls the device only for these; the device reports what happened with the Host* calls at
// the end of this header. A new device is one folder under devices/ with these calls filled in
// (devices/template/ has every one, explained) and one line in devices/CMakeLists.txt.
#pragma once

#include <cstdint>

// How a device wants one colour of the palette as a 32-bit value in memory.
enum class ColourOrder {
    Argb,   // 0xAARRGGBB as a number (SDL's ARGB8888 texture)
    Rgba,   // bytes red, green, blue, alpha in memory (a canvas's image data)
    Bgrx,   // bytes blue, green, red, 0 in memory (a Windows colour table)
};

// A device's sound: 48,000 frames a second, stereo, 16 bits, left first. The device keeps a queue
// that its player takes frames from; the host decides what goes into it and when (sound_feed.h).
struct SoundOutputDevice {
    // False when there is no sound to be had; the device has then said why on stderr, in one line.
    bool (*open)();
    // Lets the sound go at once (the host has let the queue play out first).
    void (*close)();
    // Frames appended and not yet taken by the player.
    int (*queuedFrames)();
    // Adds frames at the back of the queue.
    void (*append)(const int16_t* frames, int frameCount);
    // Throws away, at once, every frame the player has not taken yet (what it has taken plays on):
    // how many that was.
    int (*drop)();
};

struct Device {
    const char* name;
    ColourOrder colourOrder;

    // Opens the window (or whatever stands for it) for a width x height picture. paced false: every
    // picture is shown as soon as it comes, never waiting for the display (a timedemo). False when
    // nothing can be shown; the device has then said why on stderr.
    bool (*open)(const char* title, int width, int height, bool paced);
    // Closes it again; harmless when nothing is open.
    void (*close)();
    // Shows a width x height picture of palette indices (pitch width) through colours, the host's
    // colour table in the device's order. The host leaves both as they are until it presents again
    // or closes the window, so a device may show them later (the page: at the browser's turn).
    void (*present)(const uint8_t* pixels, const uint32_t* colours);
    // Takes what the system has for the game (keys, clicks, the close box, focus), reporting each
    // with the Host* calls below. Waits up to waitMs for the first when there is nothing yet.
    void (*takeEvents)(int waitMs);
    // A monotonic clock in nanoseconds, and a sleep until a time on it.
    int64_t (*now)();
    void (*sleepUntil)(int64_t when);
    // The close box's question, "Are you sure you want to quit?" in a box titled "Confirm Exit":
    // true for Yes (and where no question can be asked).
    bool (*confirmExit)();
    // Shows a fatal error where the player can see it (it is on stderr already).
    void (*showFatalError)(const char* message);
    // Switches between the window and full screen; false when it stayed as it was.
    bool (*setFullScreen)(bool fullScreen);
    // The size of what the picture is shown in, in the device's pixels (the window's client area,
    // the screen in full screen).
    void (*outputSize)(int* width, int* height);
    // Tells the player something briefly (the screenshot just saved), for example in the title.
    void (*showNotice)(const char* text);
    // Saves a screenshot the device's own way (a page offers it as a download): the picture as
    // 8-bit RGB rows. Null where the host writes the file itself.
    bool (*saveScreenshot)(const char* name, const uint8_t* rgb, int width, int height);
    // The sound; null where the device has none (the game plays on silently).
    const SoundOutputDevice* sound;
    // The game is over, by whatever path, with exitCode: the game-end hook has run, the window is
    // closed and what was written is flushed. The host then unwinds to the HostRunGame (host.h)
    // that started the game, which returns exitCode; a program's main returns what RunGame gives,
    // so the process ends there. A device whose process outlives the game (a core inside a front
    // end) starts the game on a stack of its own (a thread or a coroutine, with RunGame) and hears
    // here that it is over, just before control is back where it started it; it may instead switch
    // back to its front end from here for good. Null where the device has nothing to do then.
    void (*endGame)(int exitCode);
};

// --- What a device reports --------------------------------------------------------------------
// A key went down (EVT_KEYDOWN), repeats while held (EVT_KEYREPEAT) or came up (EVT_KEYUP): its
// PC set-1 scan code (0 when it has none) and the ASCII byte it types (0 for none); alt while an
// Alt key is held.
void HostKey(uint16_t type, uint8_t scanCode, uint8_t ascii, bool alt);
// A mouse button went down or up, or the mouse moved: x and y in the device's output pixels (the
// host maps them through the letterbox into the picture).
void HostMouse(uint16_t type, uint32_t buttons, int x, int y);
// The close box was clicked (the host asks the question).
void HostCloseRequested();
// The window or page gained or lost the keyboard focus.
void HostFocus(bool hasFocus);
// The window was minimised or the page hidden (true), or shown again (false).
void HostHidden(bool hidden);
// The device switched between the window and full screen by itself (the maximise box, the page's
// own full-screen change).
void HostFullScreenChanged(bool fullScreen);
// The device lost what it drew with and must be given the last picture again.
void HostRedraw();
