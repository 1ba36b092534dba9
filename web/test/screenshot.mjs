// screenshot.mjs -- docs/playground.png: the built page on the sample text, as a class sees it.
//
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
    // The trace is shown a few merges in, where the highlighted pair has something to show.
    const next = await page.$("#trace button:last-of-type");
    for (let step = 0; next !== null && step < 3; ++step) {
        await next.click();
    }
    // A symbol set apart, as the keyboard leaves it: the fifth.
    await page.focus("#encoded");
    await page.keyboard.press("Home");
    for (let step = 0; step < 4; ++step) {
        await page.keyboard.press("ArrowRight");
    }
    await page.screenshot({ path: output, fullPage: true });
    console.log(`wrote ${output} (${readFileSync(output).length} bytes)`);
} finally {
    await chromium.close();
    await server.close();
}
