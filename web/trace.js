// SPDX-License-Identifier: MIT
// trace.js -- a leaf's code traced in the tree, whichever panel asked for it (a row of the
// table, a code of the encoded text, a leaf), or else the hand decode's walk.
//
// The tree shows the forest of the build's step. Before the last merge a leaf's code exists only
// in part: the path from the root of the leaf's tree down to it, its code's last bits. The path
// drawn and the sentence under the tree both say that much and no more.
import { byId } from "./dom.js";
import { leafAfter, pathOf, walk } from "./model.js";
import { record, state } from "./state.js";
import { counted, shownName } from "./words.js";
import { reveal } from "./zoom.js";

// Traces the code of the leaf called `name`; `label` says what traced it, `pointerIn` names the
// panel whose code the pointer traced, so that leaving that panel clears it again.
export function traceLeaf(name, code, label, pointerIn = null) {
    state.traced = { name, code, label, pointerIn };
    paintHighlight();
}

export function clearTrace() {
    state.traced = null;
    paintHighlight();
}

// What the sentence under the tree says of the traced leaf at the step shown.
function tracedSentence(current, traced, at) {
    const merges = current.merges.length;
    if (at === null || !at.partial) {
        return traced.label;
    }
    const where = state.step === 0 ? "At the start, before any merge,"
        : `After merge ${state.step} of ${merges},`;
    if (at.bits === "") {
        return `${traced.label}. ${where} ${shownName(traced.name)} is still a tree of its own: ` +
               `none of the ${counted(traced.code.length, "bit")} of its code exists yet.`;
    }
    return `${traced.label}. ${where} only the last ${at.bits.length} of its ` +
           `${counted(traced.code.length, "bit")} ${at.bits.length === 1 ? "exists" : "exist"}: ` +
           `${at.bits}, from ${at.root.name} down (the dashed path; the other bits come with ` +
           "later merges).";
}

export function paintHighlight() {
    const svg = byId("tree").querySelector("svg");
    const current = record();
    if (svg === null || current === null) {
        byId("code-info").textContent = state.traced?.label ?? "";
        return;
    }
    for (const marked of svg.querySelectorAll(".on-path, .at")) {
        marked.classList.remove("on-path", "at", "partial");
    }
    let path = [];
    let at = null;
    let partial = false;
    if (state.traced !== null && current.tree !== null) {
        const found = leafAfter(current, state.step, state.traced.name);
        path = found?.path ?? [];
        partial = found?.partial ?? false;
        byId("code-info").textContent = tracedSentence(current, state.traced, found);
    } else {
        byId("code-info").textContent = "";
        // The walk goes down the final tree; another step's forest lacks the nodes above it.
        if (state.handBits !== "" && current.tree !== null &&
            state.step === current.merges.length) {
            const reached = walk(current.tree, state.handBits);
            path = pathOf(current.tree, reached.path);
            at = reached.at.name;
        }
    }
    const names = path.map((node) => node.name);
    const mark = (element) => {
        element?.classList.add("on-path");
        if (partial) {
            element?.classList.add("partial");
        }
    };
    names.forEach((name, index) => {
        mark(svg.querySelector(`.node[data-name="${CSS.escape(name)}"]`));
        if (index > 0) {
            mark(svg.querySelector(`.edge[data-from="${CSS.escape(names[index - 1])}"]` +
                                   `[data-to="${CSS.escape(name)}"]`));
        }
    });
    if (at !== null) {
        svg.querySelector(`.node[data-name="${CSS.escape(at)}"]`)?.classList.add("at");
    }
    const end = at ?? names.at(-1);
    if (end !== undefined) {
        reveal(byId("tree"), svg.querySelector(`.node[data-name="${CSS.escape(end)}"]`));
    }
}

// Once the pointer leaves what it traced, the tree shows the hand decode's walk again.
export function wireTrace() {
    for (const id of ["tree", "table", "encoded"]) {
        byId(id).addEventListener("mouseleave", () => {
            if (state.traced?.pointerIn === id) {
                clearTrace();
            }
        });
    }
}
