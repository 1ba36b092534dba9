#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Whole-program benchmark of treecoder and tablecoder against new-file floors and two peers.

Makes a deterministic English text of each size from text that Debian ships (the English
fortunes, then the common licences, repeated) and times, in shuffled rounds so that every
command meets the same state of a shared machine, with standard output on /dev/null and after
`sync`:
- each program with its answers as options: `-q -a 1` (the table and the encoded file) and
  `-q -a 2 -y` (the encoded text echoed, then decoded) at `-j 1` and `-j 0`, each writing a
  new encoded file (none stands at its name); answer 1 also over an older encoded file of the
  same length; the views `--summary`, `--json` and `--trace`; and `--decode-with` on the
  encoded file of its own answer 1, with the table that answer printed;
- the floors (bench/io_floor.c, built here with the system's C compiler): on THREADS threads
  they read the text twice with pread, then write the encoded file's exact length into a new
  file made with O_TMPFILE and sized with fallocate, either with one pwrite writer ("write")
  or through a shared mapping of it on every thread ("map"), and link it into place (or
  rename it over the older file); for answer 2 they then read the new file twice more;
- `zstd -1 -T0` and `pigz -H` (Huffman only) on every core, each writing a new file.
It prints, as Markdown: the medians of wall and CPU time (user and system, of the process and
its threads) and the peak resident memory of each command, the floors with the time of each of
their stages, and every target with its limit and "met", "not met" or "not shown on a loaded
machine", with the load of the machine during the rounds.

    python3 bench/bench.py [--sizes 128,1024] [--runs N] [--cliff] [--baseline REV]
                           [--build build/release] [--programs tablecoder,treecoder]
                           [--floor-threads 1,4,8,0] [--install]

Rounds: 5 below 1 GiB, 3 from 1 GiB on, unless --runs says. `--cliff` adds the cost per MiB of
answer 1 over an older encoded file at 4 GiB, where it is no longer cached, against 128 MiB,
where it is, each against its floor: it needs about 46 GB of free disk (the text, the older
file and the new one beside it) and fills the page cache, so it is left out unless asked for.
`--baseline REV` builds the programs of commit REV from `git archive` and times them beside.
The programs of the release build are built first if they are out of date. Everything the
benchmark makes (the texts, the encoded files, the floor program, the baseline) goes in a
temporary folder of its own (in TMPDIR), removed at the end whatever ends the run; free disk is
checked before each size and each command. Needs Debian's `fortunes`, `fortunes-min`, `pigz`,
`zstd` and `time`: `--install` installs the missing ones with apt-get (as root), otherwise they
are named and it stops.
"""

import argparse
import dataclasses
import datetime
import glob
import os
import platform
import random
import re
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time

MIB = 1 << 20
GIB = 1 << 30
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEXT = "IronHeel.txt"
ENCODED = "IronHeel.encoded.txt"
CLIFF_SIZES = (128, 4096)
# The encoded file of English text holds about 4.06 code characters per character; the
# disk check before the first encoding assumes a little more.
ENCODED_PER_BYTE = 4.3
# What the benchmark leaves free on the disk, whatever else writes to it meanwhile.
DISK_RESERVE = 4 * GIB
BUILD_JOBS = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "6")  # the machine is shared

# The targets' limits.
ANSWER_1_FLOOR = 1.15
ANSWER_1_ZSTD = 1.0
ANSWER_2_FLOOR = 1.4
ONE_THREAD_ANSWER_1 = 1.7
ONE_THREAD_ANSWER_2 = 1.9
CPU_ALL_CORES = 1.25
VIEW_TRACE = 1.3
DECODE_WITH_RUN = 1.0
CLIFF = 1.5
PEAK_RSS_MIB = 16

ANSWER_1 = "answer 1"
ANSWER_2 = "answer 2 then y"
OVER_OLDER = "answer 1 over an older file"
OVER_UNCACHED = "answer 1 over an uncached older file"
VIEWS = ("--summary", "--json", "--trace")
DECODE_WITH = "--decode-with"
ROWS = (ANSWER_1, ANSWER_2, OVER_OLDER, OVER_UNCACHED, *VIEWS, DECODE_WITH)  # in the tables
# What each floor is for, in the floors' table, short enough for its rows to keep within a page
# of 100 columns.
FLOOR_FOR = {ANSWER_1: "answer 1", ANSWER_2: "answer 2", OVER_OLDER: "older file",
             OVER_UNCACHED: "uncached"}
PAGE_WIDTH = 100


class DiskLow(Exception):
    """The free disk fell below what a size or a command needs."""


@dataclasses.dataclass
class Job:
    command: list
    prepare: object = None  # called before the timing starts
    after: object = None  # called after it ends
    stages: bool = False  # a floor run with -v: its stages' times come on standard error


@dataclasses.dataclass
class Sample:
    wall: float
    cpu: float
    stages: dict
    spread: tuple = ()  # of a median: the lowest and the highest wall time of the rounds


@dataclasses.dataclass
class Load:
    """The load of the machine while a size's rounds ran."""
    averages: list  # the 1-minute load average at the start of each round, and at the end
    others: list  # the cores that other processes kept busy in each round, on average

    def others_mean(self):
        return statistics.mean(self.others) if self.others else 0.0

    def loaded_for(self, threads, cores):
        """Whether the other processes took more than half of the cores that commands on
        `threads` threads leave idle, plus one for the system's own work; a ratio of such
        commands is then the machine's, not the programs'."""
        return self.others_mean() > (cores - threads) / 2 + 1


def ensure_packages(install):
    """Installs what the benchmark needs from Debian when asked to, else names what is
    missing and stops."""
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
    if not install or os.geteuid() != 0:
        sys.exit(f"missing Debian packages: {' '.join(wanted)}; install them with "
                 f"apt-get install {' '.join(wanted)}, or run this with --install as root")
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


def programs_of(build):
    return {name: os.path.join(build, name, name) for name in ("treecoder", "tablecoder")}


def build_programs(build):
    """The programs of `build`; the release preset's are first brought up to date."""
    if os.path.abspath(build) == os.path.join(ROOT, "build", "release"):
        if not os.path.exists(os.path.join(build, "build.ninja")):
            subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True,
                           stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", "release", "--parallel", BUILD_JOBS,
                        "--target", "treecoder", "tablecoder"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    programs = programs_of(build)
    missing = [path for path in programs.values() if not os.access(path, os.X_OK)]
    if missing:
        sys.exit(f"the programs are missing: {' '.join(missing)}")
    return programs


def build_baseline(revision, work):
    """Builds the programs of commit `revision` from an archive of it, under `work`."""
    source = os.path.join(work, "baseline")
    os.makedirs(source)
    archive = subprocess.run(["git", "-C", ROOT, "archive", "--format=tar", revision],
                             check=True, stdout=subprocess.PIPE).stdout
    subprocess.run(["tar", "-x", "-C", source], input=archive, check=True)
    build = os.path.join(work, "baseline-build")
    subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--parallel", BUILD_JOBS, "--target",
                    "treecoder", "tablecoder"], check=True, stdout=subprocess.DEVNULL)
    return programs_of(build)


def build_floor(work):
    floor = os.path.join(work, "io_floor")
    subprocess.run(["cc", "-O2", "-pthread", "-o", floor,
                    os.path.join(ROOT, "bench", "io_floor.c")], check=True)
    return floor


def free_disk(folder):
    status = os.statvfs(folder)
    return status.f_bavail * status.f_frsize


def check_disk(folder, needed, what):
    free = free_disk(folder)
    if free < needed + DISK_RESERVE:
        raise DiskLow(f"{what} needs {needed / GIB:.1f} GiB of disk and {DISK_RESERVE / GIB:.0f} "
                      f"GiB to spare, and {free / GIB:.1f} GiB are free")


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def run_child(command, cwd, stderr=None):
    """Runs `command` in `cwd` with standard input and output on /dev/null; gives its status,
    wall time and CPU time. A signal that ends the benchmark ends the child first."""
    devnull = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, devnull, 0), (os.POSIX_SPAWN_DUP2, devnull, 1)]
    if stderr is not None:
        actions.append((os.POSIX_SPAWN_DUP2, stderr, 2))
    here = os.getcwd()
    os.chdir(cwd)
    try:
        start = time.perf_counter()
        run_child.pid = os.posix_spawnp(command[0], command, os.environ, file_actions=actions)
        _, status, usage = os.wait4(run_child.pid, 0)
        elapsed = time.perf_counter() - start
    finally:
        run_child.pid = None
        os.chdir(here)
        os.close(devnull)
    return os.waitstatus_to_exitcode(status), elapsed, usage.ru_utime + usage.ru_stime


run_child.pid = None

STAGE = re.compile(r"([a-z]+) ([0-9.]+) s")


def timed(job, cwd, output_size):
    """One run of `job` after its preparation and after flushing earlier writes to disk."""
    check_disk(cwd, output_size, "the next command")
    if job.prepare is not None:
        job.prepare()
    subprocess.run(["sync"], check=True)
    if not job.stages:
        status, wall, cpu = run_child(job.command, cwd)
        said = ""
    else:
        with open(os.path.join(cwd, ".stages"), "w+") as log:
            status, wall, cpu = run_child(job.command, cwd, log.fileno())
            log.seek(0)
            said = log.read()
    if status != 0:
        sys.exit(f"{' '.join(job.command)} failed with status {status} {said.strip()}")
    if job.after is not None:
        job.after()
    return Sample(wall, cpu, {name: float(value) for name, value in STAGE.findall(said)})


def peak_rss_mib(job, cwd):
    """The peak resident memory of one run, as GNU time reports it for the program itself (the
    wait4 of a child spawned from here would count this interpreter's memory too)."""
    if job.prepare is not None:
        job.prepare()
    rss_path = os.path.join(cwd, ".peak-rss")
    command = [c for c in job.command if c != "-v"]
    status, _, _ = run_child(["/usr/bin/time", "-f", "%M", "-o", rss_path, *command], cwd)
    with open(rss_path) as f:
        rss = int(f.read().split()[-1])
    os.remove(rss_path)
    if status != 0:
        sys.exit(f"{' '.join(command)} failed with status {status}")
    if job.after is not None:
        job.after()
    return rss / 1024


def cpu_sample():
    """The machine's busy CPU seconds, and this benchmark's own (itself and its children)."""
    with open("/proc/stat") as f:
        fields = [int(x) for x in f.readline().split()[1:9]]
    user, nice, system, _idle, _iowait, irq, softirq, steal = fields
    ticks = os.sysconf("SC_CLK_TCK")
    own = os.times()
    return (time.monotonic(), (user + nice + system + irq + softirq + steal) / ticks,
            own.user + own.system + own.children_user + own.children_system)


def others_busy(before, after):
    wall = after[0] - before[0]
    return max(0.0, ((after[1] - before[1]) - (after[2] - before[2])) / wall) if wall else 0.0


def shuffled_medians(runs, jobs, cwd, output_size, label):
    """Times every job once per round, in a new random order each round; gives the median
    sample of each and the load of the machine over the rounds."""
    samples = {key: [] for key in jobs}
    order = list(jobs)
    shuffle = random.Random(1)
    load = Load([], [])
    for round_number in range(runs):
        print(f"{label}: round {round_number + 1} of {runs}, {len(order)} commands",
              file=sys.stderr, flush=True)
        shuffle.shuffle(order)
        load.averages.append(os.getloadavg()[0])
        before = cpu_sample()
        for key in order:
            samples[key].append(timed(jobs[key], cwd, output_size))
        load.others.append(others_busy(before, cpu_sample()))
    load.averages.append(os.getloadavg()[0])
    medians = {}
    for key, got in samples.items():
        stages = {name: statistics.median(s.stages[name] for s in got)
                  for name in (got[0].stages if got else {})}
        walls = [s.wall for s in got]
        medians[key] = Sample(statistics.median(walls), statistics.median(s.cpu for s in got),
                              stages, (min(walls), max(walls)))
    return medians, load


class SizeRun:
    """The folder, the files and the commands of one size. Every command that writes an
    encoded file writes it under the one name, so that at most an older one and a new one
    stand on the disk and in the page cache at a time."""

    def __init__(self, work, size, source, floor, cores):
        self.size = size
        self.folder = os.path.join(work, f"{size}MiB")
        os.makedirs(self.folder)
        self.floor = floor
        self.cores = cores
        self.encoded = os.path.join(self.folder, ENCODED)
        self.encoded_size = 0
        self.written_by = None  # whose encoded file stands at the name
        # The text, a peer's file, an older encoded file and a new one beside it.
        check_disk(self.folder, int(size * MIB * (2 + 2 * ENCODED_PER_BYTE)), f"{size} MiB")
        make_text(os.path.join(self.folder, TEXT), size * MIB, source)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write_encoding(self, name, program, table=os.devnull):
        """Runs answer 1 of `program`, untimed, so that its encoded file stands at the name;
        `table` keeps what it printed."""
        remove(self.encoded)
        with open(table, "wb") as out:
            subprocess.run([program, "-q", "-a", "1", "-j", "0", TEXT], cwd=self.folder,
                           check=True, stdout=out)
        self.written_by = name
        self.encoded_size = os.path.getsize(self.encoded)

    # The states of the encoded file's name before a command, and who writes it then.
    def no_older_file(self, writer):
        remove(self.encoded)
        self.written_by = writer

    def older_file(self, writer):
        if not (os.path.exists(self.encoded) and
                os.path.getsize(self.encoded) == self.encoded_size):
            remove(self.encoded)
            status, _, _ = run_child([self.floor, "write", "1", TEXT, ENCODED,
                                      str(self.encoded_size)], self.folder)
            if status != 0:
                sys.exit("the floor could not make an older encoded file")
        self.written_by = writer

    def uncached_older_file(self, writer):
        self.older_file(writer)
        descriptor = os.open(self.encoded, os.O_RDONLY)
        try:
            os.fsync(descriptor)  # only clean pages leave the cache
            os.posix_fadvise(descriptor, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(descriptor)

    def own_encoding(self, name, program):
        if self.written_by != name or not os.path.exists(self.encoded):
            self.write_encoding(name, program)

    def floor_job(self, kind, threads, reads=0, state=None):
        state = state or self.no_older_file
        return Job([self.floor, "-v", kind, str(threads), TEXT, ENCODED, str(self.encoded_size),
                    str(reads)], lambda: state("floor"), stages=True)

    def program_jobs(self, name, program, json_view, jobs_counts):
        table = self.path(f"table-{name}.txt")
        self.write_encoding(name, program, table)
        new, older = (lambda: self.no_older_file(name)), (lambda: self.older_file(name))
        jobs = {}
        for count in jobs_counts:
            j = ["-j", str(count)]
            jobs[(name, ANSWER_1, count)] = Job([program, "-q", "-a", "1", *j, TEXT], new)
            jobs[(name, ANSWER_2, count)] = Job([program, "-q", "-a", "2", "-y", *j, TEXT], new)
            jobs[(name, OVER_OLDER, count)] = Job([program, "-q", "-a", "1", *j, TEXT], older)
            for view in VIEWS:
                if view != "--json" or json_view:
                    jobs[(name, view, count)] = Job([program, view, *j, TEXT])
        jobs[(name, DECODE_WITH, 1)] = Job([program, f"--decode-with={table}", ENCODED],
                                           lambda: self.own_encoding(name, program))
        return jobs

    def floor_jobs(self, floor_threads):
        jobs = {}
        for kind in ("write", "map"):
            for threads in floor_threads:
                jobs[(f"floor {kind}", ANSWER_1, threads)] = self.floor_job(kind, threads)
                jobs[(f"floor {kind}", ANSWER_2, threads)] = self.floor_job(kind, threads, 2)
            for threads in (1, self.cores):
                jobs[(f"floor {kind}", OVER_OLDER, threads)] = self.floor_job(
                    kind, threads, state=self.older_file)
        return jobs

    def peer_jobs(self):
        zstd_out, pigz_out = self.path("peer.zst"), self.path(TEXT + ".gz")
        return {
            ("zstd -1 -T0", ANSWER_1, 0): Job(["zstd", "-q", "-f", "-1", "-T0", TEXT,
                                               "-o", "peer.zst"], lambda: remove(zstd_out),
                                              after=lambda: remove(zstd_out)),
            ("pigz -H", ANSWER_1, 0): Job(["pigz", "-H", "-k", "-f", TEXT],
                                          lambda: remove(pigz_out),
                                          after=lambda: remove(pigz_out)),
        }

    def cliff_jobs(self, programs, what):
        """Answer 1 over an older file, cached or not (`what`), and its floors."""
        state = self.older_file if what == OVER_OLDER else self.uncached_older_file
        jobs = {}
        for threads in (1, self.cores):
            for kind in ("write", "map"):
                jobs[(f"floor {kind}", what, threads)] = self.floor_job(kind, threads,
                                                                       state=state)
        for name, program in programs.items():
            for count in (1, 0):
                jobs[(name, what, count)] = Job(
                    [program, "-q", "-a", "1", "-j", str(count), TEXT],
                    lambda name=name: state(name))
        return jobs


@dataclasses.dataclass
class Measured:
    size: int
    medians: dict
    rss: dict
    load: Load
    encoded_size: int
    runs: int


def measure_size(run, jobs, runs, label):
    # A command writes at most a new encoded file, beside what stands.
    medians, load = shuffled_medians(runs, jobs, run.folder, run.encoded_size, label)
    rss = {key: peak_rss_mib(job, run.folder) for key, job in jobs.items()}
    return Measured(run.size, medians, rss, load, run.encoded_size, runs)


def has_json_view(program):
    status, _, _ = run_child([program, "--json", os.path.join(ROOT, "examples", TEXT)], ROOT)
    return status == 0


def threads_named(threads):
    return "1 thread" if threads == 1 else f"{threads} threads"


def shown_threads(count, cores):
    return f"0 ({cores})" if count == 0 else str(count)


def load_line(load, cores):
    averages = load.averages
    return (f"load average (1 minute) {averages[0]:.1f} at the start, {min(averages):.1f} to "
            f"{max(averages):.1f} over the rounds, {averages[-1]:.1f} at the end; the other "
            f"processes kept {load.others_mean():.1f} of the {cores} cores busy on average "
            f"({max(load.others):.1f} at most in a round)")


def mib(rss):
    """A floor's peak memory: whole MiB once it holds a mapped file of GiB, to keep the row within
    a page."""
    return f"{rss:.0f}" if rss >= 1000 else f"{rss:.1f}"


def spread(sample):
    return f"{sample.spread[0]:.3f}-{sample.spread[1]:.3f}"


def paragraph(text):
    """Prose of the report, wrapped as the rest of the documentation is."""
    print(textwrap.fill(text, PAGE_WIDTH, break_on_hyphens=False) + "\n")


def print_commands(measured, cores):
    print("| command | program | -j | wall s | low-high | CPU s | peak RSS MiB |")
    print("|---|---|---|---|---|---|---|")
    keys = [k for k in measured.medians if not k[0].startswith("floor")]
    peers = ("zstd", "pigz")
    for key in sorted(keys, key=lambda k: (ROWS.index(k[1]), k[0].startswith(peers), k[0],
                                           k[2] == 0)):
        who, what, count = key
        sample = measured.medians[key]
        print(f"| {what} | {who} | {shown_threads(count, cores)} | {sample.wall:.3f} "
              f"| {spread(sample)} | {sample.cpu:.2f} | {measured.rss[key]:.1f} |")
    print()


def print_floors(measured, cores):
    print("| floor | thr | for | wall s | low-high | CPU s | sized | count | write | place | read "
          "| RSS MiB |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    keys = [k for k in measured.medians if k[0].startswith("floor")]
    for key in sorted(keys, key=lambda k: (ROWS.index(k[1]), k[2], k[0])):
        who, what, threads = key
        sample = measured.medians[key]
        stages = " | ".join(f"{sample.stages.get(name, 0):.2f}"
                            for name in ("sized", "counted", "written", "placed", "read"))
        print(f"| {who[len('floor '):]} | {threads} | {FLOOR_FOR[what]} | {sample.wall:.3f} "
              f"| {spread(sample)} | {sample.cpu:.2f} | {stages} | {mib(measured.rss[key])} |")
    print()


def faster_floor(medians, what, threads):
    """The faster of the two new-file floors for `what` on `threads` threads, and its kind."""
    kinds = [(medians[(f"floor {kind}", what, threads)].wall, kind) for kind in ("write", "map")
             if (f"floor {kind}", what, threads) in medians]
    return min(kinds)


class Targets:
    """The rows of the targets, each with its limit and its verdict, in tables by size."""

    def __init__(self, cores):
        self.cores = cores
        self.rows = []

    def add(self, size, target, who, against, value, limit, loaded, unit="x"):
        """A row of the target `value` <= `limit`; `against` is what the ratio is taken
        against."""
        if limit is None:
            verdict = "no target"
        elif loaded:
            verdict = "not shown"
        else:
            verdict = "met" if value <= limit else "NOT met"
        figure = (lambda x: f"{x:.2f}x") if unit == "x" else (lambda x: f"{x:.1f} {unit}")
        bound = "none" if limit is None else figure(limit)
        self.rows.append((size, target, who, against, bound, figure(value), verdict))

    def of_size(self, measured, names):
        m, cores, load = measured.medians, self.cores, measured.load
        all_loaded = load.loaded_for(cores, cores)
        one_loaded = load.loaded_for(1, cores)
        size = f"{measured.size} MiB"

        def floor(what, threads):
            floor_s, kind = faster_floor(m, what, threads)
            return floor_s, f"{kind} {threads}: {floor_s:.3f} s"

        for name in names:
            wall = lambda what, count: m[(name, what, count)].wall
            cpu = lambda what, count: m[(name, what, count)].cpu
            floor_s, against = floor(ANSWER_1, cores)
            self.add(size, "answer 1 -j 0 / floor", name, against,
                     wall(ANSWER_1, 0) / floor_s, ANSWER_1_FLOOR, all_loaded)
            zstd = m[("zstd -1 -T0", ANSWER_1, 0)].wall
            self.add(size, "answer 1 -j 0 / zstd -1 -T0", name, f"{zstd:.3f} s",
                     wall(ANSWER_1, 0) / zstd, ANSWER_1_ZSTD, all_loaded)
            floor_s, against = floor(ANSWER_2, cores)
            self.add(size, "answer 2 -j 0 / floor+reads", name, against,
                     wall(ANSWER_2, 0) / floor_s, ANSWER_2_FLOOR, all_loaded)
            floor_s, against = floor(ANSWER_1, 1)
            self.add(size, "answer 1 -j 1 / floor", name, against,
                     wall(ANSWER_1, 1) / floor_s, ONE_THREAD_ANSWER_1, one_loaded)
            floor_s, against = floor(ANSWER_2, 1)
            self.add(size, "answer 2 -j 1 / floor+reads", name, against,
                     wall(ANSWER_2, 1) / floor_s, ONE_THREAD_ANSWER_2, one_loaded)
            for what in (ANSWER_1, ANSWER_2):
                self.add(size, f"CPU {FLOOR_FOR[what]} -j 0 / -j 1", name,
                         f"{cpu(what, 1):.2f} s", cpu(what, 0) / cpu(what, 1), CPU_ALL_CORES,
                         all_loaded)
            for count, loaded in ((1, one_loaded), (0, all_loaded)):
                trace = wall("--trace", count)
                for view in ("--summary", "--json"):
                    if (name, view, count) in m:
                        self.add(size, f"{view} -j {count} / --trace", name, f"{trace:.3f} s",
                                 wall(view, count) / trace, VIEW_TRACE, loaded)
            run = wall(ANSWER_2, 1)
            self.add(size, "--decode-with / answer 2 -j 1", name, f"{run:.3f} s",
                     wall(DECODE_WITH, 1) / run, DECODE_WITH_RUN, one_loaded)
            for count, loaded in ((1, one_loaded), (0, all_loaded)):
                floor_s, against = floor(OVER_OLDER, count or cores)
                self.add(size, f"older file -j {count} / floor", name, against,
                         wall(OVER_OLDER, count) / floor_s, None, loaded)
            rss = max(v for k, v in measured.rss.items() if k[0] == name)
            self.add(size, "peak RSS, of every row", name, "", rss, PEAK_RSS_MIB, False,
                     unit="MiB")

    def of_cliff(self, small, large, names):
        """The cost per MiB of answer 1 over an older file at the large size, where the older
        file is no longer cached, against the small, where it is, each against its floor."""
        for name in names:
            for count in (1, 0):
                threads = count or self.cores
                loaded = (small.load.loaded_for(threads, self.cores) or
                          large.load.loaded_for(threads, self.cores))
                ratios = []
                for measured, what in ((small, OVER_OLDER), (large, OVER_UNCACHED)):
                    floor_s, _ = faster_floor(measured.medians, what, threads)
                    ratios.append(measured.medians[(name, what, count)].wall / floor_s)
                self.add(f"cliff, {large.size} against {small.size} MiB",
                         f"cliff -j {count}, per MiB", name,
                         f"{ratios[0]:.2f}x to {ratios[1]:.2f}x", ratios[1] / ratios[0], CLIFF,
                         loaded)

    def print(self):
        sizes = list(dict.fromkeys(row[0] for row in self.rows))
        for size in sizes:
            print(f"{size}:\n")
            print("| target | program | against | limit | measured | verdict |")
            print("|---|---|---|---|---|---|")
            for row in self.rows:
                if row[0] == size:
                    print("| " + " | ".join(row[1:]) + " |")
            print()


def describe_machine(cores, build):
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / GIB
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo")
                  if line.startswith("model name")), platform.processor())
    revision = subprocess.run(["git", "-C", ROOT, "describe", "--always", "--dirty"],
                              stdout=subprocess.PIPE, text=True).stdout.strip()
    # The benchmark's own commits change no program.
    programs = subprocess.run(
        ["git", "-C", ROOT, "log", "-1", "--format=%h", "--", ".", ":!bench", ":!docs"],
        stdout=subprocess.PIPE, text=True).stdout.strip()
    file_system = subprocess.run(["df", "--output=fstype", tempfile.gettempdir()],
                                 stdout=subprocess.PIPE, text=True).stdout.split()[-1]
    return (f"{platform.machine()}, {model}, {os.cpu_count()} cores ({cores} usable, so -j 0 "
            f"is {cores} threads), {memory:.1f} GiB, Linux {platform.release()}, "
            f"{file_system} in {tempfile.gettempdir()}; the programs of {revision} (last changed "
            f"in {programs}) from {os.path.relpath(build, ROOT)}")


def print_size(measured, cores, title):
    print(f"### {title}\n")
    rounds = "1 shuffled round" if measured.runs == 1 else f"{measured.runs} shuffled rounds"
    paragraph(f"{rounds}, medians; the encoded file is "
              f"{measured.encoded_size:,} bytes; {load_line(measured.load, cores)}.")
    print_commands(measured, cores)
    print_floors(measured, cores)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="128,1024",
                        help="input sizes in MiB (none: only what --cliff adds)")
    parser.add_argument("--runs", type=int, default=None,
                        help="rounds per size (default 5 below 1 GiB, 3 from 1 GiB on)")
    parser.add_argument("--cliff", action="store_true",
                        help="add answer 1 over an older file at 128 MiB and, uncached, 4 GiB")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"),
                        help="the build folder of the programs timed")
    parser.add_argument("--baseline", default=None,
                        help="a commit whose programs are built and timed beside")
    parser.add_argument("--programs", default="tablecoder,treecoder",
                        help="which programs to time")
    parser.add_argument("--floor-threads", default="1,4,8,0",
                        help="thread counts of the floors (0: every usable core)")
    parser.add_argument("--install", action="store_true",
                        help="install the missing Debian packages with apt-get")
    args = parser.parse_args()

    ensure_packages(args.install)
    built = build_programs(args.build)
    names = args.programs.split(",")
    # The texts and encoded files reach gigabytes on a shared disk: all of them go at the end,
    # whatever ends the run.
    work = tempfile.mkdtemp(prefix="huffman-bench-")
    for ending in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(ending, stop)
    try:
        programs = {name: built[name] for name in names}
        if args.baseline is not None:
            baseline = build_baseline(args.baseline, work)
            for name in names:
                programs[f"{name} ({args.baseline})"] = baseline[name]
        measure(args, programs, build_floor(work), work)
    except DiskLow as low:
        sys.exit(f"stopped: {low}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def stop(signal_number, _frame):
    if run_child.pid is not None:
        os.kill(run_child.pid, signal.SIGTERM)
        os.waitpid(run_child.pid, 0)
    sys.exit(f"stopped by signal {signal_number}")


def measure(args, programs, floor, work):
    cores = len(os.sched_getaffinity(0))
    floor_threads = sorted({int(t) or cores for t in args.floor_threads.split(",")} | {1, cores})
    json_view = {name: has_json_view(path) for name, path in programs.items()}
    source = corpus()
    command = shlex.join(["python3", "bench/bench.py", *sys.argv[1:]])  # pastable: --sizes ''
    paragraph(f"Measured with `{command}` on {datetime.date.today().isoformat()}: "
              f"{describe_machine(cores, args.build)}. Every command runs with standard output "
              f"on /dev/null, after `sync`, once per round in a new shuffled order.")
    for name, present in json_view.items():
        if not present:
            print(f"{name} was built without --json: its rows are left out.\n")
    targets = Targets(cores)
    for size in sorted(int(s) for s in args.sizes.split(",") if s):
        run = SizeRun(work, size, source, floor, cores)
        jobs, sizes = {}, set()
        for name, program in programs.items():
            jobs.update(run.program_jobs(name, program, json_view[name], (1, 0)))
            sizes.add(run.encoded_size)
        if len(sizes) > 1:
            print(f"The programs' encoded files differ in length ({sorted(sizes)}): the floors "
                  f"write the last one's.\n")
        jobs.update(run.floor_jobs(floor_threads))
        jobs.update(run.peer_jobs())
        runs = args.runs or (5 if size < 1024 else 3)
        measured = measure_size(run, jobs, runs, f"{size} MiB")
        print_size(measured, cores, f"{size} MiB")
        targets.of_size(measured, programs)
        shutil.rmtree(run.folder)
    if args.cliff:
        cliff = []
        for size, what in zip(CLIFF_SIZES, (OVER_OLDER, OVER_UNCACHED)):
            run = SizeRun(work, size, source, floor, cores)
            run.write_encoding(*next(iter(programs.items())))
            measured = measure_size(run, run.cliff_jobs(programs, what), args.runs or 3,
                                    f"cliff, {size} MiB")
            print_size(measured, cores, f"{size} MiB, {what}")
            cliff.append(measured)
            shutil.rmtree(run.folder)
        targets.of_cliff(cliff[0], cliff[1], programs)
    print("### Targets\n")
    paragraph(f"Each ratio is the median wall time (or CPU time) of the first command against "
              f"that of the one under \"against\" (the faster new-file floor, its kind and "
              f"threads). \"answer 2\" is answer 2 then y; \"floor+reads\": the floor then reads "
              f"the new file twice. A ratio whose commands the load of the machine could have "
              f"skewed is \"not shown\", within its limit or not: on T threads, when the other "
              f"processes kept more than (cores - T) / 2 + 1 cores busy on average over the "
              f"size's rounds (1 core for -j 0, {(cores - 1) / 2 + 1:.0f} for -j 1 on {cores} "
              f"cores).")
    targets.print()


if __name__ == "__main__":
    main()
