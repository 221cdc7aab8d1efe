// How evenly the page shows the game, in headless Chromium: while Space is tapped every 30 ms (fire
// in flight, and on at once from a retry picture), each display frame is counted by how many new
// game frames it shows (none, one, two or more), and the game's iterations a second are measured.
// First on the browser's own display (60 Hz headless), then on a display of 120 and of 144 Hz made
// up in the page (its animation frames from a timer at that rate); on every one the game must keep
// 60 iterations a second, and on 60 Hz nearly every display frame must show exactly one new frame.
//
// On the browser's own display it also times each shown frame on the page's thread.
// First it measures the start-up: the navigation to the title picture on the canvas.
// With --timedemo SCRIPT NATIVE_REPLAY it then plays SCRIPT as a timedemo in the page
// (index.html?timedemo=SCRIPT) and with the native replay tool in the same run, and sets the page's
// median iteration against the native one's (it must cost at most 1.5 times as much).
//
//   node --experimental-websocket bench/page_pacing.mjs SITE_DIR [SECONDS] [--timedemo SCRIPT NATIVE_REPLAY]
import { spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { DevTools, openPage, sleep, startChromium, stopChildren, waitFor } from "../tests/devices/web/browser.mjs";

const words = process.argv.slice(2);
const timedemoAt = words.indexOf("--timedemo");
const [timedemoScript, nativeReplay] = timedemoAt >= 0 ? words.splice(timedemoAt, 3).slice(1) : [];
const [siteDir, secondsWord = "10"] = words;
if (!siteDir || !existsSync(join(siteDir, "index.html")) || !(Number(secondsWord) > 0) ||
    (timedemoAt >= 0 && !(nativeReplay && existsSync(timedemoScript) && existsSync(nativeReplay)))) {
    console.error("usage: node --experimental-websocket bench/page_pacing.mjs SITE_DIR [SECONDS] [--timedemo SCRIPT NATIVE_REPLAY]");
    process.exit(2);
}
const seconds = Number(secondsWord);

const types = { html: "text/html; charset=utf-8", js: "text/javascript", wasm: "application/wasm", png: "image/png" };
const server = createServer((request, response) => {
    const name = new URL(request.url, "http://x").pathname.slice(1) || "index.html";
    if (timedemoScript && name === "timedemo.script") { response.writeHead(200).end(readFileSync(timedemoScript)); return; }
    const path = resolve(siteDir, name);
    if (!path.startsWith(resolve(siteDir) + "/") || !existsSync(path)) { response.writeHead(404).end(); return; }
    // Isolated from other sites, the page's clock reads to a few microseconds rather than to a tenth
    // of a millisecond, and the timedemo's median iteration is measured, not rounded.
    response.writeHead(200, { "Content-Type": types[name.split(".").pop()] || "application/octet-stream",
                              "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" })
        .end(readFileSync(path));
});
await new Promise((done) => server.listen(0, "127.0.0.1", done));
const pageUrl = `http://127.0.0.1:${server.address().port}/index.html`;

// Animation frames from a timer at hz, every callback of one frame given that frame's time.
const madeUpDisplay = (hz) => `(() => {
    const period = 1000 / ${hz};
    let waiting = new Map(), nextId = 1, timer = 0, lastFrame = -1, frame = 0;
    function run() {
        timer = 0;
        lastFrame = frame;
        const callbacks = waiting;
        waiting = new Map();
        for (const callback of callbacks.values()) callback(frame * period);
    }
    window.requestAnimationFrame = (callback) => {
        waiting.set(nextId, callback);
        if (!timer) {
            frame = Math.max(Math.floor(performance.now() / period) + 1, lastFrame + 1);
            timer = setTimeout(run, Math.max(0, frame * period - performance.now()));
        }
        return nextId++;
    };
    window.cancelAnimationFrame = (id) => { waiting.delete(id); };
})()`;

// The page's own count, at every display frame: how many frames the game showed since the last.
const counting = `(() => {
    window.shownPerFrame = [];
    Module.gameScreen.showTimes = [];
    let last = Module.gameScreen.presents;
    const count = () => {
        const now = Module.gameScreen.presents;
        shownPerFrame.push(now - last);
        last = now;
        if (!window.stopCounting) requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
})()`;

const profile = mkdtempSync(join(tmpdir(), "brindlemoor-pacing-"));
let failed = false;
try {
    const tools = new DevTools(await startChromium(profile));
    await tools.opened;
    const tap = () => tools.send("Input.dispatchKeyEvent", { type: "keyDown", key: " ", code: "Space", windowsVirtualKeyCode: 32 })
        .then(() => tools.send("Input.dispatchKeyEvent", { type: "keyUp", key: " ", code: "Space", windowsVirtualKeyCode: 32 }))
        .catch(() => {});
    // Start-up: from the navigation to the first frame on the canvas (the title picture), the
    // median of five openings of the page, served from this machine.
    const starts = [];
    for (let turn = 0; turn < 5; ++turn) {
        await openPage(tools, pageUrl);
        await waitFor(tools, "typeof Module === 'object' && Module.firstFrameAt !== undefined", "the first frame");
        starts.push(await tools.evaluate("Module.firstFrameAt"));
        await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
    }
    starts.sort((a, b) => a - b);
    console.log(`page start-up: the title picture ${starts[2].toFixed(0)} ms after navigation (median of 5: ` +
                `${starts.map((ms) => ms.toFixed(0)).join(", ")}; at most 150)`);
    if (!(starts[2] <= 150)) { console.log("page start-up: FAILED: over 150 ms"); failed = true; }
    for (const hz of [0, 120, 144]) {
        await openPage(tools, pageUrl, hz ? madeUpDisplay(hz) : undefined);
        await waitFor(tools, "typeof Module === 'object' && !!Module.gameScreen && Module.gameScreen.presents > 0", "the first frame");
        await tap();
        await sleep(300);
        const tapping = setInterval(tap, 30);
        const [t0, n0] = await tools.evaluate(`${counting}, [performance.now(), Module.gameScreen.presents]`);
        await sleep(seconds * 1000);
        const [t1, n1, shown, showTimes, lookedUp] = await tools.evaluate("window.stopCounting = true, " +
            "[performance.now(), Module.gameScreen.presents, shownPerFrame, Module.gameScreen.showTimes, Module.gameScreen.coloursLookedUp]");
        clearInterval(tapping);
        const frames = shown.length, share = (test) => (100 * shown.filter(test).length / frames).toFixed(1);
        const rate = (n1 - n0) * 1000 / (t1 - t0);
        const display = hz ? `${hz} Hz (made up)` : `the browser's own (${(frames * 1000 / (t1 - t0)).toFixed(1)} Hz)`;
        console.log(`page pacing: display ${display}: ${frames} display frames, ${share((n) => n === 1)} % with exactly one new frame, ` +
                    `${share((n) => n === 0)} % none, ${share((n) => n > 1)} % two or more; ${rate.toFixed(1)} iterations a second`);
        if (rate < 57 || rate > 63) { console.log(`page pacing: FAILED: ${rate.toFixed(1)} iterations a second, not 60`); failed = true; }
        if (!hz) {
            // What a shown frame costs the page's thread: from the frame handed over to the canvas
            // holding it (the colours looked up, the copy into the canvas, the blow-up).
            showTimes.sort((a, b) => a - b);
            const us = (share) => (1000 * showTimes[Math.min(showTimes.length - 1, Math.floor(share * showTimes.length))]).toFixed(0);
            console.log(`page present: ${showTimes.length} frames shown ${lookedUp ? "through WebGL 2" : "through the 2D canvas"}: ` +
                        `median ${us(0.5)} us, 99 % under ${us(0.99)} us, slowest ${us(1)} us (goal: under 150)`);
        }
        if (!hz && shown.filter((n) => n === 1).length < 0.95 * frames) {
            console.log("page pacing: FAILED: under 95 % of display frames show exactly one new frame"); failed = true;
        }
        await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
    }
    if (timedemoScript) {
        // Five turns each, taking each side's best median: the machine is shared, and a turn that
        // another program slowed says nothing about either build.
        const median = (line) => Number((/median frame (\d+) us/.exec(line || "") || [])[1]);
        let best = { page: null, native: null };
        for (let turn = 0; turn < 5; ++turn) {
            const folder = mkdtempSync(join(tmpdir(), "brindlemoor-timedemo-"));
            const native = spawnSync(resolve(nativeReplay), ["--timedemo", resolve(timedemoScript)], { cwd: folder, encoding: "utf8" });
            rmSync(folder, { recursive: true, force: true });
            const nativeLine = native.stdout.split("\n").find((line) => line.startsWith("timedemo:"));
            await openPage(tools, `${pageUrl}?timedemo=timedemo.script`);
            await waitFor(tools, "typeof Module === 'object' && Module.exitCode !== undefined", "the page's timedemo", 120000);
            const pageLine = (await tools.evaluate("Module.output")).find((line) => line.startsWith("timedemo:"));
            await tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
            console.log(`page timedemo: page   ${pageLine}\npage timedemo: native ${nativeLine}`);
            if (!(median(pageLine) >= median(best.page))) best.page = pageLine;
            if (!(median(nativeLine) >= median(best.native))) best.native = nativeLine;
        }
        const ratio = median(best.page) / median(best.native);
        console.log(`page timedemo: the page's best median iteration is ${ratio.toFixed(2)} x the native one's (at most 1.5)`);
        if (!(ratio <= 1.5)) { console.log("page timedemo: FAILED: over 1.5 x"); failed = true; }
    }
    await tools.send("Browser.close", {}, null).catch(() => {});
    tools.socket.close();
} catch (e) {
    console.log(`page pacing: FAILED: ${e.message}`);
    failed = true;
} finally {
    server.closeAllConnections?.();
    server.close();
    await stopChildren(profile);
}
process.exit(failed ? 1 : 0);
