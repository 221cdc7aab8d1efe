// The built-in level and the 2D BSP tree built from it: nodes, wall pieces, the build, the
// per-frame wall walk, the per-step collision test and the wall column rasteriser.
#pragma once

#include <cstdint>

#include "world/game_state.h"

struct WallRecord {
    float x1;
    float y1;
    float x2;
    float y2;
    int32_t textureType;  // 0 chrome, 1 stars (exit), 2 drops, 3 hippertl, 4 bumpy; others chrome
};

constexpr int levelWallCount = 69;
extern const WallRecord LevelTable[levelWallCount];

struct WallPiece {
    Vec2 start;
    Vec2 end;
    float boxMinX;
    float boxMinY;
    float boxMaxX;
    float boxMaxY;
    float u0;
    float u1;
    const uint8_t* texture;
    WallPiece* next;

    WallPiece();
    ~WallPiece();
    WallPiece(const WallPiece&) = delete;  // owns the rest of its list
    WallPiece& operator=(const WallPiece&) = delete;
    void AppendPiece(Vec2 start, Vec2 end, int32_t textureType);
};

struct BspNode {
    float maxX;
    float maxY;
    float minX;
    float minY;
    Vec2 linePoint;
    Vec2 lineNormal;
    WallPiece* frontPieces;
    WallPiece* backPieces;
    BspNode* front;
    BspNode* back;

    BspNode();
    ~BspNode();
    BspNode(const BspNode&) = delete;  // owns its pieces and children
    BspNode& operator=(const BspNode&) = delete;
    void InsertWall(float x1, float y1, float x2, float y2, int32_t textureType);
    void FinishBounds();
    void DrawWalls();
    void CheckWallCollision();
    void DrawWallPiece(Vec2& start, Vec2& end, float u0, float u1);
};

extern BspNode bspRoot;

// The spans of the pieces drawn between these two reach the frame when the last one is finished,
// each pixel once: what a later piece draws over is never drawn first. DrawWalls draws its whole
// walk so; a piece drawn outside them is drawn at once. They nest.
void BeginWallSpans();
void FinishWallSpans();

void BuildLevelTree();
// Scales v to unit length; a zero vector stays zero.
void Normalize(Vec2& v);
int PointSide(Vec2 p, Vec2 linePoint, Vec2 lineNormal);  // 1 front, 0 on the line, -2 behind
