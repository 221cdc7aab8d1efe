// The trace lines of a replay and of a demo: the game's state after each main-loop iteration, and
// the screens shown. brindlemoor-replay --trace prints them; brindlemoor-demo --trace writes the
// same lines to a file, and a demo's "# final" line is the last tick line.
#pragma once

#include <string>

// "tick N pos X Y heading X Y energy E spin S hits H exit U mip M alive A"
std::string GameTraceLine(unsigned long iteration);
// "screen title", "screen retry", "screen end"
std::string ScreenTraceLine(const char* screenName);

// The message comparing a demo's recorded outcome with the one reached ("demo: same outcome as
// recorded" or "demo: DIFFERENT outcome: expected <line>, got <line>"); same tells which.
std::string OutcomeMessage(const std::string& expected, const std::string& got, bool* same);
// The outcome of a play that ran no iteration at all.
extern const char noIterationOutcome[];
