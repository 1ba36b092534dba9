// SPDX-License-Identifier: MIT
// screenshot.mjs -- the README's pictures of the built page on the sample text, as a class sees
// it: docs/playground.png and docs/projector.png.
//
// playground.png: the build at its last merge, the tree fitted to its panel, and the code of a
// row of the table, T's, traced in it; the picture ends below the panels beside the tree.
// projector.png: the projector mode at 1280 by 800, the build halfway, a merge of the sort shown
// as Play shows it.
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
} finally {
    await chromium.close();
    await server.close();
}
