// console_prompt.exe PROGRAM [WORDS]: a command prompt's stand-in, on a console of its own: starts
// PROGRAM with WORDS (the rest of its command line, as the prompt would pass it) and waits for it,
// as "start /wait" does, then prints "exit code N". Ctrl+C on the console is the program's alone:
// this one carries on and waits, as the prompt does. Exit code 1, saying so, when the program could
// not be started. Built with the Windows tests, run under Wine by the demo program's window test.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL WINAPI CarryOn(DWORD) { return TRUE; }

// The command line after this program's own name.
std::wstring AfterOwnName(const wchar_t* line) {
    bool quoted = false;
    for (; *line != L'\0' && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
        if (*line == L'"') quoted = !quoted;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

}  // namespace

int main() {
    std::wstring line = AfterOwnName(GetCommandLineW());
    // A handler of its own rather than the ignoring of Ctrl+C, which the program would inherit.
    SetConsoleCtrlHandler(CarryOn, TRUE);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (line.empty() ||
        !CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("cannot start the program (error %lu)\n", GetLastError());
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("exit code %lu\n", code);
    return 0;
}
