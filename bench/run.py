#!/usr/bin/env python3
"""Measures the four programs against their floors, in one run.

Builds the release preset, makes data files of 1,000, 100,000 and 1,000,000
records with stepentry itself, and prints each figure as the median of
several runs, with the ratios that matter and the peak memory of each run.
Only ratios measured here, in the same run, mean anything: the machines are
shared and their speed varies.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "release")
SIZES = [1_000, 100_000, 1_000_000]


def build():
    subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "release"], cwd=ROOT,
                   check=True, stdout=subprocess.DEVNULL)
    for helper in ["empty", "measure"]:
        subprocess.run(["cc", "-O2", "-o", os.path.join(BUILD, helper),
                        os.path.join(ROOT, "bench", helper + ".c")],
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
    this script's own memory out of the peak; returns (seconds, peak kB)."""
    with open(stdout_path, "wb") as out:
        child = subprocess.run(
            [os.path.join(BUILD, "measure")] + command, cwd=cwd, stdout=out,
            stderr=subprocess.PIPE, input=stdin_bytes,
            stdin=None if stdin_bytes is not None else subprocess.DEVNULL)
    if child.returncode != 0:
        sys.exit("%s failed: %s" % (command, child.stderr.decode()))
    seconds, peak = child.stderr.decode().split()[-2:]
    return float(seconds), int(peak)


def measure(command, cwd, runs, **kwargs):
    results = [run_once(command, cwd, **kwargs) for _ in range(runs)]
    return (statistics.median(r[0] for r in results),
            max(r[1] for r in results))


def main():
    empty = build()
    rows = []
    ratios = []
    work = tempfile.mkdtemp(prefix="people-bench-")
    try:
        listing_time = {}
        for size in SIZES + [20]:
            folder = os.path.join(work, str(size))
            os.mkdir(folder)
            run_once([program("stepentry")], folder, stdin_bytes=answers(size))
            expected = os.path.join(folder, "expected.txt")
            run_once([program("steplist")], folder, stdout_path=expected)
            output = os.path.join(folder, "out.txt")
            runs = 5 if size >= 1_000_000 else 9
            for name, command in [
                ("steplist", [program("steplist")]),
                ("bulklist", [program("bulklist")]),
                ("cat (floor)", ["cat", expected]),
                ("python lister", [sys.executable,
                                   os.path.join(ROOT, "bench",
                                                "python_lister.py")]),
            ]:
                if size == 20 and name != "bulklist":
                    continue
                seconds, peak = measure(command, folder, runs,
                                        stdout_path=output)
                listing_time[(name, size)] = seconds
                rows.append(("%s, %d records" % (name, size), seconds, peak))

        feed = os.path.join(work, "feed")
        os.mkdir(feed)
        people = answers(100_000)
        seconds, peak = measure([program("stepentry")], feed, 5,
                                stdin_bytes=people)
        rows.append(("stepentry fed 100000 people", seconds, peak))

        startup = {}
        start_folder = os.path.join(work, "start")
        os.mkdir(start_folder)
        for name in ["empty C program", "stepentry", "bulkentry", "steplist",
                     "bulklist"]:
            command = [empty] if name == "empty C program" else [program(name)]
            open(os.path.join(start_folder, "fwrite.bin"), "wb").close()
            seconds, peak = measure(command, start_folder, 51)
            startup[name] = seconds
            rows.append(("start-up: %s" % name, seconds, peak))

        for size in SIZES:
            step = listing_time[("steplist", size)]
            ratios.append(("steplist / cat floor, %d records" % size,
                           step / listing_time[("cat (floor)", size)]))
            ratios.append(("python lister / steplist, %d records" % size,
                           listing_time[("python lister", size)] / step))
        ratios.append(("bulklist 1000000 records / bulklist 20 records",
                       listing_time[("bulklist", 1_000_000)] /
                       listing_time[("bulklist", 20)]))
        for name in ["stepentry", "bulkentry", "steplist", "bulklist"]:
            ratios.append(("start-up %s / empty C program" % name,
                           startup[name] / startup["empty C program"]))
    finally:
        shutil.rmtree(work)

    print("%-45s %12s %14s" % ("run (median)", "seconds", "peak RSS kB"))
    for label, seconds, peak in rows:
        print("%-45s %12.6f %14d" % (label, seconds, peak))
    print()
    print("%-52s %8s" % ("ratio", "value"))
    for label, value in ratios:
        print("%-52s %8.2f" % (label, value))


if __name__ == "__main__":
    main()
