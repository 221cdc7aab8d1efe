#include "platform/devices/headless/headless_device.h"

#include <chrono>
#include <thread>

#include "platform/contract/display.h"

namespace {

bool Open(const char*, int width, int height, bool) { return width == screenWidth && height == screenHeight; }
void Close() {}
void Present(const uint8_t*, const uint32_t*) {}
void TakeEvents(int) {}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepUntil(int64_t when) {
    const int64_t wait = when - Now();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
}

// There is nobody to ask: the close box of a script is answered Yes.
bool ConfirmExit() { return true; }
// Nowhere to show it; it is on stderr already.
void ShowFatalError(const char*) {}
bool SetFullScreen(bool) { return false; }
void OutputSize(int* width, int* height) {
    *width = screenWidth;
    *height = screenHeight;
}
void ShowNotice(const char*) {}

const Device headless = {"headless", ColourOrder::Argb, Open,          Close,      Present,    TakeEvents, Now,
                         SleepUntil, ConfirmExit,       ShowFatalError, SetFullScreen, OutputSize, ShowNotice, nullptr,
                         nullptr, nullptr};

}  // namespace

const Device* HeadlessDevice() { return &headless; }
