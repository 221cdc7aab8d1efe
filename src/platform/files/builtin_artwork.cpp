// The artwork a program carries inside itself, looked up by folder and name.
#include <cstring>

#include "platform/files/artwork_search.h"

namespace {

const BuiltInArtworkFile* builtIn = nullptr;
size_t builtInCount = 0;

}  // namespace

void UseBuiltInArtwork(const BuiltInArtworkFile* files, size_t count) {
    builtIn = files;
    builtInCount = files != nullptr ? count : 0;
}

const BuiltInArtworkFile* FindBuiltInArtwork(const char* name, const char* folder) {
    if (name == nullptr || folder == nullptr) return nullptr;
    for (size_t i = 0; i < builtInCount; ++i) {
        if (std::strcmp(builtIn[i].name, name) == 0 && std::strcmp(builtIn[i].folder, folder) == 0) return &builtIn[i];
    }
    return nullptr;
}
