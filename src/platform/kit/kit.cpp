// The graphics kit: the current device context, colours, palettes, bitmap blits, lines, error
// texts, the fatal-error exit, the event queue and the key-state table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/contract/kit.h"
#include "platform/host/host.h"
#include "platform/contract/saved_state.h"
#include "platform/kit/kit_internal.h"
#include "platform/os/os.h"

namespace {

DeviceContext* currentDC = nullptr;
uint32_t foreColour = 0;
uint32_t backColour = 0;
PaletteEntry hardwarePalette[256];
int32_t lastResult = kitOK;

bool HasPixels(const DeviceContext* dc) {
    return dc != nullptr && dc->surface != nullptr && dc->width > 0 && dc->height > 0;
}

// Blits bitmap to dc at (x, y), clipped to the DC. mode 0: copy every pixel; 1: skip source
// pixels equal to key; 2: write only where the destination pixel equals key.
void Blit(DeviceContext* dc, int x, int y, const BitmapRecord* bitmap, int mode, uint32_t key) {
    if (!HasPixels(dc) || bitmap == nullptr || bitmap->surface == nullptr) return;
    if (bitmap->width <= 0 || bitmap->height <= 0) return;
    // Clip in 64 bits so that far-off positions cannot overflow.
    int64_t left = x, top = y;
    int64_t x0 = left < 0 ? -left : 0;
    int64_t y0 = top < 0 ? -top : 0;
    int64_t x1 = bitmap->width;
    int64_t y1 = bitmap->height;
    if (left + x1 > dc->width) x1 = dc->width - left;
    if (top + y1 > dc->height) y1 = dc->height - top;
    if (x0 >= x1 || y0 >= y1) return;
    // A key beyond the index range matches no pixel: keyed copying copies all, and nothing is
    // drawn only where the destination holds it.
    if (key > 0xFF) {
        if (mode == 2) return;
        mode = 0;
    }
    const uint8_t k = uint8_t(key);
    const int64_t sourcePitch = bitmap->bytesPerLine > 0 ? bitmap->bytesPerLine : bitmap->width;
    const int64_t width = x1 - x0;
    for (int64_t row = y0; row < y1; ++row) {
        const uint8_t* src = bitmap->surface + row * sourcePitch + x0;
        uint8_t* dst = dc->surface + (top + row) * dc->bytesPerLine + left + x0;
        // Every destination pixel is written, with its own value where the key keeps it: a
        // select in place of a branch, which the compiler turns into whole-vector steps.
        if (mode == 0) {
            std::memcpy(dst, src, size_t(width));
        } else if (mode == 1) {
            for (int64_t col = 0; col < width; ++col) {
                const uint8_t s = src[col];
                const uint8_t d = dst[col];
                dst[col] = s != k ? s : d;
            }
        } else {
            for (int64_t col = 0; col < width; ++col) {
                const uint8_t s = src[col];
                const uint8_t d = dst[col];
                dst[col] = d == k ? s : d;
            }
        }
    }
}

}  // namespace

// --- Device contexts and drawing ----------------------------------------------------------

void MakeCurrentDC(DeviceContext* dc) { currentDC = dc; }

DeviceContext* CurrentDC() { return currentDC; }

void SetPalette(DeviceContext* dc, const PaletteEntry* palette, int count, int first) {
    if (dc == nullptr || palette == nullptr || first < 0 || first >= 256 || count <= 0) return;
    if (count > 256 - first) count = 256 - first;
    std::memcpy(&dc->palette[first], palette, sizeof(PaletteEntry) * size_t(count));
}

void RealizePalette(DeviceContext* dc, int count, int first, int) {
    if (dc == nullptr || first < 0 || first >= 256 || count <= 0) return;
    if (count > 256 - first) count = 256 - first;
    std::memcpy(&hardwarePalette[first], &dc->palette[first], sizeof(PaletteEntry) * size_t(count));
    HostRealizePalette(hardwarePalette);
}

const PaletteEntry* HardwarePalette() { return hardwarePalette; }

// Only op 0 (copy) is used by the game; every op copies.
void PutBitmap(DeviceContext* dc, int x, int y, const BitmapRecord* bitmap, int) { Blit(dc, x, y, bitmap, 0, 0); }

// leaveTransparent nonzero: source pixels equal to the key leave the DC untouched. Zero: the
// bitmap is drawn only where the DC already holds the key colour.
void PutBitmapTransparent(DeviceContext* dc, int x, int y, const BitmapRecord* bitmap, uint32_t transparent,
                          int leaveTransparent) {
    Blit(dc, x, y, bitmap, leaveTransparent ? 1 : 2, transparent);
}

void SetColor(uint32_t color) { foreColour = color; }

uint32_t CurrentColor() { return foreColour; }

void SetBackColor(uint32_t color) { backColour = color; }

void ClearDevice() {
    if (!HasPixels(currentDC)) return;
    for (int row = 0; row < currentDC->height; ++row) {
        std::memset(currentDC->surface + int64_t(row) * currentDC->bytesPerLine, uint8_t(backColour),
                    size_t(currentDC->width));
    }
}

// The pixel pointer stays valid all the time; nothing to lock.
void BeginDirectAccess() {}
void EndDirectAccess() {}

// An integer line with both end points drawn. Pixel i along the major axis sits at
// minor = start + round-half-up(i * dMinor / dMajor), always counted from the end point with the
// smaller major coordinate, so a line looks the same whichever way round it is given. Only the
// stretch of the major axis that lies inside the DC is walked.
void DrawLine(int x1, int y1, int x2, int y2) {
    DeviceContext* dc = currentDC;
    if (!HasPixels(dc)) return;
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    int64_t dx = bx > ax ? bx - ax : ax - bx;
    int64_t dy = by > ay ? by - ay : ay - by;
    const bool xMajor = dx >= dy;
    // Work in (major, minor) coordinates.
    int64_t m0 = xMajor ? ax : ay, n0 = xMajor ? ay : ax;
    int64_t m1 = xMajor ? bx : by, n1 = xMajor ? by : bx;
    if (m1 < m0) {
        int64_t t = m0;
        m0 = m1;
        m1 = t;
        t = n0;
        n0 = n1;
        n1 = t;
    }
    const int64_t majorLength = m1 - m0;
    const int64_t minorDelta = n1 - n0;
    const int64_t minorStep = minorDelta < 0 ? -1 : 1;
    const int64_t minorLength = minorDelta < 0 ? -minorDelta : minorDelta;
    const int64_t majorLimit = (xMajor ? dc->width : dc->height) - 1;
    const int64_t minorLimit = (xMajor ? dc->height : dc->width) - 1;
    int64_t first = m0 < 0 ? -m0 : 0;
    int64_t last = m1 > majorLimit ? majorLimit - m0 : majorLength;
    const uint8_t colour = uint8_t(foreColour);
    for (int64_t i = first; i <= last; ++i) {
        // Formed in 128 bits: the product outgrows 64 bits for end points near the int limits.
        int64_t offset = majorLength == 0 ? 0 : MulDivRoundHalfUp(i, minorLength, majorLength);
        int64_t m = m0 + i;
        int64_t n = n0 + minorStep * offset;
        if (n < 0 || n > minorLimit) continue;
        int64_t px = xMajor ? m : n;
        int64_t py = xMajor ? n : m;
        dc->surface[py * dc->bytesPerLine + px] = colour;
    }
}

int MaxX(const DeviceContext* dc) { return dc ? dc->width - 1 : -1; }

int MaxY(const DeviceContext* dc) { return dc ? dc->height - 1 : -1; }

// Every surface the kit makes is a plain block of memory.
int SurfaceAccess(const DeviceContext* dc) { return dc != nullptr && dc->surface != nullptr ? 2 : 0; }

// --- Errors -------------------------------------------------------------------------------

void KitSetResult(int32_t code) { lastResult = code; }

int32_t LastResult() {
    int32_t code = lastResult;
    lastResult = kitOK;
    return code;
}

const char* ErrorMessage(int32_t code) {
    switch (code) {
        case kitOK: return "No error";
        case kitNoMemory: return "Not enough memory";
        case kitNotFound: return "File not found";
        case kitBadFile: return "Invalid or damaged file";
        case kitNoMode: return "Graphics mode not available";
        case kitNoDisplay: return "Unable to open the display window";
        case kitNotInitialised: return "Game framework not initialised";
        default: return "Unknown error";
    }
}

void FatalError(const char* message) { HostFatalError(message); }

// --- Timer and input ----------------------------------------------------------------------

void TimerInit() {}

int GetEvent(KeyEvent* event, uint16_t mask) {
    if (HostTakeEvent(event, mask)) return 1;
    HostWaitForEvent();
    return HostTakeEvent(event, mask) ? 1 : 0;
}

int IsKeyDown(uint8_t scanCode) { return HostKeyDown(scanCode) ? 1 : 0; }

// --- Saved states -------------------------------------------------------------------------

void SaveDrawingState(StateWriter& out) {
    out.Tag("KIT ");
    out.Value(foreColour);
    out.Value(backColour);
    out.Bytes(hardwarePalette, sizeof hardwarePalette);
    out.Value(lastResult);
}

bool LoadDrawingState(StateReader& in) {
    uint32_t fore = 0, back = 0;
    PaletteEntry readPalette[256];
    int32_t result = 0;
    if (!in.Tag("KIT ") || !in.Value(&fore) || !in.Value(&back) || !in.Bytes(readPalette, sizeof readPalette) ||
        !in.Value(&result)) {
        return false;
    }
    if (in.Applying()) {
        foreColour = fore;
        backColour = back;
        std::memcpy(hardwarePalette, readPalette, sizeof hardwarePalette);
        lastResult = result;
    }
    return true;
}
