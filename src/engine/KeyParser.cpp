#include "engine/KeyParser.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/KeyTable.h"

namespace zandrel {

namespace {

// Whether digits typed after the keys so far still make the count: before
// any command key, and after an operator (d, c, y, <, >, g~, with `vim` gu
// and gU) that has no motion yet, so that 2d3w and g~3w count.
bool CountGoesOn(const ParsedCommand& p, bool vim) {
    if (p.secondKey == 0) return p.firstKey == 0 || IsOperatorKey(p.firstKey);
    const bool caseOperator = p.secondKey == u'~' || (vim && (p.secondKey == u'u' || p.secondKey == u'U'));
    return p.firstKey == u'g' && caseOperator && p.thirdKey == 0;
}

} // namespace

int CommandKeysTyped(const ParsedCommand& p) {
    return (p.firstKey != 0) + (p.secondKey != 0) + (p.thirdKey != 0) + (p.fourthKey != 0);
}

bool KeysAreACount(const std::vector<KeyCode>& keys) {
    if (keys.empty()) return true;
    if (keys.front() == u'0') return false;
    for (const KeyCode k : keys)
        if (k < u'0' || k > u'9') return false;
    return true;
}

bool LeadingCountGoesOn(const std::vector<KeyCode>& keys, KeyCode code) {
    if (code < u'0' || code > u'9') return false;
    if (keys.empty()) return code != u'0';
    return KeysAreACount(keys);
}

ParsedCommand ParseKeys(const std::vector<KeyCode>& keys, bool registers) {
    // Runs for every key typed in NORMAL mode, so the count is read as it goes.
    constexpr std::uint64_t kMost = UINT32_MAX;
    ParsedCommand p;
    bool inDigits = false;
    bool registerNext = false;
    std::uint64_t n = 0;
    for (const KeyCode k : keys) {
        if (registerNext) {
            p.registerName = k;
            registerNext = false;
            continue;
        }
        if (registers && k == u'"' && p.firstKey == 0) {
            // The count typed before the register is kept apart, so that
            // digits after it start a count of their own.
            if (inDigits)
                p.count = static_cast<std::uint32_t>(
                    p.count == 0 ? n : std::min<std::uint64_t>(std::uint64_t{p.count} * n, kMost));
            n = 0;
            inDigits = false;
            registerNext = true;
            continue;
        }
        const bool isDigit = (inDigits && k >= '0' && k <= '9') || (k >= '1' && k <= '9');
        if (isDigit && CountGoesOn(p, registers)) {
            n = std::min<std::uint64_t>(n * 10u + (k - u'0'), kMost);
            inDigits = true;
            continue;
        }
        if (p.firstKey == 0)
            p.firstKey = k;
        else if (p.secondKey == 0)
            p.secondKey = k;
        else if (p.thirdKey == 0)
            p.thirdKey = k;
        else if (p.fourthKey == 0)
            p.fourthKey = k;
        if (inDigits) {
            p.count = static_cast<std::uint32_t>(
                p.count == 0 ? n : std::min<std::uint64_t>(std::uint64_t{p.count} * n, kMost));
            n = 0;
            inDigits = false;
        }
    }
    return p;
}

std::u16string CountAsRange(const std::vector<KeyCode>& keys) {
    if (keys.empty()) return {};
    std::uint64_t count = 0;
    for (const KeyCode k : keys)
        count = std::min<std::uint64_t>(count * 10 + (k - u'0'), UINT32_MAX);
    if (count <= 1) return u".";
    std::u16string range = u".,.+";
    for (const char c : std::to_string(count - 1))
        range.push_back(static_cast<char16_t>(c));
    return range;
}

} // namespace zandrel
