// SPDX-License-Identifier: MIT
// views.js -- reads the two answers of the dialogue that the page shows as printed: the table
// with its rate (answer 1) and the encoded and decoded text (answer 2); and prints numbers as
// the programs do.
//
// Each reader takes the program's standard output as it was printed and returns null for
// output it does not recognise; the page then leaves that panel empty. Everything else the page
// shows comes from the programs' --json (model.js).

// Output as lines, without the empty piece after the last line end.
function linesOf(output) {
    const lines = output.split("\n");
    if (lines.at(-1) === "") {
        lines.pop();
    }
    return lines;
}

const rateLabel = "Compression rate:";

// The statistics table of answer 1: {header, rows, rate}. `header` holds the six column titles,
// each row the six cells as printed (letter, ASCII, occurrence, frequency, order, code; the code
// of a one-leaf tree is empty), `rate` the whole rate line.
export function parseTable(output) {
    const lines = linesOf(output);
    const start = lines.findIndex((line) => line.startsWith("Letter "));
    if (start < 0) {
        return null;
    }
    const header = lines[start].trim().split(/\s+/);
    const rows = [];
    let rate = "";
    for (const line of lines.slice(start + 1)) {
        if (line.startsWith(rateLabel)) {
            rate = line;
            break;
        }
        // The first cell is the letter itself, which is a space in the space's row.
        const cells = [line[0], ...line.slice(1).trim().split(/\s+/)];
        if (cells.length === 5) {
            cells.push("");
        }
        if (cells.length !== header.length) {
            return null;
        }
        rows.push(cells);
    }
    return { header, rows, rate };
}

// The results of answer 2 with decoding: {encoded, decoded}, the two lines that follow the rate
// line that treecoder prints first.
export function parseResults(output) {
    const lines = linesOf(output).filter((line) => !line.startsWith(rateLabel));
    if (lines.length !== 2) {
        return null;
    }
    return { encoded: lines[0], decoded: lines[1] };
}

// How much of answer 2 the page shows of a long text: the first `symbols` codes set apart under
// their letters, then the next `bits` bits as printed, and the first `characters` symbols of the
// decoded text. A text of megabytes would take the browser seconds to lay out, and tens of
// megabytes to hand from the worker to the page; a thousand codes set apart, a tenth of a
// second, longer than a frame should take.
export const shownPart = { symbols: 500, bits: 50000, characters: 10000 };
const longestCode = 26;  // a tree of 27 leaves is at most 26 levels deep

// The results cut to what the page shows, with the whole lengths: {encoded, decoded,
// encodedLength, decodedLength}.
export function shownResults({ encoded, decoded }) {
    return {
        encoded: encoded.slice(0, shownPart.symbols * longestCode + shownPart.bits),
        decoded: decoded.slice(0, shownPart.characters),
        encodedLength: encoded.length,
        decodedLength: decoded.length,
    };
}

// Lines up the encoded text with the decoded text: for each decoded symbol, {letter, code,
// start}, the piece of the encoded text from `start` on that is that symbol's code in the table.
// Goes as far as the two agree, at most `limit` symbols, and gives back how many encoded
// characters it covered.
export function alignCodes(encoded, decoded, table, limit = Infinity) {
    const codeOf = new Map(table.rows.map((row) => [row[0], row.at(-1)]));
    const pieces = [];
    let position = 0;
    for (const letter of decoded) {
        const code = codeOf.get(letter);
        if (pieces.length >= limit || !code || !encoded.startsWith(code, position)) {
            break;
        }
        pieces.push({ letter, code, start: position });
        position += code.length;
    }
    return { pieces, end: position };
}

// A number as C's printf prints it with %.Nf: a tie between two neighbours goes to the even one,
// where toFixed takes the larger. The double's exact decimal digits decide.
export function fixed(value, places = 6) {
    if (!Number.isFinite(value)) {
        return String(value);
    }
    const [whole, fraction] = Math.abs(value).toFixed(Math.min(places + 40, 100)).split(".");
    let digits = BigInt(whole + fraction.slice(0, places));
    const rest = fraction.slice(places);
    const beyond = /[1-9]/.test(rest.slice(1));
    if (rest[0] > "5" || (rest[0] === "5" && (beyond || digits % 2n === 1n))) {
        digits += 1n;
    }
    const text = digits.toString().padStart(places + 1, "0");
    const shown = places === 0 ? text : `${text.slice(0, -places)}.${text.slice(-places)}`;
    return value < 0 || Object.is(value, -0) ? `-${shown}` : shown;  // C keeps the sign of -0.0
}
