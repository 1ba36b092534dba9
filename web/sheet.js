// SPDX-License-Identifier: MIT
// sheet.js -- a worksheet for the class and its answers, made by the program's --worksheet from
// the text, laid out to be printed: on A4 and on Letter alike nothing runs past the page's width,
// and a sheet of the default length takes one page, its answers one more.
//
// The passage, the blank table, the message to encode and the bits to decode are the program's
// own (--worksheet --json); the answers are those of --answers --json, the table and the two
// messages the program computed.
import { byId, cell, headRow, note } from "./dom.js";
import { worksheet } from "./teacher.js";

let made = 0;

function table(rows) {
    const drawn = document.createElement("table");
    drawn.className = "sheet-table";
    const body = document.createElement("tbody");
    for (const row of rows) {
        const tr = document.createElement("tr");
        tr.append(...row.map((text, index) => cell(index === 0 ? "th" : "td", text)));
        tr.firstChild.scope = "row";
        body.append(tr);
    }
    drawn.append(headRow(["Symbol", "Count", "Code"]), body);
    return drawn;
}

// A line of bits that may be far longer than the page is wide: it wraps anywhere.
const bits = (text) => cell("p", text || "(no bits: the passage's one symbol has the empty code)",
                            "sheet-bits");

function exercise(sheet) {
    const page = document.createElement("section");
    page.className = "sheet-page";
    page.append(
        cell("h3", `Worksheet ${sheet.seed} (${sheet.program})`),
        cell("p", `The passage, ${sheet.passage.length} characters:`),
        cell("p", sheet.passage, "sheet-passage"),
        cell("p", `1. Count each symbol of the passage, build its Huffman tree as ${sheet.program} ` +
                  "does (before each merge the exchange sort, heaviest first; the last entry " +
                  "goes on the 0 side) and write down each symbol's code."),
        table(sheet.symbols.map((name) => [name, "", ""])),
        cell("p", "2. Encode this message with your codes:"),
        cell("p", sheet.encode.message, "sheet-passage"),
        cell("p", "", "sheet-blank"),
        cell("p", "3. Decode these bits with your codes:"),
        bits(sheet.decode.bits),
        cell("p", "", "sheet-blank"));
    return page;
}

function answers(sheet) {
    const page = document.createElement("section");
    page.className = "sheet-page answers";
    page.append(
        cell("h3", `Answers to worksheet ${sheet.seed} (${sheet.program})`),
        cell("p", sheet.passage, "sheet-passage"),
        cell("p", `1. The counts, out of ${sheet.total}, and the codes:`),
        table(sheet.table.filter((row) => row.count > 0 || sheet.symbols.includes(row.name))
            .map((row) => [row.name, String(row.count), row.code || "(empty)"])),
        cell("p", `2. ${sheet.encode.message} is encoded as`),
        bits(sheet.encode.bits),
        cell("p", "3. The bits decode as"),
        cell("p", sheet.decode.message, "sheet-passage"));
    return page;
}

async function make() {
    const id = ++made;
    const view = byId("sheet");
    const length = Math.min(Math.max(Math.trunc(Number(byId("sheet-length").value)) || 40, 1),
                            10000);
    note("sheet", "");
    const answer = await worksheet(byId("sheet-seed").value.trim() || "1", length);
    if (id !== made) {
        return;
    }
    view.replaceChildren();
    if (answer.missing !== undefined) {
        note("sheet", `No worksheet could be made: ${answer.missing}`);
    } else {
        view.append(exercise(answer.value.sheet));
        const key = answers(answer.value.answers);
        key.hidden = !byId("sheet-answers").checked;
        view.append(key);
    }
    byId("print-sheet").setAttribute("aria-disabled", String(answer.missing !== undefined));
    view.dataset.made = String(id);
}

// A new text or store shown: a worksheet made before is made again from it.
export function sheetAgain() {
    if (byId("sheet").dataset.made !== undefined) {
        make();
    }
}

export function wireSheet() {
    byId("make-sheet").addEventListener("click", make);
    byId("sheet-answers").addEventListener("change", () => {
        const key = byId("sheet").querySelector(".answers");
        if (key !== null) {
            key.hidden = !byId("sheet-answers").checked;
        }
    });
    byId("print-sheet").addEventListener("click", () => {
        if (byId("print-sheet").getAttribute("aria-disabled") !== "true") {
            window.print();
        }
    });
}
