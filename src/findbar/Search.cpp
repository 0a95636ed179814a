// Searches from the find box through the host (HM_FIND), incremental or not.
#include <string_view>

#include "findbar/FindBar.h"
#include "findbar/FindBarInternal.h"
#include "resources/resource.h"
#include "shell/CMyFrame.h"
#include "shell/Settings.h"

namespace zandrel::findbar {

using namespace host;

void ResetIncrementalSearch(CMyFrame& frame) {
    frame.incrementalPattern.clear();
    SendToHostWindow(frame.hostWindow, HM_GET_SEL_START, kTextPosition, &frame.searchStart);
}

void DoFind(CMyFrame& frame, bool next, bool incremental) {
    const HWND box = BarControl(frame, IDC_FIND_BOX);
    if (!box) return; // no bar: nothing to search for
    const HWND host = frame.hostWindow;

    // 1. Direction. Without an engine (the host showed the bar while the
    // emulation is off) a search is started forward, as after '/'.
    const bool startedForward = frame.engine ? frame.engine->searchForward() : true;
    const bool forward = SearchesForward(next, startedForward);

    // 2. The flags, stored at every search.
    frame.findFlags = RebuildFindFlags(frame.findFlags, forward, FlagOptionsOf(frame));
    shell::WriteProfileInt(host, kScopeGlobal, nullptr, L"FindFlag", frame.findFlags);

    // 3. and 4. Where the search starts.
    if (!incremental) {
        SendToHostWindow(host, HM_GET_SEL_START, kTextPosition, &frame.searchStart);
        HostCommand(host, cmd::CancelSelection);
    }
    if (!forward) HostCommand(host, cmd::Left);

    // 5. The pattern.
    std::wstring text;
    if (incremental) {
        text = WindowText(box);
    } else if (auto recorded = AddToHistory(frame, box, kScopeGlobal, nullptr, L"Find")) {
        text = std::move(*recorded);
    } else {
        return;
    }
    const POINT start = frame.searchStart;

    // 6. Incremental: a text that no longer extends the last pattern starts
    // again from the search start point.
    std::uint32_t request = frame.findFlags;
    if (incremental) {
        request |= findflag::Incremental;
        if (!ExtendsIncrementalPattern(std::wstring_view(text), std::wstring_view(frame.incrementalPattern)))
            SendToHostWindow(host, HM_SET_CARET_POS, kTextPosition, &frame.searchStart);
        frame.incrementalPattern = text;
        if (text.empty()) {
            HostCommand(host, cmd::CancelSelection);
            HostCommand(host, cmd::ClearSearchHighlight);
        }
    }

    // 7. The search; afterwards the focus goes back to the view, unless the
    // user is still typing the pattern.
    if (!text.empty()) {
        SendMessageW(host, HM_FIND, request, reinterpret_cast<LPARAM>(text.c_str()));
        frame.refocusPending = !incremental;
    }

    // 8. After a complete search the next typing replaces the pattern; while
    // typing, the caret stays where it is.
    SendMessageW(box, CB_SETEDITSEL, 0, incremental ? MAKELPARAM(-1, 0) : MAKELPARAM(0, -1));

    // 9.
    frame.searchStart = start;

    // 10. VISUAL mode: the selection runs from where it started to the match.
    if (frame.engine && frame.engine->mode() == ModeVisual) {
        Position end{0, 0};
        SendToHostWindow(host, HM_GET_SEL_END, kTextPosition, &end);
        SendToHostWindow(host, HM_SET_CARET_POS, kTextPosition, &frame.searchStart);
        SendToHostWindow(host, HM_SET_CARET_POS, kTextPosition | kExtendFlag, &end);
    }
}

} // namespace zandrel::findbar
