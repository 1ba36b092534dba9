// SPDX-License-Identifier: MIT
// hand.js -- decoding by hand: bits entered with the buttons or the keys walk the final tree from
// the root, a letter written at each leaf.
import { moveStep } from "./build.js";
import { byId, pressed } from "./dom.js";
import { isLeaf, walk } from "./model.js";
import { record, state } from "./state.js";
import { paintHighlight } from "./trace.js";
import { shownName, shownSymbol } from "./words.js";

export function showHand() {
    const current = record();
    const tree = current?.tree ?? null;
    const reached = walk(tree, state.handBits);
    byId("hand-bits").textContent = state.handBits || "(none yet)";
    byId("hand-output").textContent = reached.decoded.replace(/ /g, "␣");
    byId("hand-output").dataset.text = reached.decoded;
    let at;
    let end = "";
    if (tree === null) {
        at = "There is no tree to walk: the text has no symbol.";
    } else if (isLeaf(tree)) {
        at = `The tree is one leaf, ${shownSymbol(tree.symbol)}, whose code is empty: no bit ` +
             "leads anywhere.";
        if (reached.stuck) {
            end = "These bits decode to nothing in a tree of one leaf.";
        }
    } else if (!reached.inside) {
        at = state.handBits === "" ? "At the root. Enter the first bit."
            : `Wrote ${shownSymbol(reached.decoded.at(-1))} at its leaf; back at the root.`;
    } else {
        const node = reached.at;
        at = `At ${node.name}, reached by ${reached.path} from the root: 0 leads to ` +
             `${shownName(node.zero.name)}, 1 to ${shownName(node.one.name)}.`;
        end = `The bits end inside a code: ${reached.path} leads to ${node.name}, an inner ` +
              "node, not to a letter, so the last symbol is not complete.";
    }
    byId("hand-at").textContent = at;
    byId("hand-end").textContent = end;
    paintHighlight();
}

function enterBit(bit) {
    const current = record();
    if (current?.tree === null || current === null) {
        return;
    }
    if (state.handBits === "" && state.step !== current.merges.length) {
        moveStep(current.merges.length);  // the walk goes down the final tree
    }
    state.highlight = null;
    state.handBits += bit;
    showHand();
}

export function wireHand() {
    pressed("bit-0", () => enterBit("0"));
    pressed("bit-1", () => enterBit("1"));
    pressed("bit-back", () => {
        state.handBits = state.handBits.slice(0, -1);
        showHand();
    });
    pressed("bit-clear", () => {
        state.handBits = "";
        showHand();
    });
    byId("hand").addEventListener("keydown", (event) => {
        if (event.key === "0" || event.key === "1") {
            event.preventDefault();
            enterBit(event.key);
        } else if (event.key === "Backspace") {
            event.preventDefault();
            state.handBits = state.handBits.slice(0, -1);
            showHand();
        }
    });
}
