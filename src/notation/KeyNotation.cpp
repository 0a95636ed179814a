/*
 * Translates vi key notation and single characters into keys of a US keyboard. Both public
 * functions rest on kUsLayout, a table filled at compile time and read through UsPrintable.
 * ParseKeyNotation walks the string from left to right: a name in angle brackets goes to NamedKey,
 * which strips the modifier prefixes and then tries the name table, the function keys and a single
 * character, in that order. What is not a name goes to PlainKey, and the keys are appended to the
 * caller's vector as they are read.
 */
#include "notation/KeyNotation.h"

#include <map>

namespace zandrel {

namespace {

struct UsKey {
    unsigned char vk;
    bool shift;
};

// The US key and Shift state that type each printable ASCII character
// (vk 0: none), worked out once.
struct UsLayout {
    UsKey keys[0x80] = {};
    constexpr UsLayout() {
        for (char c = 'a'; c <= 'z'; ++c)
            keys[static_cast<unsigned char>(c)] = {static_cast<unsigned char>('A' + (c - 'a')), false};
        for (char c = 'A'; c <= 'Z'; ++c)
            keys[static_cast<unsigned char>(c)] = {static_cast<unsigned char>(c), true};
        for (char c = '0'; c <= '9'; ++c)
            keys[static_cast<unsigned char>(c)] = {static_cast<unsigned char>(c), false};
        // The position in the string is the digit on the same key: ')' at 0 is Shift+0 and '(' at
        // 9 is Shift+9.
        const char shiftedDigits[] = ")!@#$%^&*(";
        for (int d = 0; d < 10; ++d)
            keys[static_cast<unsigned char>(shiftedDigits[d])] = {static_cast<unsigned char>('0' + d), true};
        const struct {
            char plain, shifted;
            unsigned char vk;
        } punct[] = {{';', ':', 0xBA},  {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD},
                     {'.', '>', 0xBE},  {'/', '?', 0xBF}, {'`', '~', 0xC0}, {'[', '{', 0xDB},
                     {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE}};
        for (const auto& p : punct) {
            keys[static_cast<unsigned char>(p.plain)] = {p.vk, false};
            keys[static_cast<unsigned char>(p.shifted)] = {p.vk, true};
        }
        keys[static_cast<unsigned char>(' ')] = {0x20, false};
    }
};
constexpr UsLayout kUsLayout;

bool UsPrintable(char16_t ch, UsKey& out) {
    // The range test has to come first, since `ch` indexes a table of 0x80 entries. `out` is left
    // as it was when there is no key.
    if (ch >= 0x80 || kUsLayout.keys[ch].vk == 0) return false;
    out = kUsLayout.keys[ch];
    return true;
}

char16_t LowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

std::u16string Lower(const std::u16string& s) {
    std::u16string r = s;
    for (char16_t& c : r)
        c = LowerAscii(c);
    return r;
}

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (const char16_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

const std::map<std::u16string, NotatedKey>& NamedKeys() {
    // Names are stored in lower case because NamedKey lowers the name before the lookup. Entries
    // with only a key code type no character; <lt> and <Bar> carry Shift because they sit on
    // shifted US keys.
    static const std::map<std::u16string, NotatedKey> kNamed = {
        {u"esc", {0x1B, false, false, false, 27}},
        {u"cr", {0x0D, false, false, false, 13}},
        {u"enter", {0x0D, false, false, false, 13}},
        {u"return", {0x0D, false, false, false, 13}},
        {u"nl", {0x0D, false, false, false, 13}},
        {u"tab", {0x09, false, false, false, 9}},
        {u"bs", {0x08, false, false, false, 8}},
        {u"space", {0x20, false, false, false, u' '}},
        {u"left", {0x25}},
        {u"up", {0x26}},
        {u"right", {0x27}},
        {u"down", {0x28}},
        {u"home", {0x24}},
        {u"end", {0x23}},
        {u"pageup", {0x21}},
        {u"pagedown", {0x22}},
        {u"ins", {0x2D}},
        {u"insert", {0x2D}},
        {u"del", {0x2E}},
        {u"delete", {0x2E}},
        {u"lt", {0xBC, true, false, false, u'<'}},
        {u"bar", {0xDC, true, false, false, u'|'}},
        {u"bslash", {0xDC, false, false, false, u'\\'}},
    };
    return kNamed;
}

// The key a <name> (without the angle brackets) stands for; false when the
// name is unknown.
bool NamedKey(std::u16string name, NotatedKey& stroke, std::string* error) {
    bool shift = false, ctrl = false, alt = false;
    // Asking for more than two characters leaves the last one as the key itself: "C--" loses "C-"
    // and ends as "-". An unknown prefix stops the loop and stays in the name, which then matches
    // nothing below.
    while (name.size() > 2 && name[1] == u'-') {
        const char16_t m = LowerAscii(name[0]);
        if (m == u's')
            shift = true;
        else if (m == u'c')
            ctrl = true;
        else if (m == u'a' || m == u'm')
            alt = true;
        else
            break;
        name = name.substr(2);
    }
    const std::u16string lower = Lower(name);
    if (const auto it = NamedKeys().find(lower); it != NamedKeys().end()) {
        stroke = it->second;
    } else if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == u'f' && lower[1] >= u'0' &&
               lower[1] <= u'9' && (lower.size() == 2 || (lower[2] >= u'0' && lower[2] <= u'9'))) {
        // <F5> gives 5 and <F12> gives 1 * 10 + 2; counted from 0x70 for F1, <F12> becomes 0x7B.
        const unsigned n = lower.size() == 2 ? lower[1] - u'0' : (lower[1] - u'0') * 10 + (lower[2] - u'0');
        if (n < 1 || n > 24) {
            if (error) *error = "unknown key <" + Narrow(name) + ">";
            return false;
        }
        stroke = NotatedKey{0x70 + n - 1};
    } else if (name.size() == 1) {
        UsKey k{};
        // With Ctrl the letter's case is dropped, so <C-R> and <C-r> are the same key without
        // Shift; <A-R> keeps the Shift its capital needs.
        const char16_t c = ctrl ? LowerAscii(name[0]) : name[0];
        if (!UsPrintable(c, k)) {
            if (error) *error = "no US key for <" + Narrow(name) + ">";
            return false;
        }
        stroke = NotatedKey{k.vk, k.shift, false, false, c};
    } else {
        if (error) *error = "unknown key <" + Narrow(name) + ">";
        return false;
    }
    stroke.shift = stroke.shift || shift;
    stroke.ctrl = ctrl;
    stroke.alt = alt;
    if (ctrl || alt) stroke.character = 0;
    return true;
}

NotatedKey PlainKey(char16_t ch) {
    UsKey k{};
    if (UsPrintable(ch, k)) return NotatedKey{k.vk, k.shift, false, false, ch};
    if (ch == u'\n') return NotatedKey{0x0D, false, false, false, 13};
    return NotatedKey{0, false, false, false, ch};
}

} // namespace

unsigned short UsKeyForCharacter(char16_t ch) {
    UsKey k{};
    if (UsPrintable(ch, k)) return static_cast<unsigned short>(k.vk | (k.shift ? 0x100 : 0));
    // 8, 9, 10 and 13 must be picked out before the Ctrl+letter range below: 8 would otherwise
    // come out as Ctrl+H instead of Backspace.
    switch (ch) {
    case 8: return 0x0008;
    case 9: return 0x0009;
    case 10: return 0x020D;
    case 13: return 0x000D;
    case 27: return 0x001B;
    case 28: return 0x02DC;
    case 29: return 0x02DD;
    case 30: return 0x0336;
    case 31: return 0x03BD;
    case 0: return 0x0332;
    default: break;
    }
    if (ch >= 1 && ch <= 26) return static_cast<unsigned short>(0x0200 | ('A' + ch - 1));
    return 0xFFFF;
}

bool ParseKeyNotation(const std::u16string& keys, std::vector<NotatedKey>& out, std::string* error,
                      bool unknownAsText) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char16_t ch = keys[i];
        const std::size_t close = ch == u'<' ? keys.find(u'>', i + 1) : std::u16string::npos;
        // An empty "<>" or a '<' with no '>' after it is no name and is read as plain characters.
        if (close != std::u16string::npos && close > i + 1) {
            NotatedKey stroke;
            if (NamedKey(keys.substr(i + 1, close - i - 1), stroke, unknownAsText ? nullptr : error)) {
                out.push_back(stroke);
                i = close;
                continue;
            }
            // On failure `out` still holds the keys read before the unknown name.
            if (!unknownAsText) return false;
        }
        // For an unknown name taken as text only the '<' is added here; reading goes on at the
        // next character, so "<<Esc>" gives '<' and then the Esc key.
        out.push_back(PlainKey(ch));
    }
    return true;
}

} // namespace zandrel
