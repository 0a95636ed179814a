#include "cmdline/CommandLine.h"

#include <shellapi.h>

#include "cmdline/ExRun.h"
#include "cmdline/Listings.h"
#include "cmdline/MapCommands.h"
#include "cmdline/ScriptFile.h"

namespace zandrel::cmdline {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the plug-in's text is UTF-16");

const wchar_t* Wide(const std::u16string& s) {
    return reinterpret_cast<const wchar_t*>(s.c_str());
}

// Opens the command processor window for a '!' command. The program is the
// system's own cmd.exe named by its full path: a bare "cmd" would be looked
// for in the current directory first, where any file of that name would run.
void StartCommandProcessor(HWND owner, const ShellRequest& request) {
    wchar_t directory[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const std::wstring program = std::wstring(directory) + L"\\" + Wide(request.file) + L".exe";
    ShellExecuteW(owner, Wide(request.verb), program.c_str(), Wide(request.parameters), nullptr, SW_SHOW);
}

} // namespace

CommandLine::CommandLine(Session& session, ExMemory& memory, HostPort& port, HWND owner,
                         const std::u16string& section)
    : session_(session), memory_(memory), port_(port), owner_(owner),
      history_(port, history::HistoryKey{host::kScopeCommandHistory, section, u"CommandLine"}) {}

void CommandLine::LoadHistory() {
    if (box_.handle()) history_.Load(box_);
}

void CommandLine::Run(const std::shared_ptr<EmulationVI>& engine) {
    if (!box_.exists()) return;
    // Recorded before it is looked at: unknown commands stay in the list too.
    const std::u16string text = history_.Add(box_);
    // Typed while a macro records, the command line is part of the macro:
    // its replay types ':', the text and Enter, as Vim's does (the count
    // that gave the range was recorded as it was typed).
    const bool prefilled = !prefill_.empty() && text.compare(0, prefill_.size(), prefill_) == 0;
    if (engine) engine->RecordTypedKeys(u":" + text.substr(prefilled ? prefill_.size() : 0) + u"\r");
    prefill_.clear();
    RunText(text, engine);
}

void CommandLine::RunText(const std::u16string& text, const std::shared_ptr<EmulationVI>& engine) {
    // The ": register of set vim: the last command line typed (not the one
    // a key stands for, & or g&).
    if (!text.empty() && !(engine && engine->RunningKeyCommandLine())) session_.registers.commandLine = text;
    if (RunKeyInputCommand(text)) return;
    // :registers and :marks show in the message box the mappings' listing uses.
    if (const ListingOutcome listed = RunListingCommand(text, engine.get()); listed.handled) {
        if (!listed.listing.empty())
            MessageBoxW(owner_, Wide(listed.listing), L"Zandrel", MB_OK | MB_ICONINFORMATION);
        else if (showMessage_)
            showMessage_(listed.error);
        return;
    }
    // The frame's caller pins the engine for the range commands (:normal
    // runs keys on it); the host may close the frame's window during a
    // command, after which its port sends nothing.
    const std::optional<ShellRequest> shell = RunExCommandLine(text, ExTarget{port_, engine.get(), &memory_});
    if (shell && !port_.closed()) StartCommandProcessor(owner_, *shell);
}

namespace {

// What one key input command leaves to show: its error, or the problems of
// the file it sourced.
std::u16string MessageOf(Session& session, const SettingsOutcome& outcome) {
    if (!outcome.error.empty()) return outcome.error;
    if (outcome.source.empty()) return outcome.message;
    std::u16string script;
    if (!ReadScriptFile(outcome.source, script)) return u"E484: Can't open file " + outcome.source;
    return DescribeProblems(RunScript(session, outcome.source, script, &ReadScriptFile));
}

} // namespace

bool CommandLine::RunKeyInputCommand(const std::u16string& text) {
    SettingsOutcome outcome = RunSettingsCommand(session_, text);
    if (!outcome.handled) return false;
    // A '|' after a map command runs the command after it; the first
    // listing or message is shown.
    std::u16string message, listing;
    for (;;) {
        if (listing.empty()) listing = outcome.listing;
        if (message.empty()) message = MessageOf(session_, outcome);
        std::u16string next = outcome.next;
        while (!next.empty() && (next.front() == u' ' || next.front() == u'\t'))
            next.erase(0, 1);
        if (next.empty()) break;
        outcome = RunSettingsCommand(session_, next);
        if (!outcome.handled) {
            if (message.empty()) message = u"E492: Not an editor command: " + next;
            break;
        }
    }
    if (!listing.empty()) {
        MessageBoxW(owner_, Wide(listing), L"Zandrel", MB_OK | MB_ICONINFORMATION);
        return true;
    }
    if (!message.empty() && showMessage_) showMessage_(message);
    return true;
}

} // namespace zandrel::cmdline
