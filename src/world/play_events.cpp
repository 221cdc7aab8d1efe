#include "world/play_events.h"

namespace {

void Ignore() {}
void IgnoreExit(bool) {}

}  // namespace

PlayEvents playEvents = {Ignore, IgnoreExit, Ignore};
