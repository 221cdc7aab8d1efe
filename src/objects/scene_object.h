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

    void Init(int32_t id, int32_t triangleCount, const ObjectMesh& mesh, int32_t colour, ObjectKind kind);
    void Place(float x, float y, float z, float angle);
    void Update();
    void ProjectTriangle(int32_t i);
    void DrawFaces();
};

extern SceneObject targets[10];
extern SceneObject pickups[6];
extern SceneObject guardian;
extern int32_t fireCooldown;   // shared by the ten targets; 5 at program start, never reset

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
