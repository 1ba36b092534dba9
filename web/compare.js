// SPDX-License-Identifier: MIT
// compare.js -- both stores side by side: both programs' codes and average code lengths, and
// what makes them differ, in sentences drawn from the two results themselves.
import { byId, cell, headRow } from "./dom.js";
import { nameOfSymbol } from "./model.js";
import { printedFigure } from "./summary.js";
import { counted, shownName } from "./words.js";

function averageOf(current) {
    const value = current.summary.figures.average_code_length;
    return value === undefined ? "" : printedFigure("average_code_length", value);
}

// A list of names in words: "A", "A and N", "A, E and N".
const listed = (names) => (names.length < 2 ? names.join("")
    : `${names.slice(0, -1).join(", ")} and ${names.at(-1)}`);

// The sentences under the table: the averages, the leaves of each tree, how each symbol's code
// length moves from treecoder's tree to tablecoder's, and which merges bring in the symbols that
// do not occur. Everything is read off the two records.
function explained(tree, fixedTable) {
    const present = fixedTable.table.filter((row) => row.count > 0);
    const absent = fixedTable.table.length - present.length;
    if (present.length === 0) {
        return "No symbol was counted, so neither program has an average code length (n/a) and " +
               "there is no code to compare. treecoder has no tree at all; tablecoder still " +
               `builds one over its ${fixedTable.table.length} rows, every count 0, so every ` +
               "weight is 0/0, which is not a number (nan).";
    }
    const difference = fixedTable.summary.figures.average_code_length -
        tree.summary.figures.average_code_length;
    return [
        `Average code length: treecoder ${averageOf(tree)}, tablecoder ${averageOf(fixedTable)}.`,
        absent === 0
            ? `Every symbol occurs, so both trees have the same ${present.length} leaves; only ` +
              "their starting orders differ, and with them the ties."
            : `treecoder's tree has a leaf ${present.length === 1
                ? "for the one symbol that occurs"
                : `for each of the ${present.length} symbols that occur`}; tablecoder's has all ` +
              `${fixedTable.table.length}, the ${absent} that ${absent === 1 ? "does" : "do"} ` +
              "not occur among them, with count 0.",
        lengthsSentence(tree, present),
        absentSentence(fixedTable, absent),
        difference > 0 ? "So tablecoder's average code is the longer one."
            : difference < 0 ? "So tablecoder's average code is the shorter one."
            : "So both averages are the same.",
    ].filter((sentence) => sentence !== "").join(" ");
}

// Which of the symbols `present` have a longer, a shorter or an equally long code in
// tablecoder's tree than in treecoder's.
function lengthsSentence(tree, present) {
    const treeCodes = new Map(tree.table.map((row) => [row.symbol, row.code]));
    const longer = [];
    const shorter = [];
    const same = [];
    for (const row of present) {
        const [from, to] = [treeCodes.get(row.symbol) ?? "", row.code];
        const name = shownName(nameOfSymbol(row.symbol));
        const change = `${name} (${from || "empty"} → ${to || "empty"})`;
        (to.length > from.length ? longer : to.length < from.length ? shorter : same)
            .push(to.length === from.length ? name : change);
    }
    // "1 symbol has", "2 symbols have": the verb agrees with the count.
    const clause = (names, singular, plural, what) => (names.length === 0 ? ""
        : `${counted(names.length, "symbol")} ${names.length === 1 ? singular : plural} ` +
          `${what}: ${listed(names)}`);
    const clauses = [clause(longer, "has", "have", "a longer code in tablecoder's tree"),
                     clause(shorter, "has", "have", "a shorter code in tablecoder's tree"),
                     clause(same, "keeps its", "keep their", "code length")];
    return `${clauses.filter((text) => text !== "").join("; ")}.`;
}

// The merges of tablecoder's build where a subtree of symbols that do not occur, alone, joins
// one that holds a symbol that does.
function absentSentence(fixedTable, absent) {
    const onlyAbsent = new Set(fixedTable.table.filter((row) => row.count === 0)
        .map((row) => nameOfSymbol(row.symbol)));
    const joins = [];
    for (const { step, zero, one, parent } of fixedTable.merges) {
        const empty = (entry) => onlyAbsent.has(entry.name);
        if (empty(zero) && empty(one)) {
            onlyAbsent.add(parent.name);
        } else if (empty(zero) !== empty(one)) {
            const [nothing, something] = empty(zero) ? [zero, one] : [one, zero];
            joins.push(`at merge ${step}, ${shownName(nothing.name)} (count 0) joins ` +
                       `${shownName(something.name)} (count ${something.count})`);
        }
    }
    if (joins.length === 0) {
        return "";
    }
    return (absent === 1 ? "The symbol that does not occur weighs 0, so it is merged first: "
        : "The symbols that do not occur weigh 0, so tablecoder merges them first; then ") +
        `${listed(joins)}: ${joins.length === 1 ? "a merge" : "merges"} that treecoder's tree ` +
        `does not have, and that ${joins.length === 1 ? "adds" : "add"} a bit to every code ` +
        `below ${joins.length === 1 ? "that entry" : "those entries"}.`;
}

export function showCompare(answer) {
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
    const tbody = document.createElement("tbody");
    for (const row of fixedTable.table) {
        const tr = document.createElement("tr");
        tr.append(cell("td", nameOfSymbol(row.symbol)), cell("td", String(row.count)),
                  cell("td", treeCodes.has(row.symbol)
                      ? treeCodes.get(row.symbol).code || "(empty)" : "(no leaf)", "mono"),
                  cell("td", tableCodes.get(row.symbol).code || "(empty)", "mono"));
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
    table.append(headRow(["Symbol", "Count", "treecoder's code", "tablecoder's code"]), tbody,
                 foot);
    byId("compare-why").textContent = explained(tree, fixedTable);
}
