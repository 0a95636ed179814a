// The menu of regular-expression pieces under the Browse Regular
// Expressions button: a chosen piece is added to the find box's text.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "findbar/FindBar.h"
#include "resources/resource.h"
#include "win32/Handles.h"

namespace zandrel::findbar {

using namespace host;

namespace {

// Left and top aligned, the right button tracked too, no notifications, the
// chosen id returned.
constexpr UINT kTrackFlags = TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD;
static_assert(kTrackFlags == 0x0182);
constexpr int kMenuTextUnits = 80;
constexpr char16_t kRegexHelpTopic[] = u"howto/search/search_regexp_syntax.htm";

} // namespace

void FindBar::ShowRegexMenu(int buttonId) {
    const HWND toolbar = toolbar_;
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

    const win32::UniqueMenu menu(LoadMenuW(module_, MAKEINTRESOURCEW(IDM_REGEX_PIECES)));
    const HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
    if (!popup) return;
    const UINT id = static_cast<UINT>(TrackPopupMenu(popup, kTrackFlags, at.x, at.y, 0, toolbar, nullptr));
    if (id == 0) return;
    // The menu ran a message loop: the bar (or the window) may have gone meanwhile.
    if (port_.closed() || toolbar_ != toolbar) return;

    if (id == IDM_REGEX_HELP) {
        port_.ShowHelp(kRegexHelpTopic);
        return;
    }

    wchar_t item[kMenuTextUnits] = {};
    if (GetMenuStringW(popup, id, item, kMenuTextUnits, MF_BYCOMMAND) <= 0) return;
    std::u16string piece = history::ToU16(item);
    piece.erase(std::min(piece.find(u'\t'), piece.size()));

    if (!box_.handle()) return;
    const std::u16string text = box_.Text();
    box_.SetText(id == IDM_REGEX_LINE_START ? piece + text : text + piece);
}

} // namespace zandrel::findbar
