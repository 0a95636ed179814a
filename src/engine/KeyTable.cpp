/*
 * Turns a virtual key and its modifiers into a key code through a table of 256 rows. A fixed US
 * table is built once, and a caller's own table can then be refreshed in place from the platform's
 * layout. Lookup tells two kinds of row apart by the plain code alone: a key that types nothing
 * holds its own number in the high byte, while a character key holds the character.
 */
#include "engine/KeyTable.h"

#include "engine/Platform.h"

namespace zandrel {
namespace {

// Rows not set here stay all zero, so they give no key.
KeyTable MakeStoredTable() {
    KeyTable t{};
    auto set = [&t](unsigned vk, KeyCode plain, KeyCode shift, KeyCode ctrl) {
        t[vk] = KeyTableRow{plain, shift, ctrl};
    };
    // Keys that type nothing carry their own code.
    for (unsigned vk : {0x08u, 0x09u, 0x23u, 0x24u, 0x25u, 0x26u, 0x27u, 0x28u, 0x2Du, 0x2Eu, 0x72u, 0xE5u})
        set(vk, static_cast<KeyCode>(vk << 8), 0, 0);
    set(0x0D, 0x0D, 0x0D, 0);
    set(0x1B, 0x1B, 0x1B, 0);
    set(0x20, 0x20, 0x20, 0);
    static constexpr KeyCode kShiftedDigits[10] = {0x29, 0x21, 0x40, 0x23, 0x24,
                                                   0x25, 0x5E, 0x26, 0x2A, 0x28};
    for (unsigned i = 0; i < 10; ++i) {
        set(0x30 + i, static_cast<KeyCode>(0x30 + i), kShiftedDigits[i], 0);
        set(0x60 + i, static_cast<KeyCode>(0x30 + i), static_cast<KeyCode>(0x30 + i), 0);
    }
    for (unsigned i = 0; i < 26; ++i) {
        const unsigned vk = 0x41 + i;
        // H, S, Y and Z get no Ctrl code; the other letters get their place in the alphabet, so D
        // (i = 3) gives 4.
        const bool noControl = vk == 0x48 || vk == 0x53 || vk == 0x59 || vk == 0x5A;
        set(vk, static_cast<KeyCode>(0x61 + i), static_cast<KeyCode>(0x41 + i),
            noControl ? KeyCode{0} : static_cast<KeyCode>(i + 1));
    }
    set(0x5B, 0x5B, 0x7B, 0x1B);
    set(0x5C, 0x5C, 0x7C, 0x1C);
    set(0x5D, 0x5D, 0x7D, 0x1D);
    set(0x5E, 0, 0, 0x1E);
    set(0x5F, 0, 0, 0x1F);
    set(0x6A, 0x2A, 0x2A, 0);
    set(0x6B, 0x2B, 0x2B, 0);
    set(0x6D, 0x2D, 0x2D, 0);
    set(0x6E, 0x2E, 0x2E, 0);
    set(0x6F, 0x2F, 0x2F, 0);
    set(0xBA, 0x3B, 0x3A, 0);
    set(0xBB, 0x3D, 0x2B, 0);
    set(0xBC, 0x2C, 0x3C, 0);
    set(0xBD, 0x2D, 0x5F, 0);
    set(0xBE, 0x2E, 0x3E, 0);
    set(0xBF, 0x2F, 0x3F, 0);
    set(0xC0, 0x60, 0x7E, 0);
    set(0xDB, 0x5B, 0x7B, 0x1B);
    set(0xDC, 0x5C, 0x7C, 0);
    set(0xDE, 0x27, 0x22, 0);
    return t;
}

} // namespace

const KeyTable& StoredKeyTable() {
    static const KeyTable stored = MakeStoredTable();
    return stored;
}

bool IsNonCharacterKey(KeyCode code) {
    const unsigned vk = code >> 8;
    // Reads the stored table, so a layout refresh can't change the answer. 0x2600 passes, as row
    // 0x26 holds it; 0x0041 fails, having no high byte.
    return vk != 0 && (code & 0xFC) == 0 && StoredKeyTable()[vk].plain == static_cast<KeyCode>(code & 0xFF00);
}

void RebuildKeyTable(KeyTable& table, Platform* platform) {
    if (!platform) return;
    for (unsigned ch = 0; ch < 255; ++ch) {
        // The low byte is the virtual key, the high byte the modifiers: 0x0141 for 'A' puts 0x41
        // in the Shift column of row 0x41. Slots that no character answers for keep their old
        // codes.
        const std::uint16_t answer = platform->KeyForCharacter(static_cast<char16_t>(ch));
        const unsigned vk = answer & 0xFF;
        const unsigned state = answer >> 8;
        KeyTableRow& row = table[vk];
        switch (state) {
        case 0: row.plain = static_cast<KeyCode>(ch); break;
        case 1: row.shift = static_cast<KeyCode>(ch); break;
        case 2: row.ctrl = static_cast<KeyCode>(ch); break;
        default: break; // Shift+Ctrl, Alt, and "no key" store nothing
        }
    }
}

KeyCode KeyCodeFor(const KeyTable& table, unsigned vk, bool shift, bool ctrl) {
    // Virtual key 0 is what an unmapped scan code gives; its row would read as
    // a non-character row whose Shift code is Ctrl+A, so it yields no key.
    if (vk == 0 || vk > 0xFF) return 0;
    const KeyTableRow& row = table[vk];
    // Here both modifiers may combine, as bits added to the code; a character row has no column
    // for the pair and gives 0.
    if (row.plain == static_cast<KeyCode>(vk << 8)) {
        KeyCode code = row.plain;
        if (shift) code |= key::ShiftBit;
        if (ctrl) code |= key::CtrlBit;
        return code;
    }
    if (shift && ctrl) return 0;
    if (shift) return row.shift;
    if (ctrl) return row.ctrl;
    return row.plain;
}

bool IsOperatorKey(KeyCode k) {
    return k == 0 || k == '<' || k == '>' || k == 'c' || k == 'd' || k == 'y';
}

} // namespace zandrel
