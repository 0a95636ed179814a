// VISUAL mode's keys under set vim where vi gives them a meaning of their
// own (the rows flagged kVimVisual): i and a with an object select it (and
// grow the selection when typed again), o and O go to the selection's other
// end, u and U change the case of its letters (as ~ does, whose one row
// serves both), D, X, Y, C, S and R work on the lines it touches, and p
// and P put over it.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/EmulationVI.h"
#include "engine/Handlers.h"
#include "engine/KeyTable.h"
#include "engine/LetterCase.h"
#include "engine/TextObjects.h"
#include "engine/WholeLines.h"

namespace zandrel {

using namespace host;

namespace {

bool Before(const Position& a, const Position& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The objects that a repeat grows by the next one (words, sentences,
// paragraphs); the others (brackets, quotes, tags) grow to the one around.
bool GrowsByTheNext(KeyCode object) {
    return object == u'w' || object == u'W' || object == u's' || object == u'p';
}

// The character after (before) `p`, a line break counting as one; false at
// the document's edge.
bool NextCharacter(HostPort& port, Position& p) {
    if (p.column < GetLineLength(port, p.line)) {
        ++p.column;
        return true;
    }
    if (p.line + 1 >= GetLineCount(port, kTextPosition)) return false;
    p = Position{0, p.line + 1};
    return true;
}

bool PreviousCharacter(HostPort& port, Position& p) {
    if (p.column > 0) {
        --p.column;
        return true;
    }
    if (p.line == 0) return false;
    --p.line;
    p.column = std::max(GetLineLength(port, p.line), 0);
    return true;
}

} // namespace

void EmulationVI::VisualEnds(Position& anchor, Position& caret) {
    if (InVisualLines()) {
        anchor = Position{visualLines_.anchorColumn, visualLines_.anchorLine};
        caret = visualLines_.caret;
        return;
    }
    const Position start = GetSelectionStart(port_), end = GetSelectionEnd(port_);
    if (ShapesVisual() && StillShaped(start, end)) {
        anchor = shape_.anchor;
        caret = shape_.caret;
        return;
    }
    caret = GetCaret(port_, kTextPosition);
    anchor = caret == end ? start : end;
}

void EmulationVI::SelectVisual(const Position& anchor, const Position& caret) {
    visualLines_.active = false;
    if (ShapesVisual()) {
        SelectShaped(anchor, caret);
    } else {
        SetCaret(port_, anchor, kTextPosition, false);
        if (caret != anchor) SetCaret(port_, caret, kTextPosition, true);
    }
    column_.Refresh(GetCaret(port_, kTextPosition));
}

void EmulationVI::SelectVisualLinesFrom(std::int32_t anchorLine, const Position& caret) {
    if (!visualLines_.active) visualLines_.anchorColumn = 0;
    visualLines_.active = true;
    visualLines_.anchorLine = anchorLine;
    visualLines_.caret = caret;
    shape_.shaped = false;
    SelectVisualLines();
}

bool EmulationVI::SelectVisualObject(bool around, KeyCode object, std::uint32_t count) {
    Position anchor{0, 0}, caret{0, 0};
    VisualEnds(anchor, caret);
    // One character, or in VISUAL line mode one line for a paragraph: the
    // object at the caret. Any other object in VISUAL line mode is at the
    // caret too, and selects characters.
    bool lines = InVisualLines();
    const bool fresh = lines ? object != u'p' || anchor.line == caret.line : anchor == caret;
    if (lines && fresh) {
        lines = false;
        anchor = caret;
    }
    // The characters under both ends are selected (SelectVisual shapes them).
    const bool inclusive = !lines && session_.vim.selectionInclusive;
    const bool backward = Before(caret, anchor);
    TextRange found;
    if (GrowsByTheNext(object)) {
        // The next object after the caret's end of the selection (before
        // it, when the caret is the selection's start).
        Position from = caret;
        if (lines) {
            from = Position{0, backward ? visualFirstLine() - 1 : visualLastLine() + 1};
            if (from.line < 0 || from.line >= GetLineCount(port_, kTextPosition)) return false;
        } else if (!fresh) {
            const bool moved = backward    ? PreviousCharacter(port_, from)
                               : inclusive ? NextCharacter(port_, from)
                                           : true;
            if (!moved) return false;
        }
        if (!FindTextObject(port_, from, around, object, count, found) || found.empty()) return false;
        if (!fresh && !found.wholeLines && !lines) {
            // The end the caret is on moves over the object; the anchor stays.
            Position last = found.end;
            if (inclusive) PreviousCharacter(port_, last);
            SelectVisual(anchor, backward ? found.start : last);
            return true;
        }
        if (!fresh) {
            if (backward)
                found.end = lines ? Position{0, visualLastLine() + 1} : anchor;
            else
                found.start = lines ? Position{0, visualFirstLine()} : anchor;
        }
    } else {
        // The object around the selection: the count-th one out, and
        // further out while it is no larger than the selection.
        Position start = lines ? Position{0, visualFirstLine()} : backward ? caret : anchor;
        Position end = lines ? Position{0, visualLastLine() + 1} : backward ? anchor : caret;
        if (inclusive && !fresh) NextCharacter(port_, end);
        bool ok = false;
        // A nesting deeper than this is grown to by a count.
        constexpr std::uint32_t kLevels = 64;
        std::uint32_t n = std::max<std::uint32_t>(count, 1);
        for (std::uint32_t level = 0; level < kLevels && !KeyStopped();
             ++level, n = n < UINT32_MAX ? n + 1 : n) {
            if (!FindTextObject(port_, fresh ? caret : start, around, object, n, found) || found.empty())
                break;
            const bool holds = !Before(start, found.start) && !Before(found.end, end);
            if (fresh || (holds && (found.start != start || found.end != end))) {
                ok = true;
                break;
            }
        }
        if (!ok) return false;
    }
    // Objects of whole lines make VISUAL line mode, as in Vim.
    if (found.wholeLines) {
        Position last = found.end;
        if (last.column == 0 && last.line > found.start.line) --last.line;
        const std::int32_t firstLine = found.start.line, lastLine = last.line;
        if (backward && !fresh)
            SelectVisualLinesFrom(lastLine, Position{0, firstLine});
        else
            SelectVisualLinesFrom(firstLine, Position{0, lastLine});
        return true;
    }
    Position last = found.end;
    if (inclusive) PreviousCharacter(port_, last);
    if (backward && !fresh)
        SelectVisual(last, found.start);
    else
        SelectVisual(found.start, last);
    return true;
}

void EmulationVI::SwapVisualEnds() {
    Position anchor{0, 0}, caret{0, 0};
    VisualEnds(anchor, caret);
    if (InVisualLines()) {
        visualLines_.anchorLine = caret.line;
        visualLines_.anchorColumn = caret.column;
        visualLines_.caret = anchor;
        SelectVisualLines();
        column_.Refresh(anchor);
        return;
    }
    SelectVisual(caret, anchor);
}

void EmulationVI::ChangeVisualCase(LetterCase to) {
    const Position start = GetSelectionStart(port_);
    if (to == LetterCase::Toggle)
        ToggleSelectionCase();
    else
        SetSelectionCase(to);
    // The caret at the start of what was selected, as in Vim.
    SetCaret(port_, start, kTextPosition, false);
}

void EmulationVI::SelectLinesOfVisual() {
    if (InVisualLines()) return;
    Position anchor{0, 0}, caret{0, 0};
    VisualEnds(anchor, caret);
    SelectVisualLinesFrom(anchor.line, caret);
    visualLines_.anchorColumn = anchor.column;
}

void EmulationVI::PutOverVisual(std::uint32_t count, bool keepReplaced) {
    std::u16string text;
    bool linewise = false;
    const bool read = TextToPut(text, linewise);
    if (commandRegister_ != 0 && text.empty()) {
        ShowNotice(u"E353: Nothing in register " +
                   std::u16string(1, static_cast<char16_t>(commandRegister_)));
        return;
    }
    if (!read || text.empty()) return;
    if (HoldsNul(text)) {
        ShowNotice(kNulNotInserted);
        return;
    }
    const bool lines = InVisualLines();
    const std::int32_t first = lines ? visualFirstLine() : GetSelectionStart(port_).line;
    bool afterTheEnd = false;
    {
        // What the put replaces goes into the unnamed register (the
        // clipboard) as a delete does, whatever register the put reads;
        // with P nowhere.
        const KeyCode named = commandRegister_;
        commandRegister_ = 0;
        WholeLinesAtTheEnd atEnd(port_, first, lines ? visualLastLine() : -1, true);
        if (lines) atEnd.TakeTheLineBreakBefore();
        afterTheEnd = lines && atEnd.ReachesTheEnd() && first > 0;
        if (!HasSelection(port_)) {
            // Nothing to replace (an exclusive selection of nothing).
        } else if (keepReplaced) {
            TakeSelection(cmd::Cut, {lines}, &atEnd);
        } else {
            ExecuteCommand(cmd::Delete);
        }
        commandRegister_ = named;
    }
    if (lines) NoteWholeLinesEdit();
    const std::uint32_t copies = TakePutCopies(count, text.size());
    if (!linewise && !lines) {
        const Position start = GetCaret(port_, kTextPosition);
        for (std::uint32_t i = 0; i < copies && !KeyStopped(); ++i)
            InsertText(port_, text);
        // The caret on the last character put, or at the start of text
        // that spans lines, as in Vim.
        if (text.find_first_of(u"\r\n") != std::u16string::npos)
            SetCaret(port_, start, kTextPosition, false);
        else if (GetCaret(port_, kTextPosition).column > 0)
            ExecuteCommand(cmd::Left);
        return;
    }
    // Characters over lines become a line of their own; lines over
    // characters split the line there.
    if (!linewise) text += DocumentLineBreak(port_, first);
    std::u16string all;
    for (std::uint32_t i = 0; i < copies; ++i)
        all += text;
    std::int32_t target = GetCaret(port_, kTextPosition).line;
    if (!lines) {
        std::size_t at = text.size() - 1;
        if (at > 0 && text[at - 1] == u'\r') --at;
        InsertText(port_, text.substr(at) + all);
        ++target;
    } else {
        if (afterTheEnd) ++target;
        steps::PutLines(port_, target, all);
    }
    MoveCaretTo(port_, 0, target, false);
    ExecuteCommand(cmd::FirstNonBlank);
}

namespace steps {

// o and O: to the other end of the selection.
void OtherEnd(EmulationVI& vi, std::uint32_t, bool, std::uint32_t) {
    vi.SwapVisualEnds();
}

// u and U: the case of the selection's letters.
void CaseOfSelection(EmulationVI& vi, std::uint32_t, bool, std::uint32_t to) {
    vi.ChangeVisualCase(static_cast<LetterCase>(to));
}

// D, X, Y, C, S, R: the lines the selection touches, cut, copied or changed.
void LinesOfSelection(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t what) {
    vi.SelectLinesOfVisual();
    vi.NoteWholeLinesEdit();
    if (what == u'y')
        CopySelection(vi, count, hasSelection, 0);
    else if (what == u'c')
        ChangeSelection(vi, count, hasSelection, 0);
    else
        CutSelection(vi, count, hasSelection, 0);
    // Deleted lines leave the caret on the first non-blank of the line
    // that takes their place, as in Vim.
    if (what == u'd') {
        vi.port().ExecuteCommand(cmd::LineStart);
        vi.port().ExecuteCommand(cmd::FirstNonBlank);
    }
}

// p and P: the register's text over the selection.
void PutOverSelection(EmulationVI& vi, std::uint32_t count, bool, std::uint32_t after) {
    vi.PutOverVisual(count, after == kAfter);
}

} // namespace steps

namespace ops {

// i and a with an object: the object selected, or the selection grown.
bool SelectObject(EmulationVI& vi, const CommandRow& row, KeyCode object, std::uint32_t count, bool) {
    if (!vi.SelectVisualObject(row.key == u'a', object, count)) vi.CommandFailed();
    return true;
}

} // namespace ops

int EmulationVI::DoVisualObject(const ParsedCommand& p, bool& waits) {
    waits = false;
    const CommandRow* row = FindVimVisualRow(p.firstKey, RowKind::TwoKey);
    if (!row) return kNotHandled;
    if (p.secondKey == 0) {
        waits = true;
        return kNotHandled;
    }
    if (IsTextObjectKey(p.secondKey)) {
        row->pair(*this, *row, p.secondKey, p.count, true);
        return kMotionDone;
    }
    // Any other key: i or a as without set vim, then the key; from the
    // caret's character of a shaped selection, as Vim's caret stands there.
    if (ShapesVisual()) {
        Position anchor{0, 0}, caret{0, 0};
        VisualEnds(anchor, caret);
        SetCaret(port_, caret, kTextPosition, false);
        shape_.shaped = false;
    }
    ParsedCommand classic = p;
    classic.secondKey = classic.thirdKey = classic.fourthKey = 0;
    pendingKeys_.clear();
    classicVisualKey_ = true;
    int r = kNotHandled;
    try {
        r = ExecuteParsed(classic);
    } catch (...) {
        classicVisualKey_ = false;
        throw;
    }
    classicVisualKey_ = false;
    pendingKeys_.clear();
    const KeyCode k = p.secondKey;
    if (mode_ == ModeInsert || mode_ == ModeReplace) {
        // What the host would have typed for the key, as after a typed i.
        if (InsertModeKey(k)) {
            // taken
        } else if (k == key::Enter) {
            TypeAsHost(u'\n');
        } else if (k >= 0x20 && k != 0x7F && !IsNonCharacterKey(k)) {
            TypeAsHost(static_cast<char16_t>(k));
        }
    } else {
        pendingKeys_.push_back(k);
        ExecuteParsed(ParsePendingKeys());
    }
    return r == kNotHandled ? kDone : r;
}

} // namespace zandrel
