// SPDX-License-Identifier: MIT
// merge.js -- the step of the build explained: the starting list, or the list before and after
// the sort of merge k, the entries of equal count, the two that join and the orders that only
// the doubles decide.
import { byId, cell } from "./dom.js";
import { sortMoves } from "./model.js";
import { state } from "./state.js";
import { shownName, weightText } from "./words.js";

// The entries of a list as the build holds them: `marks` the 0 and 1 of the two that join,
// `ties` those of equal count, `doubles` those whose order only the doubles decide, `swapped`
// the two that a swap of the sort just exchanged.
export function entryList(entries, { marks = new Map(), ties = new Set(), doubles = new Set(),
                                     swapped = new Set() } = {}) {
    const list = document.createElement("ol");
    list.className = "entries";
    for (const entry of entries) {
        const item = document.createElement("li");
        item.dataset.name = entry.name;
        if (marks.has(entry.name)) {
            item.dataset.bit = marks.get(entry.name);
            item.classList.add("joins");
        }
        if (ties.has(entry.name)) {
            item.classList.add("tie");
        }
        if (doubles.has(entry.name)) {
            item.classList.add("doubled");  // its weight is shown in full, with a star
        }
        if (swapped.has(entry.name)) {
            item.classList.add("swapped");
        }
        if (item.dataset.bit !== undefined) {
            item.append(cell("span", item.dataset.bit, "bit"), " ");
        }
        const weight = doubles.has(entry.name) ? `${entry.weight}*` : weightText(entry.weight);
        item.append(cell("span", entry.name, "name"), " ", cell("span", `×${entry.count}`, "count"),
                    " ", cell("span", weight, "weight"));
        list.append(item);
    }
    return list;
}

// The names of entries whose count another entry of the list shares.
function tiedNames(entries) {
    const seen = new Map();
    for (const entry of entries) {
        seen.set(entry.count, (seen.get(entry.count) ?? 0) + 1);
    }
    return new Set(entries.filter((entry) => seen.get(entry.count) > 1).map((entry) => entry.name));
}

function tieGroups(entries) {
    const groups = new Map();
    for (const entry of entries) {
        groups.set(entry.count, [...(groups.get(entry.count) ?? []), shownName(entry.name)]);
    }
    return [...groups].filter(([, names]) => names.length > 1)
        .map(([count, names]) => `${names.join(", ")} (count ${count} each)`);
}

const sortRule = "Before every merge the live entries are sorted heaviest first by an exchange " +
    "sort that swaps two entries only when the later one is strictly heavier, so entries of " +
    "equal weight keep whatever order the swaps leave them in; the last entry then becomes the " +
    "0 child, the one before it the 1 child, and their parent goes to the end of the list.";

// A swap of the sort in words: the entry that moves up is the heavier one.
export function swapText({ first, second, list }) {
    const [up, down] = [list[first], list[second]];
    return `${shownName(up.name)} (weight ${weightText(up.weight)}) is heavier than ` +
           `${shownName(down.name)} (weight ${weightText(down.weight)}): places ${first + 1} ` +
           `and ${second + 1} change`;
}

function swapList(merge) {
    const moves = sortMoves(merge);
    if (moves === null) {
        return cell("p", "The sort's moves cannot be shown: replaying them on the list before " +
                         "does not give the program's order.");
    }
    if (moves.length === 0) {
        return cell("p", "None: no later entry is heavier than an earlier one.", "swaps-none");
    }
    const list = document.createElement("ol");
    list.className = "swaps";
    list.append(...moves.map((move) => cell("li", swapText(move))));
    return list;
}

export function explainStep(current) {
    const panel = byId("trace");
    panel.replaceChildren();
    if (current === null) {
        return;
    }
    if (state.step === 0) {
        const origin = current.program === "tablecoder"
            ? "tablecoder starts from its table's order: the space, then A to Z, every symbol " +
              "present or not."
            : "treecoder starts from its search tree of letters, read in pre-order (see the " +
              "search tree below).";
        panel.append(cell("h3", "The leaves in their starting order"),
                     current.start.length > 0
                         ? entryList(current.start, { ties: tiedNames(current.start) })
                                              : cell("p", "No symbol was counted."),
                     cell("p", origin));
        return;
    }
    const merge = current.merges[state.step - 1];
    const ties = tiedNames(merge.sorted);
    const doubles = new Set(merge.decidedByDoubles);
    const marks = new Map([[merge.zero.name, "0"], [merge.one.name, "1"]]);
    panel.append(cell("h3", "The list before the sort"),
                 entryList(merge.before, { ties, doubles }),
                 cell("h3", "The sort's swaps"),
                 swapList(merge),
                 cell("h3", "After the sort, heaviest first"),
                 entryList(merge.sorted, { marks, ties, doubles }),
                 // The list ends with the 1 child before the 0 child; the tree draws 0 left.
                 cell("h3", "The two that join, as the tree draws them"),
                 entryList([merge.zero, merge.one], { marks, ties, doubles }),
                 cell("p", `${shownName(merge.zero.name)} (0) and ${shownName(merge.one.name)} ` +
                           `(1) join into ${merge.parent.name}, count ${merge.parent.count}, ` +
                           `weight ${weightText(merge.parent.weight)}.`, "outcome"));
    const groups = tieGroups(merge.sorted);
    panel.append(cell("p", groups.length > 0 ? `Equal counts (marked with a dashed border): ` +
                                               `${groups.join("; ")}.`
                                             : "No two entries have the same count here.",
                      "ties"),
                 cell("p", sortRule, "rule"));
    if (merge.disagreements.length > 0) {
        const total = current.total;
        const pairs = merge.disagreements.map(({ first, second }) =>
            `${shownName(first.name)} (${first.count}/${total}, weight ${first.weight}) stands ` +
            `before ${shownName(second.name)} (${second.count}/${total}, weight ${second.weight})`);
        panel.append(cell("p", "Only the doubles decide this order (the starred entries): " +
                               `${pairs.join("; ")}. ` +
                               "The counts would tie or go the other way; a parent weighs the " +
                               "sum of its children's doubles, which can miss the double of its " +
                               "exact fraction by the last bit.", "doubles"));
    }
}
