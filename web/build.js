// SPDX-License-Identifier: MIT
// build.js -- the build panel: the forest after the step's merges drawn, and the step moved by
// the buttons, the slider and the keys on the tree.
import { byId, cell, pressed } from "./dom.js";
import { drawTrees } from "./draw.js";
import { explainStep } from "./merge.js";
import { forestAfter, isLeaf, nodesByName } from "./model.js";
import { shareLink } from "./share.js";
import { record, state } from "./state.js";
import { paintHighlight, traceCode } from "./trace.js";
import { shownName, weightText } from "./words.js";
import { applyZoom, centreOn } from "./zoom.js";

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

export function showBuild() {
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

export function moveStep(to) {
    const merges = record()?.merges.length ?? 0;
    const step = Math.min(Math.max(to, 0), merges);
    if (step === state.step) {
        return;
    }
    state.step = step;
    showBuild();
    shareLink();
}

export function wireBuild() {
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
}
