/*
 * Keeps a frame's bar settings in the host's profile, under a section named after the library's
 * own file. LoadSettings fills the frame once and SaveSettings writes the same five values back,
 * both through helpers that look the section name up for each value. Without a section name, reads
 * give their defaults and nothing is written or erased.
 */
#include "shell/Settings.h"

#include "host/HostMessages.h"
#include "settings/ProfileStore.h"
#include "shell/Frame.h"
#include "shell/Module.h"

namespace zandrel::shell {

using namespace host;

namespace {

// Both types are 16 bits wide on Windows, so the text is passed on without conversion.
const char16_t* U16(const wchar_t* s) {
    return reinterpret_cast<const char16_t*>(s);
}

// Reads one bar setting from the plug-in section, or gives its default.
std::uint32_t ReadBarSetting(HostPort& port, const wchar_t* name, std::uint32_t defaultValue) {
    wchar_t section[MAX_PATH];
    if (!GetPluginSection(section)) return defaultValue;
    return ReadProfileInt(port, kScopePluginSection, section, name, defaultValue);
}

void WriteBarSetting(HostPort& port, const wchar_t* name, std::uint32_t value) {
    wchar_t section[MAX_PATH];
    if (!GetPluginSection(section)) return;
    WriteProfileInt(port, kScopePluginSection, section, name, value);
}

} // namespace

bool GetPluginSection(wchar_t (&buffer)[MAX_PATH]) {
    wchar_t moduleName[MAX_PATH] = {};
    if (GetModuleFileNameW(ModuleHandle(), moduleName, MAX_PATH) == 0) return false;
    wchar_t fullPath[MAX_PATH] = {};
    wchar_t* filePart = nullptr;
    const DWORD n = GetFullPathNameW(moduleName, MAX_PATH, fullPath, &filePart);
    // A result of MAX_PATH or more is the size needed, not a path, and filePart is null when there
    // is no file name; in both cases the module name serves, and the search for a backslash below
    // strips its directory.
    const wchar_t* name = (n > 0 && n < MAX_PATH && filePart) ? filePart : moduleName;
    if (const wchar_t* slash = wcsrchr(name, L'\\')) name = slash + 1;
    std::size_t i = 0;
    // Copying stops at the first dot: C:\Plugins\sample.dll gives "sample". The bound on i + 1
    // keeps room for the terminating zero.
    for (; name[i] && name[i] != L'.' && i + 1 < MAX_PATH; ++i)
        buffer[i] = name[i];
    buffer[i] = L'\0';
    return true;
}

std::uint32_t ReadProfileInt(HostPort& port, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                             std::uint32_t defaultValue) {
    return settings::ReadNumber(port, scope, U16(section), U16(name), defaultValue);
}

void WriteProfileInt(HostPort& port, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                     std::uint32_t value) {
    settings::WriteNumber(port, scope, U16(section), U16(name), value);
}

bool ReadProfileBinary(HostPort& port, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                       std::vector<std::uint8_t>& value) {
    return settings::ReadBinary(port, scope, U16(section), U16(name), value);
}

void WriteProfileBinary(HostPort& port, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                        const std::vector<std::uint8_t>& value) {
    settings::WriteBinary(port, scope, U16(section), U16(name), value);
}

void EraseProfileSection(HostPort& port) {
    wchar_t section[MAX_PATH];
    if (!GetPluginSection(section)) return;
    settings::EraseSection(port, kScopePluginSection, U16(section));
}

void LoadSettings(Frame& frame) {
    if (frame.settingsLoaded) return;
    // Marked first, so a repeated call returns early and does not overwrite what has changed in
    // the frame since.
    frame.settingsLoaded = true;
    HostPort& host = frame.port;
    frame.openAtStartup = ReadBarSetting(host, L"OpenStartup", 0) != 0;
    frame.findBar.LoadIncremental(ReadBarSetting(host, L"Incremental", 0) != 0);
    frame.barWidth = static_cast<std::int32_t>(ReadBarSetting(host, L"cx", 0));
    frame.barStyle = ReadBarSetting(host, L"Style", 0);
    // The profile holds unsigned numbers: -1 travels as 0xFFFFFFFF and the cast turns it back, so
    // a missing value reads as -1.
    frame.barBand = static_cast<std::int32_t>(ReadBarSetting(host, L"Band", static_cast<std::uint32_t>(-1)));
}

void SaveSettings(Frame& frame) {
    wchar_t section[MAX_PATH];
    // After an uninstall nothing is written, or saving would bring back the section that
    // EraseProfileSection removes.
    if (frame.uninstalled || !GetPluginSection(section)) return;
    HostPort& host = frame.port;
    WriteBarSetting(host, L"OpenStartup", frame.openAtStartup ? 1 : 0);
    WriteBarSetting(host, L"Incremental", frame.findBar.incremental() ? 1 : 0);
    WriteBarSetting(host, L"cx", static_cast<std::uint32_t>(frame.barWidth));
    WriteBarSetting(host, L"Style", frame.barStyle);
    WriteBarSetting(host, L"Band", static_cast<std::uint32_t>(frame.barBand));
}

} // namespace zandrel::shell
