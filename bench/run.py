#!/usr/bin/env python3
"""Measures the four programs against their floors, in one run.

Builds the release preset (static programs) and the package preset (as
the Debian package links them), makes data files of 1,000, 100,000 and 1,000,000
records with stepentry itself, and prints the wall and CPU time of each
command as the median of several runs with their spread, the ratios that
matter and the peak memory of each run. The commands compared are run in
turn, and only ratios measured here, in the same run, mean anything: the
machines are shared and their speed varies. Last, steplist's instructions
for 100,000 records, in both builds, are counted with valgrind against
those of the read-write loop (bench/read_write_loop.c), a count that does
not vary.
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
# The listing whose instructions are counted.
COUNTED_SIZE = 100_000


def build():
    for preset in ["release", "package"]:
        subprocess.run(["cmake", "--preset", preset], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", "--preset", preset], cwd=ROOT,
                       check=True, stdout=subprocess.DEVNULL)
    for helper in ["empty", "write_record", "measure"]:
        subprocess.run(["cc", "-O2", "-o", os.path.join(BUILD, helper),
                        os.path.join(ROOT, "bench", helper + ".c")],
                       check=True)
    # The listing's floor, linked statically as the release programs are.
    subprocess.run(["cc", "-O2", "-static", "-o", READ_WRITE_LOOP,
                    os.path.join(ROOT, "bench", "read_write_loop.c")],
                   check=True)
    return os.path.join(BUILD, "empty")


def program(name):
    return os.path.join(BUILD, name)


def answers(count):
    people = []
    for i in range(count):
        people.append(b"Osoba %d\n%d\n1.%02d\n%s\n" % (
            i, 18 + i % 80, i % 100, b"y" if i + 1 < count else b"n"))
    return b"".join(people)


def run_once(command, cwd, stdin_bytes=None, stdout_path=os.devnull):
    """Runs the command once under the small measuring helper, which keeps
    this script's own memory out of the peak; returns (wall seconds, CPU
    seconds, peak kB)."""
    with open(stdout_path, "wb") as out:
        child = subprocess.run(
            [os.path.join(BUILD, "measure")] + command, cwd=cwd, stdout=out,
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


def instructions(command, cwd):
    """The instructions the whole process runs with its output going to
    /dev/null, as valgrind's callgrind counts them: the same on every run,
    however busy the machine. None when valgrind is missing."""
    if shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as scratch:
        child = subprocess.run(
            ["valgrind", "--tool=callgrind",
             "--callgrind-out-file=" + os.path.join(scratch, "callgrind.out")]
            + command, cwd=cwd, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    found = re.search(r"Collected : (\d+)", child.stderr.decode())
    if child.returncode != 0 or found is None:
        sys.exit("%s failed under valgrind: %s" % (command,
                                                   child.stderr.decode()))
    return int(found.group(1))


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

        feed = os.path.join(work, "feed")
        os.mkdir(feed)
        results = measure_in_turn({"stepentry": [program("stepentry")]}, feed,
                                  5, stdin_bytes=answers(100_000))
        rows.append(("stepentry fed 100000 people", results["stepentry"]))

        start_folder = os.path.join(work, "start")
        os.mkdir(start_folder)
        open(os.path.join(start_folder, "fwrite.bin"), "wb").close()
        commands = {"empty C program": [empty],
                    "C program writing one record": [
                        os.path.join(BUILD, "write_record")]}
        for name in PROGRAMS:
            commands[name] = [program(name)]
            commands[name + " (package)"] = [os.path.join(PACKAGE_BUILD,
                                                          name)]
        startup = measure_in_turn(commands, start_folder, 51)
        for name, measured in startup.items():
            rows.append(("start-up: %s" % name, measured))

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
        for name in PROGRAMS:
            for build_name in [name, name + " (package)"]:
                ratios.append(("start-up %s / empty C program" % build_name,
                               ratio(startup[build_name],
                                     startup["empty C program"])))
        # An entry program with no input still creates the data file and
        # writes one person: a floor of its own.
        for name in ["stepentry", "bulkentry"]:
            for build_name in [name, name + " (package)"]:
                ratios.append(("start-up %s / C writing one record" % build_name,
                               ratio(startup[build_name],
                                     startup["C program writing one record"])))
    finally:
        shutil.rmtree(work)

    print("Medians, with the fastest and slowest run in brackets; CPU time "
          "is user + system.")
    print()
    print("%-46s %-28s %-28s %10s" % ("run", "wall s", "cpu s", "peak kB"))
    for label, measured in rows:
        print("%-46s %-28s %-28s %10d" % (
            label, figure([r[0] for r in measured], 6),
            figure([r[1] for r in measured], 6),
            max(r[2] for r in measured)))
    print()
    print("Ratios round by round: median (lowest-highest).")
    print()
    print("%-52s %-20s %-20s" % ("ratio", "wall", "cpu"))
    for label, (wall, cpu) in ratios:
        print("%-52s %-20s %-20s" % (label, figure(wall, 2), figure(cpu, 2)))
    print()
    print("Instructions of the whole process, %d records, output to "
          "/dev/null (valgrind, callgrind):" % COUNTED_SIZE)
    print()
    if counted["read-write loop"] is None:
        print("not counted: valgrind is missing (Debian: valgrind)")
        return
    floor = counted["read-write loop"]
    for name, count in counted.items():
        print("%-30s %14d %8.1f per record %6.3fx the loop" % (
            name, count, count / COUNTED_SIZE, count / floor))


if __name__ == "__main__":
    main()
