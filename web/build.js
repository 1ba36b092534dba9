// SPDX-License-Identifier: MIT
// build.js -- the build panel: the forest after the step's merges drawn, the step told in a
// sentence, and the step moved by the buttons, the slider and the keys on the tree.
import { byId, cell, pressed } from "./dom.js";
import { drawTrees } from "./draw.js";
import { explainStep } from "./merge.js";
import { forestAfter, isLeaf, nodesByName } from "./model.js";
import { record, state } from "./state.js";
import { paintHighlight, traceLeaf } from "./trace.js";
import { counted, shownName, weightText } from "./words.js";
import { applyZoom, centreOn, labelSizes } from "./zoom.js";

// Told of every change of step, and of those that the reader made by hand (not by playing).
const stepMoved = [];
const movedByHand = [];
export const whenStepMoves = (listener) => { stepMoved.push(listener); };
export const whenMovedByHand = (listener) => { movedByHand.push(listener); };

function describeHuffman(node) {
    // A leaf's code is the path to it, spelt by the edges and traced on demand: the boxes stay
    // narrow enough for a whole tree of 27 leaves. In projector mode a leaf shows its letter
    // alone (the space as ␣) above its count, an inner node its name at the counts' size.
    const leaf = isLeaf(node);
    const weights = byId("weights").checked ? [weightText(node.weight)] : [];
    const lines = state.projector
        ? [leaf && node.name === "space" ? "␣" : node.name, String(node.count), ...weights]
        : [node.name, `count ${node.count}`, ...weights];
    const code = leaf ? `, code ${node.code || "(empty)"}` : "";
    return {
        key: node.name, lines, leaf, plain: state.projector && !leaf,
        children: leaf ? [null, null] : [node.zero, node.one],
        title: `${shownName(node.name)}: count ${node.count}, weight ${node.weight}${code}`,
    };
}

// The step as a position and as the slider reads it out.
function positionText(current, merges) {
    return current === null ? ""
        : state.step === 0 ? `Start: the leaves (${counted(merges, "merge")} to come)`
        : state.step === merges ? `Merge ${state.step} of ${merges}: the final tree`
        : `Merge ${state.step} of ${merges}`;
}

// What the forest shown is, in one sentence.
function stepSentence(current) {
    if (current === null) {
        return "";
    }
    if (current.tree === null) {
        return "No symbol was counted, so there is nothing to merge.";
    }
    const merges = current.merges.length;
    if (merges === 0) {
        return `One leaf, ${shownName(current.tree.name)}, is the whole tree: nothing is ` +
               "merged, and its code is empty.";
    }
    if (state.step === 0) {
        return `${counted(current.start.length, "leaf", "leaves")}, each a ` +
               "tree of its own, in the build's starting order.";
    }
    const { zero, one, parent } = current.merges[state.step - 1];
    const left = current.start.length - state.step;
    return `${shownName(zero.name)} (0) and ${shownName(one.name)} (1) join into ` +
           `${parent.name}, count ${parent.count}, weight ${weightText(parent.weight)}. ` +
           (state.step === merges
               ? `This is the final tree: every code is a path from ${parent.name}.`
               : `${counted(left, "tree")} left in the forest.`);
}

export function showBuild() {
    const current = record();
    const merges = current?.merges.length ?? 0;
    const slider = byId("step");
    slider.max = merges;
    slider.value = state.step;
    slider.setAttribute("aria-valuetext", positionText(current, merges) || "no build");
    // Disabled buttons would drop the focus to the page; these only say they do nothing.
    byId("previous").setAttribute("aria-disabled", String(state.step === 0));
    byId("next").setAttribute("aria-disabled", String(state.step === merges));
    byId("play").setAttribute("aria-disabled", String(merges === 0));
    byId("position").textContent = positionText(current, merges);
    byId("step-sentence").textContent = stepSentence(current);
    drawForest(current);
    explainStep(current);
}

function drawForest(current) {
    const view = byId("tree");
    // The focus stays where it was: on the same leaf, which every step's forest holds, or on
    // the view, never on the page's body.
    const focused = view.contains(document.activeElement) ? document.activeElement : null;
    const focusedName = focused?.closest?.(".node")?.dataset.name ?? null;
    view.replaceChildren();
    if (current === null || current.tree === null) {
        if (current !== null) {
            view.append(cell("p", "No symbol, so no tree.", "outcome"));
        }
        if (focused !== null) {
            view.focus({ preventScroll: true });
        }
        return;
    }
    const roots = forestAfter(current, state.step);
    const sizes = labelSizes();
    const { svg, width } = drawTrees(roots, describeHuffman, state.projector
        ? { sizes, rise: 20, padding: 3, gap: 4 } : { sizes });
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
    const kept = leaves.find((leaf) => leaf.dataset.name === focusedName) ?? leaves[0];
    for (const leaf of leaves) {
        leaf.setAttribute("tabindex", leaf === kept ? "0" : "-1");
        leaf.setAttribute("role", "button");
    }
    applyZoom();
    if (focused !== null) {
        (focusedName !== null && kept !== undefined ? kept : view).focus({ preventScroll: true });
    }
    paintHighlight();
    // On a narrow screen the forest is wider than the view: the merge of the step is shown.
    if (state.traced === null) {
        centreOn(view, svg.querySelector(".node.parent") ?? svg.querySelector(".node"));
    }
}

export function moveStep(to) {
    const merges = record()?.merges.length ?? 0;
    const step = Math.min(Math.max(to, 0), merges);
    if (step === state.step) {
        return;
    }
    state.step = step;
    showBuild();
    for (const listener of stepMoved) {
        listener();
    }
}

function moveByHand(to) {
    for (const listener of movedByHand) {
        listener();
    }
    moveStep(to);
}

// The keys of the slider and of the tree go the same way: Page Up and the arrows up and right
// to the next merge, toward the root, Page Down and the arrows down and left back.
function stepKey(event, merges) {
    const moves = { PageUp: state.step + 1, PageDown: state.step - 1, Home: 0, End: merges };
    return event.key in moves ? moves[event.key] : null;
}

export function wireBuild() {
    pressed("previous", () => moveByHand(state.step - 1));
    pressed("next", () => moveByHand(state.step + 1));
    byId("step").addEventListener("input", () => moveByHand(Number(byId("step").value)));
    // The browsers move a range by a tenth on Page Up and Down, and not all the same way.
    byId("step").addEventListener("keydown", (event) => {
        const to = event.key.startsWith("Page") ? stepKey(event, record()?.merges.length ?? 0)
            : null;
        if (to !== null) {
            event.preventDefault();
            moveByHand(to);
        }
    });
    byId("weights").addEventListener("change", showBuild);
    byId("tree").addEventListener("keydown", (event) => {
        const merges = record()?.merges.length ?? 0;
        const to = stepKey(event, merges);
        if (to !== null) {
            event.preventDefault();
            moveByHand(to);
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
    const traceNode = (event) => {
        const leaf = event.target.closest?.(".node.leaf");
        const node = leaf && nodesByName(record()?.tree).get(leaf.dataset.name);
        const pointer = event.type === "pointermove" ? "tree" : null;
        if (node && (pointer === null || state.traced?.name !== node.name)) {
            const label = `${shownName(node.name)}, code ${node.code || "(empty)"}`;
            traceLeaf(node.name, node.code, label, pointer);
        }
    };
    // The pointer traces as it moves, not when the tree scrolls another leaf under it.
    byId("tree").addEventListener("pointermove", traceNode);
    byId("tree").addEventListener("focusin", traceNode);
    // On a narrow screen the panel stays at the top (style.css): what the keyboard focuses
    // below it is scrolled clear of it.
    const panel = document.querySelector(".build-panel");
    new ResizeObserver(() => {
        document.documentElement.style.setProperty("--sticky-height", `${panel.offsetHeight}px`);
    }).observe(panel);
}

