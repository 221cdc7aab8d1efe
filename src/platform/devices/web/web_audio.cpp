// The page's sound through Web Audio. Browsers start sound only after the player has pressed a
// key or tapped, so the audio context is made (or resumed) by the first key, click or tap (as the
// finger lifts: a touch that begins is not yet a gesture); until then what the host appends goes
// nowhere. The queue is the buffers scheduled on the context's clock, one after another to the
// frame, each at most pieceFrames long: what the context has not reached yet is queued, and a drop
// stops every piece it has not started. Module.gameSoundTap, when the page sets it, is given every
// piece as 16-bit samples before Web Audio gets it, so that a test can compare them with the replay
// tool's.
#include "platform/devices/web/web_audio.h"

#include <emscripten.h>

#include <cstdio>

namespace {

// clang-format off
EM_JS(int, PageOpenSound, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    // Pieces are scheduled at start + frames / 48000, counted in whole frames from start.
    var sound = {context: null, frames: 0, pieces: []};
    Module.gameSound = sound;
    sound.start = function (event) {
        if (!event.isTrusted) return;   // the page's own key presses (a touch control's) are no gesture
        if (!sound.context) {
            try { sound.context = new Context({sampleRate: 48000}); } catch (e) { sound.context = new Context(); }
        }
        if (sound.context.state === "suspended") sound.context.resume();
    };
    // The frame the context plays now, counted as the pieces are.
    sound.now = function () { return Math.floor((sound.context.currentTime - sound.origin) * 48000); };
    // What browsers count as the player's gesture: a key, a click, and a finger only as it lifts.
    // Starting the sound on anything else would only have the browser warn and keep it suspended.
    sound.gestures = ["keydown", "mousedown", "pointerup", "touchend", "click"];
    sound.gestures.forEach(function (type) { window.addEventListener(type, sound.start, true); });
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, PageCloseSound, (), {
    var sound = Module.gameSound;
    if (!sound) return;
    sound.gestures.forEach(function (type) { window.removeEventListener(type, sound.start, true); });
    if (sound.context) sound.context.close();
    Module.gameSound = null;
});
// clang-format on

// clang-format off
EM_JS(int, PageQueuedSound, (), {
    var sound = Module.gameSound;
    if (!sound || !sound.context || sound.context.state !== "running" || sound.origin === undefined) return 0;
    return Math.max(0, sound.frames - sound.now());
});
// clang-format on

// clang-format off
EM_JS(void, PageAppendSound, (const int16_t* frames, int count), {
    var sound = Module.gameSound;
    if (!sound) return;
    var pieceFrames = 800;
    var context = sound.context;
    var running = context && context.state === "running";
    if (running) {
        if (sound.origin === undefined) { sound.origin = context.currentTime; sound.frames = 0; }
        // Run dry: the next piece starts now.
        if (sound.frames < sound.now()) sound.frames = sound.now();
    }
    for (var at = 0; at < count; at += pieceFrames) {
        var n = Math.min(pieceFrames, count - at);
        var samples = HEAP16.subarray((frames >> 1) + 2 * at, (frames >> 1) + 2 * (at + n));
        if (Module.gameSoundTap) Module.gameSoundTap(Int16Array.from(samples));
        if (!running) continue;
        var buffer = context.createBuffer(2, n, 48000);
        var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
        for (var i = 0; i < n; i++) {
            left[i] = samples[2 * i] / 32768;
            right[i] = samples[2 * i + 1] / 32768;
        }
        var node = context.createBufferSource();
        node.buffer = buffer;
        node.connect(context.destination);
        var piece = {node: node, first: sound.frames, frames: n};
        node.onended = function () {
            var i = sound.pieces.indexOf(this);
            if (i >= 0) sound.pieces.splice(i, 1);
        }.bind(piece);
        node.start(sound.origin + sound.frames / 48000);
        sound.pieces.push(piece);
        sound.frames += n;
    }
});
// clang-format on

// Every piece that starts after the context's next render quantum (128 frames) is stopped.
// clang-format off
EM_JS(int, PageDropSound, (), {
    var sound = Module.gameSound;
    if (!sound || !sound.context || sound.origin === undefined) return 0;
    var from = sound.now() + 128, dropped = 0, kept = [];
    sound.pieces.forEach(function (piece) {
        if (piece.first >= from) {
            try { piece.node.stop(); } catch (e) {}
            dropped += piece.frames;
        } else {
            kept.push(piece);
        }
    });
    sound.pieces = kept;
    sound.frames -= dropped;
    return dropped;
});
// clang-format on

bool Open() {
    if (PageOpenSound() != 0) return true;
    std::fprintf(stderr, "No sound: this browser has no Web Audio\n");
    return false;
}

void Close() { PageCloseSound(); }
int QueuedFrames() { return PageQueuedSound(); }
void Append(const int16_t* frames, int frameCount) {
    if (frameCount > 0) PageAppendSound(frames, frameCount);
}
int Drop() { return PageDropSound(); }

}  // namespace

const SoundOutputDevice webSound = {Open, Close, QueuedFrames, Append, Drop};
