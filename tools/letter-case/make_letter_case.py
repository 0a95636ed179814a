#!/usr/bin/env python3
"""Prints the runs of the letter-case table in src/engine/LetterCase.cpp:
every letter of the Basic Multilingual Plane with a one-letter upper or
lower case, as runs of letters whose case lies the same distance away
(every letter, or every second one, as in Latin Extended-A). Paste the
output over the two tables there when the Unicode version moves on."""
import unicodedata


def runs(mapping):
    out = []
    for c in range(0x10000):
        if 0xD800 <= c <= 0xDFFF:
            continue
        ch = chr(c)
        m = mapping(ch)
        if len(m) != 1 or m == ch:
            continue
        delta = ord(m) - c
        if out:
            first, last, d, stride = out[-1]
            if d == delta and (stride == 0 or c - last == stride) and c - last in (1, 2):
                out[-1] = (first, c, d, c - last)
                continue
        out.append((c, c, delta, 0))
    return out


def emit(name, table):
    print(f"constexpr CaseRun {name}[] = {{")
    for first, last, delta, stride in table:
        print(f"    {{0x{first:04X}, 0x{last:04X}, {delta}, {max(stride, 1)}}},")
    print("};")


print(f"// Unicode {unicodedata.unidata_version}, from tools/letter-case/make_letter_case.py")
emit("kToUpper", runs(str.upper))
emit("kToLower", runs(str.lower))
