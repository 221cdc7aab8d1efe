// The two readers of the maze tree: the back-to-front wall walk of every frame, with the view
// wedge culling, and the collision test of every logic step.
#include "maze/level_tree.h"
#include "maze/wall_textures.h"
#include "world/play_events.h"

namespace {

// Whether the node's box lies wholly outside the view edge with outward normal `edge`: every
// corner, taken in a fixed order, on or beyond the edge line. The first corner inside settles it.
bool OutsideEdge(const BspNode* node, Vec2 edge) {
    const Vec2 corners[4] = {
        {node->minX, node->minY},
        {node->minX, node->maxY},
        {node->maxX, node->maxY},
        {node->maxX, node->minY},
    };
    Vec2 eye = player.position;
    for (const Vec2& corner : corners) {
        float e = (corner.x - eye.x) * edge.x + (corner.y - eye.y) * edge.y;
        if (e < 0.0f) {
            return false;
        }
    }
    return true;
}

void DrawPieces(BspNode* node, const WallPiece* piece) {
    for (; piece != nullptr; piece = piece->next) {
        wallTextures.currentWallTexture = piece->texture;
        Vec2 start = piece->start;
        Vec2 end = piece->end;
        node->DrawWallPiece(start, end, piece->u0, piece->u1);
    }
}

// The exit walls are the ones drawn with the star texture.
void TouchPiece(const WallPiece* piece) {
    if (piece->texture != wallTextures.starsPixels) {
        playEvents.wallTouched();
    } else {
        playEvents.exitWallTouched(session.exitUnlocked != 0);
    }
}

// Far side first, then the pieces on the line that face the eye, then the near side.
void Walk(BspNode* node) {
    while (node != nullptr) {
        if (OutsideEdge(node, player.leftEdgeNormal) || OutsideEdge(node, player.rightEdgeNormal)) {
            return;
        }
        if (PointSide(player.position, node->linePoint, node->lineNormal) == 1) {
            if (node->back != nullptr) Walk(node->back);
            DrawPieces(node, node->frontPieces);
            node = node->front;
        } else {
            if (node->front != nullptr) Walk(node->front);
            DrawPieces(node, node->backPieces);
            node = node->back;
        }
    }
}

}  // namespace

void BspNode::DrawWalls() {
    BeginWallSpans();
    Walk(this);
    FinishWallSpans();
}

void BspNode::CheckWallCollision() {
    BspNode* node = this;
    while (node != nullptr) {
        if (PointSide(player.position, node->linePoint, node->lineNormal) == -2) {
            node = node->back;
            continue;
        }
        double d = (static_cast<double>(player.position.y) - node->linePoint.y) * node->lineNormal.y +
                   (static_cast<double>(player.position.x) - node->linePoint.x) * node->lineNormal.x;
        if (d < 1.0) {
            // Every piece of the node is tested against the position read here, even after a
            // touch has reset the game: where two pieces meet, both can report a touch, one after
            // the other.
            float px = player.position.x;
            float py = player.position.y;
            for (const WallPiece* piece = node->frontPieces; piece != nullptr; piece = piece->next) {
                if (piece->boxMinX < px && px < piece->boxMaxX && piece->boxMinY < py && py < piece->boxMaxY) {
                    TouchPiece(piece);
                }
            }
        }
        node = node->front;
    }
}
