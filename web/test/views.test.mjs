// SPDX-License-Identifier: MIT
// views.test.mjs -- the readers of the answers' output, on outputs as the programs print them,
// and numbers printed as printf prints them.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { alignCodes, fixed, parseResults, parseTable, shownPart, shownResults } from "../views.js";

const header = "Letter ASCII  Occurence Frequency Order  Huffman\n";
const row = "A      65     1         1.0000    1      \n";
const rate = "Compression rate: 100.000000\n";

describe("parseTable", () => {
    it("keeps every cell as printed: the space, nan and a one-leaf tree's empty code", () => {
        const table = parseTable(header +
            "       32     0         nan       1      1\n" +
            "A      65     12345678901 1.0000  1      \n" +
            "Compression rate: 0.000000\n");
        assert.deepEqual(table, {
            header: ["Letter", "ASCII", "Occurence", "Frequency", "Order", "Huffman"],
            rows: [[" ", "32", "0", "nan", "1", "1"],
                   ["A", "65", "12345678901", "1.0000", "1", ""]],
            rate: "Compression rate: 0.000000",
        });
    });

    it("gives null for output without a table or with a broken row", () => {
        assert.equal(parseTable("Failed to IronHeel.txt\n"), null);
        assert.equal(parseTable(`${header}A 65\nCompression rate: 1\n`), null);
    });
});

describe("parseResults", () => {
    const cases = [
        { name: "treecoder's rate line comes first", output: "Compression rate: 1.5\n0110\nHI\n",
          results: { encoded: "0110", decoded: "HI" } },
        { name: "tablecoder prints none", output: "0110\nHI\n",
          results: { encoded: "0110", decoded: "HI" } },
        { name: "an empty text", output: "\n\n", results: { encoded: "", decoded: "" } },
        { name: "a failed run", output: "Failed to IronHeel.encoded.txt\n", results: null },
    ];
    for (const { name, output, results } of cases) {
        it(name, () => assert.deepEqual(parseResults(output), results));
    }
});

describe("shownResults", () => {
    it("keeps the whole of a short text and the lengths of a long one", () => {
        assert.deepEqual(shownResults({ encoded: "0110", decoded: "HI" }),
                         { encoded: "0110", decoded: "HI", encodedLength: 4, decodedLength: 2 });
        const bits = shownPart.symbols * 26 + shownPart.bits;
        const long = shownResults({ encoded: "0".repeat(2 * bits), decoded: "A".repeat(2 * bits) });
        assert.deepEqual([long.encoded.length, long.decoded.length, long.encodedLength,
                          long.decodedLength], [bits, shownPart.characters, 2 * bits, 2 * bits]);
    });
});

describe("alignCodes", () => {
    const table = { rows: [[" ", "32", "2", "0.25", "1", "11"],
                           ["A", "65", "1", "0.125", "4", "101"],
                           ["T", "84", "2", "0.25", "3", "00"]] };
    const cases = [
        { name: "every symbol of the decoded text takes its code",
          encoded: "0010111", decoded: "TA ", limit: Infinity, pieces: "T00 A101  11", end: 7 },
        { name: "stops at the limit", encoded: "0010111", decoded: "TA ", limit: 1,
          pieces: "T00", end: 2 },
        { name: "stops where the two texts disagree", encoded: "0011", decoded: "TA",
          limit: Infinity, pieces: "T00", end: 2 },
        { name: "stops at a symbol without a code", encoded: "", decoded: "Z", limit: Infinity,
          pieces: "", end: 0 },
    ];
    for (const { name, encoded, decoded, limit, pieces, end } of cases) {
        it(name, () => {
            const aligned = alignCodes(encoded, decoded, table, limit);
            const shown = aligned.pieces.map((piece) => piece.letter + piece.code).join(" ");
            assert.equal(shown, pieces);
            assert.equal(aligned.end, end);
        });
    }
});

describe("fixed", () => {
    // As glibc's printf: exact ties go to the even neighbour, everything else to the nearer.
    const cases = [
        { value: 47.8515625, places: 6, text: "47.851562" },
        { value: 47.8515635, places: 6, text: "47.851563" },  // not a tie: the double is below
        { value: 0.125, places: 2, text: "0.12" },
        { value: 0.375, places: 2, text: "0.38" },
        { value: 2.5, places: 0, text: "2" },
        { value: 1 / 3, places: 6, text: "0.333333" },
        { value: -0.0000001, places: 6, text: "-0.000000" },
        { value: -1.5, places: 0, text: "-2" },
        { value: 100, places: 2, text: "100.00" },
        { value: NaN, places: 6, text: "NaN" },
    ];
    for (const { value, places, text } of cases) {
        it(`${value} to ${places} places`, () => assert.equal(fixed(value, places), text));
    }
});
