// SPDX-License-Identifier: MIT
// table.js -- the table of answer 1 with its rate, each row's code traced in the tree.
import { byId, cell } from "./dom.js";
import { nameOfSymbol } from "./model.js";
import { traceLeaf } from "./trace.js";
import { shownSymbol } from "./words.js";

export function showTable(table) {
    const head = byId("table").tHead;
    const body = byId("table").tBodies[0];
    // A row with the focus gives it to the same symbol's row of the new table.
    const focused = body.contains(document.activeElement) ? document.activeElement.dataset.symbol
        : null;
    head.replaceChildren();
    body.replaceChildren();
    byId("rate").textContent = "";
    if (table === null) {
        if (focused !== null) {
            byId("table-scroll").focus({ preventScroll: true });
        }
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
    if (focused !== null) {
        const row = [...body.rows].find((tr) => tr.dataset.symbol === focused) ?? body.rows[0];
        if (row !== undefined) {
            [...body.rows].forEach((tr) => { tr.tabIndex = tr === row ? 0 : -1; });
            row.focus({ preventScroll: true });
        } else {
            byId("table-scroll").focus({ preventScroll: true });
        }
    }
}

function traceRow(row, pointerIn = null) {
    const { symbol, code } = row.dataset;
    traceLeaf(nameOfSymbol(symbol), code, `${shownSymbol(symbol)}, code ${code || "(empty)"}`,
              pointerIn);
}

// A row traces its code under the pointer or with the focus; the arrows move between rows.
export function wireTable() {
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
}
