/*
 * Runs the user's startup script once and ties each frame's engine to its window. StartKeyInput
 * finds the script through the environment, decodes it and runs it; problems go to the host's
 * status line and stay in g_startupReport until AttachKeyInput meets a frame with an engine. From
 * then on the engine sets its wait timer on the bar dialog, and OnKeyWaitTimer carries the expiry
 * back to it.
 */
#include "shell/KeyInput.h"

#include <vector>

#include "cmdline/CommandLine.h"
#include "cmdline/MapCommands.h"
#include "engine/Registers.h"
#include "host/HostMessages.h"
#include "shell/CMyFrame.h"
#include "shell/Settings.h"
#include "shell/Win32Handles.h"

namespace zandrel::shell {

using namespace host;

namespace {

// Larger than any startup file a user writes by hand.
constexpr DWORD kLargestScript = 1u << 20;

bool g_started = false;
std::u16string g_startupReport; // shown by the first engine, then dropped

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::u16string EnvironmentValue(const wchar_t* name) {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    // On success the count leaves out the terminating zero; for a buffer too small it is the size
    // needed, zero included. So 259 characters fit, while 260 return 261 and count as unset.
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

bool ReadScriptFile(const std::u16string& path, std::u16string& text) {
    HANDLE file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> bytes;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kLargestScript;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD got = 0;
        // An empty file succeeds without a read; fewer bytes than the measured size is a failure,
        // so no partial script runs.
        ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                               got == bytes.size());
    }
    CloseHandle(file);
    if (!ok) return false;
    text.clear();
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 2 && u[0] == 0xFF && u[1] == 0xFE) {
        // Low byte first: 3A 00 gives 0x003A, a colon. The bound on i + 1 leaves out an odd last
        // byte.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<char16_t>(u[i] | u[i + 1] << 8));
        return true;
    }
    std::size_t skip = bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF ? 3 : 0;
    const int n = static_cast<int>(bytes.size() - skip);
    // MultiByteToWideChar fails on a zero length, so a file with nothing after its byte order mark
    // succeeds here with empty text.
    if (n == 0) return true;
    // UTF-8, or the system's code page for a file that is not.
    UINT codePage = CP_UTF8;
    // The strict flag makes malformed UTF-8 return 0, which triggers the fallback below; this
    // first call only measures the length.
    int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + skip, n, nullptr, 0);
    if (units == 0) {
        codePage = CP_ACP;
        units = MultiByteToWideChar(codePage, 0, bytes.data() + skip, n, nullptr, 0);
    }
    if (units <= 0) return false;
    text.resize(static_cast<std::size_t>(units));
    MultiByteToWideChar(codePage, 0, bytes.data() + skip, n, reinterpret_cast<wchar_t*>(text.data()), units);
    return true;
}

void StartKeyInput(HWND host) {
    if (g_started) return;
    // Set before the work, so a missing or unreadable script is not tried again by later calls.
    g_started = true;
    wchar_t section[MAX_PATH];
    if (GetPluginSection(section)) SetRegisterSection(reinterpret_cast<const char16_t*>(section));
    const std::u16string path = StartupFilePath();
    std::u16string text;
    if (path.empty() || !ReadScriptFile(path, text)) return;
    const auto problems = cmdline::RunScript(path, text, &ReadScriptFile);
    if (problems.empty()) return;
    g_startupReport = cmdline::DescribeProblems(problems);
    SendMessageW(host, HM_SET_STATUS, 0, reinterpret_cast<LPARAM>(g_startupReport.c_str()));
}

void AttachKeyInput(CMyFrame& frame) {
    if (!frame.engine) return;
    const HWND dialog = frame.barDialog.get();
    frame.engine->SetWaitTimer([dialog](std::uint32_t milliseconds) {
        // Zero cancels the wait; any other value restarts it, since SetTimer with the same window
        // and id replaces the running timer.
        if (milliseconds == 0)
            KillTimer(dialog, kKeyWaitTimer);
        else
            SetTimer(dialog, kKeyWaitTimer, milliseconds, nullptr);
    });
    CMyFrame* owner = &frame; // the engine lives no longer than its frame's key or timer
    frame.engine->SetExRunner([owner](const std::u16string& command) { cmdline::RunExText(*owner, command); });
    if (!g_startupReport.empty()) {
        frame.engine->ShowNotice(g_startupReport);
        frame.engine->SendStatus();
        g_startupReport.clear();
    }
}

void OnKeyWaitTimer(CMyFrame& frame) {
    // A Win32 timer repeats until killed. Killing it before the keys run also spares any new wait
    // they start.
    KillTimer(frame.barDialog.get(), kKeyWaitTimer);
    // The waiting keys may make the host close the frame's window; the
    // engine is held until they have run.
    if (const std::shared_ptr<EmulationVI> engine = frame.engine; engine && !frame.port.closed())
        engine->KeyWaitTimeout();
}

void ShowKeyInputMessage(CMyFrame& frame, const std::u16string& text) {
    if (frame.engine && !frame.port.closed()) {
        frame.engine->ShowNotice(text);
        frame.engine->SendStatus();
    } else {
        // SendMessageW returns only after the message is handled, so the text need not outlive
        // this call.
        SendMessageW(frame.hostWindow, HM_SET_STATUS, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

} // namespace zandrel::shell
