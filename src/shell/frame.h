// Frame composition: the draw callback with the HUD and the shot, and the game palette.
#pragma once

void DrawFrame();
void RestoreGamePalette();
