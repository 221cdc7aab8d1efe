// X errors as the window goes.
#pragma once

// The game's answer to X errors, put in before SDL first opens the X display: SDL puts its own
// answer over it while its video runs, and back the one it found (this one) as it closes the
// display, reading what the X server still had to say. It ends the process as the X library's own
// answer does (exit code 1), but lets every error pass while the window is torn down. Where no X
// display is named, or the X library cannot be had, nothing is done.
void AnswerXErrorsBeforeSdl();

// Runs teardown (everything the window has let go, then SDL_Quit) with X errors let pass. The
// window may be gone before the game lets go of it (destroyed by another client, or by the server
// as the session ends), and SDL's X11 video keeps a second connection to the X server, on which it
// wakes its own wait for events: a wake-up sent as the window went away comes back as an error,
// read only when SDL closes that connection. The X library's default answer to an error is to end
// the process with exit code 1, so a game that ended cleanly would report a failure; with the
// window going away no X error can matter.
void TearDownLettingXErrorsPass(void (*teardown)());
