/*
 * Shell calls append their names to one global list, which keeps growing across tests until Clear.
 */
#include "fake_shell.h"

#include "shell/player_control.h"
#include "shell/screens.h"

namespace fake_shell {

std::vector<std::string> calls;
std::function<void()> resetHook;

void Clear() {
    calls.clear();
    // A leftover hook would run in a later test's reset.
    resetHook = nullptr;
}

}  // namespace fake_shell

void ShowRetryScreen() { fake_shell::calls.push_back("retry"); }

void ShowEndScreen() { fake_shell::calls.push_back("end"); }

void ResetGame() {
    fake_shell::calls.push_back("reset");
    // Calling an empty std::function throws, so without a hook the reset is only recorded.
    if (fake_shell::resetHook) {
        fake_shell::resetHook();
    }
}
