// SPDX-License-Identifier: MIT
// run.js -- the programs' worker seen from the page: one request at a time, the latest text
// always, and a run that an edit makes useless ended with its worker.
//
// The programs' main cannot be interrupted, so an edit made while a run is still going ends that
// worker and starts a new one, which loads the programs again from the browser's cache; a long
// text therefore never holds the page.
import { byId, cell } from "./dom.js";
import { state } from "./state.js";

let answered = () => {};
let textBytes = () => new Uint8Array();

function loadFailed(reason) {
    const status = byId("status");
    status.replaceChildren(
        "The programs could not be loaded, so nothing can be coded (",
        cell("span", reason, "mono"),
        "). The page must be opened from build/web/ as web/build.sh leaves it, served over HTTP " +
        "(cd build/web && python3 -m http.server --bind 127.0.0.1 8000); web/ itself holds no " +
        "WebAssembly.");
    status.className = "failure";
    document.querySelector("main").setAttribute("aria-busy", "false");
}

function startWorker() {
    const worker = new Worker("worker.js", { type: "module" });
    worker.onmessage = ({ data }) => {
        if (data.type === "ready") {
            state.ready = true;
            state.versions = data.versions;
            if (state.request === 0) {
                run();
            } else {
                send();
            }
        } else if (data.type === "unloadable") {
            loadFailed(data.reason);
        } else if (data.type === "result" && data.id === state.request) {
            state.busy = false;
            answered(data);
        }
    };
    // A worker whose module or programs cannot be fetched reports no message, only this.
    worker.onerror = (event) => {
        event.preventDefault();
        loadFailed(event.message || "treecoder.js, tablecoder.js or their .wasm files are missing");
    };
    return worker;
}

function send() {
    state.busy = true;
    state.worker.postMessage({ id: state.request, store: byId("store").value,
                               bytes: textBytes() });
}

function showBusy() {
    if (byId("status").className === "failure") {
        return;
    }
    document.querySelector("main").setAttribute("aria-busy", "true");
    byId("status").replaceChildren(cell("span", "", "spinner"),
        state.shown ? "Coding the text… The panels show the earlier text until then."
            : state.ready ? "Coding the text…" : "Loading the programs…");
    byId("status").firstChild.setAttribute("aria-hidden", "true");
    markStale(state.shown !== null);
}

// Marks every panel of results as the earlier text's, or takes the marks away.
export function markStale(stale) {
    document.querySelector("main").dataset.stale = String(stale);
    for (const panel of document.querySelectorAll(".result")) {
        let mark = panel.querySelector(":scope > .stale-mark");
        if (mark === null && stale) {
            mark = cell("p", "Results of the earlier text: the new ones are on their way.",
                        "stale-mark");
            panel.querySelector("h2").after(mark);
        }
        if (mark !== null) {
            mark.hidden = !stale;
        }
    }
}

// Asks for a run on the text as it stands; a run still going for an older text is ended.
export function run() {
    ++state.request;
    showBusy();
    if (!state.ready) {
        return;  // the worker sends what is latest once it has loaded
    }
    if (state.busy) {
        state.worker.terminate();
        state.ready = false;
        state.worker = startWorker();
        return;
    }
    send();
}

// Loads the programs in a worker, which runs them on the bytes that `bytes` gives once they are
// ready; `show` gets each answer that is still wanted.
export function startRuns(show, bytes) {
    answered = show;
    textBytes = bytes;
    state.request = 0;
    state.worker = startWorker();
}
