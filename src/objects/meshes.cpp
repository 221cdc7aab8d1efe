// The three built-in meshes, vertex for vertex. Each table holds 100 triangles; the rows not listed
// stay zero. The vertex order matters: the edges P0->P1 and P0->P2 give a face its normal.
#include "objects/scene_object.h"

// An open square pyramid, 5 wide, standing on the floor with its apex at eye height.
// clang-format off
const ObjectMesh targetMesh = {{
    {{{-2.5f, 2.5f, 0.0f}, {2.5f, 2.5f, 0.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{2.5f, 2.5f, 0.0f}, {2.5f, -2.5f, 0.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{2.5f, -2.5f, 0.0f}, {-2.5f, -2.5f, 0.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{-2.5f, -2.5f, 0.0f}, {-2.5f, 2.5f, 0.0f}, {0.0f, 0.0f, 25.0f}}},
}};
// clang-format on

// Two small pyramids meeting tip to tip at eye height (an hourglass from 23 to 27). Triangle i + 4
// mirrors triangle i across eye height and is shaded with its normal.
// clang-format off
const ObjectMesh pickupMesh = {{
    {{{-0.5f, 0.5f, 27.0f}, {0.5f, 0.5f, 27.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{0.5f, 0.5f, 27.0f}, {0.5f, -0.5f, 27.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{0.5f, -0.5f, 27.0f}, {-0.5f, -0.5f, 27.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{-0.5f, -0.5f, 27.0f}, {-0.5f, 0.5f, 27.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{-0.5f, 0.5f, 23.0f}, {0.5f, 0.5f, 23.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{0.5f, 0.5f, 23.0f}, {0.5f, -0.5f, 23.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{0.5f, -0.5f, 23.0f}, {-0.5f, -0.5f, 23.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{-0.5f, -0.5f, 23.0f}, {-0.5f, 0.5f, 23.0f}, {0.0f, 0.0f, 25.0f}}},
}};
// clang-format on

// The same hourglass, 30 wide, from the floor to the top of the walls: it fills a corridor.
// clang-format off
const ObjectMesh guardianMesh = {{
    {{{-15.0f, 15.0f, 50.0f}, {15.0f, 15.0f, 50.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{15.0f, 15.0f, 50.0f}, {15.0f, -15.0f, 50.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{15.0f, -15.0f, 50.0f}, {-15.0f, -15.0f, 50.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{-15.0f, -15.0f, 50.0f}, {-15.0f, 15.0f, 50.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{-15.0f, 15.0f, 0.0f}, {15.0f, 15.0f, 0.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{15.0f, 15.0f, 0.0f}, {15.0f, -15.0f, 0.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{15.0f, -15.0f, 0.0f}, {-15.0f, -15.0f, 0.0f}, {0.0f, 0.0f, 25.0f}}},
    {{{-15.0f, -15.0f, 0.0f}, {-15.0f, 15.0f, 0.0f}, {0.0f, 0.0f, 25.0f}}},
}};
// clang-format on
