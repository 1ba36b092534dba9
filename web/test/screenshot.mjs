// SPDX-License-Identifier: MIT
// screenshot.mjs -- docs/playground.png: the built page on the sample text, as a class sees it.
//
// The build stands at its last merge, the two entries that join set apart, the tree fitted to
// the panel, and the code of a row of the table, T's, traced in it. The picture ends below the
// build, the panel a class looks at first.
// Run from anywhere after web/build.sh: node web/test/screenshot.mjs [OUTPUT.png]
import { mkdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { launch, revision, serve, settled, sourceRoot } from "./browser.mjs";

const output = process.argv[2] ?? path.join(sourceRoot, "docs/playground.png");
mkdirSync(path.dirname(output), { recursive: true });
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
    // The text, the table and the build: the rest of the page is below the fold of a README.
    const bottom = await page.$eval(".build-panel", (panel) =>
        panel.getBoundingClientRect().bottom + window.scrollY + 16);
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.screenshot({ path: output, captureBeyondViewport: true,
                            clip: { x: 0, y: 0, width: 1600, height: Math.ceil(bottom) } });
    console.log(`wrote ${output} (${readFileSync(output).length} bytes)`);
} finally {
    await chromium.close();
    await server.close();
}
