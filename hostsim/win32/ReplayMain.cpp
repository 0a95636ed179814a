// ZandrelHost: the stand-in host as a program. It loads the plug-in, opens a
// host main window on a file, switches the emulation on, replays a key
// sequence and prints the document before and after, the status line and the
// mode (and, on request, every message the host received).
//
//   ZandrelHost.exe [options] FILE KEYS
//
// The host's profile (the plug-in's settings and history lists) is kept
// between runs in ZandrelHost.profile next to the program, unless --profile
// names another file or --no-profile is given. When the run ends the host
// closes its window with the docked bar, as an editor does on exit, so the
// plug-in saves whether the bar was shown.
//
// With a display, --screenshot writes a BMP picture of the window with the
// docked bar after the keys have been replayed (scripts/screenshot.sh turns
// it into a PNG).
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "hostsim/win32/HostApp.h"

using namespace hostsim;

namespace {

void Print(const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
}

std::string Utf8(const std::wstring& w) {
    return ToUtf8(U16(w));
}

int Usage() {
    Print("usage: ZandrelHost.exe [options] FILE KEYS\n"
          "  KEYS in the replay notation: dw 3j cwxy<Esc> <C-r> <S-Left> <CR> <lt>\n"
          "options:\n"
          "  --plugin DLL           the plug-in to load (default: Zandrel.dll next to this program)\n"
          "  --trace                print every message the host received during the keys\n"
          "  --out FILE             write the document after the keys to FILE\n"
          "  --profile FILE         keep the host's profile in FILE (default: ZandrelHost.profile\n"
          "                         next to this program)\n"
          "  --no-profile           start with an empty profile and keep nothing\n"
          "  --screenshot FILE      write a BMP picture of the window after the keys (needs a display)\n"
          "  --refuse-bar           fault: the host refuses the plug-in's docked bar\n"
          "  --close-window         fault: the host closes its window inside host commands 4116 to\n"
          "                         4119 and when a box of the plug-in opens\n"
          "  --profile-reads-fail   fault: every profile read fails\n"
          "  --host-version N       fault: the host reports version N (8000 normally; 7000 is needed)\n");
    return 2;
}

std::wstring NextToProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// Nobody sits at this program: a message box the plug-in shows is printed
// and answered with its default button.
HHOOK g_hook = nullptr;

LRESULT CALLBACK AnswerMessageBoxes(int code, WPARAM wParam, LPARAM lParam) noexcept {
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        if (std::wstring(className) == L"#32770") {
            wchar_t caption[128] = {};
            wchar_t text[512] = {};
            GetWindowTextW(box, caption, 128);
            GetDlgItemTextW(box, 0xFFFF, text, 512);
            Print("message box: " + Utf8(caption) + ": " + Utf8(text) + "\n");
            const LRESULT def = SendMessageW(box, DM_GETDEFID, 0, 0);
            const WORD button = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

// Lets the display catch up before the picture is taken.
void Settle(HWND window) {
    for (int i = 0; i < 10; ++i) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpMessages();
        Sleep(50);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring pluginPath, file, keys, outFile, screenshot;
    std::wstring profilePath = NextToProgram(L"ZandrelHost.profile");
    bool trace = false, refuseBar = false, profileReadsFail = false, closeWindow = false;
    long hostVersion = -1;
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == L"--plugin" && hasValue)
            pluginPath = argv[++i];
        else if (a == L"--trace")
            trace = true;
        else if (a == L"--out" && hasValue)
            outFile = argv[++i];
        else if (a == L"--profile" && hasValue)
            profilePath = argv[++i];
        else if (a == L"--no-profile")
            profilePath.clear();
        else if (a == L"--screenshot" && hasValue)
            screenshot = argv[++i];
        else if (a == L"--refuse-bar")
            refuseBar = true;
        else if (a == L"--close-window")
            closeWindow = true;
        else if (a == L"--profile-reads-fail")
            profileReadsFail = true;
        else if (a == L"--host-version" && hasValue) {
            wchar_t* end = nullptr;
            hostVersion = std::wcstol(argv[++i], &end, 10);
            if (!end || *end || hostVersion < 0) return Usage();
        } else if (a.rfind(L"--", 0) == 0)
            return Usage();
        else if (file.empty())
            file = a;
        else if (keys.empty())
            keys = a;
        else
            return Usage();
    }
    if (file.empty()) return Usage();
    if (pluginPath.empty()) pluginPath = NextToProgram(L"Zandrel.dll");

    std::ifstream in(Utf8(file), std::ios::binary);
    if (!in) {
        Print("cannot read " + Utf8(file) + "\n");
        return 1;
    }
    std::stringstream content;
    content << in.rdbuf();

    Plugin plugin(pluginPath);
    if (!plugin.loaded()) {
        Print("cannot load the plug-in " + Utf8(pluginPath) + "\n");
        return 1;
    }
    g_hook = SetWindowsHookExW(WH_CBT, &AnswerMessageBoxes, nullptr, GetCurrentThreadId());

    HostWindow window(&plugin);
    if (!screenshot.empty()) {
        SetWindowPos(window.main(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        SetWindowTextW(window.main(), L"Zandrel - stand-in host");
    }
    window.model.SetText(FromUtf8(content.str()));
    if (!profilePath.empty()) LoadProfileFile(window.model, profilePath);
    window.model.faults.refuseBar = refuseBar;
    window.SetClosesWindow(closeWindow);
    window.model.faults.profileReadsFail = profileReadsFail;
    if (hostVersion >= 0) window.model.version = static_cast<std::uint32_t>(hostVersion);
    Print("--- before ---\n" + ShowText(window.model.Text()) + "\n--- keys ---\n" + Utf8(keys) + "\n");

    window.Event(0x400, 0x1234); // first-create
    window.Event(0x10000);       // frame-create
    BOOL checked = FALSE;
    if (!window.QueryStatus(&checked) || !checked) window.Command();
    window.model.ClearTrace();
    // The keys' messages are kept only to be printed: a long key script would
    // otherwise copy every message into an ever-growing trace.
    window.model.keepTrace = trace;

    std::string error;
    if (!window.PressKeys(U16(keys), &error)) {
        Print("bad keys: " + error + "\n");
        return 2;
    }
    const host::Position caret = window.model.Caret();
    std::string status = ToUtf8(window.model.status);
    Print("--- after ---\n" + ShowText(window.model.Text()) + "\n--- end ---\n");
    Print("caret: line " + std::to_string(caret.line + 1) + ", column " + std::to_string(caret.column + 1) +
          "\n");
    Print("status: " + ShowText(window.model.status) + "\n");
    Print("mode: " + status.substr(0, status.find('\t')) + "\n");
    checked = FALSE;
    window.QueryStatus(&checked);
    Print(std::string("bar: ") + (window.dockedClient() ? (checked ? "shown" : "hidden") : "none") + "\n");
    if (trace) {
        Print("--- host trace ---\n");
        for (const TraceEntry& e : window.model.trace)
            Print(DescribeMessage(e) + "\n");
    }
    if (!window.model.unknown.empty())
        Print("host did not know " + std::to_string(window.model.unknown.size()) + " messages or commands\n");
    if (!outFile.empty()) {
        std::ofstream out(Utf8(outFile), std::ios::binary);
        out << ToUtf8(window.model.Text());
    }
    int result = 0;
    if (!screenshot.empty()) {
        Settle(window.main());
        if (window.SaveScreenshot(screenshot)) {
            Print("screenshot: " + Utf8(screenshot) + "\n");
        } else {
            Print("cannot write the screenshot " + Utf8(screenshot) + "\n");
            result = 1;
        }
    }
    window.CloseBarOnExit();
    window.Event(0x20000); // frame-close
    window.Event(0x800);   // close-all
    if (!profilePath.empty() && !SaveProfileFile(window.model, profilePath))
        Print("cannot write the profile " + Utf8(profilePath) + "\n");
    if (g_hook) UnhookWindowsHookEx(g_hook);
    return result;
}
