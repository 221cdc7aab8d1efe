// The size the game's window opens at: the largest whole multiple of the picture whose window,
// frame and all, fits the work area of its monitor (at 100 % on a 1080p screen 1280 x 960; on a
// 4K screen at 200 % 2560 x 1920), so that every game pixel is an even block from the start.
#pragma once

// n >= 1: width x height times n, with frameWidth x frameHeight of window frame around it, fits
// an areaWidth x areaHeight work area (1 where not even the picture's own size fits).
int WindowMultiple(int width, int height, int frameWidth, int frameHeight, int areaWidth, int areaHeight);
