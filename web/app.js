// app.js -- the playground page: runs the chosen program on the text and shows what it prints.
//
// Every change of the text or of the store runs the program again, once for each piece (the
// table, the coded and decoded text, and each view that the program has), and redraws the
// panels from those outputs. A piece that fails or that the program does not offer leaves its
// panel empty with a note; the others still show.
import createTreecoder from "./treecoder.js";
import createTablecoder from "./tablecoder.js";
import { loadProgram, inputName, encodedName, bytesToString } from "./programs.js";
import * as views from "./views.js";

// How each piece is asked of a program: the arguments of its run. A view listed under `needs`
// exists only in programs whose help names that option. The progress display is turned off outright: it
// would draw from a thread of its own, and the programs are built for the page without threads.
const pieces = {
    table: { args: ["-q", "-a1", "--no-progress", inputName],
             parse: views.parseTable },
    results: {
        args: ["-q", "-a2", "-y", "--no-progress", "-o", encodedName, inputName],
        parse: views.parseResults,
    },
    trace: { args: ["--trace", "--no-progress", inputName], needs: "--trace",
             parse: views.parseTrace },
    tree: { args: ["--tree=dot", "--no-progress", inputName], needs: "--tree",
            parse: views.parseDot },
    summary: { args: ["--summary", "--no-progress", inputName], needs: "--summary",
               parse: views.parseSummary },
};

// Typing reruns the program once the keys pause this long, so that a burst of keys costs one
// run and the panels still follow within 100 ms.
const typingPause = 30;

const byId = (id) => document.getElementById(id);

function note(panel, text) {
    document.querySelector(`[data-note-for="${panel}"]`).textContent = text;
}

// Runs one piece on `program` and gives back what its parser made of the output, or a reason.
function ask(program, name, text) {
    const piece = pieces[name];
    if (piece.needs && !program.has[piece.needs.slice(2)]) {
        return { missing: `${program.name} has no ${piece.needs} option yet.` };
    }
    const run = program.run(piece.args, text);
    if (run.status !== 0) {
        return { missing: `${program.name} ${piece.args.join(" ")} failed: ${run.stderr}` };
    }
    const parsed = piece.parse(run.stdout);
    return parsed === null ? { missing: `The output of ${program.name} was not understood.` }
                           : { value: parsed };
}

function cell(tag, text, className = "") {
    const element = document.createElement(tag);
    element.textContent = text;
    if (className) {
        element.className = className;
    }
    return element;
}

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
    titles.append(...table.header.map((title) => cell("th", title)));
    head.append(titles);
    for (const row of table.rows) {
        const tr = document.createElement("tr");
        // The space's cell holds the space itself; the style sheet makes it visible.
        tr.append(...row.map((text, column) =>
            cell("td", text, column === 0 && text === " " ? "space" : "")));
        body.append(tr);
    }
    byId("rate").textContent = table.rate;
}

function showSummary(figures) {
    const summary = byId("summary");
    summary.replaceChildren();
    for (const { name, value } of figures ?? []) {
        const tr = document.createElement("tr");
        tr.append(cell("th", name), cell("td", value));
        summary.append(tr);
    }
}

// The codes lined up with the symbols of the text shown, for pointing at them.
const shownCodes = { pieces: [] };

// Sets apart text in the page without changing it: ranges painted by the style sheet's
// ::highlight rules. A page of thousands of elements, one per code, would take longer to lay out
// than the program takes to run, and so would thousands of ranges, so only the current symbol
// is set apart. Browsers without highlights still name the symbol.
function highlight(name, ranges) {
    if (globalThis.CSS?.highlights === undefined) {
        return;
    }
    CSS.highlights.set(name, new Highlight(...ranges));
}

function rangeOf(element, start, length) {
    const range = new Range();
    range.setStart(element.firstChild, start);
    range.setEnd(element.firstChild, start + length);
    return range;
}

function showResults(results, table) {
    const encoded = byId("encoded");
    const decoded = byId("decoded");
    byId("code-info").textContent = "";
    delete encoded.dataset.current;
    highlight("current-symbol", []);
    encoded.textContent = results?.encoded ?? "";
    decoded.textContent = results?.decoded ?? "";
    shownCodes.pieces = results === null || table === null
        ? [] : views.alignCodes(results.encoded, results.decoded, table).pieces;
}

// Scrolls `panel` so that `range` is in sight, if it is not.
function reveal(panel, range) {
    const box = range.getBoundingClientRect();
    const view = panel.getBoundingClientRect();
    if (box.top < view.top || box.bottom > view.bottom) {
        panel.scrollTop += box.top - view.top - view.height / 2;
    }
}

function markSymbol(index, { scroll = false } = {}) {
    const piece = shownCodes.pieces[index];
    if (piece === undefined) {
        return;
    }
    byId("encoded").dataset.current = index;
    const code = rangeOf(byId("encoded"), piece.start, piece.code.length);
    const symbol = rangeOf(byId("decoded"), index, 1);
    highlight("current-symbol", [code, symbol]);
    if (scroll) {
        reveal(byId("encoded"), code);
        reveal(byId("decoded"), symbol);
    }
    const shown = piece.letter === " " ? "the space" : piece.letter;
    byId("code-info").textContent = `Symbol ${index + 1}: ${shown}, coded ${piece.code}`;
}

// The offset in `panel`'s text of the character under the pointer, or -1.
function offsetAt(panel, event) {
    const position = document.caretPositionFromPoint?.(event.clientX, event.clientY);
    const range = position ? null : document.caretRangeFromPoint?.(event.clientX, event.clientY);
    const node = position?.offsetNode ?? range?.startContainer;
    const offset = position?.offset ?? range?.startOffset;
    return node !== undefined && node === panel.firstChild ? offset : -1;
}

// Sets apart the symbol under the pointer, in either panel.
function pointAt(event) {
    const offset = offsetAt(event.currentTarget, event);
    if (offset < 0) {
        return;
    }
    if (event.currentTarget.id === "decoded") {
        markSymbol(offset);
        return;
    }
    // The last code that starts at or before the offset.
    const { pieces } = shownCodes;
    let low = 0;
    let high = pieces.length - 1;
    while (low < high) {
        const middle = Math.ceil((low + high) / 2);
        if (pieces[middle].start <= offset) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    markSymbol(low);
}

// The entries of one line of the trace as a row of boxes; the two that join are set apart and
// marked with the bit of their edge.
function traceList(entries, step = null) {
    const list = document.createElement("ol");
    list.className = "entries";
    list.append(...entries.map((entry) => {
        const bit = step === null ? null
            : entry.name === step.zero ? "0" : entry.name === step.one ? "1" : null;
        const item = cell("li", entry.text, bit === null ? "" : "joins");
        if (bit !== null) {
            item.dataset.bit = bit;
        }
        return item;
    }));
    return list;
}

const symbolName = (name) => (name === "space" ? "the space" : name);

// The trace: a slider and two buttons over the steps; step 0 shows the leaves as they start.
function showTrace(trace) {
    const panel = byId("trace");
    panel.replaceChildren();
    if (trace === null) {
        return;
    }
    const merges = trace.steps.length;
    const controls = document.createElement("div");
    controls.className = "trace-controls";
    const previous = cell("button", "Previous");
    const next = cell("button", "Next");
    const slider = document.createElement("input");
    Object.assign(slider, { type: "range", min: 0, max: merges, value: 0 });
    slider.setAttribute("aria-label", "Merge step");
    const position = cell("span", "", "trace-position");
    controls.append(previous, slider, next, position);
    const step = document.createElement("div");
    step.className = "trace-step";
    step.setAttribute("aria-live", "polite");
    panel.append(controls, step);
    panel.dataset.merges = merges;

    const show = (index) => {
        slider.value = index;
        previous.disabled = index === 0;
        next.disabled = index === merges;
        step.replaceChildren();
        if (index === 0) {
            position.textContent = `Start: the leaves (${merges} merge${merges === 1 ? "" : "s"})`;
            step.append(trace.leaves.length > 0 ? traceList(trace.leaves)
                                                : cell("p", "No symbol, so no tree.", "outcome"));
            return;
        }
        position.textContent = `Merge ${index} of ${merges}`;
        const merge = trace.steps[index - 1];
        // The sort puts the heaviest first; the two lightest, at the end, are joined.
        step.append(traceList(merge.entries, merge),
                    cell("p", `${symbolName(merge.zero)} (0) and ${symbolName(merge.one)} (1) ` +
                              `join into ${merge.parent.name}, weight ${merge.parent.weight}.`,
                         "outcome"),
                    cell("pre", merge.line, "trace-line"));
    };
    previous.addEventListener("click", () => show(Number(slider.value) - 1));
    next.addEventListener("click", () => show(Number(slider.value) + 1));
    slider.addEventListener("input", () => show(Number(slider.value)));
    show(0);
}

// Graphviz is large, so it loads beside the programs and the tree is drawn once it is there.
const graphviz = import("./graphviz.js").then(({ Graphviz }) => Graphviz.load());
graphviz.catch(() => {});  // a failure is reported where the tree is drawn

async function showTree(dot) {
    const tree = byId("tree");
    if (dot === null) {
        tree.replaceChildren();
        return;
    }
    try {
        const svg = (await graphviz).dot(dot);
        tree.innerHTML = svg;
        // The drawing scales with the panel and the type, up to the panel's width: its own size
        // in points gives way to its view box, and a small tree is not blown up to fill the row.
        const drawing = tree.querySelector("svg");
        const points = parseFloat(drawing.getAttribute("width"));
        drawing.removeAttribute("width");
        drawing.removeAttribute("height");
        if (points > 0) {
            drawing.style.width = `min(100%, ${(points / 10).toFixed(1)}rem)`;
        }
    } catch (error) {
        tree.replaceChildren();
        note("tree", `The tree could not be drawn: ${error.message ?? error}`);
    }
}

// ---- the page's state and its updates

const state = {
    programs: null,
    bytes: null,        // the text as loaded from a file, until it is edited; else null
    generation: 0,      // the latest update; an older one that ends later changes nothing
    revision: 0,        // updates completed, for tests and measurements
};

function textBytes() {
    return state.bytes ?? new TextEncoder().encode(byId("text").value);
}

// Links carry texts of a few paragraphs; a loaded book would make a link too long to share.
const longestLinkedText = 4000;

function shareLink() {
    const share = byId("share");
    share.hidden = state.bytes !== null || byId("text").value.length > longestLinkedText;
    const link = new URL(window.location.href);
    link.search = "";
    link.searchParams.set("store", byId("store").value);
    link.searchParams.set("text", byId("text").value);
    share.href = share.hidden ? "" : link.href;
}

async function update() {
    if (state.programs === null) {
        return;  // the first update follows the loading of the programs
    }
    const generation = ++state.generation;
    const started = performance.now();
    const program = state.programs[byId("store").value];
    const text = textBytes();
    const got = {};
    for (const name of Object.keys(pieces)) {
        try {
            got[name] = ask(program, name, text);
        } catch (error) {
            got[name] = { missing: `${program.name} stopped: ${error.message ?? error}` };
        }
        note(name === "results" ? "encoded" : name, got[name].missing ?? "");
    }
    const value = (name) => got[name].value ?? null;
    showTable(value("table"));
    showSummary(value("summary"));
    showResults(value("results"), value("table"));
    showTrace(value("trace"));
    await showTree(value("tree"));
    if (generation !== state.generation) {
        return;
    }
    const elapsed = performance.now() - started;
    const version = program.has.version || program.name;
    byId("status").textContent =
        `${version}: ${text.length} bytes, shown in ${elapsed.toFixed(0)} ms.`;
    shareLink();
    document.body.dataset.bytes = text.length;
    document.body.dataset.updateMs = elapsed.toFixed(1);
    document.body.dataset.revision = ++state.revision;
}

function failed(error) {
    byId("status").textContent = `The programs could not run: ${error.message ?? error}`;
    console.error(error);
}

function wire() {
    let pause = 0;
    byId("text").addEventListener("input", () => {
        state.bytes = null;
        clearTimeout(pause);
        pause = setTimeout(() => update().catch(failed), typingPause);
    });
    byId("store").addEventListener("change", () => update().catch(failed));
    byId("load").addEventListener("click", () => byId("file").click());
    byId("file").addEventListener("change", async () => {
        const file = byId("file").files[0];
        if (file === undefined) {
            return;
        }
        // The programs get the file's bytes as they are; the box shows them as UTF-8 where they
        // are that, else one character per byte.
        const bytes = new Uint8Array(await file.arrayBuffer());
        let shown;
        try {
            shown = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
        } catch {
            shown = bytesToString(bytes);
        }
        byId("text").value = shown;
        state.bytes = bytes;
        byId("file").value = "";
        update().catch(failed);
    });
    byId("encoded").addEventListener("mousemove", pointAt);
    byId("decoded").addEventListener("mousemove", pointAt);
    byId("encoded").addEventListener("keydown", (event) => {
        const last = shownCodes.pieces.length - 1;
        const current = Number(byId("encoded").dataset.current ?? -1);
        const moves = { ArrowRight: current + 1, ArrowLeft: current - 1, Home: 0, End: last };
        if (!(event.key in moves) || last < 0) {
            return;
        }
        event.preventDefault();
        markSymbol(Math.min(Math.max(moves[event.key], 0), last), { scroll: true });
    });
}

async function start() {
    const query = new URLSearchParams(window.location.search);
    if (query.get("store") === "table" || query.get("store") === "tree") {
        byId("store").value = query.get("store");
    }
    if (query.has("text")) {
        byId("text").value = query.get("text");
    }
    wire();
    const [treecoder, tablecoder] = await Promise.all([
        loadProgram("treecoder", createTreecoder),
        loadProgram("tablecoder", createTablecoder),
    ]);
    state.programs = { tree: treecoder, table: tablecoder };
    await update();
}

start().catch(failed);
