// SPDX-License-Identifier: MIT
// native.mjs -- the native treecoder and tablecoder of the release build, run on a text.
//
// What the page shows is checked against these runs. Each run happens in a fresh temporary
// folder, with the text as IronHeel.txt and the answers as options.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { sourceRoot } from "./browser.mjs";

const buildFolder = process.env.NATIVE_BUILD_DIR ?? path.join(sourceRoot, "build/release");

export function programPath(name) {
    return path.join(buildFolder, name, name);
}

function output(name, args, text) {
    const folder = mkdtempSync(path.join(tmpdir(), `native-${name}-`));
    try {
        writeFileSync(path.join(folder, "IronHeel.txt"), text);
        const run = spawnSync(programPath(name), [...args, "IronHeel.txt"], {
            cwd: folder, encoding: "latin1", timeout: 60000,
        });
        if (run.error) {
            throw run.error;
        }
        if (run.status !== 0) {
            throw new Error(`${name} exited with ${run.status}: ${run.stdout}${run.stderr}`);
        }
        return run.stdout;
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// The output of answer 1, the table and the rate, exactly as printed.
export function nativeTable(name, text) {
    return output(name, ["-qa1"], text);
}

// The encoded and the decoded line of answer 2 with decoding.
export function nativeResults(name, text) {
    const lines = output(name, ["-qa2", "-y"], text).split("\n")
        .filter((line) => !line.startsWith("Compression rate:"));
    return { encoded: lines[0], decoded: lines[1] };
}

// The output of one view option, such as "--summary".
export function nativeView(name, option, text) {
    return output(name, [option], text);
}

// The --json document, parsed.
export function nativeJson(name, text) {
    return JSON.parse(output(name, ["--json"], text));
}
