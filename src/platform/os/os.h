// What differs between the operating systems and compilers the game is built for, kept in one
// place: the kit, the framework and the devices call these instead of system-specific calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The folder that holds the running program, without a trailing separator; "" when the system
// cannot tell.
std::string ExecutableDirectory();

// Makes stdout and stderr write their bytes exactly as given (Windows would otherwise put a
// carriage return before every line feed), so that a trace and its messages are the same on every
// system.
void UseBinaryStandardStreams();

// Writes text and a line break to standard output and flushes it. A write there that fails (the
// reader of a pipe gone, a full disk) never ends the program: the first is told once on standard
// error, and false returned, as for every write after it.
bool PrintLine(const char* text);

// The tools' words where the player can read them, wherever the program was started from: to a
// console as the text they spell (on Windows through the console's UTF-16 calls, whatever its code
// page), to a pipe or a file as the UTF-8 bytes they are; and a program started with neither (on
// Windows from Explorer: double-clicked, a file dropped on it, a file type opened) shows what it
// wrote in a box titled boxTitle when it ends. Call it first in main, before any output; where a
// console takes UTF-8 as it is (POSIX, the web), it does nothing.
void ShowStandardStreams(const char* boxTitle);

// The full path of the running program and the part of the command line after the program's
// own name, as the system started the process; false where the system keeps no such line (there
// the program's main receives its words already split).
bool ProcessCommandLine(std::string* programPath, std::string* words);

// Creates path for writing, in binary mode, only when nothing of that name exists (a symbolic link
// there is never followed): the file descriptor, or -1 with errno set (EEXIST when the name is
// taken).
int OpenNewFile(const char* path);

// Moves the file from over to, replacing a file named to in one step: false with errno set.
bool ReplaceFileWith(const char* from, const char* to);

// Writes size bytes to file; false when any of them could not be written (errno says why). The
// bytes go in pieces the C runtime writes whole: handed one large block that fits only in part (a
// disk that fills up in its middle), the Windows runtime calls the failure "Invalid argument",
// where a piece that fails whole is told as the full disk it is.
bool WriteAll(std::FILE* file, const void* bytes, size_t size);

// Asks the system to put what was written to file (flushed) on the disk itself, so that a file
// given its name afterwards is never found empty after a power cut: false with errno set.
bool FlushToDisk(std::FILE* file);

// Moves the file from to the name to only when nothing has that name, in one step where the file
// system allows: false with errno set (EEXIST when the name is taken).
bool MoveFileToFreeName(const char* from, const char* to);

// Deletes the file at path (a UTF-8 path, as OpenFile takes): false with errno set.
bool RemoveFile(const std::string& path);

// A program that checks its own writes asks for their errors rather than for the system to stop it:
// a write past the largest file allowed, or into a pipe whose reader has gone (POSIX sends a signal
// that ends the process), fails and says why, as a full disk does.
void ReportFailedWrites();

// Files being written under a temporary name, which must not outlive the process: a stop request
// (SIGTERM, SIGINT, SIGHUP; Ctrl+C or the console closing on Windows) that ends a program which
// does not watch for them itself removes them before the process ends. TemporaryFileBegun returns
// the number to give TemporaryFileEnded once the file has its name or is gone (-1 when too many are
// open at once, and then that one is not removed on a stop).
int TemporaryFileBegun(const std::string& path);
void TemporaryFileEnded(int number);
// Removes every temporary file still being written: a program that watches for stop requests
// calls it before it ends.
void RemoveTemporaryFiles();

// Calls onStop(signal) on a thread of its own when the process is asked to stop from outside
// (SIGTERM, SIGINT, SIGHUP; Ctrl+C or the console closing on Windows). Call it before any other
// thread starts: the main thread and every thread after it no longer take those requests. False
// where the system cannot (the web build), in which case they act as before.
bool WatchStopRequests(void (*onStop)(int signal));
// Ends the process at once with exitCode, as onStop does once it has done its work: the other
// threads are not waited for and nothing left for the program's usual end runs, but what it wrote
// reaches the player first (on Windows the last of it still on its way to the console).
[[noreturn]] void EndProcessNow(int exitCode);
// Paths inside the program are UTF-8 text, whatever the system; these calls turn them into the
// system's own form (UTF-16 on Windows, where a path may also be longer than 260 characters).
// A path that is not valid UTF-8 names no file there.

// fopen with a UTF-8 path; mode is fopen's ("rb", "wb", ...). nullptr with errno set on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);

// What is at path, if anything; size is in bytes and only set for a regular file.
struct FileStatus {
    enum Kind { missing, regularFile, directory, other, symbolicLink } kind = missing;
    uint64_t size = 0;
};
// What path leads to, a symbolic link followed (so never link).
FileStatus StatusOf(const std::string& path);
// What the name path itself is: a symbolic link (or another reparse point on Windows) is a link,
// not what it points at.
FileStatus StatusOfEntry(const std::string& path);

// Up to size bytes from the start of the regular file at path, read without following a symbolic
// link or waiting on a FIFO: how many were read, or -1 when path is no regular file or cannot be
// read.
long ReadFileStart(const std::string& path, uint8_t* bytes, size_t size);

// The reason for the errno value error, in the same words on every system ("No space left on
// device"), which the C libraries of the systems word differently.
const char* ErrorText(int error);

// The separator between folders in the paths the player is shown: '\\' on Windows, '/' elsewhere.
#if defined(_WIN32)
constexpr char pathSeparator = '\\';
#else
constexpr char pathSeparator = '/';
#endif

// Where the last part of path (the file's own name) starts: after its last separator ('/', and
// '\\' or a drive's ':' on Windows); 0 when it has none.
size_t FileNameStart(const std::string& path);
// The longest name one folder entry may have, in bytes of UTF-8 (Windows counts 255 UTF-16 units,
// never fewer than the bytes).
constexpr size_t longestFileName = 255;

// The longest path the program has to hold, in UTF-8 bytes with its terminating NUL (Windows
// allows 32767 UTF-16 units, each at most three UTF-8 bytes).
constexpr size_t longestPathBytes = 32767 * 3 + 1;

// The program's arguments as UTF-8 text, for the tools: on Windows from the wide command line,
// split as the system splits one (main's own argv there is in the ANSI code page, which cannot
// hold every name); elsewhere argv as it stands.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The untimed warm-up pass of a timedemo, in a process of its own: starts this program again with
// the words argv (null-terminated, argv[0] the program's), marked in its environment as a quiet
// copy, its output thrown away, and waits for it to end. A fresh process, never a copy of this
// one's threads and locks. False where the system cannot start one (Windows, the web), in which
// case nothing runs; a system that cannot run the program's file again (an emulator's) starts a
// copy that ends at once. The copy ends when this process does (on Linux whatever ends it;
// elsewhere through EndChildProcess).
bool RunQuietCopy(char** argv);
// Whether this process is a quiet copy that RunQuietCopy started: it runs only the warm-up, and
// writes nothing it was asked to write (its output goes nowhere). A copy whose program has already
// ended ends here.
bool IsQuietCopy();
// Sends signal to the copy RunQuietCopy is waiting for, if any: a program that takes stop
// requests itself passes them on before it ends.
void EndChildProcess(int signal);

// Whether a and b are the same text when ASCII letters are compared without regard to case (the
// way the game matches its command-line switches).
bool EqualIgnoringCase(const char* a, const char* b);

// (2 * a * b + c) / (2 * c), rounded down, for a, b >= 0 and c > 0: a * b / c rounded half up.
// The product is formed in 128 bits, so it cannot overflow for any 64-bit a and b below 2^62.
int64_t MulDivRoundHalfUp(int64_t a, int64_t b, int64_t c);

// The player's pictures folder, where screenshots go: $XDG_PICTURES_DIR (from the environment or
// the user-dirs.dirs file), else ~/Pictures; the Pictures known folder on Windows. "" where the
// system has none.
std::string PicturesFolder();

// The folder of the player's settings: $XDG_CONFIG_HOME/brindlemoor (else ~/.config/brindlemoor);
// Brindlemoor in the roaming application data folder on Windows. "" where the system has none
// (the page keeps its settings in the browser's local storage: settings_store.h).
std::string SettingsFolder();

// Creates the folder path and any missing folders above it; true when it exists afterwards, else
// false with the reason's errno value in *error (when given).
bool MakeFolders(const std::string& path, int* error = nullptr);
