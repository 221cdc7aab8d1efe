// The page's settings in the browser's local storage, under one key: a storage that is full, or
// that the browser keeps from the page, says so.
#include <emscripten.h>

#include <vector>

#include "platform/os/settings_store.h"

namespace {

constexpr const char* storageKey = "brindlemoor-settings";

// The text kept, written into buffer (size bytes, always terminated): its length in bytes, -1 when
// nothing is kept, -2 when the browser keeps its storage from the page.
// clang-format off
EM_JS(int, PageReadSettings, (const char* key, char* buffer, int size), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null) return -1;
        stringToUTF8(text, buffer, size);
        return lengthBytesUTF8(text);
    } catch (e) {
        return -2;
    }
});
// clang-format on

// clang-format off
EM_JS(int, PageWriteSettings, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

std::string SettingsPlace() { return "the browser's storage"; }

bool ReadSettingsText(std::string* text, size_t maxBytes, bool* missing, std::string* why) {
    std::vector<char> buffer(maxBytes + 2);
    const int length = PageReadSettings(storageKey, buffer.data(), int(buffer.size()));
    *missing = length == -1;
    if (length == -2) *why = "the browser keeps its storage from the page";
    if (length < 0) return false;
    if (size_t(length) > maxBytes) {
        *why = "more than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    text->assign(buffer.data(), size_t(length));
    return true;
}

bool WriteSettingsText(const std::string& text, std::string* why) {
    if (PageWriteSettings(storageKey, text.c_str()) != 0) return true;
    *why = "the browser's storage is full or closed to the page";
    return false;
}
