#include "history/HistoryValue.h"

#include <algorithm>

namespace zandrel::history {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The units of an item that are saved and shown: up to the first zero unit,
// at most kHistoryItemUnits.
std::size_t SavedLength(const char16_t* text, std::size_t length) {
    const std::size_t limit = std::min(length, kHistoryItemUnits);
    return static_cast<std::size_t>(std::find(text, text + limit, u'\0') - text);
}

} // namespace

std::vector<std::uint8_t> EncodeHistory(const std::vector<std::u16string>& items) {
    const std::size_t count = std::min(items.size(), kHistorySavedItems);
    // The value is written once, into a buffer of its final size.
    std::size_t bytes = 8;
    for (std::size_t i = 0; i < count; ++i)
        bytes += 4 + 2 * SavedLength(items[i].data(), items[i].size());
    std::vector<std::uint8_t> out;
    out.reserve(bytes);
    PutU32(out, kHistorySignature);
    PutU32(out, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string& item = items[i];
        const std::size_t n = SavedLength(item.data(), item.size());
        PutU32(out, static_cast<std::uint32_t>(n));
        const std::size_t at = out.size();
        out.resize(at + 2 * n);
        std::uint8_t* p = out.data() + at;
        for (std::size_t u = 0; u < n; ++u) {
            p[2 * u] = static_cast<std::uint8_t>(item[u] & 0xFF);
            p[2 * u + 1] = static_cast<std::uint8_t>(item[u] >> 8);
        }
    }
    return out;
}

DecodedHistory DecodeHistory(const std::uint8_t* data, std::size_t size) {
    DecodedHistory result;
    if (!data || size < 4 || GetU32(data) != kHistorySignature) return result;
    result.hasSignature = true;
    if (size < 8) return result;
    const std::uint32_t count = GetU32(data + 4);
    std::size_t at = 8;
    // The count is not believed beyond what the bytes hold: every item needs
    // at least its 4-byte length, so the loop ends at the value's end.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (size - at < 4) break;
        const std::uint32_t units = GetU32(data + at);
        at += 4;
        const std::size_t available = (size - at) / 2;
        if (units > available) break; // the item runs past the value
        const std::size_t take = std::min<std::size_t>(units, kHistoryItemUnits);
        std::u16string text;
        for (std::size_t u = 0; u < take; ++u) {
            const auto unit = static_cast<char16_t>(data[at + 2 * u] | data[at + 2 * u + 1] << 8);
            if (unit == u'\0') break;
            text.push_back(unit);
        }
        result.items.push_back(std::move(text));
        at += std::size_t{units} * 2;
    }
    return result;
}

std::ptrdiff_t PutOnTop(std::vector<std::u16string>& items, const std::u16string& text) {
    if (text.empty()) return -1;
    const auto same = std::find(items.begin(), items.end(), text);
    const std::ptrdiff_t index = same == items.end() ? -1 : same - items.begin();
    if (same != items.end()) items.erase(same);
    items.insert(items.begin(), text);
    return index;
}

} // namespace zandrel::history
