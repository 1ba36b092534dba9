// SPDX-License-Identifier: MIT
// model.test.mjs -- the run's record read from a --json document, and the look-ups the page
// makes in it (the forest after k merges, a code's path, decoding by hand). The fixture is the
// build of " AENT ET" by treecoder, whose ties decide every code.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { forestAfter, leafAfter, nodesByName, pathOf, readJson, sortMoves, walk }
    from "../model.js";

const entry = (name, count, weight) => ({ name, count, weight });
const leaf = (name, count, weight, code) =>
    ({ name, symbol: name === "space" ? " " : name, count, weight, code });
const inner = (name, count, weight, zero, one) => ({ name, count, weight, zero, one });
const [space, A, E, N, T] = [entry("space", 2, 0.25), entry("A", 1, 0.125),
                             entry("E", 2, 0.25), entry("N", 1, 0.125), entry("T", 2, 0.25)];
const parents = [entry("#1", 2, 0.25), entry("#2", 4, 0.5), entry("#3", 4, 0.5),
                 entry("#4", 8, 1)];
const [p1, p2, p3, p4] = parents;

// The document as --json prints it for " AENT ET" (the names its fields have).
const fiveJson = {
    program: "treecoder",
    total: 8,
    table: [
        { symbol: " ", ascii: 32, count: 2, frequency: 0.25, order: 3, code: "00" },
        { symbol: "A", ascii: 65, count: 1, frequency: 0.125, order: 5, code: "100" },
        { symbol: "E", ascii: 69, count: 2, frequency: 0.25, order: 2, code: "01" },
        { symbol: "N", ascii: 78, count: 1, frequency: 0.125, order: 4, code: "101" },
        { symbol: "T", ascii: 84, count: 2, frequency: 0.25, order: 1, code: "11" },
    ],
    trace: {
        total: 8,
        start: [space, A, E, N, T],
        merges: [
            { step: 1, before: [space, A, E, N, T], sorted: [space, E, T, N, A],
              exact_sorted: [space, E, T, N, A], zero: A, one: N, parent: p1,
              decided_by_doubles: [], disagreements: [] },
            { step: 2, before: [space, E, T, p1], sorted: [space, E, T, p1],
              exact_sorted: [space, E, T, p1], zero: p1, one: T, parent: p2,
              decided_by_doubles: [], disagreements: [] },
            { step: 3, before: [space, E, p2], sorted: [p2, E, space], exact_sorted: [p2, E, space],
              zero: space, one: E, parent: p3, decided_by_doubles: [], disagreements: [] },
            { step: 4, before: [p2, p3], sorted: [p2, p3], exact_sorted: [p2, p3], zero: p3,
              one: p2, parent: p4, decided_by_doubles: [], disagreements: [] },
        ],
    },
    tree: inner("#4", 8, 1,
                inner("#3", 4, 0.5, leaf("space", 2, 0.25, "00"), leaf("E", 2, 0.25, "01")),
                inner("#2", 4, 0.5,
                      inner("#1", 2, 0.25, leaf("A", 1, 0.125, "100"),
                            leaf("N", 1, 0.125, "101")),
                      leaf("T", 2, 0.25, "11"))),
    letters: {
        first_seen: " AENT",
        tree: { symbol: " ", count: 2, rank: 3, left: null, right: { symbol: "A", count: 1,
                rank: 5, left: null, right: { symbol: "E", count: 2, rank: 2, left: null,
                right: { symbol: "N", count: 1, rank: 4, left: null,
                right: { symbol: "T", count: 2, rank: 1, left: null, right: null } } } } },
    },
    summary: { characters_read: 8, symbols_counted: 8, uncounted_as_space: 0, left_out: 0,
               encoded_bits: 18, distinct_symbols: 5, entropy: 2.25, average_code_length: 2.25,
               efficiency: 100, redundancy: 0, fixed_length_code: 3, kraft_sum: 1,
               merges_decided_by_doubles: 0,
               accounting: { counted_bits: 18, uncounted: 0, space_code_length: 2,
                             encoded_bits: 18, balances: true } },
};

// Each subtree of a forest as its names in pre-order, the 0 child first.
function shapes(forest) {
    const names = (node) => (node.zero === undefined ? [node.name]
        : [node.name, ...names(node.zero), ...names(node.one)]);
    return forest.map((node) => names(node).join(" "));
}

const fiveForests = [
    ["space", "A", "E", "N", "T"],
    ["space", "E", "T", "#1 A N"],
    ["space", "E", "#2 #1 A N T"],
    ["#2 #1 A N T", "#3 space E"],
    ["#4 #3 space E #2 #1 A N T"],
];

describe("the record of a build", () => {
    const fromJson = readJson(JSON.stringify(fiveJson));

    it("reads the --json document: the table, the start, every merge and the tree", () => {
        assert.deepEqual(fromJson.table.map((row) => `${row.symbol}${row.count}:${row.code}`),
                         [" 2:00", "A1:100", "E2:01", "N1:101", "T2:11"]);
        assert.deepEqual(fromJson.merges.map((merge) =>
            `${merge.zero.name}+${merge.one.name}=${merge.parent.name}/${merge.parent.count}`),
        ["A+N=#1/2", "#1+T=#2/4", "space+E=#3/4", "#3+#2=#4/8"]);
        const { accounting, ...figures } = fiveJson.summary;
        assert.deepEqual(fromJson.summary, { figures, accounting });
        assert.equal(fromJson.letters.firstSeen, " AENT");
        const letters = [];
        for (let node = fromJson.letters.tree; node !== null; node = node.right) {
            assert.equal(node.left, null);
            letters.push(`${node.name}${node.count}#${node.rank}`);
        }
        assert.deepEqual(letters, ["space2#3", "A1#5", "E2#2", "N1#4", "T2#1"]);
    });

    it("gives the forest after every merge, each entry as its subtree in the list's order", () => {
        assert.deepEqual(fiveForests.map((_, k) => shapes(forestAfter(fromJson, k))), fiveForests);
    });

    it("gives the path of every code from the root to its leaf", () => {
        for (const row of fromJson.table) {
            const path = pathOf(fromJson.tree, row.code);
            assert.equal(path.length, row.code.length + 1);
            assert.equal(path.at(-1).symbol, row.symbol);
            assert.equal(path[0].name, "#4");
        }
        assert.deepEqual(pathOf(fromJson.tree, "10").map((node) => node.name), ["#4", "#2", "#1"]);
    });
});

describe("a leaf's place after each merge", () => {
    const record = readJson(JSON.stringify(fiveJson));
    // For each step, each leaf's root and the bits from it down: the last bits of its code.
    const places = [
        { space: "space:", A: "A:", E: "E:", N: "N:", T: "T:" },
        { space: "space:", A: "#1:0", E: "E:", N: "#1:1", T: "T:" },
        { space: "space:", A: "#2:00", E: "E:", N: "#2:01", T: "#2:1" },
        { space: "#3:0", A: "#2:00", E: "#3:1", N: "#2:01", T: "#2:1" },
        { space: "#4:00", A: "#4:100", E: "#4:01", N: "#4:101", T: "#4:11" },
    ];
    places.forEach((expected, k) => {
        it(`after ${k} merges`, () => {
            const found = Object.fromEntries(Object.keys(expected).map((name) => {
                const at = leafAfter(record, k, name);
                assert.equal(at.partial, k < 4);
                assert.equal(at.path.at(-1).name, name);
                return [name, `${at.root.name}:${at.bits}`];
            }));
            assert.deepEqual(found, expected);
        });
    });

    it("finds no place for a name in no tree", () => {
        assert.equal(leafAfter(record, 2, "Q"), null);
    });
});

describe("sortMoves, the swaps of a merge's sort", () => {
    const { merges } = readJson(JSON.stringify(fiveJson));
    const swaps = (merge) => sortMoves(merge)?.map(({ first, second, list }) =>
        `${first}${second}:${list.map((entry) => entry.name).join(" ")}`);
    const cases = [
        // Equal weights never move: only A, lighter than E and then than T, goes down.
        { name: "two swaps, ties left alone", merge: merges[0],
          swaps: ["12:space E A N T", "24:space E T N A"] },
        { name: "a list already in order", merge: merges[1], swaps: [] },
        { name: "the parent to the front", merge: merges[2], swaps: ["02:#2 E space"] },
        { name: "a replay that ends elsewhere than the program's list gives nothing",
          merge: { ...merges[0], sorted: merges[0].before }, swaps: undefined },
    ];
    for (const { name, merge, swaps: expected } of cases) {
        it(name, () => assert.deepEqual(swaps(merge), expected));
    }
});

describe("readJson on the edge cases", () => {
    const cases = [
        { name: "an empty text", document: { program: "treecoder", total: 0, table: [],
            trace: { start: [], merges: [] }, tree: null, summary: {} },
          check: (record) => {
              assert.equal(record.tree, null);
              assert.deepEqual(record.start, []);
          } },
        { name: "one symbol: the root is a leaf with the empty code",
          document: { program: "treecoder", total: 3,
            table: [{ symbol: "A", ascii: 65, count: 3, frequency: 1, order: 1, code: "" }],
            trace: { start: [entry("A", 3, 1)], merges: [] },
            tree: leaf("A", 3, 1, ""), summary: {} },
          check: (record) => {
              assert.deepEqual(shapes(forestAfter(record, 0)), ["A"]);
              assert.equal(record.tree.code, "");
          } },
        { name: "the orders that only the doubles decide, by name, and the pairs they flip",
          document: { ...fiveJson, trace: { ...fiveJson.trace, merges: [
              { ...fiveJson.trace.merges[0], decided_by_doubles: ["N", "#4"], disagreements: [
                  { first: entry("N", 3, 0.17647058823529413),
                    second: entry("#4", 3, 0.1764705882352941) }] }] } },
          check: (record) => {
              assert.deepEqual(record.merges[0].decidedByDoubles, ["N", "#4"]);
              assert.deepEqual(record.merges[0].disagreements, [
                  { first: entry("N", 3, 0.17647058823529413),
                    second: entry("#4", 3, 0.1764705882352941) }]);
          } },
        { name: "a weight that is not a number: null in JSON, NaN here",
          document: { ...fiveJson, table: [{ ...fiveJson.table[0], count: 0, frequency: null }],
                      trace: { total: 0, start: [{ name: "space", count: 0, weight: null }],
                               merges: [] }, tree: leaf("space", 0, null, "") },
          check: (record) => {
              assert.ok(Number.isNaN(record.table[0].frequency));
              assert.ok(Number.isNaN(record.start[0].weight));
              assert.ok(Number.isNaN(record.tree.weight));
          } },
        { name: "a document without a trace is refused", document: { table: [] },
          check: null },
        { name: "an inner node without its 1 child is refused",
          document: { ...fiveJson,
                      tree: { name: "#1", count: 2, weight: 1, zero: fiveJson.tree.one.one } },
          check: null },
    ];
    for (const { name, document, check } of cases) {
        it(name, () => {
            const text = JSON.stringify(document);
            if (check === null) {
                assert.throws(() => readJson(text));
            } else {
                check(readJson(text));
            }
        });
    }
});

describe("walk, decoding by hand", () => {
    const tree = readJson(JSON.stringify(fiveJson)).tree;
    const codes = { " ": "00", A: "100", E: "01", N: "101", T: "11" };
    const encoded = [..." AENT ET"].map((symbol) => codes[symbol]).join("");
    const cases = [
        { name: "a whole encoded text", bits: encoded,
          reached: { at: "#4", path: "", decoded: " AENT ET", inside: false, stuck: false,
                     codes: [..." AENT ET"].map((symbol) => codes[symbol]) } },
        { name: "bits that end inside a code", bits: `${encoded}10`,
          reached: { at: "#1", path: "10", decoded: " AENT ET", inside: true, stuck: false,
                     codes: [..." AENT ET"].map((symbol) => codes[symbol]) } },
        { name: "no bit yet", bits: "",
          reached: { at: "#4", path: "", decoded: "", inside: false, stuck: false, codes: [] } },
    ];
    for (const { name, bits, reached } of cases) {
        it(name, () => {
            const state = walk(tree, bits);
            assert.deepEqual({ ...state, at: state.at.name }, reached);
        });
    }

    it("reaches nothing in a tree of one leaf or in no tree", () => {
        const one = { name: "A", symbol: "A", count: 3, weight: 1, code: "" };
        assert.deepEqual({ ...walk(one, "01"), at: "A" },
                         { at: "A", path: "", decoded: "", inside: false, stuck: true, codes: [] });
        assert.equal(walk(null, "0").stuck, true);
        assert.equal(nodesByName(null).size, 0);
    });
});
