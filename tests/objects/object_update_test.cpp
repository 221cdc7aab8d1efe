// The per-frame update: range, touches, pickups, target fire, and the shot at the crosshair column.
#include "objects_fixture.h"


namespace {

// Taken before main runs: what the game starts with.
const int32_t fireCooldownAtStart = fireCooldown;
// The alive flags are ORed, so one live object among those sampled makes the result nonzero. They
// are copied this early because the tests change these globals, and a read inside a test would
// depend on which tests ran before it.
const int32_t anyAliveAtStart = targets[0].alive | targets[9].alive | pickups[0].alive | pickups[5].alive |
                                guardian.alive;

// Works on the global slot and returns a reference to it, so the caller sees what Update does to
// the object. Init makes the pickup alive again, which lets a loop reuse the slot after an earlier
// case has taken it.
SceneObject& MakePickup(float x, float y) {
    pickups[0].Init(11, 8, pickupMesh, 71, Pickup);
    pickups[0].Place(x, y, 0.0f, 0.0f);
    return pickups[0];
}

}  // namespace

TEST(ProgramStart, NothingIsAliveAndTheTargetsWaitFiveUpdates) {
    EXPECT_EQ(fireCooldownAtStart, 5);
    EXPECT_EQ(anyAliveAtStart, 0);
}

TEST_F(ObjectsTest, TouchNeedsTheCraftStrictlyWithinOneUnit) {
    struct Case {
        const char* name;
        float x, y;
        bool touched;
        // The depth is truncated toward zero and held unsigned: 0.995 ahead and 0.5 behind both
        // give 0, while 1.5 behind gives -1, which wraps to 0xFFFFFFFF. Depth 0 alone is no touch,
        // as the pickup one unit aside shows.
        uint32_t depth;
    } cases[] = {
        {"one unit ahead", 140.0f, 21.0f, false, 1u},
        {"one unit aside", 141.0f, 20.0f, false, 0u},
        {"just within a unit", 140.0f, 20.995f, true, 0u},
        {"half a unit behind", 140.0f, 19.5f, true, 0u},
        {"a unit and a half behind", 140.0f, 18.5f, false, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Far enough below the cap of 1000 that a touch shows its full 200.
        session.energy = 500;
        SceneObject& pickup = MakePickup(c.x, c.y);
        pickup.Update();
        EXPECT_EQ(pickup.depth, c.depth);
        EXPECT_EQ(pickup.alive, c.touched ? 0 : 1);
        EXPECT_EQ(session.energy, c.touched ? 700 : 500);
    }
}

TEST_F(ObjectsTest, ObjectWellBehindIsNeitherTouchedNorDrawn) {
    MakeTarget(targets[0], 1, 140.0f, 18.5f);  // wraps to a huge depth: out of range
    targets[0].Update();
    EXPECT_EQ(targets[0].faceCount, 0);
    // A touched target would have recorded a retry and a reset here.
    EXPECT_TRUE(recordedCalls.empty());
    EXPECT_EQ(targets[0].alive, 1);
}

// Objects are handled out to the farthest wall drawn and no further: at its depth (the object's
// depth truncated) it is drawn, a unit past it is not.
TEST_F(ObjectsTest, AnObjectIsDrawnOutToTheFarthestWallAndNoFurther) {
    // With the walls at 30, an object 30.9 ahead still counts as depth 30 and is drawn, while 31.0
    // is past the limit. The undrawn case comes last, after the same slot has held faces, so a
    // leftover face count would show.
    struct Case {
        float ahead;
        bool drawn;
    } cases[] = {{29.9f, true}, {30.0f, true}, {30.9f, true}, {31.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        WallsAt(30);
        MakeTarget(targets[0], 1, 140.0f, 20.0f + c.ahead);
        targets[0].Update();
        EXPECT_EQ(targets[0].faceCount > 0, c.drawn);
        EXPECT_EQ(targets[0].alive, 1);
    }
}

TEST_F(ObjectsTest, PickupGivesTwoHundredUpToAThousandAndIsNotDrawn) {
    // The sum is capped, not refused: 850 + 200 would be 1050 and becomes 1000, while 799 + 200 =
    // 999 stays below the cap.
    struct Case {
        int32_t before;
        int32_t after;
    } cases[] = {{700, 900}, {799, 999}, {800, 1000}, {850, 1000}, {950, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        WallsAt(farWall);
        session.energy = c.before;
        SceneObject& pickup = MakePickup(140.0f, 20.5f);
        pickup.Update();
        EXPECT_EQ(session.energy, c.after);
        EXPECT_EQ(pickup.alive, 0);
        EXPECT_EQ(pickup.faceCount, 0);
        EXPECT_EQ(columnOwner[320], 0);
        // The cases starting at 700 and 799 prove this: a second gift would lift 900 or 999 to
        // 1000. The others are already at the cap and could not show it.
        pickup.Update();  // gone: no second helping
        EXPECT_EQ(session.energy, c.after);
    }
}

TEST_F(ObjectsTest, TouchingTargetOrGuardianRetriesThenDrawsInTheResetGame) {
    struct Case {
        const char* name;
        SceneObject* object;
    } cases[] = {{"target", &targets[0]}, {"guardian", &guardian}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecords();
        ResetGame();
        // Drops whatever the preparation recorded, so the list compared below holds just the calls
        // that Update causes.
        ClearRecords();
        // The scene reset leaves the guardian's location alone, so the test has to place it before
        // putting the craft beside it.
        guardian.Place(140.0f, 470.0f, 0.0f, 0.0f);
        // Half a unit short of the object, inside the touch distance. This must follow ResetGame,
        // which moves the craft back to the start.
        player.position = {c.object->location.x, c.object->location.y - 0.5f};
        session.energy = 300;
        c.object->Update();
        EXPECT_EQ(recordedCalls, (std::vector<std::string>{"retry", "reset"}));
        EXPECT_EQ(session.energy, 1000);
        EXPECT_EQ(player.position.x, 140.0f);
        EXPECT_EQ(player.position.y, 20.0f);
        EXPECT_EQ(c.object->alive, 1);
        EXPECT_EQ(c.object->faceCount, c.object->kind == Target ? 4 : 8);  // projected after the reset
    }
}

TEST_F(ObjectsTest, TwoTargetsInViewTakeTurnsFiring) {
    MakeTarget(targets[0], 1, 130.0f, 60.0f);
    MakeTarget(targets[1], 2, 150.0f, 60.0f);
    fireCooldown = 0;
    UpdateSceneObjects();

    ASSERT_EQ(targets[0].anchorX, 181);
    ASSERT_EQ(targets[0].anchorY, 239);
    // Two lines start two columns either side of the anchor at 181 and the last starts on it; all
    // three end at (320, 350). The comparison covers their order too. Had both targets fired,
    // there would be six lines and the energy would be 900.
    std::vector<RecordedLine> beam = {
        {1, 179, 239, 320, 350},
        {1, 183, 239, 320, 350},
        {186, 181, 239, 320, 350},
    };
    EXPECT_EQ(recordedLines, beam);
    EXPECT_EQ(session.energy, 950);
    // Firing reloads the count to 5 and the second target, updated afterwards in the same pass,
    // takes it to 4.
    EXPECT_EQ(fireCooldown, 4);  // the second target only counted down
}

TEST_F(ObjectsTest, TargetWhoseAnchorColumnIsHiddenNeitherFiresNorCountsDown) {
    MakeTarget(targets[0], 1, 140.0f, 60.0f);
    targets[0].Update();  // projects its anchor into column 319
    // With no wait left, the hidden anchor column is the one thing that can hold the fire back.
    fireCooldown = 0;
    WallsAt(farWall);
    // Must come after WallsAt, which rewrites the depths of all columns. At depth 10 this column
    // beats the target's 40, so the target cannot take it.
    columnDepth[319] = 10;  // something nearer holds the anchor's column
    targets[0].Update();
    EXPECT_TRUE(recordedLines.empty());
    EXPECT_EQ(fireCooldown, 0);
    EXPECT_EQ(session.energy, 1000);
}

TEST_F(ObjectsTest, ShotAtTheCrosshairColumn) {
    struct Case {
        const char* name;
        int32_t owner;
        int removedTarget;  // 0: none
    } cases[] = {{"wall", 0, 0}, {"target 5", 5, 5}, {"pickup 13", 13, 0}, {"target 10", 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGame();
        // The owner is set by hand, so the shot is tested without drawing. Ids 1 to 10 are
        // targets, stored at index id - 1, and 11 to 16 are pickups.
        columnOwner[320] = c.owner;
        ResolveShot();
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(targets[k].alive, k + 1 == c.removedTarget ? 0 : 1) << "target " << k + 1;
        }
        for (const SceneObject& pickup : pickups) {
            EXPECT_EQ(pickup.alive, 1);
        }
        EXPECT_EQ(guardian.alive, 1);
        // ResetGame does not restore this count, so a hit in one case would still show in the
        // cases after it.
        EXPECT_EQ(session.guardianHitsLeft, 5);
    }
}

class FireFramesTest : public ObjectsTest {
protected:
    // One frame of the game with Space held: walls far away everywhere, the spinning objects
    // placed, every object updated, then the shot.
    int32_t FireFrame() {
        // The order matters: the walls clear the column owners left by the last frame, the
        // spinning objects need a place before they are updated, and the update decides who owns
        // column 320 before the shot reads it.
        WallsAt(farWall);
        PlaceSpinningObjects(0.0f);
        UpdateSceneObjects();
        // Read before the shot, so the caller learns which object the shot met even when it
        // destroys it.
        int32_t owner = columnOwner[320];
        ResolveShot();
        return owner;
    }
};

TEST_F(FireFramesTest, GuardianFallsToTheSixthFrameOfFireCountedAcrossAttempts) {
    ResetGame();
    for (int frameNumber = 1; frameNumber <= 3; ++frameNumber) {
        EXPECT_EQ(FireFrame(), 17);
    }
    EXPECT_EQ(session.guardianHitsLeft, 2);
    ResetGame();  // a retry
    EXPECT_EQ(session.guardianHitsLeft, 2);
    EXPECT_EQ(FireFrame(), 17);
    EXPECT_EQ(FireFrame(), 17);
    // Five hits bring the count from 5 to 0 without killing. It is the next hit, arriving with the
    // count already at 0, that destroys the guardian and unlocks the exit.
    EXPECT_EQ(session.guardianHitsLeft, 0);
    EXPECT_EQ(guardian.alive, 1);
    EXPECT_EQ(session.exitUnlocked, 0);

    EXPECT_EQ(FireFrame(), 17);  // the sixth
    EXPECT_EQ(guardian.alive, 0);
    EXPECT_EQ(session.exitUnlocked, 1);
    EXPECT_EQ(FireFrame(), 0);  // gone: the shot meets the wall behind

    ResetGame();
    EXPECT_EQ(guardian.alive, 1);
    // The count stayed at 0 through the reset, so the revived guardian has no hits to spare.
    EXPECT_EQ(FireFrame(), 17);  // the first frame of fire destroys it again
    EXPECT_EQ(guardian.alive, 0);
    EXPECT_EQ(session.exitUnlocked, 1);
}

TEST_F(FireFramesTest, NearerPickupTakesTheShotFromTheTargetBehindIt) {
    struct Case {
        const char* name;
        bool pickupThere;
        int32_t owner;
        int32_t targetAlive;
    } cases[] = {{"pickup in front", true, 11, 1}, {"target alone", false, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTarget(targets[0], 1, 140.0f, 60.0f);
        // A blank object is not alive. In the second case Place below still gives it a location,
        // but that does not revive it, so the update leaves the column to the target.
        pickups[0] = SceneObject{};
        if (c.pickupThere) {
            pickups[0].Init(11, 8, pickupMesh, 71, Pickup);
        }
        // Place the pickup ourselves, nearer than the target on the crosshair line.
        WallsAt(farWall);
        pickups[0].Place(140.0f, 50.0f, 0.0f, 0.0f);
        // Called without PlaceSpinningObjects, which would move the pickup. At depth 30 against 40
        // the pickup owns the column; it stops the shot and survives it.
        UpdateSceneObjects();
        EXPECT_EQ(columnOwner[320], c.owner);
        ResolveShot();
        EXPECT_EQ(targets[0].alive, c.targetAlive);
        EXPECT_EQ(pickups[0].alive, c.pickupThere ? 1 : 0);
    }
}

TEST_F(ObjectsTest, ResetBringsBackAllSeventeenAndKeepsTheRest) {
    ResetGame();
    for (SceneObject& target : targets) {
        target.alive = 0;
    }
    for (SceneObject& pickup : pickups) {
        pickup.alive = 0;
    }
    guardian.alive = 0;
    // This and the next three lines set values that the reset must leave as they are; they are
    // checked at the end.
    pickups[2].location = {1.0f, 2.0f, 0.0f};
    targets[3].anchorX = 123;
    fireCooldown = 2;
    session.guardianHitsLeft = 3;

    ResetSceneObjects();
    // The second call meets objects that are already alive and must give the same result as the
    // first.
    ResetSceneObjects();

    const float spots[10][2] = {{240, 100}, {125, 110}, {200, 170}, {285, 195}, {270, 250},
                                {215, 275}, {100, 280}, {40, 410},  {260, 370}, {205, 415}};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(targets[k].id, k + 1);
        EXPECT_EQ(targets[k].alive, 1);
        EXPECT_EQ(targets[k].kind, Target);
        EXPECT_EQ(targets[k].baseColour, 47);
        EXPECT_EQ(targets[k].location.x, spots[k][0]);
        EXPECT_EQ(targets[k].location.y, spots[k][1]);
        // Sine 0 and cosine 1 are an angle of zero: the targets stand unturned.
        EXPECT_EQ(targets[k].sinAngle, 0.0f);
        EXPECT_EQ(targets[k].cosAngle, 1.0f);
    }
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(pickups[k].id, 11 + k);
        EXPECT_EQ(pickups[k].alive, 1);
        EXPECT_EQ(pickups[k].triangleCount, 8);
        EXPECT_EQ(pickups[k].baseColour, 71);
    }
    EXPECT_EQ(guardian.id, 17);
    EXPECT_EQ(guardian.baseColour, 208);
    EXPECT_EQ(guardian.kind, Guardian);
    // Not the reset's business:
    EXPECT_EQ(pickups[2].location.x, 1.0f);
    EXPECT_EQ(targets[3].anchorX, 123);
    EXPECT_EQ(fireCooldown, 2);
    EXPECT_EQ(session.guardianHitsLeft, 3);
}
