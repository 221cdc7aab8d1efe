// Feeds bytes to the WAV reader as the game's sounds would come. A sound that is accepted must be
// whole: between 1 and the most frames the reader takes, every sample readable, and no reason
// written; one that is refused must say why and leave the samples as they were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/wav_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader gets its own copy, exactly size bytes long, so a read past the end is caught.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    std::vector<int16_t> samples = {1, 2, 3};
    std::string why;
    int rate = 0;
    if (DecodeWav(size ? copy : nullptr, size, &samples, &rate, &why)) {
        Check(why.empty());
        Check(rate == wavRate || rate == wavHalfRate);
        Check(!samples.empty() && samples.size() <= wavMaxFrames);
        long sum = 0;
        for (int16_t s : samples) sum += s;
        volatile long keep = sum;
        (void)keep;
    } else {
        Check(!why.empty());
        Check(samples == std::vector<int16_t>({1, 2, 3}) && rate == 0);
    }
    std::free(copy);
    return 0;
}
