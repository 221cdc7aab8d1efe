// The plain records the kit and the framework hand back and forth with the game, and that the
// platform's layers below the kit keep and pass on (the host's palette and event queue, the
// picture files): a palette entry, a bitmap, a device context, an input event, a result code.
#pragma once

#include <cstdint>

// One palette slot as the BMP files store it.
struct PaletteEntry {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

// A loaded bitmap. Rows are always top-down with bytesPerLine == width, whatever the file's order.
struct BitmapRecord {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;   // always 8
    int32_t bytesPerLine;   // == width
    uint8_t* surface;       // width * height palette indices, top row first
    PaletteEntry* palette;  // 256 entries (missing ones zero), or null when loaded without palette
};

// A loaded raster font (kit-owned, opaque to the game).
struct FontRecord;

// A drawing surface: the game reads surface and bitsPerPixel only.
struct DeviceContext {
    uint8_t* surface;  // pixels, rows top-down, pitch bytesPerLine
    int32_t bitsPerPixel;
    int32_t width;
    int32_t height;
    int32_t bytesPerLine;
    PaletteEntry palette[256];  // the DC's palette (SetPalette writes it)
};

// Input event types.
enum : uint16_t {
    EVT_KEYDOWN = 1,
    EVT_KEYREPEAT = 2,
    EVT_KEYUP = 4,
    EVT_MOUSEDOWN = 8,
    EVT_MOUSEUP = 16,
    EVT_MOUSEMOVE = 32,
    EVT_TIMER = 64,
    EVT_EVERYTHING = 0xFFFF,
};

// One input event. For keys, message holds the ASCII code in its low byte and the PC set-1
// scan code in the next byte.
struct KeyEvent {
    uint32_t when;  // milliseconds, informational
    uint16_t type;  // one of EVT_*
    uint32_t message;
    int32_t whereX;  // mouse position for mouse events
    int32_t whereY;
};

inline uint8_t EventAscii(const KeyEvent& e) { return uint8_t(e.message & 0xFF); }
inline uint8_t EventScanCode(const KeyEvent& e) { return uint8_t((e.message >> 8) & 0xFF); }

// Result codes (LastResult / ErrorMessage).
enum KitResult : int32_t {
    kitOK = 0,
    kitNoMemory = 1,
    kitNotFound = 2,
    kitBadFile = 3,
    kitNoMode = 4,
    kitNoDisplay = 5,
    kitNotInitialised = 6,
};
