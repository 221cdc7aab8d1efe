// Records what the wall walk reports through playEvents, in order, in place of the shell's
// answers; a test can give each answer something to do (the shell's answer starts a new attempt).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace recorded_events {

// "wall", "locked exit" and "unlocked exit", in the order they were reported.
extern std::vector<std::string> calls;
// Run after each report is recorded (for example, to put the craft back at the start).
extern std::function<void()> answer;

// Points playEvents at the recorders and forgets what was recorded.
void Record();

}  // namespace recorded_events
