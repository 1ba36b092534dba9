// SPDX-License-Identifier: MIT
// app.js -- the playground page: sends the text to the programs' worker and shows what they
// decided, so that a learner can follow the build, trace every code and decode by hand.
//
// The programs run in a Web Worker (worker.js); this thread only draws. An edit made while a run
// is still going ends that worker and starts a new one, so a long text never holds the page.
// Everything shown comes from the run's record (model.js); the page redoes no step of the coding.
import { drawTrees } from "./draw.js";
import { forestAfter, isLeaf, nameOfSymbol, nodesByName, pathOf, walk } from "./model.js";
import { alignCodes, fixed } from "./views.js";
import { bytesToString } from "./programs.js";

// Typing reruns the programs once the keys pause this long, so that a burst of keys costs one run.
const typingPause = 30;
// Aligning every code of a book would make more elements than a browser lays out quickly, and
// laying out megabytes of text holds the page for a second or more: the panels show a long
// text's beginning, and say so.
const alignedSymbols = 2000;
const shownCharacters = 100000;
// Links carry texts of a few paragraphs; a loaded book would make a link too long to share.
const longestLinkedText = 4000;

const byId = (id) => document.getElementById(id);
const shownName = (name) => (name === "space" ? "the space" : name);
const shownSymbol = (symbol) => (symbol === " " ? "the space" : symbol);
const weightText = (weight) => (Number.isNaN(weight) ? "nan" : fixed(weight));

function note(panel, text) {
    document.querySelector(`[data-note-for="${panel}"]`).textContent = text;
}

function cell(tag, text, className = "") {
    const made = document.createElement(tag);
    made.textContent = text;
    if (className) {
        made.className = className;
    }
    return made;
}

const state = {
    worker: null,
    ready: false,
    busy: false,          // the worker is on a request
    request: 0,           // the latest request's id
    bytes: null,          // the text as loaded from a file, until it is edited; else null
    editedAt: 0,          // when the reader last changed the text or the store
    keyAt: 0,             // when the last key went down in the text box, until its edit
    revision: 0,          // updates shown, for tests and measurements
    shown: null,          // the worker's answer on display
    step: 0,
    wantedStep: null,     // the step of the page's link, for the first answer
    zoom: 1,
    highlight: null,      // the code traced in the tree, or null
    pointerTraced: null,  // the panel where the pointer traced that code, if it did
    handBits: "",
};

// ---- the worker

function loadFailed(reason) {
    const status = byId("status");
    status.replaceChildren(
        "The programs could not be loaded, so nothing can be coded (",
        cell("span", reason, "mono"),
        "). The page must be opened from build/web/ as web/build.sh leaves it, served over HTTP " +
        "(cd build/web && python3 -m http.server --bind 127.0.0.1 8000); web/ itself holds no " +
        "WebAssembly.");
    status.className = "failure";
    document.querySelector("main").setAttribute("aria-busy", "false");
}

function startWorker() {
    const worker = new Worker("worker.js", { type: "module" });
    worker.onmessage = ({ data }) => {
        if (data.type === "ready") {
            state.ready = true;
            state.versions = data.versions;
            if (state.request === 0) {
                run();
            } else {
                send();
            }
        } else if (data.type === "unloadable") {
            loadFailed(data.reason);
        } else if (data.type === "result" && data.id === state.request) {
            state.busy = false;
            show(data);
        }
    };
    // A worker whose module or programs cannot be fetched reports no message, only this.
    worker.onerror = (event) => {
        event.preventDefault();
        loadFailed(event.message || "treecoder.js, tablecoder.js or their .wasm files are missing");
    };
    return worker;
}

function textBytes() {
    return state.bytes ?? new TextEncoder().encode(byId("text").value);
}

function send() {
    state.busy = true;
    state.worker.postMessage({ id: state.request, store: byId("store").value,
                               bytes: textBytes() });
}

// Asks for a run on the text as it stands; a run still going for an older text is ended.
function run() {
    ++state.request;
    showBusy();
    if (!state.ready) {
        return;  // the worker sends what is latest once it has loaded
    }
    if (state.busy) {
        state.worker.terminate();
        state.ready = false;
        state.worker = startWorker();
        return;
    }
    send();
}

function showBusy() {
    if (byId("status").className === "failure") {
        return;
    }
    document.querySelector("main").setAttribute("aria-busy", "true");
    byId("status").replaceChildren(cell("span", "", "spinner"),
        state.ready || state.shown ? "Coding the text…" : "Loading the programs…");
    byId("status").firstChild.setAttribute("aria-hidden", "true");
}

// ---- the answer on display

function show(answer) {
    state.shown = answer;
    const current = answer.record.value ?? null;
    const merges = current?.merges.length ?? 0;
    const step = state.wantedStep ?? merges;
    state.wantedStep = null;
    state.step = Math.min(Math.max(step, 0), merges);
    state.highlight = null;
    state.handBits = "";
    note("table", answer.table.missing ?? "");
    note("encoded", answer.results.missing ?? "");
    note("tree", answer.record.missing ?? "");
    note("summary", answer.record.missing ?? "");
    showTable(answer.table.value ?? null);
    showEncoded(answer.results.value ?? null, answer.table.value ?? null);
    showBuild();
    showLetters(current);
    showSummary(current);
    showCompare(answer);
    showHand();
    // The time the reader waited is from the edit to the panels on the screen: the next frame.
    requestAnimationFrame(() => setTimeout(() => {
        if (state.shown !== answer) {
            return;
        }
        const waited = performance.now() - state.editedAt;
        const { bytes } = answer;
        const version = state.versions?.[answer.store] ?? answer.store;
        document.querySelector("main").setAttribute("aria-busy", "false");
        byId("status").className = "";
        byId("status").textContent =
            `${version}: ${bytes} bytes, shown ${waited.toFixed(0)} ms after the edit.`;
        document.body.dataset.bytes = bytes;
        document.body.dataset.waitedMs = waited.toFixed(1);
        document.body.dataset.runMs = answer.runMs.toFixed(1);
        document.body.dataset.revision = ++state.revision;
        shareLink();
    }, 0));
}

const record = () => state.shown?.record.value ?? null;

// ---- the table

function showTable(table) {
    const head = byId("table").tHead;
    const body = byId("table").tBodies[0];
    head.replaceChildren();
    body.replaceChildren();
    byId("rate").textContent = "";
    if (table === null) {
        return;
    }
    const titles = document.createElement("tr");
    titles.append(...table.header.map((title) => {
        const th = cell("th", title);
        th.scope = "col";
        return th;
    }));
    head.append(titles);
    table.rows.forEach((row, index) => {
        const tr = document.createElement("tr");
        // The space's cell holds the space itself; the style sheet makes it visible.
        tr.append(...row.map((text, column) =>
            cell("td", text, column === 0 && text === " " ? "space" : "")));
        tr.tabIndex = index === 0 ? 0 : -1;
        tr.dataset.symbol = row[0];
        tr.dataset.code = row.at(-1);
        body.append(tr);
    });
    byId("rate").textContent = table.rate;
}

function traceRow(row, pointerIn = null) {
    const { symbol, code } = row.dataset;
    traceCode(code, `${shownSymbol(symbol)}, code ${code || "(empty)"}`, pointerIn);
}

// ---- the build: the forest of the step, and the step explained

function describeHuffman(node) {
    // A leaf's code is the path to it, spelt by the edges and traced on demand: the boxes stay
    // narrow enough for a whole tree of 27 leaves to be read on a laptop.
    const lines = [node.name, `count ${node.count}`, weightText(node.weight)];
    const code = isLeaf(node) ? `, code ${node.code || "(empty)"}` : "";
    return {
        key: node.name, lines, leaf: isLeaf(node),
        children: isLeaf(node) ? [null, null] : [node.zero, node.one],
        title: `${shownName(node.name)}: count ${node.count}, weight ${node.weight}${code}`,
    };
}

function showBuild() {
    const current = record();
    const merges = current?.merges.length ?? 0;
    const slider = byId("step");
    slider.max = merges;
    slider.value = state.step;
    // Disabled buttons would drop the focus to the page; these only say they do nothing.
    byId("previous").setAttribute("aria-disabled", String(state.step === 0));
    byId("next").setAttribute("aria-disabled", String(state.step === merges));
    byId("position").textContent = current === null ? ""
        : state.step === 0 ? `Start: the leaves (${merges} merge${merges === 1 ? "" : "s"} to come)`
        : state.step === merges ? `Merge ${state.step} of ${merges}: the final tree`
        : `Merge ${state.step} of ${merges}`;
    drawForest(current);
    explainStep(current);
}

function drawForest(current) {
    const view = byId("tree");
    view.replaceChildren();
    if (current === null || current.tree === null) {
        if (current !== null) {
            view.append(cell("p", "No symbol, so no tree.", "outcome"));
        }
        return;
    }
    const roots = forestAfter(current, state.step);
    const { svg, width } = drawTrees(roots, describeHuffman);
    svg.dataset.width = width;
    view.append(svg);
    if (state.step > 0) {
        const merge = current.merges[state.step - 1];
        for (const name of [merge.zero.name, merge.one.name]) {
            svg.querySelector(`.node[data-name="${CSS.escape(name)}"]`)?.classList.add("joins");
        }
        svg.querySelector(`.node[data-name="${CSS.escape(merge.parent.name)}"]`)
            ?.classList.add("parent");
    }
    // The leaves take the focus in turn (one tab stop, the arrows between them).
    const leaves = [...svg.querySelectorAll(".node.leaf")];
    leaves.forEach((leaf, index) => {
        leaf.setAttribute("tabindex", index === 0 ? "0" : "-1");
        leaf.setAttribute("role", "button");
    });
    applyZoom();
    paintHighlight();
    // On a narrow screen the forest is wider than the view: the merge of the step is shown.
    centreOn(view, svg.querySelector(".node.parent") ?? svg.querySelector(".node"));
}

// Scrolls `view` sideways so that `node` stands in its middle. It measures the page, so it waits
// for the next frame, when every panel of an update has been built and is laid out once.
function centreOn(view, node) {
    requestAnimationFrame(() => {
        if (node !== null && node.isConnected) {
            const box = node.getBoundingClientRect();
            const frame = view.getBoundingClientRect();
            view.scrollLeft += box.left + box.width / 2 - (frame.left + frame.width / 2);
        }
    });
}

function applyZoom() {
    for (const svg of document.querySelectorAll(".tree-view svg")) {
        const width = Number(svg.getAttribute("width"));
        svg.style.width = `${width * state.zoom}px`;
        svg.style.height = "auto";
    }
}

function entryList(entries, { marks = new Map(), ties = new Set(), doubles = new Set() } = {}) {
    const list = document.createElement("ol");
    list.className = "entries";
    for (const entry of entries) {
        const item = document.createElement("li");
        item.dataset.name = entry.name;
        if (marks.has(entry.name)) {
            item.dataset.bit = marks.get(entry.name);
            item.classList.add("joins");
        }
        if (ties.has(entry.name)) {
            item.classList.add("tie");
        }
        if (doubles.has(entry.name)) {
            item.classList.add("doubled");  // its weight is shown in full, with a star
        }
        if (item.dataset.bit !== undefined) {
            item.append(cell("span", item.dataset.bit, "bit"), " ");
        }
        const weight = doubles.has(entry.name) ? `${entry.weight}*` : weightText(entry.weight);
        item.append(cell("span", entry.name, "name"), " ", cell("span", `×${entry.count}`, "count"),
                    " ", cell("span", weight, "weight"));
        list.append(item);
    }
    return list;
}

// The names of entries whose count another entry of the list shares.
function tiedNames(entries) {
    const seen = new Map();
    for (const entry of entries) {
        seen.set(entry.count, (seen.get(entry.count) ?? 0) + 1);
    }
    return new Set(entries.filter((entry) => seen.get(entry.count) > 1).map((entry) => entry.name));
}

function tieGroups(entries) {
    const groups = new Map();
    for (const entry of entries) {
        groups.set(entry.count, [...(groups.get(entry.count) ?? []), shownName(entry.name)]);
    }
    return [...groups].filter(([, names]) => names.length > 1)
        .map(([count, names]) => `${names.join(", ")} (count ${count} each)`);
}

const sortRule = "Before every merge the live entries are sorted heaviest first by an exchange " +
    "sort that swaps two entries only when the later one is strictly heavier, so entries of " +
    "equal weight keep whatever order the swaps leave them in; the last entry then becomes the " +
    "0 child, the one before it the 1 child, and their parent goes to the end of the list.";

function explainStep(current) {
    const panel = byId("trace");
    panel.replaceChildren();
    if (current === null) {
        return;
    }
    if (state.step === 0) {
        const origin = current.program === "tablecoder"
            ? "tablecoder starts from its table's order: the space, then A to Z, every symbol " +
              "present or not."
            : "treecoder starts from its search tree of letters, read in pre-order (see the " +
              "search tree below).";
        panel.append(cell("h3", "The leaves in their starting order"),
                     current.start.length > 0
                         ? entryList(current.start, { ties: tiedNames(current.start) })
                                              : cell("p", "No symbol was counted."),
                     cell("p", origin));
        return;
    }
    const merge = current.merges[state.step - 1];
    const ties = tiedNames(merge.sorted);
    const doubles = new Set(merge.decidedByDoubles);
    const marks = new Map([[merge.zero.name, "0"], [merge.one.name, "1"]]);
    panel.append(cell("h3", "The list before the sort"),
                 entryList(merge.before, { ties, doubles }),
                 cell("h3", "After the sort, heaviest first"),
                 entryList(merge.sorted, { marks, ties, doubles }),
                 // The list ends with the 1 child before the 0 child; the tree draws 0 left.
                 cell("h3", "The two that join, as the tree draws them"),
                 entryList([merge.zero, merge.one], { marks, ties, doubles }),
                 cell("p", `${shownName(merge.zero.name)} (0) and ${shownName(merge.one.name)} ` +
                           `(1) join into ${merge.parent.name}, count ${merge.parent.count}, ` +
                           `weight ${weightText(merge.parent.weight)}.`, "outcome"));
    const groups = tieGroups(merge.sorted);
    panel.append(cell("p", groups.length > 0 ? `Equal counts (marked with a dashed border): ` +
                                               `${groups.join("; ")}.`
                                             : "No two entries have the same count here.",
                      "ties"),
                 cell("p", sortRule, "rule"));
    if (merge.disagreements.length > 0) {
        const total = current.total;
        const pairs = merge.disagreements.map(({ first, second }) =>
            `${shownName(first.name)} (${first.count}/${total}, weight ${first.weight}) stands ` +
            `before ${shownName(second.name)} (${second.count}/${total}, weight ${second.weight})`);
        panel.append(cell("p", "Only the doubles decide this order (the starred entries): " +
                               `${pairs.join("; ")}. ` +
                               "The counts would tie or go the other way; a parent weighs the " +
                               "sum of its children's doubles, which can miss the double of its " +
                               "exact fraction by the last bit.", "doubles"));
    }
}

function moveStep(to) {
    const merges = record()?.merges.length ?? 0;
    const step = Math.min(Math.max(to, 0), merges);
    if (step === state.step) {
        return;
    }
    state.step = step;
    showBuild();
    shareLink();
}

// ---- codes traced in the tree

// Sets apart the path of `code` from the root in the tree; null clears it. `pointerIn` names the
// panel whose code the pointer traced, so that leaving that panel clears it again.
function traceCode(code, info = "", pointerIn = null) {
    state.highlight = code;
    state.pointerTraced = code === null ? null : pointerIn;
    paintHighlight();
    if (info) {
        byId("code-info").textContent = info;
    }
}

function paintHighlight() {
    const svg = byId("tree").querySelector("svg");
    if (svg === null) {
        return;
    }
    for (const marked of svg.querySelectorAll(".on-path, .at")) {
        marked.classList.remove("on-path", "at");
    }
    const current = record();
    let names = [];
    let at = null;
    if (state.highlight !== null && current?.tree) {
        names = pathOf(current.tree, state.highlight).map((node) => node.name);
    } else if (state.handBits !== "" && current?.tree) {
        const reached = walk(current.tree, state.handBits);
        names = pathOf(current.tree, reached.path).map((node) => node.name);
        at = reached.at.name;
    }
    names.forEach((name, index) => {
        svg.querySelector(`.node[data-name="${CSS.escape(name)}"]`)?.classList.add("on-path");
        if (index > 0) {
            svg.querySelector(`.edge[data-from="${CSS.escape(names[index - 1])}"]` +
                              `[data-to="${CSS.escape(name)}"]`)?.classList.add("on-path");
        }
    });
    if (at !== null) {
        svg.querySelector(`.node[data-name="${CSS.escape(at)}"]`)?.classList.add("at");
    }
}

// ---- the encoded text, aligned

const aligned = { pieces: [], current: -1 };

function showEncoded(results, table) {
    const encoded = byId("encoded");
    const decoded = byId("decoded");
    byId("code-info").textContent = "";
    aligned.current = -1;
    encoded.replaceChildren();
    decoded.textContent = results?.decoded.slice(0, shownCharacters) ?? "";
    if (results !== null && results.decoded.length > shownCharacters) {
        decoded.append(cell("p", `… and ${results.decoded.length - shownCharacters} ` +
                                 "more symbols, not shown.", "note"));
    }
    if (results === null) {
        aligned.pieces = [];
        return;
    }
    const { pieces, end } = table === null ? { pieces: [], end: 0 }
        : alignCodes(results.encoded, results.decoded, table, alignedSymbols);
    aligned.pieces = pieces;
    const fragment = document.createDocumentFragment();
    pieces.forEach((piece, index) => {
        const symbol = document.createElement("span");
        symbol.className = "sym";
        symbol.dataset.index = index;
        symbol.append(cell("span", piece.letter === " " ? "␣" : piece.letter, "letter"),
                      cell("span", piece.code, "code"));
        fragment.append(symbol);
    });
    if (end < results.encoded.length) {
        const rest = results.encoded.length - end;
        fragment.append(cell("span", results.encoded.slice(end, end + shownCharacters), "rest"));
        note("encoded", `The first ${pieces.length} symbols are set apart; the rest of the ` +
                        "encoded text follows as the program printed it" +
                        (rest > shownCharacters ? `, its first ${shownCharacters} of ${rest} ` +
                                                  "bits." : "."));
    }
    encoded.append(fragment);
}

function markSymbol(index, { scroll = false, pointerIn = null } = {}) {
    const piece = aligned.pieces[index];
    if (piece === undefined) {
        return;
    }
    byId("encoded").querySelector(".sym.current")?.classList.remove("current");
    const symbol = byId("encoded").children[index];
    symbol.classList.add("current");
    aligned.current = index;
    if (scroll) {
        symbol.scrollIntoView({ block: "nearest" });
    }
    traceCode(piece.code, `Symbol ${index + 1}: ${shownSymbol(piece.letter)}, coded ${piece.code}`,
              pointerIn);
}

// ---- treecoder's letter search tree

function showLetters(current) {
    const text = byId("letters-text");
    const drawing = byId("letters-drawing");
    text.replaceChildren();
    drawing.replaceChildren();
    const letters = current?.letters ?? null;
    if (current === null) {
        return;
    }
    if (letters === null || letters.tree === null) {
        text.append(cell("p", current.program === "tablecoder"
            ? "tablecoder keeps its counts in a fixed table of 27 rows, the space then A to Z, " +
              "so its build starts from that order. Choose treecoder to see its search tree."
            : "No symbol was counted, so the search tree is empty."));
        drawing.hidden = true;
        return;
    }
    drawing.hidden = false;
    const preorder = [];
    const visit = (node) => {
        if (node !== null) {
            preorder.push(node.name);
            visit(node.left);
            visit(node.right);
        }
    };
    visit(letters.tree);
    text.append(
        cell("p", "treecoder adds a node for each symbol the first time it meets it: a symbol " +
                  "goes left of a node with a later letter and right of an earlier one (the " +
                  "space comes before A)."),
        cell("p", "Order of first appearance in the text: " +
                  `${[...letters.firstSeen].map((symbol) => nameOfSymbol(symbol)).join(", ")}`,
             "first-seen"),
        cell("p", `Starting order of the build (the tree in pre-order): ${preorder.join(", ")}`,
             "start-order"));
    const { svg } = drawTrees([letters.tree], (node) => ({
        key: node.name, lines: [node.name, `count ${node.count}`], leaf: true,
        children: [node.left, node.right], title: `${shownName(node.name)}: count ${node.count}`,
    }), { inOrder: true, edgeLabels: ["L", "R"] });
    drawing.append(svg);
    applyZoom();
    centreOn(drawing, svg.querySelector(".node"));
}

// ---- the summary explained

// The figures of --summary by their names in the JSON: the label and the form of the text view.
const perSymbol = (value) => `${fixed(value)} bits per symbol`;
const figureForms = {
    characters_read: ["Characters read", String],
    symbols_counted: ["Symbols counted", String],
    uncounted_as_space: ["Characters encoded as a space without being counted", String],
    left_out: ["Characters left out (no code)", String],
    encoded_bits: ["Encoded bits", String],
    distinct_symbols: ["Distinct symbols", String],
    entropy: ["Entropy", perSymbol],
    average_code_length: ["Average code length", perSymbol],
    efficiency: ["Efficiency", (value) => `${fixed(value, 2)}%`],
    redundancy: ["Redundancy", perSymbol],
    fixed_length_code: ["Fixed-length code", (value) => `${value} bits per symbol`],
    kraft_sum: ["Kraft sum", (value) => fixed(value)],
    merges_decided_by_doubles: ["Merges ordered by the doubles alone", String],
};

// A figure as the text view prints it; null, a figure without a value, is "n/a".
function printedFigure(name, value) {
    const form = figureForms[name]?.[1] ?? String;
    return value === null ? "n/a" : form(value);
}

// The formula of each figure and its numbers filled in from the table and the other figures.
function explanations(current) {
    const { figures, accounting } = current.summary;
    const rows = current.table.filter((row) => row.count > 0);
    const total = rows.reduce((sum, row) => sum + row.count, 0);
    const bits = rows.reduce((sum, row) => sum + row.count * row.code.length, 0);
    const entropy = rows.reduce((sum, { count }) => sum + count / total * Math.log2(total / count),
                                0);
    const average = total === 0 ? NaN : bits / total;
    // A long sum shows its first five terms.
    const plus = (terms) => (terms.length > 6 ? [...terms.slice(0, 5), "…"] : terms).join(" + ");
    const entropyTerms = plus(rows.map(({ count }) => `${count}/${total}·log₂(${total}/${count})`));
    const lengthTerms = plus(rows.map((row) => `${row.count}·${row.code.length}`));
    // Every row of the table has a leaf, the one leaf of a one-symbol tree with the empty code.
    const kraft = current.table.reduce((kraftSum, row) => kraftSum + 2 ** -row.code.length, 0);
    const kraftTerms = plus(current.table.map((row) => `2^−${row.code.length}`)) || "nothing";
    const doubled = current.merges.filter((merge) => merge.decidedByDoubles.length > 0);
    const none = "no symbol was counted";
    const counted = (text) => (total === 0 ? none : text);
    return {
        characters_read: ["every byte of the input, whatever it is", `${figures.characters_read}`],
        symbols_counted: ["N = the sum of the counts",
                          `${plus(rows.map((row) => row.count)) || "0"} = ${total}`],
        uncounted_as_space: ["characters the count skips (line ends, digits, other marks) and " +
                             "the encoder codes with the space's code",
                             `${figures.characters_read} read − ${total} counted − ` +
                             `${figures.left_out} left out = ${figures.uncounted_as_space}`],
        left_out: ["those characters when the space has no code (treecoder on a text without " +
                   "a space): nothing is written for them", `${figures.left_out}`],
        encoded_bits: ["Σ count · code length + uncounted · length of the space's code",
                       accounting === null ? ""
                           : `${accounting.counted_bits} + ${accounting.uncounted} · ` +
                             `${accounting.space_code_length ?? 0} = ${accounting.encoded_bits}`],
        distinct_symbols: ["D = the symbols with a count above 0", `${rows.length}`],
        entropy: ["H = Σ p · log₂(1/p), p = count / N",
                  counted(`${entropyTerms} = ${fixed(entropy)}`)],
        average_code_length: ["L = Σ count · code length / N",
                              counted(`(${lengthTerms}) / ${total} = ${bits} / ${total} = ` +
                                      fixed(average))],
        efficiency: ["H / L, in percent",
                     average > 0 ? `${fixed(entropy)} / ${fixed(average)} = ` +
                                   `${fixed(100 * entropy / average, 2)}%`
                                 : "L is 0: no figure"],
        redundancy: ["L − H", counted(`${fixed(average)} − ${fixed(entropy)} = ` +
                                      fixed(average - entropy))],
        fixed_length_code: ["⌈log₂ D⌉ bits, the fewest that tell D symbols apart",
                            counted(`⌈log₂ ${rows.length}⌉ = ` +
                                    `${Math.ceil(Math.log2(rows.length))}`)],
        kraft_sum: ["Σ 2^−(code length) over the leaves of the tree",
                    `${kraftTerms} = ${fixed(kraft)}`],
        merges_decided_by_doubles: [
            "merges whose sort the exact counts would order otherwise",
            `${doubled.map((merge) => `merge ${merge.step}`).join(", ") || "no merge"} = ` +
            `${doubled.length}`],
    };
}

function headRow(titles) {
    const head = document.createElement("thead");
    const row = document.createElement("tr");
    for (const title of titles) {
        const th = cell("th", title);
        th.scope = "col";
        row.append(th);
    }
    head.append(row);
    return head;
}

function showSummary(current) {
    const body = byId("summary").tBodies[0];
    const accounting = byId("accounting");
    body.replaceChildren();
    accounting.replaceChildren();
    if (current === null) {
        return;
    }
    const explained = explanations(current);
    for (const [name, value] of Object.entries(current.summary.figures)) {
        const [formula, numbers] = explained[name] ?? ["", ""];
        const tr = document.createElement("tr");
        const title = cell("th", figureForms[name]?.[0] ?? name.replace(/_/g, " "));
        title.scope = "row";
        const cells = [cell("td", formula), cell("td", numbers, "mono"),
                       cell("td", printedFigure(name, value), "mono")];
        ["Formula", "With this text's numbers", "Printed"].forEach((label, index) => {
            cells[index].dataset.label = label;
        });
        tr.append(title, ...cells);
        body.append(tr);
    }
    // Each symbol's bits, then the program's own sum and the rate that comes of it.
    const tbody = document.createElement("tbody");
    for (const row of current.table.filter((entry) => entry.count > 0)) {
        const tr = document.createElement("tr");
        tr.append(cell("td", nameOfSymbol(row.symbol)), cell("td", String(row.count)),
                  cell("td", row.code || "(empty)", "mono"),
                  cell("td", `${row.count} × ${row.code.length} = ${row.count * row.code.length}`));
        tbody.append(tr);
    }
    const foot = document.createElement("tfoot");
    const line = (label, text) => {
        const tr = document.createElement("tr");
        const th = cell("th", label);
        th.scope = "row";
        th.colSpan = 3;
        tr.append(th, cell("td", text));
        foot.append(tr);
    };
    const sums = current.summary.accounting;
    const read = current.summary.figures.characters_read;
    if (sums !== null) {
        line("Bits of the symbols counted, Σ count × code length", String(sums.counted_bits));
        line("Bits of the characters coded as a space without being counted",
             sums.space_code_length === null
                 ? `${sums.uncounted} × nothing: the space has no code, so they are left out`
                 : `${sums.uncounted} × ${sums.space_code_length} = ` +
                   `${sums.uncounted * sums.space_code_length}`);
        line("Encoded bits, one character each in the encoded file",
             `${sums.encoded_bits}${sums.balances ? "" : " (the text changed while it was read)"}`);
        line("Plain bits, 8 per character read", `8 × ${read} = ${8 * read}`);
        line("Compression rate = 100 − 100 × encoded / plain",
             read === 0 ? "no character read: 0" :
             `100 − 100 × ${sums.encoded_bits} / ${8 * read} = ` +
             `${fixed(100 - 100 * sums.encoded_bits / (8 * read))}`);
    }
    accounting.append(headRow(["Symbol", "Count", "Code", "Bits"]), tbody, foot);
}

// ---- both stores side by side

function averageOf(current) {
    const value = current.summary.figures.average_code_length;
    return value === undefined ? "" : printedFigure("average_code_length", value);
}

function showCompare(answer) {
    const table = byId("compare");
    table.replaceChildren();
    byId("compare-why").textContent = "";
    const mine = answer.record.value ?? null;
    const other = answer.other.value ?? null;
    if (mine === null || other === null) {
        table.append(cell("caption", "The other program could not be run: " +
                                     `${answer.other.missing ?? answer.record.missing}`));
        return;
    }
    const [tree, fixedTable] = answer.store === "tree" ? [mine, other] : [other, mine];
    const codeIn = (current) => new Map(current.table.map((row) => [row.symbol, row]));
    const treeCodes = codeIn(tree);
    const tableCodes = codeIn(fixedTable);
    const head = document.createElement("tr");
    for (const title of ["Symbol", "Count", "treecoder's code", "tablecoder's code"]) {
        const th = cell("th", title);
        th.scope = "col";
        head.append(th);
    }
    const thead = document.createElement("thead");
    thead.append(head);
    const tbody = document.createElement("tbody");
    for (const row of fixedTable.table) {
        const tr = document.createElement("tr");
        tr.append(cell("td", nameOfSymbol(row.symbol)), cell("td", String(row.count)),
                  cell("td", treeCodes.get(row.symbol)?.code ?? "(no leaf)", "mono"),
                  cell("td", tableCodes.get(row.symbol).code, "mono"));
        tbody.append(tr);
    }
    const foot = document.createElement("tfoot");
    const average = document.createElement("tr");
    const th = cell("th", "Average code length");
    th.scope = "row";
    th.colSpan = 2;
    average.append(th, cell("td", averageOf(tree), "mono"),
                   cell("td", averageOf(fixedTable), "mono"));
    foot.append(average);
    table.append(thead, tbody, foot);
    const absent = fixedTable.table.filter((row) => row.count === 0).length;
    const averages = `Average code length: treecoder ${averageOf(tree) || "n/a"}, tablecoder ` +
        `${averageOf(fixedTable) || "n/a"}. `;
    byId("compare-why").textContent = averages + (absent === 0
        ? "Every symbol occurs in this text, so both programs build their tree over the same 27 " +
          "leaves; only the starting order, and so the ties, can make their codes differ."
        : `treecoder's tree has a leaf only for the ${fixedTable.table.length - absent} symbols ` +
          `that occur. tablecoder's has all 27: the ${absent} that do not occur weigh 0, but ` +
          "their leaves must hang somewhere, and as the lightest entries they are merged first " +
          "and sit below the rarest letters, pushing those one or more levels deeper. On a " +
          "short text, where few symbols occur, that makes tablecoder's average code longer.");
}

// ---- decoding by hand

function showHand() {
    const current = record();
    const tree = current?.tree ?? null;
    const reached = walk(tree, state.handBits);
    byId("hand-bits").textContent = state.handBits || "(none yet)";
    byId("hand-output").textContent = reached.decoded.replace(/ /g, "␣");
    byId("hand-output").dataset.text = reached.decoded;
    let at;
    let end = "";
    if (tree === null) {
        at = "There is no tree to walk: the text has no symbol.";
    } else if (isLeaf(tree)) {
        at = `The tree is one leaf, ${shownSymbol(tree.symbol)}, whose code is empty: no bit ` +
             "leads anywhere.";
        if (reached.stuck) {
            end = "These bits decode to nothing in a tree of one leaf.";
        }
    } else if (!reached.inside) {
        at = state.handBits === "" ? "At the root. Enter the first bit."
            : `Wrote ${shownSymbol(reached.decoded.at(-1))} at its leaf; back at the root.`;
    } else {
        const node = reached.at;
        at = `At ${node.name}, reached by ${reached.path} from the root: 0 leads to ` +
             `${shownName(node.zero.name)}, 1 to ${shownName(node.one.name)}.`;
        end = `The bits end inside a code: ${reached.path} leads to ${node.name}, an inner ` +
              "node, not to a letter, so the last symbol is not complete.";
    }
    byId("hand-at").textContent = at;
    byId("hand-end").textContent = end;
    paintHighlight();
}

function enterBit(bit) {
    const current = record();
    if (current?.tree === null || current === null) {
        return;
    }
    if (state.handBits === "" && state.step !== current.merges.length) {
        moveStep(current.merges.length);  // the walk goes down the final tree
    }
    state.highlight = null;
    state.handBits += bit;
    showHand();
}

// ---- the link, the zoom and the wiring

function shareLink() {
    const share = byId("share");
    share.hidden = state.bytes !== null || byId("text").value.length > longestLinkedText;
    if (share.hidden) {
        share.href = "";
        return;
    }
    const link = new URL(window.location.href);
    link.search = "";
    link.searchParams.set("store", byId("store").value);
    link.searchParams.set("text", byId("text").value);
    link.searchParams.set("step", String(state.step));
    share.href = link.href;
}

// The reader waits from the key, not from the input event: on a long text the browser's update
// of the box comes between the two. Event times are on the clock of performance.now().
function edited(event = null) {
    const key = state.keyAt;
    state.keyAt = 0;
    state.editedAt = key > 0 && performance.now() - key < 2000 ? key
        : event?.timeStamp ?? performance.now();
}

function wire() {
    let pause = 0;
    byId("text").addEventListener("keydown", (event) => {
        state.keyAt = event.timeStamp;
    });
    byId("text").addEventListener("input", (event) => {
        edited(event);
        state.bytes = null;
        clearTimeout(pause);
        pause = setTimeout(run, typingPause);
    });
    byId("store").addEventListener("change", () => {
        edited();
        run();
    });
    byId("load").addEventListener("click", () => byId("file").click());
    byId("file").addEventListener("change", async () => {
        const file = byId("file").files[0];
        if (file === undefined) {
            return;
        }
        edited();
        // The programs get the file's bytes as they are; the box shows them as UTF-8 where they
        // are that, else one character per byte.
        const bytes = new Uint8Array(await file.arrayBuffer());
        let text;
        try {
            text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
        } catch {
            text = bytesToString(bytes);
        }
        byId("text").value = text;
        state.bytes = bytes;
        byId("file").value = "";
        run();
    });

    // The steps: buttons, slider and keys on the tree.
    const pressed = (id, action) => byId(id).addEventListener("click", () => {
        if (byId(id).getAttribute("aria-disabled") !== "true") {
            action();
        }
    });
    pressed("previous", () => moveStep(state.step - 1));
    pressed("next", () => moveStep(state.step + 1));
    byId("step").addEventListener("input", () => moveStep(Number(byId("step").value)));
    byId("tree").addEventListener("keydown", (event) => {
        const merges = record()?.merges.length ?? 0;
        const moves = { PageUp: state.step - 1, PageDown: state.step + 1 };
        if (event.target === byId("tree") && (event.key === "Home" || event.key === "End")) {
            moves[event.key] = event.key === "Home" ? 0 : merges;
        }
        if (event.key in moves) {
            event.preventDefault();
            moveStep(moves[event.key]);
            return;
        }
        const leaf = event.target.closest?.(".node.leaf");
        if (leaf && (event.key === "ArrowLeft" || event.key === "ArrowRight")) {
            event.preventDefault();
            const leaves = [...byId("tree").querySelectorAll(".node.leaf")];
            const next = leaves[leaves.indexOf(leaf) + (event.key === "ArrowLeft" ? -1 : 1)];
            if (next) {
                leaf.setAttribute("tabindex", "-1");
                next.setAttribute("tabindex", "0");
                next.focus();
            }
        }
    });
    const leafCode = (leaf) => nodesByName(record()?.tree).get(leaf.dataset.name)?.code ?? "";
    const traceLeaf = (event) => {
        const leaf = event.target.closest?.(".node.leaf");
        if (leaf) {
            const code = leafCode(leaf);
            traceCode(code, `${shownName(leaf.dataset.name)}, code ${code || "(empty)"}`,
                      event.type === "mouseover" ? "tree" : null);
        }
    };
    byId("tree").addEventListener("mouseover", traceLeaf);
    byId("tree").addEventListener("focusin", traceLeaf);
    // Once the pointer leaves what it traced, the tree shows the hand decode's walk again.
    for (const id of ["tree", "table", "encoded"]) {
        byId(id).addEventListener("mouseleave", () => {
            if (state.pointerTraced === id) {
                traceCode(null);
            }
        });
    }

    // Zoom and pan.
    const zoomBy = (factor) => {
        state.zoom = Math.min(Math.max(state.zoom * factor, 0.25), 4);
        applyZoom();
    };
    byId("zoom-in").addEventListener("click", () => zoomBy(1.25));
    byId("zoom-out").addEventListener("click", () => zoomBy(0.8));
    byId("zoom-fit").addEventListener("click", () => {
        const svg = byId("tree").querySelector("svg");
        if (svg !== null) {
            const width = Number(svg.getAttribute("width"));
            state.zoom = Math.min(1, (byId("tree").clientWidth - 8) / width);
            applyZoom();
        }
    });
    for (const view of document.querySelectorAll(".tree-view")) {
        let drag = null;
        view.addEventListener("pointerdown", (event) => {
            if (event.pointerType === "mouse" && event.button === 0) {
                drag = { x: event.clientX, y: event.clientY, left: view.scrollLeft,
                         top: view.scrollTop };
            }
        });
        view.addEventListener("pointermove", (event) => {
            if (drag !== null) {
                view.scrollLeft = drag.left - (event.clientX - drag.x);
                view.scrollTop = drag.top - (event.clientY - drag.y);
            }
        });
        for (const end of ["pointerup", "pointerleave"]) {
            view.addEventListener(end, () => { drag = null; });
        }
    }

    // The table's rows.
    const body = byId("table").tBodies[0];
    body.addEventListener("mouseover", (event) => {
        const row = event.target.closest("tr");
        if (row) {
            traceRow(row, "table");
        }
    });
    body.addEventListener("focusin", (event) => traceRow(event.target.closest("tr")));
    body.addEventListener("keydown", (event) => {
        const row = event.target.closest("tr");
        const next = event.key === "ArrowDown" ? row?.nextElementSibling
            : event.key === "ArrowUp" ? row?.previousElementSibling : null;
        if (next) {
            event.preventDefault();
            row.tabIndex = -1;
            next.tabIndex = 0;
            next.focus();
        }
    });

    // The encoded text's codes.
    byId("encoded").addEventListener("mouseover", (event) => {
        const symbol = event.target.closest(".sym");
        if (symbol) {
            markSymbol(Number(symbol.dataset.index), { pointerIn: "encoded" });
        }
    });
    byId("encoded").addEventListener("keydown", (event) => {
        const last = aligned.pieces.length - 1;
        const current = aligned.current;
        const moves = { ArrowRight: current + 1, ArrowLeft: current - 1, Home: 0, End: last };
        if (!(event.key in moves) || last < 0) {
            return;
        }
        event.preventDefault();
        markSymbol(Math.min(Math.max(moves[event.key], 0), last), { scroll: true });
    });

    // Decoding by hand.
    pressed("bit-0", () => enterBit("0"));
    pressed("bit-1", () => enterBit("1"));
    pressed("bit-back", () => {
        state.handBits = state.handBits.slice(0, -1);
        showHand();
    });
    pressed("bit-clear", () => {
        state.handBits = "";
        showHand();
    });
    byId("hand").addEventListener("keydown", (event) => {
        if (event.key === "0" || event.key === "1") {
            event.preventDefault();
            enterBit(event.key);
        } else if (event.key === "Backspace") {
            event.preventDefault();
            state.handBits = state.handBits.slice(0, -1);
            showHand();
        }
    });
}

function start() {
    const query = new URLSearchParams(window.location.search);
    if (query.get("store") === "table" || query.get("store") === "tree") {
        byId("store").value = query.get("store");
    }
    if (query.has("text")) {
        byId("text").value = query.get("text");
    }
    if (/^\d+$/.test(query.get("step") ?? "")) {
        state.wantedStep = Number(query.get("step"));
    }
    wire();
    edited();
    state.request = 0;
    state.worker = startWorker();
}

start();
