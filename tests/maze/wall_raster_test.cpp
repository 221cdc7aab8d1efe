// The wall column rasteriser, with the craft at the origin looking along +y: a point (x, y) is at
// depth y, x to the right of the screen centre. A piece from (a, D) to (-a, D) faces the craft.
#include <algorithm>
#include <set>
#include <string>

#include "maze_fixture.h"

namespace maze_test {
namespace {

class WallRasterTest : public MazeFixture {
protected:
    // The texture rows a column shows (chrome's texel is its row), top to bottom.
    std::vector<int> TextureRowsIn(int column) const {
        std::vector<int> rows;
        for (int texel : Column(column)) {
            if (texel >= 0) rows.push_back(texel);
        }
        return rows;
    }

    std::pair<int, int> DrawnRows(int column) const {
        std::vector<int> texels = Column(column);
        int first = -1;
        int last = -1;
        for (int row = 0; row < screenHeight; ++row) {
            if (texels[row] >= 0) {
                if (first < 0) first = row;
                last = row;
            }
        }
        return {first, last};
    }

    void FillMipLevels() {
        std::memset(wallTextures.mip128, 128, sizeof wallTextures.mip128);
        std::memset(wallTextures.mip64, 64, sizeof wallTextures.mip64);
        std::memset(wallTextures.mip32, 32, sizeof wallTextures.mip32);
        std::memset(wallTextures.mip16, 16, sizeof wallTextures.mip16);
        std::memset(wallTextures.mip8, 8, sizeof wallTextures.mip8);
        TurnTexturesIntoColumns();
    }
};

TEST_F(WallRasterTest, PiecesBehindOrBesideTheViewDrawNothing) {
    struct Case {
        const char* name;
        Vec2 start;
        Vec2 end;
    };
    const Case cases[] = {
        {"both ends nearer than depth 1", {1.0f, 0.5f}, {-1.0f, 0.999f}},
        {"both ends behind the craft", {1.0f, -3.0f}, {-1.0f, -0.5f}},
        {"both ends outside the right edge", {100.0f, 10.0f}, {50.0f, 20.0f}},
        {"both ends outside the left edge", {-50.0f, 20.0f}, {-100.0f, 10.0f}},
        {"one end outside the left edge, the other behind", {-50.0f, 20.0f}, {3.0f, -5.0f}},
    };
    for (const Case& c : cases) {
        Reset();
        session.farthestWallDepth = 5;
        DrawPiece(c.start, c.end, 0.0f, 1.0f);
        EXPECT_EQ(DrawnColumns(), std::make_pair(-1, -1)) << c.name;
        EXPECT_EQ(session.farthestWallDepth, 5u) << c.name;
    }
}

TEST_F(WallRasterTest, DepthExactlyOneCountsAsInFront) {
    struct Case {
        const char* name;
        Vec2 start;
        Vec2 end;
        int leftColumn;  // where the depth-1 end lands
    };
    const Case cases[] = {
        // lateral 0.3 * K over depth 1: columns from (1 - 0.5196) * 319.5 on
        {"both ends at depth 1", {0.3f, 1.0f}, {-0.3f, 1.0f}, 153},
        {"one end at depth 1, the other at 30", {10.0f, 30.0f}, {-0.4f, 1.0f}, 98},
    };
    for (const Case& c : cases) {
        Reset();
        DrawPiece(c.start, c.end, 0.0f, 1.0f);
        std::pair<int, int> drawn = DrawnColumns();
        EXPECT_EQ(drawn.first, c.leftColumn) << c.name;
        EXPECT_EQ(columnDepth[c.leftColumn], 1u) << c.name;
        // Depth 1 is 25 times as tall as the screen: the span covers every row.
        EXPECT_EQ(DrawnRows(c.leftColumn), std::make_pair(0, 479)) << c.name;
    }
}

TEST_F(WallRasterTest, PieceCrossingTheNearPlaneIsCutAtDepthOneWithItsTextureThere) {
    wallTextures.currentWallTexture = starsTexture.texels;  // texel = texture column
    // From 1 behind the craft to depth 30: cut at t = 2/31, so u there is 2/31 of the way.
    DrawPiece({0.2f, -1.0f}, {-10.0f, 30.0f}, 0.0f, 1.0f);
    // The cut end: lateral 0.2 - (2/31) * 10.2 = -0.45806, scaled by K: sx = 66.01.
    std::pair<int, int> drawn = DrawnColumns();
    ASSERT_EQ(drawn.first, 66);
    EXPECT_EQ(columnDepth[66], 1u);
    EXPECT_EQ(Pixel(66, 240), 8);  // trunc(2/31 * 128)
    // The far end at depth 30: lateral -10 * K / 30 = -0.577, sx = 135.1.
    EXPECT_EQ(drawn.second, 135);
    EXPECT_EQ(columnDepth[135], 29u);  // 1 / (1 / 30) comes out a hair under 30 in float
}

TEST_F(WallRasterTest, PieceOutsideBothEdgesIsClippedToTheWholeWidth) {
    wallTextures.currentWallTexture = starsTexture.texels;
    // 200 units long at depth 32 (u 0 to 4), seen over |x| <= 32 / K = 18.475. The piece runs
    // right to left, so the left end shows u = 4 - 4 * (100 + 18.475) / 200 = 1.6305.
    DrawPiece({100.0f, 32.0f}, {-100.0f, 32.0f}, 0.0f, 4.0f);
    std::pair<int, int> drawn = DrawnColumns();
    EXPECT_EQ(drawn.first, 0);
    EXPECT_GE(drawn.second, 638);
    for (int c = drawn.first; c <= drawn.second; ++c) {
        ASSERT_EQ(columnDepth[c], 32u) << c;
        ASSERT_EQ(columnOwner[c], 0) << c;
    }
    EXPECT_EQ(Pixel(0, 240), 80);             // trunc(0.6305 * 128)
    EXPECT_EQ(Pixel(drawn.second, 240), 47);  // u 2.3695 at the right end: trunc(0.3695 * 128)
    EXPECT_EQ(session.farthestWallDepth, 32u);
}

TEST_F(WallRasterTest, WholePieceShowsItsEndPointAtTheLeftWithUZero) {
    wallTextures.currentWallTexture = starsTexture.texels;
    // 4 units long: u from 0 at the start (the right end) to 0.08 at the end (the left end), seen
    // mirrored so that u still grows to the right.
    DrawPiece({2.0f, 25.0f}, {-2.0f, 25.0f}, 0.0f, 0.08f);
    std::pair<int, int> drawn = DrawnColumns();
    EXPECT_EQ(drawn, std::make_pair(275, 363));
    EXPECT_EQ(Pixel(drawn.first, 240), 0);
    EXPECT_EQ(Pixel(drawn.second, 240), 10);  // trunc(0.08 * 128)
    for (int c = drawn.first + 1; c <= drawn.second; ++c) {
        ASSERT_GE(Pixel(c, 240), Pixel(c - 1, 240)) << c;
    }
}

TEST_F(WallRasterTest, PieceWithinOneColumnUsesItsLeftEndAndWrapsU) {
    wallTextures.currentWallTexture = starsTexture.texels;
    struct Case {
        float u0;
        int textureColumn;
    };
    const Case cases[] = {
        {0.0f, 0},
        {0.5f, 64},
        {0.999f, 127},
        {1.0f, 0},
        {2.3f, 38},
        {3.0f, 0},
        // From 2^23 on every float is a whole number; from 2^24 on taking away 1 changes nothing.
        {8388608.0f, 0},
        {16777216.0f, 0},
        {1.0e30f, 0},
    };
    for (const Case& c : cases) {
        Reset();
        wallTextures.currentWallTexture = starsTexture.texels;
        // Both ends project into column 319 (sx 319.5 and 319.52); the left end is the start.
        DrawPiece({0.0f, 25.0f}, {0.001f, 25.0f}, c.u0, c.u0 + 1.0f);
        ASSERT_EQ(DrawnColumns(), std::make_pair(319, 319)) << c.u0;
        EXPECT_EQ(columnDepth[319], 25u);
        EXPECT_EQ(columnOwner[319], 0);
        std::vector<int> texels = Column(319);
        EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [&](int t) { return t == c.textureColumn; }))
            << "u0 " << c.u0 << " shows texture column " << texels[0];
    }
}

TEST_F(WallRasterTest, ColumnHeightAndTextureRowsFollowTheDepth) {
    struct Case {
        const char* name;
        float depth;
        int firstRow;
        int lastRow;
        int firstTextureRow;
        int lastTextureRow;
    };
    const Case cases[] = {
        {"depth 50: half the screen height", 50.0f, 119, 359, 0, 127},
        {"depth 25: exactly the screen height, whole texture", 25.0f, 0, 479, 0, 127},
        {"depth 12.5: twice the height, middle half of the texture", 12.5f, 0, 479, 32, 95},
        {"a hair nearer than 25: clipped, and still ends on the last texture row", 24.9999f, 0, 479, 0, 127},
    };
    for (const Case& c : cases) {
        Reset();
        DrawPiece({1.0f, c.depth}, {-1.0f, c.depth}, 0.0f, 0.04f);
        EXPECT_EQ(DrawnRows(319), std::make_pair(c.firstRow, c.lastRow)) << c.name;
        std::vector<int> rows = TextureRowsIn(319);
        ASSERT_FALSE(rows.empty()) << c.name;
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end())) << c.name;
        EXPECT_EQ(rows.front(), c.firstTextureRow) << c.name;
        EXPECT_EQ(rows.back(), c.lastTextureRow) << c.name;
        std::set<int> shown(rows.begin(), rows.end());
        EXPECT_EQ((int)shown.size(), c.lastTextureRow - c.firstTextureRow + 1) << c.name << ": rows skipped";
    }
}

// A piece seen at a slant, receding to one side: neighbouring columns start and end on different
// rows. Every column it covers is filled without a gap from the top edge to the bottom edge, down
// the whole texture in equal steps, and the edges close in steadily towards the far end.
TEST_F(WallRasterTest, ASlantedPieceFillsEveryColumnBetweenItsEdges) {
    struct Case {
        const char* name;
        Vec2 start, end;
        bool recedesToTheRight;
    };
    const Case cases[] = {
        {"receding to the right", {-12.0f, 30.0f}, {40.0f, 90.0f}, true},
        {"receding to the left", {12.0f, 30.0f}, {-40.0f, 90.0f}, false},
    };
    for (const Case& c : cases) {
        Reset();
        DrawPiece(c.start, c.end, 0.0f, 1.0f);
        const std::pair<int, int> columns = DrawnColumns();
        ASSERT_GE(columns.second - columns.first, 100) << c.name;
        std::pair<int, int> previous = DrawnRows(columns.first);
        for (int column = columns.first; column <= columns.second; ++column) {
            const std::pair<int, int> rows = DrawnRows(column);
            const std::vector<int> texels = Column(column);
            const std::vector<int> shown(texels.begin() + rows.first, texels.begin() + rows.second + 1);
            EXPECT_TRUE(std::find(shown.begin(), shown.end(), -1) == shown.end())
                << c.name << ": a gap in column " << column;
            // Down the texture from its top in equal 16.16 steps of 128 / rows.
            const int32_t step = int32_t(128.0f / float(shown.size()) * 65536.0f);
            for (size_t i = 0; i < shown.size(); ++i) {
                if (shown[i] != int((int64_t(i) * step) >> 16)) {
                    ADD_FAILURE() << c.name << ": column " << column << " row " << rows.first + int(i)
                                  << " shows texture row " << shown[i] << ", not " << ((int64_t(i) * step) >> 16);
                    break;
                }
            }
            const bool closingIn = c.recedesToTheRight ? rows.first >= previous.first && rows.second <= previous.second
                                                       : rows.first <= previous.first && rows.second >= previous.second;
            EXPECT_TRUE(closingIn) << c.name << ": column " << column << " rows " << rows.first << "-" << rows.second
                                   << " after " << previous.first << "-" << previous.second;
            previous = rows;
        }
    }
}

TEST_F(WallRasterTest, MipLevelFollowsTheDepthOnlyInMipMode) {
    FillMipLevels();
    wallTextures.currentWallTexture = dropsTexture.texels;
    struct Case {
        float depth;
        int mipTexel;  // the level's size, which each level is filled with
    };
    const Case cases[] = {
        {100.0f, 128},
        {250.0f, 64},
        {400.0f, 32},
        {700.0f, 16},
        {1500.0f, 8},
        // w = 1 / 500 and 1 / 1000 are exactly the floats 0.002f and 0.001f, a hair above the
        // thresholds 0.002 and 0.001, which are compared in double.
        {500.0f, 32},
        {1000.0f, 16},
        // Each step just on either side of its threshold: w = 1 / depth against 0.006f, 0.003,
        // 0.002 and 0.001.
        {166.0f, 128},
        {167.0f, 64},
        {333.0f, 64},
        {334.0f, 32},
        {499.0f, 32},
        {501.0f, 16},
        {999.0f, 16},
        {1001.0f, 8},
    };
    for (const Case& c : cases) {
        for (int32_t mipMapped : {0, 1}) {
            Reset();
            FillMipLevels();
            wallTextures.currentWallTexture = dropsTexture.texels;
            session.mipMapped = mipMapped;
            DrawPiece({1.0f, c.depth}, {-1.0f, c.depth}, 0.0f, 0.04f);
            int expected = mipMapped ? c.mipTexel : dropsTexel;
            std::vector<int> rows = TextureRowsIn(319);
            ASSERT_FALSE(rows.empty()) << c.depth;
            EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [&](int t) { return t == expected; }))
                << "depth " << c.depth << " mip mode " << mipMapped << " shows " << rows[0];
        }
    }
}

TEST_F(WallRasterTest, ColumnDepthIsTruncated) {
    struct Case {
        float depth;
        uint32_t stored;
    };
    const Case cases[] = {{37.9f, 37}, {25.0f, 25}, {64.0f, 64}, {12.5f, 12}, {1500.0f, 1500}};
    for (const Case& c : cases) {
        Reset();
        DrawPiece({1.0f, c.depth}, {-1.0f, c.depth}, 0.0f, 0.04f);
        EXPECT_EQ(columnDepth[319], c.stored) << c.depth;
        EXPECT_EQ(session.farthestWallDepth, c.stored) << c.depth;
    }
}

TEST_F(WallRasterTest, NearerPieceOverdrawsButFarthestDepthRemembersTheFarOne) {
    columnDepth[0] = 12345;  // from an earlier frame
    DrawPiece({10.0f, 64.0f}, {-10.0f, 64.0f}, 0.0f, 0.4f);
    DrawPiece({3.0f, 32.0f}, {-3.0f, 32.0f}, 0.0f, 0.12f);
    EXPECT_EQ(session.farthestWallDepth, 64u);
    EXPECT_EQ(columnDepth[320], 32u);
    // The far piece is wider on screen: its edge columns keep its depth.
    int firstOwned = 0;
    while (columnOwner[firstOwned] != 0) ++firstOwned;
    EXPECT_EQ(firstOwned, 233);
    EXPECT_EQ(columnDepth[233], 64u);
    EXPECT_EQ(columnDepth[0], 12345u);
    EXPECT_EQ(columnOwner[0], untouchedOwner);
}

TEST_F(WallRasterTest, FarOffEndsNeverWriteBesideTheFrame) {
    // Ends some 80000 units out to the sides: after clipping, rounding leaves a projected end a
    // column or two off the screen (sx 640.8 and -2.1 for these two pieces).
    struct Case {
        Vec2 start;
        Vec2 end;
    };
    const Case cases[] = {
        {{81611.2031f, 2.30641007f}, {-70683.9141f, 4.5546875f}},
        {{72306.7344f, 0.944616437f}, {-35599.168f, 1.4921875f}},
    };
    for (const Case& c : cases) {
        Reset();
        DrawPiece(c.start, c.end, 0.0f, 3000.0f);
        std::pair<int, int> drawn = DrawnColumns();
        EXPECT_GE(drawn.first, 0);
        EXPECT_LE(drawn.second, 639);
        EXPECT_TRUE(MarginsUntouched());
    }
}

}  // namespace
}  // namespace maze_test
