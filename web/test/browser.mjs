// SPDX-License-Identifier: MIT
// browser.mjs -- the built page served on the loopback and opened in the system's Chromium.
//
// Shared by the browser tests, the screenshot and the timing script. Nothing is downloaded:
// the browser is Debian's chromium (or firefox-esr) found on PATH, driven through
// puppeteer-core.
import { createServer } from "node:http";
import { mkdtempSync } from "node:fs";
import { readFile, mkdtemp, rm } from "node:fs/promises";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import puppeteer from "puppeteer-core";

export const sourceRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const pageFolder = process.env.PLAYGROUND_DIR ?? path.join(sourceRoot, "build/web");

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
};

// Serves `folder` on 127.0.0.1 at a free port, each path of `delays` that many milliseconds late.
// Resolves to {url, close, requests}, `requests` counting the requests for each path.
export function serve(folder = pageFolder, { delays = {} } = {}) {
    const requests = new Map();
    const server = createServer(async (request, response) => {
        const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        requests.set(name, (requests.get(name) ?? 0) + 1);
        if (delays[name]) {
            await new Promise((done) => setTimeout(done, delays[name]));
        }
        const file = path.join(folder, name === "/" ? "index.html" : name);
        if (!file.startsWith(folder + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = await readFile(file);
            response.writeHead(200, {
                "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
                "Cache-Control": "no-store",
            });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    return new Promise((resolve) => {
        server.listen(0, "127.0.0.1", () => {
            resolve({
                url: `http://127.0.0.1:${server.address().port}/`,
                requests,
                close: () => new Promise((done) => server.close(done)),
            });
        });
    });
}

function onPath(names) {
    for (const name of names) {
        try {
            return execFileSync("which", [name], { encoding: "utf8" }).trim();
        } catch {
            // not this name; try the next
        }
    }
    return null;
}

// A fresh headless browser with its own profile folder: Chromium, or Firefox where
// PLAYGROUND_BROWSER=firefox. Resolves to {browser, close}.
export async function launch() {
    const profile = await mkdtemp(path.join(tmpdir(), "playground-browser-"));
    const firefox = process.env.PLAYGROUND_BROWSER === "firefox";
    const executablePath = process.env.BROWSER_PATH ??
        onPath(firefox ? ["firefox-esr", "firefox"] : ["chromium", "chromium-browser"]);
    if (executablePath === null) {
        throw new Error(`no ${firefox ? "firefox" : "chromium"} on PATH: apt-get install ` +
                        `${firefox ? "firefox-esr" : "chromium"}, or set BROWSER_PATH`);
    }
    const browser = firefox
        ? await puppeteer.launch({ browser: "firefox", executablePath, headless: true,
                                   userDataDir: profile })
        : await puppeteer.launch({
            executablePath,
            headless: false,  // the flag is in `args`, as given, rather than puppeteer's own form
            args: [
                "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
                // Chromium's sandbox refuses to start as root; nowhere else is it turned off.
                ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
            ],
        });
    return {
        browser,
        close: async () => {
            await browser.close();
            await rm(profile, { recursive: true, force: true });
        },
    };
}

// Resolves once the page has completed an update after `after` (its body's data-revision).
export async function settled(page, after = 0) {
    await page.waitForFunction(
        (previous) => Number(document.body.dataset.revision ?? 0) > previous,
        { timeout: 20000 }, after);
}

export async function revision(page) {
    return page.evaluate(() => Number(document.body.dataset.revision ?? 0));
}

// Resolves after two frames: the page has drawn what an event changed, and what it scrolled.
export async function nextFrames(page) {
    await page.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(() => done()))));
}

// For a file of browser tests: before its tests, the built page served and a fresh browser with
// a page of the given size, whose script errors are kept, handed to `ready`; after them, all of
// it closed and the scratch folder removed.
export function testSession(viewport, name, ready) {
    const session = { server: null, browser: null, page: null, scriptErrors: [],
                      scratch: mkdtempSync(path.join(tmpdir(), `${name}-`)) };
    before(async () => {
        session.server = await serve();
        session.browser = await launch();
        session.page = await session.browser.browser.newPage();
        session.page.on("pageerror", (error) => { session.scriptErrors.push(error.message); });
        await session.page.setViewport(viewport);
        ready(session);
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
        await rm(session.scratch, { recursive: true, force: true });
    });
    return session;
}
