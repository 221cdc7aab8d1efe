// A small libretro front end of our own: it loads the core as a front end does (dlopen, or
// LoadLibrary on Windows), calls it once a frame and keeps what it shows and plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KeyPress {
    bool down;
    unsigned keycode;  // RETROK_*
    uint32_t character;
};

struct PadButtons {
    bool left = false, right = false, fast = false, fire = false;
};

// A question the core asked about the input (retro_input_state_t's arguments).
struct InputQuestion {
    unsigned port, device, index, id;
    bool operator==(const InputQuestion& other) const {
        return port == other.port && device == other.device && index == other.index && id == other.id;
    }
};

class CoreFrontEnd {
public:
    // Loads the core at path (once a process: the core stays loaded); false with why.
    static bool Load(const std::string& path, std::string* why);

    // retro_load_game without content, or with a demo's bytes (named path).
    bool StartGame();
    bool StartGame(const std::string& path, const std::string& content);

    // One retro_run: the keys pressed since the last, the pads' buttons held now.
    void Run(const std::vector<KeyPress>& keys = {}, const PadButtons& pad = PadButtons());
    void Reset();

    // What the last run showed (640 x 480 XRGB8888) and every frame of sound so far (stereo).
    const std::vector<uint32_t>& Picture() const { return picture; }
    const std::vector<int16_t>& Sound() const { return sound; }
    void ForgetSound() { sound.clear(); }
    int Runs() const { return runs; }

    std::vector<uint8_t> Save();                  // empty when the core refused
    bool SaveInto(std::vector<uint8_t>& buffer);  // into a buffer of StateSize() bytes
    bool Restore(const std::vector<uint8_t>& state);
    size_t StateSize();

    // What the core told: its log lines, its on-screen messages, whether it asked to shut down.
    const std::vector<std::string>& Log() const { return logLines; }
    const std::vector<std::string>& Messages() const { return onScreen; }
    bool ShutdownAsked() const { return shutdown; }
    void ForgetLog() {
        logLines.clear();
        onScreen.clear();
    }

    // The keyboard as the front end reports it when the core asks (keys the tests hold).
    std::vector<unsigned> heldKeys;
    PadButtons heldButtons;
    // Whether the front end answers RETRO_ENVIRONMENT_GET_INPUT_BITMASKS (read when a game starts).
    bool bitmasks = true;
    // The questions of the last run, in the order asked, and how often it polled the input.
    std::vector<InputQuestion> asked;
    int polls = 0;
    // Polls and questions outside a run or from another thread than the run's, and questions
    // before the run polled.
    int strayCalls = 0;

    std::vector<uint32_t> picture;
    std::vector<int16_t> sound;
    std::vector<std::string> logLines;
    std::vector<std::string> onScreen;
    bool shutdown = false;
    int runs = 0;
};

// The one front end of the process (the core's callbacks are plain functions).
CoreFrontEnd& FrontEnd();
