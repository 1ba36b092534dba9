// SPDX-License-Identifier: MIT
// teacher.test.mjs -- the teacher's tools on the page, in headless Chromium (or Firefox), against
// the native programs: a pasted code table graded by --check-table, and a worksheet with its
// answers from --worksheet, printed on A4 and on Letter; both made again for a new text, and
// both panels, filled, checked by axe-core at a phone's and a laptop's width.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { inflateSync } from "node:zlib";
import { settled, sourceRoot, testSession } from "./browser.mjs";
import { nativeCheck, nativeJson, nativeWorksheet } from "./native.mjs";

const axeSource = readFileSync(path.join(sourceRoot, "web/node_modules/axe-core/axe.min.js"),
                               "utf8");

let server;
let page;
testSession({ width: 1400, height: 1000 }, "teacher-test",
            (session) => { ({ server, page } = session); });

// Opens the page on `text` with the store `store` and waits for its panels.
async function open(text, store = "tree") {
    await page.goto(`${server.url}index.html?${new URLSearchParams({ store, text })}`);
    await settled(page);
}

// Pastes `table` into the grading panel, checks it, and reads what the panel shows.
async function graded(table) {
    const before = await page.$eval("#grade", (panel) => Number(panel.dataset.checked ?? 0));
    await page.$eval("#check-table", (field, text) => { field.value = text; }, table);
    await page.click("#check");
    await page.waitForFunction((previous) =>
        Number(document.getElementById("grade").dataset.checked ?? 0) > previous,
    { timeout: 20000 }, before);
    return page.evaluate(() => ({
        verdict: document.getElementById("verdict").textContent,
        lines: [...document.querySelectorAll("#check-lines li")].map((item) => item.textContent),
        legend: document.getElementById("check-legend").textContent,
        note: document.querySelector("[data-note-for='grade']").textContent,
        // Each node of the pasted tree by its path ("root" for the root), with its marks.
        marks: Object.fromEntries([...document.querySelectorAll("#check-tree .node")]
            .map((node) => [node.dataset.name, [...node.classList]
                .filter((name) => !["node", "leaf", "inner"].includes(name)).sort().join(" ")])),
        // Each node's name and the middle of its box, left to right.
        drawn: Object.fromEntries([...document.querySelectorAll("#check-tree .node")]
            .map((node) => {
                const box = node.querySelector("rect").getBoundingClientRect();
                return [node.dataset.name, { name: node.querySelector(".name").textContent,
                                             x: box.left + box.width / 2 }];
            })),
    }));
}

const lineOf = (codes) => Object.entries(codes).map(([name, code]) => `${name} ${code}\n`).join("");

// Grades `table` for `text` on the page and with treecoder, which must both give `verdict` and
// agree on every line before it.
const gradedAsNative = async (text, table, verdict) => {
    const shown = await graded(table);
    const native = nativeCheck("treecoder", text, table);
    assert.equal(shown.verdict, verdict);
    assert.equal(native.verdict, verdict);
    assert.deepEqual(shown.lines, native.lines.slice(0, -1));
    return { shown, native };
};

describe("the grading panel", () => {
    const text = "ABCCDD";

    it("finds the table A 00, C 01, B 10, D 11 optimal but no Huffman code, and marks the " +
       "merge that fails", async () => {
        await open(text);
        const { shown } = await gradedAsNative(text, "A 00\nC 01\nB 10\nD 11\n", "optimal");
        // Merge 1 must join A and B; in the table their siblings are C and D.
        assert.deepEqual(shown.marks, { root: "", 0: "", 1: "", "00": "least", "01": "sibling",
                                        10: "least", 11: "sibling" });
        assert.match(shown.legend, /Cost: 12 bits against Huffman's 12\./);
        // The pasted codes as paths, 0 to the left: each leaf where its code leads.
        assert.deepEqual(["00", "01", "10", "11"].map((code) => shown.drawn[code].name),
                         ["A", "C", "B", "D"]);
        for (const parent of ["0", "1", ""]) {
            assert.ok(shown.drawn[`${parent}0`].x < shown.drawn[`${parent}1`].x, parent);
        }
    });

    it("finds the program's own table with 0 and 1 swapped at the root another Huffman code, " +
       "and marks the root", async () => {
        await open(text);
        const own = Object.fromEntries(nativeJson("treecoder", text).table
            .map((row) => [row.name, row.code]));
        const swapped = Object.fromEntries(Object.entries(own).map(([name, code]) =>
            [name, (code[0] === "0" ? "1" : "0") + code.slice(1)]));
        const { shown, native } = await gradedAsNative(text, lineOf(swapped), "huffman");
        const root = nativeJson("treecoder", text).tree.name;
        assert.deepEqual(native.parts.swapped, [root]);
        assert.equal(shown.marks.root, "swapped");
        assert.deepEqual(Object.entries(shown.marks).filter(([, marks]) => marks !== "")
            .map(([name]) => name), ["root"]);
    });

    it("marks the subtrees that another Huffman code of tied counts joins otherwise",
       async () => {
        // A, B and C of count 1: the program's build joins A with C first (B 00, A 010,
        // C 011); this table joins A with B, and B's sibling then is C, not the program's #1.
        const tied = "ABCDDD";
        await open(tied);
        const { shown, native } =
            await gradedAsNative(tied, "D 1\nC 00\nA 010\nB 011\n", "huffman");
        // Each merge that differs: the subtree kept and the one the table joins it with, not
        // the one the program joins it with (C, then #1).
        assert.deepEqual(native.parts.reordered.map(({ kept, here, there }) =>
            [kept, here, there]), [["A", "C", "B"], ["B", "#1", "A"]]);
        assert.deepEqual(Object.fromEntries(Object.entries(shown.marks)
            .filter(([, marks]) => marks !== "")), { "010": "reordered", "011": "reordered" });
        assert.match(shown.legend, /dashed border: the subtrees that the table joins otherwise/);
        assert.match(shown.legend, /Cost: 11 bits against Huffman's 11\./);
    });

    it("takes the program's own table as it is, in tablecoder too", async () => {
        for (const [store, name] of [["tree", "treecoder"], ["table", "tablecoder"]]) {
            await open(text, store);
            await page.click("#check-own");
            const pasted = await page.$eval("#check-table", (field) => field.value);
            const shown = await graded(pasted);
            assert.equal(shown.verdict, nativeCheck(name, text, pasted).verdict, name);
            assert.equal(shown.verdict, "same", name);
        }
    });

    it("checks the table again when the text changes, against the new text", async () => {
        await open(text);
        const table = "A 00\nC 01\nB 10\nD 11\n";
        assert.equal((await graded(table)).verdict, "optimal");
        await page.focus("#text");
        await page.keyboard.press("End");
        await page.keyboard.type("AAA");
        // Each key may bring an answer and a check of its own: the last of them is of the
        // whole new text.
        const native = nativeCheck("treecoder", `${text}AAA`, table);
        assert.equal(native.verdict, "longer");
        await page.waitForFunction((length) =>
            document.body.dataset.bytes === String(length) &&
            document.getElementById("grade").getAttribute("aria-busy") === "false" &&
            document.getElementById("verdict").textContent === "longer",
        { timeout: 20000 }, text.length + 3);
        assert.deepEqual(await page.$$eval("#check-lines li", (items) =>
            items.map((item) => item.textContent)), native.lines.slice(0, -1));
        // A table that codes the new text in more bits than Huffman's: both costs, as counted.
        assert.ok(native.cost.bits > native.cost.huffman_bits);
        assert.equal(await page.$eval("#check-legend", (legend) =>
            legend.textContent.match(/Cost: .*/)[0]),
        `Cost: ${native.cost.bits} bits against Huffman's ${native.cost.huffman_bits}.`);
    });

    it("marks the first clash of a table that is no prefix code, gives Huffman's cost alone " +
       "for a table that lacks a symbol, and says why a table cannot be read", async () => {
        await open(text);
        const table = "A 0\nB 01\nC 10\nD 11\n";
        const shown = await graded(table);
        assert.equal(shown.verdict, "not-prefix");
        assert.deepEqual(shown.lines, nativeCheck("treecoder", text, table).lines.slice(0, -1));
        assert.equal(shown.marks[0], "clash");
        assert.equal(shown.marks["01"], "clash");
        assert.equal(Object.values(shown.marks).filter((marks) => marks === "clash").length, 2);
        assert.match(shown.legend,
                     /the first clash, A's 0 \(line 1\) begins B's 01 \(line 2\)\./);

        // D has no code: the cost is Huffman's alone, and D's place is left out of the tree.
        const short = "A 0\nB 10\nC 11\n";
        const missing = await graded(short);
        const native = nativeCheck("treecoder", text, short);
        assert.equal(missing.verdict, "missing");
        assert.equal(native.verdict, "missing");
        assert.deepEqual(missing.lines, native.lines.slice(0, -1));
        assert.match(missing.legend,
                     new RegExp(`Huffman's code takes ${native.cost.huffman_bits} bits; this ` +
                                "table cannot code every symbol"));
        assert.deepEqual(Object.values(missing.drawn).map((node) => node.name).sort(),
                         ["1", "A", "B", "C", "root"]);

        const unreadable = await graded("A 0\nB two\n");
        assert.equal(unreadable.verdict, "");
        assert.match(unreadable.note, /could not be checked: .*line 2/);
    });
});

// The print style sheet's page margin in millimetres, from its @page rule: the page is laid out
// within it, so the tests measure against what it leaves of the paper.
function pageMargin() {
    const file = path.join(sourceRoot, "web/style.css");
    const rule = /@page\s*\{\s*margin:\s*([\d.]+)mm\s*;?\s*\}/.exec(readFileSync(file, "utf8"));
    if (rule === null) {
        throw new Error(`${file}: no @page rule with one margin in mm, which the worksheet ` +
                        "is printed within");
    }
    return Number(rule[1]);
}
// A length of the paper's printable area in CSS pixels (96 to the inch), less both margins.
const printable = (millimetres) => Math.floor((millimetres - 2 * pageMargin()) / 25.4 * 96);
// Print media on the page: Chromium's emulation; Firefox, driven over WebDriver BiDi, has none,
// so there the style sheet's print rules are applied to the screen as they stand. Resolves to
// the function that undoes it.
async function asPrinted() {
    try {
        await page.emulateMediaType("print");
        return () => page.emulateMediaType(null);
    } catch {
        await page.evaluate(() => {
            const printed = document.createElement("style");
            printed.id = "as-printed";
            for (const sheet of document.styleSheets) {
                for (const rule of sheet.cssRules) {
                    if (rule instanceof CSSMediaRule && rule.media.mediaText === "print") {
                        printed.textContent += [...rule.cssRules].map((inner) => inner.cssText)
                            .join("\n");
                    }
                }
            }
            document.head.append(printed);
        });
        return () => page.evaluate(() => document.getElementById("as-printed").remove());
    }
}

// The papers in millimetres, and their printable areas in CSS pixels.
const papers = [{ name: "A4", width: 210, height: 297 },
                { name: "Letter", width: 215.9, height: 279.4 }]
    .map((paper) => ({ ...paper, printable: () => ({ width: printable(paper.width),
                                                     height: printable(paper.height) }) }));

// The number of pages of a PDF, counted by its page objects, also those inside compressed
// object streams (Firefox writes them there; Chromium does not).
function pagesOf(pdf) {
    const raw = Buffer.from(pdf).toString("latin1");
    let objects = raw;
    for (const start of raw.matchAll(/stream\r?\n/g)) {
        const from = start.index + start[0].length;
        try {
            objects += inflateSync(Buffer.from(raw.slice(from, raw.indexOf("endstream", from)),
                                               "latin1")).toString("latin1");
        } catch {
            // a stream that is not deflated (or holds no objects): its raw bytes are enough
        }
    }
    return (objects.match(/\/Type\s*\/Page(?![A-Za-z])/g) ?? []).length;
}

// The answers' table as the page lays it out: the symbols that occur, and those the sheet asks.
const answerRows = (sheet, answers) => answers.table
    .filter((row) => row.count > 0 || sheet.symbols.some((s) => s.name === row.name))
    .map((row) => [row.name, String(row.count), row.code || "(empty)"]);

describe("the worksheet and its answers", () => {
    const sample = path.join(sourceRoot, "examples/IronHeel.txt");

    async function make(store, seed, length) {
        await page.goto(`${server.url}index.html?store=${store}`);
        await settled(page);
        const at = await page.evaluate(() => Number(document.body.dataset.revision));
        await (await page.$("#file")).uploadFile(sample);
        await settled(page, at);
        await page.$eval("#sheet-seed", (field, value) => { field.value = value; }, seed);
        await page.$eval("#sheet-length", (field, value) => { field.value = value; }, String(length));
        const before = await page.$eval("#sheet", (view) => Number(view.dataset.made ?? 0));
        await page.click("#make-sheet");
        await page.waitForFunction((previous) =>
            Number(document.getElementById("sheet").dataset.made ?? 0) > previous,
        { timeout: 20000 }, before);
    }

    const read = () => page.evaluate(() => {
        const pageOf = (selector) => {
            const at = document.querySelector(selector);
            return {
                title: at.querySelector("h3").textContent,
                passages: [...at.querySelectorAll(".sheet-passage")].map((p) => p.textContent),
                bits: [...at.querySelectorAll(".sheet-bits")].map((p) => p.textContent),
                rows: [...at.querySelectorAll(".sheet-table tbody tr")]
                    .map((row) => [...row.cells].map((cell) => cell.textContent)),
            };
        };
        return { sheet: pageOf(".sheet-page:not(.answers)"), answers: pageOf(".sheet-page.answers") };
    });

    for (const [store, name] of [["tree", "treecoder"], ["table", "tablecoder"]]) {
        it(`shows ${name}'s worksheet and answers for a seed, as --worksheet --json has them`,
           async () => {
               const { readFile } = await import("node:fs/promises");
               const bytes = await readFile(sample);
               await make(store, "Ada", 40);
               const shown = await read();
               const sheet = nativeWorksheet(name, bytes, "Ada", 40, false);
               const answers = nativeWorksheet(name, bytes, "Ada", 40, true);
               assert.equal(shown.sheet.title, `Worksheet Ada (${name})`);
               assert.deepEqual(shown.sheet.passages, [sheet.passage, sheet.encode.message]);
               assert.deepEqual(shown.sheet.bits, [sheet.decode.bits]);
               assert.deepEqual(shown.sheet.rows, sheet.symbols.map((row) => [row.name, "", ""]));
               assert.deepEqual(shown.answers.passages, [answers.passage, answers.decode.message]);
               assert.deepEqual(shown.answers.bits, [answers.encode.bits]);
               assert.deepEqual(shown.answers.rows, answerRows(sheet, answers));
           });
    }

    it("makes the worksheet again from a new text, as --worksheet has it for that text",
       async () => {
        const text = "ABCCDD";
        // Shorter than a passage, the text is taken whole, and so is the new one.
        await open(text);
        await page.click("#make-sheet");
        const before = answerRows(nativeWorksheet("treecoder", text, "Ada", 40, false),
                                  nativeWorksheet("treecoder", text, "Ada", 40, true));
        const rowsShown = () => page.$$eval(".sheet-page.answers .sheet-table tbody tr",
            (rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
        await page.waitForFunction(() =>
            document.getElementById("sheet").dataset.made !== undefined, { timeout: 20000 });
        assert.deepEqual(await rowsShown(), before);

        await page.focus("#text");
        await page.keyboard.press("End");
        await page.keyboard.type(" EFG");
        const grown = `${text} EFG`;
        const sheet = nativeWorksheet("treecoder", grown, "Ada", 40, false);
        const after = answerRows(sheet, nativeWorksheet("treecoder", grown, "Ada", 40, true));
        assert.notDeepEqual(after, before);
        // Each key may make a worksheet of its own: the last of them is of the whole new text.
        await page.waitForFunction((length, rows) =>
            document.body.dataset.bytes === String(length) &&
            JSON.stringify([...document.querySelectorAll(".answers .sheet-table tbody tr")]
                .map((row) => [...row.cells].map((cell) => cell.textContent))) ===
                JSON.stringify(rows),
        { timeout: 20000 }, grown.length, after);
        assert.equal(await page.$eval(".sheet-page:not(.answers) .sheet-passage",
                                      (passage) => passage.textContent), sheet.passage);
    });

    it("leaves the answers out of the sheet and its print when asked, and puts them back",
       async () => {
        await open("ABCCDD");
        await page.click("#make-sheet");
        await page.waitForFunction(() => document.querySelector("#sheet .answers") !== null,
                                   { timeout: 20000 });
        const shownPages = () => page.$$eval("#sheet .sheet-page", (pages) => pages
            .filter((at) => at.getClientRects().length > 0)
            .map((at) => at.querySelector("h3").textContent));
        assert.deepEqual(await shownPages(), ["Worksheet Ada (treecoder)",
                                              "Answers to worksheet Ada (treecoder)"]);
        await page.click("#sheet-answers");
        assert.deepEqual(await shownPages(), ["Worksheet Ada (treecoder)"]);
        const undo = await asPrinted();
        try {
            assert.deepEqual(await shownPages(), ["Worksheet Ada (treecoder)"]);
        } finally {
            await undo();
        }
        // A worksheet made again keeps the choice.
        await page.click("#make-sheet");
        await page.waitForFunction(() => document.getElementById("sheet").dataset.made === "2",
                                   { timeout: 20000 });
        assert.deepEqual(await shownPages(), ["Worksheet Ada (treecoder)"]);
        await page.click("#sheet-answers");
        assert.equal((await shownPages()).length, 2);
    });

    for (const paper of papers) {
        it(`prints the worksheet alone, the answers on a page of their own, within ${paper.name}'s ` +
           "width", async () => {
            // tablecoder's 27 rows and a passage of 2000 characters, far wider than any page.
            await make("table", "A4-or-Letter", 2000);
            const { width, height } = paper.printable();
            await page.setViewport({ width, height });
            const undo = await asPrinted();
            try {
                const printed = await page.evaluate(() => {
                    const width = document.documentElement.clientWidth;
                    const shownBoxes = [...document.querySelectorAll("body *")]
                        .filter((element) => element.getClientRects().length > 0);
                    return {
                        width,
                        scrollWidth: document.documentElement.scrollWidth,
                        overflowing: shownBoxes.filter((element) =>
                            element.getBoundingClientRect().right > width + 0.5 ||
                            element.getBoundingClientRect().left < -0.5)
                            .map((element) => element.className || element.tagName),
                        outsideTheSheet: shownBoxes.filter((element) =>
                            !element.closest("#sheet") && !element.contains(
                                document.getElementById("sheet")))
                            .map((element) => element.id || element.tagName),
                        breakBefore: getComputedStyle(document.querySelector(".answers"))
                            .breakBefore,
                        longest: Math.max(...[...document.querySelectorAll(
                            ".sheet-passage, .sheet-bits")].map((line) => line.textContent.length)),
                    };
                });
                assert.ok(printed.longest > 1000, "a line that would overflow were it not wrapped");
                // The width laid out, less a scroll bar where the browser draws one.
                assert.ok(printed.width <= width && printed.width > width - 20);
                assert.ok(printed.scrollWidth <= printed.width, `${printed.scrollWidth}`);
                assert.deepEqual(printed.overflowing, []);
                assert.deepEqual(printed.outsideTheSheet, []);
                assert.equal(printed.breakBefore, "page");
            } finally {
                await undo();
                await page.setViewport({ width: 1400, height: 1000 });
            }
        });
    }

    // A teacher prints the sheet for each pupil: it must fit one page; the key, one more. The
    // page's own sample with the worksheet's defaults, tablecoder's 27 blank rows the tallest.
    for (const [store, name] of [["tree", "treecoder"], ["table", "tablecoder"]]) {
        for (const paper of papers) {
            it(`prints ${name}'s worksheet of the sample on one page of ${paper.name}, and its ` +
               "answers on one more", async () => {
                const { width, height } = paper.printable();
                await page.goto(`${server.url}index.html?store=${store}`);
                await settled(page);
                await page.click("#make-sheet");
                await page.waitForFunction(() =>
                    document.querySelector("#sheet .sheet-page.answers") !== null,
                { timeout: 20000 });
                // The browser's own print of the page: its breaks, in both browsers.
                const pages = pagesOf(await page.pdf({ format: paper.name }));
                await page.setViewport({ width, height });
                const undo = await asPrinted();
                try {
                    const laidOut = await page.evaluate(() => {
                        const sheet = document.querySelector(".sheet-page:not(.answers)");
                        const key = document.querySelector(".sheet-page.answers");
                        const view = document.documentElement.clientWidth;
                        const top = (element) => element.getBoundingClientRect().top + scrollY;
                        const bottom = (element) => element.getBoundingClientRect().bottom +
                            scrollY;
                        // The key's page begins at its forced break, the heading's margin kept.
                        const heading = key.firstElementChild;
                        const keyTop = Math.min(top(key), top(heading) -
                            parseFloat(getComputedStyle(heading).marginTop));
                        return {
                            view,
                            length: document.getElementById("sheet-length").value,
                            defaultLength: document.getElementById("sheet-length").defaultValue,
                            rows: sheet.querySelectorAll(".sheet-table tbody tr").length,
                            // From the document's top: all that comes before the sheet is on
                            // its page too.
                            sheetHeight: bottom(sheet),
                            keyHeight: bottom(key) - keyTop,
                            scrollWidth: document.documentElement.scrollWidth,
                            wider: [...document.querySelectorAll("#sheet *")]
                                .filter((element) => element.getClientRects().length > 0 &&
                                    (element.getBoundingClientRect().right > view + 0.5 ||
                                     element.getBoundingClientRect().left < -0.5))
                                .map((element) => element.className || element.tagName),
                        };
                    });
                    assert.equal(laidOut.length, laidOut.defaultLength);
                    assert.ok(store === "table" ? laidOut.rows === 27 : laidOut.rows > 0);
                    assert.ok(laidOut.view > width - 20, `${laidOut.view} px laid out of ${width}`);
                    assert.deepEqual(laidOut.wider, []);
                    assert.ok(laidOut.scrollWidth <= laidOut.view, `${laidOut.scrollWidth}`);
                    assert.ok(laidOut.sheetHeight <= height,
                              `the sheet is ${laidOut.sheetHeight} px high, the page ${height}`);
                    assert.ok(laidOut.keyHeight <= height,
                              `the answers are ${laidOut.keyHeight} px high, the page ${height}`);
                    assert.equal(pages, 2, `printed on ${pages} pages of ${paper.name}`);
                } finally {
                    await undo();
                    await page.setViewport({ width: 1400, height: 1000 });
                }
            });
        }
    }
});

describe("the teacher's panels for every reader", () => {
    for (const { width, scheme } of [{ width: 390, scheme: "light" },
                                     { width: 1280, scheme: "light" },
                                     { width: 1280, scheme: "dark" }]) {
        it(`has no accessibility fault of any impact with a verdict and a worksheet shown, ` +
           `every label at 4.5:1 and nothing wider than the window, at ${width} px in the ` +
           `${scheme} scheme`, async () => {
            await page.setViewport({ width, height: 900 });
            try {
                await open("ABCCDD");
                if (scheme === "dark") {
                    await page.click("#scheme");
                }
                assert.equal(await page.$eval("html", (root) => root.dataset.scheme), scheme);
                // A verdict whose tree carries both kinds of mark, and a worksheet with answers.
                const shown = await graded("A 00\nC 01\nB 10\nD 11\n");
                assert.equal(shown.verdict, "optimal");
                await page.click("#make-sheet");
                await page.waitForFunction(() =>
                    document.querySelector("#sheet .sheet-page.answers") !== null,
                { timeout: 20000 });
                await page.evaluate(axeSource);
                const found = await page.evaluate(async () => {
                    const results = await window.axe.run(document);
                    const luminance = (colour) => {
                        const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((value) => {
                            const c = Number(value) / 255;
                            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
                        });
                        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
                    };
                    const contrast = (one, two) => {
                        const [light, dark] = [luminance(one), luminance(two)]
                            .sort((a, b) => b - a);
                        return (light + 0.05) / (dark + 0.05);
                    };
                    // axe does not look into SVG: the pasted tree's labels, marked ones too.
                    const labels = [...document.querySelectorAll("#check-tree .node")]
                        .flatMap((node) => [...node.querySelectorAll("tspan")].map((line) =>
                            [node.dataset.name, getComputedStyle(line).fill,
                             getComputedStyle(node.querySelector("rect")).fill]));
                    const viewWidth = document.documentElement.clientWidth;
                    return {
                        violations: results.violations.map((violation) => `${violation.id}: ` +
                            violation.nodes.map((node) => node.target.join(" ")).slice(0, 5)
                                .join(", ")),
                        checked: ["#grade", "#sheet-panel"].every((panel) =>
                            results.passes.some((rule) => rule.nodes.some((node) =>
                                document.querySelector(panel).contains(
                                    document.querySelector(node.target[0]))))),
                        labels: labels.length,
                        lowContrast: labels.filter(([, ink, paper]) => contrast(ink, paper) < 4.5)
                            .map(([name, ink, paper]) => `${name} ${ink} on ${paper}`),
                        wider: [...document.querySelectorAll("#grade, #sheet-panel")]
                            .filter((panel) =>
                                panel.getBoundingClientRect().right > viewWidth + 0.5)
                            .map((panel) => panel.id),
                        pageWider: document.documentElement.scrollWidth > viewWidth,
                    };
                });
                assert.deepEqual(found.violations, []);
                assert.ok(found.checked, "axe looked into both panels");
                assert.ok(found.labels >= 14, `${found.labels} labels measured`);
                assert.deepEqual(found.lowContrast, []);
                assert.deepEqual(found.wider, []);
                assert.equal(found.pageWider, false);
            } finally {
                await page.setViewport({ width: 1400, height: 1000 });
            }
        });
    }
});
