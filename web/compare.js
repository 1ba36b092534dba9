// SPDX-License-Identifier: MIT
// compare.js -- both stores side by side: both programs' codes and average code lengths.
import { byId, cell } from "./dom.js";
import { nameOfSymbol } from "./model.js";
import { printedFigure } from "./summary.js";

function averageOf(current) {
    const value = current.summary.figures.average_code_length;
    return value === undefined ? "" : printedFigure("average_code_length", value);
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
