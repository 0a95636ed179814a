// The two-key commands: the operators d, c, y, < and > with a motion key or
// doubled, f/F/t/T with the character to find, r with its replacement, the g
// and z families and ZZ.
//
// An operator works by selecting: the motion handler extends the host's
// selection from the caret (or whole lines are selected), the host cuts,
// copies or indents it, the selection is cancelled and caret and view go back
// where they were.
#include <algorithm>
#include <climits>

#include "engine/EmulationVI.h"

namespace zandrel {

using namespace host;

namespace {

// The line-break characters at the end of a line's text as ReadLineText
// gives it (with its terminating zero).
std::u16string LineBreakOf(std::u16string text) {
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    std::size_t start = text.size();
    while (start > 0 && (text[start - 1] == u'\r' || text[start - 1] == u'\n')) --start;
    return text.substr(start);
}

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void Run(EmulationVI& vi, std::uint32_t command) { ExecuteHostCommand(vi.hostWindow(), command); }

// --- operators -------------------------------------------------------------

// What an operator does with the range once it is selected. `caret` is where
// the caret stood before; `column` is the column it goes back to, which the
// step may change. Returns true when the step has put caret and view where
// they belong itself.
struct OperatorRange {
    Position caret;
    std::int32_t column;
    bool wholeLines; // doubled, or Enter, j, k: the host's whole-line selection
    Position scroll;
};
using OperatorStep = bool (*)(EmulationVI& vi, OperatorRange& range);

struct OperatorRow {
    KeyCode key;
    OperatorStep act;
    std::uint32_t command; // the host command the step runs on the selection
    int result;
};

// d and y: cut or copy.
bool CommandOnRange(EmulationVI& vi, OperatorRange&) { return false; }

// >: indent; the caret keeps to its character, one column further right.
bool IndentRange(EmulationVI&, OperatorRange& range) {
    range.column = range.caret.column + 1;
    return false;
}

// <: unindent; the caret keeps to its character unless at column 0.
bool UnindentRange(EmulationVI&, OperatorRange& range) {
    if (range.caret.column > 0) range.column = range.caret.column - 1;
    return false;
}

// c: cut, then INSERT where the cut left the caret. Whole lines give way to
// one empty line that takes the typed text, so it does not run into the line
// after them.
bool ChangeRange(EmulationVI& vi, OperatorRange& range) {
    const HostWindow hw = vi.hostWindow();
    std::u16string lineBreak;
    const Position start = GetSelectionStart(hw);
    if (range.wholeLines) {
        const Position end = GetSelectionEnd(hw);
        if (end.line > start.line && end.column == 0) {
            std::u16string text;
            if (ReadLineText(hw, end.line - 1, text) > 0) lineBreak = LineBreakOf(text);
        }
    }
    Run(vi, cmd::Cut);
    if (!lineBreak.empty()) {
        InsertText(hw, lineBreak);
        MoveCaretTo(hw, 0, start.line, false);
    }
    vi.SetMode(ModeInsert);
    Run(vi, cmd::CancelSelection);
    // The caret stays where the cut left it: that is where the insertion
    // starts, whichever way the motion went.
    SetScrollPosition(hw, range.scroll);
    return true;
}

// The operators: the host command each runs on the selected range (c runs
// its own cut), the step around it, and the result (y changes nothing and
// is not recorded).
const OperatorRow kOperators[] = {
    {u'd', CommandOnRange, cmd::Cut, kDoneRecorded},
    {u'c', ChangeRange, 0, kDoneRecorded},
    {u'y', CommandOnRange, cmd::Copy, kDone},
    {u'>', IndentRange, cmd::Indent, kDoneRecorded},
    {u'<', UnindentRange, cmd::Unindent, kDoneRecorded},
};

const OperatorRow* FindOperator(KeyCode key) {
    for (const OperatorRow& row : kOperators)
        if (row.key == key) return &row;
    return nullptr;
}

// --- the other two-key commands ---------------------------------------------

// A second key that any character fills (f, t, r and the like).
constexpr KeyCode kAnyKey = 0;

enum PairFlag : unsigned {
    kBigWord = 1u << 0, // ge, gE: words are runs of non-blanks
    kTop = 1u << 1,     // z scrolling: the caret line at the top of the view
    kMiddle = 1u << 2,  // ... in the middle
    kBottom = 1u << 3,  // ... at the bottom (a page above)
};

struct PairRow;
using PairFn = void (*)(EmulationVI& vi, const PairRow& row, KeyCode key2, std::uint32_t count,
                        bool hasSelection);

// One row of the two-key table: the keys, the step, the host command or
// flags it reads, the mode it switches to (ModeNone keeps the mode) and the
// result the executor sees.
struct PairRow {
    KeyCode key1;
    KeyCode key2; // kAnyKey: every character
    PairFn run;
    std::uint32_t command;
    unsigned flags;
    Mode then;
    int result;
};

void RunCommand(EmulationVI& vi, const PairRow& row, KeyCode, std::uint32_t, bool) { Run(vi, row.command); }

// ZZ: the host may close the window, and with it this engine's frame, inside
// the command; the port then sends nothing more.
void RunClosingCommand(EmulationVI& vi, const PairRow& row, KeyCode, std::uint32_t, bool) {
    if (const HostWindow hw = vi.hostWindow()) hw->ExecuteClosingCommand(row.command);
}

void FindInLine(EmulationVI& vi, const PairRow& row, KeyCode ch, std::uint32_t count, bool hasSelection) {
    vi.FindCharacter(row.key1, ch, count, hasSelection);
}

// r: every character of the selection, or of up to count characters from the
// caret, becomes the second key; line breaks inside a selection stay.
void ReplaceCharacters(EmulationVI& vi, const PairRow&, KeyCode ch, std::uint32_t count, bool hasSelection) {
    const HostWindow hw = vi.hostWindow();
    if (!hasSelection) vi.SelectForward(count);
    std::u16string text;
    if (GetSelectedText(hw, text) == 0) return;
    Run(vi, cmd::Delete);
    for (char16_t& c : text)
        if (c != u'\r' && c != u'\n') c = static_cast<char16_t>(ch);
    InsertText(hw, text);
}

// ge, gE: backward to a word's end. A run that finds no word end has reached
// the document's start; the ones after it would find none either.
void WordEndBackward(EmulationVI& vi, const PairRow& row, KeyCode, std::uint32_t count, bool hasSelection) {
    for (std::uint32_t i = 0; i < count; ++i)
        if (!vi.MoveByWord(hasSelection, false, (row.flags & kBigWord) != 0, true)) break;
}

// gi: back to where INSERT mode was last left.
void ToInsertionEnd(EmulationVI& vi, const PairRow&, KeyCode, std::uint32_t, bool) {
    const Position end = vi.insertionEnd();
    MoveCaretTo(vi.hostWindow(), end.column, end.line, false);
}

// z: the view scrolled so that the caret line is at its top, in its middle,
// or a page below its first line; the caret does not move.
void ScrollToCaretLine(EmulationVI& vi, const PairRow& row, KeyCode, std::uint32_t, bool) {
    const HostWindow hw = vi.hostWindow();
    Position scroll = GetScrollPosition(hw);
    const Position caret = GetCaret(hw, kTextPosition);
    const Position page = GetPageSize(hw);
    std::int64_t top = caret.line;
    if ((row.flags & kMiddle) != 0) top = std::int64_t{caret.line} - page.line / 2;
    if ((row.flags & kBottom) != 0) top = std::int64_t{caret.line} - page.line;
    scroll.line = ClampToInt32(std::max<std::int64_t>(top, 0));
    SetScrollPosition(hw, scroll);
}

const PairRow kPairs[] = {
    {u'f', kAnyKey, FindInLine, 0, 0, ModeNone, kDone},
    {u'F', kAnyKey, FindInLine, 0, 0, ModeNone, kDone},
    {u't', kAnyKey, FindInLine, 0, 0, ModeNone, kDone},
    {u'T', kAnyKey, FindInLine, 0, 0, ModeNone, kDone},
    {u'r', kAnyKey, ReplaceCharacters, 0, 0, ModeNone, kDoneRecorded},
    {u'g', u'g', RunCommand, cmd::DocumentStart, 0, ModeNone, kMotionDone},
    {u'g', u'e', WordEndBackward, 0, 0, ModeNone, kMotionDone},
    {u'g', u'E', WordEndBackward, 0, kBigWord, ModeNone, kMotionDone},
    {u'g', u'i', ToInsertionEnd, 0, 0, ModeInsert, kDoneRecorded},
    {u'g', u'I', RunCommand, cmd::LineStart, 0, ModeInsert, kDoneRecorded},
    {u'g', u'u', RunCommand, cmd::LowerCase, 0, ModeNone, kDoneRecorded},
    {u'g', u'U', RunCommand, cmd::UpperCase, 0, ModeNone, kDoneRecorded},
    {u'g', u'c', RunCommand, cmd::CommentLines, 0, ModeNone, kDoneRecorded},
    {u'g', u'C', RunCommand, cmd::UncommentLines, 0, ModeNone, kDoneRecorded},
    {u'z', key::Enter, ScrollToCaretLine, 0, kTop, ModeNone, kMotionDone},
    {u'z', u't', ScrollToCaretLine, 0, kTop, ModeNone, kMotionDone},
    {u'z', u'.', ScrollToCaretLine, 0, kMiddle, ModeNone, kMotionDone},
    {u'z', u'z', ScrollToCaretLine, 0, kMiddle, ModeNone, kMotionDone},
    {u'z', u'-', ScrollToCaretLine, 0, kBottom, ModeNone, kMotionDone},
    {u'z', u'b', ScrollToCaretLine, 0, kBottom, ModeNone, kMotionDone},
    {u'Z', u'Z', RunClosingCommand, cmd::SaveAndClose, 0, ModeNone, kDoneRecorded},
};

const PairRow* FindPair(KeyCode key1, KeyCode key2) {
    for (const PairRow& row : kPairs)
        if (row.key1 == key1 && (row.key2 == key2 || row.key2 == kAnyKey)) return &row;
    return nullptr;
}

// Selects the range (doubled: whole lines; otherwise the motion with extend),
// runs the operator's step on it, cancels the selection and puts caret and
// view back where they were.
int RunOperator(EmulationVI& vi, const OperatorRow& op, KeyCode key2, std::uint32_t count) {
    const HostWindow hw = vi.hostWindow();
    const Position caret = GetCaret(hw, kTextPosition);
    RefreshDesiredColumn(caret);
    OperatorRange range{caret, caret.column, false, GetScrollPosition(hw)};

    const bool doubled = key2 == op.key;
    const bool lineMotion = key2 == key::Enter || key2 == u'j' || key2 == u'k';
    range.wholeLines = doubled || lineMotion;
    if (doubled) {
        Run(vi, cmd::SelectLine);
        vi.ExtendLinesDown(count > 0 ? count - 1 : 0);
    } else {
        if (lineMotion) Run(vi, cmd::SelectLine);
        if (vi.DoMotion(key2, count, true) == kNotHandled) return kNotHandled;
    }

    if (op.command != 0) Run(vi, op.command);
    if (op.act(vi, range)) return op.result;
    Run(vi, cmd::CancelSelection);
    MoveCaretTo(hw, range.column, caret.line, false);
    SetScrollPosition(hw, range.scroll);
    return op.result;
}

} // namespace

int EmulationVI::DoOperator(KeyCode key1, KeyCode key2, std::uint32_t count, bool hasSelection) {
    if (const OperatorRow* op = FindOperator(key1)) return RunOperator(*this, *op, key2, count);
    const PairRow* row = FindPair(key1, key2);
    if (!row) return kNotHandled;
    row->run(*this, *row, key2, count, hasSelection);
    if (row->then != ModeNone) SetMode(row->then);
    return row->result;
}

int EmulationVI::FindCharacter(KeyCode key, KeyCode ch, std::uint32_t count, bool extend) {
    lastFindKey_ = key;
    lastFindChar_ = ch;
    lastFindCount_ = static_cast<std::int32_t>(count);
    const bool backward = key == u'F' || key == u'T';
    const bool before = key == u't' || key == u'T';

    const Position caret = GetCaret(hostWindow_, kTextPosition);
    RefreshDesiredColumn(caret);
    // The line as ReadLineText reads it, into the buffer the word motion
    // keeps, so a long line is not cleared and allocated for every key; of a
    // long line only as much as the search looks at.
    std::uint32_t units = 0;
    bool whole = false;
    const std::int64_t step = backward ? -1 : 1;
    const char16_t* text =
        wordLines_.TextUpTo(hostWindow_, caret.line, static_cast<std::uint32_t>(caret.column) + 1u, units, whole);
    for (std::int64_t i = std::int64_t{caret.column} + step; i >= 0; i += step) {
        // Forward past what was copied: copy further.
        if (!whole && i + 1 >= std::int64_t{units})
            text = wordLines_.TextUpTo(hostWindow_, caret.line, static_cast<std::uint64_t>(i), units, whole);
        if (i >= std::int64_t{units}) break;
        if (text[static_cast<std::size_t>(i)] != ch) continue;
        if (before) i -= step;
        MoveCaretTo(hostWindow_, static_cast<std::int32_t>(i), caret.line, extend);
        break;
    }
    return kDone;
}

} // namespace zandrel
