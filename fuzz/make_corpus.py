#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 KALOVIRAinBEB developers
"""Writes the seed corpus of the fuzz targets under fuzz/corpus/<target>/.

The measurement seeds are examples/NETZ.BIN (from build/make_example) and small files made
from its last three blocks, intact and damaged the way recorders, copies and crashes damage
them. Run from the repository root after make_example; the files are committed.
"""
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEAD, TARGET = 104, 153


def blocks(data):
    out, o = [], 0
    while o < len(data):
        n = struct.unpack_from('<I', data, o + 28)[0]
        out.append(data[o:o + HEAD + TARGET * n])
        o += HEAD + TARGET * n
    return out


def chain(parts):
    """The blocks one after another, each link word pointing just past its block, plus 1."""
    out = b''
    for b in parts:
        out += struct.pack('<I', len(out) + len(b) + 1) + b[4:]
    return out


def with_word(data, offset, value):
    return data[:offset] + struct.pack('<I', value) + data[offset + 4:]


def with_real(data, offset, value):
    return data[:offset] + struct.pack('<d', value) + data[offset + 8:]


def version1(name, targets):
    """A version-1 station: 28-byte head, 72 bytes more, 145-byte targets."""
    head = name.ljust(16, b'\0') + struct.pack('<II', 0, targets)
    rest = struct.pack('<4d', 1013.0, 12.5, 1.55, 0.0) + b'alt'.ljust(20, b'\0')
    rest += struct.pack('<3Id', 14, 3, 1998, 10.5)
    body = b''
    for i in range(targets):
        t = (b'20%02d' % i).ljust(16, b'\0') + struct.pack('<I', 0)
        t += struct.pack('<13d', 0, 1.6, 0, 100.0 + i, 300.0 + i, 0, 0, 0, 0, 99.5, 300.5, 0, 0)
        body += t + b'\x01' + b''.ljust(20, b'\0')
    block = head + rest + body
    return struct.pack('<I', len(block) + 1) + block


def main():
    netz = open(os.path.join(ROOT, 'examples', 'NETZ.BIN'), 'rb').read()
    small = chain(blocks(netz)[-3:])  # one target, one target, none
    second = len(blocks(small)[0])
    v1 = version1(b'1001', 2) + version1(b'1002', 0)
    binary = {
        'netz.bin': netz,
        'small.bin': small,
        'empty.bin': b'',
        'cut_short.bin': small[:second + HEAD + 40],
        'cut_in_header.bin': small[:second + 50],
        'link_backwards.bin': with_word(small, second, 5),
        'link_beyond_end.bin': with_word(small, second, len(small) + 5000),
        'link_zero.bin': with_word(small, 0, 0),
        'targets_51.bin': with_word(small, second + 28, 51),
        'targets_negative.bin': with_word(small, second + 28, 0x80000001),
        'version1.bin': v1,
        'zero_tail.bin': small + bytes(400),
        'zero_last_block.bin': small[:second] + bytes(len(small) - second),
    }
    converts = {
        'version1.bin': v1,
        'empty.bin': b'',
        'version1_cut_short.bin': v1[:300],
        'version1_targets_51.bin': with_word(v1, 24, 51),
        'version1_then_version2.bin': version1(b'1001', 1) + small,
    }
    settings = {
        'typical.ini': b'[KALOVIRAPAR]\r\nMAXDH=0.03\r\nMAXDI=0.03\r\nMAXHZ=0.005\r\nMAXZD=0.005\r\n',
        'mixed.ini': b'\xef\xbb\xbf; Einstellungen\n[Fenster]\nLinks=10\n\n[kaloviraPar]\n'
                     b'  maxdh = "0.05"  \n#MAXDI=1\nMAXDI=1E-3\nMAXHZ=-1\nMAXZD\n[Ende',
        'no_section.ini': b'MAXDH=1\r\n[ANDERES]\r\nMAXDH=2',
    }
    numbers = {
        'plain.txt': b'12.5',
        'blanks.txt': b' \t-0.003 ',
        'exponent.txt': b'+.5e+3',
        'tiny.txt': b'1E-400',
        'huge.txt': b'1e400',
        'hex.txt': b'$FFFFFFFF',
        'hex0x.txt': b'0x7fffffff',
        'int_min.txt': b'-2147483648',
        'fixed_half.bin': struct.pack('<d', 2.0005) + bytes([10, 3]),
        'fixed_large.bin': struct.pack('<d', 1.2345e300) + bytes([0, 4]),
    }
    corpus = {
        'fuzz_station_reader': binary,
        'fuzz_verify': binary,
        'fuzz_export': binary,
        'fuzz_convert': converts,
        'fuzz_settings': settings,
        'fuzz_number': numbers,
        # The first target's slope distance (real 13 of the target) near the largest double.
        'fuzz_network': {'netz.bin': netz, 'small.bin': small,
                         'huge_distance.bin': with_real(netz, HEAD + 16 + 4 + 12 * 8, 1e308)},
        'fuzz_fixed_points': {
            'blanks.txt': b'# Festpunkte\n1001 1000.000 5000.000 310.25\n1002 1100 5000\n',
            'mixed.txt': b'1001;1000,0;5000,0\r\n1003\t1050.5\t5080\t312\n\n1002, 1100, 5000\n',
            'cp1252.txt': b'M\xfchle 1 2\n1001 3 4\n1002 5 6\n',
        },
    }
    for target, files in corpus.items():
        d = os.path.join(ROOT, 'fuzz', 'corpus', target)
        os.makedirs(d, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(d, name), 'wb') as f:
                f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
