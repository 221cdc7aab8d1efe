// The wall walk (culling and painter's order) and the wall collision test, on hand-made trees.
#include <string>

#include "maze_fixture.h"

namespace maze_test {
namespace {

using Calls = std::vector<std::string>;

class WallWalkTest : public MazeFixture {
protected:
    void Build(BspNode& tree, std::initializer_list<WallRecord> walls) {
        for (const WallRecord& wall : walls) {
            tree.InsertWall(wall.x1, wall.y1, wall.x2, wall.y2, wall.textureType);
        }
        tree.FinishBounds();
    }
};

TEST_F(WallWalkTest, BoxCornerExactlyOnAViewEdgeCountsAsOutside) {
    // From the origin looking along +y, the left edge normal is (-0.8660254, -0.5): the corner
    // (-1, 2 * 0.8660254) lies exactly on the left edge line. The rest of each box is outside.
    const float onEdge = 2.0f * player.leftEdgeNormal.x * -1.0f;
    ASSERT_EQ((-1.0f - 0.0f) * player.leftEdgeNormal.x + (onEdge - 0.0f) * player.leftEdgeNormal.y, 0.0f);
    struct Case {
        const char* name;
        float cornerX;
        bool walked;
    };
    const Case cases[] = {
        {"corner on the edge line", -1.0f, false},
        {"corner just inside the wedge", -0.99f, true},
    };
    for (const Case& c : cases) {
        Reset();
        BspNode tree;
        // A wall facing the craft, its box from (-11, 0) to (cornerX, onEdge).
        Build(tree, {{c.cornerX, onEdge, -11.0f, 0.0f, 2}});
        ASSERT_EQ(tree.maxX, c.cornerX);
        ASSERT_EQ(tree.maxY, onEdge);
        wallTextures.currentWallTexture = nullptr;
        tree.DrawWalls();
        // The walk hands every piece of a walked node over, setting its texture first.
        EXPECT_EQ(wallTextures.currentWallTexture, c.walked ? dropsTexture.texels : nullptr) << c.name;
    }
}

TEST_F(WallWalkTest, NearerWallsAreDrawnLastWhateverTheInsertionOrder) {
    // Three walls facing the craft at depths 16, 32 and 64, each covering the centre column; only
    // the far one is wide enough to reach the screen's edges.
    const WallRecord at16 = {3, 16, -3, 16, 0};
    const WallRecord at32 = {12, 32, -12, 32, 0};
    const WallRecord at64 = {50, 64, -50, 64, 0};
    const std::vector<std::vector<WallRecord>> orders = {
        {at16, at32, at64}, {at64, at32, at16}, {at32, at16, at64}, {at32, at64, at16}};
    for (const std::vector<WallRecord>& order : orders) {
        Reset();
        BspNode tree;
        for (const WallRecord& wall : order) tree.InsertWall(wall.x1, wall.y1, wall.x2, wall.y2, 0);
        tree.FinishBounds();
        tree.DrawWalls();
        EXPECT_EQ(columnDepth[320], 16u) << "first inserted at depth " << order[0].y1;
        EXPECT_EQ(columnDepth[200], 32u) << "first inserted at depth " << order[0].y1;
        EXPECT_EQ(columnDepth[0], 64u) << "first inserted at depth " << order[0].y1;
        EXPECT_EQ(session.farthestWallDepth, 64u);
    }
}

TEST_F(WallWalkTest, CraftOnALineIsTreatedAsBehindIt) {
    // Root line y = 20 facing -y, with a back piece running the other way, a wall at y = 10
    // facing +y in its front subtree and one at y = 30 facing -y behind it. The texture left
    // current is that of the last piece handed over.
    struct Case {
        const char* name;
        float craftY;
        const uint8_t* lastTexture;
    };
    const Case cases[] = {
        {"in front: far side, the line's front pieces, then the near side", 19.0f, hippertlTexture.texels},
        {"on the line: front side first, the back pieces, then the back side", 20.0f, bumpyTexture.texels},
    };
    for (const Case& c : cases) {
        Reset();
        BspNode tree;
        Build(tree, {{10, 20, -10, 20, 0}, {-20, 20, -12, 20, 2}, {-10, 10, 10, 10, 3}, {10, 30, -10, 30, 4}});
        ASSERT_NE(tree.backPieces, nullptr);
        Look({0.0f, c.craftY}, {0.0f, 1.0f});
        tree.DrawWalls();
        EXPECT_EQ(wallTextures.currentWallTexture, c.lastTexture) << c.name;
    }
}

TEST_F(WallWalkTest, FromTheStartTheBuiltInMazeFillsEveryColumn) {
    BuiltInTree();
    Look({140.0f, 20.0f}, {0.0f, 1.0f});
    bspRoot.DrawWalls();
    for (int c = 0; c < screenWidth; ++c) {
        ASSERT_EQ(columnOwner[c], 0) << "no wall in column " << c;
    }
    // Straight ahead, rows 10 and 11 meet at (140, 110), 90 units away.
    EXPECT_EQ(columnDepth[320], 90u);
    EXPECT_TRUE(MarginsUntouched());
}

class WallCollisionTest : public MazeFixture {
protected:
    void SetUp() override {
        MazeFixture::SetUp();
        // The shell's answer to a touch puts the craft back at the start.
        recorded_events::Record();
        recorded_events::answer = [] { player.position = {140.0f, 20.0f}; };
    }

    Calls CollideAt(BspNode& tree, Vec2 position) {
        recorded_events::calls.clear();
        player.position = position;
        tree.CheckWallCollision();
        return recorded_events::calls;
    }
};

TEST_F(WallCollisionTest, TouchBandAndWidenedBox) {
    BspNode tree;
    tree.InsertWall(0.0f, 10.0f, 20.0f, 10.0f, 0);  // facing +y; box x (-1, 21), y (9, 11)
    tree.FinishBounds();
    const Calls touch = {"wall"};
    struct Case {
        const char* name;
        Vec2 position;
        Calls calls;
    };
    const Case cases[] = {
        {"half a unit in front", {10.0f, 10.5f}, touch},
        {"exactly on the line", {10.0f, 10.0f}, touch},
        {"exactly one unit in front", {10.0f, 11.0f}, {}},
        {"behind the wall", {10.0f, 9.5f}, {}},
        {"half a unit beyond its end", {20.5f, 10.5f}, touch},
        {"exactly on the box border", {21.0f, 10.5f}, {}},
        {"just inside the box border", {20.999998f, 10.5f}, touch},
        {"on the border at the start end", {-1.0f, 10.5f}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollideAt(tree, c.position), c.calls) << c.name;
    }
}

TEST_F(WallCollisionTest, DistanceIsTakenInDouble) {
    // Normal (-0.8, 0.6). At this position the distance rounds to exactly 1 in float but is a
    // hair under 1 in double: a touch.
    BspNode tree;
    tree.InsertWall(0.0f, 0.0f, 30.0f, 40.0f, 0);
    tree.FinishBounds();
    EXPECT_EQ(CollideAt(tree, {0.125f, 1.83333325f}), (Calls{"wall"}));
    EXPECT_EQ(CollideAt(tree, {0.125f, 2.5f}), Calls{});  // well outside the band, inside the box
}

TEST_F(WallCollisionTest, PositionWhereTwoPiecesMeetTouchesBothInTurn) {
    // Two collinear pieces meeting at x = 20; their widened boxes overlap. The reset after the
    // first touch moves the craft, but the node's second piece is tested where it was: two retry
    // pictures in a row.
    BspNode tree;
    tree.InsertWall(0.0f, 10.0f, 20.0f, 10.0f, 0);
    tree.InsertWall(20.0f, 10.0f, 40.0f, 10.0f, 2);
    tree.FinishBounds();
    EXPECT_EQ(CollideAt(tree, {20.5f, 10.5f}), (Calls{"wall", "wall"}));
    EXPECT_EQ(player.position.x, 140.0f);
}

TEST_F(WallCollisionTest, DescentReadsThePositionAgainAfterAReset) {
    // The wall at y = 10.25 lies in front of the root wall; the position touches both. After the
    // root's touch resets the game, the descent tests the start position, which touches nothing.
    BspNode tree;
    tree.InsertWall(0.0f, 10.0f, 20.0f, 10.0f, 0);
    tree.InsertWall(0.0f, 10.25f, 20.0f, 10.25f, 0);
    tree.FinishBounds();
    ASSERT_NE(tree.front, nullptr);
    EXPECT_EQ(CollideAt(tree, {10.0f, 10.5f}), (Calls{"wall"}));
    recorded_events::answer = nullptr;  // an answer that leaves the craft where it is
    EXPECT_EQ(CollideAt(tree, {10.0f, 10.5f}), (Calls{"wall", "wall"}));
}

TEST_F(WallCollisionTest, FlyingStraightFromTheStartHitsTheFirstWallWithinOneUnit) {
    // Ahead of the start the walls of rows 10 and 11 meet at (140, 110). At y = 109 row 10's line
    // is within one unit (d = 0.67), but 109 is exactly the lower border of both widened boxes.
    // At y = 110 only row 10 is touched: row 11 lies behind row 10's line, off the descent's path.
    BuiltInTree();
    recorded_events::answer = nullptr;
    float firstTouch = 0.0f;
    for (float y = 20.0f; y <= 120.0f && firstTouch == 0.0f; y += 1.0f) {
        if (!CollideAt(bspRoot, {140.0f, y}).empty()) firstTouch = y;
    }
    EXPECT_EQ(firstTouch, 110.0f);
    EXPECT_EQ(recorded_events::calls, (Calls{"wall"}));
}

TEST_F(WallCollisionTest, ExitWallOutcomeDependsOnTheUnlock) {
    struct Case {
        const char* name;
        int32_t exitUnlocked;
        Calls calls;
    };
    const Case cases[] = {
        {"locked", 0, {"locked exit"}},
        {"unlocked", 1, {"unlocked exit"}},
    };
    for (const Case& c : cases) {
        BspNode tree;
        tree.InsertWall(340.0f, 110.0f, 340.0f, 130.0f, 1);  // row 7, facing -x
        tree.FinishBounds();
        session.exitUnlocked = c.exitUnlocked;
        EXPECT_EQ(CollideAt(tree, {339.5f, 120.0f}), c.calls) << c.name;
    }
}

}  // namespace
}  // namespace maze_test
