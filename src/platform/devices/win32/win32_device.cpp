// The Win32 device: the game's window, its 8-bit picture shown through the host's colour table with
// crisp pixels (the host's plan: StretchDIBits by nearest neighbour at a whole multiple, else the
// host's one-pass fit into the letterbox), the keyboard, the controllers (XInput) and the mouse and
// window messages reported to the host. The window is sharp at every display scale: it opens at the
// largest whole multiple of the picture that fits its monitor and follows the monitor's scale.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/contract/records.h"
#include "platform/devices/win32/accessibility_shortcuts.h"
#include "platform/devices/win32/win32_audio.h"
#include "platform/devices/win32/win32_device.h"
#include "platform/devices/win32/win32_dpi.h"
#include "platform/devices/win32/win32_keys.h"
#include "platform/devices/win32/win32_painting.h"
#include "platform/devices/win32/xinput_library.h"
#include "platform/devices/win32/xinput_pads.h"
#include "platform/host/device.h"

namespace {

// The window class every build's window has (BRINDLEMOOR_WINDOW_CLASS in CMake).
const wchar_t windowClassName[] = L"" BRINDLEMOOR_WINDOW_CLASS;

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

// --- The window --------------------------------------------------------------------------

struct GameWindow {
    HWND window = nullptr;
    int width = 0;
    int height = 0;
    WindowPicture picture;  // the host's frame, painted crisply
    bool fullScreen = false;
    bool minimised = false;
    bool focused = false;
    bool switching = false;   // between the window and full screen: the window's own place stays
    RECT ownRect = {};        // the window's own place and size, neither maximised nor full screen
    int placeAgainTries = 0;  // how often the last switch's place may still be asked for again
    std::wstring title;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};

GameWindow game;
bool classRegistered = false;

// The picture is painted in one place, WM_PAINT: at once for a new one, later for an uncovered or
// resized window.
void PaintNow() {
    if (game.window == nullptr || game.minimised) return;
    InvalidateRect(game.window, nullptr, FALSE);
    UpdateWindow(game.window);
}

// The whole of the monitor the window is on, and the part of it that windows are given.
bool MonitorRect(RECT* area, RECT* work = nullptr) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(game.window, MONITOR_DEFAULTTONEAREST), &monitor)) return false;
    *area = monitor.rcMonitor;
    if (work != nullptr) *work = monitor.rcWork;
    return true;
}

// Where the window belongs in its mode: the whole monitor in full screen, else its own place.
bool ModeRect(RECT* place) {
    if (!game.fullScreen) {
        *place = game.ownRect;
        return true;
    }
    return MonitorRect(place);
}

// A switch's place asked for again, at most this often: the window manager can answer a switch
// with a place from before it (under Wine on a busy machine, now and then: the window's size as it
// was, the full screen just left or the maximised window before it), and the window then stays at
// that size in the new mode. Asked again, it gets there; the bound keeps the window out of a fight
// with a window manager that never gives in.
constexpr int placeAgainPerSwitch = 3;
constexpr UINT placeAgainMessage = WM_APP + 1;

// The place the window manager gave the window, not yet settled after a switch: is it one the
// switch did not ask for? In full screen every place but the monitor is (the player cannot move or
// size the window there); in the window one as large as the screen, frame and all, without the
// maximise box, which no player gives it by hand.
bool LostTheSwitch(const RECT& now) {
    if (game.placeAgainTries <= 0 || game.switching) return false;
    RECT area, work;
    if (!MonitorRect(&area, &work)) return false;
    if (game.fullScreen) return !EqualRect(&now, &area);
    return !IsZoomed(game.window) && now.right - now.left >= work.right - work.left &&
           now.bottom - now.top >= work.bottom - work.top && !EqualRect(&now, &game.ownRect);
}

void PlaceAgain() {
    RECT now, wanted;
    if (game.window == nullptr || IsIconic(game.window) || !GetWindowRect(game.window, &now)) return;
    if (!LostTheSwitch(now) || !ModeRect(&wanted)) return;
    --game.placeAgainTries;
    game.switching = true;
    SetWindowPos(game.window, nullptr, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
    game.switching = false;
}

// Full screen is a borderless window over the whole monitor the window is on. Leaving it gives back
// the window's own place and size, the one it had before the maximise box or Alt+Enter (never the
// maximised one).
bool SwitchWindowMode(bool toFullScreen) {
    if (toFullScreen == game.fullScreen || game.window == nullptr) return false;
    RECT area;
    if (toFullScreen && !MonitorRect(&area)) return false;
    game.switching = true;
    if (toFullScreen) {
        SetWindowLongPtrW(game.window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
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
    game.placeAgainTries = placeAgainPerSwitch;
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
        case WM_CLOSE: HostCloseRequested(); return 0;
        case WM_KEYDOWN: HandleKeyDown(wParam, lParam, false); return 0;
        case WM_SYSKEYDOWN:
            if (HandleKeyDown(wParam, lParam, (lParam & (LPARAM(1) << 29)) != 0)) return 0;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP: ReportKey(EVT_KEYUP, wParam, lParam, (lParam & (LPARAM(1) << 29)) != 0); return 0;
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
        case WM_WINDOWPOSCHANGED: {
            RECT now;
            if (game.switching || IsIconic(window) || !GetWindowRect(window, &now)) break;
            if (LostTheSwitch(now)) {
                // Asked again once the window manager's other answers are in.
                PostMessageW(window, placeAgainMessage, 0, 0);
            } else if (!game.fullScreen && !IsZoomed(window)) {
                // The window's own place, as the player leaves it (never maximised or full screen).
                game.ownRect = now;
            }
            break;
        }
        case placeAgainMessage: PlaceAgain(); return 0;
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
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (dc != nullptr && game.window == window) game.picture.Paint(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        default: break;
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
    game.bigIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                 GetSystemMetrics(SM_CYICON), 0));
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
    game.picture.Open(width, height);
    game.title = Wide(title);

    const DWORD style = WS_OVERLAPPEDWINDOW;
    // Made hidden on the primary monitor first, then placed at its size there (the monitor's scale
    // is known only for a window).
    game.window = CreateWindowExW(0, windowClassName, game.title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, width,
                                  height, nullptr, nullptr, instance, nullptr);
    if (game.window == nullptr) return false;
    game.ownRect = OpeningRect(game.window, style, width, height);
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
    if (game.window != nullptr) DestroyWindow(game.window);
    game.window = nullptr;
    game.picture.Close();
    game.fullScreen = false;
    game.minimised = false;
}

void Present(const uint8_t* pixels, const uint32_t* colours) {
    if (game.window == nullptr || pixels == nullptr) return;
    game.picture.Show(pixels, colours);
    PaintNow();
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

// The question is brought to the front as it opens, so that the keys are its own: the close box
// or the window manager's Alt+F4 can ask it while another window (under Wine, the desktop, after
// the switches to and from full screen) has the keyboard, and the question would then wait for a
// click, not a key.
bool Confirm(const char* title, const char* question) {
    int answer = MessageBoxW(game.window, Wide(question).c_str(), Wide(title).c_str(),
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1 | MB_SETFOREGROUND);
    return answer == IDYES;
}

void ShowFatalError(const char* title, const char* message) {
    MessageBoxW(game.window, Wide(message).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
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

const Device win32Device = {
    .name = "win32",
    .colourOrder = ColourOrder::Bgrx,
    .open = OpenWindow,
    .close = CloseWindow,
    .present = Present,
    .takeEvents = TakeEvents,
    .confirm = Confirm,
    .showFatalError = ShowFatalError,
    .setFullScreen = SetFullScreen,
    .outputSize = OutputSize,
    .showNotice = ShowNotice,
    .sound = &win32Sound,
};

}  // namespace

const Device* Win32Device() { return &win32Device; }
