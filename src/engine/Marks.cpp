/*
 * Stores 27 positions with a bit for each one that is set, and shifts them as lines come and go. A
 * cleared bit leaves the old position in the array, so the bit is what counts. The edit handlers
 * ignore a count of zero or less and leave unset marks alone.
 */
#include "engine/Marks.h"

#include <cstdint>

namespace zandrel {

namespace {

// Line arithmetic held inside 32 bits for counts a host may claim.
std::int32_t Shifted(std::int32_t line, std::int64_t by) {
    // Added in 64 bits, so the sum can't overflow before it is clamped.
    const std::int64_t moved = std::int64_t{line} + by;
    return moved < 0 ? 0 : moved > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(moved);
}

} // namespace

void Marks::Set(char16_t name, const host::Position& at) {
    const int i = Index(name);
    if (i < 0) return;
    at_[static_cast<std::size_t>(i)] = at;
    set_ |= 1u << i;
}

bool Marks::Get(char16_t name, host::Position& at) const {
    const int i = Index(name);
    if (i < 0 || !IsSet(i)) return false;
    at = at_[static_cast<std::size_t>(i)];
    return true;
}

void Marks::LinesInserted(std::int32_t at, std::int32_t count) {
    if (count <= 0) return;
    for (int i = 0; i < kCount; ++i) {
        host::Position& p = at_[static_cast<std::size_t>(i)];
        if (IsSet(i) && p.line >= at) p.line = Shifted(p.line, count);
    }
}

void Marks::LinesDeleted(std::int32_t at, std::int32_t count) {
    if (count <= 0) return;
    const std::int64_t end = std::int64_t{at} + count; // the first line after them
    for (int i = 0; i < kCount; ++i) {
        host::Position& p = at_[static_cast<std::size_t>(i)];
        if (!IsSet(i) || p.line < at) continue;
        if (p.line >= end) {
            p.line = Shifted(p.line, -std::int64_t{count});
        } else if (i == kCount - 1) {
            p = host::Position{0, at};
        } else {
            set_ &= ~(1u << i);
        }
    }
}

void Marks::LinesJoined(std::int32_t at, std::int32_t count) {
    if (count <= 0) return;
    const std::int64_t end = std::int64_t{at} + count; // the last line joined
    for (int i = 0; i < kCount; ++i) {
        host::Position& p = at_[static_cast<std::size_t>(i)];
        if (!IsSet(i) || p.line <= at) continue;
        p.line = p.line > end ? Shifted(p.line, -std::int64_t{count}) : at;
    }
}

} // namespace zandrel
