// The maze tree: the shape the built-in level gives it, and the build's rules on hand-made walls.
#include <cmath>
#include <functional>
#include <map>
#include <type_traits>

#include "maze_fixture.h"

namespace maze_test {
namespace {

struct Ancestor {
    const BspNode* node;
    bool inFront;  // the path went into its front subtree
};

// Visits every node with the path from the root down to it.
void EachNode(const BspNode* node, std::vector<Ancestor>& path,
              const std::function<void(const BspNode*, const std::vector<Ancestor>&)>& visit) {
    visit(node, path);
    if (node->front != nullptr) {
        path.push_back({node, true});
        EachNode(node->front, path, visit);
        path.pop_back();
    }
    if (node->back != nullptr) {
        path.push_back({node, false});
        EachNode(node->back, path, visit);
        path.pop_back();
    }
}

void EachNode(const BspNode& root, const std::function<void(const BspNode*, const std::vector<Ancestor>&)>& visit) {
    std::vector<Ancestor> path;
    EachNode(&root, path, visit);
}

template <typename Visit>
void EachPiece(const BspNode* node, Visit visit) {
    for (const WallPiece* list : {node->frontPieces, node->backPieces}) {
        for (const WallPiece* piece = list; piece != nullptr; piece = piece->next) visit(piece);
    }
}

bool SameEnds(const WallPiece* piece, const WallRecord& wall) {
    return piece->start.x == wall.x1 && piece->start.y == wall.y1 && piece->end.x == wall.x2 && piece->end.y == wall.y2;
}

double SignedDistance(Vec2 p, const BspNode* node) {
    return ((double)p.y - node->linePoint.y) * node->lineNormal.y +
           ((double)p.x - node->linePoint.x) * node->lineNormal.x;
}

double Length(Vec2 a, Vec2 b) { return std::hypot((double)b.x - a.x, (double)b.y - a.y); }

// The tree owns its nodes and pieces: a copy would free them twice.
static_assert(!std::is_copy_constructible_v<BspNode> && !std::is_copy_assignable_v<BspNode>);
static_assert(!std::is_copy_constructible_v<WallPiece> && !std::is_copy_assignable_v<WallPiece>);

TEST(Normalize, GivesUnitLengthAndLeavesAZeroVectorAlone) {
    struct Case {
        const char* name;
        Vec2 in;
        Vec2 out;
    };
    const Case cases[] = {
        {"3-4-5", {3.0f, 4.0f}, {0.6f, 0.8f}},
        {"already unit", {0.0f, -1.0f}, {0.0f, -1.0f}},
        {"long", {0.0f, 250.0f}, {0.0f, 1.0f}},
        {"zero: a wall without length", {0.0f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Vec2 v = c.in;
        Normalize(v);
        EXPECT_EQ(v.x, c.out.x) << c.name;
        EXPECT_EQ(v.y, c.out.y) << c.name;
    }
}

TEST(BuiltInTree, CollinearRowsThreeAndFourShareOneNode) {
    const BspNode& root = BuiltInTree();
    int found = 0;
    EachNode(root, [&](const BspNode* node, const std::vector<Ancestor>&) {
        if (node->frontPieces != nullptr && SameEnds(node->frontPieces, LevelTable[3])) {
            ++found;
            ASSERT_NE(node->frontPieces->next, nullptr);
            EXPECT_TRUE(SameEnds(node->frontPieces->next, LevelTable[4]));
        }
    });
    EXPECT_EQ(found, 1);
}

TEST(BuiltInTree, HasNoBackPiecesAndItsExitPiecesAreRowsSevenSeventeenAndSixtyFourWhole) {
    const BspNode& root = BuiltInTree();
    int backPieces = 0;
    std::vector<const WallPiece*> exits;
    EachNode(root, [&](const BspNode* node, const std::vector<Ancestor>&) {
        if (node->backPieces != nullptr) ++backPieces;
        EachPiece(node, [&](const WallPiece* piece) {
            if (piece->texture == starsTexture.texels) exits.push_back(piece);
        });
    });
    EXPECT_EQ(backPieces, 0);
    ASSERT_EQ(exits.size(), 3u);
    for (int row : {7, 17, 64}) {
        int matches = 0;
        for (const WallPiece* piece : exits) matches += SameEnds(piece, LevelTable[row]) ? 1 : 0;
        EXPECT_EQ(matches, 1) << "row " << row;
    }
}

TEST(BuiltInTree, EveryPieceKeepsToItsSideOfEveryAncestorLine) {
    const BspNode& root = BuiltInTree();
    EachNode(root, [&](const BspNode* node, const std::vector<Ancestor>& path) {
        EachPiece(node, [&](const WallPiece* piece) {
            for (const Ancestor& ancestor : path) {
                for (Vec2 end : {piece->start, piece->end}) {
                    double d = SignedDistance(end, ancestor.node);
                    // A cut end lies on the cutting line up to the rounding of the cut.
                    if (ancestor.inFront) {
                        ASSERT_GT(d, -1e-3) << "piece at (" << end.x << ", " << end.y << ")";
                    } else {
                        ASSERT_LT(d, 1e-3) << "piece at (" << end.x << ", " << end.y << ")";
                    }
                }
            }
        });
        // The first piece defines the line; every other one lies on it.
        if (node->frontPieces != nullptr) {
            EXPECT_EQ(node->linePoint.x, node->frontPieces->start.x);
            EXPECT_EQ(node->linePoint.y, node->frontPieces->start.y);
            for (const WallPiece* piece = node->frontPieces->next; piece != nullptr; piece = piece->next) {
                EXPECT_EQ(PointSide(piece->start, node->linePoint, node->lineNormal), 0);
                EXPECT_EQ(PointSide(piece->end, node->linePoint, node->lineNormal), 0);
            }
        }
    });
}

TEST(BuiltInTree, PiecesRunTheirTextureFromZeroToLengthOverFiftyAndKeepTheirWallsWhole) {
    const BspNode& root = BuiltInTree();
    // Total length per texture: what the table asks for and what the pieces hold.
    std::map<const uint8_t*, double> wanted;
    std::map<const uint8_t*, double> held;
    const uint8_t* byType[5] = {chromeTexture.texels, starsTexture.texels, dropsTexture.texels, hippertlTexture.texels,
                                bumpyTexture.texels};
    for (const WallRecord& wall : LevelTable) {
        wanted[byType[wall.textureType]] += Length({wall.x1, wall.y1}, {wall.x2, wall.y2});
    }
    EachNode(root, [&](const BspNode* node, const std::vector<Ancestor>&) {
        EachPiece(node, [&](const WallPiece* piece) {
            double length = Length(piece->start, piece->end);
            EXPECT_EQ(piece->u0, 0.0f);
            EXPECT_FLOAT_EQ(piece->u1, (float)(length / 50.0));
            EXPECT_EQ(piece->boxMinX, std::fmin(piece->start.x, piece->end.x) - 1.0f);
            EXPECT_EQ(piece->boxMaxY, std::fmax(piece->start.y, piece->end.y) + 1.0f);
            held[piece->texture] += length;
        });
    });
    ASSERT_EQ(held.size(), wanted.size());
    for (const auto& [texture, length] : wanted) {
        EXPECT_NEAR(held[texture], length, 1e-3);
    }
}

// The box a node must have after FinishBounds: the extent of its subtree's piece ends, where an
// empty node counts with its zero box.
struct Box {
    float maxX, maxY, minX, minY;
};

Box ExpectedBox(const BspNode* node) {
    Box box = {0.0f, 0.0f, 0.0f, 0.0f};
    bool any = false;
    auto take = [&](float x, float y) {
        if (!any) {
            box = {x, y, x, y};
            any = true;
            return;
        }
        box.maxX = std::fmax(box.maxX, x);
        box.maxY = std::fmax(box.maxY, y);
        box.minX = std::fmin(box.minX, x);
        box.minY = std::fmin(box.minY, y);
    };
    EachPiece(node, [&](const WallPiece* piece) {
        take(piece->start.x, piece->start.y);
        take(piece->end.x, piece->end.y);
    });
    if (!any) take(0.0f, 0.0f);  // empty node
    for (const BspNode* child : {node->front, node->back}) {
        if (child == nullptr) continue;
        Box sub = ExpectedBox(child);
        take(sub.maxX, sub.maxY);
        take(sub.minX, sub.minY);
    }
    return box;
}

TEST(BuiltInTree, BoxesCoverTheirSubtreesAndEmptyNodesAreAllZero) {
    const BspNode& root = BuiltInTree();
    int emptyNodes = 0;
    EachNode(root, [&](const BspNode* node, const std::vector<Ancestor>&) {
        Box expected = ExpectedBox(node);
        EXPECT_EQ(node->maxX, expected.maxX);
        EXPECT_EQ(node->maxY, expected.maxY);
        EXPECT_EQ(node->minX, expected.minX);
        EXPECT_EQ(node->minY, expected.minY);
        if (node->frontPieces == nullptr) {
            ++emptyNodes;
            EXPECT_EQ(node->backPieces, nullptr);
            EXPECT_EQ(node->front, nullptr);
            EXPECT_EQ(node->back, nullptr);
            EXPECT_EQ(node->lineNormal.x, 0.0f);
            EXPECT_EQ(node->lineNormal.y, 0.0f);
            EXPECT_EQ(node->maxX, 0.0f);
            EXPECT_EQ(node->minY, 0.0f);
        }
    });
    // The level's walls all lie at 10 or more, yet the root's box reaches the origin: the zero
    // box of an empty node made by a cut at a rounded end.
    EXPECT_GE(emptyNodes, 1);
    EXPECT_EQ(root.minX, 0.0f);
    EXPECT_EQ(root.minY, 0.0f);
    EXPECT_EQ(root.maxX, 360.0f);
    EXPECT_EQ(root.maxY, 540.0f);
}

// ---- hand-made walls ----

class HandMadeTree : public MazeFixture {};

TEST_F(HandMadeTree, SideCodes) {
    const Vec2 linePoint = {0.0f, 10.0f};
    const Vec2 lineNormal = {0.0f, 1.0f};
    struct Case {
        const char* name;
        Vec2 p;
        int side;
    };
    const Case cases[] = {
        {"in front", {5.0f, 10.5f}, 1},
        {"on the line", {-7.0f, 10.0f}, 0},
        {"behind", {5.0f, 9.0f}, -2},
        {"not a number", {5.0f, std::nanf("")}, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointSide(c.p, linePoint, lineNormal), c.side) << c.name;
    }
}

TEST_F(HandMadeTree, TextureTypeOutsideOneToFourKeepsChrome) {
    struct Case {
        int32_t type;
        const uint8_t* texture;
    };
    const Case cases[] = {
        {0, chromeTexture.texels}, {1, starsTexture.texels},  {2, dropsTexture.texels},   {3, hippertlTexture.texels},
        {4, bumpyTexture.texels},  {5, chromeTexture.texels}, {-1, chromeTexture.texels},
    };
    for (const Case& c : cases) {
        BspNode node;
        node.InsertWall(0.0f, 0.0f, 10.0f, 0.0f, c.type);
        EXPECT_EQ(node.frontPieces->texture, c.texture) << c.type;
    }
}

TEST_F(HandMadeTree, CollinearWallsJoinTheListOfTheirFacing) {
    BspNode node;
    node.InsertWall(0.0f, 0.0f, 10.0f, 0.0f, 0);     // the line, facing +y
    node.InsertWall(12.0f, 0.0f, 14.0f, 0.0f, 2);    // same way
    node.InsertWall(16.0f, 0.0f, 18.0f, 0.0f, 3);    // same way, newest goes right after the first
    node.InsertWall(20.0f, 0.0f, 15.0f, 0.0f, 4);    // the other way: starts the back list
    node.InsertWall(-30.0f, 0.0f, -35.0f, 0.0f, 1);  // the other way, after it

    std::vector<float> frontStarts;
    for (const WallPiece* p = node.frontPieces; p != nullptr; p = p->next) frontStarts.push_back(p->start.x);
    std::vector<float> backStarts;
    for (const WallPiece* p = node.backPieces; p != nullptr; p = p->next) backStarts.push_back(p->start.x);
    EXPECT_EQ(frontStarts, (std::vector<float>{0.0f, 16.0f, 12.0f}));
    EXPECT_EQ(backStarts, (std::vector<float>{20.0f, -30.0f}));
    EXPECT_EQ(node.backPieces->texture, bumpyTexture.texels);
    EXPECT_FLOAT_EQ(node.backPieces->u1, 0.1f);
    EXPECT_EQ(node.front, nullptr);
    EXPECT_EQ(node.back, nullptr);
    EXPECT_EQ(node.minX, -35.0f);
    EXPECT_EQ(node.maxX, 20.0f);
    EXPECT_EQ(node.minY, 0.0f);
    EXPECT_EQ(node.maxY, 0.0f);
}

TEST_F(HandMadeTree, WallsGoWholeOrAreCutAtTheLine) {
    struct Case {
        const char* name;
        WallRecord wall;
        // expected first piece of front and of back; a zero-length expectation means "no child"
        WallRecord front;
        WallRecord back;
    };
    const Case cases[] = {
        {"one end on the line, the other in front", {5, 0, 5, 5, 0}, {5, 0, 5, 5, 0}, {0, 0, 0, 0, 0}},
        {"one end on the line, the other behind", {5, -5, 5, 0, 0}, {0, 0, 0, 0, 0}, {5, -5, 5, 0, 0}},
        {"crossing from behind", {5, -5, 5, 5, 0}, {5, 0, 5, 5, 0}, {5, -5, 5, 0, 0}},
        {"crossing from in front", {3, 4, 7, -4, 0}, {3, 4, 5, 0, 0}, {5, 0, 7, -4, 0}},
    };
    for (const Case& c : cases) {
        BspNode node;
        node.InsertWall(0.0f, 0.0f, 10.0f, 0.0f, 0);  // along +x, facing +y
        node.InsertWall(c.wall.x1, c.wall.y1, c.wall.x2, c.wall.y2, 2);
        for (const auto& [child, expected, side] :
             {std::make_tuple(node.front, c.front, "front"), std::make_tuple(node.back, c.back, "back")}) {
            bool wanted = expected.x1 != expected.x2 || expected.y1 != expected.y2;
            if (!wanted) {
                EXPECT_EQ(child, nullptr) << c.name << ": " << side;
                continue;
            }
            ASSERT_NE(child, nullptr) << c.name << ": " << side;
            ASSERT_NE(child->frontPieces, nullptr) << c.name << ": " << side;
            const WallPiece* piece = child->frontPieces;
            EXPECT_TRUE(SameEnds(piece, expected))
                << c.name << ": " << side << " piece (" << piece->start.x << ", " << piece->start.y << ") to ("
                << piece->end.x << ", " << piece->end.y << ")";
            EXPECT_EQ(piece->u0, 0.0f);
            EXPECT_FLOAT_EQ(piece->u1, (float)(Length(piece->start, piece->end) / 50.0));
            EXPECT_EQ(piece->texture, dropsTexture.texels);
        }
    }
}

TEST_F(HandMadeTree, EndThatRoundingPutsBehindTheLineLeavesAnEmptyChild) {
    // (22, 12) lies exactly on the line through (20, 30) and (21, 21), but the rounded normal
    // puts it behind: the wall is cut at a point equal to that end, the empty fragment is
    // dropped, and the back child made for it stays empty with its zero box.
    BspNode node;
    node.InsertWall(20.0f, 30.0f, 21.0f, 21.0f, 0);
    ASSERT_EQ(PointSide({22.0f, 12.0f}, node.linePoint, node.lineNormal), -2);
    node.InsertWall(22.0f, 12.0f, 49.0f, 15.0f, 0);
    ASSERT_NE(node.front, nullptr);
    ASSERT_NE(node.back, nullptr);
    EXPECT_TRUE(SameEnds(node.front->frontPieces, {22, 12, 49, 15, 0}));
    EXPECT_EQ(node.back->frontPieces, nullptr);
    node.FinishBounds();
    // The empty child's zero box pulls the box out to the origin.
    EXPECT_EQ(node.minX, 0.0f);
    EXPECT_EQ(node.minY, 0.0f);
    EXPECT_EQ(node.maxX, 49.0f);
    EXPECT_EQ(node.maxY, 30.0f);
}

TEST_F(HandMadeTree, EndThatRoundingPutsBehindTheLineCanLeaveASliver) {
    // (4, 14) lies on the line through (0, 0) and (2, 7); rounding puts it behind, and the cut
    // lands a hair beside it, so a sliver goes behind with its own u.
    BspNode node;
    node.InsertWall(0.0f, 0.0f, 2.0f, 7.0f, 0);
    node.InsertWall(4.0f, 14.0f, -17.0f, 20.0f, 0);
    ASSERT_NE(node.back, nullptr);
    ASSERT_NE(node.back->frontPieces, nullptr);
    const WallPiece* sliver = node.back->frontPieces;
    EXPECT_EQ(sliver->start.x, 4.0f);
    EXPECT_EQ(sliver->start.y, 14.0f);
    EXPECT_EQ(sliver->end.x, 3.99999976f);
    EXPECT_EQ(sliver->end.y, 14.0f);
    const WallPiece* rest = node.front->frontPieces;
    EXPECT_EQ(rest->start.x, 3.99999976f);
    EXPECT_EQ(rest->end.x, -17.0f);
    EXPECT_EQ(rest->u0, 0.0f);
    EXPECT_FLOAT_EQ(rest->u1, (float)(Length(rest->start, rest->end) / 50.0));
}

}  // namespace
}  // namespace maze_test
