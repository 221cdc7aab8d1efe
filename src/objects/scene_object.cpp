// The object records: initialisation from a mesh, placement, and the object reset of a new attempt.
#include "objects/scene_object.h"

#include <cmath>

#include "world/palette_roles.h"

// Program-lifetime objects, all zero until the first reset: nothing is alive before it.
SceneObject targets[targetCount];
SceneObject pickups[pickupCount];
SceneObject guardian;

// One counter for all ten targets. It counts the target updates that could have fired, so the
// targets in view take turns; a new attempt does not reset it.
int32_t fireCooldown = 5;

namespace {

// Where the ten targets stand, in id order. They never turn.
struct TargetSpot {
    float x;
    float y;
};

constexpr TargetSpot targetSpots[targetCount] = {
    {240.0f, 100.0f}, {125.0f, 110.0f}, {200.0f, 170.0f}, {285.0f, 195.0f}, {270.0f, 250.0f},
    {215.0f, 275.0f}, {100.0f, 280.0f}, {40.0f, 410.0f},  {260.0f, 370.0f}, {205.0f, 415.0f},
};

}  // namespace

// Leaves location, angle, faces, depth and anchor as they were; only the mesh and the flags change.
void SceneObject::Init(int32_t objectId, int32_t meshTriangles, const ObjectMesh& mesh, int32_t colour,
                       ObjectKind objectKind) {
    // A count beyond the table would have the projection read past it; keep it within 0..100.
    if (meshTriangles < 0) {
        meshTriangles = 0;
    }
    if (meshTriangles > meshCapacity) {
        meshTriangles = meshCapacity;
    }
    id = objectId;
    baseColour = static_cast<uint8_t>(colour);
    alive = 1;
    triangleCount = meshTriangles;
    kind = objectKind;
    for (int32_t i = 0; i < triangleCount; ++i) {
        for (int v = 0; v < 3; ++v) {
            triangles[i].p[v] = mesh.triangles[i].p[v];
        }
    }
}

void SceneObject::Place(float x, float y, float z, float angle) {
    location.x = x;
    location.y = y;
    location.z = z;
    sinAngle = static_cast<float>(std::sin(static_cast<double>(angle)));
    cosAngle = static_cast<float>(std::cos(static_cast<double>(angle)));
}

// The pickups and the guardian are not placed here: every frame places them with the spin angle.
void ResetSceneObjects() {
    for (int k = 0; k < targetCount; ++k) {
        targets[k].Init(firstTargetId + k, 4, targetMesh, colourTargetBrightest, Target);
    }
    for (int k = 0; k < targetCount; ++k) {
        targets[k].Place(targetSpots[k].x, targetSpots[k].y, 0.0f, 0.0f);
    }
    for (int k = 0; k < pickupCount; ++k) {
        pickups[k].Init(firstPickupId + k, 8, pickupMesh, colourPickupBrightest, Pickup);
    }
    guardian.Init(guardianId, 8, guardianMesh, colourGuardianBrightest, Guardian);
}
