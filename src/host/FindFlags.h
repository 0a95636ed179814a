// The find flags: the 32-bit word sent with every search (HM_FIND) and kept
// in the profile as "FindFlag". The find bar builds it from its options; the
// host reads it to search.
#pragma once

#include <cstdint>

namespace host::findflag {

constexpr std::uint32_t Forward = 0x00000001;
constexpr std::uint32_t MatchCase = 0x00000002;
constexpr std::uint32_t EscapeSequence = 0x00000004;
constexpr std::uint32_t Incremental = 0x00000020; // request only, never stored
constexpr std::uint32_t OnlyWord = 0x00000040;
// Stop at the document's start or end instead of wrapping round.
constexpr std::uint32_t MoveToStartEnd = 0x00000080;
constexpr std::uint32_t RegularExpressions = 0x00000100;
constexpr std::uint32_t SearchAll = 0x00008000;
// Bits the toolbar does not show: taken over from the stored value unchanged.
constexpr std::uint32_t Kept = 0x01007C00;

} // namespace host::findflag
