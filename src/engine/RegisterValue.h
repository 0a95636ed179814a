// The profile value that holds the macro registers ("Registers"), and its
// reading and writing. Portable: no <windows.h>.
//
// Layout, every integer little-endian:
//   offset 0  u32 signature 0x00FF0300 (bytes 00 03 FF 00)
//   offset 4  u32 version, 1
//   offset 8  u32 register count n
//   offset 12 n registers, each: u16 name ('a' to 'z'), u32 length L in
//             keys (at most 10000), then L u16 key codes
// Empty registers are not written. A register that holds whole lines (a
// linewise yank) is followed by an entry of its capital name ('A' to 'Z')
// and length 0: a reader that knows only 'a' to 'z' passes over it and
// reads the rest. A register longer than 10000 units (a large yank) is not
// written, rather than written in part.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zandrel {

constexpr std::uint32_t kRegisterSignature = 0x00FF0300;
constexpr std::uint32_t kRegisterVersion = 1;
// The most keys one register holds; recording stops there.
constexpr std::size_t kRegisterKeys = 10000;
constexpr std::size_t kRegisterCount = 26;

// Register contents, 'a' to 'z': key codes as UTF-16 units.
using RegisterSet = std::array<std::u16string, kRegisterCount>;
// Which registers hold whole lines.
using RegisterKinds = std::array<bool, kRegisterCount>;

std::vector<std::uint8_t> EncodeRegisters(const RegisterSet& registers,
                                          const RegisterKinds* linewise = nullptr);

// Reads `size` bytes at `data` and never looks beyond them. Another
// signature or version gives no registers. A register whose name is not a
// to z is skipped; one whose length is above 10000 or runs past the end (a
// damaged value) ends the reading: the registers read before it are kept.
// `linewise`, when given, gets the registers marked as whole lines.
RegisterSet DecodeRegisters(const std::uint8_t* data, std::size_t size, RegisterKinds* linewise = nullptr);

// Whether the bytes are a register value of a version after this one's.
bool IsNewerRegisterValue(const std::uint8_t* data, std::size_t size);

} // namespace zandrel
