#include "shell/EngineAttachment.h"

#include <vector>

#include "cmdline/CommandLine.h"
#include "cmdline/MapCommands.h"
#include "cmdline/ScriptFile.h"
#include "engine/Primitives.h"
#include "engine/Registers.h"
#include "host/HostMessages.h"
#include "shell/Frame.h"
#include "shell/FramePin.h"
#include "shell/Settings.h"
#include "win32/Handles.h"

namespace zandrel::shell {

using namespace host;

namespace {

bool g_started = false;
std::u16string g_startupReport; // shown by the first engine, then dropped

std::u16string EnvironmentValue(const wchar_t* name) {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), n);
}

std::u16string StartupFilePath() {
    std::u16string path = EnvironmentValue(L"ZANDRELRC");
    if (!path.empty()) return path;
    const std::u16string profile = EnvironmentValue(L"USERPROFILE");
    if (profile.empty()) return {};
    return profile + u"\\_zandrelrc";
}

} // namespace

void StartKeyInput(HWND host) {
    if (g_started) return;
    g_started = true;
    wchar_t section[MAX_PATH];
    if (GetPluginSection(section))
        PluginSession().registers.section = reinterpret_cast<const char16_t*>(section);
    const std::u16string path = StartupFilePath();
    std::u16string text;
    if (path.empty() || !cmdline::ReadScriptFile(path, text)) return;
    const auto problems = cmdline::RunScript(PluginSession(), path, text, &cmdline::ReadScriptFile);
    if (problems.empty()) return;
    g_startupReport = cmdline::DescribeProblems(problems);
    // No frame exists yet: the report goes to the window of the event.
    Win32HostPort(host).SetStatus(g_startupReport.c_str());
}

void AttachKeyInput(Frame& frame) {
    Frame* owner = &frame; // the engine and the command line live no longer than their frame
    frame.commandLine.SetMessageSink(
        [owner](const std::u16string& text) { ShowKeyInputMessage(*owner, text); });
    if (!frame.engine) return;
    const HWND dialog = frame.barDialog.get();
    frame.engine->SetWaitTimer([dialog](std::uint32_t milliseconds) {
        if (milliseconds == 0)
            KillTimer(dialog, kKeyWaitTimer);
        else
            SetTimer(dialog, kKeyWaitTimer, milliseconds, nullptr);
    });
    frame.engine->SetExRunner(
        [owner](const std::u16string& command) { owner->commandLine.RunText(command, owner->engine); });
    // A replayed /text<CR> or ?text<CR> searches as the find box does, and is a jump.
    frame.engine->SetSearchRunner([owner](const std::u16string& text, bool forward) {
        if (!owner->engine) return;
        owner->engine->setSearchForward(forward);
        owner->engine->StartSearchJump();
        owner->findBar.FindText(text, owner->SearchView());
        if (!owner->engine || owner->port.closed()) return;
        owner->engine->EndSearchJump();
        // The caret on the match's start, as after a typed search: the
        // replay's next key must not take the match for a selection.
        if (owner->engine->mode() == ModeNormal) {
            const Position start = GetSelectionStart(owner->port);
            SetCaret(owner->port, start, kTextPosition, false);
        }
    });
    if (!g_startupReport.empty()) {
        frame.engine->ShowNotice(g_startupReport);
        frame.engine->SendStatus();
        g_startupReport.clear();
    }
}

void OnKeyWaitTimer(FramePin& frame) {
    KillTimer(frame->barDialog.get(), kKeyWaitTimer);
    if (frame->engine) frame.RunClosing([&] { frame->engine->KeyWaitTimeout(); });
}

void ShowKeyInputMessage(Frame& frame, const std::u16string& text) {
    if (frame.engine && !frame.port.closed()) {
        frame.engine->ShowNotice(text);
        frame.engine->SendStatus();
    } else {
        frame.port.SetStatusEvenWhenClosed(text.c_str());
    }
}

} // namespace zandrel::shell
