// What the systems' own files give the parts every system shares, inside os/ only.
#pragma once

// Makes a stop request that ends the process remove the temporary files first, where the program
// has not taken stop requests over itself (once; later calls do nothing).
void ArrangeTemporaryRemovalOnStop();

#if !defined(_WIN32)
// Removes every temporary file from inside a signal handler.
void RemoveTemporaryFilesFromHandler();
#endif
