/*
 * Handlers plugged into playEvents turn each event into a string in calls, then run answer if one
 * is set.
 */
#include "recorded_events.h"

#include "world/play_events.h"

namespace recorded_events {

std::vector<std::string> calls;
std::function<void()> answer;

namespace {

void Report(const char* what) {
    calls.push_back(what);
    if (answer) answer();
}

void WallTouched() { Report("wall"); }
void ExitWallTouched(bool unlocked) { Report(unlocked ? "unlocked exit" : "locked exit"); }
void ObjectTouched() { Report("object"); }

}  // namespace

void Record() {
    calls.clear();
    // An answer left by one test would otherwise run in the next.
    answer = nullptr;
    playEvents = PlayEvents{WallTouched, ExitWallTouched, ObjectTouched};
}

}  // namespace recorded_events
