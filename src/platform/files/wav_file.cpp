// Reading and writing 16-bit PCM WAV files. Every size in a file is checked against the bytes
// actually there before it is used, so a damaged file is refused with a short reason and is never
// read past its end.
#include "platform/files/wav_file.h"

#include <cstring>

#include "platform/files/little_endian.h"
#include "platform/os/os.h"
#include "platform/os/quoted_word.h"

namespace {

constexpr uint16_t formatPcm = 1;
// With this value the format field doesn't name the coding itself, so CheckFormat takes the coding
// from the sub-format further into the chunk.
constexpr uint16_t formatExtensible = 0xFFFE;
constexpr size_t riffHeaderSize = 12;
constexpr size_t chunkHeaderSize = 8;
constexpr size_t pcmFormatSize = 16;
constexpr size_t extensibleFormatSize = 40;
// Far more than the longest effect with any amount of other chunks; a larger file is refused
// before it is read.
constexpr long maxFileBytes = 64l * 1024l * 1024l;

// Writes exactly four characters and no terminator, so tag must hold at least four; "fmt " needs
// its trailing space.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

// Always returns false, so a caller can store the reason and leave in one statement; why may be
// null.
bool Fail(std::string* why, const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
}

// The header of a stereo or mono 16-bit file with dataBytes of samples.
std::vector<uint8_t> Header(int channels, int rate, uint32_t dataBytes) {
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size counts what follows its own field: 4 + 8 + 16 + 8 = 36 bytes of header plus
    // the samples. 1000 bytes of samples give 1036.
    AppendLe32(out, uint32_t(4 + chunkHeaderSize + pcmFormatSize + chunkHeaderSize) + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    AppendLe32(out, pcmFormatSize);
    AppendLe16(out, formatPcm);
    AppendLe16(out, uint32_t(channels));
    AppendLe32(out, uint32_t(rate));
    // Bytes a second, then bytes a frame: 48000 stereo frames a second give 192000 and 4.
    AppendLe32(out, uint32_t(rate) * uint32_t(channels) * 2);
    AppendLe16(out, uint32_t(channels) * 2);
    AppendLe16(out, 16);
    PutTag(out, "data");
    // This field starts at byte 40 of a 44-byte header. WavWriter::Finish seeks to that offset, so
    // adding or moving a field above means changing it there too.
    AppendLe32(out, dataBytes);
    return out;
}

// count is in samples, not frames. The cast keeps a negative sample's bits: -2 goes out as 0xFFFE.
void PutSamples(std::vector<uint8_t>& out, const int16_t* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) AppendLe16(out, uint16_t(samples[i]));
}

// What the "fmt " chunk says, checked against what the game plays.
bool CheckFormat(const uint8_t* chunk, size_t size, uint32_t* rateFound, std::string* why) {
    // Must come before the reads below, which reach up to byte 16 of the chunk.
    if (size < pcmFormatSize) return Fail(why, "format chunk of " + std::to_string(size) + " bytes; 16 needed");
    uint16_t format = ReadLe16(chunk);
    const uint16_t channels = ReadLe16(chunk + 2);
    const uint32_t rate = ReadLe32(chunk + 4);
    const uint16_t blockAlign = ReadLe16(chunk + 12);
    const uint16_t bits = ReadLe16(chunk + 14);
    if (format == formatExtensible) {
        if (size < extensibleFormatSize)
            return Fail(why, "extensible format chunk of " + std::to_string(size) + " bytes; 40 needed");
        format = ReadLe16(chunk + 24);  // the sub-format's first two bytes name the coding
    }
    if (format != formatPcm) return Fail(why, "format " + std::to_string(format) + "; PCM (1) needed");
    if (channels != 1) return Fail(why, std::to_string(channels) + " channels; 1 needed");
    if (rate != uint32_t(wavRate) && rate != uint32_t(wavHalfRate)) {
        return Fail(why, std::to_string(rate) + " frames a second; 48000 or 24000 needed");
    }
    if (bits != 16) return Fail(why, std::to_string(bits) + " bits a sample; 16 needed");
    if (blockAlign != 2) return Fail(why, "block size " + std::to_string(blockAlign) + "; 2 needed");
    *rateFound = rate;
    return true;
}

}  // namespace

// samples must hold frames * channels values: 100 stereo frames are 200 samples, so 400 bytes
// after the header.
std::vector<uint8_t> EncodeWav16(const int16_t* samples, size_t frames, int channels, int rate) {
    const size_t count = frames * size_t(channels);
    std::vector<uint8_t> out = Header(channels, rate, uint32_t(count * 2));
    PutSamples(out, samples, count);
    return out;
}

// Walks the chunks in file order until the first "data" chunk, which ends the walk either way;
// later chunks are not looked at. The outputs are written only once every check has passed.
bool DecodeWav(const uint8_t* data, size_t size, std::vector<int16_t>* samples, int* rate, std::string* why) {
    if (data == nullptr || size < riffHeaderSize) return Fail(why, "truncated header");
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return Fail(why, "not a WAV file");
    bool formatSeen = false;
    uint32_t rateFound = 0;
    size_t at = riffHeaderSize;
    for (;;) {
        // at never passes size, because each step forward is limited to the bytes left, so this
        // subtraction cannot wrap round.
        if (size - at < chunkHeaderSize) {
            return Fail(why, formatSeen ? "no sample data" : "no format chunk");
        }
        const uint8_t* header = data + at;
        const uint32_t chunkSize = ReadLe32(header + 4);
        at += chunkHeaderSize;
        // Chunk sizes are compared with the bytes left instead of being added to at, so a huge
        // size in the file cannot overflow the sum.
        const size_t left = size - at;
        const std::string tag(reinterpret_cast<const char*>(header), 4);
        if (tag == "fmt ") {
            if (chunkSize > left) return Fail(why, "truncated format chunk");
            if (!CheckFormat(data + at, chunkSize, &rateFound, why)) return false;
            formatSeen = true;
        } else if (tag == "data") {
            // Without a format chunk the coding would be unchecked and rateFound still 0.
            if (!formatSeen) return Fail(why, "sample data before the format chunk");
            if (chunkSize > left) {
                return Fail(why, "truncated sample data (" + std::to_string(left) + " of " + std::to_string(chunkSize) +
                                     " bytes)");
            }
            if (chunkSize % 2 != 0) return Fail(why, "sample data of an odd number of bytes");
            // CheckFormat lets only 16-bit mono through, so a frame is two bytes.
            const size_t frames = chunkSize / 2;
            if (frames == 0) return Fail(why, "no samples");
            if (frames > wavMaxFrames) {
                return Fail(why, std::to_string(frames) + " frames; at most " + std::to_string(wavMaxFrames));
            }
            samples->resize(frames);
            for (size_t i = 0; i < frames; ++i) (*samples)[i] = int16_t(ReadLe16(data + at + 2 * i));
            if (rate != nullptr) *rate = int(rateFound);
            return true;
        } else if (chunkSize > left) {
            return Fail(why, "truncated chunk " + QuotedWord(tag));
        }
        // Chunks are padded to an even size; a pad byte missing at the very end is no harm.
        const size_t padded = size_t(chunkSize) + (chunkSize & 1u);
        // A 5-byte chunk moves on by 6. If only its 5 bytes are left, it moves on by 5, and the
        // next turn finds no room for a chunk header and stops.
        at += padded <= left ? padded : left;
    }
}

bool ReadWavFile(const char* path, std::vector<int16_t>* samples, int* rate, std::string* why) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return Fail(why, "not found");
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    uint8_t block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        // Tested before the block is added, so bytes never grows past the limit; a file of exactly
        // 64 MiB still passes.
        if (long(bytes.size() + got) > maxFileBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), block, block + got);
    }
    // fread returns 0 both at the end and on an error, so the two are told apart here, while the
    // file is still open.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) return Fail(why, "file larger than 64 MiB");
    if (readError) return Fail(why, "read error");
    return DecodeWav(bytes.data(), bytes.size(), samples, rate, why);
}

namespace {

// Null means the existing file may be replaced; otherwise the text is the reason for refusing. The
// size test comes first so that the comparisons stay inside the bytes given.
const char* NotAWav(const uint8_t* start, size_t size) {
    if (size >= riffHeaderSize && std::memcmp(start, "RIFF", 4) == 0 && std::memcmp(start + 8, "WAVE", 4) == 0) {
        return nullptr;
    }
    return "a file that is not a WAV file, which the sound never replaces";
}

}  // namespace

bool WavWriter::Open(const char* path, int channels, int rate, std::string* why) {
    // Everything left from an earlier file is reset here, before anything can fail.
    channelCount = channels;
    dataBytes = 0;
    failed = false;
    if (!file.Open(path, NotAWav)) return Fail(why, file.Error());
    // The sizes are not known yet, so the header goes out as if there were no samples, and Finish
    // overwrites them.
    const std::vector<uint8_t> header = Header(channels, rate, 0);
    // A failed header write still lets Open return true; it is remembered, Append then does
    // nothing, and Finish reports it.
    failed = std::fwrite(header.data(), 1, header.size(), file.File()) != header.size();
    return true;
}

void WavWriter::Append(const int16_t* samples, size_t frames) {
    if (!file.IsOpen() || failed || frames == 0) return;
    std::vector<uint8_t> bytes;
    PutSamples(bytes, samples, frames * size_t(channelCount));
    // A plain assignment cannot hide an earlier failure, since Append returns at once when failed
    // is already set.
    failed = std::fwrite(bytes.data(), 1, bytes.size(), file.File()) != bytes.size();
    dataBytes += bytes.size();
}

bool WavWriter::Finish(std::string* why) {
    if (!file.IsOpen()) return Fail(why, file.Error().empty() ? "no file open" : file.Error());
    // The sizes are 32-bit: a longer mix (over six hours of stereo) cannot be written as WAV.
    if (dataBytes > 0xFFFFFFFFull - 64) {
        file.Abandon();
        return Fail(why, "longer than a WAV file can hold");
    }
    if (!failed) {
        // The limit above leaves 64 bytes spare, more than the 36 the RIFF size adds, so neither
        // size overflows 32 bits. The rate of 0 never reaches the file, as only the size fields
        // are copied from this header.
        const std::vector<uint8_t> header = Header(channelCount, 0, uint32_t(dataBytes));
        // Only the two sizes change: the RIFF size at 4 and the data size at 40.
        std::FILE* out = file.File();
        // Stops at the first step that fails, so nothing is written after a failed seek.
        failed = std::fseek(out, 4, SEEK_SET) != 0 || std::fwrite(header.data() + 4, 1, 4, out) != 4 ||
                 std::fseek(out, 40, SEEK_SET) != 0 || std::fwrite(header.data() + 40, 1, 4, out) != 4;
    }
    // Commit is reached only when every write succeeded.
    if (failed ? file.GiveUp("a write failed") : file.Commit()) return true;
    return Fail(why, file.Error());
}
