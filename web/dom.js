// SPDX-License-Identifier: MIT
// dom.js -- the few ways the page makes and finds its elements, shared by every panel.
export const byId = (id) => document.getElementById(id);

// An element with its text, and its class where one is given.
export function cell(tag, text, className = "") {
    const made = document.createElement(tag);
    made.textContent = text;
    if (className) {
        made.className = className;
    }
    return made;
}

// The note under a panel, which says what the panel cannot show; "" hides it.
export function note(panel, text) {
    document.querySelector(`[data-note-for="${panel}"]`).textContent = text;
}

export function headRow(titles) {
    const head = document.createElement("thead");
    const row = document.createElement("tr");
    for (const title of titles) {
        const th = cell("th", title);
        th.scope = "col";
        row.append(th);
    }
    head.append(row);
    return head;
}

// A button that says it does nothing with aria-disabled rather than losing the focus.
export function pressed(id, action) {
    byId(id).addEventListener("click", () => {
        if (byId(id).getAttribute("aria-disabled") !== "true") {
            action();
        }
    });
}
