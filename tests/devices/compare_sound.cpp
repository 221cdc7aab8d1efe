// brindlemoor-compare-sound DEVICE.raw REPLAY.wav: the frames a window's sound device was given
// (SDL's disk driver: 16-bit stereo, no header) against the replay tool's mix of the same keys.
// The device may have played silence where its queue ran dry, and a frame twice to catch up with
// its clock, so silent frames and repeats of the frame before are left out of both; everything
// else must be the same frames in the same order, none missing, none added.
// Exit code 0 when they are, 1 naming the first difference, 2 when a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t wavHeaderSize = 44;

bool ReadFile(const char* path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

struct Frame {
    int16_t left;
    int16_t right;
    size_t at;   // its frame number in the file
};

int16_t Sample(const std::string& bytes, size_t at) {
    return int16_t(uint16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)));
}

std::vector<Frame> Sounding(const std::string& bytes, size_t from) {
    std::vector<Frame> frames;
    for (size_t at = from, n = 0; at + 4 <= bytes.size(); at += 4, ++n) {
        const Frame f{Sample(bytes, at), Sample(bytes, at + 2), n};
        if (f.left == 0 && f.right == 0) continue;
        if (!frames.empty() && frames.back().left == f.left && frames.back().right == f.right) continue;
        frames.push_back(f);
    }
    return frames;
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
    const std::vector<Frame> got = Sounding(device, 0);
    const std::vector<Frame> want = Sounding(replay, wavHeaderSize);
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i].left != want[i].left || got[i].right != want[i].right) {
            std::printf("the device's frame %zu is (%d, %d); the replay's frame %zu is (%d, %d)\n", got[i].at,
                        got[i].left, got[i].right, want[i].at, want[i].left, want[i].right);
            return 1;
        }
    }
    if (got.size() != want.size()) {
        std::printf("the device was given %zu sounding frames, the replay mixed %zu\n", got.size(), want.size());
        return 1;
    }
    std::printf("the device played the replay's %zu sounding frames, in order\n", want.size());
    return 0;
}
