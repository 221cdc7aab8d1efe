// Building the maze tree: every wall of the level table goes in, in table order, and its own line
// partitions the space of the node it defines. Walls that cross a line are cut in two there.
#include "maze/level_tree.h"

#include <cmath>

#include "maze/wall_textures.h"

BspNode bspRoot;

void Normalize(Vec2& v) {
    float squares = v.x * v.x + v.y * v.y;
    float length = static_cast<float>(std::sqrt(static_cast<double>(squares)));
    if (length == 0.0f) return;  // a wall without length has no direction to give its line
    v.x = v.x / length;
    v.y = v.y / length;
}

int PointSide(Vec2 p, Vec2 linePoint, Vec2 lineNormal) {
    float d = (p.y - linePoint.y) * lineNormal.y + (p.x - linePoint.x) * lineNormal.x;
    if (d > 0.0f) {
        return 1;
    }
    if (d == 0.0f) {
        return 0;
    }
    return -2;  // behind, and a NaN too
}

namespace {

float PieceLength(Vec2 start, Vec2 end) {
    float dx = end.x - start.x;
    float dy = end.y - start.y;
    float squares = dx * dx + dy * dy;
    return static_cast<float>(std::sqrt(static_cast<double>(squares)));
}

const uint8_t* TextureOfType(int32_t textureType, const uint8_t* fallback) {
    switch (textureType) {
        case 1: return wallTextures.starsPixels;
        case 2: return wallTextures.dropsPixels;
        case 3: return wallTextures.hippertlPixels;
        case 4: return wallTextures.bumpyPixels;
        default: return fallback;  // chrome, whatever the piece was made with
    }
}

// Everything a fresh piece learns from its wall: its ends, its collision box (one unit wider on
// every side), its texture run from 0 to length / 50 and the texture of its type.
void SetUpPiece(WallPiece* piece, Vec2 start, Vec2 end, int32_t textureType) {
    piece->start = start;
    piece->end = end;
    piece->boxMinX = (start.x < end.x ? start.x : end.x) - 1.0f;
    piece->boxMinY = (start.y < end.y ? start.y : end.y) - 1.0f;
    piece->boxMaxX = (start.x > end.x ? start.x : end.x) + 1.0f;
    piece->boxMaxY = (start.y > end.y ? start.y : end.y) + 1.0f;
    piece->u0 = 0.0f;
    piece->u1 = PieceLength(start, end) / 50.0f;
    piece->texture = TextureOfType(textureType, piece->texture);
}

WallPiece* NewPiece(Vec2 start, Vec2 end, int32_t textureType) {
    WallPiece* piece = new WallPiece();
    SetUpPiece(piece, start, end, textureType);
    return piece;
}

void WidenBox(BspNode* node, float x, float y) {
    if (x > node->maxX) node->maxX = x;
    if (y > node->maxY) node->maxY = y;
    if (x < node->minX) node->minX = x;
    if (y < node->minY) node->minY = y;
}

void MergeBox(BspNode* node, const BspNode* child) {
    if (child->minX < node->minX) node->minX = child->minX;
    if (child->minY < node->minY) node->minY = child->minY;
    if (child->maxX > node->maxX) node->maxX = child->maxX;
    if (child->maxY > node->maxY) node->maxY = child->maxY;
}

}  // namespace

WallPiece::WallPiece()
    : start{0.0f, 0.0f},
      end{0.0f, 0.0f},
      boxMinX(0.0f),
      boxMinY(0.0f),
      boxMaxX(0.0f),
      boxMaxY(0.0f),
      u0(0.0f),
      u1(0.0f),
      texture(wallTextures.currentWallTexture),
      next(nullptr) {}

WallPiece::~WallPiece() {
    // Free the rest of the list one by one rather than by recursion.
    while (next != nullptr) {
        WallPiece* following = next;
        next = following->next;
        following->next = nullptr;
        delete following;
    }
}

void WallPiece::AppendPiece(Vec2 pieceStart, Vec2 pieceEnd, int32_t textureType) {
    WallPiece* piece = NewPiece(pieceStart, pieceEnd, textureType);
    piece->next = next;
    next = piece;
}

BspNode::BspNode()
    : maxX(0.0f),
      maxY(0.0f),
      minX(0.0f),
      minY(0.0f),
      linePoint{0.0f, 0.0f},
      lineNormal{0.0f, 0.0f},
      frontPieces(nullptr),
      backPieces(nullptr),
      front(nullptr),
      back(nullptr) {}

BspNode::~BspNode() {
    delete frontPieces;
    delete backPieces;
    delete front;
    delete back;
    frontPieces = nullptr;
    backPieces = nullptr;
    front = nullptr;
    back = nullptr;
}

void BspNode::InsertWall(float x1, float y1, float x2, float y2, int32_t textureType) {
    Vec2 first = {x1, y1};
    Vec2 second = {x2, y2};

    if (frontPieces == nullptr) {
        // The first wall to reach a node defines its line.
        float normalX = -(y2 - y1);
        float normalY = x2 - x1;
        lineNormal = {normalX, normalY};
        Normalize(lineNormal);
        linePoint = first;
        frontPieces = NewPiece(first, second, textureType);
        maxX = x1 > x2 ? x1 : x2;
        maxY = y1 > y2 ? y1 : y2;
        minX = x1 < x2 ? x1 : x2;
        minY = y1 < y2 ? y1 : y2;
        return;
    }

    int s1 = PointSide(first, linePoint, lineNormal);
    int s2 = PointSide(second, linePoint, lineNormal);
    int sideSum = s1 + s2;

    if (sideSum == 2 || sideSum == 1) {
        if (front == nullptr) front = new BspNode();
        front->InsertWall(x1, y1, x2, y2, textureType);
        return;
    }
    if (sideSum == -2 || sideSum == -4) {
        if (back == nullptr) back = new BspNode();
        back->InsertWall(x1, y1, x2, y2, textureType);
        return;
    }
    if (sideSum == 0) {
        // On the line: it faces the way of the node's first wall when it runs the same way.
        float q = (x2 - x1) * lineNormal.y - (y2 - y1) * lineNormal.x;
        if (q > 0.0f) {
            frontPieces->AppendPiece(first, second, textureType);
        } else if (backPieces != nullptr) {
            backPieces->AppendPiece(first, second, textureType);
        } else {
            backPieces = NewPiece(first, second, textureType);
        }
        WidenBox(this, x1, y1);
        WidenBox(this, x2, y2);
        return;
    }

    // sideSum -1: the wall crosses the line; cut it where it meets the line.
    float dx = x2 - x1;
    float dy = y2 - y1;
    float px = linePoint.x;
    float py = linePoint.y;
    float nx = lineNormal.x;
    float ny = lineNormal.y;
    float numerator = ((dx * y1 + dy * px) - dy * x1) - dx * py;
    float denominator = dx * nx + dy * ny;
    float t = numerator / denominator;
    Vec2 cut = {px - t * ny, py + t * nx};

    if (front == nullptr) front = new BspNode();
    if (back == nullptr) back = new BspNode();
    BspNode* firstSide = s1 == 1 ? front : back;
    BspNode* secondSide = s1 == 1 ? back : front;

    // A fragment the cut leaves without length is dropped.
    if (x1 != cut.x || y1 != cut.y) {
        firstSide->InsertWall(x1, y1, cut.x, cut.y, textureType);
    }
    if (x2 != cut.x || y2 != cut.y) {
        secondSide->InsertWall(cut.x, cut.y, x2, y2, textureType);
    }
}

void BspNode::FinishBounds() {
    if (front != nullptr) front->FinishBounds();
    if (back != nullptr) back->FinishBounds();
    // An empty node's zero box is merged like any other.
    if (front != nullptr) MergeBox(this, front);
    if (back != nullptr) MergeBox(this, back);
}

void BuildLevelTree() {
    for (const WallRecord& wall : LevelTable) {
        bspRoot.InsertWall(wall.x1, wall.y1, wall.x2, wall.y2, wall.textureType);
    }
    bspRoot.FinishBounds();
}
