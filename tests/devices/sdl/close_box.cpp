// Clicks a window's close box the way a window manager does: sends it WM_DELETE_WINDOW. Xvfb runs
// no window manager, and xdotool's windowclose destroys the window instead of asking it. Then
// waits up to five seconds for the game's question "Confirm Exit" and prints that window's id
// (xdotool's search does not find it: it has no class).
//   brindlemoor-close-box WINDOW_ID
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Window FindQuestion(Display* display) {
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        // The question names itself through _NET_WM_NAME only.
        XTextProperty name = {};
        if (XGetTextProperty(display, children[i], &name, XInternAtom(display, "_NET_WM_NAME", False)) != 0 &&
            name.value != nullptr) {
            if (std::strcmp(reinterpret_cast<const char*>(name.value), "Confirm Exit") == 0) found = children[i];
            XFree(name.value);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brindlemoor-close-box WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "brindlemoor-close-box: cannot open the display\n");
        return 1;
    }
    Window window = Window(std::strtoul(argv[1], nullptr, 0));
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    Window question = 0;
    for (int attempt = 0; sent != 0 && question == 0 && attempt < 50; ++attempt) {
        usleep(100000);
        question = FindQuestion(display);
    }
    XCloseDisplay(display);
    if (question == 0) {
        std::fprintf(stderr, "brindlemoor-close-box: %s\n",
                     sent != 0 ? "no question was asked" : "cannot send the close");
        return 1;
    }
    std::printf("%lu\n", static_cast<unsigned long>(question));
    return 0;
}
