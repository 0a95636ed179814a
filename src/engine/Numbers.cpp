// Ctrl+A and Ctrl+X under set vim: the count added to or taken from the
// number at or after the caret on its line, found, read and written again
// as Vim does with its default 'nrformats' (bin,hex): decimal with a '-'
// right before its digits, 0x hexadecimal keeping the case of its letters
// and its width, 0b binary keeping its width; leading zeros make no octal
// number. Numbers are 64 bits without sign: a longer one reads as the
// largest, and a decimal that passes 0 or the largest turns its sign as in
// Vim. The number's text is replaced by one host edit (it is selected and
// the new text inserted over it), so one undo step takes it back.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/EmulationVI.h"
#include "engine/Handlers.h"

namespace zandrel {

using namespace host;

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
bool IsBinaryDigit(char16_t c) {
    return c == u'0' || c == u'1';
}
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
unsigned DigitValue(char16_t c) {
    if (IsDigit(c)) return c - u'0';
    return (c | 0x20u) - u'a' + 10u;
}

// A line's text read as Vim reads it: 0 past its end.
class LineChars {
public:
    explicit LineChars(const std::u16string& text) : text_(text) {}
    char16_t operator[](std::size_t i) const { return i < text_.size() ? text_[i] : u'\0'; }

private:
    const std::u16string& text_;
};

// Where the number the caret is on or before starts (at its first digit,
// or at the 0 of 0x and 0b); false when the line has no digit from there.
bool FindNumber(const LineChars& ptr, std::size_t caret, std::size_t& col) {
    col = caret;
    while (col > 0 && IsBinaryDigit(ptr[col]))
        --col;
    while (col > 0 && IsHexDigit(ptr[col]))
        --col;
    auto prefixAt = [&](std::size_t c, char16_t lower, bool (*digit)(char16_t)) {
        return c > 0 && (ptr[c] | 0x20) == lower && ptr[c - 1] == u'0' && digit(ptr[c + 1]);
    };
    // Hexadecimal digits that run back over a b, or a 0b inside them: read
    // again as decimal digits.
    if (!prefixAt(col, u'x', IsHexDigit)) {
        col = caret;
        while (col > 0 && IsDigit(ptr[col]))
            --col;
    }
    if (prefixAt(col, u'x', IsHexDigit) || prefixAt(col, u'b', IsBinaryDigit)) {
        --col;
    } else {
        col = caret;
        while (ptr[col] != 0 && !IsDigit(ptr[col]))
            ++col;
        while (col > 0 && IsDigit(ptr[col - 1]))
            --col;
    }
    return IsDigit(ptr[col]);
}

// The number's digits after the caret has found it, as Vim's str2nr reads
// them: its prefix (x, X, b, B or 0 for decimal), its value (the largest
// for a longer one) and the units it takes, at most `most` (0: any).
struct ReadNumber {
    char16_t prefix = 0;
    std::uint64_t value = 0;
    std::size_t length = 0;
};

ReadNumber ReadDigits(const LineChars& ptr, std::size_t col, std::size_t most) {
    ReadNumber r;
    std::size_t i = col;
    const bool fits2 = most == 0 || most > 2;
    if (ptr[i] == u'0' && (ptr[i + 1] | 0x20) == u'x' && IsHexDigit(ptr[i + 2]) && fits2) {
        r.prefix = ptr[i + 1];
        i += 2;
    } else if (ptr[i] == u'0' && (ptr[i + 1] | 0x20) == u'b' && IsBinaryDigit(ptr[i + 2]) && fits2) {
        r.prefix = ptr[i + 1];
        i += 2;
    }
    const unsigned base = r.prefix == 0 ? 10 : (r.prefix | 0x20) == u'x' ? 16 : 2;
    bool (*digit)(char16_t) = base == 10 ? IsDigit : base == 16 ? IsHexDigit : IsBinaryDigit;
    while (digit(ptr[i]) && (most == 0 || i - col < most)) {
        const unsigned d = DigitValue(ptr[i]);
        if (r.value <= (UINT64_MAX - d) / base)
            r.value = r.value * base + d;
        else
            r.value = UINT64_MAX;
        ++i;
    }
    r.length = i - col;
    return r;
}

std::u16string DigitsOf(std::uint64_t n, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::u16string out;
    do {
        out.push_back(static_cast<char16_t>(digits[n % base]));
        n /= base;
    } while (n != 0);
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

bool NumberChange(const std::u16string& line, std::size_t from, std::size_t length, bool visual,
                  std::uint64_t amount, bool subtract, NumberEdit& edit) {
    const LineChars ptr(line);
    std::size_t col = from;
    if (visual) {
        // The first digit inside the selected part of the line.
        while (ptr[col] != 0 && length > 0 && !IsDigit(ptr[col])) {
            ++col;
            --length;
        }
        if (length == 0 || !IsDigit(ptr[col])) return false;
    } else if (!FindNumber(ptr, from, col)) {
        return false;
    }
    const char16_t firstDigit = ptr[col];
    // A '-' right before the digits makes a decimal negative (in VISUAL mode
    // when the selection holds it).
    bool negative = col > (visual ? from : 0) && ptr[col - 1] == u'-';
    const ReadNumber number = ReadDigits(ptr, col, visual ? length : 0);
    std::size_t start = col;
    if (number.prefix != 0) negative = false;
    if (negative) --start;

    std::uint64_t n = number.value;
    const std::uint64_t old = n;
    const bool down = subtract != negative;
    n = down ? n - amount : n + amount;
    if (number.prefix == 0) {
        // Past 0 or past the largest, a decimal turns its sign.
        if (down && n > old) {
            n = 1 + (n ^ UINT64_MAX);
            negative = !negative;
        } else if (!down && n < old) {
            n = n ^ UINT64_MAX;
            negative = !negative;
        }
        if (n == 0) negative = false;
    }
    // Hexadecimal letters keep the case of the number's last letter.
    bool upper = false;
    for (std::size_t i = col; i < col + number.length; ++i)
        if (IsLetter(ptr[i])) upper = ptr[i] <= u'Z';

    std::u16string text = negative ? u"-" : u"";
    std::size_t width = number.length;
    if (number.prefix != 0) {
        text += u'0';
        text += number.prefix;
        width -= 2;
    }
    const unsigned base = number.prefix == 0 ? 10 : (number.prefix | 0x20) == u'x' ? 16 : 2;
    const std::u16string digits = DigitsOf(n, base, upper);
    // A number written with leading zeros keeps its width.
    if (firstDigit == u'0' && digits.size() < width) text.append(width - digits.size(), u'0');
    text += digits;
    edit.start = start;
    edit.end = col + number.length;
    edit.text = std::move(text);
    return true;
}

void EmulationVI::AddToNumbers(std::uint32_t count, bool hasSelection, bool subtract, bool progressive) {
    if (!hasSelection || mode_ != ModeVisual) {
        const Position caret = GetCaret(port_, kTextPosition);
        std::u16string line;
        ReadLineText(port_, caret.line, line);
        line.resize(
            std::min(line.size(), static_cast<std::size_t>(std::max(GetLineLength(port_, caret.line), 0))));
        NumberEdit edit;
        if (!NumberChange(line, static_cast<std::size_t>(caret.column), 0, false, count, subtract, edit)) {
            CommandFailed();
            return;
        }
        ReplaceInLine(caret.line, edit);
        MoveCaretTo(port_, static_cast<std::int32_t>(edit.start + edit.text.size()) - 1, caret.line, false);
        return;
    }
    // Each selected line's first number; g Ctrl+A adds the count once more
    // on each line after one that changed.
    const Position s = GetSelectionStart(port_), e = GetSelectionEnd(port_);
    const bool lines = InVisualLines();
    const std::int32_t first = lines ? visualFirstLine() : s.line;
    const std::int32_t last = lines ? visualLastLine() : e.line;
    std::uint64_t amount = count;
    for (std::int32_t l = first; l <= last && !KeyStopped(); ++l) {
        std::u16string line;
        ReadLineText(port_, l, line);
        const auto length = static_cast<std::size_t>(std::max(GetLineLength(port_, l), 0));
        line.resize(std::min(line.size(), length));
        std::size_t from = 0, to = length;
        if (!lines && l == s.line) from = std::min(length, static_cast<std::size_t>(s.column));
        if (!lines && l == e.line) to = std::min(length, static_cast<std::size_t>(e.column));
        if (to <= from) continue;
        NumberEdit edit;
        if (!NumberChange(line, from, to - from, true, amount, subtract, edit)) continue;
        ReplaceInLine(l, edit);
        if (progressive) amount += count;
    }
    MoveCaretTo(port_, lines ? 0 : s.column, first, false);
}

void EmulationVI::ReplaceInLine(std::int32_t line, const NumberEdit& edit) {
    MoveCaretTo(port_, static_cast<std::int32_t>(edit.start), line, false);
    MoveCaretTo(port_, static_cast<std::int32_t>(edit.end), line, true);
    InsertText(port_, edit.text);
}

namespace steps {

// Ctrl+A and Ctrl+X (set vim): the step's argument says which.
void AddToNumber(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t subtract) {
    vi.AddToNumbers(count, hasSelection, subtract != 0, false);
}

} // namespace steps

namespace ops {

// g Ctrl+A and g Ctrl+X in VISUAL mode: the count, twice the count, ...
// down the selected lines.
bool AddToNumbersDownTheLines(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t count,
                              bool hasSelection) {
    if (!hasSelection || vi.mode() != ModeVisual) return false;
    vi.AddToNumbers(count, true, row.command != 0, true);
    return true;
}

} // namespace ops

} // namespace zandrel
