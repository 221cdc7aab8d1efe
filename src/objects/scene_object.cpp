// The object records: initialisation from a mesh, placement, and the object reset of a new attempt.
#include "objects/scene_object.h"

#include <cmath>

// Program-lifetime objects, all zero until the first reset: nothing is alive before it.
SceneObject targets[10];
SceneObject pickups[6];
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

constexpr TargetSpot targetSpots[10] = {
    {240.0f, 100.0f}, {125.0f, 110.0f}, {200.0f, 170.0f}, {285.0f, 195.0f}, {270.0f, 250.0f},
    {215.0f, 275.0f}, {100.0f, 280.0f}, {40.0f, 410.0f},  {260.0f, 370.0f}, {205.0f, 415.0f},
};

}  // namespace

// Leaves location, angle, faces, depth and anchor as they were; only the mesh and the flags change.
void SceneObject::Init(int32_t id, int32_t triangleCount, const ObjectMesh& mesh, int32_t colour,
                       ObjectKind kind) {
    // A count beyond the table would have the projection read past it; keep it within 0..100.
    if (triangleCount < 0) {
        triangleCount = 0;
    }
    if (triangleCount > meshCapacity) {
        triangleCount = meshCapacity;
    }
    this->id = id;
    this->baseColour = (uint8_t)colour;
    this->alive = 1;
    this->triangleCount = triangleCount;
    this->kind = kind;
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
    sinAngle = (float)std::sin((double)angle);
    cosAngle = (float)std::cos((double)angle);
}

// The pickups and the guardian are not placed here: every frame places them with the spin angle.
void ResetSceneObjects() {
    for (int32_t k = 1; k <= 10; ++k) {
        targets[k - 1].Init(k, 4, targetMesh, 47, Target);
    }
    for (int32_t k = 1; k <= 10; ++k) {
        targets[k - 1].Place(targetSpots[k - 1].x, targetSpots[k - 1].y, 0.0f, 0.0f);
    }
    for (int32_t k = 11; k <= 16; ++k) {
        pickups[k - 11].Init(k, 8, pickupMesh, 71, Pickup);
    }
    guardian.Init(17, 8, guardianMesh, 208, Guardian);
}
