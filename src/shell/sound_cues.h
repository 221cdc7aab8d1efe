// Which sound the player hears for what happens in play: the listener to the game's news. It
// decides nothing in the game; it only turns the news into sounds.
#pragma once

// Points the game's news at the sounds.
void ListenForSoundCues();
