// The Windows process entry as Windows starts a program: one raw command line in, the game's
// argument list out (the program's full path, then the words as the game splits them). Each row
// starts the probe with its command line exactly as written.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_system.h"

namespace {

using Words = std::vector<std::string>;

// What the probe printed for this command line: its count line, "[word]" lines, the end line.
std::string RunProbe(const std::string& commandLine, const std::string& folder) {
    const std::string outPath = folder + "/probe.out";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process = {};
    // The line as UTF-16, the way Windows keeps it, from its UTF-8 here.
    std::wstring line(commandLine.size() + 1, L'\0');
    line.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, commandLine.c_str(), -1, &line[0], int(line.size()))));
    const std::wstring probe = std::filesystem::u8path(COMMAND_LINE_PROBE).wstring();
    BOOL started = CreateProcessW(probe.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process);
    const DWORD error = GetLastError();
    CloseHandle(out);
    if (!started) return "not started (error " + std::to_string(error) + ")";
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream in(outPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string printed = text.str();  // the probe's stdout ends its lines with \r\n
    printed.erase(std::remove(printed.begin(), printed.end(), '\r'), printed.end());
    return printed;
}

std::string Expected(const std::string& programPath, const Words& words) {
    std::string text = std::to_string(words.size() + 1) + "\n[" + programPath + "]\n";
    for (const std::string& word : words) text += "[" + word + "]\n";
    return text + "end\n";
}

struct EntryCase {
    const char* name;
    std::string afterProgram;  // the command line after the program's name
    Words words;
};

TEST(ProcessEntry, BuildsTheGamesArgumentsFromTheRawCommandLine) {
    const std::string folder = MakeTemporaryFolder("bm-entry");
    char path[MAX_PATH];
    ASSERT_GT(GetFullPathNameA(COMMAND_LINE_PROBE, MAX_PATH, path, nullptr), 0u);
    const std::string fullPath = path;
    const std::string long300 = std::string(300, 'x');
    // clang-format off
    const EntryCase cases[] = {
        {"no words", "", {}},
        {"switches in any case", " -NoVga -nolinear", {"-NoVga", "-nolinear"}},
        {"tabs and runs of blanks", "\t-novbe   \t -novbeaf  ", {"-novbe", "-novbeaf"}},
        {"quotes and an empty word", " \"two words\" \"\" x\"y z\"", {"two words", "", "xy z"}},
        {"backslashes are plain characters", " C:\\games\\ a\\\"b c\"", {"C:\\games\\", "a\\b c"}},
        {"past 18 words", " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18"}},
        {"past 511 characters", " " + long300 + " " + long300, {long300, std::string(210, 'x')}},
        // Words outside the ANSI code page reach the game as UTF-8 (Łukasz, 張, Ωμέγα x).
        {"words in several scripts", " \xC5\x81ukasz \xE5\xBC\xB5 \"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 x\"",
         {"\xC5\x81ukasz", "\xE5\xBC\xB5", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 x"}},
    };
    // clang-format on
    // However the program was named (quoted with a blank-free path, or bare), the game sees its
    // full path, and the words are counted from after the name.
    for (const std::string& programName : {std::string("\"") + COMMAND_LINE_PROBE + "\"", std::string("probe")}) {
        for (const EntryCase& c : cases) {
            EXPECT_EQ(RunProbe(programName + c.afterProgram, folder), Expected(fullPath, c.words))
                << c.name << ", program named " << programName;
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
