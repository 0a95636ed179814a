// The commands of two keys and more: the operators d, c, y, <, > and g~ with a
// motion (of one key, or f/F/t/T with a character, gg, ge, gE), a text object
// (i or a and the object's key) or doubled; f/F/t/T with the character to
// find, r with its replacement, the g and z families and ZZ.
//
// An operator works on the range its motion gives (MotionRange.h), by
// selecting it: a characterwise motion extends the host's selection from
// the caret; a linewise one (its row says so, and names its last line) and
// a text object of whole lines have their lines selected from the top
// line's start to the start of the line after the bottom one. The host then
// cuts, copies or indents the selection, it is cancelled, and caret and
// view go back where they belong.
#include <algorithm>
#include <climits>
#include <iterator>

#include "engine/EmulationVI.h"
#include "engine/Handlers.h"
#include "engine/LetterCase.h"
#include "engine/TextObjects.h"
#include "engine/WholeLines.h"
#include "notation/KeyDoc.h"

namespace zandrel {

using namespace host;

namespace {

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void Run(EmulationVI& vi, std::uint32_t command) {
    vi.port().ExecuteCommand(command);
}

// The mark a key after m names: a to z, and ' or ` for the place before the
// last jump; 0 for none.
char16_t MarkName(KeyCode key) {
    if (key == u'`') return kJumpMark;
    return key < 0x80 && Marks::IsName(static_cast<char16_t>(key)) ? static_cast<char16_t>(key) : 0;
}

// --- operators -------------------------------------------------------------

} // namespace

// What an operator works on once the range is selected: the motion's range
// (its kind, and for whole lines which ones), where the caret stood before,
// where it goes back to (which the step may change) and the view's scroll
// position. A step returns true when it has put caret and view where they
// belong itself.
struct OperatorRange {
    MotionRange motion;
    Position caret;
    Position restore;
    Position scroll;
    // The clipboard of whole lines that end the document (d, c, y), and
    // whether a cut within one line still goes to register 1 (%, n, {, ...).
    WholeLinesAtTheEnd* atEnd = nullptr;
    bool numbered = false;

    bool wholeLines() const { return motion.kind == RangeKind::Linewise; }
};

namespace ops {

// d and y: the row's command (cut or copy) is all.
bool CommandOnRange(EmulationVI&, OperatorRange&) {
    return false;
}

// >: indent; the caret keeps to its character, one column further right.
bool IndentRange(EmulationVI&, OperatorRange& range) {
    range.restore.column = range.caret.column + 1;
    return false;
}

// <: unindent; the caret keeps to its character unless at column 0.
bool UnindentRange(EmulationVI&, OperatorRange& range) {
    if (range.caret.column > 0) range.restore.column = range.caret.column - 1;
    return false;
}

// g~: the case of the range's ASCII letters swapped (under set vim, of
// every letter).
bool ToggleCaseRange(EmulationVI& vi, OperatorRange&) {
    vi.ToggleSelectionCase();
    return false;
}

// gu and gU (set vim): the range's letters in lower or upper case.
bool LowerCaseRange(EmulationVI& vi, OperatorRange&) {
    vi.SetSelectionCase(LetterCase::Lower);
    return false;
}
bool UpperCaseRange(EmulationVI& vi, OperatorRange&) {
    vi.SetSelectionCase(LetterCase::Upper);
    return false;
}

// c: cut, then INSERT where the cut left the caret. Whole lines give way to
// one empty line that takes the typed text, so it does not run into the line
// after them.
bool ChangeRange(EmulationVI& vi, OperatorRange& range) {
    vi.CutKeepingOneLine(range.wholeLines(), range.atEnd, range.numbered);
    vi.SetMode(ModeInsert);
    Run(vi, cmd::CancelSelection);
    // The caret stays where the cut left it: that is where the insertion
    // starts, whichever way the motion went.
    SetScrollPosition(vi.port(), range.scroll);
    return true;
}

// The operator that the keys start. With a selection g~ (and gu, gU) is no
// operator but a command on the selection (a row of the two-key table).
const CommandRow* FindOperator(KeyCode key1, KeyCode key2, bool hasSelection, bool vim) {
    return FindOperatorRow(key1, key2, hasSelection, vim);
}

// Motion keys after an operator that take a key of their own: the text
// object introducers i and a, and the first keys of the two-key motions
// (the rows of the two-key table marked kOperatorMotion).
bool MotionTakesAKey(KeyCode motion, bool vim);

// The lines of a linewise range from the caret's line to `target`, selected.
void SelectLinesTo(EmulationVI& vi, std::int32_t target, std::int32_t lines, OperatorRange& range) {
    range.motion = MotionRange{range.caret, Position{0, target}, RangeKind::Linewise};
    SelectWholeLines(vi.port(), range.motion.firstLine(), range.motion.lastLine(), lines);
    range.restore = Position{range.caret.column, range.motion.firstLine()};
}

// A range that ends at a line's start ends at the end of the line before;
// when it starts at or before its line's first non-blank it takes whole
// lines instead, up to that line (d} from a line's start keeps the empty
// line after the paragraph, and d} from inside a line keeps its break).
void EndBeforeLineStart(EmulationVI& vi, OperatorRange& range) {
    HostPort& port = vi.port();
    const Position to = GetCaret(port, kTextPosition);
    const bool backward =
        to.line < range.caret.line || (to.line == range.caret.line && to.column < range.caret.column);
    const Position first = backward ? to : range.caret;
    const Position last = backward ? range.caret : to;
    range.restore = first;
    if (last.column != 0 || last.line <= first.line) return;
    std::u16string text;
    ReadLineText(port, first.line, text);
    std::int32_t blanks = 0;
    while (blanks < static_cast<std::int32_t>(text.size()) && (text[blanks] == u' ' || text[blanks] == u'\t'))
        ++blanks;
    if (first.column <= blanks) {
        range.motion = MotionRange{first, Position{0, last.line - 1}, RangeKind::Linewise};
        SelectWholeLines(vi.port(), first.line, last.line - 1, GetLineCount(port, kTextPosition));
        range.restore = Position{range.caret.column, first.line};
        return;
    }
    SetCaret(port, first, kTextPosition, false);
    SetCaret(port, Position{GetLineLength(port, last.line - 1), last.line - 1}, kTextPosition, true);
}

// f, F, t, T: to the count-th character in the line (f and t take it in).
bool SelectFind(EmulationVI& vi, const CommandRow& row, const OperatorMotion& m, OperatorRange& range) {
    if (!vi.FindInLine(row.key, m.second, m.count, true, true)) return false;
    range.restore = GetSelectionStart(vi.port());
    return true;
}

// ; and , (kReverse): the last find again.
bool SelectRepeatedFind(EmulationVI& vi, const CommandRow& row, const OperatorMotion& m,
                        OperatorRange& range) {
    bool found = false;
    vi.RepeatFind((row.flags & kReverse) != 0, m.count, true, true, &found);
    if (!found) return false;
    range.restore = GetSelectionStart(vi.port());
    return true;
}

// gg: whole lines from the caret's to the line of the count (d3gg), else
// to the first.
bool SelectToCountedLine(EmulationVI& vi, const CommandRow&, const OperatorMotion& m, OperatorRange& range) {
    const std::int32_t lines = GetLineCount(vi.port(), kTextPosition);
    const std::int64_t line = m.counted ? std::int64_t{m.count} - 1 : 0;
    SelectLinesTo(vi, static_cast<std::int32_t>(std::clamp<std::int64_t>(line, 0, std::max(lines - 1, 0))),
                  lines, range);
    return true;
}

// ge, gE (kBigWord): back to a word's end, the caret's own character
// included: the word end is found with plain moves (with extend the motion
// stops after it, as VISUAL mode wants), then selected.
bool SelectBackToWordEnd(EmulationVI& vi, const CommandRow& row, const OperatorMotion& m,
                         OperatorRange& range) {
    HostPort& port = vi.port();
    const Position caret = range.caret;
    Position to = caret;
    if (vi.session().vim.vim) {
        MotionHandlers::VimBackToWordEnd(vi, (row.flags & kBigWord) != 0, m.count, to);
    } else {
        for (std::uint32_t i = 0; i < m.count; ++i)
            if (!vi.MoveByWord(false, false, (row.flags & kBigWord) != 0, true)) break;
        to = GetCaret(port, kTextPosition);
    }
    if (to == caret) return false;
    const std::int32_t lineEnd = GetLineLength(port, caret.line);
    SetCaret(port, Position{std::min(caret.column + 1, std::max(lineEnd, caret.column)), caret.line},
             kTextPosition, false);
    SetCaret(port, to, kTextPosition, true);
    range.restore = to;
    return true;
}

// Under set vim: w, W, b, B, e, E as Vim forms their range (dw keeps the
// line break after a line's last word, cw on a word changes to its end); a
// range that ends at a line's start ends before it, as d} does.
bool SelectVimWord(EmulationVI& vi, const CommandRow& row, std::uint32_t count, bool change,
                   OperatorRange& range) {
    HostPort& port = vi.port();
    const Position caret = range.caret;
    Position end = caret;
    bool inclusive = false;
    if (!MotionHandlers::VimWordRange(vi, row, count, change, caret, end, inclusive)) return false;
    const bool backward = end.line < caret.line || (end.line == caret.line && end.column < caret.column);
    if (inclusive && !backward) ++end.column;
    range.motion = MotionRange{caret, end, inclusive ? RangeKind::Inclusive : RangeKind::Exclusive};
    SetCaret(port, caret, kTextPosition, false);
    SetCaret(port, end, kTextPosition, true);
    range.restore = backward ? end : caret;
    if (!inclusive) EndBeforeLineStart(vi, range);
    return true;
}

// 'x: whole lines from the caret's to the mark's; `x: from the caret to the
// mark, the character there left out (or whole lines, as } gives them, when
// it ends at a line's start). Nothing when the mark is not set, or `x is
// where the caret is.
bool SelectToMark(EmulationVI& vi, const CommandRow& row, const OperatorMotion& m, OperatorRange& range) {
    Position at{0, 0};
    if (!vi.FindMark(m.second, at)) return false;
    HostPort& port = vi.port();
    const std::int32_t lines = GetLineCount(port, kTextPosition);
    if (row.key == u'\'') {
        SelectLinesTo(vi, at.line, lines, range);
        return true;
    }
    if (at == range.caret && !m.allowEmpty) return false;
    SetCaret(port, range.caret, kTextPosition, false);
    if (at != range.caret) SetCaret(port, at, kTextPosition, true);
    const bool backward =
        at.line < range.caret.line || (at.line == range.caret.line && at.column < range.caret.column);
    range.restore = backward ? at : range.caret;
    range.motion = MotionRange{range.caret, at, RangeKind::Exclusive};
    // As every exclusive motion: an end at a line's start ends the line before.
    EndBeforeLineStart(vi, range);
    return true;
}

// Selects the range of the motion m1 (and its key m2) from the caret.
// False when the motion is none or finds nothing; then nothing has changed.
// For a delete (`deletes`) a text object that fills its lines but for
// blanks takes them whole.
bool SelectMotion(EmulationVI& vi, KeyCode m1, KeyCode m2, std::uint32_t count, bool counted, bool allowEmpty,
                  bool deletes, OperatorRange& range) {
    HostPort& port = vi.port();
    const Position caret = range.caret;
    range.motion = MotionRange{caret, caret, RangeKind::Exclusive};
    // i and a begin a text object: its key follows them.
    if (m1 == u'i' || m1 == u'a') {
        TextRange object;
        if (!FindTextObject(port, caret, m1 == u'a', m2, count, object)) return false;
        if (object.empty() && !allowEmpty) return false;
        if (deletes) WidenToWholeLines(port, object);
        SetCaret(port, object.start, kTextPosition, false);
        if (!object.empty()) SetCaret(port, object.end, kTextPosition, true);
        // Whole lines end at the start of the line after the last.
        Position last = object.end;
        if (object.wholeLines && last.column == 0 && last.line > object.start.line) --last.line;
        range.motion =
            MotionRange{object.start, last, object.wholeLines ? RangeKind::Linewise : RangeKind::Exclusive};
        range.restore = object.start;
        return true;
    }
    // A motion that forms its range itself (f{char}, ;, gg, ge), else one
    // of whole lines or of characters, as its row says.
    const CommandRow* row = FindTwoKeyRow(m1, m2, vi.session().vim.vim);
    if (!row || (row->flags & kOperatorMotion) == 0) row = FindMotionRow(m1);
    if (!row || !RowApplies(*row, vi.session().vim.vim)) return false;
    if (row->selectRange) {
        range.motion.kind = row->range;
        return row->selectRange(vi, *row, OperatorMotion{m2, count, counted, allowEmpty}, range);
    }
    if (row->kind != RowKind::Motion) return false;
    if (row->motion == MotionHandlers::Word && vi.session().vim.vim)
        return SelectVimWord(vi, *row, count, allowEmpty, range);
    if (row->range == RangeKind::Linewise) {
        const LinewiseMotion motion{count, counted, caret.line, GetLineCount(port, kTextPosition)};
        std::int32_t target = caret.line;
        if (motion.lines <= 0 || !row->lineTarget(vi, *row, motion, target)) return false;
        SelectLinesTo(vi, target, motion.lines, range);
        return true;
    }
    // A characterwise motion made with extend leaves the selection as its
    // kind wants it.
    range.motion.kind = row->range;
    if (vi.DoMotion(m1, count, true) == kNotHandled) return false;
    if ((row->flags & kEndsBeforeLineStart) != 0) EndBeforeLineStart(vi, range);
    return true;
}

// Whether a delete over the motion goes to register 1 even within one line,
// as vi has it for the motions that jump through the text.
bool TakesRegisterOne(KeyCode motion) {
    for (const KeyCode k : {u'%', u'(', u')', u'`', u'/', u'?', u'n', u'N', u'{', u'}'})
        if (motion == k) return true;
    return false;
}

// Selects the range, runs the operator's step on it, cancels the selection
// and puts caret and view back. m1 and m2 are the keys after the operator.
int RunOperator(EmulationVI& vi, const CommandRow& op, KeyCode m1, KeyCode m2, std::uint32_t count,
                bool counted) {
    HostPort& port = vi.port();
    const Position caret = GetCaret(port, kTextPosition);
    vi.rememberedColumn().Refresh(caret);
    OperatorRange range{MotionRange{caret, caret, RangeKind::Exclusive}, caret, caret,
                        GetScrollPosition(port)};

    // Doubled: dd, g~~; under set vim also g~g~, gugu, gUgU.
    const bool doubledTwice = op.second != 0 && m1 == op.key && m2 == op.second && vi.session().vim.vim;
    if (m1 == op.doubled || doubledTwice) {
        // The caret's line and the count - 1 below it: the host's line
        // selection and line steps, as a plain editor selects lines.
        Run(vi, cmd::SelectLine);
        vi.ExtendLinesDown(count > 0 ? count - 1 : 0);
        const std::int64_t last = std::int64_t{caret.line} + (count > 0 ? count - 1 : 0);
        range.motion = MotionRange{
            caret, Position{0, static_cast<std::int32_t>(std::min<std::int64_t>(last, INT32_MAX))},
            RangeKind::Linewise};
    } else if (!SelectMotion(vi, m1, m2, count, counted, op.key == u'c', op.key == u'd' && op.second == 0,
                             range)) {
        vi.CommandFailed();
        return kNotHandled;
    }
    if (vi.KeyStopped()) {
        // The key ran out of host messages while the range was formed: what
        // is selected is not the range asked for, so nothing is cut, copied
        // or indented, and caret and view go back.
        if (vi.FrameClosed()) return kNotHandled;
        Run(vi, cmd::CancelSelection);
        MoveCaretTo(port, caret.column, caret.line, false);
        SetScrollPosition(port, range.scroll);
        return kNotHandled;
    }

    // Whole lines that reach the document's last line go to the clipboard
    // as whole lines, ending in a line break, and a cut of them takes the
    // line break before them.
    const bool yanks = op.second == 0 && (op.key == u'd' || op.key == u'c' || op.key == u'y');
    WholeLinesAtTheEnd atEnd(port, range.motion.firstLine(),
                             range.wholeLines() ? range.motion.lastLine() : -1, yanks);
    if (op.key == u'd' && yanks) atEnd.TakeTheLineBreakBefore();
    range.atEnd = &atEnd;
    range.numbered = TakesRegisterOne(m1);
    if (range.wholeLines()) vi.NoteWholeLinesEdit();

    // A copy or shift leaves the range's text in place, and the host's work
    // over it counts once it is done: a repeat stops between whole passes
    // at the ceiling.
    if (op.command == cmd::Indent || op.command == cmd::Unindent)
        vi.ShiftSelectedLines(op.command, 1);
    else if (op.command == cmd::Copy || op.command == cmd::Cut)
        vi.TakeSelection(op.command, {range.wholeLines(), range.numbered}, &atEnd);
    else if (op.command != 0)
        Run(vi, op.command);
    // The cut or copy (c's inside its step) has finished atEnd's clipboard.
    const bool placed = op.act(vi, range);
    if (placed) return op.result;
    // Under set vim the shifts, and g~~, leave the caret on the first
    // non-blank of the first line they changed, as in Vim.
    const bool shifts = op.command == cmd::Indent || op.command == cmd::Unindent;
    const bool toFirstNonBlank = vi.session().vim.vim && (shifts || (op.key == u'g' && m1 == op.doubled));
    const std::int32_t firstLine = !toFirstNonBlank ? 0
                                   : shifts         ? GetSelectionStart(port).line
                                                    : range.motion.firstLine();
    Run(vi, cmd::CancelSelection);
    MoveCaretTo(port, range.restore.column, range.restore.line, false);
    SetScrollPosition(port, range.scroll);
    if (toFirstNonBlank) vi.ToFirstNonBlankOf(firstLine);
    // virtualedit=: deleted lines leave the caret on the first non-blank
    // of the line that takes their place, as in Vim.
    if (op.key == u'd' && range.wholeLines() && !vi.session().vim.virtualEditOneMore) {
        Run(vi, cmd::LineStart);
        Run(vi, cmd::FirstNonBlank);
    }
    return op.result;
}

// --- the other two-key commands ---------------------------------------------

bool RunCommand(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t, bool) {
    Run(vi, row.command);
    return true;
}

// gg: the host's move to the document's start; in VISUAL mode the caret end
// of the selection goes there.
bool ToDocumentStart(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t, bool hasSelection) {
    if (!hasSelection) {
        Run(vi, row.command);
        return true;
    }
    SetCaret(vi.port(), Position{0, 0}, kTextPosition, true);
    vi.port().AfterExtend();
    return true;
}

// gu, gU, gc, gC: the host rewrites the selection's text or lines, work
// that counts toward the key's ceiling as a copy's does, so that a counted
// '.' of one over a long selection stops between whole passes.
bool RunOverSelection(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t, bool) {
    vi.RunOverSelection(row.command);
    return true;
}

// ZZ: the host may close the window, and with it this engine's frame, inside
// the command; the port then sends nothing more.
bool RunClosingCommand(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t, bool) {
    vi.port().ExecuteClosingCommand(row.command);
    return true;
}

// f, F, t, T: the count-th one in the line; found or not, the command is done.
bool FindInLine(EmulationVI& vi, const CommandRow& row, KeyCode ch, std::uint32_t count, bool hasSelection) {
    vi.FindInLine(row.key, ch, count, hasSelection, false);
    return true;
}

// r under set vim, from the caret: count characters, all of them in the
// line, become the key (or, for Enter, one line break); the caret on the
// last one. Fewer left in the line: nothing changes and the command fails,
// so a replay ends there.
bool ReplaceAsVim(EmulationVI& vi, KeyCode ch, std::uint32_t count) {
    HostPort& port = vi.port();
    const Position caret = GetCaret(port, kTextPosition);
    const std::int32_t length = GetLineLength(port, caret.line);
    const bool lineBreak = ch == key::Enter;
    if (caret.column < 0 || std::int64_t{caret.column} + count > length ||
        (!lineBreak && (ch < 0x20 || ch == 0x7F))) {
        vi.CommandFailed();
        return false;
    }
    const auto end = static_cast<std::int32_t>(caret.column + count);
    SetCaret(port, caret, kTextPosition, false);
    SetCaret(port, Position{end, caret.line}, kTextPosition, true);
    if (lineBreak) {
        InsertText(port, u"\n");
        return true;
    }
    InsertText(port, std::u16string(count, static_cast<char16_t>(ch)));
    MoveCaretTo(port, end - 1, caret.line, false);
    return true;
}

// r: every character of the selection, or of up to count characters from the
// caret, becomes the second key; line breaks inside a selection stay.
bool ReplaceCharacters(EmulationVI& vi, const CommandRow&, KeyCode ch, std::uint32_t count,
                       bool hasSelection) {
    HostPort& port = vi.port();
    if (!hasSelection && vi.session().vim.vim) return ReplaceAsVim(vi, ch, count);
    if (!hasSelection) vi.SelectForward(count);
    std::u16string text;
    if (GetSelectedText(port, text) == 0) return true;
    const Position start = vi.session().vim.vim ? GetSelectionStart(port) : Position{0, 0};
    Run(vi, cmd::Delete);
    for (char16_t& c : text)
        if (c != u'\r' && c != u'\n') c = static_cast<char16_t>(ch);
    InsertText(port, text);
    // Under set vim, as in Vim: at the start of the selection's characters.
    if (vi.session().vim.vim) SetCaret(port, start, kTextPosition, false);
    return true;
}

// ge, gE: backward to a word's end. A run that finds no word end has reached
// the document's start; the ones after it would find none either.
bool WordEndBackward(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t count,
                     bool hasSelection) {
    if (vi.session().vim.vim) {
        HostPort& port = vi.port();
        const Position start = GetCaret(port, kTextPosition);
        Position to = start;
        if (!MotionHandlers::VimBackToWordEnd(vi, (row.flags & kBigWord) != 0, count, to, hasSelection))
            vi.CommandFailed();
        if (to != start) MoveCaretFrom(port, start, to.column, to.line, hasSelection);
        return true;
    }
    for (std::uint32_t i = 0; i < count && !vi.KeyStopped(); ++i)
        if (!vi.MoveByWord(hasSelection, false, (row.flags & kBigWord) != 0, true)) break;
    return true;
}

// gi: back to where INSERT mode was last left.
bool ToInsertionEnd(EmulationVI& vi, const CommandRow&, KeyCode, std::uint32_t, bool) {
    const Position end = vi.insertionEnd();
    MoveCaretTo(vi.port(), end.column, end.line, false);
    return true;
}

// z: the view scrolled so that the caret line is at its top, in its middle,
// or a page below its first line; the caret does not move.
bool ScrollToCaretLine(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t, bool) {
    HostPort& port = vi.port();
    Position scroll = GetScrollPosition(port);
    const Position caret = GetCaret(port, kTextPosition);
    const Position page = GetPageSize(port);
    std::int64_t top = caret.line;
    if ((row.flags & kMiddle) != 0) top = std::int64_t{caret.line} - page.line / 2;
    if ((row.flags & kBottom) != 0) top = std::int64_t{caret.line} - page.line;
    scroll.line = ClampToInt32(std::max<std::int64_t>(top, 0));
    SetScrollPosition(port, scroll);
    return true;
}

// g~ over a selection (VISUAL mode, or the host's own selection).
bool ToggleCaseOfSelection(EmulationVI& vi, const CommandRow&, KeyCode, std::uint32_t, bool) {
    vi.ToggleSelectionCase(true);
    return true;
}

// gp, gP, ]p, [p, ]P, [P: a put as its row's bits say (Commands.cpp).
bool PutAs(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t count, bool hasSelection) {
    if ((row.command & steps::kAfter) == 0) vi.NoteLinesAbove();
    steps::Put(vi, count, hasSelection, row.command);
    return true;
}

// gJ (set vim): count lines joined as they are.
bool JoinWithoutBlanks(EmulationVI& vi, const CommandRow&, KeyCode, std::uint32_t count, bool hasSelection) {
    return vi.JoinLinesAsVim(vi.LinesToJoin(count, hasSelection), false);
}

// %: under set vim, the bracket pair inclusive (d% takes both brackets), or
// with a count whole lines to the line that many percent down; without set
// vim the host's match, as any characterwise motion.
bool SelectMatchPair(EmulationVI& vi, const CommandRow& row, const OperatorMotion& m, OperatorRange& range) {
    if (!vi.session().vim.vim) return vi.DoMotion(row.key, m.count, true) != kNotHandled;
    HostPort& port = vi.port();
    if (m.counted) {
        std::int32_t line = 0;
        if (!MotionHandlers::PercentLine(port, m.count, line)) return false;
        SelectLinesTo(vi, line, GetLineCount(port, kTextPosition), range);
        return true;
    }
    const Position caret = range.caret;
    Position match{0, 0};
    if (!FindMatchingBracket(port, caret, match)) return false;
    const bool backward =
        match.line < caret.line || (match.line == caret.line && match.column < caret.column);
    const Position first = backward ? match : caret;
    const Position last = backward ? caret : match;
    SetCaret(port, first, kTextPosition, false);
    SetCaret(port, Position{last.column + 1, last.line}, kTextPosition, true);
    range.motion = MotionRange{caret, match, RangeKind::Inclusive};
    range.restore = first;
    return true;
}

// gv: the last VISUAL selection again.
bool Reselect(EmulationVI& vi, const CommandRow&, KeyCode, std::uint32_t, bool) {
    return vi.ReselectVisual();
}

// g&: the last substitute again on every line, with the last search's
// pattern and the substitute's flags (Vim's :%s//~/&).
bool RepeatSubstituteEverywhere(EmulationVI& vi, const CommandRow&, KeyCode, std::uint32_t, bool) {
    vi.RunKeyCommandLine(u"%s//~/&");
    return true;
}

// m{a-z} (set vim): the mark at the caret; m' and m` set the place that ''
// goes back to. Any other key is no mark: the keys are dropped.
bool SetMark(EmulationVI& vi, const CommandRow&, KeyCode name, std::uint32_t, bool) {
    const char16_t mark = MarkName(name);
    if (mark == 0) return false;
    vi.marks().Set(mark, GetCaret(vi.port(), kTextPosition));
    return true;
}

// g; and g, (set vim): the change list, count places back or forward.
bool WalkChanges(EmulationVI& vi, const CommandRow& row, KeyCode, std::uint32_t count, bool hasSelection) {
    return vi.WalkChangeList(count, row.command == steps::kNewer, hasSelection);
}

// '{a-z} and `{a-z} (set vim): to the mark's line, its first non-blank, or
// to the mark itself; '' and `` back to before the last jump. A mark that is
// not set moves nothing, says so and ends a replay.
bool GoToMark(EmulationVI& vi, const CommandRow& row, KeyCode name, std::uint32_t, bool hasSelection) {
    Position at{0, 0};
    if (!vi.FindMark(name, at)) return false;
    HostPort& port = vi.port();
    if (row.key == u'`') {
        MoveCaretTo(port, at.column, at.line, hasSelection);
    } else {
        MoveCaretTo(port, 0, at.line, hasSelection);
        Run(vi, hasSelection ? cmd::ExtendFirstNonBlank : cmd::FirstNonBlank);
        if (hasSelection) port.AfterExtend();
    }
    vi.rememberedColumn().Refresh(GetCaret(port, kTextPosition));
    return true;
}

const CommandRow* FindPair(KeyCode key1, KeyCode key2, bool vim) {
    return FindTwoKeyRow(key1, key2, vim);
}

bool MotionTakesAKey(KeyCode motion, bool vim) {
    if (motion == u'i' || motion == u'a') return true;
    for (const CommandRow& row : CommandTableRows(RowKind::TwoKey))
        if (row.key == motion && (row.flags & kOperatorMotion) != 0 && RowApplies(row, vim)) return true;
    return false;
}

} // namespace ops

using ops::FindOperator;
using ops::FindPair;
using ops::MotionTakesAKey;
using ops::RunOperator;

int EmulationVI::DoOperator(KeyCode key1, KeyCode key2, std::uint32_t count, bool hasSelection) {
    return DoOperator(ParsedCommand{key1, key2, count}, hasSelection);
}

int EmulationVI::DoOperator(const ParsedCommand& p, bool hasSelection) {
    if (const CommandRow* op = FindOperator(p.firstKey, p.secondKey, hasSelection, session_.vim.vim)) {
        if (op->second == 0) return RunOperator(*this, *op, p.secondKey, p.thirdKey, p.count, p.counted);
        return RunOperator(*this, *op, p.thirdKey, p.fourthKey, p.count, p.counted);
    }
    const CommandRow* row = FindPair(p.firstKey, p.secondKey, session_.vim.vim);
    if (!row || p.secondKey == 0) return kNotHandled;
    if (InVisualLines() && (row->flags & kOperatorMotion) != 0) {
        // A two-key motion in VISUAL line mode moves the kept caret; the
        // lines are then selected again.
        SetCaret(port_, visualLines_.caret, kTextPosition, false);
        row->pair(*this, *row, p.secondKey, p.count, false);
        visualLines_.caret = GetCaret(port_, kTextPosition);
        SelectVisualLines();
        return kMotionDone;
    }
    if (!row->pair(*this, *row, p.secondKey, p.count, hasSelection)) return kNotHandled;
    if (row->then != ModeNone) SetMode(row->then);
    if ((row->flags & kCountedInsert) != 0) RepeatInsertionOnEscape(p.count, false);
    return row->result;
}

int EmulationVI::CommandKeysWanted(const ParsedCommand& p, bool hasSelection) const {
    const CommandRow* op = FindOperator(p.firstKey, p.secondKey, hasSelection, session_.vim.vim);
    if (!op) return 2;
    const int operatorKeys = op->second == 0 ? 1 : 2;
    const KeyCode motion = operatorKeys == 1 ? p.secondKey : p.thirdKey;
    if (motion == 0 || motion == op->doubled || !MotionTakesAKey(motion, session_.vim.vim))
        return operatorKeys + 1;
    return operatorKeys + 2;
}

int EmulationVI::FindCharacter(KeyCode key, KeyCode ch, std::uint32_t count, bool extend) {
    FindInLine(key, ch, count, extend, false);
    return kDone;
}

bool EmulationVI::FindInLine(KeyCode key, KeyCode ch, std::uint32_t count, bool extend, bool inclusive,
                             bool skipAdjacent) {
    lastFindKey_ = key;
    lastFindChar_ = ch;
    lastFindCount_ = static_cast<std::int32_t>(std::min<std::uint32_t>(count, INT32_MAX));
    const bool backward = key == u'F' || key == u'T';
    const bool before = key == u't' || key == u'T';

    const Position caret = GetCaret(port_, kTextPosition);
    column_.Refresh(caret);
    // The line as ReadLineText reads it, into the buffer the word motion
    // keeps, so a long line is not cleared and allocated for every key; of a
    // long line only as much as the search looks at.
    std::uint32_t units = 0;
    bool whole = false;
    const std::int64_t step = backward ? -1 : 1;
    const std::int64_t skip = skipAdjacent ? 1 : 0;
    const char16_t* text =
        wordLines_.TextUpTo(port_, caret.line, static_cast<std::uint32_t>(caret.column) + 1u, units, whole);
    std::uint32_t left = std::max<std::uint32_t>(count, 1);
    std::int64_t found = -1;
    if (backward) {
        // What was copied reaches past the caret: the line's start up to the
        // unit before the caret is looked through, one match at a time.
        for (std::int64_t i = std::int64_t{caret.column} - 1 - skip; i >= 0 && i < std::int64_t{units}; --i) {
            const auto from = std::make_reverse_iterator(text + i + 1);
            const auto to = std::make_reverse_iterator(text);
            const auto hit = std::find(from, to, ch);
            if (hit == to) break;
            i -= hit - from;
            if (--left == 0) {
                found = i;
                break;
            }
        }
    } else {
        for (std::int64_t i = std::int64_t{caret.column} + 1 + skip;;) {
            // Forward past what was copied: copy further.
            if (!whole && i + 1 >= std::int64_t{units})
                text = wordLines_.TextUpTo(port_, caret.line, static_cast<std::uint64_t>(i), units, whole);
            if (i >= std::int64_t{units}) break;
            // Of a short copy its last unit is the zero that ends it.
            const std::int64_t end = whole ? units : std::int64_t{units} - 1;
            i = std::find(text + i, text + end, ch) - text;
            if (i >= end) continue;
            if (--left == 0) {
                found = i;
                break;
            }
            ++i;
        }
    }
    if (found < 0) {
        CommandFailed();
        return false;
    }
    std::int64_t target = before ? found - step : found;
    // Under an operator a forward find takes its last character in.
    if (inclusive && !backward) ++target;
    MoveCaretTo(port_, static_cast<std::int32_t>(target), caret.line, extend);
    return true;
}

int EmulationVI::RepeatFind(bool reverse, std::uint32_t count, bool extend, bool inclusive, bool* found) {
    if (lastFindKey_ == 0) return kNotHandled;
    const KeyCode savedKey = lastFindKey_;
    const KeyCode savedChar = lastFindChar_;
    const std::int32_t savedCount = lastFindCount_;
    KeyCode k = savedKey;
    if (reverse) {
        switch (k) {
        case u'f': k = u'F'; break;
        case u'F': k = u'f'; break;
        case u't': k = u'T'; break;
        case u'T': k = u't'; break;
        default: break;
        }
    }
    // The find records what it ran; the last-find fields are put back so
    // that they keep describing the command the user typed. A t or T stops
    // before its character, so found again from there it would not move: a
    // single repeat passes over the character beside the caret (a counted
    // one counts it, as Vim does).
    const bool before = k == u't' || k == u'T';
    const bool ok = FindInLine(k, savedChar, count, extend, inclusive, before && count == 1);
    lastFindKey_ = savedKey;
    lastFindChar_ = savedChar;
    lastFindCount_ = savedCount;
    if (found) *found = ok;
    return kDone;
}

bool EmulationVI::ReselectVisual() {
    if (!lastVisual_.valid || mode_ == ModeVisual) return false;
    const std::int32_t lines = GetLineCount(port_, kTextPosition);
    if (lines <= 0) return false;
    // The document may have shrunk since: both ends are kept inside it.
    auto inside = [&](Position p) {
        p.line = std::clamp(p.line, 0, lines - 1);
        p.column = std::clamp(p.column, 0, std::max(GetLineLength(port_, p.line), 0));
        return p;
    };
    // VISUAL line mode comes back as such: the same whole lines (at the
    // document's end a d or y takes the line break before them again).
    if (lastVisual_.lineMode) {
        SetMode(ModeVisual);
        visualLines_.active = true;
        visualLines_.anchorLine = std::clamp(lastVisual_.anchorLine, 0, lines - 1);
        visualLines_.caret = inside(lastVisual_.linesCaret);
        SelectVisualLines();
        return true;
    }
    // A shaped selection is selected again from the characters of its ends,
    // and shaped once more after the key; without selection=inclusive the
    // same characters are selected as they were.
    const bool reshape = lastVisual_.inclusive && session_.vim.selectionInclusive;
    const Position anchor = inside(reshape ? lastVisual_.anchorCharacter : lastVisual_.anchor);
    const Position caret = inside(reshape ? lastVisual_.caretCharacter : lastVisual_.caret);
    SetCaret(port_, anchor, kTextPosition, false);
    if (caret != anchor) SetCaret(port_, caret, kTextPosition, true);
    SetMode(ModeVisual);
    return true;
}

void DescribeOperators(DocRows& out) {
    for (const CommandRow& row : CommandTableRows(RowKind::Operator)) {
        // With a motion, and with the key that means whole lines.
        DocRow doc = KeyRow("operator", row.key, kInNormal, row.doc, row.result == kDoneRecorded);
        std::u16string keys = doc.keys[0];
        if (row.second != 0) {
            keys += KeyNotation(row.second);
            doc.codes.push_back(row.second);
        }
        doc.keys = {keys + u"{motion}", keys + KeyNotation(row.doubled)};
        out.push_back(doc);
    }
    for (const CommandRow& row : CommandTableRows(RowKind::TwoKey)) {
        // A pair that needs a selection, or Vim's meaning in VISUAL mode,
        // works in VISUAL mode only.
        const unsigned modes = (row.flags & (kVimVisual | kNeedsSelection)) != 0
                                   ? unsigned{kInVisual}
                                   : kInNormal | kInVisual |
                                         ((row.flags & kOperatorMotion) != 0 ? unsigned{kAfterOperator} : 0u);
        DocRow doc = KeyRow("two-key", row.key, modes, row.doc, row.result == kDoneRecorded);
        doc.vimOnly = (row.flags & kVimOnly) != 0;
        if (row.second == kAnyKey) {
            doc.keys[0] += u"{char}";
        } else {
            doc.keys[0] += KeyNotation(row.second);
            doc.codes.push_back(row.second);
        }
        out.push_back(doc);
    }
}

} // namespace zandrel
