// Stand-ins for the shell's screens and game reset, which the collision test calls: each call is
// recorded in order, and a test can give the reset something to do.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fake_shell {

// "retry", "end" and "reset", in the order they were called.
extern std::vector<std::string> calls;
// Run by ResetGame after recording the call (for example, to put the craft back at the start).
extern std::function<void()> resetHook;

void Clear();

}  // namespace fake_shell
