// The game's own part of a saved state: the player's view, the session, the seventeen objects and
// their shared fire, the per-column tables and the wall texture last drawn. What start-up builds
// once and never changes (the artwork, the maze tree, the turn constants' tables) is not kept:
// pointers into the artwork go as the index of what they point to. A state that breaks what the
// game relies on (an energy beyond the bar, a count beyond its array, a position that is not a
// number) is refused.
#pragma once

class StateReader;
class StateWriter;

void SaveGameState(StateWriter& out);
bool LoadGameState(StateReader& in);
