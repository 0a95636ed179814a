// Where the caret and the selection stand under the Vim options of :set:
// the VISUAL selection's shape with selection=inclusive, the caret on a
// character with virtualedit= (empty), and under set vim the caret where
// Vim leaves it after a search (no match left selected) or a shift.
// With the defaults nothing here sends anything.
#include "engine/EmulationVI.h"

namespace zandrel {

using namespace host;

namespace {

bool Before(const Position& a, const Position& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

} // namespace

bool EmulationVI::ShapesVisual() const {
    return session_.vim.selectionInclusive && mode_ == ModeVisual && !InVisualLines();
}

void EmulationVI::ShapeVisual() {
    if (!ShapesVisual()) {
        shape_.shaped = false;
        return;
    }
    if (shape_.shaped) return; // a motion has shaped it, or nothing has moved
    const Position caret = GetCaret(port_, kTextPosition);
    const Position start = GetSelectionStart(port_);
    const Position end = GetSelectionEnd(port_);
    SelectShaped(caret == end ? start : end, caret);
}

void EmulationVI::SelectShaped(const Position& anchor, const Position& caret) {
    // The host's one step right takes the character (a surrogate pair, a
    // line break) after the end that is to hold its own; at the document's
    // end there is none.
    SetCaret(port_, anchor, kTextPosition, false);
    if (Before(caret, anchor)) {
        ExecuteCommand(cmd::Right);
        SetCaret(port_, caret, kTextPosition, true);
    } else {
        if (caret != anchor) SetCaret(port_, caret, kTextPosition, true);
        ExecuteCommand(cmd::ExtendRight);
    }
    shape_.shaped = true;
    shape_.anchor = anchor;
    shape_.caret = caret;
    shape_.start = GetSelectionStart(port_);
    shape_.end = GetSelectionEnd(port_);
}

int EmulationVI::ShapedMotion(const ParsedCommand& p, const Position& start, const Position& end) {
    // The ends as they stood; a selection that the host or the user has
    // changed is taken as it is.
    Position anchor = shape_.anchor, caret = shape_.caret;
    if (!StillShaped(start, end)) {
        caret = GetCaret(port_, kTextPosition);
        anchor = caret == end ? start : end;
    }
    // The caret moves as it does in NORMAL mode, so it lands on the
    // character the motion names (e on a word's last one); the selection
    // is then shaped from the anchor to it.
    SetCaret(port_, caret, kTextPosition, false);
    const int r = DoMotion(p.firstKey, p.count, false);
    SelectShaped(anchor, GetCaret(port_, kTextPosition));
    return r;
}

void EmulationVI::KeepCaretOnCharacter() {
    if (session_.vim.virtualEditOneMore || mode_ != ModeNormal) return;
    const Position caret = GetCaret(port_, kTextPosition);
    const std::int32_t length = GetLineLength(port_, caret.line);
    if (length <= 0 || caret.column < length) return;
    // A selection (a search's match, the host's own) stays as it is.
    if (GetSelectionStart(port_) != GetSelectionEnd(port_)) return;
    // The column a vertical move aims at stays what it was: j onto a short
    // line and back comes back to the long line's column.
    const bool kept = GetCaret(port_, kDisplayPosition) == column_.lastMovePosition;
    if (caret.column > length) SetCaret(port_, Position{length, caret.line}, kTextPosition, false);
    ExecuteCommand(cmd::Left);
    if (kept) column_.lastMovePosition = GetCaret(port_, kDisplayPosition);
}

void EmulationVI::StepOntoLastCharacter() {
    if (session_.vim.virtualEditOneMore) return;
    const Position caret = GetCaret(port_, kTextPosition);
    if (caret.column > 0) ExecuteCommand(cmd::Left);
}

void EmulationVI::ToFirstNonBlankOf(std::int32_t line) {
    MoveCaretTo(port_, 0, line, false);
    ExecuteCommand(cmd::FirstNonBlank);
}

bool EmulationVI::LandOnMatch(const Position& before, const Position& anchor, const Position& from,
                              bool extend) {
    // The host selects a match with the caret at its start; a search that
    // found nothing has selected nothing and left the caret where it asked
    // from (a step left of it, for a backward one).
    const Position start = GetSelectionStart(port_);
    const bool found = start != GetSelectionEnd(port_) || GetCaret(port_, kTextPosition) != from;
    if (extend) SetCaret(port_, anchor, kTextPosition, false);
    SetCaret(port_, found ? start : before, kTextPosition, extend);
    column_.Refresh(GetCaret(port_, kTextPosition));
    if (!found) FailCommand(u"E486: Pattern not found");
    return found;
}

void EmulationVI::AfterBarSearch() {
    // The find bar has moved the caret end of the selection to a match: it
    // is shaped again from its anchor. A search that found nothing has left
    // the shaped selection as it was.
    if (!ShapesVisual()) return;
    const Position start = GetSelectionStart(port_);
    const Position end = GetSelectionEnd(port_);
    if (StillShaped(start, end)) return;
    const Position caret = GetCaret(port_, kTextPosition);
    SelectShaped(shape_.shaped ? shape_.anchor : caret == end ? start : end, caret);
}

} // namespace zandrel
