/*
 * Saves a picture as a numbered PNG without overwriting an earlier one. Saving first claims a free
 * name by creating the file, then closes it and writes the picture to that path. A failure gives
 * an empty string and a reason in *why; success gives the path.
 */
#include "platform/host/screenshots.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/png_encode.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"

#if defined(_WIN32)
#include <io.h>
#define CloseDescriptor _close
#else
#include <unistd.h>
#define CloseDescriptor close
#endif

namespace {

// The separator the player sees in the path printed.
#if defined(_WIN32)
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

}  // namespace

// Empty when there is no pictures folder or ours can't be made; ScreenshotPath then gives a bare
// file name, relative to the current directory.
std::string ScreenshotFolder(const std::string& picturesFolder) {
    if (picturesFolder.empty()) return std::string();
    const std::string folder = picturesFolder + separator + "Brindlemoor";
    return MakeFolders(folder) ? folder : std::string();
}

std::string ScreenshotPath(const std::string& folder, int number) {
    // Number 7 gives brindlemoor-0007.png; even the longest int fits the buffer.
    char name[32];
    std::snprintf(name, sizeof name, "brindlemoor-%04d.png", number);
    return folder.empty() ? std::string(name) : folder + separator + name;
}

namespace {

std::string NumberedScreenshot(const std::string& folder, int number) { return ScreenshotPath(folder, number); }

}  // namespace

std::string SaveScreenshot(const std::string& folder, int width, int height, const uint8_t* pixels,
                           const PaletteEntry* palette, std::string* why) {
    std::string path;
    const int descriptor = OpenFirstFreeName(NumberedScreenshot, folder, 1, maxScreenshots, &path);
    // errno is read straight after the call, before anything else can change it.
    if (descriptor < 0 && errno == EEXIST) {
        *why = ScreenshotPath(folder, 1) + " to " + ScreenshotPath(folder, maxScreenshots) + " all exist";
        return std::string();
    }
    if (descriptor < 0) {
        *why = "cannot write " + path + " (" + std::strerror(errno) + ")";
        return std::string();
    }
    // The name is ours now; the whole picture is written to it, or nothing is left there.
    CloseDescriptor(descriptor);
    // Cleared so that a reason found below belongs to this write.
    WholeFileErrorClear();
    if (!WritePngFile(path.c_str(), width, height, pixels, palette)) {
        // Fetched before the claimed file is removed, so that the removal can't disturb it.
        const std::string reason = LastWholeFileError();
        RemoveFile(path);
        *why = "cannot write " + path + (reason.empty() ? "" : " (" + reason + ")");
        return std::string();
    }
    return path;
}
