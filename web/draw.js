// SPDX-License-Identifier: MIT
// draw.js -- binary trees drawn as SVG: the Huffman forest of a step of the build, the final
// tree, and treecoder's letter search tree.
//
// The page lays the trees out itself rather than through a graph layout engine: the '0' child
// must be left of the '1' child everywhere, the trees of a forest must stand in the order of the
// build's list, and every box must hold its label in the one font the page uses, whatever fonts
// the reader has. Each label's box is therefore sized from the longest line in a monospace font
// of known advance, so no label can spill out of its box.
const svgSpace = "http://www.w3.org/2000/svg";

// The labels' font: its advance (width of a character per unit of size) is DejaVu Sans Mono's,
// which the page names first; the common monospace fonts are no wider.
export const labelFont = { family: "\"DejaVu Sans Mono\", monospace", size: 12, advance: 0.61,
                           lineHeight: 15 };
const padding = 5;
const gap = 12;        // between the boxes of two neighbouring slots
const rise = 36;       // the height of an edge between two levels

function element(name, attributes = {}, text = null) {
    const made = document.createElementNS(svgSpace, name);
    for (const [key, value] of Object.entries(attributes)) {
        made.setAttribute(key, String(value));
    }
    if (text !== null) {
        made.textContent = text;
    }
    return made;
}

// Draws `roots` side by side. `describe` gives each node's {key, lines, children, leaf, title};
// `children` is [left, right], either of which may be null (a search tree's missing child).
// With `inOrder`, every node takes a column of its own in in-order (a search tree, read left to
// right in the order of its keys); otherwise only leaves do and an inner node stands above the
// middle of its two children. `edgeLabels` name the left and the right edge. Returns {svg,
// width, height}, width and height in pixels at zoom 1.
export function drawTrees(roots, describe, { inOrder = false, edgeLabels = ["0", "1"] } = {}) {
    const placed = [];
    let longest = 1;
    let mostLines = 1;
    let column = 0;
    let deepest = 0;
    const place = (node, depth, parent, edgeLabel) => {
        const { key, lines, children, leaf, title } = describe(node);
        const spot = { key, lines, leaf, title, depth, parent, edgeLabel, x: 0 };
        placed.push(spot);
        longest = Math.max(longest, ...lines.map((line) => line.length));
        mostLines = Math.max(mostLines, lines.length);
        deepest = Math.max(deepest, depth);
        const [left, right] = children;
        const leftSpot = left ? place(left, depth + 1, spot, edgeLabels[0]) : null;
        if (inOrder || (!left && !right)) {
            spot.x = column++;
        }
        const rightSpot = right ? place(right, depth + 1, spot, edgeLabels[1]) : null;
        if (!inOrder && leftSpot && rightSpot) {
            spot.x = (leftSpot.x + rightSpot.x) / 2;
        } else if (!inOrder && (leftSpot || rightSpot)) {
            spot.x = (leftSpot ?? rightSpot).x;
        }
        return spot;
    };
    for (const root of roots) {
        place(root, 0, null, "");
        column += 0.5;  // a little air between two trees of a forest
    }
    const boxWidth = Math.ceil(longest * labelFont.size * labelFont.advance) + 2 * padding;
    const boxHeight = mostLines * labelFont.lineHeight + 2 * padding;
    const slot = boxWidth + gap;
    const level = boxHeight + rise;
    const width = Math.max(Math.ceil((column - 0.5) * slot), slot);
    const height = (deepest + 1) * level - rise + 2;
    const centre = (spot) => ({ x: spot.x * slot + slot / 2, y: spot.depth * level + 1 });

    const svg = element("svg", { viewBox: `0 0 ${width} ${height}`, width, height,
                                 "font-family": labelFont.family,
                                 "font-size": labelFont.size, class: "trees" });
    const edges = element("g", { class: "edges" });
    const nodes = element("g", { class: "nodes" });
    svg.append(edges, nodes);
    for (const spot of placed) {
        const { x, y } = centre(spot);
        if (spot.parent !== null) {
            const from = centre(spot.parent);
            const edge = element("g", { class: "edge", "data-from": spot.parent.key,
                                        "data-to": spot.key, "data-bit": spot.edgeLabel });
            const top = from.y + boxHeight;
            edge.append(element("line", { x1: from.x, y1: top, x2: x, y2: y }));
            edge.append(element("text", {
                x: (from.x + x) / 2 + (x < from.x ? -6 : 6), y: (top + y) / 2 + 4,
                "text-anchor": "middle", class: "edge-label",
            }, spot.edgeLabel));
            edges.append(edge);
        }
        const node = element("g", { class: `node ${spot.leaf ? "leaf" : "inner"}`,
                                    "data-name": spot.key });
        node.append(element("title", {}, spot.title));
        node.append(element("rect", { x: x - boxWidth / 2, y, width: boxWidth, height: boxHeight,
                                      rx: spot.leaf ? 2 : 8 }));
        const label = element("text", { "text-anchor": "middle" });
        spot.lines.forEach((line, index) => {
            label.append(element("tspan", {
                x, y: y + padding + labelFont.size * 0.85 + index * labelFont.lineHeight,
                class: index === 0 ? "name" : "",
            }, line));
        });
        node.append(label);
        nodes.append(node);
    }
    return { svg, width, height };
}
