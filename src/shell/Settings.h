// Settings kept in the host's profile through HM_PROFILE_READ/WRITE.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zandrel::shell {

class CMyFrame;

// The plug-in section: the library's file name without directory and
// extension. False when the module file name cannot be had.
bool GetPluginSection(wchar_t (&buffer)[MAX_PATH]);

std::uint32_t ReadProfileInt(HWND host, std::uint32_t scope, const wchar_t* section,
                             const wchar_t* name, std::uint32_t defaultValue);
void WriteProfileInt(HWND host, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                     std::uint32_t value);
// The value's bytes, or false when there is none.
bool ReadProfileBinary(HWND host, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                       std::vector<std::uint8_t>& value);
void WriteProfileBinary(HWND host, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                        const std::vector<std::uint8_t>& value);
void EraseProfileSection(HWND host);

void LoadSettings(CMyFrame& frame);
void SaveSettings(CMyFrame& frame);

} // namespace zandrel::shell
