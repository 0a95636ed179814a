// The lines :g has marked, kept right while the commands it runs insert,
// delete and move lines under it: each mark is a line number that every
// later edit shifts (or removes, when its line goes), in a few steps per
// edit however many marks there are. Portable.
#pragma once

#include <cstdint>
#include <vector>

namespace zandrel::cmdline {

class LineMarks {
public:
    // Marks the lines, ascending, counted from 0.
    explicit LineMarks(std::vector<std::int64_t> lines);

    std::size_t size() const { return base_.size(); }
    // Whether mark i's line still exists, and where it is now.
    bool Alive(std::size_t i) const { return !dead_[i]; }
    std::int64_t Line(std::size_t i) const;

    // `count` lines were inserted before line `at`.
    void Inserted(std::int64_t at, std::int64_t count);
    // Lines at to at + count - 1 were deleted.
    void Removed(std::int64_t at, std::int64_t count);

private:
    std::size_t FirstAtOrAfter(std::int64_t line) const; // the first mark on or after `line`
    void AddFrom(std::size_t i, std::int64_t delta);     // shifts marks i and after

    std::vector<std::int64_t> base_;
    std::vector<std::int64_t> tree_; // Fenwick tree of shifts over the marks' indices
    std::vector<bool> dead_;
};

} // namespace zandrel::cmdline
