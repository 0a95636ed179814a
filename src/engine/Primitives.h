// Caret and text primitives: each sends a short, fixed sequence of host
// messages to one host window. Nothing here caches the document.
//
// Vocabulary: a text position is (column, line) with column the index of a
// character in its line's text, both from 0; a column equal to the line's
// length is the line's end, where its line break is. A display position is
// the host's display layout (tabs expanded). "End" is exclusive.
#pragma once

#include <cstdint>
#include <string>

#include "engine/HostPort.h"
#include "host/HostMessages.h"

namespace zandrel {

using host::Position;

// The remembered column, shared by every engine of the process.
struct RememberedColumn {
    std::int32_t desiredColumn = 0;
    Position lastMovePosition{0, 0};
};
RememberedColumn& Remembered();

Position GetCaret(HostWindow hwnd, std::uint32_t kind);
Position GetSelectionStart(HostWindow hwnd);
Position GetSelectionEnd(HostWindow hwnd);
std::int32_t GetLineCount(HostWindow hwnd, std::uint32_t kind);
Position GetScrollPosition(HostWindow hwnd);
Position GetPageSize(HostWindow hwnd);
void SetScrollPosition(HostWindow hwnd, const Position& p);
// Length of the line's text without its break (HM_GET_LINE flags 1, result - 1);
// -1 when there is no such line.
std::int32_t GetLineLength(HostWindow hwnd, std::int32_t line);

void SetCaret(HostWindow hwnd, const Position& p, std::uint32_t kind, bool extend);
Position MoveCaretTo(HostWindow hwnd, std::int32_t column, std::int32_t line, bool extend);
Position MoveCaretBy(HostWindow hwnd, std::int32_t columnDelta, std::int32_t lineDelta, bool extend,
                     std::uint32_t kind);
void RefreshDesiredColumn(const Position& caret);
bool IsCaretAtLineEnd(HostWindow hwnd);
// The line's text with its break and a terminating zero unit; returns the
// unit count (0 and `text` untouched when there is no such line).
std::uint32_t ReadLineText(HostWindow hwnd, std::int32_t line, std::u16string& text);
char16_t GetCharAt(HostWindow hwnd, const Position& p);
std::uint32_t GetTextBetween(HostWindow hwnd, const Position& from, const Position& to,
                             std::u16string& text);
std::uint32_t GetSelectedText(HostWindow hwnd, std::u16string& text);
bool HasSelection(HostWindow hwnd);
void InsertText(HostWindow hwnd, const std::u16string& text);
std::uint32_t CountTrailingLineFeeds(const std::u16string& text);
// The clipboard must already be open; closes it in every case.
bool ReadClipboardText(std::u16string& text);

} // namespace zandrel
