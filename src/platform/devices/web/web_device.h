// The web device: the game in a page, on a canvas.
#pragma once

#include "platform/host/device.h"

const Device* WebDevice();

// A played script or demo is on: a picture that waits for a key waits its moment and goes on by
// itself, so the page's waits end on time as well as on input.
void WebDevicePlaysScript(bool playing);
