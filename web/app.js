// SPDX-License-Identifier: MIT
// app.js -- the playground page: sends the text to the programs' worker and shows what they
// decided, so that a learner can follow the build, trace every code and decode by hand.
//
// The programs run in a Web Worker (run.js, worker.js); this thread only draws, one module per
// panel. Everything shown comes from the run's record (model.js); the page redoes no step of the
// coding. This file puts the panels together: what each shows of an answer, and the wiring.
import { showBuild, whenStepMoves, wireBuild } from "./build.js";
import { showCompare } from "./compare.js";
import { byId, note } from "./dom.js";
import { showEncoded, wireEncoded } from "./encoded.js";
import { handOnStep, showHand, wireHand } from "./hand.js";
import { showLetters } from "./letters.js";
import { setProjector, wireModes } from "./modes.js";
import { stopPlay, wirePlay } from "./play.js";
import { markStale, startRuns } from "./run.js";
import { readLink, shareLink } from "./share.js";
import { state } from "./state.js";
import { showSummary } from "./summary.js";
import { showTable, wireTable } from "./table.js";
import { edited, textBytes, wireText } from "./text.js";
import { wireTrace } from "./trace.js";
import { wireZoom } from "./zoom.js";

// From this many bytes on, an answer's panels are built in two frames.
const longText = 100000;

function show(answer) {
    state.shown = answer;
    stopPlay();
    const current = answer.record.value ?? null;
    const merges = current?.merges.length ?? 0;
    const step = state.wantedStep ?? merges;
    state.wantedStep = null;
    state.step = Math.min(Math.max(step, 0), merges);
    state.traced = null;
    state.handBits = "";
    note("table", answer.table.missing ?? "");
    note("encoded", answer.results.missing ?? "");
    note("tree", answer.record.missing ?? "");
    note("summary", answer.record.missing ?? "");
    showTable(answer.table.value ?? null);
    showBuild();
    showHand();
    // On a long text the other panels come in the next frame: building and laying out all of
    // them at once would hold the page for more than five frames. A short text's take less
    // than the frame they would wait for.
    if (answer.bytes < longText) {
        showRest(answer, current);
        return;
    }
    requestAnimationFrame(() => setTimeout(() => {
        if (state.shown === answer) {
            showRest(answer, current);
        }
    }, 0));
}

function showRest(answer, current) {
    showEncoded(answer.results.value ?? null, answer.table.value ?? null);
    showLetters(current);
    showSummary(current);
    showCompare(answer);
    markStale(false);
    // The time the reader waited is from the edit to the panels on the screen: the next frame.
    requestAnimationFrame(() => setTimeout(() => {
        if (state.shown !== answer) {
            return;
        }
        const waited = performance.now() - state.editedAt;
        const { bytes } = answer;
        const version = state.versions?.[answer.store] ?? answer.store;
        document.querySelector("main").setAttribute("aria-busy", "false");
        byId("status").className = "";
        byId("status").textContent =
            `${version}: ${bytes} bytes, shown ${waited.toFixed(0)} ms after the edit.`;
        document.body.dataset.bytes = bytes;
        document.body.dataset.waitedMs = waited.toFixed(1);
        document.body.dataset.runMs = answer.runMs.toFixed(1);
        // Where the worker's time went: answer 1, answer 2, the two --json runs.
        document.body.dataset.piecesMs = ["table", "results", "record", "other"]
            .map((piece) => answer[piece].ms.toFixed(0)).join(" ");
        document.body.dataset.revision = ++state.revision;
        shareLink();
    }, 0));
}

const projector = readLink();
wireText();
wireBuild();
wirePlay();
wireTrace();
wireZoom();
wireTable();
wireEncoded();
wireHand();
wireModes();
whenStepMoves(handOnStep);
whenStepMoves(shareLink);
if (projector) {
    setProjector(true);
}
edited();
startRuns(show, textBytes);
