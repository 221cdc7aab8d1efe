// Filled outlines for the craft and the title pictures: even-odd inside test and ellipses.
#pragma once

#include <cmath>
#include <vector>

struct Point {
    double x, y;
};

// Counts the edges a ray toward larger x crosses; an odd count means inside. An empty outline
// gives false.
inline bool InsidePolygon(const std::vector<Point>& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // Only edges with ends on opposite sides of y reach the division, so b.y - a.y is not zero
        // there.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

inline std::vector<Point> EllipseOutline(double cx, double cy, double rx, double ry) {
    std::vector<Point> pts;
    for (int k = 0; k < 48; k++) {
        double a = 6.283185307179586 * k / 48.0;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}
