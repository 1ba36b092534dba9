// SPDX-License-Identifier: MIT
// programs.js -- runs treecoder and tablecoder, compiled to WebAssembly, as a shell would.
//
// Each program is instantiated once and its main called again for every run: the programs keep
// no state between runs, so a run on one instance prints what a fresh process would. The text
// goes into the in-memory file system as a file, the answers are given as options, and standard
// output is captured byte for byte, so the page shows exactly what the program printed. The page
// runs them in a Web Worker (worker.js), never on its own thread.

// The programs' working folder in the in-memory file system, and the file names they use there.
const workFolder = "/playground";
export const inputName = "IronHeel.txt";
export const encodedName = "IronHeel.encoded.txt";

// What the programs print is ASCII, which every decoder reads as one character per byte, many
// times faster than String.fromCharCode can be called. (The decoders named Latin-1 are
// windows-1252 in a browser, another character for 0x80 to 0x9f.)
const asciiDecoder = new TextDecoder("utf-8");

// Bytes as a string of the same length, one character per byte, as the programs print them.
export function bytesToString(bytes) {
    let ascii = true;
    for (let at = 0; at < bytes.length && ascii; ++at) {
        ascii = bytes[at] < 0x80;
    }
    if (ascii) {
        return asciiDecoder.decode(bytes);
    }
    let text = "";
    const chunk = 0x8000;  // String.fromCharCode takes its arguments on the stack
    for (let start = 0; start < bytes.length; start += chunk) {
        text += String.fromCharCode(...bytes.subarray(start, start + chunk));
    }
    return text;
}

// The pieces a stream was written in, as one string of one character per byte.
function joined(pieces) {
    const bytes = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
    let at = 0;
    for (const piece of pieces) {
        bytes.set(piece, at);
        at += piece.length;
    }
    return bytesToString(bytes);
}

class Program {
    constructor(name) {
        this.name = name;
        this.module = null;
        // What the current run prints, in the pieces the program wrote; the streams reach it here.
        this.printed = { 1: [], 2: [] };
    }

    async instantiate(factory) {
        this.module = await factory({
            // The programs are always run with their answers as options: standard input is empty.
            stdin: () => null,
        });
        const fs = this.module.FS;
        fs.mkdir(workFolder);
        fs.chdir(workFolder);
        // Emscripten hands a terminal's output over one byte at a time, a call each: for the
        // tens of megabytes that answer 2 prints on a long text that took seconds. Standard
        // output and error take each write whole instead.
        for (const fd of [1, 2]) {
            const stream = fs.getStream(fd);
            stream.stream_ops = {
                ...stream.stream_ops,
                write: (_stream, buffer, offset, length) => {
                    this.printed[fd].push(new Uint8Array(buffer.buffer, buffer.byteOffset + offset,
                                                         length).slice());
                    return length;
                },
            };
        }
    }

    // Runs main with `args` and the text (a Uint8Array, or null for no input file) as inputName in
    // the working folder. Returns the exit status and what the
    // run printed on standard output and standard error, one character per byte.
    run(args, text) {
        const fs = this.module.FS;
        for (const name of [inputName, encodedName]) {
            if (fs.analyzePath(name).exists) {
                fs.unlink(name);
            }
        }
        if (text !== null) {
            fs.writeFile(inputName, text);
        }
        this.printed = { 1: [], 2: [] };
        const status = this.module.callMain(args);
        // The runtime is never torn down between runs, so what stdio still buffers is pushed
        // out by hand.
        this.module._fflush(0);
        return { status, stdout: joined(this.printed[1]), stderr: joined(this.printed[2]) };
    }
}

// Whether a program's help lists --json, and its version line.
function probeViews(program) {
    const help = program.run(["--help"], null);
    const says = (option) => help.status === 0 && help.stdout.includes(option);
    // The first line of --version names the program, the package and the version; the lines
    // after it are the copyright and the licence, which a status line has no room for.
    const version = says("--version")
        ? program.run(["--version"], null).stdout.split("\n")[0].trim()
        : "";
    return { json: says("--json"), version };
}

// Loads a program from its Emscripten module factory and learns whether it has --json.
export async function loadProgram(name, factory) {
    const program = new Program(name);
    await program.instantiate(factory);
    program.has = probeViews(program);
    return program;
}
