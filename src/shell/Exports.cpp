// The seven functions the host calls.
#include <windows.h>

#include "host/HostMessages.h"
#include "resources/resource.h"
#include "shell/Frame.h"
#include "shell/FramePin.h"
#include "shell/FrameRegistry.h"
#include "shell/Information.h"
#include "shell/KeyRouting.h"
#include "shell/Module.h"
#include "shell/Win32Port.h"

using namespace zandrel::shell;

namespace {
// Null until DllMain stores the handle at process attach; string and dialog resources are loaded
// through it.
HINSTANCE g_module = nullptr;
} // namespace

namespace zandrel::shell {

HINSTANCE ModuleHandle() {
    return g_module;
}
void SetModuleHandle(HINSTANCE module) {
    g_module = module;
}

std::wstring LoadResourceString(UINT id) {
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself instead of
    // copying it. That text need not end in a zero, so the returned length bounds the copy; a
    // missing id gives an empty string.
    const int n = LoadStringW(g_module, id, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 && text ? std::wstring(text, static_cast<std::size_t>(n)) : std::wstring();
}

} // namespace zandrel::shell

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        SetModuleHandle(instance);
    }
    return TRUE;
}

extern "C" {

// Exceptions stop here: one leaving a noexcept function would terminate the host's process.
void WINAPI OnCommand(HWND window) noexcept {
    try {
        // The pin lasts for the whole if statement, so the frame outlives its command even when
        // the host closes the window meanwhile.
        if (const FramePin frame = PinFrameOfRootOwner(window)) frame->OnCommand();
    } catch (...) {
    }
}

BOOL WINAPI QueryStatus(HWND window, LPBOOL checked) noexcept {
    try {
        const FramePin frame = PinFrameOfRootOwner(window);
        if (!frame) return FALSE;
        if (checked) *checked = frame->IsChecked() ? 1 : 0;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

void WINAPI OnEvents(HWND window, UINT flags, LPARAM lParam) noexcept {
    try {
        HandleEvents(window, flags, lParam);
    } catch (...) {
    }
}

LRESULT WINAPI PlugInProc(HWND window, UINT query, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        // Answered before any frame is looked up, so name, version and bitmap queries work without
        // one. The bool marks a query as handled, since 0 is also a valid answer.
        if (LRESULT answer = 0; AnswerWithoutFrame(query, wParam, lParam, answer)) return answer;
        FramePin frame = PinFrame(GetAncestor(GetParent(window), GA_ROOTOWNER));
        if (!frame) return 0;
        if (query == host::query::PreTranslate) {
            const MSG* message = reinterpret_cast<const MSG*>(lParam);
            return message ? RouteKeyMessage(frame, window, *message) : 0;
        }
        return AnswerWithFrame(frame, window, query, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// Returns a string resource id, not the text.
UINT WINAPI GetMenuTextID() noexcept {
    return IDS_PLUGIN_NAME;
}
UINT WINAPI GetStatusMessageID() noexcept {
    return IDS_STATUS_MESSAGE;
}
UINT WINAPI GetBitmapID() noexcept {
    return IDB_COMMAND;
}

} // extern "C"
