// What a motion gives an operator: the text from where the caret stands to
// where the motion goes, and vi's kind of that range. Each motion declares
// its kind in its own row (Motions.cpp, the two-key rows of Operators.cpp,
// the text objects); the operators act on the range and never ask which key
// made it.
//
// Vocabulary: "start" and "end" are text positions, "end" exclusive for
// characters; for whole lines only their lines count.
#pragma once

#include <algorithm>
#include <cstdint>

#include "host/HostMessages.h"

namespace zandrel {

enum class RangeKind : std::uint8_t {
    Exclusive, // up to the end, the character there left out (w, b, h, l, $)
    Inclusive, // the character at the end taken in (e, f, t, ;)
    Linewise,  // whole lines, from the start's line to the end's (j, k, G, gg, ip)
};

struct MotionRange {
    host::Position start{0, 0};
    host::Position end{0, 0};
    RangeKind kind = RangeKind::Exclusive;

    // The lines a linewise range takes, whichever way the motion went.
    std::int32_t firstLine() const { return std::min(start.line, end.line); }
    std::int32_t lastLine() const { return std::max(start.line, end.line); }
};

} // namespace zandrel
