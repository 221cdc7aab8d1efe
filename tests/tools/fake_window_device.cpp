// The demo program over the stand-in game without a window: its window device is the headless one.
#include "platform/devices/headless/headless_device.h"
#include "platform/devices/window_device.h"

const Device* WindowDevice() { return HeadlessDevice(); }
