// SPDX-License-Identifier: MIT
// share.js -- the page's link: the store, the text, the step and the projector mode it opens
// with, read when the page opens and written to "Link to this text and step" after every change,
// or a note saying why no link can hold the text.
import { byId } from "./dom.js";
import { state } from "./state.js";
import { setText, wholeText } from "./text.js";

// Links carry texts of a few paragraphs; a loaded book would make a link too long to share.
const longestLinkedText = 4000;

export function shareLink() {
    const share = byId("share");
    const length = wholeText().length;
    const why = state.bytes !== null
        ? "No link to this text: it was loaded from a file, and a link carries only a typed text."
        : length > longestLinkedText
            ? `No link to this text: it has ${length} characters, and a link carries at most ` +
              `${longestLinkedText}.`
            : "";
    byId("share-note").textContent = why;
    share.hidden = why !== "";
    if (share.hidden) {
        share.href = "";
        return;
    }
    const link = new URL(window.location.href);
    link.search = "";
    link.searchParams.set("store", byId("store").value);
    link.searchParams.set("text", wholeText());
    link.searchParams.set("step", String(state.step));
    if (state.projector) {
        link.searchParams.set("projector", "1");
    }
    share.href = link.href;
}

// Sets the store, the text and the wanted step from the page's own link; tells whether it asks
// for the projector mode.
export function readLink() {
    const query = new URLSearchParams(window.location.search);
    if (query.get("store") === "table" || query.get("store") === "tree") {
        byId("store").value = query.get("store");
    }
    if (query.has("text")) {
        setText(query.get("text"));
    }
    if (/^\d+$/.test(query.get("step") ?? "")) {
        state.wantedStep = Number(query.get("step"));
    }
    return query.get("projector") === "1";
}
