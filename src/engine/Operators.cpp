// The two-key commands: the operators d, c, y, < and > with a motion key or
// doubled, f/F/t/T with the character to find, r with its replacement, the g
// and z families and ZZ.
//
// An operator works by selecting: the motion handler extends the host's
// selection from the caret (or whole lines are selected), the host cuts,
// copies or indents it, the selection is cancelled and caret and view go back
// where they were.
#include <algorithm>

#include "engine/EmulationVI.h"

namespace zandrel {

using namespace host;

namespace {

bool IsOperator(KeyCode k) { return k == u'd' || k == u'c' || k == u'y' || k == u'<' || k == u'>'; }

// The line-break characters at the end of a line's text as ReadLineText
// gives it (with its terminating zero).
std::u16string LineBreakOf(std::u16string text) {
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    std::size_t start = text.size();
    while (start > 0 && (text[start - 1] == u'\r' || text[start - 1] == u'\n')) --start;
    return text.substr(start);
}

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

int EmulationVI::DoOperator(KeyCode key1, KeyCode key2, std::uint32_t count, bool hasSelection) {
    const HostWindow hw = hostWindow_;

    if (IsOperator(key1)) {
        const Position caret = GetCaret(hw, kTextPosition);
        RefreshDesiredColumn(caret);
        std::int32_t column = caret.column;
        const std::int32_t line = caret.line;
        const Position scroll = GetScrollPosition(hw);

        const bool doubled = key2 == key1;
        const bool lineMotion = key2 == key::Enter || key2 == u'j' || key2 == u'k';
        if (doubled) {
            ExecuteCommand(cmd::SelectLine);
            ExtendLinesDown(count > 0 ? count - 1 : 0);
        } else {
            if (lineMotion) ExecuteCommand(cmd::SelectLine);
            if (DoMotion(key2, count, true) == kNotHandled) return kNotHandled;
        }

        switch (key1) {
        case u'd': ExecuteCommand(cmd::Cut); break;
        case u'y': ExecuteCommand(cmd::Copy); break;
        case u'>':
            ExecuteCommand(cmd::Indent);
            column = caret.column + 1;
            break;
        case u'<':
            ExecuteCommand(cmd::Unindent);
            if (caret.column > 0) column = caret.column - 1;
            break;
        case u'c': {
            // Whole lines give way to one empty line that takes the typed
            // text, so it does not run into the line after them.
            std::u16string lineBreak;
            const Position start = GetSelectionStart(hw);
            if (doubled || lineMotion) {
                const Position end = GetSelectionEnd(hw);
                if (end.line > start.line && end.column == 0) {
                    std::u16string text;
                    if (ReadLineText(hw, end.line - 1, text) > 0) lineBreak = LineBreakOf(text);
                }
            }
            ExecuteCommand(cmd::Cut);
            if (!lineBreak.empty()) {
                InsertText(hw, lineBreak);
                MoveCaretTo(hw, 0, start.line, false);
            }
            SetMode(ModeInsert);
            ExecuteCommand(cmd::CancelSelection);
            // The caret stays where the cut left it: that is where the
            // insertion starts, whichever way the motion went.
            SetScrollPosition(hw, scroll);
            return kDoneRecorded;
        }
        default: break;
        }
        ExecuteCommand(cmd::CancelSelection);
        MoveCaretTo(hw, column, line, false);
        SetScrollPosition(hw, scroll);
        return key1 == u'y' ? kDone : kDoneRecorded;
    }

    switch (key1) {
    case u'f':
    case u'F':
    case u't':
    case u'T': return FindCharacter(key1, key2, count, hasSelection);

    case u'r': {
        // r: every character of the selection, or of up to count characters
        // from the caret, becomes key2; line breaks inside a selection stay.
        if (!hasSelection) SelectForward(count);
        std::u16string text;
        if (GetSelectedText(hw, text) == 0) return kDoneRecorded;
        ExecuteCommand(cmd::Delete);
        for (char16_t& c : text)
            if (c != u'\r' && c != u'\n') c = static_cast<char16_t>(key2);
        InsertText(hw, text);
        return kDoneRecorded;
    }

    case u'g': {
        struct GRow {
            KeyCode key;
            std::uint32_t command; // 0: handled below
            int result;
        };
        static const GRow kG[] = {
            {u'g', cmd::DocumentStart, kMotionDone}, {u'e', 0, kMotionDone},
            {u'E', 0, kMotionDone},                  {u'i', 0, kDoneRecorded},
            {u'I', cmd::LineStart, kDoneRecorded},   {u'u', cmd::LowerCase, kDoneRecorded},
            {u'U', cmd::UpperCase, kDoneRecorded},   {u'c', cmd::CommentLines, kDoneRecorded},
            {u'C', cmd::UncommentLines, kDoneRecorded},
        };
        const auto row = std::find_if(std::begin(kG), std::end(kG), [&](const GRow& r) { return r.key == key2; });
        if (row == std::end(kG)) return kNotHandled;
        if (row->command != 0) ExecuteCommand(row->command);
        if (key2 == u'e' || key2 == u'E') {
            // A run that finds no word end has reached the document's start;
            // the ones after it would find none either.
            for (std::uint32_t i = 0; i < count; ++i)
                if (!MoveByWord(hasSelection, false, key2 == u'E', true)) break;
        } else if (key2 == u'i') {
            MoveCaretTo(hw, insertionEnd_.column, insertionEnd_.line, false);
        }
        if (key2 == u'i' || key2 == u'I') SetMode(ModeInsert);
        return row->result;
    }

    case u'z': {
        const Position scrollNow = GetScrollPosition(hw);
        const Position caret = GetCaret(hw, kTextPosition);
        const Position page = GetPageSize(hw);
        std::int64_t top;
        switch (key2) {
        case key::Enter:
        case u't': top = caret.line; break;
        case u'.':
        case u'z': top = std::int64_t{caret.line} - page.line / 2; break;
        case u'-':
        case u'b': top = std::int64_t{caret.line} - page.line; break;
        default: return kNotHandled;
        }
        Position scroll = scrollNow;
        scroll.line = ClampToInt32(std::max<std::int64_t>(top, 0));
        SetScrollPosition(hw, scroll);
        return kMotionDone;
    }

    case u'Z':
        if (key2 != u'Z') return kNotHandled;
        // The host may close the window, and with it this engine's frame,
        // inside the command; the port then sends nothing more.
        if (hostWindow_) hostWindow_->ExecuteClosingCommand(cmd::SaveAndClose);
        return kDoneRecorded;

    default: return kNotHandled;
    }
}

int EmulationVI::FindCharacter(KeyCode key, KeyCode ch, std::uint32_t count, bool extend) {
    lastFindKey_ = key;
    lastFindChar_ = ch;
    lastFindCount_ = static_cast<std::int32_t>(count);
    const bool backward = key == u'F' || key == u'T';
    const bool before = key == u't' || key == u'T';

    const Position caret = GetCaret(hostWindow_, kTextPosition);
    RefreshDesiredColumn(caret);
    // The line as ReadLineText reads it, into the buffer the word motion
    // keeps, so a long line is not cleared and allocated for every key.
    std::uint32_t units = 0;
    const char16_t* text = wordLines_.Text(hostWindow_, caret.line, units);
    const std::int64_t step = backward ? -1 : 1;
    const auto length = static_cast<std::int64_t>(units);
    for (std::int64_t i = std::int64_t{caret.column} + step; i >= 0 && i < length; i += step) {
        if (text[static_cast<std::size_t>(i)] != ch) continue;
        if (before) i -= step;
        MoveCaretTo(hostWindow_, static_cast<std::int32_t>(i), caret.line, extend);
        break;
    }
    return kDone;
}

} // namespace zandrel
