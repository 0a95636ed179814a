// INSERT and REPLACE mode. The host does the typing; the engine steps in only
// for the special keys of the table below, and records what happens so that
// '.' can repeat the insertion: the typed text is read back from the
// document (CaptureInsertedText) and appended, with the code of every special
// key, to the text of the last change record.
#include <algorithm>
#include <bitset>
#include <vector>

#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "notation/KeyDoc.h"

namespace zandrel {

using namespace host;

namespace {

enum class Action {
    Command,     // the key stands for one host command
    Unindent,    // Ctrl+D
    Indent,      // Ctrl+T
    DeleteTyped, // Ctrl+U
    LeaveMode,   // Insert
};

struct InsertKeyRow {
    KeyCode code;
    Action action;
    std::uint32_t command;
    KeyDoc doc; // what the key reference says of the key
};

// clang-format off
constexpr InsertKeyRow kInsertKeys[] = {
    {key::CtrlA, Action::Command, cmd::SelectAll,
     {"select the whole document (under set vim: type the text of the last insertion again)"}},
    {key::CtrlD, Action::Unindent, 0, {"remove a tab from the start of the line"}},
    {key::CtrlT, Action::Indent, 0, {"add a tab at the start of the line"}},
    {key::CtrlU, Action::DeleteTyped, 0,
     {"delete what was typed since the insertion started (under set vim: at the insertion's start, the line "
      "before the caret but its indent)"}},
    {key::CtrlW, Action::Command, cmd::DeleteWordLeft,
     {"delete the word before the caret (under set vim: stopping once where the insertion began)"}},
    {key::Backspace, Action::Command, cmd::Backspace,
     {"delete the character before the caret (under set vim, Ctrl+H too; in REPLACE: give back the character typed over)"}},
    {key::WithShift(key::Backspace), Action::Command, cmd::Backspace,
     {"delete the character before the caret"}},
    {key::WithCtrl(key::Backspace), Action::Command, cmd::DeleteWordLeft,
     {"delete the word before the caret"}},
    {key::WithShift(key::WithCtrl(key::Backspace)), Action::Command, cmd::DeleteWordRight,
     {"delete the word after the caret"}},
    {key::Tab, Action::Command, cmd::Indent, {"the editor's Tab (indent)"}},
    {key::WithShift(key::Tab), Action::Command, cmd::Unindent, {"the editor's Shift+Tab (unindent)"}},
    {key::End, Action::Command, cmd::LineEnd, {"to the end of the line"}},
    {key::WithShift(key::End), Action::Command, cmd::ExtendLineEnd, {"select to the end of the line"}},
    {key::Home, Action::Command, cmd::LineStart, {"to the start of the line"}},
    {key::WithShift(key::Home), Action::Command, cmd::ExtendLineStart, {"select to the start of the line"}},
    {key::Left, Action::Command, cmd::Left, {"one character left"}},
    {key::WithShift(key::Left), Action::Command, cmd::ExtendLeft, {"select one character left"}},
    {key::WithCtrl(key::Left), Action::Command, cmd::WordLeft, {"one word left"}},
    {key::WithShift(key::WithCtrl(key::Left)), Action::Command, cmd::ExtendWordLeft,
     {"select one word left"}},
    {key::Up, Action::Command, cmd::Up, {"one line up"}},
    {key::WithShift(key::Up), Action::Command, cmd::ExtendUp, {"select one line up"}},
    {key::Right, Action::Command, cmd::Right, {"one character right"}},
    {key::WithShift(key::Right), Action::Command, cmd::ExtendRight, {"select one character right"}},
    {key::WithCtrl(key::Right), Action::Command, cmd::WordRight, {"one word right"}},
    {key::WithShift(key::WithCtrl(key::Right)), Action::Command, cmd::ExtendWordRight,
     {"select one word right"}},
    {key::Down, Action::Command, cmd::Down, {"one line down"}},
    {key::WithShift(key::Down), Action::Command, cmd::ExtendDown, {"select one line down"}},
    {key::Insert, Action::LeaveMode, 0, {"back to NORMAL mode"}},
    {key::Delete, Action::Command, cmd::Delete, {"delete the character under the caret"}},
    {key::WithShift(key::Delete), Action::Command, cmd::Delete, {"delete the character under the caret"}},
    {key::WithCtrl(key::Delete), Action::Command, cmd::DeleteWordRight, {"delete the word after the caret"}},
    {key::WithShift(key::WithCtrl(key::Delete)), Action::Command, cmd::DeleteWordLeft,
     {"delete the word before the caret"}},
};
// clang-format on

// One host command of a special key's list, `times` times in a row.
struct ListEntry {
    std::uint32_t command;
    std::uint32_t times;
};

// Right or left inside the line (4156, 4157, extended 4172, 4173), `times`
// steps at once. The host keeps the caret inside the line, so the caret ends
// where `times` single steps would end, and the remembered column is the one
// the last single step would leave.
void MoveInLine(HostPort& port, RememberedColumn& r, std::int32_t direction, std::uint32_t times,
                bool extend) {
    const Position caret = GetCaret(port, kTextPosition);
    const std::int64_t target =
        std::clamp<std::int64_t>(std::int64_t{caret.column} + std::int64_t{direction} * times, 0, INT32_MAX);
    r.desiredColumn = static_cast<std::int32_t>(target);
    SetCaret(port, Position{r.desiredColumn, caret.line}, kTextPosition, extend);
    const Position moved = GetCaret(port, kTextPosition);
    if (direction > 0 && moved.column < target && moved.line == caret.line && moved.column < INT32_MAX)
        r.desiredColumn = moved.column + 1; // the steps that met the line's end each asked one further
    if (extend) port.AfterExtend();
    r.lastMovePosition = moved;
}

// Up or down one display line (4160, 4161), keeping the remembered column.
void MoveVertically(HostPort& port, RememberedColumn& r, std::int32_t direction) {
    const Position caret = GetCaret(port, kDisplayPosition);
    if (caret != r.lastMovePosition) r.desiredColumn = std::max(caret.column, 0);
    const auto lines = static_cast<std::uint32_t>(GetLineCount(port, kDisplayPosition));
    const std::int64_t target = std::int64_t{caret.line} + direction;
    if (target < 0 || static_cast<std::uint64_t>(target) >= lines) return;
    SetCaret(port, Position{r.desiredColumn, static_cast<std::int32_t>(target)}, kDisplayPosition, false);
    r.lastMovePosition = GetCaret(port, kDisplayPosition);
}

// Carries out a special key's list: the eight caret moves the engine makes
// itself, every other command through the host.
void PerformList(HostPort& port, RememberedColumn& column, const std::vector<ListEntry>& list) {
    for (const ListEntry& e : list) {
        switch (e.command) {
        case cmd::Right: MoveInLine(port, column, +1, e.times, false); break;
        case cmd::Left: MoveInLine(port, column, -1, e.times, false); break;
        case cmd::ExtendRight: MoveInLine(port, column, +1, e.times, true); break;
        case cmd::ExtendLeft: MoveInLine(port, column, -1, e.times, true); break;
        case cmd::Down:
        case cmd::Up:
            for (std::uint32_t i = 0; i < e.times && !KeyMustEnd(port); ++i)
                MoveVertically(port, column, e.command == cmd::Down ? +1 : -1);
            break;
        case cmd::ExtendDown:
        case cmd::ExtendUp:
            for (std::uint32_t i = 0; i < e.times && !KeyMustEnd(port); ++i)
                MoveCaretBy(port, column, 0, e.command == cmd::ExtendDown ? +1 : -1, true, kDisplayPosition);
            break;
        default:
            for (std::uint32_t i = 0; i < e.times && !KeyMustEnd(port); ++i)
                port.ExecuteCommand(e.command);
            break;
        }
    }
}

// Every character from space up to the first non-character key code types
// itself: no row has such a code, so typed text is told apart at once.
constexpr KeyCode kTypedFirst = 0x20;
constexpr KeyCode kTypedEnd = 0x0800;

constexpr bool NoRowForTypedText() {
    for (const InsertKeyRow& r : kInsertKeys)
        if (r.code >= kTypedFirst && r.code < kTypedEnd) return false;
    return true;
}
static_assert(NoRowForTypedText(), "typed characters are no special keys of INSERT mode");

// A key the host acts on rather than types (Ctrl+Up, F3, ...): a virtual
// key whose row in the key table is not a character's.
bool TypesNothing(KeyCode code) {
    const unsigned vk = code >> 8;
    return vk != 0 && (code & 0xFC) == 0 && StoredKeyTable()[vk].plain == static_cast<KeyCode>(code & 0xFF00);
}

const InsertKeyRow* FindInsertKey(KeyCode code) {
    if (code >= kTypedFirst && code < kTypedEnd) return nullptr;
    // Which codes have a row, known at once: a replayed insertion asks for
    // every unit of its text, most of them no key of the table.
    static const std::bitset<0x10000> kHasRow = [] {
        std::bitset<0x10000> codes;
        for (const InsertKeyRow& r : kInsertKeys)
            codes.set(r.code);
        return codes;
    }();
    if (!kHasRow.test(code)) return nullptr;
    const auto row = std::find_if(std::begin(kInsertKeys), std::end(kInsertKeys),
                                  [code](const InsertKeyRow& r) { return r.code == code; });
    return row == std::end(kInsertKeys) ? nullptr : row;
}

} // namespace

bool EmulationVI::IsInsertModeKey(KeyCode code) {
    return FindInsertKey(code) != nullptr;
}

void DescribeInsertKeys(DocRows& out) {
    for (const InsertKeyRow& row : kInsertKeys) {
        // The key is recorded with the typed text, and so repeated with it,
        // unless it takes back what was typed or ends the insertion.
        const bool recorded = row.action != Action::DeleteTyped && row.action != Action::LeaveMode;
        out.push_back(KeyRow("insert-mode", row.code, kInInsert | kInReplace, row.doc, recorded));
    }
}

namespace {

// The keys of INSERT and REPLACE mode that set vim gives Vim's meaning, in
// front of the table above (which keeps the classic ones).
enum class VimInsertAction {
    Register,   // Ctrl+R {register}: type the register's text
    OneCommand, // Ctrl+O {command}: one NORMAL command, then back
    Below,      // Ctrl+E: type the character below the caret
    Above,      // Ctrl+Y: the character above
    LastText,   // Ctrl+A: type the last insertion again
    Backspace,  // Ctrl+H
    DeleteWord, // Ctrl+W, stopping once at the insertion's start
    DeleteLine, // Ctrl+U, the same
};

struct VimInsertKeyRow {
    KeyCode code;
    VimInsertAction action;
    KeyDoc doc;
};

constexpr VimInsertKeyRow kVimInsertKeys[] = {
    {key::CtrlR,
     VimInsertAction::Register,
     {"under set vim: type the text of the register named next (\"ayy, then i<C-r>a)"}},
    {key::CtrlO,
     VimInsertAction::OneCommand,
     {"under set vim: run one NORMAL command, then go on inserting"}},
    {key::CtrlE, VimInsertAction::Below, {"under set vim: type the character below the caret"}},
    {key::CtrlY, VimInsertAction::Above, {"under set vim: type the character above the caret"}},
    {key::CtrlA, VimInsertAction::LastText, {"under set vim: type the text of the last insertion again"}},
    {key::BackspaceCharacter,
     VimInsertAction::Backspace,
     {"under set vim: delete the character before the caret"}},
    {key::CtrlW,
     VimInsertAction::DeleteWord,
     {"under set vim: delete the word before the caret, stopping once where the insertion began"}},
    {key::CtrlU,
     VimInsertAction::DeleteLine,
     {"under set vim: delete what was typed on the line, or (at the insertion's start) the line before the "
      "caret"}},
};

const VimInsertKeyRow* FindVimInsertKey(KeyCode code) {
    for (const VimInsertKeyRow& row : kVimInsertKeys)
        if (row.code == code) return &row;
    return nullptr;
}

bool IsWordUnit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c >= 0x80;
}

} // namespace

void DescribeVimInsertKeys(DocRows& out) {
    // The keys the classic table has too say both meanings in its rows.
    for (const VimInsertKeyRow& row : kVimInsertKeys)
        if (!FindInsertKey(row.code) && row.code != key::BackspaceCharacter)
            out.push_back(KeyRow("insert-mode", row.code, kInInsert | kInReplace, row.doc, true));
}

bool EmulationVI::VimInsertModeKey(KeyCode code) {
    if (insertRegisterPending_) {
        // The key after Ctrl+R names the register; its text is typed as if
        // typed by hand, so '.' repeats it.
        insertRegisterPending_ = false;
        if (code == key::Escape) return false;
        std::u16string text;
        bool linewise = false;
        const KeyCode outer = commandRegister_;
        commandRegister_ = code;
        const bool read = NamesARegister(code) && TextToPut(text, linewise);
        commandRegister_ = outer;
        if (read && !text.empty()) InsertText(port_, text);
        return true;
    }
    const VimInsertKeyRow* row = FindVimInsertKey(code);
    if (!row) return false;
    const Position caret = GetCaret(port_, kTextPosition);
    switch (row->action) {
    case VimInsertAction::Register: insertRegisterPending_ = true; return true;
    case VimInsertAction::OneCommand:
        // NORMAL mode for one command, the caret where it is; the command's
        // end puts INSERT mode back (HandleKey).
        CaptureInsertedText();
        oneCommandThenInsert_ = true;
        SetMode(ModeNormal);
        return true;
    case VimInsertAction::Below:
    case VimInsertAction::Above: {
        const std::int32_t line = caret.line + (row->action == VimInsertAction::Below ? 1 : -1);
        if (line < 0 || line >= GetLineCount(port_, kTextPosition)) return true;
        const char16_t c = GetCharAt(port_, Position{caret.column, line});
        if (c != 0 && c != u'\r' && c != u'\n') InsertText(port_, std::u16string(1, c));
        return true;
    }
    case VimInsertAction::LastText:
        if (!session_.registers.inserted.empty()) InsertText(port_, session_.registers.inserted);
        return true;
    case VimInsertAction::Backspace: ExecuteCommand(cmd::Backspace); return true;
    case VimInsertAction::DeleteWord:
    case VimInsertAction::DeleteLine: {
        // Back to the insertion's start when typed text lies before the
        // caret on its line; from the start itself, on as far as Vim goes.
        std::u16string text;
        ReadLineText(port_, caret.line, text);
        const std::int32_t length =
            std::min<std::int32_t>(caret.column, static_cast<std::int32_t>(text.size()));
        const bool typedBefore = insertionBegan_.line == caret.line && insertionBegan_.column < caret.column;
        const std::int32_t floor = typedBefore ? insertionBegan_.column : 0;
        std::int32_t from = length;
        if (row->action == VimInsertAction::DeleteLine) {
            from = floor;
        } else {
            while (from > floor && (text[from - 1] == u' ' || text[from - 1] == u'\t'))
                --from;
            if (from > floor) {
                const bool word = IsWordUnit(text[from - 1]);
                while (from > floor && text[from - 1] != u' ' && text[from - 1] != u'\t' &&
                       IsWordUnit(text[from - 1]) == word)
                    --from;
            }
        }
        // Recorded with the typed text, so that '.' deletes as it did.
        CaptureInsertedText();
        if (!changeList_.empty() && recordsTyping_)
            changeList_.back().text.push_back(static_cast<char16_t>(code));
        if (from >= caret.column) {
            // At the line's start: the line break before it goes, as Vim's
            // backspace over the end of a line.
            if (caret.column == 0 && caret.line > 0) ExecuteCommand(cmd::Backspace);
        } else {
            SetCaret(port_, Position{from, caret.line}, kTextPosition, true);
            ExecuteCommand(cmd::Delete);
        }
        AnchorInsertion();
        // Past where the insertion began: the next one goes on from here.
        if (insertionBegan_.line != caret.line || insertionBegan_.column > from)
            insertionBegan_ = insertionStart_;
        return true;
    }
    }
    return false;
}

bool EmulationVI::InsertModeKey(KeyCode code) {
    if (mode_ == ModeReplace && session_.vim.vim) {
        if (code == key::Backspace || code == key::BackspaceCharacter) {
            TakeBackReplaced();
            return true;
        }
        // A key that moves or deletes starts afresh: <BS> gives back only
        // what was typed after it.
        if (IsInsertModeKey(code))
            replaced_.clear();
        else if (!insertRegisterPending_ && !FindVimInsertKey(code))
            NoteReplacing(code);
    }
    if (session_.vim.vim && (insertRegisterPending_ || FindVimInsertKey(code)) && VimInsertModeKey(code))
        return true;
    const InsertKeyRow* row = FindInsertKey(code);
    if (!row) return false;

    std::vector<ListEntry> list;
    switch (row->action) {
    case Action::Command: list.push_back(ListEntry{row->command, 1}); break;

    case Action::Unindent:
    case Action::Indent: {
        // By one TAB at the start of the caret's line, from anywhere in the
        // line; the caret stays on the character it stood on.
        const bool indent = row->action == Action::Indent;
        CaptureInsertedText();
        const Position caret = MoveCaretBy(port_, column_, 0, 0, false, kTextPosition);
        // Only the line's first unit is looked at: a long line is not copied
        // for it (a replayed Ctrl+D on a line grown long would copy it each time).
        if (!indent && wordLines_.CharAt(port_, Position{0, caret.line}) != u'\t') return true;
        MoveCaretTo(port_, 0, caret.line, false);
        if (indent)
            InsertText(port_, u"\t");
        else
            list.push_back(ListEntry{cmd::Delete, 1});
        const std::uint32_t steps = indent ? static_cast<std::uint32_t>(std::max(caret.column, 0))
                                           : static_cast<std::uint32_t>(std::max(caret.column - 1, 0));
        if (steps > 0) list.push_back(ListEntry{cmd::Right, steps});
        // Ctrl+T at column 0: the TAB stays typed, and is captured later as
        // typed text; the host gets the key too.
        if (list.empty()) return false;
        break;
    }

    case Action::DeleteTyped: {
        // Only what was typed since the insertion start goes: with the caret
        // before that start (moved there without the engine re-anchoring)
        // the range would hold text that was never typed here.
        const Position caret = GetCaret(port_, kTextPosition);
        const bool after = caret.line > insertionStart_.line ||
                           (caret.line == insertionStart_.line && caret.column > insertionStart_.column);
        if (after) {
            SetCaret(port_, insertionStart_, kTextPosition, true);
            ExecuteCommand(cmd::Delete);
        }
        return true;
    }

    case Action::LeaveMode:
        if (mode_ != ModeNormal) SetMode(ModeNormal);
        return true;
    }

    CaptureInsertedText();
    if (!changeList_.empty() && recordsTyping_)
        changeList_.back().text.push_back(static_cast<char16_t>(code));
    // Typing on after an arrow key typed here is a change of its own, as in Vim.
    if (row->action == Action::Command && code == typedKey_ && typeahead_.replayedKeys() == 0 &&
        row->command != cmd::SelectAll && !MakesUndoStep(HM_EXEC_COMMAND, row->command))
        SplitChange();
    PerformList(port_, column_, list);
    AnchorInsertion();
    return true;
}

void EmulationVI::NoteReplacing(KeyCode unit) {
    const bool lineBreak = unit == key::Enter || unit == u'\n';
    // Only what the host types: a character, not a key that types nothing.
    if (!lineBreak && (unit < 0x20 || unit == 0x7F || TypesNothing(unit))) return;
    const Position caret = GetCaret(port_, kTextPosition);
    if (lineBreak) {
        replaced_.push_back(ReplacedUnit{kLineBreak, Position{0, caret.line + 1}});
        return;
    }
    const std::int32_t length = wordLines_.Length(port_, caret.line);
    const char16_t original =
        caret.column >= 0 && caret.column < length ? wordLines_.CharAt(port_, caret) : kAppended;
    replaced_.push_back(ReplacedUnit{original, Position{caret.column + 1, caret.line}});
}

void EmulationVI::TakeBackReplaced() {
    // Recorded as the key of the table, so that '.' replays it as a special key.
    CaptureInsertedText();
    if (!changeList_.empty() && recordsTyping_) changeList_.back().text.push_back(key::Backspace);
    const Position caret = GetCaret(port_, kTextPosition);
    const char16_t last = replaced_.empty() ? kAppended : replaced_.back().original;
    // The caret where the last unit typed left it (after a line break, on
    // the new line, perhaps after indentation the host gave it).
    const bool inStep = !replaced_.empty() && (last == kLineBreak ? caret.line == replaced_.back().after.line
                                                                  : caret == replaced_.back().after);
    if (!inStep || (caret.column == 0 && last != kLineBreak)) {
        // Before where REPLACE began: a step left, nothing deleted.
        replaced_.clear();
        if (caret.column > 0) MoveCaretTo(port_, caret.column - 1, caret.line, false);
    } else if (last == kLineBreak) {
        replaced_.pop_back();
        // The line break typed (and any indentation the host gave the new
        // line) goes: the lines are one again.
        if (caret.line > 0) {
            const Position end{std::max(GetLineLength(port_, caret.line - 1), 0), caret.line - 1};
            SetCaret(port_, end, kTextPosition, false);
            SetCaret(port_, caret, kTextPosition, true);
            ExecuteCommand(cmd::Delete);
        }
    } else {
        replaced_.pop_back();
        const Position before{caret.column - 1, caret.line};
        SetCaret(port_, before, kTextPosition, false);
        SetCaret(port_, caret, kTextPosition, true);
        if (last == kAppended) {
            ExecuteCommand(cmd::Delete);
        } else {
            InsertText(port_, std::u16string(1, last));
            MoveCaretTo(port_, before.column, before.line, false);
        }
    }
    column_.Refresh(GetCaret(port_, kTextPosition));
    AnchorInsertion();
}

void EmulationVI::CaptureInsertedText() {
    if (recordsTyping_) {
        const Position point = GetSelectionStart(port_);
        const bool before = point.line < insertionStart_.line ||
                            (point.line == insertionStart_.line && point.column < insertionStart_.column);
        if (!changeList_.empty() && !before)
            GetTextBetween(port_, insertionStart_, point, changeList_.back().text, typedLine_);
    }
    AnchorInsertion();
}

void EmulationVI::AnchorInsertion() {
    insertionStart_ = GetSelectionStart(port_);
}

} // namespace zandrel
