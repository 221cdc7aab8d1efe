#include "platform/devices/sdl/sdl_x11_errors.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

// The X library's error handler takes the display and the error; neither is looked at here.
using ErrorHandler = int (*)(void*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// The X library's own answer, which ends the process.
ErrorHandler xlibAnswer = nullptr;
bool tearingDown = false;

int AnswerXError(void* display, void* error) {
    if (tearingDown || xlibAnswer == nullptr) return 0;
    return xlibAnswer(display, error);
}

}  // namespace

void AnswerXErrorsBeforeSdl() {
    static bool answered = false;
    const char* display = std::getenv("DISPLAY");
    if (answered || display == nullptr || display[0] == '\0') return;
    // The copy SDL loads itself (by the same name), kept loaded for as long as the answer is in it.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
    auto setErrorHandler = x11 != nullptr ? reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")) : nullptr;
    if (setErrorHandler == nullptr) {
        if (x11 != nullptr) dlclose(x11);
        return;
    }
    xlibAnswer = setErrorHandler(AnswerXError);
    answered = true;
}

void TearDownLettingXErrorsPass(void (*teardown)()) {
    tearingDown = true;
    teardown();
    tearingDown = false;
}
