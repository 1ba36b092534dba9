// SPDX-License-Identifier: MIT
// model.js -- one run's record as the page uses it, read from the programs' --json document.
//
// The record holds what a program decided: the table, the build merge by merge, the tree, the
// letter search tree and the summary. The helpers below only look things up in it (the forest
// after k merges, the path of a code, a walk down the tree for decoding by hand); none of them
// redoes a step of the coding, so the page cannot disagree with the programs.
// The name an entry of the build gives a symbol: "space" or the capital letter.
export const nameOfSymbol = (symbol) => (symbol === " " ? "space" : symbol);
const symbolOfName = (name) => (name === "space" ? " " : name);

// JSON has no NaN: a weight that is not a number (tablecoder's on a text with no symbol) is null.
const weightOf = (raw) => (raw === null || raw === undefined ? NaN : Number(raw));

function entryOf(raw) {
    if (raw === null || typeof raw !== "object" || typeof raw.name !== "string") {
        throw new Error("an entry without a name");
    }
    return { name: raw.name, count: Number(raw.count), weight: weightOf(raw.weight) };
}

function nodeOf(raw) {
    if (raw === null || raw === undefined) {
        return null;
    }
    const node = entryOf(raw);
    if (raw.zero !== undefined || raw.one !== undefined) {
        node.zero = nodeOf(raw.zero);
        node.one = nodeOf(raw.one);
        if (node.zero === null || node.one === null) {
            throw new Error(`inner node ${node.name} lacks a child`);
        }
    } else {
        node.symbol = symbolOfName(raw.symbol ?? raw.name);
        node.code = String(raw.code ?? "");
    }
    return node;
}

function lettersNodeOf(raw) {
    if (raw === null || raw === undefined) {
        return null;
    }
    const symbol = symbolOfName(String(raw.symbol));
    return { name: nameOfSymbol(symbol), symbol, count: Number(raw.count), rank: Number(raw.rank),
             left: lettersNodeOf(raw.left), right: lettersNodeOf(raw.right) };
}

// The figures of the summary apart from the accounting of the bits, which is a record of its own.
function summaryOf({ accounting = null, ...figures }) {
    return { figures, accounting };
}

// The record of a --json document (the text it printed). Throws on a document of another shape.
export function readJson(text) {
    const json = JSON.parse(text);
    if (!Array.isArray(json.table) || json.trace === undefined) {
        throw new Error("no table or no trace");
    }
    const table = json.table.map((row) => ({
        symbol: symbolOfName(String(row.symbol)),
        ascii: Number(row.ascii),
        count: Number(row.count),
        frequency: weightOf(row.frequency),
        order: Number(row.order),
        code: String(row.code ?? ""),
    }));
    const merges = (json.trace.merges ?? []).map((merge) => ({
        step: Number(merge.step),
        before: merge.before.map(entryOf),
        sorted: merge.sorted.map(entryOf),
        zero: entryOf(merge.zero),
        one: entryOf(merge.one),
        parent: entryOf(merge.parent),
        decidedByDoubles: (merge.decided_by_doubles ?? []).map(String),
        // The pairs that the weights order one way and the counts the other.
        disagreements: (merge.disagreements ?? []).map(({ first, second }) =>
            ({ first: entryOf(first), second: entryOf(second) })),
    }));
    return {
        program: String(json.program ?? ""),
        total: Number(json.total ?? 0),
        table,
        start: (json.trace.start ?? []).map(entryOf),
        merges,
        tree: nodeOf(json.tree),
        letters: json.letters === undefined || json.letters === null ? null : {
            firstSeen: String(json.letters.first_seen ?? ""),
            tree: lettersNodeOf(json.letters.tree),
        },
        summary: summaryOf(json.summary ?? {}),
    };
}

// Every node of a tree by its name ("E", "space", "#3").
export function nodesByName(tree) {
    const names = new Map();
    const visit = (node) => {
        if (node === null || node === undefined) {
            return;
        }
        names.set(node.name, node);
        visit(node.zero);
        visit(node.one);
    };
    visit(tree);
    return names;
}

// The live entries after `k` merges, each as its subtree of the final tree, in the list's order:
// the starting list, the list that merge k + 1 sorts, or, after the last merge, the root.
export function forestAfter(record, k) {
    const names = nodesByName(record.tree);
    const list = k === 0 ? record.start
        : k < record.merges.length ? record.merges[k].before
        : [record.merges.at(-1).parent];
    return list.map((entry) => names.get(entry.name));
}

// Where a leaf stands after `k` merges: the root of the forest's tree that holds it, the nodes
// from that root down to it, and the bits of that path, the last bits of its code. Before the
// last merge the path is a part of the code: `partial` says so. Null for a name in no tree.
export function leafAfter(record, k, name) {
    for (const root of forestAfter(record, k)) {
        const path = pathTo(root, name);
        if (path !== null) {
            const bits = path.slice(1).map((node, index) => (path[index].zero === node ? "0" : "1"))
                .join("");
            return { root, path, bits, partial: k < record.merges.length };
        }
    }
    return null;
}

// The nodes from `node` down to the node called `name`, or null if it is not below `node`.
function pathTo(node, name) {
    if (node.name === name) {
        return [node];
    }
    for (const child of isLeaf(node) ? [] : [node.zero, node.one]) {
        const below = pathTo(child, name);
        if (below !== null) {
            return [node, ...below];
        }
    }
    return null;
}

// The swaps of a merge's exchange sort, replayed on the list before it: for each, the two
// places swapped and the list after it. The record holds the lists before and after the sort
// only; a replay that does not end in the program's own sorted list gives null, so the page
// never shows moves the program did not make.
export function sortMoves(merge) {
    const list = [...merge.before];
    const moves = [];
    for (let i = 0; i + 1 < list.length; ++i) {
        for (let j = i + 1; j < list.length; ++j) {
            if (list[j].weight > list[i].weight) {
                [list[i], list[j]] = [list[j], list[i]];
                moves.push({ first: i, second: j, list: [...list] });
            }
        }
    }
    const same = list.length === merge.sorted.length &&
        list.every((entry, index) => entry.name === merge.sorted[index].name);
    return same ? moves : null;
}

// The nodes from the root along `code` ('0' to the zero child), as far as the tree goes.
export function pathOf(tree, code) {
    const path = tree === null ? [] : [tree];
    for (const bit of code) {
        const next = path.at(-1)[bit === "0" ? "zero" : "one"];
        if (next === undefined || next === null) {
            break;
        }
        path.push(next);
    }
    return path;
}

export const isLeaf = (node) => node.zero === undefined;

// Decoding by hand: the walk after `bits` (a string of '0' and '1'): {at, path, decoded,
// inside, codes}, the node reached, the bits walked since the root, the letters written at
// leaves, whether the bits end inside a code, and the codes recognised, in order. A tree of one
// leaf has the empty code: no bit reaches anything, and the walk stays at the root with `stuck`
// set.
export function walk(tree, bits) {
    const state = { at: tree, path: "", decoded: "", inside: false, stuck: false, codes: [] };
    if (tree === null) {
        state.stuck = bits.length > 0;
        return state;
    }
    if (isLeaf(tree)) {
        state.stuck = bits.length > 0;
        return state;
    }
    for (const bit of bits) {
        state.at = state.at[bit === "0" ? "zero" : "one"];
        state.path += bit;
        if (isLeaf(state.at)) {
            state.decoded += state.at.symbol;
            state.codes.push(state.path);
            state.at = tree;
            state.path = "";
        }
    }
    state.inside = state.path.length > 0;
    return state;
}
