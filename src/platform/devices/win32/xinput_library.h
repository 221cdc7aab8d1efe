// XInput, loaded while the game runs rather than linked: xinput1_4.dll (Windows 8 and later),
// else xinput9_1_0.dll (Windows 7), each only from the system's own folder. Where neither is
// there the game runs without controllers.
#pragma once

#include <cstddef>

#include "platform/devices/win32/xinput_pads.h"

// The state reader of the first of names (DLL file names in the system folder) that loads and
// has XInputGetState; null when none does. The library stays loaded for the rest of the run.
XInputRead LoadXInputFrom(const wchar_t* const* names, size_t count);
// The same for xinput1_4.dll, then xinput9_1_0.dll.
XInputRead LoadXInput();
