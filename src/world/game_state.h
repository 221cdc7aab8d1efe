// The program-lifetime game state that every part of the game reads: the player's view, the
// session, the loaded artwork and the per-column tables of the frame. It lies below the maze, the
// objects and the shell, and knows none of them.
#pragma once

#include <cstdint>

#include "platform/contract/display.h"
#include "platform/contract/framework.h"
#include "platform/contract/kit.h"
#include "world/exact_math.h"

struct Vec2 {
    float x;
    float y;
};

// Sine first, then cosine, of a fixed turn angle (computed in double, stored as float).
struct TurnRotation {
    float sin;
    float cos;
};

// The energy of a new attempt, which is also the most a pickup can bring it up to.
constexpr int32_t startEnergy = 1000;
constexpr int32_t maxEnergy = 1000;

// Where each attempt starts: the craft at (140, 20) heading north.
constexpr Vec2 startPosition = {140.0f, 20.0f};
constexpr Vec2 startHeading = {0.0f, 1.0f};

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
    int32_t energy = startEnergy;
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
// From FrameworkInit at start-up; its first field is the draw DC every drawing call goes to.
extern FrameworkContext* framework;
extern uint8_t* frameBuffer;  // the draw DC's pixels, pitch screenPitch, cached by the shell

// Per screen column: the truncated depth of the nearest thing drawn there, and who drew it last
// (0 a wall, else an object id). Written by the walls and the objects, never cleared.
extern uint32_t columnDepth[screenWidth];
extern int32_t columnOwner[screenWidth];
