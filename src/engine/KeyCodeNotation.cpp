// The key codes of a notation, for the key mappings: the engine's side of
// notation/KeyNotation.h (the replay tool needs only the parser).
#include <string>

#include "engine/KeyTable.h"
#include "notation/KeyNotation.h"

namespace zandrel {

namespace {

// Folds A to Z only, leaving other characters and the length unchanged.
std::u16string LowerAscii(const std::u16string& s) {
    std::u16string r = s;
    for (char16_t& c : r)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return r;
}

} // namespace

// Gives the single code the engine sees for a parsed key, or 0 when there is none, which
// KeyCodesFromNotation turns into an error. Keys with Alt have no code.
KeyCode KeyCodeForNotatedKey(const NotatedKey& key) {
    if (key.alt) return 0;
    if (key.virtualKey == 0) return key.character;
    const KeyTableRow& row = StoredKeyTable()[key.virtualKey & 0xFF];
    // A plain code equal to the virtual key shifted into the high byte marks a key that types no
    // character. Its low byte is free for modifier bits, so Shift and Ctrl can combine: virtual
    // key 0x25 gives 0x2500 plus the bits.
    if (row.plain == static_cast<KeyCode>(key.virtualKey << 8)) {
        KeyCode code = row.plain;
        if (key.shift) code |= key::ShiftBit;
        if (key.ctrl) code |= key::CtrlBit;
        return code;
    }
    // Character keys have one table entry for each single modifier, so both together have no code.
    if (key.ctrl && key.shift) return 0;
    if (key.ctrl) {
        if (row.ctrl != 0) return row.ctrl;
        // Ctrl with a letter gives the letter's control code even where the
        // stored table leaves it out (Ctrl+H, Ctrl+S, Ctrl+Y, Ctrl+Z).
        if (key.virtualKey >= 'A' && key.virtualKey <= 'Z')
            return static_cast<KeyCode>(key.virtualKey - 'A' + 1);
        return 0;
    }
    return key.shift ? row.shift : row.plain;
}

// On failure, codes keeps the keys converted before the bad one, so use it only when the result is
// true. error may be null.
bool KeyCodesFromNotation(const std::u16string& notation, const std::u16string& leader, std::u16string& codes,
                          std::string* error) {
    // <Leader> is replaced by the leader's keys before the rest is read.
    std::u16string text;
    static const std::u16string kLeader = u"<leader>";
    for (std::size_t i = 0; i < notation.size();) {
        // The match ignores case, and substr stops at the end of the text, so a short tail simply
        // compares unequal. The leader is inserted as notation and not scanned again: with leader
        // "," the text "<Leader>w" becomes ",w".
        if (notation[i] == u'<' && LowerAscii(notation.substr(i, kLeader.size())) == kLeader) {
            text += leader;
            i += kLeader.size();
        } else {
            text.push_back(notation[i++]);
        }
    }
    std::vector<NotatedKey> keys;
    ParseKeyNotation(text, keys, nullptr, true);
    codes.clear();
    for (const NotatedKey& k : keys) {
        const KeyCode code = KeyCodeForNotatedKey(k);
        if (code == 0) {
            if (error) *error = "a key the editor does not pass on";
            return false;
        }
        codes.push_back(static_cast<char16_t>(code));
    }
    return true;
}

std::u16string NotationForKeyCodes(const std::u16string& codes) {
    static const struct {
        KeyCode code;
        const char16_t* name;
    } kNames[] = {
        {key::Escape, u"<Esc>"},  {key::Enter, u"<CR>"},   {key::Space, u"<Space>"},  {u'<', u"<lt>"},
        {u'|', u"<Bar>"},         {key::Tab, u"<Tab>"},    {key::Backspace, u"<BS>"}, {key::Left, u"<Left>"},
        {key::Right, u"<Right>"}, {key::Up, u"<Up>"},      {key::Down, u"<Down>"},    {key::Home, u"<Home>"},
        {key::End, u"<End>"},     {key::Insert, u"<Ins>"}, {key::Delete, u"<Del>"},   {key::F3, u"<F3>"},
    };
    std::u16string out;
    for (const char16_t unit : codes) {
        const KeyCode code = unit;
        bool named = false;
        for (const auto& n : kNames) {
            const bool virtualKey = (n.code >> 8) != 0;
            // Masking the two modifier bits lets one entry match all variants of a key: 0x2503 is
            // looked up as 0x2500. Character codes must match exactly.
            if (virtualKey ? (code & ~KeyCode{3}) == n.code : code == n.code) {
                std::u16string name = n.name;
                // Both prefixes go in right after "<", Ctrl first, so a key with both reads
                // <S-C-Left>.
                if (virtualKey && (code & key::CtrlBit)) name.insert(1, u"C-");
                if (virtualKey && (code & key::ShiftBit)) name.insert(1, u"S-");
                out += name;
                named = true;
                break;
            }
        }
        if (named) continue;
        // Reached only by codes without a name above; 1 gives <C-a> and 26 gives <C-z>.
        if (code >= 1 && code <= 26) {
            out += u"<C-";
            out.push_back(static_cast<char16_t>(u'a' + code - 1));
            out += u">";
        } else if (code < 0x20 ||
                   ((code >> 8) != 0 && StoredKeyTable()[code >> 8].plain == (code & 0xFF00))) {
            // A key without a name of its own: its code in hexadecimal.
            static const char kHex[] = "0123456789ABCDEF";
            // Four digits, highest first: 0x001C gives <0x001C>.
            out += u"<0x";
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(static_cast<char16_t>(kHex[(code >> shift) & 0xF]));
            out += u">";
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

} // namespace zandrel
