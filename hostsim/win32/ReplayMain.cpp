// ZandrelHost: the stand-in host as a program. It loads the plug-in, opens a
// host main window on a file, switches the emulation on, replays a key
// sequence and prints the document before and after, the status line and the
// mode (and, on request, every message the host received).
//
//   ZandrelHost.exe [--plugin Zandrel.dll] [--trace] [--out FILE] FILE KEYS
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "hostsim/win32/HostApp.h"

using namespace hostsim;

namespace {

void Print(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

std::string Utf8(const std::wstring& w) { return ToUtf8(U16(w)); }

std::string Show(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\r') out += "\\r";
        else if (c == u'\t') out += "\\t";
        else out += ToUtf8(std::u16string(1, c));
    }
    return out;
}

std::string Describe(const TraceEntry& e) {
    char head[96];
    std::snprintf(head, sizeof head, "0x%03x wParam=%lu", static_cast<unsigned>(e.msg),
                  static_cast<unsigned long>(e.wParam));
    std::string s = head;
    if (!e.text.empty()) s += " \"" + Show(e.text) + "\"";
    return s;
}

int Usage() {
    Print("usage: ZandrelHost.exe [--plugin DLL] [--trace] [--out FILE] FILE KEYS\n"
          "  KEYS in the replay notation: dw 3j cwxy<Esc> <C-r> <S-Left> <CR> <lt>\n");
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring pluginPath;
    std::wstring file, keys, outFile;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"--plugin" && i + 1 < argc) pluginPath = argv[++i];
        else if (a == L"--trace") trace = true;
        else if (a == L"--out" && i + 1 < argc) outFile = argv[++i];
        else if (file.empty()) file = a;
        else if (keys.empty()) keys = a;
        else return Usage();
    }
    if (file.empty()) return Usage();
    if (pluginPath.empty()) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        pluginPath = self;
        pluginPath = pluginPath.substr(0, pluginPath.find_last_of(L"\\/") + 1) + L"Zandrel.dll";
    }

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
    HostWindow window(&plugin);
    window.model.SetText(FromUtf8(content.str()));
    Print("--- before ---\n" + Show(window.model.Text()) + "\n--- keys ---\n" + Utf8(keys) + "\n");

    window.Event(0x400, 0x1234);  // first-create
    window.Event(0x10000);        // frame-create
    BOOL checked = FALSE;
    if (!window.QueryStatus(&checked) || !checked) window.Command();
    window.model.ClearTrace();

    std::string error;
    if (!window.PressKeys(U16(keys), &error)) {
        Print("bad keys: " + error + "\n");
        return 2;
    }
    const host::Position caret = window.model.Caret();
    std::string status = ToUtf8(window.model.status);
    Print("--- after ---\n" + Show(window.model.Text()) + "\n--- end ---\n");
    Print("caret: line " + std::to_string(caret.line + 1) + ", column " + std::to_string(caret.column + 1) + "\n");
    Print("status: " + Show(window.model.status) + "\n");
    Print("mode: " + status.substr(0, status.find('\t')) + "\n");
    if (trace) {
        Print("--- host trace ---\n");
        for (const TraceEntry& e : window.model.trace) Print(Describe(e) + "\n");
    }
    if (!window.model.unknown.empty())
        Print("host did not know " + std::to_string(window.model.unknown.size()) + " messages or commands\n");
    if (!outFile.empty()) {
        std::ofstream out(Utf8(outFile), std::ios::binary);
        out << ToUtf8(window.model.Text());
    }
    window.Event(0x20000); // frame-close
    window.Event(0x800);   // close-all
    return 0;
}
