// SPDX-License-Identifier: MIT
// zoom.js -- the trees' views: the labels' sizes, zoom, Fit, panning by drag, and a node
// brought into view.
import { byId } from "./dom.js";
import { state } from "./state.js";

// The labels follow the page's text size, which grows with the window. In projector mode the
// letters are large and the counts no smaller than a class reads from the back of a room; Fit
// shrinks no label below `readable` pixels, and the view scrolls instead.
export function labelSizes() {
    const rem = parseFloat(getComputedStyle(document.documentElement).fontSize);
    return state.projector ? { name: 1.6 * rem, detail: rem, readable: 16 }
        : { name: 1.05 * rem, detail: 0.8 * rem, readable: 12 };
}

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

// Scrolls `view` so that `node` is inside it, to the middle of the view where it was not; the
// page itself does not move. It measures the page, so it waits for the next frame.
export function reveal(view, node) {
    requestAnimationFrame(() => {
        if (node === null || !node.isConnected) {
            return;
        }
        const box = node.getBoundingClientRect();
        const frame = view.getBoundingClientRect();
        const margin = 8;
        if (box.left < frame.left + margin || box.right > frame.right - margin) {
            view.scrollLeft += box.left + box.width / 2 - (frame.left + frame.width / 2);
        }
        if (box.top < frame.top + margin || box.bottom > frame.bottom - margin) {
            view.scrollTop += box.top + box.height / 2 - (frame.top + frame.height / 2);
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
            const { detail, readable } = labelSizes();
            // Rounded up, so that the smallest label is not a rounding below `readable`.
            state.zoom = Math.max(Math.min(1, (byId("tree").clientWidth - 8) / width),
                                  Math.ceil(readable / detail * 1000) / 1000);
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
