// The stand-in host's lines, in a gap buffer: one array of lines with a gap
// at the place of the last change. Reading a line by number costs what an
// array read costs; replacing lines costs the lines replaced plus the lines
// the gap moves over, so edits made one after another at the same place (dd
// repeated, lines typed one by one) do not move the rest of the document.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/model/LineText.h"

namespace hostsim {

struct Line {
    LineText text;
    std::u16string lineBreak; // "\r\n", "\n", "\r", or empty on the last line
};

class LineStore {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Line;
        using difference_type = std::ptrdiff_t;
        using pointer = const Line*;
        using reference = const Line&;

        const_iterator() = default;
        const_iterator(const LineStore* store, std::size_t index) : store_(store), index_(index) {}
        reference operator*() const { return (*store_)[index_]; }
        pointer operator->() const { return &(*store_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& o) const { return index_ == o.index_ && store_ == o.store_; }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

    private:
        const LineStore* store_ = nullptr;
        std::size_t index_ = 0;
    };

    std::size_t size() const { return lines_.size() - (gapEnd_ - gapStart_); }
    bool empty() const { return size() == 0; }
    const Line& operator[](std::size_t i) const { return lines_[Slot(i)]; }
    Line& operator[](std::size_t i) { return lines_[Slot(i)]; }
    const Line& front() const { return (*this)[0]; }
    const Line& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void assign(std::vector<Line>&& lines) {
        lines_ = std::move(lines);
        gapStart_ = gapEnd_ = lines_.size();
    }

    void push_back(Line line) {
        std::vector<Line> one;
        one.push_back(std::move(line));
        Replace(size(), 0, std::move(one));
    }

    // The `count` lines from line `at` on give way to `lines`.
    void Replace(std::size_t at, std::size_t count, std::vector<Line>&& lines) {
        const std::size_t kept = std::min(count, lines.size());
        for (std::size_t i = 0; i < kept; ++i) (*this)[at + i] = std::move(lines[i]);
        if (lines.size() > count) {
            const std::size_t added = lines.size() - count;
            MoveGap(at + kept);
            if (gapEnd_ - gapStart_ < added) Widen(added);
            for (std::size_t i = kept; i < lines.size(); ++i) lines_[gapStart_++] = std::move(lines[i]);
        } else if (count > lines.size()) {
            const std::size_t removed = count - lines.size();
            MoveGap(at + kept);
            // The removed lines' memory goes now, not when the gap next moves.
            for (std::size_t i = 0; i < removed; ++i) lines_[gapEnd_ + i] = Line{};
            gapEnd_ += removed;
        }
    }

private:
    std::size_t Slot(std::size_t i) const { return i < gapStart_ ? i : i + (gapEnd_ - gapStart_); }

    // The gap starts before line `at` afterwards.
    void MoveGap(std::size_t at) {
        if (gapStart_ == gapEnd_) {
            // No gap yet: nothing moves (and no line is moved onto itself).
            gapStart_ = gapEnd_ = at;
        } else if (at < gapStart_) {
            const std::size_t n = gapStart_ - at;
            std::move_backward(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                               lines_.begin() + static_cast<std::ptrdiff_t>(gapStart_),
                               lines_.begin() + static_cast<std::ptrdiff_t>(gapEnd_));
            gapStart_ -= n;
            gapEnd_ -= n;
        } else if (at > gapStart_) {
            const std::size_t n = at - gapStart_;
            std::move(lines_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
                      lines_.begin() + static_cast<std::ptrdiff_t>(gapEnd_ + n),
                      lines_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
            gapStart_ += n;
            gapEnd_ += n;
        }
    }

    // A gap of at least `needed` lines, with room to spare so that a run of
    // insertions copies the array only now and then.
    void Widen(std::size_t needed) {
        const std::size_t gap = std::max({needed, size() / 4, std::size_t{64}});
        std::vector<Line> wider;
        wider.reserve(size() + gap);
        for (std::size_t i = 0; i < gapStart_; ++i) wider.push_back(std::move(lines_[i]));
        wider.resize(gapStart_ + gap);
        for (std::size_t i = gapEnd_; i < lines_.size(); ++i) wider.push_back(std::move(lines_[i]));
        gapEnd_ = gapStart_ + gap;
        lines_ = std::move(wider);
    }

    std::vector<Line> lines_;
    std::size_t gapStart_ = 0; // the gap is lines_[gapStart_, gapEnd_)
    std::size_t gapEnd_ = 0;
};

} // namespace hostsim
