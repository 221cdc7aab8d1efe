#include "world/game_state.h"

#include <cmath>

namespace {

// 1 / tan(PI/6): the tangent is rounded to float before its reciprocal is taken.
float ProjectionScale() {
    float tangent = static_cast<float>(std::tan(PI / 6.0));
    return 1.0f / tangent;
}

}  // namespace

// clang-format off
PlayerView player = {
    startPosition,
    startHeading,
    {0.0f, 0.0f},     // leftEdgeNormal
    {0.0f, 0.0f},     // rightEdgeNormal
    ProjectionScale(),
    0.0f, 0.0f, 0.0f,
    {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
};
// clang-format on

GameSession session;
GameAssets assets;
FrameworkContext* framework = nullptr;
uint8_t* frameBuffer = nullptr;

uint32_t columnDepth[screenWidth];
int32_t columnOwner[screenWidth];
