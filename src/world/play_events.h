// What the maze and the objects report while the game runs. The shell, which owns the game's flow,
// fills these in at start-up; the wall walk and the object update call them exactly where they
// find the touch and then carry on with whatever state the answer left behind (a picture shown,
// the game reset).
#pragma once

struct PlayEvents {
    void (*wallTouched)();                    // a plain wall
    void (*exitWallTouched)(bool unlocked);   // an exit wall, with the exits locked or unlocked
    void (*objectTouched)();                  // a target or the guardian
};

// Until the shell sets them, every report is ignored.
extern PlayEvents playEvents;
