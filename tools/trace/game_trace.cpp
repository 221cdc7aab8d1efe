/*
 * Turns global game state into text and compares outcomes as plain strings, so changing a field,
 * its order or its number format makes earlier recorded outcomes differ.
 */
#include "trace/game_trace.h"

#include <cstdio>

#include "objects/scene_object.h"
#include "world/game_state.h"

// Cannot equal a tick line, since those begin with "tick".
const char noIterationOutcome[] = "none";

std::string GameTraceLine(unsigned long iteration) {
    // One digit an object, in id order.
    char alive[targetCount + pickupCount + 2];
    for (int i = 0; i < targetCount; ++i) alive[i] = targets[i].alive ? '1' : '0';
    for (int i = 0; i < pickupCount; ++i) alive[targetCount + i] = pickups[i].alive ? '1' : '0';
    // The guardian's digit comes last: with 3 targets and 2 pickups it sits at index 5 and the
    // terminator at 6.
    alive[targetCount + pickupCount] = guardian.alive ? '1' : '0';
    alive[targetCount + pickupCount + 1] = '\0';
    char line[320];
    // Nine significant digits are enough to tell any two floats apart.
    std::snprintf(line, sizeof line,
                  "tick %lu pos %.9g %.9g heading %.9g %.9g energy %d spin %.9g hits %d exit %d mip %d alive %s",
                  iteration, double(player.position.x), double(player.position.y), double(player.heading.x),
                  double(player.heading.y), int(session.energy), double(session.spinAngle),
                  int(session.guardianHitsLeft), int(session.exitUnlocked), int(session.mipMapped), alive);
    return line;
}

std::string ScreenTraceLine(const char* screenName) { return std::string("screen ") + screenName; }

std::string OutcomeMessage(const std::string& expected, const std::string& got, bool* same) {
    *same = expected == got;
    if (*same) return "demo: same outcome as recorded";
    return "demo: DIFFERENT outcome: expected " + expected + ", got " + got;
}
