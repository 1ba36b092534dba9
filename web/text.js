// SPDX-License-Identifier: MIT
// text.js -- the text panel: typing, the store, a loaded file, the sample back, and when the
// reader's wait began.
//
// A long text lives partly outside the box: the box holds its first `inBox` characters and the
// rest follows them unchanged, since a browser lays out a box of megabytes for a second or more
// at every key. The note under the box says so.
import { byId, note } from "./dom.js";
import { bytesToString } from "./programs.js";
import { run } from "./run.js";
import { state } from "./state.js";

// Typing reruns the programs once the keys pause this long, so that a burst of keys costs one run.
const typingPause = 30;
// A box of 10,000 characters is laid out in a few milliseconds. It may grow by a tenth before
// its end goes back to the rest, so that typing into a full box does not set it anew at every key.
const inBox = 10000;
const slack = 1000;

// The reader waits from the key, not from the input event: on a long text the browser's update
// of the box comes between the two. Event times are on the clock of performance.now().
export function edited(event = null) {
    const key = state.keyAt;
    state.keyAt = 0;
    state.editedAt = key > 0 && performance.now() - key < 2000 ? key
        : event?.timeStamp ?? performance.now();
}

// The whole text: the box and the rest after it.
export const wholeText = () => byId("text").value + state.rest;

// The bytes the programs get: a loaded file's as they are, else the text as UTF-8.
export const textBytes = () => state.bytes ?? new TextEncoder().encode(wholeText());

function noteRest() {
    const held = byId("text").value.length;
    note("text", state.rest === "" ? ""
        : `The box holds the first ${held} of the text's ${held + state.rest.length} ` +
          "characters; what you type there changes them, and the rest follows unchanged.");
}

// Puts `text` in the box, the part past `inBox` kept after it; the caret stays where it was.
function fill(text, rest = "") {
    const box = byId("text");
    const [start, end] = [box.selectionStart, box.selectionEnd];
    const whole = text + rest;
    box.value = whole.slice(0, inBox);
    box.setSelectionRange(Math.min(start, inBox), Math.min(end, inBox));
    state.rest = whole.slice(inBox);
    noteRest();
}

export function wireText() {
    let pause = 0;
    const box = byId("text");
    box.addEventListener("keydown", (event) => {
        state.keyAt = event.timeStamp;
    });
    box.addEventListener("input", (event) => {
        edited(event);
        state.bytes = null;
        if (box.value.length > inBox + slack) {
            fill(box.value, state.rest);
        } else if (state.rest !== "") {
            noteRest();
        }
        clearTimeout(pause);
        pause = setTimeout(run, typingPause);
    });
    byId("store").addEventListener("change", () => {
        edited();
        run();
    });
    byId("reset").addEventListener("click", () => {
        edited();
        state.bytes = null;
        fill(box.defaultValue);
        run();
    });
    byId("load").addEventListener("click", () => byId("file").click());
    byId("file").addEventListener("change", async () => {
        const file = byId("file").files[0];
        if (file === undefined) {
            return;
        }
        edited();
        // The programs get the file's bytes as they are; the box shows them as UTF-8 where they
        // are that, else one character per byte.
        const bytes = new Uint8Array(await file.arrayBuffer());
        let text;
        try {
            text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
        } catch {
            text = bytesToString(bytes);
        }
        fill(text);
        state.bytes = bytes;
        byId("file").value = "";
        run();
    });
}

// The text of the page's link, which may be longer than the box.
export const setText = (text) => fill(text);
