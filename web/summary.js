// SPDX-License-Identifier: MIT
// summary.js -- the summary explained: each figure of --summary with its formula, this text's
// numbers filled in and the value as the program prints it, and the accounting of every bit up
// to the compression rate.
import { byId, cell, headRow } from "./dom.js";
import { nameOfSymbol } from "./model.js";
import { fixed } from "./views.js";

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
export function printedFigure(name, value) {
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

export function showSummary(current) {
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
