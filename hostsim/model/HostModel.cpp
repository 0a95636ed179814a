#include "HostModel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <regex>
#include <string_view>

#include "KeyNotation.h"

namespace hostsim {

using namespace host;

bool Before(Position a, Position b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

namespace {

bool SamePosition(Position a, Position b) {
    return a.line == b.line && a.column == b.column;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsWordChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c > 0x7F;
}

std::u16string ReadZeroTerminated(std::intptr_t lParam) {
    const auto* p = reinterpret_cast<const char16_t*>(lParam);
    if (!p) return {};
    return std::u16string(p, std::char_traits<char16_t>::length(p));
}

// Splits text into lines at CR LF, LF and CR; the last piece has no break.
// The first CR or LF of `text` from `start`, npos for none. A plain loop
// here rather than the string's own search: that one is a template the key
// fuzzer's instrumented code instantiates too, and the linker may keep the
// instrumented copy for the model, whose long-line edits call it most.
std::size_t FindBreak(const std::u16string& text, std::size_t start = 0) {
    const char16_t* p = text.data();
    for (std::size_t i = start, n = text.size(); i < n; ++i)
        if (p[i] == u'\r' || p[i] == u'\n') return i;
    return std::u16string::npos;
}

// The units of the line break at `at`: 2 for CR LF, 1 for a lone CR or LF.
std::size_t BreakLength(const std::u16string& text, std::size_t at) {
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

std::vector<Line> SplitLines(const std::u16string& text) {
    // The lines are counted first, so that a text of many lines (a paste of
    // a long register) fills one vector rather than moving every line it has
    // split at each growth.
    std::size_t count = 1;
    for (std::size_t at = FindBreak(text); at != std::u16string::npos; ++count)
        at = FindBreak(text, at + BreakLength(text, at));
    std::vector<Line> lines;
    lines.reserve(count);
    const char16_t* p = text.data();
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = FindBreak(text, start);
        const std::size_t end = at == std::u16string::npos ? text.size() : at;
        lines.push_back(Line{LineText(std::u16string(p + start, end - start)), std::u16string()});
        if (at == std::u16string::npos) return lines;
        const std::size_t length = BreakLength(text, at);
        lines.back().lineBreak.assign(p + at, length);
        start = at + length;
    }
}

// Where text inserted at `from` ends.
Position EndAfter(Position from, const std::u16string& text) {
    Position end = from;
    const char16_t* p = text.data();
    for (std::size_t i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
            ++end.line;
            end.column = 0;
        } else {
            ++end.column;
        }
    }
    return end;
}

// Every line break of an incoming text (CR LF, LF or CR) as the document's
// own, as an editor converts pasted and inserted text.
std::u16string WithLineBreak(std::u16string text, const std::u16string& lineBreak) {
    // A text whose breaks are the document's already (most pastes: the
    // engine's registers hold the document's breaks) is kept as it is.
    bool same = true;
    for (std::size_t at = FindBreak(text); same && at != std::u16string::npos;) {
        const std::size_t length = BreakLength(text, at);
        same = text.compare(at, length, lineBreak) == 0;
        at = FindBreak(text, at + length);
    }
    if (same) return text;
    std::u16string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += lineBreak;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

char16_t ToUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
}
char16_t ToLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
}

} // namespace

HostModel::HostModel()
    : ownedClipboard_(std::make_unique<MemoryClipboard>()), memoryClipboard_(ownedClipboard_.get()),
      clipboard_(ownedClipboard_.get()) {
    lines_.push_back(Line{});
}

void HostModel::SetClipboardStore(ClipboardStore* store) {
    clipboard_ = store ? store : ownedClipboard_.get();
}

// --- document ------------------------------------------------------------

void HostModel::NoteChangedLines(std::int32_t first, std::int32_t oldCount, std::int32_t newCount) {
    const std::int32_t newLast = first + newCount - 1;
    if (!changed_.any) {
        changed_ = ChangedLines{true, first, newLast};
        return;
    }
    // The lines already noted move with the lines the edit inserted or
    // removed before them; the ones it replaced are noted anew.
    const std::int32_t oldLast = first + oldCount - 1;
    const std::int32_t shift = newCount - oldCount;
    auto moved = [&](std::int32_t line) { return line > oldLast ? line + shift : std::min(line, newLast); };
    changed_.first = std::min(moved(changed_.first), first);
    changed_.last = std::max(moved(changed_.last), newLast);
}

HostModel::ChangedLines HostModel::TakeChangedLines() {
    ChangedLines c = changed_;
    changed_ = ChangedLines{};
    if (c.any) {
        c.first = std::clamp(c.first, 0, LineCount() - 1);
        c.last = std::clamp(c.last, c.first, LineCount() - 1);
    }
    return c;
}

void HostModel::SetText(const std::u16string& text) {
    lines_.assign(SplitLines(text));
    for (DisplayMark& m : displayMarks_)
        m.line = -1;
    textUnits_ = text.size();
    changed_ = ChangedLines{true, 0, LineCount() - 1};
    flatStale_ = true;
    // The document's own line break is the one Enter and inserted text get.
    if (lines_.size() > 1) newLineBreak = lines_.front().lineBreak;
    caret_ = anchor_ = Position{0, 0};
    topLine = 0;
    undo_.clear();
    undoUnits_ = 0;
    redo_.clear();
}

std::u16string HostModel::Text() const {
    std::u16string s;
    for (const Line& l : lines_) {
        l.text.AppendTo(s);
        s += l.lineBreak;
    }
    return s;
}

std::int32_t HostModel::LineLength(std::int32_t line) const {
    if (line < 0 || line >= LineCount()) return 0;
    return static_cast<std::int32_t>(lines_[line].text.size());
}

Position HostModel::Clamp(Position p) const {
    p.line = std::clamp(p.line, 0, LineCount() - 1);
    p.column = std::clamp(p.column, 0, LineLength(p.line));
    return p;
}

Position HostModel::EndOfDocument() const {
    return Position{LineLength(LineCount() - 1), LineCount() - 1};
}

void HostModel::SetCaret(Position caret) {
    caret_ = anchor_ = Clamp(caret);
    EnsureCaretVisible();
}

void HostModel::SetSelection(Position anchor, Position caret) {
    anchor_ = Clamp(anchor);
    caret_ = Clamp(caret);
    EnsureCaretVisible();
}

Position HostModel::SelectionStart() const {
    return Before(caret_, anchor_) ? caret_ : anchor_;
}
Position HostModel::SelectionEnd() const {
    return Before(caret_, anchor_) ? anchor_ : caret_;
}

std::u16string HostModel::TextBetween(Position from, Position to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (Before(to, from)) std::swap(from, to);
    // Short lines are gathered in a block, which is appended when full:
    // over a range of many short lines an append for each line and each
    // break was most of the cost. The lines are read through a reference of
    // their own, as in the other walks over many lines below: the
    // sanitizers check the model's type at each use of one of its members.
    std::u16string s;
    s.reserve(UnitsBetween(from, to));
    const LineStore& lines = lines_;
    char16_t block[4096];
    std::size_t used = 0;
    for (std::int32_t l = from.line; l <= to.line; ++l) {
        const Line& line = lines[static_cast<std::size_t>(l)];
        const std::size_t first = l == from.line ? static_cast<std::size_t>(from.column) : 0;
        const std::size_t units =
            (l == to.line ? static_cast<std::size_t>(to.column) : line.text.size()) - first;
        const std::size_t breakUnits = l == to.line ? 0 : line.lineBreak.size();
        if (used + units + breakUnits > std::size(block)) {
            s.append(block, used);
            used = 0;
        }
        if (units + breakUnits > std::size(block)) {
            line.text.AppendTo(s, first, units);
            s.append(line.lineBreak.data(), breakUnits);
            continue;
        }
        used += line.text.CopyTo(block + used, first, units);
        for (std::size_t i = 0; i < breakUnits; ++i)
            block[used++] = line.lineBreak.data()[i];
    }
    s.append(block, used);
    return s;
}

std::size_t HostModel::UnitsBetween(Position from, Position to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (Before(to, from)) std::swap(from, to);
    const LineStore& lines = lines_;
    const auto unitsOf = [&lines](std::int32_t l) {
        const Line& line = lines[static_cast<std::size_t>(l)];
        return line.text.size() + line.lineBreak.size();
    };
    const auto lineCount = static_cast<std::int32_t>(lines.size());
    const std::size_t between = static_cast<std::size_t>(to.column) - static_cast<std::size_t>(from.column);
    if (to.line - from.line <= lineCount / 2) {
        std::size_t units = 0;
        for (std::int32_t l = from.line; l < to.line; ++l)
            units += unitsOf(l);
        return units + between;
    }
    // A range over most of the document is counted by the lines it leaves
    // out: the document's units less those before the range's first line
    // and from its last line on.
    std::size_t outside = 0;
    for (std::int32_t l = 0; l < from.line; ++l)
        outside += unitsOf(l);
    for (std::int32_t l = to.line; l < lineCount; ++l)
        outside += unitsOf(l);
    return textUnits_ - outside + between;
}

std::u16string HostModel::SelectedText() const {
    return TextBetween(SelectionStart(), SelectionEnd());
}

HostModel::DisplayStart HostModel::NearestDisplayStart(std::int32_t line, std::int32_t column,
                                                       std::int32_t display) const {
    DisplayStart best;
    DisplayMark* used = nullptr;
    for (DisplayMark& m : displayMarks_) {
        if (m.line != line || m.tabWidth != tabWidth) continue;
        // Between afterTab and the mark every unit is one cell.
        std::int32_t at = std::min(column, m.column);
        at -= std::max(0, m.display - (m.column - at) - display);
        if (at < m.afterTab || at <= best.column) continue;
        best = DisplayStart{at, m.display - (m.column - at), m.afterTab};
        used = &m;
    }
    if (used) used->used = ++displayUses_;
    return best;
}

void HostModel::RememberDisplay(std::int32_t line, const DisplayStart& known) const {
    // One mark a line, the latest; a line without one takes a free slot or
    // the one that answered longest ago.
    DisplayMark* slot = nullptr;
    for (DisplayMark& m : displayMarks_)
        if (m.line == line) slot = &m;
    if (!slot) {
        slot = &displayMarks_[0];
        for (DisplayMark& m : displayMarks_)
            if (m.line < 0 || (slot->line >= 0 && m.used < slot->used)) slot = &m;
    }
    *slot = DisplayMark{line, tabWidth, known.column, known.display, known.afterTab, ++displayUses_};
}

namespace {

// The display column `d` counted on over the units [from, to) of `text`;
// `afterTab` becomes the column after the last tab among them.
std::int32_t CountCells(const LineText& text, std::int32_t from, std::int32_t to, std::int32_t d,
                        std::int32_t tabWidth, std::int32_t& afterTab) {
    // Over the runs of units on either side of the line's gap, by pointer:
    // a long line's count costs no call a unit.
    for (std::int32_t i = from; i < to;) {
        const auto run = text.RunAt(static_cast<std::size_t>(i));
        const auto n =
            static_cast<std::int32_t>(std::min<std::size_t>(run.second, static_cast<std::size_t>(to - i)));
        for (std::int32_t k = 0; k < n; ++k) {
            if (run.first[k] == u'\t') {
                d += tabWidth - d % tabWidth;
                afterTab = i + k + 1;
            } else {
                ++d;
            }
        }
        i += n;
    }
    return d;
}

} // namespace

void HostModel::TextChanged(Position from, Position to, Position end, std::u16string_view inserted) {
    const bool inLine = from.line == to.line && from.line == end.line;
    const std::size_t lastTab = inserted.rfind(u'\t');
    for (DisplayMark& m : displayMarks_) {
        if (m.line < from.line || m.line < 0 || (m.line == from.line && m.column <= from.column)) continue;
        EditCells cells;
        if (m.line > to.line) {
            m.line += end.line - to.line;
        } else if (inLine && CellsOfEdit(m, from, to, inserted, cells)) {
            if (m.column < to.column) {
                // Inside what the edit removed: its start is known instead.
                m.column = from.column;
                m.display = cells.from;
                m.afterTab = cells.afterTabAtFrom;
                continue;
            }
            const std::int32_t units = end.column - to.column;
            const std::int32_t width = m.tabWidth;
            if (m.afterTab <= to.column) {
                // No tab between the edit and the mark: the units are as
                // many cells further on as the edit's end is.
                m.display += cells.endNew - cells.toOld;
                m.afterTab = lastTab != std::u16string_view::npos
                                 ? from.column + static_cast<std::int32_t>(lastTab) + 1
                                 : std::min(cells.afterTabAtFrom, m.afterTab);
            } else {
                // Up to the first tab after the edit the units move by as
                // many cells as its end; that tab still ends on a tab stop,
                // and everything after it moves as its end does, by whole
                // tab widths.
                const auto tab = static_cast<std::int32_t>(lines_[from.line].text.FindFrom(
                    static_cast<std::size_t>(to.column), [](char16_t c) { return c == u'\t'; }));
                if (tab >= m.column) {
                    m.line = -1;
                    continue;
                }
                const std::int32_t oldAt = cells.toOld + (tab - to.column);
                const std::int32_t newAt = cells.endNew + (tab - to.column);
                m.display += (newAt + width - newAt % width) - (oldAt + width - oldAt % width);
                m.afterTab += units;
            }
            m.column += units;
        } else if (m.line != from.line || m.afterTab > from.column) {
            m.line = -1;
        } else {
            // The column where the edit starts is known all the same.
            m.display -= m.column - from.column;
            m.column = from.column;
        }
    }
}

bool HostModel::CellsOfEdit(const DisplayMark& m, Position from, Position to, std::u16string_view inserted,
                            EditCells& cells) const {
    // The display column of the edit's start: the line's start, or the
    // mark's own when no tab lies between them.
    if (from.column == 0) {
        cells.from = cells.afterTabAtFrom = 0;
    } else if (m.afterTab <= from.column) {
        cells.from = m.display - (m.column - from.column);
        cells.afterTabAtFrom = m.afterTab;
    } else {
        return false;
    }
    std::int32_t afterTab = 0;
    cells.toOld =
        CountCells(lines_[from.line].text, from.column, to.column, cells.from, m.tabWidth, afterTab);
    cells.endNew = cells.from;
    for (const char16_t c : inserted)
        cells.endNew += c == u'\t' ? m.tabWidth - cells.endNew % m.tabWidth : 1;
    return true;
}

std::int32_t HostModel::DisplayColumn(Position p) const {
    p = Clamp(p);
    // Counted on from the nearest column known on the line: the caret is
    // read in display columns after every vertical step, and a long line
    // would be counted from its start each time.
    DisplayStart known = NearestDisplayStart(p.line, p.column, INT32_MAX);
    known.display =
        CountCells(lines_[p.line].text, known.column, p.column, known.display, tabWidth, known.afterTab);
    known.column = p.column;
    RememberDisplay(p.line, known);
    return known.display;
}

Position HostModel::FromDisplay(Position display) const {
    const std::int32_t line = std::clamp(display.line, 0, LineCount() - 1);
    const LineText& text = lines_[line].text;
    const auto size = static_cast<std::int32_t>(text.size());
    // A column inside a tab's cells places the caret after the tab, so that
    // one display column more always reaches the next character. Counted on
    // from the nearest known column whose display column is not past the
    // one asked for: the characters before it end before that one.
    DisplayStart at = NearestDisplayStart(line, INT32_MAX, display.column);
    while (at.column < size && at.display < display.column) {
        const auto run = text.RunAt(static_cast<std::size_t>(at.column));
        const auto n = static_cast<std::int32_t>(run.second);
        for (std::int32_t k = 0; k < n && at.display < display.column; ++k) {
            ++at.column;
            if (run.first[k] != u'\t') {
                ++at.display;
                continue;
            }
            at.display += tabWidth - at.display % tabWidth;
            at.afterTab = at.column;
            if (display.column < at.display) {
                RememberDisplay(line, at);
                return Position{at.column, line};
            }
        }
    }
    RememberDisplay(line, at);
    return Position{at.column, line};
}

void HostModel::EnsureCaretVisible() {
    if (caret_.line < topLine) topLine = caret_.line;
    if (pageLines > 0 && caret_.line >= topLine + pageLines) topLine = caret_.line - pageLines + 1;
}

// --- editing -----------------------------------------------------------------

Position HostModel::Replace(Position from, Position to, const std::u16string& text) {
    // What the edit removes is what the document loses beside what it gains.
    const std::uint64_t unitsBefore = textUnits_;
    const Position end = ReplaceLines(from, to, text);
    editedUnits += 2 * text.size() + unitsBefore - textUnits_;
    return end;
}

Position HostModel::ReplaceLines(Position from, Position to, const std::u16string& text) {
    flatStale_ = true;
    const Position end = EndAfter(from, text);
    TextChanged(from, to, end, text);
    const auto fromColumn = static_cast<std::size_t>(from.column);
    const auto toColumn = static_cast<std::size_t>(to.column);
    if (from.line == to.line && FindBreak(text) == std::u16string::npos) {
        // Inside one line: the line's text changes at its gap (LineText.h).
        lines_[from.line].text.Replace(fromColumn, toColumn - fromColumn, text);
        textUnits_ = textUnits_ + text.size() - (toColumn - fromColumn);
        NoteChangedLines(from.line, 1, 1);
        return end;
    }
    textUnits_ = textUnits_ + text.size() - UnitsBetween(from, to);
    const auto pieces = static_cast<std::size_t>(end.line - from.line) + 1; // the text's lines
    NoteChangedLines(from.line, to.line - from.line + 1, static_cast<std::int32_t>(pieces));
    if (pieces == 1) {
        JoinEnds(from, to, text);
    } else {
        WriteLines(from, to, text, pieces);
    }
    return end;
}

void HostModel::JoinEnds(Position from, Position to, const std::u16string& text) {
    // The first line's text before the edit, the text, and the last line's
    // text after it make one line with the last line's break: the last
    // line's blocks join the first line's as they are (LineText.h), so
    // joining two long lines copies neither.
    const auto first = static_cast<std::size_t>(from.line);
    const auto last = static_cast<std::size_t>(to.line);
    Line& head = lines_[first];
    Line& tail = lines_[last];
    head.text.Replace(static_cast<std::size_t>(from.column),
                      head.text.size() - static_cast<std::size_t>(from.column), text);
    tail.text.Replace(0, static_cast<std::size_t>(to.column), std::u16string());
    head.text.Append(std::move(tail.text));
    head.lineBreak = tail.lineBreak;
    lines_.Splice(first + 1, last - first, 0);
}

void HostModel::WriteLines(Position from, Position to, const std::u16string& text, std::size_t pieces) {
    // The lines of the text are written where they go in the line store,
    // with no list of them made first: the first line keeps its text before
    // the edit, the last line gets the text after it and its break, and
    // every line between is the text's line with its break. The lines of
    // the range take the text's lines in their buffers, so a text of as
    // many lines as it replaces (a case change over a selection, its undo and
    // redo) makes no new line at all; the difference is inserted or
    // removed at the line store's gap (LineStore.h).
    LineStore& lines = lines_;
    const auto first = static_cast<std::size_t>(from.line);
    const std::size_t last = first + pieces - 1;
    const auto before = static_cast<std::size_t>(from.column);
    std::size_t tailCut = static_cast<std::size_t>(to.column); // the last line's units the text replaces
    if (from.line == to.line) {
        // A line split: the units after the edit go to the last line, a
        // long line's blocks as they are (LineText.h).
        lines.Splice(first + 1, 0, pieces - 1);
        Line& head = lines[first];
        Line& tail = lines[last];
        tail.lineBreak = head.lineBreak;
        tail.text = head.text.SplitOff(tailCut);
        tailCut = 0;
    } else {
        lines.Splice(first + 1, static_cast<std::size_t>(to.line - from.line) - 1, pieces - 2);
    }
    const char16_t* p = text.data();
    std::size_t start = 0;
    for (std::size_t l = first;; ++l) {
        const std::size_t at = l < last ? FindBreak(text, start) : std::u16string::npos;
        const std::size_t end = at == std::u16string::npos ? text.size() : at;
        Line& line = lines[l];
        if (l == first) {
            line.text.Replace(before, line.text.size() - before, p + start, end - start);
        } else if (l == last) {
            line.text.Replace(0, tailCut, p + start, end - start);
            return;
        } else {
            line.text.Assign(p + start, end - start);
        }
        const std::size_t length = BreakLength(text, at);
        line.lineBreak.assign(p + at, length);
        start = at + length;
    }
}

void HostModel::Edit(Position from, Position to, const std::u16string& text, Position caretAfter,
                     Position anchorAfter, bool withPrevious) {
    from = Clamp(from);
    to = Clamp(to);
    if (Before(to, from)) std::swap(from, to);
    EditStep e;
    e.from = from;
    e.removed = TextBetween(from, to);
    e.inserted = text;
    e.caretBefore = caret_;
    e.anchorBefore = anchor_;
    e.insertedEnd = Replace(from, to, text);
    caret_ = Clamp(caretAfter);
    anchor_ = Clamp(anchorAfter);
    e.caretAfter = caret_;
    e.anchorAfter = anchor_;
    e.typed = typing_;
    e.withPrevious = withPrevious;
    // Characters typed one after another are one undo step, as in any
    // editor; a caret move, another edit or an undo in between ends the run.
    EditStep* run = undo_.empty() ? nullptr : &undo_.back();
    if (typing_ && typedRun_ && !withPrevious && run && run->typed && redo_.empty() &&
        SamePosition(e.caretBefore, run->caretAfter) && SamePosition(e.anchorBefore, run->anchorAfter) &&
        SamePosition(from, run->insertedEnd)) {
        undoUnits_ += UnitsOf(e);
        run->removed += e.removed;
        run->inserted += e.inserted;
        run->insertedEnd = e.insertedEnd;
        run->caretAfter = e.caretAfter;
        run->anchorAfter = e.anchorAfter;
    } else {
        undoUnits_ += UnitsOf(e);
        undo_.push_back(std::move(e));
    }
    KeepUndoWithinLimit();
    redo_.clear();
    EnsureCaretVisible();
}

void HostModel::Undo() {
    // The steps of one command go back together, the last first.
    bool more = !undo_.empty();
    while (more) {
        EditStep e = std::move(undo_.back());
        undo_.pop_back();
        more = e.withPrevious && !undo_.empty();
        undoUnits_ -= std::min(undoUnits_, UnitsOf(e));
        Replace(e.from, EndAfter(e.from, e.inserted), e.removed);
        caret_ = Clamp(e.caretBefore);
        anchor_ = Clamp(e.anchorBefore);
        EnsureCaretVisible();
        redo_.push_back(std::move(e));
    }
}

void HostModel::Redo() {
    // Again the first first, then the ones made with it.
    bool more = !redo_.empty();
    while (more) {
        EditStep e = std::move(redo_.back());
        redo_.pop_back();
        more = !redo_.empty() && redo_.back().withPrevious;
        Replace(e.from, EndAfter(e.from, e.removed), e.inserted);
        caret_ = Clamp(e.caretAfter);
        anchor_ = Clamp(e.anchorAfter);
        EnsureCaretVisible();
        undoUnits_ += UnitsOf(e);
        undo_.push_back(std::move(e));
    }
}

void HostModel::KeepUndoWithinLimit() {
    const std::size_t stepsKept = faults.undoStepsKept != 0 ? faults.undoStepsKept : kUndoStepsKept;
    while (undo_.size() > 1 && (undoUnits_ > kUndoUnitsKept || undo_.size() > stepsKept)) {
        undoUnits_ -= std::min(undoUnits_, UnitsOf(undo_.front()));
        undo_.pop_front();
    }
}

void HostModel::EditInsertAtCaret(const std::u16string& text, bool honourOverwrite) {
    Position from = SelectionStart();
    Position to = SelectionEnd();
    if (honourOverwrite && overwrite && SamePosition(from, to)) {
        // Overwrite as many characters of the line as the text's first line has.
        std::int32_t n = 0;
        while (n < static_cast<std::int32_t>(text.size()) && text[n] != u'\r' && text[n] != u'\n')
            ++n;
        to.column = std::min(from.column + n, LineLength(from.line));
    }
    const Position end = EndAfter(from, text);
    Edit(from, to, text, end, end);
}

void HostModel::DeleteSelection() {
    const Position s = SelectionStart();
    Edit(s, SelectionEnd(), u"", s, s);
}

Position HostModel::NextPosition(Position p) const {
    if (p.column < LineLength(p.line)) return Position{p.column + 1, p.line};
    if (p.line + 1 < LineCount()) return Position{0, p.line + 1};
    return p;
}

Position HostModel::PreviousPosition(Position p) const {
    if (p.column > 0) return Position{p.column - 1, p.line};
    if (p.line > 0) return Position{LineLength(p.line - 1), p.line - 1};
    return p;
}

void HostModel::MoveTo(Position p, bool extend) {
    caret_ = Clamp(p);
    if (!extend) anchor_ = caret_;
    EnsureCaretVisible();
}

Position HostModel::WordRightFrom(Position p) const {
    const LineText& text = lines_[p.line].text;
    const auto len = static_cast<std::int32_t>(text.size());
    if (p.column >= len) return NextPosition(p);
    auto i = static_cast<std::size_t>(p.column);
    if (IsWordChar(text[i]))
        i = text.FindFrom(i, [](char16_t c) { return !IsWordChar(c); });
    else if (!IsBlank(text[i]))
        ++i;
    i = text.FindFrom(i, [](char16_t c) { return !IsBlank(c); });
    return Position{static_cast<std::int32_t>(i), p.line};
}

Position HostModel::WordLeftFrom(Position p) const {
    if (p.column == 0) return PreviousPosition(p);
    const LineText& text = lines_[p.line].text;
    std::size_t i =
        text.WalkBackWhile(static_cast<std::size_t>(p.column), [](char16_t c) { return IsBlank(c); });
    if (i > 0 && IsWordChar(text[i - 1]))
        i = text.WalkBackWhile(i, [](char16_t c) { return IsWordChar(c); });
    else if (i > 0)
        --i;
    return Position{static_cast<std::int32_t>(i), p.line};
}

Position HostModel::MatchingBracket(Position p, bool& found) const {
    static const std::u16string kOpen = u"([{", kClose = u")]}";
    found = false;
    // The bracket at the caret, or the first one after it in the line.
    const LineText& text = lines_[p.line].text;
    std::int32_t at = p.column;
    while (at < static_cast<std::int32_t>(text.size()) && kOpen.find(text[at]) == std::u16string::npos &&
           kClose.find(text[at]) == std::u16string::npos)
        ++at;
    if (at >= static_cast<std::int32_t>(text.size())) return p;
    const char16_t c = text[at];
    const bool forward = kOpen.find(c) != std::u16string::npos;
    const char16_t other = forward ? kClose[kOpen.find(c)] : kOpen[kClose.find(c)];
    int depth = 0;
    Position q{at, p.line};
    while (true) {
        const LineText& t = lines_[q.line].text;
        if (q.column < static_cast<std::int32_t>(t.size())) {
            if (t[q.column] == c) ++depth;
            if (t[q.column] == other && --depth == 0) {
                found = true;
                return q;
            }
        }
        const Position next = forward ? NextPosition(q) : PreviousPosition(q);
        if (SamePosition(next, q)) return p;
        q = next;
    }
}

std::pair<std::int32_t, std::int32_t> HostModel::SelectedLineRange() const {
    const Position s = SelectionStart();
    const Position e = SelectionEnd();
    std::int32_t last = e.line;
    if (e.column == 0 && e.line > s.line) --last;
    return {s.line, last};
}

void HostModel::EditLineStarts(std::int32_t first, const std::vector<std::int32_t>& removed,
                               const std::u16string& inserted) {
    // Line by line, each in place, so that a counted indent of long lines
    // costs what moving their text costs rather than copies of them all;
    // the steps after the first are undone with it.
    bool withPrevious = false;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        const std::int32_t line = first + static_cast<std::int32_t>(i);
        const std::int32_t n = removed[i];
        if (n == 0 && inserted.empty()) continue;
        // A column after the changed start moves with the text; one at the
        // line's start (or in what goes) stays there.
        auto moved = [&](Position p) {
            if (p.line == line && p.column > 0)
                p.column = std::max(0, p.column - n) + static_cast<std::int32_t>(inserted.size());
            return p;
        };
        Edit(Position{0, line}, Position{n, line}, inserted, moved(caret_), moved(anchor_), withPrevious);
        withPrevious = true;
    }
}

void HostModel::CaseSelection(bool upper) {
    Position s = SelectionStart();
    Position e = SelectionEnd();
    if (SamePosition(s, e)) {
        if (s.column >= LineLength(s.line)) return;
        e = Position{s.column + 1, s.line};
    }
    // A text already in that case is left alone, no undo step made, as an
    // editor's case command does; it is looked at where it lies, not copied.
    const auto changes = [upper](char16_t c) {
        return upper ? (c >= u'a' && c <= u'z') : (c >= u'A' && c <= u'Z');
    };
    bool changed = false;
    for (std::int32_t l = s.line; l <= e.line && !changed; ++l) {
        const LineText& line = lines_[l].text;
        const std::size_t from = l == s.line ? static_cast<std::size_t>(s.column) : 0;
        const std::size_t to = l == e.line ? static_cast<std::size_t>(e.column) : line.size();
        changed = from < to && line.FindFrom(from, changes) < to;
    }
    if (!changed) return;
    std::u16string text = TextBetween(s, e);
    for (char16_t& c : text)
        c = upper ? ToUpper(c) : ToLower(c);
    Edit(s, e, text, caret_, anchor_);
}

void HostModel::JoinSelectedLines() {
    auto [first, last] = SelectedLineRange();
    if (last == first) last = first + 1;
    if (last >= LineCount()) return;
    // Joint by joint, each an edit of the blanks around one line break
    // (undone together), so that joining long lines costs the joints, not
    // the lines: the line's trailing blanks, the break and the next line's
    // leading blanks give way to one space, or to nothing when either side
    // is left empty.
    for (std::int32_t joint = first + 1; joint <= last; ++joint) {
        const LineText& head = lines_[first].text;
        const LineText& next = lines_[first + 1].text;
        const std::size_t kept = head.WalkBackWhile(head.size(), [](char16_t c) { return IsBlank(c); });
        const std::size_t skip = next.FindFrom(0, [](char16_t c) { return !IsBlank(c); });
        const std::u16string space = kept > 0 && skip < next.size() ? u" " : u"";
        const Position at{static_cast<std::int32_t>(kept), first};
        Edit(at, Position{static_cast<std::int32_t>(skip), first + 1}, space, at, at, joint > first + 1);
    }
}

void HostModel::NewLine(bool above) {
    const std::int32_t line = caret_.line;
    if (above) {
        const Position at{0, line};
        Edit(at, at, newLineBreak, at, at);
    } else {
        const Position at{LineLength(line), line};
        const Position after{0, line + 1};
        Edit(at, at, newLineBreak, after, after);
    }
}

// --- finding -------------------------------------------------------------------
//
// A search runs over the document as one string in which every line break is
// one '\n', so that an escaped "\n" in a plain pattern matches a line break of
// any kind. Regular expressions (std::wregex, ECMAScript) match within one
// line: '^' and '$' are the line's ends and a match never takes a line break.

namespace {

// Longest regular expression the stand-in compiles: std::regex compiles and
// matches by recursion, one level per piece, so a longer one could exhaust
// the stack; it finds nothing instead.
constexpr std::size_t kLongestRegex = 1000;

// Whether a regular expression stands for its own text: printable ASCII
// (and tabs) without an operator. Such an expression matches where the text
// does, with the same case folding (ASCII letters) and in one line, so it is
// looked for as plain text, as a regex engine looks for a literal without
// running the expression at every column.
bool IsLiteralExpression(const std::u16string& pattern) {
    if (pattern.empty() || pattern.size() > kLongestRegex) return false;
    for (const char16_t c : pattern) {
        if ((c < 0x20 && c != u'\t') || c > 0x7E) return false;
        if (std::u16string_view(u"^$\\.*+?()[]{}|").find(c) != std::u16string_view::npos) return false;
    }
    return true;
}

// The document as one text, written over the last one's room: a search
// after every edit does not allocate and fault in a new copy each time.
void Flatten(const LineStore& lines, FlatDocument& d) {
    std::size_t units = lines.empty() ? 0 : lines.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i)
        units += lines[i].text.size();
    d.text.clear();
    d.text.reserve(units);
    d.lineStarts.clear();
    d.lineStarts.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        d.lineStarts.push_back(d.text.size());
        lines[i].text.AppendTo(d.text);
        if (i + 1 < lines.size()) d.text.push_back(u'\n');
    }
}

Position PositionOf(const FlatDocument& d, std::size_t index) {
    const auto it = std::upper_bound(d.lineStarts.begin(), d.lineStarts.end(), index);
    const auto line = static_cast<std::size_t>(it - d.lineStarts.begin()) - 1;
    return Position{static_cast<std::int32_t>(index - d.lineStarts[line]), static_cast<std::int32_t>(line)};
}

std::size_t IndexOf(const FlatDocument& d, Position p) {
    const auto last = static_cast<std::int32_t>(d.lineStarts.size()) - 1;
    const auto line = static_cast<std::size_t>(std::clamp(p.line, 0, last));
    const std::size_t end = line + 1 < d.lineStarts.size() ? d.lineStarts[line + 1] - 1 : d.text.size();
    const std::size_t start = d.lineStarts[line];
    return start + std::min<std::size_t>(static_cast<std::size_t>(std::max(p.column, 0)), end - start);
}

// Escape sequences of a plain pattern: \n line feed, \r carriage return,
// \t tab, \\ backslash; any other escaped character stands for itself.
std::u16string Unescape(const std::u16string& pattern) {
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'\\' && i + 1 < pattern.size()) {
            const char16_t n = pattern[++i];
            out.push_back(n == u'n' ? u'\n' : n == u'r' ? u'\r' : n == u't' ? u'\t' : n);
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

// Line breaks of a plain pattern (CR LF, LF or CR) as the flat document has
// them: one '\n' each.
std::u16string OneBreakKind(const std::u16string& pattern) {
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'\r') {
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\n') ++i;
            out.push_back(u'\n');
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

// UTF-16 text as std::wstring, which is UTF-16 on Windows and UTF-32
// elsewhere, with the unit index of every wide character.
struct WideText {
    std::wstring text;
    std::vector<std::size_t> unitOf;    // wide index -> unit index (size + 1 entries)
    std::vector<std::ptrdiff_t> wideOf; // unit index -> wide index, -1 inside a pair
};

WideText Widen(const std::u16string& units) {
    WideText w;
    w.text.reserve(units.size());
    w.unitOf.reserve(units.size() + 1);
    w.wideOf.assign(units.size() + 1, -1);
    for (std::size_t i = 0; i < units.size();) {
        w.wideOf[i] = static_cast<std::ptrdiff_t>(w.text.size());
        w.unitOf.push_back(i);
        const char32_t c = units[i];
        if constexpr (sizeof(wchar_t) == 2) {
            w.text.push_back(static_cast<wchar_t>(c));
            ++i;
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                   units[i + 1] < 0xE000) {
            w.text.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
            i += 2;
        } else {
            w.text.push_back(static_cast<wchar_t>(c));
            ++i;
        }
    }
    w.wideOf[units.size()] = static_cast<std::ptrdiff_t>(w.text.size());
    w.unitOf.push_back(units.size());
    return w;
}

// Runs of pieces of the document (lines, blocks) known to hold no match,
// crossed in one step in either direction: each crossing is stored, so the
// next search over them skips the whole run at once.
class EmptyRuns {
public:
    explicit EmptyRuns(std::size_t pieces = 0) : next_(pieces), previous_(pieces) {
        for (std::size_t i = 0; i < pieces; ++i)
            next_[i] = previous_[i] = static_cast<std::int64_t>(i);
    }
    void Mark(std::int64_t piece) {
        const auto i = static_cast<std::size_t>(piece);
        next_[i] = piece + 1;
        previous_[i] = piece - 1;
    }
    // The first piece at or after `piece` not known to be empty (the piece
    // count when there is none), and the last one at or before it (-1).
    std::int64_t NextFrom(std::int64_t piece) { return Cross(next_, piece); }
    std::int64_t PreviousFrom(std::int64_t piece) { return Cross(previous_, piece); }

private:
    static std::int64_t Cross(std::vector<std::int64_t>& to, std::int64_t piece) {
        const auto count = static_cast<std::int64_t>(to.size());
        std::int64_t end = piece;
        while (end >= 0 && end < count && to[static_cast<std::size_t>(end)] != end)
            end = to[static_cast<std::size_t>(end)];
        for (std::int64_t at = piece; at != end;) {
            const std::int64_t after = to[static_cast<std::size_t>(at)];
            to[static_cast<std::size_t>(at)] = end;
            at = after;
        }
        return end;
    }
    std::vector<std::int64_t> next_, previous_; // a piece's own number: not known to be empty
};

// Decides whether a match starts at an index of the flat document.
class Matcher {
public:
    // `searchedUnits` counts the units the searches read.
    Matcher(const FlatDocument& doc, const FindRequest& request, std::uint64_t& searchedUnits)
        : doc_(doc), searchedUnits_(searchedUnits) {
        matchCase_ = (request.flags & findflag::MatchCase) != 0;
        wholeWord_ = (request.flags & findflag::OnlyWord) != 0;
        if ((request.flags & findflag::RegularExpressions) != 0 && !IsLiteralExpression(request.pattern)) {
            // The expression reads its own escapes; the escape flag adds nothing.
            if (request.pattern.empty() || request.pattern.size() > kLongestRegex) return;
            auto options = std::regex_constants::ECMAScript;
            if (!matchCase_) options |= std::regex_constants::icase;
            try {
                regex_ = std::make_unique<std::wregex>(Widen(request.pattern).text, options);
            } catch (const std::exception&) {
                return; // not a valid expression: nothing is found
            }
            valid_ = true;
            emptyLines_ = EmptyRuns(doc.lineStarts.size());
        } else {
            pattern_ = OneBreakKind((request.flags & findflag::EscapeSequence) ? Unescape(request.pattern)
                                                                               : request.pattern);
            valid_ = !pattern_.empty();
            if (valid_) {
                PrepareSearch();
                emptyBlocks_ = EmptyRuns(doc.text.size() / blockUnits_ + 1);
                plainStarts_.resize(doc.text.size() / blockUnits_ + 1);
            }
        }
    }

    bool valid() const { return valid_; }

    // The first index in [lo, hi] where a match starts, or npos; `length`
    // receives the match's length.
    std::size_t FirstIn(std::size_t lo, std::size_t hi, std::ptrdiff_t& length) {
        if (lo > hi) return npos;
        if (regex_) return RegexFirstIn(lo, hi, length);
        // Block by block, over runs of blocks known to hold no match at once.
        const auto lastBlock = static_cast<std::int64_t>(hi / blockUnits_);
        for (auto block = static_cast<std::int64_t>(lo / blockUnits_); block <= lastBlock; ++block) {
            block = emptyBlocks_.NextFrom(block);
            if (block > lastBlock) break;
            const std::vector<std::uint32_t>& starts = PlainStarts(block);
            const std::size_t base = static_cast<std::size_t>(block) * blockUnits_;
            auto it = std::lower_bound(starts.begin(), starts.end(), lo > base ? lo - base : 0);
            if (it != starts.end() && base + *it <= hi) {
                length = static_cast<std::ptrdiff_t>(pattern_.size());
                return base + *it;
            }
        }
        return npos;
    }

    // The last index in [lo, hi] where a match starts, or npos.
    std::size_t LastIn(std::size_t lo, std::size_t hi, std::ptrdiff_t& length) {
        if (lo > hi) return npos;
        if (regex_) return RegexLastIn(lo, hi, length);
        const auto firstBlock = static_cast<std::int64_t>(lo / blockUnits_);
        for (auto block = static_cast<std::int64_t>(hi / blockUnits_); block >= firstBlock; --block) {
            block = emptyBlocks_.PreviousFrom(block);
            if (block < firstBlock) break;
            const std::vector<std::uint32_t>& starts = PlainStarts(block);
            const std::size_t base = static_cast<std::size_t>(block) * blockUnits_;
            auto it = std::upper_bound(starts.begin(), starts.end(), hi - base);
            if (it != starts.begin() && base + *(it - 1) >= lo) {
                length = static_cast<std::ptrdiff_t>(pattern_.size());
                return base + *(it - 1);
            }
        }
        return npos;
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    // A match of `length` at `index`, or -1 when whole words are asked for
    // and it starts or ends inside one.
    std::ptrdiff_t WholeWordOnly(std::size_t index, std::ptrdiff_t length) const {
        if (length < 0 || !wholeWord_) return length;
        const std::u16string& t = doc_.text;
        const std::size_t end = index + static_cast<std::size_t>(length);
        const bool startOk = index == 0 || !IsWordChar(t[index - 1]);
        const bool endOk = end >= t.size() || !IsWordChar(t[end]);
        return startOk && endOk ? length : -1;
    }

    // The match starts of a block, found the first time a search reaches it.
    const std::vector<std::uint32_t>& PlainStarts(std::int64_t block) {
        const auto at = static_cast<std::size_t>(block);
        std::optional<std::vector<std::uint32_t>>& starts = plainStarts_[at];
        if (!starts) {
            starts = FindPlainMatches(at);
            if (starts->empty()) emptyBlocks_.Mark(block);
        }
        return *starts;
    }

    // Patterns up to this long are looked for by Horspool's skips, longer
    // ones by Knuth-Morris-Pratt, which never reads a unit twice: a short
    // pattern mostly skips its own length ahead, and a long one over a run
    // of the same unit costs the sum of the two lengths, not their product.
    static constexpr std::size_t kLongestSkippedPattern = 64;

    // The skip of every low byte of a unit (Horspool) or the longest proper
    // border of every prefix of the pattern (Knuth-Morris-Pratt); and the
    // block size of the search below.
    void PrepareSearch() {
        const std::size_t m = pattern_.size();
        for (char16_t& c : pattern_)
            c = Fold(c);
        if (m <= kLongestSkippedPattern) {
            // Units that share a low byte share a skip: the smallest.
            skip_.fill(m);
            for (std::size_t i = 0; i + 1 < m; ++i)
                skip_[pattern_[i] & 0xFF] = m - 1 - i;
        } else {
            border_.assign(m, 0); // longest proper border of pattern_[0..i]
            for (std::size_t i = 1, k = 0; i < m; ++i) {
                while (k > 0 && pattern_[i] != pattern_[k])
                    k = border_[k - 1];
                if (pattern_[i] == pattern_[k]) ++k;
                border_[i] = k;
            }
        }
        blockUnits_ = std::max<std::size_t>(256, 4 * m);
    }

    char16_t Fold(char16_t c) const { return matchCase_ ? c : ToLower(c); }

    // Where the plain pattern starts in one block of the document (as
    // offsets into the block, whole words only when asked), found in one
    // pass over the block and the pattern's length after it: a search reads
    // only the blocks between its start and its match, not the whole
    // document.
    std::vector<std::uint32_t> FindPlainMatches(std::size_t block) const {
        const std::u16string& t = doc_.text;
        const std::size_t m = pattern_.size();
        const std::size_t first = block * blockUnits_;
        const std::size_t last = std::min(t.size(), first + blockUnits_ + m - 1);
        if (last > first) searchedUnits_ += last - first;
        std::vector<std::uint32_t> starts;
        const auto found = [&](std::size_t start) {
            if (WholeWordOnly(start, static_cast<std::ptrdiff_t>(m)) >= 0)
                starts.push_back(static_cast<std::uint32_t>(start - first));
        };
        if (m <= kLongestSkippedPattern) {
            for (std::size_t at = first; at + m <= last; at += skip_[Fold(t[at + m - 1]) & 0xFF]) {
                std::size_t k = m;
                while (k > 0 && Fold(t[at + k - 1]) == pattern_[k - 1])
                    --k;
                if (k == 0) found(at);
            }
            return starts;
        }
        for (std::size_t i = first, k = 0; i < last; ++i) {
            const char16_t c = Fold(t[i]);
            while (k > 0 && c != pattern_[k])
                k = border_[k - 1];
            if (c == pattern_[k]) ++k;
            if (k == m) {
                found(i + 1 - m);
                k = border_[k - 1];
            }
        }
        return starts;
    }

    // What is known of one line's matches: whether a match starts at a
    // column is known for every column in [lo, hi). A forward search makes
    // that range longer to the right by finding the leftmost match from hi
    // on (the columns between two matches start none): one expression
    // match tried at each column would cost the rest of the line every
    // time. A backward search makes it longer to the left a column at a
    // time, trying the expression at that column alone, so that a line of
    // long matches is not matched from its start for a search that finds
    // one near its end. A later search of the same text asks only what is
    // not known yet.
    using WideMatch = std::pair<std::size_t, std::size_t>; // wide start and length
    struct RegexLine {
        WideText line;
        bool started = false;
        std::size_t lo = 0, hi = 0;    // both start at the first column asked
        std::vector<WideMatch> ahead;  // the matches from that column up to hi, in order
        std::vector<WideMatch> behind; // the matches from lo up to that column, last first
        bool done = false;             // no match starts at hi or after it
        // The line's matches one after another from its start, each looked
        // for from where the one before ended, up to chainEnd: no match
        // starts between the end of one and the start of the next.
        std::vector<WideMatch> chain;
        std::size_t chainEnd = 0;
        bool chainDone = false; // no match starts at chainEnd or after it
        bool Empty() const { return lo == 0 && done && ahead.empty() && behind.empty(); }
    };

    std::size_t RegexFirstIn(std::size_t lo, std::size_t hi, std::ptrdiff_t& length) {
        for (std::size_t i = lo; i <= hi;) {
            // A line an earlier search found holds no match is not read again.
            const std::int64_t line = LineNumberAt(i);
            if (const std::int64_t next = emptyLines_.NextFrom(line); next != line) {
                if (next >= static_cast<std::int64_t>(doc_.lineStarts.size())) return npos;
                i = doc_.lineStarts[static_cast<std::size_t>(next)];
                continue;
            }
            RegexLine& r = LineAt(i);
            const std::size_t start = lastLineStart_;
            const std::ptrdiff_t wide = r.line.wideOf[i - start];
            if (wide < 0) { // inside a surrogate pair
                ++i;
                continue;
            }
            std::optional<WideMatch> m = FirstAtOrAfter(r, static_cast<std::size_t>(wide));
            while (m && WholeWordOnly(start + r.line.unitOf[m->first], UnitLength(r, *m)) < 0)
                m = FirstAtOrAfter(r, m->first + 1);
            if (m) {
                const std::size_t unit = start + r.line.unitOf[m->first];
                if (unit > hi) return npos;
                length = UnitLength(r, *m);
                return unit;
            }
            const std::int64_t next = emptyLines_.NextFrom(ForgetIfEmpty(r) + 1);
            if (next >= static_cast<std::int64_t>(doc_.lineStarts.size())) return npos;
            i = doc_.lineStarts[static_cast<std::size_t>(next)];
        }
        return npos;
    }

    std::size_t RegexLastIn(std::size_t lo, std::size_t hi, std::ptrdiff_t& length) {
        for (std::size_t i = hi; i >= lo;) {
            const std::int64_t line = LineNumberAt(i);
            if (const std::int64_t previous = emptyLines_.PreviousFrom(line); previous != line) {
                if (previous < 0) return npos;
                i = LineEnd(static_cast<std::int32_t>(previous));
                continue;
            }
            RegexLine& r = LineAt(i);
            const std::size_t start = lastLineStart_;
            const std::ptrdiff_t wide = r.line.wideOf[i - start];
            if (wide < 0) { // inside a surrogate pair
                if (i-- == lo) return npos;
                continue;
            }
            std::optional<WideMatch> m = LastAtOrBefore(r, static_cast<std::size_t>(wide));
            while (m && WholeWordOnly(start + r.line.unitOf[m->first], UnitLength(r, *m)) < 0)
                m = m->first == 0 ? std::nullopt : LastAtOrBefore(r, m->first - 1);
            if (m) {
                const std::size_t unit = start + r.line.unitOf[m->first];
                if (unit < lo) return npos;
                length = UnitLength(r, *m);
                return unit;
            }
            const std::int64_t previous = emptyLines_.PreviousFrom(ForgetIfEmpty(r) - 1);
            if (previous < 0) return npos;
            i = LineEnd(static_cast<std::int32_t>(previous));
        }
        return npos;
    }

    // The number of the last line asked, whose matches `r` holds. A line
    // known to hold none is marked so, and what was kept of it is let go.
    std::int32_t ForgetIfEmpty(const RegexLine& r) {
        const std::int32_t line = lastLineNo_;
        if (r.Empty()) {
            emptyLines_.Mark(line);
            lines_.erase(line);
            lastLine_ = nullptr;
        }
        return line;
    }

    // The number of the line of `index`.
    std::int64_t LineNumberAt(std::size_t index) const {
        if (lastLine_ && index >= lastLineStart_ && index <= lastLineEnd_) return lastLineNo_;
        return PositionOf(doc_, index).line;
    }

    // The line of `index`; the line of the last index asked is kept.
    RegexLine& LineAt(std::size_t index) {
        if (!lastLine_ || index < lastLineStart_ || index > lastLineEnd_) {
            const Position p = PositionOf(doc_, index);
            const std::size_t start = doc_.lineStarts[static_cast<std::size_t>(p.line)];
            const std::size_t end = LineEnd(p.line);
            auto it = lines_.find(p.line);
            if (it == lines_.end()) {
                RegexLine r;
                r.line = Widen(doc_.text.substr(start, end - start));
                searchedUnits_ += end - start;
                it = lines_.emplace(p.line, std::move(r)).first;
            }
            lastLine_ = &it->second;
            lastLineNo_ = p.line;
            lastLineStart_ = start;
            lastLineEnd_ = end;
        }
        return *lastLine_;
    }

    std::size_t LineEnd(std::int32_t line) const {
        const auto next = static_cast<std::size_t>(line) + 1;
        return next < doc_.lineStarts.size() ? doc_.lineStarts[next] - 1 : doc_.text.size();
    }

    std::ptrdiff_t UnitLength(const RegexLine& r, const WideMatch& m) const {
        return static_cast<std::ptrdiff_t>(r.line.unitOf[m.first + m.second] - r.line.unitOf[m.first]);
    }

    static void Start(RegexLine& r, std::size_t column) {
        if (r.started) return;
        r.started = true;
        r.lo = r.hi = column;
    }

    // The first match of the line that starts at or after `column`.
    std::optional<WideMatch> FirstAtOrAfter(RegexLine& r, std::size_t column) {
        Start(r, column);
        // Left of what is known: tried column by column, up to the first match.
        for (; column < r.lo; ++column)
            if (const std::ptrdiff_t length = MatchAt(r.line, column); length >= 0)
                return WideMatch{column, static_cast<std::size_t>(length)};
        // behind is last first: the first of its matches at or after the column.
        const auto b = std::partition_point(r.behind.begin(), r.behind.end(),
                                            [&](const WideMatch& m) { return m.first >= column; });
        if (b != r.behind.begin()) return *(b - 1);
        while (!r.done && (r.ahead.empty() || r.ahead.back().first < column))
            ExtendRight(r);
        const auto a = std::lower_bound(r.ahead.begin(), r.ahead.end(), WideMatch{column, 0});
        if (a != r.ahead.end()) return *a;
        return std::nullopt;
    }

    // A backward search tries this many columns one by one; when none of
    // them starts a match, matches are sparse there, and the line's matches
    // are looked for from its start instead (one expression search from
    // match to match, not one for every column).
    static constexpr std::size_t kColumnsTriedAlone = 256;

    // The last match at or before `column`, from the line's matches one
    // after another from its start. Matches that overlap are not in that
    // chain, but the last match at or before the column starts inside the
    // last match of the chain that does, so only its columns are tried
    // alone, from the right. Searching on from each column of a run of
    // long matches would cost the rest of the run every time.
    std::optional<WideMatch> LastFromLineStart(RegexLine& r, std::size_t column) const {
        while (!r.chainDone && (r.chain.empty() || r.chain.back().first <= column))
            ExtendChain(r);
        const auto a =
            std::upper_bound(r.chain.begin(), r.chain.end(), WideMatch{column, std::wstring::npos});
        if (a == r.chain.begin()) return std::nullopt;
        const WideMatch& last = *(a - 1);
        const std::size_t top = std::min(column, last.first + std::max<std::size_t>(last.second, 1) - 1);
        for (std::size_t c = top; c > last.first; --c)
            if (const std::ptrdiff_t length = MatchAt(r.line, c); length >= 0)
                return WideMatch{c, static_cast<std::size_t>(length)};
        return last;
    }

    // The next match of the chain: the leftmost from where the last ended
    // (from the column after an empty one).
    void ExtendChain(RegexLine& r) const {
        const std::optional<WideMatch> m = LeftmostFrom(r.line, r.chainEnd);
        if (!m) {
            r.chainDone = true;
            return;
        }
        r.chain.push_back(*m);
        r.chainEnd = m->first + std::max<std::size_t>(m->second, 1);
        if (r.chainEnd > r.line.text.size()) r.chainDone = true;
    }

    // The last match of the line that starts at or before `column`.
    std::optional<WideMatch> LastAtOrBefore(RegexLine& r, std::size_t column) {
        Start(r, column);
        std::size_t tried = 0;
        if (column < r.lo) {
            // Left of what is known, not next to it: tried column by column.
            if (column + 1 < r.lo) {
                for (std::size_t c = column + 1; c-- > 0;) {
                    if (++tried > kColumnsTriedAlone) return LastFromLineStart(r, column);
                    if (const std::ptrdiff_t length = MatchAt(r.line, c); length >= 0)
                        return WideMatch{c, static_cast<std::size_t>(length)};
                }
                return std::nullopt;
            }
        } else {
            // Right of what is known: the columns next to `column` are tried
            // alone first, since a match there is the last one. Going right
            // from hi match by match costs the rest of a run of long matches
            // for every column of it ([a-z]+ along a line of letters).
            if (!r.done && r.hi <= column) {
                for (std::size_t c = column + 1; c-- > r.hi && tried < kColumnsTriedAlone; ++tried)
                    if (const std::ptrdiff_t length = MatchAt(r.line, c); length >= 0)
                        return WideMatch{c, static_cast<std::size_t>(length)};
                tried = 0;
            }
            while (!r.done && r.hi <= column)
                ExtendRight(r);
            const auto a =
                std::upper_bound(r.ahead.begin(), r.ahead.end(), WideMatch{column, std::wstring::npos});
            if (a != r.ahead.begin()) return *(a - 1);
            const auto b = std::partition_point(r.behind.begin(), r.behind.end(),
                                                [&](const WideMatch& m) { return m.first > column; });
            if (b != r.behind.end()) return *b;
        }
        while (r.lo > 0) {
            if (++tried > kColumnsTriedAlone) {
                // No match starts in [lo, column]: the last one left of lo
                // makes what is known of the line reach it.
                const std::optional<WideMatch> m = LastFromLineStart(r, r.lo - 1);
                r.lo = m ? m->first : 0;
                if (m) r.behind.push_back(*m);
                return m;
            }
            ExtendLeft(r);
            if (!r.behind.empty() && r.behind.back().first == r.lo) return r.behind.back();
        }
        return std::nullopt;
    }

    // The leftmost match at or after hi.
    void ExtendRight(RegexLine& r) const {
        const std::optional<WideMatch> m = LeftmostFrom(r.line, r.hi);
        if (!m) {
            r.done = true;
            return;
        }
        r.ahead.push_back(*m);
        r.hi = m->first + 1;
        if (r.hi > r.line.text.size()) r.done = true;
    }

    // The leftmost match that starts at or after wide index `from`.
    std::optional<WideMatch> LeftmostFrom(const WideText& line, std::size_t from) const {
        auto flags = std::regex_constants::match_default;
        if (from > 0) flags |= std::regex_constants::match_prev_avail;
        std::wsmatch match;
        bool found = false;
        try {
            found = std::regex_search(line.text.begin() + static_cast<std::ptrdiff_t>(from), line.text.end(),
                                      match, *regex_, flags);
        } catch (const std::exception&) {
            found = false;
        }
        if (!found) {
            searchedUnits_ += line.text.size() - from;
            return std::nullopt;
        }
        const WideMatch m{from + static_cast<std::size_t>(match.position(0)),
                          static_cast<std::size_t>(match.length(0))};
        searchedUnits_ += m.first + m.second - from;
        return m;
    }

    // The column before lo, tried alone.
    void ExtendLeft(RegexLine& r) const {
        const std::size_t column = r.lo - 1;
        const std::ptrdiff_t length = MatchAt(r.line, column);
        if (length >= 0) r.behind.emplace_back(column, static_cast<std::size_t>(length));
        r.lo = column;
    }

    // The length of the match that starts at wide index `from`, tried there
    // alone, in wide characters; or -1.
    std::ptrdiff_t MatchAt(const WideText& line, std::size_t from) const {
        auto flags = std::regex_constants::match_continuous;
        if (from > 0) flags |= std::regex_constants::match_prev_avail;
        std::wsmatch match;
        ++searchedUnits_;
        try {
            if (!std::regex_search(line.text.begin() + static_cast<std::ptrdiff_t>(from), line.text.end(),
                                   match, *regex_, flags))
                return -1;
        } catch (const std::exception&) {
            return -1;
        }
        searchedUnits_ += static_cast<std::uint64_t>(match.length(0));
        return match.length(0);
    }

    const FlatDocument& doc_;
    std::uint64_t& searchedUnits_;
    bool matchCase_ = false;
    bool wholeWord_ = false;
    bool valid_ = false;
    std::u16string pattern_; // plain: folded as the case flag asks
    std::array<std::size_t, 256> skip_{};
    std::vector<std::size_t> border_;
    std::size_t blockUnits_ = 256;
    std::vector<std::optional<std::vector<std::uint32_t>>> plainStarts_; // by block, once reached
    std::unique_ptr<std::wregex> regex_;
    std::map<std::int32_t, RegexLine> lines_;
    EmptyRuns emptyLines_;
    EmptyRuns emptyBlocks_;
    RegexLine* lastLine_ = nullptr; // the line of the last index asked, its number, first index and end
    std::int32_t lastLineNo_ = 0;
    std::size_t lastLineStart_ = 0;
    std::size_t lastLineEnd_ = 0;
};

} // namespace

class FindMatcher : public Matcher {
public:
    using Matcher::Matcher;
};

HostModel::~HostModel() = default;

const FlatDocument& HostModel::Flat() {
    if (flatStale_) {
        Flatten(lines_, flat_);
        flatStale_ = false;
        lastMatcher_.reset(); // what it found was in the text before
    }
    return flat_;
}

bool HostModel::Find(const FindRequest& request, bool fromSelectionStart) {
    if (request.pattern.empty() || faults.findSelectsNothing) return false;
    if (faults.searchesAllowedUnits != 0 && searchedUnits >= faults.searchesAllowedUnits) return false;
    const bool forward = (request.flags & findflag::Forward) != 0;
    const bool wrap = (request.flags & findflag::MoveToStartEnd) == 0;
    const FlatDocument& doc = Flat();
    // What a match is depends on these flags alone: searches either way,
    // wrapping or not, share what the matcher found.
    const FindRequest matches{request.flags & (findflag::MatchCase | findflag::OnlyWord |
                                               findflag::EscapeSequence | findflag::RegularExpressions),
                              request.pattern};
    if (!lastMatcher_ || lastMatcherRequest_.flags != matches.flags ||
        lastMatcherRequest_.pattern != matches.pattern) {
        lastMatcher_ = std::make_unique<FindMatcher>(doc, matches, searchedUnits);
        lastMatcherRequest_ = matches;
    }
    Matcher& matcher = *lastMatcher_;
    if (!matcher.valid()) return false;

    // Forward: strictly after the caret, or from the selection start itself
    // for an incremental search so that a growing pattern keeps its match.
    // Backward: a match starting at or before that point. Without 0x80 the
    // search goes on from the other end of the document up to the point.
    const std::size_t end = doc.text.size();
    const std::size_t from = IndexOf(doc, fromSelectionStart ? SelectionStart() : caret_);
    std::ptrdiff_t length = -1;
    std::size_t found = Matcher::npos;
    if (forward) {
        const std::size_t first = fromSelectionStart ? from : from + 1;
        found = matcher.FirstIn(first, end, length);
        if (found == Matcher::npos && wrap && first > 0)
            found = matcher.FirstIn(0, std::min(first - 1, end), length);
    } else {
        found = matcher.LastIn(0, from, length);
        if (found == Matcher::npos && wrap && from < end) found = matcher.LastIn(from + 1, end, length);
    }
    if (found == Matcher::npos) return false;
    // The match is selected with the caret at its start.
    caret_ = PositionOf(doc, found);
    anchor_ = PositionOf(doc, found + static_cast<std::size_t>(length));
    EnsureCaretVisible();
    return true;
}

bool HostModel::FindWordAtCaret(bool forward) {
    const LineText& text = lines_[caret_.line].text;
    std::int32_t start = caret_.column;
    const auto len = static_cast<std::int32_t>(text.size());
    while (start < len && !IsWordChar(text[start]))
        ++start;
    if (start >= len) return false;
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    std::int32_t end = start;
    while (end < len && IsWordChar(text[end]))
        ++end;
    lastFind.pattern = text.substr(start, end - start);
    lastFind.flags = findflag::OnlyWord | findflag::MatchCase | (forward ? findflag::Forward : 0);
    hasLastFind = true;
    // Forward looks strictly after the word's start. Backward looks at or
    // before the position just before it, so the word itself is found only
    // after going round the document.
    const Position wordStart{start, caret_.line};
    Position from = wordStart;
    if (!forward) {
        from = PreviousPosition(wordStart);
        if (SamePosition(from, wordStart)) from = EndOfDocument();
    }
    // Nothing found: caret and selection stay as they were, as for any search.
    const Position caretBefore = caret_, anchorBefore = anchor_;
    caret_ = anchor_ = from;
    if (Find(lastFind, false)) return true;
    caret_ = caretBefore;
    anchor_ = anchorBefore;
    return false;
}

// --- commands ----------------------------------------------------------------

void HostModel::ExecuteCommand(std::uint32_t command) {
    const Position c = caret_;
    // A command between two typed characters ends their undo step.
    typedRun_ = false;
    switch (command) {
    // Caret moves; the extend variants keep the anchor.
    case cmd::Right: MoveTo(NextPosition(c), false); break;
    case cmd::ExtendRight: MoveTo(NextPosition(c), true); break;
    case cmd::Left: MoveTo(PreviousPosition(c), false); break;
    case cmd::ExtendLeft: MoveTo(PreviousPosition(c), true); break;
    case cmd::WordRight: MoveTo(WordRightFrom(c), false); break;
    case cmd::ExtendWordRight: MoveTo(WordRightFrom(c), true); break;
    case cmd::WordLeft: MoveTo(WordLeftFrom(c), false); break;
    case cmd::ExtendWordLeft: MoveTo(WordLeftFrom(c), true); break;
    case cmd::Up:
    case cmd::ExtendUp:
    case cmd::Down:
    case cmd::ExtendDown: {
        const bool up = command == cmd::Up || command == cmd::ExtendUp;
        const bool extend = command == cmd::ExtendUp || command == cmd::ExtendDown;
        const std::int32_t target = c.line + (up ? -1 : 1);
        if (target < 0 || target >= LineCount()) {
            // Extending past the first or last line reaches that line's
            // start or end, as Shift+Up and Shift+Down do in an edit control.
            if (extend)
                MoveTo(up ? Position{0, c.line} : Position{LineLength(c.line), c.line}, true);
            else
                anchor_ = caret_;
            break;
        }
        MoveTo(FromDisplay(Position{DisplayColumn(c), target}), extend);
        break;
    }
    case cmd::PageUp:
    case cmd::ExtendPageUp:
    case cmd::PageDown:
    case cmd::ExtendPageDown: {
        const bool up = command == cmd::PageUp || command == cmd::ExtendPageUp;
        const bool extend = command == cmd::ExtendPageUp || command == cmd::ExtendPageDown;
        const std::int32_t delta = up ? -pageLines : pageLines;
        topLine = std::clamp(topLine + delta, 0, std::max(0, LineCount() - 1));
        const std::int32_t target = std::clamp(c.line + delta, 0, LineCount() - 1);
        MoveTo(FromDisplay(Position{DisplayColumn(c), target}), extend);
        break;
    }
    case cmd::LineStart: MoveTo(Position{0, c.line}, false); break;
    case cmd::ExtendLineStart: MoveTo(Position{0, c.line}, true); break;
    case cmd::LineEnd:
    case cmd::LogicalLineEnd: MoveTo(Position{LineLength(c.line), c.line}, false); break;
    case cmd::ExtendLineEnd: MoveTo(Position{LineLength(c.line), c.line}, true); break;
    case cmd::DocumentStart: MoveTo(Position{0, 0}, false); break;
    case cmd::DocumentEnd: MoveTo(EndOfDocument(), false); break;
    case cmd::ExtendDocumentEnd: MoveTo(EndOfDocument(), true); break;
    case cmd::FirstNonBlank:
    case cmd::ExtendFirstNonBlank: {
        const LineText& text = lines_[c.line].text;
        std::int32_t i = 0;
        while (i < static_cast<std::int32_t>(text.size()) && IsBlank(text[i]))
            ++i;
        MoveTo(Position{i, c.line}, command == cmd::ExtendFirstNonBlank);
        break;
    }
    case cmd::MatchBracket:
    case cmd::ExtendMatchBracket: {
        bool found = false;
        const Position m = MatchingBracket(c, found);
        if (found) MoveTo(m, command == cmd::ExtendMatchBracket);
        break;
    }
    case cmd::ScrollLineUp: topLine = std::max(0, topLine - 1); break;
    case cmd::ScrollLineDown: topLine = std::min(std::max(0, LineCount() - 1), topLine + 1); break;

    // Selections.
    case cmd::SelectAll:
        anchor_ = Position{0, 0};
        caret_ = EndOfDocument();
        EnsureCaretVisible();
        break;
    case cmd::SelectLine:
        anchor_ = Position{0, c.line};
        caret_ = c.line + 1 < LineCount() ? Position{0, c.line + 1} : Position{LineLength(c.line), c.line};
        EnsureCaretVisible();
        break;
    case cmd::CancelSelection: anchor_ = caret_; break;

    // Clipboard and deletion.
    case cmd::Cut:
        if (!SamePosition(caret_, anchor_)) {
            clipboard_->SetText(SelectedText());
            DeleteSelection();
        }
        break;
    case cmd::Copy:
        if (!SamePosition(caret_, anchor_)) clipboard_->SetText(SelectedText());
        break;
    case cmd::Paste: {
        std::u16string text;
        if (clipboard_->GetText(text)) EditInsertAtCaret(WithLineBreak(std::move(text), newLineBreak), false);
        break;
    }
    case cmd::Delete:
        if (!SamePosition(caret_, anchor_))
            DeleteSelection();
        else if (!SamePosition(NextPosition(c), c))
            Edit(c, NextPosition(c), u"", c, c);
        break;
    case cmd::Backspace:
        if (!SamePosition(caret_, anchor_)) {
            DeleteSelection();
        } else if (!SamePosition(PreviousPosition(c), c)) {
            const Position p = PreviousPosition(c);
            Edit(p, c, u"", p, p);
        }
        break;
    case cmd::DeleteWordLeft:
    case cmd::DeleteWordRight: {
        // With a selection these delete it, as Backspace and Delete do.
        if (!SamePosition(caret_, anchor_)) {
            DeleteSelection();
            break;
        }
        const Position p = command == cmd::DeleteWordLeft ? WordLeftFrom(c) : WordRightFrom(c);
        const Position from = Before(p, c) ? p : c;
        if (!SamePosition(p, c)) Edit(from, Before(p, c) ? c : p, u"", from, from);
        break;
    }
    case cmd::Undo: Undo(); break;
    case cmd::Redo: Redo(); break;
    case cmd::ToggleOverwrite: overwrite = !overwrite; break;
    case cmd::UpperCase: CaseSelection(true); break;
    case cmd::LowerCase: CaseSelection(false); break;

    // Line editing.
    case cmd::Indent:
        if (SamePosition(caret_, anchor_)) {
            EditInsertAtCaret(u"\t", false);
        } else {
            const auto [first, last] = SelectedLineRange();
            EditLineStarts(first, std::vector<std::int32_t>(static_cast<std::size_t>(last - first + 1), 0),
                           u"\t");
        }
        break;
    case cmd::Unindent: {
        const auto range = SelectedLineRange();
        const std::int32_t first = range.first, last = range.second;
        std::vector<std::int32_t> removed(static_cast<std::size_t>(last - first + 1), 0);
        for (std::int32_t l = first; l <= last; ++l) {
            const LineText& t = lines_[l].text;
            std::int32_t n = 0;
            if (!t.empty() && t[0] == u'\t')
                n = 1;
            else
                while (n < tabWidth && n < static_cast<std::int32_t>(t.size()) && t[n] == u' ')
                    ++n;
            removed[l - first] = n;
        }
        // Lines with nothing to take away are left as they are: no edit, no undo step.
        EditLineStarts(first, removed, u"");
        break;
    }
    case cmd::JoinLines: JoinSelectedLines(); break;
    case cmd::NewLineAbove: NewLine(true); break;
    case cmd::NewLineBelow: NewLine(false); break;

    // Searching.
    case cmd::FindNext:
    case cmd::FindPrevious:
        if (hasLastFind) {
            FindRequest r = lastFind;
            r.flags &= ~findflag::Incremental;
            if (command == cmd::FindNext)
                r.flags |= findflag::Forward;
            else
                r.flags &= ~findflag::Forward;
            Find(r, false);
        }
        break;
    case cmd::FindWordNext: FindWordAtCaret(true); break;
    case cmd::FindWordPrevious: FindWordAtCaret(false); break;

    case cmd::FocusView:
        if (onFocusView) onFocusView();
        break;

    // Commands that concern windows and files: recorded in the trace only.
    case cmd::NewFile:
    case cmd::OpenFile:
    case cmd::Save:
    case cmd::SaveAll:
    case cmd::SaveAndClose:
    case cmd::Close:
    case cmd::SaveAndCloseAll:
    case cmd::CloseAll: CloseWindowIfAsked(); break;
    case cmd::ClearSearchHighlight:
    case cmd::NextWindow:
    case cmd::PreviousWindow:
    case cmd::SetBookmark:
    case cmd::NextBookmark:
    case cmd::PreviousBookmark:
    case cmd::CommentLines:
    case cmd::UncommentLines:
    case cmd::SplitWindow:
    case cmd::SplitWindowVertically:
    case cmd::FindDialog:
    case cmd::ReplaceDialog: break;

    default: unknown.push_back(TraceEntry{HM_EXEC_COMMAND, command, 0, {}}); break;
    }
}

// --- messages ------------------------------------------------------------------

std::intptr_t HostModel::GetLine(const LineRequest* request, char16_t* buffer) const {
    if (!request || faults.lineReadsFail) return 0;
    if (request->line >= static_cast<std::uint32_t>(LineCount())) return 0;
    // Copied straight from the line: a size request costs nothing.
    const Line& line = lines_[request->line];
    const std::size_t breakUnits = (request->flags & 2) != 0 ? line.lineBreak.size() : 0;
    const std::size_t needed = line.text.size() + breakUnits + 1;
    if (buffer && request->bufferUnits > 0 && !(faults.lineReadsWholeOnly && request->bufferUnits < needed)) {
        const std::size_t room = request->bufferUnits - 1;
        const std::size_t at = line.text.CopyTo(buffer, 0, room);
        const std::size_t n = std::min(room - at, breakUnits);
        std::memcpy(buffer + at, line.lineBreak.data(), n * sizeof(char16_t));
        buffer[at + n] = u'\0';
    }
    return SizeAnswer(needed, buffer && request->bufferUnits > 0);
}

std::intptr_t HostModel::SizeAnswer(std::size_t units, bool hasBuffer) const {
    // A 32-bit LRESULT, as wide as intptr_t is here.
    if (faults.sizeAnswer != 0 && !hasBuffer) return static_cast<std::int32_t>(faults.sizeAnswer);
    return static_cast<std::intptr_t>(units);
}

std::intptr_t HostModel::ProfileRead(ProfileRequest* request) {
    if (!request || faults.profileReadsFail || !request->valueName) return 1;
    const std::u16string section = request->section ? std::u16string(request->section) : u"";
    const auto it = profile.find({request->scope, section, std::u16string(request->valueName)});
    if (it == profile.end() || it->second.type != request->type) return 1;
    auto* size = reinterpret_cast<std::uint32_t*>(request->sizeOrPointer);
    if (!size) return 1;
    const std::vector<std::uint8_t>& bytes = it->second.bytes;
    if (request->data) {
        const std::size_t n = std::min<std::size_t>(*size, bytes.size());
        std::memcpy(request->data, bytes.data(), n);
    }
    *size = static_cast<std::uint32_t>(bytes.size());
    return 0;
}

void HostModel::ProfileWrite(const ProfileRequest* request) {
    if (!request) return;
    const std::u16string section = request->section ? std::u16string(request->section) : u"";
    if (!request->valueName) {
        // The erase request removes the whole section of that scope.
        for (auto it = profile.begin(); it != profile.end();)
            it = (std::get<0>(it->first) == request->scope && std::get<1>(it->first) == section)
                     ? profile.erase(it)
                     : std::next(it);
        return;
    }
    ProfileValue value;
    value.type = request->type;
    const auto* data = static_cast<const std::uint8_t*>(request->data);
    if (data) value.bytes.assign(data, data + request->sizeOrPointer);
    profile[{request->scope, section, std::u16string(request->valueName)}] = std::move(value);
}

void HostModel::CloseWindowIfAsked() {
    if (!faults.closeWindowOnQuit || windowClosed) return;
    // The plug-in hears of it (its frame-close event) while the window still
    // exists, and may still close its bar; then the window is gone.
    if (onCloseWindow) onCloseWindow();
    windowClosed = true;
}

std::intptr_t HostModel::Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    ++received;
    if (windowClosed || keepTrace) return Note(msg, wParam, lParam);
    return Reply(msg, wParam, lParam);
}

std::intptr_t HostModel::Note(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (windowClosed) {
        // A closed window receives nothing: whatever arrives is a fault of the sender.
        unknown.push_back(TraceEntry{msg, wParam, lParam, u"sent after the window closed"});
        return 0;
    }
    TraceEntry entry{msg, wParam, lParam, {}};
    // A caret move or an edit between two typed characters ends their undo
    // step, even one that puts the caret back where it was.
    if (msg == HM_SET_CARET_POS || msg == HM_INSERT_TEXT || msg == HM_FIND) typedRun_ = false;
    if (msg == HM_INSERT_TEXT || msg == HM_FIND || msg == HM_SET_STATUS || msg == HM_OPEN_FILE ||
        msg == HM_SAVE_FILE_AS || msg == HM_HELP)
        entry.text = ReadZeroTerminated(lParam);
    trace.push_back(std::move(entry));
    return Reply(msg, wParam, lParam);
}

std::intptr_t HostModel::Reply(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // The messages every key sends are answered here; the rest in Answer,
    // so that this path stays short.
    auto* position = reinterpret_cast<Position*>(lParam);
    switch (msg) {
    case HM_QUERY_STATUS:
        if (lParam && wParam == cmd::ToggleOverwrite)
            *reinterpret_cast<std::int32_t*>(lParam) = overwrite ? 1 : 0;
        return 0;
    case HM_GET_SEL_START:
        if (position) *position = SelectionStart();
        return 0;
    case HM_GET_SEL_END:
        if (position) *position = SelectionEnd();
        return 0;
    case HM_SET_STATUS: SetStatus(reinterpret_cast<const char16_t*>(lParam)); return 0;
    default: return Answer(msg, wParam, lParam);
    }
}

void HostModel::SetStatus(const char16_t* text) {
    // The status line comes with every key, often as it was: it is copied
    // only when it changed, into the string's own room.
    std::size_t units = 0;
    if (text)
        while (text[units] != u'\0')
            ++units;
    if (units != status.size() ||
        (units > 0 && std::memcmp(status.data(), text, units * sizeof(char16_t)) != 0)) {
        status.resize(units);
        if (units > 0) std::memcpy(status.data(), text, units * sizeof(char16_t));
    }
}

std::intptr_t HostModel::Answer(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    auto* position = reinterpret_cast<Position*>(lParam);
    const std::uint32_t kind = wParam & 0xFFFF;
    switch (msg) {
    case HM_GET_LINES: return LineCount();
    case HM_GET_CARET_POS:
        if (position)
            *position = kind == kTextPosition ? caret_ : Position{DisplayColumn(caret_), caret_.line};
        return 0;
    case HM_GET_PAGE_SIZE:
        if (position) *position = Position{pageColumns, pageLines};
        return 0;
    case HM_GET_SCROLL_POS:
        if (position) *position = Position{leftColumn, topLine};
        return 0;
    case HM_SET_CARET_POS:
        if (position) {
            const Position target = kind == kTextPosition ? Clamp(*position) : FromDisplay(*position);
            MoveTo(target, (wParam & kExtendFlag) != 0);
        }
        return 0;
    case HM_SET_SCROLL_POS:
        if (position) {
            topLine = std::clamp(position->line, 0, std::max(0, LineCount() - 1));
            leftColumn = std::max(0, position->column);
        }
        return 0;
    case HM_EXEC_COMMAND: ExecuteCommand(static_cast<std::uint32_t>(wParam)); return 0;
    case HM_FORCE_QUIT: forceQuit = true; return 0;
    case HM_GET_VERSION: return static_cast<std::intptr_t>(version);
    case HM_AFTER_EXTEND: return 0;
    case HM_GET_SEL_TEXT: {
        // The size alone is counted, not copied.
        if (wParam == 0 || !lParam)
            return SizeAnswer(UnitsBetween(SelectionStart(), SelectionEnd()) + 1, false);
        const std::u16string text = SelectedText();
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
        std::memcpy(buffer, text.data(), n * sizeof(char16_t));
        buffer[n] = u'\0';
        return SizeAnswer(text.size() + 1, true);
    }
    case HM_GET_LINE:
        ++lineReads;
        return GetLine(reinterpret_cast<const LineRequest*>(wParam), reinterpret_cast<char16_t*>(lParam));
    case HM_OPEN_FILE: openedFiles.push_back(ReadZeroTerminated(lParam)); return 0;
    case HM_SAVE_FILE_AS: savedFiles.push_back(ReadZeroTerminated(lParam)); return 0;
    case HM_INSERT_TEXT:
        EditInsertAtCaret(WithLineBreak(ReadZeroTerminated(lParam), newLineBreak), true);
        return 0;
    case HM_FIND: {
        FindRequest request{static_cast<std::uint32_t>(wParam), ReadZeroTerminated(lParam)};
        findRequests.push_back(request);
        lastFind = request;
        hasLastFind = true;
        Find(request, (request.flags & findflag::Incremental) != 0);
        return 0;
    }
    case HM_BAR_OPEN: {
        const auto* record = reinterpret_cast<const CustomBarRecord*>(lParam);
        if (!record || faults.refuseBar) return 0;
        CustomBar bar;
        bar.id = nextBarId_++;
        bar.record = *record;
        if (record->title) bar.title = record->title;
        bar.open = true;
        bar.shown = (record->style & kBarStyleHidden) == 0;
        bars.push_back(bar);
        if (onBarOpened) onBarOpened(bars.back());
        return bar.id;
    }
    case HM_BAR_CLOSE:
        for (CustomBar& bar : bars)
            if (bar.id == wParam && bar.open) {
                bar.open = false;
                bar.shown = false;
                if (onBarClosed) onBarClosed(bar);
            }
        return 0;
    case HM_BAR_SHOW:
        for (CustomBar& bar : bars)
            if (bar.id == wParam && bar.open) {
                bar.shown = lParam != 0;
                if (onBarShown) onBarShown(bar);
            }
        return 0;
    case HM_HELP: helpTopics.push_back(ReadZeroTerminated(lParam)); return 0;
    case HM_PROFILE_WRITE: ProfileWrite(reinterpret_cast<const ProfileRequest*>(lParam)); return 0;
    case HM_PROFILE_READ: return ProfileRead(reinterpret_cast<ProfileRequest*>(lParam));
    default: unknown.push_back(TraceEntry{msg, wParam, lParam, {}}); return 0;
    }
}

// --- keys the host handles itself ----------------------------------------------

void HostModel::TypeCharacter(char16_t ch) {
    if (ch != u'\r' && ch != u'\n' && SamePosition(caret_, anchor_)) {
        TypeAtCaret(ch);
        typedRun_ = true;
        return;
    }
    typing_ = true;
    if (ch == u'\r' || ch == u'\n')
        EditInsertAtCaret(newLineBreak, false);
    else
        EditInsertAtCaret(std::u16string(1, ch), true);
    typing_ = false;
    typedRun_ = true;
}

void HostModel::TypeAtCaret(char16_t ch) {
    // What EditInsertAtCaret and Edit do for one typed character with
    // nothing selected, without their general case's copies: the line
    // changes in place and the character joins the undo step of the
    // characters typed just before it.
    const Position from = caret_;
    LineText& text = lines_[from.line].text;
    const auto column = static_cast<std::size_t>(from.column);
    const bool over = overwrite && column < text.size();
    const Position end{from.column + 1, from.line};
    EditStep* run = undo_.empty() ? nullptr : &undo_.back();
    if (typedRun_ && run && run->typed && redo_.empty() && SamePosition(from, run->caretAfter) &&
        SamePosition(from, run->anchorAfter) && SamePosition(from, run->insertedEnd)) {
        if (over) run->removed.push_back(text[column]);
        run->inserted.push_back(ch);
        run->insertedEnd = run->caretAfter = run->anchorAfter = end;
    } else {
        EditStep e;
        e.from = from;
        if (over) e.removed.assign(1, text[column]);
        e.inserted.assign(1, ch);
        e.caretBefore = e.anchorBefore = from;
        e.caretAfter = e.anchorAfter = e.insertedEnd = end;
        e.typed = true;
        undo_.push_back(std::move(e));
    }
    TextChanged(from, over ? end : from, end, std::u16string_view(&ch, 1));
    text.Replace(column, over ? 1 : 0, &ch, 1);
    if (!over) ++textUnits_;
    NoteChangedLines(from.line, 1, 1);
    flatStale_ = true;
    caret_ = anchor_ = end;
    redo_.clear();
    EnsureCaretVisible();
}

void HostModel::HostKey(unsigned vk, bool shift, bool ctrl) {
    auto pick = [&](std::uint32_t plain, std::uint32_t extended) {
        ExecuteCommand(shift ? extended : plain);
    };
    switch (vk) {
    case 0x25: ctrl ? pick(cmd::WordLeft, cmd::ExtendWordLeft) : pick(cmd::Left, cmd::ExtendLeft); break;
    case 0x27: ctrl ? pick(cmd::WordRight, cmd::ExtendWordRight) : pick(cmd::Right, cmd::ExtendRight); break;
    case 0x26: ctrl ? ExecuteCommand(cmd::ScrollLineUp) : pick(cmd::Up, cmd::ExtendUp); break;
    case 0x28: ctrl ? ExecuteCommand(cmd::ScrollLineDown) : pick(cmd::Down, cmd::ExtendDown); break;
    case 0x24:
        if (ctrl)
            MoveTo(Position{0, 0}, shift);
        else
            pick(cmd::LineStart, cmd::ExtendLineStart);
        break;
    case 0x23:
        ctrl ? pick(cmd::DocumentEnd, cmd::ExtendDocumentEnd) : pick(cmd::LineEnd, cmd::ExtendLineEnd);
        break;
    case 0x21: pick(cmd::PageUp, cmd::ExtendPageUp); break;
    case 0x22: pick(cmd::PageDown, cmd::ExtendPageDown); break;
    case 0x08: ExecuteCommand(ctrl ? cmd::DeleteWordLeft : cmd::Backspace); break;
    case 0x2E: ExecuteCommand(ctrl ? cmd::DeleteWordRight : cmd::Delete); break;
    case 0x2D:
        if (!shift && !ctrl) ExecuteCommand(cmd::ToggleOverwrite);
        break;
    case 0x0D: TypeCharacter(u'\r'); break;
    case 0x09: TypeCharacter(u'\t'); break;
    default: break;
    }
}

// --- helpers for tests -----------------------------------------------------------

std::size_t HostModel::Count(std::uint32_t msg) const {
    return static_cast<std::size_t>(
        std::count_if(trace.begin(), trace.end(), [msg](const TraceEntry& e) { return e.msg == msg; }));
}

std::size_t HostModel::CountCommand(std::uint32_t command) const {
    return static_cast<std::size_t>(std::count_if(trace.begin(), trace.end(), [command](const TraceEntry& e) {
        return e.msg == HM_EXEC_COMMAND && e.wParam == command;
    }));
}

std::vector<std::uint32_t> HostModel::Commands() const {
    std::vector<std::uint32_t> out;
    for (const TraceEntry& e : trace)
        if (e.msg == HM_EXEC_COMMAND) out.push_back(static_cast<std::uint32_t>(e.wParam));
    return out;
}

void HostModel::SetProfileNumber(std::uint32_t scope, const std::u16string& section,
                                 const std::u16string& name, std::uint32_t value) {
    ProfileValue v;
    v.type = kProfileNumber;
    v.bytes.resize(4);
    std::memcpy(v.bytes.data(), &value, 4);
    profile[{scope, section, name}] = v;
}

bool HostModel::GetProfileNumber(std::uint32_t scope, const std::u16string& section,
                                 const std::u16string& name, std::uint32_t& value) const {
    const auto it = profile.find({scope, section, name});
    if (it == profile.end() || it->second.bytes.size() != 4) return false;
    std::memcpy(&value, it->second.bytes.data(), 4);
    return true;
}

const CustomBar* HostModel::FindBar(std::uint32_t id) const {
    for (const CustomBar& bar : bars)
        if (bar.id == id) return &bar;
    return nullptr;
}

std::string ShowText(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\r')
            out += "\\r";
        else if (c == u'\t')
            out += "\\t";
        else
            out += ToUtf8(std::u16string(1, c));
    }
    return out;
}

std::string DescribeMessage(const TraceEntry& e) {
    char head[96];
    std::snprintf(head, sizeof head, "0x%03x wParam=%lu", static_cast<unsigned>(e.msg),
                  static_cast<unsigned long>(e.wParam));
    std::string s = head;
    if (!e.text.empty()) s += " \"" + ShowText(e.text) + "\"";
    return s;
}

} // namespace hostsim
