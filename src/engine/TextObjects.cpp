// Text objects. Each finder walks outward from the caret over the document
// as the host reports it, one position at a time (a run of units it only
// passes, in one step along the line's text); a line end is a position of
// its own whose character is a line break (a blank), so objects that may span
// lines (brackets, paragraphs, sentences, tags) cross lines naturally, and
// the walk stops at the document's edges. Lines come from a store that reads
// each line from the host once while one object is looked for.
#include "engine/TextObjects.h"

#include "notation/KeyDoc.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace zandrel {

using namespace host;

namespace {

// --- the lines of one search ----------------------------------------------

// Lines read while one object is looked for, each read once. Past
// kMaxKeptUnits (a search across a huge document) the store starts afresh,
// trading a second read of a line for bounded memory.
class ObjectText {
public:
    explicit ObjectText(HostPort& port) : port_(port) {}

    // The line's length without its break; -1 when there is no such line.
    std::int32_t Length(std::int32_t line) { return Get(line).length; }
    // The unit at p; a line's end gives '\n' when a line follows, 0 at the
    // document's end and outside the document.
    char16_t At(const Position& p) {
        const Line& l = Get(p.line);
        if (l.length < 0 || p.column < 0 || p.column > l.length) return 0;
        if (p.column == l.length) return l.hasBreak ? u'\n' : u'\0';
        return l.buffer.data[static_cast<std::size_t>(p.column)];
    }
    // The position after p (a line's end is followed by the next line's
    // start); false at the document's end, and once the search has taken
    // kMaxSteps steps, so that no document makes a search run on.
    bool Next(Position& p) {
        if (++steps_ > kMaxSteps) return false;
        const std::int32_t length = Length(p.line);
        if (length < 0) return false;
        if (p.column < length) {
            ++p.column;
            return true;
        }
        if (!Get(p.line).hasBreak || Length(p.line + 1) < 0) return false;
        p = Position{0, p.line + 1};
        return true;
    }
    // The position before p; false at the document's start (or past
    // kMaxSteps steps).
    bool Prev(Position& p) {
        if (++steps_ > kMaxSteps) return false;
        if (p.column > 0) {
            --p.column;
            return true;
        }
        if (p.line <= 0) return false;
        const std::int32_t length = Length(p.line - 1);
        if (length < 0) return false;
        p = Position{length, p.line - 1};
        return true;
    }
    // How far a walk that only passes units goes inside p's line, the
    // units passed counted as steps. Forward: up to the first unit at or
    // after p that `stop` takes, at most to the line's last unit. Backward:
    // while the unit before is none that `stop` takes, at most to the
    // line's start. A sentence search passes most of what it reads, so it
    // passes it here in one step rather than through At and Next.
    template <typename Stop> std::int32_t PassForward(const Position& p, Stop stop) {
        const Line& l = Get(p.line);
        if (l.length < 0 || p.column < 0 || p.column >= l.length - 1) return p.column;
        const std::int64_t room = static_cast<std::int64_t>(kMaxSteps - std::min(steps_, kMaxSteps));
        const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(l.length - 1, p.column + room));
        const char16_t* units = l.buffer.data.get();
        const std::int32_t column =
            static_cast<std::int32_t>(std::find_if(units + p.column, units + last, stop) - units);
        steps_ += static_cast<std::uint64_t>(column - p.column);
        return column;
    }
    template <typename Stop> std::int32_t PassBackward(const Position& p, Stop stop) {
        const Line& l = Get(p.line);
        if (l.length < 0 || p.column <= 0 || p.column > l.length) return p.column;
        const std::int64_t room = static_cast<std::int64_t>(kMaxSteps - std::min(steps_, kMaxSteps));
        const auto first = static_cast<std::int32_t>(std::max<std::int64_t>(0, p.column - room));
        const char16_t* units = l.buffer.data.get();
        const auto from = std::make_reverse_iterator(units + p.column);
        const auto to = std::make_reverse_iterator(units + first);
        const std::int32_t column = p.column - static_cast<std::int32_t>(std::find_if(from, to, stop) - from);
        steps_ += static_cast<std::uint64_t>(p.column - column);
        return column;
    }
    // The double-quoted string on p's line that holds p, its quotes
    // included ([open, close]). The line's quotes pair up from its start; a
    // quote after a backslash, or written as a character ('"'), is none, and
    // a line with an odd number of quotes holds no strings.
    bool StringAround(const Position& p, std::int32_t& open, std::int32_t& close) {
        const std::vector<std::int32_t>& quotes = QuotesOf(p.line);
        const auto after = std::upper_bound(quotes.begin(), quotes.end(), p.column);
        const std::size_t index = static_cast<std::size_t>(after - quotes.begin());
        if (index == 0) return false;
        if (index % 2 == 1 && index < quotes.size()) {
            open = quotes[index - 1];
            close = quotes[index];
            return true;
        }
        if (index % 2 == 0 && quotes[index - 1] == p.column) {
            open = quotes[index - 2];
            close = quotes[index - 1];
            return true;
        }
        return false;
    }
    // Whether a line was not read because the key must end.
    bool stopped() const { return stopped_; }
    // A line that holds nothing but blanks (or nothing at all).
    bool IsBlankLine(std::int32_t line) {
        const Line& l = Get(line);
        for (std::int32_t i = 0; i < l.length; ++i) {
            const char16_t c = l.buffer.data[static_cast<std::size_t>(i)];
            if (c != u' ' && c != u'\t') return false;
        }
        return true;
    }

private:
    struct Line {
        LineBuffer buffer;
        std::int32_t length = -1;
        bool hasBreak = false;
    };
    static constexpr std::size_t kMaxKeptUnits = std::size_t{1} << 23;
    // Steps of one search at the most: a document of 64 million units walked
    // over, well beyond what a search of a real text takes.
    static constexpr std::uint64_t kMaxSteps = std::uint64_t{1} << 26;

    // The columns of the quotes of a line, found once.
    const std::vector<std::int32_t>& QuotesOf(std::int32_t line) {
        auto it = quotes_.find(line);
        if (it != quotes_.end()) return it->second;
        const Line& l = Get(line);
        std::vector<std::int32_t> found;
        const char16_t* units = l.buffer.data.get();
        bool escaped = false;
        for (std::int32_t i = 0; i < l.length; ++i) {
            const char16_t c = units[i];
            if (escaped) {
                escaped = false;
            } else if (c == u'\\') {
                escaped = true;
            } else if (c == u'"' &&
                       !(i > 0 && i + 1 < l.length && units[i - 1] == u'\'' && units[i + 1] == u'\'')) {
                found.push_back(i);
            }
        }
        if (found.size() % 2 != 0) found.clear();
        keptUnits_ += found.size() * 2;
        return quotes_.emplace(line, std::move(found)).first->second;
    }

    const Line& Get(std::int32_t line) {
        if (last_ && lastLine_ == line) return *last_;
        auto it = lines_.find(line);
        if (it == lines_.end() && KeyMustEnd(port_)) {
            // The key has used its host messages up (or the window is
            // gone): no more lines are read, and the search finds nothing.
            stopped_ = true;
            static const Line kNoLine;
            return kNoLine;
        }
        if (it == lines_.end()) {
            if (keptUnits_ > kMaxKeptUnits) {
                lines_.clear();
                quotes_.clear();
                keptUnits_ = 0;
            }
            Line l;
            if (line >= 0 && ReadLineInto(port_, line, l.buffer) > 0) {
                std::uint32_t n = l.buffer.units - 1; // without the terminating zero
                std::uint32_t breakUnits = 0;
                while (n > 0 && (l.buffer.data[n - 1] == u'\r' || l.buffer.data[n - 1] == u'\n')) {
                    --n;
                    ++breakUnits;
                }
                l.length = static_cast<std::int32_t>(std::min<std::uint32_t>(n, INT32_MAX));
                l.hasBreak = breakUnits > 0;
                keptUnits_ += l.buffer.units;
            }
            it = lines_.emplace(line, std::move(l)).first;
        }
        last_ = &it->second;
        lastLine_ = line;
        return *last_;
    }

    HostPort& port_;
    std::unordered_map<std::int32_t, Line> lines_;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> quotes_;
    std::size_t keptUnits_ = 0;
    const Line* last_ = nullptr;
    std::int32_t lastLine_ = 0;
    std::uint64_t steps_ = 0;
    bool stopped_ = false;
};

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool IsNotSpace(char16_t c) {
    return !IsSpace(c);
}

bool Before(const Position& a, const Position& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// --- words --------------------------------------------------------------------

// The word motions' classes: blanks, word characters, ASCII punctuation and
// every other unit; for big words every non-blank is one class.
int ClassOf(char16_t c, bool bigWord) {
    if (IsSpace(c)) return 0;
    if (bigWord) return 1;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')
        return 1;
    if (c >= 0x21 && c <= 0x7E) return 2;
    return 3;
}

// iw, aw, iW, aW. iw takes the run of one class at the caret (a run of
// blanks is a word of its own) and count − 1 runs after it; aw takes each
// word with the blanks after it, or, when the last word has none before its
// line's end, with the blanks before the first (not a line's indentation).
// A count that the caret's line does not fill goes on in the lines below: a
// line break joins the words around it without being a word itself, and an
// empty line is a word for iw (from the caret on one, with a count only).
// For aw, blanks that end a line, a next line's indentation, blank lines and
// an empty line make one gap, which goes on to the end of the next word
// below, or stops at the next empty line.
bool FindWord(ObjectText& text, const Position& caret, bool around, bool bigWord, std::uint32_t count,
              TextRange& range) {
    const std::int32_t first = caret.line;
    std::int32_t line = first;
    std::int32_t length = text.Length(line);
    if (length < 0 || (length == 0 && !around && count < 2)) return false;
    const std::int32_t at = std::clamp(caret.column, 0, std::max(length - 1, 0));
    auto cls = [&](std::int32_t i) { return ClassOf(text.At(Position{i, line}), bigWord); };
    // Runs of one class are passed in one step, not unit by unit through At:
    // a counted repeat of daw along a long word walks it on every pass.
    auto otherClass = [bigWord](int k) {
        return [bigWord, k](char16_t c) { return ClassOf(c, bigWord) != k; };
    };
    // The end of the run that starts at i.
    auto runEnd = [&](std::int32_t i) {
        if (i >= length) return i;
        const int k = cls(i);
        const std::int32_t last = text.PassForward(Position{i, line}, otherClass(k));
        return last + 1 == length && cls(last) == k ? length : last;
    };
    // At a line's end: on to the next line's start; false at the document's
    // end.
    auto nextLine = [&](std::int32_t& end) {
        const std::int32_t n = text.Length(line + 1);
        if (n < 0) return false;
        ++line;
        length = n;
        end = 0;
        return true;
    };
    // At a line's end, for aw: the gap goes on to the end of the next word
    // below, or stops at the start of an empty line; false when no word
    // follows.
    auto gapToNextWord = [&](std::int32_t& end) {
        for (std::int32_t l = line + 1;; ++l) {
            const std::int32_t n = text.Length(l);
            if (n < 0) return false;
            if (n > 0 && text.IsBlankLine(l)) continue;
            line = l;
            length = n;
            end = runEnd(cls(0) == 0 ? runEnd(0) : 0);
            return true;
        }
    };
    const bool onWord = length > 0 && cls(at) != 0;
    std::int32_t start = length == 0 ? 0 : text.PassBackward(Position{at, line}, otherClass(cls(at)));
    std::int32_t end = at;
    const std::uint32_t n = std::max<std::uint32_t>(count, 1);
    if (!around) {
        end = runEnd(at);
        for (std::uint32_t i = 1; i < n && (end < length || nextLine(end)); ++i)
            end = runEnd(end);
    } else {
        // One word from `end`: on blanks, the blanks and the word after
        // them; else the word and the blanks after it in its line.
        bool trailing = false;
        auto takeWord = [&]() {
            const bool onBlanks = length == 0 || cls(end) == 0;
            end = runEnd(end);
            if (onBlanks && end == length) {
                // A gap that stops at an empty line is the blanks after the
                // words before it.
                if (!gapToNextWord(end)) return false;
                trailing = length == 0;
                return true;
            }
            trailing = !onBlanks && end < length && cls(end) == 0;
            if (end < length && (onBlanks || trailing)) end = runEnd(end);
            return true;
        };
        if (!takeWord()) return false;
        for (std::uint32_t i = 1; i < n && (end < length || nextLine(end)); ++i)
            if (!takeWord()) break;
        if (onWord && !trailing) {
            const std::int32_t blanks = text.PassBackward(Position{start, first}, otherClass(0));
            if (blanks > 0) start = blanks;
        }
    }
    range = TextRange{Position{start, first}, Position{end, line}, false};
    return true;
}

// --- quotes ---------------------------------------------------------------

// i" a" i' a' i` a`: in the caret's line; a quote after a backslash is no
// quote. A caret on a quote takes the string it opens or closes, the quotes
// paired up from the line's start; elsewhere the caret stands between the
// quote before it and the quote after it (inside a string, or between two),
// and with no quote before it the first string after it is taken. a takes
// the blanks after the closing quote, or, when there are none, those before
// the opening one; a count of 2 or more with i takes the quotes without the
// blanks.
bool FindQuoted(ObjectText& text, const Position& caret, bool around, char16_t quote, std::uint32_t count,
                TextRange& range) {
    const std::int32_t line = caret.line;
    const std::int32_t length = text.Length(line);
    if (length <= 0) return false;
    const std::int32_t at = std::clamp(caret.column, 0, length - 1);
    std::vector<std::int32_t> quotes;
    bool escaped = false;
    for (std::int32_t i = 0; i < length; ++i) {
        const char16_t c = text.At(Position{i, line});
        if (escaped) {
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == quote) {
            quotes.push_back(i);
        }
    }
    const auto after = std::upper_bound(quotes.begin(), quotes.end(), at);
    const std::size_t next = static_cast<std::size_t>(after - quotes.begin());
    std::size_t first = 0; // the index of the opening quote
    if (next > 0 && quotes[next - 1] == at) {
        // On a quote: the pair from the line's start that it belongs to.
        first = (next - 1) & ~std::size_t{1};
    } else if (next > 0) {
        first = next - 1;
    } else {
        first = next;
    }
    if (first + 1 >= quotes.size()) return false;
    const std::int32_t open = quotes[first], close = quotes[first + 1];
    std::int32_t start = open + 1, end = close;
    if (around || count >= 2) {
        start = open;
        end = close + 1;
    }
    if (around) {
        std::int32_t blanksAfter = end;
        while (blanksAfter < length && IsSpace(text.At(Position{blanksAfter, line})))
            ++blanksAfter;
        if (blanksAfter > end) {
            end = blanksAfter;
        } else {
            while (start > 0 && IsSpace(text.At(Position{start - 1, line})))
                --start;
        }
    }
    range = TextRange{Position{start, line}, Position{end, line}, false};
    return true;
}

// --- brackets ---------------------------------------------------------------

// Where the brackets of one pair are looked for: outside strings, where a
// bracket inside "..." or written as a character ('(' or '\(') is none; or,
// for a caret inside a string, within that string only.
struct BracketScope {
    bool inString = false;
    std::int32_t line = 0;
    std::int32_t open = 0; // the string's quotes
    std::int32_t close = 0;

    bool Holds(const Position& p) const {
        return !inString || (p.line == line && p.column > open && p.column < close);
    }
};

// The string scope of a caret inside a string (or on one of its quotes).
bool StringScopeAt(ObjectText& text, const Position& caret, BracketScope& scope) {
    std::int32_t open = 0, close = 0;
    if (!text.StringAround(caret, open, close)) return false;
    scope = BracketScope{true, caret.line, open, close};
    return true;
}

bool IsCharacterBracket(ObjectText& text, const Position& p) {
    if (p.column < 1 || text.At(Position{p.column + 1, p.line}) != u'\'') return false;
    const char16_t before = text.At(Position{p.column - 1, p.line});
    return before == u'\'' ||
           (before == u'\\' && p.column >= 2 && text.At(Position{p.column - 2, p.line}) == u'\'');
}

// Whether the bracket at p is one of the pair's brackets in `scope`.
bool Counts(ObjectText& text, const BracketScope& scope, const Position& p) {
    if (scope.inString) return true;
    std::int32_t open = 0, close = 0;
    return !text.StringAround(p, open, close) && !IsCharacterBracket(text, p);
}

// Walks from p (inclusive) back to the open bracket that no close bracket
// between it and p answers, or on to the close bracket that answers an open
// one before p.
bool UnmatchedBracket(ObjectText& text, const BracketScope& scope, Position p, bool forward, char16_t open,
                      char16_t close, Position& found) {
    const char16_t wanted = forward ? close : open;
    const char16_t other = forward ? open : close;
    std::uint64_t depth = 0;
    for (;;) {
        if (!scope.Holds(p)) return false;
        const char16_t c = text.At(p);
        if ((c == other || c == wanted) && Counts(text, scope, p)) {
            if (c == other) {
                ++depth;
            } else if (depth == 0) {
                found = p;
                return true;
            } else {
                --depth;
            }
        }
        if (!(forward ? text.Next(p) : text.Prev(p))) return false;
    }
}
bool OpenBefore(ObjectText& text, const BracketScope& scope, Position p, char16_t open, char16_t close,
                Position& found) {
    return UnmatchedBracket(text, scope, p, false, open, close, found);
}
bool CloseAfter(ObjectText& text, const BracketScope& scope, Position p, char16_t open, char16_t close,
                Position& found) {
    return UnmatchedBracket(text, scope, p, true, open, close, found);
}

// The result of looking for the pair around a caret.
enum class Enclosure { Found, NoOpen, NoClose };

// The pair that encloses `at` in `scope` (a caret on a bracket is inside its
// pair): NoOpen when no open bracket before it is left unanswered.
Enclosure PairAround(ObjectText& text, const BracketScope& scope, const Position& at, char16_t open,
                     char16_t close, Position& o, Position& c) {
    const char16_t here = text.At(at);
    if (here == close && scope.Holds(at) && Counts(text, scope, at)) {
        c = at;
        Position before = at;
        if (!text.Prev(before) || !OpenBefore(text, scope, before, open, close, o)) return Enclosure::NoOpen;
        return Enclosure::Found;
    }
    if (!OpenBefore(text, scope, at, open, close, o)) return Enclosure::NoOpen;
    Position after = at;
    if (o == at && !text.Next(after)) return Enclosure::NoClose;
    return CloseAfter(text, scope, after, open, close, c) ? Enclosure::Found : Enclosure::NoClose;
}

// A caret inside no pair takes the pair after it: the first open bracket
// after the caret that no close bracket before it stands against, and then,
// for a count, the first one inside that pair, count − 1 times.
bool PairAfter(ObjectText& text, const BracketScope& scope, const Position& at, char16_t open, char16_t close,
               std::uint32_t count, Position& o, Position& c) {
    Position p = at;
    for (std::uint32_t level = 0; level < count; ++level) {
        std::uint64_t depth = 0;
        for (;;) {
            if (!text.Next(p)) return false;
            const char16_t u = text.At(p);
            if ((u != open && u != close) || !Counts(text, scope, p)) continue;
            if (u == close) {
                ++depth;
            } else if (depth == 0) {
                break;
            } else {
                --depth;
            }
        }
    }
    o = p;
    Position after = p;
    return text.Next(after) && CloseAfter(text, scope, after, open, close, c);
}

// Whether only blanks stand before column `column` of `line`.
bool OnlyBlanksBefore(ObjectText& text, std::int32_t line, std::int32_t column) {
    const std::int32_t first = text.PassForward(Position{0, line}, IsNotSpace);
    return first >= column || (first == text.Length(line) - 1 && IsSpace(text.At(Position{first, line})));
}

// i( a( and the other pairs: the count-th pair that encloses the caret, or,
// with the caret inside none, the pair after it. Brackets inside a string
// belong to no pair but one within that string. For { a caret in a line's
// indentation stands on its first non-blank. a takes the brackets; i what
// is between them: from the start of the next line when the open bracket
// ends its line, up to the end of the line before when the close one has
// only blanks before it, and the lines in between, whole, when both hold.
bool FindBracketed(ObjectText& text, const Position& caret, bool around, char16_t open, char16_t close,
                   std::uint32_t count, TextRange& range) {
    const std::int32_t length = text.Length(caret.line);
    if (length < 0) return false;
    Position at = caret;
    at.column = std::clamp(at.column, 0, length);
    if (open == u'{' && OnlyBlanksBefore(text, at.line, at.column + 1))
        at.column = std::min(text.PassForward(Position{0, at.line}, IsNotSpace), length);
    Position o{0, 0}, c{0, 0};
    BracketScope scope;
    BracketScope inString;
    Enclosure found = Enclosure::NoOpen;
    if (StringScopeAt(text, at, inString)) {
        found = PairAround(text, inString, at, open, close, o, c);
        if (found == Enclosure::Found) scope = inString;
    }
    if (found != Enclosure::Found) found = PairAround(text, scope, at, open, close, o, c);
    if (found == Enclosure::NoClose) return false;
    if (found == Enclosure::NoOpen) {
        if (!PairAfter(text, scope, at, open, close, count, o, c)) return false;
    } else {
        for (std::uint32_t level = 1; level < count; ++level) {
            Position before = o, after = c;
            if (!text.Prev(before) || !text.Next(after)) return false;
            if (!OpenBefore(text, scope, before, open, close, o) ||
                !CloseAfter(text, scope, after, open, close, c))
                return false;
        }
    }
    if (around) {
        Position end = c;
        ++end.column;
        range = TextRange{o, end, false};
        return true;
    }
    Position start = o;
    ++start.column;
    Position end = c;
    const bool openEndsLine = start.column == text.Length(o.line) && o.line < c.line;
    const bool closeStartsLine = c.line > o.line && OnlyBlanksBefore(text, c.line, c.column);
    if (openEndsLine) start = Position{0, o.line + 1};
    if (openEndsLine && closeStartsLine) {
        end = Position{0, c.line};
    } else if (closeStartsLine) {
        end = Position{std::max(text.Length(c.line - 1), 0), c.line - 1};
    }
    if (Before(end, start)) end = start;
    range = TextRange{start, end, openEndsLine && closeStartsLine && Before(start, end)};
    return true;
}

// --- paragraphs ---------------------------------------------------------------

// ip, ap: whole lines. A paragraph is a run of lines that are not blank; a
// run of blank lines counts as one for ip. ap takes the blank lines after
// the paragraph (or, when there are none, those before it); on blank lines it
// takes them and the paragraph after them.
bool FindParagraph(ObjectText& text, const Position& caret, bool around, std::uint32_t count,
                   TextRange& range) {
    if (text.Length(caret.line) < 0) return false;
    auto exists = [&](std::int32_t l) { return l >= 0 && text.Length(l) >= 0; };
    auto runEnd = [&](std::int32_t l) { // last line of the run that holds l
        const bool blank = text.IsBlankLine(l);
        while (exists(l + 1) && text.IsBlankLine(l + 1) == blank)
            ++l;
        return l;
    };
    const bool blank = text.IsBlankLine(caret.line);
    std::int32_t first = caret.line;
    while (exists(first - 1) && text.IsBlankLine(first - 1) == blank)
        --first;
    std::int32_t last = runEnd(caret.line);
    const std::uint32_t n = std::max<std::uint32_t>(count, 1);
    if (!around) {
        for (std::uint32_t i = 1; i < n && exists(last + 1); ++i)
            last = runEnd(last + 1);
    } else {
        bool trailingBlanks = false;
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i > 0) {
                if (!exists(last + 1)) break;
                last = runEnd(last + 1);
            }
            if (exists(last + 1)) {
                // The run after: blank lines after a paragraph, or the
                // paragraph after blank lines.
                trailingBlanks = !text.IsBlankLine(last);
                last = runEnd(last + 1);
            }
        }
        if (!blank && !trailingBlanks)
            while (exists(first - 1) && text.IsBlankLine(first - 1))
                --first;
    }
    Position end{0, last + 1};
    if (!exists(last + 1)) end = Position{text.Length(last), last};
    range = TextRange{Position{0, first}, end, true};
    return true;
}

// --- sentences --------------------------------------------------------------

bool IsCloser(char16_t c) {
    return c == u')' || c == u']' || c == u'"' || c == u'\'';
}
bool IsTerminator(char16_t c) {
    return c == u'.' || c == u'!' || c == u'?';
}

// The column after the spaces and tabs from p on in p's line, and the column
// where those before p start: passed at once, as a line of thousands of
// blanks would otherwise be looked at a unit at a time.
std::int32_t SpacesEnd(ObjectText& text, Position p) {
    p.column = text.PassForward(p, IsNotSpace);
    if (p.column < text.Length(p.line) && IsSpace(text.At(p))) ++p.column;
    return p.column;
}
std::int32_t SpacesStart(ObjectText& text, const Position& p) {
    return text.PassBackward(p, IsNotSpace);
}

// Whether p is on an empty line, where sentences stop (a paragraph's edge).
bool AtParagraphEdge(ObjectText& text, const Position& p) {
    return text.Length(p.line) == 0;
}

// Whether the text ends a sentence just before the blank at p: a '.', '!' or
// '?', perhaps followed by closing brackets and quotes.
bool EndsSentenceBefore(ObjectText& text, Position p) {
    if (!text.Prev(p)) return false;
    while (IsCloser(text.At(p)))
        if (!text.Prev(p)) return false;
    return IsTerminator(text.At(p));
}

// The start of the sentence that holds p (a non-blank).
Position SentenceStart(ObjectText& text, Position p) {
    for (;;) {
        // The non-blanks before p in its line are passed over at once.
        p.column = text.PassBackward(p, IsBlank);
        Position q = p;
        if (!text.Prev(q) || AtParagraphEdge(text, q)) return p;
        if (!IsBlank(text.At(q))) {
            p = q;
            continue;
        }
        // A run of blanks: the sentence starts after it when a sentence ends
        // before it.
        Position blankStart = q;
        blankStart.column = SpacesStart(text, blankStart);
        for (;;) {
            Position r = blankStart;
            if (!text.Prev(r) || AtParagraphEdge(text, r) || !IsBlank(text.At(r))) break;
            blankStart = r;
        }
        Position r = blankStart;
        if (!text.Prev(r) || AtParagraphEdge(text, r) || EndsSentenceBefore(text, blankStart)) return p;
        p = r;
    }
}

// The end (exclusive) of the sentence that holds p (a non-blank).
Position SentenceEnd(ObjectText& text, Position p) {
    for (;;) {
        // So are the units up to the line's next '.', '!' or '?'.
        p.column = text.PassForward(p, IsTerminator);
        if (IsTerminator(text.At(p))) {
            Position s = p;
            bool more = text.Next(s);
            while (more && IsCloser(text.At(s)))
                more = text.Next(s);
            if (!more || IsBlank(text.At(s)) || text.At(s) == 0) return s;
        }
        Position n = p;
        if (!text.Next(n) || AtParagraphEdge(text, n)) {
            ++p.column;
            return p;
        }
        if (text.At(n) == u'\n' || text.At(n) == 0) {
            // The line ends; the sentence goes on on the next line unless a
            // paragraph edge comes first.
            Position after = n;
            if (!text.Next(after) || AtParagraphEdge(text, after)) return n;
        }
        p = n;
    }
}

// is, as: a sentence ends at '.', '!' or '?' (closing brackets and quotes
// may follow) before a blank or a line's end; an empty line ends one too.
// The blanks between sentences count as one for is, also in a count. as takes the blanks
// after the sentence in its line, or, when there are none, those before it;
// on blanks it takes them and the sentence after.
bool FindSentence(ObjectText& text, const Position& caret, bool around, std::uint32_t count,
                  TextRange& range) {
    const std::int32_t length = text.Length(caret.line);
    if (length <= 0) return false;
    const std::int32_t line = caret.line;
    Position at{std::clamp(caret.column, 0, length - 1), line};
    // The first non-blank from p on, within the paragraph.
    auto nextNonBlank = [&](Position p, Position& found) {
        for (;;) {
            if (!IsBlank(text.At(p)) && text.At(p) != 0) {
                found = p;
                return true;
            }
            if (!text.Next(p) || AtParagraphEdge(text, p)) return false;
        }
    };
    Position start = at, end = at;
    const bool onBlank = IsSpace(text.At(at));
    if (onBlank) {
        // The blanks between two sentences, in the caret's line.
        start.column = SpacesStart(text, start);
        end.column = SpacesEnd(text, end);
        if (around && end.column < length) end = SentenceEnd(text, end);
    } else {
        start = SentenceStart(text, at);
        end = SentenceEnd(text, at);
    }
    const std::uint32_t n = std::max<std::uint32_t>(count, 1);
    for (std::uint32_t i = 1; i < n; ++i) {
        Position next{0, 0};
        const bool found = nextNonBlank(end, next);
        if (!around && IsBlank(text.At(end))) {
            // For is the blanks after a sentence (a line break among them)
            // are one; where no sentence follows, those left in the line.
            if (found) {
                end = next;
                continue;
            }
            end.column = SpacesEnd(text, end);
            break;
        }
        if (!found) break;
        end = SentenceEnd(text, next);
    }
    if (around && !onBlank) {
        const std::int32_t after = SpacesEnd(text, end);
        if (after > end.column) {
            end.column = after;
        } else {
            start.column = SpacesStart(text, start);
        }
    }
    range = TextRange{start, end, false};
    return true;
}

// --- tags -------------------------------------------------------------------

struct Tag {
    Position start; // its '<'
    Position end;   // after its '>'
    std::u16string name;
    bool closing = false;
    bool selfClosing = false;
};

bool IsNameChar(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c == u':' || c == u'.' || c > 0x7F;
}

// Reads the tag that starts at p ('<'): <name ...>, </name>, <name .../>.
// Comments, declarations and processing instructions are no tags. A tag
// reads at most kMaxTagUnits units, so a lone '<' does not read the document.
bool ReadTag(ObjectText& text, Position p, Tag& tag) {
    constexpr int kMaxTagUnits = 4096;
    tag = Tag{};
    tag.start = p;
    if (text.At(p) != u'<' || !text.Next(p)) return false;
    if (text.At(p) == u'/') {
        tag.closing = true;
        if (!text.Next(p)) return false;
    }
    while (IsNameChar(text.At(p))) {
        tag.name.push_back(text.At(p));
        if (!text.Next(p)) return false;
    }
    const char16_t first = tag.name.empty() ? u'\0' : tag.name[0];
    if (!((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z') || first == u'_' ||
          first > 0x7F))
        return false;
    char16_t quote = 0;
    char16_t previous = 0;
    for (int read = 0; read < kMaxTagUnits; ++read) {
        const char16_t c = text.At(p);
        if (c == 0) return false;
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'<') {
            return false;
        } else if (c == u'>') {
            tag.selfClosing = previous == u'/';
            if (!text.Next(p)) p.column++;
            tag.end = p;
            return true;
        }
        previous = c;
        if (!text.Next(p)) return false;
    }
    return false;
}

bool IsTagOpen(char16_t c) {
    return c == u'<';
}

// The tag before p (its '<' before p), walking back; false at the start.
// The units between one '<' and the next are passed in one step.
bool TagBefore(ObjectText& text, Position& p, Tag& tag) {
    for (;;) {
        p.column = text.PassBackward(p, IsTagOpen);
        if (!text.Prev(p)) return false;
        if (text.At(p) == u'<' && ReadTag(text, p, tag)) return true;
    }
}

// Tag names match whatever the case of their ASCII letters (<a> ... </A>).
char16_t FoldCase(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
bool SameName(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return FoldCase(x) == FoldCase(y);
           });
}

// The close tag of `name` after p that answers an open one before p.
bool CloseTagAfter(ObjectText& text, Position p, const std::u16string& name, Tag& found) {
    std::uint64_t depth = 0;
    for (;;) {
        Tag tag;
        p.column = text.PassForward(p, IsTagOpen);
        if (text.At(p) == u'<' && ReadTag(text, p, tag) && SameName(tag.name, name) && !tag.selfClosing) {
            if (!tag.closing) {
                ++depth;
            } else if (depth == 0) {
                found = tag;
                return true;
            } else {
                --depth;
            }
        }
        if (!text.Next(p)) return false;
    }
}

// The element that encloses the range [from, to): its open tag before `from`
// (an open tag whose own close tag lies before `from` encloses nothing) and
// the close tag after `to` that answers it. Elements with no close tag (a
// <br>, a lone <p>) are passed over.
bool EnclosingElement(ObjectText& text, Position from, Position to, Tag& open, Tag& close) {
    constexpr int kMaxCandidates = 64;
    std::vector<std::u16string> closed; // close tags met walking back
    Position p = from;
    int candidates = 0;
    Tag tag;
    while (TagBefore(text, p, tag)) {
        if (tag.selfClosing) continue;
        if (tag.closing) {
            closed.push_back(tag.name);
            continue;
        }
        if (!closed.empty() && SameName(closed.back(), tag.name)) {
            closed.pop_back();
            continue;
        }
        if (++candidates > kMaxCandidates) return false;
        if (CloseTagAfter(text, to, tag.name, close)) {
            open = tag;
            return true;
        }
    }
    return false;
}

// it, at: the count-th element that encloses the caret (a caret inside a tag
// belongs to that tag's element; one in a tag with no close tag, a <br>, to
// the element around it; one in a line's indentation stands on the line's
// first non-blank). at takes the tags; it what is between them.
bool FindTagged(ObjectText& text, const Position& caret, bool around, std::uint32_t count, TextRange& range) {
    const std::int32_t length = text.Length(caret.line);
    if (length < 0) return false;
    Position from = caret;
    if (OnlyBlanksBefore(text, caret.line, caret.column + 1)) {
        const std::int32_t first = text.PassForward(Position{0, caret.line}, IsNotSpace);
        if (first < length && !IsSpace(text.At(Position{first, caret.line}))) from.column = first;
    }
    Tag open, close, here;
    Position p = from;
    ++p.column;
    const bool inTag = TagBefore(text, p, here) && Before(from, here.end) && !here.selfClosing;
    if (inTag && !here.closing && CloseTagAfter(text, here.end, here.name, close)) {
        open = here;
    } else if (inTag && !here.closing) {
        if (!EnclosingElement(text, here.start, here.end, open, close)) return false;
    } else if (inTag) {
        // The open tag that this close tag answers.
        if (!EnclosingElement(text, here.start, here.start, open, close)) return false;
    } else if (!EnclosingElement(text, from, from, open, close)) {
        return false;
    }
    for (std::uint32_t level = 1; level < count; ++level)
        if (!EnclosingElement(text, open.start, close.end, open, close)) return false;
    range = around ? TextRange{open.start, close.end, false} : TextRange{open.end, close.start, false};
    return true;
}

// --- the table -------------------------------------------------------------

struct ObjectRow;
using ObjectFinder = bool (*)(ObjectText& text, const ObjectRow& row, const Position& caret, bool around,
                              std::uint32_t count, TextRange& range);

// One row of the text-object table: the key after i or a, its finder, and
// what the finder reads (the delimiters of brackets and quotes, big words).
struct ObjectRow {
    KeyCode key;
    ObjectFinder find;
    char16_t open;
    char16_t close;
    bool bigWord;
    KeyDoc doc; // what the key reference says of the object
};

bool Words(ObjectText& t, const ObjectRow& r, const Position& c, bool around, std::uint32_t n,
           TextRange& range) {
    return FindWord(t, c, around, r.bigWord, n, range);
}
bool Quoted(ObjectText& t, const ObjectRow& r, const Position& c, bool around, std::uint32_t n,
            TextRange& range) {
    return FindQuoted(t, c, around, r.open, n, range);
}
bool Bracketed(ObjectText& t, const ObjectRow& r, const Position& c, bool around, std::uint32_t n,
               TextRange& range) {
    return FindBracketed(t, c, around, r.open, r.close, n, range);
}
bool Paragraph(ObjectText& t, const ObjectRow&, const Position& c, bool around, std::uint32_t n,
               TextRange& range) {
    return FindParagraph(t, c, around, n, range);
}
bool Sentence(ObjectText& t, const ObjectRow&, const Position& c, bool around, std::uint32_t n,
              TextRange& range) {
    return FindSentence(t, c, around, n, range);
}
bool Tagged(ObjectText& t, const ObjectRow&, const Position& c, bool around, std::uint32_t n,
            TextRange& range) {
    return FindTagged(t, c, around, n, range);
}

// clang-format off
const ObjectRow kObjects[] = {
    {u'w', Words, 0, 0, false, {"a word (aw: and the blanks after it)", kDocCount}},
    {u'W', Words, 0, 0, true, {"a WORD of non-blanks (aW: and the blanks after it)", kDocCount}},
    {u's', Sentence, 0, 0, false, {"a sentence (as: and the blanks after it)", kDocCount}},
    {u'p', Paragraph, 0, 0, false,
     {"a paragraph, whole lines (ap: and the empty lines after it)", kDocCount}},
    {u'(', Bracketed, u'(', u')', false,
     {"a ( ) block, around the caret or after it (i: inside the brackets); a count: the count-th one out",
      kDocCount}},
    {u')', Bracketed, u'(', u')', false,
     {"a ( ) block, around the caret or after it (i: inside the brackets); a count: the count-th one out",
      kDocCount}},
    {u'b', Bracketed, u'(', u')', false,
     {"a ( ) block, around the caret or after it (i: inside the brackets); a count: the count-th one out",
      kDocCount}},
    {u'[', Bracketed, u'[', u']', false,
     {"a [ ] block, around the caret or after it (i: inside the brackets); a count: the count-th one out",
      kDocCount}},
    {u']', Bracketed, u'[', u']', false,
     {"a [ ] block, around the caret or after it (i: inside the brackets); a count: the count-th one out",
      kDocCount}},
    {u'{', Bracketed, u'{', u'}', false,
     {"a { } block, around the caret or after it (i: inside the braces); a count: the count-th one out",
      kDocCount}},
    {u'}', Bracketed, u'{', u'}', false,
     {"a { } block, around the caret or after it (i: inside the braces); a count: the count-th one out",
      kDocCount}},
    {u'B', Bracketed, u'{', u'}', false,
     {"a { } block, around the caret or after it (i: inside the braces); a count: the count-th one out",
      kDocCount}},
    {u'<', Bracketed, u'<', u'>', false,
     {"a < > block, around the caret or after it (i: inside the brackets); a count: the count-th one out",
      kDocCount}},
    {u'>', Bracketed, u'<', u'>', false,
     {"a < > block, around the caret or after it (i: inside the brackets); a count: the count-th one out",
      kDocCount}},
    {u'"', Quoted, u'"', u'"', false,
     {"a \"quoted\" string in the line (i: inside the quotes; a count of 2 takes them too)", kDocCount}},
    {u'\'', Quoted, u'\'', u'\'', false,
     {"a 'quoted' string in the line (i: inside the quotes; a count of 2 takes them too)", kDocCount}},
    {u'`', Quoted, u'`', u'`', false,
     {"a string in backquotes in the line (i: inside them; a count of 2 takes them too)", kDocCount}},
    {u't', Tagged, 0, 0, false,
     {"an XML/HTML element (i: between its tags); a count: the count-th one out", kDocCount}},
};
// clang-format on

const ObjectRow* ObjectFor(KeyCode key) {
    for (const ObjectRow& row : kObjects)
        if (row.key == key) return &row;
    return nullptr;
}

} // namespace

bool IsTextObjectKey(KeyCode key) {
    return ObjectFor(key) != nullptr;
}

void DescribeTextObjects(DocRows& out) {
    for (const ObjectRow& row : kObjects) {
        DocRow doc = KeyRow("text-object", row.key, kAfterOperator, row.doc, false);
        const std::u16string object = doc.keys[0];
        doc.keys = {u"i" + object, u"a" + object};
        out.push_back(doc);
    }
}

namespace {

// --- the paragraph and sentence motions ---------------------------------------

// }, {: past the empty lines at the caret, then past the paragraph, to the
// empty line after (before) it; the document's last (first) position when
// none is left.
Position ParagraphMotion(ObjectText& text, const Position& caret, bool forward, std::uint32_t count) {
    std::int32_t line = caret.line;
    const std::int32_t step = forward ? 1 : -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        while (text.Length(line) == 0)
            line += step;
        while (text.Length(line) > 0)
            line += step;
        if (text.Length(line) < 0) {
            // Past the document's edge: its last or first position.
            if (!forward) return Position{0, 0};
            const std::int32_t last = line - 1;
            return Position{std::max(text.Length(last), 0), last};
        }
    }
    return Position{0, line};
}

// From p on (p included), the first non-blank, or an empty line, whichever
// comes first; false at the document's end.
bool NextStartFrom(ObjectText& text, Position p, Position& found) {
    for (;;) {
        if (AtParagraphEdge(text, p) || !IsBlank(text.At(p))) {
            found = p;
            return text.At(p) != 0 || AtParagraphEdge(text, p);
        }
        if (!text.Next(p)) return false;
    }
}

// ): the start of the next sentence (an empty line counts as one).
bool NextSentence(ObjectText& text, Position p, Position& target) {
    if (AtParagraphEdge(text, p)) {
        if (!text.Next(p)) return false;
        return NextStartFrom(text, p, target);
    }
    if (!IsBlank(text.At(p)) && text.At(p) != 0) {
        p = SentenceEnd(text, p);
        if (text.At(p) == 0) return false;
    }
    return NextStartFrom(text, p, target);
}

// (: the start of the sentence that holds p, or of the one before when p
// is at a start (an empty line counts as one).
bool PreviousSentence(ObjectText& text, Position p, Position& target) {
    if (!AtParagraphEdge(text, p) && !IsBlank(text.At(p)) && text.At(p) != 0) {
        const Position start = SentenceStart(text, p);
        if (Before(start, p)) {
            target = start;
            return true;
        }
    }
    // Back over the blanks before p, to an empty line or a sentence's last
    // character.
    for (;;) {
        if (!text.Prev(p)) {
            target = Position{0, 0};
            return true;
        }
        if (AtParagraphEdge(text, p)) {
            target = Position{0, p.line};
            return true;
        }
        if (!IsBlank(text.At(p))) break;
    }
    target = SentenceStart(text, p);
    return true;
}

} // namespace

bool FindTextMotion(HostPort& port, const Position& caret, KeyCode motion, std::uint32_t count,
                    Position& target) {
    ObjectText text(port);
    const std::uint32_t n = std::max<std::uint32_t>(count, 1);
    Position p = caret;
    if (motion == u'}' || motion == u'{') {
        p = ParagraphMotion(text, caret, motion == u'}', n);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) {
            Position next = p;
            const bool found = motion == u')' ? NextSentence(text, p, next) : PreviousSentence(text, p, next);
            if (!found) {
                // No sentence after: the end of the document.
                if (motion == u')') {
                    std::int32_t last = p.line;
                    while (text.Length(last + 1) >= 0)
                        ++last;
                    next = Position{std::max(text.Length(last), 0), last};
                }
                p = next;
                break;
            }
            // At the document's edge every further step stays there.
            if (next == p) break;
            p = next;
        }
    }
    if (text.stopped() || p == caret) return false;
    target = p;
    return true;
}

bool FindTextObject(HostPort& port, const Position& caret, bool around, KeyCode object, std::uint32_t count,
                    TextRange& range) {
    const ObjectRow* row = ObjectFor(object);
    if (!row) return false;
    ObjectText text(port);
    const bool found = row->find(text, *row, caret, around, std::max<std::uint32_t>(count, 1), range);
    // A search cut short by the key's ceiling did not see all of the text:
    // an operator must not take what it found for the object.
    return found && !text.stopped();
}

bool FindMatchingBracket(HostPort& port, const Position& caret, Position& match) {
    static constexpr char16_t kOpen[] = u"([{";
    static constexpr char16_t kClose[] = u")]}";
    ObjectText text(port);
    const std::int32_t length = text.Length(caret.line);
    Position p{std::max(caret.column, 0), caret.line};
    for (; p.column < length; ++p.column) {
        const char16_t c = text.At(p);
        for (int k = 0; k < 3; ++k) {
            if (c != kOpen[k] && c != kClose[k]) continue;
            // A bracket inside a string pairs within the string; any other
            // with the brackets outside strings.
            BracketScope scope;
            if (!StringScopeAt(text, p, scope) && !Counts(text, scope, p)) break;
            Position from = p;
            const bool forward = c == kOpen[k];
            if (!(forward ? text.Next(from) : text.Prev(from))) return false;
            const bool found = forward ? CloseAfter(text, scope, from, kOpen[k], kClose[k], match)
                                       : OpenBefore(text, scope, from, kOpen[k], kClose[k], match);
            return found && !text.stopped();
        }
    }
    return false;
}

bool WidenToWholeLines(HostPort& port, TextRange& range) {
    if (range.wholeLines || range.start.line >= range.end.line) return false;
    ObjectText text(port);
    const std::int32_t last = range.end.line;
    const std::int32_t length = text.Length(last);
    if (length < 0 || !OnlyBlanksBefore(text, range.start.line, range.start.column)) return false;
    for (std::int32_t i = range.end.column; i < length; ++i)
        if (!IsSpace(text.At(Position{i, last}))) return false;
    const Position end = text.Length(last + 1) >= 0 ? Position{0, last + 1} : Position{length, last};
    if (text.stopped()) return false;
    range = TextRange{Position{0, range.start.line}, end, true};
    return true;
}

} // namespace zandrel
