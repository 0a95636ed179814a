#include "history/HistoryList.h"

#include <algorithm>
#include <new>

#include "history/HistoryValue.h"
#include "settings/ProfileStore.h"

namespace zandrel::history {

namespace {

const char16_t* SectionOf(const HistoryKey& key) {
    return key.section.empty() ? nullptr : key.section.c_str();
}

} // namespace

settings::BinaryRead HistoryList::ReadStored(DecodedHistory& stored) {
    std::vector<std::uint8_t> value;
    const settings::BinaryRead read =
        settings::ReadBinaryValue(port_, key_.scope, SectionOf(key_), key_.name.c_str(), value);
    if (read == settings::BinaryRead::kRead) stored = DecodeHistory(value.data(), value.size());
    return read;
}

bool HistoryList::TakeInStored(HistoryBox& box, std::vector<std::u16string>& items) {
    DecodedHistory stored;
    const settings::BinaryRead read = ReadStored(stored);
    // Not read: kept as it is, unless the profile gives back what is
    // written, which means there is no value.
    if (read == settings::BinaryRead::kUnreadable) return false;
    if (read == settings::BinaryRead::kUnknown && !ProfileReadsWork(port_)) return false;
    loaded_ = true;
    // The stored entries go below the ones of this session, once each.
    for (const std::u16string& text : stored.items) {
        if (text.empty() || std::find(items.begin(), items.end(), text) != items.end()) continue;
        items.push_back(text);
        box.Append(text);
    }
    return true;
}

void HistoryList::Load(HistoryBox& box) {
    box.Reset(kHistoryItemUnits);
    DecodedHistory history;
    const settings::BinaryRead read = ReadStored(history);
    loaded_ = read == settings::BinaryRead::kRead || read == settings::BinaryRead::kNone;
    if (!history.hasSignature) return;
    box.FitListTo(history.items);
    // Stored newest first, so the newest stays on top.
    for (std::size_t i = 0; i < history.items.size(); ++i) {
        const std::u16string& text = history.items[i];
        if (!text.empty()) box.Append(text);
        if (i == 0) box.SetText(text);
    }
}

std::u16string HistoryList::Add(HistoryBox& box) {
    std::u16string text = box.Text();
    try {
        // The box shows the list the profile value is made from.
        std::vector<std::u16string> items;
        const std::size_t count = box.Count();
        for (std::size_t i = 0; i < count; ++i)
            items.push_back(box.Item(i));
        const std::ptrdiff_t earlier = PutOnTop(items, text);
        if (earlier >= 0) {
            box.Remove(static_cast<std::size_t>(earlier));
            // Removing the entry may have taken the edit field's text along.
            box.SetText(text);
        }
        if (!text.empty()) box.Insert(0, text);
        if (!loaded_ && !TakeInStored(box, items)) return text;
        if (items.size() > kHistorySavedItems) items.resize(kHistorySavedItems);
        settings::WriteBinary(port_, key_.scope, SectionOf(key_), key_.name.c_str(), EncodeHistory(items));
    } catch (const std::bad_alloc&) {
        // Not saved this time; the box keeps its list.
    }
    return text;
}

} // namespace zandrel::history
