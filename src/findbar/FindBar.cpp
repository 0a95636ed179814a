// The find toolbar's buttons, the option toggles and the bar dialog's
// command dispatcher.
#include "findbar/FindBar.h"

#include <commctrl.h>

#include <cstdint>

#include "cmdline/CommandLine.h"
#include "findbar/FindBarInternal.h"
#include "findbar/ToolbarTable.h"
#include "resources/resource.h"
#include "shell/CMyFrame.h"
#include "shell/Settings.h"

namespace zandrel::findbar {

using namespace host;
using shell::FindOption;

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

// The toggle buttons and the option each shows, in id order.
struct Toggle {
    int command;
    FindOption option;
};
constexpr Toggle kToggles[] = {
    {IDC_INCREMENTAL, shell::kIncrementalSearch},   {IDC_SEARCH_ALL, shell::kSearchAllDocuments},
    {IDC_MATCH_CASE, shell::kMatchCase},            {IDC_REGEX, shell::kUseRegularExpressions},
    {IDC_ESCAPE_SEQUENCE, shell::kUseEscapeSequence}, {IDC_ONLY_WORD, shell::kSearchOnlyWord},
    {IDC_MOVE_TO_END, shell::kMoveToStartEnd},
};

void SetButtonState(const CMyFrame& frame, int command, bool checked, bool enabled) {
    if (!frame.findToolbar) return;
    const LPARAM state = (enabled ? TBSTATE_ENABLED : 0) | (checked ? TBSTATE_CHECKED : 0);
    SendMessageW(frame.findToolbar, TB_SETSTATE, command, state);
}

void ShowOption(const CMyFrame& frame, int command, FindOption option) {
    SetButtonState(frame, command, frame.options[option], true);
}

void Flip(CMyFrame& frame, int command, FindOption option) {
    frame.options[option] = !frame.options[option];
    ShowOption(frame, command, option);
}

bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x80) != 0; }

// The search after a choice from the find box's list, and Enter in the box:
// with incremental search on, it starts again from the current match.
void SearchFromBox(CMyFrame& frame) {
    if (frame.options[shell::kIncrementalSearch]) {
        Position start{0, 0};
        SendToHostWindow(frame.hostWindow, HM_GET_SEL_START, kTextPosition, &start);
        SendToHostWindow(frame.hostWindow, HM_SET_CARET_POS, kTextPosition, &start);
    }
    DoFind(frame, !ShiftDown(), false);
}

} // namespace

FlagOptions FlagOptionsOf(const CMyFrame& frame) {
    FlagOptions o;
    o.searchAll = frame.options[shell::kSearchAllDocuments];
    o.matchCase = frame.options[shell::kMatchCase];
    o.regularExpressions = frame.options[shell::kUseRegularExpressions];
    o.escapeSequence = frame.options[shell::kUseEscapeSequence];
    o.onlyWord = frame.options[shell::kSearchOnlyWord];
    o.moveToStartEnd = frame.options[shell::kMoveToStartEnd];
    return o;
}

HWND BarControl(const CMyFrame& frame, int id) {
    return frame.findToolbar ? GetDlgItem(frame.findToolbar, id) : nullptr;
}

std::wstring WindowText(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 && static_cast<std::size_t>(got) < text.size() ? static_cast<std::size_t>(got) : 0);
    return text;
}

void AddFindButtons(HWND toolbar) {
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

void SetInitialFindStates(CMyFrame& frame) {
    ShowOption(frame, IDC_INCREMENTAL, shell::kIncrementalSearch);

    frame.findFlags = shell::ReadProfileInt(frame.hostWindow, kScopeGlobal, nullptr, L"FindFlag", 0);
    const FlagOptions o = OptionsFromFindFlags(frame.findFlags);
    frame.options[shell::kSearchAllDocuments] = o.searchAll;
    frame.options[shell::kMatchCase] = o.matchCase;
    frame.options[shell::kUseEscapeSequence] = o.escapeSequence;
    frame.options[shell::kSearchOnlyWord] = o.onlyWord;
    frame.options[shell::kUseRegularExpressions] = o.regularExpressions;
    frame.options[shell::kMoveToStartEnd] = o.moveToStartEnd;

    for (const Toggle& t : kToggles) ShowOption(frame, t.command, t.option);
    UpdateRegexButtons(frame);
    UpdateMoveButton(frame);
}

void UpdateRegexButtons(CMyFrame& frame) {
    const bool regex = frame.options[shell::kUseRegularExpressions];
    SetButtonState(frame, IDC_ESCAPE_SEQUENCE, frame.options[shell::kUseEscapeSequence], !regex);
    SetButtonState(frame, IDC_BROWSE_REGEX, false, regex);
}

void UpdateMoveButton(CMyFrame& frame) {
    SetButtonState(frame, IDC_MOVE_TO_END, frame.options[shell::kMoveToStartEnd],
                   !frame.options[shell::kSearchAllDocuments]);
}

void OnBarCommand(CMyFrame& frame, WPARAM id, HWND dialog) {
    switch (id) {
    case IDC_BAR_FIND_FROM_BOX: SearchFromBox(frame); return;
    case IDC_BAR_RUN_COMMAND_LINE: cmdline::RunCommandLine(frame); return;
    case IDC_BROWSE_REGEX:
        if (frame.options[shell::kUseRegularExpressions]) ShowRegexMenu(frame, IDC_BROWSE_REGEX);
        return;
    case IDC_FIND_PREVIOUS: DoFind(frame, false, false); return;
    case IDC_FIND_NEXT: DoFind(frame, true, false); return;
    case IDC_INCREMENTAL: Flip(frame, IDC_INCREMENTAL, shell::kIncrementalSearch); return;
    case IDC_SEARCH_ALL:
        Flip(frame, IDC_SEARCH_ALL, shell::kSearchAllDocuments);
        UpdateMoveButton(frame);
        return;
    case IDC_MATCH_CASE: Flip(frame, IDC_MATCH_CASE, shell::kMatchCase); return;
    case IDC_REGEX:
        Flip(frame, IDC_REGEX, shell::kUseRegularExpressions);
        UpdateRegexButtons(frame);
        return;
    case IDC_ESCAPE_SEQUENCE:
        if (!frame.options[shell::kUseRegularExpressions])
            Flip(frame, IDC_ESCAPE_SEQUENCE, shell::kUseEscapeSequence);
        return;
    case IDC_ONLY_WORD: Flip(frame, IDC_ONLY_WORD, shell::kSearchOnlyWord); return;
    case IDC_MOVE_TO_END:
        if (!frame.options[shell::kSearchAllDocuments]) Flip(frame, IDC_MOVE_TO_END, shell::kMoveToStartEnd);
        return;
    default: break;
    }
    if (LOWORD(id) != IDC_FIND_BOX) return;
    switch (HIWORD(id)) {
    case CBN_SETFOCUS: ResetIncrementalSearch(frame); return;
    case CBN_EDITCHANGE:
        if (frame.options[shell::kIncrementalSearch]) DoFind(frame, true, true);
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
