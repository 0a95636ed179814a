// VISUAL block mode: the rectangle of display columns between the block's
// anchor and its caret, the characters under both inside it (a TAB counts
// as the cells it shows). The host shows one stream selection, so the
// engine keeps both corners, moves the caret with the motions from where it
// stands, and after every key selects what lies of the caret's line inside
// the block. The commands on the block work line by line from the bottom
// line up; each line's edit is a selection and an insertion or a delete.
// Display columns come from the host (a caret set at a text position and
// read back as a display position, or the other way), so the TAB width is
// the host's.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/EmulationVI.h"
#include "engine/Platform.h"
#include "engine/Primitives.h"

namespace zandrel {

using namespace host;

namespace {

std::int32_t DisplayColumnOf(HostPort& port, const Position& p) {
    SetCaret(port, p, kTextPosition, false);
    return GetCaret(port, kDisplayPosition).column;
}

// The text position at display column `column` of `line`: inside a TAB's
// cells the position after the TAB, past the line's end its end.
Position TextAtDisplay(HostPort& port, std::int32_t column, std::int32_t line) {
    SetCaret(port, Position{column, line}, kDisplayPosition, false);
    return GetCaret(port, kTextPosition);
}

// The cells of the character at `p`: its first, and one past its last (one
// cell at the line's end).
struct Cells {
    std::int32_t from = 0;
    std::int32_t to = 0;
};
Cells CellsOf(HostPort& port, const Position& p) {
    const std::int32_t from = DisplayColumnOf(port, p);
    if (p.column >= GetLineLength(port, p.line)) return {from, from + 1};
    const std::int32_t to = DisplayColumnOf(port, Position{p.column + 1, p.line});
    return {from, std::max(to, from + 1)};
}

// What lies of `line` inside the block: from the first character whose first
// cell is at or right of the block's left edge up to the first one at or
// right of its right edge (with $, the rest of the line). `reaches`: the
// line's end is at or right of the left edge, so that an insertion before
// the block goes into it.
struct Span {
    Position from{0, 0};
    Position to{0, 0};
    bool reaches = false;
    bool empty() const { return from == to; }
};
Span SpanOn(HostPort& port, const BlockShape& shape, std::int32_t line) {
    Span span;
    SetCaret(port, Position{shape.left, line}, kDisplayPosition, false);
    span.reaches = GetCaret(port, kDisplayPosition).column >= shape.left;
    span.from = GetCaret(port, kTextPosition);
    if (span.from.line != line) {
        span.reaches = false;
        span.to = span.from;
        return span;
    }
    span.to = shape.toEnd ? Position{std::max(0, GetLineLength(port, line)), line}
                          : TextAtDisplay(port, shape.right, line);
    if (span.to.line != line || span.to.column < span.from.column) span.to = span.from;
    return span;
}

// Replaces the span's text with `text` (deletes it when empty).
void ReplaceSpan(HostPort& port, const Span& span, const std::u16string& text) {
    SetCaret(port, span.from, kTextPosition, false);
    if (!span.empty()) SetCaret(port, span.to, kTextPosition, true);
    if (!text.empty())
        InsertText(port, text);
    else if (!span.empty())
        port.ExecuteCommand(cmd::Delete);
}

void ToggleAsciiCase(std::u16string& text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 0x20);
        else if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 0x20);
    }
}

bool NamesClipboard(KeyCode name) {
    return name == 0 || name == u'"' || name == u'+' || name == u'*';
}

// The two-key motions a block's caret takes (f, t, F, T, gg, ge, and under
// set vim ' and `): they wait for their second key.
bool StartsTwoKeyMotion(KeyCode key, bool vim) {
    return key == u'f' || key == u't' || key == u'F' || key == u'T' || key == u'g' ||
           (vim && (key == u'\'' || key == u'`'));
}

} // namespace

void EmulationVI::StartVisualBlock() {
    if (InVisualBlock()) {
        ReturnToNormal();
        return;
    }
    Position caret = GetCaret(port_, kTextPosition);
    Position anchor = caret;
    if (mode_ == ModeVisual) {
        // From VISUAL mode: the block between the selection's ends.
        if (InVisualLines()) {
            caret = visualLines_.caret;
            anchor = Position{caret.column, visualLines_.anchorLine};
        } else if (shape_.shaped) {
            caret = shape_.caret;
            anchor = shape_.anchor;
        } else {
            const Position s = GetSelectionStart(port_), e = GetSelectionEnd(port_);
            anchor = caret == e ? s : e;
        }
        visualLines_.active = false;
        shape_.shaped = false;
    } else {
        SetMode(ModeVisual);
    }
    block_ = VisualBlock{};
    block_.active = true;
    block_.anchor = anchor;
    block_.caret = caret;
    ShowBlock();
}

BlockShape EmulationVI::BlockBounds() {
    const Cells a = CellsOf(port_, block_.anchor);
    const Cells c = CellsOf(port_, block_.caret);
    BlockShape shape;
    shape.first = std::min(block_.anchor.line, block_.caret.line);
    shape.last = std::max(block_.anchor.line, block_.caret.line);
    shape.left = block_.width > 0 ? block_.fixedLeft : std::min(a.from, c.from);
    shape.right = block_.width > 0 ? shape.left + block_.width : std::max(a.to, c.to);
    shape.toEnd = block_.toEnd;
    return shape;
}

void EmulationVI::ShowBlock() {
    const BlockShape shape = BlockBounds();
    block_.shown = shape;
    const Span span = SpanOn(port_, shape, block_.caret.line);
    if (span.empty()) {
        SetCaret(port_, block_.caret, kTextPosition, false);
        return;
    }
    // The host's caret at the side of the block's caret.
    const bool caretLeft = block_.caret.column <= span.from.column && !shape.toEnd;
    SetCaret(port_, caretLeft ? span.to : span.from, kTextPosition, false);
    SetCaret(port_, caretLeft ? span.from : span.to, kTextPosition, true);
}

void EmulationVI::LeaveVisualBlock(bool commandRan) {
    if (!block_.active) return;
    block_.active = false;
    if (commandRan) return;
    // <Esc>: the caret where the block's caret is; '< and '> the block's lines.
    SetCaret(port_, block_.caret, kTextPosition, false);
    lastVisual_ = VisualSelection{};
    lastVisual_.anchor = block_.anchor;
    lastVisual_.caret = block_.caret;
    lastVisual_.valid = true;
}

void EmulationVI::EndBlockAt(const Position& caret) {
    lastVisual_ = VisualSelection{};
    lastVisual_.anchor = block_.anchor;
    lastVisual_.caret = block_.caret;
    lastVisual_.valid = true;
    visualRemembered_ = true;
    ReturnToNormal();
    SetCaret(port_, caret, kTextPosition, false);
}

void EmulationVI::NoteBlockChange(const ParsedCommand& p, const BlockShape& shape) {
    ChangeRecord record{p, {}, 0, 0};
    record.blockLines = shape.lines();
    record.blockColumns = shape.columns();
    record.blockToEnd = shape.toEnd;
    changeList_.clear();
    changeList_.push_back(std::move(record));
}

int EmulationVI::VisualBlockCommand(const ParsedCommand& p) {
    const KeyCode key = p.firstKey;
    const bool vim = session_.vim.vim;
    const bool shifted = (key >> 8) != 0 && (key & key::ShiftBit) != 0;
    if (const CommandRow* m = FindMotionRow(key); m && (m->flags & kOnSelection) == 0 && !shifted) {
        SetCaret(port_, block_.caret, kTextPosition, false);
        if (key == u'G') {
            // The counted line or the last, on its first non-blank.
            const std::int32_t lines = GetLineCount(port_, kTextPosition);
            const std::int64_t line = p.counted ? std::int64_t{p.count} - 1 : lines - 1;
            MoveCaretTo(port_, 0, static_cast<std::int32_t>(std::clamp<std::int64_t>(line, 0, lines - 1)),
                        false);
            ExecuteCommand(cmd::FirstNonBlank);
        } else {
            m->motion(*this, *m, p.count, false);
        }
        block_.caret = GetCaret(port_, kTextPosition);
        // j and k keep $'s block; any other motion sets the columns again.
        const bool vertical = m->motion != nullptr && m->columns == 0 && m->lines != 0;
        block_.toEnd = key == u'$' || key == key::End || (block_.toEnd && vertical);
        block_.width = 0;
        ShowBlock();
        pendingKeys_.clear();
        return kMotionDone;
    }
    if (StartsTwoKeyMotion(key, vim)) {
        if (p.secondKey == 0) return kNotHandled; // waits for it
        const CommandRow* row = FindTwoKeyRow(key, p.secondKey, vim);
        pendingKeys_.clear();
        if (!row || (row->flags & kOperatorMotion) == 0) return kDone;
        SetCaret(port_, block_.caret, kTextPosition, false);
        if (!row->pair(*this, *row, p.secondKey, p.count, false)) CommandFailed();
        block_.caret = GetCaret(port_, kTextPosition);
        block_.toEnd = false;
        block_.width = 0;
        ShowBlock();
        return kMotionDone;
    }
    if (key == u'r' && p.secondKey == 0) return kNotHandled;
    pendingKeys_.clear();
    BlockShape shape = BlockBounds();
    const Position topLeft = TextAtDisplay(port_, shape.left, shape.first);
    switch (key) {
    case key::CtrlQ: StartVisualBlock(); return kDone;
    case key::CtrlV:
        if (vim) StartVisualBlock();
        return kDone;
    case u'o':
    case u'O': {
        if (key == u'o') {
            std::swap(block_.anchor, block_.caret);
        } else {
            // The other corner of the caret's line, and the anchor's.
            const std::int32_t caretColumn = DisplayColumnOf(port_, block_.caret);
            const std::int32_t anchorColumn = DisplayColumnOf(port_, block_.anchor);
            block_.caret = TextAtDisplay(port_, anchorColumn, block_.caret.line);
            block_.anchor = TextAtDisplay(port_, caretColumn, block_.anchor.line);
        }
        ShowBlock();
        return kMotionDone;
    }
    case u'D':
    case u'C': shape.toEnd = true; [[fallthrough]];
    case u'd':
    case u'x':
    case u'c':
    case u's':
    case key::Delete: {
        TakeBlock(shape, true);
        NoteBlockChange(p, shape);
        if (key == u'c' || key == u's' || key == u'C') {
            BeginBlockInsertion(shape, BlockInsertKind::Before);
            return kDone;
        }
        EndBlockAt(TextAtDisplay(port_, shape.left, shape.first));
        return kDone;
    }
    case u'y':
        TakeBlock(shape, false);
        EndBlockAt(topLeft);
        return kDone;
    case u'I':
    case u'A': {
        NoteBlockChange(p, shape);
        const BlockInsertKind kind = key == u'I'   ? BlockInsertKind::Before
                                     : shape.toEnd ? BlockInsertKind::AtLineEnd
                                                   : BlockInsertKind::After;
        BeginBlockInsertion(shape, kind);
        return kDone;
    }
    case u'r':
    case u'~':
    case u'u':
    case u'U':
    case u'>':
    case u'<':
        EditBlockLines(shape, key, p.secondKey, p.count);
        NoteBlockChange(p, shape);
        EndBlockAt(TextAtDisplay(port_, shape.left, shape.first));
        return kDone;
    case u'J': {
        NoteBlockChange(p, shape);
        EndBlockAt(topLeft);
        DoCommand(u'J', static_cast<std::uint32_t>(std::max(2, shape.lines())), false);
        return kDone;
    }
    default:
        // Nothing else works on a block: the key is dropped, the block stays.
        return kDone;
    }
}

void EmulationVI::TakeBlock(const BlockShape& shape, bool cut) {
    BlockText taken;
    taken.valid = true;
    taken.lines.resize(static_cast<std::size_t>(shape.lines()));
    for (std::int32_t line = shape.last; line >= shape.first && !KeyStopped(); --line) {
        const Span span = SpanOn(port_, shape, line);
        std::u16string& text = taken.lines[static_cast<std::size_t>(line - shape.first)];
        if (span.empty()) continue;
        GetTextBetween(port_, span.from, span.to, text);
        if (cut) ReplaceSpan(port_, span, {});
    }
    std::int32_t width = shape.columns();
    for (std::size_t i = 0; i < taken.lines.size(); ++i) {
        if (i > 0) taken.joined += u"\r\n";
        taken.joined += taken.lines[i];
        if (shape.toEnd) width = std::max(width, static_cast<std::int32_t>(taken.lines[i].size()));
    }
    taken.width = width;
    // The clipboard (or the register named) gets the lines, one a line.
    const KeyCode name = session_.vim.vim ? commandRegister_ : KeyCode{0};
    if (name == u'_') return;
    if (NamesClipboard(name)) {
        Platform* platform = session_.platform();
        if (platform && platform->OpenClipboard()) {
            platform->SetClipboardUnicodeText(taken.joined);
            platform->CloseClipboard();
        }
    }
    if (session_.vim.vim && !taken.joined.empty()) StoreTaken(taken.joined, cut, Taking{});
    blockText_ = std::move(taken);
}

void EmulationVI::EditBlockLines(const BlockShape& shape, KeyCode key, KeyCode second, std::uint32_t count) {
    const std::uint32_t times = LimitRepeats(std::max<std::uint32_t>(count, 1), key == u'>' ? u">" : u"<");
    for (std::int32_t line = shape.last; line >= shape.first && !KeyStopped(); --line) {
        const Span span = SpanOn(port_, shape, line);
        if (span.empty()) continue;
        std::u16string text;
        switch (key) {
        case u'r':
            ReplaceSpan(port_, span,
                        std::u16string(static_cast<std::size_t>(span.to.column - span.from.column),
                                       static_cast<char16_t>(second)));
            break;
        case u'~':
            GetTextBetween(port_, span.from, span.to, text);
            ToggleAsciiCase(text);
            if (!HoldsNul(text)) ReplaceSpan(port_, span, text);
            break;
        case u'u':
        case u'U':
            SetCaret(port_, span.from, kTextPosition, false);
            SetCaret(port_, span.to, kTextPosition, true);
            ExecuteCommand(key == u'u' ? cmd::LowerCase : cmd::UpperCase);
            break;
        case u'>':
            // The text from the block's left edge on moves right a TAB a count.
            SetCaret(port_, span.from, kTextPosition, false);
            InsertText(port_, std::u16string(times, u'\t'));
            break;
        case u'<': {
            // A TAB or a run of blanks at the block's left edge goes, a count
            // of them.
            GetTextBetween(port_, span.from, Position{std::max(0, GetLineLength(port_, line)), line}, text);
            std::size_t cut = 0;
            for (std::uint32_t i = 0; i < times && cut < text.size(); ++i) {
                if (text[cut] == u'\t') {
                    ++cut;
                    continue;
                }
                if (text[cut] != u' ') break;
                while (cut < text.size() && text[cut] == u' ')
                    ++cut;
            }
            if (cut == 0) break;
            Span blanks = span;
            blanks.to = Position{span.from.column + static_cast<std::int32_t>(cut), line};
            ReplaceSpan(port_, blanks, {});
            break;
        }
        default: break;
        }
    }
}

void EmulationVI::BeginBlockInsertion(const BlockShape& shape, BlockInsertKind kind) {
    BlockInsert insert;
    insert.kind = kind;
    insert.first = shape.first;
    insert.last = shape.last;
    insert.column = kind == BlockInsertKind::Before ? shape.left : shape.right;
    insert.left = shape.left;
    Position at{0, shape.first};
    if (kind == BlockInsertKind::AtLineEnd) {
        at.column = std::max(0, GetLineLength(port_, shape.first));
        SetCaret(port_, at, kTextPosition, false);
    } else {
        SetCaret(port_, Position{insert.column, shape.first}, kDisplayPosition, false);
        const std::int32_t reached = GetCaret(port_, kDisplayPosition).column;
        // A is after the block: a short line gets blanks up to its edge.
        if (kind == BlockInsertKind::After && reached < insert.column)
            InsertText(port_, std::u16string(static_cast<std::size_t>(insert.column - reached), u' '));
        at = GetCaret(port_, kTextPosition);
    }
    lastVisual_ = VisualSelection{};
    lastVisual_.anchor = block_.anchor;
    lastVisual_.caret = block_.caret;
    lastVisual_.valid = true;
    visualRemembered_ = true;
    SetMode(ModeInsert);
    insert.start = at;
    insert.pending = true;
    blockInsert_ = insert;
}

void EmulationVI::FinishBlockInsertion() {
    const BlockInsert insert = blockInsert_;
    blockInsert_.pending = false;
    const Position end = GetCaret(port_, kTextPosition);
    std::u16string text;
    // Only text typed within the first line goes into the others, as in Vim.
    if (end.line == insert.start.line && end.column > insert.start.column)
        GetTextBetween(port_, insert.start, end, text);
    if (!text.empty() && !HoldsNul(text) && text.find_first_of(u"\r\n") == std::u16string::npos) {
        // Each line's copy counts toward the key's puts, as a put's copies do.
        const std::uint32_t copies =
            TakePutCopies(static_cast<std::uint32_t>(insert.last - insert.first), text.size());
        ProgressScope progress(*this, u"block", copies, u"lines");
        std::uint32_t done = 0;
        for (std::int32_t line = insert.first + static_cast<std::int32_t>(copies); line > insert.first;
             --line) {
            if (KeyStopped()) break;
            if (insert.kind == BlockInsertKind::AtLineEnd) {
                SetCaret(port_, Position{std::max(0, GetLineLength(port_, line)), line}, kTextPosition,
                         false);
                InsertText(port_, text);
            } else {
                SetCaret(port_, Position{insert.column, line}, kDisplayPosition, false);
                const std::int32_t reached = GetCaret(port_, kDisplayPosition).column;
                if (reached >= insert.column)
                    InsertText(port_, text);
                else if (insert.kind == BlockInsertKind::After)
                    InsertText(port_,
                               std::u16string(static_cast<std::size_t>(insert.column - reached), u' ') +
                                   text);
                // I and c leave a line that ends left of the block alone.
            }
            progress.Done(++done);
        }
    }
    // The caret on the block's top left, as in Vim.
    SetCaret(port_, Position{insert.left, insert.first}, kDisplayPosition, false);
}

bool EmulationVI::PutBlock(const std::u16string& text, bool after, std::uint32_t count) {
    if (!blockText_.valid || text != blockText_.joined || blockText_.lines.empty()) return false;
    const Position caret = GetCaret(port_, kTextPosition);
    const std::int32_t length = std::max(0, GetLineLength(port_, caret.line));
    const std::int32_t column =
        after && caret.column < length ? CellsOf(port_, caret).to : DisplayColumnOf(port_, caret);
    const auto rows = static_cast<std::int32_t>(blockText_.lines.size());
    std::size_t units = 0;
    for (const std::u16string& line : blockText_.lines)
        units += static_cast<std::size_t>(
            std::max<std::int32_t>(blockText_.width, static_cast<std::int32_t>(line.size())));
    const std::uint32_t copies = TakePutCopies(std::max<std::uint32_t>(count, 1), units + 1);
    if (copies == 0) return true;
    // Lines past the document's end are added, empty, first.
    const std::int32_t lines = GetLineCount(port_, kTextPosition);
    const std::int32_t missing = caret.line + rows - lines;
    if (missing > 0) {
        const std::int32_t last = lines - 1;
        SetCaret(port_, Position{std::max(0, GetLineLength(port_, last)), last}, kTextPosition, false);
        std::u16string breaks;
        for (std::int32_t i = 0; i < missing; ++i)
            breaks += u"\r\n";
        InsertText(port_, breaks);
    }
    Position top = caret;
    for (std::int32_t i = rows - 1; i >= 0 && !KeyStopped(); --i) {
        const std::int32_t line = caret.line + i;
        SetCaret(port_, Position{column, line}, kDisplayPosition, false);
        const std::int32_t reached = GetCaret(port_, kDisplayPosition).column;
        const Position at = GetCaret(port_, kTextPosition);
        const bool textFollows = at.column < GetLineLength(port_, line);
        std::u16string put;
        if (reached < column) put.assign(static_cast<std::size_t>(column - reached), u' ');
        const std::u16string& piece = blockText_.lines[static_cast<std::size_t>(i)];
        for (std::uint32_t copy = 0; copy < copies; ++copy) {
            put += piece;
            // Blanks keep the columns after it straight, unless nothing follows.
            if (copy + 1 < copies || textFollows) {
                const auto width = static_cast<std::int32_t>(piece.size());
                if (width < blockText_.width)
                    put.append(static_cast<std::size_t>(blockText_.width - width), u' ');
            }
        }
        if (!put.empty()) {
            SetCaret(port_, at, kTextPosition, false);
            InsertText(port_, put);
        }
        if (i == 0) top = Position{at.column + (reached < column ? column - reached : 0), line};
    }
    SetCaret(port_, top, kTextPosition, false);
    return true;
}

void EmulationVI::RestartBlock(const ChangeRecord& record) {
    const Position caret = GetCaret(port_, kTextPosition);
    const std::int32_t lines = GetLineCount(port_, kTextPosition);
    const std::int32_t last = static_cast<std::int32_t>(
        std::min<std::int64_t>(std::int64_t{caret.line} + record.blockLines - 1, lines - 1));
    const std::int32_t left = DisplayColumnOf(port_, caret);
    SetMode(ModeVisual);
    block_ = VisualBlock{};
    block_.active = true;
    block_.anchor = caret;
    block_.caret = TextAtDisplay(port_, left, last);
    block_.toEnd = record.blockToEnd;
    block_.fixedLeft = left;
    block_.width = std::max(1, record.blockColumns);
}

} // namespace zandrel
