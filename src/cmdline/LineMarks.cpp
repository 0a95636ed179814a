#include "cmdline/LineMarks.h"

namespace zandrel::cmdline {

LineMarks::LineMarks(std::vector<std::int64_t> lines)
    : base_(std::move(lines)), tree_(base_.size() + 1, 0), dead_(base_.size(), false) {}

std::int64_t LineMarks::Line(std::size_t i) const {
    std::int64_t shift = 0;
    for (std::size_t k = i + 1; k > 0; k -= k & (~k + 1))
        shift += tree_[k];
    return base_[i] + shift;
}

void LineMarks::AddFrom(std::size_t i, std::int64_t delta) {
    for (std::size_t k = i + 1; k < tree_.size(); k += k & (~k + 1))
        tree_[k] += delta;
}

// Marks stay in ascending order (a removed mark is parked on the line above
// the removed ones), so a binary search finds the first one on a line.
std::size_t LineMarks::FirstAtOrAfter(std::int64_t line) const {
    std::size_t lo = 0, hi = base_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (Line(mid) < line)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void LineMarks::Inserted(std::int64_t at, std::int64_t count) {
    if (count > 0) AddFrom(FirstAtOrAfter(at), count);
}

void LineMarks::Removed(std::int64_t at, std::int64_t count) {
    if (count <= 0) return;
    const std::size_t first = FirstAtOrAfter(at);
    const std::size_t after = FirstAtOrAfter(at + count);
    for (std::size_t i = first; i < after; ++i) {
        dead_[i] = true;
        const std::int64_t line = Line(i);
        AddFrom(i, at - 1 - line);
        AddFrom(i + 1, line - (at - 1));
    }
    AddFrom(after, -count);
}

} // namespace zandrel::cmdline
