// SPDX-License-Identifier: MIT
// letters.js -- treecoder's search tree of letters: the tree that holds the counts, the order of
// first appearance that shaped it, and its pre-order, the starting order of the build.
import { byId, cell } from "./dom.js";
import { drawTrees } from "./draw.js";
import { nameOfSymbol } from "./model.js";
import { shownName } from "./words.js";
import { applyZoom, centreOn } from "./zoom.js";

export function showLetters(current) {
    const text = byId("letters-text");
    const drawing = byId("letters-drawing");
    text.replaceChildren();
    drawing.replaceChildren();
    const letters = current?.letters ?? null;
    if (current === null) {
        return;
    }
    if (letters === null || letters.tree === null) {
        text.append(cell("p", current.program === "tablecoder"
            ? "tablecoder keeps its counts in a fixed table of 27 rows, the space then A to Z, " +
              "so its build starts from that order. Choose treecoder to see its search tree."
            : "No symbol was counted, so the search tree is empty."));
        drawing.hidden = true;
        return;
    }
    drawing.hidden = false;
    const preorder = [];
    const visit = (node) => {
        if (node !== null) {
            preorder.push(node.name);
            visit(node.left);
            visit(node.right);
        }
    };
    visit(letters.tree);
    text.append(
        cell("p", "treecoder adds a node for each symbol the first time it meets it: a symbol " +
                  "goes left of a node with a later letter and right of an earlier one (the " +
                  "space comes before A)."),
        cell("p", "Order of first appearance in the text: " +
                  `${[...letters.firstSeen].map((symbol) => nameOfSymbol(symbol)).join(", ")}`,
             "first-seen"),
        cell("p", `Starting order of the build (the tree in pre-order): ${preorder.join(", ")}`,
             "start-order"));
    const { svg } = drawTrees([letters.tree], (node) => ({
        key: node.name, lines: [node.name, `count ${node.count}`], leaf: false,
        children: [node.left, node.right], title: `${shownName(node.name)}: count ${node.count}`,
    }), { inOrder: true, edgeLabels: ["L", "R"] });
    drawing.append(svg);
    applyZoom();
    centreOn(drawing, svg.querySelector(".node"));
}
