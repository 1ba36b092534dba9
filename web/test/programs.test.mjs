// SPDX-License-Identifier: MIT
// programs.test.mjs -- the programs' output read as the page reads it: one character per byte,
// whichever bytes they are.
import { describe, it } from "node:test";
import assert from "node:assert/strict";
import { bytesToString } from "../programs.js";

describe("bytesToString", () => {
    const codes = (text) => Array.from(text, (character) => character.charCodeAt(0));
    const cases = [
        { name: "every byte value", bytes: Array.from({ length: 256 }, (_, value) => value) },
        { name: "ASCII, read by the decoder", bytes: [0x00, 0x30, 0x31, 0x0a, 0x41, 0x7f] },
        { name: "one byte past ASCII", bytes: [0x41, 0x80, 0x42] },
        { name: "one byte past ASCII, the last", bytes: [0x41, 0x42, 0xe9] },
        { name: "nothing", bytes: [] },
        { name: "more than one piece of fromCharCode's arguments",
          bytes: Array.from({ length: 0x10005 }, (_, index) => (index % 3 ? 0x85 : 0x30)) },
    ];
    for (const { name, bytes } of cases) {
        it(name, () => assert.deepEqual(codes(bytesToString(Uint8Array.from(bytes))), bytes));
    }
});
