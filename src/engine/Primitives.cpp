#include "engine/Primitives.h"

#include <algorithm>
#include <climits>

#include "engine/Platform.h"

namespace zandrel {

using namespace host;

// The primitives below that send one message are thin wrappers of the
// port's members.
Position GetCaret(HostWindow hwnd, std::uint32_t kind) {
    return hwnd->Caret(kind);
}

Position GetSelectionStart(HostWindow hwnd) {
    return hwnd->SelectionStart();
}

Position GetSelectionEnd(HostWindow hwnd) {
    return hwnd->SelectionEnd();
}

std::int32_t GetLineCount(HostWindow hwnd, std::uint32_t kind) {
    return hwnd->LineCount(kind);
}

Position GetScrollPosition(HostWindow hwnd) {
    return hwnd->ScrollPosition();
}

Position GetPageSize(HostWindow hwnd) {
    return hwnd->PageSize();
}

void SetScrollPosition(HostWindow hwnd, const Position& p) {
    hwnd->SetScrollPosition(p);
}

std::int32_t GetLineLength(HostWindow hwnd, std::int32_t line) {
    LineRequest request{0, kLineTextOnly, static_cast<std::uint32_t>(line)};
    const std::uint32_t units = hwnd->Line(request, nullptr);
    return static_cast<std::int32_t>(units) - 1; // below kMaxTextUnits: no overflow
}

void SetCaret(HostWindow hwnd, const Position& p, std::uint32_t kind, bool extend) {
    hwnd->SetCaret(p, kind, extend);
}

Position MoveCaretTo(HostWindow hwnd, std::int32_t column, std::int32_t line, bool extend) {
    return MoveCaretFrom(hwnd, GetCaret(hwnd, kTextPosition), column, line, extend);
}

Position MoveCaretFrom(HostWindow hwnd, const Position& caret, std::int32_t column, std::int32_t line,
                       bool extend) {
    if (caret.column == column && caret.line == line) return caret;
    SetCaret(hwnd, Position{column, line}, kTextPosition, extend);
    return GetCaret(hwnd, kTextPosition);
}

Position MoveCaretBy(HostWindow hwnd, RememberedColumn& r, std::int32_t columnDelta, std::int32_t lineDelta,
                     bool extend, std::uint32_t kind) {
    const Position p = GetCaret(hwnd, kind);
    if (columnDelta != 0 || p != r.lastMovePosition) {
        const std::int64_t column = std::int64_t{p.column} + columnDelta;
        r.desiredColumn = column < 0 ? 0 : static_cast<std::int32_t>(column);
    }
    // The line count decides only whether the vertical part is dropped: a
    // move within the line does not ask for it.
    if (lineDelta != 0) {
        const auto lines = static_cast<std::uint32_t>(GetLineCount(hwnd, kind));
        const std::int64_t target = std::int64_t{p.line} + lineDelta;
        if (target < 0 || static_cast<std::uint64_t>(target) >= lines) lineDelta = 0;
    }
    if (columnDelta == 0 && lineDelta == 0) return p;
    SetCaret(hwnd, Position{r.desiredColumn, p.line + lineDelta}, kind, extend);
    const Position q = GetCaret(hwnd, kind);
    if (extend) hwnd->AfterExtend();
    r.lastMovePosition = q;
    return q;
}

Position CaretSteps::Step(std::int32_t columnDelta, std::int32_t lineDelta, bool extend) {
    RememberedColumn& r = column_;
    const Position p = haveCaret_ ? caret_ : GetCaret(hwnd_, kind_);
    if (columnDelta != 0 || p != r.lastMovePosition) {
        const std::int64_t column = std::int64_t{p.column} + columnDelta;
        r.desiredColumn = column < 0 ? 0 : static_cast<std::int32_t>(column);
    }
    if (lineDelta != 0) {
        if (!haveLines_ || epoch_ != TextEpochOf(hwnd_)) {
            lines_ = GetLineCount(hwnd_, kind_);
            haveLines_ = true;
            epoch_ = TextEpochOf(hwnd_);
        }
        const auto lines = static_cast<std::uint32_t>(lines_);
        const std::int64_t target = std::int64_t{p.line} + lineDelta;
        if (target < 0 || static_cast<std::uint64_t>(target) >= lines) lineDelta = 0;
    }
    if (columnDelta == 0 && lineDelta == 0) {
        caret_ = p;
        haveCaret_ = true;
        return p;
    }
    SetCaret(hwnd_, Position{r.desiredColumn, p.line + lineDelta}, kind_, extend);
    const Position q = GetCaret(hwnd_, kind_);
    if (extend) hwnd_->AfterExtend();
    r.lastMovePosition = q;
    caret_ = q;
    haveCaret_ = !extend;
    return q;
}

namespace {

constexpr std::int64_t kMaxColumn = INT32_MAX;

// The single steps of MoveCaretRepeatedly. A step that ends where the one
// before it ended has met an edge: every further step would be the same.
void StepRepeatedly(HostWindow hwnd, RememberedColumn& column, std::int32_t columnDelta,
                    std::int32_t lineDelta, std::uint32_t count, bool extend, std::uint32_t kind) {
    bool moved = false;
    Position last{0, 0};
    CaretSteps steps(hwnd, column, kind);
    for (std::uint32_t i = 0; i < count && !KeyMustEnd(hwnd); ++i) {
        const Position q = steps.Step(columnDelta, lineDelta, extend);
        if (moved && q == last) break;
        last = q;
        moved = true;
    }
}

// The one move that ends a batch: the caret to `target` with the remembered
// column `desired`, as the last single step would have sent it.
void FinishMove(HostWindow hwnd, RememberedColumn& r, const Position& target, std::int32_t desired,
                bool extend, std::uint32_t kind) {
    r.desiredColumn = desired;
    SetCaret(hwnd, target, kind, extend);
    const Position q = GetCaret(hwnd, kind);
    if (extend) hwnd->AfterExtend();
    r.lastMovePosition = q;
}

// j, k: every step aims at the same column on the next line, so the steps end
// where one move to the last line they reach ends. The line count decides
// which lines exist, as it does for each step.
void MoveLinesRepeatedly(HostWindow hwnd, RememberedColumn& r, std::int32_t lineDelta, std::uint32_t count,
                         bool extend, std::uint32_t kind) {
    const Position p = GetCaret(hwnd, kind);
    if (p != r.lastMovePosition) r.desiredColumn = p.column < 0 ? 0 : p.column;
    const std::int64_t lines = static_cast<std::uint32_t>(GetLineCount(hwnd, kind));
    const std::int64_t first = std::int64_t{p.line} + lineDelta;
    if (first < 0 || first >= lines) return; // the first step is dropped, and so is every other
    const std::int64_t end = std::int64_t{p.line} + std::int64_t{lineDelta} * count;
    const std::int64_t line = std::clamp<std::int64_t>(end, 0, std::min<std::int64_t>(lines - 1, INT32_MAX));
    FinishMove(hwnd, r, Position{r.desiredColumn, static_cast<std::int32_t>(line)}, r.desiredColumn, extend,
               kind);
}

// h: in text positions every step takes one column, down to column 0, which
// the last step asks for again.
void MoveLeftRepeatedly(HostWindow hwnd, RememberedColumn& r, std::uint32_t count, bool extend) {
    const Position p = GetCaret(hwnd, kTextPosition);
    const auto column =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{p.column} - count, 0, kMaxColumn));
    FinishMove(hwnd, r, Position{column, p.line}, column, extend, kTextPosition);
}

// space: one display column right per step, up to the line's end. Over a run
// of characters one cell wide each step reaches the next character, so one
// move `count` columns on ends where the steps end: the host's answer shows
// whether the run was such a run (the text column moved as far as the display
// column). Over a wider character (a tab) the steps are taken one by one.
void MoveRightRepeatedly(HostWindow hwnd, RememberedColumn& r, std::uint32_t count, bool extend,
                         std::uint32_t kind) {
    const Position p = GetCaret(hwnd, kind);
    const Position pt = kind == kTextPosition ? p : GetCaret(hwnd, kTextPosition);
    const std::int64_t target = std::min<std::int64_t>(std::int64_t{p.column} + count, kMaxColumn);
    SetCaret(hwnd, Position{static_cast<std::int32_t>(target), p.line}, kind, extend);
    const Position q = GetCaret(hwnd, kind);
    const Position qt = kind == kTextPosition ? q : GetCaret(hwnd, kTextPosition);
    const std::int64_t cells = std::int64_t{q.column} - p.column;
    const bool oneCellEach = q.line == p.line && qt.line == pt.line && cells >= 0 && q.column <= target &&
                             std::int64_t{qt.column} - pt.column == cells;
    if (!oneCellEach) {
        SetCaret(hwnd, pt, kTextPosition, extend);
        StepRepeatedly(hwnd, r, 1, 0, count, extend, kind);
        return;
    }
    // Steps that met the line's end each asked for one column past it.
    r.desiredColumn = q.column < target
                          ? static_cast<std::int32_t>(std::min<std::int64_t>(q.column + 1, kMaxColumn))
                          : static_cast<std::int32_t>(target);
    if (extend) hwnd->AfterExtend();
    r.lastMovePosition = q;
}

void StepRightInLine(HostWindow hwnd, RememberedColumn& column, std::uint32_t count, bool extend) {
    bool moved = false;
    Position last{0, 0};
    for (std::uint32_t i = 0; i < count && !KeyMustEnd(hwnd); ++i) {
        if (IsCaretAtLineEnd(hwnd, column)) break;
        const Position q = MoveCaretBy(hwnd, column, 1, 0, extend, kTextPosition);
        if (moved && q == last) break;
        last = q;
        moved = true;
    }
}

} // namespace

void MoveCaretRepeatedly(HostWindow hwnd, RememberedColumn& column, std::int32_t columnDelta,
                         std::int32_t lineDelta, std::uint32_t count, bool extend, std::uint32_t kind,
                         bool batched) {
    if (count == 0) return;
    if (batched) {
        if (columnDelta == 0 && lineDelta != 0)
            return MoveLinesRepeatedly(hwnd, column, lineDelta, count, extend, kind);
        if (lineDelta == 0 && columnDelta == -1 && kind == kTextPosition)
            return MoveLeftRepeatedly(hwnd, column, count, extend);
        // One single step is cheaper than the move and its check.
        if (lineDelta == 0 && columnDelta == 1 && count > 1)
            return MoveRightRepeatedly(hwnd, column, count, extend, kind);
    }
    StepRepeatedly(hwnd, column, columnDelta, lineDelta, count, extend, kind);
}

void MoveRightInLine(HostWindow hwnd, RememberedColumn& r, std::uint32_t count, bool extend, bool batched) {
    if (count == 0) return;
    if (!batched) return StepRightInLine(hwnd, r, count, extend);
    const Position c = GetCaret(hwnd, kTextPosition);
    r.Refresh(c);
    const std::int32_t length = GetLineLength(hwnd, c.line);
    if (c.column == length) return;
    // A caret the host reports past its line's end: the steps see how the
    // host answers each of them.
    if (c.column > length) return StepRightInLine(hwnd, r, count, extend);
    const auto column =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{c.column} + count, length));
    FinishMove(hwnd, r, Position{column, c.line}, column, extend, kTextPosition);
}

void SelectWholeLines(HostWindow hwnd, std::int32_t first, std::int32_t last, std::int32_t lines) {
    SetCaret(hwnd, Position{0, first}, kTextPosition, false);
    if (last + 1 < lines)
        SetCaret(hwnd, Position{0, last + 1}, kTextPosition, true);
    else
        ExecuteHostCommand(hwnd, cmd::ExtendDocumentEnd);
}

bool IsCaretAtLineEnd(HostWindow hwnd, RememberedColumn& column) {
    const Position caret = GetCaret(hwnd, kTextPosition);
    column.Refresh(caret);
    return caret.column == GetLineLength(hwnd, caret.line);
}

std::uint32_t ReadLineText(HostWindow hwnd, std::int32_t line, std::u16string& text) {
    LineRequest request{0, kLineWithBreak, static_cast<std::uint32_t>(line)};
    const std::uint32_t units = hwnd->Line(request, nullptr);
    if (units == 0) return 0;
    text.assign(units, u'\0');
    request.bufferUnits = units;
    hwnd->Line(request, text.data());
    return units;
}

void LineBuffer::Free() {
    data.reset();
    capacity = 0;
    units = 0;
}

std::uint32_t ReadLineInto(HostWindow hwnd, std::int32_t line, LineBuffer& buffer) {
    LineRequest request{0, kLineWithBreak, static_cast<std::uint32_t>(line)};
    const std::uint32_t units = hwnd->Line(request, nullptr);
    buffer.units = 0;
    if (units == 0) return 0;
    if (buffer.capacity < units) {
        // Twice the room when a kept buffer grows: the line read again and
        // again as text is typed into it is allocated now and then only.
        const std::size_t room = std::max<std::size_t>(units, 2 * buffer.capacity);
        buffer.data.reset(new char16_t[room]);
        buffer.capacity = room;
    }
    request.bufferUnits = units;
    const std::uint32_t filled = hwnd->Line(request, buffer.data.get());
    // A read that fails after the size was given has written nothing to
    // rely on: the line reads as no text rather than as the buffer's old
    // content.
    if (filled == 0) return 0;
    // A host that wrote less than it asked room for has ended the line with
    // its zero there; nothing after it is looked at.
    buffer.units = filled < units ? filled : units;
    buffer.data[buffer.units - 1] = u'\0';
    return units;
}

char16_t GetCharAt(HostWindow hwnd, const Position& p) {
    std::u16string text;
    ReadLineText(hwnd, p.line, text);
    const auto column = static_cast<std::uint32_t>(p.column);
    return column < text.size() ? text[column] : u'\0';
}

std::uint32_t GetTextBetween(HostWindow hwnd, const Position& from, const Position& to,
                             std::u16string& text) {
    LineBuffer line;
    return GetTextBetween(hwnd, from, to, text, line);
}

std::uint32_t GetTextBetween(HostWindow hwnd, const Position& from, const Position& to, std::u16string& text,
                             LineBuffer& line) {
    std::uint32_t appended = 0;
    // An empty range has no text to read: a caret move in INSERT mode with
    // nothing typed since the last capture does not copy its line.
    if (from == to) return 0;
    // Read as ReadLineText reads (the same two requests), into a buffer
    // that is not cleared first: a few units typed on a long line would
    // otherwise cost the engine the whole line.
    // 64-bit so that a last line of INT32_MAX ends the loop.
    for (std::int64_t l = from.line; l <= to.line && !KeyMustEnd(hwnd); ++l) {
        if (ReadLineInto(hwnd, static_cast<std::int32_t>(l), line) == 0) continue;
        const std::uint32_t units = line.units;
        const auto first = static_cast<std::uint32_t>(l == from.line ? from.column : 0);
        const auto end = l == to.line ? static_cast<std::uint32_t>(to.column) : units - 1;
        if (first < end) {
            // A column past the line's text stops at its terminating zero,
            // which is not part of the document.
            const std::uint32_t last = end < units - 1 ? end : units - 1;
            if (first < last) {
                text.append(line.data.get() + first, last - first);
                appended += last - first;
            }
        }
    }
    return appended;
}

std::uint32_t SelectedTextUnits(HostWindow hwnd) {
    return hwnd->SelectedText(nullptr, 0);
}

std::uint32_t GetSelectedText(HostWindow hwnd, std::u16string& text) {
    const std::uint32_t units = SelectedTextUnits(hwnd);
    if (units == 0) {
        text.clear();
        return 0;
    }
    text.assign(units, u'\0');
    hwnd->SelectedText(text.data(), units);
    text.pop_back();
    return units - 1;
}

bool HasSelection(HostWindow hwnd) {
    const Position s = GetSelectionStart(hwnd);
    const Position e = GetSelectionEnd(hwnd);
    return s != e;
}

void InsertText(HostWindow hwnd, const std::u16string& text) {
    const bool wasOn = hwnd->CommandState(cmd::ToggleOverwrite) != 0;
    if (wasOn) ExecuteHostCommand(hwnd, cmd::ToggleOverwrite);
    hwnd->InsertText(text.c_str());
    if (wasOn) ExecuteHostCommand(hwnd, cmd::ToggleOverwrite);
}

std::uint32_t CountTrailingLineFeeds(const std::u16string& text) {
    std::uint32_t feeds = 0;
    for (auto it = text.rbegin(); it != text.rend() && (*it == u'\r' || *it == u'\n'); ++it)
        if (*it == u'\n') ++feeds;
    return feeds;
}

bool ReadClipboardText(Platform* platform, std::u16string& text) {
    ClipboardOpening clipboard(platform);
    return clipboard.ReadText(text);
}

} // namespace zandrel

// --- lines read while one key is handled ---------------------------------

namespace zandrel {

namespace {

// Lines longer than this are not kept between keys.
constexpr std::size_t kKeptBufferUnits = std::size_t{1} << 16;

} // namespace

void LineBuffer::FreeIfLong() {
    if (capacity > kKeptBufferUnits) Free();
}

bool LineCache::Active(HostWindow hwnd) {
    if (holds_ <= 0 || !enabled_) return false;
    if (epoch_ != TextEpochOf(hwnd)) {
        Forget();
        epoch_ = TextEpochOf(hwnd);
    }
    return true;
}

void LineCache::Forget() {
    filled_ = false;
    for (Entry& e : entries_) {
        e.used = false;
        if (e.text.capacity > kKeptBufferUnits) e.text.Free();
    }
    if (uncached_.capacity > kKeptBufferUnits) uncached_.Free();
}

void LineCache::Release() {
    // Most keys read no line through the cache: nothing to forget then.
    if (holds_ > 0 && --holds_ == 0 && filled_) Forget();
}

LineCache::Entry& LineCache::EntryFor(std::int32_t line) {
    for (Entry& e : entries_)
        if (e.used && e.line == line) return e;
    filled_ = true;
    Entry& e = entries_[nextVictim_];
    nextVictim_ = (nextVictim_ + 1) % kEntries;
    e.used = true;
    e.line = line;
    e.hasLength = false;
    e.hasText = false;
    e.whole = false;
    return e;
}

std::int32_t LineCache::Length(HostWindow hwnd, std::int32_t line) {
    if (!Active(hwnd)) return GetLineLength(hwnd, line);
    Entry& e = EntryFor(line);
    if (!e.hasLength) {
        e.length = GetLineLength(hwnd, line);
        e.hasLength = true;
    }
    return e.length;
}

LineCache::Entry& LineCache::Read(HostWindow hwnd, std::int32_t line, std::uint64_t column) {
    Entry& e = EntryFor(line);
    if (e.hasText && (e.whole || column + 1 < e.text.units)) return e;
    // The requests ReadLineText sends: the size, then the text into a
    // buffer of that size, or (for a long line looked at only near its
    // start) a smaller one, which the host fills with the line's first units
    // and a terminating zero.
    LineRequest request{0, kLineWithBreak, static_cast<std::uint32_t>(line)};
    if (!e.hasText) {
        e.full = hwnd->Line(request, nullptr);
        e.hasText = true;
        e.text.units = 0;
        e.whole = e.full == 0;
        if (e.whole) return e;
    }
    const std::uint64_t wanted =
        std::max({std::uint64_t{kPrefixUnits}, 2 * column + 2, 2 * std::uint64_t{e.text.units}});
    std::uint32_t units = wanted >= e.full ? e.full : static_cast<std::uint32_t>(wanted);
    // Room for the whole line even when fewer units are asked for, so that
    // a host that wrote the whole line regardless would still write inside
    // the buffer; the room it does not write is never touched.
    if (e.text.capacity < e.full) {
        e.text.data.reset(new char16_t[e.full]);
        e.text.capacity = e.full;
    }
    request.bufferUnits = units;
    // A host that honours a smaller buffer ends the copy with a zero in its
    // last unit. The unit is marked first, so a host that wrote nothing
    // there (it ignored the short buffer, or copies only whole lines) is
    // noticed, and the whole line is read instead of the buffer's old content.
    e.text.data[units - 1] = kUnwritten;
    std::uint32_t filled = hwnd->Line(request, e.text.data.get());
    if (units < e.full && (filled == 0 || e.text.data[units - 1] != u'\0')) {
        units = e.full;
        request.bufferUnits = units;
        filled = hwnd->Line(request, e.text.data.get());
    }
    if (filled == 0) { // the read failed: no text, as for a missing line
        e.text.units = 0;
        e.whole = true;
        return e;
    }
    // A host that wrote less than it asked room for has ended the line with
    // its zero there; nothing after it is looked at.
    e.text.units = filled < units ? filled : units;
    e.text.data[e.text.units - 1] = u'\0';
    e.whole = units == e.full || e.text.units < units;
    return e;
}

char16_t LineCache::CharAt(HostWindow hwnd, const Position& p) {
    if (!Active(hwnd)) return GetCharAt(hwnd, p);
    const auto column = static_cast<std::uint32_t>(p.column);
    return Read(hwnd, p.line, column).text.At(column);
}

const char16_t* LineCache::TextUpTo(HostWindow hwnd, std::int32_t line, std::uint64_t column,
                                    std::uint32_t& units, bool& whole) {
    if (!Active(hwnd)) {
        whole = true;
        return Text(hwnd, line, units);
    }
    Entry& e = Read(hwnd, line, column);
    whole = e.whole;
    units = e.text.units;
    return e.text.data.get();
}

const char16_t* LineCache::Text(HostWindow hwnd, std::int32_t line, std::uint32_t& units) {
    LineBuffer* buffer = &uncached_;
    if (Active(hwnd))
        buffer = &Read(hwnd, line, UINT64_MAX / 4).text;
    else {
        filled_ = true;
        ReadLineInto(hwnd, line, uncached_);
    }
    units = buffer->units;
    return buffer->data.get();
}

} // namespace zandrel
