// The system's own accessibility settings, as AccessibilityShortcuts reads and writes them: apart
// from the rest, so that a test program can give the Win32 window a stand-in in their place.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/devices/win32/accessibility_shortcuts.h"

namespace {

// Each feature's record, read and written whole so that only its flags change.
bool GetFlags(AccessibilityFlags* flags) {
    STICKYKEYS sticky = {sizeof sticky, 0};
    TOGGLEKEYS toggle = {sizeof toggle, 0};
    FILTERKEYS filter = {sizeof filter, 0, 0, 0, 0, 0};
    if (!SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0) ||
        !SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof toggle, &toggle, 0) ||
        !SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof filter, &filter, 0))
        return false;
    flags->stickyKeys = sticky.dwFlags;
    flags->toggleKeys = toggle.dwFlags;
    flags->filterKeys = filter.dwFlags;
    return true;
}

// For as long as the player is logged in (no SPIF_UPDATEINIFILE): the player's profile keeps their own settings.
bool SetFlags(const AccessibilityFlags& flags) {
    STICKYKEYS sticky = {sizeof sticky, 0};
    TOGGLEKEYS toggle = {sizeof toggle, 0};
    FILTERKEYS filter = {sizeof filter, 0, 0, 0, 0, 0};
    if (!SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof sticky, &sticky, 0) ||
        !SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof toggle, &toggle, 0) ||
        !SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof filter, &filter, 0))
        return false;
    sticky.dwFlags = flags.stickyKeys;
    toggle.dwFlags = flags.toggleKeys;
    filter.dwFlags = flags.filterKeys;
    bool ok = SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sticky, &sticky, 0) != 0;
    ok = SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof toggle, &toggle, 0) != 0 && ok;
    ok = SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof filter, &filter, 0) != 0 && ok;
    return ok;
}

}  // namespace

AccessibilityCalls SystemAccessibilityCalls() { return AccessibilityCalls{GetFlags, SetFlags}; }
