#!/usr/bin/env python3
"""Writes the expected bytes of a default herd-parameter file as readable hex.

The values below are transcribed from the layout tables of the parameter file, one row
per field, independently of the C++ code, so the golden test compares two separate
readings of the layout. Regenerate the fixture with:

    python3 farmdata/tests/herdparams_defaults.py > farmdata/tests/herdparams_defaults.hex
"""

import struct

SIZE = 3 * 1265
block = bytearray(SIZE)


def put(offset, kind, value):
    if kind == "i16":
        data = struct.pack("<h", value)
    elif kind == "i32":
        data = struct.pack("<i", value)
    elif kind == "byte":
        data = struct.pack("<B", value)
    elif kind == "real":
        data = struct.pack("<d", value)
    elif kind.startswith("str"):
        limit = int(kind[3:])
        text = value.encode("cp874")
        assert len(text) <= limit
        data = bytes([len(text)]) + text + bytes(limit - len(text))
    else:
        raise ValueError(kind)
    assert block[offset:offset + len(data)] == bytes(len(data)), "overlap at %d" % offset
    block[offset:offset + len(data)] = data


# Block 1: farm description, biology and production targets.
put(4, "byte", 14)
for offset, value in [(243, 114), (245, 4), (247, 28), (249, 7), (251, 21), (253, 3),
                      (255, 21), (257, 160), (259, 200), (261, 365), (263, 1095),
                      (265, 0), (267, 0), (269, 23), (271, 5)]:
    put(offset, "i16", value)
put(273, "real", 95.0)
put(281, "real", 2.35)
put(289, "i16", 85)
put(291, "i16", 7)
put(297, "real", 10.0)
put(305, "real", 11.0)
put(313, "real", 12.0)
for i, value in enumerate([15, 14, 13, 12, 12, 11, 10, 13]):
    put(325 + 2 * i, "i16", value)
put(386, "i16", 14)

# Block 2: settings, breeder unit and growth stages.
put(1269, "byte", 14)
put(1270, "real", 0.0)
put(1278, "byte", 1)
put(1279, "byte", 1)
put(1281, "str20", "บาท")
put(1302, "real", 25.0)
put(1310, "real", 0.04)
for offset in range(1318, 1324):
    put(offset, "byte", 1)
put(1324, "i16", 3)
put(1328, "i16", 65)
put(1346, "i16", 5)
put(1348, "i16", 5)
put(1350, "i16", 21)
put(1352, "real", 20000.0)
put(1360, "real", 2000.0)
put(1368, "i32", 3)
put(1372, "real", 5500.0)
put(1380, "real", 1600.0)
put(1388, "i32", 2)

GROWTH = [  # offset, kind, nursery, finisher
    (0, "real", 0.009, 0.009),
    (8, "real", 250.0, 250.0),
    (16, "real", 150.0, 150.0),
    (24, "real", 6.0, 20.0),
    (32, "real", 21.0, 56.0),
    (40, "real", 0.35, 1.2),
    (48, "real", 0.0, 0.0),
    (56, "byte", 0, 1),
    (61, "real", 20.0, 105.0),
    (69, "real", 56.0, 170.0),
    (77, "real", 10.4, 3.2),
    (85, "real", 400.0, 800.0),
    (93, "real", 1.4, 2.6),
    (101, "real", 28.0, 21.0),
    (109, "real", 3.0, 3.0),
    (117, "real", 35.0, 114.0),
    (125, "real", 0.5, 2.2),
]
for base, column in [(1392, 2), (1588, 3)]:
    for row in GROWTH:
        if row[column]:
            put(base + row[0], row[1], row[column])

# Block 3: vaccination programme.
put(2534, "byte", 14)
VACCINES = [("พิษสุนัขบ้าเชื้อตาย", 1, 4), ("อหิวาต์สุกร", 1, 3), ("มัยโคพลาสม่า", 1, 2),
            ("ปากเท้าเปื่อย", 0, 1), ("พิษสุนัขบ้าเชื้อเป็น", 0, 2), ("พาร์โวไวรัส", 0, 3)]
for i, (name, before, week) in enumerate(VACCINES):
    entry = 2535 + 24 * i
    put(entry, "str20", name)
    put(entry + 21, "byte", before)
    put(entry + 22, "i16", week)

print("# Default herd-parameter file, %d bytes, 16 a line: decimal offset, then the bytes in hex." % SIZE)
print("# Written by herdparams_defaults.py; do not edit by hand.")
for offset in range(0, SIZE, 16):
    print("%04d: %s" % (offset, " ".join("%02x" % b for b in block[offset:offset + 16])))
