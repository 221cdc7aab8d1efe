// The program-lifetime game state every part of the game reads: the player's view, the session,
// the loaded artwork, the driver options and the per-column tables of the frame.
#pragma once

#include <cstdint>

#include "platform/framework.h"
#include "platform/kit.h"

// The literal the game uses for pi; the view angles are derived from it in double.
constexpr double PI = 3.14159265359;

struct Vec2 {
    float x;
    float y;
};

// Sine first, then cosine, of a fixed turn angle (computed in double, stored as float).
struct TurnRotation {
    float sin;
    float cos;
};

struct PlayerView {
    Vec2 position;
    Vec2 heading;
    Vec2 leftEdgeNormal;
    Vec2 rightEdgeNormal;
    float projectionScale;
    float halfWidth;
    float bottomRow;
    float halfHeight;
    TurnRotation turnLeft;
    TurnRotation turnLeftFast;
    TurnRotation turnRight;
    TurnRotation turnRightFast;
};

struct GameSession {
    int32_t energy = 1000;
    int32_t guardianHitsLeft = 5;
    int32_t firing = 0;
    int32_t exitUnlocked = 0;
    int32_t mipMapped = 0;
    BitmapRecord* craftBitmap = nullptr;
    float spinAngle = 0.0f;
    uint32_t farthestWallDepth = 0;
};

struct GameAssets {
    BitmapRecord* craftNormal;
    BitmapRecord* craftLeft;
    BitmapRecord* craftLeftFast;
    BitmapRecord* craftRight;
    BitmapRecord* craftRightFast;
    BitmapRecord* texChrome;
    BitmapRecord* texBumpy;
    BitmapRecord* texHippertl;
    BitmapRecord* texDrops;
    BitmapRecord* texStars;
    BitmapRecord* texChromeMip;
    FontRecord* gameFont;
};

extern PlayerView player;
extern GameSession session;
extern GameAssets assets;
extern DriverOptions driverOptions;
extern FrameworkContext* framework;   // from FrameworkInit; its first field is the draw DC
extern uint8_t* FrameBuffer;          // the draw DC's pixels, pitch 640, cached

constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int framePitch = 640;

// Per screen column: the truncated depth of the nearest thing drawn there, and who drew it last
// (0 a wall, else an object id). Written by the walls and the objects, never cleared.
extern uint32_t columnDepth[screenWidth];
extern int32_t columnOwner[screenWidth];
