// Player control: each logic tick moves the craft one unit along its heading, checks the walls,
// reads the fire and turn keys and turns the view; plus the key and window callbacks and the reset.
#include "shell/player_control.h"

#include <cmath>

#include "maze/level_tree.h"
#include "objects/scene_object.h"
#include "platform/keys.h"
#include "platform/kit.h"
#include "shell/frame.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "world/game_state.h"

namespace {

constexpr uint8_t asciiM = 'm';

// (x, y) becomes (x*cos - y*sin, x*sin + y*cos), from the old components, in float.
void Turn(Vec2& v, TurnRotation r) {
    const float x = v.x;
    const float y = v.y;
    v.x = x * r.cos - y * r.sin;
    v.y = x * r.sin + y * r.cos;
}

// The heading and both view-cone normals turn together, so the normals stay at +-120 degrees.
void TurnView(TurnRotation r) {
    Turn(player.leftEdgeNormal, r);
    Turn(player.rightEdgeNormal, r);
    Turn(player.heading, r);
}

Vec2 Turned(Vec2 v, double angle) {
    Vec2 out = v;
    Turn(out, TurnRotation{static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))});
    return out;
}

void InstallPalette(const BitmapRecord* bitmap) {
    SetPalette(framework->drawDC, bitmap->palette, 256, 0);
    RealizePalette(framework->drawDC, 256, 0, 1);
}

}  // namespace

void LogicTick() {
    if (session.energy <= 0) {
        ShowRetryScreen();
        ResetGame();
    }

    player.position.x += player.heading.x;
    player.position.y += player.heading.y;

    bspRoot.CheckWallCollision();

    const bool left = IsKeyDown(scanLeft);
    const bool right = IsKeyDown(scanRight);
    session.firing = (IsKeyDown(scanSpace) && !left && !right) ? 1 : 0;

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
    }
}

void OnMouseDown(KeyEvent*) {}

void OnModeSwitch(ModeInfo*, int) { RestoreGamePalette(); }

void OnActivate(int) {}

int OnSuspend(DeviceContext*, int kind) {
    if (kind == 1 || kind == 2) RestoreGamePalette();
    return 1;
}

void ResetGame() {
    player.position = startPosition;
    player.heading = startHeading;
    player.leftEdgeNormal = Turned(player.heading, 2.0 * PI / 3.0);
    player.rightEdgeNormal = Turned(player.heading, 4.0 * PI / 3.0);
    ResetSceneObjects();
    session.energy = startEnergy;
}
