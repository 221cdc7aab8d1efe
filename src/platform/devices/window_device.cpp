// The device BRINDLEMOOR_WINDOW_DEVICE names: folder NAME's NAME_device.h gives its table as
// NameDevice().
#include "platform/devices/window_device.h"

#include BRINDLEMOOR_WINDOW_DEVICE_HEADER

const Device* WindowDevice() { return BRINDLEMOOR_WINDOW_DEVICE_TABLE(); }
