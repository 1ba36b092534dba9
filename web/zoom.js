// SPDX-License-Identifier: MIT
// zoom.js -- the trees' views: zoom, Fit, panning by drag, and a node brought to the middle.
import { byId } from "./dom.js";
import { state } from "./state.js";

export function applyZoom() {
    for (const svg of document.querySelectorAll(".tree-view svg")) {
        const width = Number(svg.getAttribute("width"));
        svg.style.width = `${width * state.zoom}px`;
        svg.style.height = "auto";
    }
}

// Scrolls `view` sideways so that `node` stands in its middle. It measures the page, so it waits
// for the next frame, when every panel of an update has been built and is laid out once.
export function centreOn(view, node) {
    requestAnimationFrame(() => {
        if (node !== null && node.isConnected) {
            const box = node.getBoundingClientRect();
            const frame = view.getBoundingClientRect();
            view.scrollLeft += box.left + box.width / 2 - (frame.left + frame.width / 2);
        }
    });
}

export function wireZoom() {
    const zoomBy = (factor) => {
        state.zoom = Math.min(Math.max(state.zoom * factor, 0.25), 4);
        applyZoom();
    };
    byId("zoom-in").addEventListener("click", () => zoomBy(1.25));
    byId("zoom-out").addEventListener("click", () => zoomBy(0.8));
    byId("zoom-fit").addEventListener("click", () => {
        const svg = byId("tree").querySelector("svg");
        if (svg !== null) {
            const width = Number(svg.getAttribute("width"));
            state.zoom = Math.min(1, (byId("tree").clientWidth - 8) / width);
            applyZoom();
        }
    });
    for (const view of document.querySelectorAll(".tree-view")) {
        let drag = null;
        view.addEventListener("pointerdown", (event) => {
            if (event.pointerType === "mouse" && event.button === 0) {
                drag = { x: event.clientX, y: event.clientY, left: view.scrollLeft,
                         top: view.scrollTop };
            }
        });
        view.addEventListener("pointermove", (event) => {
            if (drag !== null) {
                view.scrollLeft = drag.left - (event.clientX - drag.x);
                view.scrollTop = drag.top - (event.clientY - drag.y);
            }
        });
        for (const end of ["pointerup", "pointerleave"]) {
            view.addEventListener(end, () => { drag = null; });
        }
    }
}
