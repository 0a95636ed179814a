/*
 * Builds the text that replaces one match. ResolveTilde first puts the previous replacement in for
 * each bare ~, so its result is what ExpandReplacement should be given, which treats ~ as an
 * ordinary character. ExpandReplacement then walks the replacement once and sends its output
 * through a CaseWriter, which holds the pending case changes and stops the walk when the size
 * limit is reached.
 */
#include "cmdline/Replacement.h"

namespace zandrel::cmdline {

// Upper and lower case lie a fixed distance apart in these blocks: 0x20, or 0x50 for Cyrillic
// 0x450 to 0x45F. The division sign (0xF7) and final sigma (0x3C2) sit inside the ranges but have
// no partner at that distance, so they stay as they are.
char16_t ToUpper(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

char16_t ToLower(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return static_cast<char16_t>(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
    return c;
}

std::u16string ResolveTilde(std::u16string_view replacement, std::u16string_view previous) {
    std::u16string out;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char16_t c = replacement[i];
        // An escaped pair is copied whole, backslash included, so \~ survives here and becomes a
        // plain ~ in ExpandReplacement.
        if (c == u'\\' && i + 1 < replacement.size()) {
            out.push_back(c);
            out.push_back(replacement[++i]);
        } else if (c == u'~') {
            out += previous;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

namespace {

// Appends units with the case changes in force.
class CaseWriter {
public:
    CaseWriter(std::u16string& out, std::size_t maxUnits) : out_(out), max_(maxUnits) {}

    bool Put(char16_t c) {
        if (out_.size() >= max_) return false;
        if (once_ != 0) {
            c = once_ == u'u' ? ToUpper(c) : ToLower(c);
            once_ = 0;
        } else if (lasting_ != 0) {
            c = lasting_ == u'U' ? ToUpper(c) : ToLower(c);
        }
        out_.push_back(c);
        return true;
    }
    bool PutRaw(std::u16string_view s) {
        if (out_.size() + s.size() > max_) return false;
        out_ += s;
        return true;
    }
    bool Put(std::u16string_view s) {
        if (once_ == 0 && lasting_ == 0) return PutRaw(s);
        for (char16_t c : s)
            if (!Put(c)) return false;
        return true;
    }
    void Once(char16_t k) { once_ = k; }
    void Lasting(char16_t k) { lasting_ = k; }

private:
    std::u16string& out_;
    std::size_t max_;
    char16_t once_ = 0;    // u or l: the next character only
    char16_t lasting_ = 0; // U or L: until \e or \E
};

} // namespace

bool ExpandReplacement(std::u16string_view replacement, std::u16string_view line, const PatternMatch& match,
                       std::u16string& out, std::size_t maxUnits) {
    CaseWriter w(out, maxUnits);
    auto group = [&](std::size_t g) {
        if (match.begin[g] == PatternMatch::npos || match.end[g] > line.size() ||
            match.begin[g] > match.end[g])
            return true;
        return w.Put(line.substr(match.begin[g], match.end[g] - match.begin[g]));
    };
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char16_t c = replacement[i];
        bool ok = true;
        if (c == u'&') {
            ok = group(0);
        } else if (c == u'\\' && i + 1 < replacement.size()) {
            const char16_t n = replacement[++i];
            switch (n) {
            case u'0':
            case u'1':
            case u'2':
            case u'3':
            case u'4':
            case u'5':
            case u'6':
            case u'7':
            case u'8':
            case u'9': ok = group(n - u'0'); break;
            case u'u':
            case u'l': w.Once(n); break;
            case u'U':
            case u'L': w.Lasting(n); break;
            case u'e':
            case u'E':
                w.Lasting(0);
                w.Once(0);
                break;
            case u'r':
            case u'n': ok = w.PutRaw(u"\r\n"); break;
            case u't': ok = w.Put(u'\t'); break;
            default: ok = w.Put(n); break; // \& \~ \\ and an escaped delimiter
            }
        } else if (c == u'\r' || c == u'\n') {
            ok = w.PutRaw(u"\r\n");
            // A CR LF pair in the replacement is one line break, so its LF is skipped.
            if (c == u'\r' && i + 1 < replacement.size() && replacement[i + 1] == u'\n') ++i;
        } else {
            ok = w.Put(c);
        }
        if (!ok) return false;
    }
    return true;
}

} // namespace zandrel::cmdline
