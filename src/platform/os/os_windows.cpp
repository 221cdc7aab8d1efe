// Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/os/os.h"

std::string ExecutableDirectory() {
    char exe[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    exe[length] = '\0';
    std::string dir(exe);
    size_t slash = dir.find_last_of("\\/");
    if (slash == std::string::npos) return std::string();
    dir.erase(slash);
    return dir;
}
