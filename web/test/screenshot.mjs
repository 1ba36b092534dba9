// SPDX-License-Identifier: MIT
// screenshot.mjs -- the README's pictures of the built page on the sample text, as a class sees
// it: docs/playground.png, docs/projector.png and docs/grading.png.
//
// playground.png: the build at its last merge, the tree fitted to its panel, and the code of a
// row of the table, T's, traced in it; the picture ends below the panels beside the tree.
// projector.png: the projector mode at 1280 by 800, the build halfway, a merge of the sort shown
// as Play shows it.
// grading.png: the grading panel on ABCCDD, a pasted table as short as Huffman's that no
// Huffman build gives, the merge that fails marked on its tree.
// Run from anywhere after web/build.sh: node web/test/screenshot.mjs [FOLDER]   (default docs)
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { launch, nextFrames, revision, serve, settled, sourceRoot } from "./browser.mjs";

const folder = process.argv[2] ?? path.join(sourceRoot, "docs");
mkdirSync(folder, { recursive: true });
const sample = readFileSync(path.join(sourceRoot, "examples/IronHeel.txt"), "latin1");
const written = (file) => console.log(`wrote ${file} (${readFileSync(file).length} bytes)`);
const server = await serve();
const chromium = await launch();
try {
    const page = await chromium.browser.newPage();
    await page.setViewport({ width: 1600, height: 1000, deviceScaleFactor: 1 });
    await page.goto(server.url);
    await settled(page);
    const before = await revision(page);
    await (await page.$("#file")).uploadFile(path.join(sourceRoot, "examples/IronHeel.txt"));
    await settled(page, before);
    await page.click("#zoom-fit");
    await page.focus("#table tbody tr[tabindex='0']");
    for (let row = 0; row < 20; ++row) {
        await page.keyboard.press("ArrowDown");
    }
    await page.evaluate(() => window.scrollTo(0, 0));
    await nextFrames(page);
    const bottom = await page.$eval(".build-panel", (panel) =>
        panel.getBoundingClientRect().bottom + window.scrollY + 16);
    const playground = path.join(folder, "playground.png");
    await page.screenshot({ path: playground, captureBeyondViewport: true,
                            clip: { x: 0, y: 0, width: 1600, height: Math.ceil(bottom) } });
    written(playground);

    // The projector: a link to the sample at merge 13 in projector mode, then one move of Play.
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    await page.goto(`${server.url}index.html?${new URLSearchParams({ text: sample, step: 13,
                                                                     projector: 1 })}`);
    await settled(page);
    await page.select("#speed", "2000");
    await page.click("#play");
    await page.waitForFunction(() => document.getElementById("step-sentence").textContent
        .startsWith("Sorting"), { timeout: 10000 });
    await page.click("#play");  // paused on the sort's first swap
    await nextFrames(page);
    const projector = path.join(folder, "projector.png");
    await page.screenshot({ path: projector });
    written(projector);

    // The grading panel: the ABCCDD table that is as short as Huffman's but no Huffman code.
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    await page.goto(`${server.url}index.html?${new URLSearchParams({ text: "ABCCDD" })}`);
    await settled(page);
    await page.$eval("#check-table", (field) => { field.value = "A 00\nC 01\nB 10\nD 11\n"; });
    await page.click("#check");
    await page.waitForFunction(() => document.getElementById("verdict").textContent !== "",
                               { timeout: 20000 });
    await nextFrames(page);
    // The panel and a margin of the page around it, in a window tall enough to hold it: a
    // picture taken beyond the window lays the page out again without its scroll bar, wider,
    // and would cut the panel's right edge off.
    await page.setViewport({ width: 1280, height: 1000, deviceScaleFactor: 1 });
    await page.$eval("#grade", (panel) => panel.scrollIntoView({ block: "center" }));
    await nextFrames(page);
    const margin = 8;
    const box = await page.$eval("#grade", (panel) => {
        const { left, top, width, height } = panel.getBoundingClientRect();
        return { x: left + window.scrollX, y: top + window.scrollY, width, height };
    });
    const grading = path.join(folder, "grading.png");
    await page.screenshot({ path: grading, captureBeyondViewport: false,
                            clip: { x: Math.floor(box.x - margin), y: Math.floor(box.y - margin),
                                    width: Math.ceil(box.width + 2 * margin),
                                    height: Math.ceil(box.height + 2 * margin) } });
    written(grading);
} finally {
    await chromium.close();
    await server.close();
}
