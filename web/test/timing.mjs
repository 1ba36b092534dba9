// timing.mjs -- how long the page takes to follow an edit of the sample text.
//
// A measurement, not a test: it types a character at the end of the sample text a number of
// times and prints the median and the slowest time from the key to the finished update (the
// typing pause included), and the part of it spent running the programs and drawing.
// Run after web/build.sh: node web/test/timing.mjs [RUNS]
import { readFileSync } from "node:fs";
import path from "node:path";
import { launch, revision, serve, settled, sourceRoot } from "./browser.mjs";

const runs = Number(process.argv[2] ?? 30);
const sample = readFileSync(path.join(sourceRoot, "examples/IronHeel.txt"), "latin1");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve();
const chromium = await launch();
try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1600, height: 1000 });
    for (const store of ["tree", "table"]) {
        const query = new URLSearchParams({ store, text: sample });
        await page.goto(`${server.url}index.html?${query}`);
        await settled(page);
        const total = [];
        const work = [];
        for (let run = 0; run < runs; ++run) {
            const before = await revision(page);
            await page.focus("#text");
            await page.keyboard.press("End");
            const elapsed = await page.evaluate(async (previous, key) => {
                const text = document.getElementById("text");
                const started = performance.now();
                text.value += key;
                text.dispatchEvent(new Event("input"));
                while (Number(document.body.dataset.revision) <= previous) {
                    await new Promise((resolve) => requestAnimationFrame(resolve));
                }
                return performance.now() - started;
            }, before, run % 2 ? "a" : " ");
            total.push(elapsed);
            work.push(Number(await page.evaluate(() => document.body.dataset.updateMs)));
        }
        console.log(`${store}: ${sample.length} bytes, ${runs} edits: edit to update median ` +
            `${median(total).toFixed(1)} ms, slowest ${Math.max(...total).toFixed(1)} ms; ` +
            `running and drawing median ${median(work).toFixed(1)} ms`);
    }
} finally {
    await chromium.close();
    await server.close();
}
