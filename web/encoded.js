// SPDX-License-Identifier: MIT
// encoded.js -- the encoded and the decoded text of answer 2, each symbol's code under its
// letter and traced in the tree under the pointer or with the arrow keys.
import { byId, cell, note } from "./dom.js";
import { nameOfSymbol } from "./model.js";
import { traceLeaf } from "./trace.js";
import { alignCodes, shownPart } from "./views.js";
import { shownSymbol } from "./words.js";

// Aligning every code of a book would make more elements than a browser lays out quickly, and
// laying out megabytes of text holds the page for a second or more: the panels show a long
// text's beginning, and say so.
const { symbols: alignedSymbols, bits: shownBits, characters: shownCharacters } = shownPart;

const aligned = { pieces: [], current: -1 };

export function showEncoded(results, table) {
    const encoded = byId("encoded");
    const decoded = byId("decoded");
    aligned.current = -1;
    encoded.replaceChildren();
    decoded.textContent = results?.decoded.slice(0, shownCharacters) ?? "";
    if (results !== null && results.decodedLength > shownCharacters) {
        decoded.append(cell("p", `… and ${results.decodedLength - shownCharacters} ` +
                                 "more symbols, not shown.", "note"));
    }
    if (results === null) {
        aligned.pieces = [];
        return;
    }
    const { pieces, end } = table === null ? { pieces: [], end: 0 }
        : alignCodes(results.encoded, results.decoded, table, alignedSymbols);
    aligned.pieces = pieces;
    const fragment = document.createDocumentFragment();
    pieces.forEach((piece, index) => {
        const symbol = document.createElement("span");
        symbol.className = "sym";
        symbol.dataset.index = index;
        symbol.append(cell("span", piece.letter === " " ? "␣" : piece.letter, "letter"),
                      cell("span", piece.code, "code"));
        fragment.append(symbol);
    });
    if (end < results.encodedLength) {
        const rest = results.encodedLength - end;
        fragment.append(cell("span", results.encoded.slice(end, end + shownBits), "rest"));
        note("encoded", `The first ${pieces.length} symbols are set apart; the rest of the ` +
                        "encoded text follows as the program printed it" +
                        (rest > shownBits ? `, its first ${shownBits} of ${rest} bits.` : "."));
    }
    encoded.append(fragment);
}

function markSymbol(index, { scroll = false, pointerIn = null } = {}) {
    const piece = aligned.pieces[index];
    if (piece === undefined) {
        return;
    }
    byId("encoded").querySelector(".sym.current")?.classList.remove("current");
    const symbol = byId("encoded").children[index];
    symbol.classList.add("current");
    aligned.current = index;
    if (scroll) {
        symbol.scrollIntoView({ block: "nearest" });
    }
    traceLeaf(nameOfSymbol(piece.letter), piece.code,
              `Symbol ${index + 1}: ${shownSymbol(piece.letter)}, coded ${piece.code}`, pointerIn);
}

export function wireEncoded() {
    byId("encoded").addEventListener("mouseover", (event) => {
        const symbol = event.target.closest(".sym");
        if (symbol) {
            markSymbol(Number(symbol.dataset.index), { pointerIn: "encoded" });
        }
    });
    byId("encoded").addEventListener("keydown", (event) => {
        const last = aligned.pieces.length - 1;
        const current = aligned.current;
        const moves = { ArrowRight: current + 1, ArrowLeft: current - 1, Home: 0, End: last };
        if (!(event.key in moves) || last < 0) {
            return;
        }
        event.preventDefault();
        markSymbol(Math.min(Math.max(moves[event.key], 0), last), { scroll: true });
    });
}
