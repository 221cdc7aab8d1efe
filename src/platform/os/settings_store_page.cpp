// The page's settings in the browser's local storage, under one key: a storage that is full, or
// that the browser keeps from the page, says so.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/settings_store.h"

namespace {

constexpr const char* storageKey = "brindlemoor-settings";

// The text kept (malloc'd, for the caller to free), or null; *state 0 kept, 1 nothing kept, 2 no
// storage.
EM_JS(char*, PageReadSettings, (const char* key, int* state), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null) { HEAP32[state >> 2] = 1; return 0; }
        HEAP32[state >> 2] = 0;
        return stringToNewUTF8(text);
    } catch (e) {
        HEAP32[state >> 2] = 2;
        return 0;
    }
});

EM_JS(int, PageWriteSettings, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

std::string SettingsPlace() { return "the browser's storage"; }

bool ReadSettingsText(std::string* text, size_t maxBytes, bool* missing, std::string* why) {
    int state = 0;
    char* kept = PageReadSettings(storageKey, &state);
    *missing = state == 1;
    if (state == 2) *why = "the browser keeps its storage from the page";
    if (kept == nullptr) return false;
    const size_t length = std::strlen(kept);
    if (length > maxBytes) {
        *why = "more than " + std::to_string(maxBytes) + " bytes";
        std::free(kept);
        return false;
    }
    text->assign(kept, length);
    std::free(kept);
    return true;
}

bool WriteSettingsText(const std::string& text, std::string* why) {
    if (PageWriteSettings(storageKey, text.c_str()) != 0) return true;
    *why = "the browser's storage is full or closed to the page";
    return false;
}
