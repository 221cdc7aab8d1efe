// The game's wall rasteriser against the plain one (reference_walls.cpp), on textures of random
// bytes so that any texel taken from the wrong place shows: after every frame of many random
// flights through the built-in maze, and after heaps of random pieces drawn in any order (nearer
// ones first too, and with spans that only partly overlap), the frame, the column tables and the
// farthest depth must be the same, byte for byte.
//
// BRINDLEMOOR_FLIGHTS=STARTS,ITERATIONS asks for a longer run of the flights.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "maze_fixture.h"
#include "reference_walls.h"

namespace maze_test {
namespace {

struct Outcome {
    std::vector<uint8_t> frame;
    std::vector<uint32_t> depth;
    std::vector<int32_t> owner;
    uint32_t farthest;
};

class WallRasterDifferentialTest : public MazeFixture {
protected:
    void SetUp() override {
        MazeFixture::SetUp();
        BuiltInTree();
        std::mt19937 random(7031u);
        for (TestTexture* texture : {&chromeTexture, &starsTexture, &dropsTexture, &hippertlTexture, &bumpyTexture})
            for (int i = 0; i < textureBytes; ++i) texture->texels[i] = uint8_t(random());
        const std::pair<uint8_t*, size_t> levels[] = {{wallTextures.mip128, sizeof wallTextures.mip128},
                                                      {wallTextures.mip64, sizeof wallTextures.mip64},
                                                      {wallTextures.mip32, sizeof wallTextures.mip32},
                                                      {wallTextures.mip16, sizeof wallTextures.mip16},
                                                      {wallTextures.mip8, sizeof wallTextures.mip8}};
        for (const auto& level : levels)
            for (size_t i = 0; i < level.second; ++i) level.first[i] = uint8_t(random());
        TurnTexturesIntoColumns();
    }

    // The tables and the frame as the previous frame left them (the frame cleared, as the draw
    // callback clears it; the tables kept).
    void StartFrame(const Outcome& before) {
        std::memcpy(frame.data() + frameMargin, before.frame.data(), before.frame.size());
        std::memcpy(columnDepth, before.depth.data(), sizeof columnDepth);
        std::memcpy(columnOwner, before.owner.data(), sizeof columnOwner);
        session.farthestWallDepth = before.farthest;
    }

    Outcome Taken() const {
        Outcome out;
        out.frame.assign(frame.begin() + frameMargin, frame.begin() + frameMargin + screenWidth * screenHeight);
        out.depth.assign(columnDepth, columnDepth + screenWidth);
        out.owner.assign(columnOwner, columnOwner + screenWidth);
        out.farthest = session.farthestWallDepth;
        return out;
    }

    // Where the game's outcome differs from the reference's, or "".
    std::string Difference(const Outcome& game, const Outcome& reference) const {
        if (!MarginsUntouched()) return "a write outside the frame";
        for (size_t i = 0; i < game.frame.size(); ++i)
            if (game.frame[i] != reference.frame[i])
                return "pixel (" + std::to_string(i % screenWidth) + ", " + std::to_string(i / screenWidth) +
                       "): " + std::to_string(game.frame[i]) + ", the plain rasteriser " +
                       std::to_string(reference.frame[i]);
        for (int c = 0; c < screenWidth; ++c) {
            if (game.depth[c] != reference.depth[c]) return "column " + std::to_string(c) + "'s depth";
            if (game.owner[c] != reference.owner[c]) return "column " + std::to_string(c) + "'s owner";
        }
        if (game.farthest != reference.farthest) return "the farthest depth";
        return "";
    }

    // Both rasterisers from the same state; the game's outcome is kept as the next frame's start.
    template <typename Game, typename Reference>
    std::string Compare(Outcome& state, Game game, Reference reference) {
        const PlayerView view = player;
        StartFrame(state);
        reference();
        const Outcome expected = Taken();
        player = view;
        StartFrame(state);
        game();
        state = Taken();
        return Difference(state, expected);
    }

    Outcome Cleared() const {
        Outcome out;
        out.frame.assign(size_t(screenWidth) * screenHeight, clearColour);
        out.depth.assign(screenWidth, untouchedDepth);
        out.owner.assign(screenWidth, untouchedOwner);
        out.farthest = 0;
        return out;
    }
};

struct FlightSize {
    int starts = 200;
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

TEST_F(WallRasterDifferentialTest, RandomFlightsDrawWhatThePlainRasteriserDraws) {
    const FlightSize size = RequestedSize();
    const float left = bspRoot.minX - 60.0f, right = bspRoot.maxX + 60.0f;
    const float bottom = bspRoot.minY - 60.0f, top = bspRoot.maxY + 60.0f;
    std::mt19937 random(20270105u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int frames = 0;
    for (int start = 0; start < size.starts; ++start) {
        // Half the starts on a wall line (the craft close to a wall, the spans taller than the
        // screen), half anywhere in and around the maze.
        Vec2 position;
        if (start % 2 == 0) {
            const WallRecord& wall = LevelTable[random() % levelWallCount];
            const float t = unit(random);
            position = {wall.x1 + t * (wall.x2 - wall.x1), wall.y1 + t * (wall.y2 - wall.y1)};
        } else {
            position = {left + unit(random) * (right - left), bottom + unit(random) * (top - bottom)};
        }
        Look(position, Turned(Vec2{0.0f, 1.0f}, double(unit(random)) * 2.0 * PI));
        session.mipMapped = start % 3 == 0 ? 1 : 0;
        Outcome state = Cleared();
        for (int i = 0; i < size.iterations; ++i, ++frames) {
            std::fill(state.frame.begin(), state.frame.end(), clearColour);
            state.farthest = 0;
            const std::string difference = Compare(
                state, [] { bspRoot.DrawWalls(); }, [] { ReferenceDrawWalls(bspRoot); });
            if (!difference.empty()) {
                std::ostringstream where;
                where.precision(9);
                where << "start " << start << " at (" << player.position.x << ", " << player.position.y << ") heading ("
                      << player.heading.x << ", " << player.heading.y << ") iteration " << i << " mip "
                      << session.mipMapped << ": " << difference;
                FAIL() << where.str();
            }
            player.position.x += player.heading.x;
            player.position.y += player.heading.y;
            if (random() % 6 == 0) Look(player.position, Turned(player.heading, (random() % 2 ? 0.03 : -0.06)));
        }
    }
    std::printf("%d frames drawn alike\n", frames);
}

// Pieces anywhere around the craft, in any order, so that a later piece may be farther than an
// earlier one and their spans overlap in every way; now and then with the horizon moved between
// two pieces, so that spans in one column also lie apart; some heaps with more spans than wait at
// once; and some pieces from textures that were never turned.
TEST_F(WallRasterDifferentialTest, HeapsOfPiecesInAnyOrderDrawWhatThePlainRasteriserDraws) {
    std::mt19937 random(99173u);
    std::uniform_real_distribution<float> coordinate(-150.0f, 150.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    static TestTexture unturned[2];
    for (TestTexture& texture : unturned)
        for (uint8_t& texel : texture.texels) texel = uint8_t(random());
    const uint8_t* textures[] = {chromeTexture.texels, starsTexture.texels, dropsTexture.texels, hippertlTexture.texels,
                                 bumpyTexture.texels,  unturned[0].texels,  unturned[1].texels};
    struct Piece {
        Vec2 start, end;
        float u0, u1;
        const uint8_t* texture;
        float halfHeight;
    };
    for (int heap = 0; heap < 300; ++heap) {
        const bool movedHorizon = heap % 4 == 3;
        const bool crowded = heap % 10 == 9;
        session.mipMapped = heap % 3 == 0 ? 1 : 0;
        std::vector<Piece> pieces(crowded ? 40 : 1 + random() % 12);
        for (Piece& p : pieces) {
            p.start = {coordinate(random), coordinate(random) * 0.5f + 40.0f};
            p.end = {coordinate(random), coordinate(random) * 0.5f + 40.0f};
            if (crowded) p.start = {200.0f, 2.0f + unit(random) * 98.0f}, p.end = {-200.0f, p.start.y};
            if (random() % 5 == 0) p.end.y = p.start.y;  // square on to the craft
            p.u0 = 0.0f;
            p.u1 = unit(random) * 8.0f;
            p.texture = textures[random() % (heap % 2 ? 7 : 5)];
            p.halfHeight = movedHorizon ? 60.0f + unit(random) * 360.0f : 239.5f;
        }
        auto draw = [&](void (*drawPiece)(Vec2&, Vec2&, float, float)) {
            for (const Piece& p : pieces) {
                wallTextures.currentWallTexture = p.texture;
                player.halfHeight = p.halfHeight;
                Vec2 start = p.start, end = p.end;
                drawPiece(start, end, p.u0, p.u1);
            }
            player.halfHeight = 239.5f;
        };
        Outcome state = Cleared();
        const std::string difference = Compare(
            state,
            [&] {
                BeginWallSpans();
                draw([](Vec2& s, Vec2& e, float u0, float u1) { BspNode().DrawWallPiece(s, e, u0, u1); });
                FinishWallSpans();
            },
            [&] { draw(ReferenceDrawWallPiece); });
        ASSERT_EQ(difference, "") << "heap " << heap << " of " << pieces.size() << " pieces, mip " << session.mipMapped
                                  << (movedHorizon ? ", the horizon moved" : "");
    }
}

}  // namespace
}  // namespace maze_test
