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
// line's end, with the blanks before the first. A count that the caret's line
// does not fill goes on in the lines below: a line break joins the words
// around it without being a word itself, and for aw the next line's leading
// blanks and blank lines belong to the gap too.
bool FindWord(ObjectText& text, const Position& caret, bool around, bool bigWord, std::uint32_t count,
              TextRange& range) {
    const std::int32_t first = caret.line;
    std::int32_t line = first;
    std::int32_t length = text.Length(line);
    if (length <= 0) return false;
    const std::int32_t at = std::clamp(caret.column, 0, length - 1);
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
    // At a line's end: on to the next line that holds a unit (for aw a word,
    // past its leading blanks); false at the document's end.
    auto nextLine = [&](std::int32_t& end) {
        for (std::int32_t l = line + 1;; ++l) {
            const std::int32_t n = text.Length(l);
            if (n < 0) return false;
            if (n == 0 || (around && text.IsBlankLine(l))) continue;
            line = l;
            length = n;
            end = (around && cls(0) == 0) ? runEnd(0) : 0;
            return true;
        }
    };
    std::int32_t start = text.PassBackward(Position{at, line}, otherClass(cls(at)));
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
            const bool onBlanks = cls(end) == 0;
            end = runEnd(end);
            trailing = !onBlanks && end < length && cls(end) == 0;
            if (end < length && (onBlanks || trailing)) end = runEnd(end);
        };
        takeWord();
        for (std::uint32_t i = 1; i < n && (end < length || nextLine(end)); ++i)
            takeWord();
        if (ClassOf(text.At(Position{at, first}), bigWord) != 0 && !trailing)
            start = text.PassBackward(Position{start, first}, otherClass(0));
    }
    range = TextRange{Position{start, first}, Position{end, line}, false};
    return true;
}

// --- quotes ---------------------------------------------------------------

// i" a" i' a' i` a`: in the caret's line. Quotes pair up from the line's
// start (the first with the second, the third with the fourth, ...); a quote
// after a backslash is no quote. The pair around the caret is taken, else the
// first pair after it. a takes the blanks after the closing quote, or, when
// there are none, those before the opening one; a count of 2 or more with i
// takes the quotes without the blanks.
bool FindQuoted(ObjectText& text, const Position& caret, bool around, char16_t quote, std::uint32_t count,
                TextRange& range) {
    const std::int32_t line = caret.line;
    const std::int32_t length = text.Length(line);
    if (length <= 0) return false;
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
    std::int32_t open = -1, close = -1;
    for (std::size_t i = 0; i + 1 < quotes.size(); i += 2) {
        if (quotes[i + 1] < caret.column) continue;
        open = quotes[i];
        close = quotes[i + 1];
        break;
    }
    if (open < 0) return false;
    std::int32_t start = open + 1, end = close;
    if (around || count >= 2) {
        start = open;
        end = close + 1;
    }
    if (around) {
        std::int32_t after = end;
        while (after < length && IsSpace(text.At(Position{after, line})))
            ++after;
        if (after > end) {
            end = after;
        } else {
            while (start > 0 && IsSpace(text.At(Position{start - 1, line})))
                --start;
        }
    }
    range = TextRange{Position{start, line}, Position{end, line}, false};
    return true;
}

// --- brackets ---------------------------------------------------------------

// Walks from p (inclusive) back to the open bracket that no close bracket
// between it and p answers, or on to the close bracket that answers an open
// one before p.
bool UnmatchedBracket(ObjectText& text, Position p, bool forward, char16_t open, char16_t close,
                      Position& found) {
    const char16_t wanted = forward ? close : open;
    const char16_t other = forward ? open : close;
    std::uint64_t depth = 0;
    for (;;) {
        const char16_t c = text.At(p);
        if (c == other) {
            ++depth;
        } else if (c == wanted) {
            if (depth == 0) {
                found = p;
                return true;
            }
            --depth;
        }
        if (!(forward ? text.Next(p) : text.Prev(p))) return false;
    }
}
bool OpenBefore(ObjectText& text, Position p, char16_t open, char16_t close, Position& found) {
    return UnmatchedBracket(text, p, false, open, close, found);
}
bool CloseAfter(ObjectText& text, Position p, char16_t open, char16_t close, Position& found) {
    return UnmatchedBracket(text, p, true, open, close, found);
}

// i( a( and the other pairs: the count-th pair that encloses the caret (a
// caret on a bracket is inside its pair). a takes the brackets; i what is
// between them, and when the open bracket ends its line and the close one
// has only blanks before it on its own, the lines in between, whole.
bool FindBracketed(ObjectText& text, const Position& caret, bool around, char16_t open, char16_t close,
                   std::uint32_t count, TextRange& range) {
    if (text.Length(caret.line) < 0) return false;
    Position at = caret;
    at.column = std::clamp(at.column, 0, text.Length(caret.line));
    Position o{0, 0}, c{0, 0};
    const char16_t here = text.At(at);
    if (here == close) {
        c = at;
        Position before = at;
        if (!text.Prev(before) || !OpenBefore(text, before, open, close, o)) return false;
    } else {
        if (!OpenBefore(text, at, open, close, o)) return false;
        Position after = at;
        if (o == at && !text.Next(after)) return false;
        if (!CloseAfter(text, after, open, close, c)) return false;
    }
    for (std::uint32_t level = 1; level < count; ++level) {
        Position before = o, after = c;
        if (!text.Prev(before) || !text.Next(after)) return false;
        if (!OpenBefore(text, before, open, close, o) || !CloseAfter(text, after, open, close, c))
            return false;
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
    bool openEndsLine = start.column == text.Length(o.line) && o.line < c.line;
    bool closeStartsLine = c.line > o.line;
    for (std::int32_t i = 0; closeStartsLine && i < c.column; ++i)
        if (!IsSpace(text.At(Position{i, c.line}))) closeStartsLine = false;
    if (openEndsLine) start = Position{0, o.line + 1};
    if (closeStartsLine) end = Position{0, c.line};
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
bool IsNotSpace(char16_t c) {
    return !IsSpace(c);
}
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

// The close tag of `name` after p that answers an open one before p.
bool CloseTagAfter(ObjectText& text, Position p, const std::u16string& name, Tag& found) {
    std::uint64_t depth = 0;
    for (;;) {
        Tag tag;
        p.column = text.PassForward(p, IsTagOpen);
        if (text.At(p) == u'<' && ReadTag(text, p, tag) && tag.name == name && !tag.selfClosing) {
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
        if (!closed.empty() && closed.back() == tag.name) {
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
// belongs to that tag's element). at takes the tags; it what is between them.
bool FindTagged(ObjectText& text, const Position& caret, bool around, std::uint32_t count, TextRange& range) {
    if (text.Length(caret.line) < 0) return false;
    Tag open, close, here;
    Position p = caret;
    ++p.column;
    const bool inTag = TagBefore(text, p, here) && Before(caret, here.end) && !here.selfClosing;
    if (inTag && !here.closing) {
        if (!CloseTagAfter(text, here.end, here.name, close)) return false;
        open = here;
    } else if (inTag) {
        // The open tag that this close tag answers.
        if (!EnclosingElement(text, here.start, here.start, open, close)) return false;
    } else if (!EnclosingElement(text, caret, caret, open, close)) {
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
     {"a ( ) block (i: inside the brackets); a count: the count-th one out", kDocCount}},
    {u')', Bracketed, u'(', u')', false,
     {"a ( ) block (i: inside the brackets); a count: the count-th one out", kDocCount}},
    {u'b', Bracketed, u'(', u')', false,
     {"a ( ) block (i: inside the brackets); a count: the count-th one out", kDocCount}},
    {u'[', Bracketed, u'[', u']', false,
     {"a [ ] block (i: inside the brackets); a count: the count-th one out", kDocCount}},
    {u']', Bracketed, u'[', u']', false,
     {"a [ ] block (i: inside the brackets); a count: the count-th one out", kDocCount}},
    {u'{', Bracketed, u'{', u'}', false,
     {"a { } block (i: inside the braces); a count: the count-th one out", kDocCount}},
    {u'}', Bracketed, u'{', u'}', false,
     {"a { } block (i: inside the braces); a count: the count-th one out", kDocCount}},
    {u'B', Bracketed, u'{', u'}', false,
     {"a { } block (i: inside the braces); a count: the count-th one out", kDocCount}},
    {u'<', Bracketed, u'<', u'>', false,
     {"a < > block (i: inside the brackets); a count: the count-th one out", kDocCount}},
    {u'>', Bracketed, u'<', u'>', false,
     {"a < > block (i: inside the brackets); a count: the count-th one out", kDocCount}},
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

} // namespace zandrel
