// brindlemoor-frame-digests SCRIPT [game words...]: plays a script as the replay tool does and
// prints, for every frame shown, a digest of the picture a player sees (its RGBA bytes, each pixel
// taken straight from the palette in force), one line each. The page test plays the same script
// in the page (index.html?script=FILE) and compares the canvas's frames with these, so that a
// fault anywhere between the game's frame and the canvas shows as the first frame that differs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/contract/display.h"
#include "platform/contract/framework.h"
#include "platform/devices/headless/headless_device.h"
#include "platform/host/device.h"
#include "platform/host/host.h"
#include "platform/scripts/script_runner.h"
#include "shell/startup.h"

namespace {

// FNV-1a over the picture's 32-bit words (red, green, blue, alpha in memory, little-endian), as
// the page takes it over the canvas's image data.
uint32_t Digest(const uint8_t* pixels, const PaletteEntry* palette) {
    uint32_t hash = 2166136261u;
    for (int i = 0; i < screenWidth * screenHeight; ++i) {
        const PaletteEntry& colour = palette[pixels[i]];
        const uint32_t word = uint32_t(colour.red) | (uint32_t(colour.green) << 8) | (uint32_t(colour.blue) << 16) |
                              0xFF000000u;
        hash = (hash ^ word) * 16777619u;
    }
    return hash;
}

// Every frame shown goes to stdout as its digest; everything else is the headless device's.
void PrintDigest(const uint8_t* pixels, const uint32_t*) {
    std::printf("%08x\n", unsigned(Digest(pixels, HostPalette())));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: brindlemoor-frame-digests SCRIPT [game words...]\n");
        return 2;
    }
    Device digests = *HeadlessDevice();
    digests.name = "frame digests";
    digests.present = PrintDigest;
    UseDevice(&digests);
    std::string error;
    if (!PlayScriptFile(argv[1], false, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::vector<char*> gameArgv = {argv[0]};
    for (int i = 2; i < argc; ++i) gameArgv.push_back(argv[i]);
    gameArgv.push_back(nullptr);
    const int result = RunGame(int(gameArgv.size() - 1), gameArgv.data(), GameMain);
    std::fflush(stdout);
    return result;
}
