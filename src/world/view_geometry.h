// The view's fixed geometry, shared by the walls and the objects: the eye sits halfway up the walls,
// and nothing nearer than the near plane is drawn.
#pragma once

// Height of the eye above the floor, and half the height of a wall: the horizon is the screen's
// middle row.
constexpr float eyeHeight = 25.0f;
// Depth of the near plane: walls and object faces are clipped against it.
constexpr float nearPlaneDepth = 1.0f;
