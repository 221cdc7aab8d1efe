/*
 * Records what the loaders pass in and hands back what a test has set, all through plain globals;
 * just the artwork lookup touches the disk, opening the candidate path to see whether it exists.
 */
#include "loaders_fakes.h"

#include <cstdio>

#include "platform/kit/kit_internal.h"

std::string fakeArtworkRoot;
std::string fakeLastFolder;
int32_t fakeLastResult = -1;
DeviceContext* fakeDC = nullptr;
uint32_t fakeColor = 0;

bool FindArtworkPath(const char* name, const char* folder, std::string* path, const char** why) {
    fakeLastFolder = folder;
    if (why != nullptr) *why = "";
    // Without this check an empty root would give an absolute path such as /BITMAPS/good.bmp.
    if (fakeArtworkRoot.empty()) return false;
    std::string candidate = fakeArtworkRoot + "/" + folder + "/" + name;
    FILE* file = std::fopen(candidate.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    *path = candidate;
    return true;
}

void KitSetResult(int32_t code) { fakeLastResult = code; }
DeviceContext* CurrentDC() { return fakeDC; }
uint32_t CurrentColor() { return fakeColor; }
