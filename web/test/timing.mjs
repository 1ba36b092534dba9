// SPDX-License-Identifier: MIT
// timing.mjs -- how long the reader waits after an edit, and how the page answers meanwhile.
//
// A measurement, not a test: for the sample text (both stores), 1 MiB and 8 MiB, it presses a
// key at the end of the text a few times and prints the median of what the page reports as the
// wait (from the key to the panels on the screen), of the worker's run of the programs (and of
// each of its four runs: answer 1, answer 2, the two --json), and of the longest gap between
// two frames on the page's own thread during the wait.
// Run after web/build.sh: node web/test/timing.mjs [RUNS]
import { readFileSync } from "node:fs";
import path from "node:path";
import { launch, revision, serve, settled, sourceRoot } from "./browser.mjs";

const runs = Number(process.argv[2] ?? 15);
const sample = readFileSync(path.join(sourceRoot, "examples/IronHeel.txt"), "latin1");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sized = (bytes) => sample.repeat(Math.ceil(bytes / sample.length)).slice(0, bytes);
const cases = [
    { name: "the sample, treecoder", store: "tree", text: sample, runs },
    { name: "the sample, tablecoder", store: "table", text: sample, runs },
    { name: "1 MiB, treecoder", store: "tree", text: sized(2 ** 20), runs: 3 },
    { name: "8 MiB, treecoder", store: "tree", text: sized(2 ** 23), runs: 5 },
];

const server = await serve();
const chromium = await launch();
try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1600, height: 1000 });
    for (const { name, store, text, runs: edits } of cases) {
        await page.goto(`${server.url}index.html?store=${store}`);
        await settled(page);
        let before = await revision(page);
        await page.evaluate((value) => {
            const box = document.getElementById("text");
            box.value = value;
            box.dispatchEvent(new Event("input"));
        }, text);
        await settled(page, before);
        const waited = [];
        const run = [];
        const gaps = [];
        const pieces = [];
        for (let edit = 0; edit < edits; ++edit) {
            before = await revision(page);
            await page.focus("#text");
            await page.keyboard.press("End");
            // The longest gap between frames, from the key until the update is shown.
            await page.evaluate(() => {
                window.longestGap = 0;
                let last = performance.now();
                const frame = () => {
                    const now = performance.now();
                    window.longestGap = Math.max(window.longestGap, now - last);
                    last = now;
                    if (!window.stopFrames) {
                        requestAnimationFrame(frame);
                    }
                };
                window.stopFrames = false;
                requestAnimationFrame(frame);
            });
            await page.keyboard.press(edit % 2 ? "a" : " ");
            await settled(page, before);
            const figures = await page.evaluate(() => {
                window.stopFrames = true;
                return { waited: Number(document.body.dataset.waitedMs),
                         run: Number(document.body.dataset.runMs), gap: window.longestGap,
                         pieces: document.body.dataset.piecesMs.split(" ").map(Number) };
            });
            waited.push(figures.waited);
            run.push(figures.run);
            gaps.push(figures.gap);
            pieces.push(figures.pieces);
        }
        const ms = (values) => `${median(values).toFixed(0)} ms`;
        const each = [0, 1, 2, 3].map((piece) => ms(pieces.map((runs) => runs[piece])));
        console.log(`${name}: ${text.length} bytes, ${edits} edits: waited ${ms(waited)} ` +
                    `(median), the programs ${ms(run)} in the worker (answer 1 ${each[0]}, ` +
                    `answer 2 ${each[1]}, --json ${each[2]} and ${each[3]}), longest frame gap ` +
                    ms(gaps));
    }
} finally {
    await chromium.close();
    await server.close();
}
