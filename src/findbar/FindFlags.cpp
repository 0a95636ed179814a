/*
 * Walks one option table in both directions, so flags built for a search and flags read back agree
 * on each option's bit.
 */
#include "findbar/FindFlags.h"

namespace zandrel::findbar {

const FindOptionRow* FindOptionOfButton(int button) {
    for (const FindOptionRow& row : kFindOptions)
        if (row.button == button) return &row;
    return nullptr;
}

std::uint32_t RebuildFindFlags(std::uint32_t current, bool forward, const FindOptions& options) {
    // Drops old direction and option bits: 0x0403 searched backward with only match case on gives
    // 0x0402.
    std::uint32_t flags = current & findflag::Kept;
    if (forward) flags |= findflag::Forward;
    for (const FindOptionRow& row : kFindOptions)
        if (options[row.option]) flags |= row.flag;
    return flags;
}

void ApplyFindFlags(std::uint32_t flags, FindOptions& options) {
    // Without the zero test, incremental search, which has no bit, would be switched off here.
    for (const FindOptionRow& row : kFindOptions)
        if (row.flag != 0) options[row.option] = (flags & row.flag) != 0;
}

} // namespace zandrel::findbar
