#include "engine/LetterCase.h"

namespace zandrel {

namespace {

// A letter's partner of the other case; `upper` says which case `c` is in.
// 0 when `c` is no letter with a partner.
char16_t Partner(char16_t c, bool& upper) {
    const auto shifted = [&](bool isUpper, int by) {
        upper = isUpper;
        return static_cast<char16_t>(c + by);
    };
    // Pairs in a row, the upper-case letter first on an even (or odd) code.
    const auto paired = [&](bool upperOnEven) {
        const bool even = (c & 1) == 0;
        return shifted(even == upperOnEven, even == upperOnEven ? 1 : -1);
    };
    if (c >= u'A' && c <= u'Z') return shifted(true, 0x20);
    if (c >= u'a' && c <= u'z') return shifted(false, -0x20);
    if (c < 0xC0) return 0;
    if (c <= 0xDE) return c == 0xD7 ? 0 : shifted(true, 0x20);
    if (c <= 0xFE) return c == 0xF7 || c == 0xDF ? 0 : shifted(false, -0x20);
    if (c == 0xFF) return shifted(false, 0x178 - 0xFF);
    if (c == 0x178) return shifted(true, 0xFF - 0x178);
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return paired(true);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return paired(false);
    if (c == 0x386) return shifted(true, 0x3AC - 0x386);
    if (c == 0x3AC) return shifted(false, 0x386 - 0x3AC);
    if (c >= 0x388 && c <= 0x38A) return shifted(true, 0x3AD - 0x388);
    if (c >= 0x3AD && c <= 0x3AF) return shifted(false, 0x388 - 0x3AD);
    if (c == 0x38C) return shifted(true, 0x3CC - 0x38C);
    if (c == 0x3CC) return shifted(false, 0x38C - 0x3CC);
    if (c >= 0x38E && c <= 0x38F) return shifted(true, 0x3CD - 0x38E);
    if (c >= 0x3CD && c <= 0x3CE) return shifted(false, 0x38E - 0x3CD);
    if (c >= 0x391 && c <= 0x3A9) return c == 0x3A2 ? 0 : shifted(true, 0x20);
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0 : shifted(false, -0x20);
    if (c >= 0x400 && c <= 0x40F) return shifted(true, 0x50);
    if (c >= 0x410 && c <= 0x42F) return shifted(true, 0x20);
    if (c >= 0x430 && c <= 0x44F) return shifted(false, -0x20);
    if (c >= 0x450 && c <= 0x45F) return shifted(false, -0x50);
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return paired(true);
    return 0;
}

} // namespace

char16_t ChangeCase(char16_t c, LetterCase to) {
    bool upper = false;
    const char16_t other = Partner(c, upper);
    if (other == 0) {
        // Final sigma has no upper case of its own: it goes up as sigma.
        if (c == 0x3C2 && to != LetterCase::Lower) return 0x3A3;
        return c;
    }
    switch (to) {
    case LetterCase::Lower: return upper ? other : c;
    case LetterCase::Upper: return upper ? c : other;
    case LetterCase::Toggle: return other;
    }
    return c;
}

} // namespace zandrel
