// What the maze and the objects report while the game runs. The shell, which owns the game's flow,
// fills these in at start-up; the wall walk and the object update call them exactly where they
// find the touch and then carry on with whatever state the answer left behind (a picture shown,
// the game reset).
#pragma once

#include <cstdint>

struct PlayEvents {
    void (*wallTouched)();                   // a plain wall
    void (*exitWallTouched)(bool unlocked);  // an exit wall, with the exits locked or unlocked
    void (*objectTouched)();                 // a target or the guardian
};

// Until the shell sets them, every report is ignored.
extern PlayEvents playEvents;

// The pictures that wait for a key.
enum class Picture { Title, Retry, End };

// What the player does and meets, told as it happens, in that order, to whoever listens (the
// sound). Telling changes nothing in the game. A place on the screen is the column (0..639) of
// the object's anchor and its depth; what happens at the craft itself is told at the centre
// column and depth 0.
struct PlayNews {
    void (*targetDestroyed)(int32_t column, uint32_t depth);
    void (*craftShot)(int32_t column, uint32_t depth);  // a target's shot hit the craft
    void (*pickupCollected)(int32_t column, uint32_t depth);
    void (*guardianHit)(int32_t column, uint32_t depth);
    void (*guardianDestroyed)(int32_t column, uint32_t depth);  // and the exits open
    void (*crashed)();                                          // into a wall, a target or the guardian
    void (*shotDown)();                                         // the energy ran out
    void (*pictureShown)(Picture picture);
    void (*mipSwitched)(bool mipMapped);
    void (*firingChanged)(bool firing);
};

// Until someone listens, nothing is told.
extern PlayNews playNews;
