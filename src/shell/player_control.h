// Player control: the logic callback, and the key and window callbacks.
#pragma once

#include "platform/contract/framework.h"

void LogicTick();
void OnKeyDown(KeyEvent* event);
void OnMouseDown(KeyEvent* event);
void OnModeSwitch(ModeInfo* mode, int windowed);
void OnActivate(int active);
int OnSuspend(DeviceContext* dc, int kind);
