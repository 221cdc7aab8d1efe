#include "platform/devices/headless/headless_device.h"

namespace {

// Nothing is shown and nothing comes from a player: the host's own calls serve for every one (the
// system's clock, the close box of a script answered Yes, no box for a fatal error, which is on
// stderr already).
const Device headless = {.name = "headless"};

}  // namespace

const Device* HeadlessDevice() { return &headless; }
