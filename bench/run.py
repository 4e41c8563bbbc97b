#!/usr/bin/env python3
"""Measures the four programs against their floors, in one run.

bench/README.md says what it builds, what it measures and how, and what
each row compares.

    python3 bench/run.py [--cpu N]

--cpu names the processor to run on; otherwise the one least busy now.
"""
import argparse
import hashlib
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
CPU_RECORDS = [1_000_000, 10_000_000]
ENTRY_PEOPLE = 100_000
# bulkentry takes at most this many people a run.
BULK_RUN = 20
# Rounds of each timing: the short commands, the long ones, and the starts,
# which are shortest and vary most.
ROUNDS = {"short": 21, "long": 7, "start": 51}
LONG_RECORDS = 1_000_000

# The forms of each floor, as its source names them (FORM_...), and what
# each does.
FLOOR_FORMS = {
    "listing_floor": {
        "constant": "copies of lengths known when compiled",
        "memcpy": "the C library's memcpy",
        "writev": "writev() of the pieces where they lie"},
    "entry_floor": {
        "constant": "prompts copied with lengths known when compiled",
        "memcpy": "prompts copied with the C library's memcpy",
        "write": "a write() for each prompt"},
}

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
# Answers that need none of the programs' rules, which the floors store as
# the programs do: printable ASCII names that stay within 20 bytes with
# their number, whole ages, heights with a point, y.
PLAIN = {"names": [b"Jan", b"Anna Nowak", b"Zofia", b"Piotr Nowicki",
                   b"Ola"],
         "ages": [b"42", b"7", b"18", b"65", b"0", b"120", b"33"],
         "heights": [b"1.8", b"1.85", b"1.75", b"0.5", b"2", b"1.654",
                     b"1.2"],
         "more": [b"y"]}
MIXED = {"names": NAMES, "ages": AGES, "heights": HEIGHTS, "more": MORE}


def suffixed(name, build):
    """The name of a program or helper of a build, as the rows give it."""
    return name if build == "release" else name + " (package)"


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
    the helpers' paths by name, each typical program and empty program once
    for the release flags and once, named "... (package)", for the
    package's, and the floors (see floors_of)."""
    for preset in BUILDS:
        subprocess.run(["cmake", "--preset", preset], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", preset], cwd=ROOT,
                       check=True, stdout=subprocess.DEVNULL)
    os.makedirs(HELPERS, exist_ok=True)
    helpers = {"measure": os.path.join(HELPERS, "measure"), "floors": {}}
    compile_c(helpers["measure"], os.path.join(BENCH, "measure.c"), ["-O2"])
    helpers["fixed_bytes_floor"] = os.path.join(HELPERS, "fixed_bytes_floor")
    compile_c(helpers["fixed_bytes_floor"],
              os.path.join(BENCH, "fixed_bytes_floor.c"),
              build_flags(BUILDS["release"]))
    for build_name, build_dir in BUILDS.items():
        flags = build_flags(build_dir)
        for source in ["read_write_loop", "entry_loop", "empty"]:
            path = os.path.join(HELPERS, source + "-" + build_name)
            compile_c(path, os.path.join(BENCH, source + ".c"), flags)
            helpers[suffixed(source, build_name)] = path
        # The floors of the release build are built both ways, and the
        # better is the floor.
        flag_sets = ({"release flags": flags, "-O2 -static": ["-O2", "-static"]}
                     if build_name == "release" else {"package flags": flags})
        imports = {}
        if build_name == "package":
            for name in PROGRAMS:
                imports[name] = imports_object(
                    os.path.join(HELPERS, "imports-of-%s.o" % name),
                    imported_symbols(os.path.join(build_dir, name)), flags)
                path = os.path.join(HELPERS, "empty-like-" + name)
                compile_c(path, os.path.join(BENCH, "empty.c"), flags,
                          [imports[name]])
                helpers["empty like " + name] = path
        for source, forms in FLOOR_FORMS.items():
            for form in forms:
                for flag_name, flag_list in flag_sets.items():
                    # A run of bulkentry's is mostly its start: the package's
                    # entry floor starts as it does.
                    objects = ([imports["bulkentry"]]
                               if source == "entry_floor" and imports else [])
                    path = os.path.join(HELPERS, "%s-%s-%s" % (
                        source, form, flag_name.replace(" ", "")))
                    compile_c(path, os.path.join(BENCH, source + ".c"),
                              flag_list + ["-DFORM_" + form.upper()], objects)
                    helpers["floors"].setdefault(
                        (source, build_name), {})[(form, flag_name)] = path
    return helpers


def floors_of(helpers, source, build, form=None):
    """A floor's builds, {(form, flags): path}, of one form where given."""
    return {key: path for key, path in helpers["floors"][source, build].items()
            if form is None or key[0] == form}


def floor_label(source, key):
    form, flags = key
    return "floor: %s, %s" % (FLOOR_FORMS[source][form], flags)


def counted_floors(helpers, source, build, arguments=()):
    """Every form and build of a floor, [(label, command)], for count."""
    return [("%s, %s" % (FLOOR_FORMS[source][form], flags),
             [path] + list(arguments))
            for (form, flags), path in floors_of(helpers, source,
                                                 build).items()]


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


def entry_answers(count, kinds):
    """count people's answers of the kinds given (PLAIN or MIXED), each of
    them different, the last answering no to the question whether to add
    more."""
    people = []
    for i in range(count):
        more = kinds["more"][i % len(kinds["more"])] if i + 1 < count else b"n"
        people.append(b"%s%d\n%s\n%s\n%s\n" % (
            kinds["names"][i % len(kinds["names"])], i,
            kinds["ages"][i % len(kinds["ages"])],
            kinds["heights"][i % len(kinds["heights"])], more))
    return b"".join(people)


def folder_with(work, name, records=None):
    """A folder of the work folder, with a data file of records people
    where given."""
    folder = os.path.join(work, name)
    os.mkdir(folder)
    if records is not None:
        write_data_file(os.path.join(folder, "fwrite.bin"), records)
    return folder


# Running ------------------------------------------------------------------

class Bench:
    """The helpers, and what every measurement adds to the report."""

    def __init__(self, helpers):
        self.helpers = helpers
        self.times = []    # (section, label, [(wall, cpu, peak kB)])
        self.ratios = []   # (section, label, [wall ratio], [cpu ratio], least)
        self.counts = []   # (section, label, instructions, per, unit, floor)
        self.writes = []   # (label, writes, people)
        self.compared = []  # (what, label, same)
        self.chosen = []   # (floor, label, least CPU seconds, same, chosen)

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

    def in_turn(self, section, commands, cwd, rounds, inputs=None, **kwargs):
        """Runs each of the commands, {name: (label, command)}, once a
        round, in turn, after a round that is not counted, so that a change
        in the machine's speed touches all of them alike; adds their rows
        and returns each name's runs. inputs, where given, feeds some of
        them {name: input} of their own."""
        results = {name: [] for name in commands}
        for round_number in range(rounds + 1):
            for name, (_, command) in commands.items():
                fed = dict(kwargs)
                if inputs is not None and name in inputs:
                    fed["stdin_bytes"] = inputs[name]
                result = self.run_once(command, cwd, **fed)
                if round_number > 0:
                    results[name].append(result)
        for name, (label, _) in commands.items():
            self.times.append((section, label, results[name]))
        return results

    def ratio(self, section, label, runs, floor_runs, same=True):
        """The ratio of two commands measured in the same rounds, round by
        round, for wall and CPU time, and of their least CPU times; where
        the two did not do the same work, that is said instead."""
        if not same:
            self.ratios.append((section, label, None, None, None))
            return
        self.ratios.append((
            section, label, [a[0] / b[0] for a, b in zip(runs, floor_runs)],
            [a[1] / b[1] for a, b in zip(runs, floor_runs)],
            min(a[1] for a in runs) / min(b[1] for b in floor_runs)))

    def produced(self, command, cwd, stdin_bytes):
        """Runs the command once; returns digests of what it wrote to
        standard output and of the data file it left, and how many bytes it
        wrote."""
        output = hashlib.sha256()
        length = 0
        with tempfile.TemporaryFile() as answers:
            answers.write(stdin_bytes or b"")
            answers.seek(0)
            with subprocess.Popen(command, cwd=cwd, stdin=answers,
                                  stdout=subprocess.PIPE) as child:
                for block in iter(lambda: child.stdout.read(1 << 20), b""):
                    output.update(block)
                    length += len(block)
        if child.returncode != 0:
            sys.exit("%s failed" % command)
        data = hashlib.sha256()
        with open(os.path.join(cwd, "fwrite.bin"), "rb") as stored:
            for block in iter(lambda: stored.read(1 << 20), b""):
                data.update(block)
        return output.digest(), data.digest(), length

    def same_work(self, what, reference, others, cwd, stdin_bytes=None):
        """Whether each of the other commands, {name: (label, command)},
        writes the same output and leaves the same data file as the
        reference command, byte for byte, fed the same; adds the rows and
        returns {name: same}."""
        expected = self.produced(reference, cwd, stdin_bytes)
        same = {}
        for name, (label, command) in others.items():
            same[name] = self.produced(command, cwd, stdin_bytes) == expected
            self.compared.append((what, label, same[name]))
        return same

    def same_length(self, what, reference, label, command, cwd):
        """Whether the command writes as many bytes as the reference
        command, and leaves the data file as it was; adds the row."""
        expected = self.produced(reference, cwd, None)
        got = self.produced(command, cwd, None)
        same = got[1:] == expected[1:]
        self.compared.append((what, label + " (the same length)", same))
        return same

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

    def count(self, section, label, command, floors, cwd, per, unit,
              stdin_bytes=None, floor_input=None, checked=True):
        """Counts a command's instructions and those of each of its floors,
        [(label, command)], fed the same (or floor_input where given), and
        adds the row against the one with the fewest, named. Where checked,
        each floor is first compared with the command for the same work and
        only those that do it are counted; a row that compares other work
        (the program against itself, start-up against an empty program)
        says so in its label. Returns the two counts and the fewest's
        label, or None where they were not counted or no floor did the same
        work."""
        if checked:
            same = self.same_work("%s: %s" % (section, label), command,
                                  dict(enumerate(floors)), cwd, stdin_bytes)
            floors = [floor for index, floor in enumerate(floors)
                      if same[index]]
        counted = self.instructions(command, cwd, stdin_bytes)
        if not floors:
            self.counts.append((section, label, counted, per, unit, None))
            return None
        if floor_input is None:
            floor_input = stdin_bytes
        floor_counts = [(self.instructions(floor, cwd, floor_input),
                         floor_label)
                        for floor_label, floor in floors]
        if counted is None or None in [c for c, _ in floor_counts]:
            return None
        least, least_label = min(floor_counts)
        if len(floors) > 1:
            label += " (the floor with the fewest: %s)" % least_label
        self.counts.append((section, label, counted, per, unit, least))
        return counted, least, least_label

    def output_writes(self, command, cwd, stdin_path):
        """The write calls the command makes to its standard output, a pipe
        to cat, fed from the file (so that what is waiting to be read does
        not hang on how fast a feeder fills a pipe), as strace sees them;
        None without strace."""
        if shutil.which("strace") is None:
            return None
        with tempfile.TemporaryDirectory() as scratch:
            log = os.path.join(scratch, "strace.log")
            with open(stdin_path, "rb") as answers:
                child = subprocess.run(
                    piped_to_cat(["strace", "-o", log, "-e", "trace=write",
                                  "-e", "signal=none"] + command),
                    cwd=cwd, stdin=answers, stdout=subprocess.DEVNULL,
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

def fastest_floor(bench, source, reference, cwd, rounds, stdin_bytes=None):
    """The build of a floor's every form and flags that does the reference
    command's work and takes the least CPU time on this machine, in rounds
    run in turn; returns its (form, flags)."""
    floors = floors_of(bench.helpers, source, "release")
    commands = {key: (floor_label(source, key), [path])
                for key, path in floors.items()}
    same = bench.same_work(source, reference, commands, cwd, stdin_bytes)
    alike = {key: commands[key] for key in commands if same[key]}
    if not alike:
        sys.exit("no form of %s does the work of %s" % (source, reference))
    results = bench.in_turn("%s: each form and build" % source, alike, cwd,
                            rounds, stdin_bytes=stdin_bytes)
    least = {key: min(run[1] for run in runs) for key, runs in results.items()}
    best = min(least, key=least.get)
    for key, (label, _) in commands.items():
        bench.chosen.append((source, label, least.get(key), same[key],
                             key == best))
    return best


def measure_listing(bench, work):
    """The listing floor's fastest form; steplist at each size against it,
    cat of its own listing, a typical C program and a Python lister;
    bulklist against cat of the same 20 people's text; instructions a
    record at COUNTED_RECORDS; CPU time at CPU_RECORDS."""
    helpers = bench.helpers
    steplist = [program("steplist")]
    folders = {size: folder_with(work, "list-%d" % size, size)
               for size in sorted(set(LISTING_SIZES + CPU_RECORDS))}
    form, flags = fastest_floor(bench, "listing_floor", steplist,
                                folders[LONG_RECORDS], ROUNDS["long"])
    floor = [floors_of(helpers, "listing_floor", "release")[form, flags]]
    floor_name = floor_label("listing_floor", (form, flags))
    for size in LISTING_SIZES:
        folder = folders[size]
        listing = os.path.join(folder, "listing.txt")
        bench.run_once(steplist, folder, stdout_path=listing)
        section = "listing %d records, output to a file" % size
        commands = {
            "steplist": ("steplist", steplist),
            "floor": (floor_name, floor),
            "cat": ("cat of the same listing", ["cat", listing]),
            "typical": ("a typical C program: fread and printf a record",
                        [helpers["read_write_loop"]]),
            "python": ("a Python lister",
                       [sys.executable,
                        os.path.join(BENCH, "python_lister.py")]),
        }
        same = bench.same_work(
            section, steplist,
            {name: commands[name]
             for name in ["floor", "cat", "typical", "python"]}, folder)
        results = bench.in_turn(
            section, commands, folder,
            ROUNDS["long" if size >= LONG_RECORDS else "short"],
            stdout_path=os.path.join(folder, "out.txt"))
        step = results["steplist"]
        bench.ratio(section, "steplist / floor", step, results["floor"],
                    same["floor"])
        bench.ratio(section, "steplist / cat", step, results["cat"],
                    same["cat"])
        bench.ratio(section, "typical C program / floor", results["typical"],
                    results["floor"], same["typical"] and same["floor"])
        bench.ratio(section, "Python lister / steplist", results["python"],
                    step, same["python"])
        if size == COUNTED_RECORDS:
            for build in BUILDS:
                bench.count("listing, instructions a record",
                            suffixed("steplist", build) + " / floor",
                            [program("steplist", build)],
                            counted_floors(helpers, "listing_floor", build),
                            folder, size, "a record")
        os.remove(listing)
    for size in CPU_RECORDS:
        folder = folders[size]
        length = bench.produced(steplist, folder, None)[2]
        commands = {"steplist": ("steplist", steplist),
                    "floor": (floor_name, floor),
                    "fixed": ("fixed bytes: read() of whole records, a "
                              "fixed text a record with memcpy",
                              [helpers["fixed_bytes_floor"], str(length)])}
        what = "listing %d records" % size
        same = bench.same_work(what, steplist, {"floor": commands["floor"]},
                               folder)["floor"]
        fixed_alike = bench.same_length(what, steplist,
                                        commands["fixed"][0],
                                        commands["fixed"][1], folder)
        for where, wrap, path in [
                ("/dev/null", list, os.devnull),
                ("a file", list, os.path.join(folder, "out.txt")),
                ("a pipe to cat", piped_to_cat, os.devnull)]:
            section = "listing %d records, output to %s" % (size, where)
            results = bench.in_turn(
                section, {name: (label, wrap(command))
                          for name, (label, command) in commands.items()},
                folder, ROUNDS["long"], stdout_path=path)
            bench.ratio(section, "steplist / floor", results["steplist"],
                        results["floor"], same)
            bench.ratio(section, "steplist / fixed bytes",
                        results["steplist"], results["fixed"], fixed_alike)
    folder = folder_with(work, "list-%d" % BULK_RUN, BULK_RUN)
    listing = os.path.join(folder, "listing.txt")
    bench.run_once([program("bulklist")], folder, stdout_path=listing)
    section = ("bulklist, %d people (all it can list): start-up is most of "
               "it" % BULK_RUN)
    commands = {"bulklist": ("bulklist", [program("bulklist")]),
                "cat": ("cat of the same people's text", ["cat", listing])}
    same = bench.same_work(section, commands["bulklist"][1],
                           {"cat": commands["cat"]}, folder)["cat"]
    results = bench.in_turn(section, commands, folder, ROUNDS["short"],
                            stdout_path=os.path.join(folder, "out.txt"))
    bench.ratio(section, "bulklist / cat", results["bulklist"],
                results["cat"], same)
    for folder in folders.values():
        shutil.rmtree(folder)


def count_writes(bench, work, folder, feed, people, what, commands):
    """The writes of each of the commands, {name: command}, fed the answers
    from a file."""
    answers = os.path.join(work, "answers")
    with open(answers, "wb") as stored:
        stored.write(feed)
    for name, command in commands.items():
        bench.writes.append(("%s, %s" % (name, what),
                             bench.output_writes(command, folder, answers),
                             people))


def measure_stepentry(bench, work):
    """The entry floor's fastest form; stepentry fed ENTRY_PEOPLE people
    with plain answers through a pipe, output to /dev/null and to a pipe,
    against it and a typical C program, and on mixed answers against itself
    on plain ones; instructions a person; writes to its output when that
    is a pipe, fed from a file."""
    helpers = bench.helpers
    folder = folder_with(work, "stepentry")
    plain = entry_answers(ENTRY_PEOPLE, PLAIN)
    mixed = entry_answers(ENTRY_PEOPLE, MIXED)
    stepentry = [program("stepentry")]
    form, flags = fastest_floor(bench, "entry_floor", stepentry, folder,
                                ROUNDS["long"], stdin_bytes=plain)
    floor = [floors_of(helpers, "entry_floor", "release")[form, flags]]
    commands = {
        "stepentry": ("stepentry", stepentry),
        "floor": (floor_label("entry_floor", (form, flags)), floor),
        "typical": ("a typical C program: getline, printf, fwrite and "
                    "fflush", [helpers["entry_loop"]])}
    section = "stepentry fed %d people, plain answers" % ENTRY_PEOPLE
    same = bench.same_work(
        section, stepentry,
        {name: commands[name] for name in ["floor", "typical"]}, folder,
        plain)
    for where, wrap in [("/dev/null", list), ("a pipe to cat", piped_to_cat)]:
        section = ("stepentry fed %d people, plain answers, output to %s"
                   % (ENTRY_PEOPLE, where))
        results = bench.in_turn(
            section, {name: (label, wrap(command))
                      for name, (label, command) in commands.items()},
            folder, ROUNDS["long"], stdin_bytes=plain)
        bench.ratio(section, "stepentry / floor", results["stepentry"],
                    results["floor"], same["floor"])
        bench.ratio(section, "typical C program / floor", results["typical"],
                    results["floor"], same["typical"] and same["floor"])
    section = ("stepentry fed %d people, output to /dev/null: what its rules "
               "cost" % ENTRY_PEOPLE)
    results = bench.in_turn(section, {
        "mixed": ("stepentry, answers of every kind", stepentry),
        "plain": ("stepentry, plain answers", stepentry)},
        folder, ROUNDS["long"], inputs={"mixed": mixed, "plain": plain})
    bench.ratio(section, "answers of every kind / plain ones",
                results["mixed"], results["plain"])
    counted = "entry fed through a pipe, instructions a person"
    for build in BUILDS:
        command = [program("stepentry", build)]
        bench.count(counted, suffixed("stepentry", build) + " / floor",
                    command, counted_floors(helpers, "entry_floor", build),
                    folder, ENTRY_PEOPLE, "a person", stdin_bytes=plain)
        bench.count(counted, suffixed("stepentry", build)
                    + ", answers of every kind / plain ones (what the rules "
                    "cost)", command, [("plain", command)], folder,
                    ENTRY_PEOPLE, "a person", stdin_bytes=mixed,
                    floor_input=plain, checked=False)
    count_writes(bench, work, folder, plain, ENTRY_PEOPLE, "%d people"
                 % ENTRY_PEOPLE, {"stepentry": stepentry, "floor": floor})
    return form, flags


def measure_bulkentry(bench, work, floor_key):
    """bulkentry: runs of BULK_RUN people with plain answers against the
    entry floor's --table, which gathers as many and writes them at once;
    the run's instructions, and a person's with the start-up left out;
    writes to its output when that is a pipe, fed from a file."""
    helpers = bench.helpers
    folder = folder_with(work, "bulkentry")
    feed = entry_answers(BULK_RUN, PLAIN)
    runs = ENTRY_PEOPLE // BULK_RUN
    bulkentry = [program("bulkentry")]
    builds = {build: counted_floors(helpers, "entry_floor", build,
                                    ["--table"])
              for build in BUILDS}
    # Timed in the form and build that was fastest for stepentry's work.
    floor = [floors_of(helpers, "entry_floor", "release")[floor_key],
             "--table"]
    commands = {
        "bulkentry": ("bulkentry", bulkentry),
        "floor": (floor_label("entry_floor", floor_key) + ", --table", floor),
        "typical": ("a typical C program: getline, printf, one fwrite",
                    [helpers["entry_loop"], "--table"])}
    same = bench.same_work(
        "bulkentry, a run of %d" % BULK_RUN, bulkentry,
        {name: commands[name] for name in ["floor", "typical"]}, folder, feed)
    # Output to a pipe is counted in writes below: timed, a shell and cat
    # would start with every run.
    section = ("bulkentry fed %d people in runs of %d, output to /dev/null "
               "(each run's start-up counts)" % (ENTRY_PEOPLE, BULK_RUN))
    results = bench.in_turn(section, commands, folder, ROUNDS["long"],
                            stdin_bytes=feed, repeat=runs)
    bench.ratio(section, "bulkentry / floor", results["bulkentry"],
                results["floor"], same["floor"])
    bench.ratio(section, "typical C program / floor", results["typical"],
                results["floor"], same["typical"] and same["floor"])
    counted = "entry fed through a pipe, instructions a person"
    for build in BUILDS:
        name = suffixed("bulkentry", build)
        command = [program("bulkentry", build)]
        whole = bench.count(
            counted, "%s, a run of %d / floor" % (name, BULK_RUN), command,
            builds[build], folder, 1, "a run", stdin_bytes=feed)
        # With no one, the floor built as for the run of 20, so that the
        # difference is one build's.
        started = bench.count(counted, name + ", no one / floor", command,
                              [floor for floor in builds[build] if whole is
                               None or floor[0] == whole[2]], folder, 1,
                              "a run", stdin_bytes=b"")
        if whole is not None and started is not None:
            bench.counts.append((
                counted, name + ", a person, start-up left out / floor",
                whole[0] - started[0], BULK_RUN, "a person",
                whole[1] - started[1]))
    count_writes(bench, work, folder, feed, BULK_RUN, "a run of %d"
                 % BULK_RUN, {"bulkentry": bulkentry, "floor": floor})


def measure_start(bench, work):
    """Each program's start with no input and an empty data file: the
    release programs against an empty static C program, the package's
    against an empty C program with the package's flags that imports as
    many symbols."""
    helpers = bench.helpers
    folder = folder_with(work, "start", 0)
    against = {"release": "empty C program",
               "package": "empty, as many imports"}

    def empty(name, build):
        if build == "release":
            return "empty C program", [helpers["empty"]]
        return (suffixed("empty like " + name, build),
                [helpers["empty like " + name]])

    commands = {}
    for build in BUILDS:
        for name in PROGRAMS:
            commands["empty", empty(name, build)[0]] = empty(name, build)
            commands[build, name] = (suffixed(name, build),
                                     [program(name, build)])
    results = bench.in_turn("start-up, no input, an empty data file",
                            commands, folder, ROUNDS["start"])
    for name in PROGRAMS:
        for build in BUILDS:
            label = "%s / %s" % (suffixed(name, build), against[build])
            bench.ratio("start-up", label, results[build, name],
                        results["empty", empty(name, build)[0]])
            bench.count("start-up, instructions", label,
                        [program(name, build)], [empty(name, build)], folder,
                        1, "a run", checked=False)


# The report ---------------------------------------------------------------

def spread(values, digits):
    return "%.*f (%.*f-%.*f)" % (digits, statistics.median(values), digits,
                                 min(values), digits, max(values))


def headed(rows, heading):
    """The rows, with heading called with each row's section (its first
    field) before the first row of the section."""
    section = None
    for row in rows:
        if row[0] != section:
            section = row[0]
            heading(section)
        yield row


def title(section):
    print("\n" + section)


def report(bench, processor):
    print("On processor %d. Medians, with the fastest and slowest run in "
          "brackets; CPU time is user + system." % processor)
    print("\nThe same work: output and data file against the program's, "
          "byte for byte.")
    for _, label, same in headed(bench.compared, title):
        print("  %-66s %s" % (label, "the same" if same else "DIFFERENT"))
    print("\nThe floors' forms and builds: the least CPU time of each, the "
          "fastest taken.")
    for _, label, least, same, chosen in headed(bench.chosen, title):
        print("  %-66s %s" % (label, "%.6f s%s" % (least, "  <- the floor"
                                                    if chosen else "")
                                if same else "not the same work"))
    for _, label, runs in headed(bench.times, lambda where: print(
            "\n%s\n%-58s %-26s %-26s %8s" % (where, "", "wall s", "cpu s",
                                             "peak kB"))):
        print("  %-56s %-26s %-26s %8d" % (
            label, spread([r[0] for r in runs], 6),
            spread([r[1] for r in runs], 6), max(r[2] for r in runs)))
    print("\nRatios round by round: median (lowest-highest); and the least "
          "CPU time over the least.")
    for _, label, wall, cpu, least in headed(bench.ratios, lambda where: print(
            "\n%s\n%-48s %-20s %-20s %s" % (where, "", "wall", "cpu",
                                            "least cpu"))):
        if wall is None:
            print("  %-46s not the same work: no ratio" % label)
        else:
            print("  %-46s %-20s %-20s %.2f" % (label, spread(wall, 2),
                                                spread(cpu, 2), least))
    print("\nInstructions of the whole process, output to /dev/null "
          "(valgrind, callgrind).")
    if not bench.counts:
        print("not counted: valgrind is missing (Debian: valgrind)")
    for _, label, count, per, unit, floor in headed(bench.counts, title):
        if floor is None:
            print("  %-70s %10.1f %-8s not the same work as the floor" % (
                label, count / per, unit))
        else:
            print("  %-70s %10.1f %-8s floor %10.1f  %6.3fx" % (
                label, count / per, unit, floor / per, count / floor))
    print("\nWrites to standard output, a pipe to cat, fed from a file "
          "(strace).\n")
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
    helpers = build()
    processor = (arguments.cpu if arguments.cpu is not None
                 else least_busy_processor())
    # Every command measured then runs on that one processor, meeting the
    # same caches and clock, and is never moved partway through.
    os.sched_setaffinity(0, {processor})
    work = tempfile.mkdtemp(prefix="people-bench-")
    bench = Bench(helpers)
    try:
        measure_listing(bench, work)
        measure_bulkentry(bench, work, measure_stepentry(bench, work))
        measure_start(bench, work)
    finally:
        shutil.rmtree(work)
    report(bench, processor)


if __name__ == "__main__":
    main()
