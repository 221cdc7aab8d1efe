// The game reset: the craft back at the start, the objects reset, the energy full.
#pragma once

void ResetGame();
