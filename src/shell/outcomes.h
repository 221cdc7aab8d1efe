// What a touch found by the wall walk or the object update leads to.
#pragma once

// Points the maze's and the objects' reports at the shell's answers: a wall, a target or the
// guardian gives the retry picture and a new attempt; an unlocked exit wall the end picture; a
// locked one the retry picture, which starts the new attempt itself.
void AnswerPlayEvents();
