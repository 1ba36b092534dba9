// SPDX-License-Identifier: MIT
// grade.js -- the grading panel: a code table pasted by a student or a teacher, checked by the
// program's --check-table against the text, its verdict and findings, and the table's own code
// tree with what the check found drawn on it.
//
// The tree is the pasted codes read as paths (0 left), nothing more: the check itself, the clash,
// the cost and the sibling property all come from the program. Where the check names a subtree,
// the panel finds the node of the pasted tree that holds the same symbols.
import { byId, cell, note } from "./dom.js";
import { drawTrees } from "./draw.js";
import { nodesByName } from "./model.js";
import { record } from "./state.js";
import { checkTable } from "./teacher.js";
import { labelSizes } from "./zoom.js";

let checks = 0;

// The pasted codes as a tree: a node for every prefix of a code, the symbols whose code ends at
// it, and the count of the text's symbols below it.
function codeTree(codes) {
    const root = { path: "", zero: null, one: null, ends: [], count: 0 };
    for (const entry of codes) {
        let node = root;
        node.count += entry.count;
        for (const bit of entry.code) {
            const side = bit === "0" ? "zero" : "one";
            node[side] ??= { path: node.path + bit, zero: null, one: null, ends: [], count: 0 };
            node = node[side];
            node.count += entry.count;
        }
        node.ends.push(entry.name);
    }
    return root;
}

function allNodes(node, into = []) {
    if (node !== null) {
        into.push(node);
        allNodes(node.zero, into);
        allNodes(node.one, into);
    }
    return into;
}

const leafNames = (node) => allNodes(node).flatMap((below) => below.ends).sort().join(" ");

// The node of the pasted tree that holds the symbols a name of the check stands for: a symbol,
// a set "{A B}", or a node "#k" of the program's build of the same text, whose leaves the page's
// record gives.
function nodeNamed(tree, name) {
    let symbols = null;
    if (name.startsWith("{")) {
        symbols = name.slice(1, -1).split(" ");
    } else if (name.startsWith("#")) {
        const built = nodesByName(record()?.tree ?? null).get(name);
        symbols = built === undefined ? null : leavesOf(built);
    } else {
        symbols = [name];
    }
    if (symbols === null) {
        return null;
    }
    const wanted = [...symbols].sort().join(" ");
    return allNodes(tree).find((node) => leafNames(node) === wanted) ?? null;
}

function leavesOf(built) {
    return built.zero === undefined ? [built.name] : [...leavesOf(built.zero), ...leavesOf(built.one)];
}

// What the check found, as marks on nodes of the pasted tree: {path: class}.
function marksOf(check, tree) {
    const marks = new Map();
    const mark = (node, className) => {
        if (node !== null) {
            marks.set(node.path, [marks.get(node.path), className].filter(Boolean).join(" "));
        }
    };
    const byCode = (code) => allNodes(tree).find((node) => node.path === code) ?? null;
    if (check.clash !== null) {
        mark(byCode(check.clash.earlier.code), "clash");
        mark(byCode(check.clash.later.code), "clash");
    }
    const failure = check.siblingFailure;
    if (failure !== null) {
        for (const subtree of [...failure.least, ...failure.candidates]) {
            mark(nodeNamed(tree, subtree.name), "least");
        }
        for (const sibling of failure.siblings) {
            mark(sibling === null ? null : nodeNamed(tree, sibling.name), "sibling");
        }
    }
    for (const name of check.parts?.swapped ?? []) {
        mark(nodeNamed(tree, name), "swapped");
    }
    for (const { kept, there } of check.parts?.reordered ?? []) {
        mark(nodeNamed(tree, kept), "reordered");
        mark(nodeNamed(tree, there), "reordered");
    }
    return marks;
}

// The words under the verdict that say what the marks mean.
function legend(check) {
    const said = [];
    if (check.clash !== null) {
        said.push(`Outlined in red: the first clash, ${check.clash.earlier.name}'s ` +
                  `${check.clash.earlier.code} (${check.clash.earlier.place}) begins ` +
                  `${check.clash.later.name}'s ${check.clash.later.code} ` +
                  `(${check.clash.later.place}).`);
    }
    if (check.siblingFailure !== null) {
        said.push(`Merge ${check.siblingFailure.merge} cannot be made from this table: the ` +
                  "least frequent subtrees are marked with a heavy border, their siblings in " +
                  "the table with a dashed one.");
    }
    if ((check.parts?.swapped.length ?? 0) > 0) {
        said.push("Marked with a heavy border: the nodes where 0 and 1 are the other way round " +
                  "from the program's build.");
    }
    if ((check.parts?.reordered.length ?? 0) > 0) {
        said.push("Marked with a dashed border: the subtrees that the table joins otherwise than " +
                  "the program's build, of the same counts.");
    }
    const { bits, huffmanBits } = check.cost;
    said.push(bits === null ? `Huffman's code takes ${huffmanBits} bits; this table cannot code ` +
                              "every symbol of the text."
                            : `Cost: ${bits} bits against Huffman's ${huffmanBits}.`);
    return said.join(" ");
}

function showCheck(check) {
    byId("verdict").textContent = check.verdict;
    byId("verdict").dataset.verdict = check.verdict;
    const lines = byId("check-lines");
    lines.replaceChildren(...check.lines.slice(0, -1).map((line) => cell("li", line)));
    byId("check-legend").textContent = legend(check);
    const drawing = byId("check-tree");
    drawing.replaceChildren();
    if (check.codes.length === 0) {
        drawing.hidden = true;
        return;
    }
    drawing.hidden = false;
    const tree = codeTree(check.codes);
    const marks = marksOf(check, tree);
    const { svg } = drawTrees([tree], (node) => {
        const leaf = node.zero === null && node.one === null;
        const name = node.ends.length > 0 ? node.ends.join(" ") : node.path || "root";
        return {
            key: node.path || "root", lines: [name, `count ${node.count}`], leaf,
            children: leaf ? [] : [node.zero, node.one],
            title: `${node.path || "the root"}: ${name}, count ${node.count}`,
        };
    }, { sizes: labelSizes() });
    for (const element of svg.querySelectorAll(".node")) {
        const path = element.dataset.name === "root" ? "" : element.dataset.name;
        const className = marks.get(path);
        if (className) {
            element.classList.add(...className.split(" "));
        }
    }
    drawing.append(svg);
}

async function check() {
    const id = ++checks;
    const panel = byId("grade");
    panel.setAttribute("aria-busy", "true");
    note("grade", "");
    const answer = await checkTable(byId("check-table").value);
    if (id !== checks) {
        return;  // a newer check was asked for
    }
    panel.setAttribute("aria-busy", "false");
    if (answer.missing !== undefined) {
        byId("verdict").textContent = "";
        byId("check-lines").replaceChildren();
        byId("check-legend").textContent = "";
        byId("check-tree").replaceChildren();
        note("grade", `The table could not be checked: ${answer.missing}`);
    } else {
        showCheck(answer.value);
    }
    panel.dataset.checked = String(id);
}

// A new text or store shown: a table checked before is checked again against it, so that the
// verdict on the screen is always of the text on the screen.
export function gradeAgain() {
    if (byId("grade").dataset.checked !== undefined && byId("check-table").value.trim() !== "") {
        check();
    }
}

// The program's own table for the text, to start from or to spoil on purpose.
function pasteOwn() {
    const current = record();
    if (current === null) {
        return;
    }
    byId("check-table").value = current.table.filter((row) => row.count > 0)
        .map((row) => `${row.symbol === " " ? "space" : row.symbol} ${row.code}`).join("\n") + "\n";
}

export function wireGrade() {
    byId("check").addEventListener("click", check);
    byId("check-own").addEventListener("click", pasteOwn);
    byId("check-table").addEventListener("keydown", (event) => {
        if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
            event.preventDefault();
            check();
        }
    });
}
