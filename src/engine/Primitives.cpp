#include "engine/Primitives.h"

#include <algorithm>
#include <climits>

#include "engine/Platform.h"

namespace zandrel {

using namespace host;

// The primitives below that send one message are thin wrappers of the
// port's members.
Position GetCaret(HostPort& port, std::uint32_t kind) {
    return port.Caret(kind);
}

Position GetSelectionStart(HostPort& port) {
    return port.SelectionStart();
}

Position GetSelectionEnd(HostPort& port) {
    return port.SelectionEnd();
}

std::int32_t GetLineCount(HostPort& port, std::uint32_t kind) {
    return port.LineCount(kind);
}

Position GetScrollPosition(HostPort& port) {
    return port.ScrollPosition();
}

Position GetPageSize(HostPort& port) {
    return port.PageSize();
}

void SetScrollPosition(HostPort& port, const Position& p) {
    port.SetScrollPosition(p);
}

std::int32_t GetLineLength(HostPort& port, std::int32_t line) {
    LineRequest request{0, kLineTextOnly, static_cast<std::uint32_t>(line)};
    const std::uint32_t units = port.Line(request, nullptr);
    return static_cast<std::int32_t>(units) - 1; // below kMaxTextUnits: no overflow
}

void SetCaret(HostPort& port, const Position& p, std::uint32_t kind, bool extend) {
    port.SetCaret(p, kind, extend);
}

Position MoveCaretTo(HostPort& port, std::int32_t column, std::int32_t line, bool extend) {
    return MoveCaretFrom(port, GetCaret(port, kTextPosition), column, line, extend);
}

Position MoveCaretFrom(HostPort& port, const Position& caret, std::int32_t column, std::int32_t line,
                       bool extend) {
    if (caret.column == column && caret.line == line) return caret;
    SetCaret(port, Position{column, line}, kTextPosition, extend);
    return GetCaret(port, kTextPosition);
}

Position MoveCaretBy(HostPort& port, RememberedColumn& r, std::int32_t columnDelta, std::int32_t lineDelta,
                     bool extend, std::uint32_t kind) {
    const Position p = GetCaret(port, kind);
    if (columnDelta != 0 || p != r.lastMovePosition) {
        const std::int64_t column = std::int64_t{p.column} + columnDelta;
        r.desiredColumn = column < 0 ? 0 : static_cast<std::int32_t>(column);
    }
    // The line count decides only whether the vertical part is dropped: a
    // move within the line does not ask for it.
    if (lineDelta != 0) {
        const auto lines = static_cast<std::uint32_t>(GetLineCount(port, kind));
        const std::int64_t target = std::int64_t{p.line} + lineDelta;
        if (target < 0 || static_cast<std::uint64_t>(target) >= lines) lineDelta = 0;
    }
    if (columnDelta == 0 && lineDelta == 0) return p;
    SetCaret(port, Position{r.desiredColumn, p.line + lineDelta}, kind, extend);
    const Position q = GetCaret(port, kind);
    if (extend) port.AfterExtend();
    r.lastMovePosition = q;
    return q;
}

Position CaretSteps::Step(std::int32_t columnDelta, std::int32_t lineDelta, bool extend) {
    RememberedColumn& r = column_;
    const Position p = haveCaret_ ? caret_ : GetCaret(port_, kind_);
    if (columnDelta != 0 || p != r.lastMovePosition) {
        const std::int64_t column = std::int64_t{p.column} + columnDelta;
        r.desiredColumn = column < 0 ? 0 : static_cast<std::int32_t>(column);
    }
    if (lineDelta != 0) {
        if (!haveLines_ || epoch_ != port_.textEpoch()) {
            lines_ = GetLineCount(port_, kind_);
            haveLines_ = true;
            epoch_ = port_.textEpoch();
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
    SetCaret(port_, Position{r.desiredColumn, p.line + lineDelta}, kind_, extend);
    const Position q = GetCaret(port_, kind_);
    if (extend) port_.AfterExtend();
    r.lastMovePosition = q;
    caret_ = q;
    haveCaret_ = !extend;
    return q;
}

namespace {

constexpr std::int64_t kMaxColumn = INT32_MAX;

// The single steps of MoveCaretRepeatedly. A step that ends where the one
// before it ended has met an edge: every further step would be the same.
void StepRepeatedly(HostPort& port, RememberedColumn& column, std::int32_t columnDelta,
                    std::int32_t lineDelta, std::uint32_t count, bool extend, std::uint32_t kind) {
    bool moved = false;
    Position last{0, 0};
    CaretSteps steps(port, column, kind);
    for (std::uint32_t i = 0; i < count && !KeyMustEnd(port); ++i) {
        const Position q = steps.Step(columnDelta, lineDelta, extend);
        if (moved && q == last) break;
        last = q;
        moved = true;
    }
}

// The one move that ends a batch: the caret to `target` with the remembered
// column `desired`, as the last single step would have sent it.
void FinishMove(HostPort& port, RememberedColumn& r, const Position& target, std::int32_t desired,
                bool extend, std::uint32_t kind) {
    r.desiredColumn = desired;
    SetCaret(port, target, kind, extend);
    const Position q = GetCaret(port, kind);
    if (extend) port.AfterExtend();
    r.lastMovePosition = q;
}

// j, k: every step aims at the same column on the next line, so the steps end
// where one move to the last line they reach ends. The line count decides
// which lines exist, as it does for each step.
void MoveLinesRepeatedly(HostPort& port, RememberedColumn& r, std::int32_t lineDelta, std::uint32_t count,
                         bool extend, std::uint32_t kind) {
    const Position p = GetCaret(port, kind);
    if (p != r.lastMovePosition) r.desiredColumn = p.column < 0 ? 0 : p.column;
    const std::int64_t lines = static_cast<std::uint32_t>(GetLineCount(port, kind));
    const std::int64_t first = std::int64_t{p.line} + lineDelta;
    if (first < 0 || first >= lines) return; // the first step is dropped, and so is every other
    const std::int64_t end = std::int64_t{p.line} + std::int64_t{lineDelta} * count;
    const std::int64_t line = std::clamp<std::int64_t>(end, 0, std::min<std::int64_t>(lines - 1, INT32_MAX));
    FinishMove(port, r, Position{r.desiredColumn, static_cast<std::int32_t>(line)}, r.desiredColumn, extend,
               kind);
}

// h: in text positions every step takes one column, down to column 0, which
// the last step asks for again.
void MoveLeftRepeatedly(HostPort& port, RememberedColumn& r, std::uint32_t count, bool extend) {
    const Position p = GetCaret(port, kTextPosition);
    const auto column =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{p.column} - count, 0, kMaxColumn));
    FinishMove(port, r, Position{column, p.line}, column, extend, kTextPosition);
}

// space: one display column right per step, up to the line's end. Over a run
// of characters one cell wide each step reaches the next character, so one
// move `count` columns on ends where the steps end: the host's answer shows
// whether the run was such a run (the text column moved as far as the display
// column). Over a wider character (a tab) the steps are taken one by one.
void MoveRightRepeatedly(HostPort& port, RememberedColumn& r, std::uint32_t count, bool extend,
                         std::uint32_t kind) {
    const Position p = GetCaret(port, kind);
    const Position pt = kind == kTextPosition ? p : GetCaret(port, kTextPosition);
    const std::int64_t target = std::min<std::int64_t>(std::int64_t{p.column} + count, kMaxColumn);
    SetCaret(port, Position{static_cast<std::int32_t>(target), p.line}, kind, extend);
    const Position q = GetCaret(port, kind);
    const Position qt = kind == kTextPosition ? q : GetCaret(port, kTextPosition);
    const std::int64_t cells = std::int64_t{q.column} - p.column;
    const bool oneCellEach = q.line == p.line && qt.line == pt.line && cells >= 0 && q.column <= target &&
                             std::int64_t{qt.column} - pt.column == cells;
    if (!oneCellEach) {
        SetCaret(port, pt, kTextPosition, extend);
        StepRepeatedly(port, r, 1, 0, count, extend, kind);
        return;
    }
    // Steps that met the line's end each asked for one column past it.
    r.desiredColumn = q.column < target
                          ? static_cast<std::int32_t>(std::min<std::int64_t>(q.column + 1, kMaxColumn))
                          : static_cast<std::int32_t>(target);
    if (extend) port.AfterExtend();
    r.lastMovePosition = q;
}

void StepRightInLine(HostPort& port, RememberedColumn& column, std::uint32_t count, bool extend) {
    bool moved = false;
    Position last{0, 0};
    for (std::uint32_t i = 0; i < count && !KeyMustEnd(port); ++i) {
        if (IsCaretAtLineEnd(port, column)) break;
        const Position q = MoveCaretBy(port, column, 1, 0, extend, kTextPosition);
        if (moved && q == last) break;
        last = q;
        moved = true;
    }
}

} // namespace

void MoveCaretRepeatedly(HostPort& port, RememberedColumn& column, std::int32_t columnDelta,
                         std::int32_t lineDelta, std::uint32_t count, bool extend, std::uint32_t kind,
                         bool batched) {
    if (count == 0) return;
    if (batched) {
        if (columnDelta == 0 && lineDelta != 0)
            return MoveLinesRepeatedly(port, column, lineDelta, count, extend, kind);
        if (lineDelta == 0 && columnDelta == -1 && kind == kTextPosition)
            return MoveLeftRepeatedly(port, column, count, extend);
        // One single step is cheaper than the move and its check.
        if (lineDelta == 0 && columnDelta == 1 && count > 1)
            return MoveRightRepeatedly(port, column, count, extend, kind);
    }
    StepRepeatedly(port, column, columnDelta, lineDelta, count, extend, kind);
}

void MoveRightInLine(HostPort& port, RememberedColumn& r, std::uint32_t count, bool extend, bool batched) {
    if (count == 0) return;
    if (!batched) return StepRightInLine(port, r, count, extend);
    const Position c = GetCaret(port, kTextPosition);
    r.Refresh(c);
    const std::int32_t length = GetLineLength(port, c.line);
    if (c.column == length) return;
    // A caret the host reports past its line's end: the steps see how the
    // host answers each of them.
    if (c.column > length) return StepRightInLine(port, r, count, extend);
    const auto column =
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{c.column} + count, length));
    FinishMove(port, r, Position{column, c.line}, column, extend, kTextPosition);
}

void SelectWholeLines(HostPort& port, std::int32_t first, std::int32_t last, std::int32_t lines) {
    SetCaret(port, Position{0, first}, kTextPosition, false);
    if (last + 1 < lines)
        SetCaret(port, Position{0, last + 1}, kTextPosition, true);
    else
        port.ExecuteCommand(cmd::ExtendDocumentEnd);
}

bool IsCaretAtLineEnd(HostPort& port, RememberedColumn& column) {
    const Position caret = GetCaret(port, kTextPosition);
    column.Refresh(caret);
    return caret.column == GetLineLength(port, caret.line);
}

std::uint32_t ReadLineText(HostPort& port, std::int32_t line, std::u16string& text) {
    LineRequest request{0, kLineWithBreak, static_cast<std::uint32_t>(line)};
    const std::uint32_t units = port.Line(request, nullptr);
    if (units == 0) return 0;
    text.assign(units, u'\0');
    request.bufferUnits = units;
    port.Line(request, text.data());
    return units;
}

void LineBuffer::Free() {
    data.reset();
    capacity = 0;
    units = 0;
}

std::uint32_t ReadLineInto(HostPort& port, std::int32_t line, LineBuffer& buffer) {
    LineRequest request{0, kLineWithBreak, static_cast<std::uint32_t>(line)};
    const std::uint32_t units = port.Line(request, nullptr);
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
    const std::uint32_t filled = port.Line(request, buffer.data.get());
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

char16_t GetCharAt(HostPort& port, const Position& p) {
    std::u16string text;
    ReadLineText(port, p.line, text);
    const auto column = static_cast<std::uint32_t>(p.column);
    return column < text.size() ? text[column] : u'\0';
}

std::uint32_t GetTextBetween(HostPort& port, const Position& from, const Position& to, std::u16string& text) {
    LineBuffer line;
    return GetTextBetween(port, from, to, text, line);
}

std::uint32_t GetTextBetween(HostPort& port, const Position& from, const Position& to, std::u16string& text,
                             LineBuffer& line) {
    std::uint32_t appended = 0;
    // An empty range has no text to read: a caret move in INSERT mode with
    // nothing typed since the last capture does not copy its line.
    if (from == to) return 0;
    // Read as ReadLineText reads (the same two requests), into a buffer
    // that is not cleared first: a few units typed on a long line would
    // otherwise cost the engine the whole line.
    // 64-bit so that a last line of INT32_MAX ends the loop.
    for (std::int64_t l = from.line; l <= to.line && !KeyMustEnd(port); ++l) {
        if (ReadLineInto(port, static_cast<std::int32_t>(l), line) == 0) continue;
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

std::uint32_t SelectedTextUnits(HostPort& port) {
    return port.SelectedText(nullptr, 0);
}

std::uint32_t GetSelectedText(HostPort& port, std::u16string& text) {
    const std::uint32_t units = SelectedTextUnits(port);
    if (units == 0) {
        text.clear();
        return 0;
    }
    text.assign(units, u'\0');
    port.SelectedText(text.data(), units);
    text.pop_back();
    return units - 1;
}

bool HasSelection(HostPort& port) {
    const Position s = GetSelectionStart(port);
    const Position e = GetSelectionEnd(port);
    return s != e;
}

void InsertText(HostPort& port, const std::u16string& text) {
    const bool wasOn = port.CommandState(cmd::ToggleOverwrite) != 0;
    if (wasOn) port.ExecuteCommand(cmd::ToggleOverwrite);
    port.InsertText(text.c_str());
    if (wasOn) port.ExecuteCommand(cmd::ToggleOverwrite);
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

bool LineCache::Active(HostPort& port) {
    if (holds_ <= 0 || !enabled_) return false;
    if (epoch_ != port.textEpoch()) {
        Forget();
        epoch_ = port.textEpoch();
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

std::int32_t LineCache::Length(HostPort& port, std::int32_t line) {
    if (!Active(port)) return GetLineLength(port, line);
    Entry& e = EntryFor(line);
    if (!e.hasLength) {
        e.length = GetLineLength(port, line);
        e.hasLength = true;
    }
    return e.length;
}

LineCache::Entry& LineCache::Read(HostPort& port, std::int32_t line, std::uint64_t column) {
    Entry& e = EntryFor(line);
    if (e.hasText && (e.whole || column + 1 < e.text.units)) return e;
    // The requests ReadLineText sends: the size, then the text into a
    // buffer of that size, or (for a long line looked at only near its
    // start) a smaller one, which the host fills with the line's first units
    // and a terminating zero.
    LineRequest request{0, kLineWithBreak, static_cast<std::uint32_t>(line)};
    if (!e.hasText) {
        e.full = port.Line(request, nullptr);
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
    std::uint32_t filled = port.Line(request, e.text.data.get());
    if (units < e.full && (filled == 0 || e.text.data[units - 1] != u'\0')) {
        units = e.full;
        request.bufferUnits = units;
        filled = port.Line(request, e.text.data.get());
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

char16_t LineCache::CharAt(HostPort& port, const Position& p) {
    if (!Active(port)) return GetCharAt(port, p);
    const auto column = static_cast<std::uint32_t>(p.column);
    return Read(port, p.line, column).text.At(column);
}

const char16_t* LineCache::TextUpTo(HostPort& port, std::int32_t line, std::uint64_t column,
                                    std::uint32_t& units, bool& whole) {
    if (!Active(port)) {
        whole = true;
        return Text(port, line, units);
    }
    Entry& e = Read(port, line, column);
    whole = e.whole;
    units = e.text.units;
    return e.text.data.get();
}

const char16_t* LineCache::Text(HostPort& port, std::int32_t line, std::uint32_t& units) {
    LineBuffer* buffer = &uncached_;
    if (Active(port))
        buffer = &Read(port, line, UINT64_MAX / 4).text;
    else {
        filled_ = true;
        ReadLineInto(port, line, uncached_);
    }
    units = buffer->units;
    return buffer->data.get();
}

std::u16string DocumentLineBreak(HostPort& port, std::int32_t line) {
    for (std::int32_t l = line; l >= 0 && l >= line - 1; --l) {
        std::u16string text;
        if (ReadLineText(port, l, text) == 0) continue;
        while (!text.empty() && text.back() == u'\0')
            text.pop_back();
        std::size_t start = text.size();
        while (start > 0 && (text[start - 1] == u'\r' || text[start - 1] == u'\n'))
            --start;
        if (start < text.size()) return text.substr(start);
    }
    return u"\r\n";
}

} // namespace zandrel
