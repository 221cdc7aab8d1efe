// Golden replays: every script in tests/golden is played through the replay tool and must give
// exactly the trace in NAME.trace, for each frame it dumps the digests in NAME.frames, and for each
// second of its sound the digest in NAME.audio. They lock what the player sees and hears and when:
// a change that moves one pixel, one trace line or one sample fails here.
//
// When a change is meant to alter the game, regenerate the expected results and explain in the
// commit which trace lines or pixels changed and why:
//   BRINDLEMOOR_GOLDEN_UPDATE=1 build/tests/golden_tests
// A frame that matches its digest is kept under build/tests/golden-accepted/NAME/; when a later run
// in the same build tree differs, the kept frame names the first differing pixel, and the frame the
// game drew now is kept beside it as FILE.got.png (with the kept one as FILE.expected.png). The mix
// is kept the same way (golden-accepted/NAME.audio.wav) to name the first differing sample.
//
// NAME.frames holds one entry a dumped frame, in script order, one digest a line so that a diff
// shows which rows of which frame changed:
//   frame FILE
//     pixels D16
//     palette D16
//     rows FIRST-LAST D8 D8 ... (sixteen rows a line)
#include <gtest/gtest.h>

#include <cctype>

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

#include "platform/files/png_encode.h"
#include "replay_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr int frameWidth = 640;
constexpr int frameHeight = 480;
constexpr size_t bmpHeaderSize = 14 + 40;
constexpr size_t paletteSize = 256 * 4;
constexpr int rowsPerLine = 16;
// This build's own program, whichever build tree it is in.
const char regenerateCommand[] = "BRINDLEMOOR_GOLDEN_UPDATE=1 " BRINDLEMOOR_GOLDEN_PROGRAM;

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
        *why = path.string() + ": " + std::to_string(bytes.size()) + " bytes, " + std::to_string(expected) +
               " expected";
        return false;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    frame->palette.assign(data + bmpHeaderSize, data + bmpHeaderSize + paletteSize);
    frame->pixels.resize(size_t(frameWidth) * frameHeight);
    const uint8_t* rows = data + bmpHeaderSize + paletteSize;
    for (int y = 0; y < frameHeight; ++y) {
        std::copy_n(rows + size_t(frameHeight - 1 - y) * frameWidth, frameWidth,
                    frame->pixels.begin() + size_t(y) * frameWidth);
    }
    return true;
}

// One entry of NAME.frames.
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

std::string FormatDigests(const std::vector<FrameDigests>& frames) {
    std::ostringstream out;
    for (const FrameDigests& d : frames) {
        out << "frame " << d.file << "\n  pixels " << d.pixels << "\n  palette " << d.palette << "\n";
        for (size_t first = 0; first < d.rows.size(); first += rowsPerLine) {
            const size_t last = std::min(first + rowsPerLine, d.rows.size()) - 1;
            out << "  rows " << first << "-" << last;
            for (size_t y = first; y <= last; ++y) out << " " << d.rows[y];
            out << "\n";
        }
    }
    return out.str();
}

// Reads NAME.frames back; false with the line that is wrong.
bool ParseDigests(const std::string& text, std::vector<FrameDigests>* frames, std::string* why) {
    frames->clear();
    int number = 0;
    for (const std::string& line : SplitLines(text)) {
        ++number;
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        const bool indented = line[0] == ' ';
        bool ok = true;
        if (!indented && word == "frame") {
            frames->push_back({});
            ok = static_cast<bool>(in >> frames->back().file);
        } else if (!indented || frames->empty()) {
            ok = false;
        } else if (word == "pixels") {
            ok = static_cast<bool>(in >> frames->back().pixels);
        } else if (word == "palette") {
            ok = static_cast<bool>(in >> frames->back().palette);
        } else if (word == "rows") {
            std::string range;
            ok = in >> range && range == std::to_string(frames->back().rows.size()) + "-" +
                                             std::to_string(frames->back().rows.size() + rowsPerLine - 1);
            for (std::string row; ok && in >> row;) frames->back().rows.push_back(row);
        } else {
            ok = false;
        }
        if (!ok) {
            *why = "line " + std::to_string(number) + " is malformed: \"" + line + "\"";
            return false;
        }
    }
    for (const FrameDigests& d : *frames) {
        if (d.pixels.empty() || d.palette.empty() || d.rows.size() != size_t(frameHeight)) {
            *why = "the entry of " + d.file + " lacks its pixels, palette or " + std::to_string(frameHeight) + " rows";
            return false;
        }
    }
    return true;
}

// Keeps a frame as a PNG a reviewer can open; says so, or why it could not.
std::string KeepAsPng(const Frame& frame, const fs::path& path) {
    std::vector<PaletteEntry> palette(256);
    std::copy_n(frame.palette.data(), paletteSize, reinterpret_cast<uint8_t*>(palette.data()));
    if (!WritePngFile(path.string().c_str(), frameWidth, frameHeight, frame.pixels.data(), palette.data())) {
        return " (" + path.string() + " could not be written)";
    }
    return " (kept as " + path.string() + ")";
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

// The first field in which a trace line differs, in the trace's own words: a line is a run of
// fields, each a name followed by its values ("pos 140 21", "energy 1000"); e.g. "heading: expected
// 0 1, got -0.0299955 0.99955". A line of another shape (a screen, the end) is named whole.
struct TraceField {
    std::string name;
    std::string values;
};

std::vector<TraceField> TraceFields(const std::string& line) {
    std::vector<TraceField> fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        const bool isName = !word.empty() && std::isalpha(static_cast<unsigned char>(word[0])) != 0 && word != "(end";
        if (isName || fields.empty()) {
            fields.push_back(TraceField{word, ""});
        } else {
            fields.back().values += (fields.back().values.empty() ? "" : " ") + word;
        }
    }
    return fields;
}

std::string FirstDifferentField(const std::string& want, const std::string& got) {
    const std::vector<TraceField> wanted = TraceFields(want), gotten = TraceFields(got);
    for (size_t f = 0; f < wanted.size() && f < gotten.size(); ++f) {
        if (wanted[f].name != gotten[f].name) break;
        if (wanted[f].values != gotten[f].values) {
            return wanted[f].name + ": expected " + wanted[f].values + ", got " + gotten[f].values;
        }
    }
    return "expected \"" + want + "\", got \"" + got + "\"";
}

// Where a frame differs from its expected digests: the first differing row always, and the exact
// pixel when a frame accepted earlier in this build tree is there to compare with.
std::string DescribeDifference(const std::string& name, const FrameDigests& expected, const Frame& got) {
    const FrameDigests actual = DigestsOf(expected.file, got);
    std::ostringstream out;
    out << name << ": frame " << expected.file << KeepAsPng(got, AcceptedDir(name) / (expected.file + ".got.png"));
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
        out << ", expected" << KeepAsPng(accepted, AcceptedDir(name) / (expected.file + ".expected.png"));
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

// The mix as the replay tool writes it: a 44-byte header, then 16-bit samples, left and right.
constexpr size_t audioHeaderSize = 44;
constexpr size_t audioFrameBytes = 4;
constexpr size_t audioFramesPerSecond = 48000;

bool ReadAudio(const fs::path& path, std::string* samples, std::string* why) {
    std::string bytes = ReadText(path);
    if (bytes.size() < audioHeaderSize || (bytes.size() - audioHeaderSize) % audioFrameBytes != 0) {
        *why = path.string() + ": " + std::to_string(bytes.size()) + " bytes, not a whole 16-bit stereo mix";
        return false;
    }
    *samples = bytes.substr(audioHeaderSize);
    return true;
}

// One line of NAME.audio per second of the mix (the last one may be shorter):
// "second S frames F digest D16".
std::vector<std::string> AudioDigests(const std::string& samples) {
    std::vector<std::string> lines;
    const size_t secondBytes = audioFramesPerSecond * audioFrameBytes;
    for (size_t at = 0, second = 0; at < samples.size(); at += secondBytes, ++second) {
        const size_t size = std::min(secondBytes, samples.size() - at);
        lines.push_back("second " + std::to_string(second) + " frames " + std::to_string(size / audioFrameBytes) +
                        " digest " + Hex(Digest(reinterpret_cast<const uint8_t*>(samples.data() + at), size), 16));
    }
    return lines;
}

int16_t SampleAt(const std::string& samples, size_t index) {
    return int16_t(uint16_t(uint8_t(samples[2 * index]) | (uint8_t(samples[2 * index + 1]) << 8)));
}

// Where the mix differs from its digests: the first differing second always, and the exact sample
// when a mix accepted earlier in this build tree is there to compare with.
std::string DescribeAudioDifference(const std::string& name, const std::vector<std::string>& expected,
                                    const std::vector<std::string>& actual, const std::string& got) {
    std::ostringstream out;
    out << name << ": audio";
    size_t second = 0;
    while (second < expected.size() && second < actual.size() && expected[second] == actual[second]) ++second;
    std::string accepted, why;
    if (ReadAudio(AcceptedDir(name).string() + ".audio.wav", &accepted, &why) && AudioDigests(accepted) == expected) {
        const size_t count = std::min(accepted.size(), got.size()) / 2;
        for (size_t i = 0; i < count; ++i) {
            if (SampleAt(accepted, i) != SampleAt(got, i)) {
                const size_t frame = i / 2;
                out << ": first differing sample in second " << frame / audioFramesPerSecond << ", frame "
                    << frame % audioFramesPerSecond << ", " << (i % 2 == 0 ? "left" : "right") << " channel: expected "
                    << SampleAt(accepted, i) << ", got " << SampleAt(got, i);
                return out.str();
            }
        }
        out << ": " << got.size() / audioFrameBytes << " frames long, " << accepted.size() / audioFrameBytes
            << " expected";
        return out.str();
    }
    out << ": first differing second " << second << " (for the exact sample, run this test once on the accepted "
        << "code in this build tree: it keeps the matching mix)";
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
    options.audio = (fs::path(options.workDir) / "golden-mix.wav").string();
    ReplayResult result = RunReplay(script, options);
    ASSERT_EQ(result.exitCode, 0) << name << ": the replay failed: " << result.err;
    std::string audio, audioWhy;
    ASSERT_TRUE(ReadAudio(options.audio, &audio, &audioWhy)) << name << ": " << audioWhy;
    const std::vector<std::string> audioDigests = AudioDigests(audio);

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
        std::ofstream(base.string() + ".frames", std::ios::binary) << FormatDigests(actual);
        std::ofstream audioLines(base.string() + ".audio", std::ios::binary);
        for (const std::string& line : audioDigests) audioLines << line << "\n";
        fs::remove_all(options.workDir);
        GTEST_SKIP() << "expected results of " << name << " written";
    }

    // The whole trace, line by line.
    const std::vector<std::string> expectedTrace = SplitLines(ReadText(base.string() + ".trace"));
    ASSERT_FALSE(expectedTrace.empty()) << name << ".trace is missing: regenerate (see the top of this file)";
    for (size_t i = 0; i < expectedTrace.size() || i < result.lines.size(); ++i) {
        const std::string want = i < expectedTrace.size() ? expectedTrace[i] : "(end of trace)";
        const std::string got = i < result.lines.size() ? result.lines[i] : "(end of trace)";
        ASSERT_TRUE(got == want) << name << ": trace line " << i + 1 << " differs: " << FirstDifferentField(want, got)
                                 << "; if the change is meant, regenerate with " << regenerateCommand
                                 << " and say in the commit why";
    }

    // Every dumped frame against its digests.
    std::vector<FrameDigests> expectedFrames;
    std::string why;
    ASSERT_TRUE(ParseDigests(ReadText(base.string() + ".frames"), &expectedFrames, &why)) << name << ".frames: " << why;
    ASSERT_EQ(expectedFrames.size(), actual.size()) << name << ".frames lists another number of frames";
    // Frames kept from an older version of the script go, so that the builds' kept frames compare.
    fs::create_directories(AcceptedDir(name));
    for (const fs::directory_entry& kept : fs::directory_iterator(AcceptedDir(name))) {
        bool dumped = false;
        for (const FrameDigests& d : actual) dumped = dumped || kept.path().filename() == d.file;
        if (!dumped) fs::remove(kept.path());
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        const FrameDigests& expected = expectedFrames[i];
        ASSERT_EQ(expected.file, actual[i].file) << name << ".frames entry " << i + 1 << " names another frame";
        if (expected.pixels == actual[i].pixels && expected.palette == actual[i].palette) {
            fs::copy_file(fs::path(options.workDir) / actual[i].file, AcceptedDir(name) / actual[i].file,
                          fs::copy_options::overwrite_existing);
        } else {
            ADD_FAILURE() << DescribeDifference(name, expected, frames[i])
                          << "; if the change is meant, regenerate with " << regenerateCommand
                          << " and say in the commit which pixels changed and why";
        }
    }

    // Every second of the mix against its digest.
    const std::vector<std::string> expectedAudio = SplitLines(ReadText(base.string() + ".audio"));
    ASSERT_FALSE(expectedAudio.empty()) << name << ".audio is missing: regenerate (see the top of this file)";
    if (expectedAudio == audioDigests) {
        fs::copy_file(options.audio, AcceptedDir(name).string() + ".audio.wav", fs::copy_options::overwrite_existing);
    } else {
        ADD_FAILURE() << DescribeAudioDifference(name, expectedAudio, audioDigests, audio);
    }
    fs::remove_all(options.workDir);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenReplay, testing::ValuesIn(GoldenNames()),
                         [](const testing::TestParamInfo<std::string>& row) { return row.param; });

}  // namespace
