// The system's accessibility shortcuts that a game's keys set off by accident: Shift pressed five
// times (StickyKeys), Num Lock held (ToggleKeys), right Shift held (FilterKeys), each of which
// stops play with a question. While the game runs they are turned off, as games do, unless the
// player uses the feature itself (then its shortcut stays, to turn it off again); the player's own
// settings come back when the game loses the focus and on every way out. The settings are changed
// for as long as the player is logged in, never written to the player's profile, so even a game that is killed
// leaves them as they were after the next sign-in.
#pragma once

#include <cstdint>

// The flags of the three features, as the system keeps them.
struct AccessibilityFlags {
    uint32_t stickyKeys = 0, toggleKeys = 0, filterKeys = 0;
};
constexpr uint32_t accessibilityFeatureOn = 0x1;      // the feature itself is in use
constexpr uint32_t accessibilityHotkeyActive = 0x4;   // its shortcut turns it on
constexpr uint32_t accessibilityConfirmHotkey = 0x8;  // and asks first

// now with the shortcuts of the features not in use turned off.
AccessibilityFlags WithShortcutsOff(const AccessibilityFlags& now);

// How the flags are read and written: the system's calls, or a stand-in.
struct AccessibilityCalls {
    bool (*get)(AccessibilityFlags* flags);
    bool (*set)(const AccessibilityFlags& flags);
};

class AccessibilityShortcuts {
public:
    explicit AccessibilityShortcuts(AccessibilityCalls systemCalls) : calls(systemCalls) {}
    // Keeps the player's settings and turns the shortcuts off; again after Restore (the game has
    // the focus back), keeping the settings as they are then.
    void TurnOff();
    // Puts the player's settings back, once; nothing when they were not changed.
    void Restore();

private:
    AccessibilityCalls calls;
    AccessibilityFlags saved;
    bool changed = false;
};

#if defined(_WIN32)
// The game's one switch on the system's settings. TurnOffSystemShortcuts also makes sure that
// they are restored when the process ends with them off (its window never closed) or crashes.
void TurnOffSystemShortcuts();
void RestoreSystemShortcuts();
// The system's own calls, for AccessibilityShortcuts (accessibility_system_calls.cpp; a test
// program that defines its own has the window use those).
AccessibilityCalls SystemAccessibilityCalls();
#endif
