// SPDX-License-Identifier: MIT
// table.js -- the table of answer 1 with its rate, each row's code traced in the tree.
import { byId, cell } from "./dom.js";
import { traceCode } from "./trace.js";
import { shownSymbol } from "./words.js";

export function showTable(table) {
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
