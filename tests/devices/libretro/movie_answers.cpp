// A BSV movie's answers about the input, as RetroArch 1.14 writes a movie: "BSV1", two words, the
// size of the core's state (each a 32-bit little-endian word), that state, then one 16-bit answer
// for each question the core asked, frame after frame.
//   movie_answers MOVIE            prints how many answers it holds, and how many are not 0
//   movie_answers --once IN OUT    writes IN with each answer once where IN holds every answer
//                                  twice in a row (as that RetroArch records them); fails where not
// OUT is written whole or not at all, and only a movie is ever replaced by it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/whole_file.h"

namespace {

constexpr size_t headerBytes = 16;

bool Fail(const std::string& why) {
    std::fprintf(stderr, "movie_answers: %s\n", why.c_str());
    return false;
}

// The movie's bytes, and where its answers start.
bool Read(const char* path, std::vector<char>* bytes, size_t* answersAt) {
    std::ifstream in(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    if (!in.good() && !in.eof()) return Fail(std::string("cannot read ") + path);
    if (bytes->size() < headerBytes || std::memcmp(bytes->data(), "BSV1", 4) != 0) {
        return Fail(std::string(path) + " is not a BSV movie");
    }
    uint32_t stateSize = 0;
    std::memcpy(&stateSize, bytes->data() + 12, 4);
    *answersAt = headerBytes + stateSize;
    if (*answersAt > bytes->size() || (bytes->size() - *answersAt) % 2 != 0) {
        return Fail(std::string(path) + " is cut short");
    }
    return true;
}

const char* NotAMovie(const uint8_t* start, size_t size) {
    if (size >= 4 && std::memcmp(start, "BSV1", 4) == 0) return nullptr;
    return "a file that is not a BSV movie, which is never replaced by one";
}

int16_t Answer(const std::vector<char>& bytes, size_t at) {
    int16_t answer = 0;
    std::memcpy(&answer, bytes.data() + at, 2);
    return answer;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char> bytes;
    size_t at = 0;
    if (argc == 2) {
        if (!Read(argv[1], &bytes, &at)) return 1;
        size_t answers = 0, nonZero = 0;
        for (; at < bytes.size(); at += 2, ++answers) nonZero += Answer(bytes, at) != 0 ? 1 : 0;
        std::printf("%zu %zu\n", answers, nonZero);
        return 0;
    }
    if (argc != 4 || std::strcmp(argv[1], "--once") != 0) {
        std::fprintf(stderr, "usage: movie_answers MOVIE | movie_answers --once IN OUT\n");
        return 2;
    }
    if (!Read(argv[2], &bytes, &at)) return 1;
    std::vector<char> once(bytes.begin(), bytes.begin() + std::ptrdiff_t(at));
    bool twice = (bytes.size() - at) % 4 == 0;
    for (; twice && at < bytes.size(); at += 4) {
        twice = Answer(bytes, at) == Answer(bytes, at + 2);
        once.insert(once.end(), bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 2));
    }
    if (!twice) {
        Fail(std::string(argv[2]) + " does not hold each answer twice");
        return 1;
    }
    WholeFile out;
    if (out.Open(argv[3], NotAMovie)) {
        std::fwrite(once.data(), 1, once.size(), out.File());  // Commit checks it
        if (out.Commit()) return 0;
    }
    Fail(std::string("cannot write ") + argv[3] + ": " + out.Error());
    return 1;
}
