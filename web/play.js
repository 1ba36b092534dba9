// SPDX-License-Identifier: MIT
// play.js -- the build played through at a chosen speed: for each merge the list before the
// sort, each swap of the exchange sort, the list after it, and then the join, one move at a
// time, until the final tree; Pause holds it where it is.
import { moveStep, whenMovedByHand } from "./build.js";
import { byId, pressed } from "./dom.js";
import { entryList, swapText } from "./merge.js";
import { sortMoves } from "./model.js";
import { record, state } from "./state.js";
import { counted } from "./words.js";

// Shows move `move` of merge `number`: 0 is the list to sort, 1 to S the swaps, S + 1 the
// sorted list; the move after that is the join itself, the build's next step.
function showMove(number, move) {
    const merge = record().merges[number - 1];
    const swaps = sortMoves(merge) ?? [];
    let sentence;
    let list;
    if (move === 0) {
        sentence = `Before merge ${number}: the list to sort, ` +
                   `${counted(merge.before.length, "entry", "entries")}.`;
        list = entryList(merge.before);
    } else if (move <= swaps.length) {
        const swap = swaps[move - 1];
        sentence = `Sorting for merge ${number}, swap ${move} of ${swaps.length}: ` +
                   `${swapText(swap)}.`;
        list = entryList(swap.list, { swapped: new Set([swap.list[swap.first].name,
                                                        swap.list[swap.second].name]) });
    } else {
        sentence = `Sorted for merge ${number}, heaviest first, after ` +
                   `${counted(swaps.length, "swap")}: the last two join.`;
        list = entryList(merge.sorted, { marks: new Map([[merge.zero.name, "0"],
                                                         [merge.one.name, "1"]]) });
    }
    byId("step-sentence").textContent = sentence;
    byId("sort-view").replaceChildren(list);
    byId("sort-view").hidden = false;
}

function tick() {
    const merges = record()?.merges ?? [];
    const { merge, move } = state.play;
    const last = (sortMoves(merges[merge - 1]) ?? []).length + 1;
    if (move < last) {
        state.play.move = move + 1;
        showMove(merge, move + 1);
    } else {
        byId("sort-view").hidden = true;
        moveStep(merge);
        if (merge === merges.length) {
            stopPlay();
            return;
        }
        state.play.merge = merge + 1;
        state.play.move = -1;  // the next move shows that merge's list before the sort
    }
    state.play.timer = setTimeout(tick, Number(byId("speed").value));
}

function showButton() {
    byId("play").textContent = state.play?.timer ? "Pause" : "Play";
}

// Ends the play, or its pause, and clears what it showed.
export function stopPlay() {
    clearTimeout(state.play?.timer);
    state.play = null;
    byId("sort-view").hidden = true;
    showButton();
}

function playOrPause() {
    const merges = record()?.merges.length ?? 0;
    if (state.play?.timer) {
        clearTimeout(state.play.timer);
        state.play.timer = null;  // paused: the move shown stays
    } else if (merges > 0) {
        if (state.play === null) {
            if (state.step === merges) {
                moveStep(0);
            }
            state.play = { merge: state.step + 1, move: 0, timer: null };
            showMove(state.play.merge, 0);
        }
        state.play.timer = setTimeout(tick, Number(byId("speed").value));
    }
    showButton();
}

export function wirePlay() {
    pressed("play", playOrPause);
    whenMovedByHand(stopPlay);
}
