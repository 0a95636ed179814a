#include "findbar/FindFlags.h"

namespace zandrel::findbar {

std::uint32_t RebuildFindFlags(std::uint32_t current, bool forward, const FlagOptions& options) {
    std::uint32_t flags = current & findflag::Kept;
    if (forward) flags |= findflag::Forward;
    if (options.searchAll) flags |= findflag::SearchAll;
    if (options.matchCase) flags |= findflag::MatchCase;
    if (options.escapeSequence) flags |= findflag::EscapeSequence;
    if (options.onlyWord) flags |= findflag::OnlyWord;
    if (options.moveToStartEnd) flags |= findflag::MoveToStartEnd;
    if (options.regularExpressions) flags |= findflag::RegularExpressions;
    return flags;
}

FlagOptions OptionsFromFindFlags(std::uint32_t flags) {
    FlagOptions o;
    o.searchAll = (flags & findflag::SearchAll) != 0;
    o.matchCase = (flags & findflag::MatchCase) != 0;
    o.escapeSequence = (flags & findflag::EscapeSequence) != 0;
    o.onlyWord = (flags & findflag::OnlyWord) != 0;
    o.regularExpressions = (flags & findflag::RegularExpressions) != 0;
    o.moveToStartEnd = (flags & findflag::MoveToStartEnd) != 0;
    return o;
}

} // namespace zandrel::findbar
