// The single-key commands of NORMAL and VISUAL mode. Each row of the table
// names the key, the step it runs, the host command or argument of that step,
// whether the key needs a selection (without one it is an operator, taken by
// DoOperator with its second key), the mode the command switches to and the
// result the executor sees (3 records the command for '.').
//
// Deleting and yanking go through the host's cut and copy (and under set vim
// the registers, Yanks.cpp), and p and P read the clipboard's text, or the
// register's, themselves.
#include <algorithm>
#include <vector>

#include "engine/EmulationVI.h"
#include "engine/Handlers.h"
#include "engine/Platform.h"
#include "engine/VimJoin.h"
#include "engine/WholeLines.h"
#include "notation/KeyDoc.h"
#include "notation/Utf8.h"

namespace zandrel {

using namespace host;

namespace steps {

void Run(EmulationVI& vi, std::uint32_t command) {
    vi.port().ExecuteCommand(command);
}

// --- steps ---------------------------------------------------------------

void Nothing(EmulationVI&, std::uint32_t, bool, std::uint32_t) {}

void Once(EmulationVI& vi, std::uint32_t, bool, std::uint32_t command) {
    Run(vi, command);
}

// After an undo or redo the host may leave the text it gave back selected
// (an undone cut is selected as it was cut), and the next key would act on
// that selection; the caret goes to the selection's start with nothing
// selected, where vi leaves it after an undo. The selection is read once,
// after the last pass.
void DropUndoneSelection(EmulationVI& vi) {
    HostPort& port = vi.port();
    const Position start = GetSelectionStart(port);
    const Position end = GetSelectionEnd(port);
    if (start == end) return;
    SetCaret(port, start, kTextPosition, false);
    // Under set vim whole lines put back (an undone >> or dd): on the first
    // non-blank, as in Vim.
    if (vi.session().vim.vim && start.column == 0 && end.column == 0 && end.line > start.line)
        Run(vi, cmd::FirstNonBlank);
}

// u and Ctrl+R: count passes of the host's undo or redo; under set vim
// count vi changes, each with all the host steps it took (UndoChanges.cpp).
void UndoOrRedo(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t command) {
    if (vi.session().vim.vim) {
        vi.UndoChanges(count, command == cmd::Redo);
    } else {
        const std::uint32_t times = vi.LimitRepeats(count, command == cmd::Undo ? u"u" : u"Ctrl+R");
        for (std::uint32_t i = 0; i < times && !vi.KeyStopped(); ++i)
            Run(vi, command);
    }
    DropUndoneSelection(vi);
}

// U (set vim): the latest changes of one line.
void UndoLine(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    vi.UndoLineChanges();
    DropUndoneSelection(vi);
}

// Ctrl+O and Ctrl+I: the jump list, count places back or forward.
void WalkJumps(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t newer) {
    vi.WalkJumpList(count, newer == kNewer, hasSelection);
}

// A host command over the selection's text, which it leaves in place (a copy).
void OverSelection(EmulationVI& vi, std::uint32_t, bool, std::uint32_t command) {
    vi.RunOverSelection(command);
}

// < and > on the selection: count passes, each charged with the host's work
// over the selection once done, so that many passes over a long one stop at
// the ceiling between two of them. The selection grows as it is indented;
// its size is asked again before passes 1, 2, 4, 8, ... (asking before every
// pass would double the messages), so what is charged is at least half the
// work done.
void ShiftSelection(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t command) {
    vi.ShiftSelectedLines(command, vi.LimitRepeats(count, command == cmd::Indent ? u">" : u"<"));
    // Under set vim on the first non-blank of the first line shifted, as in Vim.
    if (vi.session().vim.vim) vi.ToFirstNonBlankOf(GetSelectionStart(vi.port()).line);
}

void LineStartFirstNonBlank(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    Run(vi, cmd::LineStart);
    Run(vi, cmd::FirstNonBlank);
}

// C and D: from the caret to the end of the count-th line, cut.
void CutToLineEnd(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t) {
    vi.ExtendLinesDown(count > 0 ? count - 1 : 0);
    Run(vi, cmd::ExtendLineEnd);
    vi.TakeSelection(cmd::Cut, {});
}

// S: the text of count lines, from the start of the caret's line to the end
// of the last one; their line breaks but the last stay, so the lines become
// one empty line for the insertion.
void CutLineTexts(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t) {
    Run(vi, cmd::LineStart);
    vi.ExtendLinesDown(count > 0 ? count - 1 : 0);
    Run(vi, cmd::ExtendLineEnd);
    vi.TakeSelection(cmd::Cut, {true, false, true});
}

// J: count lines joined (two at least); in VISUAL mode the selected lines.
// Under set vim the engine joins them as vi does (JoinLinesAsVim).
void JoinLines(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t) {
    count = vi.LinesToJoin(count, hasSelection);
    if (vi.session().vim.vim) {
        vi.JoinLinesAsVim(count, true);
        return;
    }
    Run(vi, cmd::SelectLine);
    vi.ExtendLinesDown(count > 0 ? count - 1 : 0);
    // Under set vim u undoes by the steps a change made: a join on the last
    // line joins nothing and makes none.
    HostPort& port = vi.port();
    const std::int32_t lines = vi.session().vim.vim ? GetLineCount(port, kTextPosition) : 0;
    Run(vi, cmd::JoinLines);
    if (vi.session().vim.vim && GetLineCount(port, kTextPosition) == lines) port.StepMadeNothing();
    Run(vi, cmd::CancelSelection);
}

void VisualLines(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t) {
    vi.StartVisualLines(count);
}

void VisualBlock(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    vi.StartVisualBlock();
}

void VisualCharacters(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t) {
    const std::uint32_t times = vi.LimitRepeats(count > 0 ? count - 1 : 0, u"v", u"characters");
    for (std::uint32_t i = 0; i < times && !vi.KeyStopped(); ++i)
        Run(vi, cmd::ExtendRight);
}

void Append(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    MoveCaretBy(vi.port(), vi.rememberedColumn(), 1, 0, false, kTextPosition);
}

// d in VISUAL mode. Whole lines of VISUAL line mode that end the document
// go to the clipboard as whole lines, and the line break before them goes
// with them.
void CutSelection(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    if (!HasSelection(vi.port())) return;
    WholeLinesAtTheEnd atEnd(vi.port(), vi.visualFirstLine(), vi.InVisualLines() ? vi.visualLastLine() : -1,
                             true);
    atEnd.TakeTheLineBreakBefore();
    vi.TakeSelection(cmd::Cut, {vi.InVisualLines()}, &atEnd);
}

// y in VISUAL mode: whole lines of VISUAL line mode as whole lines.
void CopySelection(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    WholeLinesAtTheEnd atEnd(vi.port(), vi.visualFirstLine(), vi.InVisualLines() ? vi.visualLastLine() : -1,
                             true);
    vi.TakeSelection(cmd::Copy, {vi.InVisualLines()}, &atEnd);
}

// c in VISUAL mode: the selection cut; whole lines give way to one empty line.
void ChangeSelection(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    vi.CutKeepingOneLine(vi.InVisualLines());
}

// x and s: the selection, or up to count characters from the caret.
void CutForward(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t) {
    if (!hasSelection) vi.SelectForward(count);
    if (HasSelection(vi.port())) vi.TakeSelection(cmd::Cut, {});
}

// X: up to count characters left of the caret, never over the line's start.
void CutBackward(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t) {
    HostPort& port = vi.port();
    Position previous{-1, -1};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (vi.KeyStopped()) {
            // Stopped part-way: the characters taken so far are no range
            // anybody asked for.
            Run(vi, cmd::CancelSelection);
            return;
        }
        const Position caret = MoveCaretBy(port, vi.rememberedColumn(), 0, 0, false, kTextPosition);
        // At column 0 nothing is left to take; a caret that did not move
        // means the host did not take the last step either.
        if (caret.column == 0 || caret == previous) break;
        previous = caret;
        Run(vi, cmd::ExtendLeft);
    }
    if (HasSelection(port)) vi.TakeSelection(cmd::Cut, {});
}

// Y: the caret's line and count − 1 more to the clipboard; caret and
// selection as they were.
void YankLines(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t) {
    HostPort& port = vi.port();
    const Position caret = MoveCaretBy(port, vi.rememberedColumn(), 0, 0, false, kTextPosition);
    Run(vi, cmd::SelectLine);
    vi.ExtendLinesDown(count > 0 ? count - 1 : 0);
    if (vi.KeyStopped()) {
        Run(vi, cmd::CancelSelection);
        return;
    }
    WholeLinesAtTheEnd atEnd(port, caret.line, std::int64_t{caret.line} + (count > 0 ? count - 1 : 0), true);
    vi.TakeSelection(cmd::Copy, {true}, &atEnd);
    Run(vi, cmd::CancelSelection);
    MoveCaretTo(port, caret.column, caret.line, false);
}

// The final line break of a whole-lines text, moved to its front: put after
// the document's last line, the text then starts a line of its own.
std::u16string AsLinesAfterTheEnd(const std::u16string& text) {
    std::size_t breakLength = 1;
    if (text.size() >= 2 && text[text.size() - 2] == u'\r' && text.back() == u'\n') breakLength = 2;
    const std::size_t body = text.size() - breakLength;
    return text.substr(body) + text.substr(0, body);
}

// Puts whole lines at the start of line `target`, which may be one past the
// last line.
void PutLines(HostPort& port, std::int32_t target, const std::u16string& text) {
    const Position at = MoveCaretTo(port, 0, target, false);
    if (at.line != target || at.column != 0) {
        const std::int32_t lines = GetLineCount(port, kTextPosition);
        if (lines > 0 && target >= lines) {
            // Column 0 of the line after the last does not exist; at the end
            // of the last line the lines still go below it, not above.
            const std::int32_t last = lines - 1;
            MoveCaretTo(port, std::max(0, GetLineLength(port, last)), last, false);
            InsertText(port, AsLinesAfterTheEnd(text));
            return;
        }
    }
    InsertText(port, text);
}

// The leading blanks of a line.
std::u16string IndentOf(const std::u16string& line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == u' ' || line[n] == u'\t'))
        ++n;
    return line.substr(0, n);
}

// ]p and [p: whole lines with `indent` for the first line that is not
// empty, and each line after it as much more or less indented than that
// one as it was (never less than none); empty lines stay empty. Indents
// are measured in blanks, a tab counting as one.
std::u16string WithIndent(const std::u16string& text, const std::u16string& indent) {
    std::u16string out;
    bool first = true;
    std::size_t firstIndent = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find_first_of(u"\r\n", at);
        if (end == std::u16string::npos) end = text.size();
        std::size_t next = end;
        if (next < text.size()) next += text.compare(next, 2, u"\r\n") == 0 ? 2 : 1;
        const std::u16string line = text.substr(at, end - at);
        if (!line.empty()) {
            const std::u16string own = IndentOf(line);
            if (first) {
                firstIndent = own.size();
                first = false;
            }
            const std::size_t keep =
                own.size() + indent.size() > firstIndent ? own.size() + indent.size() - firstIndent : 0;
            if (keep <= indent.size())
                out += indent.substr(0, keep);
            else
                out += indent + own.substr(own.size() - (keep - indent.size()));
            out += line.substr(own.size());
        }
        out += text.substr(end, next - end);
        at = next;
    }
    return out;
}

// The lines a text of whole lines holds: its line breaks.
std::int32_t LinesIn(const std::u16string& text) {
    std::int32_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        if (text[i] == u'\r' || text[i] == u'\n') ++lines;
    }
    return lines;
}

// p and P; with kCaretAfterPut gp and gP, with kPutWithIndent ]p and [p.
void Put(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t how) {
    HostPort& port = vi.port();
    const bool after = (how & kAfter) != 0;
    const bool caretAfter = (how & kCaretAfterPut) != 0;
    std::u16string text;
    bool linewise = false;
    const bool read = vi.TextToPut(text, linewise);
    if (vi.commandRegister() != 0 && text.empty()) {
        // "bp of an empty register leaves everything as it is.
        vi.ShowNotice(u"E353: Nothing in register " +
                      std::u16string(1, static_cast<char16_t>(vi.commandRegister())));
        return;
    }
    if (read && HoldsNul(text)) {
        vi.ShowNotice(kNulNotInserted);
        return;
    }
    // A block the last yank or delete took goes in as a block.
    if (read && !hasSelection && vi.PutBlock(text, after != 0, count)) return;
    if (hasSelection) {
        // The put replaces the selection. Delete with nothing selected would
        // take the character after the caret, which nobody chose.
        if (HasSelection(port)) Run(vi, cmd::Delete);
    } else if (after && !IsCaretAtLineEnd(port, vi.rememberedColumn())) {
        MoveCaretBy(port, vi.rememberedColumn(), 1, 0, false, kTextPosition);
    }
    if (!read || text.empty()) return;

    // Each copy is an insertion the document holds: the copies are bounded
    // by the key's put units and host messages, not by a count of passes.
    const std::uint32_t copies = vi.TakePutCopies(count, text.size());

    if (linewise) {
        // Lines put over the lines of VISUAL line mode take their place.
        const Position caret = MoveCaretBy(port, vi.rememberedColumn(), 0, 0, false, kTextPosition);
        const bool replacesLines = hasSelection && vi.InVisualLines();
        const std::int32_t target = caret.line + (after && !replacesLines ? 1 : 0);
        if ((how & kPutWithIndent) != 0) {
            std::u16string line;
            ReadLineText(port, caret.line, line);
            text = WithIndent(text, IndentOf(line));
        }
        std::uint32_t put = 0;
        for (; put < copies && !vi.KeyStopped(); ++put) {
            PutLines(port, target, text);
            MoveCaretTo(port, 0, target, false);
        }
        if (caretAfter) {
            // The start of the line after the lines put, or of the last line
            // when they end the document.
            const std::int64_t next = std::int64_t{target} + std::int64_t{LinesIn(text)} * put;
            const std::int32_t lines = GetLineCount(port, kTextPosition);
            MoveCaretTo(port, 0, static_cast<std::int32_t>(std::min<std::int64_t>(next, lines - 1)), false);
            return;
        }
        Run(vi, cmd::FirstNonBlank);
        return;
    }
    // virtualedit=: the caret on the last character put, or at the start of
    // characters that span lines, as in Vim.
    const bool onCharacter = !vi.session().vim.virtualEditOneMore;
    const Position start = onCharacter ? GetCaret(port, kTextPosition) : Position{0, 0};
    for (std::uint32_t i = 0; i < copies && !vi.KeyStopped(); ++i)
        InsertText(port, text);
    // The host leaves the caret just after what it inserted.
    if (!onCharacter || caretAfter) return;
    if (text.find_first_of(u"\r\n") == std::u16string::npos)
        vi.StepOntoLastCharacter();
    else
        SetCaret(port, start, kTextPosition, false);
}

// Ctrl+V: the host pastes the clipboard. What it inserts counts toward the
// key's puts as p and P do: a replay of copies and pastes would otherwise
// double the document with every pair until the host runs out of memory.
void PasteClipboard(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    std::u16string text;
    if (ReadClipboardText(vi.session().platform(), text) && !text.empty() &&
        vi.TakePutCopies(1, text.size()) == 0)
        return;
    Run(vi, cmd::Paste);
}

// ~: swaps the case of the ASCII letters of the selection, or of up to
// count characters from the caret.
void ToggleCase(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t) {
    if (!hasSelection) vi.SelectForward(count);
    vi.ToggleSelectionCase(hasSelection);
}

void RepeatChange(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t) {
    vi.RepeatLastChange(count, vi.commandCounted());
}

// &: the last substitute again on the line (a count: on that many lines),
// without its flags, as the command line's :& does.
void RepeatSubstitute(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t) {
    const std::u16string range = vi.commandCounted() && count > 1 ? u".,.+" + Decimal(count - 1) : u"";
    vi.RunKeyCommandLine(range + u"&");
}

} // namespace steps

int EmulationVI::DoCommand(KeyCode key, std::uint32_t count, bool hasSelection) {
    // Under set vim a key of VISUAL mode may have a meaning of its own there.
    const CommandRow* found = mode_ == ModeVisual && session_.vim.vim && !classicVisualKey_
                                  ? FindVimVisualRow(key, RowKind::Command)
                                  : nullptr;
    if (!found) found = FindCommandRow(key, session_.vim.vim);
    if (found) {
        const CommandRow& row = *found;
        if ((row.flags & kNeedsSelection) != 0 && !hasSelection) return kNotHandled;
        if ((row.flags & kLinesAbove) != 0) NoteLinesAbove();
        row.step(*this, count, hasSelection, row.command);
        if (row.then != ModeNone) SetMode(row.then);
        if ((row.flags & kCountedInsert) != 0) RepeatInsertionOnEscape(count, (row.flags & kOnNewLines) != 0);
        return row.result;
    }
    return kNotHandled;
}

void DescribeCommands(DocRows& out) {
    for (const CommandRow& row : CommandTableRows(RowKind::Command)) {
        // A row that needs a selection is an operator without one.
        const unsigned modes = (row.flags & kNeedsSelection) != 0 ? kInVisual : kInNormal | kInVisual;
        out.push_back(KeyRow("command", row.key, modes, row.doc, row.result == kDoneRecorded));
        out.back().vimOnly = (row.flags & kVimOnly) != 0;
    }
}

std::uint32_t EmulationVI::TakePutCopies(std::uint32_t copies, std::size_t units) {
    std::size_t allowed = std::min<std::size_t>(copies, putUnitsLeft_ / units);
    if (allowed == 0 && !putThisKey_ && copies > 0) allowed = 1;
    putThisKey_ = true;
    putUnitsLeft_ -= std::min(putUnitsLeft_, allowed * units);
    if (allowed < copies)
        ShowNotice(u"Put cut short: one key may put " + Decimal(kMaxPutUnits) + u" characters");
    return static_cast<std::uint32_t>(allowed);
}

std::uint32_t EmulationVI::LimitRepeats(std::uint32_t asked, const char16_t* what, const char16_t* noun) {
    if (asked <= kMaxBlindRepeats) return asked;
    ShowNotice(std::u16string(what) + u": " + Decimal(kMaxBlindRepeats) + u" of " + Decimal(asked) + u" " +
               noun + u": too many for one key");
    return kMaxBlindRepeats;
}

void EmulationVI::RunOverSelection(std::uint32_t command) {
    const std::uint32_t work = SelectionWork();
    ExecuteCommand(command);
    ChargeWork(work);
}

namespace {

// For each line the selection's text touches, whether it holds nothing:
// empty text between two line breaks (or before the first, when the
// selection starts at a line's start). A last line counts only when the
// text reaches into it.
std::vector<bool> EmptyLines(const std::u16string& text, bool startsAtLineStart) {
    std::vector<bool> empty;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() || text[i] == u'\0';
        if (!end && text[i] != u'\r' && text[i] != u'\n') continue;
        if (end) {
            // Text after the last break: the last line, when the selection
            // reaches into it (else it ends at that line's start).
            if (i > from) empty.push_back(false);
            break;
        }
        empty.push_back(i == from && (!empty.empty() || startsAtLineStart));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    return empty;
}

} // namespace

void EmulationVI::ShiftSelectedLines(std::uint32_t command, std::uint32_t times) {
    // The host's indent shifts empty lines too; vi leaves them alone. The
    // selection's text shows which they are, and where there are some each
    // run of lines between them is indented on its own.
    std::vector<bool> empty;
    std::int32_t first = 0;
    std::uint32_t textUnits = 0;
    if (command == cmd::Indent) {
        std::u16string text;
        textUnits = GetSelectedText(port_, text);
        if (textUnits > 0) empty = EmptyLines(text, true);
        if (std::find(empty.begin(), empty.end(), true) != empty.end()) {
            const Position start = GetSelectionStart(port_);
            first = start.line;
            if (start.column != 0) empty = EmptyLines(text, false);
        }
    }
    if (std::find(empty.begin(), empty.end(), true) == empty.end()) {
        // Its size is asked again before passes 1, 2, 4, 8, ... (asking
        // before every pass would double the messages), so what is charged
        // is at least half the work done.
        std::uint32_t work = textUnits;
        // Under set vim u undoes by the steps a change made: an unindent
        // of lines with no indent takes nothing from the selection and
        // makes none.
        const bool measured = command == cmd::Unindent && session_.vim.vim;
        std::uint32_t units = measured ? port_.SelectedText(nullptr, 0) : 0;
        for (std::uint32_t i = 0; i < times && !KeyStopped(); ++i) {
            if ((i & (i - 1)) == 0 && (i > 0 || textUnits == 0)) work = SelectionWork();
            ExecuteCommand(command);
            ChargeWork(work);
            if (!measured) continue;
            const std::uint32_t now = port_.SelectedText(nullptr, 0);
            if (now == units) port_.StepMadeNothing();
            units = now;
        }
        return;
    }
    const std::int32_t lines = GetLineCount(port_, kTextPosition);
    const auto count = static_cast<std::int32_t>(empty.size());
    for (std::uint32_t i = 0; i < times && !KeyStopped(); ++i) {
        for (std::int32_t a = 0; a < count && !KeyStopped();) {
            if (empty[static_cast<std::size_t>(a)]) {
                ++a;
                continue;
            }
            std::int32_t b = a;
            while (b + 1 < count && !empty[static_cast<std::size_t>(b + 1)])
                ++b;
            SelectWholeLines(port_, first + a, first + b, lines);
            RunOverSelection(command);
            a = b + 1;
        }
    }
    // The lines are selected again, as one shift would have left them.
    SelectWholeLines(port_, first, first + count - 1, lines);
}

// The line-break characters at the end of a line's text as ReadLineText
// gives it (with its terminating zero).
static std::u16string LineBreakOf(std::u16string text) {
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    std::size_t start = text.size();
    while (start > 0 && (text[start - 1] == u'\r' || text[start - 1] == u'\n'))
        --start;
    return text.substr(start);
}

void EmulationVI::CutKeepingOneLine(bool wholeLines, WholeLinesAtTheEnd* atEnd, bool numbered) {
    std::u16string lineBreak;
    const Position start = GetSelectionStart(port_);
    if (wholeLines) {
        const Position end = GetSelectionEnd(port_);
        if (end.line > start.line && end.column == 0) {
            std::u16string text;
            if (ReadLineText(port_, end.line - 1, text) > 0) lineBreak = LineBreakOf(text);
        }
    }
    TakeSelection(cmd::Cut, {wholeLines, numbered}, atEnd);
    if (!lineBreak.empty()) {
        InsertText(port_, lineBreak);
        MoveCaretTo(port_, 0, start.line, false);
    }
}

std::uint32_t EmulationVI::SelectionWork() {
    return SelectedTextUnits(port_);
}

void EmulationVI::ChargeWork(std::uint32_t units) {
    port_.budget().ChargeWork(units);
}

std::uint32_t EmulationVI::LinesToJoin(std::uint32_t count, bool hasSelection) {
    if (!hasSelection || mode_ != ModeVisual) return count;
    std::int32_t first = visualFirstLine(), last = visualLastLine();
    if (!InVisualLines()) {
        const Position s = GetSelectionStart(port_), e = GetSelectionEnd(port_);
        first = s.line;
        last = e.column == 0 && e.line > s.line ? e.line - 1 : e.line;
    }
    MoveCaretTo(port_, 0, first, false);
    return static_cast<std::uint32_t>(std::max(2, last - first + 1));
}

bool EmulationVI::JoinLinesAsVim(std::uint32_t count, bool blanks) {
    const Position caret = GetCaret(port_, kTextPosition);
    const std::int32_t lines = GetLineCount(port_, kTextPosition);
    const std::int64_t wanted = std::int64_t{caret.line} + std::max<std::uint32_t>(count, 2) - 1;
    const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, lines - 1));
    // On the last line there is nothing to join: vi fails.
    if (last <= caret.line) {
        CommandFailed();
        return false;
    }
    std::vector<std::u16string> texts;
    std::u16string line;
    for (std::int32_t l = caret.line; l <= last && !KeyStopped(); ++l) {
        ReadLineText(port_, l, line);
        while (!line.empty() && (line.back() == u'\0' || line.back() == u'\n' || line.back() == u'\r'))
            line.pop_back();
        texts.push_back(line);
    }
    if (KeyStopped()) return false;
    const JoinedLines joined = JoinAsVim(texts, blanks, session_.vim.joinSpaces);
    if (HoldsNul(joined.text)) {
        ShowNotice(kNulNotInserted);
        return false;
    }
    // One insertion over the lines: the host's undo takes the join back whole.
    SetCaret(port_, Position{0, caret.line}, kTextPosition, false);
    SetCaret(port_, Position{static_cast<std::int32_t>(texts.back().size()), last}, kTextPosition, true);
    if (joined.text.empty())
        ExecuteCommand(cmd::Delete);
    else
        InsertText(port_, joined.text);
    MoveCaretTo(port_, joined.column, caret.line, false);
    column_.Refresh(GetCaret(port_, kTextPosition));
    return true;
}

void EmulationVI::SelectForward(std::uint32_t count) {
    MoveRightInLine(port_, column_, count, true, session_.options.stepBatching);
}

void EmulationVI::ExtendLinesDown(std::uint32_t times) {
    if (times == 0) return;
    // More steps than the view has lines cannot reach further.
    const std::int32_t lines = GetLineCount(port_, kDisplayPosition);
    if (lines <= 0) return;
    times = std::min(times, static_cast<std::uint32_t>(lines));
    for (std::uint32_t i = 0; i < times && !KeyStopped(); ++i)
        ExecuteCommand(cmd::ExtendDown);
}

void EmulationVI::ToggleSelectionCase(bool caretToStart) {
    std::u16string text;
    if (GetSelectedText(port_, text) == 0) return;
    if (HoldsNul(text)) {
        ShowNotice(kNulNotInserted);
        return;
    }
    if (session_.vim.vim) {
        // Every letter the case table knows, and no edit when none changes.
        std::u16string changed = text;
        for (char16_t& c : changed)
            c = ChangeCase(c, LetterCase::Toggle);
        if (changed == text) return;
        const Position start = caretToStart ? GetSelectionStart(port_) : Position{0, 0};
        InsertText(port_, changed);
        if (caretToStart) SetCaret(port_, start, kTextPosition, false);
        return;
    }
    ExecuteCommand(cmd::Delete);
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 0x20);
        else if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 0x20);
    }
    InsertText(port_, text);
}

void EmulationVI::SetSelectionCase(LetterCase to) {
    std::u16string text;
    if (GetSelectedText(port_, text) == 0 || text.empty()) return;
    if (HoldsNul(text)) {
        ShowNotice(kNulNotInserted);
        return;
    }
    std::u16string changed = text;
    for (char16_t& c : changed)
        c = ChangeCase(c, to);
    if (changed != text) InsertText(port_, changed);
}

void EmulationVI::RepeatInsertionOnEscape(std::uint32_t count, bool onNewLines) {
    insertRepeats_ = mode_ == ModeInsert && count > 1 ? count : 0;
    insertOnNewLines_ = onNewLines;
}

} // namespace zandrel
