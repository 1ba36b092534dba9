// native.mjs -- the native treecoder and tablecoder of the release build, run on a text.
//
// What the page shows is checked against these runs. Each run happens in a fresh temporary
// folder. A program without options is run as a user runs it today: the text as IronHeel.txt,
// the answers piped in, and the results cut out of the dialogue around them.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { sourceRoot } from "./browser.mjs";

const buildFolder = process.env.NATIVE_BUILD_DIR ?? path.join(sourceRoot, "build/release");

export function programPath(name) {
    return path.join(buildFolder, name, name);
}

function runIn(name, args, text, answers = "") {
    const folder = mkdtempSync(path.join(tmpdir(), `native-${name}-`));
    try {
        if (text !== null) {
            writeFileSync(path.join(folder, "IronHeel.txt"), text);
        }
        const run = spawnSync(programPath(name), args, {
            cwd: folder, input: answers, encoding: "latin1", timeout: 60000,
        });
        if (run.error) {
            throw run.error;
        }
        return { status: run.status, stdout: run.stdout, stderr: run.stderr };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// What `name --help` tells, in a folder with no text, so that a program without options stops
// at once on the missing input.
export function nativeOptions(name) {
    const help = runIn(name, ["--help"], null);
    const says = (option) => help.status === 0 && help.stdout.includes(option);
    return {
        options: says("--quiet") && says("--answer"),
        trace: says("--trace"),
        tree: says("--tree"),
        summary: says("--summary"),
    };
}

const menu = "Choose an option (1 - Display all 6 arrays with compression rate, 2 - Display " +
    "ciphered text): ";
const question = "Would you like to decrypt the ciphered text? (y/n): ";

function expectSuccess(name, run) {
    if (run.status !== 0) {
        throw new Error(`${name} exited with ${run.status}: ${run.stdout}${run.stderr}`);
    }
    return run.stdout;
}

// The output of answer 1, the table and the rate, exactly as printed.
export function nativeTable(name, text, options) {
    if (options.options) {
        return expectSuccess(name, runIn(name, ["-qa1", "IronHeel.txt"], text));
    }
    const output = expectSuccess(name, runIn(name, [], text, "1\n"));
    return output.slice(output.indexOf(menu) + menu.length);
}

// The encoded and the decoded line of answer 2 with decoding.
export function nativeResults(name, text, options) {
    let output;
    if (options.options) {
        output = expectSuccess(name, runIn(name, ["-qa2", "-y", "IronHeel.txt"], text));
    } else {
        output = expectSuccess(name, runIn(name, [], text, "2\ny"));
        output = output.slice(output.indexOf(menu) + menu.length).replace(question, "");
    }
    const lines = output.split("\n").filter((line) => !line.startsWith("Compression rate:"));
    return { encoded: lines[0], decoded: lines[1] };
}

// The output of one view option, such as "--summary".
export function nativeView(name, option, text) {
    return expectSuccess(name, runIn(name, [option, "IronHeel.txt"], text));
}
