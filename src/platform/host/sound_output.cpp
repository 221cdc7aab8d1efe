/*
 * Joins the mixer to the sound device through one feed. Opening hands the mixer Give as its
 * callback, which passes a picture's sting and ordinary frames to the feed by different doors;
 * closing takes the callback back, lets the feed fade out, then closes the device. Volume and mute
 * are kept here rather than in the feed, so they can be set while no sound is open and are applied
 * at the next opening.
 */
#include "platform/host/sound_output.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/host/mixer.h"
#include "platform/host/sound_feed.h"
#include "platform/os/quoted_word.h"

namespace {

// Set and cleared together with feed; the device itself is borrowed, so it has to stay alive until
// CloseSoundOutput.
const SoundOutputDevice* output = nullptr;
std::unique_ptr<SoundFeed> feed;
int volume = 100;
bool muted = false;

// Mute overrides the volume without changing it, so unmuting brings back the level from before.
int32_t Level() { return muted ? 0 : VolumeGain(volume); }

void Give(const int16_t* frames, int frameCount, bool picture) {
    if (!feed) return;
    if (picture) {
        feed->GiveSting(frames, frameCount);
    } else {
        feed->Give(frames, frameCount);
    }
}

}  // namespace

bool OpenSoundOutput(const SoundOutputDevice* sound, PacerClock clock, bool inStep) {
    CloseSoundOutput();
    if (sound == nullptr || !sound->open()) return false;
    output = sound;
    feed = std::make_unique<SoundFeed>(*sound, clock, inStep);
    feed->SetLevel(Level());
    SetSoundDevice(Give);
    return true;
}

void CloseSoundOutput() {
    if (output == nullptr) return;
    // From here nothing more arrives through Give; the last frames are mixed and handed to the
    // feed directly.
    SetSoundDevice(nullptr);
    int16_t tail[SoundFeed::fadeFrames * mixChannels];
    MixSoundTail(tail, SoundFeed::fadeFrames);
    // Has to come before close, since what is queued plays out through the open device.
    feed->Finish(tail, SoundFeed::fadeFrames);
    output->close();
    if (std::getenv("BRINDLEMOOR_SOUND_STATS") != nullptr) {
        const SoundFeed::Counts& c = feed->Counted();
        std::fprintf(
            stderr,
            "sound: %llu underruns, %llu cut after a stall, %llu stings cut short, %llu frames added, %llu left out\n",
            (unsigned long long)c.underruns, (unsigned long long)c.cuts, (unsigned long long)c.stingsCut,
            (unsigned long long)c.framesAdded, (unsigned long long)c.framesLeftOut);
    }
    feed.reset();
    output = nullptr;
}

void SetSoundVolume(int percent) {
    volume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    if (feed) feed->SetLevel(Level());
}

int SoundVolume() { return volume; }

void SetSoundMuted(bool on) {
    muted = on;
    if (feed) feed->SetLevel(Level());
}

bool SoundMuted() { return muted; }

bool ParseVolume(const char* text, int* percent) {
    if (text == nullptr) return false;
    const char* c = text;
    while (*c == ' ' || *c == '\t') ++c;
    if (*c < '0' || *c > '9') return false;
    int value = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        // Tested after each digit, so value never passes 1009 and a long row of digits can't
        // overflow it.
        if (value > 100) return false;
    }
    if (*c == '%') ++c;
    while (*c == ' ' || *c == '\t') ++c;
    if (*c != '\0') return false;
    *percent = value;
    return true;
}

void ReadVolumeFromEnvironment() {
    const char* text = std::getenv("BRINDLEMOOR_VOLUME");
    if (text == nullptr) return;
    int percent = 0;
    if (ParseVolume(text, &percent)) {
        SetSoundVolume(percent);
    } else {
        std::fprintf(
            stderr,
            "BRINDLEMOOR_VOLUME=%s is left out: a volume is a whole number from 0 to 100 (such as 50 or 50%%)\n",
            QuotedWord(text).c_str());
    }
}
