// Key mappings (:map, :nmap, :imap, ...): the process-wide table the key
// input reads before the dispatcher, indexed by mode and first key so that a
// key no mapping starts with costs one lookup. Sides are key codes (the
// notation is read by KeyCodesFromNotation). Also the settings the mappings
// use: the leader key and the wait for a longer left side.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "notation/KeyCodes.h"

namespace zandrel {

// The modes a mapping applies in. `map` covers normal, visual and
// operator-pending; `imap` insert (and replace).
enum MapMode : unsigned {
    kMapNormal = 0,
    kMapVisual = 1,
    kMapOperator = 2,
    kMapInsert = 3,
    kMapModeCount = 4,
};
using MapModes = unsigned; // bit (1 << MapMode)
constexpr MapModes kMapCommandModes = (1u << kMapNormal) | (1u << kMapVisual) | (1u << kMapOperator);

// The longest chain of mappings one key may expand into before it is taken
// as endless (vi's maxmapdepth).
constexpr std::uint32_t kMaxMapDepth = 1000;
constexpr std::uint32_t kDefaultTimeoutMs = 1000;

struct Mapping {
    std::u16string lhs; // key codes
    std::u16string rhs;
    bool noremap = false;
};

class MappingTable {
public:
    // Adds a mapping, or replaces the one with the same left side, in each mode.
    void Define(MapModes modes, const std::u16string& lhs, const std::u16string& rhs, bool noremap);
    // Removes the mapping of `lhs` in each mode; false when none had it.
    bool Remove(MapModes modes, const std::u16string& lhs);
    void Clear(MapModes modes);
    // The mappings of a mode whose left side starts with `first`; null for none.
    const std::vector<Mapping>* Starting(MapMode mode, KeyCode first) const;
    // Every mapping of the modes, sorted by left side, each with its mode.
    struct Listed {
        MapMode mode;
        const Mapping* mapping;
    };
    std::vector<Listed> List(MapModes modes) const;
    std::size_t Size(MapMode mode) const;
    // No mode has a mapping: no key needs looking up (asked for every key).
    bool Empty() const {
        for (const auto& index : byFirstKey_)
            if (!index.empty()) return false;
        return true;
    }

private:
    std::array<std::unordered_map<KeyCode, std::vector<Mapping>>, kMapModeCount> byFirstKey_;
};

// The mappings and the settings they use: one set in the session, which
// every window of the editor shares, as the startup file sets them once.
struct MapSettings {
    MappingTable table;
    std::u16string leader = u"\\"; // key codes of <Leader>
    std::uint32_t timeoutMs = kDefaultTimeoutMs;
    // The most replayed and mapped keys one typed key may run (a 1000-key
    // macro replayed 250 times): a macro that calls itself ends there.
    std::size_t replayLimit = 250000;
};

} // namespace zandrel
