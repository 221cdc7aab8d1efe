// Where the kit looks for artwork: the current directory, the kit's root, BRINDLEMOOR_ROOT.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/contract/kit.h"
#include "test_system.h"

#include "platform/os/os.h"
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// Each test here lays empty files in a temporary tree and checks which of them FindArtworkFile
// picks. SetUp makes three places to search, /cwd, /root and /env, and makes them the current
// directory, the kit's root and BRINDLEMOOR_ROOT. Tests add files with Make and ask through Find,
// which shortens the answer so that expectations do not depend on the temporary folder's name. All
// three settings belong to the whole process, so TearDown must put them back before the next test
// runs.
class ArtworkSearch : public testing::Test {
protected:
    void SetUp() override {
        base = MakeTemporaryFolder("bm-art");
        for (const char* dir : {"/cwd", "/root", "/root/BITMAPS", "/root/FONTS", "/env", "/env/BITMAPS"}) {
            ASSERT_TRUE(std::filesystem::create_directory(base + dir));
        }
        // Read before the change on the next line; afterwards the old directory could not be
        // recovered.
        savedCwd = std::filesystem::current_path();
        std::filesystem::current_path(base + "/cwd");
        SetKitRootPath((base + "/root").c_str());
        SetEnvironment("BRINDLEMOOR_ROOT", (base + "/env").c_str());
    }
    void TearDown() override {
        // Leave the tree before deleting it: Windows will not remove a directory that is some
        // process's current one.
        std::filesystem::current_path(savedCwd);
        SetEnvironment("BRINDLEMOOR_ROOT", nullptr);
        SetKitRootPath(nullptr);
        // With an error code remove_all does not throw, so a leftover folder cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(base, ignored);
    }
    void Make(const std::string& relative) {
        std::FILE* file = std::fopen((base + relative).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    // What the search finds, with the temporary base written as "~"; "" when nothing.
    std::string Find(const char* name, const char* folder = "BITMAPS") {
        char path[4096];
        if (!FindArtworkFile(name, folder, path, sizeof path)) return "";
        std::string found = path;
        // Only a path that starts with the base is shortened. A hit in the current directory comes
        // back as the bare name, which is how the tests tell it from the other two places.
        if (found.compare(0, base.size(), base) == 0) found = "~" + found.substr(base.size());
        return found;
    }
    std::string base;
    std::filesystem::path savedCwd;
};

TEST_F(ArtworkSearch, CurrentDirectoryThenRootThenEnvironment) {
    Make("/cwd/a.bmp");
    Make("/root/BITMAPS/a.bmp");
    Make("/env/BITMAPS/a.bmp");
    Make("/root/BITMAPS/b.bmp");
    Make("/env/BITMAPS/b.bmp");
    Make("/env/BITMAPS/c.bmp");
    Make("/root/FONTS/Lucb21.fnt");
    EXPECT_EQ(Find("a.bmp"), "a.bmp");
    EXPECT_EQ(Find("b.bmp"), "~/root/BITMAPS/b.bmp");
    EXPECT_EQ(Find("c.bmp"), "~/env/BITMAPS/c.bmp");
    EXPECT_EQ(Find("d.bmp"), "");
    EXPECT_EQ(Find("Lucb21.fnt", "FONTS"), "~/root/FONTS/Lucb21.fnt");
    EXPECT_EQ(Find("Lucb21.fnt", "BITMAPS"), "");  // each kind in its own folder
    EXPECT_EQ(Find("BITMAPS"), "");                // a folder is not a file

    // c.bmp lies only under /env, so losing it here shows that the variable is read at each
    // search, not remembered from the first.
    SetEnvironment("BRINDLEMOOR_ROOT", nullptr);
    EXPECT_EQ(Find("c.bmp"), "");
    SetEnvironment("BRINDLEMOOR_ROOT", "");
    EXPECT_EQ(Find("c.bmp"), "");
    SetKitRootPath("");
    EXPECT_EQ(Find("b.bmp"), "");
}

TEST_F(ArtworkSearch, NamesWithPathsAreNotJoinedUnderTheRoots) {
    // Placed one level above BITMAPS, so that joining "../secret.bmp" to /root/BITMAPS would reach
    // a real file. An empty answer therefore means the name was refused, not that the file was
    // absent.
    Make("/root/secret.bmp");
    Make("/root/BITMAPS/sub.bmp");
    Make("/cwd/here.bmp");
    EXPECT_EQ(Find("../secret.bmp"), "");
    EXPECT_EQ(Find("./sub.bmp"), "");
    EXPECT_EQ(Find("..\\secret.bmp"), "");
    EXPECT_EQ(Find("./here.bmp"), "./here.bmp");  // as given, in the current directory
    std::string absolute = base + "/root/secret.bmp";
    EXPECT_EQ(Find(absolute.c_str()), "~/root/secret.bmp");
    EXPECT_EQ(Find(""), "");
    EXPECT_EQ(Find(".."), "");
}

TEST_F(ArtworkSearch, APathThatDoesNotFitIsNotFound) {
    Make("/root/BITMAPS/b.bmp");
    // "b.bmp" with its terminator takes 6 of the 8 bytes, while the full path under /root/BITMAPS
    // cannot fit.
    char small[8];
    EXPECT_FALSE(FindArtworkFile("b.bmp", "BITMAPS", small, sizeof small));
    Make("/cwd/b.bmp");
    EXPECT_TRUE(FindArtworkFile("b.bmp", "BITMAPS", small, sizeof small));
    EXPECT_STREQ(small, "b.bmp");
}

TEST(KitRootPath, DefaultsToTheArtworkNextToTheExecutable) {
    SetKitRootPath("/somewhere");
    EXPECT_STREQ(KitRootPath(), "/somewhere");
    SetKitRootPath(nullptr);
#if defined(__EMSCRIPTEN__)
    // Under node the program is its .js file, not the node that runs it.
    std::string dir = ExecutableDirectory();
    ASSERT_EQ(
        dir,
        std::filesystem::canonical(std::filesystem::path(testing::internal::GetArgvs()[0]).parent_path()).string());
#elif defined(_WIN32)
    std::string dir = ExecutableDirectory();
    ASSERT_FALSE(dir.empty());
#else
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string dir(exe);
    dir.erase(dir.rfind('/'));
#endif
    bool built = std::filesystem::is_directory(dir + "/artwork");
    EXPECT_EQ(KitRootPath(), built ? dir + "/artwork" : dir + "/../share/brindlemoor");
}

}  // namespace
