// The motion handler: the first handler the executor offers every parsed
// command. A motion moves the caret, or with extend only the caret end of the
// selection, and reports 1 whether or not the caret could move.
//
// The motions are a table: key code -> handler and its arguments, so one
// handler serves a family of keys (h, j, k, the arrows and space share one).
// Each row also says what range it gives an operator: exclusive (the
// default), inclusive, or whole lines up to the line it names.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "engine/EmulationVI.h"
#include "engine/Handlers.h"
#include "engine/TextObjects.h"
#include "engine/VimWords.h"
#include "host/FindFlags.h"
#include "notation/KeyDoc.h"

namespace zandrel {

using namespace host;

namespace {

// Line arithmetic that wraps instead of overflowing, for hosts that answer
// with extreme values; ordinary positions never come near the wrap.
std::int32_t Plus(std::int32_t v, std::int32_t d) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
}

// Counts up to this many run their host command as often as asked; larger
// counts of the line motions are first bounded by the line count, since
// more steps than lines cannot move the caret further.
constexpr std::uint32_t kUncheckedRepeats = 1000;

// Line motions of up to this many lines send the host's line step for each
// line; longer ones move the caret to the line in one move, which costs the
// caret and line count reads besides.
constexpr std::uint32_t kLineStepsSent = 2;

enum class CharClass { Blank, Word, Punctuation, Other };

// The class of every ASCII unit; all others are Other. A word step's walk
// looks up every character it passes, so this is one look, not a chain of
// comparisons.
constexpr std::array<CharClass, 128> kAsciiClasses = [] {
    std::array<CharClass, 128> classes{};
    for (std::size_t c = 0; c < classes.size(); ++c) {
        if (c == 0x20 || c == 0x09 || c == 0x0D || c == 0x0A)
            classes[c] = CharClass::Blank;
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            classes[c] = CharClass::Word;
        else if (c >= 0x21 && c <= 0x7E)
            classes[c] = CharClass::Punctuation;
        else
            classes[c] = CharClass::Other;
    }
    return classes;
}();

CharClass ClassOf(char16_t c, bool bigWord) {
    const CharClass k = c < kAsciiClasses.size() ? kAsciiClasses[c] : CharClass::Other;
    return bigWord && k != CharClass::Blank ? CharClass::Word : k;
}

// Whether the walk of a word step goes on from a character of class `kp`
// to the next one, of class `kn` (WordRun's step 3).
bool WalkGoesOn(CharClass kp, CharClass kn, bool stopAfterChange, bool extend) {
    if (stopAfterChange) return (extend ? kp == CharClass::Blank : kn == CharClass::Blank) || kp == kn;
    return kp == CharClass::Blank || kp == kn;
}

// Where a word step's walk from `cur` still goes on inside the line: the
// positions it only passes, looked at in the line's text as read once
// rather than through the cache for every character. The walk itself then
// takes the step that stops it or leaves the line.
Position SkipPassedCharacters(LineCache& lines, HostPort& port, Position cur, bool backward,
                              bool stopAfterChange, bool extend, bool bigWord) {
    if (cur.column < (backward ? 1 : 0)) return cur;
    const std::int32_t length = lines.Length(port, cur.line);
    if (std::int64_t{cur.column} + (backward ? 0 : 1) >= length) return cur;
    std::uint32_t units = 0;
    bool whole = false;
    const char16_t* text = lines.TextUpTo(
        port, cur.line, static_cast<std::uint64_t>(cur.column) + (backward ? 0 : 1), units, whole);
    if (!text || units == 0) return cur;
    // The line's characters read: a short read ends with its zero.
    const std::int64_t read = std::min<std::int64_t>(length, std::int64_t{units} - 1);
    std::int64_t c = cur.column;
    if (c >= read) return cur;
    const std::int64_t step = backward ? -1 : 1;
    CharClass kc = ClassOf(text[c], bigWord);
    for (;;) {
        const std::int64_t n = c + step;
        if (n < 0 || n >= read) break;
        const char16_t cn = text[n];
        if (cn == 0) break; // the walk's own check of the document's edge
        const CharClass kn = ClassOf(cn, bigWord);
        if (!WalkGoesOn(kc, kn, stopAfterChange, extend)) break;
        c = n;
        kc = kn;
    }
    return Position{static_cast<std::int32_t>(c), cur.line};
}

// Home, End and the arrow keys select when Shift is down, in any mode.
bool ShiftSelects(KeyCode k) {
    const unsigned vk = k >> 8;
    return vk >= 0x23 && vk <= 0x28 && (k & key::ShiftBit) != 0;
}

} // namespace

// The row's host command without extend, its extend command with it.
int MotionHandlers::HostCommand(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend) {
    vi.port_.ExecuteCommand(extend ? m.extendCommand : m.command);
    return kMotionDone;
}

// ^: start of line, then the first non-blank.
int MotionHandlers::FirstNonBlank(EmulationVI& vi, const CommandRow&, std::uint32_t, bool extend) {
    vi.port_.ExecuteCommand(extend ? cmd::ExtendLineStart : cmd::LineStart);
    vi.port_.ExecuteCommand(extend ? cmd::ExtendFirstNonBlank : cmd::FirstNonBlank);
    return kMotionDone;
}

// MoveCaretBy (the row's columns and lines, in its kind), count times.
int MotionHandlers::Step(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    MoveCaretRepeatedly(vi.port_, vi.column_, m.columns, m.lines, count, extend, m.position,
                        vi.session_.options.stepBatching);
    return kMotionDone;
}

// l: one column right, count times, never past the end of the line.
int MotionHandlers::StepRight(EmulationVI& vi, const CommandRow&, std::uint32_t count, bool extend) {
    MoveRightInLine(vi.port_, vi.column_, count, extend, vi.session_.options.stepBatching);
    return kMotionDone;
}

// Enter, + and _ down, - up (kBackward); _ moves one line fewer than
// its count (kCountLessOne). Then the first non-blank.
int MotionHandlers::LineMotion(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    HostPort& port = vi.port_;
    const bool lessOne = (m.flags & kCountLessOne) != 0;
    std::uint32_t n = lessOne ? count - 1 : count;
    if (lessOne && count == 0) n = 0;
    if (n > kUncheckedRepeats) {
        const std::intptr_t lines = port.LineCount(kDisplayPosition);
        const auto bound = std::max<std::intptr_t>(lines, kUncheckedRepeats);
        if (static_cast<std::uintmax_t>(bound) < n) n = static_cast<std::uint32_t>(bound);
    }
    const bool down = (m.flags & kBackward) == 0;
    if (n > kLineStepsSent && vi.session_.options.stepBatching) {
        MoveToLineOf(port, down, n, extend);
    } else {
        const std::uint32_t step =
            down ? (extend ? cmd::ExtendDown : cmd::Down) : (extend ? cmd::ExtendUp : cmd::Up);
        for (std::uint32_t i = 0; i < n && !KeyMustEnd(port); ++i)
            port.ExecuteCommand(step);
    }
    port.ExecuteCommand(extend ? cmd::ExtendLineStart : cmd::LineStart);
    port.ExecuteCommand(extend ? cmd::ExtendFirstNonBlank : cmd::FirstNonBlank);
    return kMotionDone;
}

// The line n lines down (or up) from the caret's, or the last (first)
// one when fewer are left: where n line steps of the host end. The
// column does not matter, the line motion goes to the line's start next.
void MotionHandlers::MoveToLineOf(HostPort& port, bool down, std::uint32_t n, bool extend) {
    const Position p = GetCaret(port, kDisplayPosition);
    const std::int64_t lines = static_cast<std::uint32_t>(GetLineCount(port, kDisplayPosition));
    const std::int64_t first = std::int64_t{p.line} + (down ? 1 : -1);
    if (first < 0 || first >= lines) return;
    const std::int64_t end = std::int64_t{p.line} + (down ? std::int64_t{n} : -std::int64_t{n});
    const std::int64_t line = std::clamp<std::int64_t>(
        end, 0, std::min<std::int64_t>(lines - 1, std::numeric_limits<std::int32_t>::max()));
    SetCaret(port, Position{0, static_cast<std::int32_t>(line)}, kDisplayPosition, extend);
}

// Ctrl+D and Ctrl+U (kBackward): caret and view half a page.
int MotionHandlers::HalfPage(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend) {
    HostPort& port = vi.port_;
    Position scroll = GetScrollPosition(port);
    const Position page = GetPageSize(port);
    std::int64_t d = page.line / 2;
    if ((m.flags & kBackward) != 0) d = -d;
    if (scroll.line + d < 0) d = -std::int64_t{scroll.line};
    // d is at most half of a 32-bit page, or minus a 32-bit line.
    const auto lines = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        d, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    scroll.line = Plus(scroll.line, lines);
    MoveCaretBy(port, vi.column_, 0, lines, extend, kTextPosition);
    SetScrollPosition(port, scroll);
    return kMotionDone;
}

// H, M (kMiddle), L (kBottom): a line of the view, its first non-blank.
int MotionHandlers::ViewLine(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend) {
    HostPort& port = vi.port_;
    const Position scroll = GetScrollPosition(port);
    const Position page = GetPageSize(port);
    std::int32_t target = scroll.line;
    if ((m.flags & kMiddle) != 0) target = Plus(scroll.line, page.line / 2);
    if ((m.flags & kBottom) != 0) target = Plus(Plus(scroll.line, page.line), -1);
    MoveCaretTo(port, 0, target, extend);
    port.ExecuteCommand(extend ? cmd::ExtendFirstNonBlank : cmd::FirstNonBlank);
    port.AfterExtend();
    return kMotionDone;
}

// |: the display column given by the count, from 0.
int MotionHandlers::Column(EmulationVI& vi, const CommandRow&, std::uint32_t count, bool extend) {
    HostPort& port = vi.port_;
    port.ExecuteCommand(extend ? cmd::ExtendLineStart : cmd::LineStart);
    const Position caret = GetCaret(port, kDisplayPosition);
    // A count beyond the 32-bit column range asks for the last column
    // rather than a negative one.
    const auto column =
        static_cast<std::int32_t>(std::min<std::uint32_t>(count, std::numeric_limits<std::int32_t>::max()));
    SetCaret(port, Position{column, caret.line}, kDisplayPosition, extend);
    return kMotionDone;
}

// With extend, a search's match becomes the caret end of a selection that
// starts where the old selection started.
void MotionHandlers::ExtendToMatch(HostPort& port, const Position& start) {
    const Position end = GetSelectionEnd(port);
    SetCaret(port, start, kTextPosition, false);
    SetCaret(port, end, kTextPosition, true);
}

// n, F3 and N, Shift+F3 (kReverse): the last search again.
int MotionHandlers::SearchAgain(EmulationVI& vi, const CommandRow& m, std::uint32_t, bool extend) {
    HostPort& port = vi.port_;
    const bool backward = ((m.flags & kReverse) != 0) != !vi.searchForward_;
    const Position start = GetSelectionStart(port);
    if (vi.session_.vim.vim) {
        // As in Vim: to the match's start, with no selection left behind
        // (or, extending, to it from the selection's other end).
        const Position before = GetCaret(port, kTextPosition);
        const Position anchor = before == start ? GetSelectionEnd(port) : start;
        port.ExecuteCommand(cmd::CancelSelection);
        if (backward) port.ExecuteCommand(cmd::Left);
        const Position from = backward ? GetCaret(port, kTextPosition) : before;
        port.ExecuteCommand(backward ? cmd::FindPrevious : cmd::FindNext);
        vi.LandOnMatch(before, anchor, from, extend);
        return kMotionDone;
    }
    const Position caret = backward && extend ? GetCaret(port, kTextPosition) : start;
    port.ExecuteCommand(cmd::CancelSelection);
    if (backward) port.ExecuteCommand(cmd::Left);
    port.ExecuteCommand(backward ? cmd::FindPrevious : cmd::FindNext);
    Position end = GetSelectionEnd(port);
    if (extend) {
        // A backward search that found nothing (the host selected no
        // match) has still made its step left, and an operator would
        // take that character: the range ends where the caret was.
        if (backward && GetSelectionStart(port) == end) end = caret;
        SetCaret(port, start, kTextPosition, false);
        SetCaret(port, end, kTextPosition, true);
    }
    return kMotionDone;
}

namespace {

bool IsKeywordUnit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// The word * and # look for: the keyword under or after the caret in its
// line, or else the run of non-blanks there (then `whole` is false: it is
// matched anywhere). Empty when the line has neither from the caret on.
std::u16string WordAtCaret(const std::u16string& line, std::int32_t column, std::int32_t& start,
                           bool& whole) {
    const auto length = static_cast<std::int32_t>(line.size());
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    std::int32_t at = std::max(column, 0);
    while (at < length && !IsKeywordUnit(line[at]))
        ++at;
    whole = at < length;
    if (!whole) {
        at = std::max(column, 0);
        while (at < length && blank(line[at]))
            ++at;
        if (at >= length) return {};
    }
    const auto inWord = [&](char16_t c) { return whole ? IsKeywordUnit(c) : !blank(c); };
    start = at;
    while (start > 0 && inWord(line[start - 1]))
        --start;
    std::int32_t end = at;
    while (end < length && inWord(line[end]))
        ++end;
    return line.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

} // namespace

// Under set vim, * and #: the count-th whole-word match of the word under
// the caret forward or back, wrapping round the document, found with the
// host's find (which n and N then repeat) and not left selected.
int MotionHandlers::VimWordSearch(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    HostPort& port = vi.port_;
    const bool forward = m.key == u'*';
    const Position caret = GetCaret(port, kTextPosition);
    const Position s = GetSelectionStart(port), e = GetSelectionEnd(port);
    const Position anchor = caret == e ? s : e;
    std::u16string line;
    ReadLineText(port, caret.line, line);
    while (!line.empty() && (line.back() == u'\0' || line.back() == u'\n' || line.back() == u'\r'))
        line.pop_back();
    std::int32_t start = 0;
    bool whole = true;
    const std::u16string word = WordAtCaret(line, caret.column, start, whole);
    if (word.empty() || HoldsNul(word)) {
        vi.FailCommand(u"E348: No string under cursor");
        return kMotionDone;
    }
    vi.searchForward_ = forward;
    const std::uint32_t flags = host::findflag::MatchCase | (whole ? host::findflag::OnlyWord : 0u) |
                                (forward ? host::findflag::Forward : 0u);
    const std::int32_t lines = GetLineCount(port, kTextPosition);
    Position at{start, caret.line};
    bool found = true;
    for (std::uint32_t i = 0; i < std::max<std::uint32_t>(count, 1) && found && !vi.KeyStopped(); ++i) {
        // The host finds forward strictly after the caret, backward at or
        // before it: backward starts one before the word (at the document's
        // start, from its end).
        Position from = at;
        if (!forward) {
            if (from.column > 0) {
                --from.column;
            } else if (from.line > 0) {
                from = Position{std::max(GetLineLength(port, from.line - 1), 0), from.line - 1};
            } else {
                from = Position{std::max(GetLineLength(port, lines - 1), 0), std::max(lines - 1, 0)};
            }
        }
        SetCaret(port, from, kTextPosition, false);
        port.Find(flags, word.c_str());
        const Position ms = GetSelectionStart(port), me = GetSelectionEnd(port);
        found = ms != me;
        if (found) at = ms;
    }
    Position target = found ? at : caret;
    if (!found) vi.FailCommand(u"E486: Pattern not found");
    if (extend) {
        SetCaret(port, anchor, kTextPosition, false);
        SetCaret(port, target, kTextPosition, true);
    } else {
        SetCaret(port, target, kTextPosition, false);
    }
    vi.column_.Refresh(GetCaret(port, kTextPosition));
    return kMotionDone;
}

// * and #: the host searches the word at the caret with the row's command.
int MotionHandlers::WordSearch(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    if (vi.session_.vim.vim) return VimWordSearch(vi, m, count, extend);
    HostPort& port = vi.port_;
    const Position start = GetSelectionStart(port);
    port.ExecuteCommand(m.command);
    if (extend) ExtendToMatch(port, start);
    return kMotionDone;
}

// ; and , (kReverse): the last f, F, t or T again, reversed for ',', to
// the count-th match.
int MotionHandlers::RepeatFind(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    return vi.RepeatFind((m.flags & kReverse) != 0, count, extend, false);
}

// w, W, b, B, e, E: kToStart, kBigWord and kBackward say which.
int MotionHandlers::Word(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    if (vi.session_.vim.vim) return VimWord(vi, m, count, extend);
    LineCacheHold hold(vi.wordLines_);
    bool haveLast = false;
    bool lastFound = false;
    Position last{0, 0};
    for (std::uint32_t i = 0; i < count && !vi.KeyStopped(); ++i) {
        Position caret{0, 0};
        const bool found = WordRun(vi, extend, (m.flags & kToStart) != 0, (m.flags & kBigWord) != 0,
                                   (m.flags & kBackward) != 0, caret);
        // Two runs in a row with the same outcome at the same place: the
        // second started where the first left off and got nowhere, so
        // every further run would do exactly the same.
        if (haveLast && found == lastFound && caret == last) break;
        haveLast = true;
        lastFound = found;
        last = caret;
    }
    return kMotionDone;
}

// One word step. `caret` receives where the step placed the caret, or
// where the caret was left (after the first step) when it found nothing.
bool MotionHandlers::WordRun(EmulationVI& vi, bool extend, bool toStart, bool bigWord, bool backward,
                             Position& caret) {
    HostPort& port = vi.port_;
    LineCacheHold hold(vi.wordLines_);
    LineCache& lines = vi.wordLines_;

    // 1. The first step, so that a caret already on a word's end (e) or
    // start (b) goes on to the next one. Where the caret it leaves is
    // known (read back, and no HM_AFTER_EXTEND sent since), step 2 does
    // not ask for it again.
    Position known{0, 0};
    bool haveKnown = false;
    if (!backward && !toStart) {
        known = MoveCaretBy(port, vi.column_, 1, 0, extend, kTextPosition);
        haveKnown = !extend;
    } else if (backward && toStart) {
        known = GetCaret(port, kTextPosition);
        haveKnown = true;
        if (known.column == 0) {
            if (known.line > 0) {
                const std::int32_t above = known.line - 1;
                known = MoveCaretFrom(port, known, lines.Length(port, above), above, extend);
            }
        } else {
            known = MoveCaretBy(port, vi.column_, -1, 0, extend, kTextPosition);
            haveKnown = !extend;
        }
    }

    // 2.
    Position cur = haveKnown ? known : GetCaret(port, kTextPosition);
    vi.column_.Refresh(cur);
    // Where the caret is until the walk places it.
    const Position start = cur;

    // 3. Walk one position at a time; line ends are positions whose
    // character is a line break, a blank.
    const bool stopAfterChange = toStart != backward; // w, W, ge, gE
    for (;;) {
        // A walk over many empty lines reads two lines per step; it ends
        // with the key's host messages, leaving the caret where it was.
        if (KeyMustEnd(port)) break;
        cur = SkipPassedCharacters(lines, port, cur, backward, stopAfterChange, extend, bigWord);
        const Position prev = cur;
        Position next{0, 0};
        if (!backward) {
            if (cur.column < lines.Length(port, cur.line)) {
                next = Position{cur.column + 1, cur.line};
            } else {
                if (cur.line == std::numeric_limits<std::int32_t>::max()) break;
                next = Position{0, cur.line + 1};
            }
        } else {
            if (std::int64_t{cur.column} - 1 >= 0) {
                next = Position{cur.column - 1, cur.line};
            } else {
                if (cur.line == std::numeric_limits<std::int32_t>::min()) break;
                next = Position{lines.Length(port, cur.line - 1), cur.line - 1};
            }
        }
        const char16_t cp = lines.CharAt(port, prev);
        const char16_t cn = lines.CharAt(port, next);
        const CharClass kp = ClassOf(cp, bigWord);
        const CharClass kn = ClassOf(cn, bigWord);
        if (cn == 0) {
            // No character beyond: the document ends (or begins) here. A
            // word that reaches its edge still has its end or its start
            // there, so e and b take the first or last word of the
            // document, and w with extend (dw, cw, yw) reaches the end of
            // the last one. Everything else finds nothing.
            if (cp == 0 || kp == CharClass::Blank) break;
            if (!stopAfterChange) {
                caret = MoveCaretFrom(port, start, prev.column, prev.line, extend);
            } else if (extend && !backward && next.line == cur.line) {
                caret = MoveCaretFrom(port, start, next.column, next.line, extend);
            } else {
                break;
            }
        } else if (WalkGoesOn(kp, kn, stopAfterChange, extend)) {
            cur = next;
            continue;
        } else {
            const Position stop = stopAfterChange ? next : prev;
            caret = MoveCaretFrom(port, start, stop.column, stop.line, extend);
        }

        // 4. With extend, backward motions tell the host the selection
        // grew; e and E take the word's last character in.
        if (extend && backward)
            port.AfterExtend();
        else if (extend && !toStart)
            port.ExecuteCommand(cmd::ExtendRight);
        return true;
    }
    caret = cur;
    return false;
}

namespace {

// The document as the word motions of set vim walk it: through the lines
// the engine keeps while a key is handled.
class CachedLines : public LineSource {
public:
    CachedLines(HostPort& port, LineCache& lines) : port_(port), lines_(lines) {}
    std::int32_t LineCount() override {
        if (count_ < 0) count_ = std::max(GetLineCount(port_, kTextPosition), 1);
        return count_;
    }
    std::int32_t Length(std::int32_t line) override { return std::max(lines_.Length(port_, line), 0); }
    char16_t At(Position p) override { return lines_.CharAt(port_, p); }

private:
    HostPort& port_;
    LineCache& lines_;
    std::int32_t count_ = -1;
};

bool Before(const Position& a, const Position& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// Runs the row's word walk from p.
bool WalkWords(LineSource& text, const CommandRow& m, std::uint32_t count, bool underOperator,
               bool stayInWord, bool toEnd, Position& p) {
    const bool big = (m.flags & kBigWord) != 0;
    if (toEnd) return EndOfWord(text, p, count, big, stayInWord);
    if ((m.flags & kBackward) != 0) return BackWord(text, p, count, big);
    return ForwardWord(text, p, count, big, underOperator);
}

} // namespace

int MotionHandlers::VimWord(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    HostPort& port = vi.port_;
    LineCacheHold hold(vi.wordLines_);
    CachedLines text(port, vi.wordLines_);
    const Position start = GetCaret(port, kTextPosition);
    Position p = start;
    const bool toEnd = (m.flags & kToStart) == 0;
    if (!WalkWords(text, m, count, false, false, toEnd, p)) vi.CommandFailed();
    // Not left on a line's end (in VISUAL mode the selection may end there).
    if (!extend && Before(start, p) && p.column > 0 && p.column >= text.Length(p.line)) --p.column;
    if (extend && toEnd) IncludeInExclusiveSelection(vi, text, start, p);
    if (p != start) MoveCaretFrom(port, start, p.column, p.line, extend);
    return kMotionDone;
}

void MotionHandlers::IncludeInExclusiveSelection(EmulationVI& vi, LineSource& text, const Position& caret,
                                                 Position& p) {
    // An exclusive VISUAL selection leaves out the character under the
    // caret: an inclusive motion (e, ge) that ends after the anchor goes one
    // further, so the character it ends on is selected, as in Vim.
    if (vi.session_.vim.selectionInclusive || p.column >= text.Length(p.line)) return;
    HostPort& port = vi.port_;
    const Position s = GetSelectionStart(port);
    const Position e = GetSelectionEnd(port);
    const Position anchor = caret == e ? s : e;
    if (Before(anchor, p)) ++p.column;
}

bool MotionHandlers::VimWordRange(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool change,
                                  const Position& caret, Position& end, bool& inclusive) {
    LineCacheHold hold(vi.wordLines_);
    CachedLines text(vi.port_, vi.wordLines_);
    bool toEnd = (m.flags & kToStart) == 0;
    inclusive = toEnd;
    bool stayInWord = false;
    if (change && !toEnd && (m.flags & kBackward) == 0 && caret.column < text.Length(caret.line)) {
        // cw on a word changes to its end, as ce; on blanks only the blanks.
        if (WordClass(text.At(caret), false) != 0) {
            toEnd = true;
            stayInWord = true;
            inclusive = true;
        }
    }
    end = caret;
    // Under an operator a walk that cannot start still takes what it
    // reached (dw on the document's last character deletes it).
    WalkWords(text, m, count, true, stayInWord, toEnd, end);
    if (Before(caret, end) && end.column > 0 && end.column >= text.Length(end.line)) {
        --end.column;
        inclusive = true;
    }
    return end != caret || inclusive;
}

bool MotionHandlers::VimBackToWordEnd(EmulationVI& vi, bool bigWord, std::uint32_t count, Position& p,
                                      bool visual) {
    LineCacheHold hold(vi.wordLines_);
    CachedLines text(vi.port_, vi.wordLines_);
    const Position caret = p;
    const bool ok = BackToEndOfWord(text, p, count, bigWord);
    if (visual) IncludeInExclusiveSelection(vi, text, caret, p);
    return ok;
}

// }, {, ), (: to where the paragraph or sentence motion goes; nowhere
// at the document's edge.
int MotionHandlers::TextMotion(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    HostPort& port = vi.port_;
    const Position caret = GetCaret(port, kTextPosition);
    Position target{0, 0};
    if (FindTextMotion(port, caret, m.key, count, target))
        MoveCaretFrom(port, caret, target.column, target.line, extend);
    vi.column_.Refresh(GetCaret(port, kTextPosition));
    return kMotionDone;
}

// --- the last line of a linewise motion under an operator ---

// j, k, the arrows, Enter, +, - (one line a step, up with kBackward or a
// negative step) and _ (kCountLessOne: one line fewer than the count, so
// d_ takes the caret's line): as far as the document reaches.
bool MotionHandlers::LinesAway(EmulationVI&, const CommandRow& m, const LinewiseMotion& a,
                               std::int32_t& target) {
    const bool up = m.lines < 0 || (m.flags & kBackward) != 0;
    const bool lessOne = (m.flags & kCountLessOne) != 0;
    const std::int64_t steps = lessOne ? std::int64_t{a.count} - 1 : std::int64_t{a.count};
    if (steps <= 0) {
        target = a.caretLine;
        return true;
    }
    const std::int64_t line = std::int64_t{a.caretLine} + (up ? -steps : steps);
    target = static_cast<std::int32_t>(std::clamp<std::int64_t>(line, 0, std::max(a.lines - 1, 0)));
    return target != a.caretLine;
}

// H, M, L: the line of the view the motion goes to.
bool MotionHandlers::ViewLineTarget(EmulationVI& vi, const CommandRow& m, const LinewiseMotion& a,
                                    std::int32_t& target) {
    const Position scroll = GetScrollPosition(vi.port_);
    const Position page = GetPageSize(vi.port_);
    std::int64_t line = scroll.line;
    if ((m.flags & kMiddle) != 0) line += page.line / 2;
    if ((m.flags & kBottom) != 0) line += std::int64_t{page.line} - 1;
    target = static_cast<std::int32_t>(std::clamp<std::int64_t>(line, 0, std::max(a.lines - 1, 0)));
    return true;
}

// G: the line of the count (d3G), else the last one.
bool MotionHandlers::DocumentLine(EmulationVI&, const CommandRow&, const LinewiseMotion& a,
                                  std::int32_t& target) {
    const std::int64_t line = a.counted ? std::int64_t{a.count} - 1 : std::int64_t{a.lines} - 1;
    target = static_cast<std::int32_t>(std::clamp<std::int64_t>(line, 0, std::max(a.lines - 1, 0)));
    return true;
}

// %: the host's bracket match. Under set vim the engine's (FindMatchingBracket),
// and with a count the line that many percent down the document, at its
// first non-blank (a count above 100 fails).
int MotionHandlers::MatchPair(EmulationVI& vi, const CommandRow& m, std::uint32_t count, bool extend) {
    if (!vi.session_.vim.vim) return HostCommand(vi, m, count, extend);
    HostPort& port = vi.port_;
    const Position caret = GetCaret(port, kTextPosition);
    if (vi.commandCounted()) {
        std::int32_t line = 0;
        if (!PercentLine(port, count, line)) {
            vi.CommandFailed();
            return kMotionDone;
        }
        MoveCaretFrom(port, caret, 0, line, extend);
        port.ExecuteCommand(extend ? cmd::ExtendFirstNonBlank : cmd::FirstNonBlank);
        if (extend) port.AfterExtend();
        vi.column_.Refresh(GetCaret(port, kTextPosition));
        return kMotionDone;
    }
    Position match{0, 0};
    if (!FindMatchingBracket(port, caret, match)) {
        vi.CommandFailed();
        return kMotionDone;
    }
    if (extend) {
        // An inclusive motion: the exclusive VISUAL selection takes the
        // bracket it ends on.
        LineCacheHold hold(vi.wordLines_);
        CachedLines text(port, vi.wordLines_);
        IncludeInExclusiveSelection(vi, text, caret, match);
    }
    MoveCaretFrom(port, caret, match.column, match.line, extend);
    vi.column_.Refresh(GetCaret(port, kTextPosition));
    return kMotionDone;
}

bool MotionHandlers::PercentLine(HostPort& port, std::uint32_t count, std::int32_t& line) {
    if (count == 0 || count > 100) return false;
    const std::int32_t lines = GetLineCount(port, kTextPosition);
    if (lines <= 0) return false;
    const std::int64_t n = (std::int64_t{count} * lines + 99) / 100;
    line = static_cast<std::int32_t>(std::clamp<std::int64_t>(n - 1, 0, lines - 1));
    return true;
}

const CommandRow* MotionHandlers::Find(KeyCode key) {
    return FindMotionRow(key);
}

int EmulationVI::DoMotion(KeyCode key, std::uint32_t count, bool extend) {
    const CommandRow* m = MotionHandlers::Find(key);
    if (!m || !RowApplies(*m, session_.vim.vim)) return kNotHandled;
    return m->motion(*this, *m, count, extend || ShiftSelects(key));
}

int EmulationVI::MoveVisualLines(KeyCode key, std::uint32_t count) {
    const CommandRow* m = MotionHandlers::Find(key);
    if (!m || !RowApplies(*m, session_.vim.vim) || (m->flags & kOnSelection) != 0 || ShiftSelects(key))
        return kNotHandled;
    SetCaret(port_, visualLines_.caret, kTextPosition, false);
    const int r = m->motion(*this, *m, count, false);
    visualLines_.caret = GetCaret(port_, kTextPosition);
    SelectVisualLines();
    return r;
}

void EmulationVI::StartVisualLines(std::uint32_t count) {
    const Position caret = GetCaret(port_, kTextPosition);
    SetMode(ModeVisual);
    const std::int32_t lines = GetLineCount(port_, kTextPosition);
    const std::int64_t last = std::int64_t{caret.line} + (count > 0 ? count - 1 : 0);
    visualLines_.active = true;
    visualLines_.anchorLine = caret.line;
    visualLines_.anchorColumn = caret.column;
    visualLines_.caret = caret;
    visualLines_.caret.line = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(last, caret.line, std::max(lines - 1, caret.line)));
    SelectVisualLines();
}

void EmulationVI::SelectVisualLines() {
    const std::int32_t first = std::min(visualLines_.anchorLine, visualLines_.caret.line);
    const std::int32_t last = std::max(visualLines_.anchorLine, visualLines_.caret.line);
    SelectWholeLines(port_, first, last, GetLineCount(port_, kTextPosition));
}

bool EmulationVI::MoveByWord(bool extend, bool toStart, bool bigWord, bool backward) {
    Position caret{0, 0};
    return MotionHandlers::WordRun(*this, extend, toStart, bigWord, backward, caret);
}

void DescribeMotions(DocRows& out) {
    for (const CommandRow& m : CommandTableRows(RowKind::Motion))
        out.push_back(KeyRow("motion", m.key, kInNormal | kInVisual | kAfterOperator, m.doc, false));
}

} // namespace zandrel
