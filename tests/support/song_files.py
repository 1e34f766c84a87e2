# SPDX-License-Identifier: GPL-3.0-or-later
"""Song files for the test scripts, built and read byte by byte here rather
than with the program: the header "name","performer" CR LF in code page 936,
zero bytes up to byte 108, then 12-byte records (0A 00, a head field and a
value field of five blank-padded ASCII characters each) from record 10 on.

Scripts run by a shell import it with this folder on PYTHONPATH.
"""

HEADER_SIZE = 108
RECORD_SIZE = 12
LENGTH_BYTES = b"\x0a\x00"

# Records 10 to 21 as a recording made just after start-up begins: the upper
# keyboard on instrument 12, the lower keyboard on 0, everything else at its default.
SETTINGS_BLOCK = [
    ("@TonD", "2"), ("@DiaZ", "0"), ("@YinL", "127"), ("@YueQ", "12"), ("@YinG", "36"), ("@XiaY", "False"),
    ("@TonD", "1"), ("@DiaZ", "0"), ("@YinL", "127"), ("@YueQ", "0"), ("@YinG", "36"), ("@XiaY", "False"),
]
END = ("@END", "0")


def record(head, value):
    return LENGTH_BYTES + head.encode("ascii").ljust(5)[:5] + value.encode("ascii").ljust(5)[:5]


def song(name, performer, performance):
    """The bytes of a song: the settings block, `performance` ((head, value) pairs), the end record."""
    data = bytearray(f'"{name}","{performer}"\r\n'.encode("gbk").ljust(HEADER_SIZE, b"\0"))
    for head, value in SETTINGS_BLOCK + performance + [END]:
        data += record(head, value)
    return bytes(data)


class SongFile:
    """What a song file holds: `fields`, the (head, value) text of each record
    from record 10 on, blanks stripped; `partial`, the bytes of a last record
    cut short (0 when the file ends on a whole record)."""

    def __init__(self, path):
        data = open(path, "rb").read()
        records = [data[i:i + RECORD_SIZE] for i in range(HEADER_SIZE, len(data), RECORD_SIZE)]
        if not all(r[:2] == LENGTH_BYTES for r in records):
            raise AssertionError("length bytes")
        self.fields = [(r[2:7].decode().rstrip(), r[7:12].decode().rstrip()) for r in records]
        self.partial = (len(data) - HEADER_SIZE) % RECORD_SIZE

    def performance(self):
        """The records after the settings block."""
        return self.fields[len(SETTINGS_BLOCK):]

    def notes(self):
        """The note records of the performance: (key index, ticks to the next note)."""
        return [f for f in self.performance() if not f[0].startswith("@")]
