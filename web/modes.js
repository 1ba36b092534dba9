// SPDX-License-Identifier: MIT
// modes.js -- the page's two looks chosen by the reader: the projector mode (the tree and the
// step large, the rest hidden) and the dark or light scheme.
import { showBuild } from "./build.js";
import { byId } from "./dom.js";
import { shareLink } from "./share.js";
import { state } from "./state.js";
import { applyZoom } from "./zoom.js";

export function setProjector(on) {
    state.projector = on;
    document.body.classList.toggle("projector", on);
    byId("projector").setAttribute("aria-pressed", String(on));
    // A class reads the letters and the counts; the weights come back with the box.
    byId("weights").checked = !on;
    state.zoom = 1;
    showBuild();
    applyZoom();
    shareLink();
}

// The dark scheme follows the reader's system setting until the page's button says otherwise.
const systemDark = matchMedia("(prefers-color-scheme: dark)");
let chosen = null;

function showScheme() {
    const dark = chosen ?? systemDark.matches;
    document.documentElement.dataset.scheme = dark ? "dark" : "light";
    byId("scheme").setAttribute("aria-pressed", String(dark));
}

export function wireModes() {
    byId("projector").addEventListener("click", () => setProjector(!state.projector));
    byId("scheme").addEventListener("click", () => {
        chosen = document.documentElement.dataset.scheme !== "dark";
        showScheme();
    });
    systemDark.addEventListener("change", showScheme);
    showScheme();
    // The labels follow the page's text size, which follows the window's width.
    let resized = 0;
    addEventListener("resize", () => {
        clearTimeout(resized);
        resized = setTimeout(showBuild, 150);
    });
}
