// The profile value that holds a history list (the find box's "Find", the
// command-line box's "CommandLine"), and its reading and writing.
//
// Layout, every integer 32-bit little-endian:
//   offset 0  signature 0x00FF0200 (bytes 00 02 FF 00)
//   offset 4  item count n
//   offset 8  n items, each a length L in UTF-16 units, then L units of text
//             (no terminator, no padding)
// The list is kept newest first. Portable: no <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zandrel::history {

constexpr std::uint32_t kHistorySignature = 0x00FF0200;
// At most this many items are written; reading takes whatever count is stored.
constexpr std::size_t kHistorySavedItems = 32;
// Longest item text, in UTF-16 units, both written and shown.
constexpr std::size_t kHistoryItemUnits = 10000;

// The value for a list given newest first: its first 32 items, each cut at
// its first zero unit and at 10000 units.
std::vector<std::uint8_t> EncodeHistory(const std::vector<std::u16string>& items);

// The most-recently-used update of a list kept newest first: the entry
// equal to `text` leaves its place and `text` goes on top. Returns the index
// the entry had, or -1 when the list did not hold it. An empty text changes
// nothing.
std::ptrdiff_t PutOnTop(std::vector<std::u16string>& items, const std::u16string& text);

struct DecodedHistory {
    bool hasSignature = false;
    // Items in stored order, empty ones included; each is the stored text up
    // to its first zero unit and at most 10000 units long.
    std::vector<std::u16string> items;
};

// Reads `size` bytes at `data` and never looks beyond them. A value too short
// for its signature, or with another signature, gives no items. A count or
// an item length that runs past the end (a damaged value) ends the list: the
// items read before the damaged one are kept, the damaged one is dropped.
DecodedHistory DecodeHistory(const std::uint8_t* data, std::size_t size);

} // namespace zandrel::history
