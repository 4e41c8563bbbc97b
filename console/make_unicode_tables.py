#!/usr/bin/env python3
"""Writes console/unicode_tables.inc from the Unicode Character Database.

The line editor needs two things of every code point: its grapheme cluster
break property, with whether it is Extended_Pictographic, so that Backspace
removes what a person sees as one character; and whether East Asian Width
makes it wide, to erase it with backspaces where a terminal takes no cursor
controls. Both come from Unicode's own files, of the version that
console/unicode-data/VERSION names, kept in that folder:

    python3 console/make_unicode_tables.py > console/unicode_tables.inc

An optional argument names another folder of the same files.
"""
import os
import sys

FOLDER = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "unicode-data")

# The order of these names is the order of grapheme_property in
# console/unicode.h.
PROPERTIES = ["Other", "CR", "LF", "Control", "Extend", "ZWJ",
              "Regional_Indicator", "Prepend", "SpacingMark", "L", "V", "T",
              "LV", "LVT"]
PICTOGRAPHIC = 0x10
WIDE = 0x20


def ranges(path, wanted):
    """Yields (first, last, value) for each data line whose value wanted()
    accepts."""
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            points, value = [field.strip() for field in line.split(";")[:2]]
            if not wanted(value):
                continue
            first, _, last = points.partition("..")
            yield int(first, 16), int(last or first, 16), value


def version():
    """The version that VERSION names, once each file's header agrees."""
    with open(os.path.join(FOLDER, "VERSION"), encoding="utf-8") as file:
        named = file.read().strip()
    major_minor = ".".join(named.split(".")[:2])
    headers = {
        "GraphemeBreakProperty.txt": "# GraphemeBreakProperty-%s.txt" % named,
        "EastAsianWidth.txt": "# EastAsianWidth-%s.txt" % named,
        "emoji-data.txt": "# Used with Emoji Version %s " % major_minor,
    }
    for name, header in headers.items():
        with open(os.path.join(FOLDER, name), encoding="utf-8") as data:
            if not any(line.startswith(header) for line in data):
                sys.exit("%s is not of Unicode %s" % (name, named))
    return named


def main():
    named = version()
    size = 0x110000
    values = bytearray(size)
    for first, last, value in ranges(
            os.path.join(FOLDER, "GraphemeBreakProperty.txt"),
            lambda value: value in PROPERTIES):
        for point in range(first, last + 1):
            values[point] |= PROPERTIES.index(value)
    for first, last, _ in ranges(
            os.path.join(FOLDER, "emoji-data.txt"),
            lambda value: value == "Extended_Pictographic"):
        for point in range(first, last + 1):
            values[point] |= PICTOGRAPHIC
    for first, last, _ in ranges(os.path.join(FOLDER, "EastAsianWidth.txt"),
                                 lambda value: value in ("W", "F")):
        for point in range(first, last + 1):
            values[point] |= WIDE

    starts = [point for point in range(size)
              if point == 0 or values[point] != values[point - 1]]
    print("// Made by console/make_unicode_tables.py from version %s of the "
          "Unicode" % named)
    print("// Character Database; not to be edited by hand. Each entry holds "
          "the first")
    print("// code point of a run and the value that the run's code points "
          "share: the")
    print("// grapheme cluster break property in the low four bits, 0x%02x for"
          % PICTOGRAPHIC)
    print("// Extended_Pictographic and 0x%02x for wide or full-width." % WIDE)
    print("constexpr unicode_run unicode_runs[] = {")
    line = " "
    for point in starts:
        entry = " {0x%X, 0x%02X}," % (point, values[point])
        if len(line) + len(entry) > 80:
            print(line)
            line = " "
        line += entry
    print(line)
    print("};")


if __name__ == "__main__":
    main()
