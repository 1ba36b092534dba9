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
// which the page names first; the common monospace fonts are no wider. A node's first line, its
// name, is drawn at `name` pixels and the others (count, weight) at `detail`: the page gives
// sizes that follow its own text, so that the tree grows with the page.
export const labelFont = { family: "\"DejaVu Sans Mono\", monospace", advance: 0.61,
                           lineHeight: 1.25 };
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
// middle of its two children. `edgeLabels` name the left and the right edge; `sizes` are the
// {name, detail} font sizes in pixels (a node described as `plain` has its name at the detail
// size), `rise` the height of an edge between two levels, `padding` the room around a label
// and `gap` the room between two neighbouring boxes. Leaves are square boxes and inner nodes
// rounded ones. Returns {svg, width, height}, width and height in pixels at zoom 1.
export function drawTrees(roots, describe, { inOrder = false, edgeLabels = ["0", "1"],
                                             sizes = { name: 12, detail: 12 }, rise = 36,
                                             padding = 5, gap = 12 } = {}) {
    const sizeOf = (spot, index) => (index === 0 && !spot.plain ? sizes.name : sizes.detail);
    const { placed, columns } = place(roots, describe, { inOrder, edgeLabels });
    const box = measure(placed, sizeOf, { inOrder, sizes, padding, gap });
    const slot = box.leafWidth + gap;
    const level = box.height + rise;
    const width = Math.max(Math.ceil(columns * slot), slot);
    const height = (Math.max(...placed.map((spot) => spot.depth)) + 1) * level - rise + 2;
    const centre = (spot) => ({ x: spot.x * slot + slot / 2, y: spot.depth * level + 1 });

    const svg = element("svg", { viewBox: `0 0 ${width} ${height}`, width, height,
                                 "font-family": labelFont.family,
                                 "font-size": sizes.detail, class: "trees" });
    const edges = element("g", { class: "edges" });
    const nodes = element("g", { class: "nodes" });
    svg.append(edges, nodes);
    for (const spot of placed) {
        const { x, y } = centre(spot);
        if (spot.parent !== null) {
            edges.append(edgeOf(spot, centre(spot.parent), { x, y }, box.height, sizes.detail));
        }
        const node = element("g", { class: `node ${spot.leaf ? "leaf" : "inner"}`,
                                    "data-name": spot.key });
        node.append(element("title", {}, spot.title));
        const boxWidth = spot.leaf ? box.leafWidth : box.innerWidth;
        node.append(element("rect", { x: x - boxWidth / 2, y, width: boxWidth, height: box.height,
                                      rx: spot.leaf ? 0 : Math.min(box.height / 2, 14) }));
        const label = element("text", { "text-anchor": "middle" });
        spot.lines.forEach((text, index) => {
            label.append(element("tspan", {
                x, y: y + box.baselines[index], class: index === 0 ? "name" : "detail",
                "font-size": sizeOf(spot, index),
            }, text));
        });
        node.append(label);
        nodes.append(node);
    }
    return { svg, width, height };
}

// Every node described and given its depth and its column `x` (in slots); `columns` is the
// width of the whole forest in slots.
function place(roots, describe, { inOrder, edgeLabels }) {
    const placed = [];
    let column = 0;
    const visit = (node, depth, parent, edgeLabel) => {
        const { key, lines, children, leaf, title, plain = false } = describe(node);
        const spot = { key, lines, leaf, title, plain, depth, parent, edgeLabel, x: 0 };
        placed.push(spot);
        const [left, right] = children;
        const leftSpot = left ? visit(left, depth + 1, spot, edgeLabels[0]) : null;
        if (inOrder || (!left && !right)) {
            spot.x = column++;
        }
        const rightSpot = right ? visit(right, depth + 1, spot, edgeLabels[1]) : null;
        if (!inOrder && leftSpot && rightSpot) {
            spot.x = (leftSpot.x + rightSpot.x) / 2;
        } else if (!inOrder && (leftSpot || rightSpot)) {
            spot.x = (leftSpot ?? rightSpot).x;
        }
        return spot;
    };
    for (const root of roots) {
        visit(root, 0, null, "");
        column += 0.5;  // a little air between two trees of a forest
    }
    return { placed, columns: column - 0.5 };
}

// The boxes: their height and each line's baseline from the top, a leaf's width and an inner
// node's. Leaves take a column each and set the slot; an inner node stands at least a slot and
// a half from any other node of its level, so its box may be wider, up to twice a leaf's. With
// every node in a column of its own, all are as wide as the widest.
function measure(placed, sizeOf, { inOrder, sizes, padding, gap }) {
    const widestOf = (spots) => Math.max(1, ...spots.map((spot) => Math.max(...spot.lines
        .map((text, index) => text.length * labelFont.advance * sizeOf(spot, index)))));
    const baselines = [];
    let line = padding;
    const mostLines = Math.max(1, ...placed.map((spot) => spot.lines.length));
    for (let index = 0; index < mostLines; ++index) {
        const size = index === 0 ? sizes.name : sizes.detail;
        baselines.push(line + size * 0.85 + (labelFont.lineHeight - 1) * size / 2);
        line += size * labelFont.lineHeight;
    }
    const leafWidth = Math.ceil(widestOf(inOrder ? placed
        : placed.filter((spot) => spot.leaf))) + 2 * padding;
    const innerWidth = inOrder ? leafWidth
        : Math.min(Math.ceil(widestOf(placed.filter((spot) => !spot.leaf))) + 2 * padding,
                   2 * leafWidth + gap);
    return { height: Math.ceil(line + padding), baselines, leafWidth, innerWidth };
}

// The edge down to `spot` from its parent's centre `from` to its own `to`, and its label.
function edgeOf(spot, from, to, boxHeight, size) {
    const edge = element("g", { class: "edge", "data-from": spot.parent.key,
                                "data-to": spot.key, "data-bit": spot.edgeLabel });
    const top = from.y + boxHeight;
    edge.append(element("line", { x1: from.x, y1: top, x2: to.x, y2: to.y }));
    edge.append(element("text", {
        x: (from.x + to.x) / 2 + (to.x < from.x ? -0.6 : 0.6) * size,
        y: (top + to.y) / 2 + size * 0.35,
        "text-anchor": "middle", class: "edge-label",
    }, spot.edgeLabel));
    return edge;
}
