// The kit's part of a saved state: the current colours, the palettes (the hardware's and the draw
// DC's), the current DC and font, the last result, and the framework's loop flags. The back
// buffer is not kept: every iteration draws it afresh before it is shown, and a picture that waits
// is drawn again when its state is loaded.
#pragma once

class StateReader;
class StateWriter;

void SaveKitState(StateWriter& out);
bool LoadKitState(StateReader& in);
