#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Whole-program benchmark of treecoder and tablecoder against the I/O floor and two peers.

Makes a deterministic English text of each size from text that Debian ships (the English
fortunes, then the common licences, repeated), and times, in shuffled rounds so that every
command meets the same state of a shared machine:
- both programs with answers given as options, `-q -a 1` (the table and the encoded file) and
  `-q -a 2 -y` (the encoded text echoed, then decoded), at `-j 1`, `-j 4` and `-j 0`, each as a
  rewrite (the encoded file of an earlier run exists) and answer 1 also as a first run (no
  encoded file yet: the older one is removed before the timing starts);
- the floor of each: io_floor (bench/io_floor.c, built here with the system's C compiler) on
  the same number of threads, which reads the input twice with pread and writes the encoded
  file's exact size with pwrite, over an existing file for a rewrite and into a file that does
  not exist yet for a first run, and for answer 2 reads the encoded file twice more;
- `pigz -H` (Huffman only) and `zstd -1 -T0`, on every core, beside answer 1.
It prints the medians of wall and CPU time (user and system, of the process and its threads),
the peak resident memory and the ratio of each row to its floor as a Markdown table, and the
load of the machine before and after.

    python3 bench/bench.py [--sizes 128,1024] [--runs 5] [--build build/release]
                           [--baseline REV] [--programs tablecoder,treecoder]

The build folder is built with the release preset when its programs are missing. `--baseline
REV` checks out the commit REV in a temporary worktree, builds its programs there and times
them beside at -j 1 and -j 0. Everything the benchmark makes (the texts, the encoded files,
the floor program, the baseline) goes in a temporary folder of its own, removed at the end.
Needs Debian's `fortunes`, `pigz` and `zstd`; as root it installs the missing ones with
apt-get, otherwise it names them and stops.
"""

import argparse
import glob
import os
import platform
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1 << 20
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def ensure_packages():
    """Installs what the benchmark needs from Debian as root, else names what is missing."""
    wanted = []
    if not glob.glob("/usr/share/games/fortunes/*"):
        wanted += ["fortunes", "fortunes-min"]
    for tool in ("pigz", "zstd"):
        if shutil.which(tool) is None:
            wanted.append(tool)
    if not os.access("/usr/bin/time", os.X_OK):
        wanted.append("time")
    if not wanted:
        return
    if os.geteuid() != 0:
        sys.exit(f"missing Debian packages: {' '.join(wanted)}; "
                 f"install them with apt-get install {' '.join(wanted)}")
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


def build_programs(build):
    """The programs of `build`, built with the release preset when that is the folder."""
    programs = {name: os.path.join(build, name, name) for name in ("treecoder", "tablecoder")}
    if not all(os.access(path, os.X_OK) for path in programs.values()):
        if os.path.abspath(build) != os.path.join(ROOT, "build", "release"):
            sys.exit(f"the programs are missing from {build}")
        subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True)
        subprocess.run(["cmake", "--build", "--preset", "release"], cwd=ROOT, check=True)
    return programs


def build_baseline(revision, work):
    """Builds the programs of commit `revision` in a worktree under `work`."""
    source = os.path.join(work, "baseline")
    subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", "-q", source, revision],
                   check=True)
    try:
        build = os.path.join(work, "baseline-build")
        subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build], check=True, stdout=subprocess.DEVNULL)
    finally:
        subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", source], check=True)
    return {name: os.path.join(build, name, name) for name in ("treecoder", "tablecoder")}


def build_floor(work):
    floor = os.path.join(work, "io_floor")
    subprocess.run(["cc", "-O2", "-pthread", "-o", floor,
                    os.path.join(ROOT, "bench", "io_floor.c")], check=True)
    return floor


def timed(command, cwd, prepare=None):
    """Runs `command` in `cwd` with stdout on /dev/null, after `prepare` and after flushing
    earlier writes to disk; gives its wall time and CPU time."""
    if prepare is not None:
        prepare()
    subprocess.run(["sync"], check=True)
    devnull = os.open(os.devnull, os.O_RDWR)
    here = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter()
        pid = os.posix_spawnp(command[0], command, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 0),
                                            (os.POSIX_SPAWN_DUP2, devnull, 1)])
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter() - start
    finally:
        os.chdir(here)
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command} failed with status {status}")
    return elapsed, usage.ru_utime + usage.ru_stime


def peak_rss_kib(command, cwd, prepare=None):
    """The peak resident memory of one run, as GNU time reports it for the program itself (the
    wait4 of a posix_spawn child would count this interpreter's memory too)."""
    if prepare is not None:
        prepare()
    rss_path = os.path.join(cwd, ".peak-rss")
    with open(os.devnull, "r+b") as devnull:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss_path, *command],
                       cwd=cwd, stdin=devnull, stdout=devnull, check=True)
    with open(rss_path) as f:
        rss = int(f.read().split()[-1])
    os.remove(rss_path)
    return rss


def shuffled_medians(runs, jobs, cwd):
    """Times every job once per round, in a new random order each round; gives the median
    wall time and CPU time of each."""
    samples = {key: [] for key in jobs}
    order = list(jobs)
    shuffle = random.Random(1)
    for _ in range(runs):
        shuffle.shuffle(order)
        for key in order:
            command, prepare = jobs[key]
            samples[key].append(timed(command, cwd, prepare))
    return {key: (statistics.median(s[0] for s in got), statistics.median(s[1] for s in got))
            for key, got in samples.items()}


def load():
    return " ".join(f"{x:.1f}" for x in os.getloadavg())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="128,1024", help="input sizes in MiB")
    parser.add_argument("--runs", type=int, default=5, help="rounds per size")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"),
                        help="the build folder of the programs timed")
    parser.add_argument("--baseline", default=None,
                        help="a commit whose programs are built and timed beside")
    parser.add_argument("--programs", default="tablecoder,treecoder",
                        help="which programs to time")
    args = parser.parse_args()

    ensure_packages()
    built = build_programs(args.build)
    names = args.programs.split(",")
    # The inputs and encoded files reach gigabytes on a shared disk: all of them go at the end,
    # whatever ends the run.
    work = tempfile.mkdtemp(prefix="huffman-bench-")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    try:
        programs = {name: built[name] for name in names}
        if args.baseline is not None:
            baseline = build_baseline(args.baseline, work)
            for name in names:
                programs[f"{name} ({args.baseline})"] = baseline[name]
        measure(args, programs, build_floor(work), work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure(args, programs, floor, work):
    cores = len(os.sched_getaffinity(0))
    source = corpus()
    threads = {"1": 1, "4": 4, "0": cores}
    print(f"Machine: {platform.machine()}, {os.cpu_count()} cores ({cores} usable), "
          f"{platform.platform()}; load average at the start {load()}; median of "
          f"{args.runs} shuffled rounds; stdout to /dev/null; -j 0 is {cores} threads, and its "
          f"floor runs on as many.\n")
    print("| size MiB | job | program | -j | wall s | CPU s | peak RSS MiB | floor s "
          "| x floor | x zstd -1 |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for size in sorted(int(s) for s in args.sizes.split(",")):
        folder = os.path.join(work, f"{size}MiB")
        os.makedirs(folder)
        make_text(os.path.join(folder, "IronHeel.txt"), size * MIB, source)
        first = next(iter(programs.values()))
        timed([first, "-q", "-a", "1", "-j", "0", "IronHeel.txt"], folder)
        encoded = os.path.join(folder, "IronHeel.encoded.txt")
        encoded_size = os.path.getsize(encoded)

        def remove_encoded():
            if os.path.exists(encoded):
                os.remove(encoded)

        def ensure_encoded():
            if not os.path.exists(encoded):
                timed([first, "-q", "-a", "1", "-j", "0", "IronHeel.txt"], folder)

        jobs = {}
        for name, path in programs.items():
            baseline = "(" in name
            for answer, options in (("1", ["-a", "1"]), ("2 then y", ["-a", "2", "-y"])):
                for count in (["1", "0"] if baseline else ["1", "4", "0"]):
                    command = [path, "-q", *options, "-j", count, "IronHeel.txt"]
                    jobs[(answer + ", rewrite", name, count)] = (command, ensure_encoded)
                    if answer == "1" and not baseline:
                        jobs[("1, first run", name, count)] = (command, remove_encoded)
        floor_file = os.path.join(folder, "floor.txt")

        def remove_floor_file():
            if os.path.exists(floor_file):
                os.remove(floor_file)

        def ensure_floor_file():
            if not os.path.exists(floor_file):
                timed([floor, "1", "IronHeel.txt", "floor.txt", str(encoded_size), "new"],
                      folder)

        for count, n in threads.items():
            common = [floor, str(n), "IronHeel.txt", "floor.txt", str(encoded_size)]
            jobs[("1, rewrite", "floor", count)] = (common + ["rewrite"], ensure_floor_file)
            jobs[("2 then y, rewrite", "floor", count)] = (common + ["rewrite", "2"],
                                                           ensure_floor_file)
            jobs[("1, first run", "floor", count)] = (common + ["new"], remove_floor_file)
        jobs[("1, rewrite", "pigz -H", "0")] = (
            ["sh", "-c", "pigz -H -c IronHeel.txt > packed"], None)
        jobs[("1, rewrite", "zstd -1 -T0", "0")] = (
            ["sh", "-c", "zstd -q -f -1 -T0 IronHeel.txt -o packed"], None)
        medians = shuffled_medians(args.runs, jobs, folder)
        zstd = medians[("1, rewrite", "zstd -1 -T0", "0")][0]
        for key in sorted(jobs, key=lambda k: (k[0], k[1] == "floor", k[1], k[2] != "1",
                                               k[2] != "4")):
            job, name, count = key
            wall, cpu = medians[key]
            rss = peak_rss_kib(jobs[key][0], folder, jobs[key][1])
            shown = f"0 ({cores})" if count == "0" else count
            if name == "floor" or name.startswith(("pigz", "zstd")):
                print(f"| {size} | {job} | {name} | {shown} | {wall:.3f} | {cpu:.2f} "
                      f"| {rss / 1024:.1f} | | | {wall / zstd:.2f} |")
                continue
            floor_s = medians[(job, "floor", count)][0]
            print(f"| {size} | {job} | {name} | {shown} | {wall:.3f} | {cpu:.2f} "
                  f"| {rss / 1024:.1f} | {floor_s:.3f} | {wall / floor_s:.2f} "
                  f"| {wall / zstd:.2f} |", flush=True)
        shutil.rmtree(folder)
    print(f"\nLoad average at the end: {load()}.")


if __name__ == "__main__":
    main()
