// Projection, clipping, shading and the column-by-column drawing of objects.
#include <cmath>
#include <cstring>

#include "objects_fixture.h"
#include "platform/contract/display.h"

namespace {

bool SameTriangle(const ScreenTriangle& face, const ScreenTriangle& expected) {
    for (int v = 0; v < 3; ++v) {
        if (face.v[v].x != expected.v[v].x || face.v[v].y != expected.v[v].y) {
            return false;
        }
    }
    return true;
}

std::string Show(const ScreenTriangle& face) {
    std::string text;
    for (int v = 0; v < 3; ++v) {
        text += "(" + std::to_string(face.v[v].x) + "," + std::to_string(face.v[v].y) + ")";
    }
    return text;
}

// A one-triangle object at the origin, turned by nothing, with the craft at the origin too.
class OneTriangleTest : public ObjectsTest {
protected:
    SceneObject object{};
    ObjectMesh mesh{};

    void SetUp() override {
        ObjectsTest::SetUp();
        player.position = {0.0f, 0.0f};
        player.projectionScale = 1.0f;  // lateral = x, so the screen corners come out whole
    }

    // Corners given as model (x, y, height above the eye); the object stands at (x, y).
    void Project(Point3 a, Point3 b, Point3 c, float x = 0.0f, float y = 0.0f, float z = 0.0f, float angle = 0.0f) {
        mesh.triangles[0] = {{{a.x, a.y, a.z + 25.0f}, {b.x, b.y, b.z + 25.0f}, {c.x, c.y, c.z + 25.0f}}};
        object.Init(1, 1, mesh, 47, Target);
        object.Place(x, y, z, angle);
        object.faceCount = 0;
        object.ProjectTriangle(0);
    }
};

}  // namespace

TEST_F(ObjectsTest, TargetStraightAheadShowsItsNearFaceOverItsFarFace) {
    MakeTarget(targets[0], 1, 140.0f, 60.0f);
    targets[0].Update();

    ASSERT_EQ(targets[0].faceCount, 4);
    // Sorted far to near: the far face (shade -0.99) first, the two edge-on sides, the near face.
    const uint8_t expectedColours[4] = {43, 44, 44, 47};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(targets[0].faceColours[f], expectedColours[f]) << "face " << f;
    }
    ScreenTriangle nearFace = {{{356, 399}, {282, 399}, {319, 239}}};
    EXPECT_TRUE(SameTriangle(targets[0].faces[3], nearFace)) << Show(targets[0].faces[3]);

    EXPECT_EQ(Pixel(320, 300), 47);
    EXPECT_EQ(Pixel(320, 238), background);  // above the apex
    EXPECT_EQ(columnOwner[320], 1);
    EXPECT_EQ(columnDepth[320], 40u);
    EXPECT_EQ(columnOwner[100], 0);
    EXPECT_EQ(columnDepth[100], farWall);
}

TEST_F(ObjectsTest, TargetAnchorIsOnRow239AtAnyDistance) {
    struct Case {
        const char* name;
        float x, y;
        int anchorX;
    } cases[] = {
        {"straight ahead", 140.0f, 60.0f, 319},
        {"off to the left", 130.0f, 60.0f, 181},
        {"far ahead", 150.0f, 400.0f, 334},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTarget(targets[0], 1, c.x, c.y);
        targets[0].Update();
        EXPECT_EQ(targets[0].anchorVisible, 1);
        EXPECT_EQ(targets[0].anchorX, c.anchorX);
        EXPECT_EQ(targets[0].anchorY, 239);
    }
}

TEST_F(OneTriangleTest, NearPlaneClassificationAndSplits) {
    struct Case {
        const char* name;
        Point3 a, b, c;
        int faces;
        ScreenTriangle expected[2];
        // clang-format off
    } cases[] = {
        {"corner at depth exactly 1 is in front",
         {0, 1, 0}, {-2, 2, -2}, {4, 4, 4}, 1,
         {{{{319, 239}, {0, 479}, {639, 0}}}}},
        // One behind: F0 is the deeper front corner; faces (F0, B', Q) then (F0, B', F1).
        {"one corner behind",
         {-2, 2, 0}, {0, 0, -2}, {4, 4, 4}, 2,
         {{{{639, 0}, {0, 479}, {639, 359}}}, {{{639, 0}, {0, 479}, {0, 239}}}}},
        // Two behind, listed in reverse order and then the deeper first: (F, B1', B2').
        {"two corners behind",
         {2, -3, 2}, {0, 5, 0}, {-4, -11, -4}, 1,
         {{{{319, 239}, {639, 0}, {0, 479}}}}},
        // Two behind at the same depth: the later corner of the triangle comes first.
        {"two corners behind at one depth",
         {2, -3, 2}, {0, 5, 0}, {-2, -3, -2}, 1,
         {{{{319, 239}, {0, 479}, {639, 0}}}}},
        {"all behind", {0, 0.5f, 0}, {1, 0.2f, 0}, {-1, 0.9f, 1}, 0, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project(c.a, c.b, c.c);
        ASSERT_EQ(object.faceCount, c.faces);
        for (int f = 0; f < c.faces; ++f) {
            EXPECT_TRUE(SameTriangle(object.faces[f], c.expected[f])) << "face " << f << " " << Show(object.faces[f]);
        }
    }
}

// The near plane from both sides: a corner at depth 1 is in front (one face), the float just
// nearer is behind, and the triangle is cut in two.
TEST_F(OneTriangleTest, ACornerJustNearerThanTheNearPlaneIsBehind) {
    Project({0, 1.0f, 0}, {-2, 2, -2}, {4, 4, 4});
    EXPECT_EQ(object.faceCount, 1);
    Project({0, std::nextafter(1.0f, 0.0f), 0}, {-2, 2, -2}, {4, 4, 4});
    EXPECT_EQ(object.faceCount, 2);
}

TEST_F(OneTriangleTest, AnchorAtTheCraftOrWithAllCornersBehindIsNotVisible) {
    Project({0, 1, 0}, {-2, 2, -2}, {4, 4, 4});  // corners ahead, anchor at depth 0
    EXPECT_EQ(object.faceCount, 1);
    EXPECT_EQ(object.anchorVisible, 0);
    Project({0, -9, 0}, {-2, -8, -2}, {4, -6, 4}, 0.0f, 10.0f);
    EXPECT_EQ(object.anchorVisible, 1);
    EXPECT_EQ(object.anchorY, 239);
    // An anchor as far below the eye as it is ahead lands on row 479, which does not count.
    Project({0, -9, 0}, {-2, -8, -2}, {4, -6, 4}, 0.0f, 10.0f, -10.0f);
    EXPECT_EQ(object.anchorVisible, 0);
    Project({0, -9, 0}, {-2, -8, -2}, {4, -6, 4}, 0.0f, 10.0f, -9.99f);
    EXPECT_EQ(object.anchorVisible, 1);
    EXPECT_EQ(object.anchorY, 478);
    Project({0, -9.5f, 0}, {1, -9.8f, 0}, {-1, -9.1f, 1}, 0.0f, 10.0f);
    EXPECT_EQ(object.faceCount, 0);
    EXPECT_EQ(object.anchorVisible, 0);
}

TEST_F(OneTriangleTest, CornerJustShortOfDepthOneIsClipped) {
    Project({0, 0.999f, 0}, {-2, 2, -2}, {4, 4, 4});
    EXPECT_EQ(object.faceCount, 2);
}

TEST_F(OneTriangleTest, SplitFacesShareTheirKeyAndKeepTheirOrderWhenSorted) {
    Project({-2, 2, 0}, {0, 0, -2}, {4, 4, 4});
    ASSERT_EQ(object.faceCount, 2);
    EXPECT_EQ(object.faceKeys[0], object.faceKeys[1]);
    object.DrawFaces();
    ScreenTriangle withQ = {{{639, 0}, {0, 479}, {639, 359}}};
    EXPECT_TRUE(SameTriangle(object.faces[0], withQ)) << Show(object.faces[0]);
}

TEST_F(OneTriangleTest, TriangleWithCoincidentCornersMakesNoFace) {
    Project({1, -5, 0}, {1, -5, 0}, {-1, -4, 1}, 0.0f, 10.0f);
    EXPECT_EQ(object.faceCount, 0);
    EXPECT_EQ(object.normals[0].x, 0.0f);
    EXPECT_EQ(object.normals[0].y, 0.0f);
    EXPECT_EQ(object.normals[0].z, 0.0f);
    // The anchor is still evaluated: the object's origin lies ahead, in the screen.
    EXPECT_EQ(object.anchorVisible, 1);
}

TEST_F(ObjectsTest, ObjectIsHiddenColumnByColumnBehindNearerWalls) {
    // Left of the centre the wall is one unit nearer than the target, from the centre on just as deep.
    for (int c = 0; c < screenWidth; ++c) {
        columnDepth[c] = c < 320 ? 39u : 40u;
    }
    MakeTarget(targets[0], 1, 140.0f, 60.0f);
    targets[0].Update();

    for (int c = 282; c < 320; ++c) {
        EXPECT_EQ(columnOwner[c], 0) << c;
        EXPECT_EQ(columnDepth[c], 39u) << c;
        EXPECT_EQ(Pixel(c, 398), background) << c;
    }
    for (int c = 320; c <= 356; ++c) {
        EXPECT_EQ(columnOwner[c], 1) << c;
        EXPECT_EQ(columnDepth[c], 40u) << c;
    }
    EXPECT_EQ(Pixel(330, 390), 47);
}

TEST_F(ObjectsTest, LaterObjectTakesTheColumnAtEqualDepth) {
    struct Case {
        const char* name;
        bool pickupFirst;
        int32_t owner;
        uint8_t brightest;
    } cases[] = {
        {"target drawn last", true, 1, 47},
        {"pickup drawn last", false, 11, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(frame.data(), background, frame.size());
        WallsAt(farWall);
        MakeTarget(targets[0], 1, 140.0f, 60.0f);
        pickups[0].Init(11, 8, pickupMesh, 71, Pickup);
        pickups[0].Place(140.0f, 60.0f, 0.0f, 0.0f);
        if (c.pickupFirst) {
            pickups[0].Update();
            targets[0].Update();
        } else {
            targets[0].Update();
            pickups[0].Update();
        }
        EXPECT_EQ(columnOwner[320], c.owner);
        uint8_t pixel = Pixel(320, 245);
        EXPECT_LE(pixel, c.brightest);
        EXPECT_GE(pixel, c.brightest - 4);
    }
}

TEST_F(ObjectsTest, ShadeBeyondOneTakesTheNearestBand) {
    // A heading of length 2 doubles every shade value: the near face at about 1.98, the far face
    // at about -1.98, the sides still at 0.
    player.heading = {0.0f, 2.0f};
    MakeTarget(targets[0], 1, 140.0f, 60.0f);
    targets[0].Update();
    ASSERT_EQ(targets[0].faceCount, 4);
    const uint8_t expectedColours[4] = {43, 44, 44, 47};
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(targets[0].faceColours[f], expectedColours[f]) << "face " << f;
    }
}

TEST_F(OneTriangleTest, SpinTurnsCounterClockwiseSeenFromAbove) {
    // A quarter turn carries a triangle on the +x side round to the front of the craft (+y).
    Project({5, 0, 0}, {5, 1, 0}, {5, 0, 1}, 0.0f, 0.0f, 0.0f, (float)(PI / 2.0));
    ASSERT_EQ(object.faceCount, 1);
    EXPECT_EQ(object.faces[0].v[0].x, 319);
    EXPECT_EQ(object.faces[0].v[1].x, 255);  // turned to x = -1, five ahead
}

TEST_F(OneTriangleTest, ShadeBandsAreComparedInDouble) {
    // A face whose normal is (1, 0, 0): its shade is the x of the heading.
    struct Case {
        float headingX;
        uint8_t colour;
    } cases[] = {
        {1.0f, 47},          {0.8f, 47},        {0.79999995f, 46}, {0.6f, 46},
        {0.3f, 45},          {0.29999998f, 44}, {-0.1f, 43},  // -0.1f lies just below -0.1
        {-0.099999994f, 44}, {-1.0f, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headingX);
        player.heading = {c.headingX, 1.0f};
        Project({0, 5, 0}, {0, 6, 0}, {0, 5, 1});
        ASSERT_EQ(object.faceCount, 1);
        EXPECT_EQ(object.faceColours[0], c.colour);
    }
}

TEST_F(OneTriangleTest, FaceTableNeverOverflows) {
    // Every one of 100 triangles splits in two: only the first 100 faces are kept.
    for (MeshTriangle& triangle : mesh.triangles) {
        triangle = {{{-2, 2, 25}, {0, 0, 23}, {4, 4, 29}}};
    }
    object.Init(1, 150, mesh, 47, Target);
    EXPECT_EQ(object.triangleCount, meshCapacity);
    object.Place(0.0f, 0.0f, 0.0f, 0.0f);
    object.faceCount = 0;
    for (int32_t i = 0; i < object.triangleCount; ++i) {
        object.ProjectTriangle(i);
    }
    EXPECT_EQ(object.faceCount, meshCapacity);
    object.DrawFaces();
    EXPECT_EQ(columnOwner[639], 1);
}

TEST_F(OneTriangleTest, SpansAreClampedToTheFrame) {
    // Wider than the screen and over its top edge: drawn from column 0 to 639, rows cut at 0.
    Project({-4, 2, -2}, {4, 2, 2}, {0, 2, 4});
    object.DrawFaces();
    EXPECT_EQ(columnOwner[0], 1);
    EXPECT_EQ(columnOwner[639], 1);
    EXPECT_EQ(Pixel(0, 200), object.faceColours[0]);
    EXPECT_EQ(Pixel(639, 0), object.faceColours[0]);
    EXPECT_EQ(Pixel(639, 200), background);

    // Wholly above the screen: the columns keep their wall.
    WallsAt(farWall);
    Project({-1, 2, 3}, {1, 2, 3}, {0, 2, 4});
    ASSERT_EQ(object.faceCount, 1);
    object.DrawFaces();
    for (int c = 0; c < screenWidth; ++c) {
        ASSERT_EQ(columnOwner[c], 0) << c;
        ASSERT_EQ(columnDepth[c], farWall) << c;
    }
}

TEST_F(ObjectsTest, HourglassLowerHalfIsShadedLikeItsUpperHalf) {
    // Far faces (upper then lower), the four edge-on sides, then the near faces.
    struct Case {
        const char* name;
        SceneObject* object;
        int32_t id;
        const ObjectMesh* mesh;
        int32_t colour;
        ObjectKind kind;
        float y;
        int steps[8];
    } cases[] = {
        // The pickup's faces lean 0.94 toward the view, the guardian's wider ones only 0.76.
        {"pickup", &pickups[0], 11, &pickupMesh, 71, Pickup, 60.0f, {4, 4, 3, 3, 3, 3, 0, 0}},
        {"guardian", &guardian, 17, &guardianMesh, 208, Guardian, 120.0f, {4, 4, 3, 3, 3, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.object->Init(c.id, 8, *c.mesh, c.colour, c.kind);
        c.object->Place(140.0f, c.y, 0.0f, 0.0f);
        c.object->Update();
        ASSERT_EQ(c.object->faceCount, 8);
        for (int f = 0; f < 8; ++f) {
            EXPECT_EQ(c.object->faceColours[f], c.colour - c.steps[f]) << "face " << f;
        }
    }
}

TEST(Meshes, HourglassesMirrorTheirFirstHalfAcrossEyeHeight) {
    for (const ObjectMesh* mesh : {&pickupMesh, &guardianMesh}) {
        for (int i = 0; i < 4; ++i) {
            for (int v = 0; v < 3; ++v) {
                const Point3& upper = mesh->triangles[i].p[v];
                const Point3& lower = mesh->triangles[i + 4].p[v];
                EXPECT_EQ(lower.x, upper.x);
                EXPECT_EQ(lower.y, upper.y);
                EXPECT_EQ(lower.z, 50.0f - upper.z);
            }
        }
        for (int i = 8; i < meshCapacity; ++i) {
            EXPECT_EQ(mesh->triangles[i].p[0].x, 0.0f);
            EXPECT_EQ(mesh->triangles[i].p[2].z, 0.0f);
        }
    }
}
