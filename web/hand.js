// SPDX-License-Identifier: MIT
// hand.js -- decoding by hand: bits entered with the buttons or the keys walk the final tree from
// the root, a letter written at each leaf, the bits grouped by the codes recognised.
import { moveStep } from "./build.js";
import { byId, pressed } from "./dom.js";
import { isLeaf, walk } from "./model.js";
import { record, state } from "./state.js";
import { paintHighlight } from "./trace.js";
import { shownName, shownSymbol } from "./words.js";

// Whether the last bit entered moved the build to the final tree, which the panel then says.
let movedToFinal = false;

export function showHand() {
    const current = record();
    const tree = current?.tree ?? null;
    const reached = walk(tree, state.handBits);
    // Each code recognised, then the bits of the code not yet complete: 010|011|1.
    const groups = reached.stuck ? [state.handBits]
        : [...reached.codes, ...(reached.path ? [reached.path] : [])];
    byId("hand-bits").textContent = groups.join("|") || "(none yet)";
    byId("hand-output").textContent = reached.decoded.replace(/ /g, "␣");
    byId("hand-output").dataset.text = reached.decoded;
    const final = current !== null && state.step === current.merges.length;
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
    } else if (!final) {
        // The walk is on the final tree; this step's forest lacks its upper nodes.
        at = `Decoding walks the final tree, and the build shows merge ${state.step} of ` +
             `${current.merges.length}, where ${current.tree.name}, its root, is not made yet. ` +
             "Enter a bit, or go to the last merge, to see the walk.";
    } else if (!reached.inside) {
        at = state.handBits === "" ? `At the root, ${tree.name}. Enter the first bit.`
            : `Wrote ${shownSymbol(reached.decoded.at(-1))} at its leaf; back at the root.`;
    } else {
        const node = reached.at;
        at = `At ${node.name}, reached by ${reached.path} from the root: 0 leads to ` +
             `${shownName(node.zero.name)}, 1 to ${shownName(node.one.name)}.`;
        end = `The bits end inside a code: ${reached.path} leads to ${node.name}, an inner ` +
              "node, not to a letter, so the last symbol is not complete.";
    }
    if (final && movedToFinal) {
        at = `The build moved to the final tree, which decoding walks. ${at}`;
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
    movedToFinal = state.step !== current.merges.length;
    state.traced = null;
    state.handBits += bit;
    if (movedToFinal) {
        moveStep(current.merges.length);  // the walk goes down the final tree; shows the panel
    } else {
        showHand();
    }
}

function takeBack(all) {
    movedToFinal = false;
    state.handBits = all ? "" : state.handBits.slice(0, -1);
    showHand();
}

// Called on every step moved: what the panel says depends on the forest shown.
export function handOnStep() {
    showHand();
    movedToFinal = false;
}

export function wireHand() {
    pressed("bit-0", () => enterBit("0"));
    pressed("bit-1", () => enterBit("1"));
    pressed("bit-back", () => takeBack(false));
    pressed("bit-clear", () => takeBack(true));
    byId("hand").addEventListener("keydown", (event) => {
        if (event.key === "0" || event.key === "1") {
            event.preventDefault();
            enterBit(event.key);
        } else if (event.key === "Backspace") {
            event.preventDefault();
            takeBack(false);
        }
    });
}
