// model.test.mjs -- the run's record: read from a --json document and put together from the
// text views, and the look-ups the page makes in it (the forest after k merges, a code's path,
// decoding by hand). The fixtures are the build of " AENT ET" by treecoder, whose ties decide
// every code.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { forestAfter, nodesByName, parseLettersDot, pathOf, readJson, recordFromViews, walk }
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
        start: [space, A, E, N, T],
        merges: [
            { step: 1, before: [space, A, E, N, T], sorted: [space, E, T, N, A], zero: A, one: N,
              parent: p1, decided_by_doubles: [] },
            { step: 2, before: [space, E, T, p1], sorted: [space, E, T, p1], zero: p1, one: T,
              parent: p2, decided_by_doubles: [] },
            { step: 3, before: [space, E, p2], sorted: [p2, E, space], zero: space, one: E,
              parent: p3, decided_by_doubles: [] },
            { step: 4, before: [p2, p3], sorted: [p2, p3], zero: p3, one: p2, parent: p4,
              decided_by_doubles: [] },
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
        tree: { symbol: " ", count: 2, left: null, right: { symbol: "A", count: 1, left: null,
                right: { symbol: "E", count: 2, left: null, right: { symbol: "N", count: 1,
                left: null, right: { symbol: "T", count: 2, left: null, right: null } } } } },
    },
    summary: { symbols_counted: 8, average_code_length: 2.25, kraft_sum: 1,
               accounting: { coded_bits: 18, plain_bits: 64 } },
};

// The same build as the text views print it.
const fiveViews = {
    program: "treecoder",
    table: "Letter ASCII  Occurence Frequency Order  Huffman\n" +
        "       32     2         0.2500    3      00\n" +
        "A      65     1         0.1250    5      100\n" +
        "E      69     2         0.2500    2      01\n" +
        "N      78     1         0.1250    4      101\n" +
        "T      84     2         0.2500    1      11\n" +
        "Compression rate: 71.875000\n",
    trace: "Leaves: space 0.250000, A 0.125000, E 0.250000, N 0.125000, T 0.250000\n" +
        "Merge 1: space 0.250000, E 0.250000, T 0.250000, N 0.125000, A 0.125000 -> 0: A, 1: N, parent #1 0.250000\n" +
        "Merge 2: space 0.250000, E 0.250000, T 0.250000, #1 0.250000 -> 0: #1, 1: T, parent #2 0.500000\n" +
        "Merge 3: #2 0.500000, E 0.250000, space 0.250000 -> 0: space, 1: E, parent #3 0.500000\n" +
        "Merge 4: #2 0.500000, #3 0.500000 -> 0: #3, 1: #2, parent #4 1.000000\n",
    summary: "Symbols counted: 8\nAverage code length: 2.250000 bits per symbol\n",
    letters: "digraph letter_tree {\n    ordering=out;\n" +
        "    n0 [shape=box, label=\"space\\ncount 2\\nrank 3\"];\n" +
        "    n0 -> n1 [label=\"R\", tailport=se];\n" +
        "    n1 [shape=box, label=\"A\\ncount 1\\nrank 5\"];\n" +
        "    n1 -> n2 [label=\"R\", tailport=se];\n" +
        "    n2 [shape=box, label=\"E\\ncount 2\\nrank 2\"];\n" +
        "    n2 -> n3 [label=\"R\", tailport=se];\n" +
        "    n3 [shape=box, label=\"N\\ncount 1\\nrank 4\"];\n" +
        "    n3 -> n4 [label=\"R\", tailport=se];\n" +
        "    n4 [shape=box, label=\"T\\ncount 2\\nrank 1\"];\n}\n",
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
    const fromViews = recordFromViews(fiveViews);

    it("reads the --json document: the table, the start, every merge and the tree", () => {
        assert.deepEqual(fromJson.table.map((row) => `${row.symbol}${row.count}:${row.code}`),
                         [" 2:00", "A1:100", "E2:01", "N1:101", "T2:11"]);
        assert.deepEqual(fromJson.merges.map((merge) =>
            `${merge.zero.name}+${merge.one.name}=${merge.parent.name}/${merge.parent.count}`),
        ["A+N=#1/2", "#1+T=#2/4", "space+E=#3/4", "#3+#2=#4/8"]);
        assert.deepEqual(fromJson.summary, {
            figures: { symbols_counted: 8, average_code_length: 2.25, kraft_sum: 1 },
            accounting: { coded_bits: 18, plain_bits: 64 } });
        assert.equal(fromJson.letters.firstSeen, " AENT");
    });

    it("puts the same build together from the text views", () => {
        for (const key of ["table", "start", "merges", "tree", "total"]) {
            assert.deepEqual(fromViews[key], fromJson[key], key);
        }
    });

    it("gives the forest after every merge, each entry as its subtree in the list's order", () => {
        for (const record of [fromJson, fromViews]) {
            assert.deepEqual(fiveForests.map((_, k) => shapes(forestAfter(record, k))), fiveForests);
        }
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

    it("reads the letter search tree from --letters=dot, missing children included", () => {
        const letters = parseLettersDot(fiveViews.letters);
        const chain = [];
        for (let node = letters.tree; node !== null; node = node.right) {
            assert.equal(node.left, null);
            chain.push(`${node.name}${node.count}`);
        }
        assert.deepEqual(chain, ["space2", "A1", "E2", "N1", "T2"]);
        assert.deepEqual(parseLettersDot("digraph letter_tree {\n    ordering=out;\n}\n"),
                         { firstSeen: "", tree: null });
        assert.equal(parseLettersDot("Usage: treecoder\n"), null);
    });
});

describe("readJson on the edge cases", () => {
    const cases = [
        { name: "an empty text", document: { program: "treecoder", total: 0, table: [],
            trace: { start: [], merges: [] }, tree: null, summary: {} },
          check: (record) => { assert.equal(record.tree, null); assert.deepEqual(record.start, []); } },
        { name: "one symbol: the root is a leaf with the empty code",
          document: { program: "treecoder", total: 3,
            table: [{ symbol: "A", ascii: 65, count: 3, frequency: 1, order: 1, code: "" }],
            trace: { start: [entry("A", 3, 1)], merges: [] },
            tree: leaf("A", 3, 1, ""), summary: {} },
          check: (record) => {
              assert.deepEqual(shapes(forestAfter(record, 0)), ["A"]);
              assert.equal(record.tree.code, "");
          } },
        { name: "the orders that only the doubles decide, by name",
          document: { ...fiveJson, trace: { ...fiveJson.trace, merges: [
              { ...fiveJson.trace.merges[0], decided_by_doubles: ["#1", "T"] }] } },
          check: (record) => assert.deepEqual(record.merges[0].decidedByDoubles, ["#1", "T"]) },
        { name: "a document without a trace is refused", document: { table: [] },
          check: null },
        { name: "an inner node without its 1 child is refused",
          document: { ...fiveJson, tree: { name: "#1", count: 2, weight: 1, zero: fiveJson.tree.one.one } },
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
          reached: { at: "#4", path: "", decoded: " AENT ET", inside: false, stuck: false } },
        { name: "bits that end inside a code", bits: `${encoded}10`,
          reached: { at: "#1", path: "10", decoded: " AENT ET", inside: true, stuck: false } },
        { name: "no bit yet", bits: "",
          reached: { at: "#4", path: "", decoded: "", inside: false, stuck: false } },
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
                         { at: "A", path: "", decoded: "", inside: false, stuck: true });
        assert.equal(walk(null, "0").stuck, true);
        assert.equal(nodesByName(null).size, 0);
    });
});
