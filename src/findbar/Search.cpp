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
    frame.searchStart = frame.port.SelectionStart();
}

void DoFind(CMyFrame& frame, bool next, bool incremental) {
    const HWND box = BarControl(frame, IDC_FIND_BOX);
    if (!box) return; // no bar: nothing to search for
    HostPort& host = frame.port;

    // 1. Direction. Without an engine (the host showed the bar while the
    // emulation is off) a search is started forward, as after '/'.
    const bool startedForward = frame.engine ? frame.engine->searchForward() : true;
    const bool forward = SearchesForward(next, startedForward);

    // 2. The flags, stored at every search.
    frame.findFlags = RebuildFindFlags(frame.findFlags, forward, FlagOptionsOf(frame));
    shell::WriteProfileInt(frame.port, kScopeGlobal, nullptr, L"FindFlag", frame.findFlags);

    // 3. and 4. Where the search starts.
    if (!incremental) {
        frame.searchStart = host.SelectionStart();
        host.ExecuteCommand(cmd::CancelSelection);
    }
    if (!forward) host.ExecuteCommand(cmd::Left);

    // 5. The pattern.
    std::wstring text;
    if (incremental) {
        text = WindowText(box);
    } else if (auto recorded = AddToHistory(frame, box, kScopeGlobal, nullptr, L"Find")) {
        text = std::move(*recorded);
    } else {
        return;
    }
    const Position start = frame.searchStart;

    // 6. Incremental: a text that no longer extends the last pattern starts
    // again from the search start point.
    std::uint32_t request = frame.findFlags;
    if (incremental) {
        request |= findflag::Incremental;
        if (!ExtendsIncrementalPattern(std::wstring_view(text), std::wstring_view(frame.incrementalPattern)))
            host.SetCaret(frame.searchStart, kTextPosition, false);
        frame.incrementalPattern = text;
        if (text.empty()) {
            host.ExecuteCommand(cmd::CancelSelection);
            host.ExecuteCommand(cmd::ClearSearchHighlight);
        }
    }

    // 7. The search; afterwards the focus goes back to the view, unless the
    // user is still typing the pattern.
    if (!text.empty()) {
        host.Find(request, ToU16(text).c_str());
        frame.refocusPending = !incremental;
    }

    // 8. After a complete search the next typing replaces the pattern; while
    // typing, the caret stays where it is.
    SendMessageW(box, CB_SETEDITSEL, 0, incremental ? MAKELPARAM(-1, 0) : MAKELPARAM(0, -1));

    // 9.
    frame.searchStart = start;

    // 10. VISUAL mode: the selection runs from where it started to the match.
    if (frame.engine && frame.engine->mode() == ModeVisual) {
        const Position end = host.SelectionEnd();
        host.SetCaret(frame.searchStart, kTextPosition, false);
        host.SetCaret(end, kTextPosition, true);
    }
}

} // namespace zandrel::findbar
