#include "shell/Settings.h"

#include "host/HostMessages.h"
#include "shell/CMyFrame.h"
#include "shell/Module.h"

namespace zandrel::shell {

using namespace host;

namespace {

// Larger than any value the plug-in writes (a full history list is about
// 640 KB); a bigger size is a damaged profile and reads as no value.
constexpr std::uint32_t kLargestBinaryValue = 4u << 20;

const char16_t* U16(const wchar_t* s) { return reinterpret_cast<const char16_t*>(s); }

ProfileRequest MakeRequest(std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                           std::uint32_t type) {
    ProfileRequest r{};
    r.size = sizeof(ProfileRequest);
    r.scope = scope;
    r.section = U16(section);
    r.valueName = U16(name);
    r.type = type;
    return r;
}

bool Read(HWND host, ProfileRequest& request) {
    return SendMessageW(host, HM_PROFILE_READ, 0, reinterpret_cast<LPARAM>(&request)) == 0;
}

void Write(HWND host, const ProfileRequest& request) {
    SendMessageW(host, HM_PROFILE_WRITE, 0, reinterpret_cast<LPARAM>(&request));
}

// Reads one bar setting from the plug-in section, or gives its default.
std::uint32_t ReadBarSetting(HWND host, const wchar_t* name, std::uint32_t defaultValue) {
    wchar_t section[MAX_PATH];
    if (!GetPluginSection(section)) return defaultValue;
    return ReadProfileInt(host, kScopePluginSection, section, name, defaultValue);
}

void WriteBarSetting(HWND host, const wchar_t* name, std::uint32_t value) {
    wchar_t section[MAX_PATH];
    if (!GetPluginSection(section)) return;
    WriteProfileInt(host, kScopePluginSection, section, name, value);
}

} // namespace

bool GetPluginSection(wchar_t (&buffer)[MAX_PATH]) {
    wchar_t moduleName[MAX_PATH] = {};
    if (GetModuleFileNameW(ModuleHandle(), moduleName, MAX_PATH) == 0) return false;
    wchar_t fullPath[MAX_PATH] = {};
    wchar_t* filePart = nullptr;
    const DWORD n = GetFullPathNameW(moduleName, MAX_PATH, fullPath, &filePart);
    const wchar_t* name = (n > 0 && n < MAX_PATH && filePart) ? filePart : moduleName;
    if (const wchar_t* slash = wcsrchr(name, L'\\')) name = slash + 1;
    std::size_t i = 0;
    for (; name[i] && name[i] != L'.' && i + 1 < MAX_PATH; ++i) buffer[i] = name[i];
    buffer[i] = L'\0';
    return true;
}

std::uint32_t ReadProfileInt(HWND host, std::uint32_t scope, const wchar_t* section,
                             const wchar_t* name, std::uint32_t defaultValue) {
    std::uint32_t value = 0;
    std::uint32_t size = sizeof value;
    ProfileRequest r = MakeRequest(scope, section, name, kProfileNumber);
    r.data = &value;
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&size);
    return Read(host, r) ? value : defaultValue;
}

void WriteProfileInt(HWND host, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                     std::uint32_t value) {
    ProfileRequest r = MakeRequest(scope, section, name, kProfileNumber);
    r.data = &value;
    r.sizeOrPointer = sizeof value;
    Write(host, r);
}

bool ReadProfileBinary(HWND host, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                       std::vector<std::uint8_t>& value) {
    std::uint32_t size = 0;
    ProfileRequest r = MakeRequest(scope, section, name, kProfileBinary);
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&size);
    if (!Read(host, r) || size == 0 || size > kLargestBinaryValue) return false;
    std::vector<std::uint8_t> buffer(size);
    std::uint32_t got = size;
    r.data = buffer.data();
    r.sizeOrPointer = reinterpret_cast<std::uintptr_t>(&got);
    if (!Read(host, r) || got == 0) return false;
    // A host that reports more than the buffer holds is not believed.
    if (got < buffer.size()) buffer.resize(got);
    value = std::move(buffer);
    return true;
}

void WriteProfileBinary(HWND host, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                        const std::vector<std::uint8_t>& value) {
    ProfileRequest r = MakeRequest(scope, section, name, kProfileBinary);
    r.data = const_cast<std::uint8_t*>(value.data());
    r.sizeOrPointer = value.size();
    r.flags = 1;
    Write(host, r);
}

void EraseProfileSection(HWND host) {
    wchar_t section[MAX_PATH];
    if (!GetPluginSection(section)) return;
    ProfileRequest r = MakeRequest(kScopePluginSection, section, nullptr, kProfileErase);
    Write(host, r);
}

void LoadSettings(CMyFrame& frame) {
    if (frame.settingsLoaded) return;
    frame.settingsLoaded = true;
    const HWND host = frame.hostWindow;
    frame.openAtStartup = ReadBarSetting(host, L"OpenStartup", 0) != 0;
    frame.options[kIncrementalSearch] = ReadBarSetting(host, L"Incremental", 0) != 0;
    frame.barWidth = static_cast<std::int32_t>(ReadBarSetting(host, L"cx", 0));
    frame.barStyle = ReadBarSetting(host, L"Style", 0);
    frame.barBand = static_cast<std::int32_t>(ReadBarSetting(host, L"Band", static_cast<std::uint32_t>(-1)));
}

void SaveSettings(CMyFrame& frame) {
    wchar_t section[MAX_PATH];
    if (frame.uninstalled || !GetPluginSection(section)) return;
    const HWND host = frame.hostWindow;
    WriteBarSetting(host, L"OpenStartup", frame.openAtStartup ? 1 : 0);
    WriteBarSetting(host, L"Incremental", frame.options[kIncrementalSearch] ? 1 : 0);
    WriteBarSetting(host, L"cx", static_cast<std::uint32_t>(frame.barWidth));
    WriteBarSetting(host, L"Style", frame.barStyle);
    WriteBarSetting(host, L"Band", static_cast<std::uint32_t>(frame.barBand));
}

} // namespace zandrel::shell
