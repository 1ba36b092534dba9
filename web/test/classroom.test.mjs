// SPDX-License-Identifier: MIT
// classroom.test.mjs -- the page as a teacher projects it, in headless Chromium (or Firefox),
// against the native programs: the paths traced at every step of a build, the keys, the tree
// kept in view, the projector mode, play and pause, the schemes, and a long text's wait.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { nextFrames, revision, sourceRoot, testSession } from "./browser.mjs";
import { nativeJson, nativeResults, nativeTable } from "./native.mjs";
import { drawing, expectedForest, named, nativeBuild, tracedPath, updatedAfter } from "./shown.mjs";

const sample = readFileSync(path.join(sourceRoot, "examples/IronHeel.txt"));
const five = Buffer.from(" AENT ET");
const axeSource = readFileSync(path.join(sourceRoot, "web/node_modules/axe-core/axe.min.js"),
                               "utf8");

let server;
let browser;
let page;
const { scratch, scriptErrors } = testSession(
    { width: 1280, height: 800 }, "classroom-test",
    (session) => { ({ server, browser, page } = session); });

// Opens the page on `text` (bytes) with the link's other parameters, and waits for its update.
async function open(text, parameters = {}) {
    const query = new URLSearchParams({ ...parameters, text: text.toString("latin1") });
    await page.goto(`${server.url}index.html?${query}`);
    await updatedAfter(page, 0, text.length);
}

const step = () => page.$eval("#step", (slider) => Number(slider.value));

// The path from the root of the tree that holds leaf `name`, in the native build after k
// merges: the bits from that root down and the names on the way.
function nativePath(json, build, k, name) {
    const nodes = new Map();
    const visit = (node) => {
        nodes.set(node.name, node);
        if (node.zero !== undefined) {
            visit(node.zero);
            visit(node.one);
        }
    };
    visit(json.tree);
    const down = (node) => (node.name === name ? [{ node, bit: "" }]
        : node.zero === undefined ? null
        : [["0", node.zero], ["1", node.one]].reduce((found, [bit, child]) => {
            const below = found ?? down(child);
            return found ?? (below && [{ node, bit }, ...below]);
        }, null));
    for (const root of expectedForest(build, k).roots) {
        const path = down(nodes.get(root));
        if (path !== null) {
            return { bits: path.map((place) => place.bit).join(""), names: path.length, root };
        }
    }
    return null;
}

describe("honest paths at every step", () => {
    it("traces every code of ' AENT ET' at every step against the native forest of that step",
       async () => {
           const json = nativeJson("treecoder", five);
           const build = nativeBuild("treecoder", five);
           const merges = build.merges.length;
           await open(five, { step: 0 });
           const rows = await page.$$eval("#table tbody tr", (all) =>
               all.map((row) => [row.cells[0].textContent, row.cells[5].textContent]));
           const seen = [];
           const expected = [];
           for (let k = 0; k <= merges; ++k) {
               if (k > 0) {
                   await page.click("#next");
               }
               await page.focus("#table tbody tr:first-child");
               for (let row = 0; row < rows.length; ++row) {
                   if (row > 0) {
                       await page.keyboard.press("ArrowDown");
                   }
                   const drawn = await drawing(page);
                   const traced = tracedPath(drawn);
                   const partial = await page.$$eval("#tree .on-path", (marked) =>
                       marked.every((element) => element.classList.contains("partial")));
                   const info = await page.$eval("#code-info", (line) => line.textContent);
                   seen.push({ k, step: drawn.step, ...traced, partial, info });
                   const [symbol, code] = rows[row];
                   const { bits, names, root } = nativePath(json, build, k, named(symbol));
                   const shownSymbol = symbol === " " ? "the space" : symbol;
                   const label = `${shownSymbol}, code ${code}`;
                   const where = k === 0 ? "At the start, before any merge," : `After merge ${k} of ${merges},`;
                   expected.push({
                       k, step: k, code: bits, end: named(symbol), marked: names,
                       partial: k < merges,
                       info: k === merges ? label
                           : bits === "" ? `${label}. ${where} ${shownSymbol} is still a tree of ` +
                                           `its own: none of the ${code.length} bits of its code ` +
                                           "exists yet."
                           : `${label}. ${where} only the last ${bits.length} of its ` +
                             `${code.length} bits ${bits.length === 1 ? "exists" : "exist"}: ` +
                             `${bits}, from ${root} down (the dashed path; the other bits come ` +
                             "with later merges).",
                   });
               }
           }
           assert.deepEqual(seen, expected);
       });

    it("traces a code of the encoded text and a leaf in the forest of the step", async () => {
        const json = nativeJson("treecoder", five);
        const build = nativeBuild("treecoder", five);
        await open(five, { step: 2 });
        // The second symbol of the text is A, and its leaf hangs below #2 after two merges.
        await page.focus("#encoded");
        await page.keyboard.press("Home");
        await page.keyboard.press("ArrowRight");
        const fromText = tracedPath(await drawing(page));
        await page.$eval("#tree .node.leaf[data-name='T']", (leaf) => leaf.focus());
        const fromLeaf = tracedPath(await drawing(page));
        const at = (name) => nativePath(json, build, 2, name);
        assert.deepEqual([fromText, fromLeaf], [
            { code: at("A").bits, end: "A", marked: at("A").names },
            { code: at("T").bits, end: "T", marked: at("T").names },
        ]);
    });

    it("decodes by hand in groups of codes, and says so when the build shows another forest",
       async () => {
           await open(five);
           const encoded = nativeResults("treecoder", five).encoded;
           const codes = new Map(nativeJson("treecoder", five).table
               .map((row) => [row.symbol, row.code]));
           await page.focus("#hand");
           for (const bit of `${encoded}10`) {
               await page.keyboard.press(bit);
           }
           const hand = () => page.evaluate(() => ({
               bits: document.getElementById("hand-bits").textContent,
               at: document.getElementById("hand-at").textContent,
               walked: document.querySelector("#tree .node.at")?.dataset.name ?? null,
               path: document.querySelectorAll("#tree .on-path").length,
               step: Number(document.getElementById("step").value),
           }));
           const whole = await hand();
           assert.equal(whole.bits, [...[...five.toString()].map((symbol) => codes.get(symbol)),
                                     "10"].join("|"));
           assert.equal(whole.walked, "#1");
           // Back one merge: #4, the root the walk starts from, is not there.
           await page.click("#previous");
           const back = await hand();
           assert.deepEqual({ walked: back.walked, path: back.path, step: back.step },
                            { walked: null, path: 0, step: 3 });
           assert.match(back.at, /^Decoding walks the final tree, and the build shows merge 3 of 4,/);
           // The next bit goes back to the final tree, and the panel says so.
           await page.focus("#hand");
           await page.keyboard.press("1");
           const again = await hand();
           assert.equal(again.step, 4);
           assert.match(again.at, /^The build moved to the final tree, which decoding walks\. Wrote N/);
       });
});

describe("the keys and the focus", () => {
    it("moves the same way from the slider and from a focused leaf, and keeps the leaf's focus",
       async () => {
           await open(five, { step: 2 });
           const moves = [];
           await page.focus("#step");
           for (const key of ["PageUp", "PageDown", "PageDown"]) {
               await page.keyboard.press(key);
               moves.push(["slider", key, await step(),
                           await page.evaluate(() => document.activeElement.id)]);
           }
           await page.$eval("#tree .node.leaf[data-name='N']", (leaf) => leaf.focus());
           for (const key of ["PageUp", "PageUp", "PageDown", "End", "Home"]) {
               await page.keyboard.press(key);
               moves.push(["leaf", key, await step(),
                           await page.evaluate(() => document.activeElement.dataset.name ??
                                                     document.activeElement.tagName)]);
           }
           assert.deepEqual(moves, [
               ["slider", "PageUp", 3, "step"], ["slider", "PageDown", 2, "step"],
               ["slider", "PageDown", 1, "step"],
               ["leaf", "PageUp", 2, "N"], ["leaf", "PageUp", 3, "N"], ["leaf", "PageDown", 2, "N"],
               ["leaf", "End", 4, "N"], ["leaf", "Home", 0, "N"],
           ]);
       });

    it("keeps the focus on the same symbol's row, and on the tree, when another answer comes",
       async () => {
           await open(five);
           const focused = () => page.evaluate(() => [document.activeElement.tagName,
                                                      document.activeElement.dataset.symbol ??
                                                      document.activeElement.id]);
           await page.focus("#table tbody tr:nth-child(3)");
           let previous = await revision(page);
           await page.select("#store", "table");
           await updatedAfter(page, previous, five.length);
           const row = await focused();
           await page.$eval("#tree .node.leaf[data-name='E']", (leaf) => leaf.focus());
           previous = await revision(page);
           await page.evaluate(() => {
               const store = document.getElementById("store");
               store.value = "tree";
               store.dispatchEvent(new Event("change"));
           });
           await updatedAfter(page, previous, five.length);
           const leaf = await page.evaluate(() => document.activeElement.dataset.name);
           assert.deepEqual([row, leaf], [["TR", "E"], "E"]);
       });

    it("reads the step out on the slider", async () => {
        await open(five, { step: 0 });
        const said = [];
        for (let k = 0; k <= 4; ++k) {
            said.push(await page.evaluate(() => [
                document.getElementById("step").getAttribute("aria-valuetext"),
                document.getElementById("position").textContent]));
            await page.click("#next");
        }
        assert.deepEqual(said.map(([valueText]) => valueText), said.map(([, position]) => position));
        assert.deepEqual(said.map(([valueText]) => valueText), [
            "Start: the leaves (4 merges to come)", "Merge 1 of 4", "Merge 2 of 4",
            "Merge 3 of 4", "Merge 4 of 4: the final tree"]);
    });

    it("leaves a disabled Previous flat, with no border that looks like focus", async () => {
        await open(five, { step: 0 });
        const look = await page.$eval("#previous", (button) => {
            const style = getComputedStyle(button);
            return { disabled: button.getAttribute("aria-disabled"), border: style.borderTopStyle,
                     borderColour: style.borderTopColor, outline: style.outlineStyle };
        });
        assert.deepEqual(look, { disabled: "true", border: look.border,
                                 borderColour: "rgba(0, 0, 0, 0)", outline: "none" });
        assert.notEqual(look.border, "dashed");
    });

    for (const width of [390, 1280]) {
        it(`keeps the traced leaf in view beside its row at ${width} px`, async () => {
            await page.setViewport({ width, height: 800 });
            await open(sample);
            await page.focus("#table tbody tr[tabindex='0']");
            const places = [];
            for (let row = 0; row < 27; ++row) {
                if (row > 0) {
                    await page.keyboard.press("ArrowDown");
                }
                if (row % 13 !== 0) {
                    continue;  // the first, a middle and the last row
                }
                await nextFrames(page);
                places.push(await page.evaluate(() => {
                    const box = (element) => element.getBoundingClientRect();
                    const within = (inner, outer) => inner.left >= outer.left - 1 &&
                        inner.right <= outer.right + 1 && inner.top >= outer.top - 1 &&
                        inner.bottom <= outer.bottom + 1;
                    const screen = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
                    const row = box(document.activeElement);
                    const traced = [...document.querySelectorAll("#tree .node.on-path")].at(-1);
                    const panel = box(document.querySelector(".build-panel"));
                    const covered = row.top < panel.bottom && row.bottom > panel.top &&
                        row.left < panel.right && row.right > panel.left;
                    return {
                        leaf: traced.dataset.name === document.activeElement.cells[0].textContent
                            .replace(" ", "space"),
                        inTree: within(box(traced), box(document.getElementById("tree"))),
                        onScreen: within(box(traced), screen) && within(row, screen),
                        rowClear: !covered,
                    };
                }));
            }
            assert.deepEqual(places, Array(3).fill({ leaf: true, inTree: true, onScreen: true,
                                                     rowClear: true }));
        });
    }
});

describe("the projector mode", () => {
    it("draws the 27 leaves at 16 px or more at 1280 by 800 and hides the rest", async () => {
        await page.setViewport({ width: 1280, height: 800 });
        await open(sample, { projector: 1 });
        const measure = () => page.evaluate(() => {
            const svg = document.querySelector("#tree svg");
            const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
            const sizes = (selector) => [...svg.querySelectorAll(selector)]
                .map((tspan) => parseFloat(getComputedStyle(tspan).fontSize) * scale);
            const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
            return {
                leaves: svg.querySelectorAll(".node.leaf").length,
                smallest: Math.min(...sizes(".node.leaf tspan")),
                letter: Math.min(...sizes(".node.leaf tspan.name")),
                count: Math.max(...sizes(".node.leaf tspan.detail")),
                linesPerLeaf: svg.querySelector(".node.leaf text").children.length,
                shown: [...document.querySelectorAll(".panel")]
                    .filter((panel) => panel.checkVisibility()).map((panel) => panel.className),
                large: ["position", "step-sentence"].map((id) =>
                    parseFloat(getComputedStyle(document.getElementById(id)).fontSize) / rem),
                link: new URL(document.getElementById("share").href).searchParams.get("projector"),
            };
        });
        const shown = await measure();
        assert.equal(shown.leaves, 27);
        assert.ok(shown.smallest >= 16, `the smallest leaf label is ${shown.smallest} px`);
        assert.ok(shown.letter > 1.4 * shown.count, JSON.stringify(shown));
        assert.deepEqual([shown.linesPerLeaf, shown.shown, shown.link],
                         [2, ["panel build-panel result"], "1"]);
        assert.ok(shown.large.every((size) => size >= 1.5), `${shown.large}`);
        // The weights come back on demand, and make the tree wider than the screen: Fit then
        // scrolls rather than shrink a label below 16 px.
        await page.click("#weights");
        await page.click("#zoom-fit");
        const fitted = await measure();
        assert.equal(fitted.linesPerLeaf, 3);
        assert.ok(fitted.smallest >= 16, `the smallest leaf label is ${fitted.smallest} px`);
        // Out of it, every panel is back and the link no longer asks for it.
        await page.click("#projector");
        const back = await measure();
        assert.ok(back.shown.length >= 10 && back.link === null, JSON.stringify(back.shown));
    });
});

describe("the tree's looks and the schemes", () => {
    it("sets names above counts and leaves apart from inner nodes by shape and contrast",
       async () => {
           await open(five);
           const looks = await page.evaluate(() => {
               const of = (selector) => getComputedStyle(document.querySelector(selector));
               const leaf = document.querySelector("#tree .node.leaf:not(.joins) rect");
               const inner = document.querySelector("#tree .node.inner:not(.parent) rect");
               return {
                   name: [parseFloat(of("#tree .node tspan.name").fontSize),
                          of("#tree .node tspan.name").fontWeight],
                   detail: parseFloat(of("#tree .node tspan.detail").fontSize),
                   corners: [Number(leaf.getAttribute("rx")), Number(inner.getAttribute("rx"))],
                   fills: [getComputedStyle(leaf).fill, getComputedStyle(inner).fill],
               };
           });
           assert.ok(looks.name[0] >= 1.2 * looks.detail && Number(looks.name[1]) >= 700,
                     JSON.stringify(looks));
           assert.ok(looks.corners[0] === 0 && looks.corners[1] >= 8, JSON.stringify(looks));
           assert.ok(contrast(...looks.fills) >= 3, JSON.stringify(looks.fills));
       });

    it("follows a dark system setting, and the button turns either scheme to the other",
       async () => {
           const dark = await browser.browser.newPage();
           try {
               if (process.env.PLAYGROUND_BROWSER === "firefox") {
                   // Firefox's driver has no emulation of media features: the page's own
                   // question to the system gets the answer a dark system gives.
                   await dark.evaluateOnNewDocument(() => {
                       const asked = window.matchMedia.bind(window);
                       window.matchMedia = (query) =>
                           asked(query === "(prefers-color-scheme: dark)" ? "all" : query);
                   });
               } else {
                   await dark.emulateMediaFeatures([{ name: "prefers-color-scheme",
                                                      value: "dark" }]);
               }
               await dark.goto(`${server.url}index.html?text=abc`);
               await updatedAfter(dark, 0, 3);
               const look = () => dark.evaluate(() => [
                   document.documentElement.dataset.scheme,
                   document.getElementById("scheme").getAttribute("aria-pressed"),
                   getComputedStyle(document.body).backgroundColor]);
               const first = await look();
               await dark.click("#scheme");
               const second = await look();
               assert.deepEqual([first.slice(0, 2), second.slice(0, 2)],
                                [["dark", "true"], ["light", "false"]]);
               assert.ok(contrast(first[2], "rgb(0, 0, 0)") < 1.5 &&
                         contrast(second[2], "rgb(255, 255, 255)") < 1.2, `${first} ${second}`);
           } finally {
               await dark.close();
           }
       });

    it("has no accessibility fault of any impact in the dark scheme", async () => {
        await page.setViewport({ width: 1280, height: 800 });
        await open(five, { step: 2 });
        await page.click("#scheme");
        await page.evaluate(axeSource);
        const violations = await page.evaluate(async () =>
            (await window.axe.run(document)).violations.map((violation) => violation.id));
        assert.deepEqual(violations, []);
    });
});

// The contrast of two CSS colours, as WCAG computes it.
function contrast(one, two) {
    const luminance = (colour) => {
        const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((value) => {
            const c = Number(value) / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [light, dark] = [luminance(one), luminance(two)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
}

describe("play and pause", () => {
    it("plays every merge's sort move by move to the final tree, the focus on Play", async () => {
        const json = nativeJson("treecoder", five);
        await open(five, { step: 0 });
        await page.select("#speed", "100");
        await page.evaluate(() => {
            window.moves = [];
            new MutationObserver(() => window.moves.push({
                sentence: document.getElementById("step-sentence").textContent,
                list: [...document.querySelectorAll("#sort-view li")].map((item) =>
                    item.dataset.name),
                step: Number(document.getElementById("step").value),
            })).observe(document.getElementById("step-sentence"), { childList: true });
        });
        await page.focus("#play");
        await page.keyboard.press("Enter");
        await page.waitForFunction(() => document.getElementById("play").textContent === "Play",
                                   { timeout: 20000 });
        const { moves, focus } = await page.evaluate(() =>
            ({ moves: window.moves, focus: document.activeElement.id }));
        assert.equal(focus, "play");
        assert.equal(await step(), json.trace.merges.length);
        // For each merge: its list before the sort, then swaps that each exchange two places of
        // the list before, ending in the program's sorted list, then the join.
        json.trace.merges.forEach((merge, index) => {
            const number = index + 1;
            const first = moves.findIndex((move) => move.sentence.startsWith(`Before merge ${number}:`));
            const last = moves.findIndex((move) => move.sentence.startsWith(`Sorted for merge ${number},`));
            assert.ok(first >= 0 && last > first, `merge ${number}`);
            assert.deepEqual(moves[first].list, merge.before.map((entry) => entry.name));
            for (let move = first + 1; move < last; ++move) {
                const [was, now] = [moves[move - 1].list, moves[move].list];
                const changed = was.map((name, place) => (name === now[place] ? -1 : place))
                    .filter((place) => place >= 0);
                assert.equal(changed.length, 2, moves[move].sentence);
                assert.match(moves[move].sentence, new RegExp(`places ${changed[0] + 1} and ` +
                                                              `${changed[1] + 1} change`));
            }
            assert.deepEqual(moves[last].list, merge.sorted.map((entry) => entry.name));
            assert.equal(moves[last + 1].step, number);
        });
    });

    it("holds where Pause stops it", async () => {
        await open(five, { step: 0 });
        await page.select("#speed", "100");
        await page.click("#play");
        await page.waitForFunction(() => Number(document.getElementById("step").value) === 1,
                                   { timeout: 20000 });
        await page.click("#play");
        const held = () => page.evaluate(() => [document.getElementById("step").value,
                                                document.getElementById("step-sentence").textContent,
                                                document.getElementById("play").textContent]);
        const paused = await held();
        await new Promise((done) => setTimeout(done, 600));  // six moves at this speed
        assert.deepEqual(await held(), paused);
        assert.equal(paused[2], "Play");
    });
});

describe("the summary, the text and the link", () => {
    it("sets the summary full width, no box in it scrolling", async () => {
        await page.setViewport({ width: 1280, height: 800 });
        await open(sample);
        const layout = await page.evaluate(() => {
            const panel = document.querySelector(".summary-panel");
            const scrolling = [panel, ...panel.querySelectorAll("*")].filter((element) =>
                ["auto", "scroll"].includes(getComputedStyle(element).overflowY) ||
                ["auto", "scroll"].includes(getComputedStyle(element).overflowX));
            return { share: panel.getBoundingClientRect().width /
                            document.querySelector("main").getBoundingClientRect().width,
                     scrolling: scrolling.length,
                     cells: [...document.querySelectorAll("#summary tbody tr")]
                         .every((row) => row.cells.length === 4) };
        });
        assert.deepEqual({ ...layout, share: layout.share > 0.99 },
                         { share: true, scrolling: 0, cells: true });
    });

    it("brings the sample back, and says why no link can hold a loaded or a long text",
       async () => {
           await open(Buffer.from("abc"));
           const sampleLength = await page.$eval("#text", (box) => box.defaultValue.length);
           let previous = await revision(page);
           await page.click("#reset");
           await updatedAfter(page, previous, sampleLength);
           assert.equal(await page.$eval("#text", (box) => box.value === box.defaultValue), true);
           const link = () => page.evaluate(() => [document.getElementById("share").hidden,
                                                   document.getElementById("share-note").textContent]);
           assert.deepEqual(await link(), [false, ""]);
           const file = path.join(scratch, "loaded.txt");
           writeFileSync(file, "loaded");
           previous = await revision(page);
           await (await page.$("#file")).uploadFile(file);
           await updatedAfter(page, previous, 6);
           assert.deepEqual(await link(), [true, "No link to this text: it was loaded from a " +
                                                 "file, and a link carries only a typed text."]);
           previous = await revision(page);
           await page.evaluate(() => {
               const box = document.getElementById("text");
               box.value = "a".repeat(4001);
               box.dispatchEvent(new Event("input"));
           });
           await updatedAfter(page, previous, 4001);
           assert.deepEqual(await link(), [true, "No link to this text: it has 4001 characters, " +
                                                 "and a link carries at most 4000."]);
       });

    it("shows an 8 MiB text in part, says so, and measures the wait from the key", async () => {
        const big = Buffer.from(sample.toString("latin1").repeat(Math.ceil(2 ** 23 / sample.length))
            .slice(0, 2 ** 23), "latin1");
        await open(Buffer.from("a"));
        let previous = await revision(page);
        await page.evaluate((text) => {
            const box = document.getElementById("text");
            box.value = text;
            box.dispatchEvent(new Event("input"));
        }, big.toString("latin1"));
        await updatedAfter(page, previous, big.length);
        // A key pressed at the end of the box: the time shown is the reader's wait, from the key
        // to the panels on the screen, as the page's own clock sees the two.
        previous = await revision(page);
        await page.focus("#text");
        await page.keyboard.press("End");
        await page.evaluate(() => {
            addEventListener("keydown", (event) => { window.keyAt = event.timeStamp; },
                             { once: true, capture: true });
            new MutationObserver((_, observer) => {
                window.shownAt = performance.now();
                observer.disconnect();
            }).observe(document.body, { attributeFilter: ["data-revision"] });
        });
        await page.keyboard.press("c");
        await updatedAfter(page, previous, big.length + 1);
        const shown = await page.evaluate(() => ({
            measured: window.shownAt - window.keyAt,
            waited: Number(document.body.dataset.waitedMs),
            status: document.getElementById("status").textContent,
            notes: ["text", "encoded"].map((panel) =>
                document.querySelector(`[data-note-for="${panel}"]`).textContent),
            decoded: document.querySelector("#decoded .note").textContent,
            rows: [...document.querySelectorAll("#table tbody tr")]
                .map((row) => [...row.cells].map((cell) => cell.textContent)),
            rate: document.getElementById("rate").textContent,
        }));
        assert.ok(shown.waited >= shown.measured - 20 && shown.waited <= shown.measured + 2,
                  JSON.stringify(shown.measured));
        assert.match(shown.status, new RegExp(`shown ${shown.waited.toFixed(0)} ms after`));
        // The key went in at the end of the box, before the rest of the text.
        const edited = Buffer.concat([big.subarray(0, 10000), Buffer.from("c"),
                                      big.subarray(10000)]);
        const native = nativeTable("treecoder", edited).split("\n");
        assert.equal(shown.rate, native.at(-2));
        assert.equal(shown.rows.length, native.length - 3);
        assert.deepEqual(shown.notes, [
            `The box holds the first 10001 of the text's ${big.length + 1} characters; what you ` +
            "type there changes them, and the rest follows unchanged.",
            shown.notes[1]]);
        assert.match(shown.notes[1], /^The first 500 symbols are set apart; .* its first 50000 of \d+ bits\.$/);
        assert.equal(shown.decoded, `… and ${big.length + 1 - 10000} more symbols, not shown.`);
    });

    it("raised no script error in any of the cases", () => {
        assert.deepEqual(scriptErrors, []);
    });
});
