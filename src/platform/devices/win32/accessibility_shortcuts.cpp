/*
 * Switches the accessibility shortcuts off and puts the saved flags back, with changed telling
 * whether there is anything to put back. On Windows one shared object does this for the whole
 * process, and an exit handler and a crash filter call the same restore.
 */
#include "platform/devices/win32/accessibility_shortcuts.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#endif

namespace {

// 0xE becomes 0x2; 0xF, with the feature on, stays 0xF.
uint32_t ShortcutOff(uint32_t flags) {
    if (flags & accessibilityFeatureOn) return flags;
    return flags & ~(accessibilityHotkeyActive | accessibilityConfirmHotkey);
}

}  // namespace

AccessibilityFlags WithShortcutsOff(const AccessibilityFlags& now) {
    AccessibilityFlags off;
    off.stickyKeys = ShortcutOff(now.stickyKeys);
    off.toggleKeys = ShortcutOff(now.toggleKeys);
    off.filterKeys = ShortcutOff(now.filterKeys);
    return off;
}

void AccessibilityShortcuts::TurnOff() {
    // A second call would otherwise save the switched-off flags as the player's own.
    if (changed) return;
    AccessibilityFlags now;
    if (!calls.get(&now)) return;
    const AccessibilityFlags off = WithShortcutsOff(now);
    if (off.stickyKeys == now.stickyKeys && off.toggleKeys == now.toggleKeys && off.filterKeys == now.filterKeys)
        return;
    if (!calls.set(off)) {
        calls.set(now);  // a part may have gone through
        return;
    }
    saved = now;
    changed = true;
}

void AccessibilityShortcuts::Restore() {
    if (!changed) return;
    // Cleared first, so that later calls on the way out write nothing.
    changed = false;
    calls.set(saved);
}

#if defined(_WIN32)

namespace {

AccessibilityShortcuts& TheSystemShortcuts() {
    static AccessibilityShortcuts shortcuts(SystemAccessibilityCalls());
    return shortcuts;
}

LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

LONG WINAPI RestoreOnCrash(EXCEPTION_POINTERS* exception) {
    RestoreSystemShortcuts();
    return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void TurnOffSystemShortcuts() {
    static bool guarded = false;
    // Installed once only: a second time, the previous filter would be RestoreOnCrash itself,
    // which would then call itself without end.
    if (!guarded) {
        guarded = true;
        std::atexit(RestoreSystemShortcuts);
        previousFilter = SetUnhandledExceptionFilter(RestoreOnCrash);
    }
    TheSystemShortcuts().TurnOff();
}

void RestoreSystemShortcuts() { TheSystemShortcuts().Restore(); }

#endif
