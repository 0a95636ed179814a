/*
 * Turns key scripts such as "dw<Esc>" into key strokes for a US keyboard, and converts text
 * between UTF-8 and UTF-16. A table-driven lookup gives the virtual key and Shift state for a
 * printable character; UsKeyForCharacter packs that answer into one number and adds the control
 * characters, while ParseKeys uses it for plain characters and for one-character names in angle
 * brackets. ParseKeys builds its error texts with ToUtf8. The functions share no changing state,
 * since their static tables are only read.
 */
#include "KeyNotation.h"

#include <cctype>
#include <map>

namespace hostsim {

namespace {

struct UsKey {
    unsigned char vk;
    bool shift;
};

// Fills `out` and returns true when a US keyboard types `ch` with or without Shift; otherwise
// `out` stays as it was.
bool UsPrintable(char16_t ch, UsKey& out) {
    if (ch >= u'a' && ch <= u'z') { out = {static_cast<unsigned char>('A' + (ch - u'a')), false}; return true; }
    if (ch >= u'A' && ch <= u'Z') { out = {static_cast<unsigned char>(ch), true}; return true; }
    if (ch >= u'0' && ch <= u'9') { out = {static_cast<unsigned char>(ch), false}; return true; }
    // The position in this string is the digit that shares the key: '%' is at index 5, so it
    // becomes Shift with '5'.
    static const std::u16string kShiftedDigits = u")!@#$%^&*(";
    const auto d = kShiftedDigits.find(ch);
    if (d != std::u16string::npos) { out = {static_cast<unsigned char>('0' + d), true}; return true; }
    static const struct { char16_t plain, shifted; unsigned char vk; } kPunct[] = {
        {u';', u':', 0xBA}, {u'=', u'+', 0xBB}, {u',', u'<', 0xBC}, {u'-', u'_', 0xBD},
        {u'.', u'>', 0xBE}, {u'/', u'?', 0xBF}, {u'`', u'~', 0xC0}, {u'[', u'{', 0xDB},
        {u'\\', u'|', 0xDC}, {u']', u'}', 0xDD}, {u'\'', u'"', 0xDE}};
    for (const auto& p : kPunct) {
        if (ch == p.plain) { out = {p.vk, false}; return true; }
        if (ch == p.shifted) { out = {p.vk, true}; return true; }
    }
    if (ch == u' ') { out = {0x20, false}; return true; }
    return false;
}

std::u16string Lower(const std::u16string& s) {
    std::u16string r = s;
    // Only ASCII is folded, because std::tolower is defined just for unsigned char values and EOF;
    // other units pass through unchanged.
    for (char16_t& c : r) if (c < 0x80) c = static_cast<char16_t>(std::tolower(c));
    return r;
}

} // namespace

// The low byte of the result is the virtual key, 0x100 adds Shift and 0x200 adds Ctrl; 0xFFFF
// means that no key was found. 'A' gives 0x0141.
unsigned short UsKeyForCharacter(char16_t ch) {
    UsKey k{};
    if (UsPrintable(ch, k)) return static_cast<unsigned short>(k.vk | (k.shift ? 0x100 : 0));
    // These cases must come before the Ctrl+letter range below, which also covers 8, 9, 10 and 13:
    // Tab would otherwise come out as Ctrl+I, 0x0249, and not as its own key.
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
    // Control characters 1 to 26 are Ctrl with A to Z: 3 gives 0x0243, Ctrl+C.
    if (ch >= 1 && ch <= 26) return static_cast<unsigned short>(0x0200 | ('A' + ch - 1));
    return 0xFFFF;
}

bool ParseKeys(const std::u16string& keys, std::vector<KeyStroke>& out, std::string* error) {
    // Looked up by the lowercased name, so a key added here must be spelled in lowercase. Entries
    // with a virtual key alone leave the other fields at their defaults.
    static const std::map<std::u16string, KeyStroke> kNamed = {
        {u"esc", {0x1B, false, false, false, 27}},   {u"cr", {0x0D, false, false, false, 13}},
        {u"enter", {0x0D, false, false, false, 13}}, {u"tab", {0x09, false, false, false, 9}},
        {u"bs", {0x08, false, false, false, 8}},     {u"space", {0x20, false, false, false, u' '}},
        {u"left", {0x25}},  {u"up", {0x26}},        {u"right", {0x27}},   {u"down", {0x28}},
        {u"home", {0x24}},  {u"end", {0x23}},       {u"pageup", {0x21}},  {u"pagedown", {0x22}},
        {u"ins", {0x2D}},   {u"insert", {0x2D}},    {u"del", {0x2E}},     {u"delete", {0x2E}},
        {u"lt", {0xBC, true, false, false, u'<'}},  {u"bar", {0xDC, true, false, false, u'|'}},
        {u"bslash", {0xDC, false, false, false, u'\\'}},
    };
    // Each unit of `keys` yields at most one stroke, so this room is enough.
    out.reserve(out.size() + keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const char16_t ch = keys[i];
        const std::size_t close = ch == u'<' ? keys.find(u'>', i + 1) : std::u16string::npos;
        // A '<' with no '>' after it, or with nothing between the two, is taken as a plain
        // character.
        if (close != std::u16string::npos && close > i + 1) {
            std::u16string name = keys.substr(i + 1, close - i - 1);
            bool shift = false, ctrl = false, alt = false;
            // Strips prefixes such as "C-" and "S-" in any order. At least one unit must remain
            // after the prefix, so "<C-->" is Ctrl with the '-' key. An unknown prefix stays in
            // the name, which then fails the lookup.
            while (name.size() > 2 && name[1] == u'-') {
                const char16_t m = static_cast<char16_t>(std::toupper(name[0] < 0x80 ? name[0] : 0));
                if (m == u'S') shift = true;
                else if (m == u'C') ctrl = true;
                else if (m == u'A') alt = true;
                else break;
                name = name.substr(2);
            }
            KeyStroke stroke;
            const std::u16string lower = Lower(name);
            if (const auto it = kNamed.find(lower); it != kNamed.end()) {
                stroke = it->second;
            } else if (lower.size() >= 2 && lower[0] == u'f' && lower.size() <= 3 &&
                       std::isdigit(lower[1]) && (lower.size() == 2 || std::isdigit(lower[2]))) {
                // The checks above leave one or two digits, so stoi cannot fail; F12 gives 0x70 +
                // 11 = 0x7B.
                const int n = std::stoi(std::string(lower.begin() + 1, lower.end()));
                stroke.virtualKey = static_cast<unsigned>(0x70 + n - 1);
            } else if (name.size() == 1) {
                UsKey k{};
                // With Ctrl the letter's case is dropped, so "<C-R>" and "<C-r>" are the same
                // stroke; Shift has to be asked for with "S-".
                const char16_t c = (ctrl && name[0] < 0x80) ? static_cast<char16_t>(std::tolower(name[0])) : name[0];
                if (!UsPrintable(c, k)) {
                    if (error) *error = "no US key for <" + ToUtf8(name) + ">";
                    // Strokes parsed before the failure remain in `out`.
                    return false;
                }
                stroke = KeyStroke{k.vk, k.shift, false, false, c};
            } else {
                if (error) *error = "unknown key <" + ToUtf8(name) + ">";
                return false;
            }
            // The key's own Shift is kept: "<C-lt>" still needs it to reach '<'.
            stroke.shift = stroke.shift || shift;
            stroke.ctrl = ctrl;
            stroke.alt = alt;
            if (ctrl || alt) stroke.character = 0;
            out.push_back(stroke);
            // The loop's own increment then steps past the '>'.
            i = close;
            continue;
        }
        UsKey k{};
        if (UsPrintable(ch, k))
            out.push_back(KeyStroke{k.vk, k.shift, false, false, ch});
        else if (ch == u'\n')
            out.push_back(KeyStroke{0x0D, false, false, false, 13});
        else
            out.push_back(KeyStroke{0, false, false, false, ch});
    }
    return true;
}

// Both conversions copy runs of ASCII, most of any document or key script,
// unit by unit into room made once, and encode only the rest one by one.
std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    // UTF-16 never needs more units than UTF-8 has bytes, as even a four-byte sequence makes just
    // two.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t ascii = i;
        while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
        if (ascii > i) {
            const std::size_t at = out.size();
            out.resize(at + (ascii - i));
            for (std::size_t k = i; k < ascii; ++k) out[at + (k - i)] = static_cast<char16_t>(s[k]);
            i = ascii;
            continue;
        }
        // The lead byte's high bits tell how many continuation bytes follow; a byte that fits no
        // pattern becomes U+FFFD by itself.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = 0;
        int extra = 0;
        if (c < 0x80) { cp = c; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else if ((c >> 3) == 30) { cp = c & 0x07; extra = 3; }
        else { cp = 0xFFFD; }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // Stops without consuming the offending byte, which is then decoded afresh: E2 41
            // gives U+FFFD and 'A'.
            if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) { cp = 0xFFFD; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        }
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::size_t ascii = i;
        while (ascii < s.size() && s[ascii] < 0x80) ++ascii;
        if (ascii > i) {
            const std::size_t at = out.size();
            out.resize(at + (ascii - i));
            for (std::size_t k = i; k < ascii; ++k) out[at + (k - i)] = static_cast<char>(s[k]);
            // One less than the run's end, because the for loop adds one.
            i = ascii - 1;
            continue;
        }
        unsigned cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            // The low surrogate has been used up with the high one, so it must not be encoded
            // again.
            ++i;
        }
        // The value's size picks one to four bytes, six bits in each continuation byte: U+20AC
        // becomes E2 82 AC.
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) { out.push_back(static_cast<char>(0xC0 | (cp >> 6))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
        else if (cp < 0x10000) { out.push_back(static_cast<char>(0xE0 | (cp >> 12))); out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
        else { out.push_back(static_cast<char>(0xF0 | (cp >> 18))); out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F))); out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
    }
    return out;
}

} // namespace hostsim
