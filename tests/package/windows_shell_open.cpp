// windows_shell_open.exe TITLE FILE [PARAMETERS]: opens FILE as Explorer does when the player
// double-clicks it (a program, or a document through its file type; PARAMETERS as Explorer passes a
// file dropped on a program), from a program without a console, so that what starts has none
// either. Then waits, up to three minutes, for a box titled TITLE from the program started, prints
// its text, presses its OK, and prints the program's exit code:
//   box: TEXT...
//   exit: N
// Exit code 0 when the box came and the program ended; 1 with a line saying what did not happen.
// Built with the Windows tests, run under Wine by the installer's test.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

void Say(const std::wstring& text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &utf8[0], bytes, nullptr, nullptr);
    utf8 += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &written, nullptr);
}

struct Search {
    DWORD process;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK LookAt(HWND window, LPARAM context) {
    Search* search = reinterpret_cast<Search*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (owner == search->process && IsWindowVisible(window) && lstrcmpW(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr || count < 3) {
        Say(L"usage: windows_shell_open.exe TITLE FILE [PARAMETERS]");
        return 1;
    }
    SHELLEXECUTEINFOW open = {};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    open.lpFile = argv[2];
    // A file dropped on a program is passed to it in double quotes, as Explorer does.
    const std::wstring dropped = count > 3 ? L"\"" + std::wstring(argv[3]) + L"\"" : std::wstring();
    open.lpParameters = count > 3 ? dropped.c_str() : nullptr;
    open.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&open) || open.hProcess == nullptr) {
        Say(L"not opened: error " + std::to_wstring(GetLastError()));
        return 1;
    }
    Search search{GetProcessId(open.hProcess), argv[1], nullptr};
    for (int tenth = 0; tenth < 1800 && search.found == nullptr; ++tenth) {
        if (WaitForSingleObject(open.hProcess, 100) == WAIT_OBJECT_0) break;
        EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
    }
    if (search.found == nullptr) {
        DWORD code = 0;
        GetExitCodeProcess(open.hProcess, &code);
        Say(L"no box titled " + std::wstring(argv[1]) + L" (the program ended with " + std::to_wstring(code) + L")");
        return 1;
    }
    // The box's text is its static control, 0xFFFF.
    wchar_t text[4096] = {};
    GetDlgItemTextW(search.found, 0xFFFF, text, 4096);
    Say(std::wstring(L"box: ") + text);
    PostMessageW(search.found, WM_COMMAND, IDOK, 0);
    if (WaitForSingleObject(open.hProcess, 30000) != WAIT_OBJECT_0) {
        Say(L"the program did not end when its box was closed");
        return 1;
    }
    DWORD code = 0;
    GetExitCodeProcess(open.hProcess, &code);
    Say(L"exit: " + std::to_wstring(code));
    return 0;
}
