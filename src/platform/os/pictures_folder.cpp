/*
 * Picks the pictures folder purely from strings the caller hands in. An absolute variable wins at
 * once; otherwise the text is scanned line by line, and each matching line's value is unescaped,
 * expanded and checked before it counts.
 */
#include "platform/os/pictures_folder.h"

namespace {

constexpr char pictureKey[] = "XDG_PICTURES_DIR=\"";

// The quoted value that starts at line[at], up to its closing quote; false when it is not closed.
bool QuotedValue(const std::string& line, size_t at, std::string* value) {
    for (; at < line.size(); ++at) {
        // An escaped quote does not end the value; a lone backslash at the line's end is kept, but
        // the value is then unclosed.
        if (line[at] == '\\' && at + 1 < line.size()) {
            *value += line[++at];
        } else if (line[at] == '"') {
            return true;
        } else {
            *value += line[at];
        }
    }
    return false;
}

}  // namespace

std::string PicturesFromUserDirs(const std::string& text, const std::string& home) {
    std::string found;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, sizeof pictureKey - 1, pictureKey) != 0) continue;
        std::string value;
        if (!QuotedValue(line, at + sizeof pictureKey - 1, &value)) continue;
        std::string path;
        // The sixth character is checked so that $HOMER/x is refused, while $HOME/Art with home
        // /home/a gives /home/a/Art.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty() || home[0] != '/') continue;
            path = home + value.substr(5);
        } else if (!value.empty() && value[0] == '/') {
            path = value;
        } else {
            continue;
        }
        if (path.find('\0') != std::string::npos || path.find('\r') != std::string::npos) continue;
        // A later usable line wins; a later faulty one leaves the earlier path standing.
        found = path;
    }
    return found;
}

std::string PicturesFolderFrom(const char* picturesVariable, const char* home, const std::string& userDirsText) {
    if (picturesVariable != nullptr && picturesVariable[0] == '/') return picturesVariable;
    // This must precede the call below, which builds a std::string from home and cannot take null.
    if (home == nullptr || home[0] != '/') return std::string();
    const std::string fromFile = PicturesFromUserDirs(userDirsText, home);
    return fromFile.empty() ? std::string(home) + "/Pictures" : fromFile;
}
