// The per-frame update of an object: range, touches, drawing and target fire; the frame's object
// steps and the resolution of the player's shot.
#include "objects/scene_object.h"

#include "platform/contract/kit.h"
#include "world/game_state.h"
#include "world/palette_roles.h"
#include "world/play_events.h"
#include "world/screen_layout.h"

namespace {

struct SpinningSpot {
    float x;
    float y;
};

// Pickups 11..16, then the guardian.
constexpr SpinningSpot pickupSpots[pickupCount] = {
    {120.0f, 210.0f}, {250.0f, 210.0f}, {115.0f, 330.0f}, {105.0f, 405.0f}, {270.0f, 430.0f}, {70.0f, 530.0f},
};
constexpr SpinningSpot guardianSpot = {140.0f, 470.0f};

constexpr int32_t pickupEnergy = 200;
constexpr int32_t shotEnergy = 50;
constexpr int32_t fireInterval = 5;

// Where the object is heard from: its anchor's column when the last projection saw it, else the
// crosshair's.
int32_t NewsColumn(const SceneObject& object) { return object.anchorVisible != 0 ? object.anchorX : crosshairColumn; }

}  // namespace

void SceneObject::Update() {
    if (alive == 0) {
        return;
    }
    float dx = location.x - player.position.x;
    float dy = location.y - player.position.y;
    faceCount = 0;
    // Through a 64-bit integer: an object a unit or more behind the craft wraps to a huge depth and
    // drops out of range; one less than a unit behind gets depth 0 and is still handled.
    float along = dx * player.heading.x + dy * player.heading.y;
    depth = static_cast<uint32_t>(TruncToInt64(along));

    if (depth <= session.farthestWallDepth) {
        // Only the horizontal distance to the object's location counts, whatever its size.
        if (dx * dx + dy * dy < 1.0f) {
            if (kind == Pickup) {
                session.energy += pickupEnergy;
                alive = 0;
                if (session.energy > maxEnergy) {
                    session.energy = maxEnergy;
                }
                playNews.pickupCollected(NewsColumn(*this), depth);
                return;
            }
            if (kind == Target || kind == Guardian) {
                playEvents.objectTouched();
                // This object goes on in the state the answer left it in: after a new attempt,
                // its reset state, seen from the start position.
            }
        }
        for (int32_t i = 0; i < triangleCount; ++i) {
            ProjectTriangle(i);
        }
        DrawFaces();
    }

    // Uses the anchor as the last projection left it, also when the object was out of range this
    // frame. A visible anchor always lies in columns 0..639.
    if (anchorVisible != 0 && depth <= columnDepth[anchorX] && kind == Target) {
        if (fireCooldown > 0) {
            --fireCooldown;
        } else {
            SetColor(colourHud);
            DrawLine(anchorX - 2, anchorY, craftNoseX, craftNoseY);
            DrawLine(anchorX + 2, anchorY, craftNoseX, craftNoseY);
            SetColor(colourBeamEdge);
            DrawLine(anchorX, anchorY, craftNoseX, craftNoseY);
            session.energy -= shotEnergy;
            fireCooldown = fireInterval;
            playNews.craftShot(anchorX, depth);
        }
    }
}

void PlaceSpinningObjects(float angle) {
    for (int k = 0; k < pickupCount; ++k) {
        pickups[k].Place(pickupSpots[k].x, pickupSpots[k].y, 0.0f, angle);
    }
    guardian.Place(guardianSpot.x, guardianSpot.y, 0.0f, angle);
}

// Later objects take a column from earlier ones at equal depth, and earlier targets' fire counts
// down the shared cooldown for the later ones: the order is part of the game.
void UpdateSceneObjects() {
    guardian.Update();
    for (int k = 0; k < pickupCount; ++k) {
        pickups[k].Update();
    }
    for (int k = 0; k < targetCount; ++k) {
        targets[k].Update();
    }
}

void ResolveShot() {
    int32_t hit = columnOwner[crosshairColumn];
    if (hit >= firstTargetId && hit < firstTargetId + targetCount) {
        SceneObject& target = targets[hit - firstTargetId];
        const bool wasAlive = target.alive != 0;
        target.alive = 0;
        if (wasAlive) playNews.targetDestroyed(NewsColumn(target), target.depth);
    } else if (hit == guardianId) {
        // The guardian soaks up five frames of fire, counted across attempts, and falls to the sixth.
        if (session.guardianHitsLeft > 0) {
            --session.guardianHitsLeft;
            playNews.guardianHit(NewsColumn(guardian), guardian.depth);
        } else {
            const bool wasAlive = guardian.alive != 0;
            guardian.alive = 0;
            session.exitUnlocked = 1;
            if (wasAlive) playNews.guardianDestroyed(NewsColumn(guardian), guardian.depth);
        }
    }
}
