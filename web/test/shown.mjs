// SPDX-License-Identifier: MIT
// shown.mjs -- what the page shows, read for the browser tests, and the native build it is
// checked against: the forest drawn, the path traced in it, the build as --trace prints it.
import { nativeView } from "./native.mjs";

// The build as --trace prints it: the starting names and, for each merge, the sorted names,
// the 0 and the 1 child and the parent. A merge's line goes on in lines indented by four; the
// note on an order that only the doubles decide starts with "    *" and is skipped.
export function nativeBuild(name, bytes) {
    const lines = [];
    for (const line of nativeView(name, "--trace", bytes).split("\n")) {
        if (/^ {4}[^ *]/.test(line)) {
            lines[lines.length - 1] += ` ${line.trim()}`;
        } else if (/^(Leaves|Merge)/.test(line)) {
            lines.push(line);
        }
    }
    const [leaves, ...merges] = lines;
    const names = (list) => list.split(", ").map((entry) => entry.split(" ")[0]);
    return {
        start: leaves === "Leaves: none" ? [] : names(leaves.slice("Leaves: ".length)),
        merges: merges.map((line) => {
            const [, list, zero, one, parent] =
                /^Merge \d+: (.*) -> 0: (.+), 1: (.+), parent (#\d+) /.exec(line);
            return { sorted: names(list), zero, one, parent };
        }),
    };
}

// The forest after k merges of a build as --trace prints it: the list the merge leaves (its
// two last entries replaced by their parent at the end) and every name drawn.
export function expectedForest(build, k) {
    const { start, merges } = build;
    const roots = k === 0 ? start
        : k < merges.length ? [...merges[k - 1].sorted.slice(0, -2), merges[k - 1].parent]
        : [merges.at(-1).parent];
    const names = [...start, ...merges.slice(0, k).map((merge) => merge.parent)].sort();
    return { roots, names };
}

// What the build panel draws: its nodes (name, left edge, classes), its edges and its roots
// (the nodes no edge leads to) from left to right.
export async function drawing(on) {
    return on.evaluate(() => {
        const svg = document.querySelector("#tree svg");
        const nodes = svg === null ? [] : [...svg.querySelectorAll(".node")].map((node) => ({
            name: node.dataset.name, x: Number(node.querySelector("rect").getAttribute("x")),
            count: Number(/count (\d+)/.exec(node.querySelector("title").textContent)?.[1]),
            classes: [...node.classList].filter((name) => name !== "node"),
        }));
        const edges = svg === null ? [] : [...svg.querySelectorAll(".edge")].map((edge) => ({
            from: edge.dataset.from, to: edge.dataset.to, bit: edge.dataset.bit,
            onPath: edge.classList.contains("on-path"),
        }));
        const targets = new Set(edges.map((edge) => edge.to));
        const roots = nodes.filter((node) => !targets.has(node.name))
            .sort((a, b) => a.x - b.x).map((node) => node.name);
        return { nodes, edges, roots, step: Number(document.getElementById("step").value) };
    });
}

// The code that the highlighted path spells from the root, and the node where it ends.
export function tracedPath(drawn) {
    const onPath = drawn.edges.filter((edge) => edge.onPath);
    const marked = drawn.nodes.filter((node) => node.classes.includes("on-path"));
    const targets = new Set(onPath.map((edge) => edge.to));
    let end = marked.find((node) => !targets.has(node.name))?.name ?? null;
    let code = "";
    for (let edge = onPath.find((e) => e.from === end); edge;
        edge = onPath.find((e) => e.from === end)) {
        code += edge.bit;
        end = edge.to;
    }
    return { code, end, marked: marked.length };
}

export const named = (symbol) => (symbol === " " ? "space" : symbol);

// Waits for the update that follows an action: the first one done after `previous` on a text
// of `length` bytes (typing may finish an update for a text not yet complete).
export async function updatedAfter(page, previous, length) {
    await page.waitForFunction(
        (before, bytes) => Number(document.body.dataset.revision ?? 0) > before &&
            Number(document.body.dataset.bytes) === bytes,
        { timeout: 20000 }, previous, length);
}
