/*
 * Finds a system DLL that has XInputGetState and hands back a plain function that reads one
 * controller slot through it. The loader stores the DLL's entry point in a file-wide pointer, and
 * the reader calls through that pointer on each read, copying the system's record into the
 * program's own.
 */
#include "platform/devices/win32/xinput_library.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <xinput.h>

#include <string>

namespace {

typedef DWORD(WINAPI* GetStateCall)(DWORD slot, XINPUT_STATE* state);
// Set before ReadSlot is handed out; ReadSlot calls it without a null check.
GetStateCall getState = nullptr;

bool ReadSlot(unsigned slot, XInputReading* reading) {
    XINPUT_STATE state = {};
    if (getState(DWORD(slot), &state) != ERROR_SUCCESS) return false;
    reading->buttons = state.Gamepad.wButtons;
    reading->leftTrigger = state.Gamepad.bLeftTrigger;
    reading->rightTrigger = state.Gamepad.bRightTrigger;
    reading->thumbLX = state.Gamepad.sThumbLX;
    reading->thumbLY = state.Gamepad.sThumbLY;
    reading->thumbRX = state.Gamepad.sThumbRX;
    reading->thumbRY = state.Gamepad.sThumbRY;
    return true;
}

// The full path in the system folder, so that no DLL of that name beside the game is loaded.
std::wstring SystemFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small and holds no usable path.
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    return std::wstring(folder, length) + L"\\" + name;
}

}  // namespace

XInputRead LoadXInputFrom(const wchar_t* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const std::wstring path = SystemFile(names[i]);
        if (path.empty()) continue;
        HMODULE library = LoadLibraryW(path.c_str());
        if (library == nullptr) continue;
        FARPROC call = GetProcAddress(library, "XInputGetState");
        // A library without the function is released before the next name is tried.
        if (call == nullptr) {
            FreeLibrary(library);
            continue;
        }
        getState = reinterpret_cast<GetStateCall>(reinterpret_cast<void (*)()>(call));
        return ReadSlot;
    }
    return nullptr;
}

XInputRead LoadXInput() {
    static const wchar_t* const names[] = {L"xinput1_4.dll", L"xinput9_1_0.dll"};
    return LoadXInputFrom(names, sizeof names / sizeof names[0]);
}
