// SPDX-License-Identifier: MIT
// worker.js -- the Web Worker that runs the programs, so that the page answers the reader while
// a long text is being coded.
//
// It loads both programs once and then takes one request at a time: {id, store, bytes}. For the
// chosen store it sends back the run's record (model.js), the table and rate of answer 1 and the
// encoded and decoded text of answer 2; for the other store the record alone, for the page's
// comparison of the two. A request that the page no longer wants is not cancelled here: the page
// ends the whole worker and starts a new one.
import { loadProgram, inputName, encodedName } from "./programs.js";
import { parseResults, parseTable, shownResults } from "./views.js";
import { readJson } from "./model.js";

const quiet = "--no-progress";

function output(program, args, bytes) {
    const run = program.run([...args, quiet, inputName], bytes);
    if (run.status !== 0) {
        throw new Error(`${program.name} ${args.join(" ")} exited with ${run.status}: ` +
                        run.stderr.trim());
    }
    return run.stdout;
}

// The record of one program's run on `bytes`: its --json document, the table and every view.
function recordOf(program, bytes) {
    if (!program.has.json) {
        throw new Error(`${program.name} has no --json option: the page needs one built from ` +
                        "the same sources as itself");
    }
    return readJson(output(program, ["--json"], bytes));
}

// Each piece is asked for on its own, so that one that fails leaves the others. `ms` is the
// time it took, for the page's measure of where a long text's wait goes.
function attempt(piece) {
    const started = performance.now();
    try {
        return { value: piece(), ms: performance.now() - started };
    } catch (error) {
        return { missing: String(error.message ?? error), ms: performance.now() - started };
    }
}

let programs = null;
// The programs are imported here rather than at the top, so that a page without them (opened
// from web/ instead of build/web/) hears why instead of waiting for nothing.
const loadNamed = async (name) => loadProgram(name, (await import(`./${name}.js`)).default);
const loading = Promise.all([loadNamed("treecoder"), loadNamed("tablecoder")])
    .then(([tree, table]) => {
        programs = { tree, table };
        postMessage({ type: "ready", versions: { tree: tree.has.version || tree.name,
                                                 table: table.has.version || table.name } });
    })
    .catch((error) => {
        postMessage({ type: "unloadable", reason: String(error.message ?? error) });
    });

onmessage = async ({ data: { id, store, bytes } }) => {
    await loading;
    if (programs === null) {
        return;
    }
    const program = programs[store];
    const other = programs[store === "tree" ? "table" : "tree"];
    const started = performance.now();
    const table = attempt(() => {
        const parsed = parseTable(output(program, ["-q", "-a1"], bytes));
        if (parsed === null) {
            throw new Error(`the table of ${program.name} was not understood`);
        }
        return parsed;
    });
    const results = attempt(() => {
        const parsed = parseResults(output(program, ["-q", "-a2", "-y", "-o", encodedName], bytes));
        if (parsed === null) {
            throw new Error(`the results of ${program.name} were not understood`);
        }
        return shownResults(parsed);
    });
    const record = attempt(() => recordOf(program, bytes));
    const otherRecord = attempt(() => recordOf(other, bytes));
    postMessage({ type: "result", id, store, bytes: bytes.length, table, results, record,
                  other: otherRecord,
                  runMs: performance.now() - started });
};
