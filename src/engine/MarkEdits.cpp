// The engine's marks under set vim: the jumps that set the place '' goes
// back to, and the marks following the lines that edits insert and delete.
//
// An edit is seen where it can be measured: the document's line count and
// the caret's line before and after each key the engine runs (and between
// two keys, for the line breaks the host types in INSERT mode). How many
// lines came or went is exact; where they were is read from the caret and
// from what the command noted of itself (whole lines, new lines above the
// caret's). The ex commands report their own edits line by line instead.
#include <algorithm>

#include "engine/EmulationVI.h"

namespace zandrel {

using namespace host;

bool EmulationVI::IsJump(const ParsedCommand& p) const {
    if (p.secondKey == 0) {
        const CommandRow* row = FindMotionRow(p.firstKey);
        return row && (row->flags & kJump) != 0;
    }
    const CommandRow* row = FindTwoKeyRow(p.firstKey, p.secondKey, session_.vim.vim);
    return row && (row->flags & kJump) != 0;
}

void EmulationVI::NoteJump(const Position& from) {
    if (!session_.vim.vim) return;
    if (GetCaret(port_, kTextPosition) == from) return;
    marks_.Set(kJumpMark, from);
    jumps_.Add(from);
}

void EmulationVI::StartSearchJump() {
    searchJumpStarted_ = session_.vim.vim;
    if (searchJumpStarted_) searchJumpFrom_ = GetCaret(port_, kTextPosition);
}

void EmulationVI::EndSearchJump() {
    if (!searchJumpStarted_) return;
    searchJumpStarted_ = false;
    NoteJump(searchJumpFrom_);
}

void EmulationVI::FailCommand(const char16_t* notice) {
    ShowNotice(notice);
    CommandFailed();
}

bool EmulationVI::FindMark(KeyCode name, Position& at) {
    const char16_t mark = name == u'`' ? kJumpMark : static_cast<char16_t>(name);
    if (name >= 0x80 || !marks_.Get(mark, at)) {
        FailCommand(kMarkNotSet);
        return false;
    }
    // A mark the following of edits left past the document's end (an edit
    // it could only estimate) stays inside it.
    const std::int32_t lines = std::max(GetLineCount(port_, kTextPosition), 1);
    at.line = std::clamp(at.line, 0, lines - 1);
    at.column = std::clamp(at.column, 0, std::max(GetLineLength(port_, at.line), 0));
    return true;
}

void EmulationVI::LinesSeen() {
    linesSeen_ = FollowsMarks()
                     ? LineWatch{GetLineCount(port_, kTextPosition), GetCaret(port_, kTextPosition).line}
                     : LineWatch{};
}

EmulationVI::LineWatch EmulationVI::WatchLines() {
    const LineWatch now{GetLineCount(port_, kTextPosition), GetCaret(port_, kTextPosition).line};
    // Lines that came or went since the last key were the host's: line
    // breaks typed in INSERT mode, lines joined by its Backspace or Delete.
    if (linesSeen_.lines >= 0 && now.lines != linesSeen_.lines) MoveMarks(linesSeen_, now, LineEditKind{});
    lineEdit_ = LineEditKind{};
    return now;
}

void EmulationVI::FollowLines(const LineWatch& before) {
    if (!FollowsMarks()) {
        linesSeen_ = LineWatch{};
        return;
    }
    const LineWatch now{GetLineCount(port_, kTextPosition), GetCaret(port_, kTextPosition).line};
    if (now.lines != before.lines) MoveMarks(before, now, lineEdit_);
    linesSeen_ = now;
}

// The marks, the change list and the jump list follow the lines alike.
void EmulationVI::PlacesInserted(std::int32_t at, std::int32_t count) {
    marks_.LinesInserted(at, count);
    changePlaces_.LinesInserted(at, count);
    jumps_.LinesInserted(at, count);
}

void EmulationVI::PlacesDeleted(std::int32_t at, std::int32_t count) {
    marks_.LinesDeleted(at, count);
    changePlaces_.LinesDeleted(at, count);
    jumps_.LinesDeleted(at, count);
}

void EmulationVI::PlacesJoined(std::int32_t at, std::int32_t count) {
    marks_.LinesJoined(at, count);
    changePlaces_.LinesJoined(at, count);
    jumps_.LinesJoined(at, count);
}

void EmulationVI::MoveMarks(const LineWatch& before, const LineWatch& now, const LineEditKind& kind) {
    const std::int32_t top = std::min(before.caretLine, now.caretLine);
    if (now.lines > before.lines) {
        // New lines start at the caret's line when the caret went up to them
        // (P, O, :t0), else below the line it was on (p, o, a line break).
        const bool above =
            now.caretLine < before.caretLine || (now.caretLine == before.caretLine && kind.above);
        PlacesInserted(above ? now.caretLine : before.caretLine + 1, now.lines - before.lines);
        return;
    }
    const std::int32_t count = before.lines - now.lines;
    if (!kind.wholeLines) {
        // A join (J, x on a line break, a delete across lines): the lines
        // after the caret's end up in it.
        PlacesJoined(top, count);
        return;
    }
    // c over whole lines keeps the first of them for the typed text.
    if (mode_ == ModeInsert) {
        PlacesDeleted(top + 1, count);
        return;
    }
    // Lines deleted at the document's end leave the caret on the line above
    // them, the document's last.
    const bool atEnd = now.caretLine == now.lines - 1 && before.caretLine > now.caretLine;
    // Every line deleted leaves one empty line.
    if (!atEnd && now.lines == 1 && count == before.lines - 1 && GetLineLength(port_, 0) == 0) {
        PlacesDeleted(0, before.lines);
        return;
    }
    PlacesDeleted(atEnd ? now.lines : top, count);
}

} // namespace zandrel
