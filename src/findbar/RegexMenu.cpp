// The menu of regular-expression pieces under the Browse Regular
// Expressions button: a chosen piece is added to the find box's text.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "findbar/FindBar.h"
#include "findbar/FindBarInternal.h"
#include "findbar/Win32Resources.h"
#include "resources/resource.h"
#include "shell/CMyFrame.h"
#include "shell/FrameRegistry.h"
#include "shell/Module.h"

namespace zandrel::findbar {

using namespace host;

namespace {

// Left and top aligned, the right button tracked too, no notifications, the
// chosen id returned.
constexpr UINT kTrackFlags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD;
static_assert(kTrackFlags == 0x0182);
constexpr int kMenuTextUnits = 80;
constexpr wchar_t kRegexHelpTopic[] = L"howto/search/search_regexp_syntax.htm";

} // namespace

void ShowRegexMenu(CMyFrame& frame, int buttonId) {
    const HWND toolbar = frame.findToolbar;
    const HWND host = frame.hostWindow;
    if (!toolbar) return;

    // Under the button, or at the screen's corner when it is not there.
    POINT at{0, 0};
    const LRESULT index = SendMessageW(toolbar, TB_COMMANDTOINDEX, buttonId, 0);
    if (index >= 0) {
        RECT r{};
        if (SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
            at = POINT{r.left, r.bottom};
            ClientToScreen(toolbar, &at);
        }
    }

    const UniqueMenu menu(LoadMenuW(shell::ModuleHandle(), MAKEINTRESOURCEW(IDM_REGEX_PIECES)));
    const HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup) return;
    const UINT id = static_cast<UINT>(TrackPopupMenu(popup, kTrackFlags, at.x, at.y, 0, toolbar, nullptr));
    if (id == 0) return;
    // The menu ran a message loop: the bar may have gone meanwhile.
    if (frame.port.closed() || frame.findToolbar.get() != toolbar) return;

    if (id == IDM_REGEX_HELP) {
        SendMessageW(host, HM_HELP, 0, reinterpret_cast<LPARAM>(kRegexHelpTopic));
        return;
    }

    wchar_t item[kMenuTextUnits] = {};
    if (GetMenuStringW(popup, id, item, kMenuTextUnits, MF_BYCOMMAND) <= 0) return;
    std::wstring piece(item);
    piece.erase(std::min(piece.find(L'\t'), piece.size()));

    const HWND box = BarControl(frame, IDC_FIND_BOX);
    if (!box) return;
    const std::wstring text = WindowText(box);
    const std::wstring changed = id == IDM_REGEX_LINE_START ? piece + text : text + piece;
    SetWindowTextW(box, changed.c_str());
}

} // namespace zandrel::findbar
