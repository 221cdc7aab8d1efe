// The page as a player with only a phone meets it, and every button of the desktop's page, for
// tests/devices/web/page_test.mjs: at phones' sizes in both orientations (touch emulation, their
// device pixels) and at two desktop sizes, every control is a finger's size and under nothing
// (hit-tested at its centre) and the picture is crisp, with the share of its pixels that are
// exactly their game pixel; full screen holds the picture and the four controls, which work there;
// the first tap starts the sound without a warning; no pinch or double tap zooms the game, while
// the help below it still zooms; the pause button stands the game still and its menu acts (Quit,
// Switch walls, Sound, Music, Volume, Record and Stop recording), the screen kept awake only in
// flight and the pictures worded for touch; a demo recorded on the phone replays natively to the same outcome;
// Install where the browser offers it; and the service worker keeps the site for playing offline
// and takes a new build, never a damaged one.
import { createHash } from "node:crypto";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export async function phoneChecks(t) {
    const { tools, check, sleep, waitFor, openPage, openSized, shownCrisply, canvasPixels, firstDifference, showsCraft,
            showsRetry, title, craftLeft, craftNormal, playPalette, replaysNatively, screenshot, pageDir,
            startServer } = t;
    const closeTab = () => tools.send("Target.closeTarget", { targetId: tools.targetId }, null).catch(() => {});
    const firstFrame = (what = "the first frame") =>
        waitFor(tools, "typeof Module === 'object' && !!Module.gameScreen && Module.gameScreen.presents > 0", what);
    const showsTitle = (rgba) => !firstDifference(rgba, (x, y) => title.palette[title.pixels[y * 640 + x]]);

    // Fingers: a tap (or a hold) on an element's centre or a point.
    const touch = (type, points) => tools.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const centre = (selector) => tools.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
    async function tap(where, holdMs = 0) {
        const at = typeof where === "string" ? await centre(where) : where;
        await touch("touchStart", [at]);
        if (holdMs) await sleep(holdMs);
        await touch("touchEnd", []);
    }
    const listen = `window.seen = [];
        for (const type of ["keydown", "keyup"]) window.addEventListener(type, (e) => seen.push(type + " " + e.code), true);`;
    const seen = async () => (await tools.evaluate("seen.splice(0)")).join(", ");
    const menuOpen = (open) => waitFor(tools, `document.getElementById("menu").hidden === ${!open}`, open ? "the menu" : "the menu closed", 3000);
    // In flight for a moment; should the craft have hit a wall meanwhile (the page's timing is not
    // a script's), a tap starts a new attempt and the flight is tried again.
    async function inFlight(body) {
        for (let attempt = 1; ; ++attempt) {
            const rgba = await body();
            if (!showsRetry(rgba) || attempt === 3) return rgba;
            await tap("#canvas");
            await sleep(100);
        }
    }

    // Every control and button on the screen: 44 CSS pixels or more each way, all on the screen,
    // and the one a finger on its centre hits (nothing over it). expected: those that must be there.
    const hitTest = `(() => {
        const faults = [], seen = [];
        const shown = (e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0 &&
            getComputedStyle(e).visibility !== "hidden" && r.bottom > 0 && r.top < innerHeight && r.right > 0 && r.left < innerWidth; };
        // In full screen only what is in it shows.
        const root = document.fullscreenElement || document;
        for (const e of [...root.querySelectorAll("button, a[href], input:not([type=file])")].filter(shown)) {
            const r = e.getBoundingClientRect(), name = e.id || e.getAttribute("aria-label") || e.textContent.trim();
            seen.push(name);
            if (r.width < 44 || r.height < 44) faults.push(name + " is " + r.width + " x " + r.height);
            if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) faults.push(name + " is partly off the screen");
            const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
            if (!hit || !(hit === e || e.contains(hit))) faults.push(name + " lies under " + (hit ? hit.id || hit.tagName : "nothing"));
        }
        return { faults, seen };
    })()`;
    async function reachable(expected, when) {
        const { faults, seen: shown } = await tools.evaluate(hitTest);
        const missing = expected.filter((name) => !shown.includes(name));
        if (missing.length) faults.push(`no ${missing.join(", ")} (shown: ${shown.join(", ")})`);
        if (faults.length) throw new Error(`${when}: ${faults.join("; ")}`);
    }
    const touchControls = ["turn left", "turn right", "turn fast", "fire", "pause"];
    const menuItems = ["menu-resume", "menu-quit", "menu-walls", "menu-sound", "menu-music", "menu-volume-down", "menu-volume-up",
                       "menu-record", "menu-watch", "menu-full-screen", "menu-help"];

    // --- Every size: the controls, the menu, the picture's sharpness --------------------------
    const sizes = [
        // CSS pixels, device pixels a pixel, a phone (touch)
        [360, 640, 3, true], [640, 360, 3, true], [375, 667, 2, true], [667, 375, 2, true],
        [390, 844, 3, true], [844, 390, 3, true], [412, 915, 2.625, true], [915, 412, 2.625, true],
        [1280, 720, 1, false], [1920, 1080, 1, false],
    ];
    for (const [width, height, ratio, phone] of sizes) {
        const what = `${width} x ${height}${phone ? ` on a phone (${ratio} device pixels a pixel)` : ""}`;
        await check(`at ${what} every control is a finger's size and under nothing, and the picture is crisp`, async () => {
            await openSized(width, height, phone, ratio);
            try {
                await reachable(phone ? touchControls : ["full-screen", "mute", "record", "watch"], "on the title picture");
                if (phone) {
                    await tap("#pause");
                    await menuOpen(true);
                    await screenshot(tools, `menu ${what}`.replace(/\W+/g, "_"));
                    await reachable(menuItems, "in the menu");
                    await tap("#menu-resume");
                    await menuOpen(false);
                } else if (await tools.evaluate("getComputedStyle(document.getElementById('caption')).display !== 'none'")) {
                    throw new Error("the touch words are over the picture on a desktop");
                }
                // The picture itself, without the page's words for touch and its controls over it.
                await tools.evaluate("document.getElementById('caption').classList.remove('shown'), document.body.classList.remove('running')");
                const shown = await shownCrisply(what);
                // Filtered down from the multiple above the box: at twice the picture some 36 % of
                // the title's pixels (with its large even areas) are exactly their game pixel, at three
                // times some 54 % (filtered up from the multiple below, 6 % and 36 %).
                const least = shown.multiple >= 3 ? 0.45 : 0.3;
                if (!shown.whole && shown.exactShare < least) {
                    throw new Error(`only ${(100 * shown.exactShare).toFixed(1)} % of the picture's pixels are their game pixel`);
                }
                if (tools.problems.length) throw new Error(tools.problems.join(" | "));
            } finally {
                await closeTab();
            }
        });
    }

    // --- Full screen: the picture and the controls ------------------------------------------
    await check("in full screen on a phone, on its side, the picture and the four controls fill the screen and the controls work", async () => {
        await openSized(844, 390, true, 3, { script: "screen.orientation.lock = (to) => { window.lockedTo = to; return Promise.resolve(); };" });
        try {
            await tools.evaluate(listen);
            await tap("#canvas");
            await sleep(200);
            await tap("#pause");
            await menuOpen(true);
            await tap("#menu-full-screen");
            await waitFor(tools, "document.fullscreenElement && document.fullscreenElement.id === 'game'", "full screen", 3000);
            await sleep(300);
            await screenshot(tools, "phone_full_screen");
            await reachable(touchControls, "in full screen");
            const locked = await tools.evaluate("window.lockedTo");
            if (locked !== "landscape") throw new Error(`the page asked for ${locked} on its side, not landscape`);
            await seen();
            for (const label of ["turn left", "turn right", "turn fast", "fire"]) await tap(`#touch button[aria-label="${label}"]`);
            const events = await seen();
            const wanted = ["ArrowLeft", "ArrowRight", "ShiftLeft", "Space"].map((code) => `keydown ${code}, keyup ${code}`).join(", ");
            if (events !== wanted) throw new Error(`the controls pressed: ${events}`);
            const rgba = await inFlight(async () => {
                const at = await centre('#touch button[aria-label="turn left"]');
                await touch("touchStart", [at]);
                await sleep(120);
                const held = await canvasPixels(tools);
                await touch("touchEnd", []);
                return held;
            });
            showsCraft(rgba, craftLeft, playPalette);
            await tools.evaluate("document.exitFullscreen()");
            await waitFor(tools, "!document.fullscreenElement", "the page again", 3000);
        } finally {
            await closeTab();
        }
    });

    // --- Sound on the first tap -------------------------------------------------------------
    await check("on a phone the first tap starts the sound, and the page gives no warning", async () => {
        await openSized(390, 844, true, 3);
        try {
            await sleep(3500);   // (a preload the page did not use is warned of some 3 s after the load)
            const before = await tools.evaluate("Module.gameSound.context ? Module.gameSound.context.state : 'none'");
            await tap("#canvas");
            await waitFor(tools, "!!Module.gameSound.context && Module.gameSound.context.state === 'running'", "the sound running", 3000)
                .catch(async () => { throw new Error(`the sound is ${await tools.evaluate("Module.gameSound.context && Module.gameSound.context.state")} after the tap`); });
            await sleep(200);
            if (before !== "none") throw new Error(`the sound was made before any tap (${before})`);
            // (Where there is no graphics card the browser says that it would draw WebGL on the
            // processor: the page asked, to find that out, and took the 2D canvas.)
            const warnings = tools.warnings.filter((text) => !/Automatic fallback to software WebGL has been deprecated/.test(text));
            if (warnings.length) throw new Error(`the page warned: ${warnings.join(" | ")}`);
        } finally {
            await closeTab();
        }
    });

    // --- No zoom, no scroll on the game --------------------------------------------------------
    // Two fingers spread apart (a pinch), and two quick taps: the page's zoom and scroll stay where
    // they are wherever on the game they start. The help below the game still zooms.
    async function pinch(at, width) {
        const spread = (d) => [{ x: Math.max(1, at.x - d), y: at.y, id: 1 }, { x: Math.min(width - 1, at.x + d), y: at.y, id: 2 }];
        await touch("touchStart", spread(15).slice(0, 1));
        await touch("touchStart", spread(15));
        for (let step = 1; step <= 8; ++step) {
            await touch("touchMove", spread(15 + 8 * step));
            await sleep(16);
        }
        await touch("touchEnd", []);
        await sleep(300);
    }
    const zoom = () => tools.evaluate("[visualViewport.scale, scrollX, scrollY]");
    for (const [width, height] of [[390, 844], [844, 390]]) {
        await check(`at ${width} x ${height} on a phone no pinch or double tap on the game zooms or scrolls the page, and the help below it zooms`, async () => {
            await openSized(width, height, true, 1);
            try {
                const margin = await tools.evaluate(`(() => { const r = document.getElementById("canvas").getBoundingClientRect();
                    return r.top > 60 ? { x: 60, y: r.top / 2 } : { x: r.left / 2, y: 120 }; })()`);
                const areas = { "the picture": await centre("#canvas"), "the black margin": margin,
                                "a control": await centre('#touch button[aria-label="turn right"]'), "the pause button": await centre("#pause") };
                for (const [area, at] of Object.entries(areas)) {
                    await pinch(at, width);
                    const [scale, x, y] = await zoom();
                    if (scale !== 1 || x !== 0 || y !== 0) throw new Error(`a pinch on ${area} zoomed the page ${scale} times, scrolled to (${x}, ${y})`);
                    await tap(at);
                    await sleep(80);
                    await tap(at);
                    await sleep(400);
                    const [tapScale] = await zoom();
                    if (tapScale !== 1) throw new Error(`a double tap on ${area} zoomed the page ${tapScale} times`);
                    if (area === "the pause button") await tap("#menu-resume");
                }
                await tap("#pause");
                await menuOpen(true);
                await tap("#menu-help");
                await sleep(400);
                const help = await centre("#touch-help p");
                await pinch(help, width);
                const [scale] = await zoom();
                await screenshot(tools, `help_zoomed_${width}x${height}`);
                if (!(scale > 1.2)) throw new Error(`a pinch on the help zoomed it ${scale} times`);
            } finally {
                await closeTab();
            }
        });
    }

    // --- The pause button and its menu ---------------------------------------------------------
    // A made-up wake lock: what the page asks for, and lets go of.
    const wakeLock = `window.wakeLog = [];
        Object.defineProperty(navigator, "wakeLock", { value: { request(type) {
            wakeLog.push("request " + type);
            const held = new EventTarget();
            held.release = () => { wakeLog.push("release"); held.dispatchEvent(new Event("release")); return Promise.resolve(); };
            return Promise.resolve(held);
        } } });`;
    const awake = async () => {
        const log = await tools.evaluate("wakeLog");
        return log.filter((entry) => entry.startsWith("request")).length > log.filter((entry) => entry === "release").length;
    };
    const caption = () => tools.evaluate(`getComputedStyle(document.getElementById("caption")).display === "none" ? "" :
        document.querySelector("#caption .go-on").textContent`);
    await check("on a phone the pause button stands the game still, and its menu quits, switches the walls, the sound and the music, and sets the volume", async () => {
        await openSized(390, 844, true, 1, { script: wakeLock });
        try {
            await tools.evaluate(listen);
            if (!showsTitle(await canvasPixels(tools))) throw new Error("the canvas is not the title picture, pixel for pixel");
            if ((await caption()) !== "Tap to start") throw new Error(`the title picture is worded "${await caption()}" on a phone`);
            if (await awake()) throw new Error("the screen is kept awake while the title waits");
            await tap("#canvas");
            await sleep(300);
            if (await caption()) throw new Error(`"${await caption()}" still over the picture in flight`);
            if (!(await awake())) throw new Error("the screen is not kept awake in flight");
            // Stood still: no frame while the menu is open, and the flight goes on afterwards.
            await tap("#pause");
            await menuOpen(true);
            const stood = await tools.evaluate("Module.gameScreen.presents");
            await sleep(500);
            const after = await tools.evaluate("Module.gameScreen.presents");
            if (after !== stood) throw new Error(`${after - stood} frames shown while the menu was open`);
            if (await awake()) throw new Error("the screen is kept awake with the menu open");
            await tap("#menu-resume");
            await menuOpen(false);
            await sleep(300);
            const going = (await tools.evaluate("Module.gameScreen.presents")) - after;
            if (going < 10) throw new Error(`only ${going} frames in 0.3 s after the menu closed`);
            if (!(await awake())) throw new Error("the screen is not kept awake once the flight goes on");
            // Switch walls presses m and goes back to the game; Sound presses F9 and stays.
            await seen();
            await tap("#pause");
            await menuOpen(true);
            await tap("#menu-walls");
            await menuOpen(false);
            const walls = await seen();
            if (walls !== "keydown KeyM, keyup KeyM") throw new Error(`Switch walls pressed: ${walls}`);
            await tap("#pause");
            await menuOpen(true);
            await tap("#menu-sound");
            await waitFor(tools, "document.getElementById('menu-sound').textContent === 'Sound on'", "the sound button to say Sound on", 2000);
            const sound = await seen();
            if (sound !== "keydown F9, keyup F9") throw new Error(`Sound pressed: ${sound}`);
            // The volume and the music: their keys, the game's word on them over the game (a
            // phone shows no page title).
            await tap("#menu-volume-down");
            await tap("#menu-music");
            const settings = await seen();
            if (settings !== "keydown F7, keyup F7, keydown F10, keyup F10") throw new Error(`Volume − and Music pressed: ${settings}`);
            const notice = await tools.evaluate(`getComputedStyle(document.getElementById("notice")).display === "none" ? "" :
                document.getElementById("notice").textContent`);
            if (!/^Music (on|off)$/.test(notice)) throw new Error(`the game's word on the music is "${notice}" over the game`);
            await tap("#menu-resume");
            await menuOpen(false);
            // Straight on, the craft meets the wall: the retry picture, worded for touch, the screen let sleep.
            await waitFor(tools, "getComputedStyle(document.getElementById('caption')).display !== 'none'", "a waiting picture", 10000);
            const retryWords = await caption();
            if (!/^Tap to (try again|start)$/.test(retryWords)) throw new Error(`a picture is worded "${retryWords}"`);
            if (await awake()) throw new Error("the screen is kept awake while a picture waits");
            // Quit ends the game, on a picture as in flight; Play again is a new game at the title.
            await tap("#pause");
            await menuOpen(true);
            await tap("#menu-quit");
            await waitFor(tools, "!document.getElementById('game-over').hidden", "the game-over message", 3000);
            await reachable(["play-again"], "at the end");
            await tap("#play-again");
            await firstFrame("the new game's first frame");
            await sleep(300);
            if (!showsTitle(await canvasPixels(tools))) throw new Error("Play again did not show the title picture");
            if (tools.problems.length) throw new Error(tools.problems.join(" | "));
        } finally {
            await closeTab();
        }
    });

    // --- A demo recorded on a phone ----------------------------------------------------------
    await check("a demo recorded on a phone ends with Stop recording, is offered for download and replays natively to the same outcome", async () => {
        await openSized(390, 844, true, 1);
        try {
            await tap("#pause");
            await menuOpen(true);
            await tap("#menu-record");
            await waitFor(tools, "/[?&]record/.test(location.search) && typeof Module === 'object' && !!Module.gameScreen && Module.gameScreen.presents > 0",
                          "the recording page");
            await sleep(200);
            await tap("#canvas");
            await sleep(200);
            await tap('#touch button[aria-label="turn left"]', 150);
            await tap("#pause");
            await menuOpen(true);
            const label = await tools.evaluate("document.getElementById('menu-record').textContent");
            if (label !== "Stop recording") throw new Error(`the menu offers "${label}" while recording`);
            await tap("#menu-record");
            await waitFor(tools, "!document.getElementById('game-over').hidden", "the game-over message", 3000);
            await screenshot(tools, "phone_recorded");
            await reachable(["demo-download", "play-again"], "at the end of the recording");
            const text = await tools.evaluate(`fetch(document.getElementById("demo-download").href).then((r) => r.text())`);
            if (!/\ndown left\n/.test(text)) throw new Error("the turn on the touch control is not in the recording");
            replaysNatively(text);
        } finally {
            await closeTab();
        }
    });

    // --- Install -------------------------------------------------------------------------------
    await check("where the browser offers to install the game, Install asks it to", async () => {
        await openSized(1280, 720, false);
        try {
            await tools.evaluate(`(() => {
                const offer = new Event("beforeinstallprompt", { cancelable: true });
                offer.prompt = () => { window.prompted = true; return Promise.resolve(); };
                dispatchEvent(offer);
            })()`);
            await reachable(["install"], "once offered");
            const at = await centre("#install");
            for (const type of ["mousePressed", "mouseReleased"]) {
                await tools.send("Input.dispatchMouseEvent", { type, ...at, button: "left", clickCount: 1 });
            }
            await waitFor(tools, "window.prompted === true", "the browser asked", 2000);
            if (await tools.evaluate("!document.getElementById('install').hidden")) throw new Error("Install is still shown once asked");
            const manifest = JSON.parse(await tools.evaluate("fetch(document.querySelector('link[rel=manifest]').href).then((r) => r.text())"));
            const icons = manifest.icons.map((icon) => icon.sizes).join();
            if (manifest.name !== "Brindlemoor" || manifest.display !== "fullscreen" || manifest.orientation !== "landscape" ||
                !manifest.theme_color || icons !== "192x192,512x512") {
                throw new Error(`the manifest: ${JSON.stringify(manifest)}`);
            }
        } finally {
            await closeTab();
        }
    });

    // --- Offline, and a new build -----------------------------------------------------------
    await check("the service worker keeps the page for offline play, takes a new build and never a damaged one", async () => {
        // A server of its own (an origin of its own), first with this build, then with a new one:
        // the same files but for the page, as an upload of a new build would be.
        const sites = mkdtempSync(join(tmpdir(), "brindlemoor-offline-"));
        const first = join(sites, "first"), second = join(sites, "second");
        cpSync(pageDir, first, { recursive: true });
        cpSync(pageDir, second, { recursive: true });
        const page = readFileSync(join(second, "index.html"), "utf8").replace("<head>", '<head>\n<meta name="build" content="second">');
        writeFileSync(join(second, "index.html"), page);
        const worker = readFileSync(join(second, "sw.js"), "utf8");
        const files = JSON.parse(/const files = (\{[\s\S]*?\n\});/.exec(worker)[1]);
        files["index.html"] = { size: Buffer.byteLength(page), sha256: createHash("sha256").update(page).digest("hex") };
        writeFileSync(join(second, "sw.js"), worker.replace(/const cacheName = "[^"]*";/, 'const cacheName = "brindlemoor-second";')
            .replace(/const files = \{[\s\S]*?\n\};/, `const files = ${JSON.stringify(files, null, 2)};`));
        let root = first, server = null;
        const serve = async (port = 0) => { server = await startServer(() => root, { offline: true, port }); return server.address().port; };
        const stop = () => new Promise((done) => { server.closeAllConnections(); server.close(done); });
        const build = () => tools.evaluate("document.querySelector('meta[name=build]') ? 'second' : 'first'");
        const kept = () => tools.evaluate("caches.keys()");
        const reload = async (what) => {
            await tools.send("Page.reload", {});
            await firstFrame(what);
            await sleep(200);
        };
        try {
            const port = await serve();
            await openPage(tools, `http://127.0.0.1:${port}/index.html`);
            await firstFrame();
            await waitFor(tools, "!!navigator.serviceWorker.controller", "the service worker to keep the page", 20000);
            const firstCache = await kept();
            if (firstCache.length !== 1) throw new Error(`kept: ${firstCache.join(", ")}`);
            // A new build that arrives damaged is not taken: the one kept plays on.
            const update = "navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true, () => true)";
            root = second;
            t.faults.set("index.data", "changed");
            await tools.evaluate(update);
            await waitFor(tools, "navigator.serviceWorker.getRegistration().then((r) => !r.installing && !r.waiting)", "the damaged build's refusal", 20000);
            await reload("the kept build's first frame");
            if ((await kept()).join() !== firstCache.join() || (await build()) !== "first") {
                throw new Error(`after a damaged new build: kept ${(await kept()).join(", ")}, the page is the ${await build()} build`);
            }
            // Whole, it is taken (and the older one let go), and the next visit is the new build.
            t.faults.clear();
            await tools.evaluate(update);
            await waitFor(tools, "caches.keys().then((names) => names.join() === 'brindlemoor-second')", "the new build kept (and only it)", 20000);
            await reload("the new build's first frame");
            if ((await build()) !== "second") throw new Error("the page is still the first build");
            // The network gone: the game starts all the same, from what is kept.
            await stop();
            await reload("the first frame offline");
            await screenshot(tools, "offline");
            if (!showsTitle(await canvasPixels(tools))) throw new Error("offline, the canvas is not the title picture");
            if ((await build()) !== "second") throw new Error("offline, the page is not the build kept last");
            await t.press(tools, "space");
            await sleep(300);
            showsCraft(await canvasPixels(tools), craftNormal, playPalette);
            if (tools.problems.length) throw new Error(tools.problems.join(" | "));
        } finally {
            t.faults.clear();
            await closeTab();
            if (server && server.listening) await stop();
            rmSync(sites, { recursive: true, force: true });
        }
    });
}
