#include "cmdline/CommandLine.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "cmdline/MapCommands.h"
#include "findbar/FindBar.h"
#include "resources/resource.h"
#include "shell/CMyFrame.h"
#include "shell/KeyInput.h"
#include "shell/Settings.h"
#include "shell/Win32Port.h"

namespace zandrel::cmdline {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the plug-in's text is UTF-16");

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// Opens the command processor window for a '!' command. The program is the
// system's own cmd.exe named by its full path: a bare "cmd" would be looked
// for in the current directory first, where any file of that name would run.
void StartCommandProcessor(HostWindow owner, const ShellRequest& request) {
    wchar_t directory[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const std::wstring program = std::wstring(directory) + L"\\" + Wide(request.file) + L".exe";
    // Every port of the plug-in is a frame's Win32 port.
    const HWND window = owner ? static_cast<shell::Win32HostPort*>(owner)->window() : nullptr;
    ShellExecuteW(window, Wide(request.verb), program.c_str(), Wide(request.parameters),
                  nullptr, SW_SHOW);
}

ShellStarter g_startShell = &StartCommandProcessor;

// The mapping commands, let mapleader, set timeoutlen and source: true when
// the text was one of them. A listing is shown in a message box (the host
// has no output window, and the status line holds one line); errors go to
// the status line.
bool RunKeyInputCommand(shell::CMyFrame& frame, const std::u16string& command) {
    const SettingsOutcome outcome = RunSettingsCommand(command);
    if (!outcome.handled) return false;
    std::u16string message = outcome.error;
    if (message.empty() && !outcome.source.empty()) {
        std::u16string script;
        if (!shell::ReadScriptFile(outcome.source, script))
            message = u"E484: Can't open file " + outcome.source;
        else
            message = DescribeProblems(RunScript(outcome.source, script, &shell::ReadScriptFile));
    }
    if (!outcome.listing.empty()) {
        std::wstring text(outcome.listing.begin(), outcome.listing.end());
        MessageBoxW(frame.hostWindow, text.c_str(), L"Zandrel", MB_OK | MB_ICONINFORMATION);
        return true;
    }
    if (!message.empty()) shell::ShowKeyInputMessage(frame, message);
    return true;
}

} // namespace

ShellStarter SetShellStarter(ShellStarter starter) {
    const ShellStarter previous = g_startShell;
    g_startShell = starter;
    return previous;
}

void RunCommandLine(shell::CMyFrame& frame) {
    const HWND box = frame.findToolbar ? GetDlgItem(frame.findToolbar, IDC_COMMAND_LINE) : nullptr;
    if (!box) return;
    wchar_t section[MAX_PATH];
    const wchar_t* name = shell::GetPluginSection(section) ? section : nullptr;
    // Recorded before it is looked at: unknown commands stay in the list too.
    const auto text = findbar::AddToHistory(frame, box, host::kScopeCommandHistory, name, L"CommandLine");
    if (!text) return;
    RunExText(frame, std::u16string(text->begin(), text->end()));
}

void RunExText(shell::CMyFrame& frame, const std::u16string& command) {
    if (RunKeyInputCommand(frame, command)) return;
    // The host may close the frame's window while it carries the command
    // out, so nothing of the frame is used from here on.
    CarryOut(PlanExCommand(command), &frame.port, g_startShell);
}

} // namespace zandrel::cmdline
