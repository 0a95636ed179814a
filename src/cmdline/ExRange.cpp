#include "cmdline/ExRange.h"

namespace zandrel::cmdline {

namespace {

// Line numbers are held in this range while they are read, so a number of
// any length and any pile of offsets stays a number.
constexpr std::int64_t kHuge = std::int64_t{1} << 40;

std::int64_t Clamp(std::int64_t v) {
    return v > kHuge ? kHuge : v < -kHuge ? -kHuge : v;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::int64_t ReadNumber(std::u16string_view text, std::size_t& pos) {
    std::int64_t v = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        v = Clamp(v * 10 + (text[pos++] - u'0'));
    return v;
}

const char16_t kInvalidRange[] = u"E16: Invalid range";

// kNone means no address stood here and no error was set, so the caller picks its own default.
enum class Read { kNone, kOk, kError };

// One address with its offsets; `current` is the line ',' and ';' count from.
Read ReadAddress(std::u16string_view text, std::size_t& pos, const AddressContext& c, std::int64_t current,
                 std::int64_t& line, std::u16string& error) {
    bool any = false;
    line = current;
    if (pos < text.size()) {
        const char16_t ch = text[pos];
        if (IsDigit(ch)) {
            line = ReadNumber(text, pos);
            any = true;
        } else if (ch == u'.') {
            ++pos;
            any = true;
        } else if (ch == u'$') {
            line = c.lineCount;
            ++pos;
            any = true;
        } else if (ch == u'\'') {
            if (pos + 1 >= text.size()) {
                error = u"E20: Mark not set";
                return Read::kError;
            }
            const char16_t mark = text[pos + 1];
            pos += 2;
            const bool visual = mark == u'<' || mark == u'>';
            line = visual ? (mark == u'<' ? c.visualFirst : c.visualLast) : c.markLine ? c.markLine(mark) : 0;
            if ((visual && !c.hasVisual) || line <= 0) {
                error = u"E20: Mark not set";
                return Read::kError;
            }
            any = true;
        }
    }
    // Searches, alone or after an address, may follow one another ($?foo?,
    // /bar//foo/: the first foo after the first bar), each from the line
    // the one before found.
    while (pos < text.size() && (text[pos] == u'/' || text[pos] == u'?')) {
        const char16_t d = text[pos];
        const std::size_t start = pos + 1;
        const std::size_t end = PatternEnd(text, start, d);
        pos = end < text.size() ? end + 1 : end;
        const std::u16string pattern(text.substr(start, end - start));
        if (!c.findLine) {
            error = u"E486: Pattern not found: " + pattern;
            return Read::kError;
        }
        const std::int64_t found = c.findLine(pattern, line, d == u'/', error);
        if (found < 0) return Read::kError;
        if (found == 0) {
            error = u"E486: Pattern not found: " + pattern;
            return Read::kError;
        }
        line = found;
        any = true;
    }
    // Offsets: +N, -N, a lone + or - (one line), and a number straight
    // after an address (".5" is ".+5").
    for (;;) {
        std::size_t p = pos;
        while (p < text.size() && IsBlank(text[p]))
            ++p;
        if (p < text.size() && (text[p] == u'+' || text[p] == u'-')) {
            const bool minus = text[p] == u'-';
            pos = p + 1;
            std::int64_t n = 1;
            if (pos < text.size() && IsDigit(text[pos])) n = ReadNumber(text, pos);
            line = Clamp(minus ? line - n : line + n);
            any = true;
        } else if (any && pos < text.size() && IsDigit(text[pos])) {
            line = Clamp(line + ReadNumber(text, pos));
        } else {
            break;
        }
    }
    return any ? Read::kOk : Read::kNone;
}

} // namespace

std::size_t PatternEnd(std::u16string_view text, std::size_t pos, char16_t delimiter) {
    while (pos < text.size() && text[pos] != delimiter)
        pos += (text[pos] == u'\\' && pos + 1 < text.size()) ? 2 : 1;
    return pos < text.size() ? pos : text.size();
}

bool ParseAddress(std::u16string_view text, std::size_t& pos, const AddressContext& context,
                  std::int64_t& line, std::u16string& error) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const Read r = ReadAddress(text, pos, context, context.caretLine, line, error);
    if (r != Read::kOk) return false;
    if (line < 0 || line > context.lineCount) {
        error = kInvalidRange;
        return false;
    }
    return true;
}

ParsedRange ParseRange(std::u16string_view text, const AddressContext& c) {
    ParsedRange r;
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == u':' || IsBlank(text[pos])))
        ++pos;
    std::int64_t current = c.caretLine;
    std::int64_t first = current, last = current;
    if (pos < text.size() && text[pos] == u'%') {
        ++pos;
        first = 1;
        last = c.lineCount;
        r.addresses = 2;
        // "%" may still take offsets and more addresses after a separator.
    } else {
        std::int64_t line = 0;
        const Read rd = ReadAddress(text, pos, c, current, line, r.error);
        if (rd == Read::kError) return r;
        if (rd == Read::kOk) {
            first = last = line;
            r.addresses = 1;
        }
    }
    for (;;) {
        std::size_t p = pos;
        while (p < text.size() && IsBlank(text[p]))
            ++p;
        if (p >= text.size() || (text[p] != u',' && text[p] != u';')) break;
        const bool semicolon = text[p] == u';';
        pos = p + 1;
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (r.addresses == 0) r.addresses = 1; // ",5": the first address is the current line
        if (semicolon) {
            if (last < 0 || last > c.lineCount) {
                r.error = kInvalidRange;
                return r;
            }
            current = last;
        }
        std::int64_t line = 0;
        const Read rd = ReadAddress(text, pos, c, current, line, r.error);
        if (rd == Read::kError) return r;
        first = last;
        last = rd == Read::kOk ? line : current;
        r.addresses = 2;
    }
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    r.end = pos;
    if (first < 0 || last < 0 || first > c.lineCount || last > c.lineCount) {
        r.error = kInvalidRange;
        return r;
    }
    if (first > last) {
        std::swap(first, last);
        r.swapped = true;
    }
    r.first = first;
    r.last = last;
    return r;
}

} // namespace zandrel::cmdline
