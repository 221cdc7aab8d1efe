// Writing the artwork over an older set: all new files or, when any move fails, all old ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artwork.h"
#include "test_system.h"

namespace fs = std::filesystem;

namespace {

int moveNumber = 0;
int failingMove = -1;  // the one move that fails, counted from 0; -1 for none

bool FailingRename(const std::string& from, const std::string& to) {
    if (moveNumber++ == failingMove) return false;
    return RenameWithTheSystem(from, to);
}

void FailMove(int move) {
    moveNumber = 0;
    failingMove = move;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<ArtworkFile> Set(const std::string& content) {
    std::vector<ArtworkFile> files;
    for (const char* name : {"BITMAPS/a.bmp", "BITMAPS/b.bmp", "FONTS/c.fnt"}) {
        const std::string text = content + " " + name;
        files.push_back(ArtworkFile{name, std::vector<uint8_t>(text.begin(), text.end())});
    }
    return files;
}

// Every file under root with its content, leftovers (.part, .old) included.
std::vector<std::string> Contents(const fs::path& root) {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) found.push_back(fs::relative(e.path(), root).string() + ": " + Read(e.path()));
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(WriteArtwork, AFailedMoveLeavesTheWholeOldSet) {
    // A folder of this run's own: the other builds' tests may be writing theirs at the same time.
    const fs::path folder = MakeTemporaryFolder("brindlemoor-artwork-writer");
    const fs::path root = folder / "artwork";
    // Three files: three moves set the old ones aside, three put the new ones in place.
    for (int failAt : {0, 1, 2, 3, 4, 5}) {
        fs::remove_all(root);
        std::string error;
        FailMove(-1);
        ASSERT_TRUE(WriteArtwork(root.string(), Set("old"), error, FailingRename)) << error;
        const std::vector<std::string> oldSet = Contents(root);
        FailMove(failAt);
        EXPECT_FALSE(WriteArtwork(root.string(), Set("new"), error, FailingRename)) << "move " << failAt;
        EXPECT_NE(error.find("cannot move"), std::string::npos) << error;
        EXPECT_EQ(Contents(root), oldSet) << "move " << failAt << " failed";
    }
    FailMove(-1);
    std::string error;
    ASSERT_TRUE(WriteArtwork(root.string(), Set("new"), error, FailingRename)) << error;
    EXPECT_EQ(Contents(root),
              (std::vector<std::string>{"BITMAPS/a.bmp: new BITMAPS/a.bmp", "BITMAPS/b.bmp: new BITMAPS/b.bmp",
                                        "FONTS/c.fnt: new FONTS/c.fnt"}));
    fs::remove_all(folder);
}

}  // namespace
