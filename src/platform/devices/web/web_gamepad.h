// Controllers in the page, through the browser's Gamepad API, as the keys the game reads (the
// shared controller table: the same controls do the same in every build).
#pragma once

// Whether a controller is plugged in (the browser has said so).
bool PageHasGamepads();
// Reads every controller and tells the host of each game key that goes down or up; plugged is
// what PageHasGamepads has just said.
void PollGamepads(bool plugged);
// Lets go of every key a controller holds (the page lost the focus, the game ended).
void ReleaseGamepads();
