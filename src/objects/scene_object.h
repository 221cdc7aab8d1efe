// The seventeen scene objects: their record, the three built-in meshes, placement, the per-frame
// update with touches and target fire, and their projection and drawing.
#pragma once

#include <cstdint>

struct Point3 {
    float x;
    float y;
    float z;
};

struct MeshTriangle {
    Point3 p[3];
};

struct ScreenVertex {
    int32_t x;
    int32_t y;
};

struct ScreenTriangle {
    ScreenVertex v[3];
};

enum ObjectKind : int32_t {
    Pickup = 0,
    Target = 1,
    Guardian = 2,
};

constexpr int meshCapacity = 100;

struct ObjectMesh {
    MeshTriangle triangles[meshCapacity];
};

extern const ObjectMesh targetMesh;
extern const ObjectMesh pickupMesh;
extern const ObjectMesh guardianMesh;

struct SceneObject {
    int32_t id;
    int32_t triangleCount;
    int32_t faceCount;
    MeshTriangle triangles[meshCapacity];
    ScreenTriangle faces[meshCapacity];
    float faceKeys[meshCapacity];
    Point3 normals[meshCapacity];
    Point3 location;
    float sinAngle;
    float cosAngle;
    uint8_t faceColours[meshCapacity];
    uint8_t baseColour;
    uint32_t depth;
    int32_t alive;
    int32_t anchorVisible;
    int32_t anchorX;
    int32_t anchorY;
    ObjectKind kind;

    void Init(int32_t objectId, int32_t meshTriangles, const ObjectMesh& mesh, int32_t colour, ObjectKind objectKind);
    void Place(float x, float y, float z, float angle);
    void Update();
    void ProjectTriangle(int32_t i);
    void DrawFaces();
};

// The ids an object writes into columnOwner: targets 1..10, pickups 11..16, the guardian 17
// (0 is a wall).
constexpr int targetCount = 10;
constexpr int pickupCount = 6;
constexpr int32_t firstTargetId = 1;
constexpr int32_t firstPickupId = firstTargetId + targetCount;
constexpr int32_t guardianId = firstPickupId + pickupCount;

extern SceneObject targets[targetCount];
extern SceneObject pickups[pickupCount];
extern SceneObject guardian;
extern int32_t fireCooldown;  // shared by the ten targets; 5 at program start, never reset

void ResetSceneObjects();

// The object steps of a frame, called by the draw callback after the walls are drawn:
// place the six pickups and the guardian at their fixed spots with the spin angle, then update
// the guardian, the pickups 11..16 and the targets 1..10 in that order.
void PlaceSpinningObjects(float angle);
void UpdateSceneObjects();
// While firing, after every object has drawn: what owns the crosshair column 320 takes the shot.
// A target (1..10) is removed; the guardian (17) counts down guardianHitsLeft and, once that is 0,
// is removed and unlocks the exits; a pickup or a wall (0) is unaffected.
void ResolveShot();
