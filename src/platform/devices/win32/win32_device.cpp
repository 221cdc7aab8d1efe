// The Win32 device: the game's window, its 8-bit picture shown through the host's colour table with
// crisp pixels (the host's plan: StretchDIBits by nearest neighbour at a whole multiple, else the
// host's one-pass fit into the letterbox), the keyboard, the controllers (XInput) and the mouse and
// window messages reported to the host. The window is sharp at every display scale: it opens at the
// largest whole multiple of the picture that fits its monitor and follows the monitor's scale.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <string>

#include "platform/contract/kit.h"
#include "platform/devices/win32/accessibility_shortcuts.h"
#include "platform/devices/win32/win32_audio.h"
#include "platform/devices/win32/win32_device.h"
#include "platform/devices/win32/win32_keys.h"
#include "platform/devices/win32/window_size.h"
#include "platform/devices/win32/xinput_library.h"
#include "platform/devices/win32/xinput_pads.h"
#include "platform/host/device.h"
#include "platform/host/scaling.h"

namespace {

const wchar_t windowClassName[] = L"GameFrameworkWindow";

// The program's texts are UTF-8; the system's calls take UTF-16.
std::wstring Wide(const char* text) {
    if (text == nullptr || text[0] == '\0') return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 1) return std::wstring();
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], size);
    wide.resize(size_t(size - 1));
    return wide;
}

// --- The clock ---------------------------------------------------------------------------

// The performance counter in nanoseconds, and a sleep on a waitable timer (high resolution where
// the system has it, else with the system timer at 1 ms), never spinning.
struct Clock {
    LONGLONG ticksPerSecond = 0;
    HANDLE timer = nullptr;
    bool timerPeriodSet = false;

    void Start() {
        if (ticksPerSecond != 0) return;
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        ticksPerSecond = frequency.QuadPart;
#ifdef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
        timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
#endif
        if (timer == nullptr) {
            // Without a high-resolution timer the system's own timer decides how fine a wait is.
            timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
            timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
        }
    }

    void Stop() {
        if (timer != nullptr) CloseHandle(timer);
        timer = nullptr;
        if (timerPeriodSet) timeEndPeriod(1);
        timerPeriodSet = false;
    }

    int64_t Now() {
        Start();
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return int64_t(now.QuadPart / ticksPerSecond) * 1000000000 +
               int64_t(now.QuadPart % ticksPerSecond) * 1000000000 / ticksPerSecond;
    }

    void SleepUntil(int64_t due) {
        const int64_t now = Now();
        if (now >= due) return;
        // Waitable timers count in 100 ns units; a negative time is relative to now.
        LARGE_INTEGER wait;
        wait.QuadPart = -((due - now) / 100);
        if (timer != nullptr && SetWaitableTimer(timer, &wait, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer, INFINITE);
        } else {
            Sleep(DWORD((due - now) / 1000000));
        }
    }
};

Clock deviceClock;

// --- The window --------------------------------------------------------------------------

// A 256-colour DIB header with its colour table: the back buffer's indices go through it.
struct PalettedBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// The picture fitted into the whole letterbox (the host's CrispFit: nearest neighbour to the
// whole multiple, then a linear fit, in one pass): a 32-bit top-down DIB section of the letterbox's
// size, kept between frames, copied to the window pixel for pixel. Fitted again only for a new
// picture or a new size (a repaint of an uncovered window copies what is there).
struct FittedFrame {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ original = nullptr;
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    uint64_t number = 0;   // the picture fitted into it, 0 for none
    CrispFit fit;

    HDC For(HDC screen, int wantedWidth, int wantedHeight) {
        if (dc != nullptr && width == wantedWidth && height == wantedHeight) return dc;
        Release();
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = wantedWidth;
        info.bmiHeader.biHeight = -wantedHeight;   // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dc = CreateCompatibleDC(screen);
        bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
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
    void Release() {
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
};

struct GameWindow {
    HWND window = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> frame;   // the last frame shown, kept to paint it again
    PalettedBitmapInfo info = {};
    bool hasFrame = false;
    bool fullScreen = false;
    bool minimised = false;
    bool focused = false;
    bool switching = false;   // between the window and full screen: the window's own place stays
    RECT ownRect = {};        // the window's own place and size, neither maximised nor full screen
    std::wstring title;
    uint64_t pictureNumber = 0;   // counts the pictures shown, to tell one from the next
    FittedFrame fitted;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};

GameWindow game;
bool classRegistered = false;

// Where the picture goes in the client area: the host's letterbox, black around it.
RECT PictureRect(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    RECT picture = {0, 0, 0, 0};
    const int clientWidth = client.right - client.left, clientHeight = client.bottom - client.top;
    if (clientWidth <= 0 || clientHeight <= 0 || game.width <= 0 || game.height <= 0) return picture;
    const CrispScale plan = PlanCrispScale(game.width, game.height, clientWidth, clientHeight);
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

void PaintFrame(HDC dc) {
    RECT client;
    GetClientRect(game.window, &client);
    RECT picture = PictureRect(game.window);
    FillBars(dc, client, picture);
    if (picture.right <= picture.left || picture.bottom <= picture.top) return;
    if (!game.hasFrame) {
        FillRect(dc, &picture, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    const CrispScale plan = PlanCrispScale(game.width, game.height, client.right - client.left,
                                           client.bottom - client.top);
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(&game.info);
    const int boxWidth = picture.right - picture.left, boxHeight = picture.bottom - picture.top;
    // At a whole multiple every game pixel becomes an even n x n block by nearest neighbour alone;
    // so does the picture when there is no memory for the fitted one.
    HDC fitted = plan.Exact(game.width, game.height) ? nullptr : game.fitted.For(dc, boxWidth, boxHeight);
    if (fitted == nullptr) {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, picture.left, picture.top, boxWidth, boxHeight, 0, 0, game.width, game.height,
                      game.frame.data(), info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // Else the soft fit into the letterbox, which blends only the seams between blocks; the colour
    // table's entries are the DIB section's pixels, byte for byte.
    if (game.fitted.number != game.pictureNumber) {
        GdiFlush();
        uint32_t colours[256];
        std::memcpy(colours, game.info.colours, sizeof colours);
        game.fitted.fit.Draw(game.frame.data(), colours, game.width, game.height, plan.factor, boxWidth, boxHeight,
                             game.fitted.pixels, boxWidth * 4);
        game.fitted.number = game.pictureNumber;
    }
    BitBlt(dc, picture.left, picture.top, boxWidth, boxHeight, fitted, 0, 0, SRCCOPY);
}

void ShowFrame() {
    if (game.window == nullptr || game.minimised) return;
    HDC dc = GetDC(game.window);
    if (dc == nullptr) return;
    PaintFrame(dc);
    ReleaseDC(game.window, dc);
}

void SetColours(const uint32_t* colours) {
    std::memcpy(game.info.colours, colours, sizeof game.info.colours);
}

// The monitor's scale as dots per inch (96 is 100 %), and the window's frame at it. Both calls are
// Windows 10's; before that the frame is the system's at its one scale.
UINT WindowDpi(HWND window) {
    typedef UINT(WINAPI * GetDpiForWindowCall)(HWND);
    static const GetDpiForWindowCall getDpi = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    UINT dpi = getDpi != nullptr && window != nullptr ? getDpi(window) : 0;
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
    RECT rect = {0, 0, 0, 0};
    if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, 0, dpi)) AdjustWindowRect(&rect, style, FALSE);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The window's own place: the largest whole multiple of the picture that fits the work area of
// its monitor at the monitor's scale, centred there.
RECT OpeningRect(HWND window, DWORD style) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) area = monitor.rcWork;
    const SIZE frame = FrameSize(style, WindowDpi(window));
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    const int multiple = WindowMultiple(game.width, game.height, frame.cx, frame.cy, areaWidth, areaHeight);
    const int width = game.width * multiple + frame.cx, height = game.height * multiple + frame.cy;
    RECT rect;
    rect.left = area.left + (areaWidth - width) / 2;
    rect.top = area.top + (areaHeight - height) / 2;
    if (rect.left < area.left) rect.left = area.left;
    if (rect.top < area.top) rect.top = area.top;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return rect;
}

// Full screen is a borderless window over the whole monitor the window is on. Leaving it gives back
// the window's own place and size, the one it had before the maximise box or Alt+Enter (never the
// maximised one).
bool SwitchWindowMode(bool toFullScreen) {
    if (toFullScreen == game.fullScreen || game.window == nullptr) return false;
    game.switching = true;
    if (toFullScreen) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromWindow(game.window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            game.switching = false;
            return false;
        }
        SetWindowLongPtrW(game.window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(game.window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(game.window, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        const RECT& own = game.ownRect;
        SetWindowPos(game.window, nullptr, own.left, own.top, own.right - own.left, own.bottom - own.top,
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    game.switching = false;
    game.fullScreen = toFullScreen;
    InvalidateRect(game.window, nullptr, FALSE);
    return true;
}

// --- Keys and mouse ----------------------------------------------------------------------

// The keyboard's keys held now, by scan code: a controller's key stays the keyboard's while it holds it.
bool keyboardHolds[256] = {};

void ReportKey(uint16_t type, WPARAM virtualKey, LPARAM lParam, bool withAlt) {
    const bool shifted = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    const uint8_t ascii = AsciiFromKeyMessage(uint32_t(virtualKey), uint32_t(lParam), shifted, capsLock);
    const uint8_t scanCode = ScanCodeFromKeyMessage(uint32_t(lParam));
    keyboardHolds[scanCode] = type != EVT_KEYUP;
    HostKey(type, scanCode, ascii, withAlt);
}

// --- Controllers -------------------------------------------------------------------------

// XInput, loaded at the first look (the game runs without it where the system has none).
XInputPads* pads = nullptr;

XInputPads& Pads() {
    static XInputPads loaded(LoadXInput());
    pads = &loaded;
    return loaded;
}

// The controllers' key changes, handed to the host like the keyboard's: the same key-state table
// and key events, so that the game, its demos and its replays cannot tell them apart.
void ReportPads() {
    std::vector<GamepadKeyChange> changes;
    Pads().Poll(changes);
    for (const GamepadKeyChange& change : changes) {
        if (keyboardHolds[change.scanCode]) continue;
        HostKey(change.down ? EVT_KEYDOWN : EVT_KEYUP, change.scanCode, change.ascii, false);
    }
}

// The focus went: the host lets go of every key, so the controllers start afresh when it is back.
void ForgetHeldKeys() {
    std::vector<GamepadKeyChange> ignored;
    if (pads != nullptr) pads->ReleaseAll(ignored);
    for (bool& held : keyboardHolds) held = false;
}

// A key went down; false when the message is left to the system (Alt+F4 and the like).
bool HandleKeyDown(WPARAM virtualKey, LPARAM lParam, bool withAlt) {
    if (withAlt && virtualKey == VK_F4) return false;
    const bool repeat = (lParam & (LPARAM(1) << 30)) != 0;
    ReportKey(repeat ? EVT_KEYREPEAT : EVT_KEYDOWN, virtualKey, lParam, withAlt);
    return true;
}

void ReportMouse(uint16_t type, uint32_t buttons, LPARAM lParam) {
    HostMouse(type, buttons, int(short(LOWORD(lParam))), int(short(HIWORD(lParam))));
}

uint32_t HeldButtons(WPARAM wParam) {
    return ((wParam & MK_LBUTTON) ? 1u : 0u) | ((wParam & MK_MBUTTON) ? 2u : 0u) | ((wParam & MK_RBUTTON) ? 4u : 0u);
}

// --- Window messages ---------------------------------------------------------------------

void NoteMinimised(bool minimised) {
    if (game.minimised == minimised) return;
    game.minimised = minimised;
    HostHidden(minimised);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        HostCloseRequested();
        return 0;
    case WM_KEYDOWN:
        HandleKeyDown(wParam, lParam, false);
        return 0;
    case WM_SYSKEYDOWN:
        if (HandleKeyDown(wParam, lParam, (lParam & (LPARAM(1) << 29)) != 0)) return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        ReportKey(EVT_KEYUP, wParam, lParam, (lParam & (LPARAM(1) << 29)) != 0);
        return 0;
    case WM_SYSCHAR:
        // Alt+Enter and the other Alt keys would otherwise beep for a menu the window lacks.
        return 0;
    case WM_LBUTTONDOWN: ReportMouse(EVT_MOUSEDOWN, 1, lParam); return 0;
    case WM_RBUTTONDOWN: ReportMouse(EVT_MOUSEDOWN, 4, lParam); return 0;
    case WM_MBUTTONDOWN: ReportMouse(EVT_MOUSEDOWN, 2, lParam); return 0;
    case WM_LBUTTONUP: ReportMouse(EVT_MOUSEUP, 1, lParam); return 0;
    case WM_RBUTTONUP: ReportMouse(EVT_MOUSEUP, 4, lParam); return 0;
    case WM_MBUTTONUP: ReportMouse(EVT_MOUSEUP, 2, lParam); return 0;
    case WM_MOUSEMOVE: ReportMouse(EVT_MOUSEMOVE, HeldButtons(wParam), lParam); return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            NoteMinimised(true);
        } else {
            NoteMinimised(false);
            if (wParam == SIZE_MAXIMIZED && !game.fullScreen) {
                // The maximise box means full screen; the window's own place is kept for later.
                if (SwitchWindowMode(true)) HostFullScreenChanged(true);
            }
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_WINDOWPOSCHANGED:
        // The window's own place, as the player leaves it (never maximised, minimised or full screen).
        if (!game.fullScreen && !game.switching && !IsZoomed(window) && !IsIconic(window))
            GetWindowRect(window, &game.ownRect);
        break;
    case WM_DPICHANGED:
        // Moved to a monitor of another scale (or the scale changed): the size the system suggests,
        // which keeps the picture as large on the new monitor as it was.
        if (!game.fullScreen) {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_SETCURSOR:
        // No pointer over the picture in full screen.
        if (game.fullScreen && LOWORD(lParam) == HTCLIENT) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_ACTIVATEAPP:
        game.focused = wParam != 0;
        // Shift five times (and the other accessibility shortcuts) must not stop play, but the
        // player's own settings belong to every other program.
        if (game.focused) {
            TurnOffSystemShortcuts();
        } else {
            RestoreSystemShortcuts();
            ForgetHeldKeys();
        }
        HostFocus(wParam != 0);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc != nullptr && game.window == window) PaintFrame(dc);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Hands every waiting message to the window procedure.
void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) HostCloseRequested();
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool RegisterWindowClass(HINSTANCE instance) {
    if (classRegistered) return true;
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    // The craft from the program's resources, at the sizes the title bar and Alt+Tab want.
    game.bigIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    game.smallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hIcon = game.bigIcon != nullptr ? game.bigIcon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hIconSm = game.smallIcon;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = windowClassName;
    classRegistered = RegisterClassExW(&windowClass) != 0;
    return classRegistered;
}


// --- The device's calls -------------------------------------------------------------------

void CloseWindow();

bool OpenWindow(const char* title, int width, int height, bool) {
    CloseWindow();
    // The manifest makes the program aware of each monitor's scale: the window is sized in the
    // monitor's own pixels, and the system scales the question and the error box to it.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance)) return false;
    game.width = width;
    game.height = height;
    game.frame.assign(size_t(width) * size_t(height), 0);
    game.info.header.biSize = sizeof game.info.header;
    game.info.header.biWidth = width;
    game.info.header.biHeight = -height;   // top row first, as the picture holds it
    game.info.header.biPlanes = 1;
    game.info.header.biBitCount = 8;
    game.info.header.biCompression = BI_RGB;
    game.info.header.biClrUsed = 256;
    game.title = Wide(title);

    const DWORD style = WS_OVERLAPPEDWINDOW;
    // Made hidden on the primary monitor first, then placed at its size there (the monitor's scale
    // is known only for a window).
    game.window = CreateWindowExW(0, windowClassName, game.title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, width,
                                  height, nullptr, nullptr, instance, nullptr);
    if (game.window == nullptr) return false;
    game.ownRect = OpeningRect(game.window, style);
    SetWindowPos(game.window, nullptr, game.ownRect.left, game.ownRect.top, game.ownRect.right - game.ownRect.left,
                 game.ownRect.bottom - game.ownRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(game.window, SW_SHOWNORMAL);
    UpdateWindow(game.window);
    SetForegroundWindow(game.window);
    PumpMessages();
    return true;
}

void CloseWindow() {
    RestoreSystemShortcuts();
    ForgetHeldKeys();
    game.fitted.Release();
    if (game.window != nullptr) DestroyWindow(game.window);
    game.window = nullptr;
    deviceClock.Stop();
    game.hasFrame = false;
    game.fullScreen = false;
    game.minimised = false;
}

void Present(const uint8_t* pixels, const uint32_t* colours) {
    if (game.window == nullptr || pixels == nullptr) return;
    SetColours(colours);
    std::memcpy(game.frame.data(), pixels, game.frame.size());
    game.hasFrame = true;
    ++game.pictureNumber;
    ShowFrame();
}

void TakeEvents(int waitMs) {
    if (game.window == nullptr) {
        if (waitMs > 0) Sleep(DWORD(waitMs));
        return;
    }
    if (waitMs > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(waitMs), QS_ALLINPUT);
    PumpMessages();
    if (game.window != nullptr && game.focused) ReportPads();
}

int64_t Now() { return deviceClock.Now(); }
void SleepUntil(int64_t when) { deviceClock.SleepUntil(when); }

bool ConfirmExit() {
    int answer = MessageBoxW(game.window, L"Are you sure you want to quit?", L"Confirm Exit",
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
    return answer == IDYES;
}

void ShowFatalError(const char* message) {
    MessageBoxW(game.window, Wide(message).c_str(), L"Fatal Error!", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

bool SetFullScreen(bool fullScreen) { return SwitchWindowMode(fullScreen); }

void OutputSize(int* width, int* height) {
    *width = *height = 0;
    if (game.window == nullptr) return;
    RECT client;
    GetClientRect(game.window, &client);
    *width = client.right - client.left;
    *height = client.bottom - client.top;
}

void ShowNotice(const char* text) {
    if (game.window == nullptr) return;
    std::wstring title = game.title;
    if (text != nullptr) title += L" - " + Wide(text);
    SetWindowTextW(game.window, title.c_str());
}

const Device win32Device = {"win32",     ColourOrder::Bgrx, OpenWindow,     CloseWindow,   Present,    TakeEvents,
                            Now,         SleepUntil,        ConfirmExit,    ShowFatalError, SetFullScreen, OutputSize,
                            ShowNotice,  nullptr,          &win32Sound, nullptr};

}  // namespace

const Device* Win32Device() { return &win32Device; }
const Device* WindowDevice() { return &win32Device; }
