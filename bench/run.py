#!/usr/bin/env python3
"""Measures the four programs against their floors, in one run.

Builds the release preset (static programs) and the package preset (as
the Debian package links them), makes data files of 1,000, 100,000 and
1,000,000 records with stepentry itself, and prints the wall and CPU time of
each command as the median of several runs with their spread, the ratios
that matter and the peak memory of each run. The commands compared are run
in turn, and only ratios measured here, in the same run, mean anything: the
machines are shared and their speed varies. The entry programs are fed
people through a pipe against a C loop that asks and answers alike
(bench/entry_loop.c): stepentry 100,000 and 1,000,000 people in one run,
bulkentry, which takes at most 20 a run, 100,000 people in runs of 20.
Last, valgrind counts instructions, a count that does not vary: steplist's
for 100,000 records, in both builds, against those of the read-write loop
(bench/read_write_loop.c), the entry programs' a person against the C
loop's, and the start of the package's programs against that of an empty C
program built with the same flags.
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "release")
# The programs as the Debian package links them: the C library dynamically.
PACKAGE_BUILD = os.path.join(ROOT, "build", "package")
PROGRAMS = ["stepentry", "bulkentry", "steplist", "bulklist"]
SIZES = [1_000, 100_000, 1_000_000]
READ_WRITE_LOOP = os.path.join(BUILD, "read_write_loop")
ENTRY_LOOP = os.path.join(BUILD, "entry_loop")
# The same loop built with the package's flags, for the package's programs.
PACKAGE_ENTRY_LOOP = os.path.join(BUILD, "entry_loop_package")
# The empty C program built as the package's programs are.
PACKAGE_EMPTY = os.path.join(BUILD, "empty_package")
# The listing whose instructions are counted.
COUNTED_SIZE = 100_000
ENTRY_SIZES = [100_000, 1_000_000]
# bulkentry takes at most this many people a run; it is timed over this many
# people in runs of that many.
BULK_RUN = 20
BULK_PEOPLE = 100_000
# One person's answers: an entry run that stores one record.
ONE_PERSON = b"Jan\n42\n1.8\nn\n"
# What CMakeLists.txt gives the package's programs (PEOPLE_HARDENING, with
# the release preset's optimisation), and the flags it adds where the
# compiler has them.
PACKAGE_FLAGS = ["-O3", "-fstack-protector-strong", "-Wformat",
                 "-Werror=format-security", "-D_FORTIFY_SOURCE=2", "-fPIE",
                 "-pie", "-Wl,-z,relro", "-Wl,-z,now"]
PACKAGE_FLAGS_WHERE_KNOWN = ["-fstack-clash-protection", "-fcf-protection"]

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


def compile_c(output, name, flags):
    subprocess.run(["cc"] + flags + ["-o", output,
                                     os.path.join(ROOT, "bench", name + ".c")],
                   check=True)


def compiler_has(flag):
    return subprocess.run(
        ["cc", "-Werror", flag, "-c", "-o", os.devnull,
         os.path.join(ROOT, "bench", "empty.c")],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def build():
    for preset in ["release", "package"]:
        subprocess.run(["cmake", "--preset", preset], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", preset], cwd=ROOT,
                       check=True, stdout=subprocess.DEVNULL)
    for helper in ["empty", "write_record", "measure"]:
        compile_c(os.path.join(BUILD, helper), helper, ["-O2"])
    # The listing's floor, linked statically as the release programs are.
    compile_c(READ_WRITE_LOOP, "read_write_loop", ["-O2", "-static"])
    # The entry's floor, built as the release programs are.
    compile_c(ENTRY_LOOP, "entry_loop", ["-O3", "-static"])
    package_flags = PACKAGE_FLAGS + [
        flag for flag in PACKAGE_FLAGS_WHERE_KNOWN if compiler_has(flag)]
    compile_c(PACKAGE_EMPTY, "empty", package_flags)
    compile_c(PACKAGE_ENTRY_LOOP, "entry_loop", package_flags)
    return os.path.join(BUILD, "empty")


def program(name):
    return os.path.join(BUILD, name)


def answers(count):
    people = []
    for i in range(count):
        people.append(b"Osoba %d\n%d\n1.%02d\n%s\n" % (
            i, 18 + i % 80, i % 100, b"y" if i + 1 < count else b"n"))
    return b"".join(people)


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


def run_once(command, cwd, stdin_bytes=None, stdout_path=os.devnull,
             repeat=1):
    """Runs the command once, or repeat times in a row with the same input
    through a pipe of each run's own, under the small measuring helper,
    which keeps this script's own memory out of the peak; returns (wall
    seconds, CPU seconds, peak kB), the seconds summed over the runs."""
    measure = [os.path.join(BUILD, "measure")]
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


def measure_in_turn(commands, cwd, runs, **kwargs):
    """Runs each of the named commands once per round, in turn, after one
    round that is not counted, so that a change in the machine's speed
    touches all of them alike. Returns each name's list of runs."""
    results = {name: [] for name in commands}
    for round_number in range(runs + 1):
        for name, command in commands.items():
            result = run_once(command, cwd, **kwargs)
            if round_number > 0:
                results[name].append(result)
    return results


def instructions(command, cwd, stdin_bytes=None):
    """The instructions the whole process runs with its output going to
    /dev/null, fed stdin_bytes through a pipe or else nothing, as valgrind's
    callgrind counts them: the same on every run, however busy the machine
    (the dynamic loader's start reads the environment, which is this
    script's). None when valgrind is missing."""
    if shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as scratch:
        child = subprocess.run(
            ["valgrind", "--tool=callgrind",
             "--callgrind-out-file=" + os.path.join(scratch, "callgrind.out")]
            + command, cwd=cwd, input=stdin_bytes,
            stdin=None if stdin_bytes is not None else subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    found = re.search(r"Collected : (\d+)", child.stderr.decode())
    if child.returncode != 0 or found is None:
        sys.exit("%s failed under valgrind: %s" % (command,
                                                   child.stderr.decode()))
    return int(found.group(1))


def records_in(folder):
    return os.path.getsize(os.path.join(folder, "fwrite.bin")) // 40


def entry_row(name, people, command, floor, folder, feed):
    """A row of the entry comparison: a command's instructions and its
    floor's, both fed the same people."""
    return (name, people, entry_instructions(command, folder, feed, people),
            entry_instructions(floor, folder, feed, people))


def entry_instructions(command, folder, feed, people):
    """The instructions of an entry run fed the answers of the given number
    of people, who must all be in the data file after it."""
    count = instructions(command, folder, feed)
    if count is not None and records_in(folder) != people:
        sys.exit("%s stored %d people of %d" % (command, records_in(folder),
                                                people))
    return count


def spread(values):
    return statistics.median(values), min(values), max(values)


def figure(values, digits):
    median, low, high = spread(values)
    return "%.*f (%.*f-%.*f)" % (digits, median, digits, low, digits, high)


def ratio(runs, floor_runs):
    """The ratio of two commands measured in the same rounds, round by
    round, for wall and CPU time."""
    return tuple([a[i] / b[i] for a, b in zip(runs, floor_runs)]
                 for i in (0, 1))


def pin_to_one_processor():
    """Keeps every command measured on one processor, the last this script
    may use, so that the ones compared meet the same caches and clock and
    none is moved between processors partway through."""
    if hasattr(os, "sched_setaffinity"):
        os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})


def main():
    empty = build()
    pin_to_one_processor()
    rows = []
    ratios = []
    work = tempfile.mkdtemp(prefix="people-bench-")
    try:
        listing_runs = {}
        for size in SIZES + [20]:
            folder = os.path.join(work, str(size))
            os.mkdir(folder)
            run_once([program("stepentry")], folder, stdin_bytes=answers(size))
            expected = os.path.join(folder, "expected.txt")
            run_once([program("steplist")], folder, stdout_path=expected)
            commands = {
                "steplist": [program("steplist")],
                "bulklist": [program("bulklist")],
                "cat (floor)": ["cat", expected],
                "read-write loop (floor)": [READ_WRITE_LOOP],
                "python lister": [sys.executable,
                                  os.path.join(ROOT, "bench",
                                               "python_lister.py")],
            }
            if size == 20:
                commands = {"bulklist": commands["bulklist"]}
            runs = 11 if size >= 1_000_000 else 21
            results = measure_in_turn(commands, folder, runs,
                                      stdout_path=os.path.join(folder,
                                                               "out.txt"))
            for name, measured in results.items():
                listing_runs[(name, size)] = measured
                rows.append(("%s, %d records" % (name, size), measured))
            if size == COUNTED_SIZE:
                counted = {
                    "read-write loop": instructions([READ_WRITE_LOOP], folder),
                    "steplist": instructions([program("steplist")], folder),
                    "steplist (package)": instructions(
                        [os.path.join(PACKAGE_BUILD, "steplist")], folder),
                }

        # The entry programs fed through a pipe, against the C loop.
        entry_ratios = []
        entry_counted = []
        for size in ENTRY_SIZES:
            folder = os.path.join(work, "entry-%d" % size)
            os.mkdir(folder)
            feed = entry_answers(size)
            commands = {"stepentry": [program("stepentry")],
                        "C entry loop": [ENTRY_LOOP]}
            results = measure_in_turn(commands, folder,
                                      5 if size >= 1_000_000 else 11,
                                      stdin_bytes=feed)
            for name, measured in results.items():
                rows.append(("%s fed %d people" % (name, size), measured))
            entry_ratios.append(("stepentry / C entry loop, %d people" % size,
                           ratio(results["stepentry"],
                                 results["C entry loop"])))
            entry_counted.append(entry_row(
                "stepentry, %d people" % size, size, commands["stepentry"],
                commands["C entry loop"], folder, feed))
            if size == ENTRY_SIZES[0]:
                entry_counted.append(entry_row(
                    "stepentry (package), %d people" % size, size,
                    [os.path.join(PACKAGE_BUILD, "stepentry")],
                    [PACKAGE_ENTRY_LOOP], folder, feed))
        folder = os.path.join(work, "bulk")
        os.mkdir(folder)
        feed = entry_answers(BULK_RUN)
        commands = {"bulkentry": [program("bulkentry")],
                    "C entry loop --table": [ENTRY_LOOP, "--table"]}
        results = measure_in_turn(commands, folder, 3, stdin_bytes=feed,
                                  repeat=BULK_PEOPLE // BULK_RUN)
        for name, measured in results.items():
            rows.append(("%s fed %d people, %d a run" % (name, BULK_PEOPLE,
                                                         BULK_RUN), measured))
        entry_ratios.append(("bulkentry / C entry loop --table, runs of %d"
                             % BULK_RUN,
                             ratio(results["bulkentry"],
                                   results["C entry loop --table"])))
        entry_counted.append(entry_row(
            "bulkentry, a run of %d people" % BULK_RUN, BULK_RUN,
            commands["bulkentry"], commands["C entry loop --table"], folder,
            feed))

        start_folder = os.path.join(work, "start")
        os.mkdir(start_folder)
        open(os.path.join(start_folder, "fwrite.bin"), "wb").close()
        commands = {"empty C program": [empty],
                    "empty C program (package flags)": [PACKAGE_EMPTY]}
        for name in PROGRAMS:
            commands[name] = [program(name)]
            commands[name + " (package)"] = [os.path.join(PACKAGE_BUILD,
                                                          name)]
        startup = measure_in_turn(commands, start_folder, 51)
        for name, measured in startup.items():
            rows.append(("start-up: %s" % name, measured))
        startup_counted = {"empty C program (package flags)": instructions(
            [PACKAGE_EMPTY], start_folder)}
        for name in PROGRAMS:
            startup_counted[name + " (package)"] = instructions(
                [os.path.join(PACKAGE_BUILD, name)], start_folder)
        # An entry run with no input stores nobody; one that is given one
        # person writes one record, as the C program does.
        folder = os.path.join(work, "one-person")
        os.mkdir(folder)
        commands = {"C program writing one record": [
            os.path.join(BUILD, "write_record")]}
        for name in ["stepentry", "bulkentry"]:
            commands[name] = [program(name)]
            commands[name + " (package)"] = [os.path.join(PACKAGE_BUILD,
                                                          name)]
        one_person = measure_in_turn(commands, folder, 51,
                                     stdin_bytes=ONE_PERSON)
        for name, measured in one_person.items():
            rows.append(("one person: %s" % name, measured))

        for size in SIZES:
            step = listing_runs[("steplist", size)]
            ratios.append(("steplist / cat floor, %d records" % size,
                           ratio(step, listing_runs[("cat (floor)", size)])))
            ratios.append(("bulklist / cat floor, %d records" % size,
                           ratio(listing_runs[("bulklist", size)],
                                 listing_runs[("cat (floor)", size)])))
            ratios.append(("steplist / read-write loop, %d records" % size,
                           ratio(step, listing_runs[("read-write loop (floor)",
                                                     size)])))
            ratios.append(("python lister / steplist, %d records" % size,
                           ratio(listing_runs[("python lister", size)], step)))
        ratios += entry_ratios
        for name in PROGRAMS:
            ratios.append(("start-up %s / empty C program" % name,
                           ratio(startup[name], startup["empty C program"])))
            ratios.append(("start-up %s (package) / empty C, same flags"
                           % name, ratio(startup[name + " (package)"],
                                         startup["empty C program "
                                                 "(package flags)"])))
        for name in ["stepentry", "bulkentry"]:
            for build_name in [name, name + " (package)"]:
                ratios.append(("one person: %s / C writing one record"
                               % build_name,
                               ratio(one_person[build_name],
                                     one_person["C program writing one "
                                                "record"])))
    finally:
        shutil.rmtree(work)

    print("Medians, with the fastest and slowest run in brackets; CPU time "
          "is user + system.")
    print()
    print("%-50s %-28s %-28s %10s" % ("run", "wall s", "cpu s", "peak kB"))
    for label, measured in rows:
        print("%-50s %-28s %-28s %10d" % (
            label, figure([r[0] for r in measured], 6),
            figure([r[1] for r in measured], 6),
            max(r[2] for r in measured)))
    print()
    print("Ratios round by round: median (lowest-highest).")
    print()
    print("%-58s %-20s %-20s" % ("ratio", "wall", "cpu"))
    for label, (wall, cpu) in ratios:
        print("%-58s %-20s %-20s" % (label, figure(wall, 2), figure(cpu, 2)))
    print()
    print("Instructions of the whole process, output to /dev/null "
          "(valgrind, callgrind).")
    print()
    if counted["read-write loop"] is None:
        print("not counted: valgrind is missing (Debian: valgrind)")
        return
    print("Listing %d records:" % COUNTED_SIZE)
    print()
    floor = counted["read-write loop"]
    for name, count in counted.items():
        print("%-30s %14d %8.1f per record %6.3fx the loop" % (
            name, count, count / COUNTED_SIZE, count / floor))
    print()
    print("Entry fed through a pipe, against the C entry loop (--table for "
          "bulkentry; built with the package's flags for the package):")
    print()
    for name, people, count, floor in entry_counted:
        print("%-36s %14d %8.1f a person, the loop %8.1f: %6.3fx" % (
            name, count, count / people, floor / people, count / floor))
    print()
    print("Start-up, no input, an empty data file, against an empty C "
          "program built with the package's flags:")
    print()
    floor = startup_counted["empty C program (package flags)"]
    for name, count in startup_counted.items():
        print("%-34s %10d %6.3fx" % (name, count, count / floor))


if __name__ == "__main__":
    main()
