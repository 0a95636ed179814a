// The motion handler: the first handler the executor offers every parsed
// command. A motion moves the caret, or with extend only the caret end of the
// selection, and reports 1 whether or not the caret could move.
//
// The motions are a table: key code -> handler and its arguments, so one
// handler serves a family of keys (h, j, k, the arrows and space share one).
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/EmulationVI.h"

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

CharClass ClassOf(char16_t c, bool bigWord) {
    if (c == 0x20 || c == 0x09 || c == 0x0D || c == 0x0A) return CharClass::Blank;
    if (bigWord) return CharClass::Word;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_')
        return CharClass::Word;
    if (c >= 0x21 && c <= 0x7E) return CharClass::Punctuation;
    return CharClass::Other;
}

// Home, End and the arrow keys select when Shift is down, in any mode.
bool ShiftSelects(KeyCode k) {
    const unsigned vk = k >> 8;
    return vk >= 0x23 && vk <= 0x28 && (k & key::ShiftBit) != 0;
}

} // namespace

struct Motion;
using MotionFn = int (*)(EmulationVI& vi, const Motion& m, std::uint32_t count, bool extend);

// One row of the motion table. a, b and c are the handler's arguments: for
// HostCommand the command without and with extend, for the others as the
// handler says.
struct Motion {
    KeyCode key;
    MotionFn run;
    std::int32_t a;
    std::int32_t b;
    std::int32_t c;
};

struct MotionHandlers {
    // The host command a without extend, b with it.
    static int HostCommand(EmulationVI& vi, const Motion& m, std::uint32_t, bool extend) {
        ExecuteHostCommand(vi.hostWindow_, static_cast<std::uint32_t>(extend ? m.b : m.a));
        return kMotionDone;
    }

    // ^: start of line, then the first non-blank.
    static int FirstNonBlank(EmulationVI& vi, const Motion&, std::uint32_t, bool extend) {
        ExecuteHostCommand(vi.hostWindow_, extend ? cmd::ExtendLineStart : cmd::LineStart);
        ExecuteHostCommand(vi.hostWindow_, extend ? cmd::ExtendFirstNonBlank : cmd::FirstNonBlank);
        return kMotionDone;
    }

    // MoveCaretBy (a columns, b lines, kind c), count times.
    static int Step(EmulationVI& vi, const Motion& m, std::uint32_t count, bool extend) {
        MoveCaretRepeatedly(vi.hostWindow_, m.a, m.b, count, extend, static_cast<std::uint32_t>(m.c));
        return kMotionDone;
    }

    // l: one column right, count times, never past the end of the line.
    static int StepRight(EmulationVI& vi, const Motion&, std::uint32_t count, bool extend) {
        MoveRightInLine(vi.hostWindow_, count, extend);
        return kMotionDone;
    }

    // Enter, +, - and _: a = +1 down or -1 up, b = 1 when the count is one
    // more than the lines to move (_). Then the first non-blank.
    static int LineMotion(EmulationVI& vi, const Motion& m, std::uint32_t count, bool extend) {
        const HostWindow hwnd = vi.hostWindow_;
        std::uint32_t n = m.b != 0 ? count - 1 : count;
        if (m.b != 0 && count == 0) n = 0;
        if (n > kUncheckedRepeats) {
            const auto lines = SendToHost(hwnd, HM_GET_LINES, kDisplayPosition, std::intptr_t{0});
            const auto bound = std::max<std::intptr_t>(lines, kUncheckedRepeats);
            if (static_cast<std::uintmax_t>(bound) < n) n = static_cast<std::uint32_t>(bound);
        }
        const bool down = m.a > 0;
        if (n > kLineStepsSent && StepBatching()) {
            MoveToLineOf(hwnd, down, n, extend);
        } else {
            const std::uint32_t step = down ? (extend ? cmd::ExtendDown : cmd::Down)
                                            : (extend ? cmd::ExtendUp : cmd::Up);
            for (std::uint32_t i = 0; i < n; ++i) ExecuteHostCommand(hwnd, step);
        }
        ExecuteHostCommand(hwnd, extend ? cmd::ExtendLineStart : cmd::LineStart);
        ExecuteHostCommand(hwnd, extend ? cmd::ExtendFirstNonBlank : cmd::FirstNonBlank);
        return kMotionDone;
    }

    // The line n lines down (or up) from the caret's, or the last (first)
    // one when fewer are left: where n line steps of the host end. The
    // column does not matter, the line motion goes to the line's start next.
    static void MoveToLineOf(HostWindow hwnd, bool down, std::uint32_t n, bool extend) {
        const Position p = GetCaret(hwnd, kDisplayPosition);
        const std::int64_t lines = static_cast<std::uint32_t>(GetLineCount(hwnd, kDisplayPosition));
        const std::int64_t first = std::int64_t{p.line} + (down ? 1 : -1);
        if (first < 0 || first >= lines) return;
        const std::int64_t end = std::int64_t{p.line} + (down ? std::int64_t{n} : -std::int64_t{n});
        const std::int64_t line = std::clamp<std::int64_t>(end, 0, std::min<std::int64_t>(lines - 1, std::numeric_limits<std::int32_t>::max()));
        SetCaret(hwnd, Position{0, static_cast<std::int32_t>(line)}, kDisplayPosition, extend);
    }

    // Ctrl+D (a = +1) and Ctrl+U (a = -1): caret and view half a page.
    static int HalfPage(EmulationVI& vi, const Motion& m, std::uint32_t, bool extend) {
        const HostWindow hwnd = vi.hostWindow_;
        Position scroll = GetScrollPosition(hwnd);
        const Position page = GetPageSize(hwnd);
        std::int64_t d = page.line / 2;
        if (m.a < 0) d = -d;
        if (scroll.line + d < 0) d = -std::int64_t{scroll.line};
        // d is at most half of a 32-bit page, or minus a 32-bit line.
        const auto lines = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            d, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        scroll.line = Plus(scroll.line, lines);
        MoveCaretBy(hwnd, 0, lines, extend, kTextPosition);
        SetScrollPosition(hwnd, scroll);
        return kMotionDone;
    }

    // H (a = 0), M (a = 1), L (a = 2): a line of the view, its first non-blank.
    static int ViewLine(EmulationVI& vi, const Motion& m, std::uint32_t, bool extend) {
        const HostWindow hwnd = vi.hostWindow_;
        const Position scroll = GetScrollPosition(hwnd);
        const Position page = GetPageSize(hwnd);
        std::int32_t target = scroll.line;
        if (m.a == 1) target = Plus(scroll.line, page.line / 2);
        if (m.a == 2) target = Plus(Plus(scroll.line, page.line), -1);
        MoveCaretTo(hwnd, 0, target, extend);
        ExecuteHostCommand(hwnd, extend ? cmd::ExtendFirstNonBlank : cmd::FirstNonBlank);
        SendToHost(hwnd, HM_AFTER_EXTEND, 1, std::intptr_t{0});
        return kMotionDone;
    }

    // |: the display column given by the count, from 0.
    static int Column(EmulationVI& vi, const Motion&, std::uint32_t count, bool extend) {
        const HostWindow hwnd = vi.hostWindow_;
        ExecuteHostCommand(hwnd, extend ? cmd::ExtendLineStart : cmd::LineStart);
        const Position caret = GetCaret(hwnd, kDisplayPosition);
        // A count beyond the 32-bit column range asks for the last column
        // rather than a negative one.
        const auto column = static_cast<std::int32_t>(
            std::min<std::uint32_t>(count, std::numeric_limits<std::int32_t>::max()));
        SetCaret(hwnd, Position{column, caret.line}, kDisplayPosition, extend);
        return kMotionDone;
    }

    // With extend, a search's match becomes the caret end of a selection that
    // starts where the old selection started.
    static void ExtendToMatch(HostWindow hwnd, const Position& start) {
        const Position end = GetSelectionEnd(hwnd);
        SetCaret(hwnd, start, kTextPosition, false);
        SetCaret(hwnd, end, kTextPosition, true);
    }

    // n, F3 (a = 0) and N, Shift+F3 (a = 1): the last search again.
    static int SearchAgain(EmulationVI& vi, const Motion& m, std::uint32_t, bool extend) {
        const HostWindow hwnd = vi.hostWindow_;
        const bool backward = (m.a != 0) != !vi.searchForward_;
        const Position start = GetSelectionStart(hwnd);
        const Position caret = backward && extend ? GetCaret(hwnd, kTextPosition) : start;
        ExecuteHostCommand(hwnd, cmd::CancelSelection);
        if (backward) ExecuteHostCommand(hwnd, cmd::Left);
        ExecuteHostCommand(hwnd, backward ? cmd::FindPrevious : cmd::FindNext);
        Position end = GetSelectionEnd(hwnd);
        if (extend) {
            // A backward search that found nothing (the host selected no
            // match) has still made its step left, and an operator would
            // take that character: the range ends where the caret was.
            if (backward && GetSelectionStart(hwnd) == end) end = caret;
            SetCaret(hwnd, start, kTextPosition, false);
            SetCaret(hwnd, end, kTextPosition, true);
        }
        return kMotionDone;
    }

    // * and #: the host searches the word at the caret; a is its command.
    static int WordSearch(EmulationVI& vi, const Motion& m, std::uint32_t, bool extend) {
        const HostWindow hwnd = vi.hostWindow_;
        const Position start = GetSelectionStart(hwnd);
        ExecuteHostCommand(hwnd, static_cast<std::uint32_t>(m.a));
        if (extend) ExtendToMatch(hwnd, start);
        return kMotionDone;
    }

    // ; (a = 0) and , (a = 1): the last f, F, t or T again, reversed for ','.
    // The find records what it ran; the last-find fields are put back so that
    // they keep describing the command the user typed.
    static int RepeatFind(EmulationVI& vi, const Motion& m, std::uint32_t, bool extend) {
        if (vi.lastFindKey_ == 0) return kNotHandled;
        const KeyCode savedKey = vi.lastFindKey_;
        const KeyCode savedChar = vi.lastFindChar_;
        const std::int32_t savedCount = vi.lastFindCount_;
        KeyCode k = savedKey;
        if (m.a != 0) {
            switch (k) {
            case u'f': k = u'F'; break;
            case u'F': k = u'f'; break;
            case u't': k = u'T'; break;
            case u'T': k = u't'; break;
            default: break;
            }
        }
        const int r = vi.FindCharacter(k, savedChar, static_cast<std::uint32_t>(savedCount), extend);
        vi.lastFindKey_ = savedKey;
        vi.lastFindChar_ = savedChar;
        vi.lastFindCount_ = savedCount;
        return r;
    }

    // w, W, b, B, e, E: a = to a start, b = big words, c = backward.
    static int Word(EmulationVI& vi, const Motion& m, std::uint32_t count, bool extend) {
        LineCacheHold hold(vi.wordLines_);
        bool haveLast = false;
        bool lastFound = false;
        Position last{0, 0};
        for (std::uint32_t i = 0; i < count; ++i) {
            Position caret{0, 0};
            const bool found = WordRun(vi, extend, m.a != 0, m.b != 0, m.c != 0, caret);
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
    static bool WordRun(EmulationVI& vi, bool extend, bool toStart, bool bigWord, bool backward,
                        Position& caret) {
        const HostWindow hwnd = vi.hostWindow_;
        LineCacheHold hold(vi.wordLines_);
        LineCache& lines = vi.wordLines_;

        // 1. The first step, so that a caret already on a word's end (e) or
        // start (b) goes on to the next one.
        if (!backward && !toStart) {
            MoveCaretBy(hwnd, 1, 0, extend, kTextPosition);
        } else if (backward && toStart) {
            const Position c = GetCaret(hwnd, kTextPosition);
            if (c.column == 0) {
                if (c.line > 0) {
                    const std::int32_t above = c.line - 1;
                    MoveCaretTo(hwnd, lines.Length(hwnd, above), above, extend);
                }
            } else {
                MoveCaretBy(hwnd, -1, 0, extend, kTextPosition);
            }
        }

        // 2.
        Position cur = GetCaret(hwnd, kTextPosition);
        RefreshDesiredColumn(cur);

        // 3. Walk one position at a time; line ends are positions whose
        // character is a line break, a blank.
        const bool stopAfterChange = toStart != backward; // w, W, ge, gE
        for (;;) {
            const Position prev = cur;
            Position next{0, 0};
            if (!backward) {
                if (cur.column < lines.Length(hwnd, cur.line)) {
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
                    next = Position{lines.Length(hwnd, cur.line - 1), cur.line - 1};
                }
            }
            const char16_t cp = lines.CharAt(hwnd, prev);
            const char16_t cn = lines.CharAt(hwnd, next);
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
                    caret = MoveCaretTo(hwnd, prev.column, prev.line, extend);
                } else if (extend && !backward && next.line == cur.line) {
                    caret = MoveCaretTo(hwnd, next.column, next.line, extend);
                } else {
                    break;
                }
            } else if (stopAfterChange) {
                const bool passBlank = extend ? kp == CharClass::Blank : kn == CharClass::Blank;
                if (passBlank || kp == kn) {
                    cur = next;
                    continue;
                }
                caret = MoveCaretTo(hwnd, next.column, next.line, extend);
            } else {
                if (kp == CharClass::Blank || kp == kn) {
                    cur = next;
                    continue;
                }
                caret = MoveCaretTo(hwnd, prev.column, prev.line, extend);
            }

            // 4. With extend, backward motions tell the host the selection
            // grew; e and E take the word's last character in.
            if (extend && backward) SendToHost(hwnd, HM_AFTER_EXTEND, 1, std::intptr_t{0});
            else if (extend && !toStart) ExecuteHostCommand(hwnd, cmd::ExtendRight);
            return true;
        }
        caret = cur;
        return false;
    }

    static const Motion* Find(KeyCode key);
};

namespace {

using H = MotionHandlers;

constexpr std::int32_t C(std::uint32_t command) { return static_cast<std::int32_t>(command); }

// key, handler, arguments. Sorted by key code.
constexpr Motion kMotions[] = {
    {0x0001, H::HostCommand, C(cmd::SelectAll), C(cmd::SelectAll), 0},             // Ctrl+A
    {0x0002, H::HostCommand, C(cmd::PageUp), C(cmd::ExtendPageUp), 0},             // Ctrl+B
    {0x0004, H::HalfPage, +1, 0, 0},                                               // Ctrl+D
    {0x0005, H::HostCommand, C(cmd::ScrollLineDown), C(cmd::ScrollLineDown), 0},   // Ctrl+E
    {0x0006, H::HostCommand, C(cmd::PageDown), C(cmd::ExtendPageDown), 0},         // Ctrl+F
    // Backspace on a layout that types character 8 with it (as every common
    // one does): the rebuilt key table gives it code 8, not 0x0800.
    {0x0008, H::HostCommand, C(cmd::Left), C(cmd::ExtendLeft), 0},                 // Backspace
    {0x000D, H::LineMotion, +1, 0, 0},                                             // Enter
    {0x0015, H::HalfPage, -1, 0, 0},                                               // Ctrl+U
    {0x0019, H::HostCommand, C(cmd::ScrollLineUp), C(cmd::ScrollLineUp), 0},       // Ctrl+Y
    {0x001A, H::HostCommand, C(cmd::Undo), C(cmd::Undo), 0},                       // Ctrl+Z
    {0x0020, H::Step, +1, 0, C(kDisplayPosition)},                                 // space
    {0x0023, H::WordSearch, C(cmd::FindWordPrevious), 0, 0},                       // #
    {0x0024, H::HostCommand, C(cmd::LineEnd), C(cmd::ExtendLineEnd), 0},           // $
    {0x0025, H::HostCommand, C(cmd::MatchBracket), C(cmd::ExtendMatchBracket), 0}, // %
    {0x002A, H::WordSearch, C(cmd::FindWordNext), 0, 0},                           // *
    {0x002B, H::LineMotion, +1, 0, 0},                                             // +
    {0x002C, H::RepeatFind, 1, 0, 0},                                              // ,
    {0x002D, H::LineMotion, -1, 0, 0},                                             // -
    {0x0030, H::HostCommand, C(cmd::LineStart), C(cmd::ExtendLineStart), 0},       // 0
    {0x003B, H::RepeatFind, 0, 0, 0},                                              // ;
    {0x0042, H::Word, 1, 1, 1},                                                    // B
    {0x0045, H::Word, 0, 1, 0},                                                    // E
    {0x0047, H::HostCommand, C(cmd::DocumentEnd), C(cmd::ExtendDocumentEnd), 0},   // G
    {0x0048, H::ViewLine, 0, 0, 0},                                                // H
    {0x004C, H::ViewLine, 2, 0, 0},                                                // L
    {0x004D, H::ViewLine, 1, 0, 0},                                                // M
    {0x004E, H::SearchAgain, 1, 0, 0},                                             // N
    {0x0057, H::Word, 1, 1, 0},                                                    // W
    {0x005E, H::FirstNonBlank, 0, 0, 0},                                           // ^
    {0x005F, H::LineMotion, +1, 1, 0},                                             // _
    {0x0062, H::Word, 1, 0, 1},                                                    // b
    {0x0065, H::Word, 0, 0, 0},                                                    // e
    {0x0068, H::Step, -1, 0, C(kTextPosition)},                                    // h
    {0x006A, H::Step, 0, +1, C(kDisplayPosition)},                                 // j
    {0x006B, H::Step, 0, -1, C(kDisplayPosition)},                                 // k
    {0x006C, H::StepRight, 0, 0, 0},                                               // l
    {0x006E, H::SearchAgain, 0, 0, 0},                                             // n
    {0x0077, H::Word, 1, 0, 0},                                                    // w
    {0x007C, H::Column, 0, 0, 0},                                                  // |
    {0x0800, H::HostCommand, C(cmd::Left), C(cmd::ExtendLeft), 0},                 // Backspace
    {0x0902, H::HostCommand, C(cmd::NextWindow), C(cmd::NextWindow), 0},           // Ctrl+Tab
    {0x0903, H::HostCommand, C(cmd::PreviousWindow), C(cmd::PreviousWindow), 0},   // Ctrl+Shift+Tab
    {0x2300, H::HostCommand, C(cmd::LineEnd), C(cmd::ExtendLineEnd), 0},           // End
    {0x2301, H::HostCommand, C(cmd::LineEnd), C(cmd::ExtendLineEnd), 0},           // Shift+End
    {0x2400, H::HostCommand, C(cmd::LineStart), C(cmd::ExtendLineStart), 0},       // Home
    {0x2401, H::HostCommand, C(cmd::LineStart), C(cmd::ExtendLineStart), 0},       // Shift+Home
    {0x2500, H::Step, -1, 0, C(kTextPosition)},                                    // Left
    {0x2501, H::Step, -1, 0, C(kTextPosition)},                                    // Shift+Left
    {0x2600, H::Step, 0, -1, C(kDisplayPosition)},                                 // Up
    {0x2601, H::Step, 0, -1, C(kDisplayPosition)},                                 // Shift+Up
    {0x2602, H::Step, 0, -1, C(kDisplayPosition)},                                 // Ctrl+Up
    {0x2700, H::StepRight, 0, 0, 0},                                               // Right
    {0x2701, H::StepRight, 0, 0, 0},                                               // Shift+Right
    {0x2800, H::Step, 0, +1, C(kDisplayPosition)},                                 // Down
    {0x2801, H::Step, 0, +1, C(kDisplayPosition)},                                 // Shift+Down
    {0x2802, H::Step, 0, +1, C(kDisplayPosition)},                                 // Ctrl+Down
    {0x2E00, H::HostCommand, C(cmd::Delete), C(cmd::Delete), 0},                   // Delete
    {0x2E01, H::HostCommand, C(cmd::Delete), C(cmd::Delete), 0},                   // Shift+Delete
    {0x7200, H::SearchAgain, 0, 0, 0},                                             // F3
    {0x7201, H::SearchAgain, 1, 0, 0},                                             // Shift+F3
};

constexpr bool SortedByKey() {
    for (std::size_t i = 1; i < std::size(kMotions); ++i)
        if (kMotions[i - 1].key >= kMotions[i].key) return false;
    return true;
}
static_assert(SortedByKey(), "the motion table is searched by key code");

} // namespace

const Motion* MotionHandlers::Find(KeyCode key) {
    const Motion* end = std::end(kMotions);
    const Motion* row = std::lower_bound(std::begin(kMotions), end, key,
                                         [](const Motion& m, KeyCode k) { return m.key < k; });
    return row != end && row->key == key ? row : nullptr;
}

int EmulationVI::DoMotion(KeyCode key, std::uint32_t count, bool extend) {
    const Motion* m = MotionHandlers::Find(key);
    if (!m) return kNotHandled;
    return m->run(*this, *m, count, extend || ShiftSelects(key));
}

bool EmulationVI::MoveByWord(bool extend, bool toStart, bool bigWord, bool backward) {
    Position caret{0, 0};
    return MotionHandlers::WordRun(*this, extend, toStart, bigWord, backward, caret);
}

} // namespace zandrel
