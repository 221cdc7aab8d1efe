// The one display mode there is: 640 x 480 with one byte (a palette index) per pixel. The game,
// the framework, the devices, the artwork generator and the tests all take the size from here.
#pragma once

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int screenPitch = screenWidth;  // bytes from one row of the back buffer to the next

// The game's beat: the devices let this many main-loop iterations run a second, whatever the
// display's refresh rate.
constexpr int framesPerSecond = 60;
