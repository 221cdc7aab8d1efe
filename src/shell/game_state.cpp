#include "shell/game_state.h"

#include <cmath>

namespace {

// 1 / tan(PI/6): the tangent is rounded to float before its reciprocal is taken.
float ProjectionScale() {
    float tangent = (float)std::tan(PI / 6.0);
    return 1.0f / tangent;
}

}  // namespace

PlayerView player = {
    {140.0f, 20.0f},  // position
    {0.0f, 1.0f},     // heading
    {0.0f, 0.0f},     // leftEdgeNormal
    {0.0f, 0.0f},     // rightEdgeNormal
    ProjectionScale(),
    0.0f, 0.0f, 0.0f,
    {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
};

GameSession session;
GameAssets assets;
DriverOptions driverOptions = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 15};
FrameworkContext* framework = nullptr;
uint8_t* FrameBuffer = nullptr;

uint32_t columnDepth[screenWidth];
int32_t columnOwner[screenWidth];
