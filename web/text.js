// SPDX-License-Identifier: MIT
// text.js -- the text panel: typing, the store, a loaded file, and when the reader's wait began.
import { byId } from "./dom.js";
import { bytesToString } from "./programs.js";
import { run } from "./run.js";
import { state } from "./state.js";

// Typing reruns the programs once the keys pause this long, so that a burst of keys costs one run.
const typingPause = 30;

// The reader waits from the key, not from the input event: on a long text the browser's update
// of the box comes between the two. Event times are on the clock of performance.now().
export function edited(event = null) {
    const key = state.keyAt;
    state.keyAt = 0;
    state.editedAt = key > 0 && performance.now() - key < 2000 ? key
        : event?.timeStamp ?? performance.now();
}

export function wireText() {
    let pause = 0;
    byId("text").addEventListener("keydown", (event) => {
        state.keyAt = event.timeStamp;
    });
    byId("text").addEventListener("input", (event) => {
        edited(event);
        state.bytes = null;
        clearTimeout(pause);
        pause = setTimeout(run, typingPause);
    });
    byId("store").addEventListener("change", () => {
        edited();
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
        byId("text").value = text;
        state.bytes = bytes;
        byId("file").value = "";
        run();
    });
}
