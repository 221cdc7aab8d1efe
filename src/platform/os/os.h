// What differs between the operating systems and compilers the game is built for, kept in one
// place: the kit, the framework and the back ends call these instead of system-specific calls.
#pragma once

#include <cstdint>
#include <string>

// The folder that holds the running program, without a trailing separator; "" when the system
// cannot tell.
std::string ExecutableDirectory();

// Makes stdout and stderr write their bytes exactly as given (Windows would otherwise put a
// carriage return before every line feed), so that a trace and its messages are the same on every
// system.
void UseBinaryStandardStreams();

// The full path of the running program and the part of the command line after the program's
// own name, as the system started the process; false where the system keeps no such line (there
// the program's main receives its words already split).
bool ProcessCommandLine(std::string* programPath, std::string* words);

// Creates path for writing, in binary mode, only when no file of that name exists: the file
// descriptor, or -1 with errno set (EEXIST when the name is taken).
int OpenNewFile(const char* path);

// Runs body(argc, argv) once in a child process with its output thrown away, and waits for it: the
// untimed warm-up pass of a timedemo. False where the system cannot run a function in a child
// (Windows), in which case nothing runs.
bool RunQuietlyInChild(int (*body)(int argc, char** argv), int argc, char** argv);

// Whether a and b are the same text when ASCII letters are compared without regard to case (the
// way the game matches its command-line switches).
bool EqualIgnoringCase(const char* a, const char* b);

// (2 * a * b + c) / (2 * c), rounded down, for a, b >= 0 and c > 0: a * b / c rounded half up.
// The product is formed in 128 bits, so it cannot overflow for any 64-bit a and b below 2^62.
int64_t MulDivRoundHalfUp(int64_t a, int64_t b, int64_t c);
