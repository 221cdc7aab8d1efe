// A device: the small table of calls that differ between the places the game is shown (a window
// on Linux, a window on Windows, a page, none at all). The host holds every policy that they share
// and calls the device only for these; the device reports what happened with the Host* calls at
// the end of this header. A new device is one folder under devices/ with the calls it has filled
// in (devices/template/ has every one, explained) and one line in devices/CMakeLists.txt.
#pragma once

#include <cstdint>

// How a device wants one colour of the palette as a 32-bit value in memory.
enum class ColourOrder {
    Argb,  // 0xAARRGGBB as a number (SDL's ARGB8888 texture)
    Rgba,  // bytes red, green, blue, alpha in memory (a canvas's image data)
    Bgrx,  // bytes blue, green, red, 0 in memory (a Windows colour table)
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

// Every call is optional: a device names only the calls it has (designated initialisers, in this
// order), and where it names none the host's own, said after each call, serves instead.
struct Device {
    const char* name = "unnamed";
    ColourOrder colourOrder = ColourOrder::Argb;

    // Opens the window (or whatever stands for it) for a width x height picture. paced false: every
    // picture is shown as soon as it comes, never waiting for the display (a timedemo). False when
    // nothing can be shown; the device has then said why on stderr. None: there is nothing to open,
    // and the game plays on unseen (the host keeps every frame for dumps and screenshots).
    bool (*open)(const char* title, int width, int height, bool paced) = nullptr;
    // Closes it again; harmless when nothing is open. None: nothing to close.
    void (*close)() = nullptr;
    // Shows a width x height picture of palette indices (pitch width) through colours, the host's
    // colour table in the device's order. The host owns both and leaves them as they are until it
    // presents again or closes the window: a device keeps no copy, and shows them again from there
    // whenever it must draw the window anew (uncovered, resized, its drawing surfaces lost), or
    // later than asked (the page: at the browser's turn). None: nothing is shown.
    void (*present)(const uint8_t* pixels, const uint32_t* colours) = nullptr;
    // Takes what the system has for the game (keys, clicks, the close box, focus), reporting each
    // with the Host* calls below. Waits up to waitMs for the first when there is nothing yet.
    // None: nothing ever comes (a script gives the input).
    void (*takeEvents)(int waitMs) = nullptr;
    // A monotonic clock in nanoseconds, and a sleep until a time on it. None: the system's
    // (os/clock.h).
    int64_t (*now)() = nullptr;
    void (*sleepUntil)(int64_t when) = nullptr;
    // Asks the player a yes-or-no question (the close box's) in a box titled title, with buttons Yes
    // and No: true for Yes, and where no question can be asked. None: nobody to ask, Yes.
    bool (*confirm)(const char* title, const char* question) = nullptr;
    // Shows a fatal error where the player can see it, in a box titled title (it is on stderr
    // already). None: stderr is all there is.
    void (*showFatalError)(const char* title, const char* message) = nullptr;
    // Switches between the window and full screen; false when it stayed as it was. None: it stays.
    bool (*setFullScreen)(bool fullScreen) = nullptr;
    // The size of what the picture is shown in, in the device's pixels (the window's client area,
    // the screen in full screen). None: the picture's own size.
    void (*outputSize)(int* width, int* height) = nullptr;
    // Tells the player something briefly (the screenshot just saved), for example in the title;
    // null takes it away again. None: nowhere to tell it.
    void (*showNotice)(const char* text) = nullptr;
    // Saves a screenshot the device's own way (a page offers it as a download): the picture as
    // 8-bit RGB rows. None: the host writes the file itself.
    bool (*saveScreenshot)(const char* name, const uint8_t* rgb, int width, int height) = nullptr;
    // The sound. None: the game plays on silently.
    const SoundOutputDevice* sound = nullptr;
    // The game is over, by whatever path, with exitCode: the game-end hook has run, the window is
    // closed and what was written is flushed. The host then unwinds to the HostRunGame (host.h)
    // that started the game, which returns exitCode; a program's main returns what RunGame gives,
    // so the process ends there. A device whose process outlives the game (a core inside a front
    // end) starts the game on a stack of its own (a thread or a coroutine, with RunGame) and hears
    // here that it is over, just before control is back where it started it; it may instead switch
    // back to its front end from here for good. None: nothing to do then.
    void (*endGame)(int exitCode) = nullptr;
    // Where something outside keeps the pace (a front end that runs the game one frame at a time):
    // called wherever the host would wait, before each iteration (iteration true) and at each frame
    // of a picture waiting for a key (false), and returns when that frame's turn has come. The
    // host's own pace is then never used, and a second frame in an iteration does not wait. None:
    // the host keeps the pace on the clock.
    void (*awaitFrame)(bool iteration) = nullptr;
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
// A line for the timing log (host/timing_log.h), while the window opens or after: what only the
// device knows about how it shows the picture ("renderer software"). Nothing when no log is kept.
void HostTimingNote(const char* line);
