#include "findbar/FindBar.h"

#include <commctrl.h>

#include <cstdint>

#include "findbar/ToolbarTable.h"
#include "resources/resource.h"

namespace zandrel::findbar {

using namespace host;

namespace {

// One byte per toolbar slot: a button index, or one of these.
constexpr std::uint8_t kBoxSlot = 253;   // a 400-pixel separator under the two boxes
constexpr std::uint8_t kSeparator = 255; // a separator of the default width
constexpr std::uint8_t kEnd = 254;
constexpr std::uint8_t kLayout[] = {kBoxSlot, 0, 1, 2, kSeparator, 3, 4, 5, 6, 7, 8, 9, kEnd};
constexpr int kBoxSlotWidth = 400;
constexpr int kSlotCount = sizeof kLayout - 1;
static_assert(kSlotCount == 12);

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(TBBUTTON) == 20, "TB_BUTTONSTRUCTSIZE is 20 for the 32-bit record");
#endif

bool ShiftDown() {
    return (GetKeyState(VK_SHIFT) & 0x80) != 0;
}

} // namespace

FindBar::FindBar(HostPort& port, HINSTANCE module, VimOptions& shared)
    : port_(port), module_(module), history_(port, history::HistoryKey{kScopeGlobal, u"", u"Find"}),
      search_(port, history_, shared) {}

void FindBar::AddButtons(HWND toolbar) {
    toolbar_ = toolbar;
    TBBUTTON buttons[kSlotCount] = {};
    int count = 0;
    for (const std::uint8_t slot : kLayout) {
        if (slot == kEnd) break;
        TBBUTTON& b = buttons[count++];
        b.fsState = TBSTATE_ENABLED;
        if (slot == kBoxSlot) {
            b.fsStyle = BTNS_SEP;
            b.iBitmap = kBoxSlotWidth; // a separator's width goes in the image field
        } else if (slot == kSeparator) {
            b.fsStyle = BTNS_SEP;
        } else {
            // Plain push buttons; the toggles get their checked look from
            // the code.
            const ToolbarButton& r = kToolbarButtons[slot];
            b.iBitmap = r.image;
            b.idCommand = r.command;
        }
    }
    SendMessageW(toolbar, TB_ADDBUTTONSW, count, reinterpret_cast<LPARAM>(buttons));
}

void FindBar::ShowOptions() {
    search_.LoadFindFlags();
    for (const FindOptionRow& row : kFindOptions)
        ShowOption(row);
    UpdateRegexButtons();
    UpdateMoveButton();
}

void FindBar::RefreshSharedOptions() {
    if (!toolbar_) return;
    for (const FindOption option : {kMatchCase, kIncrementalSearch})
        if (shown_[option] != search_.option(option)) ShowOption(kFindOptions[option]);
    if (shown_[kMoveToStartEnd] != search_.option(kMoveToStartEnd)) UpdateMoveButton();
}

void FindBar::LoadHistory() {
    if (box_.handle()) history_.Load(box_);
}

void FindBar::Detach() {
    toolbar_ = nullptr;
    box_ = history::ComboBox();
}

void FindBar::SetButtonState(int command, bool checked, bool enabled) {
    if (!toolbar_) return;
    if (const FindOptionRow* row = FindOptionOfButton(command)) shown_[row->option] = checked;
    const LPARAM state = (enabled ? TBSTATE_ENABLED : 0) | (checked ? TBSTATE_CHECKED : 0);
    SendMessageW(toolbar_, TB_SETSTATE, command, state);
}

void FindBar::ShowOption(const FindOptionRow& row) {
    SetButtonState(row.button, search_.option(row.option), true);
}

void FindBar::Flip(FindOption option) {
    search_.SetOption(option, !search_.option(option));
    ShowOption(kFindOptions[option]);
}

// Button 40008 (escape sequences) is enabled only while regular expressions
// are off, button 40001 (the piece menu) only while they are on.
void FindBar::UpdateRegexButtons() {
    const bool regex = search_.option(kUseRegularExpressions);
    SetButtonState(IDC_ESCAPE_SEQUENCE, search_.option(kUseEscapeSequence), !regex);
    SetButtonState(IDC_BROWSE_REGEX, false, regex);
}

// Button 40010 (move to start/end) is enabled only while "search all open
// documents" is off.
void FindBar::UpdateMoveButton() {
    SetButtonState(IDC_MOVE_TO_END, search_.option(kMoveToStartEnd), !search_.option(kSearchAllDocuments));
}

void FindBar::Find(bool next, const EngineView& engine) {
    search_.Find(Box(), next, false, engine);
}

void FindBar::FindFromBox(bool next, const EngineView& engine) {
    search_.FindFromBox(Box(), next, engine);
}

void FindBar::FindText(const std::u16string& text, const EngineView& engine) {
    if (!box_.exists()) return;
    box_.SetText(text);
    search_.Reset();
    search_.FindFromBox(Box(), true, engine);
}

void FindBar::OnCommand(WPARAM id, HWND dialog, const EngineView& engine) {
    switch (id) {
    case IDC_BAR_FIND_FROM_BOX: FindFromBox(!ShiftDown(), engine); return;
    case IDC_BROWSE_REGEX:
        if (search_.option(kUseRegularExpressions)) ShowRegexMenu(IDC_BROWSE_REGEX);
        return;
    case IDC_FIND_PREVIOUS: search_.Find(Box(), false, false, engine); return;
    case IDC_FIND_NEXT: search_.Find(Box(), true, false, engine); return;
    case IDC_SEARCH_ALL:
        Flip(kSearchAllDocuments);
        UpdateMoveButton();
        return;
    case IDC_REGEX:
        Flip(kUseRegularExpressions);
        UpdateRegexButtons();
        return;
    case IDC_ESCAPE_SEQUENCE:
        if (!search_.option(kUseRegularExpressions)) Flip(kUseEscapeSequence);
        return;
    case IDC_MOVE_TO_END:
        if (!search_.option(kSearchAllDocuments)) Flip(kMoveToStartEnd);
        return;
    default: break;
    }
    if (const FindOptionRow* row = FindOptionOfButton(static_cast<int>(id))) {
        Flip(row->option); // incremental search, match case, only word
        return;
    }
    if (LOWORD(id) != IDC_FIND_BOX) return;
    switch (HIWORD(id)) {
    case CBN_SETFOCUS: search_.Reset(); return;
    case CBN_EDITCHANGE:
        if (search_.option(kIncrementalSearch)) search_.Find(Box(), true, true, engine);
        return;
    case CBN_SELENDOK:
        // The box has not finished taking the chosen entry into its edit
        // field yet; the search runs when the posted command arrives.
        PostMessageW(dialog, WM_COMMAND, IDC_BAR_FIND_FROM_BOX, 0);
        return;
    default: return;
    }
}

} // namespace zandrel::findbar
