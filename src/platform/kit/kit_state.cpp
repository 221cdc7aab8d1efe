/*
 * Chains the three parts' savers and loaders in one order; loading stops at the first failure.
 */
#include "platform/kit/kit_state.h"

#include "platform/kit/kit_internal.h"

void SaveKitState(StateWriter& out) {
    SaveDrawingState(out);
    SaveFrameworkState(out);
    SaveFontState(out);
}

bool LoadKitState(StateReader& in) { return LoadDrawingState(in) && LoadFrameworkState(in) && LoadFontState(in); }
