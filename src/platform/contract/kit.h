// The graphics kit: device contexts, palettes, bitmaps, fonts and text, lines, direct
// frame-buffer access, error texts, the input event queue and the key-state table.
// Game code talks to the screen and the keyboard only through this header and framework.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/contract/records.h"
#include "platform/files/artwork_search.h"

// --- Bitmaps -----------------------------------------------------------------------------
// Searches the artwork folders (see FindArtworkFile) for name under BITMAPS/. Returns none when
// the file is missing or unusable; LastLoadError() then tells why.
BitmapRecord* LoadBitmapFile(const char* name, int loadPalette);
// Decodes a BMP held in memory (what LoadBitmapFile does after reading the file). On failure
// returns none and, when why is given, writes a short reason such as "24 bits per pixel; 8 needed".
BitmapRecord* DecodeBitmap(const uint8_t* data, size_t size, int loadPalette, char* why, size_t whySize);
void UnloadBitmap(BitmapRecord* bitmap);
// Why the last LoadBitmapFile or LoadFontFile returned none: "" when the file was not found at all,
// else a short reason ("truncated pixel data", "24 bits per pixel; 8 needed", ...).
const char* LastLoadError();

// --- Fonts and text ----------------------------------------------------------------------
FontRecord* LoadFontFile(const char* name);  // searched under FONTS/
FontRecord* DecodeFont(const uint8_t* data, size_t size, char* why, size_t whySize);
void UnloadFont(FontRecord* font);
int UseFont(FontRecord* font);  // nonzero when the font became current
// Draws text in the current colour with a transparent background. (x, y) is the top-left corner
// of the first character's cell (the top of the font's full cell height, not the baseline).
void DrawText(int x, int y, const char* text);
int TextWidth(const char* text);
int TextHeight();

// --- Device contexts and drawing (all on the current DC) ---------------------------------
void MakeCurrentDC(DeviceContext* dc);
DeviceContext* CurrentDC();
void SetPalette(DeviceContext* dc, const PaletteEntry* palette, int count, int first);
void RealizePalette(DeviceContext* dc, int count, int first, int waitForRetrace);
const PaletteEntry* HardwarePalette();  // the palette in force on the display (256 entries)
void PutBitmap(DeviceContext* dc, int x, int y, const BitmapRecord* bitmap, int op);
void PutBitmapTransparent(DeviceContext* dc, int x, int y, const BitmapRecord* bitmap, uint32_t transparent,
                          int leaveTransparent);
void SetColor(uint32_t color);
uint32_t CurrentColor();
void SetBackColor(uint32_t color);
void ClearDevice();
void BeginDirectAccess();
void EndDirectAccess();
void DrawLine(int x1, int y1, int x2, int y2);  // both end points drawn, clipped to the DC
int MaxX(const DeviceContext* dc);              // width - 1
int MaxY(const DeviceContext* dc);              // height - 1
int SurfaceAccess(const DeviceContext* dc);     // 2: linear frame buffer

// --- Errors ------------------------------------------------------------------------------
int32_t LastResult();  // cleared on read
const char* ErrorMessage(int32_t code);
[[noreturn]] void FatalError(const char* message);

// --- Timer and input ---------------------------------------------------------------------
void TimerInit();
int GetEvent(KeyEvent* event, uint16_t mask);  // nonzero when an event was taken
int IsKeyDown(uint8_t scanCode);

// --- Artwork search ----------------------------------------------------------------------
// FindArtworkFile, SetKitRootPath and KitRootPath: files/artwork_search.h.
