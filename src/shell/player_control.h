// Player control: the logic callback, the key and window callbacks, and the game reset.
#pragma once

#include "platform/framework.h"

void LogicTick();
void OnKeyDown(KeyEvent* event);
void OnMouseDown(KeyEvent* event);
void OnModeSwitch(ModeInfo* mode, int windowed);
void OnActivate(int active);
int OnSuspend(DeviceContext* dc, int kind);
void ResetGame();
