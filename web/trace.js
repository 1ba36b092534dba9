// SPDX-License-Identifier: MIT
// trace.js -- a code traced in the tree: the path from the root set apart, whichever panel asked
// for it (a row of the table, a code of the encoded text, a leaf), or else the hand decode's walk.
import { byId } from "./dom.js";
import { pathOf, walk } from "./model.js";
import { record, state } from "./state.js";

// Sets apart the path of `code` from the root in the tree; null clears it. `pointerIn` names the
// panel whose code the pointer traced, so that leaving that panel clears it again.
export function traceCode(code, info = "", pointerIn = null) {
    state.highlight = code;
    state.pointerTraced = code === null ? null : pointerIn;
    paintHighlight();
    if (info) {
        byId("code-info").textContent = info;
    }
}

export function paintHighlight() {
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

// Once the pointer leaves what it traced, the tree shows the hand decode's walk again.
export function wireTrace() {
    for (const id of ["tree", "table", "encoded"]) {
        byId(id).addEventListener("mouseleave", () => {
            if (state.pointerTraced === id) {
                traceCode(null);
            }
        });
    }
}
