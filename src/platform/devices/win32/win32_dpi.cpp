/*
 * Works out the rectangle a window opens at. The work area and the frame's size at the window's
 * DPI go to WindowMultiple; the picture times its answer, plus the frame, is then centred. The
 * newer DPI calls are looked up in user32.dll at run time, so the program still starts on systems
 * without them.
 */
#include "platform/devices/win32/win32_dpi.h"

#include "platform/devices/win32/window_size.h"

namespace {

// The monitor's scale as dots per inch (96 is 100 %), and the window's frame at it. Both calls are
// Windows 10's; before that the frame is the system's at its one scale.
UINT WindowDpi(HWND window) {
    typedef UINT(WINAPI * GetDpiForWindowCall)(HWND);
    static const GetDpiForWindowCall getDpi = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = getDpi != nullptr && window != nullptr ? getDpi(window) : 0;
    // 0 covers a missing call, a null window and a failed call alike; the screen's own DPI then
    // stands in.
    if (dpi == 0) {
        HDC screen = GetDC(nullptr);
        dpi = screen != nullptr ? UINT(GetDeviceCaps(screen, LOGPIXELSX)) : 96;
        if (screen != nullptr) ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

SIZE FrameSize(DWORD style, UINT dpi) {
    typedef BOOL(WINAPI * AdjustForDpiCall)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const AdjustForDpiCall adjustForDpi = reinterpret_cast<AdjustForDpiCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    // An empty client area grows outwards by the frame, so left and top turn negative: -8, -31, 8,
    // 8 gives 16 x 39.
    RECT rect = {0, 0, 0, 0};
    if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, 0, dpi)) AdjustWindowRect(&rect, style, FALSE);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

RECT OpeningRect(HWND window, DWORD style, int pictureWidth, int pictureHeight) {
    MONITORINFO monitor = {};
    // GetMonitorInfoW fails unless cbSize is set; area then stays the whole primary screen.
    monitor.cbSize = sizeof monitor;
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) area = monitor.rcWork;
    const SIZE frame = FrameSize(style, WindowDpi(window));
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const int multiple = WindowMultiple(pictureWidth, pictureHeight, frame.cx, frame.cy, areaWidth, areaHeight);
    const int width = pictureWidth * multiple + frame.cx, height = pictureHeight * multiple + frame.cy;
    RECT rect;
    rect.left = area.left + (areaWidth - width) / 2;
    rect.top = area.top + (areaHeight - height) / 2;
    // At multiple 1 the window may exceed the area: 600 high in 560 would start 20 above it.
    // Clamping keeps the title bar in view.
    if (rect.left < area.left) rect.left = area.left;
    if (rect.top < area.top) rect.top = area.top;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}
