// SPDX-License-Identifier: MIT
// share.js -- the page's link: the store, the text and the step it opens with, read when the
// page opens and written to "Link to this text and step" after every change.
import { byId } from "./dom.js";
import { state } from "./state.js";

// Links carry texts of a few paragraphs; a loaded book would make a link too long to share.
const longestLinkedText = 4000;

export function shareLink() {
    const share = byId("share");
    share.hidden = state.bytes !== null || byId("text").value.length > longestLinkedText;
    if (share.hidden) {
        share.href = "";
        return;
    }
    const link = new URL(window.location.href);
    link.search = "";
    link.searchParams.set("store", byId("store").value);
    link.searchParams.set("text", byId("text").value);
    link.searchParams.set("step", String(state.step));
    share.href = link.href;
}

// Sets the store, the text and the wanted step from the page's own link.
export function readLink() {
    const query = new URLSearchParams(window.location.search);
    if (query.get("store") === "table" || query.get("store") === "tree") {
        byId("store").value = query.get("store");
    }
    if (query.has("text")) {
        byId("text").value = query.get("text");
    }
    if (/^\d+$/.test(query.get("step") ?? "")) {
        state.wantedStep = Number(query.get("step"));
    }
}
