#include "platform/devices/sdl/sdl_x11_errors.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

namespace {

// The X library's error handler takes the display and the error; neither is looked at here.
using ErrorHandler = int (*)(void*, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

int IgnoreXError(void*, void*) { return 0; }

}  // namespace

void QuitSdlLettingXErrorsPass() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The X library SDL itself loaded, if it did: never a second copy.
    void* x11 = driver != nullptr && std::strcmp(driver, "x11") == 0 ? dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)
                                                                      : nullptr;
    auto setErrorHandler = x11 != nullptr ? reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")) : nullptr;
    const ErrorHandler before = setErrorHandler != nullptr ? setErrorHandler(IgnoreXError) : nullptr;
    SDL_Quit();
    if (setErrorHandler != nullptr) setErrorHandler(before);
    if (x11 != nullptr) dlclose(x11);
}
