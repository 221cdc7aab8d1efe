// A saved state's bytes: each part of the platform (and the game, through the program that saves
// it) writes what it holds in a fixed order and reads it back in the same order. Plain values go
// as their bytes (every build we make is little-endian with the same sizes); a pointer goes as the
// index of what it points to, so that a state saved by one run loads in another.
//
// Reading happens twice: first only to check (a damaged or foreign state is refused before anything
// changed), then again to put the values in place. A part reads everything into its own locals,
// checks them, and copies them in only when Applying().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class StateWriter {
public:
    void Bytes(const void* data, size_t size) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    }
    template <typename T>
    void Value(const T& value) {
        static_assert(std::is_trivially_copyable<T>::value, "only plain values go as their bytes");
        Bytes(&value, sizeof value);
    }
    // A 4-byte tag before each part, so that a state read against the wrong layout stops at once.
    void Tag(const char (&tag)[5]) { Bytes(tag, 4); }

    std::vector<uint8_t>& Data() { return out; }
    void Clear() { out.clear(); }

private:
    std::vector<uint8_t> out;
};

class StateReader {
public:
    StateReader(const uint8_t* data, size_t size, bool applying) : at(data), end(data + size), apply(applying) {}

    bool Bytes(void* data, size_t size) {
        if (failed || size_t(end - at) < size) return Fail("the state is cut short");
        std::memcpy(data, at, size);
        at += size;
        return true;
    }
    template <typename T>
    bool Value(T* value) {
        static_assert(std::is_trivially_copyable<T>::value, "only plain values go as their bytes");
        return Bytes(value, sizeof *value);
    }
    // The 4-byte tag Tag wrote; anything else is a state of another layout.
    bool Tag(const char (&tag)[5]) {
        char got[4];
        if (!Bytes(got, 4)) return false;
        if (std::memcmp(got, tag, 4) != 0)
            return Fail(std::string("the state has no part '") + tag + "' where expected");
        return true;
    }
    // An index written for a pointer: below limit, or the state is refused.
    bool Index(uint32_t* index, uint32_t limit, const char* what) {
        if (!Value(index)) return false;
        if (*index >= limit) return Fail(std::string("the state names a ") + what + " there is not");
        return true;
    }
    // A value that must hold for the game to be safe to run (a count within its array, ...).
    bool Check(bool holds, const char* what) { return holds || Fail(std::string("the state holds ") + what); }

    bool Fail(const std::string& why) {
        if (!failed) error = why;
        failed = true;
        return false;
    }
    bool Failed() const { return failed; }
    const std::string& Error() const { return error; }
    // True in the second reading, when the parts copy what they read into place.
    bool Applying() const { return apply && !failed; }
    bool AtEnd() const { return at == end; }

private:
    const uint8_t* at;
    const uint8_t* end;
    bool apply;
    bool failed = false;
    std::string error;
};
