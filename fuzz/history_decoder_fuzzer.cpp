// Reads arbitrary bytes as a stored history value. The decoder must never
// read beyond the value (AddressSanitizer watches libFuzzer's exact-size
// copy), and what it reads must be what writing those items gives back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "history/HistoryValue.h"

using namespace zandrel::history;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DecodedHistory d = DecodeHistory(data, size);
    if (!d.hasSignature && !d.items.empty()) std::abort();
    // Every item costs at least its 4-byte length.
    if (size >= 8 && d.items.size() > (size - 8) / 4) std::abort();
    for (const auto& item : d.items)
        if (item.size() > kHistoryItemUnits || item.find(u'\0') != std::u16string::npos) std::abort();

    // Written again, the first 32 items read back unchanged.
    const auto value = EncodeHistory(d.items);
    const DecodedHistory again = DecodeHistory(value.data(), value.size());
    const std::size_t kept = d.items.size() < kHistorySavedItems ? d.items.size() : kHistorySavedItems;
    if (!again.hasSignature || again.items.size() != kept) std::abort();
    for (std::size_t i = 0; i < kept; ++i)
        if (again.items[i] != d.items[i]) std::abort();
    return 0;
}
