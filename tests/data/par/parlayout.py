"""PAR 1.0 and PAR 2.0 files as bytes, written from the published layouts, for the
readers' fixtures and fuzz seeds. Every length and count can be given by hand, so that
damaged files are made the same way as sound ones."""
import hashlib
import struct

PAR1_ID = b"PAR\0\0\0\0\0"
PAR2_MAGIC = b"PAR2\0PKT"
FILEDESC = b"PAR 2.0\0FileDesc"
MAIN = b"PAR 2.0\0Main\0\0\0\0"
CREATOR = b"PAR 2.0\0Creator\0"


def md5(data):
    return hashlib.md5(data).digest()


def par1_entry(name, size, file_md5=None, entry_size=None, name_bytes=None):
    """One file list entry: 56 fixed bytes, then the name in UTF-16LE. entry_size
    overrides the stored size (the bytes written stay the same)."""
    if name_bytes is None:
        name_bytes = name.encode("utf-16-le", "surrogatepass")
    if file_md5 is None:
        file_md5 = md5(name.encode("utf-8", "surrogatepass"))
    stored = 56 + len(name_bytes) if entry_size is None else entry_size
    fixed = struct.pack("<QQQ", stored, 0, size) + file_md5 + md5(b"16k:" + file_md5)
    return fixed + name_bytes


def par1_file(entries, file_count=None):
    """A PAR 1.0 file: the 96-byte header, then the entries (bytes from par1_entry)."""
    if file_count is None:
        file_count = len(entries)
    listing = b"".join(entries)
    header = PAR1_ID + struct.pack("<Q", 0x00010000) + md5(listing) + md5(b"set")
    header += struct.pack("<QQQQQQ", 0, file_count, 0x60, len(listing), 0x60 + len(listing), 0)
    assert len(header) == 0x60
    return header + listing


def par2_packet(packet_type, body, length=None, magic=PAR2_MAGIC, set_id=b"\x11" * 16):
    """A packet: the 64-byte header and the body; length overrides the stored length."""
    stored = 64 + len(body) if length is None else length
    rest = set_id + packet_type + body
    return magic + struct.pack("<Q", stored) + md5(rest) + rest


def par2_filedesc_body(name_bytes, size, file_md5=None, pad=True):
    """A file description body; the name is padded with zero bytes to a multiple of 4."""
    if file_md5 is None:
        file_md5 = md5(name_bytes)
    if pad:
        name_bytes += b"\0" * (-len(name_bytes) % 4)
    return md5(b"id:" + name_bytes) + file_md5 + md5(b"16k:" + file_md5) + struct.pack("<Q", size) + name_bytes


def par2_filedesc(name_bytes, size, **kw):
    return par2_packet(FILEDESC, par2_filedesc_body(name_bytes, size, **kw))


def par2_main(slice_size=512):
    return par2_packet(MAIN, struct.pack("<QI", slice_size, 0))


def par2_creator(text=b"qorv test"):
    return par2_packet(CREATOR, text + b"\0" * (-len(text) % 4))
