// What the BMP and font readers need from the rest of the kit, stood in for the fuzz targets.
#pragma once

#include "platform/contract/records.h"

DeviceContext* StandInDC();
