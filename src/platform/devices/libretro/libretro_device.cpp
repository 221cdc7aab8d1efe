#include "platform/devices/libretro/libretro_device.h"

#include <algorithm>
#include <cstring>

#include "platform/contract/display.h"
#include "platform/devices/libretro/frame_turns.h"
#include "platform/host/colours.h"
#include "platform/files/wav_file.h"
#include "platform/contract/saved_state.h"

namespace libretro {
namespace {

constexpr int channels = 2;
constexpr int64_t nanosPerSecond = 1000000000;
constexpr int turnsPerSecond = 60;
// The most the sound queue holds: a picture's sting is queued whole (no sound of the game is
// longer than the longest file it reads) with a turn's frames before it and after it.
constexpr size_t queueLimitFrames = wavMaxFrames + 2 * turnFrames;

std::vector<uint32_t> picture(size_t(screenWidth) * screenHeight, 0);
TurnInput waiting;
// The sound queue the host feeds (sound_feed.h: in step with the game), stereo frames
// interleaved; each turn takes its frames from the front.
std::vector<int16_t> sound;
int64_t turns = 0;
void (*presentWatcher)() = nullptr;

bool Open(const char*, int width, int height, bool) { return width == screenWidth && height == screenHeight; }

void Present(const uint8_t* pixels, const uint32_t* colours) {
    ExpandFrame(pixels, screenWidth, screenHeight, colours, picture.data(), size_t(screenWidth) * sizeof(uint32_t));
    if (presentWatcher != nullptr) presentWatcher();
}

void TakeEvents(int) {
    for (const ReportedKey& key : waiting) HostKey(key.type, key.scanCode, key.ascii, false);
    waiting.clear();
}

// Whole nanoseconds a turn, 60 to the second, so that a second of turns is exactly a second.
int64_t Now() {
    return (turns / turnsPerSecond) * nanosPerSecond + (turns % turnsPerSecond) * nanosPerSecond / turnsPerSecond;
}
// The front end keeps the pace: nothing here ever waits.
void SleepUntil(int64_t) {}
void ShowFatalError(const char*, const char* message) { TellFatalError(message); }
void ShowNotice(const char* text) {
    if (text != nullptr) TellNotice(text);
}

// A new window starts with nothing queued; what is left when it closes is taken in the turns
// after (the host has faded it out).
bool SoundOpen() {
    sound.clear();
    return true;
}
void SoundClose() {}
int SoundQueued() { return int(sound.size() / channels); }
void SoundAppend(const int16_t* frames, int frameCount) {
    if (frameCount <= 0) return;
    sound.insert(sound.end(), frames, frames + size_t(frameCount) * channels);
    if (sound.size() > queueLimitFrames * channels)
        sound.erase(sound.begin(), sound.end() - std::ptrdiff_t(queueLimitFrames * channels));
}
int SoundDrop() {
    const int dropped = SoundQueued();
    sound.clear();
    return dropped;
}

// One turn's frames off the front of the queue, into frames when given (else they are dropped).
void TakeFrames(int16_t* frames) {
    const size_t wanted = size_t(turnFrames) * channels;
    const size_t have = std::min(sound.size(), wanted);
    if (frames != nullptr) {
        std::copy(sound.begin(), sound.begin() + std::ptrdiff_t(have), frames);
        std::fill(frames + have, frames + wanted, int16_t(0));
    }
    sound.erase(sound.begin(), sound.begin() + std::ptrdiff_t(have));
}

const SoundOutputDevice libretroSound = {SoundOpen, SoundClose, SoundQueued, SoundAppend, SoundDrop};

// The front end closes the game its own way: there is no close box, no full screen, no screenshot
// of the game's own (the host's own calls stand in for those).
const Device libretroDevice = {
    .name = "libretro",
    .colourOrder = ColourOrder::Argb,
    .open = Open,
    .present = Present,
    .takeEvents = TakeEvents,
    .now = Now,
    .sleepUntil = SleepUntil,
    .showFatalError = ShowFatalError,
    .showNotice = ShowNotice,
    .sound = &libretroSound,
    .awaitFrame = AwaitFrame,
};

}  // namespace

const Device* LibretroDevice() { return &libretroDevice; }

void GiveTurnInput(const TurnInput& input) { waiting.insert(waiting.end(), input.begin(), input.end()); }
const TurnInput& TurnInputWaiting() { return waiting; }

const uint32_t* Picture() { return picture.data(); }

void TakeTurnSound(int16_t* frames) {
    TakeFrames(frames);
    ++turns;
}

void PassTurn() {
    TakeFrames(nullptr);
    ++turns;
}

void ResetDevice() {
    std::fill(picture.begin(), picture.end(), 0u);
    waiting.clear();
    sound.clear();
    turns = 0;
}

void WatchPresents(void (*watcher)()) { presentWatcher = watcher; }

// The queue's frames are not kept, only how many are left: a state is put back where the same
// sound was queued again (a picture's sting given again as its iteration is run again), and the
// queue is cut to what was left of it.
void SaveDeviceState(StateWriter& out) {
    out.Tag("DEVC");
    out.Value(turns);
    out.Value(uint32_t(sound.size() / channels));
}

bool LoadDeviceState(StateReader& in) {
    int64_t readTurns = 0;
    uint32_t left = 0;
    if (!in.Tag("DEVC") || !in.Value(&readTurns) || !in.Value(&left)) return false;
    if (!in.Check(readTurns >= 0 && left <= queueLimitFrames, "a sound queue no game makes")) return false;
    if (!in.Applying()) return true;
    turns = readTurns;
    const size_t keep = std::min(sound.size(), size_t(left) * channels);
    sound.erase(sound.begin(), sound.end() - std::ptrdiff_t(keep));
    return true;
}

}  // namespace libretro
