#include "platform/devices/win32/win32_painting.h"

#include <cstring>

namespace {

// Where the picture goes in a client area of that size: the host's letterbox.
RECT LetterboxRect(const CrispScale& plan) {
    RECT picture;
    picture.left = plan.letterbox.x;
    picture.top = plan.letterbox.y;
    picture.right = picture.left + plan.letterbox.width;
    picture.bottom = picture.top + plan.letterbox.height;
    return picture;
}

void FillBars(HDC dc, const RECT& client, const RECT& picture) {
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT bars[4] = {
        {client.left, client.top, client.right, picture.top},
        {client.left, picture.bottom, client.right, client.bottom},
        {client.left, picture.top, picture.left, picture.bottom},
        {picture.right, picture.top, client.right, picture.bottom},
    };
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    }
}

}  // namespace

HDC WindowPicture::Fitted::For(HDC screen, int wantedWidth, int wantedHeight) {
    if (dc != nullptr && width == wantedWidth && height == wantedHeight) return dc;
    Release();
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = wantedWidth;
    header.bmiHeader.biHeight = -wantedHeight;  // top row first
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dc = CreateCompatibleDC(screen);
    bitmap = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc == nullptr || bitmap == nullptr || bits == nullptr) {
        Release();
        return nullptr;
    }
    original = SelectObject(dc, bitmap);
    pixels = static_cast<uint32_t*>(bits);
    width = wantedWidth;
    height = wantedHeight;
    return dc;
}

void WindowPicture::Fitted::Release() {
    if (dc != nullptr && original != nullptr) SelectObject(dc, original);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (dc != nullptr) DeleteDC(dc);
    dc = nullptr;
    bitmap = nullptr;
    original = nullptr;
    pixels = nullptr;
    width = height = 0;
    number = 0;
}

void WindowPicture::Open(int pictureWidth, int pictureHeight) {
    Close();
    width = pictureWidth;
    height = pictureHeight;
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top row first, as the picture holds it
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 256;
}

void WindowPicture::Show(const uint8_t* framePixels, const uint32_t* frameColours) {
    pixels = framePixels;
    colours = frameColours;
    // The colour table's entries are RGBQUADs byte for byte.
    std::memcpy(info.colours, colours, sizeof info.colours);
    ++number;
}

void WindowPicture::Paint(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const int clientWidth = client.right - client.left, clientHeight = client.bottom - client.top;
    if (clientWidth <= 0 || clientHeight <= 0 || width <= 0 || height <= 0) return;
    const CrispScale plan = PlanCrispScale(width, height, clientWidth, clientHeight);
    const RECT picture = LetterboxRect(plan);
    FillBars(dc, client, picture);
    if (picture.right <= picture.left || picture.bottom <= picture.top) return;
    if (pixels == nullptr) {
        FillRect(dc, &picture, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    const int boxWidth = picture.right - picture.left, boxHeight = picture.bottom - picture.top;
    // At a whole multiple every game pixel becomes an even n x n block by nearest neighbour alone;
    // so does the picture when there is no memory for the fitted one.
    HDC fittedDc = plan.Exact(width, height) ? nullptr : fitted.For(dc, boxWidth, boxHeight);
    if (fittedDc == nullptr) {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, picture.left, picture.top, boxWidth, boxHeight, 0, 0, width, height, pixels,
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // Else the soft fit into the letterbox, which blends only the seams between blocks; the colour
    // table's entries are the DIB section's pixels, byte for byte.
    if (fitted.number != number) {
        GdiFlush();
        fitted.fit.Draw(pixels, colours, width, height, plan.factor, boxWidth, boxHeight, fitted.pixels, boxWidth * 4);
        fitted.number = number;
    }
    BitBlt(dc, picture.left, picture.top, boxWidth, boxHeight, fittedDc, 0, 0, SRCCOPY);
}

void WindowPicture::Close() {
    fitted.Release();
    pixels = nullptr;
    colours = nullptr;
}
