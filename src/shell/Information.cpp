#include "shell/Information.h"

#include <shlwapi.h>

#include <climits>
#include <string>

#include "host/HostMessages.h"
#include "resources/resource.h"
#include "shell/Frame.h"
#include "shell/FramePin.h"
#include "shell/Module.h"
#include "shell/Settings.h"
#include "win32/Handles.h"

namespace zandrel::shell {

using namespace host;

namespace {

// The caller's buffer size in characters, as the copy functions take it.
int BufferChars(WPARAM size) {
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

// Copies string resource `id` into the caller's buffer, bounded by its size
// in characters; returns the string's length plus 1.
// The longest name or version text, with its terminating zero.
constexpr int kInformationUnits = 80;

LRESULT CopyStringA(UINT id, WPARAM size, LPARAM buffer) {
    char text[kInformationUnits] = {};
    LoadStringA(ModuleHandle(), id, text, static_cast<int>(sizeof text));
    if (buffer && size > 0) lstrcpynA(reinterpret_cast<LPSTR>(buffer), text, BufferChars(size));
    return lstrlenA(text) + 1;
}

LRESULT CopyStringW(UINT id, WPARAM size, LPARAM buffer) {
    const std::wstring text = LoadResourceString(id);
    if (buffer && size > 0) lstrcpynW(reinterpret_cast<LPWSTR>(buffer), text.c_str(), BufferChars(size));
    return static_cast<LRESULT>(text.size() + 1);
}

constexpr wchar_t kUninstallKey[] = L"Software\\Drubco\\CorvanePlugIns\\Zandrel";
constexpr int kProductCodeUnits = 80;
constexpr DWORD kProductCodeBytes = 160;
constexpr int kHostBufferUnits = MAX_PATH;

bool IsHex(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

// A Windows Installer product code: a GUID in braces,
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}. Nothing else may reach the
// installer's command line.
bool IsProductCode(const std::wstring& code) {
    static constexpr char kShape[] = "{........-....-....-....-............}";
    if (code.size() != sizeof kShape - 1) return false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (kShape[i] == '.' ? !IsHex(code[i]) : code[i] != static_cast<wchar_t>(kShape[i])) return false;
    }
    return true;
}

// The product code the installer registered for the plug-in, or empty when
// there is none or the value is not a well-formed product code.
std::wstring ReadProductCode() {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) return {};
    const win32::UniqueRegistryKey key(opened);
    // One unit more than the value may fill keeps the text terminated.
    wchar_t code[kProductCodeUnits + 1] = {};
    DWORD type = 0;
    DWORD bytes = kProductCodeBytes;
    if (RegQueryValueExW(key, L"ProductCode", nullptr, &type, reinterpret_cast<BYTE*>(code), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    std::wstring text(code);
    return IsProductCode(text) ? text : std::wstring();
}

LRESULT Uninstall(FramePin& frame, HWND owner, WPARAM pathBuffer, LPARAM parameterBuffer) {
    const std::wstring productCode = ReadProductCode();
    if (!productCode.empty()) {
        // The host runs the Windows Installer, which removes the product.
        auto* path = reinterpret_cast<wchar_t*>(pathBuffer);
        auto* parameters = reinterpret_cast<wchar_t*>(parameterBuffer);
        if (!path || !parameters) return 0;
        const UINT n = GetSystemDirectoryW(path, kHostBufferUnits);
        if (n == 0 || n >= kHostBufferUnits || !PathAppendW(path, L"msiexec.exe")) {
            path[0] = L'\0';
            return 0;
        }
        const std::wstring text = L"/X" + productCode;
        lstrcpynW(parameters, text.c_str(), kHostBufferUnits);
        return 2;
    }
    const std::wstring question = LoadResourceString(IDS_UNINSTALL_QUESTION);
    const std::wstring caption = LoadResourceString(IDS_PLUGIN_NAME);
    int answer = 0;
    // The host may close the window while the question is up: then nothing is erased.
    if (!frame.RunClosing([&] {
            answer = MessageBoxW(owner, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING);
        }))
        return 0;
    if (answer != IDYES) return 0;
    EraseProfileSection(frame->port);
    frame->uninstalled = true;
    return 1;
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) noexcept {
    switch (message) {
    case WM_INITDIALOG: {
        wchar_t name[kInformationUnits] = {};
        LoadStringW(ModuleHandle(), IDS_PLUGIN_NAME, name, kInformationUnits);
        SetWindowTextW(dialog, name);
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return FALSE;
    default: return FALSE;
    }
}

} // namespace

// The bits of the bitmap query's flags: the large image, the two bits of a
// command the host shows in a state (without them the plain image serves),
// and of those states highlighted and greyed out (neither: pressed).
constexpr WPARAM kBitmapLarge = 0x1;
constexpr WPARAM kBitmapStateShown = 0x30;
constexpr WPARAM kBitmapHot = 0x100;
constexpr WPARAM kBitmapDisabled = 0x200;

UINT CommandBitmapFor(WPARAM flags) {
    const bool large = (flags & kBitmapLarge) != 0;
    if ((flags & kBitmapStateShown) == 0) return large ? IDB_COMMAND_LARGE : IDB_COMMAND;
    if (flags & kBitmapHot) return large ? IDB_COMMAND_LARGE_HOT : IDB_COMMAND_HOT;
    if (flags & kBitmapDisabled) return large ? IDB_COMMAND_LARGE_DISABLED : IDB_COMMAND_DISABLED;
    return large ? IDB_COMMAND_LARGE_CHECKED : IDB_COMMAND_CHECKED;
}

bool AnswerWithoutFrame(UINT query, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    switch (query) {
    case query::NameA: answer = CopyStringA(IDS_PLUGIN_NAME, wParam, lParam); return true;
    case query::NameW: answer = CopyStringW(IDS_PLUGIN_NAME, wParam, lParam); return true;
    case query::VersionA: answer = CopyStringA(IDS_VERSION, wParam, lParam); return true;
    case query::VersionW: answer = CopyStringW(IDS_VERSION, wParam, lParam); return true;
    case query::Bitmap: answer = CommandBitmapFor(wParam); return true;
    case query::Flags: answer = (wParam & kBitmapStateShown) ? -1 : 0; return true;
    case query::Number: {
        static const LRESULT kNumbers[] = {0, 1, 7010, kBarHostVersion, 1, 0, 1};
        answer = wParam < sizeof kNumbers / sizeof kNumbers[0] ? kNumbers[wParam] : 0;
        return true;
    }
    default: return false;
    }
}

LRESULT AnswerWithFrame(FramePin& frame, HWND window, UINT query, WPARAM wParam, LPARAM lParam) {
    switch (query) {
    case query::HasSettings:
    case query::CanUninstall: return 1;
    case query::ShowSettings:
        // The dialog closes with the window when the host closes it meanwhile.
        frame.RunClosing([&] {
            DialogBoxParamW(ModuleHandle(), MAKEINTRESOURCEW(IDD_ABOUT), window, AboutDialogProc, 0);
        });
        return 1;
    case query::Uninstall: return Uninstall(frame, window, wParam, lParam);
    default: return 0;
    }
}

} // namespace zandrel::shell
