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
    const placed = [];
    let widest = 1;
    let mostLines = 1;
    let column = 0;
    let deepest = 0;
    const sizeOf = (spot, index) => (index === 0 && !spot.plain ? sizes.name : sizes.detail);
    const place = (node, depth, parent, edgeLabel) => {
        const { key, lines, children, leaf, title, plain = false } = describe(node);
        const spot = { key, lines, leaf, title, plain, depth, parent, edgeLabel, x: 0 };
        placed.push(spot);
        widest = Math.max(widest, ...lines.map((line, index) =>
            line.length * labelFont.advance * sizeOf(spot, index)));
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
    // Each line's baseline, from the top of its box.
    const baselines = [];
    let line = padding;
    for (let index = 0; index < mostLines; ++index) {
        const size = index === 0 ? sizes.name : sizes.detail;
        baselines.push(line + size * 0.85 + (labelFont.lineHeight - 1) * size / 2);
        line += size * labelFont.lineHeight;
    }
    // Leaves take a column each and set the slot; an inner node stands at least a slot and a
    // half from any other node of its level, so its box may be wider, up to twice a leaf's.
    const widestOf = (leaves) => Math.max(1, ...placed.filter((spot) => spot.leaf === leaves)
        .map((spot) => Math.max(...spot.lines.map((text, index) =>
            text.length * labelFont.advance * sizeOf(spot, index)))));
    const leafWidth = Math.ceil(inOrder ? widest : widestOf(true)) + 2 * padding;
    const innerWidth = inOrder ? leafWidth
        : Math.min(Math.ceil(widestOf(false)) + 2 * padding, 2 * leafWidth + gap);
    const boxHeight = Math.ceil(line + padding);
    const slot = leafWidth + gap;
    const level = boxHeight + rise;
    const width = Math.max(Math.ceil((column - 0.5) * slot), slot);
    const height = (deepest + 1) * level - rise + 2;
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
            const from = centre(spot.parent);
            const edge = element("g", { class: "edge", "data-from": spot.parent.key,
                                        "data-to": spot.key, "data-bit": spot.edgeLabel });
            const top = from.y + boxHeight;
            edge.append(element("line", { x1: from.x, y1: top, x2: x, y2: y }));
            edge.append(element("text", {
                x: (from.x + x) / 2 + (x < from.x ? -0.6 : 0.6) * sizes.detail,
                y: (top + y) / 2 + sizes.detail * 0.35,
                "text-anchor": "middle", class: "edge-label",
            }, spot.edgeLabel));
            edges.append(edge);
        }
        const node = element("g", { class: `node ${spot.leaf ? "leaf" : "inner"}`,
                                    "data-name": spot.key });
        node.append(element("title", {}, spot.title));
        const width = spot.leaf ? leafWidth : innerWidth;
        node.append(element("rect", { x: x - width / 2, y, width, height: boxHeight,
                                      rx: spot.leaf ? 0 : Math.min(boxHeight / 2, 14) }));
        const label = element("text", { "text-anchor": "middle" });
        spot.lines.forEach((text, index) => {
            label.append(element("tspan", {
                x, y: y + baselines[index], class: index === 0 ? "name" : "detail",
                "font-size": sizeOf(spot, index),
            }, text));
        });
        node.append(label);
        nodes.append(node);
    }
    return { svg, width, height };
}
