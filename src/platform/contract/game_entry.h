// The game's entry point and the hook the programs around it hear its end with: what an
// executable's main hands the framework (RunGame, framework.h), and the framework the host.
#pragma once

// The game's own main: start-up and the main loop. Returns the process's exit code.
typedef int (*GameEntry)(int argc, char** argv);

// Called once when the game ends, by any path (the main loop over, ExitGame, the close box or the
// end of a script while a picture waits, a fatal error), with the exit code; returns the exit code
// to end with (a fatal error ends with 1 whatever it returns). For the programs around the game:
// demo recording and outcome checks. Null for none.
typedef int (*GameEndHook)(int exitCode);
