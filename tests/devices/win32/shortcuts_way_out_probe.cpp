// The Win32 window ended by Escape, as the game ends in flight, on a stand-in for the system's
// accessibility settings (Wine refuses every change to the real ones): the shortcuts the window
// turned off when it took the focus must be back once the game has ended, before the process
// does (not only by the last-resort restore at exit). Prints what it found; exit code 0 when they
// are back.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/contract/framework.h"
#include "platform/contract/records.h"
#include "platform/devices/win32/accessibility_shortcuts.h"
#include "platform/devices/win32/win32_device.h"
#include "platform/host/host.h"

namespace {

constexpr uint32_t usual = accessibilityHotkeyActive | accessibilityConfirmHotkey;
AccessibilityFlags settings = {usual, usual, usual};  // the stand-in system's
bool turnedOff = false;

bool Get(AccessibilityFlags* flags) {
    *flags = settings;
    return true;
}

bool Set(const AccessibilityFlags& flags) {
    settings = flags;
    turnedOff = turnedOff || (flags.stickyKeys & accessibilityHotkeyActive) == 0;
    return true;
}

const char title[] = "Brindlemoor shortcuts probe";
FrameworkContext* context = nullptr;

void OnKeyDown(KeyEvent* event) {
    if (EventAscii(*event) == 27) ExitMainLoop();
}

void Draw() {
    std::memset(context->drawDC->surface, 0, 640 * 480);
    SwapBuffers(1);
}

void Tick() {}

int Probe(int, char**) {
    context = FrameworkInit(title);
    ModeInfo mode;
    if (!FindMode(&mode, 640, 480, 8) || !SetMode(&mode, 1, 2, 1)) return 3;
    SetKeyDownCallback(OnKeyDown);
    SetLogicCallback(Tick);
    SetDrawCallback(Draw);
    HWND window = FindWindowA(nullptr, title);
    if (window == nullptr) return 3;
    // The window has the game (the system says so when it takes the focus), then Escape.
    SendMessageW(window, WM_ACTIVATEAPP, TRUE, 0);
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, LPARAM(1) | (LPARAM(0x01) << 16));
    return MainLoop();
}

}  // namespace

AccessibilityCalls SystemAccessibilityCalls() { return AccessibilityCalls{Get, Set}; }

int main(int argc, char** argv) {
    UseDevice(Win32Device());
    const int ended = RunGame(argc, argv, Probe);
    if (ended == 3) {
        std::puts("the probe's window did not open");
        return 3;
    }
    if (!turnedOff) {
        std::puts("the window never turned the shortcuts off");
        return 2;
    }
    const bool back = settings.stickyKeys == usual && settings.toggleKeys == usual && settings.filterKeys == usual;
    std::puts(back ? "the shortcuts are back once the game has ended by Escape"
                   : "the shortcuts are still off after the game ended by Escape");
    std::fflush(stdout);
    return back ? 0 : 1;
}
