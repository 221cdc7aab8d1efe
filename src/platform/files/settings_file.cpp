/*
 * Converts the player's settings between a PlayerSettings and a small text of "name value" lines.
 * ParseSettings reads a whole text into a local copy and hands it over only when no line was
 * refused; FormatSettings writes the same names under the same header. Neither opens a file, so
 * reading and storing the text is up to the caller.
 */
#include "platform/files/settings_file.h"

namespace {

// Shared by reader and writer: changing it makes ParseSettings refuse texts written earlier.
constexpr char header[] = "# brindlemoor settings 1";

bool Fail(std::string* why, size_t line, const std::string& reason) {
    if (why != nullptr) *why = line > 0 ? "line " + std::to_string(line) + ": " + reason : reason;
    return false;
}

// Accepts 0 to 100 in at most three digits; "101", "-1" and "50%" are refused and leave *value
// alone.
bool Percent(const std::string& word, int* value) {
    if (word.empty() || word.size() > 3) return false;
    int n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n > 100) return false;
    *value = n;
    return true;
}

bool OnOff(const std::string& word, bool* value) {
    if (word != "on" && word != "off") return false;
    *value = word == "on";
    return true;
}

// Printable ASCII only, so that a message quoting a line shows what is there.
std::string Shown(const std::string& text) {
    // Quotes at most 40 characters. Bytes above 0x7E become '?' whether char is signed or not.
    std::string shown;
    for (char c : text.substr(0, 40)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    return shown;
}

}  // namespace

// A field added to PlayerSettings has to be added here too, or two settings that differ only in it
// compare equal.
bool operator==(const PlayerSettings& a, const PlayerSettings& b) {
    return a.volume == b.volume && a.muted == b.muted && a.music == b.music && a.musicVolume == b.musicVolume &&
           a.fullScreen == b.fullScreen;
}

bool ParseSettings(const char* text, size_t size, PlayerSettings* settings, std::string* why) {
    if (size > settingsMaxBytes) return Fail(why, 0, "more than " + std::to_string(settingsMaxBytes) + " bytes");
    // A setting with no line in the text keeps the default PlayerSettings gives it.
    PlayerSettings read;
    size_t at = 0, lineNumber = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        std::string line(text + at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNumber == 1) {
            if (line != header) return Fail(why, 1, "not the game's settings (no \"# brindlemoor settings 1\")");
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        // Without a space the whole line is the name and the value is empty, which Percent and
        // OnOff both refuse. The value is everything after the first space, so a second space
        // makes it invalid.
        const std::string name = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        bool ok = true;
        // Repeated lines are allowed, and the last one wins.
        if (name == "volume") {
            ok = Percent(value, &read.volume);
        } else if (name == "music_volume") {
            ok = Percent(value, &read.musicVolume);
        } else if (name == "mute") {
            ok = OnOff(value, &read.muted);
        } else if (name == "music") {
            ok = OnOff(value, &read.music);
        } else if (name == "full_screen") {
            ok = OnOff(value, &read.fullScreen);
        } else {
            // An unknown name of lowercase letters and underscores is skipped with its value, so
            // "brightness 5" does no harm, while "Volume 50" is refused.
            for (char c : name) {
                const bool word = (c >= 'a' && c <= 'z') || c == '_';
                if (!word) return Fail(why, lineNumber, "\"" + Shown(line) + "\" is not a setting");
            }
            // A line that starts with a space has an empty name, which the loop above lets
            // through.
            if (name.empty()) return Fail(why, lineNumber, "\"" + Shown(line) + "\" is not a setting");
        }
        if (!ok) return Fail(why, lineNumber, "\"" + Shown(line) + "\" is not a value it takes");
    }
    // Only a text of no bytes gets here without a line read.
    if (lineNumber == 0) return Fail(why, 0, "empty");
    *settings = read;
    return true;
}

// Writes every setting that ParseSettings knows, in a fixed order. The result reads back as the
// same settings as long as both volumes are 0 to 100.
std::string FormatSettings(const PlayerSettings& s) {
    auto onOff = [](bool on) { return on ? "on" : "off"; };
    return std::string(header) + "\n" + "volume " + std::to_string(s.volume) + "\n" + "mute " + onOff(s.muted) + "\n" +
           "music " + onOff(s.music) + "\n" + "music_volume " + std::to_string(s.musicVolume) + "\n" + "full_screen " +
           onOff(s.fullScreen) + "\n";
}
