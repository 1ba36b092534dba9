// SPDX-License-Identifier: MIT
// teacher.js -- the teacher's tools seen from the page: the check of a pasted code table and the
// worksheets, run by the programs in a worker of their own.
//
// A worker of its own, so that a check or a worksheet neither waits for a long text's run nor
// ends it; each request is answered once, by its id, and a newer request of the same kind makes
// the older one's answer useless, which the panels then drop.
import { byId } from "./dom.js";
import { textBytes } from "./text.js";

let worker = null;
let requests = 0;
const waiting = new Map();

function started() {
    if (worker === null) {
        worker = new Worker("worker.js", { type: "module" });
        worker.onmessage = ({ data }) => {
            const settle = waiting.get(data.id);
            if (settle !== undefined) {
                waiting.delete(data.id);
                settle(data);
            }
        };
    }
    return worker;
}

// Runs one tool on the text and with the store as they stand, and resolves to {value} or
// {missing}, the reason it failed.
function ask(request) {
    const id = ++requests;
    return new Promise((resolve) => {
        waiting.set(id, resolve);
        started().postMessage({ id, store: byId("store").value, bytes: textBytes(), ...request });
    });
}

// The findings of --check-table on `table` (its text, as pasted) for the text.
export const checkTable = (table) => ask({ kind: "check", table });

// The worksheet that `seed` picks from the text, and its answers.
export const worksheet = (seed, length) => ask({ kind: "worksheet", seed, length });
