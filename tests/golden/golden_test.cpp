// Golden replays: every script in tests/golden is played through the replay tool and must give
// exactly the trace in NAME.trace and, for each frame it dumps, the digests in NAME.frames. They lock
// what the player sees and when: a change that moves one pixel or one trace line fails here.
//
// When a change is meant to alter the game, regenerate the expected results and explain in the
// commit which trace lines or pixels changed and why:
//   BRINDLEMOOR_GOLDEN_UPDATE=1 build/tests/golden_tests
// A frame that matches its digest is kept under build/tests/golden-accepted/NAME/; when a later run
// in the same build tree differs, the kept frame names the first differing pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "replay_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr int frameWidth = 640;
constexpr int frameHeight = 480;
constexpr size_t bmpHeaderSize = 14 + 40;
constexpr size_t paletteSize = 256 * 4;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// 64-bit FNV-1a: a digest to notice a change with, not to protect anything.
uint64_t Digest(const uint8_t* bytes, size_t size) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The digest in hex; the rows keep only its low 32 bits, to keep the expected files small.
std::string Hex(uint64_t value, int digits) {
    if (digits < 16) value &= (uint64_t(1) << (4 * digits)) - 1;
    char text[17];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// A dumped frame: 640 x 480 palette indices, top row first, and the palette's 1024 bytes.
struct Frame {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
};

// Reads the replay tool's dump format (uncompressed, bottom-up, 8 bits, 256-entry palette).
bool ReadFrame(const fs::path& path, Frame* frame, std::string* why) {
    std::string bytes = ReadText(path);
    const size_t expected = bmpHeaderSize + paletteSize + size_t(frameWidth) * frameHeight;
    if (bytes.size() != expected) {
        *why = path.string() + ": " + std::to_string(bytes.size()) + " bytes, " + std::to_string(expected) + " expected";
        return false;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    frame->palette.assign(data + bmpHeaderSize, data + bmpHeaderSize + paletteSize);
    frame->pixels.resize(size_t(frameWidth) * frameHeight);
    const uint8_t* rows = data + bmpHeaderSize + paletteSize;
    for (int y = 0; y < frameHeight; ++y) {
        std::copy_n(rows + size_t(frameHeight - 1 - y) * frameWidth, frameWidth, frame->pixels.begin() + size_t(y) * frameWidth);
    }
    return true;
}

// One line of NAME.frames: "FILE pixels D16 palette D16 rows D8 x 480".
struct FrameDigests {
    std::string file;
    std::string pixels;
    std::string palette;
    std::vector<std::string> rows;
};

FrameDigests DigestsOf(const std::string& file, const Frame& frame) {
    FrameDigests d;
    d.file = file;
    d.pixels = Hex(Digest(frame.pixels.data(), frame.pixels.size()), 16);
    d.palette = Hex(Digest(frame.palette.data(), frame.palette.size()), 16);
    for (int y = 0; y < frameHeight; ++y) {
        d.rows.push_back(Hex(Digest(frame.pixels.data() + size_t(y) * frameWidth, frameWidth), 8));
    }
    return d;
}

std::string FormatDigests(const FrameDigests& d) {
    std::string line = d.file + " pixels " + d.pixels + " palette " + d.palette + " rows";
    for (const std::string& row : d.rows) line += " " + row;
    return line;
}

bool ParseDigests(const std::string& line, FrameDigests* d) {
    std::istringstream in(line);
    std::string pixelsWord, paletteWord, rowsWord;
    if (!(in >> d->file >> pixelsWord >> d->pixels >> paletteWord >> d->palette >> rowsWord)) return false;
    if (pixelsWord != "pixels" || paletteWord != "palette" || rowsWord != "rows") return false;
    d->rows.clear();
    for (std::string row; in >> row;) d->rows.push_back(row);
    return d->rows.size() == size_t(frameHeight);
}

// The frames a script dumps, in script order.
std::vector<std::string> DumpedFiles(const std::string& script) {
    std::vector<std::string> files;
    for (const std::string& raw : SplitLines(script)) {
        std::istringstream in(raw.substr(0, raw.find('#')));
        std::string command, path;
        if (in >> command >> path && command == "dump") files.push_back(path);
    }
    return files;
}

std::string GoldenDir() { return BRINDLEMOOR_GOLDEN_DIR; }
fs::path AcceptedDir(const std::string& name) { return fs::path(BRINDLEMOOR_GOLDEN_ACCEPTED) / name; }
bool Updating() {
    const char* update = std::getenv("BRINDLEMOOR_GOLDEN_UPDATE");
    return update != nullptr && update[0] != '\0' && std::string(update) != "0";
}

std::vector<std::string> GoldenNames() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(GoldenDir())) {
        if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Where a frame differs from its expected digests: the first differing row always, and the exact
// pixel when a frame accepted earlier in this build tree is there to compare with.
std::string DescribeDifference(const std::string& name, const FrameDigests& expected, const Frame& got) {
    const FrameDigests actual = DigestsOf(expected.file, got);
    std::ostringstream out;
    out << name << ": frame " << expected.file;
    if (actual.palette != expected.palette) out << ": palette differs";
    int row = -1;
    for (int y = 0; y < frameHeight && row < 0; ++y) {
        if (actual.rows[y] != expected.rows[y]) row = y;
    }
    if (row < 0) return out.str();
    Frame accepted;
    std::string why;
    fs::path acceptedPath = AcceptedDir(name) / expected.file;
    if (fs::exists(acceptedPath) && ReadFrame(acceptedPath, &accepted, &why) &&
        DigestsOf(expected.file, accepted).pixels == expected.pixels) {
        for (size_t i = 0; i < got.pixels.size(); ++i) {
            if (got.pixels[i] != accepted.pixels[i]) {
                out << ": first differing pixel (" << i % frameWidth << ", " << i / frameWidth << "), expected index "
                    << int(accepted.pixels[i]) << ", got index " << int(got.pixels[i]);
                return out.str();
            }
        }
    }
    out << ": first differing row " << row << " (for the exact pixel, run this test once on the accepted code in "
        << "this build tree: it keeps the matching frames)";
    return out.str();
}

class GoldenReplay : public testing::TestWithParam<std::string> {};

TEST_P(GoldenReplay, GivesItsTraceAndFrames) {
    const std::string name = GetParam();
    const fs::path base = fs::path(GoldenDir()) / name;
    const std::string script = ReadText(base.string() + ".script");
    ASSERT_FALSE(script.empty()) << name << ".script is missing or empty";

    ReplayOptions options;
    options.workDir = MakeTempDir();
    ReplayResult result = RunReplay(script, options);
    ASSERT_EQ(result.exitCode, 0) << name << ": the replay failed: " << result.err;

    std::vector<FrameDigests> actual;
    std::vector<Frame> frames;
    for (const std::string& file : DumpedFiles(script)) {
        Frame frame;
        std::string why;
        ASSERT_TRUE(ReadFrame(fs::path(options.workDir) / file, &frame, &why)) << name << ": " << why;
        actual.push_back(DigestsOf(file, frame));
        frames.push_back(frame);
    }

    if (Updating()) {
        std::ofstream(base.string() + ".trace", std::ios::binary) << result.out;
        std::ofstream digests(base.string() + ".frames", std::ios::binary);
        for (const FrameDigests& d : actual) digests << FormatDigests(d) << "\n";
        fs::remove_all(options.workDir);
        GTEST_SKIP() << "expected results of " << name << " written";
    }

    // The whole trace, line by line.
    const std::vector<std::string> expectedTrace = SplitLines(ReadText(base.string() + ".trace"));
    ASSERT_FALSE(expectedTrace.empty()) << name << ".trace is missing: regenerate (see the top of this file)";
    for (size_t i = 0; i < expectedTrace.size() || i < result.lines.size(); ++i) {
        const std::string want = i < expectedTrace.size() ? expectedTrace[i] : "(end of trace)";
        const std::string got = i < result.lines.size() ? result.lines[i] : "(end of trace)";
        ASSERT_EQ(got, want) << name << ": trace line " << i + 1 << " differs";
    }

    // Every dumped frame against its digests.
    const std::vector<std::string> expectedLines = SplitLines(ReadText(base.string() + ".frames"));
    ASSERT_EQ(expectedLines.size(), actual.size()) << name << ".frames lists another number of frames";
    // Frames kept from an older version of the script go, so that the builds' kept frames compare.
    fs::create_directories(AcceptedDir(name));
    for (const fs::directory_entry& kept : fs::directory_iterator(AcceptedDir(name))) {
        bool dumped = false;
        for (const FrameDigests& d : actual) dumped = dumped || kept.path().filename() == d.file;
        if (!dumped) fs::remove(kept.path());
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        FrameDigests expected;
        ASSERT_TRUE(ParseDigests(expectedLines[i], &expected)) << name << ".frames line " << i + 1 << " is malformed";
        ASSERT_EQ(expected.file, actual[i].file) << name << ".frames line " << i + 1 << " names another frame";
        if (expected.pixels == actual[i].pixels && expected.palette == actual[i].palette) {
            fs::copy_file(fs::path(options.workDir) / actual[i].file, AcceptedDir(name) / actual[i].file,
                          fs::copy_options::overwrite_existing);
        } else {
            ADD_FAILURE() << DescribeDifference(name, expected, frames[i]);
        }
    }
    fs::remove_all(options.workDir);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenReplay, testing::ValuesIn(GoldenNames()),
                         [](const testing::TestParamInfo<std::string>& row) { return row.param; });

}  // namespace
