// What Explorer, the task bar and the loader read from the two Windows programs: the craft icon
// at every size from 16 to 256, the version (Properties, Details), the manifest (per-monitor DPI
// awareness, the current common controls, the supported systems, long paths) and which program
// opens a console. Read through the system's own resource calls, under Wine.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Program {
    const char* path;
    const char* description;
    WORD subsystem;  // the game and the demo program open no console; the replay tool is a console program
};

const Program programs[] = {
    {GAME_EXE, "Brindlemoor", IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {REPLAY_EXE, "Brindlemoor replay tool", IMAGE_SUBSYSTEM_WINDOWS_CUI},
    // No console of its own: a demo dropped on it or opened with it shows none; it writes to the
    // console it is started from, else into a box.
    {DEMO_EXE, "Brindlemoor demo program", IMAGE_SUBSYSTEM_WINDOWS_GUI},
};

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], int(wide.size())) - 1));
    return wide;
}

std::string VersionString(const std::vector<char>& info, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(info.data(), key.c_str(), &value, &length) || length == 0) return "(none)";
    return std::string(static_cast<const char*>(value));
}

#pragma pack(push, 2)
struct IconGroupEntry {  // one image in an icon group resource
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(ProgramResources, IconVersionManifestAndConsole) {
    for (const Program& program : programs) {
        SCOPED_TRACE(program.path);
        HMODULE module = LoadLibraryExW(Wide(program.path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << "cannot open the program";

        // The icon group: the sizes Windows picks from at every display scale.
        HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
        ASSERT_NE(group, nullptr) << "no icon";
        const BYTE* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
        const WORD count = *reinterpret_cast<const WORD*>(directory + 4);
        std::vector<int> sizes;
        for (WORD i = 0; i < count; ++i) {
            const IconGroupEntry& entry = reinterpret_cast<const IconGroupEntry*>(directory + 6)[i];
            sizes.push_back(entry.width == 0 ? 256 : entry.width);
            EXPECT_EQ(entry.bitCount, 32);
        }
        EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 128, 256}));
        // The one the system picks for a 32-pixel icon draws at 32 pixels, with its mask.
        for (int size : {16, 32, 48, 256}) {
            int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(directory), TRUE, size, size, LR_DEFAULTCOLOR);
            HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));  // RT_ICON
            ASSERT_NE(image, nullptr) << size;
            HICON icon = CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(module, image))),
                                                  SizeofResource(module, image), TRUE, 0x00030000, size, size,
                                                  LR_DEFAULTCOLOR);
            ASSERT_NE(icon, nullptr) << size;
            ICONINFO info;
            ASSERT_TRUE(GetIconInfo(icon, &info));
            BITMAP colour;
            GetObjectW(info.hbmColor, sizeof colour, &colour);
            EXPECT_EQ(colour.bmWidth, size);
            EXPECT_EQ(colour.bmHeight, size);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(icon);
        }

        // The manifest.
        HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
        ASSERT_NE(manifest, nullptr) << "no manifest";
        const std::string text(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                               SizeofResource(module, manifest));
        for (const char* wanted :
             {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
              "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<",
              "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
              "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
              "<requestedExecutionLevel level=\"asInvoker\""})
            EXPECT_NE(text.find(wanted), std::string::npos) << "the manifest lacks " << wanted;
        FreeLibrary(module);

        // The version, as Properties shows it.
        DWORD handle = 0;
        DWORD bytes = GetFileVersionInfoSizeW(Wide(program.path).c_str(), &handle);
        ASSERT_GT(bytes, 0u) << "no version information";
        std::vector<char> info(bytes);
        ASSERT_TRUE(GetFileVersionInfoW(Wide(program.path).c_str(), 0, bytes, info.data()));
        EXPECT_EQ(VersionString(info, "ProductName"), "Brindlemoor");
        EXPECT_EQ(VersionString(info, "FileDescription"), program.description);
        EXPECT_EQ(VersionString(info, "FileVersion"), PROJECT_VERSION);
        EXPECT_EQ(VersionString(info, "ProductVersion"), PROJECT_VERSION);
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        EXPECT_EQ(fixed->dwFileVersionMS, DWORD(PROJECT_VERSION_MAJOR << 16 | PROJECT_VERSION_MINOR));
        EXPECT_EQ(fixed->dwFileVersionLS, DWORD(PROJECT_VERSION_PATCH << 16));

        // Console or not: the subsystem in the program's header.
        std::ifstream in(program.path, std::ios::binary);
        std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(image.size(), sizeof(IMAGE_DOS_HEADER));
        const LONG header = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data())->e_lfanew;
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(image.data() + header);
        EXPECT_EQ(nt->OptionalHeader.Subsystem, program.subsystem);
    }
}

}  // namespace
