/*
 * Carries the reads and edits of a history list to a Win32 combo box as window messages, so the
 * control itself holds the items and no copy is kept here. Text, SetText, Count, Reset and
 * SelectText do nothing, or return empty, while there is no window; the calls on single items send
 * without that check.
 */
#include "history/ComboBox.h"

#include <algorithm>

#include "win32/Handles.h"

namespace zandrel::history {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the plug-in's text is UTF-16");

constexpr int kDropDownMargin = 24;
constexpr int kDropDownMaxWidth = 600;

LPARAM Text16(const std::u16string& text) {
    return reinterpret_cast<LPARAM>(text.c_str());
}

} // namespace

std::wstring WindowText(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return std::wstring();
    // One unit more for the terminating null: 3 characters need a buffer of 4, cut back to 3
    // below.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // The reported length can exceed the real one, so the count copied decides the size.
    text.resize(got > 0 && static_cast<std::size_t>(got) < text.size() ? static_cast<std::size_t>(got) : 0);
    return text;
}

std::u16string ComboBox::Text() {
    return box_ ? ToU16(WindowText(box_)) : std::u16string();
}

void ComboBox::SetText(const std::u16string& text) {
    if (box_) SetWindowTextW(box_, reinterpret_cast<const wchar_t*>(text.c_str()));
}

std::size_t ComboBox::Count() {
    const LRESULT count = box_ ? SendMessageW(box_, CB_GETCOUNT, 0, 0) : 0;
    // CB_ERR is negative; it counts as an empty list instead of wrapping to a huge size.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::u16string ComboBox::Item(std::size_t index) {
    const LRESULT length = SendMessageW(box_, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0) return std::u16string();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(box_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 && got <= length ? static_cast<std::size_t>(got) : 0);
    return ToU16(text);
}

void ComboBox::Insert(std::size_t index, const std::u16string& text) {
    SendMessageW(box_, CB_INSERTSTRING, index, Text16(text));
}

void ComboBox::Append(const std::u16string& text) {
    // Lands at the end only in a box without CBS_SORT; CB_INSERTSTRING never sorts.
    SendMessageW(box_, CB_ADDSTRING, 0, Text16(text));
}

void ComboBox::Remove(std::size_t index) {
    SendMessageW(box_, CB_DELETESTRING, index, 0);
}

void ComboBox::Reset(std::size_t units) {
    if (!box_) return;
    SendMessageW(box_, CB_SETEXTENDEDUI, TRUE, 0);
    SendMessageW(box_, CB_LIMITTEXT, units, 0);
    // This clears the edit field too, not just the list.
    SendMessageW(box_, CB_RESETCONTENT, 0, 0);
}

void ComboBox::FitListTo(const std::vector<std::u16string>& items) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(box_, WM_GETFONT, 0, 0));
    const win32::WindowDC dc(box_);
    if (!dc.get()) return;
    // A fresh device context has the system font, which would measure the wrong widths.
    const win32::SelectedFont selected(dc.get(), font);
    LONG widest = 0;
    for (const std::u16string& item : items) {
        SIZE size{0, 0};
        if (GetTextExtentPoint32W(dc.get(), reinterpret_cast<const wchar_t*>(item.c_str()),
                                  static_cast<int>(item.size()), &size))
            widest = std::max(widest, size.cx);
    }
    // A widest entry of 100 pixels gives 124; one of 590 is capped at 600.
    const LONG width = std::min<LONG>(widest + kDropDownMargin, kDropDownMaxWidth);
    SendMessageW(box_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void ComboBox::SelectText(bool whole) {
    // An end of -1 selects everything; a start of -1 removes the selection.
    if (box_) SendMessageW(box_, CB_SETEDITSEL, 0, whole ? MAKELPARAM(0, -1) : MAKELPARAM(-1, 0));
}

} // namespace zandrel::history
