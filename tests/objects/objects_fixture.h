// A 640 x 480 frame with walls far away in every column, the craft at (140, 20) looking along +y,
// and every object zero as before the first reset.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objects/scene_object.h"
#include "objects_fakes.h"
#include "platform/contract/display.h"
#include "world/game_state.h"

constexpr uint8_t background = 7;
constexpr uint32_t farWall = 1000;

class ObjectsTest : public ::testing::Test {
protected:
    std::vector<uint8_t> frame = std::vector<uint8_t>(screenWidth * screenHeight, background);
    float savedScale = 0.0f;

    void SetUp() override {
        frameBuffer = frame.data();
        savedScale = player.projectionScale;
        player.position = {140.0f, 20.0f};
        player.heading = {0.0f, 1.0f};
        player.halfWidth = 319.5f;
        player.halfHeight = 239.5f;
        session = GameSession{};
        for (SceneObject& target : targets) {
            target = SceneObject{};
        }
        for (SceneObject& pickup : pickups) {
            pickup = SceneObject{};
        }
        guardian = SceneObject{};
        fireCooldown = 5;
        WallsAt(farWall);
        ClearRecords();
    }

    void TearDown() override {
        player.projectionScale = savedScale;
        frameBuffer = nullptr;
    }

    // What the wall drawing leaves: every column at one depth, owned by the wall.
    void WallsAt(uint32_t depth) {
        for (int c = 0; c < screenWidth; ++c) {
            columnDepth[c] = depth;
            columnOwner[c] = 0;
        }
        session.farthestWallDepth = depth;
    }

    uint8_t Pixel(int column, int row) const { return frame[row * screenWidth + column]; }

    static void MakeTarget(SceneObject& object, int32_t id, float x, float y) {
        object.Init(id, 4, targetMesh, 47, Target);
        object.Place(x, y, 0.0f, 0.0f);
    }
};
