/*
 * Chooses a folder for pictures and writes a palette frame into it as a numbered PNG. The folder
 * ScreenshotFolder yields is passed to SaveScreenshot, which hands ScreenshotPath to WholeFile as
 * the rule for naming each number. Failures come back as text in why.
 */
#include "platform/host/screenshots.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files/png_encode.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"

namespace {

std::string CurrentFolder() {
    // With an error code, a failed lookup gives "." instead of throwing.
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) return ".";
    // Copied through iterators because u8string returns a different string type from C++20 on.
    const auto text = current.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

bool ScreenshotFolder(const std::string& picturesFolder, std::string* folder, std::string* why) {
    if (picturesFolder.empty()) {
        *folder = CurrentFolder();
        return true;
    }
    *folder = picturesFolder + pathSeparator + "Brindlemoor";
    int error = 0;
    if (MakeFolders(*folder, &error)) return true;
    *why = "cannot make the folder " + *folder + " (" + ErrorText(error) + ")";
    return false;
}

std::string ScreenshotPath(const std::string& folder, int number) {
    // Number 7 gives brindlemoor-0007.png, 20 characters and the terminator; even the longest int
    // fits.
    char name[32];
    std::snprintf(name, sizeof name, "brindlemoor-%04d.png", number);
    return folder.empty() || folder.back() == pathSeparator ? folder + name : folder + pathSeparator + name;
}

std::string SaveScreenshot(const std::string& folder, int width, int height, const uint8_t* pixels,
                           const PaletteEntry* palette, std::string* why) {
    WholeFile file;
    if (!file.OpenNew(folder, ScreenshotPath, 1, maxScreenshots)) {
        *why = file.Path().empty() ? file.Error() : "cannot write " + file.Path() + " (" + file.Error() + ")";
        return std::string();
    }
    // Commit runs only once the whole picture is encoded, and its own failure also reaches the
    // error below.
    if (WritePng(file.File(), width, height, pixels, palette) ? file.Commit()
                                                              : file.GiveUp("the picture could not be encoded")) {
        return file.Path();
    }
    *why = "cannot write " + file.Path() + " (" + file.Error() + ")";
    return std::string();
}
