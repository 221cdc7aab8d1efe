/*
 * Shows a message box with two buttons and turns its outcome into a bool. AskYesOrNo fills a
 * Question on its own stack and Ask shows it, on a second thread under the x11 and wayland
 * drivers. Meanwhile the calling thread pumps events and redraws until the answered flag is set,
 * then joins the thread before it reads the outcome.
 */
#include "platform/devices/sdl/sdl_exit_question.h"

#include <cstring>

namespace {

const int waitSliceMs = 10;  // longest single wait while the question is asked

struct Question {
    SDL_MessageBoxData box = {};
    int pressed = -1;
    int result = -1;
    // Set after result and pressed are written; the waiting loop reads no other field.
    SDL_atomic_t answered = {};
};

int Ask(void* data) {
    Question* question = static_cast<Question*>(data);
    question->result = SDL_ShowMessageBox(&question->box, &question->pressed);
    SDL_AtomicSet(&question->answered, 1);
    return 0;
}

bool QuestionMayRunBesideTheWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

// Takes the window's "draw me again" events out of the queue, leaving every other event there.
int TakeRedrawEvents(void* redraw, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT &&
        (event->window.event == SDL_WINDOWEVENT_EXPOSED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        *static_cast<bool*>(redraw) = true;
        return 0;
    }
    return 1;
}

void KeepWindowAliveUntilAnswered(Question& question, void (*redraw)()) {
    while (!SDL_AtomicGet(&question.answered)) {
        SDL_PumpEvents();
        bool uncovered = false;
        SDL_FilterEvents(TakeRedrawEvents, &uncovered);
        // However many redraw events one round removed, the window is drawn once.
        if (uncovered) redraw();
        SDL_Delay(waitSliceMs);
    }
}

}  // namespace

bool AskYesOrNo(SDL_Window* window, const char* title, const char* text, void (*redraw)()) {
    static const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    Question question;
    question.box.flags = SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    question.box.window = window;
    question.box.title = title;
    question.box.message = text;
    question.box.numbuttons = 2;
    question.box.buttons = buttons;
    SDL_Thread* asker = nullptr;
    // If the thread cannot be created, asker stays null and the box is shown on this thread.
    if (QuestionMayRunBesideTheWindow()) asker = SDL_CreateThread(Ask, "exit question", &question);
    if (asker) {
        KeepWindowAliveUntilAnswered(question, redraw);
        // Ask works on this function's local question, so it must have ended before the function
        // returns.
        SDL_WaitThread(asker, nullptr);
    } else {
        Ask(&question);
    }
    if (question.result != 0) return true;
    // No gives 0 and no button at all gives -1; both count as a refusal.
    return question.pressed == 1;
}
