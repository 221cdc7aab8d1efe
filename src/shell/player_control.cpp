// Player control: each logic tick moves the craft one unit along its heading, checks the walls,
// reads the fire and turn keys and turns the view; plus the key and window callbacks.
#include "shell/player_control.h"

#include "maze/level_tree.h"
#include "objects/scene_object.h"
#include "platform/contract/keys.h"
#include "platform/contract/kit.h"
#include "shell/frame.h"
#include "shell/game_reset.h"
#include "shell/screens.h"
#include "world/game_state.h"
#include "world/play_events.h"
#include "world/turning.h"

namespace {

constexpr uint8_t asciiM = 'm';

// The heading and both view-cone normals turn together, so the normals stay at +-120 degrees.
void TurnView(TurnRotation r) {
    Turn(player.leftEdgeNormal, r);
    Turn(player.rightEdgeNormal, r);
    Turn(player.heading, r);
}

void InstallPalette(const BitmapRecord* bitmap) {
    SetPalette(framework->drawDC, bitmap->palette, 256, 0);
    RealizePalette(framework->drawDC, 256, 0, 1);
}

}  // namespace

void LogicTick() {
    if (session.energy <= 0) {
        playNews.shotDown();
        ShowRetryScreen();
        ResetGame();
    }

    player.position.x += player.heading.x;
    player.position.y += player.heading.y;

    bspRoot.CheckWallCollision();

    const bool left = IsKeyDown(scanLeft);
    const bool right = IsKeyDown(scanRight);
    const int32_t wasFiring = session.firing;
    session.firing = (IsKeyDown(scanSpace) && !left && !right) ? 1 : 0;
    if (session.firing != wasFiring) playNews.firingChanged(session.firing == 1);

    // Holding both turn keys turns left; only the left Shift key turns fast.
    if (left) {
        if (IsKeyDown(scanLeftShift)) {
            TurnView(player.turnLeftFast);
            session.craftBitmap = assets.craftLeftFast;
        } else {
            TurnView(player.turnLeft);
            session.craftBitmap = assets.craftLeft;
        }
    } else if (right) {
        if (IsKeyDown(scanLeftShift)) {
            TurnView(player.turnRightFast);
            session.craftBitmap = assets.craftRightFast;
        } else {
            TurnView(player.turnRight);
            session.craftBitmap = assets.craftRight;
        }
    } else {
        session.craftBitmap = assets.craftNormal;
    }
}

void OnKeyDown(KeyEvent* event) {
    const uint8_t ascii = EventAscii(*event);
    if (ascii == asciiEscape) {
        ExitMainLoop();
    } else if (ascii == asciiM) {
        // The flag and the palette start out of step: start-up installs chrome_m's palette while
        // mipMapped is still 0, so the first press keeps that palette and turns the mip chain on.
        if (session.mipMapped == 1) {
            InstallPalette(assets.texChrome);
            session.mipMapped = 0;
        } else {
            InstallPalette(assets.texChromeMip);
            session.mipMapped = 1;
        }
        playNews.mipSwitched(session.mipMapped == 1);
    }
}

void OnMouseDown(KeyEvent*) {}

void OnModeSwitch(ModeInfo*, int) { RestoreGamePalette(); }

void OnActivate(int) {}

int OnSuspend(DeviceContext*, int kind) {
    if (kind == 1 || kind == 2) RestoreGamePalette();
    return 1;
}
