// Object projection and drawing: each triangle is moved into the world, turned into view
// coordinates, clipped against the near plane, projected and flat-shaded; an object's faces are
// then painted far to near as vertical spans, one column at a time, behind one depth per object.
#include "objects/scene_object.h"

#include <cmath>

#include "world/game_state.h"
#include "world/view_geometry.h"

namespace {

constexpr int lastColumn = screenWidth - 1;
constexpr int lastRow = screenHeight - 1;

// A point in view coordinates: depth along the heading, lateral (scaled) and height from the eye.
struct ViewPoint {
    float d;
    float l;
    float z;
};

Point3 Cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Point3 Difference(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Sum of squares in float, the root in double rounded to float.
float Length(const Point3& a) {
    float squares = a.x * a.x + a.y * a.y + a.z * a.z;
    return static_cast<float>(std::sqrt(static_cast<double>(squares)));
}

Point3 Scaled(const Point3& a, float length) { return {a.x / length, a.y / length, a.z / length}; }

ViewPoint ToView(float x, float y, float z) {
    float dx = x - player.position.x;
    float dy = y - player.position.y;
    float d = dx * player.heading.x + dy * player.heading.y;
    float l = (dx * player.heading.y - dy * player.heading.x) * player.projectionScale;
    return {d, l, z};
}

// The point at t of the way from a to b, all three coordinates.
ViewPoint Toward(const ViewPoint& a, const ViewPoint& b, float t) {
    return {a.d + t * (b.d - a.d), a.l + t * (b.l - a.l), a.z + t * (b.z - a.z)};
}

ScreenVertex Project(const ViewPoint& p) {
    float sx = player.halfWidth + player.halfWidth * (p.l / p.d);
    float sy = player.halfHeight - player.halfHeight * (p.z / p.d);
    return {TruncToInt32(sx), TruncToInt32(sy)};
}

// How many shades below the brightest a face is, by how squarely it faces the view. Bands compared
// in double. A value outside -1..1 goes to the nearest end band; a value that is not a number
// (a face with no usable normal) is drawn in the darkest shade, like a face turned away.
int ShadeSteps(float shade) {
    double s = static_cast<double>(shade);
    if (s >= 0.8) {
        return 0;  // including anything above 1
    }
    if (s >= 0.6) {
        return 1;
    }
    if (s >= 0.3) {
        return 2;
    }
    if (s >= -0.1) {
        return 3;
    }
    return 4;  // below -0.1, below -1 and not a number
}

}  // namespace

void SceneObject::ProjectTriangle(int32_t i) {
    const MeshTriangle& triangle = triangles[i];
    Point3 world[3];
    for (int v = 0; v < 3; ++v) {
        const Point3& p = triangle.p[v];
        world[v].x = p.x * cosAngle - p.y * sinAngle + location.x;
        world[v].y = p.x * sinAngle + p.y * cosAngle + location.y;
        world[v].z = p.z - eyeHeight;
    }

    // A triangle with two coincident corners has no normal and no area: it gets a zero normal and
    // no face. It still re-evaluates the anchor below like any other triangle, so the object's
    // anchor does not depend on whether its last triangle is degenerate.
    Point3 edge1 = Difference(world[1], world[0]);
    Point3 edge2 = Difference(world[2], world[0]);
    float length1 = Length(edge1);
    float length2 = Length(edge2);
    bool degenerate = length1 == 0.0f || length2 == 0.0f ||
                      (world[1].x == world[2].x && world[1].y == world[2].y && world[1].z == world[2].z);
    Point3 normal = {0.0f, 0.0f, 0.0f};
    if (!degenerate) {
        int32_t half = triangleCount / 2;
        if (kind == Target) {
            normal = Cross(Scaled(edge1, length1), Scaled(edge2, length2));
        } else if (i < half) {
            normal = Cross(Scaled(edge2, length2), Scaled(edge1, length1));
        } else {
            // The second half of an hourglass mirrors the first across eye height.
            normal = normals[i - half];
        }
    }
    normals[i] = normal;

    ViewPoint unclipped[3];
    for (int v = 0; v < 3; ++v) {
        unclipped[v] = ToView(world[v].x, world[v].y, world[v].z);
    }
    ViewPoint anchor = ToView(location.x, location.y, location.z);

    // The vertices in front first in triangle order, then those behind in reverse order. A depth
    // that fails the comparison (not a number) counts as behind.
    ViewPoint list[3];
    int front = 0;
    for (int v = 0; v < 3; ++v) {
        if (unclipped[v].d >= nearPlaneDepth) {
            list[front++] = unclipped[v];
        }
    }
    int next = front;
    for (int v = 2; v >= 0; --v) {
        if (!(unclipped[v].d >= nearPlaneDepth)) {
            list[next++] = unclipped[v];
        }
    }
    int behind = 3 - front;
    if (behind == 3) {
        anchorVisible = 0;
        return;
    }
    anchorVisible = 1;

    ViewPoint clipped[2][3];
    int clippedCount = 0;
    if (behind == 0) {
        clipped[0][0] = unclipped[0];
        clipped[0][1] = unclipped[1];
        clipped[0][2] = unclipped[2];
        clippedCount = 1;
    } else if (behind == 1) {
        ViewPoint f0 = list[0];
        ViewPoint f1 = list[1];
        ViewPoint b = list[2];
        if (f0.d < f1.d) {
            ViewPoint swap = f0;
            f0 = f1;
            f1 = swap;
        }
        float t = (nearPlaneDepth - b.d) / (f0.d - b.d);
        ViewPoint q = Toward(b, f0, t);
        float tPrime = (nearPlaneDepth - b.d) / (f1.d - b.d);
        ViewPoint bPrime = Toward(b, f1, tPrime);
        clipped[0][0] = f0;
        clipped[0][1] = bPrime;
        clipped[0][2] = q;
        clipped[1][0] = f0;
        clipped[1][1] = bPrime;
        clipped[1][2] = f1;
        clippedCount = 2;
    } else {
        ViewPoint f = list[0];
        ViewPoint b1 = list[1];
        ViewPoint b2 = list[2];
        if (b1.d < b2.d) {
            ViewPoint swap = b1;
            b1 = b2;
            b2 = swap;
        }
        float t1 = (nearPlaneDepth - f.d) / (b1.d - f.d);
        float t2 = (nearPlaneDepth - f.d) / (b2.d - f.d);
        clipped[0][0] = f;
        clipped[0][1] = Toward(f, b1, t1);
        clipped[0][2] = Toward(f, b2, t2);
        clippedCount = 1;
    }

    float shade = normal.x * player.heading.x + normal.y * player.heading.y;
    uint8_t colour = static_cast<uint8_t>(baseColour - ShadeSteps(shade));

    // The painter's key comes from the whole triangle, so both halves of a split share it.
    float centreD = (unclipped[0].d + unclipped[1].d + unclipped[2].d) / 3.0f;
    float centreL = (unclipped[0].l + unclipped[1].l + unclipped[2].l) / 3.0f;
    float centreZ = (unclipped[0].z + unclipped[1].z + unclipped[2].z) / 3.0f;
    float key = centreD * centreD + centreL * centreL + centreZ * centreZ;

    if (!degenerate) {
        for (int f = 0; f < clippedCount; ++f) {
            if (faceCount >= meshCapacity) {
                break;  // the face table is full; further faces are dropped
            }
            for (int v = 0; v < 3; ++v) {
                faces[faceCount].v[v] = Project(clipped[f][v]);
            }
            faceColours[faceCount] = colour;
            faceKeys[faceCount] = key;
            ++faceCount;
        }
    }

    // The anchor is not clipped: at depth 0 it has no finite projection and fails the test; row 479
    // is excluded.
    float anchorSx = player.halfWidth + player.halfWidth * (anchor.l / anchor.d);
    float anchorSy = player.halfHeight - player.halfHeight * (anchor.z / anchor.d);
    if (anchorSx >= 0.0f && anchorSx < static_cast<float>(screenWidth) && anchorSy >= 0.0f &&
        anchorSy < static_cast<float>(lastRow)) {
        anchorX = static_cast<int32_t>(anchorSx);
        anchorY = static_cast<int32_t>(anchorSy);
    } else {
        anchorVisible = 0;
    }
}

void SceneObject::DrawFaces() {
    // Largest key first, stable among equal keys.
    for (int32_t i = faceCount - 2; i >= 0; --i) {
        for (int32_t j = i; j <= faceCount - 2; ++j) {
            if (faceKeys[j] < faceKeys[j + 1]) {
                ScreenTriangle face = faces[j];
                faces[j] = faces[j + 1];
                faces[j + 1] = face;
                uint8_t colour = faceColours[j];
                faceColours[j] = faceColours[j + 1];
                faceColours[j + 1] = colour;
                float key = faceKeys[j];
                faceKeys[j] = faceKeys[j + 1];
                faceKeys[j + 1] = key;
            }
        }
    }

    for (int32_t f = 0; f < faceCount; ++f) {
        // Corners by x, smallest first, keeping the face order among equal x.
        ScreenVertex v0 = faces[f].v[0];
        ScreenVertex v1 = faces[f].v[1];
        ScreenVertex v2 = faces[f].v[2];
        if (v1.x < v0.x) {
            ScreenVertex swap = v0;
            v0 = v1;
            v1 = swap;
        }
        if (v2.x < v1.x) {
            ScreenVertex swap = v1;
            v1 = v2;
            v2 = swap;
            if (v1.x < v0.x) {
                swap = v0;
                v0 = v1;
                v1 = swap;
            }
        }
        if (v2.x == v0.x) {
            continue;  // a single column: not drawn
        }
        uint8_t colour = faceColours[f];
        float longSlope = static_cast<float>(v2.y - v0.y) / static_cast<float>(v2.x - v0.x);

        // The two parts: from corner 0 to corner 1 and from corner 1 to corner 2, each against the
        // long edge from 0 to 2. Column x1 is filled by both with the same span.
        for (int part = 0; part < 2; ++part) {
            ScreenVertex a = part == 0 ? v0 : v1;
            ScreenVertex b = part == 0 ? v1 : v2;
            if (b.x == a.x || a.x > lastColumn || b.x < 0) {
                continue;
            }
            float shortSlope = static_cast<float>(b.y - a.y) / static_cast<float>(b.x - a.x);
            int first = a.x < 0 ? 0 : a.x;
            int last = b.x > lastColumn ? lastColumn : b.x;
            for (int c = first; c <= last; ++c) {
                float yLong = static_cast<float>(v0.y) + longSlope * static_cast<float>(c - v0.x);
                float yShort = static_cast<float>(a.y) + shortSlope * static_cast<float>(c - a.x);
                float top = yLong < yShort ? yLong : yShort;
                float bottom = yLong < yShort ? yShort : yLong;
                if (top < 0.0f) {
                    top = 0.0f;
                }
                if (bottom > static_cast<float>(lastRow)) {
                    bottom = static_cast<float>(lastRow);
                }
                if (top > static_cast<float>(lastRow) || bottom < 0.0f) {
                    continue;
                }
                // One depth for the whole object: hidden or shown column by column.
                if (depth <= columnDepth[c]) {
                    int rowEnd = static_cast<int>(bottom);
                    uint8_t* pixel = frameBuffer + static_cast<int>(top) * screenPitch + c;
                    for (int row = static_cast<int>(top); row <= rowEnd; ++row) {
                        *pixel = colour;
                        pixel += screenPitch;
                    }
                    columnDepth[c] = depth;
                    columnOwner[c] = id;
                }
            }
        }
    }
}
