// brindlemoor-compare-sound DEVICE.raw REPLAY.wav: the sound a window's sound device played (SDL's
// disk driver: 16-bit stereo, no header) against the replay tool's mix of the same input. The
// device's sound is steered, cut short when the player goes on and faded at every cut, so it is not
// the mix frame for frame; but it must never step from one frame to the next by more than the mix
// itself ever does: a larger step is a click the mix does not have.
// Exit code 0 when it does not, 1 naming the largest step, 2 when a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr size_t wavHeaderSize = 44;

bool ReadFile(const char* path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

int Sample(const std::string& bytes, size_t at) {
    return int16_t(uint16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)));
}

struct Step {
    int size = 0;
    size_t frame = 0;
    size_t frames = 0;    // how many frames the sound has
    size_t sounding = 0;  // how many of them are not silent
};

// The largest step from one frame to the next, either channel, the silence before the first frame
// counted as a frame.
Step LargestStep(const std::string& bytes, size_t from) {
    Step largest;
    int last[2] = {0, 0};
    for (size_t at = from, n = 0; at + 4 <= bytes.size(); at += 4, ++n) {
        const int frame[2] = {Sample(bytes, at), Sample(bytes, at + 2)};
        for (int c = 0; c < 2; ++c) {
            const int step = std::abs(frame[c] - last[c]);
            if (step > largest.size) {
                largest.size = step;
                largest.frame = n;
            }
            last[c] = frame[c];
        }
        if (frame[0] != 0 || frame[1] != 0) ++largest.sounding;
        ++largest.frames;
    }
    return largest;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: brindlemoor-compare-sound DEVICE.raw REPLAY.wav\n");
        return 2;
    }
    std::string device, replay;
    if (!ReadFile(argv[1], &device) || !ReadFile(argv[2], &replay) || replay.size() < wavHeaderSize) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    const Step got = LargestStep(device, 0);
    const Step want = LargestStep(replay, wavHeaderSize);
    std::printf(
        "the device played %zu frames (%zu sounding), its largest step %d at frame %zu; the replay's mix %zu "
        "frames, its largest step %d at frame %zu\n",
        got.frames, got.sounding, got.size, got.frame, want.frames, want.size, want.frame);
    if (got.sounding == 0) {
        std::printf("the device played nothing but silence\n");
        return 1;
    }
    return got.size <= want.size ? 0 : 1;
}
