// Drawing, palettes, errors and the event queue of the kit, on small device contexts.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/contract/framework.h"
#include "platform/contract/kit.h"
#include "platform/host/host.h"
#include "platform/kit/kit_internal.h"
#include "stderr_of.h"

namespace {

// A small DC over its own pixels, made current.
struct SmallDC {
    // The device context's surface points into this buffer, so it must keep its size for the
    // struct's life. A copied SmallDC would still draw into the original's pixels.
    std::vector<uint8_t> pixels;
    DeviceContext dc;
    SmallDC(int width, int height, uint8_t fill = 0) : pixels(size_t(width * height), fill) {
        // Everything not set below starts at zero, the palette included, so no test sees leftovers
        // from the stack.
        std::memset(&dc, 0, sizeof dc);
        dc.surface = pixels.data();
        dc.bitsPerPixel = 8;
        dc.width = width;
        dc.height = height;
        // Rows have no padding, which lets Picture and the tests find a pixel at y * width + x.
        dc.bytesPerLine = width;
        // The SmallDC built last is the one that DrawLine and ClearDevice work on. With two in a
        // test, the order in which they are built decides which is drawn.
        MakeCurrentDC(&dc);
    }
    // Rows joined by '/', '.' for 0, '#' for 1, else the digit.
    std::string Picture() const {
        std::string out;
        for (int y = 0; y < dc.height; ++y) {
            if (y > 0) out += '/';
            for (int x = 0; x < dc.width; ++x) {
                uint8_t p = pixels[size_t(y * dc.width + x)];
                // Only the last decimal digit is shown, so 9 and 19 look alike, and 10 and 11
                // print as 0 and 1 rather than '.' and '#'. Tests with larger values compare the
                // pixels themselves.
                out += p == 0 ? '.' : p == 1 ? '#' : char('0' + p % 10);
            }
        }
        return out;
    }
};

// One line to draw and the picture it must leave, in the notation of SmallDC::Picture.
struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    const char* picture;  // on a 6 x 4 DC
};

// The gentle slope has y = 2x/5, that is 0, 0.4, 0.8, 1.2, 1.6, 2, which rounds to rows 0, 0, 1,
// 1, 2, 2. The steep one has x = 1 + 2y/9, so it reaches column 2 only at y = 3 (1.67). Clipping
// must keep the slope of the whole line: one worked out afresh from the clipped end points could
// round to other pixels.
const LineCase lineCases[] = {
    {"horizontal, both end points", 1, 1, 4, 1, "....../.####./....../......"},
    {"vertical, both end points", 2, 0, 2, 3, "..#.../..#.../..#.../..#..."},
    {"single point", 5, 3, 5, 3, "....../....../....../.....#"},
    {"diagonal", 0, 0, 3, 3, "#...../.#..../..#.../...#.."},
    {"gentle slope rounds half up", 0, 0, 5, 2, "##..../..##../....##/......"},
    {"off the left edge", -3, 2, 2, 2, "....../....../###.../......"},
    {"off the right edge", 3, 0, 40, 0, "...###/....../....../......"},
    {"off the top", 4, -10, 4, 1, "....#./....#./....../......"},
    {"off the bottom", 0, 2, 0, 9, "....../....../#...../#....."},
    {"through a corner", -2, -2, 7, 7, "#...../.#..../..#.../...#.."},
    {"entirely above", 0, -5, 5, -1, "....../....../....../......"},
    {"entirely right", 6, 0, 9, 3, "....../....../....../......"},
    {"point outside", -1, 0, -1, 0, "....../....../....../......"},
    {"steep slope clipped at the bottom", 1, 0, 3, 9, ".#..../.#..../.#..../..#..."},
};

TEST(DrawLine, DrawsBothEndPointsAndClipsToTheDC) {
    for (const LineCase& c : lineCases) {
        SmallDC small(6, 4);
        SetColor(1);
        DrawLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(small.Picture(), c.picture) << c.name;
        // Given the other way round, the same pixels.
        SmallDC reversed(6, 4);
        // The reversed DC has just become the current one, so the second line lands on blank
        // pixels and cannot hide behind those of the first.
        SetColor(1);
        DrawLine(c.x2, c.y2, c.x1, c.y1);
        EXPECT_EQ(reversed.Picture(), c.picture) << c.name << " (reversed)";
    }
}

// Clipping must keep exactly the pixels the unclipped line has inside the DC: draw each line on
// a large DC that holds it whole and compare the window the small DC covers.
TEST(DrawLine, ClippedPixelsMatchTheWholeLine) {
    // The coordinates run from -9 to 14. Moved by 16 they run from 7 to 30, inside the 40 x 40 DC,
    // so the reference line is never clipped. A line added here must fit the same way.
    const int lines[][4] = {{-7, -3, 9, 6}, {-5, 8, 11, -4}, {2, -9, 4, 12}, {-9, 1, 14, 2}, {12, -6, -8, 7}};
    for (const auto& l : lines) {
        SmallDC big(40, 40);
        SetColor(1);
        DrawLine(l[0] + 16, l[1] + 16, l[2] + 16, l[3] + 16);
        // Building the small DC takes the drawing away from the big one, so the reference line has
        // to be finished by now.
        SmallDC small(6, 4);
        SetColor(1);
        DrawLine(l[0], l[1], l[2], l[3]);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Pixel (x, y) of the small DC is (x + 16, y + 16) of the big one, the same shift
                // the end points were given.
                EXPECT_EQ(small.pixels[size_t(y * 6 + x)], big.pixels[size_t((y + 16) * 40 + x + 16)])
                    << "line " << l[0] << "," << l[1] << " " << l[2] << "," << l[3] << " at " << x << "," << y;
            }
        }
    }
}

// From INT_MIN to INT_MAX is 4294967295 steps, more than an int holds, so the clipping has to do
// its sums in a wider type.
TEST(DrawLine, EndPointsAtTheIntLimitsStayInside) {
    SmallDC small(6, 4);
    SetColor(1);
    DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    DrawLine(INT_MIN, 2, INT_MAX, 2);
    DrawLine(3, INT_MAX, 3, INT_MIN);
    // A row of the picture takes seven characters, six pixels and the '/', so row 2 starts at 14.
    EXPECT_EQ(small.Picture().substr(14, 6), "######");  // the row y = 2
    // Pixel (3, 0) belongs to the vertical line alone: the diagonal passes row 0 at x = 0, and the
    // horizontal line is on row 2.
    EXPECT_EQ(small.pixels[3], 1);
}

TEST(DrawLine, UsesTheCurrentColourAndNothingWithoutADC) {
    SmallDC small(3, 1);
    SetColor(0x107);  // only the low byte is a palette index
    DrawLine(0, 0, 2, 0);
    EXPECT_EQ(small.pixels, std::vector<uint8_t>(3, 7));
    // The colour is read back whole, 0x107 and not 7: the cut to a byte happens in the drawing,
    // not in SetColor.
    EXPECT_EQ(CurrentColor(), 0x107u);
    MakeCurrentDC(nullptr);
    DrawLine(0, 0, 2, 0);  // must not crash
    ClearDevice();
}

// A position for the bitmap and the result of both calls there. At (-1, -1) only the 4 and 5 of
// the lower row stay inside and land at the left of row 0: the copy gives 45999, while the keyed
// call skips the 5 and gives 49999.
struct BlitCase {
    const char* name;
    int x, y;
    const char* copied;       // PutBitmap
    const char* transparent;  // PutBitmapTransparent, key 5: leaves the 5s out
};

// The bitmap is 3 x 2:  6 5 2 / 3 4 5, drawn over a 5 x 3 DC of 9s.
const BlitCase blitCases[] = {
    {"inside", 1, 0, "96529/93459/99999", "96929/93499/99999"},
    {"off the top left", -1, -1, "45999/99999/99999", "49999/99999/99999"},
    {"off the bottom right", 3, 2, "99999/99999/99965", "99999/99999/99969"},
    {"off the right", 4, 1, "99999/99996/99993", "99999/99996/99993"},
    {"fully off the left", -3, 0, "99999/99999/99999", "99999/99999/99999"},
    {"far away", 100000, -100000, "99999/99999/99999", "99999/99999/99999"},
};

TEST(PutBitmap, CopiesAndSkipsTheKeyClippedToTheDC) {
    uint8_t bits[] = {6, 5, 2, 3, 4, 5};
    BitmapRecord bitmap = {3, 2, 8, 3, bits, nullptr};
    for (const BlitCase& c : blitCases) {
        // A fresh DC of 9s for each call. 9 is not in the bitmap, so every pixel written shows.
        SmallDC copy(5, 3, 9);
        PutBitmap(&copy.dc, c.x, c.y, &bitmap, 0);
        EXPECT_EQ(copy.Picture(), c.copied) << c.name;
        SmallDC keyed(5, 3, 9);
        PutBitmapTransparent(&keyed.dc, c.x, c.y, &bitmap, 5, 1);
        EXPECT_EQ(keyed.Picture(), c.transparent) << c.name;
    }
}

// Rows wide enough to be copied many pixels at a time, clipped on the right to an odd width: every
// pixel still follows the key, in both keyed modes, and no pixel outside the bitmap changes.
TEST(PutBitmap, WideRowsFollowTheKeyInEveryPixel) {
    // From column 7 of 45, 38 of the 40 source columns fit. 38 is no multiple of 4, 8 or 16, so a
    // copy working in such blocks has a remainder to handle as well.
    constexpr int width = 40, dcWidth = 45, left = 7;
    constexpr uint8_t key = 5;
    std::vector<uint8_t> bits(size_t(width) * 2);
    // Source pixels are the key or 101 to 179, and the DC's own are the key or 201 to 249, so a
    // pixel taken from the wrong side cannot pass unnoticed. The key comes every 3 pixels here and
    // every 4 in the DC, so each pairing of key and other colour turns up.
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = i % 3 == 0 ? key : uint8_t(100 + i);
    BitmapRecord bitmap = {width, 2, 8, width, bits.data(), nullptr};
    for (int leaveTransparent : {1, 0}) {
        SmallDC wide(dcWidth, 3, 0);
        for (size_t i = 0; i < wide.pixels.size(); ++i) wide.pixels[i] = i % 4 == 0 ? key : uint8_t(200 + i % 50);
        const std::vector<uint8_t> before = wide.pixels;
        // With 1 the key is looked for in the source, and those pixels are left out. With 0 it is
        // looked for in the DC, and only pixels holding the key there are replaced.
        PutBitmapTransparent(&wide.dc, left, 1, &bitmap, key, leaveTransparent);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < dcWidth; ++x) {
                const uint8_t was = before[size_t(y * dcWidth + x)];
                uint8_t expected = was;
                // The bitmap's two rows fill rows 1 and 2, the last of the DC, and its right edge
                // lies beyond column 44, so top and left are the only limits to test.
                if (y >= 1 && x >= left) {
                    const uint8_t source = bits[size_t((y - 1) * width + x - left)];
                    if (leaveTransparent ? source != key : was == key) expected = source;
                }
                EXPECT_EQ(wide.pixels[size_t(y * dcWidth + x)], expected)
                    << "mode " << leaveTransparent << " at " << x << "," << y;
            }
        }
    }
}

TEST(PutBitmap, AKeyAboveTheIndexRangeHidesNothing) {
    uint8_t bits[] = {0, 255};
    BitmapRecord bitmap = {2, 1, 8, 2, bits, nullptr};
    SmallDC small(2, 1, 9);
    // Cut to a byte, 0x100 would become 0 and hide the first pixel, leaving its 9. Compared whole,
    // it matches no pixel.
    PutBitmapTransparent(&small.dc, 0, 0, &bitmap, 0x100, 1);
    EXPECT_EQ(small.pixels, (std::vector<uint8_t>{0, 255}));
}

TEST(Palette, SetPaletteStaysInsideTheTableAndRealizeCopiesIt) {
    SmallDC small(1, 1);
    PaletteEntry source[256];
    // Blue carries the entry's own index, so the value found in a slot tells which source entry
    // was written there.
    for (int i = 0; i < 256; ++i) source[i] = {uint8_t(i), uint8_t(255 - i), 7, 0};
    SetPalette(&small.dc, source, 256, 0);
    SetPalette(&small.dc, source, 10, 250);  // runs past the end: only 250..255 are written
    EXPECT_EQ(small.dc.palette[249].blue, 249);
    EXPECT_EQ(small.dc.palette[250].blue, 0);
    // Source entries 0 to 5 go to slots 250 to 255, so the last slot has blue 5, and entries 6 to
    // 9 are dropped.
    EXPECT_EQ(small.dc.palette[255].blue, 5);
    SetPalette(&small.dc, source, 4, -1);   // refused
    SetPalette(&small.dc, source, 4, 256);  // refused
    // Had the call at -1 been cut to fit instead, slot 0 would hold source entry 1 and its blue
    // would be 1.
    EXPECT_EQ(small.dc.palette[0].blue, 0);

    RealizePalette(&small.dc, 256, 0, 1);
    EXPECT_EQ(std::memcmp(HardwarePalette(), small.dc.palette, sizeof small.dc.palette), 0);
    small.dc.palette[3].red = 99;
    RealizePalette(&small.dc, 300, 3, 1);  // clamped to 3..255
    EXPECT_EQ(HardwarePalette()[3].red, 99);
}

TEST(ClearDevice, FillsTheCurrentDCWithTheBackColour) {
    SmallDC other(2, 2, 1);
    SmallDC current(3, 2, 1);
    SetBackColor(7);
    ClearDevice();
    EXPECT_EQ(current.pixels, std::vector<uint8_t>(6, 7));
    EXPECT_EQ(other.pixels, std::vector<uint8_t>(4, 1));
    EXPECT_EQ(MaxX(&current.dc), 2);
    EXPECT_EQ(MaxY(&current.dc), 1);
    EXPECT_EQ(SurfaceAccess(&current.dc), 2);
}

TEST(Errors, LastResultIsClearedOnReadAndEveryCodeHasItsOwnText) {
    KitSetResult(kitNoMode);
    EXPECT_EQ(LastResult(), kitNoMode);
    // The first read put the result back to kitOK, so a caller that needs the code twice must keep
    // it.
    EXPECT_EQ(LastResult(), kitOK);
    std::vector<std::string> texts;
    // The loop relies on the codes being consecutive, with kitNotInitialised the last. A code
    // added after it would go unchecked.
    for (int code = kitOK; code <= kitNotInitialised; ++code) {
        std::string text = ErrorMessage(code);
        EXPECT_FALSE(text.empty()) << code;
        for (const std::string& seen : texts) EXPECT_NE(text, seen) << code;
        texts.push_back(text);
    }
    EXPECT_STRNE(ErrorMessage(99), "");
}

// RunGame takes a plain function, which can carry no message of its own, so the test leaves it
// here before each run.
const char* fatalMessage = nullptr;
int GameWithAFatalError(int, char**) { FatalError(fatalMessage); }

TEST(FatalError, PrintsTheMessageAsOneLineAndEndsTheGameWithOne) {
    struct Case {
        const char* message;
        const char* line;
    };
    static char program[] = "brindlemoor";
    char* argv[] = {program, nullptr};
    // Each line break character becomes one space, so the closing "\r\n" gives two, and then a
    // single newline ends the line.
    for (const Case& c : {Case{"Couldn't find file chrome.bmp", "Couldn't find file chrome.bmp\n"},
                          Case{"two\nlines\r\n", "two lines  \n"}}) {
        fatalMessage = c.message;
        int ended = -1;
        const std::optional<std::string> said = StderrOf([&] { ended = RunGame(1, argv, GameWithAFatalError); });
        EXPECT_EQ(ended, 1) << c.message;
        // Where StderrOf gives back no text, only the exit code is checked.
        if (said) {
            EXPECT_EQ(*said, c.line);
        }
    }
}

// The message serves as a tag by which the queue tests recognise an event when it comes out.
KeyEvent Event(uint16_t type, uint32_t message) {
    KeyEvent event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.message = message;
    return event;
}

TEST(EventQueue, TakesTheOldestMatchingEventAndKeepsTheOthersInOrder) {
    // The queue outlives a single test, so it is emptied first.
    HostResetInput();
    HostPostEvent(Event(EVT_KEYDOWN, 1));
    HostPostEvent(Event(EVT_MOUSEDOWN, 2));
    HostPostEvent(Event(EVT_KEYUP, 3));
    HostPostEvent(Event(EVT_MOUSEDOWN, 4));
    KeyEvent e;
    ASSERT_TRUE(HostTakeEvent(&e, EVT_MOUSEDOWN));
    EXPECT_EQ(e.message, 2u);
    ASSERT_TRUE(HostTakeEvent(&e, EVT_EVERYTHING));
    EXPECT_EQ(e.message, 1u);
    // A mask that matches nothing takes nothing: event 3 is still next.
    EXPECT_FALSE(HostTakeEvent(&e, EVT_TIMER));
    ASSERT_TRUE(HostTakeEvent(&e, EVT_EVERYTHING));
    EXPECT_EQ(e.message, 3u);
    ASSERT_TRUE(HostTakeEvent(&e, EVT_EVERYTHING));
    EXPECT_EQ(e.message, 4u);
    EXPECT_FALSE(HostTakeEvent(&e, EVT_EVERYTHING));
}

TEST(EventQueue, DropsWhatArrivesWhenFullAndWrapsAround) {
    HostResetInput();
    KeyEvent e;
    for (int round = 0; round < 3; ++round) {  // several laps of the ring
        // Five more than fit are posted. The events taken below must be 0 to hostEventCapacity -
        // 1, so the newcomers are lost and not the oldest.
        for (int i = 0; i < hostEventCapacity + 5; ++i) HostPostEvent(Event(EVT_KEYDOWN, uint32_t(i)));
        for (int i = 0; i < hostEventCapacity; ++i) {
            ASSERT_TRUE(HostTakeEvent(&e, EVT_EVERYTHING));
            ASSERT_EQ(e.message, uint32_t(i));
        }
        EXPECT_FALSE(HostTakeEvent(&e, EVT_EVERYTHING));
        HostPostEvent(Event(EVT_KEYUP, 0));  // shift the ring's start
        ASSERT_TRUE(HostTakeEvent(&e, EVT_EVERYTHING));
    }
}

TEST(KeyState, TableByScanCode) {
    HostResetInput();
    HostSetKeyState(57, true);
    // 255 is the highest code a byte can hold, so the table needs 256 entries.
    HostSetKeyState(255, true);
    EXPECT_TRUE(IsKeyDown(57));
    EXPECT_TRUE(IsKeyDown(255));
    EXPECT_FALSE(IsKeyDown(56));
    HostSetKeyState(57, false);
    EXPECT_FALSE(IsKeyDown(57));
}

}  // namespace
