// Files reached through the system layer by their UTF-8 names: folders named in several scripts
// and paths deeper than 260 characters (Windows' old limit) are read, written and found, under the
// names the player sees (checked with the standard library's own listing, not by reading back
// through the same calls, which would hide a name mangled on the way in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "platform/contract/kit.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "platform/scripts/script.h"
#include "platform/scripts/script_recorder.h"
#include "test_system.h"

namespace {

namespace fs = std::filesystem;

const std::string manyScripts =
    "\xC5\x81ukasz \xE5\xBC\xB5 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1";  // Łukasz 張 Ωμέγα

// Folders under a fresh temporary folder, made with the standard library from their UTF-8 names.
class OsPaths : public testing::Test {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(Extended(base), ignored);
    }
    std::string MakeFolder(const std::string& relative) {
        const std::string folder = base + "/" + relative;
        std::error_code error;
        fs::create_directories(Extended(folder), error);
        EXPECT_FALSE(error) << "cannot make the test's folder: " << error.message();
        return folder;
    }
    // The names in folder, as UTF-8 (on Windows from the system's own listing: the standard
    // library's lists the current folder instead of one this deep).
    static std::vector<std::string> NamesIn(const std::string& folder) {
        std::vector<std::string> names;
#if defined(_WIN32)
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((Extended(folder) / L"*").c_str(), &found);
        EXPECT_NE(search, INVALID_HANDLE_VALUE) << "cannot list " << folder;
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.push_back(fs::path(name).u8string());
        } while (FindNextFileW(search, &found));
        FindClose(search);
#else
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename().u8string());
        EXPECT_FALSE(error) << "cannot list " << folder << ": " << error.message();
#endif
        return names;
    }
    // The standard library's own calls on Windows stop at 260 characters unless the path has the
    // extended-length prefix.
    static fs::path Extended(const std::string& path) {
#if defined(_WIN32)
        std::string full = fs::absolute(fs::u8path(path)).u8string();
        for (char& c : full)
            if (c == '/') c = '\\';
        return fs::u8path("\\\\?\\" + full);
#else
        return fs::u8path(path);
#endif
    }
    const std::string base = MakeTemporaryFolder("bm-paths");
};

struct PathCase {
    const char* name;
    std::string folder;  // under the temporary folder
};

std::string DeepFolder() {
    std::string folder = manyScripts;
    while (folder.size() < 300) folder += "/" + std::string(60, 'd');
    return folder;
}

const PathCase pathCases[] = {
    {"plain", "Brindlemoor"},
    {"several scripts", "Games/" + manyScripts + "/Brindlemoor"},
    {"deeper than 260 characters", DeepFolder()},
};

TEST_F(OsPaths, FilesAreWrittenReadAndFoundUnderTheirOwnNames) {
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.name);
        const std::string folder = MakeFolder(c.folder);
        const std::string file = folder + "/" + manyScripts + ".demo";

        std::FILE* out = OpenFile(file, "wb");
        ASSERT_NE(out, nullptr) << "cannot create " << file;
        EXPECT_EQ(std::fwrite("tick 3\n", 1, 7, out), 7u);
        EXPECT_EQ(std::fclose(out), 0);
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{manyScripts + ".demo"});

        FileStatus status = StatusOf(file);
        EXPECT_EQ(status.kind, FileStatus::regularFile);
        EXPECT_EQ(status.size, 7u);
        EXPECT_EQ(StatusOf(folder).kind, FileStatus::directory);
        EXPECT_EQ(StatusOf(folder + "/missing").kind, FileStatus::missing);
        EXPECT_EQ(OpenFile(folder + "/missing", "rb"), nullptr);

        // A script is read from there, and a new file is made there only once.
        std::vector<ScriptLine> lines;
        std::string error;
        EXPECT_TRUE(ReadScriptFile(file.c_str(), &lines, &error, nullptr)) << error;
        EXPECT_EQ(lines.size(), 1u);
        const std::string fresh = folder + "/" + manyScripts + "-0001.demo";
        int fd = OpenNewFile(fresh.c_str());
        EXPECT_GE(fd, 0);
        if (fd >= 0) std::fclose(fdopen(fd, "wb"));
        EXPECT_EQ(OpenNewFile(fresh.c_str()), -1);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(NamesIn(folder).size(), 2u);
    }
}

// Every file the programs write goes through WholeFile: under any name a folder holds, however
// deep, with nothing left beside it, what was there kept when one is given up, and a numbered one
// never over another. (Its temporary file sits in the target's folder, so it must reach as deep.)
TEST_F(OsPaths, AWholeFileIsWrittenUnderAnyPathWithNothingLeftBeside) {
    auto text = [](const std::string& path) {
        std::string read;
        if (std::FILE* in = OpenFile(path, "rb")) {
            char buffer[64];
            for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) read.append(buffer, got);
            std::fclose(in);
        }
        return read;
    };
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.name);
        const std::string folder = MakeFolder(c.folder);
        const std::string file = folder + "/" + manyScripts + ".demo";
        WholeFile first;
        ASSERT_TRUE(first.Open(file)) << first.Error();
        std::fputs("first\n", first.File());
        ASSERT_TRUE(first.Commit()) << first.Error();
        WholeFile abandoned;
        ASSERT_TRUE(abandoned.Open(file)) << abandoned.Error();
        std::fputs("second\n", abandoned.File());
        abandoned.Abandon();
        EXPECT_EQ(text(file), "first\n");
        WholeFile numbered;
        ASSERT_TRUE(numbered.OpenNew(file, NumberedName, 0, 2)) << numbered.Error();
        std::fputs("third\n", numbered.File());
        ASSERT_TRUE(numbered.Commit()) << numbered.Error();
        EXPECT_EQ(numbered.Path(), folder + "/" + manyScripts + "-0001.demo");
        EXPECT_EQ(text(file), "first\n");
        std::vector<std::string> names = NamesIn(folder);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{manyScripts + "-0001.demo", manyScripts + ".demo"}));
    }
    // A file where a folder is to be made, told in the same words on every system.
    const std::string blocked = MakeFolder("blocked") + "/Brindlemoor";
    if (std::FILE* in = OpenFile(blocked, "wb")) std::fclose(in);
    int error = 0;
    EXPECT_FALSE(MakeFolders(blocked + "/shots", &error));
    EXPECT_STREQ(ErrorText(error), "Not a directory");
    EXPECT_FALSE(MakeFolders(blocked, &error));
    EXPECT_STREQ(ErrorText(error), "Not a directory");
}

// The artwork is found and read under a root anywhere, however deep and however named.
TEST_F(OsPaths, ArtworkIsFoundUnderAnyRoot) {
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.name);
        const std::string root = MakeFolder(c.folder);
        MakeFolder(c.folder + "/BITMAPS");
        std::FILE* out = OpenFile(root + "/BITMAPS/chrome.bmp", "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("BM", out);
        std::fclose(out);

        SetKitRootPath(root.c_str());
        std::vector<char> path(longestPathBytes);
        ASSERT_TRUE(FindArtworkFile("chrome.bmp", "BITMAPS", path.data(), path.size()));
        EXPECT_EQ(std::string(path.data()), root + "/BITMAPS/chrome.bmp");
        SetKitRootPath(nullptr);
    }
}

#if defined(_WIN32)
// Bytes that are not UTF-8 name no file (rather than some file in the ANSI code page).
TEST_F(OsPaths, ANameThatIsNotUtf8NamesNoFile) {
    const std::string latin1 = base + "/\xE9t\xE9.txt";
    EXPECT_EQ(OpenFile(latin1, "wb"), nullptr);
    EXPECT_EQ(StatusOf(latin1).kind, FileStatus::missing);
    EXPECT_EQ(OpenNewFile(latin1.c_str()), -1);
    EXPECT_TRUE(NamesIn(base).empty());
}
#endif

}  // namespace
