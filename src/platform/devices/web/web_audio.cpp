// The page's sound through Web Audio. Browsers start sound only after the player has pressed a
// key or tapped, so the audio context is made (or resumed) by the first key or tap; until then the
// blocks go nowhere. Each block becomes a buffer played right after the one before. Its start time
// is held within maxAheadSeconds of the context's clock (the clock and the game's pacer drift
// apart): a block that would start later than that is left out, and one whose time has already
// passed starts at once (an underrun, counted). What is left of a picture's sting when the game
// goes on is stopped. Module.gameSoundTap, when the page sets it, is given every block as 16-bit
// samples before Web Audio gets it, so that a test can compare them with the replay tool's.
#include "platform/devices/web/web_audio.h"

#include <emscripten.h>

#include <cstdio>

namespace {

EM_JS(int, PageOpenSound, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var sound = {context: null, next: 0, playing: [], underruns: 0, dropped: 0, started: false};
    Module.gameSound = sound;
    sound.start = function () {
        if (!sound.context) {
            try { sound.context = new Context({sampleRate: 48000}); } catch (e) { sound.context = new Context(); }
        }
        if (sound.context.state === "suspended") sound.context.resume();
    };
    window.addEventListener("keydown", sound.start, true);
    window.addEventListener("pointerdown", sound.start, true);
    return 1;
});

EM_JS(void, PageCloseSound, (), {
    var sound = Module.gameSound;
    if (!sound) return;
    window.removeEventListener("keydown", sound.start, true);
    window.removeEventListener("pointerdown", sound.start, true);
    if (sound.context) sound.context.close();
    Module.gameSound = null;
});

EM_JS(void, PageQueueSound, (const int16_t* frames, int count, int picture), {
    var sound = Module.gameSound;
    if (!sound) return;
    var samples = HEAP16.subarray(frames >> 1, (frames >> 1) + 2 * count);
    if (Module.gameSoundTap) Module.gameSoundTap(Int16Array.from(samples), picture !== 0);
    var context = sound.context;
    if (!context || context.state !== "running") return;
    var maxAheadSeconds = 0.05, stingLeftSeconds = 0.1;
    var now = context.currentTime;
    if (!picture && sound.next - now > stingLeftSeconds) {
        sound.playing.forEach(function (node) { try { node.stop(); } catch (e) {} });
        sound.playing = [];
        sound.next = now;
    }
    if (sound.next < now) {
        if (sound.started) sound.underruns++;
        sound.next = now + 0.01;
    }
    sound.started = true;
    if (!picture && sound.next - now > maxAheadSeconds) {
        sound.dropped += count;
        return;
    }
    var buffer = context.createBuffer(2, count, 48000);
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    for (var i = 0; i < count; i++) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
    }
    var node = context.createBufferSource();
    node.buffer = buffer;
    node.connect(context.destination);
    node.onended = function () {
        var at = sound.playing.indexOf(node);
        if (at >= 0) sound.playing.splice(at, 1);
    };
    node.start(sound.next);
    sound.playing.push(node);
    sound.next += count / 48000;
});

bool Open() {
    if (PageOpenSound() != 0) return true;
    std::fprintf(stderr, "No sound: this browser has no Web Audio\n");
    return false;
}

void Close() { PageCloseSound(); }

void Queue(const int16_t* frames, int frameCount, bool picture) { PageQueueSound(frames, frameCount, picture ? 1 : 0); }

}  // namespace

const SoundOutputDevice webSound = {Open, Close, Queue};
