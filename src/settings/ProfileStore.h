// The plug-in's values in the host's profile (numbers and binary values by
// scope, section and name), read and written through the frame's host port.
// Portable: no <windows.h>.
#pragma once

#include <cstdint>
#include <vector>

#include "port/HostPort.h"

namespace zandrel::settings {

// Larger than any value the plug-in writes (a full history list is about
// 640 KB); a bigger size is a damaged profile and reads as no value.
constexpr std::uint32_t kLargestBinaryValue = 4u << 20;

// A section or value name: zero-terminated UTF-16, or null.
using Name = const char16_t*;

// The stored number, or `defaultValue` when there is none (or the read fails).
std::uint32_t ReadNumber(HostPort& port, std::uint32_t scope, Name section, Name name,
                         std::uint32_t defaultValue);
void WriteNumber(HostPort& port, std::uint32_t scope, Name section, Name name, std::uint32_t value);
// The value's bytes, or false when there is none, it is empty or larger than
// kLargestBinaryValue. A host that reports more than the buffer holds is not
// believed.
bool ReadBinary(HostPort& port, std::uint32_t scope, Name section, Name name,
                std::vector<std::uint8_t>& value);
// What a binary read found, for a caller that must not write over a value
// it could not read.
enum class BinaryRead {
    kRead,       // the value's bytes
    kNone,       // a value of no bytes
    kUnknown,    // the size request failed: no value, or a host that cannot read
    kUnreadable, // the value is there but its bytes could not be read, or it is too large
};
BinaryRead ReadBinaryValue(HostPort& port, std::uint32_t scope, Name section, Name name,
                           std::vector<std::uint8_t>& value);
void WriteBinary(HostPort& port, std::uint32_t scope, Name section, Name name,
                 const std::vector<std::uint8_t>& value);
// Removes every value of the section in that scope.
void EraseSection(HostPort& port, std::uint32_t scope, Name section);

} // namespace zandrel::settings
