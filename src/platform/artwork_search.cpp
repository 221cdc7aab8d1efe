// Finding the artwork: the current directory first, then the kit's root path, then the folder
// named by BRINDLEMOOR_ROOT.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/kit.h"
#include "platform/os/os.h"

namespace {

std::string rootPath;
bool rootKnown = false;

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The artwork next to the executable: EXE_DIR/artwork in the build tree, EXE_DIR itself when
// BITMAPS/ lies beside the program (the unpacked Windows package), else
// EXE_DIR/../share/brindlemoor where the game was installed.
std::string RootFromExecutable() {
    std::string dir = ExecutableDirectory();
    if (dir.empty()) return std::string();
    std::string built = dir + "/artwork";
    if (IsDirectory(built)) return built;
    if (IsDirectory(dir + "/BITMAPS")) return dir;
    return dir + "/../share/brindlemoor";
}

// Writes the candidate to path when it exists and fits.
bool Accept(const std::string& candidate, char* path, size_t pathSize) {
    if (candidate.size() + 1 > pathSize || !IsRegularFile(candidate)) return false;
    std::memcpy(path, candidate.c_str(), candidate.size() + 1);
    return true;
}

bool TryUnder(const char* root, const char* folder, const char* name, char* path, size_t pathSize) {
    if (root == nullptr || root[0] == '\0') return false;
    std::string candidate(root);
    if (candidate.back() != '/') candidate += '/';
    if (folder != nullptr && folder[0] != '\0') {
        candidate += folder;
        candidate += '/';
    }
    candidate += name;
    return Accept(candidate, path, pathSize);
}

}  // namespace

// The game only asks for plain file names. A name holding a path separator is looked up only as
// given and never joined under the roots, so no name can reach outside the artwork folders.
bool FindArtworkFile(const char* name, const char* folder, char* path, size_t pathSize) {
    if (name == nullptr || name[0] == '\0' || path == nullptr || pathSize == 0) return false;
    if (Accept(name, path, pathSize)) return true;
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    if (TryUnder(KitRootPath(), folder, name, path, pathSize)) return true;
    return TryUnder(std::getenv("BRINDLEMOOR_ROOT"), folder, name, path, pathSize);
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
