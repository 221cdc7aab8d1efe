// A small world for the maze tests: a 640 x 480 frame cleared to a colour no texture uses, the screen constants of
// start-up, the craft at the origin looking along +y, and wall textures whose texels say where they
// came from. Every texture is followed by one guard row of `guardTexel`, so a read past its 128
// rows shows on screen.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "maze/level_tree.h"
#include "maze/wall_textures.h"
#include "platform/contract/display.h"
#include "recorded_events.h"

namespace maze_test {

constexpr int textureBytes = 128 * 128;
constexpr uint8_t guardTexel = 0xEE;
constexpr uint8_t clearColour = 255;          // in no test texture
constexpr int frameMargin = 2 * screenWidth;  // bytes kept either side of the frame, to catch strays
constexpr uint32_t untouchedDepth = 0xABCDEF;
constexpr int32_t untouchedOwner = 77;

struct TestTexture {
    uint8_t texels[textureBytes + 128];
};

// chrome: texel = its row; stars: texel = its column; drops, hippertl, bumpy: one value each.
inline TestTexture chromeTexture;
inline TestTexture starsTexture;
inline TestTexture dropsTexture;
inline TestTexture hippertlTexture;
inline TestTexture bumpyTexture;
constexpr uint8_t dropsTexel = 202;
constexpr uint8_t hippertlTexel = 203;
constexpr uint8_t bumpyTexel = 204;

inline void FillTextures() {
    for (int row = 0; row < 128; ++row) {
        for (int col = 0; col < 128; ++col) {
            chromeTexture.texels[row * 128 + col] = (uint8_t)row;
            starsTexture.texels[row * 128 + col] = (uint8_t)col;
        }
    }
    std::memset(dropsTexture.texels, dropsTexel, textureBytes);
    std::memset(hippertlTexture.texels, hippertlTexel, textureBytes);
    std::memset(bumpyTexture.texels, bumpyTexel, textureBytes);
    for (TestTexture* texture : {&chromeTexture, &starsTexture, &dropsTexture, &hippertlTexture, &bumpyTexture}) {
        std::memset(texture->texels + textureBytes, guardTexel, 128);
    }
}

// The texture set as start-up leaves it: chrome as the current texture, the four others by type.
inline void InstallTextures() {
    FillTextures();
    wallTextures.currentWallTexture = chromeTexture.texels;
    wallTextures.bumpyPixels = bumpyTexture.texels;
    wallTextures.hippertlPixels = hippertlTexture.texels;
    wallTextures.dropsPixels = dropsTexture.texels;
    wallTextures.starsPixels = starsTexture.texels;
    TurnTexturesIntoColumns();
}

// The built-in tree in bspRoot, built once for the whole run (start-up builds it once too).
inline const BspNode& BuiltInTree() {
    static bool built = false;
    if (!built) {
        InstallTextures();
        BuildLevelTree();
        built = true;
    }
    return bspRoot;
}

// The heading turned by an angle, the way the game turns it.
inline Vec2 Turned(Vec2 v, double angle) {
    float s = (float)std::sin(angle);
    float c = (float)std::cos(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

class MazeFixture : public ::testing::Test {
protected:
    MazeFixture() : savedPlayer(player), savedSession(session), savedFrameBuffer(frameBuffer) {}

    void SetUp() override { Reset(); }

    // Back to a clear frame, untouched tables and the starting view; also for each row of a table.
    void Reset() {
        InstallTextures();
        frame.assign(frameMargin + screenWidth * screenHeight + frameMargin, clearColour);
        frameBuffer = frame.data() + frameMargin;
        for (int c = 0; c < screenWidth; ++c) {
            columnDepth[c] = untouchedDepth;
            columnOwner[c] = untouchedOwner;
        }
        player.halfWidth = 319.5f;
        player.halfHeight = 239.5f;
        player.bottomRow = 479.0f;
        Look({0.0f, 0.0f}, {0.0f, 1.0f});
        session = GameSession();
        recorded_events::Record();
    }

    void TearDown() override {
        player = savedPlayer;
        session = savedSession;
        frameBuffer = savedFrameBuffer;
        recorded_events::Record();
    }

    void Look(Vec2 position, Vec2 heading) {
        player.position = position;
        player.heading = heading;
        player.leftEdgeNormal = Turned(heading, 2.0 * PI / 3.0);
        player.rightEdgeNormal = Turned(heading, 4.0 * PI / 3.0);
    }

    // Hands one piece to the rasteriser the way the walk does: as copies.
    void DrawPiece(Vec2 start, Vec2 end, float u0, float u1) {
        BspNode node;
        node.DrawWallPiece(start, end, u0, u1);
    }

    uint8_t Pixel(int column, int row) const { return frame[frameMargin + row * screenWidth + column]; }

    bool MarginsUntouched() const {
        for (int i = 0; i < frameMargin; ++i) {
            if (frame[i] != clearColour || frame[frame.size() - 1 - i] != clearColour) return false;
        }
        return true;
    }

    // The texels a column shows, top to bottom, with the rows it leaves clear as -1.
    std::vector<int> Column(int column) const {
        std::vector<int> texels;
        for (int row = 0; row < screenHeight; ++row) {
            uint8_t value = Pixel(column, row);
            texels.push_back(value == clearColour ? -1 : value);
        }
        return texels;
    }

    bool ColumnUntouched(int column) const {
        if (columnDepth[column] != untouchedDepth || columnOwner[column] != untouchedOwner) return false;
        for (int row = 0; row < screenHeight; ++row) {
            if (Pixel(column, row) != clearColour) return false;
        }
        return true;
    }

    // First and last column the call wrote, or {-1, -1}.
    std::pair<int, int> DrawnColumns() const {
        int first = -1;
        int last = -1;
        for (int c = 0; c < screenWidth; ++c) {
            if (!ColumnUntouched(c)) {
                if (first < 0) first = c;
                last = c;
            }
        }
        return {first, last};
    }

    std::vector<uint8_t> frame;

private:
    PlayerView savedPlayer;
    GameSession savedSession;
    uint8_t* savedFrameBuffer;
};

}  // namespace maze_test
