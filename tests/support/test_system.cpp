/*
 * Gives the tests temporary folders, whole-file reads, environment changes and child processes;
 * the last two are written once for Windows and once for POSIX systems. RunProgram sends the
 * child's output to two files, which ReadWholeFile can fetch afterwards, so no pipe has to be
 * emptied while the child runs. Both versions keep BRINDLEMOOR_ROOT from the child, but the
 * Windows one takes it out of this process for a moment, so its calls must not overlap. RunProgram
 * reports trouble through its return value, while MakeTemporaryFolder ends the program.
 */
#include "test_system.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MakeTemporaryFolder(const std::string& prefix) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    std::random_device seed;
    // The clock is mixed in because random_device may give the same numbers in every run on some
    // systems.
    std::mt19937_64 random(seed() ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Another round is only for a name already taken; a real error ends the loop at once and is
    // the one reported below.
    for (int attempt = 0; attempt < 100 && !error; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "-%016llx", static_cast<unsigned long long>(random()));
        fs::path folder = base / (prefix + name);
        // create_directory says false, without an error, when the folder was already there.
        if (fs::create_directory(folder, error)) return folder.generic_string();
    }
    std::fprintf(stderr, "cannot make a temporary folder for the tests: %s\n", error.message().c_str());
    // With the main of test_main.cpp, an exit inside a running test passes through its atexit
    // handler, which reports that test and changes the code to 1.
    std::exit(3);
}

#if defined(_WIN32)

void SetEnvironment(const char* name, const char* value) {
    // An empty value removes the variable on Windows; SetEnvironmentVariable can keep one empty.
    _putenv_s(name, value != nullptr ? value : "");
    SetEnvironmentVariableA(name, value);
}

namespace {

// One word of a command line, quoted the way the C runtime splits it back into argv.
std::string Quoted(const std::string& word) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote, so they are held back and counted. One
        // backslash and a quote become 1 * 2 + 1 = 3 backslashes and the quote.
        if (c == '"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Doubled, because the closing quote follows: a word ending in one backslash would otherwise
    // escape it and run into the next word.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

HANDLE OpenForChild(const std::string& path) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, const std::string& workDir, const std::string& outPath,
               const std::string& errPath, long /*fileSizeLimit: Windows has no such limit*/) {
    if (args.empty()) return -1;
    std::string line;
    for (const std::string& word : args) line += (line.empty() ? "" : " ") + Quoted(word);
    HANDLE out = OpenForChild(outPath);
    HANDLE err = OpenForChild(errPath);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    // The child inherits this environment, so the artwork root is taken out of it for the moment.
    char saved[32768];
    // The length is 0 when the variable is not set, and the size needed when the buffer is too
    // small; in both cases saved holds nothing to put back.
    DWORD savedLength = GetEnvironmentVariableA("BRINDLEMOOR_ROOT", saved, sizeof saved);
    SetEnvironmentVariableA("BRINDLEMOOR_ROOT", nullptr);
    BOOL started = CreateProcessA(args[0].c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, workDir.c_str(),
                                  &startup, &process);
    if (savedLength > 0 && savedLength < sizeof saved) SetEnvironmentVariableA("BRINDLEMOOR_ROOT", saved);
    CloseHandle(out);
    CloseHandle(err);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

#else

void SetEnvironment(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

int RunProgram(const std::vector<std::string>& args, const std::string& workDir, const std::string& outPath,
               const std::string& errPath, long fileSizeLimit) {
    if (args.empty()) return -1;
    std::vector<std::string> words = args;
#ifdef BRINDLEMOOR_TEST_EMULATOR
    // The emulator becomes argv[0], the program that execv starts, and the program under test
    // becomes its first argument.
    words.insert(words.begin(), BRINDLEMOOR_TEST_EMULATOR);
#endif
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The child changes folder before it opens anything, so relative output paths, and a
        // relative program path, count from workDir.
        if (chdir(workDir.c_str()) != 0) _exit(126);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        unsetenv("BRINDLEMOOR_ROOT");
        // The limit also covers the two output files. A write beyond it raises SIGXFSZ, which ends
        // a program that does not handle it and comes back as 128 + the signal.
        if (fileSizeLimit > 0) {
            const struct rlimit limit = {rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the atexit handlers and stdio buffers that
        // the child inherited from the test program.
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif
