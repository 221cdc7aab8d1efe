// Random flights through the built-in maze: many starts anywhere in and around it (on wall lines,
// at wall ends, at the corners of the tree's boxes, and anywhere at all), headings at every angle,
// each flown for a number of iterations the way the game flies it: walls drawn, then the collision
// test, then one unit along the heading, with a turn now and then. The frame has guard bytes
// either side and the textures a guard row after them; after every frame nothing may have been
// written outside the frame, every pixel must be a texel of some texture or the clear colour,
// every column's wall rows must be one run across the horizon, and the column tables must agree
// with the pixels. The tree must come out of it all exactly as it went in.
//
// The fixed seed makes every run fly the same flights; BRINDLEMOOR_FLIGHTS=STARTS,ITERATIONS asks
// for a longer run (the default is sized for every test run, the sanitizer build included).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "maze_fixture.h"

namespace maze_test {
namespace {

constexpr int horizonTop = 239;  // a wall's rows are centred between rows 239 and 240
constexpr uint8_t mipTexelBase = 205;

struct FlightSize {
    int starts = 1200;
    int iterations = 40;
};

FlightSize RequestedSize() {
    FlightSize size;
    if (const char* text = std::getenv("BRINDLEMOOR_FLIGHTS")) {
        int starts = 0, iterations = 0;
        if (std::sscanf(text, "%d,%d", &starts, &iterations) == 2 && starts > 0 && iterations > 0) {
            size.starts = starts;
            size.iterations = iterations;
        }
    }
    return size;
}

// Every value the tree holds, in walk order: a changed box, line or piece shows as a difference.
void Snapshot(const BspNode* node, std::vector<double>& out) {
    if (!node) {
        out.push_back(-1.0);
        return;
    }
    for (float v : {node->minX, node->minY, node->maxX, node->maxY, node->linePoint.x, node->linePoint.y,
                    node->lineNormal.x, node->lineNormal.y})
        out.push_back(v);
    for (const WallPiece* list : {node->frontPieces, node->backPieces}) {
        for (const WallPiece* p = list; p; p = p->next) {
            for (float v : {p->start.x, p->start.y, p->end.x, p->end.y, p->boxMinX, p->boxMinY, p->boxMaxX, p->boxMaxY,
                            p->u0, p->u1})
                out.push_back(v);
            out.push_back(double(reinterpret_cast<uintptr_t>(p->texture)));
        }
        out.push_back(-2.0);
    }
    Snapshot(node->front, out);
    Snapshot(node->back, out);
}

void CollectBoxCorners(const BspNode* node, std::vector<Vec2>& corners) {
    if (!node) return;
    corners.push_back({node->minX, node->minY});
    corners.push_back({node->maxX, node->maxY});
    corners.push_back({node->minX, node->maxY});
    corners.push_back({node->maxX, node->minY});
    for (const WallPiece* list : {node->frontPieces, node->backPieces})
        for (const WallPiece* p = list; p; p = p->next) {
            corners.push_back({p->boxMinX, p->boxMinY});
            corners.push_back({p->boxMaxX, p->boxMaxY});
        }
    CollectBoxCorners(node->front, corners);
    CollectBoxCorners(node->back, corners);
}

bool IsTexelOrClear(uint8_t value) {
    if (value < 128 || value == clearColour) return true;  // chrome rows, stars columns, clear
    if (value == dropsTexel || value == hippertlTexel || value == bumpyTexel) return true;
    return value >= mipTexelBase && value < mipTexelBase + 5;
}

class RandomFlightTest : public MazeFixture {
protected:
    void SetUp() override {
        MazeFixture::SetUp();
        BuiltInTree();
        // Each mip level shows as a value of its own; levels below 8 x 8 are never drawn.
        uint8_t* levels[] = {wallTextures.mip128, wallTextures.mip64, wallTextures.mip32, wallTextures.mip16,
                             wallTextures.mip8};
        size_t sizes[] = {sizeof wallTextures.mip128, sizeof wallTextures.mip64, sizeof wallTextures.mip32,
                          sizeof wallTextures.mip16, sizeof wallTextures.mip8};
        for (int i = 0; i < 5; ++i) std::memset(levels[i], mipTexelBase + i, sizes[i]);
        TurnTexturesIntoColumns();
    }

    // What is wrong with the frame just drawn, or "" when nothing is.
    std::string FrameFault() const {
        if (!MarginsUntouched()) return "a write outside the frame";
        for (TestTexture* texture : {&chromeTexture, &starsTexture, &dropsTexture, &hippertlTexture, &bumpyTexture})
            for (int i = 0; i < 128; ++i)
                if (texture->texels[textureBytes + i] != guardTexel) return "a write into a texture's guard row";
        // One pass along the rows (the frame's own order), gathering each column's drawn rows.
        int first[screenWidth], last[screenWidth], count[screenWidth];
        for (int c = 0; c < screenWidth; ++c) first[c] = last[c] = -1, count[c] = 0;
        for (int row = 0; row < screenHeight; ++row) {
            const uint8_t* pixels = frame.data() + frameMargin + row * screenWidth;
            for (int c = 0; c < screenWidth; ++c) {
                uint8_t value = pixels[c];
                if (value == clearColour) continue;
                if (!IsTexelOrClear(value)) return "column " + std::to_string(c) + " shows " + std::to_string(value);
                if (first[c] < 0) first[c] = row;
                last[c] = row;
                ++count[c];
            }
        }
        for (int c = 0; c < screenWidth; ++c) {
            const int drawn = count[c];
            if (drawn == 0) {
                if (columnOwner[c] == 0 && columnDepth[c] == untouchedDepth)
                    return "column " + std::to_string(c) + " claimed by a wall with no depth";
                continue;
            }
            if (drawn != last[c] - first[c] + 1) return "column " + std::to_string(c) + " has a gap in its wall";
            if (first[c] > horizonTop + 1 || last[c] < horizonTop)
                return "column " + std::to_string(c) + " misses the horizon (rows " + std::to_string(first[c]) + "-" +
                       std::to_string(last[c]) + ")";
            if (columnOwner[c] != 0) return "column " + std::to_string(c) + " drawn but not owned by a wall";
            if (columnDepth[c] == untouchedDepth) return "column " + std::to_string(c) + " drawn with no depth";
        }
        return "";
    }

    void ClearFrame() {
        std::memset(frame.data() + frameMargin, clearColour, size_t(screenWidth) * screenHeight);
        for (int c = 0; c < screenWidth; ++c) {
            columnDepth[c] = untouchedDepth;
            columnOwner[c] = untouchedOwner;
        }
    }
};

TEST_F(RandomFlightTest, NothingStraysAndTheTreeStaysWhole) {
    const FlightSize size = RequestedSize();
    std::vector<double> before;
    Snapshot(&bspRoot, before);

    std::vector<Vec2> corners;
    CollectBoxCorners(&bspRoot, corners);
    const float left = bspRoot.minX - 60.0f, right = bspRoot.maxX + 60.0f;
    const float bottom = bspRoot.minY - 60.0f, top = bspRoot.maxY + 60.0f;

    std::mt19937 random(20261218u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto pick = [&](size_t count) { return size_t(random() % count); };

    int frames = 0, touches = 0;
    for (int start = 0; start < size.starts; ++start) {
        // Where: a quarter each on a wall line, at a wall end, at a box corner, anywhere around.
        Vec2 position;
        const WallRecord& wall = LevelTable[pick(levelWallCount)];
        switch (start % 4) {
            case 0: {
                float t = unit(random);
                position = {wall.x1 + t * (wall.x2 - wall.x1), wall.y1 + t * (wall.y2 - wall.y1)};
                break;
            }
            case 1: position = start % 8 == 1 ? Vec2{wall.x1, wall.y1} : Vec2{wall.x2, wall.y2}; break;
            case 2: position = corners[pick(corners.size())]; break;
            default: position = {left + unit(random) * (right - left), bottom + unit(random) * (top - bottom)}; break;
        }
        // Which way: any angle, or exactly along an axis or a diagonal.
        double angle = start % 5 == 0 ? double(pick(8)) * PI / 4.0 : double(unit(random)) * 2.0 * PI;
        Look(position, Turned(Vec2{0.0f, 1.0f}, angle));
        session.mipMapped = start % 3 == 0 ? 1 : 0;

        recorded_events::calls.clear();
        for (int i = 0; i < size.iterations && recorded_events::calls.empty(); ++i) {
            ClearFrame();
            session.farthestWallDepth = 0;
            bspRoot.DrawWalls();
            ++frames;
            std::string fault = FrameFault();
            if (!fault.empty()) {
                std::ostringstream where;
                where.precision(9);
                where << "start " << start << " at (" << player.position.x << ", " << player.position.y << ") heading ("
                      << player.heading.x << ", " << player.heading.y << ") iteration " << i << " mip "
                      << session.mipMapped << ": " << fault;
                FAIL() << where.str();
            }
            bspRoot.CheckWallCollision();
            player.position.x += player.heading.x;
            player.position.y += player.heading.y;
            if (random() % 6 == 0) {
                double turn = (random() % 2 ? 1.0 : -1.0) * (random() % 2 ? 0.03 : 0.06);
                Look(player.position, Turned(player.heading, turn));
            }
        }
        if (!recorded_events::calls.empty()) ++touches;
    }
    std::vector<double> after;
    Snapshot(&bspRoot, after);
    EXPECT_EQ(before, after) << "the flights changed the tree";
    // The flights must really have met walls, or the collision side was never exercised.
    EXPECT_GT(touches, size.starts / 4);
    std::printf("%d starts, %d frames, %d ended at a wall\n", size.starts, frames, touches);
}

}  // namespace
}  // namespace maze_test
