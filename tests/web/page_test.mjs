// The page as a player meets it, in headless Chromium driven through the DevTools protocol: the
// title picture pixel for pixel as the native build shows it, Space starts play and the picture
// changes, a held arrow key shows the craft turning and is let go when the page loses the focus,
// the game runs at 60 frames a second without a burst after a stall, Escape ends it with the page
// saying so, and a game that cannot start shows why.
//
//   node --experimental-websocket tests/web/page_test.mjs PAGE_DIR NATIVE_FRAMES ARTWORK_DIR
// PAGE_DIR holds index.html; NATIVE_FRAMES is the folder where the native replay tool played
// tests/web/native_frames.script (title.bmp, playing.bmp, retry.bmp); ARTWORK_DIR is the native
// artwork root (the craft pictures are read from it).
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [pageDir, nativeFrames, artworkDir] = process.argv.slice(2);
if (!artworkDir) {
    console.error("usage: node --experimental-websocket tests/web/page_test.mjs PAGE_DIR NATIVE_FRAMES ARTWORK_DIR");
    process.exit(2);
}
const chromiumPath = process.env.CHROMIUM || "chromium";

// Node's own WebSocket (node 20 with --experimental-websocket, or 22), else Debian's node-ws.
function webSocketClass() {
    if (typeof WebSocket === "function") return WebSocket;
    try {
        const require = createRequire(import.meta.url);
        return require(require.resolve("ws", { paths: ["/usr/share/nodejs"] }));
    } catch {
        console.error("page_test: no WebSocket: run it with node 20's --experimental-websocket, or install node-ws");
        process.exit(2);
    }
}
const WebSocketClient = webSocketClass();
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

// --- The browser and the page's server ----------------------------------------------------

const children = [];
const profile = mkdtempSync(join(tmpdir(), "brindlemoor-page-"));
// Each program runs in a process group of its own, so that the browser's helpers end with it.
async function cleanUp() {
    const ended = children.filter((child) => child.exitCode === null && child.signalCode === null)
        .map((child) => new Promise((resolve) => {
            child.once("exit", resolve);
            try { process.kill(-child.pid, "SIGKILL"); } catch { child.kill("SIGKILL"); }
        }));
    await Promise.all(ended);
    for (let attempt = 0; ; ++attempt) {
        try { rmSync(profile, { recursive: true, force: true }); return; } catch (e) {
            if (attempt === 20) { console.log(`(could not remove ${profile}: ${e.message})`); return; }
            await sleep(100);
        }
    }
}

// Starts a program and resolves with the first match of pattern in what it prints.
function startAndRead(command, args, pattern, what) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], detached: true });
        children.push(child);
        let seen = "";
        const timer = setTimeout(() => reject(new Error(`${what} did not start: ${seen.slice(-400)}`)), 20000);
        const look = (data) => {
            seen += data;
            const match = pattern.exec(seen);
            if (match) { clearTimeout(timer); resolve(match); }
        };
        child.stdout.on("data", look);
        child.stderr.on("data", look);
        child.on("error", (e) => { clearTimeout(timer); reject(new Error(`${what}: ${e.message}`)); });
        child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`${what} ended (${code}): ${seen.slice(-400)}`)); });
    });
}

class DevTools {
    constructor(url) {
        this.socket = new WebSocketClient(url);
        this.nextId = 1;
        this.waiting = new Map();
        this.problems = [];
        this.socket.onmessage = (message) => {
            const data = JSON.parse(message.data);
            if (data.id && this.waiting.has(data.id)) {
                const { resolve, reject } = this.waiting.get(data.id);
                this.waiting.delete(data.id);
                data.error ? reject(new Error(JSON.stringify(data.error))) : resolve(data.result);
            } else if (data.method === "Runtime.exceptionThrown") {
                this.problems.push(data.params.exceptionDetails.exception?.description || data.params.exceptionDetails.text);
            } else if (data.method === "Runtime.consoleAPICalled" && data.params.type === "error") {
                this.problems.push(data.params.args.map((a) => a.value).join(" "));
            }
        };
        this.opened = new Promise((resolve, reject) => { this.socket.onopen = resolve; this.socket.onerror = reject; });
    }
    // To the tab attached last; sessionId null: to the browser itself.
    send(method, params = {}, sessionId = this.sessionId) {
        const id = this.nextId++;
        this.socket.send(JSON.stringify(sessionId ? { id, method, params, sessionId } : { id, method, params }));
        return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
    }
    async evaluate(expression) {
        const result = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
        if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.text}`);
        return result.result.value;
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A new tab on url; script (if any) runs in it before the page's own.
async function openPage(tools, url, script) {
    const { targetId } = await tools.send("Target.createTarget", { url: "about:blank" }, null);
    tools.targetId = targetId;
    tools.sessionId = (await tools.send("Target.attachToTarget", { targetId, flatten: true }, null)).sessionId;
    tools.problems = [];
    await tools.send("Runtime.enable");
    await tools.send("Page.enable");
    if (script) await tools.send("Page.addScriptToEvaluateOnNewDocument", { source: script });
    await tools.send("Page.navigate", { url });
}

async function waitFor(tools, expression, what, ms = 15000) {
    const until = Date.now() + ms;
    while (Date.now() < until) {
        if (await tools.evaluate(expression)) return;
        await sleep(20);
    }
    const problems = tools.problems.length ? ` (the page said: ${tools.problems.join(" | ")})` : "";
    throw new Error(`timed out waiting for ${what}${problems}`);
}

const keys = {
    space: { key: " ", code: "Space", windowsVirtualKeyCode: 32, text: " " },
    left: { key: "ArrowLeft", code: "ArrowLeft", windowsVirtualKeyCode: 37 },
    right: { key: "ArrowRight", code: "ArrowRight", windowsVirtualKeyCode: 39 },
    escape: { key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 },
    altEnter: { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, modifiers: 1 },
};
const key = (tools, type, name) => tools.send("Input.dispatchKeyEvent", { type, ...keys[name] });
const press = async (tools, name) => { await key(tools, "keyDown", name); await key(tools, "keyUp", name); };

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
    const craftLeft = readBitmap(join(artworkDir, "BITMAPS", "falconLeft.bmp"));
    const craftNormal = readBitmap(join(artworkDir, "BITMAPS", "falcon2Normal.bmp"));

    const [, port] = await startAndRead("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", pageDir],
                                        /port (\d+)/, "the page's server");
    const [, browserUrl] = await startAndRead(chromiumPath, ["--headless=new", "--no-sandbox", "--disable-gpu",
        "--no-first-run", "--no-default-browser-check", "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
        `--user-data-dir=${profile}`, "about:blank"], /DevTools listening on (ws:\S+)/, "chromium");
    const tools = new DevTools(browserUrl);
    currentTools = tools;
    await tools.opened;
    const pageUrl = `http://127.0.0.1:${port}/index.html`;
    await openPage(tools, pageUrl);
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
    await check("the arrows and Space do not scroll the page; F5 and Ctrl+R still reload it", async () => {
        const prevented = await tools.evaluate(`[["ArrowDown", "ArrowDown"], ["Space", " "], ["F5", "F5"], ["KeyR", "r", true]]
            .map(([code, key, ctrlKey]) => {
                const down = new KeyboardEvent("keydown", { code, key, ctrlKey: !!ctrlKey, cancelable: true, bubbles: true });
                window.dispatchEvent(down);
                window.dispatchEvent(new KeyboardEvent("keyup", { code, key, ctrlKey: !!ctrlKey, cancelable: true, bubbles: true }));
                return down.defaultPrevented;
            })`);
        if (prevented.join() !== "true,true,false,false") throw new Error(`kept from the browser: ${prevented.join()} (down, space, F5, Ctrl+R)`);
    });
    await check("Alt+Enter switches to full screen and back", async () => {
        await press(tools, "altEnter");
        await waitFor(tools, "document.fullscreenElement && document.fullscreenElement.id === 'screen'", "full screen", 3000);
        await screenshot(tools, "full_screen");
        await press(tools, "altEnter");
        await waitFor(tools, "!document.fullscreenElement", "the page again", 3000);
    });
    await check("Escape ends the game and the page says so", async () => {
        // Space first: a retry picture waits for it, and ignores Escape.
        await press(tools, "space");
        await press(tools, "escape");
        await waitFor(tools, "!document.getElementById('game-over').hidden", "the game-over message", 5000);
        const text = await tools.evaluate("document.getElementById('game-over').textContent");
        await screenshot(tools, "game_over");
        if (text !== "Game over — reload to play again") throw new Error(`the page says "${text}"`);
        const presents = await tools.evaluate("Module.gameScreen.presents");
        await sleep(200);
        if ((await tools.evaluate("Module.gameScreen.presents")) !== presents) throw new Error("frames still shown after the end");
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
