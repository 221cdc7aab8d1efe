// The WAV reader against a table of hostile files made from one small good one, every truncation
// of that file, and the writer's round trip.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/wav_file.h"
#include "test_system.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits of v with the low byte first, the order WAV fields use; higher bits are
// dropped by the casts. The index is unchecked, so at + 1 must lie inside b.
void Put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Two little-endian halves, low half first: 44100 is 0xAC44 and lands as 44 AC 00 00. Four bytes
// from at must already exist, since nothing here grows the vector.
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Both ends of the 16-bit range and the values around zero, so a lost sign or swapped bytes would
// show in a comparison. Twelve bytes in all, which the messages below count on.
const std::vector<int16_t> goodSamples = {0, 1, -1, 32767, -32768, 1234};

// Mono, 48 kHz, 16 bits, six samples: the "fmt " chunk at 12, "data" at 36, samples from 44.
Bytes Good() { return EncodeWav16(goodSamples.data(), goodSamples.size(), 1, wavRate); }

// A chunk inserted before the "data" chunk.
Bytes WithChunkBeforeData(const char* tag, uint32_t size, size_t bytesThere) {
    // size is what the chunk's header claims and bytesThere is how many bytes really follow it.
    // Keeping them apart lets a caller claim 0xFFFFFFFF with 4 bytes there, or 3 with a pad byte
    // after them.
    Bytes b = Good();
    Bytes chunk(tag, tag + 4);
    // The filler is nonzero, so a reader that lands inside it by a wrong skip does not meet zeros
    // that could pass for an empty field.
    chunk.resize(8 + bytesThere, 0x55);
    Put32(chunk, 4, size);
    // Offset 36 is where "data" starts, so the new chunk sits between format and data. The RIFF
    // size at offset 4 keeps its old value, so the good files built this way also need a reader
    // that accepts it.
    b.insert(b.begin() + 36, chunk.begin(), chunk.end());
    return b;
}

// One bad file: make builds it afresh from Good() when its turn comes, and why is the whole
// message expected, compared exactly, so rewording an error in the reader means changing it here
// too.
struct Hostile {
    const char* name;
    std::function<Bytes()> make;
    const char* why;
};

// clang-format off
const Hostile hostileFiles[] = {
    {"empty", [] { return Bytes(); }, "truncated header"},
    {"not RIFF", [] { Bytes b = Good(); b[3] = 'X'; return b; }, "not a WAV file"},
    {"not WAVE", [] { Bytes b = Good(); b[8] = 'A'; return b; }, "not a WAV file"},
    {"float samples", [] { Bytes b = Good(); Put16(b, 20, 3); return b; }, "format 3; PCM (1) needed"},
    {"stereo", [] { Bytes b = Good(); Put16(b, 22, 2); return b; }, "2 channels; 1 needed"},
    {"no channels", [] { Bytes b = Good(); Put16(b, 22, 0); return b; }, "0 channels; 1 needed"},
    {"44.1 kHz", [] { Bytes b = Good(); Put32(b, 24, 44100); return b; }, "44100 frames a second; 48000 or 24000 needed"},
    {"8 bits", [] { Bytes b = Good(); Put16(b, 34, 8); return b; }, "8 bits a sample; 16 needed"},
    {"block size", [] { Bytes b = Good(); Put16(b, 32, 4); return b; }, "block size 4; 2 needed"},
    {"short format chunk", [] { Bytes b = Good(); Put32(b, 16, 8); return b; }, "format chunk of 8 bytes; 16 needed"},
    {"format chunk past the end", [] { Bytes b = Good(); Put32(b, 16, 0xFFFFFFF0u); return b; }, "truncated format chunk"},
    {"data claims more than there is", [] { Bytes b = Good(); Put32(b, 40, 14); return b; },
     "truncated sample data (12 of 14 bytes)"},
    {"data size near 4 GiB", [] { Bytes b = Good(); Put32(b, 40, 0xFFFFFFFFu); return b; },
     "truncated sample data (12 of 4294967295 bytes)"},
    {"odd data", [] { Bytes b = Good(); b.pop_back(); Put32(b, 40, 11); return b; }, "sample data of an odd number of bytes"},
    {"no samples", [] { Bytes b = Good(); b.resize(44); Put32(b, 40, 0); return b; }, "no samples"},
    {"no data chunk", [] { Bytes b = Good(); b.resize(36); return b; }, "no sample data"},
    {"no format chunk", [] { Bytes b = Good(); b[12] = 'x'; return b; }, "sample data before the format chunk"},
    {"only a header", [] { Bytes b = Good(); b.resize(12); return b; }, "no format chunk"},
    {"other chunk past the end", [] { return WithChunkBeforeData("LIST", 0xFFFFFFFFu, 4); }, "truncated chunk 'LIST'"},
    // A tag's bytes are told as the script errors tell them: nothing reaches the terminal raw.
    {"a tag of escape bytes", [] { return WithChunkBeforeData("\x1b[2J", 0xFFFFFFFFu, 4); }, "truncated chunk '\\x1B[2J'"},
    {"extensible, not PCM", [] {
         // Only the format tag changes. The chunk's size at offset 16 still says 16, which is the
         // number the message reports against the 40 needed.
         Bytes b = Good();
         Put16(b, 20, 0xFFFE);
         return b;
     }, "extensible format chunk of 16 bytes; 40 needed"},
};
// clang-format on

TEST(WavReader, RefusesHostileFilesSayingWhy) {
    for (const Hostile& h : hostileFiles) {
        const Bytes bytes = h.make();
        // Values that no file in the table holds, so a refusal that had already written part of
        // its result would be noticed below.
        std::vector<int16_t> samples = {7, 7};
        int rate = 7;
        std::string why;
        EXPECT_FALSE(DecodeWav(bytes.data(), bytes.size(), &samples, &rate, &why)) << h.name;
        EXPECT_EQ(why, h.why) << h.name;
        EXPECT_EQ(samples, (std::vector<int16_t>{7, 7})) << h.name << ": the samples were touched";
        EXPECT_EQ(rate, 7) << h.name << ": the rate was touched";
    }
}

TEST(WavReader, ReadsGoodFilesAndSkipsOtherChunks) {
    const struct {
        const char* name;
        // Each file holds the same six samples; only the rate or the chunks around them differ.
        Bytes bytes;
        int rate;
    } cases[] = {
        {"plain", Good(), 48000},
        {"at half the rate", EncodeWav16(goodSamples.data(), goodSamples.size(), 1, wavHalfRate), 24000},
        {"an odd-sized chunk and its pad byte before the data", WithChunkBeforeData("LIST", 3, 4), 48000},
        {"an empty chunk", WithChunkBeforeData("fact", 0, 0), 48000},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> samples;
        int rate = 0;
        std::string why;
        EXPECT_TRUE(DecodeWav(c.bytes.data(), c.bytes.size(), &samples, &rate, &why)) << c.name << ": " << why;
        // This holds for the 24000 file too: the reader reports the rate and leaves the samples as
        // stored, without resampling.
        EXPECT_EQ(samples, goodSamples) << c.name;
        EXPECT_EQ(rate, c.rate) << c.name;
    }
}

// Every cut of a good file short of its end is refused with a reason, never read past.
TEST(WavReader, EveryTruncationIsRefused) {
    const Bytes good = Good();
    // Sizes run from 0 to 55 of the 56 bytes. Cuts on a sample boundary count too: at 54 bytes
    // five whole samples remain, but the data chunk still claims 12 bytes and has 10.
    for (size_t size = 0; size < good.size(); ++size) {
        // A copy of exactly this size, so that a read beyond the cut leaves the buffer instead of
        // quietly finding the rest of the good file.
        Bytes cut(good.begin(), good.begin() + long(size));
        std::vector<int16_t> samples;
        std::string why;
        EXPECT_FALSE(DecodeWav(cut.data(), cut.size(), &samples, nullptr, &why)) << size << " bytes";
        EXPECT_FALSE(why.empty()) << size << " bytes";
    }
}

TEST(WavReader, RefusesMoreThanItsMostFrames) {
    // One frame over the limit, then exactly at it after the pop_back below, which pins the bound
    // from both sides.
    std::vector<int16_t> tooLong(wavMaxFrames + 1, 0);
    const Bytes bytes = EncodeWav16(tooLong.data(), tooLong.size(), 1, wavRate);
    std::vector<int16_t> samples;
    int rate = 0;
    std::string why;
    EXPECT_FALSE(DecodeWav(bytes.data(), bytes.size(), &samples, &rate, &why));
    EXPECT_EQ(why, "480001 frames; at most 480000");
    tooLong.pop_back();
    const Bytes longest = EncodeWav16(tooLong.data(), tooLong.size(), 1, wavRate);
    EXPECT_TRUE(DecodeWav(longest.data(), longest.size(), &samples, &rate, &why)) << why;
}

TEST(WavFiles, AMissingFileIsNotFoundAndAWrittenOneReadsBack) {
    const std::string dir = MakeTemporaryFolder("bm-wav");
    std::vector<int16_t> samples;
    std::string why;
    EXPECT_FALSE(ReadWavFile((dir + "/missing.wav").c_str(), &samples, nullptr, &why));
    EXPECT_EQ(why, "not found");

    // A file already there is replaced only when it is a WAV file itself.
    std::FILE* notes = std::fopen((dir + "/mono.wav").c_str(), "wb");
    ASSERT_NE(notes, nullptr);
    std::fputs("the player's notes", notes);
    std::fclose(notes);
    WavWriter refused;
    EXPECT_FALSE(refused.Open((dir + "/mono.wav").c_str(), 1, wavRate, &why));
    EXPECT_EQ(why, "a file that is not a WAV file, which the sound never replaces");
    std::ifstream kept(dir + "/mono.wav", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the player's notes");
    // Closed before the removal, because Windows does not delete a file that is still open this
    // way.
    kept.close();
    // The notes must go first, or the Open in the loop would be refused just as this one was.
    std::filesystem::remove(dir + "/mono.wav");

    // Written in two blocks: the sizes in the header are filled in at the end; written again, the
    // WAV file there is replaced.
    for (size_t frames : {size_t(2), size_t(6)}) {
        // A new writer for each pass. The first creates the file, the second finds the first one's
        // and replaces it.
        WavWriter writer;
        ASSERT_TRUE(writer.Open((dir + "/mono.wav").c_str(), 1, wavRate, &why)) << why;
        // With 2 frames this appends none and the next call both; with 6 it appends 4, then 2. An
        // empty block must therefore be harmless.
        writer.Append(goodSamples.data(), frames - 2);
        writer.Append(goodSamples.data() + frames - 2, 2);
        // Reading back has to wait for this, as the header's sizes are not right until then.
        ASSERT_TRUE(writer.Finish(&why)) << why;
        EXPECT_TRUE(ReadWavFile((dir + "/mono.wav").c_str(), &samples, nullptr, &why)) << why;
        // On the second pass samples still holds the two from the first, so equality also shows
        // that reading replaces the contents rather than adding to them.
        EXPECT_EQ(samples, std::vector<int16_t>(goodSamples.begin(), goodSamples.begin() + long(frames)));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
