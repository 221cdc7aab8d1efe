// The Win32 back end: the game's window, its 8-bit back buffer shown through the palette with
// StretchDIBits, the steady 60 frames per second, and the keyboard, mouse and window messages fed
// into the kit.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/win32/win32_keys.h"

namespace {

const char windowClassName[] = "GameFrameworkWindow";
const int framesPerSecond = 60;
const DWORD waitSliceMs = 10;   // longest single wait of a screen waiting for a key

// --- Pacing ------------------------------------------------------------------------------

// Holds the caller to framesPerSecond. Frame n is due at epoch + n / framesPerSecond; a late frame
// is caught up by the next ones, and once we are more than two frames behind the schedule starts
// afresh rather than bursting. The wait sleeps on a waitable timer (high resolution where the
// system has it, else with the system timer at 1 ms), never spinning.
struct FramePacer {
    LONGLONG ticksPerSecond = 0;
    LONGLONG epoch = 0;
    LONGLONG framesSinceEpoch = 0;
    bool running = false;
    HANDLE timer = nullptr;
    bool timerPeriodSet = false;

    static LONGLONG Now() {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
    LONGLONG DueTime(LONGLONG frame) const { return epoch + frame * ticksPerSecond / framesPerSecond; }
    LONGLONG FrameTicks() const { return ticksPerSecond / framesPerSecond; }

    void Start() {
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
        running = false;
    }

    void SleepUntil(LONGLONG due) const {
        LONGLONG now = Now();
        if (now >= due) return;
        // Waitable timers count in 100 ns units; a negative time is relative to now.
        LONGLONG hundredNs = (due - now) * 10000000 / ticksPerSecond;
        LARGE_INTEGER wait;
        wait.QuadPart = -hundredNs;
        if (timer != nullptr && SetWaitableTimer(timer, &wait, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer, INFINITE);
        } else {
            Sleep(DWORD(hundredNs / 10000));
        }
    }

    void WaitForNextFrame() {
        if (ticksPerSecond == 0) Start();
        LONGLONG now = Now();
        if (!running || now > DueTime(framesSinceEpoch) + 2 * FrameTicks()) {
            epoch = now;
            framesSinceEpoch = 0;
            running = true;
        }
        SleepUntil(DueTime(framesSinceEpoch));
        ++framesSinceEpoch;
    }
};

// --- The window --------------------------------------------------------------------------

// A 256-colour DIB header with its colour table: the back buffer's indices go through it.
struct PalettedBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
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
    bool closeConfirmed = false;
    bool presentedThisIteration = false;
    bool enterHeldWithAlt = false;   // the Enter of an Alt+Enter: its key-up is not passed on
    WINDOWPLACEMENT windowedPlacement = {};
    FramePacer pacer;
};

GameWindow game;
bool classRegistered = false;

// Where the picture goes in the client area: as large as fits at 4:3, centred, black around it.
RECT PictureRect(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    int clientWidth = client.right - client.left;
    int clientHeight = client.bottom - client.top;
    RECT picture = {0, 0, 0, 0};
    if (clientWidth <= 0 || clientHeight <= 0 || game.width <= 0 || game.height <= 0) return picture;
    int width = clientWidth;
    int height = int(int64_t(clientWidth) * game.height / game.width);
    if (height > clientHeight) {
        height = clientHeight;
        width = int(int64_t(clientHeight) * game.width / game.height);
    }
    picture.left = (clientWidth - width) / 2;
    picture.top = (clientHeight - height) / 2;
    picture.right = picture.left + width;
    picture.bottom = picture.top + height;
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
    // Every back-buffer pixel becomes a block of whole screen pixels: no smoothing.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top, 0, 0,
                  game.width, game.height, game.frame.data(), reinterpret_cast<const BITMAPINFO*>(&game.info),
                  DIB_RGB_COLORS, SRCCOPY);
}

void ShowFrame() {
    if (game.window == nullptr || game.minimised) return;
    HDC dc = GetDC(game.window);
    if (dc == nullptr) return;
    PaintFrame(dc);
    ReleaseDC(game.window, dc);
}

void SetColours(const PaletteEntry* palette) {
    for (int i = 0; i < 256; ++i) {
        RGBQUAD& colour = game.info.colours[i];
        colour.rgbRed = palette ? palette[i].red : BYTE(i);
        colour.rgbGreen = palette ? palette[i].green : BYTE(i);
        colour.rgbBlue = palette ? palette[i].blue : BYTE(i);
        colour.rgbReserved = 0;
    }
}

// The window's frame for a client area of the back buffer's size.
SIZE WindowSizeFor(DWORD style, int clientWidth, int clientHeight) {
    RECT rect = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&rect, style, FALSE);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Full screen is a borderless window over the whole monitor the window is on.
void SwitchWindowMode(bool toFullScreen) {
    if (toFullScreen == game.fullScreen || game.window == nullptr) return;
    if (toFullScreen) {
        game.windowedPlacement.length = sizeof game.windowedPlacement;
        GetWindowPlacement(game.window, &game.windowedPlacement);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromWindow(game.window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
        SetWindowLongPtrW(game.window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(game.window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(game.window, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        game.windowedPlacement.showCmd = SW_SHOWNORMAL;
        SetWindowPlacement(game.window, &game.windowedPlacement);
        SetWindowPos(game.window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    game.fullScreen = toFullScreen;
    InvalidateRect(game.window, nullptr, FALSE);
    FrameworkNotifyModeSwitch(toFullScreen ? 0 : 1);
}

// --- Keys and mouse ----------------------------------------------------------------------

void PostKeyEvent(uint16_t type, WPARAM virtualKey, LPARAM lParam, uint8_t scanCode) {
    bool shifted = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    KeyEvent event = {};
    event.when = GetTickCount();
    event.type = type;
    event.message = uint32_t(AsciiFromKeyMessage(uint32_t(virtualKey), uint32_t(lParam), shifted, capsLock)) | (uint32_t(scanCode) << 8);
    KitPostEvent(event);
}

// A key went down; false when the message is left to the system (Alt+F4 and the like).
bool HandleKeyDown(WPARAM virtualKey, LPARAM lParam, bool withAlt) {
    bool repeat = (lParam & (LPARAM(1) << 30)) != 0;
    if (virtualKey == VK_RETURN && withAlt) {
        game.enterHeldWithAlt = true;
        if (!repeat) SwitchWindowMode(!game.fullScreen);
        return true;
    }
    if (withAlt && virtualKey == VK_F4) return false;
    uint8_t scanCode = ScanCodeFromKeyMessage(uint32_t(lParam));
    if (repeat) {
        PostKeyEvent(EVT_KEYREPEAT, virtualKey, lParam, scanCode);
        return true;
    }
    if (scanCode != 0) KitSetKeyState(scanCode, true);
    PostKeyEvent(EVT_KEYDOWN, virtualKey, lParam, scanCode);
    return true;
}

void HandleKeyUp(WPARAM virtualKey, LPARAM lParam) {
    if (virtualKey == VK_RETURN && game.enterHeldWithAlt) {
        game.enterHeldWithAlt = false;
        return;
    }
    uint8_t scanCode = ScanCodeFromKeyMessage(uint32_t(lParam));
    if (scanCode != 0) KitSetKeyState(scanCode, false);
    PostKeyEvent(EVT_KEYUP, virtualKey, lParam, scanCode);
}

// Mouse positions in back-buffer pixels, through the letterbox.
void PostMouseEvent(uint16_t type, uint32_t buttons, LPARAM lParam) {
    int x = int(short(LOWORD(lParam)));
    int y = int(short(HIWORD(lParam)));
    RECT picture = PictureRect(game.window);
    int pictureWidth = picture.right - picture.left;
    int pictureHeight = picture.bottom - picture.top;
    KeyEvent event = {};
    event.when = GetTickCount();
    event.type = type;
    event.message = buttons;
    if (pictureWidth > 0 && pictureHeight > 0) {
        event.whereX = int32_t(int64_t(x - picture.left) * game.width / pictureWidth);
        event.whereY = int32_t(int64_t(y - picture.top) * game.height / pictureHeight);
    }
    KitPostEvent(event);
}

uint32_t HeldButtons(WPARAM wParam) {
    return ((wParam & MK_LBUTTON) ? 1u : 0u) | ((wParam & MK_MBUTTON) ? 2u : 0u) | ((wParam & MK_RBUTTON) ? 4u : 0u);
}

// --- Window messages ---------------------------------------------------------------------

bool PlayerConfirmsExit() {
    int answer = MessageBoxA(game.window, "Are you sure you want to quit?", "Confirm Exit",
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
    return answer == IDYES;
}

void ResumeIfMinimised() {
    if (!game.minimised) return;
    game.minimised = false;
    FrameworkNotifySuspend(2);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        if (PlayerConfirmsExit()) game.closeConfirmed = true;
        return 0;
    case WM_KEYDOWN:
        HandleKeyDown(wParam, lParam, false);
        return 0;
    case WM_SYSKEYDOWN:
        if (HandleKeyDown(wParam, lParam, (lParam & (LPARAM(1) << 29)) != 0)) return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        HandleKeyUp(wParam, lParam);
        return 0;
    case WM_SYSCHAR:
        // Alt+Enter and the other Alt keys would otherwise beep for a menu the window lacks.
        return 0;
    case WM_LBUTTONDOWN: PostMouseEvent(EVT_MOUSEDOWN, 1, lParam); return 0;
    case WM_RBUTTONDOWN: PostMouseEvent(EVT_MOUSEDOWN, 4, lParam); return 0;
    case WM_MBUTTONDOWN: PostMouseEvent(EVT_MOUSEDOWN, 2, lParam); return 0;
    case WM_LBUTTONUP: PostMouseEvent(EVT_MOUSEUP, 1, lParam); return 0;
    case WM_RBUTTONUP: PostMouseEvent(EVT_MOUSEUP, 4, lParam); return 0;
    case WM_MBUTTONUP: PostMouseEvent(EVT_MOUSEUP, 2, lParam); return 0;
    case WM_MOUSEMOVE: PostMouseEvent(EVT_MOUSEMOVE, HeldButtons(wParam), lParam); return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) {
            if (!game.minimised) {
                game.minimised = true;
                FrameworkNotifySuspend(1);
            }
        } else {
            ResumeIfMinimised();
            if (wParam == SIZE_MAXIMIZED && !game.fullScreen) {
                // The maximise box means full screen. Un-maximise first, so that leaving full
                // screen later gives back the plain window.
                ShowWindow(window, SW_RESTORE);
                SwitchWindowMode(true);
            }
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_ACTIVATEAPP:
        FrameworkNotifyActivate(wParam ? 1 : 0);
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
    return DefWindowProcA(window, message, wParam, lParam);
}

// Hands every waiting message to the window procedure; false once the player has confirmed
// closing the window.
bool PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) game.closeConfirmed = true;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return !game.closeConfirmed;
}

[[noreturn]] void EndProcessAfterClose() {
    BackendCloseWindow();
    std::exit(0);
}

bool RegisterWindowClass(HINSTANCE instance) {
    if (classRegistered) return true;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = nullptr;
    windowClass.lpszClassName = windowClassName;
    classRegistered = RegisterClassExA(&windowClass) != 0;
    return classRegistered;
}

}  // namespace

// --- The back-end interface --------------------------------------------------------------

bool BackendOpenWindow(const char* title, int width, int height) {
    BackendCloseWindow();
    // One back-buffer pixel is one screen pixel in the window, whatever the desktop's scaling.
    SetProcessDPIAware();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!RegisterWindowClass(instance)) return false;
    game.width = width;
    game.height = height;
    game.frame.assign(size_t(width) * size_t(height), 0);
    game.info.header.biSize = sizeof game.info.header;
    game.info.header.biWidth = width;
    game.info.header.biHeight = -height;   // top row first, as the back buffer holds it
    game.info.header.biPlanes = 1;
    game.info.header.biBitCount = 8;
    game.info.header.biCompression = BI_RGB;
    game.info.header.biClrUsed = 256;
    SetColours(nullptr);

    const DWORD style = WS_OVERLAPPEDWINDOW;
    SIZE size = WindowSizeFor(style, width, height);
    RECT desktop;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0)) {
        desktop = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    int x = desktop.left + (desktop.right - desktop.left - size.cx) / 2;
    int y = desktop.top + (desktop.bottom - desktop.top - size.cy) / 2;
    if (x < desktop.left) x = desktop.left;
    if (y < desktop.top) y = desktop.top;
    game.window = CreateWindowExA(0, windowClassName, title, style, x, y, size.cx, size.cy, nullptr, nullptr,
                                  instance, nullptr);
    if (game.window == nullptr) return false;
    ShowWindow(game.window, SW_SHOWNORMAL);
    UpdateWindow(game.window);
    SetForegroundWindow(game.window);
    PumpMessages();
    return true;
}

void BackendCloseWindow() {
    if (game.window != nullptr) DestroyWindow(game.window);
    game.window = nullptr;
    game.pacer.Stop();
    game.hasFrame = false;
    game.fullScreen = false;
    game.minimised = false;
}

void BackendPresent(const uint8_t* pixels, int width, int height, const PaletteEntry* palette, int waitForRetrace) {
    if (game.window == nullptr || pixels == nullptr || width != game.width || height != game.height) return;
    SetColours(palette);
    std::memcpy(game.frame.data(), pixels, game.frame.size());
    game.hasFrame = true;
    game.presentedThisIteration = true;
    if (waitForRetrace) game.pacer.WaitForNextFrame();
    ShowFrame();
}

bool BackendBeginIteration() {
    game.presentedThisIteration = false;
    return PumpMessages();
}

void BackendEndIteration(bool /*drew*/) {
    // Nothing was shown (the game is minimised): keep the loop at the same 60 iterations a second.
    if (!game.presentedThisIteration) game.pacer.WaitForNextFrame();
}

void BackendWaitForEvents() {
    if (game.window == nullptr) {
        Sleep(waitSliceMs);
        return;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, waitSliceMs, QS_ALLINPUT);
    if (!PumpMessages()) EndProcessAfterClose();
}

void BackendShowFatalError(const char* message) {
    MessageBoxA(game.window, message, "Fatal Error!", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
