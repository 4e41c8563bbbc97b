"""The lister a user might write instead: the same lines, from Python."""
import struct
import sys

with open("fwrite.bin", "rb") as f:
    data = f.read()
whole = len(data) - len(data) % 40
lines = []
for name, age, height in struct.iter_unpack("<24si4xd", data[:whole]):
    name = name.split(b"\0", 1)[0]
    lines.append(b"\nNazwa: %s\nWiek: %03d\nWysokosc: %.2f\n" % (name, age, height))
sys.stdout.buffer.write(b"".join(lines))
