// The readers are fed bytes in memory only: no artwork folders, no result codes kept, and text
// drawn on whatever surface the target set up.
#include "loader_stand_ins.h"

#include "platform/kit/kit_internal.h"

namespace {

DeviceContext standInDC;

}  // namespace

DeviceContext* StandInDC() { return &standInDC; }

bool FindArtworkPath(const char*, const char*, std::string*, const char**) { return false; }
const BuiltInArtworkFile* FindBuiltInArtwork(const char*, const char*) { return nullptr; }
void KitSetResult(int32_t) {}
DeviceContext* CurrentDC() { return &standInDC; }
uint32_t CurrentColor() { return 7; }
