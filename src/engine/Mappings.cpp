/*
 * Keeps the mappings of each mode in a hash index from first key to a list, so a lookup needs only
 * the mode and that key. Changes go through the same index mode by mode and leave no empty list
 * behind, which lets the emptiness test look at the indexes alone. Lookups and listings hand out
 * pointers into these lists, to be used before the next change to the table.
 */
#include "engine/Mappings.h"

#include <algorithm>

namespace zandrel {

void MappingTable::Define(MapModes modes, const std::u16string& lhs, const std::u16string& rhs,
                          bool noremap) {
    if (lhs.empty()) return;
    for (unsigned m = 0; m < kMapModeCount; ++m) {
        if (!(modes & (1u << m))) continue;
        std::vector<Mapping>& list = byFirstKey_[m][lhs[0]];
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const Mapping& x) { return x.lhs == lhs; });
        // A redefinition keeps its place in the list; a new left side goes last.
        if (it != list.end())
            *it = Mapping{lhs, rhs, noremap};
        else
            list.push_back(Mapping{lhs, rhs, noremap});
    }
}

bool MappingTable::Remove(MapModes modes, const std::u16string& lhs) {
    bool removed = false;
    if (lhs.empty()) return false;
    for (unsigned m = 0; m < kMapModeCount; ++m) {
        if (!(modes & (1u << m))) continue;
        const auto found = byFirstKey_[m].find(lhs[0]);
        if (found == byFirstKey_[m].end()) continue;
        std::vector<Mapping>& list = found->second;
        const auto it =
            std::remove_if(list.begin(), list.end(), [&](const Mapping& x) { return x.lhs == lhs; });
        removed = removed || it != list.end();
        list.erase(it, list.end());
        // Comes last, as it destroys the vector `list` refers to. Without it a key with no
        // mappings left would still find a list, and Empty would answer false.
        if (list.empty()) byFirstKey_[m].erase(found);
    }
    return removed;
}

void MappingTable::Clear(MapModes modes) {
    for (unsigned m = 0; m < kMapModeCount; ++m)
        if (modes & (1u << m)) byFirstKey_[m].clear();
}

const std::vector<Mapping>* MappingTable::Starting(MapMode mode, KeyCode first) const {
    const auto& index = byFirstKey_[mode];
    if (index.empty()) return nullptr;
    const auto it = index.find(first);
    return it == index.end() ? nullptr : &it->second;
}

std::vector<MappingTable::Listed> MappingTable::List(MapModes modes) const {
    std::vector<Listed> out;
    for (unsigned m = 0; m < kMapModeCount; ++m) {
        if (!(modes & (1u << m))) continue;
        for (const auto& [first, list] : byFirstKey_[m])
            for (const Mapping& x : list)
                out.push_back(Listed{static_cast<MapMode>(m), &x});
    }
    // The hash index has no order of its own. A left side occurs once per mode, so the mode
    // settles every tie.
    std::sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) {
        if (a.mapping->lhs != b.mapping->lhs) return a.mapping->lhs < b.mapping->lhs;
        return a.mode < b.mode;
    });
    return out;
}

std::size_t MappingTable::Size(MapMode mode) const {
    std::size_t n = 0;
    for (const auto& [first, list] : byFirstKey_[mode])
        n += list.size();
    return n;
}

} // namespace zandrel
