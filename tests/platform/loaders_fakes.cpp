#include "loaders_fakes.h"

#include <cstdio>

#include "platform/kit_internal.h"

std::string fakeArtworkRoot;
std::string fakeLastFolder;
int32_t fakeLastResult = -1;
DeviceContext* fakeDC = nullptr;
uint32_t fakeColor = 0;

bool FindArtworkFile(const char* name, const char* folder, char* path, size_t pathSize) {
    fakeLastFolder = folder;
    if (fakeArtworkRoot.empty()) return false;
    std::string candidate = fakeArtworkRoot + "/" + folder + "/" + name;
    FILE* file = std::fopen(candidate.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    std::snprintf(path, pathSize, "%s", candidate.c_str());
    return true;
}

void KitSetResult(int32_t code) { fakeLastResult = code; }
DeviceContext* CurrentDC() { return fakeDC; }
uint32_t CurrentColor() { return fakeColor; }
