// Closing SDL on an X server.
#pragma once

// SDL_Quit, with X errors let pass while it runs. SDL's X11 video keeps a second connection to the
// X server, on which it wakes its own wait for events; a wake-up sent as the window went away
// comes back as an error, read only when SDL closes that connection, and the X library's default
// answer to an error is to end the process with exit code 1: a game that ended cleanly would
// report a failure. With the window gone no X error can matter. The handler before is put back
// afterwards, for a window opened again. Where SDL does not draw through X11, plain SDL_Quit.
void QuitSdlLettingXErrorsPass();
