// The title, retry and end screens.
#pragma once

void ShowTitleScreen();
void ShowRetryScreen();
void ShowEndScreen();

// Called right after a screen's picture has been shown ("title", "retry" or "end"); null unless a
// tool wants to know (the replay tool traces it).
extern void (*screenShownHook)(const char* screenName);
