// Feeds bytes to the settings reader as the player's settings file would give them. Settings that
// are taken are within their ranges, written back they read as the same settings, and no reason
// is given; refused ones say why and leave the settings as they were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/settings_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    PlayerSettings settings;
    settings.volume = -7;
    std::string why;
    if (ParseSettings(size ? copy : nullptr, size, &settings, &why)) {
        Check(why.empty());
        Check(settings.volume >= 0 && settings.volume <= 100 && settings.musicVolume >= 0 &&
              settings.musicVolume <= 100);
        const std::string again = FormatSettings(settings);
        PlayerSettings reread;
        Check(ParseSettings(again.data(), again.size(), &reread, &why) && reread == settings);
    } else {
        Check(!why.empty());
        Check(settings.volume == -7);
    }
    std::free(copy);
    return 0;
}
