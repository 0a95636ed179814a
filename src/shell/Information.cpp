#include "shell/Information.h"

#include <string>

#include "host/HostMessages.h"
#include "resources/resource.h"
#include "shell/CMyFrame.h"
#include "shell/Module.h"

namespace zandrel::shell {

using namespace host;

namespace {

// Copies string resource `id` into the caller's buffer, bounded by its size
// in characters; returns the string's length plus 1.
LRESULT CopyStringA(UINT id, WPARAM size, LPARAM buffer) {
    char text[80] = {};
    LoadStringA(ModuleHandle(), id, text, static_cast<int>(sizeof text));
    if (buffer && size > 0) lstrcpynA(reinterpret_cast<LPSTR>(buffer), text, static_cast<int>(size));
    return lstrlenA(text) + 1;
}

LRESULT CopyStringW(UINT id, WPARAM size, LPARAM buffer) {
    const std::wstring text = LoadResourceString(id);
    if (buffer && size > 0) lstrcpynW(reinterpret_cast<LPWSTR>(buffer), text.c_str(), static_cast<int>(size));
    return static_cast<LRESULT>(text.size() + 1);
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) noexcept {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, LoadResourceString(IDS_PLUGIN_NAME).c_str());
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK) EndDialog(dialog, 1);
        else if (wParam == IDCANCEL) EndDialog(dialog, 2);
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

UINT CommandBitmapFor(WPARAM flags) {
    const bool large = (flags & 0x1) != 0;
    if ((flags & 0x30) == 0) return large ? 115 : 101;
    if (flags & 0x100) return large ? 112 : 109;
    if (flags & 0x200) return large ? 114 : 111;
    return large ? 113 : 110;
}

bool AnswerWithoutFrame(UINT query, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    switch (query) {
    case query::NameA: answer = CopyStringA(IDS_PLUGIN_NAME, wParam, lParam); return true;
    case query::NameW: answer = CopyStringW(IDS_PLUGIN_NAME, wParam, lParam); return true;
    case query::VersionA: answer = CopyStringA(IDS_VERSION, wParam, lParam); return true;
    case query::VersionW: answer = CopyStringW(IDS_VERSION, wParam, lParam); return true;
    case query::Bitmap: answer = CommandBitmapFor(wParam); return true;
    case query::Flags: answer = (wParam & 0x30) ? -1 : 0; return true;
    case query::Number: {
        static const LRESULT kNumbers[] = {0, 1, 7010, 7000, 1, 0, 1};
        answer = wParam < sizeof kNumbers / sizeof kNumbers[0] ? kNumbers[wParam] : 0;
        return true;
    }
    default: return false;
    }
}

LRESULT AnswerWithFrame(CMyFrame& frame, HWND window, UINT query, WPARAM wParam, LPARAM lParam) {
    switch (query) {
    case query::HasSettings:
    case query::CanUninstall: return 1;
    case query::ShowSettings:
        DialogBoxParamW(ModuleHandle(), MAKEINTRESOURCEW(IDD_ABOUT), window, AboutDialogProc, 0);
        return 1;
    case query::Uninstall: return 0;
    default: return 0;
    }
}

} // namespace zandrel::shell
