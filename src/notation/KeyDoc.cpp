/*
 * Spells key codes in the replay notation and builds reference rows from them. A code of 0x100 or
 * more carries a virtual key in its high byte and modifier bits in its low byte; a smaller one is
 * a character. KeyRow stores the notation beside the code it came from.
 */
#include "notation/KeyDoc.h"

#include <cstdio>

namespace zandrel {

namespace {

// The replay notation's name of a virtual key that types nothing.
const char* VirtualKeyName(unsigned vk) {
    switch (vk) {
    case 0x08: return "BS";
    case 0x09: return "Tab";
    case 0x0D: return "CR";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x21: return "PageUp";
    case 0x22: return "PageDown";
    case 0x23: return "End";
    case 0x24: return "Home";
    case 0x25: return "Left";
    case 0x26: return "Up";
    case 0x27: return "Right";
    case 0x28: return "Down";
    case 0x2D: return "Ins";
    case 0x2E: return "Del";
    default: return nullptr;
    }
}

std::u16string Widen(const char* s) {
    return std::u16string(s, s + std::char_traits<char>::length(s));
}

} // namespace

std::u16string KeyNotation(KeyCode code) {
    if (code >= 0x100) {
        const unsigned vk = code >> 8;
        std::u16string name = u"<";
        // Ctrl is written before Shift, so 0x2503 gives <C-S-Left>.
        if ((code & key::CtrlBit) != 0) name += u"C-";
        if ((code & key::ShiftBit) != 0) name += u"S-";
        char buffer[16];
        const char* named = VirtualKeyName(vk);
        if (!named && vk >= 0x70 && vk <= 0x7B) {
            // 0x72 - 0x6F gives F3. `named` points into `buffer` until the return, so `buffer` is
            // declared outside this branch.
            std::snprintf(buffer, sizeof buffer, "F%u", vk - 0x6F);
            named = buffer;
        } else if (!named) {
            std::snprintf(buffer, sizeof buffer, "key 0x%02X", vk);
            named = buffer;
        }
        return name + Widen(named) + u">";
    }
    // Must precede the Ctrl range below, which would turn 0x08, 0x09 and 0x0D into <C-h>, <C-i>
    // and <C-m>.
    switch (code) {
    case 0x08: return u"<BS>";
    case 0x09: return u"<Tab>";
    case 0x0D: return u"<CR>";
    case 0x1B: return u"<Esc>";
    case 0x20: return u"<Space>";
    case u'<': return u"<lt>";
    case u'|': return u"<bar>";
    case u'\\': return u"<Bslash>";
    default: break;
    }
    // 0x12 gives 'a' + 17, so <C-r>.
    if (code >= 0x01 && code <= 0x1A)
        return u"<C-" + std::u16string(1, static_cast<char16_t>(u'a' + code - 1)) + u">";
    return std::u16string(1, static_cast<char16_t>(code));
}

DocRow KeyRow(const char* table, KeyCode key, unsigned modes, const KeyDoc& doc, bool repeats) {
    DocRow row;
    // Keeps the pointer, not a copy: the name must outlive the row.
    row.table = table;
    row.keys.push_back(KeyNotation(key));
    row.codes.push_back(key);
    row.modes = modes;
    row.doc = doc;
    row.repeats = repeats;
    return row;
}

} // namespace zandrel
