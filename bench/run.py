#!/usr/bin/env python3
"""Measures the four programs against their floors, in one run.

Builds the release preset (static programs) and the package preset (as the
Debian package links them), builds the floors (bench/*_floor.c, the least a
C program can do for the same result) and the typical C programs beside
them with the flags CMake gave the programs in each build, and measures,
on one processor: wall and CPU time as the median of several rounds with
the spread, the ratios of commands run in turn in the same rounds, valgrind's
instruction counts, which do not vary, and the writes a piped entry run
makes to its output. bench/README.md says what each row compares.

    python3 bench/run.py [--cpu N]

--cpu names the processor to run on; otherwise the one least busy now.
"""
import argparse
import os
import re
import shlex
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BENCH = os.path.join(ROOT, "bench")
BUILDS = {"release": os.path.join(ROOT, "build", "release"),
          "package": os.path.join(ROOT, "build", "package")}
# Where the floors and helpers go.
HELPERS = os.path.join(BUILDS["release"], "bench")
PROGRAMS = ["stepentry", "bulkentry", "steplist", "bulklist"]

LISTING_SIZES = [1_000, 100_000, 1_000_000]
COUNTED_RECORDS = 100_000
CPU_RECORDS = 10_000_000
ENTRY_PEOPLE = 100_000
# bulkentry takes at most this many people a run.
BULK_RUN = 20
# Rounds of each timing: the short commands, the long ones, and the starts,
# which are shortest and vary most.
ROUNDS = {"short": 21, "long": 5, "start": 51}
LONG_RECORDS = 1_000_000

# The answers that the entry programs are fed: names of every kind of byte
# (UTF-8 of one to four bytes, combining marks, emoji sequences, 8-bit
# letters, control bytes, C1 bytes, malformed UTF-8, names past 20 bytes,
# an empty one), ages and heights of every form.
NAMES = [
    b"Jan", b"Zo\xc5\xbcka Gr\xc4\x99bowska", b"J\xf3zef \xa3ukasz",
    b"e\xcc\x81mile", b"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",
    b"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7",
    b"\xf0\x9f\x87\xb5\xf0\x9f\x87\xb1 flaga", b"\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8",
    b"\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c", b"Tab\there\x1b[31mred\x07",
    b"car\rriage\x7f\x00nul", b"\x9b\x9d C1 \xc2\x85",
    b"\xc0\x80\xed\xa0\x80\xf4\x90\x80\x80", b"cut \xe2\x82",
    b"Aleksandra-Katarzyna Wisniewska-Nowak",
    b"123456789012345678\xc5\xbc\xc5\xbc", b"", b"  spaces  ",
]
AGES = [b"42", b"-5", b" 7", b"\t+18", b"42abc", b"abc", b"", b"007",
        b"99999999999", b"-99999999999", b"2147483648", b"0x1F", b"3.9",
        b"1e3", b"- 4", b"-0", b"\xc5\xbc"]
HEIGHTS = [b"1.8", b"1,85", b"-0,5", b"1.75", b"1,8m", b"abc", b"", b"1e3",
           b"0x1p3", b"inf", b"-nan", b"-0.001", b" 1.65", b".5", b"1.",
           b"1e400", b"4.9e-324", b"0,0", b"+2,05", b"1.8\r"]
# Only the first byte of the answer counts.
MORE = [b"y", b"yes", b"y\r", b"ytak"]


# Building -----------------------------------------------------------------

def is_code_flag(flag):
    """Whether a flag of CMake's C++ command line changes the code a C
    program gets: optimisation, definitions, code generation; not the
    warnings, the language or link-time optimisation."""
    if flag.startswith(("-O", "-D")):
        return True
    return flag.startswith("-f") and not flag.startswith(
        ("-flto", "-fno-fat-lto", "-ffile-prefix-map", "-fno-threadsafe"))


def build_flags(build):
    """The flags that CMake compiled and linked steplist with in a build,
    as far as a C program takes them, read from the build itself (the
    commands that Ninja runs for it)."""
    commands = subprocess.run(
        ["ninja", "-C", build, "-t", "commands", "steplist"], check=True,
        capture_output=True, text=True).stdout.splitlines()
    compiled = next(shlex.split(command) for command in commands
                    if command.endswith("/listing/steplist.cpp"))
    linked = shlex.split(commands[-1])
    flags = [flag for flag in compiled[1:] if is_code_flag(flag)]
    return flags + [flag for flag in linked
                    if flag.startswith("-Wl,-z") or flag in ("-pie",
                                                             "-static")]


def compile_c(output, source, flags, objects=()):
    subprocess.run(["cc", "-o", output, source] + list(objects) + flags,
                   check=True)


def imported_symbols(path):
    """The symbols a dynamically linked program binds as it starts."""
    listed = subprocess.run(["nm", "-D", "--undefined-only", path],
                            check=True, capture_output=True, text=True)
    return [line.split()[-1].split("@")[0]
            for line in listed.stdout.splitlines()
            if line.split()[0] == "U"]


def imports_object(output, symbols, flags):
    """An object that refers to the given symbols, as many as a program of
    the package imports, so that a C program linked with it makes the
    dynamic loader bind as many at its start. Compiled on its own, so that
    what it turns off (the compiler's own versions of the C library's
    functions) touches nothing else."""
    source = output + ".c"
    with open(source, "w") as text:
        text.write("/* Made by bench/run.py. */\n")
        for symbol in symbols:
            text.write("extern char %s[];\n" % symbol)
        text.write("void* const volatile imported[] = {\n")
        for symbol in symbols:
            text.write("    %s,\n" % symbol)
        text.write("};\n")
    subprocess.run(["cc", "-c", "-o", output, source] + flags
                   + ["-fno-builtin", "-w"], check=True)
    return output


def build():
    """Builds both presets and the C programs measured beside them; returns
    the helpers' paths by name, each floor and typical program once for the
    release flags and once, named "... (package)", for the package's."""
    for preset in BUILDS:
        subprocess.run(["cmake", "--preset", preset], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", preset], cwd=ROOT,
                       check=True, stdout=subprocess.DEVNULL)
    os.makedirs(HELPERS, exist_ok=True)
    helpers = {"measure": os.path.join(HELPERS, "measure")}
    compile_c(helpers["measure"], os.path.join(BENCH, "measure.c"), ["-O2"])
    for build_name, build_dir in BUILDS.items():
        flags = build_flags(build_dir)
        suffix = "" if build_name == "release" else " (package)"
        for source in ["listing_floor", "entry_floor", "read_write_loop",
                       "entry_loop", "empty"]:
            path = os.path.join(HELPERS, source + "-" + build_name)
            compile_c(path, os.path.join(BENCH, source + ".c"), flags)
            helpers[source + suffix] = path
        if build_name == "package":
            for name in PROGRAMS:
                imports = imports_object(
                    os.path.join(HELPERS, "imports-of-%s.o" % name),
                    imported_symbols(os.path.join(build_dir, name)), flags)
                path = os.path.join(HELPERS, "empty-like-" + name)
                compile_c(path, os.path.join(BENCH, "empty.c"), flags,
                          [imports])
                helpers["empty like " + name] = path
                # A run of bulkentry's is mostly its start: its floor
                # starts as it does.
                if name == "bulkentry":
                    path = os.path.join(HELPERS, "entry_floor-like-" + name)
                    compile_c(path, os.path.join(BENCH, "entry_floor.c"),
                              flags, [imports])
                    helpers["entry_floor like " + name] = path
    return helpers


def program(name, build="release"):
    return os.path.join(BUILDS[build], name)


# Inputs -------------------------------------------------------------------

def write_data_file(path, count):
    """count people, as the entry programs store them, in the file."""
    record = struct.Struct("<24si4xd")
    with open(path, "wb") as data:
        for start in range(0, count, 100_000):
            data.write(b"".join(
                record.pack(b"Osoba %d" % i, 18 + i % 80, 1 + i % 100 / 100)
                for i in range(start, min(count, start + 100_000))))


def entry_answers(count):
    """count people's answers, each of them different, the last answering
    no to the question whether to add more."""
    people = []
    for i in range(count):
        more = MORE[i % len(MORE)] if i + 1 < count else b"n"
        people.append(b"%s%d\n%s\n%s\n%s\n" % (
            NAMES[i % len(NAMES)], i, AGES[i % len(AGES)],
            HEIGHTS[i % len(HEIGHTS)], more))
    return b"".join(people)


def folder_with(work, name, records=None):
    """A folder of the work folder, with a data file of records people
    where given."""
    folder = os.path.join(work, name)
    os.mkdir(folder)
    if records is not None:
        write_data_file(os.path.join(folder, "fwrite.bin"), records)
    return folder


def records_in(folder):
    return os.path.getsize(os.path.join(folder, "fwrite.bin")) // 40


# Running ------------------------------------------------------------------

class Bench:
    """The helpers, and what every measurement adds to the report."""

    def __init__(self, helpers):
        self.helpers = helpers
        self.times = []    # (section, label, [(wall, cpu, peak kB)])
        self.ratios = []   # (section, label, [wall ratio], [cpu ratio])
        self.counts = []   # (section, label, instructions, per, unit, floor)
        self.writes = []   # (label, writes, people)
        self.notes = []

    def run_once(self, command, cwd, stdin_bytes=None,
                 stdout_path=os.devnull, repeat=1):
        """Runs the command once, or repeat times in a row each fed the same
        input through a pipe of its own, under the small measuring helper,
        which keeps this script's memory out of the peak; returns (wall
        seconds, CPU seconds, peak kB), the seconds summed over the runs."""
        measure = [self.helpers["measure"]]
        if repeat > 1:
            measure += ["-r", str(repeat)]
        with open(stdout_path, "wb") as out:
            child = subprocess.run(
                measure + command, cwd=cwd, stdout=out,
                stderr=subprocess.PIPE, input=stdin_bytes,
                stdin=None if stdin_bytes is not None else subprocess.DEVNULL)
        if child.returncode != 0:
            sys.exit("%s failed: %s" % (command, child.stderr.decode()))
        wall, cpu, peak = child.stderr.decode().split()[-3:]
        return float(wall), float(cpu), int(peak)

    def in_turn(self, section, commands, cwd, rounds, **kwargs):
        """Runs each of the named commands once a round, in turn, after a
        round that is not counted, so that a change in the machine's speed
        touches all of them alike; adds their rows and returns each name's
        runs."""
        results = {name: [] for name in commands}
        for round_number in range(rounds + 1):
            for name, command in commands.items():
                result = self.run_once(command, cwd, **kwargs)
                if round_number > 0:
                    results[name].append(result)
        for name, runs in results.items():
            self.times.append((section, name, runs))
        return results

    def ratio(self, section, label, runs, floor_runs):
        """The ratio of two commands measured in the same rounds, round by
        round, for wall and CPU time."""
        self.ratios.append((section, label,
                            [a[0] / b[0] for a, b in zip(runs, floor_runs)],
                            [a[1] / b[1] for a, b in zip(runs, floor_runs)]))

    def instructions(self, command, cwd, stdin_bytes=None):
        """The instructions the whole process runs with its output going to
        /dev/null, fed stdin_bytes through a pipe or else nothing, as
        valgrind's callgrind counts them; None without valgrind."""
        if shutil.which("valgrind") is None:
            return None
        with tempfile.TemporaryDirectory() as scratch:
            child = subprocess.run(
                ["valgrind", "--tool=callgrind", "--callgrind-out-file="
                 + os.path.join(scratch, "callgrind.out")] + command,
                cwd=cwd, input=stdin_bytes,
                stdin=None if stdin_bytes is not None else subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        found = re.search(r"Collected : (\d+)", child.stderr.decode())
        if child.returncode != 0 or found is None:
            sys.exit("%s failed under valgrind: %s"
                     % (command, child.stderr.decode()))
        return int(found.group(1))

    def count(self, section, label, command, floor, cwd, per, unit,
              stdin_bytes=None, check=None):
        """Counts a command's instructions and its floor's, fed the same,
        and adds the row; check, where given, is called after each run."""
        counts = []
        for counted in (command, floor):
            counts.append(self.instructions(counted, cwd, stdin_bytes))
            if check is not None:
                check(counted)
        if None not in counts:
            self.counts.append((section, label, counts[0], per, unit,
                                counts[1]))
        return counts

    def output_writes(self, command, cwd, stdin_bytes):
        """The write calls the command makes to its standard output, a pipe
        to cat, as strace sees them; None without strace."""
        if shutil.which("strace") is None:
            return None
        with tempfile.TemporaryDirectory() as scratch:
            log = os.path.join(scratch, "strace.log")
            child = subprocess.run(
                ["sh", "-c", '"$@" | cat >/dev/null', "sh", "strace", "-o",
                 log, "-e", "trace=write", "-e", "signal=none"] + command,
                cwd=cwd, input=stdin_bytes, stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE)
            if child.returncode != 0:
                sys.exit("%s failed under strace: %s"
                         % (command, child.stderr.decode()))
            with open(log) as traced:
                return sum(line.startswith("write(1,") for line in traced)


def piped_to_cat(command):
    """The command with its output a pipe to cat, as `command | cat`."""
    return ["sh", "-c", '"$@" | cat >/dev/null', "sh"] + command


# The measurements ---------------------------------------------------------

def measure_listing(bench, work):
    """steplist at each size against its floor, cat of its own listing, a
    typical C program and a Python lister; bulklist against cat of the same
    20 people's text; instructions a record at COUNTED_RECORDS."""
    helpers = bench.helpers
    for size in LISTING_SIZES:
        folder = folder_with(work, "list-%d" % size, size)
        listing = os.path.join(folder, "listing.txt")
        bench.run_once([program("steplist")], folder, stdout_path=listing)
        per_record = str(round(os.path.getsize(listing) / size))
        section = "listing %d records, output to a file" % size
        commands = {
            "steplist": [program("steplist")],
            "floor: read() of record blocks, %s fixed bytes a record"
            % per_record: [helpers["listing_floor"], per_record],
            "cat of the same listing": ["cat", listing],
            "a typical C program: fread and fwrite a record":
                [helpers["read_write_loop"]],
            "a Python lister": [sys.executable,
                                os.path.join(BENCH, "python_lister.py")],
        }
        names = list(commands)
        results = bench.in_turn(
            section, commands, folder,
            ROUNDS["long" if size >= LONG_RECORDS else "short"],
            stdout_path=os.path.join(folder, "out.txt"))
        step = results["steplist"]
        bench.ratio(section, "steplist / floor", step, results[names[1]])
        bench.ratio(section, "steplist / cat", step, results[names[2]])
        bench.ratio(section, "typical C program / floor", results[names[3]],
                    results[names[1]])
        bench.ratio(section, "Python lister / steplist", results[names[4]],
                    step)
        if size == COUNTED_RECORDS:
            for build in BUILDS:
                suffix = "" if build == "release" else " (package)"
                bench.count("listing, instructions a record",
                            "steplist%s / floor" % suffix,
                            [program("steplist", build)],
                            [helpers["listing_floor" + suffix], per_record],
                            folder, size, "a record")
        os.remove(listing)
    folder = folder_with(work, "list-%d" % BULK_RUN, BULK_RUN)
    listing = os.path.join(folder, "listing.txt")
    bench.run_once([program("bulklist")], folder, stdout_path=listing)
    section = ("bulklist, %d people (all it can list): start-up is most of "
               "it" % BULK_RUN)
    results = bench.in_turn(section, {
        "bulklist": [program("bulklist")],
        "cat of the same people's text": ["cat", listing]},
        folder, ROUNDS["short"], stdout_path=os.path.join(folder, "out.txt"))
    bench.ratio(section, "bulklist / cat", results["bulklist"],
                results["cat of the same people's text"])


def measure_long_listing(bench, work):
    """steplist's CPU time at CPU_RECORDS records against its floor, to
    /dev/null and to a file."""
    folder = folder_with(work, "list-long", CPU_RECORDS)
    with subprocess.Popen([program("steplist")], cwd=folder,
                          stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE) as lister:
        length = sum(len(block) for block in iter(
            lambda: lister.stdout.read(1 << 20), b""))
    per_record = str(round(length / CPU_RECORDS))
    commands = {"steplist": [program("steplist")],
                "floor": [bench.helpers["listing_floor"], per_record]}
    for where, path in [("/dev/null", os.devnull),
                        ("a file", os.path.join(folder, "out.txt"))]:
        section = "listing %d records, output to %s" % (CPU_RECORDS, where)
        results = bench.in_turn(section, commands, folder, ROUNDS["long"],
                                stdout_path=path)
        bench.ratio(section, "steplist / floor", results["steplist"],
                    results["floor"])
    os.remove(os.path.join(folder, "out.txt"))


def measure_stepentry(bench, work):
    """stepentry fed ENTRY_PEOPLE people through a pipe, output to
    /dev/null and to a pipe, against its floor and a typical C program;
    instructions a person; writes to its output when that is a pipe."""
    helpers = bench.helpers
    folder = folder_with(work, "stepentry")
    feed = entry_answers(ENTRY_PEOPLE)

    def stored_all(command):
        if records_in(folder) != ENTRY_PEOPLE:
            sys.exit("%s stored %d people of %d" % (
                command, records_in(folder), ENTRY_PEOPLE))

    floor = [helpers["entry_floor"]]
    for where, wrap in [("/dev/null", list), ("a pipe to cat", piped_to_cat)]:
        section = "stepentry fed %d people, output to %s" % (ENTRY_PEOPLE,
                                                              where)
        results = bench.in_turn(section, {
            "stepentry": wrap([program("stepentry")]),
            "floor: read() of 64 KiB, write() a record": wrap(floor),
            "a typical C program: getline, printf, fwrite and fflush":
                wrap([helpers["entry_loop"]])},
            folder, ROUNDS["long"], stdin_bytes=feed)
        names = list(results)
        bench.ratio(section, "stepentry / floor", results["stepentry"],
                    results[names[1]])
        bench.ratio(section, "typical C program / floor", results[names[2]],
                    results[names[1]])
    for build in BUILDS:
        suffix = "" if build == "release" else " (package)"
        bench.count("entry fed through a pipe, instructions a person",
                    "stepentry%s / floor" % suffix,
                    [program("stepentry", build)],
                    [helpers["entry_floor" + suffix]], folder, ENTRY_PEOPLE,
                    "a person", stdin_bytes=feed, check=stored_all)
    for name, command in [("stepentry", [program("stepentry")]),
                          ("floor", floor)]:
        bench.writes.append(("%s, %d people" % (name, ENTRY_PEOPLE),
                             bench.output_writes(command, folder, feed),
                             ENTRY_PEOPLE))


def measure_bulkentry(bench, work):
    """bulkentry: runs of BULK_RUN people against its floor, which gathers
    as many and writes them at once; the run's instructions, and a person's
    with the start-up left out; writes to its output when that is a
    pipe."""
    helpers = bench.helpers
    folder = folder_with(work, "bulkentry")
    feed = entry_answers(BULK_RUN)
    runs = ENTRY_PEOPLE // BULK_RUN
    floor = [helpers["entry_floor"], "--table"]
    # Output to a pipe is counted in writes below: timed, a shell and cat
    # would start with every run.
    section = ("bulkentry fed %d people in runs of %d, output to /dev/null "
               "(each run's start-up counts)" % (ENTRY_PEOPLE, BULK_RUN))
    results = bench.in_turn(section, {
        "bulkentry": [program("bulkentry")],
        "floor: gathers %d, one write()" % BULK_RUN: floor,
        "a typical C program: getline, printf, one fwrite":
            [helpers["entry_loop"], "--table"]},
        folder, ROUNDS["long"], stdin_bytes=feed, repeat=runs)
    names = list(results)
    bench.ratio(section, "bulkentry / floor", results["bulkentry"],
                results[names[1]])
    bench.ratio(section, "typical C program / floor", results[names[2]],
                results[names[1]])

    def stored(people):
        def check(command):
            if records_in(folder) != people:
                sys.exit("%s stored %d people of %d" % (
                    command, records_in(folder), people))
        return check

    for build in BUILDS:
        suffix = "" if build == "release" else " (package)"
        command = [program("bulkentry", build)]
        build_floor = [helpers["entry_floor" if build == "release"
                               else "entry_floor like bulkentry"], "--table"]
        whole = bench.count(
            "entry fed through a pipe, instructions a person",
            "bulkentry%s, a run of %d / floor" % (suffix, BULK_RUN), command,
            build_floor, folder, 1, "a run", stdin_bytes=feed,
            check=stored(BULK_RUN))
        started = bench.count(
            "entry fed through a pipe, instructions a person",
            "bulkentry%s, no one / floor" % suffix, command, build_floor,
            folder, 1, "a run", stdin_bytes=b"", check=stored(0))
        if None not in whole + started:
            bench.counts.append((
                "entry fed through a pipe, instructions a person",
                "bulkentry%s, a person, start-up left out / floor" % suffix,
                whole[0] - started[0], BULK_RUN, "a person",
                whole[1] - started[1]))
    for name, command in [("bulkentry", [program("bulkentry")]),
                          ("floor", floor)]:
        bench.writes.append(("%s, a run of %d" % (name, BULK_RUN),
                             bench.output_writes(command, folder, feed),
                             BULK_RUN))


def measure_start(bench, work):
    """Each program's start with no input and an empty data file: the
    release programs against an empty static C program, the package's
    against an empty C program with the package's flags that imports as
    many symbols."""
    helpers = bench.helpers
    folder = folder_with(work, "start", 0)
    commands = {"empty C program": [helpers["empty"]]}
    for name in PROGRAMS:
        commands[name] = [program(name)]
    for name in PROGRAMS:
        commands["empty like %s (package)" % name] = [
            helpers["empty like " + name]]
        commands[name + " (package)"] = [program(name, "package")]
    results = bench.in_turn("start-up, no input, an empty data file",
                            commands, folder, ROUNDS["start"])
    for name in PROGRAMS:
        bench.ratio("start-up", "%s / empty C program" % name,
                    results[name], results["empty C program"])
        bench.ratio("start-up", "%s (package) / empty, as many imports"
                    % name, results[name + " (package)"],
                    results["empty like %s (package)" % name])
    for name in PROGRAMS:
        bench.count("start-up, instructions", "%s / empty C program" % name,
                    [program(name)], [helpers["empty"]], folder, 1, "a run")
        bench.count("start-up, instructions",
                    "%s (package) / empty, as many imports" % name,
                    [program(name, "package")],
                    [helpers["empty like " + name]], folder, 1, "a run")


# The report ---------------------------------------------------------------

def spread(values, digits):
    return "%.*f (%.*f-%.*f)" % (digits, statistics.median(values), digits,
                                 min(values), digits, max(values))


def report(bench, processor):
    print("On processor %d. Medians, with the fastest and slowest run in "
          "brackets; CPU time is user + system." % processor)
    section = None
    for where, label, runs in bench.times:
        if where != section:
            section = where
            print("\n%s\n%-58s %-26s %-26s %8s" % (where, "", "wall s",
                                                   "cpu s", "peak kB"))
        print("  %-56s %-26s %-26s %8d" % (
            label, spread([r[0] for r in runs], 6),
            spread([r[1] for r in runs], 6), max(r[2] for r in runs)))
    print("\nRatios round by round: median (lowest-highest).")
    section = None
    for where, label, wall, cpu in bench.ratios:
        if where != section:
            section = where
            print("\n%s\n%-48s %-20s %-20s" % (where, "", "wall", "cpu"))
        print("  %-46s %-20s %-20s" % (label, spread(wall, 2),
                                       spread(cpu, 2)))
    print("\nInstructions of the whole process, output to /dev/null "
          "(valgrind, callgrind).")
    if not bench.counts:
        print("not counted: valgrind is missing (Debian: valgrind)")
    section = None
    for where, label, count, per, unit, floor in bench.counts:
        if where != section:
            section = where
            print("\n" + where)
        print("  %-50s %12.1f %-8s floor %12.1f  %6.3fx" % (
            label, count / per, unit, floor / per, count / floor))
    print("\nWrites to standard output, a pipe to cat (strace).\n")
    for label, writes, people in bench.writes:
        if writes is None:
            print("  %s: not counted, strace is missing (Debian: strace)"
                  % label)
        else:
            print("  %-36s %8d writes, %8.1f people a write" % (
                label, writes, people / max(writes, 1)))


def least_busy_processor():
    """The processor this script may use that was least busy over the last
    half second."""
    def busy_times():
        times = {}
        with open("/proc/stat") as stat:
            for line in stat:
                fields = line.split()
                if re.fullmatch(r"cpu\d+", fields[0]):
                    values = [int(v) for v in fields[1:]]
                    times[int(fields[0][3:])] = (sum(values) - values[3]
                                                 - values[4], sum(values))
        return times
    allowed = os.sched_getaffinity(0)
    before = busy_times()
    subprocess.run(["sleep", "0.5"])
    after = busy_times()
    def busy_share(cpu):
        busy = after[cpu][0] - before[cpu][0]
        return busy / max(after[cpu][1] - before[cpu][1], 1)
    return min((cpu for cpu in allowed if cpu in after), key=busy_share)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cpu", type=int,
                        help="the processor to run on; otherwise the one "
                        "least busy when the run starts")
    arguments = parser.parse_args()
    bench = Bench(build())
    processor = (arguments.cpu if arguments.cpu is not None
                 else least_busy_processor())
    # Every command measured then runs on that one processor, meeting the
    # same caches and clock, and is never moved partway through.
    os.sched_setaffinity(0, {processor})
    work = tempfile.mkdtemp(prefix="people-bench-")
    try:
        for measurement in [measure_listing, measure_long_listing,
                            measure_stepentry, measure_bulkentry,
                            measure_start]:
            measurement(bench, work)
    finally:
        shutil.rmtree(work)
    report(bench, processor)


if __name__ == "__main__":
    main()
