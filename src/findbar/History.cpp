// The most-recently-used lists of the find box and the command-line box,
// kept in their drop-down lists and saved as binary profile values.
#include <algorithm>
#include <new>
#include <vector>

#include "findbar/FindBar.h"
#include "findbar/FindBarInternal.h"
#include "findbar/HistoryValue.h"
#include "findbar/Win32Resources.h"
#include "resources/resource.h"
#include "shell/CMyFrame.h"
#include "shell/Settings.h"

namespace zandrel::findbar {

using namespace host;

namespace {

constexpr int kDropDownMargin = 24;
constexpr int kDropDownMaxWidth = 600;

// Item `index` of a box's list; empty when it cannot be read.
std::wstring ListItem(HWND box, WPARAM index) {
    const LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 && got <= length ? static_cast<std::size_t>(got) : 0);
    return text;
}

// Every item of a box's list; an item that cannot be read is empty.
std::vector<std::u16string> BoxItems(HWND box) {
    const LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    std::vector<std::u16string> items;
    for (LRESULT i = 0; i < count; ++i) items.push_back(ToU16(ListItem(box, static_cast<WPARAM>(i))));
    return items;
}

} // namespace

std::optional<std::wstring> AddToHistory(CMyFrame& frame, HWND box, std::uint32_t scope,
                                         const wchar_t* section, const wchar_t* key) {
    if (!box || !IsWindow(box)) return std::nullopt;
    std::wstring text = WindowText(box);
    try {
        // The box shows the list the profile value is made from.
        std::vector<std::u16string> items = BoxItems(box);
        const std::ptrdiff_t earlier = PutOnTop(items, ToU16(text));
        if (earlier >= 0) {
            SendMessageW(box, CB_DELETESTRING, static_cast<WPARAM>(earlier), 0);
            // Deleting the entry may have taken the edit field's text along.
            SetWindowTextW(box, text.c_str());
        }
        if (!text.empty()) SendMessageW(box, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (items.size() > kHistorySavedItems) items.resize(kHistorySavedItems);
        shell::WriteProfileBinary(frame.hostWindow, scope, section, key, EncodeHistory(items));
    } catch (const std::bad_alloc&) {
        // Not saved this time; the box keeps its list.
    }
    return text;
}

void LoadHistory(CMyFrame& frame, HWND box, std::uint32_t scope, const wchar_t* section,
                 const wchar_t* key) {
    if (!box) return;
    SendMessageW(box, CB_SETEXTENDEDUI, TRUE, 0);
    SendMessageW(box, CB_LIMITTEXT, kHistoryItemUnits, 0);
    SendMessageW(box, CB_RESETCONTENT, 0, 0);

    std::vector<std::uint8_t> value;
    if (!shell::ReadProfileBinary(frame.hostWindow, scope, section, key, value)) return;
    const DecodedHistory history = DecodeHistory(value.data(), value.size());
    if (!history.hasSignature) return;

    const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    const WindowDC dc(box);
    if (!dc.get()) return;
    const SelectedFont selected(dc.get(), font);

    // The list opens wide enough for its widest entry.
    LONG widest = 0;
    for (const std::u16string& item : history.items) {
        SIZE size{0, 0};
        const std::wstring text = FromU16(item);
        if (GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size))
            widest = std::max(widest, size.cx);
    }
    const LONG width = std::min<LONG>(widest + kDropDownMargin, kDropDownMaxWidth);
    SendMessageW(box, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);

    // Stored newest first, so the newest stays on top.
    for (std::size_t i = 0; i < history.items.size(); ++i) {
        const std::wstring text = FromU16(history.items[i]);
        if (!text.empty()) SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (i == 0) SetWindowTextW(box, text.c_str());
    }
}

void LoadHistories(CMyFrame& frame) {
    LoadHistory(frame, BarControl(frame, IDC_FIND_BOX), kScopeGlobal, nullptr, L"Find");
    wchar_t section[MAX_PATH];
    LoadHistory(frame, BarControl(frame, IDC_COMMAND_LINE), kScopeCommandHistory,
                shell::GetPluginSection(section) ? section : nullptr, L"CommandLine");
}

} // namespace zandrel::findbar
