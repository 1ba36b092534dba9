#!/usr/bin/env python3
"""Whole-program benchmark of treecoder and tablecoder against the I/O floor.

Makes a deterministic English text of each size from text that Debian ships (the English
fortunes and the common licences), runs both programs under menu answers 1 and "2, then y"
in a folder where the encoded file of an earlier run already exists, and prints the median
wall time, the throughput, the peak resident memory and the ratio to the floor as a
Markdown table. The floors are what the run cannot avoid: reading the input twice and
writing a file of the encoded file's size with dd (option 1), and reading the encoded file
twice more (option 2). `pigz -H -p 1`, a Huffman-only coder that packs its bits, is timed on
the same text for comparison.

    python3 bench/bench.py [--sizes 1,16,128] [--runs 7] [--build build/release]
"""

import argparse
import glob
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

MIB = 1 << 20


def ensure_packages():
    """Installs what the benchmark needs from Debian when it is missing (needs root)."""
    wanted = []
    if not os.path.isdir("/usr/share/games/fortunes"):
        wanted.append("fortunes")
    if shutil.which("pigz") is None:
        wanted.append("pigz")
    if not os.access("/usr/bin/time", os.X_OK):
        wanted.append("time")
    if wanted:
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "update", "-qq"], check=True, env=env)
        subprocess.run(["apt-get", "install", "-y", "-qq", *wanted], check=True, env=env)


def corpus():
    """The source text: English fortunes, then the licences, each in name order."""
    names = sorted(
        f for f in glob.glob("/usr/share/games/fortunes/*")
        if os.path.isfile(f) and not os.path.islink(f) and "." not in os.path.basename(f))
    names += sorted(
        f for f in glob.glob("/usr/share/common-licenses/*")
        if os.path.isfile(f) and not os.path.islink(f))
    text = b"".join(open(name, "rb").read() for name in names)
    if not text:
        sys.exit("no source text found")
    return text


def make_text(path, size, source):
    with open(path, "wb") as out:
        left = size
        while left > 0:
            piece = source[:left]
            out.write(piece)
            left -= len(piece)


def timed(command, cwd, stdin_path):
    """Runs `command` in `cwd` after flushing earlier writes to disk; gives its wall time.

    posix_spawn starts the program with little of the interpreter's own cost in the figure.
    """
    subprocess.run(["sync"], check=True)
    stdin = os.open(stdin_path, os.O_RDONLY)
    devnull = os.open(os.devnull, os.O_WRONLY)
    here = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter()
        pid = os.posix_spawnp(command[0], command, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, stdin, 0),
                                            (os.POSIX_SPAWN_DUP2, devnull, 1)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - start
    finally:
        os.chdir(here)
        os.close(stdin)
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command} failed with status {status}")
    return elapsed


def peak_rss_kib(command, cwd, stdin_path):
    """The peak resident memory of one run, as GNU time reports it for the program itself."""
    rss_path = os.path.join(cwd, ".peak-rss")
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss_path, *command],
                       cwd=cwd, stdin=stdin, stdout=devnull, check=True)
    with open(rss_path) as f:
        rss = int(f.read().split()[-1])
    os.remove(rss_path)
    return rss


def median_of(runs, command, cwd, stdin_path):
    return statistics.median(timed(command, cwd, stdin_path) for _ in range(runs))


def interleaved_medians(runs, commands, cwd, stdin_path):
    """Times the commands in turn, run after run, so that all of them meet the same state of
    the disk and of a machine whose speed may drift; gives the median of each."""
    samples = {key: [] for key in commands}
    for _ in range(runs):
        for key, command in commands.items():
            samples[key].append(timed(command, cwd, stdin_path))
    return {key: statistics.median(times) for key, times in samples.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="1,16,128", help="input sizes in MiB")
    parser.add_argument("--runs", type=int, default=7, help="timed runs per measurement")
    parser.add_argument("--build", default="build/release",
                        help="the build folder; the release preset is built there if need be")
    parser.add_argument("--work", default="/tmp/huffman-bench", help="scratch folder")
    args = parser.parse_args()

    ensure_packages()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.join(root, args.build)
    programs = {name: os.path.join(build, name, name) for name in ("treecoder", "tablecoder")}
    if not all(os.access(path, os.X_OK) for path in programs.values()):
        if args.build != "build/release":
            sys.exit(f"the programs are missing from {build}")
        subprocess.run(["cmake", "--preset", "release"], cwd=root, check=True)
        subprocess.run(["cmake", "--build", "--preset", "release"], cwd=root, check=True)

    os.makedirs(args.work, exist_ok=True)
    answers = {"1": os.path.join(args.work, "answer-1"), "2y": os.path.join(args.work, "answer-2y")}
    with open(answers["1"], "w") as f:
        f.write("1\n")
    with open(answers["2y"], "w") as f:
        f.write("2\ny\n")
    source = corpus()

    def runs_for(size):
        """Small inputs take more runs: they are cheap, and their timings scatter more."""
        return max(args.runs, min(41, args.runs * 128 // max(size, 1)))

    print(f"Machine: {platform.machine()}, {os.cpu_count()} cores, "
          f"{platform.platform()}; median of {args.runs} runs or more (up to 41 for small "
          f"inputs), stdout to /dev/null.\n")
    print("| program | answer | input MiB | median s | input MiB/s | peak RSS MiB "
          "| floor s | x floor | pigz -H s |")
    print("|---|---|---|---|---|---|---|---|---|")
    sizes = sorted(int(s) for s in args.sizes.split(","))
    for size in sizes:
        folder = os.path.join(args.work, f"{size}MiB")
        os.makedirs(folder, exist_ok=True)
        make_text(os.path.join(folder, "IronHeel.txt"), size * MIB, source)
        pigz_s = median_of(args.runs, ["sh", "-c", "pigz -H -p 1 -c IronHeel.txt > packed.gz"],
                           folder, answers["1"])
        floors = {}
        for name, program in programs.items():
            timed([program], folder, answers["1"])  # leaves the encoded file of an earlier run
            encoded_size = os.path.getsize(os.path.join(folder, "IronHeel.encoded.txt"))
            write_floor = (f"cat IronHeel.txt > /dev/null; cat IronHeel.txt > /dev/null; "
                           f"dd if=/dev/zero of=floor.txt bs=1M count={encoded_size} "
                           f"iflag=count_bytes status=none")
            read_floor = "; cat IronHeel.encoded.txt > /dev/null" * 2
            floors[name] = {"1": write_floor, "2y": write_floor + read_floor}
        for answer in answers:
            commands = {}
            for name, program in programs.items():
                commands[name] = [program]
                commands[name + " floor"] = ["sh", "-c", floors[name][answer]]
            medians = interleaved_medians(runs_for(size), commands, folder, answers[answer])
            for name, program in programs.items():
                seconds, floor_s = medians[name], medians[name + " floor"]
                rss = peak_rss_kib([program], folder, answers[answer])
                print(f"| {name} | {answer} | {size} | {seconds:.3f} | {size / seconds:.0f} "
                      f"| {rss / 1024:.1f} | {floor_s:.3f} | {seconds / floor_s:.2f} "
                      f"| {pigz_s:.3f} |", flush=True)
        os.remove(os.path.join(folder, "floor.txt"))

    # A run costs a millisecond or two whatever the input (starting the process, opening and
    # closing files), which weighs on the smallest input alone. The cost per byte is
    # therefore given both as measured and net of a run on an empty input. These runs follow
    # one another with no floor in between, whose writing would disturb the small ones.
    empty = os.path.join(args.work, "empty")
    os.makedirs(empty, exist_ok=True)
    open(os.path.join(empty, "IronHeel.txt"), "wb").close()
    print("\n| program | answer | empty input ms | " +
          " | ".join(f"ms/MiB at {size} MiB (net)" for size in sizes) +
          " | largest/smallest | net |")
    print("|---|---|---|" + "---|" * len(sizes) + "---|---|")
    rows = {}
    for answer in answers:
        base = interleaved_medians(runs_for(0), {n: [p] for n, p in programs.items()}, empty,
                                   answers[answer])
        alone = {size: interleaved_medians(runs_for(size), {n: [p] for n, p in programs.items()},
                                           os.path.join(args.work, f"{size}MiB"), answers[answer])
                 for size in sizes}
        for name in programs:
            gross = [alone[size][name] / size * 1000 for size in sizes]
            net = [(alone[size][name] - base[name]) / size * 1000 for size in sizes]
            cells = " | ".join(f"{g:.2f} ({n:.2f})" for g, n in zip(gross, net))
            rows[(name, answer)] = (f"| {name} | {answer} | {base[name] * 1000:.2f} | {cells} "
                                    f"| {gross[-1] / gross[0]:.2f} | {net[-1] / net[0]:.2f} |")
    for name in programs:
        for answer in answers:
            print(rows[(name, answer)])


if __name__ == "__main__":
    main()
