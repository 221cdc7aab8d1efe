// The accessibility shortcuts while the game runs, through a stand-in for the system's settings:
// turned off only where the feature itself is not in use, the player's settings back exactly,
// once, however often the game turns them off and back (focus lost and regained).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/devices/win32/accessibility_shortcuts.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

constexpr uint32_t on = accessibilityFeatureOn, hotkey = accessibilityHotkeyActive,
                   confirm = accessibilityConfirmHotkey, other = 0x40 | 0x100;  // flags left alone

TEST(AccessibilityShortcuts, OnlyTheShortcutsOfFeaturesNotInUseGoOff) {
    const struct {
        const char* what;
        uint32_t flags, off;
    } cases[] = {
        {"the usual settings: the shortcut asks first", hotkey | confirm | other, other},
        {"a shortcut that does not ask", hotkey, 0},
        {"the feature in use keeps its shortcut to turn it off", on | hotkey | confirm, on | hotkey | confirm},
        {"no shortcut", other, other},
    };
    for (const auto& c : cases) {
        AccessibilityFlags now;
        now.stickyKeys = now.toggleKeys = now.filterKeys = c.flags;
        const AccessibilityFlags off = WithShortcutsOff(now);
        EXPECT_EQ(off.stickyKeys, c.off) << c.what;
        EXPECT_EQ(off.toggleKeys, c.off) << c.what;
        EXPECT_EQ(off.filterKeys, c.off) << c.what;
    }
    AccessibilityFlags mixed;
    mixed.stickyKeys = hotkey;
    mixed.toggleKeys = on | hotkey;
    mixed.filterKeys = confirm;
    const AccessibilityFlags off = WithShortcutsOff(mixed);
    EXPECT_EQ(off.stickyKeys, 0u);
    EXPECT_EQ(off.toggleKeys, on | hotkey) << "each feature on its own";
    EXPECT_EQ(off.filterKeys, 0u);
}

// The stand-in system: its settings, and every write to them.
AccessibilityFlags system;
std::vector<AccessibilityFlags> writes;
bool failGet = false;

bool Get(AccessibilityFlags* flags) {
    if (failGet) return false;
    *flags = system;
    return true;
}
bool Set(const AccessibilityFlags& flags) {
    system = flags;
    writes.push_back(flags);
    return true;
}

void Reset(uint32_t flags) {
    system.stickyKeys = system.toggleKeys = system.filterKeys = flags;
    writes.clear();
    failGet = false;
}

TEST(AccessibilityShortcuts, ThePlayersSettingsComeBackExactlyAndOnce) {
    Reset(hotkey | confirm | other);
    AccessibilityShortcuts shortcuts({Get, Set});
    shortcuts.TurnOff();
    EXPECT_EQ(system.stickyKeys, other);
    shortcuts.TurnOff();
    EXPECT_EQ(writes.size(), 1u) << "turned off once";
    shortcuts.Restore();
    EXPECT_EQ(system.stickyKeys, hotkey | confirm | other);
    EXPECT_EQ(system.filterKeys, hotkey | confirm | other);
    shortcuts.Restore();
    EXPECT_EQ(writes.size(), 2u) << "restored once";

    // Focus back after the player changed a setting meanwhile: that one is what comes back.
    system.toggleKeys = on | hotkey;
    shortcuts.TurnOff();
    shortcuts.Restore();
    EXPECT_EQ(system.toggleKeys, on | hotkey);
    EXPECT_EQ(system.stickyKeys, hotkey | confirm | other);
}

TEST(AccessibilityShortcuts, NothingIsWrittenWhenNothingNeedsIt) {
    Reset(other);
    AccessibilityShortcuts quiet({Get, Set});
    quiet.TurnOff();
    quiet.Restore();
    EXPECT_TRUE(writes.empty()) << "no shortcut to turn off";
    Reset(hotkey);
    failGet = true;
    AccessibilityShortcuts unreadable({Get, Set});
    unreadable.TurnOff();
    unreadable.Restore();
    EXPECT_TRUE(writes.empty()) << "settings that cannot be read are left alone";
}

#if defined(_WIN32)
// The system's own settings: off while the game has them, the same as before afterwards. (Wine
// reads them but refuses every change: there the game carries on with them as they are.)
TEST(AccessibilityShortcuts, TheSystemsSettingsComeBack) {
    AccessibilityCalls calls = SystemAccessibilityCalls();
    AccessibilityFlags before;
    ASSERT_TRUE(calls.get(&before)) << "the system's settings cannot be read";
    AccessibilityFlags usual = before;
    usual.stickyKeys = (before.stickyKeys & ~on) | hotkey | confirm;
    if (!calls.set(usual)) GTEST_SKIP() << "this system does not let its accessibility settings be changed (Wine)";

    AccessibilityShortcuts shortcuts(calls);
    shortcuts.TurnOff();
    AccessibilityFlags during;
    ASSERT_TRUE(calls.get(&during));
    EXPECT_EQ(during.stickyKeys & (hotkey | confirm), 0u) << "Shift five times would still ask";
    shortcuts.Restore();
    AccessibilityFlags after;
    ASSERT_TRUE(calls.get(&after));
    EXPECT_EQ(after.stickyKeys, usual.stickyKeys);
    EXPECT_EQ(after.toggleKeys, usual.toggleKeys);
    EXPECT_EQ(after.filterKeys, usual.filterKeys);
    calls.set(before);
}

// A process that ends with the shortcuts off, its window never closed, gives the settings back too.
TEST(AccessibilityShortcutsDeathTest, RestoredWhenTheProcessExits) {
    AccessibilityCalls calls = SystemAccessibilityCalls();
    AccessibilityFlags before;
    ASSERT_TRUE(calls.get(&before));
    AccessibilityFlags usual = before;
    usual.stickyKeys = (before.stickyKeys & ~on) | hotkey | confirm;
    if (!calls.set(usual)) GTEST_SKIP() << "this system does not let its accessibility settings be changed (Wine)";
    EXPECT_EXIT(
        {
            TurnOffSystemShortcuts();
            AccessibilityFlags during;
            calls.get(&during);
            std::exit((during.stickyKeys & hotkey) ? 2 : 0);
        },
        testing::ExitedWithCode(0), "");
    AccessibilityFlags after;
    ASSERT_TRUE(calls.get(&after));
    EXPECT_EQ(after.stickyKeys, usual.stickyKeys) << "the exited game left the shortcut off";
    calls.set(before);
}
#endif

}  // namespace
