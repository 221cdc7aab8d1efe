// The page as a player meets it, in headless Chromium driven through the DevTools protocol: the
// title picture pixel for pixel as the native build shows it, Space starts play and the picture
// changes, a held arrow key shows the craft turning and is let go when the page loses the focus,
// the game runs at 60 frames a second without a burst after a stall, Escape ends it with the page
// saying so (and a game ended while a picture waits, with nothing thrown), and a game that cannot
// start shows why.
//
//   node --experimental-websocket tests/devices/web/page_test.mjs PAGE_DIR NATIVE_FRAMES ARTWORK_DIR
// PAGE_DIR holds index.html; NATIVE_FRAMES is the folder where the native replay tool played
// tests/devices/web/native_frames.script (title.bmp, playing.bmp, retry.bmp); ARTWORK_DIR is the native
// artwork root (the craft pictures are read from it).
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { inflateSync } from "node:zlib";
import { DevTools, openPage, sleep, startChromium, stopChildren, waitFor } from "./browser.mjs";
import { phoneChecks } from "./phone_checks.mjs";

const [pageDir, nativeFrames, artworkDir, nativeReplay, frameDigests] = process.argv.slice(2);
if (!frameDigests) {
    console.error("usage: node --experimental-websocket tests/devices/web/page_test.mjs PAGE_DIR NATIVE_FRAMES ARTWORK_DIR NATIVE_REPLAY FRAME_DIGESTS");
    process.exit(2);
}
const sourceDir = fileURLToPath(new URL("../../..", import.meta.url));

const width = 640, height = 480;
const craftX = 120, craftY = 200, craftKey = 215;   // src/world/screen_layout.h, palette_roles.h

// --- BMP files: 8 bits a pixel, any row order --------------------------------------------

function readBitmap(path) {
    const b = readFileSync(path);
    const offset = b.readUInt32LE(10), w = b.readInt32LE(18), h = b.readInt32LE(22), bits = b.readUInt16LE(28);
    if (b.toString("latin1", 0, 2) !== "BM" || bits !== 8) throw new Error(`${path}: not an 8-bit BMP`);
    const rows = Math.abs(h), stride = (w + 3) & ~3, palette = [];
    for (let i = 0; i < 256; ++i) palette.push([b[54 + 4 * i + 2], b[54 + 4 * i + 1], b[54 + 4 * i]]);
    const pixels = new Uint8Array(w * rows);
    for (let y = 0; y < rows; ++y) {
        const from = offset + (h > 0 ? rows - 1 - y : y) * stride;
        pixels.set(b.subarray(from, from + w), y * w);
    }
    return { width: w, height: rows, palette, pixels };
}

// --- PNG files (the page's screenshots): 8 bits a channel, RGB or RGBA ---------------------

function readPng(bytes) {
    const chunks = [];
    let w = 0, h = 0, channels = 0;
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at), type = bytes.toString("latin1", at + 4, at + 8);
        const data = bytes.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            w = data.readUInt32BE(0); h = data.readUInt32BE(4);
            if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error("an unexpected PNG kind");
            channels = data[9] === 6 ? 4 : 3;
        } else if (type === "IDAT") chunks.push(data);
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(chunks)), stride = w * channels, rgb = new Uint8Array(w * h * 3);
    let previous = new Uint8Array(stride);
    for (let y = 0; y < h; ++y) {
        const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const row = new Uint8Array(stride);
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
            const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
            const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
            row[i] = (line[i] + predictor) & 255;
        }
        for (let x = 0; x < w; ++x) rgb.set(row.subarray(x * channels, x * channels + 3), 3 * (y * w + x));
        previous = row;
    }
    return { width: w, height: h, rgb };
}

// --- The browser and the page's server ----------------------------------------------------

let server = null;
const profile = mkdtempSync(join(tmpdir(), "brindlemoor-page-"));
async function cleanUp() {
    server?.closeAllConnections?.();
    server?.close();
    await stopChildren(profile);
}

// Serves the site folder as a web server would, and plants one fault on request: a file the
// server does not have, one whose download stops half way, one cut short, one with a byte changed.
// Its service worker only where a check asks for it (offline: true); elsewhere a worker that does
// nothing: once a worker keeps the site, the faults planted later would never reach the page.
const faults = new Map();   // file name -> "missing" | "stall" | "short" | "changed" | "zeroed"
const types = { html: "text/html; charset=utf-8", js: "text/javascript", wasm: "application/wasm", png: "image/png",
                webmanifest: "application/manifest+json" };
// Beside the site, the scripts the page plays: golden/NAME from tests/golden, demos/NAME from demos.
const scriptFolders = { golden: join(sourceDir, "tests", "golden"), demos: join(sourceDir, "demos") };
function startServer(root, { offline = false, port = 0 } = {}) {
    const server = createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, "http://x").pathname.slice(1)) || "index.html";
        let base = typeof root === "function" ? root() : root;
        const folder = scriptFolders[name.split("/")[0]];
        if (folder) { base = folder; name = name.slice(name.indexOf("/") + 1); }
        const path = resolve(base, name);
        const fault = faults.get(name);
        if (name === "sw.js" && !offline) {
            response.writeHead(200, { "Content-Type": "text/javascript", "Cache-Control": "no-store" }).end("// (none here)\n");
            return;
        }
        if (!path.startsWith(resolve(base) + "/") || !existsSync(path) || fault === "missing") {
            response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
            return;
        }
        let body = readFileSync(path);
        const type = types[name.split(".").pop()] || "application/octet-stream";
        if (fault === "changed") { body = Buffer.from(body); body[body.length >> 1] ^= 0x40; }
        if (fault === "short") body = body.subarray(0, body.length >> 1);
        if (fault === "zeroed") body = Buffer.alloc(body.length);
        response.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
        if (fault === "stall") { response.write(body.subarray(0, body.length >> 1)); return; }   // and nothing more
        response.end(body);
    });
    return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

const keys = {
    space: { key: " ", code: "Space", windowsVirtualKeyCode: 32, text: " " },
    left: { key: "ArrowLeft", code: "ArrowLeft", windowsVirtualKeyCode: 37 },
    right: { key: "ArrowRight", code: "ArrowRight", windowsVirtualKeyCode: 39 },
    escape: { key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 },
    enter: { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, text: "\r" },
    altEnter: { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, modifiers: 1 },
};
const key = (tools, type, name) => tools.send("Input.dispatchKeyEvent", { type, ...keys[name] });
const press = async (tools, name) => { await key(tools, "keyDown", name); await key(tools, "keyUp", name); };

// A page that takes WebGL 2 wherever the browser has it, even where the processor draws it.
const webglAnywhere = "window.webglEvenOnTheProcessor = true;";

// The canvas as RGBA bytes.
async function canvasPixels(tools) {
    const text = await tools.evaluate(`(() => {
        const data = Module.gameScreen.context.getImageData(0, 0, ${width}, ${height}).data;
        let text = "";
        for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
        return btoa(text);
    })()`);
    return Buffer.from(text, "base64");
}

// With BRINDLEMOOR_PAGE_SHOTS=DIR, a screenshot of the page at each step, to look at.
const shotsDir = process.env.BRINDLEMOOR_PAGE_SHOTS;
async function screenshot(tools, name) {
    if (!shotsDir) return;
    const { data } = await tools.send("Page.captureScreenshot", { format: "png" });
    writeFileSync(join(shotsDir, `${name}.png`), Buffer.from(data, "base64"));
}

// --- The checks ----------------------------------------------------------------------------

const results = [];
let currentTools = null;
async function check(name, body) {
    try {
        await body();
        results.push([name, null]);
        console.log(`ok     ${name}`);
    } catch (e) {
        results.push([name, e.message]);
        console.log(`FAILED ${name}: ${e.message}`);
        await screenshot(currentTools, `failed_${results.length}`).catch(() => {});
    }
}

function firstDifference(rgba, expectedAt) {
    for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
            const want = expectedAt(x, y);
            const i = 4 * (y * width + x);
            if (rgba[i] !== want[0] || rgba[i + 1] !== want[1] || rgba[i + 2] !== want[2] || rgba[i + 3] !== 255) {
                return `pixel (${x}, ${y}) is ${[...rgba.subarray(i, i + 4)]}, expected ${want},255`;
            }
        }
    }
    return null;
}

// Whether the canvas shows the craft picture: its opaque pixels in their colours, all but the few
// that a target's beam to the craft's nose may cover.
function showsCraft(rgba, craft, palette) {
    let opaque = 0, shown = 0;
    for (let cy = 0; cy < craft.height; ++cy) {
        for (let cx = 0; cx < craft.width; ++cx) {
            const index = craft.pixels[cy * craft.width + cx];
            if (index === craftKey) continue;
            const i = 4 * ((craftY + cy) * width + craftX + cx), want = palette[index];
            ++opaque;
            if (rgba[i] === want[0] && rgba[i + 1] === want[1] && rgba[i + 2] === want[2]) ++shown;
        }
    }
    if (shown < 0.97 * opaque) throw new Error(`${shown} of the picture's ${opaque} pixels shown`);
}

async function main() {
    const title = readBitmap(join(nativeFrames, "title.bmp"));
    const playPalette = readBitmap(join(nativeFrames, "playing.bmp")).palette;
    const retry = readBitmap(join(nativeFrames, "retry.bmp"));
    const showsRetry = (rgba) => !firstDifference(rgba, (x, y) => retry.palette[retry.pixels[y * width + x]]);
    // Runs a check that flies the craft about for a moment. Should the craft have hit a wall on
    // the way there (the page's timing is not the script's), Space starts a new attempt from the
    // start position and the check is tried again, up to three times.
    async function inFlight(body) {
        for (let attempt = 1; ; ++attempt) {
            const rgba = await body();
            if (!showsRetry(rgba) || attempt === 3) return rgba;
            console.log("       the craft had hit a wall on the way: a new attempt");
            await press(tools, "space");
            await sleep(100);
        }
    }
    var canvasBox = () => tools.evaluate(`(() => { const r = document.getElementById("canvas").getBoundingClientRect();
        return [r.left, r.top, r.width, r.height]; })()`);
    const craftLeft = readBitmap(join(artworkDir, "BITMAPS", "falconLeft.bmp"));
    const craftNormal = readBitmap(join(artworkDir, "BITMAPS", "falcon2Normal.bmp"));

    server = await startServer(pageDir);
    const port = server.address().port;
    const browserUrl = await startChromium(profile);
    const tools = new DevTools(browserUrl);
    currentTools = tools;
    await tools.opened;
    const pageUrl = `http://127.0.0.1:${port}/index.html`;
    // The sound each block as the page hands it to Web Audio, from the first (the title's sting,
    // given before any key): the tap is set on the page's Module as soon as the page makes it.
    const soundTap = `window.soundTaps = [];
        Object.defineProperty(window, "Module", { configurable: true, get() { return this.tappedModule; },
            set(m) { m.gameSoundTap = (samples) => { if (soundTaps.length < 80) soundTaps.push(Array.from(samples)); };
                     this.tappedModule = m; } });`;
    await openPage(tools, pageUrl, soundTap);
    await waitFor(tools, "typeof Module === 'object' && !!Module.gameScreen && Module.gameScreen.presents > 0", "the first frame");

    await check("the page is titled Brindlemoor and loads nothing from elsewhere", async () => {
        const found = await tools.evaluate(`[document.title, performance.getEntriesByType("resource").map((r) => r.name)
            .filter((name) => !name.startsWith(location.origin + "/"))]`);
        if (found[0] !== "Brindlemoor") throw new Error(`title "${found[0]}"`);
        if (found[1].length) throw new Error(`fetched ${found[1].join(", ")}`);
    });
    await check("the canvas shows the title picture pixel for pixel", async () => {
        await sleep(200);
        const rgba = await canvasPixels(tools);
        await screenshot(tools, "title");
        const why = firstDifference(rgba, (x, y) => title.palette[title.pixels[y * width + x]]);
        if (why) throw new Error(why);
    });
    await check("while the title waits for Space the page does not wake", async () => {
        const before = await tools.evaluate("Module.pageWaits");
        await sleep(1000);
        const wakeUps = (await tools.evaluate("Module.pageWaits")) - before;
        if (wakeUps !== 0) throw new Error(`${wakeUps} wake-ups in a second`);
    });
    await check("the page hands Web Audio the native mix's samples", async () => {
        // The title's sting is mixed before any key, so the first blocks are the same whatever the
        // page's timing: they must be the native replay tool's first frames, sample for sample.
        const wav = readFileSync(join(nativeFrames, "sound.wav"));
        const native = new Int16Array(wav.buffer.slice(wav.byteOffset + 44, wav.byteOffset + wav.length));
        const taps = await tools.evaluate("window.soundTaps");
        const stingBlocks = 54;   // the title's 0.9 s
        if (taps.length < stingBlocks) throw new Error(`only ${taps.length} blocks handed over`);
        for (let b = 0; b < stingBlocks; ++b) {
            if (taps[b].length !== 1600) throw new Error(`block ${b} has ${taps[b].length / 2} frames, not 800`);
            for (let i = 0; i < 1600; ++i) {
                if (taps[b][i] !== native[b * 1600 + i]) {
                    throw new Error(`frame ${b * 800 + (i >> 1)} ${i & 1 ? "right" : "left"}: ${taps[b][i]}, native ${native[b * 1600 + i]}`);
                }
            }
        }
    });
    await check("Space starts play and the picture changes", async () => {
        await press(tools, "space");
        await sleep(300);
        const rgba = await canvasPixels(tools);
        if (!firstDifference(rgba, (x, y) => title.palette[title.pixels[y * width + x]])) throw new Error("still the title picture");
        showsCraft(rgba, craftNormal, playPalette);
    });
    await check("a held left arrow turns the craft", async () => {
        const rgba = await inFlight(async () => {
            await key(tools, "keyDown", "left");
            await sleep(120);
            const held = await canvasPixels(tools);
            await key(tools, "keyUp", "left");
            return held;
        });
        showsCraft(rgba, craftLeft, playPalette);
    });
    await check("a key held when the page loses the focus is let go", async () => {
        // Its key-up goes to another window: the game must not turn on for ever. (The right arrow,
        // so that the craft, just turned left, flies on clear of the walls a while longer.)
        const rgba = await inFlight(async () => {
            await key(tools, "keyDown", "right");
            await sleep(50);
            await tools.evaluate("window.dispatchEvent(new FocusEvent('blur')), window.dispatchEvent(new FocusEvent('focus'))");
            await sleep(100);
            const after = await canvasPixels(tools);
            await key(tools, "keyUp", "right");
            return after;
        });
        showsCraft(rgba, craftNormal, playPalette);
    });
    await check("the game runs at 60 frames a second", async () => {
        // Space taps all along: fire while flying, and go on at once from a retry picture.
        const tapping = setInterval(() => press(tools, "space").catch(() => {}), 30);
        const [t0, n0] = await tools.evaluate("[performance.now(), Module.gameScreen.presents]");
        await sleep(1000);
        await screenshot(tools, "playing");
        await sleep(1000);
        const [t1, n1] = await tools.evaluate("[performance.now(), Module.gameScreen.presents]");
        clearInterval(tapping);
        const rate = (n1 - n0) * 1000 / (t1 - t0);
        console.log(`       ${n1 - n0} frames in ${((t1 - t0) / 1000).toFixed(2)} s: ${rate.toFixed(1)} a second`);
        if (rate < 55 || rate > 65) throw new Error(`${rate.toFixed(1)} frames a second`);
    });
    await check("a second the page could not run is not caught up at a burst", async () => {
        // What a hidden tab's slowed timers or a stalled machine do to the game: nothing runs for a
        // second. The schedule starts afresh afterwards instead of drawing the missed frames.
        const tapping = setInterval(() => press(tools, "space").catch(() => {}), 30);
        await sleep(200);
        await tools.evaluate("(() => { const start = performance.now(); while (performance.now() - start < 1000) {} })()");
        const [t0, n0] = await tools.evaluate("[performance.now(), Module.gameScreen.presents]");
        await sleep(500);
        const [t1, n1] = await tools.evaluate("[performance.now(), Module.gameScreen.presents]");
        clearInterval(tapping);
        const rate = (n1 - n0) * 1000 / (t1 - t0);
        console.log(`       after a second stalled: ${n1 - n0} frames in ${((t1 - t0) / 1000).toFixed(2)} s`);
        if (rate > 65) throw new Error(`${rate.toFixed(1)} frames a second`);
        if (rate < 40) throw new Error(`only ${rate.toFixed(1)} frames a second`);
    });
    await check("the arrows and Space do not scroll the page; F5, F11, Ctrl+R and Alt+Left are the browser's", async () => {
        const prevented = await tools.evaluate(`[["ArrowDown", "ArrowDown"], ["Space", " "], ["F5", "F5"], ["KeyR", "r", true],
                                                 ["ArrowLeft", "ArrowLeft", false, true], ["F11", "F11"]]
            .map(([code, key, ctrlKey, altKey]) => {
                const options = { code, key, ctrlKey: !!ctrlKey, altKey: !!altKey, cancelable: true, bubbles: true };
                const down = new KeyboardEvent("keydown", options);
                window.dispatchEvent(down);
                window.dispatchEvent(new KeyboardEvent("keyup", options));
                return down.defaultPrevented;
            })`);
        if (prevented.join() !== "true,true,false,false,false,false") {
            throw new Error(`kept from the browser: ${prevented.join()} (down, space, F5, Ctrl+R, Alt+Left, F11)`);
        }
    });
    await check("Alt+Enter switches to full screen and back", async () => {
        await press(tools, "altEnter");
        await waitFor(tools, "document.fullscreenElement && document.fullscreenElement.id === 'game'", "full screen", 3000);
        await screenshot(tools, "full_screen");
        await press(tools, "altEnter");
        await waitFor(tools, "!document.fullscreenElement", "the page again", 3000);
    });
    await check("Escape ends the game and the page says so", async () => {
        // Space first: a retry picture waits for it, and ignores Escape. (Where two wall pieces
        // meet, one crash shows two retry pictures in a row: Space and Escape again, then.)
        for (let attempt = 1; ; ++attempt) {
            await press(tools, "space");
            await press(tools, "escape");
            try {
                await waitFor(tools, "!document.getElementById('game-over').hidden", "the game-over message", attempt < 3 ? 1500 : 5000);
                break;
            } catch (e) {
                if (attempt === 3) throw e;
            }
        }
        const [text, focused] = await tools.evaluate(`[document.getElementById('game-over').innerText.replace(/\\s+/g, " "),
            document.activeElement && document.activeElement.id]`);
        await screenshot(tools, "game_over");
        if (text !== "Game over Play again") throw new Error(`the page says "${text}"`);
        if (focused !== "play-again") throw new Error("Play again does not have the focus (Enter or Space would not choose it)");
        const presents = await tools.evaluate("Module.gameScreen.presents");
        await sleep(200);
        if ((await tools.evaluate("Module.gameScreen.presents")) !== presents) throw new Error("frames still shown after the end");
    });
    await check("Play again starts a new game at the title, with nothing downloaded again", async () => {
        const fetched = await tools.evaluate("performance.getEntriesByType('resource').length");
        await press(tools, "enter");   // the focused Play again
        await waitFor(tools, "!!Module.gameScreen && Module.gameScreen.presents > 0", "the new game's first frame", 10000);
        await sleep(200);
        const why = firstDifference(await canvasPixels(tools), (x, y) => title.palette[title.pixels[y * width + x]]);
        if (why) throw new Error(`not the title picture: ${why}`);
        const names = await tools.evaluate(`performance.getEntriesByType('resource').slice(${fetched}).map((r) => r.name)`);
        if (names.some((name) => /index\.(wasm|data)$/.test(name))) throw new Error(`downloaded again: ${names.join(", ")}`);
        await press(tools, "space");
        await sleep(300);
        showsCraft(await canvasPixels(tools), craftNormal, playPalette);
    });
    await check("the full-screen button switches to full screen and back", async () => {
        const button = await tools.evaluate(`(() => { const r = document.getElementById("full-screen").getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
        const click = async () => {
            for (const type of ["mousePressed", "mouseReleased"]) {
                await tools.send("Input.dispatchMouseEvent", { type, ...button, button: "left", clickCount: 1 });
            }
        };
        await click();
        await waitFor(tools, "document.fullscreenElement && document.fullscreenElement.id === 'game'", "full screen", 3000);
        await sleep(200);
        const [left, top, shownWidth, shownHeight] = await canvasBox();
        const [screenWidth, screenHeight] = await tools.evaluate("[innerWidth, innerHeight]");
        await tools.evaluate("document.exitFullscreen()");
        await waitFor(tools, "!document.fullscreenElement", "the page again", 3000);
        // The largest 4:3 box of the screen, at whole pixels.
        if (Math.abs(shownWidth * 3 - shownHeight * 4) > 3 || left % 1 || top % 1 ||
            (shownWidth !== screenWidth && shownHeight !== screenHeight)) {
            throw new Error(`in full screen on ${screenWidth} x ${screenHeight} the picture is ${shownWidth} x ${shownHeight} at (${left}, ${top})`);
        }
    });
    await check("the sound button turns the sound off and on again, as F9 does", async () => {
        // Where the button is once the page has settled (the check before left full screen).
        await waitFor(tools, "!document.fullscreenElement", "the page out of full screen", 3000);
        await sleep(200);
        const button = await tools.evaluate(`(() => { const r = document.getElementById("mute").getBoundingClientRect();
            return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
        const click = async () => {
            for (const type of ["mousePressed", "mouseReleased"]) {
                await tools.send("Input.dispatchMouseEvent", { type, ...button, button: "left", clickCount: 1 });
            }
        };
        const label = () => tools.evaluate("document.getElementById('mute').textContent");
        // The samples that are not silence in the next blocks handed to Web Audio, in flight (Space
        // goes on from a retry picture, or fires).
        const sounding = async () => {
            await press(tools, "space");
            await tools.evaluate("window.soundTaps = []");
            await sleep(400);
            const taps = await tools.evaluate("window.soundTaps");
            if (taps.length < 5) throw new Error(`only ${taps.length} blocks handed over`);
            return taps.reduce((count, block) => count + block.filter((sample) => sample !== 0).length, 0);
        };
        // The sound fades out over 5 ms (240 frames) when it is turned off, and that fade may come
        // after the button said so.
        const fadeSamples = 2 * 240;
        const says = (text, what) => waitFor(tools, `document.getElementById('mute').textContent === ${JSON.stringify(text)}`, what, 2000)
            .catch(async () => { throw new Error(`the button says "${await label()}" ${what}`); });
        await click();
        await says("Sound on", "once pressed");
        const whileMuted = await sounding();
        await click();
        await says("Sound off", "pressed again");
        const afterwards = await sounding();
        if (whileMuted > fadeSamples) throw new Error(`${whileMuted} samples were not silent with the sound off`);
        if (afterwards === 0) throw new Error("nothing was heard with the sound on again");
    });
    await check("nothing went wrong in the page", async () => {
        if (tools.problems.length) throw new Error(tools.problems.join(" | "));
    });
    await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});

    // The same page with the title picture gone from the packed artwork, as a broken build would
    // have it: the game cannot start, and says why in the page.
    await openPage(tools, pageUrl, `(() => {
        let module;
        Object.defineProperty(window, "Module", { configurable: true, get: () => module, set: (value) => {
            if (value === module) return;   // index.js takes over the page's Module
            module = value;
            const start = value.onRuntimeInitialized;
            value.onRuntimeInitialized = () => { FS.unlink("/artwork/BITMAPS/deathstr.bmp"); if (start) start(); };
        } });
    })()`);
    await check("a missing picture shows the fatal error in the page", async () => {
        await waitFor(tools, "!!document.getElementById('fatal') && !document.getElementById('fatal').hidden", "the fatal error box", 10000);
        await screenshot(tools, "fatal_error");
        const [heading, text, gameOver] = await tools.evaluate(`[document.querySelector("#fatal h2").textContent,
            document.getElementById("fatal-text").textContent, !document.getElementById("game-over").hidden]`);
        if (heading !== "Fatal Error!") throw new Error(`the box is titled "${heading}"`);
        if (!/Couldn't find file deathstr\.bmp/.test(text)) throw new Error(`the box says "${text}"`);
        if (gameOver) throw new Error("the game-over message shows too");
        if (!tools.problems.some((problem) => /deathstr\.bmp/.test(problem))) throw new Error("nothing on the console");
    });
    await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});

    // --- A hidden tab flies on -------------------------------------------------------------
    await check("a hidden tab keeps the game going at 60 iterations a second, undrawn", async () => {
        // Straight up the start corridor the craft reaches the wall 90 iterations (1.5 s) in. The
        // browser wakes a hidden page about once a second; the game must still get there.
        await openPage(tools, pageUrl);
        await waitFor(tools, "typeof Module === 'object' && !!Module.gameScreen && Module.gameScreen.presents > 0", "the first frame");
        const { windowId } = await tools.send("Browser.getWindowForTarget", { targetId: tools.targetId }, null);
        await press(tools, "space");
        await tools.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "minimized" } }, null);
        await waitFor(tools, "document.hidden", "the tab hidden", 3000);
        const drawn = await tools.evaluate("Module.gameScreen.presents");
        await sleep(3000);
        const [stillDrawn, gone] = await tools.evaluate("[Module.gameScreen.presents, document.hidden]");
        await tools.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "normal" } }, null);
        await waitFor(tools, "!document.hidden", "the tab shown again", 3000);
        await sleep(200);
        const rgba = await canvasPixels(tools);
        await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
        if (!gone) throw new Error("the tab did not stay hidden");
        if (stillDrawn !== drawn) throw new Error(`${stillDrawn - drawn} frames drawn while hidden`);
        if (!showsRetry(rgba)) throw new Error("3 s hidden, the craft had not reached the wall 1.5 s of flight away");
    });

    // --- Each way a load can fail: a box saying what happened, never a bar left filling ------
    const boxShown = `!!document.getElementById('fatal') && !document.getElementById('fatal').hidden`;
    const boxText = `[document.getElementById("fatal-title").textContent, document.getElementById("fatal-text").textContent,
        !document.getElementById("loading").hidden, !!Module.gameScreen]`;
    async function expectBox(what, title, text) {
        await waitFor(tools, boxShown, `the box for ${what}`, 10000);
        const [shownTitle, shownText, loading, drawn] = await tools.evaluate(boxText);
        await screenshot(tools, `box_${what.replace(/\W+/g, "_")}`);
        if (!title.test(shownTitle)) throw new Error(`the box is titled "${shownTitle}"`);
        if (!text.test(shownText)) throw new Error(`the box says "${shownText}"`);
        if (loading) throw new Error("the loading bar is still shown");
        if (drawn) throw new Error("the game started all the same");
    }
    const couldNotDownload = /^The game could not be downloaded$/, damaged = /^The game's files are damaged$/;
    const loadFailures = [
        // what, file, fault, script run before the page's, the box's title, its text
        ["index.data missing", "index.data", "missing", null, couldNotDownload, /index\.data: the server answered 404.*Reload the page/],
        ["index.wasm missing", "index.wasm", "missing", null, couldNotDownload, /index\.wasm: the server answered 404/],
        ["index.js missing", "index.js", "missing", null, couldNotDownload, /index\.js: the server answered 404/],
        ["index.js with a byte changed", "index.js", "changed", null, damaged, /index\.js is not the file this page was built with/],
        ["index.data stopping half way", "index.data", "stall", "window.brindlemoorStallMs = 500;",
         /^The download stopped$/, /index\.data: nothing arrived for 1 seconds.*Check the connection/],
        ["index.data cut short", "index.data", "short", null, damaged, /index\.data has \d+ bytes where \d+ were expected/],
        ["index.data with a byte changed", "index.data", "changed", null, damaged, /index\.data is not the file this page was built with/],
        ["index.wasm with a byte changed", "index.wasm", "changed", null, damaged, /index\.wasm is not the file this page was built with/],
        // Where the browser offers no digest (a page not served securely), the page's own.
        ["index.wasm of zeros and no digests in the browser", "index.wasm", "zeroed",
         "Object.defineProperty(crypto, 'subtle', { value: undefined });", damaged, /index\.wasm is not the file this page was built with/],
        ["index.data with a byte changed and no digests in the browser", "index.data", "changed",
         "Object.defineProperty(crypto, 'subtle', { value: undefined });", damaged, /index\.data is not the file this page was built with/],
        ["no WebAssembly", null, null, "delete window.WebAssembly;", /^This browser cannot run the game$/,
         /does not have or has switched off/],
        ["no WebAssembly vector instructions", null, null, "WebAssembly.validate = () => false;",
         /^This browser cannot run the game$/, /with its vector instructions \(SIMD\), which this browser does not have/],
    ];
    for (const [what, file, fault, script, title, text] of loadFailures) {
        await check(`a page with ${what} says so in a box`, async () => {
            faults.clear();
            if (file) faults.set(file, fault);
            try {
                await openPage(tools, pageUrl, script);
                await expectBox(what, title, text);
            } finally {
                faults.clear();
                await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
            }
        });
    }
    await check("the page opened from disk says how to serve it", async () => {
        await openPage(tools, pathToFileURL(join(resolve(pageDir), "index.html")).href);
        await expectBox("file", /^Open the game through a web server$/, /run \.\/setup\.sh serve/);
        await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
    });
    await check("with JavaScript off the page says so, with no loading bar", async () => {
        const { targetId } = await tools.send("Target.createTarget", { url: "about:blank" }, null);
        tools.targetId = targetId;
        tools.sessionId = (await tools.send("Target.attachToTarget", { targetId, flatten: true }, null)).sessionId;
        await tools.send("Emulation.setScriptExecutionDisabled", { value: true });
        await tools.send("Page.enable");
        await tools.send("Page.navigate", { url: pageUrl });
        await sleep(500);
        await screenshot(tools, "javascript_off");
        const [notice, loading] = await tools.evaluate(`["noscript .panel", "#loading"].map((selector) => document.querySelector(selector))
            .map((element) => element && element.getBoundingClientRect().width > 0 ? element.textContent.trim() : "")`);
        if (!/JavaScript is off.*allow JavaScript/s.test(notice || "")) throw new Error(`the notice says "${notice}"`);
        if (loading) throw new Error(`"${loading}" is shown too`);
        await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
    });

    // --- The picture: whole multiples, crisp ----------------------------------------------
    // A new tab of that size (touch: a phone's, with touch emulation) on the page (or url), script
    // (if any) run in it before the page's own.
    async function openSized(width, height, touch, deviceScaleFactor = 1, { url = pageUrl, script = null } = {}) {
        const { targetId } = await tools.send("Target.createTarget", { url: "about:blank" }, null);
        tools.targetId = targetId;
        tools.sessionId = (await tools.send("Target.attachToTarget", { targetId, flatten: true }, null)).sessionId;
        tools.problems = [];
        tools.warnings = [];
        await tools.send("Runtime.enable");
        await tools.send("Page.enable");
        await tools.send("Log.enable");
        await tools.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor, mobile: touch });
        if (touch) await tools.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
        if (script) await tools.send("Page.addScriptToEvaluateOnNewDocument", { source: script });
        await tools.send("Page.navigate", { url });
        await waitFor(tools, "typeof Module === 'object' && !!Module.gameScreen && Module.gameScreen.presents > 0", "the first frame");
        await sleep(200);
    }
    // The title picture as the page shows it, screen pixel by screen pixel. In a box that is a
    // whole multiple every game pixel must be exactly its block. Between multiples the picture is
    // blown up to the whole multiple that covers the box and filtered down to it: each pixel may only
    // be a game pixel or a blend of the game pixels on either side of one block's edge (nothing is
    // smeared across a block), and there must be such blends at the edges (nearest neighbour alone
    // has none: uneven blocks). Counted in device pixels (a CSS pixel is devicePixelRatio of them).
    // It says how sharp the picture is: the share of its pixels that are exactly the game pixel
    // under their centre.
    async function shownCrisply(what) {
        await screenshot(tools, `picture ${what}`.replace(/\W+/g, "_"));
        const box = await canvasBox();
        const [ratio, cssStageWidth, cssStageHeight] = await tools.evaluate(`[devicePixelRatio,
            document.getElementById("stage").clientWidth, document.getElementById("stage").clientHeight]`);
        const [left, top, shownWidth, shownHeight] = box.map((css) => css * ratio);
        const stageWidth = Math.floor(cssStageWidth * ratio), stageHeight = Math.floor(cssStageHeight * ratio);
        // (Sizes to the browser's 1/64 of a CSS pixel.)
        if ([left, top, shownWidth, shownHeight].some((v) => Math.abs(v - Math.round(v)) > ratio / 64)) {
            throw new Error(`${what}: the picture is at (${left}, ${top}), ${shownWidth} x ${shownHeight}, not at whole device pixels`);
        }
        // The browser sizes a box exactly only to whole 1/64ths of a CSS pixel: at three device
        // pixels a pixel every third device pixel, at 2.625 every 21st.
        const step = Array.from({ length: 64 }, (_, n) => n + 1).find((n) => Math.abs(n * 64 / ratio - Math.round(n * 64 / ratio)) < 1e-6) || 1;
        if (Math.abs(shownWidth * 3 - shownHeight * 4) > 3 * step || shownWidth > stageWidth || shownHeight > stageHeight ||
            (shownWidth < stageWidth - step && shownHeight < stageHeight - step)) {
            throw new Error(`${what}: a ${shownWidth} x ${shownHeight} picture is not the largest 4:3 box in ${stageWidth} x ${stageHeight}`);
        }
        const multiple = Math.max(Math.ceil(shownWidth / width), Math.ceil(shownHeight / height));
        const whole = shownWidth === multiple * width && shownHeight === multiple * height;
        // The whole screen, in device pixels; the picture's box cut from it.
        const { data } = await tools.send("Page.captureScreenshot", { format: "png" });
        const screen = readPng(Buffer.from(data, "base64"));
        const [x0, y0, w, h] = [left, top, shownWidth, shownHeight].map(Math.round);
        if (x0 + w > screen.width || y0 + h > screen.height) throw new Error(`a ${screen.width} x ${screen.height} screenshot`);
        const shot = { width: w, height: h, rgb: new Uint8Array(w * h * 3) };
        for (let y = 0; y < h; ++y) shot.rgb.set(screen.rgb.subarray(3 * ((y0 + y) * screen.width + x0), 3 * ((y0 + y) * screen.width + x0 + w)), 3 * y * w);
        const colour = (x, y) => title.palette[title.pixels[y * width + x]];
        const neighbours = (at, box, size) => {
            const texel = (at + 0.5) * multiple * size / box - 0.5;
            const below = Math.max(0, Math.floor(texel)), above = Math.min(multiple * size - 1, below + 1);
            return [Math.floor(below / multiple), Math.floor(above / multiple)];
        };
        const tolerance = 3;
        let edges = 0, blends = 0, exact = 0;
        for (let y = 0; y < shot.height; ++y) {
            for (let x = 0; x < shot.width; ++x) {
                const got = shot.rgb.subarray(3 * (y * shot.width + x), 3 * (y * shot.width + x) + 3);
                const own = colour(Math.floor((x + 0.5) * width / shot.width), Math.floor((y + 0.5) * height / shot.height));
                if (got[0] === own[0] && got[1] === own[1] && got[2] === own[2]) ++exact;
                if (whole) {
                    const want = colour(Math.floor(x / multiple), Math.floor(y / multiple));
                    if (got[0] !== want[0] || got[1] !== want[1] || got[2] !== want[2]) {
                        throw new Error(`${what}: screen pixel (${x}, ${y}) is ${[...got]}, expected ${want} (game pixel ` +
                                        `(${Math.floor(x / multiple)}, ${Math.floor(y / multiple)}))`);
                    }
                    continue;
                }
                const [left, right] = neighbours(x, shot.width, width), [upper, lower] = neighbours(y, shot.height, height);
                const corners = [colour(left, upper), colour(right, upper), colour(left, lower), colour(right, lower)];
                for (let c = 0; c < 3; ++c) {
                    const low = Math.min(...corners.map((rgb) => rgb[c])), high = Math.max(...corners.map((rgb) => rgb[c]));
                    if (got[c] < low - tolerance || got[c] > high + tolerance) {
                        throw new Error(`${what}: screen pixel (${x}, ${y}) is ${[...got]}, a blend from beyond one block's edge ` +
                                        `(game pixels ${left}-${right}, ${upper}-${lower})`);
                    }
                }
                const difference = (a, b) => Math.max(...[0, 1, 2].map((c) => Math.abs(a[c] - b[c])));
                if (Math.max(...corners.slice(1).map((rgb) => difference(rgb, corners[0]))) > 60) {
                    ++edges;
                    if (Math.min(...corners.map((rgb) => difference(got, rgb))) > 2 * tolerance) ++blends;
                }
            }
        }
        if (!whole && edges > 0 && blends === 0) throw new Error(`${what}: no blends at the block edges, nearest neighbour alone`);
        const exactShare = exact / (shot.width * shot.height);
        console.log(`       ${what}: a ${shot.width} x ${shot.height} box, blown up ${multiple} times` +
                    `${whole ? "" : " and filtered down"}: ${(100 * exactShare).toFixed(1)} % of its pixels exactly their game pixel`);
        return { shownWidth, shownHeight, multiple, whole, stageHeight, exactShare };
    }
    for (const [windowWidth, windowHeight, multiple, ratio] of [[1920, 1080, 3, 1], [800, 600, 2, 1], [1440, 900, 4, 2]]) {
        const at = `${windowWidth} x ${windowHeight}${ratio > 1 ? ` at ${ratio} device pixels a pixel` : ""}`;
        await check(`at ${at} the picture is the largest 4:3 box, blown up ${multiple} times, then filtered down`, async () => {
            await openSized(windowWidth, windowHeight, false, ratio);
            try {
                const shown = await shownCrisply(at);
                if (shown.multiple !== multiple || shown.whole) throw new Error(`a ${shown.shownWidth} x ${shown.shownHeight} picture`);
            } finally {
                await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
            }
        });
    }
    // Through the page's own way and through WebGL 2, which draws again what it showed whenever the
    // canvas is sized anew, and after the graphics side lost its context and gave it back.
    for (const [through, script] of [["", null], [" through WebGL 2", webglAnywhere]]) {
        await check(`where the space left is exactly twice the picture, each game pixel is exactly 2 x 2${through}`, async () => {
            await openSized(1280, 1100, false, 1, { script });
            const keyHelpHeight = 1100 - await tools.evaluate(`document.getElementById("stage").clientHeight`);
            await tools.send("Emulation.setDeviceMetricsOverride", { width: 1280, height: 960 + keyHelpHeight, deviceScaleFactor: 1, mobile: false });
            await sleep(300);
            try {
                // Its own way: WebGL only where the graphics side draws it, not the processor.
                const [lookedUp, drawnBy] = await tools.evaluate(`[Module.gameScreen.coloursLookedUp, (() => {
                    const gl = document.createElement("canvas").getContext("webgl2");
                    const named = gl && gl.getExtension("WEBGL_debug_renderer_info");
                    return named ? gl.getParameter(named.UNMASKED_RENDERER_WEBGL) : "";
                })()]`);
                if (script && !lookedUp) throw new Error("the page took the 2D canvas");
                if (!script && lookedUp && /swiftshader|llvmpipe|software/i.test(drawnBy)) {
                    throw new Error(`the page took WebGL 2 drawn on the processor (${drawnBy})`);
                }
                const shown = await shownCrisply(`1280 x ${960 + keyHelpHeight}${through}`);
                if (!shown.whole || shown.multiple !== 2) throw new Error(`a ${shown.shownWidth} x ${shown.shownHeight} picture`);
                // Switched to a size between multiples and back, the picture is still all there.
                await tools.send("Emulation.setDeviceMetricsOverride", { width: 1500, height: 1100, deviceScaleFactor: 1, mobile: false });
                await sleep(300);
                await shownCrisply(`1500 x 1100${through}`);
                await tools.send("Emulation.setDeviceMetricsOverride", { width: 1280, height: 960 + keyHelpHeight, deviceScaleFactor: 1, mobile: false });
                await sleep(300);
                await shownCrisply(`1280 x ${960 + keyHelpHeight} again${through}`);
                if (!script) return;
                // The title picture waits for a key: no new frame comes to show it again.
                await tools.evaluate(`window.lost = Module.gameScreen.canvas.getContext("webgl2").getExtension("WEBGL_lose_context"),
                                      lost.loseContext()`);
                await waitFor(tools, "Module.gameScreen.canvas.getContext('webgl2').isContextLost()", "the context lost");
                await sleep(200);
                await tools.evaluate("lost.restoreContext()");
                await waitFor(tools, "Module.gameScreen.restored === 1", "the context given back");
                await sleep(300);
                await shownCrisply(`1280 x ${960 + keyHelpHeight} with the context given back${through}`);
            } finally {
                await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
            }
        });
    }
    await check("the favicon is the craft icon", async () => {
        await openPage(tools, pageUrl);
        // openPage returns once the navigation has begun: asked at once, the question could reach
        // the blank page before it, or the page before its head was read, with no icon link yet.
        await waitFor(tools, `document.querySelector("link[rel~=icon]") !== null`, "the page's icon link");
        const icon = await tools.evaluate(`fetch(document.querySelector("link[rel~=icon]").href).then((r) => r.arrayBuffer())
            .then((b) => btoa(String.fromCharCode(...new Uint8Array(b))))`);
        const want = readFileSync(join(artworkDir, "..", "icons", "hicolor", "32x32", "apps", "brindlemoor.png"));
        if (!Buffer.from(icon, "base64").equals(want)) throw new Error("the page's icon is not the craft's 32 x 32 icon");
        await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
    });
    // A phone's page closed in full screen keeps that setting; a browser gives full screen only at
    // the player's tap or key, so at the next start the page must not ask for it (refused, with a
    // warning). The setting is taken away afterwards: every check's page shares the storage.
    await check("a page closed in full screen last time starts in the page, without asking for full screen", async () => {
        await openSized(390, 844, true, 3, { script: `localStorage.setItem("brindlemoor-settings", "# brindlemoor settings 1\\nfull_screen on\\n");` });
        try {
            await sleep(300);
            if (await tools.evaluate("!!document.fullscreenElement")) throw new Error("the page is in full screen without a tap");
            if (tools.warnings.length) throw new Error(`the page warned: ${tools.warnings.join(" | ")}`);
        } finally {
            await tools.evaluate(`localStorage.removeItem("brindlemoor-settings")`).catch(() => {});
            await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
        }
    });

    // --- A phone: the touch controls press the keyboard's keys ---------------------------
    await openSized(390, 844, true);
    await tools.evaluate(`window.seen = [];
        for (const type of ["keydown", "keyup"]) window.addEventListener(type, (e) => seen.push(type + " " + e.code), true);
        for (const type of ["mousedown", "mouseup"]) document.getElementById("canvas").addEventListener(type, () => seen.push(type), true);`);
    const centre = (selector) => tools.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
        return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) }; })()`);
    const touch = (type, points) => tools.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const seen = async () => (await tools.evaluate("seen.splice(0)")).join(", ");
    const leftButton = await centre('#touch button[data-code="ArrowLeft"]');
    const fireButton = await centre('#touch button[data-code="Space"]');
    await check("on a phone the controls are under the whole picture, with no key list", async () => {
        await screenshot(tools, "phone");
        const [left, top, shownWidth, shownHeight] = await canvasBox();
        const [controlsTop, keysShown] = await tools.evaluate(`[document.getElementById("touch").getBoundingClientRect().top,
            document.getElementById("keys-help").getBoundingClientRect().width > 0]`);
        if (left < 0 || left + shownWidth > 390 || Math.abs(shownWidth * 3 - shownHeight * 4) > 4) {
            throw new Error(`the picture is ${shownWidth} x ${shownHeight} at (${left}, ${top})`);
        }
        if (controlsTop < top + shownHeight) throw new Error(`the controls start at ${controlsTop}, over the picture (to ${top + shownHeight})`);
        if (keysShown) throw new Error("the key list is shown on a touch screen");
    });
    await check("a tap on the picture starts play, as Space does", async () => {
        const picture = await centre("#canvas");
        await touch("touchStart", [picture]);
        await touch("touchEnd", []);
        await sleep(300);
        const rgba = await canvasPixels(tools);
        if (!firstDifference(rgba, (x, y) => title.palette[title.pixels[y * width + x]])) throw new Error("still the title picture");
        showsCraft(rgba, craftNormal, playPalette);
        const events = await seen();
        if (events !== "keydown Space, keyup Space") throw new Error(`the page saw: ${events}`);
    });
    await check("holding the left control turns the craft, as the left arrow does", async () => {
        const rgba = await inFlight(async () => {
            await seen();
            await touch("touchStart", [leftButton]);
            await sleep(120);
            const held = await canvasPixels(tools);
            await touch("touchEnd", []);
            return held;
        });
        showsCraft(rgba, craftLeft, playPalette);
        const events = await seen();
        if (!events.endsWith("keydown ArrowLeft, keyup ArrowLeft")) throw new Error(`the page saw: ${events}`);
    });
    await check("two fingers at once: fire tapped while turning left, the turn goes on", async () => {
        const rgba = await inFlight(async () => {
            await seen();
            const first = { ...leftButton, id: 1 }, second = { ...fireButton, id: 2 };
            await touch("touchStart", [first]);
            await touch("touchStart", [first, second]);
            await sleep(60);
            await touch("touchEnd", [second]);   // the finger on fire lifted
            await sleep(100);
            const held = await canvasPixels(tools);
            await touch("touchEnd", []);
            return held;
        });
        showsCraft(rgba, craftLeft, playPalette);
        const events = await seen();
        if (!events.endsWith("keydown ArrowLeft, keydown Space, keyup Space, keyup ArrowLeft")) throw new Error(`the page saw: ${events}`);
    });
    await check("nothing went wrong on the phone", async () => {
        if (tools.problems.length) throw new Error(tools.problems.join(" | "));
    });
    await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});

    const native = (program, args) => {
        const folder = mkdtempSync(join(tmpdir(), "brindlemoor-native-"));
        const run = spawnSync(program, args, { cwd: folder, encoding: "latin1", maxBuffer: 1 << 28,
                                               env: { ...process.env, BRINDLEMOOR_ROOT: resolve(artworkDir) } });
        rmSync(folder, { recursive: true, force: true });
        const lines = (text) => text.split("\n").slice(0, -1);
        return { out: lines(run.stdout), err: lines(run.stderr), code: run.status };
    };

    // A recording the page offers: a finished demo, which the native replay tool plays to the
    // outcome recorded.
    const replaysNatively = (text) => {
        if (!/^# brindlemoor demo 1\n/.test(text) || !/\n# final tick \d+ .*\n$/.test(text)) {
            throw new Error(`not a finished demo: ${JSON.stringify(text.slice(0, 80))} ... ${JSON.stringify(text.slice(-80))}`);
        }
        const folder = mkdtempSync(join(tmpdir(), "brindlemoor-recorded-"));
        writeFileSync(join(folder, "recorded.demo"), text);
        const replayed = native(resolve(nativeReplay), [join(folder, "recorded.demo")]);
        rmSync(folder, { recursive: true, force: true });
        if (replayed.code !== 0 || replayed.err.join() !== "demo: same outcome as recorded") {
            throw new Error(`natively: exit code ${replayed.code}, "${replayed.err.join(" | ")}"`);
        }
    };

    // --- A phone, every size, full screen, the menu, offline: phone_checks.mjs --------------
    await phoneChecks({ tools, check, sleep, waitFor, openPage, openSized, shownCrisply, canvasPixels, firstDifference,
                        showsCraft, showsRetry, title, craftLeft, craftNormal, playPalette, replaysNatively,
                        screenshot, pageDir, startServer, faults, press });

    // --- A controller: the Gamepad API, through the shared controller table ------------------
    await check("a controller's south button starts play and its stick turns the craft", async () => {
        // One made-up controller in the browser's standard layout, plugged in as the page opens:
        // the browser tells of it as soon as the page listens.
        await openPage(tools, pageUrl, `(() => {
            const button = () => ({ pressed: false, value: 0 });
            window.fakePad = { index: 0, id: "made up", connected: true, mapping: "standard", timestamp: 0,
                               buttons: Array.from({ length: 17 }, button), axes: [0, 0, 0, 0] };
            navigator.getGamepads = () => [window.fakePad];
            window.setPad = (buttonIndex, pressed, stickX) => {
                if (buttonIndex !== null) fakePad.buttons[buttonIndex] = { pressed, value: pressed ? 1 : 0 };
                if (stickX !== undefined) fakePad.axes[0] = stickX;
            };
            const listen = window.addEventListener;
            window.addEventListener = function (type, ...rest) {
                listen.call(this, type, ...rest);
                if (type === "gamepadconnected") setTimeout(() => dispatchEvent(new Event("gamepadconnected")), 0);
            };
        })()`);
        try {
            await waitFor(tools, "typeof Module === 'object' && !!Module.gameScreen && Module.gameScreen.presents > 0", "the first frame");
            await waitFor(tools, "window.gamepadSeen === true", "the page to hear of the controller");
            await sleep(100);
            await tools.evaluate("setPad(0, true)");
            await sleep(100);
            await tools.evaluate("setPad(0, false)");
            await sleep(300);
            const playing = await canvasPixels(tools);
            if (!firstDifference(playing, (x, y) => title.palette[title.pixels[y * width + x]])) throw new Error("still the title picture");
            showsCraft(playing, craftNormal, playPalette);
            await tools.evaluate("setPad(null, false, -1)");
            await sleep(120);
            const turning = await canvasPixels(tools);
            await tools.evaluate("setPad(null, false, 0)");
            showsCraft(turning, craftLeft, playPalette);
        } finally {
            await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
        }
    });

    // --- Demos: recorded in the page, watched in the page -----------------------------------
    await check("a demo recorded in the page replays natively to the same outcome", async () => {
        await openPage(tools, `${pageUrl}?record`);
        try {
            await waitFor(tools, "typeof Module === 'object' && !!Module.gameScreen && Module.gameScreen.presents > 0", "the first frame");
            await press(tools, "space");
            await sleep(200);
            await key(tools, "keyDown", "left");
            await sleep(150);
            await key(tools, "keyUp", "left");
            for (let attempt = 1; ; ++attempt) {
                await press(tools, "space");
                await press(tools, "escape");
                try {
                    await waitFor(tools, "Module.exitCode !== undefined", "the game's end", attempt < 3 ? 1500 : 5000);
                    break;
                } catch (e) {
                    if (attempt === 3) throw e;
                }
            }
            await screenshot(tools, "recorded");
            const text = await tools.evaluate(`(() => { const link = document.getElementById("demo-download");
                return link.hidden ? null : fetch(link.href).then((r) => r.text()); })()`);
            if (!text) throw new Error("no recording offered");
            replaysNatively(text);
        } finally {
            await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
        }
    });
    // What the page says at a watched demo's end; then (afterwards) what comes after. Nothing may
    // be thrown meanwhile that the page does not catch, even should the page hush it: what was
    // thrown is heard before the page's own code can listen. (Only what was thrown: a preload the
    // browser gave up, as it may when the page goes to a demo's address, is not.)
    const heardThrown = `window.thrown = [];
        addEventListener("error", (event) => { if (event instanceof ErrorEvent) thrown.push(event.message); });
        addEventListener("unhandledrejection", (event) => thrown.push(String(event.reason && (event.reason.name || event.reason))), true);`;
    const watched = async (url, opening, afterwards) => {
        await openPage(tools, url, heardThrown);
        try {
            if (opening) await opening();
            await waitFor(tools, "typeof Module === 'object' && Module.exitCode !== undefined && !document.getElementById('game-over').hidden",
                          "the demo's end", 60000);
            const said = await tools.evaluate("document.getElementById('demo-outcome').hidden ? null : document.getElementById('demo-outcome').textContent");
            if (afterwards) await afterwards();
            const thrown = await tools.evaluate("window.thrown");
            if (thrown.length || tools.problems.length) throw new Error(`thrown in the page: ${[...thrown, ...tools.problems].join(" | ")}`);
            return said;
        } finally {
            await screenshot(tools, "watched");
            await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
        }
    };
    await check("a demo watched in the page shows the same outcome as recorded, and Play again is then a new game", async () => {
        const said = await watched(`${pageUrl}?watch=demos/crash_retry.demo`, null, async () => {
            await press(tools, "enter");   // the focused Play again
            await waitFor(tools, "!!Module.gameScreen && Module.gameScreen.presents > 0", "the new game's first frame", 10000);
            await sleep(200);
            const [address, played] = await tools.evaluate("[location.search, Module.playedScript]");
            if (address || played) throw new Error(`Play again played ${JSON.stringify(played)} (the address: "${address}")`);
            const why = firstDifference(await canvasPixels(tools), (x, y) => title.palette[title.pixels[y * width + x]]);
            if (why) throw new Error(`Play again did not show the title picture: ${why}`);
            await press(tools, "space");
            await sleep(300);
            showsCraft(await canvasPixels(tools), craftNormal, playPalette);
        });
        if (said !== "demo: same outcome as recorded") throw new Error(`the page says "${said}"`);
    });
    // A demo of the player's own, written to a file of that name and opened in the page as the
    // player opens one; then watched.
    const watchedFromFile = async (name, text, afterwards) => {
        const folder = mkdtempSync(join(tmpdir(), "brindlemoor-opened-"));
        const file = join(folder, name);
        writeFileSync(file, text, "latin1");
        try {
            return await watched(pageUrl, async () => {
                await waitFor(tools, "!!document.getElementById('demo-file')", "the page");
                const { root } = await tools.send("DOM.getDocument");
                const { nodeId } = await tools.send("DOM.querySelector", { nodeId: root.nodeId, selector: "#demo-file" });
                await tools.send("DOM.setFileInputFiles", { files: [file], nodeId });
                await waitFor(tools, `new URLSearchParams(location.search).get("watch") === ${JSON.stringify(name)}`, "the demo opened", 5000);
            }, afterwards);
        } finally {
            rmSync(folder, { recursive: true, force: true });
        }
    };
    await check("a demo opened in the page that ends otherwise shows the difference", async () => {
        const said = await watchedFromFile("changed.demo", readFileSync(join(scriptFolders.demos, "crash_retry.demo"), "latin1")
            .replace(/^# final tick (\d+) pos (\S+)/m, (line, tick, x) => `# final tick ${tick} pos ${Number(x) + 1}`));
        if (!/^demo: DIFFERENT outcome: expected .*, got /.test(said || "")) throw new Error(`the page says "${said}"`);
    });
    // The game ends while a picture waits (the close box on the title picture, as the page's Quit
    // or q on the end picture end it there) from within the wait the browser woke it from: the
    // page says so with exit code 0, nothing is thrown, and Play again is a new game.
    await check("a game ended while a picture waits ends the page cleanly, and Play again is then a new game", async () => {
        await watchedFromFile("closed.script", "close\n", async () => {
            const code = await tools.evaluate("Module.exitCode");
            if (code !== 0) throw new Error(`the page heard exit code ${code}`);
            await press(tools, "enter");   // the focused Play again
            await waitFor(tools, "!!Module.gameScreen && Module.gameScreen.presents > 0", "the new game's first frame", 10000);
            await press(tools, "space");
            await sleep(300);
            showsCraft(await canvasPixels(tools), craftNormal, playPalette);
        });
    });

    // --- Frame by frame: every golden replay and demo played in the page --------------------
    // The page plays the script as fast as it goes (index.html?script=FILE); what it prints must be
    // the native replay tool's --trace, byte for byte, and every frame on its canvas the one the
    // native game shows (tests/devices/web/frame_digests.cpp), so that one pixel moved anywhere between the
    // game and the canvas fails here.
    const played = [...readdirSync(scriptFolders.golden).filter((name) => name.endsWith(".script")).map((name) => `golden/${name}`),
                    ...readdirSync(scriptFolders.demos).filter((name) => name.endsWith(".demo")).map((name) => `demos/${name}`)];
    const firstDifferent = (a, b) => { for (let i = 0; ; ++i) if (a[i] !== b[i]) return i; };
    // The picture's two ways to the canvas, each tried whatever the machine has: the colours looked
    // up by WebGL 2 (even where the processor draws it, which the page leaves for the 2D canvas),
    // and the 2D canvas of a browser without WebGL 2. Otherwise the page's own choice.
    const ways = {
        "WebGL 2": [true, webglAnywhere],
        "a 2D canvas": [false, `const get = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (type, options) {
                return type === "webgl2" ? null : get.call(this, type, options);
            };`],
    };
    const playings = [...played.map((name) => [name, null]), ["demos/full_game.demo", "WebGL 2"], ["demos/full_game.demo", "a 2D canvas"]];
    for (const [name, way] of playings) {
        await check(`${name} played in the page${way ? ` through ${way}` : ""}: the native trace and every frame`, async () => {
            const script = join(scriptFolders[name.split("/")[0]], name.split("/")[1]);
            const trace = native(resolve(nativeReplay), ["--trace", script]);
            const frames = native(resolve(frameDigests), [script]).out;
            try {
                await openPage(tools, `${pageUrl}?script=${encodeURIComponent(name)}`, way ? ways[way][1] : undefined);
                await waitFor(tools, "typeof Module === 'object' && Module.exitCode !== undefined", "the script's end", 120000);
                const page = await tools.evaluate("({ out: Module.output, err: Module.errors, code: Module.exitCode, frames: Module.frameDigests, " +
                                                  "lookedUp: Module.gameScreen.coloursLookedUp })");
                if (way && page.lookedUp !== ways[way][0]) throw new Error(`the page took the other way (colours looked up: ${page.lookedUp})`);
                if (page.code !== trace.code) throw new Error(`exit code ${page.code}, natively ${trace.code} (${page.err.join(" | ")})`);
                for (const part of ["out", "err"]) {
                    if (page[part].join("\n") !== trace[part].join("\n")) {
                        const i = firstDifferent(page[part], trace[part]);
                        throw new Error(`${part === "out" ? "trace" : "message"} line ${i + 1} is "${page[part][i]}", natively "${trace[part][i]}"`);
                    }
                }
                if (page.frames.join() !== frames.join()) {
                    const i = firstDifferent(page.frames, frames);
                    throw new Error(`frame ${i + 1} of ${frames.length} differs (digest ${page.frames[i]}, natively ${frames[i]}; ` +
                                    `${page.frames.length} frames shown in the page)`);
                }
                console.log(`       ${trace.out.length} trace lines and ${frames.length} frames the same`);
            } finally {
                await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
            }
        });
    }
    // A timedemo never gives the browser its turn until it ends: the canvas must then hold the
    // game's last frame, the one the native game ends on.
    await check("a timedemo in the page plays every iteration and ends with the last frame on the canvas", async () => {
        const name = "demos/mip_flight.demo", script = join(scriptFolders.demos, "mip_flight.demo");
        const iterations = (line) => (/^timedemo: (\d+) iterations/.exec(line || "") || [])[1];
        const nativeLine = native(resolve(nativeReplay), ["--timedemo", script]).out.find((line) => line.startsWith("timedemo:"));
        const frames = native(resolve(frameDigests), [script]).out;
        try {
            await openPage(tools, `${pageUrl}?timedemo=${encodeURIComponent(name)}`);
            await waitFor(tools, "typeof Module === 'object' && Module.exitCode !== undefined", "the timedemo's end", 120000);
            const pageLine = (await tools.evaluate("Module.output")).find((line) => line.startsWith("timedemo:"));
            if (!iterations(pageLine) || iterations(pageLine) !== iterations(nativeLine)) {
                throw new Error(`the page says "${pageLine}", natively "${nativeLine}"`);
            }
            const words = new Uint32Array(new Uint8Array(await canvasPixels(tools)).buffer);
            let hash = 2166136261;
            for (const word of words) hash = Math.imul(hash ^ word, 16777619);
            const digest = (hash >>> 0).toString(16).padStart(8, "0");
            if (digest !== frames[frames.length - 1]) throw new Error(`the canvas's digest is ${digest}, the last frame's ${frames[frames.length - 1]}`);
        } finally {
            await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
        }
    });
    await tools.send("Browser.close", {}, null).catch(() => {});
    tools.socket.close();
}

let failed;
try {
    await main();
    failed = results.filter(([, why]) => why).length;
} catch (e) {
    console.log(`FAILED the page could not be tested: ${e.message}`);
    failed = results.filter(([, why]) => why).length + 1;
} finally {
    await cleanUp();
}
console.log(`page: ${results.length - results.filter(([, why]) => why).length} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
