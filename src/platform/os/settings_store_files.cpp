// The settings in a file of their own, through the one writer of every output file: never written
// through a link or over anything but a regular file, never left half written.
#include <cstdio>

#include "platform/os/os.h"
#include "platform/os/settings_store.h"
#include "platform/os/whole_file.h"

namespace {

// An empty folder gives an empty path, not a bare "/settings" at the root; the callers test for
// it.
std::string SettingsPath() {
    const std::string folder = SettingsFolder();
    if (folder.empty()) return folder;
#if defined(_WIN32)
    return folder + "\\settings";
#else
    return folder + "/settings";
#endif
}

}  // namespace

std::string SettingsPlace() {
    const std::string path = SettingsPath();
    return path.empty() ? "no settings folder" : path;
}

// With no settings folder, or no file in it yet, only *missing is set and *why is left alone. The
// text is good only when the result is true: a failed read may leave part of the file in it.
bool ReadSettingsText(std::string* text, size_t maxBytes, bool* missing, std::string* why) {
    *missing = false;
    const std::string path = SettingsPath();
    const FileStatus status = StatusOf(path);
    if (path.empty() || status.kind == FileStatus::missing) {
        *missing = true;
        return false;
    }
    if (status.kind != FileStatus::regularFile) {
        *why = "not a regular file";
        return false;
    }
    if (status.size > maxBytes) {
        *why = "more than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) {
        *why = "cannot be opened";
        return false;
    }
    text->clear();
    char block[1024];
    // The size was checked before the file was opened, so a file that has grown since is caught
    // here: reading stops once the limit is passed, with at most maxBytes + 1024 bytes held.
    for (size_t got; text->size() <= maxBytes && (got = std::fread(block, 1, sizeof block, file)) > 0;)
        text->append(block, got);
    // fread returns 0 at the end and on an error alike, so the stream is asked which it was,
    // before it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) *why = "cannot be read";
    if (!failed && text->size() > maxBytes) *why = "more than " + std::to_string(maxBytes) + " bytes";
    return !failed && text->size() <= maxBytes;
}

bool WriteSettingsText(const std::string& text, std::string* why) {
    const std::string folder = SettingsFolder();
    if (folder.empty()) {
        *why = "there is no folder for settings";
        return false;
    }
    int error = 0;
    // The folder has to exist first, since the temporary file is made in it too.
    if (!MakeFolders(folder, &error)) {
        *why = "cannot make " + folder;
        return false;
    }
    WholeFile file;
    if (!file.Open(SettingsPath())) {
        *why = file.Error();
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), file.File()) != text.size()) {
        // GiveUp removes the temporary file and prefers the system's reason to these words, so
        // Error() is read after it.
        file.GiveUp("the write failed");
        *why = file.Error();
        return false;
    }
    if (!file.Commit()) {
        *why = file.Error();
        return false;
    }
    return true;
}
