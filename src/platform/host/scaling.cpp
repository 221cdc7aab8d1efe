#include "platform/host/scaling.h"

#include <algorithm>
#include <cstdint>

CrispScale PlanCrispScale(int frameWidth, int frameHeight, int outputWidth, int outputHeight) {
    frameWidth = std::max(frameWidth, 1);
    frameHeight = std::max(frameHeight, 1);
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    CrispScale plan = {};
    // Full width when the output is narrower than the frame's shape, else full height; in whole
    // pixels, rounded down, so the letterbox never spills over the output.
    const int64_t wide = int64_t(outputWidth) * frameHeight, tall = int64_t(outputHeight) * frameWidth;
    if (wide <= tall) {
        plan.letterbox.width = outputWidth;
        plan.letterbox.height = int(std::max<int64_t>(1, int64_t(outputWidth) * frameHeight / frameWidth));
    } else {
        plan.letterbox.height = outputHeight;
        plan.letterbox.width = int(std::max<int64_t>(1, int64_t(outputHeight) * frameWidth / frameHeight));
    }
    plan.letterbox.x = (outputWidth - plan.letterbox.width) / 2;
    plan.letterbox.y = (outputHeight - plan.letterbox.height) / 2;
    plan.factor = std::max(1, std::min(plan.letterbox.width / frameWidth, plan.letterbox.height / frameHeight));
    return plan;
}

namespace {

int Within(int64_t offset, int64_t shown, int size) {
    if (offset <= 0 || shown <= 0) return 0;
    if (offset >= shown) return size - 1;
    return int(offset * size / shown);
}

}  // namespace

void MapToFrame(const CrispScale& plan, int frameWidth, int frameHeight, int outputX, int outputY, int* frameX,
                int* frameY) {
    *frameX = Within(int64_t(outputX) - plan.letterbox.x, plan.letterbox.width, frameWidth);
    *frameY = Within(int64_t(outputY) - plan.letterbox.y, plan.letterbox.height, frameHeight);
}
