/*
 * Writes a new attempt's start values into the shared player and session.
 */
#include "shell/game_reset.h"

#include "objects/scene_object.h"
#include "world/game_state.h"
#include "world/turning.h"

void ResetGame() {
    player.position = startPosition;
    player.heading = startHeading;
    // Both normals derive from the heading, so it must be set first.
    player.leftEdgeNormal = Turned(player.heading, 2.0 * PI / 3.0);
    player.rightEdgeNormal = Turned(player.heading, 4.0 * PI / 3.0);
    ResetSceneObjects();
    session.energy = startEnergy;
}
