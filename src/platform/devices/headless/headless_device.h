// The headless device: nothing is shown and nothing is read from a player; the replay tool's script
// gives the input (scripts/script_runner.h) and the host keeps the frames for dumps.
#pragma once

#include "platform/host/device.h"

const Device* HeadlessDevice();
