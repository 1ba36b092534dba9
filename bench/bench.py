#!/usr/bin/env python3
"""Whole-program benchmark of treecoder and tablecoder against the I/O floor.

Makes a deterministic English text of each size from text that Debian ships (the English
fortunes and the common licences), runs both programs with answers given as options
(`prog -q -a 1 -j N IronHeel.txt`, and `-q -a 2 -y` for option 2 then decoding) with one
thread and with every core, in a folder where the encoded file of an earlier run already
exists, and prints the median wall time, the throughput, the peak resident memory and the
ratios to the floors as a Markdown table. The floors are what the run cannot avoid:
- in place: reading the input twice, then overwriting an existing file of the encoded
  file's size with `dd bs=1M conv=notrunc`, as the programs rewrite their encoded file;
- fresh: the same, but `dd` truncates the file first and writes it anew (kept for
  comparison with earlier tables; the in-place rewrite itself beats it);
and for option 2 each plus reading the encoded file twice more. `pigz -H -p 1` and `pigz -H`
on every core, Huffman-only coders that pack their bits, are timed on the same text in the
same run. Every program, floor and pigz run is timed in turn, run after run, so that all meet
the same state of a shared machine.

    python3 bench/bench.py [--sizes 1,16,128,1024] [--runs 5] [--build build/release]
                           [--baseline BUILD] [--install]

`--baseline` times the programs of an earlier build on one thread in the same run, the rows
that the one-thread runs must not lose to.

Needs Debian's `fortunes`, `pigz` and `time`; `--install` installs the missing ones with
apt-get (as root), otherwise the benchmark names them and stops.
"""

import argparse
import glob
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import time

MIB = 1 << 20


def ensure_packages(install):
    """Installs what the benchmark needs from Debian when asked to, else names what is missing."""
    wanted = []
    if not os.path.isdir("/usr/share/games/fortunes"):
        wanted.append("fortunes")
    if shutil.which("pigz") is None:
        wanted.append("pigz")
    if not os.access("/usr/bin/time", os.X_OK):
        wanted.append("time")
    if wanted and not install:
        sys.exit(f"missing Debian packages: {' '.join(wanted)}; install them "
                 f"(apt-get install {' '.join(wanted)}) or run with --install")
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
    parser.add_argument("--sizes", default="1,16,128,1024", help="input sizes in MiB")
    parser.add_argument("--runs", type=int, default=5, help="timed runs per measurement")
    parser.add_argument("--build", default="build/release",
                        help="the build folder; the release preset is built there if need be")
    parser.add_argument("--work", default="/tmp/huffman-bench",
                        help="scratch folder, removed at the end (it must not exist)")
    parser.add_argument("--baseline", default=None,
                        help="the build folder of an earlier version, timed on one thread beside")
    parser.add_argument("--install", action="store_true",
                        help="install the missing Debian packages with apt-get")
    args = parser.parse_args()

    ensure_packages(args.install)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.join(root, args.build)
    programs = {name: os.path.join(build, name, name) for name in ("treecoder", "tablecoder")}
    if not all(os.access(path, os.X_OK) for path in programs.values()):
        if args.build != "build/release":
            sys.exit(f"the programs are missing from {build}")
        subprocess.run(["cmake", "--preset", "release"], cwd=root, check=True)
        subprocess.run(["cmake", "--build", "--preset", "release"], cwd=root, check=True)
    # The earlier version runs on one thread only: the rows that must not lose to it.
    runs_on = {name: ["1", "0"] for name in programs}
    if args.baseline is not None:
        for name in ("treecoder", "tablecoder"):
            path = os.path.join(os.path.abspath(args.baseline), name, name)
            if not os.access(path, os.X_OK):
                sys.exit(f"the programs are missing from {args.baseline}")
            programs[name + " (baseline)"] = path
            runs_on[name + " (baseline)"] = ["1"]

    # The inputs and encoded files reach gigabytes on a shared disk: all of them go at the end,
    # whatever ends the run.
    os.makedirs(args.work)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    try:
        measure(args, programs, runs_on)
    finally:
        shutil.rmtree(args.work, ignore_errors=True)


def measure(args, programs, runs_on):
    """Prints both tables, making the inputs in folders under args.work."""
    options = {"1": ["-q", "-a", "1"], "2y": ["-q", "-a", "2", "-y"]}
    cores = len(os.sched_getaffinity(0))
    source = corpus()

    def runs_for(size):
        """Small inputs take more runs: they are cheap, and their timings scatter more; the
        largest take fewer."""
        if size >= 1024:
            return max(3, args.runs // 2 + 1)
        return max(args.runs, min(41, args.runs * 128 // max(size, 1)))

    def command(name, answer, thread_count):
        return [programs[name], *options[answer], "-j", thread_count, "IronHeel.txt"]

    print(f"Machine: {platform.machine()}, {os.cpu_count()} cores ({cores} usable), "
          f"{platform.platform()}; load average at the start "
          f"{' '.join(f'{x:.1f}' for x in os.getloadavg())}; median of {args.runs} runs or "
          f"more (up to 41 for small inputs, {runs_for(1024)} at 1 GiB), stdout to /dev/null.\n")
    print("| program | answer | threads | input MiB | median s | input MiB/s | peak RSS MiB "
          "| in-place floor s | x in-place floor | fresh floor s | x fresh floor "
          "| pigz -H -p 1 s | pigz -H s |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    sizes = sorted(int(s) for s in args.sizes.split(","))
    for size in sizes:
        folder = os.path.join(args.work, f"{size}MiB")
        os.makedirs(folder, exist_ok=True)
        make_text(os.path.join(folder, "IronHeel.txt"), size * MIB, source)
        # Leaves the encoded file of an earlier run; both programs write the same one.
        timed(command("tablecoder", "1", "0"), folder, os.devnull)
        encoded_size = os.path.getsize(os.path.join(folder, "IronHeel.encoded.txt"))
        dd = (f"dd if=/dev/zero bs=1M count={encoded_size} iflag=count_bytes status=none")
        subprocess.run(["sh", "-c", f"{dd} of=floor.txt"], cwd=folder, check=True)
        read_input = "cat IronHeel.txt > /dev/null; cat IronHeel.txt > /dev/null; "
        read_encoded = "; cat IronHeel.encoded.txt > /dev/null" * 2
        # Both floors write floor.txt, so that the disk holds one file of that size: the fresh
        # floor truncates it first, the in-place one overwrites it where it stands.
        floors = {"in place": read_input + f"{dd} of=floor.txt conv=notrunc",
                  "fresh": read_input + f"{dd} of=floor.txt"}
        pigz = {"pigz 1": "pigz -H -p 1 -c IronHeel.txt > packed.gz",
                "pigz all": "pigz -H -c IronHeel.txt > packed.gz"}
        pigz_s = {}
        for answer in options:
            commands = {}
            for name in programs:
                for count in runs_on[name]:
                    commands[(name, count)] = command(name, answer, count)
            for floor, line in floors.items():
                commands[floor] = ["sh", "-c", line + (read_encoded if answer == "2y" else "")]
            if answer == "1":
                for key, line in pigz.items():
                    commands[key] = ["sh", "-c", line]
            medians = interleaved_medians(runs_for(size), commands, folder, os.devnull)
            if answer == "1":
                pigz_s = {key: medians[key] for key in pigz}
            for name in programs:
                for count in runs_on[name]:
                    seconds = medians[(name, count)]
                    rss = peak_rss_kib(command(name, answer, count), folder, os.devnull)
                    in_place, fresh = medians["in place"], medians["fresh"]
                    print(f"| {name} | {answer} | {count if count != '0' else f'0 ({cores})'} "
                          f"| {size} | {seconds:.3f} | {size / seconds:.0f} | {rss / 1024:.1f} "
                          f"| {in_place:.3f} | {seconds / in_place:.2f} | {fresh:.3f} "
                          f"| {seconds / fresh:.2f} | {pigz_s['pigz 1']:.3f} "
                          f"| {pigz_s['pigz all']:.3f} |", flush=True)
        for name in ("floor.txt", "packed.gz"):
            if os.path.exists(os.path.join(folder, name)):
                os.remove(os.path.join(folder, name))
        if size >= 1024:
            # The largest files leave the disk and the page cache to the other sizes' runs.
            shutil.rmtree(folder)

    # A run costs a millisecond or two whatever the input (starting the process, opening and
    # closing files), which weighs on the smallest input alone. The cost per byte is
    # therefore given both as measured and net of a run on an empty input. These runs follow
    # one another with no floor in between, whose writing would disturb the small ones; the
    # largest size is left out, whose files would push the others out of the page cache.
    fixed_sizes = [size for size in sizes if size < 1024]
    if not fixed_sizes:
        return
    empty = os.path.join(args.work, "empty")
    os.makedirs(empty, exist_ok=True)
    open(os.path.join(empty, "IronHeel.txt"), "wb").close()
    print("\n| program | answer | threads | empty input ms | " +
          " | ".join(f"ms/MiB at {size} MiB (net)" for size in fixed_sizes) +
          " | largest/smallest | net |")
    print("|---|---|---|---|" + "---|" * len(fixed_sizes) + "---|---|")
    rows = {}
    keys = [(name, count) for name in programs for count in runs_on[name]]
    for answer in options:
        each = {key: command(key[0], answer, key[1]) for key in keys}
        base = interleaved_medians(runs_for(0), each, empty, os.devnull)
        alone = {size: interleaved_medians(runs_for(size), each,
                                           os.path.join(args.work, f"{size}MiB"), os.devnull)
                 for size in fixed_sizes}
        for key in keys:
            gross = [alone[size][key] / size * 1000 for size in fixed_sizes]
            net = [(alone[size][key] - base[key]) / size * 1000 for size in fixed_sizes]
            cells = " | ".join(f"{g:.2f} ({n:.2f})" for g, n in zip(gross, net))
            rows[(key, answer)] = (f"| {key[0]} | {answer} | {key[1]} | {base[key] * 1000:.2f} "
                                   f"| {cells} | {gross[-1] / gross[0]:.2f} "
                                   f"| {net[-1] / net[0]:.2f} |")
    for key in keys:
        for answer in options:
            print(rows[(key, answer)])


if __name__ == "__main__":
    main()
