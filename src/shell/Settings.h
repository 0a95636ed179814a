// The frame's settings in the host's profile, and the plug-in section they
// live in; the values are read and written through the frame's host port
// (settings/ProfileStore.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "port/HostPort.h"

namespace zandrel::shell {

class Frame;

// The plug-in section: the library's file name without directory and
// extension. False when the module file name cannot be had.
bool GetPluginSection(wchar_t (&buffer)[MAX_PATH]);

std::uint32_t ReadProfileInt(HostPort& port, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                             std::uint32_t defaultValue);
void WriteProfileInt(HostPort& port, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                     std::uint32_t value);
// The value's bytes, or false when there is none.
bool ReadProfileBinary(HostPort& port, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                       std::vector<std::uint8_t>& value);
void WriteProfileBinary(HostPort& port, std::uint32_t scope, const wchar_t* section, const wchar_t* name,
                        const std::vector<std::uint8_t>& value);
// Removes the plug-in section (scope 0x7FFFFF30) from the profile.
void EraseProfileSection(HostPort& port);

void LoadSettings(Frame& frame);
void SaveSettings(Frame& frame);

} // namespace zandrel::shell
