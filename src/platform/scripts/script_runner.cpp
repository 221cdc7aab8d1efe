/*
 * Keeps one ScriptRunner that the host calls around each main-loop iteration, and passes those
 * calls on to a script player, a recorder and a timedemo clock. Input comes either from the player
 * object's script or from the user, as the playing flag says; the recorder, clock and hook are
 * optional and take part when set. The free functions change the runner's fields and register it
 * with the host again, so they can be combined in different orders.
 */
#include "platform/scripts/script_runner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/host/host.h"
#include "platform/host/script_run.h"
#include "platform/os/os.h"
#include "platform/scripts/script_player.h"
#include "platform/scripts/script_recorder.h"
#include "platform/scripts/timedemo.h"

namespace {

bool DumpFrame(const char* path, std::string* why) { return HostDumpFrame(path, why); }

class ScriptRunner : public ScriptRun {
public:
    bool Paced() const override { return paced; }
    bool TakesPlayerInput() const override { return !playing; }

    bool BeginIteration() override {
        // The script's lines are carried out first, so when it ends here no iteration is begun on
        // the recorder or the clock.
        if (playing && (stopped || !player.PlayToNextTick())) return false;
        if (recorder != nullptr) recorder->IterationBegins();
        // The clock starts last here and stops first in EndIteration, which keeps the recorder's
        // work out of the measured time.
        if (timedemo != nullptr) timedemo->IterationBegins();
        return true;
    }

    void EndIteration() override {
        if (timedemo != nullptr) timedemo->IterationEnds();
        if (recorder != nullptr) recorder->IterationEnds();
        ++iterations;
        if (iterationHook != nullptr) iterationHook(iterations);
    }

    bool WaitForEvent() override { return !stopped && player.PlayToNextEvent(); }

    // False tells the host to keep the event from the game: what the recording cannot express must
    // not influence the play. Without a recorder everything passes.
    bool Delivered(const KeyEvent& event) override {
        if (recorder == nullptr) return true;
        if (event.type == EVT_KEYDOWN || event.type == EVT_KEYUP || event.type == EVT_KEYREPEAT) {
            const char* name = ScriptKeyName(EventScanCode(event), EventAscii(event));
            if (name == nullptr) return false;
            const char* command = event.type == EVT_KEYREPEAT ? "repeat" : event.type == EVT_KEYDOWN ? "down" : "up";
            recorder->Event(command, name);
            return true;
        }
        if (event.type != EVT_MOUSEDOWN) return false;
        recorder->Event("click", nullptr);
        return true;
    }

    void Closed() override {
        if (recorder != nullptr) recorder->Close();
    }
    void Stop() override { stopped = true; }
    bool Stopped() const override { return stopped; }
    void FrameShown() override {}

    ScriptPlayer player;
    bool playing = false;
    bool paced = true;
    bool stopped = false;
    ScriptRecorder* recorder = nullptr;
    TimedemoClock* timedemo = nullptr;
    void (*iterationHook)(unsigned long) = nullptr;
    unsigned long iterations = 0;
};

ScriptRunner runner;

}  // namespace

// A file that cannot be read or parsed leaves the current run as it was, since the runner is
// touched only after reading succeeds.
bool PlayScriptFile(const char* path, bool paced, std::string* error, ScriptNotes* notes) {
    std::vector<ScriptLine> lines;
    if (!ReadScriptFile(path, &lines, error, notes)) return false;
    PlayScript(std::move(lines), path, paced);
    return true;
}

// Recorder, clock and iteration hook are left as they are, so they may be set before or after this
// call.
void PlayScript(std::vector<ScriptLine> lines, const std::string& scriptName, bool paced) {
    runner.player.Use(std::move(lines), scriptName);
    // A timedemo's warm-up copy writes no frame: the timed pass writes each one.
    runner.player.SetDumpHandler(IsQuietCopy() ? nullptr : DumpFrame);
    runner.playing = true;
    runner.paced = paced;
    runner.stopped = false;
    runner.iterations = 0;
    UseScriptRun(&runner);
}

void RecordInto(ScriptRecorder* recorder) {
    runner.recorder = recorder;
    // The user's input counts again from here on, and an earlier script no longer drives the
    // iterations.
    runner.playing = false;
    runner.paced = true;
    UseScriptRun(&runner);
}

void SetIterationHook(void (*hook)(unsigned long iteration)) {
    runner.iterationHook = hook;
    UseScriptRun(&runner);
}

void SetTimedemoClock(TimedemoClock* clock) {
    runner.timedemo = clock;
    UseScriptRun(&runner);
}

bool ScriptStopped() { return runner.stopped; }

bool ParseIterationBound(const char* word, unsigned long* count) {
    // strtoull would skip leading spaces and accept a sign, so the first character must be a
    // digit.
    if (word == nullptr || *word < '0' || *word > '9') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // spoil the test below.
    errno = 0;
    const unsigned long long value = std::strtoull(word, &end, 10);
    // "12x" fails on the leftover character, "0" on the lower bound and "4294967296" on the upper
    // one.
    if (*end != '\0' || errno != 0 || value == 0 || value > 0xFFFFFFFFull) return false;
    *count = static_cast<unsigned long>(value);
    return true;
}
