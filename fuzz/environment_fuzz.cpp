// Feeds bytes to what the game reads from its environment: BRINDLEMOOR_VOLUME, where the pictures
// folder is (XDG_PICTURES_DIR, HOME and the user-dirs.dirs file) and the quoting of such a value in
// a message. Whatever the bytes, a volume is taken only as the number it spells, a pictures folder
// is an absolute path or none, and a quoted value holds nothing a terminal would act on.
//
// The first byte chooses what the rest is:
//   0  a BRINDLEMOOR_VOLUME value (up to its first NUL, as the environment holds it)
//   1  a user-dirs.dirs file's text
//   2  XDG_PICTURES_DIR, NUL, HOME, NUL, then the user-dirs.dirs text (a variable cut short by the
//      end of the bytes is not set)
//   3  a value quoted for a message
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/host/sound_output.h"
#include "platform/os/pictures_folder.h"
#include "platform/os/quoted_word.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckVolume(const std::string& text) {
    int percent = -1;
    if (!ParseVolume(text.c_str(), &percent)) {
        Check(percent == -1);
        return;
    }
    Check(percent >= 0 && percent <= 100);
    // Taken only as the number it spells: its digits, with blanks around and a % after them.
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
        else Check(c == ' ' || c == '\t' || c == '%');
    }
    Check(!digits.empty() && text.find('%') == text.find_last_of('%'));
    Check(std::stoi(digits) == percent);
}

// A folder named by a line of user-dirs.dirs: absolute, within its line.
void CheckFromUserDirs(const std::string& found) {
    if (found.empty()) return;
    Check(found[0] == '/');
    Check(found.find('\0') == std::string::npos && found.find('\n') == std::string::npos &&
          found.find('\r') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: CheckVolume(rest.substr(0, rest.find('\0'))); break;
        case 1: {
            const std::string found = PicturesFromUserDirs(rest, "/home/player");
            CheckFromUserDirs(found);
            if (!found.empty()) Check(rest.find("XDG_PICTURES_DIR=\"") != std::string::npos);
            Check(PicturesFromUserDirs(rest, "/home/player") == found);
            break;
        }
        case 2: {
            const size_t first = rest.find('\0');
            const size_t second = first == std::string::npos ? first : rest.find('\0', first + 1);
            const std::string pictures = rest.substr(0, first);
            const std::string home = first == std::string::npos ? "" : rest.substr(first + 1, second - first - 1);
            const bool homeSet = second != std::string::npos;
            const std::string userDirs = homeSet ? rest.substr(second + 1) : "";
            const std::string found = PicturesFolderFrom(first == std::string::npos ? nullptr : pictures.c_str(),
                                                         homeSet ? home.c_str() : nullptr, userDirs);
            // The variable as it stands when absolute, else the file's value or HOME/Pictures.
            if (first != std::string::npos && !pictures.empty() && pictures[0] == '/') {
                Check(found == pictures);
            } else if (!homeSet || home.empty() || home[0] != '/') {
                Check(found.empty());
            } else {
                const std::string fromFile = PicturesFromUserDirs(userDirs, home);
                Check(found == (fromFile.empty() ? home + "/Pictures" : fromFile));
            }
            break;
        }
        default: {
            const std::string quoted = QuotedWord(rest);
            Check(quoted.size() >= 2 && quoted[0] == '\'');
            for (char c : quoted) Check(c >= 0x20 && c < 0x7F);
            Check(quoted.size() <= 2 + 80 * 4 + 40);
            break;
        }
    }
    return 0;
}
