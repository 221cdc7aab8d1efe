// What the tests need from the system, the same on Linux and on Windows.
#pragma once

#include <string>
#include <vector>

// A new empty folder under the system's temporary folder, its name starting with prefix. Ends the
// test program with a message when none can be made.
std::string MakeTemporaryFolder(const std::string& prefix);

// The whole of the file at path, byte for byte; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Sets an environment variable of this process; a null value removes it.
void SetEnvironment(const char* name, const char* value);

// Runs args[0] with the words args[1...] in workDir, its stdout and stderr written to the two
// files, and waits for it. BRINDLEMOOR_ROOT is left out of its environment. fileSizeLimit above 0
// limits the size of every file it writes, in bytes (where the system has such a limit: not on
// Windows). Returns its exit code, 128 + the signal where one ended it, or -1 when it could not be
// started.
int RunProgram(const std::vector<std::string>& args, const std::string& workDir, const std::string& outPath,
               const std::string& errPath, long fileSizeLimit = 0);
