// SPDX-License-Identifier: MIT
// page.test.mjs -- the playground in headless Chromium (or Firefox) against the native programs.
//
// For each text of the table and each store, what the page shows must be what the native
// program of the release build prints for the same bytes: the table, the coded text, the
// summary and the forest of the build. One page serves every case in turn, so each program
// instance runs main many times over and must still agree with a fresh process. Then the
// page's own behaviours: codes traced in the tree, decoding by hand, the step of a link, a long
// text in the worker, the layout at a phone's and a laptop's width, and axe-core's check.
import { before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { nextFrames, revision, serve, sourceRoot, testSession } from "./browser.mjs";
import { nativeJson, nativeResults, nativeTable, nativeView } from "./native.mjs";
import { drawing, expectedForest, named, nativeBuild, tracedPath, updatedAfter } from "./shown.mjs";

const everyByte = Buffer.from(Array.from({ length: 256 }, (_, value) => value));
const sample = readFileSync(path.join(sourceRoot, "examples/IronHeel.txt"));
const axeSource = readFileSync(path.join(sourceRoot, "web/node_modules/axe-core/axe.min.js"),
                               "utf8");

// How each text reaches the page: through the URL, the file button or the keyboard. The forest
// is checked at every step of the first two, at the last of the others.
const texts = [
    { name: "five symbols whose weights tie", bytes: Buffer.from(" AENT ET"), enter: "url",
      first: "table", everyStep: true },
    { name: "the sample text", bytes: sample, enter: "file", first: "tree", everyStep: true },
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

let server;
let chromium;
let page;
const { scratch, scriptErrors } = testSession(
    { width: 1400, height: 1000 }, "playground-test",
    (session) => { ({ server, browser: chromium, page } = session); });

// Waits for the update that follows an action on the page of these tests.
const updated = (previous, length) => updatedAfter(page, previous, length);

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
            rate: document.getElementById("rate").textContent,
            encoded: [...document.getElementById("encoded").children]
                .map((piece) => piece.querySelector(".code")?.textContent ?? piece.textContent)
                .join(""),
            decoded: document.getElementById("decoded").textContent,
            summary: [...document.querySelectorAll("#summary tbody tr")]
                .map((row) => [row.cells[0].textContent, row.cells[3].textContent]),
            explained: [...document.querySelectorAll("#summary tbody tr")]
                .map((row) => [row.cells[2].textContent, row.cells[3].textContent]),
            accountedRate: [...document.querySelectorAll("#accounting tfoot tr")]
                .find((row) => row.cells[0].textContent.startsWith("Compression rate"))
                ?.cells[1].textContent,
            accounting: [...document.querySelectorAll("#accounting tfoot tr")].slice(0, 3)
                .map((row) => row.cells[1].textContent),
        };
    });
}

// Moves the build to step 0 with the slider's Home key.
async function firstStep() {
    await page.focus("#step");
    await page.keyboard.press("Home");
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
                assert.equal(printed, nativeTable(name, text.bytes));
            });

            it("shows the encoded and the decoded text of answer 2", () => {
                const expected = nativeResults(name, text.bytes);
                assert.equal(seen.encoded, expected.encoded);
                assert.equal(seen.decoded, expected.decoded);
                assert.equal(seen.decoded, text.decodedBy?.[name] ?? folded(text.bytes));
            });

            it("shows the figures that --summary prints, and the same accounting of the bits",
               () => {
                   // The figures, then the sum of the bits: a title line and its numbers.
                   const lines = nativeView(name, "--summary", text.bytes).split("\n")
                       .filter((line) => line !== "");
                   assert.deepEqual(seen.summary.map(([figure, value]) => `${figure}: ${value}`),
                                    lines.slice(0, -2));
                   const [, counted, uncounted, encoded] =
                       /^ {4}(\d+) \+ (\d+) \S+ \d+ = (\d+)/.exec(lines.at(-1));  // × in UTF-8
                   assert.deepEqual([seen.accounting[0], seen.accounting[2]], [counted, encoded]);
                   assert.ok(seen.accounting[1].startsWith(`${uncounted} × `));
               });

            it("fills in each figure's formula with numbers that come to the printed value", () => {
                const results = seen.explained.filter(([, value]) => /^\d/.test(value))
                    .map(([numbers, value]) => [numbers.split("= ").at(-1), value.split(" ")[0]]);
                assert.ok(results.length >= (text.bytes.length > 0 ? 7 : 1));
                for (const [filledIn, printed] of results) {
                    assert.equal(filledIn, printed);
                }
                const rate = seen.rate.slice("Compression rate: ".length);
                assert.equal(text.bytes.length === 0 ? rate : seen.accountedRate.split("= ").at(-1),
                             rate);
            });

            it(text.everyStep ? "draws the forest after every merge, the two that join and #k"
                              : "opens on the final tree of the build", async () => {
                const build = nativeBuild(name, text.bytes);
                const merges = build.merges.length;
                const steps = text.everyStep ? [...Array(merges + 1).keys()] : [merges];
                const drawn = [];
                if (text.everyStep) {
                    await firstStep();
                    for (const k of steps) {
                        drawn.push(await drawing(page));
                        if (k < merges) {
                            await page.click("#next");
                        }
                    }
                } else {
                    drawn.push(await drawing(page));
                }
                // The final tree against the native --json: every edge, and every node's count.
                const json = nativeJson(name, text.bytes);
                const edges = [];
                const counts = [];
                const visit = (node, from = null, bit = "") => {
                    if (node === null) {
                        return;
                    }
                    const label = node.name;
                    counts.push(`${label}:${node.count}`);
                    if (from !== null) {
                        edges.push(`${from}-${bit}-${label}`);
                    }
                    visit(node.zero ?? null, label, "0");
                    visit(node.one ?? null, label, "1");
                };
                visit(json.tree);
                const last = drawn.at(-1);
                assert.deepEqual({
                    edges: last.edges.map((edge) => `${edge.from}-${edge.bit}-${edge.to}`).sort(),
                    counts: last.nodes.map((node) => `${node.name}:${node.count}`).sort(),
                }, { edges: edges.sort(), counts: counts.sort() });
                steps.forEach((k, index) => {
                    const { roots, names, step } = { ...drawn[index],
                        names: drawn[index].nodes.map((node) => node.name).sort() };
                    const expected = expectedForest(build, k);
                    assert.equal(step, k);
                    assert.deepEqual({ k, roots, names }, { k, ...expected });
                    const nodes = new Map(drawn[index].nodes.map((node) => [node.name, node]));
                    // The 0 child left of the 1 child, everywhere.
                    for (const edge of drawn[index].edges.filter((e) => e.bit === "0")) {
                        const one = drawn[index].edges.find((e) => e.from === edge.from &&
                                                                   e.bit === "1");
                        assert.ok(nodes.get(edge.to).x < nodes.get(one.to).x, `${edge.from}`);
                    }
                    const joins = drawn[index].nodes
                        .filter((node) => node.classes.includes("joins"))
                        .map((node) => node.name).sort();
                    const parents = drawn[index].nodes.filter((node) =>
                        node.classes.includes("parent")).map((node) => node.name);
                    if (k === 0) {
                        assert.deepEqual([joins, parents], [[], []]);
                        return;
                    }
                    const merge = build.merges[k - 1];
                    assert.deepEqual(joins, [merge.zero, merge.one].sort());
                    assert.deepEqual(parents, [merge.parent]);
                    assert.deepEqual(drawn[index].edges.filter((e) => e.from === merge.parent)
                        .map((e) => `${e.bit}${e.to}`).sort(), [`0${merge.zero}`, `1${merge.one}`]);
                });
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

    it("steps through the codes of the encoded text by keyboard, each traced in the tree",
       async () => {
           await page.goto(`${server.url}index.html?text=${encodeURIComponent("tea ten ")}`);
           await updated(0, 8);
           const codes = Object.fromEntries(await page.$$eval("#table tbody tr", (rows) =>
               rows.map((row) => [row.cells[0].textContent, row.cells[5].textContent])));
           await page.focus("#encoded");
           await page.keyboard.press("Home");
           const stepped = [];
           for (let step = 0; step < 8; ++step) {
               if (step > 0) {
                   await page.keyboard.press("ArrowRight");
               }
               const info = await page.$eval("#code-info", (line) => line.textContent);
               stepped.push({ info, traced: tracedPath(await drawing(page)).code });
           }
           assert.deepEqual(stepped, [..."TEA TEN "].map((letter, index) => ({
               info: `Symbol ${index + 1}: ${letter === " " ? "the space" : letter}, ` +
                     `coded ${codes[letter]}`,
               traced: codes[letter],
           })));
       });

    it("traces the path of every code from a table row, a code of the text and a leaf",
       async () => {
           for (const store of ["tree", "table"]) {
               const query = new URLSearchParams({ store, text: " AENT ET" });
               await page.goto(`${server.url}index.html?${query}`);
               await updated(0, 8);
               const rows = await page.$$eval("#table tbody tr",
                   (all) => all.map((row) => [row.cells[0].textContent, row.cells[5].textContent]));
               await page.focus("#table tbody tr[tabindex='0']");
               const traced = [];
               for (let index = 0; index < rows.length; ++index) {
                   if (index > 0) {
                       await page.keyboard.press("ArrowDown");
                   }
                   traced.push(tracedPath(await drawing(page)));
               }
               assert.deepEqual(traced, rows.map(([symbol, code]) =>
                   ({ code, end: named(symbol), marked: code.length + 1 })));
           }
           // The second code of the text, A's (tablecoder's), under the pointer; then N's leaf.
           await page.hover("#encoded .sym:nth-child(2)");
           assert.deepEqual(tracedPath(await drawing(page)), { code: "1001", end: "A", marked: 5 });
           // Firefox points at SVG shapes only by position, once the tree has scrolled A into view.
           await nextFrames(page);
           const leaf = await page.$eval("#tree .node[data-name='N'] rect", (rect) => {
               rect.scrollIntoView({ block: "center", inline: "center" });
               const box = rect.getBoundingClientRect();
               return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
           });
           await page.mouse.move(leaf.x, leaf.y);
           assert.equal(tracedPath(await drawing(page)).end, "N");
           // The leaves by keyboard: one tab stop, the arrows from each to the next.
           const leaves = await page.$$eval("#tree .node.leaf", (all) =>
               all.sort((a, b) => a.querySelector("rect").x.baseVal.value -
                                  b.querySelector("rect").x.baseVal.value)
                   .map((node) => node.dataset.name));
           await page.$eval("#tree .node.leaf[tabindex='0']", (first) => first.focus());
           const focused = [tracedPath(await drawing(page)).end];
           for (let step = 1; step < 3; ++step) {
               await page.keyboard.press("ArrowRight");
               focused.push(tracedPath(await drawing(page)).end);
           }
           assert.deepEqual(focused, leaves.slice(0, 3));
       });

    it("decodes by hand a whole encoded text, then says when the bits end inside a code",
       async () => {
           await page.goto(`${server.url}index.html?${new URLSearchParams({ text: " AENT ET" })}`);
           await updated(0, 8);
           const encoded = nativeResults("treecoder", Buffer.from(" AENT ET")).encoded;
           await page.focus("#hand");
           for (const bit of encoded) {
               await page.keyboard.press(bit);
           }
           const hand = () => page.evaluate(() => ({
               decoded: document.getElementById("hand-output").dataset.text,
               end: document.getElementById("hand-end").textContent,
               at: document.querySelector("#tree .node.at")?.dataset.name ?? null,
           }));
           assert.deepEqual(await hand(), { decoded: " AENT ET", end: "", at: "#4" });
           // 1 then 0 goes from the root #4 to #2 and then to #1, whose children are A and N.
           await page.click("#bit-1");
           await page.keyboard.press("0");
           const inside = await hand();
           assert.equal(inside.at, "#1");
           assert.match(inside.end, /^The bits end inside a code: 10 leads to #1/);
           assert.deepEqual(tracedPath(await drawing(page)), { code: "10", end: "#1", marked: 3 });
       });

    it("lists each merge's entries before and after the sort, those of equal count marked",
       async () => {
           const text = " AENT ET";
           const { merges } = JSON.parse(nativeView("treecoder", "--json", Buffer.from(text))).trace;
           await page.goto(`${server.url}index.html?${new URLSearchParams({ text, step: 1 })}`);
           await updated(0, text.length);
           const shown = [];
           for (let step = 1; step <= merges.length; ++step) {
               shown.push(await page.evaluate(() => {
                   const lists = [...document.querySelectorAll("#trace ol.entries")].map((list) =>
                       [...list.children].map((entry) =>
                           `${entry.classList.contains("tie") ? "=" : ""}${entry.dataset.name}`));
                   return { before: lists[0], sorted: lists[1], pair: lists[2] };
               }));
               await page.click("#next");
           }
           const marked = (entries) => entries.map(({ name, count }) =>
               `${entries.filter((other) => other.count === count).length > 1 ? "=" : ""}${name}`);
           assert.deepEqual(shown, merges.map((merge) => ({
               before: marked(merge.before), sorted: marked(merge.sorted),
               pair: marked(merge.sorted).slice(-2).reverse(),
           })));
       });

    it("draws treecoder's letter search tree with the orders it comes from and gives", async () => {
        const text = sample.toString("latin1");
        await page.goto(`${server.url}index.html?${new URLSearchParams({ text })}`);
        await updated(0, sample.length);
        const letters = await page.evaluate(() => {
            const panel = document.getElementById("letters");
            const nodes = new Map([...panel.querySelectorAll(".node")].map((node) =>
                [node.dataset.name, Number(node.querySelector("rect").getAttribute("x"))]));
            const edges = [...panel.querySelectorAll(".edge")].map((edge) =>
                [edge.dataset.from, edge.dataset.bit, edge.dataset.to]);
            return {
                firstSeen: panel.querySelector(".first-seen").textContent.split(": ")[1],
                start: panel.querySelector(".start-order").textContent.split(": ")[1],
                names: [...nodes.keys()].sort(),
                // A search tree keeps smaller symbols left (the space first): each L child is
                // smaller than its parent and drawn left of it, each R child the other way.
                misplaced: edges.filter(([from, side, to]) => {
                    const key = (name) => (name === "space" ? " " : name);
                    return (side === "L") !== (key(to) < key(from)) ||
                        (side === "L") !== (nodes.get(to) < nodes.get(from));
                }),
                edges: edges.length,
            };
        });
        const json = JSON.parse(nativeView("treecoder", "--json", sample));
        const build = nativeBuild("treecoder", sample);
        assert.deepEqual(letters, {
            firstSeen: [...json.letters.first_seen].map(named).join(", "),
            start: build.start.join(", "),
            names: [...build.start].sort(),
            misplaced: [],
            edges: build.start.length - 1,
        });
        await chooseStore("table", sample.length);
        assert.match(await page.$eval("#letters", (panel) => panel.textContent),
                     /tablecoder keeps its counts in a fixed table of 27 rows/);
        assert.equal(await page.$$eval("#letters .node", (nodes) => nodes.length), 0);
    });

    // Each sentence of the comparison is checked against the two native programs' --json: the
    // averages, and which symbols get a longer, a shorter or an equally long code in tablecoder.
    const compared = [
        { name: "five symbols", text: " AENT ET" },
        { name: "one symbol", text: "aaa" },
        // Every symbol once: the same leaves, and codes both longer and shorter in tablecoder.
        { name: "every symbol once", text: "abcdefghijklmnopqrstuvwxyz " },
        { name: "an empty text", text: "" },
    ];
    for (const { name, text } of compared) {
        it(`sets both programs' codes side by side, and says what differs: ${name}`, async () => {
            const bytes = Buffer.from(text);
            await page.goto(`${server.url}index.html?${new URLSearchParams({ store: "table",
                                                                             text })}`);
            await updated(0, bytes.length);
            const shown = await page.evaluate(() => ({
                rows: [...document.querySelectorAll("#compare tbody tr")]
                    .map((row) => [...row.cells].map((cell) => cell.textContent).join(" ")),
                averages: [...document.querySelectorAll("#compare tfoot td")]
                    .map((cell) => cell.textContent),
                why: document.getElementById("compare-why").textContent,
            }));
            const tree = nativeJson("treecoder", bytes);
            const table = nativeJson("tablecoder", bytes);
            const treeCodes = new Map(tree.table.map((row) => [row.symbol, row.code]));
            assert.deepEqual(shown.rows, table.table.map((row) =>
                `${named(row.symbol)} ${row.count} ` +
                `${treeCodes.has(row.symbol) ? treeCodes.get(row.symbol) || "(empty)"
                                              : "(no leaf)"} ${row.code || "(empty)"}`));
            const average = (program) => nativeView(program, "--summary", bytes).split("\n")
                .find((line) => line.startsWith("Average code length: ")).slice(21);
            assert.deepEqual(shown.averages, [average("treecoder"), average("tablecoder")]);
            assert.doesNotMatch(shown.why, /\b1 (symbols|leaves|bits|merges)\b/);
            const present = table.table.filter((row) => row.count > 0);
            if (present.length === 0) {
                assert.match(shown.why, /neither program has an average code length \(n\/a\)/);
                assert.doesNotMatch(shown.why, /weigh 0|longer|deeper/);
                return;
            }
            // The names the sentence puts in each group, against the lengths of the two codes.
            const group = (phrase) => {
                const clause = new RegExp(`(\\d+) symbols? (?:\\w+ )+?${phrase}: ([^;.]*)[;.]`)
                    .exec(shown.why);
                return clause === null ? [] : clause[2].split(/, | and /)
                    .map((item) => item.replace(/ \(.*\)$/, "").replace("the space", "space"));
            };
            const expected = (keep) => present.filter((row) =>
                keep(row.code.length, treeCodes.get(row.symbol).length))
                .map((row) => named(row.symbol));
            assert.deepEqual({ longer: group("a longer code in tablecoder's tree"),
                               shorter: group("a shorter code in tablecoder's tree"),
                               same: group("code length") },
                             { longer: expected((table, tree) => table > tree),
                               shorter: expected((table, tree) => table < tree),
                               same: expected((table, tree) => table === tree) });
            const figures = (document) => document.summary.average_code_length;
            assert.match(shown.why, figures(table) > figures(tree)
                ? /tablecoder's average code is the longer one/
                : /both averages are the same/);
        });
    }

    it("names, with both weights, the entries whose order only the doubles decide", async () => {
        const text = "noughts and ones,";
        const { merges } = JSON.parse(nativeView("treecoder", "--json", Buffer.from(text))).trace;
        const decided = merges.filter((merge) => merge.decided_by_doubles.length > 0);
        assert.ok(decided.length > 0);
        for (const merge of decided) {
            const query = new URLSearchParams({ text, step: merge.step });
            await page.goto(`${server.url}index.html?${query}`);
            await updated(0, text.length);
            const shown = await page.evaluate(() => ({
                note: document.querySelector("#trace .doubles")?.textContent ?? "",
                marked: [...document.querySelectorAll("#trace ol.entries")].slice(0, 2)
                    .flatMap((list) => [...list.querySelectorAll("li.doubled")])
                    .map((entry) => entry.dataset.name),
            }));
            for (const { first, second } of merge.disagreements) {
                for (const entry of [first, second]) {
                    assert.ok(shown.note.includes(`weight ${entry.weight})`), shown.note);
                }
            }
            // Each such entry is marked in the list before and in the list after the sort.
            assert.deepEqual(shown.marked.sort(),
                             [...merge.decided_by_doubles, ...merge.decided_by_doubles].sort());
        }
        const quiet = await page.evaluate(() => {
            document.getElementById("step").value = "1";
            document.getElementById("step").dispatchEvent(new Event("input"));
            return document.querySelector("#trace .doubles");
        });
        assert.equal(quiet, null);
    });

    it("opens at the step of its link and keeps the focus on Next at the last merge",
       async () => {
           await page.goto(`${server.url}index.html?store=tree&text=%20AENT%20ET&step=2`);
           await updated(0, 8);
           const drawn = await drawing(page);
           assert.deepEqual([drawn.step, drawn.roots], [2, ["space", "E", "#2"]]);
           assert.match(await page.$eval("#share", (link) => link.href), /[?&]step=2(&|$)/);
           // The keys on the tree: Page Up to the next merge, Page Down back, Home to the leaves.
           await page.focus("#tree");
           const steps = [];
           for (const key of ["PageUp", "PageDown", "PageDown", "Home"]) {
               await page.keyboard.press(key);
               steps.push((await drawing(page)).step);
           }
           assert.deepEqual(steps, [3, 2, 1, 0]);
           await page.focus("#next");
           for (let press = 0; press < 4; ++press) {
               await page.keyboard.press("Enter");
           }
           assert.deepEqual(await page.evaluate(() => ({
               focus: document.activeElement.id,
               step: document.getElementById("step").value,
               link: new URL(document.getElementById("share").href).searchParams.get("step"),
           })), { focus: "next", step: "4", link: "4" });
       });

    it("answers input while a 1 MiB text is coded, and an edit cancels that run",
       async () => {
           await page.goto(`${server.url}index.html?text=a`);
           await updated(0, 1);
           const big = sample.toString("latin1").repeat(Math.ceil(2 ** 20 / sample.length))
               .slice(0, 2 ** 20);
           // The second edit, a change of store, comes as soon as the first text has gone to the
           // worker, far sooner than a run on 1 MiB ends. Every worker started fetches worker.js.
           const previous = await revision(page);
           const workers = server.requests.get("/worker.js");
           await page.evaluate((text) => {
               window.shownTexts = [];
               new MutationObserver(() => window.shownTexts.push([
                   Number(document.body.dataset.bytes),
                   document.getElementById("status").textContent,
               ])).observe(document.body, { attributeFilter: ["data-revision"] });
               const main = document.querySelector("main");
               const sent = new MutationObserver(() => {
                   if (main.getAttribute("aria-busy") === "true") {
                       sent.disconnect();
                       window.staleDuring = [...document.querySelectorAll(".result")].map((panel) =>
                           panel.querySelector(".stale-mark")?.hidden === false &&
                           panel.querySelector(".stale-mark").checkVisibility());
                       setTimeout(() => {
                           document.getElementById("store").value = "table";
                           document.getElementById("store").dispatchEvent(new Event("change"));
                       }, 0);
                   }
               });
               sent.observe(main, { attributeFilter: ["aria-busy"] });
               const box = document.getElementById("text");
               box.value = text;
               box.dispatchEvent(new Event("input"));
           }, big);
           // While the worker codes it, the page's own thread answers at once (after the frames
           // that lay out the 1 MiB in the text box, which is the browser's own work).
           await page.evaluate(() => new Promise((done) =>
               requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 100)))));
           const answers = [];
           for (;;) {
               const asked = Date.now();
               const shownBy = await page.evaluate(() => new Promise((done) =>
                   requestAnimationFrame(() => done(Number(document.body.dataset.revision)))));
               if (shownBy !== previous) {
                   break;  // this frame drew the answer, which is no longer the run
               }
               answers.push(Date.now() - asked);
           }
           const shownBytes = await page.evaluate(() => window.shownTexts);
           assert.equal(shownBytes.length, 1);
           assert.equal(shownBytes[0][0], 2 ** 20);
           assert.match(shownBytes[0][1], /^tablecoder /);
           assert.equal(server.requests.get("/worker.js") - workers, 1);
           assert.ok(answers.length >= 2 && Math.max(...answers) < 250, `answers: ${answers} ms`);

           // While it ran, every panel of results said it showed the earlier text; no longer.
           const stale = await page.evaluate(() => ({
               during: window.staleDuring,
               after: [...document.querySelectorAll(".stale-mark")].filter((mark) => !mark.hidden)
                   .length,
               panels: document.querySelectorAll(".result").length,
           }));
           assert.deepEqual(stale, { during: Array(stale.panels).fill(true), after: 0,
                                     panels: stale.panels });
           assert.ok(stale.panels >= 8);
       });

    for (const width of [390, 1280]) {
        it(`keeps every panel and column reachable at ${width} px, labels inside their boxes`,
           async () => {
               await page.setViewport({ width, height: 900 });
               await page.goto(`${server.url}index.html?${new URLSearchParams({
                   text: sample.toString("latin1") })}`);
               await updated(0, sample.length);
               const layout = await page.evaluate(() => {
                   const inside = (inner, outer) => inner.left >= outer.left - 0.5 &&
                       inner.right <= outer.right + 0.5 && inner.top >= outer.top - 0.5 &&
                       inner.bottom <= outer.bottom + 0.5;
                   const box = (element) => element.getBoundingClientRect();
                   const spilled = [...document.querySelectorAll(".tree-view .node")]
                       .filter((node) => !inside(box(node.querySelector("text")),
                                                 box(node.querySelector("rect"))))
                       .map((node) => node.dataset.name);
                   const panels = [...document.querySelectorAll(".panel")]
                       .filter((panel) => panel.getBoundingClientRect().right > innerWidth + 0.5)
                       .map((panel) => panel.className);
                   // Every scrolling box can take the focus, so the keyboard can scroll it.
                   const stuck = [...document.querySelectorAll("main *")]
                       .filter((scroller) =>
                           ["auto", "scroll"].includes(getComputedStyle(scroller).overflowX) &&
                           (scroller.scrollWidth > scroller.clientWidth ||
                            scroller.scrollHeight > scroller.clientHeight) &&
                           scroller.tabIndex < 0)
                       .map((scroller) => scroller.id || scroller.className);
                   const scroller = document.getElementById("table-scroll");
                   scroller.scrollLeft = scroller.scrollWidth;
                   const last = box(document.querySelector("#table thead th:last-child"));
                   const label = box(document.querySelector("#tree .node text"));
                   const { scrollWidth, clientWidth } = document.documentElement;
                   return { spilled, panels, stuck, pageWider: scrollWidth > clientWidth,
                            lastColumn: inside(last, box(scroller)),
                            labelHeight: Math.round(label.height / 3) };
               });
               assert.deepEqual(layout, { spilled: [], panels: [], stuck: [], pageWider: false,
                                          lastColumn: true, labelHeight: layout.labelHeight });
               // The tree's labels keep their size (about 15 px a line), and the tree zooms.
               assert.ok(layout.labelHeight >= 12, `a label line is ${layout.labelHeight} px`);
               const widthOf = () => page.$eval("#tree svg",
                                                (svg) => svg.getBoundingClientRect().width);
               const before = await widthOf();
               await page.click("#zoom-in");
               assert.ok(Math.abs(await widthOf() - before * 1.25) < 1);
           });

        it(`has no accessibility fault of any impact, every text at 4.5:1, at ${width} px`,
           async () => {
            await page.setViewport({ width, height: 900 });
            await page.goto(`${server.url}index.html?text=%20AENT%20ET&step=2`);
            await updated(0, 8);
            await page.evaluate(axeSource);
            const { violations, lowContrast, measured } = await page.evaluate(async () => {
                const results = await window.axe.run(document);
                // axe leaves a text of one character, such as a 0 or 1 badge, undecided, and
                // does not look into SVG: those are measured here, on their own backgrounds.
                const rgb = (colour) => colour.match(/[\d.]+/g).map(Number);
                const luminance = (colour) => {
                    const [r, g, b] = rgb(colour).slice(0, 3).map((value) => {
                        const c = value / 255;
                        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
                    });
                    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
                };
                const contrast = (one, two) => {
                    const [light, dark] = [luminance(one), luminance(two)].sort((a, b) => b - a);
                    return (light + 0.05) / (dark + 0.05);
                };
                const undecided = (results.incomplete.find((rule) => rule.id === "color-contrast")
                    ?.nodes ?? []).map((node) => document.querySelector(node.target[0]))
                    .filter((element) => element !== null)
                    .map((element) => [element, getComputedStyle(element).color,
                                       getComputedStyle(element).backgroundColor])
                    .filter(([, , background]) => (rgb(background)[3] ?? 1) === 1);
                const labels = [...document.querySelectorAll(".tree-view .node")]
                    .map((node) => [node, getComputedStyle(node.querySelector("tspan")).fill,
                                    getComputedStyle(node.querySelector("rect")).fill]);
                return {
                    violations: results.violations
                        .map((violation) => `${violation.id}: ${violation.nodes.map((node) =>
                            node.target.join(" ")).slice(0, 5).join(", ")}`),
                    measured: undecided.length + labels.length,
                    lowContrast: [...undecided, ...labels]
                        .filter(([, ink, paper]) => contrast(ink, paper) < 4.5)
                        .map(([element, ink, paper]) => `${element.className.baseVal ??
                            element.className} ${ink} on ${paper}`),
                };
            });
            assert.deepEqual(violations, []);
            assert.deepEqual(lowContrast, []);
            assert.ok(measured >= 10, `${measured} texts measured`);  // the badges and the labels
        });
    }

    it("shows that it is loading, and says where the page must be opened when it cannot load",
       async () => {
           const held = await chromium.browser.newPage();
           // The source folder, without the programs; its worker comes late, so the loading shows.
           const web = await serve(path.join(sourceRoot, "web"),
                                   { delays: { "/worker.js": 1000 } });
           try {
               await held.goto(`${web.url}index.html`);
               const loading = await held.$eval("#status", (status) =>
                   [status.textContent, status.querySelector(".spinner") !== null]);
               await held.waitForFunction(() =>
                   document.getElementById("status").className === "failure", { timeout: 20000 });
               const failure = await held.$eval("#status", (status) => status.textContent);
               assert.match(loading[0], /Loading the programs/);
               assert.ok(loading[1]);
               assert.match(failure, /could not be loaded.*build\/web\//s);
           } finally {
               await held.close();
               await web.close();
           }
       });

    it("raised no script error in any of the cases", () => {
        assert.deepEqual(scriptErrors, []);
    });
});
