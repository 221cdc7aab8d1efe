// Turning a vector by an angle: (x, y) becomes (x*cos - y*sin, x*sin + y*cos), from the old
// components, in float; a positive angle turns left.
#pragma once

#include <cmath>

#include "world/game_state.h"

inline void Turn(Vec2& v, TurnRotation r) {
    const float x = v.x;
    const float y = v.y;
    v.x = x * r.cos - y * r.sin;
    v.y = x * r.sin + y * r.cos;
}

// The sine and cosine of angle in double, stored as float, then the float turn.
inline Vec2 Turned(Vec2 v, double angle) {
    Vec2 out = v;
    Turn(out, TurnRotation{static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))});
    return out;
}
