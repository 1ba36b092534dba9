// page.test.mjs -- the playground in headless Chromium against the native programs.
//
// For each text of the table and each store, what the page shows must be what the native
// program of the release build prints for the same bytes. One page serves every case in turn,
// so each program instance runs main many times over and must still agree with a fresh process.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { launch, revision, serve, settled, sourceRoot } from "./browser.mjs";
import { nativeOptions, nativeResults, nativeTable, nativeView } from "./native.mjs";

const everyByte = Buffer.from(Array.from({ length: 256 }, (_, value) => value));
const sample = readFileSync(path.join(sourceRoot, "examples/IronHeel.txt"));

// How each text reaches the page: through the URL, the file button or the keyboard.
const texts = [
    { name: "five symbols (space 2, A 1, E 2, N 1, T 2)", bytes: Buffer.from("tea ten "),
      enter: "url", first: "table" },
    { name: "the sample text", bytes: sample, enter: "file", first: "tree" },
    { name: "every byte value", bytes: everyByte, enter: "file", first: "tree" },
    { name: "an empty text", bytes: Buffer.alloc(0), enter: "keys", first: "tree" },
    // treecoder gives the one leaf of a one-symbol tree the empty code, so nothing is encoded
    // and nothing comes back; tablecoder's tree always has 27 leaves.
    { name: "one symbol", bytes: Buffer.from("aaa"), enter: "keys", first: "tree",
      decodedBy: { treecoder: "" } },
];
const programs = { tree: "treecoder", table: "tablecoder" };

// The symbols that encoding makes of the bytes: letters in capitals, everything else a space.
function folded(bytes) {
    return Array.from(bytes, (byte) => {
        const character = String.fromCharCode(byte);
        return /[a-z]/i.test(character) ? character.toUpperCase() : " ";
    }).join("");
}

// A row of cells in the fixed columns of the programs' table.
function printedRow(cells) {
    const widths = [7, 7, 10, 10, 7];
    return cells.map((text, column) => text.padEnd(widths[column] ?? 0)).join("");
}

const native = { treecoder: nativeOptions("treecoder"), tablecoder: nativeOptions("tablecoder") };

// The entries that a line "Merge N: ENTRIES -> 0: NAME, 1: NAME, ..." of --trace joins, in the
// order listed, each after the bit of its edge: "0 A 0.125000".
function joinedIn(line) {
    const [, list, zero, one] = /^Merge \d+: (.*) -> 0: (.+), 1: (.+), parent /.exec(line);
    return list.split(", ").flatMap((entry) => {
        const name = entry.slice(0, entry.lastIndexOf(" "));
        return name === zero ? [`0 ${entry}`] : name === one ? [`1 ${entry}`] : [];
    });
}

let server;
let chromium;
let page;
const scriptErrors = [];
const scratch = mkdtempSync(path.join(tmpdir(), "playground-test-"));

before(async () => {
    server = await serve();
    chromium = await launch();
    page = await chromium.browser.newPage();
    page.on("pageerror", (error) => { scriptErrors.push(error.message); });
    await page.setViewport({ width: 1400, height: 1000 });
});

after(async () => {
    await chromium?.close();
    await server?.close();
    rmSync(scratch, { recursive: true, force: true });
});

// Waits for the update that follows an action: the first one done after `previous` on a text
// of `length` bytes (typing may finish an update for a text not yet complete).
async function updated(previous, length) {
    await page.waitForFunction(
        (before, bytes) => Number(document.body.dataset.revision ?? 0) > before &&
            Number(document.body.dataset.bytes) === bytes,
        { timeout: 20000 }, previous, length);
}

async function enterText(text) {
    if (text.enter === "url") {
        const query = new URLSearchParams({ store: text.first,
                                            text: text.bytes.toString("latin1") });
        await page.goto(`${server.url}index.html?${query}`);
        await updated(0, text.bytes.length);
        return;
    }
    if (await page.$eval("#store", (select) => select.value) !== text.first) {
        const length = await page.evaluate(() => Number(document.body.dataset.bytes));
        await chooseStore(text.first, length);
    }
    const previous = await revision(page);
    if (text.enter === "file") {
        const file = path.join(scratch, "text.txt");
        writeFileSync(file, text.bytes);
        await (await page.$("#file")).uploadFile(file);
    } else {
        await page.focus("#text");
        await page.keyboard.down("Control");
        await page.keyboard.press("KeyA");
        await page.keyboard.up("Control");
        await page.keyboard.press("Backspace");
        await page.keyboard.type(text.bytes.toString("latin1"));
    }
    await updated(previous, text.bytes.length);
}

async function chooseStore(store, length) {
    const previous = await revision(page);
    await page.select("#store", store);
    await updated(previous, length);
}

async function shown() {
    return page.evaluate(() => {
        const texts = (selector) => [...document.querySelectorAll(selector)]
            .map((element) => element.textContent);
        return {
            header: texts("#table thead th"),
            rows: [...document.querySelectorAll("#table tbody tr")]
                .map((row) => [...row.children].map((cell) => cell.textContent)),
            cellTags: [...document.querySelectorAll("#table tbody tr > *")]
                .map((cell) => cell.tagName),
            rate: document.getElementById("rate").textContent,
            encoded: document.getElementById("encoded").textContent,
            decoded: document.getElementById("decoded").textContent,
            summary: [...document.querySelectorAll("#summary tr")]
                .map((row) => `${row.cells[0].textContent}: ${row.cells[1].textContent}`),
            treeNodes: document.querySelectorAll("#tree svg g.node").length,
            treeEdges: document.querySelectorAll("#tree svg g.edge").length,
            traceChildren: document.getElementById("trace").children.length,
            leaves: [...document.querySelectorAll("#trace .entries li")]
                .map((entry) => entry.textContent),
        };
    });
}

// The trace as the page steps through it with the Next button: for each merge, its line and
// the entries set apart as joining, each after the bit it shows.
async function steppedTrace() {
    const steps = [];
    for (;;) {
        const next = await page.$("#trace button:last-of-type");
        if (next === null || await next.evaluate((button) => button.disabled)) {
            return steps;
        }
        await next.click();
        steps.push(await page.$eval("#trace .trace-step", (step) => ({
            line: step.querySelector(".trace-line").textContent,
            joined: [...step.querySelectorAll(".entries li.joins")]
                .map((entry) => `${entry.dataset.bit} ${entry.textContent}`),
        })));
    }
}

for (const text of texts) {
    const stores = text.first === "tree" ? ["tree", "table"] : ["table", "tree"];
    for (const store of stores) {
        const name = programs[store];
        describe(`${text.name}, ${name}`, () => {
            let seen;
            before(async () => {
                if (store === text.first) {
                    await enterText(text);
                } else {
                    await chooseStore(store, text.bytes.length);
                }
                seen = await shown();
            });

            it("shows the table and the rate that answer 1 prints", () => {
                const printed = [seen.header, ...seen.rows].map(printedRow).join("\n") +
                    "\n" + seen.rate + "\n";
                assert.equal(printed, nativeTable(name, text.bytes, native[name]));
                assert.ok(seen.cellTags.every((tag) => tag === "TD"));
            });

            it("shows the encoded and the decoded text of answer 2", () => {
                const expected = nativeResults(name, text.bytes, native[name]);
                assert.equal(seen.encoded, expected.encoded);
                assert.equal(seen.decoded, expected.decoded);
                assert.equal(seen.decoded, text.decodedBy?.[name] ?? folded(text.bytes));
            });

            it("steps through the merges that --trace prints, setting apart the two that join",
               async () => {
                   const [leaves, ...merges] = nativeView(name, "--trace", text.bytes)
                       .split("\n").filter((line) => line !== "");
                   assert.equal(merges.length, Math.max(seen.rows.length - 1, 0));
                   assert.equal(`Leaves: ${seen.leaves.join(", ") || "none"}`, leaves);
                   const stepped = await steppedTrace();
                   assert.deepEqual(stepped.map((step) => step.line), merges);
                   assert.deepEqual(stepped.map((step) => step.joined), merges.map(joinedIn));
                   assert.ok(stepped.every((step) => step.joined.length === 2));
               });

            it("draws the tree of --tree=dot with 2n - 1 nodes", () => {
                const leaves = seen.rows.length;
                assert.equal(seen.treeNodes, leaves === 0 ? 0 : 2 * leaves - 1);
                assert.equal(seen.treeEdges, leaves === 0 ? 0 : 2 * leaves - 2);
            });

            it("shows the figures that --summary prints", () => {
                const figures = nativeView(name, "--summary", text.bytes).split("\n")
                    .filter((line) => line !== "");
                assert.deepEqual(seen.summary, figures);
            });
        });
    }
}

describe("the page itself", () => {
    it("opens with the store and the text of its URL", async () => {
        await page.goto(`${server.url}index.html?store=table&text=Hi%2C%20you`);
        await updated(0, 7);
        assert.equal(await page.$eval("#store", (select) => select.value), "table");
        assert.equal(await page.$eval("#text", (box) => box.value), "Hi, you");
        assert.equal(await page.$$eval("#table tbody tr", (rows) => rows.length), 27);
    });

    it("sets apart the code of each symbol, by pointer and by keyboard", async () => {
        await page.goto(`${server.url}index.html?text=${encodeURIComponent("tea ten ")}`);
        await updated(0, 8);
        const codes = Object.fromEntries(await page.$$eval("#table tbody tr",
            (rows) => rows.map((row) => [row.cells[0].textContent, row.cells[5].textContent])));
        const current = () => page.evaluate(() => ({
            info: document.getElementById("code-info").textContent,
            marked: [...CSS.highlights.get("current-symbol")].map((range) => range.toString()),
        }));
        const expected = (index, letter) => ({
            info: `Symbol ${index + 1}: ${letter === " " ? "the space" : letter}, ` +
                  `coded ${codes[letter]}`,
            marked: [codes[letter], letter],
        });

        // The pointer on the last character of the third code, A's.
        const start = codes.T.length + codes.E.length;
        const point = await page.$eval("#encoded", (encoded, at) => {
            encoded.scrollIntoView({ block: "center" });
            const range = new Range();
            range.setStart(encoded.firstChild, at);
            range.setEnd(encoded.firstChild, at + 1);
            const box = range.getBoundingClientRect();
            return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
        }, start + codes.A.length - 1);
        await page.mouse.move(point.x, point.y);
        assert.deepEqual(await current(), expected(2, "A"));

        // From the first symbol to the last with the arrow keys.
        await page.focus("#encoded");
        await page.keyboard.press("Home");
        const stepped = [await current()];
        for (let step = 1; step < 8; ++step) {
            await page.keyboard.press("ArrowRight");
            stepped.push(await current());
        }
        assert.deepEqual(stepped, [..."TEA TEN "].map((letter, index) => expected(index, letter)));
    });

    it("draws every other panel when the tree cannot be drawn", async () => {
        const alone = await chromium.browser.newPage();
        try {
            await alone.setRequestInterception(true);
            alone.on("request", (request) => {
                if (new URL(request.url()).pathname === "/graphviz.js") {
                    request.abort();
                } else {
                    request.continue();
                }
            });
            await alone.goto(`${server.url}index.html?text=${encodeURIComponent("tea ten ")}`);
            await settled(alone);
            assert.deepEqual(await alone.evaluate(() => ({
                tree: document.getElementById("tree").children.length,
                note: document.querySelector("[data-note-for='tree']").textContent
                    .startsWith("The tree could not be drawn"),
                rows: document.querySelectorAll("#table tbody tr").length,
                merges: document.getElementById("trace").dataset.merges,
                figures: document.querySelectorAll("#summary tr").length,
                decoded: document.getElementById("decoded").textContent,
            })), { tree: 0, note: true, rows: 5, merges: "4", figures: 8, decoded: "TEA TEN " });
        } finally {
            await alone.close();
        }
    });

    it("raised no script error in any of the cases", () => {
        assert.deepEqual(scriptErrors, []);
    });
});
