// Stand-ins for the kit pieces the BMP and font loaders call, so the loaders can be tested alone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/contract/kit.h"

// FindArtworkFile looks for folder/name under this directory (nothing is found while it is empty).
extern std::string fakeArtworkRoot;
extern std::string fakeLastFolder;  // the folder of the latest FindArtworkFile call
extern int32_t fakeLastResult;      // the latest KitSetResult code (-1 before any)
extern DeviceContext* fakeDC;       // what CurrentDC returns
extern uint32_t fakeColor;          // what CurrentColor returns
