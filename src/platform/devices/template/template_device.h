// The template for a new device (see template_device.cpp). A port's header declares one function
// like this one that gives its table to the program's main.
#pragma once

#include "platform/host/device.h"

const Device* TemplateDevice();
