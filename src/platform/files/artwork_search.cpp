// Finding the artwork: the current directory first, then the kit's root path, then the folder
// named by BRINDLEMOOR_ROOT.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/artwork_search.h"

#include "platform/os/os.h"

namespace {

std::string rootPath;
bool rootKnown = false;

bool IsDirectory(const std::string& path) { return StatusOf(path).kind == FileStatus::directory; }

// The artwork next to the executable: EXE_DIR/artwork in the build tree, EXE_DIR itself when
// BITMAPS/ lies beside the program (the unpacked Windows package), the folder above when it lies
// there (the Windows package's tools folder), else EXE_DIR/../share/brindlemoor where the game
// was installed.
std::string RootFromExecutable() {
    std::string dir = ExecutableDirectory();
    if (dir.empty()) return std::string();
    std::string built = dir + "/artwork";
    if (IsDirectory(built)) return built;
    if (IsDirectory(dir + "/BITMAPS")) return dir;
    if (IsDirectory(dir + "/../BITMAPS")) return dir + "/..";
    return dir + "/../share/brindlemoor";
}

// What the search found under one name.
enum class Found { nothing, file, notRegular };

Found Look(const std::string& candidate) {
    switch (StatusOf(candidate).kind) {
        case FileStatus::missing: return Found::nothing;
        case FileStatus::regularFile: return Found::file;
        default: return Found::notRegular;
    }
}

std::string Under(const char* root, const char* folder, const char* name) {
    std::string candidate(root);
    if (candidate.back() != '/') candidate += '/';
    if (folder != nullptr && folder[0] != '\0') {
        candidate += folder;
        candidate += '/';
    }
    return candidate + name;
}

}  // namespace

// The game only asks for plain file names. A name holding a path separator is looked up only as
// given and never joined under the roots, so no name can reach outside the artwork folders.
bool FindArtworkPath(const char* name, const char* folder, std::string* path, const char** why) {
    if (why != nullptr) *why = "";
    if (name == nullptr || name[0] == '\0') return false;
    std::vector<std::string> candidates = {name};
    const bool plainName = std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr &&
                           std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
    if (plainName) {
        for (const char* root : {KitRootPath(), static_cast<const char*>(std::getenv("BRINDLEMOOR_ROOT"))}) {
            if (root != nullptr && root[0] != '\0') candidates.push_back(Under(root, folder, name));
        }
    }
    bool notRegular = false;
    for (const std::string& candidate : candidates) {
        Found found = Look(candidate);
        if (found == Found::file) {
            *path = candidate;
            return true;
        }
        notRegular = notRegular || found == Found::notRegular;
    }
    // A folder, a FIFO or a device where the file should be: reading it would fail or never end.
    if (notRegular && why != nullptr) *why = "not a regular file";
    return false;
}

bool FindArtworkFile(const char* name, const char* folder, char* path, size_t pathSize) {
    if (path == nullptr || pathSize == 0) return false;
    std::string found;
    if (!FindArtworkPath(name, folder, &found, nullptr) || found.size() + 1 > pathSize) return false;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return true;
}

// null goes back to the root found from the executable; "" means no root at all.
void SetKitRootPath(const char* root) {
    if (root == nullptr) {
        rootKnown = false;
        rootPath.clear();
        return;
    }
    rootPath = root;
    rootKnown = true;
}

const char* KitRootPath() {
    if (!rootKnown) {
        rootPath = RootFromExecutable();
        rootKnown = true;
    }
    return rootPath.c_str();
}
