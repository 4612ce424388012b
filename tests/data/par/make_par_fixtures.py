#!/usr/bin/env python3
"""Writes the PAR fixtures of the volsort tests into OUT (the build folder):

- real/: PAR 2.0 index files and recovery volumes made by the par2 tool from small files
  with blanks and Japanese characters in their names;
- par1-*.par, par2-*.par2: files written from the published layouts (parlayout.py),
  sound ones and one for every kind of damage the readers must survive.

Each file's expected entries are in the tests; the comments here say what each holds.
Usage: make_par_fixtures.py OUT"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from parlayout import (CREATOR, FILEDESC, PAR2_MAGIC, md5, par1_entry, par1_file, par2_creator,  # noqa: E402
                       par2_filedesc, par2_filedesc_body, par2_main, par2_packet)

OUT = sys.argv[1]


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def cp932(text):
    return text.encode("cp932")


# --- PAR 1.0 -----------------------------------------------------------------------------
SHOW = [par1_entry("Show 01.avi", 1000), par1_entry("Show 02.avi", 2000)]
PAR1 = {
    # Two entries; sizes beyond 4 GiB keep their high half.
    "par1-two.par": par1_file([par1_entry("Show 01.avi", 0x123456789, md5(b"x")),
                               par1_entry("Show 02.avi", 2000)]),
    "par1-japanese.par": par1_file([par1_entry("ソ表 第1話.avi", 3000)]),
    "par1-duplicates.par": par1_file([par1_entry("a.avi", 1), par1_entry("a.avi", 1)]),
    "par1-no-files.par": par1_file(SHOW, file_count=0),
    # Exactly the header: a count of 3 but no room for any entry.
    "par1-header-only.par": par1_file([], file_count=3),
    # A count far beyond what the file can hold: only the entries that are there.
    "par1-count-far-beyond.par": par1_file(SHOW, file_count=(1 << 63) + 5),
    # Entry sizes below the fixed 56 bytes (0 and 40) end the list.
    "par1-entry-size-zero.par": par1_file([SHOW[0], par1_entry("Stall.avi", 1, entry_size=0), SHOW[1]]),
    "par1-entry-size-40.par": par1_file([SHOW[0], par1_entry("Short.avi", 1, entry_size=40), SHOW[1]]),
    # The second entry claims more bytes than are left.
    "par1-entry-past-end.par": par1_file([SHOW[0], par1_entry("Long.avi", 1, entry_size=500)]),
    # Sizes whose low 32 bits are a sound size, and one that wraps a 64-bit offset.
    "par1-entry-size-2p32.par": par1_file(
        [SHOW[0], par1_entry("Huge.avi", 1, entry_size=(1 << 32) + 56 + 16), SHOW[1]]),
    "par1-entry-size-2p64.par": par1_file(
        [SHOW[0], par1_entry("Wrap.avi", 1, entry_size=(1 << 64) - 0x60), SHOW[1]]),
    # A file cut in the middle of the second entry's fixed part.
    "par1-truncated.par": par1_file(SHOW)[:0x60 + len(SHOW[0]) + 30],
    # Names that are no safe folder name once they are a series: U+00A5 (a backslash in
    # code page 932 with best fit) and a plain backslash.
    "par1-yen-sign.par": par1_file([par1_entry("a\u00a5b 01.avi", 1)]),
    "par1-backslash.par": par1_file([par1_entry("..\\evil 01.avi", 1)]),
    # PAR 2.0 bytes are no PAR 1.0 file.
    "par1-not-par1.par": par2_filedesc(b"Show 01.avi", 1),
}

# --- PAR 2.0 -----------------------------------------------------------------------------
D1 = par2_filedesc(b"Show 01.avi", 1000)
D2 = par2_filedesc(b"Show 02.avi", 2000)
PAR2 = {
    "par2-two.par2": par2_main() + D1 + D2 + par2_creator(),
    # Five bytes of name stored in eight.
    "par2-name-padded.par2": par2_filedesc(b"a.avi", 5),
    # An eight-byte name has no zero byte after it: it ends where the packet, here also
    # the file, ends.
    "par2-name-fills-packet.par2": D1 + par2_filedesc(b"abcd.bin", 8),
    "par2-japanese.par2": par2_filedesc(cp932("ソ表 第1話.avi"), 3000),
    # The second packet cut off at the end.
    "par2-truncated.par2": D1 + D2[:len(D2) - 10],
    # Lengths below the header's 64 bytes (0 and 32) end the walk.
    "par2-length-zero.par2": D1 + par2_packet(CREATOR, b"", length=0) + D2,
    "par2-length-32.par2": D1 + par2_packet(CREATOR, b"", length=32) + D2,
    # The first packet claims more than the file holds.
    "par2-length-past-end.par2": par2_packet(FILEDESC, par2_filedesc_body(b"a.avi", 1), length=4096),
    # A length that would wrap the position around to the start.
    "par2-length-2p64.par2": D1 + par2_packet(CREATOR, b"", length=(1 << 64) - len(D1)) + D2,
    # A description too short for the fields before the name (100 bytes): no entry, and
    # the walk goes on.
    "par2-filedesc-short.par2": par2_packet(FILEDESC, par2_filedesc_body(b"", 1)[:36]) + D2,
    # A foreign packet magic ends the walk.
    "par2-foreign-packet.par2": D1 + par2_packet(CREATOR, b"", magic=b"PAR2\0XXX") + D2,
    "par2-not-par2.par2": par1_file([par1_entry("Show 01.avi", 1)]),
}


# --- real files from the par2 tool ---------------------------------------------------------
REAL = {
    # set name: the protected files (name, size)
    "Show": [("Show 01.avi", 3000), ("Show 02.avi", 2000)],
    "Mixed": [("My Show 01.avi", 1500), ("ソ表 第1話.avi", 2500), ("abcd.bin", 700)],
}


def make_real():
    par2 = shutil.which("par2")
    if par2 is None:
        sys.exit("make_par_fixtures.py: the par2 tool is missing (scripts/setup.sh installs it)")
    real = os.path.join(OUT, "real")
    os.makedirs(real, exist_ok=True)
    # What the tests expect of every protected file, one line each (UTF-8):
    # set|name|size|MD5 in upper-case hex.
    manifest = []
    for set_name, files in REAL.items():
        with tempfile.TemporaryDirectory() as work:
            names = []
            for i, (name, size) in enumerate(files):
                data = bytes((i * 31 + k) & 0xFF for k in range(size))
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
                names.append(name)
                manifest.append("%s|%s|%d|%s" % (set_name, name, size, md5(data).hex().upper()))
            # Two recovery blocks in two volumes, blocks of 512 bytes; quiet.
            env = dict(os.environ, LC_ALL="C.UTF-8")
            subprocess.run([par2, "create", "-q", "-q", "-s512", "-c2", "-n2", set_name + ".par2"] + names,
                           cwd=work, check=True, env=env, stdout=subprocess.DEVNULL)
            for made in os.listdir(work):
                if made.endswith(".par2"):
                    shutil.copyfile(os.path.join(work, made), os.path.join(real, made))
    with open(os.path.join(real, "manifest.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(manifest) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for table in (PAR1, PAR2):
        for name, data in table.items():
            write(name, data)
    make_real()


main()
