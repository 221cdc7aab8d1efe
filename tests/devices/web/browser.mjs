// Headless Chromium driven through the DevTools protocol, for the page test and the page's
// benchmarks: the browser started with a fresh profile and none of its own networking, the
// protocol's calls, a tab on a page.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { rmSync } from "node:fs";

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Node's own WebSocket (node 20 with --experimental-websocket, or 22), else Debian's node-ws.
function webSocketClass() {
    if (typeof WebSocket === "function") return WebSocket;
    try {
        const require = createRequire(import.meta.url);
        return require(require.resolve("ws", { paths: ["/usr/share/nodejs"] }));
    } catch {
        console.error("no WebSocket: run it with node 20's --experimental-websocket, or install node-ws");
        process.exit(2);
    }
}
const WebSocketClient = webSocketClass();


const children = [];
// Each program runs in a process group of its own, so that the browser's helpers end with it;
// then the profile goes.
export async function stopChildren(profile) {
    const ended = children.filter((child) => child.exitCode === null && child.signalCode === null)
        .map((child) => new Promise((resolve) => {
            child.once("exit", resolve);
            try { process.kill(-child.pid, "SIGKILL"); } catch { child.kill("SIGKILL"); }
        }));
    await Promise.all(ended);
    for (let attempt = 0; profile; ++attempt) {
        try { rmSync(profile, { recursive: true, force: true }); return; } catch (e) {
            if (attempt === 20) { console.log(`(could not remove ${profile}: ${e.message})`); return; }
            await sleep(100);
        }
    }
}

// Starts a program and resolves with the first match of pattern in what it prints.
export function startAndRead(command, args, pattern, what) {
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

// Headless, on a fresh profile, without the browser's own networking; the sandbox cannot start
// as root, anyone else keeps it. Resolves with the DevTools address.
export async function startChromium(profile) {
    const sandbox = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
    const [, url] = await startAndRead(process.env.CHROMIUM || "chromium", ["--headless", ...sandbox, "--disable-gpu",
        "--disable-quic", "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
        `--user-data-dir=${profile}`, "about:blank"], /DevTools listening on (ws:\S+)/, "chromium");
    return url;
}

export class DevTools {
    constructor(url) {
        this.socket = new WebSocketClient(url);
        this.nextId = 1;
        this.waiting = new Map();
        this.problems = [];
        this.warnings = [];   // the console's warnings and the browser's own (with Log.enable)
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
            } else if (data.method === "Runtime.consoleAPICalled" && data.params.type === "warning") {
                this.warnings.push(data.params.args.map((a) => a.value).join(" "));
            } else if (data.method === "Log.entryAdded" && /^(warning|error)$/.test(data.params.entry.level)) {
                this.warnings.push(data.params.entry.text);
            }
        };
        this.opened = new Promise((resolve, reject) => { this.socket.onopen = resolve; this.socket.onerror = reject; });
    }
    // To the tab attached last; sessionId null: to the browser itself.
    send(method, params = {}, sessionId = this.sessionId) {
        const id = this.nextId++;
        this.socket.send(JSON.stringify(sessionId ? { id, method, params, sessionId } : { id, method, params }));
        // A tab that has gone away may never answer.
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => { this.waiting.delete(id); reject(new Error(`no answer to ${method}`)); }, 20000);
            this.waiting.set(id, { resolve: (value) => { clearTimeout(timer); resolve(value); },
                                   reject: (error) => { clearTimeout(timer); reject(error); } });
        });
    }
    async evaluate(expression) {
        const result = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
        if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.text}`);
        return result.result.value;
    }
}

// A new tab on url; script (if any) runs in it before the page's own.
export async function openPage(tools, url, script) {
    const { targetId } = await tools.send("Target.createTarget", { url: "about:blank" }, null);
    tools.targetId = targetId;
    tools.sessionId = (await tools.send("Target.attachToTarget", { targetId, flatten: true }, null)).sessionId;
    tools.problems = [];
    tools.warnings = [];
    await tools.send("Runtime.enable");
    await tools.send("Page.enable");
    if (script) await tools.send("Page.addScriptToEvaluateOnNewDocument", { source: script });
    await tools.send("Page.navigate", { url });
}

// A page that navigates while it is asked (a demo opened goes to its ?watch= address) has no
// answer for that one question, and a page busy on two shared cores (WebGL drawn by the processor)
// can answer one later than the question's own limit: asked again, until the wait's own bound.
export async function waitFor(tools, expression, what, ms = 15000) {
    const until = Date.now() + ms;
    const askAgain = /navigated or closed|context was destroyed|Cannot find context|no answer to Runtime.evaluate/;
    while (Date.now() < until) {
        try {
            if (await tools.evaluate(expression)) return;
        } catch (error) {
            if (!askAgain.test(String(error && error.message))) throw error;
        }
        await sleep(20);
    }
    const problems = tools.problems.length ? ` (the page said: ${tools.problems.join(" | ")})` : "";
    throw new Error(`timed out waiting for ${what}${problems}`);
}

