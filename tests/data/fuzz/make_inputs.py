#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora and past findings (regressions/) beside this
script. Seeds are small, typical inputs; each regression input is named after the fault
it once showed. Run it again after changing it; the files are checked in."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "par"))
import parlayout as par  # noqa: E402


def cp932(text):
    return text.encode("cp932")


def write(target, kind, name, data):
    folder = os.path.join(HERE, target, kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Subject-rule inputs: switches byte, capacity byte, subject, NUL, file name.
def subject_input(switches, capacity, subject, file_name=b""):
    return bytes([switches, capacity]) + subject + b"\0" + file_name


SEEDS = {
    "ini_fuzz": {
        "plugin.ini": b"[Regsort]\r\nPolicy=1\r\nPCRENoMatch=misc\r\n[Headsort]\r\nRemoveyEnc=1\r\n",
        "quotes-and-duplicates": b"[a]\r\nk=\"quoted\"\r\nk=second\r\n[A]\r\nj=' x '\r\n; c\r\n",
        "japanese-section": cp932("[表ソ]\r\nキー=値\r\n"),
        "utf16le-file": b"\xff\xfe" + "[表ソ]\r\nキー=café\r\n".encode("utf-16-le"),
        "utf8-file": b"\xef\xbb\xbf" + "[Regsort]\r\nPCRENoMatch=表\r\n".encode("utf-8"),
    },
    "sfv_fuzz": {
        "plain.sfv": b"; generated\r\nshow.rar 0000ffff\r\nshow.r00 1234ABCD\r\n",
        "quoted.sfv": cp932('"名前 with blanks.rar" DEADBEEF\r\n'),
    },
    "csv_fuzz": {
        "plain.csv": b'a.rar,1048576,1234FEDC\r\nb.rar,"1,048,576",1234FEDC,cd1\r\nName,Size,CRC\r\n',
    },
    "crc_fuzz": {
        "columns.crc": b"Name         Size       Date       CRC      Memo\r\n"
        b"------------ ---------- ---------- -------- ----\r\n"
        b"show.rar      1,048,576 2004/01/01 1234FEDC memo\r\n"
        b"------------ ---------- ---------- -------- ----\r\n",
    },
    "splitcsv_fuzz": {
        "fields": b'a,"b,c",,"d""e"',
        "japanese": cp932('"ソ表",1,2'),
    },
    "spam_fuzz": {
        "count": b"Holiday photos [13/12] - pics.rar",
        "digits": b"Holiday photos 20041231",
        "japanese": cp932("休暇の写真 (1/2)"),
    },
    "series_fuzz": {
        "episode": b"\x03Show Name 01.avi",
        "suffix": b"\x03Show-012a.rar",
    },
    "collection_fuzz": {
        "quote": b"it's a name",
        "japanese": cp932("名前'ソ"),
    },
    "subject_fuzz": {
        "typical": subject_input(0xFF, 60, b'"Holiday" [01/12] pics.rar 15 KB yEnc (1/3)', b"pics.rar"),
        "japanese": subject_input(0x17, 40, cp932("アニメ [1/2] 表ソ 1234 bytes")),
    },
    "format_fuzz": {
        "two-groups": b"(\\w+) (\\d+)\0$2\\\\$1\0pics 42",
        "escape": b"(a)\0\\$1$1\\\0a",
    },
}

SHOW = [par.par1_entry("Show 01.avi", 1000), par.par1_entry("ソ表 第1話.avi", 2000)]
SEEDS["par1_fuzz"] = {
    "two-entries.par": par.par1_file(SHOW),
}
SEEDS["par2_fuzz"] = {
    "index.par2": par.par2_main() + par.par2_filedesc(b"Show 01.avi", 1000)
    + par.par2_filedesc(cp932("ソ表 第1話.avi"), 2000) + par.par2_creator(),
}

REGRESSIONS = {
    # Walks the layouts invite: an entry or packet length that does not move the walk on,
    # one whose low 32 bits look sound, one that wraps the position around, a count far
    # beyond the file, a name that ends at the end of the mapping, a description too short
    # for its fields, and names whose series would climb out of their folder.
    "par1_fuzz": {
        "entry-size-zero-stalls-the-walk": par.par1_file(
            [SHOW[0], par.par1_entry("x", 1, entry_size=0)], file_count=1 << 40),
        "entry-size-below-fixed-part": par.par1_file([par.par1_entry("x", 1, entry_size=55)]),
        "entry-size-truncated-to-32-bits": par.par1_file(
            [par.par1_entry("x", 1, entry_size=(1 << 32) + 58), SHOW[0]]),
        "entry-size-wraps-the-offset": par.par1_file(
            [SHOW[0], par.par1_entry("x", 1, entry_size=(1 << 64) - 0x60 - len(SHOW[0]))]),
        "file-count-far-beyond-the-file": par.par1_file(SHOW, file_count=(1 << 64) - 1),
        "series-with-backslash-and-yen-sign": par.par1_file(
            [par.par1_entry("..\\x 01.avi", 1), par.par1_entry("a\u00a5b 01.avi", 1)]),
    },
    "par2_fuzz": {
        "packet-length-zero-stalls-the-walk": par.par2_packet(par.CREATOR, b"", length=0) * 4,
        "packet-length-below-header": par.par2_packet(par.CREATOR, b"", length=32) * 4,
        "packet-length-wraps-the-position": par.par2_filedesc(b"a.avi", 1)
        + par.par2_packet(par.CREATOR, b"", length=(1 << 64) - 128),
        "name-ends-at-the-end-of-the-mapping": par.par2_filedesc(b"abcd.bin", 8),
        "filedesc-shorter-than-its-fields": par.par2_packet(par.FILEDESC, b"\1" * 36),
        "series-with-backslash": par.par2_filedesc(b"..\\..\\x 01.avi", 1),
    },
    # A trail byte equal to a delimiter ("ー" is 0x81 0x5B, "[") once cut the character.
    "series_fuzz": {
        "trail-byte-taken-for-delimiter": b"\x03" + cp932("Showー.avi"),
        "lead-byte-at-the-end": b"\x03Show\x81",
        # Quadratic once: every position asked from the start whether it was a trail byte.
        "64k-name-quadratic": b"\x03" + cp932("表[") * 16384 + b"01.avi",
    },
    # Files with a byte order mark were read and written back as code page 932 bytes: a
    # UTF-16 file was corrupted by any write, and a UTF-8 mark hid the first section. Lines
    # with characters code page 932 lacks (a lone surrogate, an accent, an emoji) and a stray
    # last byte must still write back as read.
    "ini_fuzz": {
        "utf16-file-rewritten-as-code-page-932": b"\xff\xfe"
        + "; é\r\n[Regsort]\r\nPolicy=1\r\n[\ud800]\nk= naïve 🎉 \r[Other]\r\nx=1".encode(
            "utf-16-le", "surrogatepass") + b"\x5b",
        "utf16be-merged-sections-and-yen-sign": b"\xfe\xff" + "[A]\r\nk=①\r\n[a]\r\nk=2\r\nj=¥\r\n".encode("utf-16-be"),
        "utf8-mark-hid-the-first-section": b"\xef\xbb\xbf[Headsort]\r\nRemoveOf=1\r\nx=\xc3\r\n",
    },
    # "[ムービー 5/3]": the second byte of "ー" once counted as an opening bracket.
    "spam_fuzz": {
        "trail-byte-taken-for-bracket": cp932("[ムービー 5/3]"),
    },
    # Thousands of digits kept the size expressions backtracking for seconds. Removing a
    # count searched again from the start each time (quadratic where removals join counts),
    # and the interpreter tried the set number again at every digit of a run.
    "subject_fuzz": {
        "long-digit-run": subject_input(0xFF, 63, b"1" * 5000 + b" KB"),
        "joined-counts-searched-from-the-start": subject_input(
            0x82, 63, b"[1/" * 1500 + b"[1/2]" + b"2]" * 1500),
        "digit-run-before-o-searched-at-every-digit": subject_input(0x20, 63, b"1" * 6000 + b"o f"),
    },
    # A pattern that backtracks over every start position had no bound over the whole
    # search: the JIT's stack overflowed and the interpreter went on for minutes.
    "format_fuzz": {
        "backtracking-from-every-start-position": b"((?:a|b)*)(?:c|d)\0$1\0" + b"a" * 8000,
        "nested-repeat-over-words": b"(\\w+(?: \\w+)*) \\[\\d+/\\d+\\]\0$1\0"
        + b"ab cd " * 1300 + b"[x/y]",
    },
}

# dupvault's filter: the file name in an article subject.
SEEDS["subjectname_fuzz"] = {
    "quoted-with-counts": b'[01/10] - "Movie.Part1.RAR" yEnc (1/50)',
    "japanese": cp932('新作 "表示ソフト.mkv" (1/2)'),
}
# "表" and "ソ" end in 0x5C: the delimiter scan once took it for a backslash and cut the
# name in the middle of a character.
REGRESSIONS["subjectname_fuzz"] = {
    "trail-byte-0x5c-taken-for-backslash": cp932('"表示ソフト.mkv"'),
}

for table, kind in ((SEEDS, "seeds"), (REGRESSIONS, "regressions")):
    for target, files in table.items():
        for name, data in files.items():
            write(target, kind, name, data)
