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
#include <string_view>
#include <utility>
#include <vector>

#include "hostsim/model/LineText.h"

namespace hostsim {

// A line's break, "\r\n", "\n", "\r", or none (the last line), held in the
// line itself: a document of millions of short lines would otherwise make,
// move and free a string of its own for every break.
class LineBreak {
public:
    LineBreak() = default;
    LineBreak(const char16_t* units) { assign(units, std::char_traits<char16_t>::length(units)); }
    LineBreak(const std::u16string& units) { assign(units.data(), units.size()); }

    // The first `n` units at `units`, two at most.
    void assign(const char16_t* units, std::size_t n) {
        size_ = static_cast<unsigned char>(std::min<std::size_t>(n, 2));
        for (std::size_t i = 0; i < size_; ++i)
            units_[i] = units[i];
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const char16_t* data() const { return units_; }
    const char16_t* begin() const { return units_; }
    const char16_t* end() const { return units_ + size_; }
    operator std::u16string_view() const { return {units_, size_}; }
    operator std::u16string() const { return {units_, size_}; }

private:
    char16_t units_[2] = {};
    unsigned char size_ = 0;
};

inline bool operator==(const LineBreak& a, const LineBreak& b) {
    return std::u16string_view(a) == std::u16string_view(b);
}
inline bool operator!=(const LineBreak& a, const LineBreak& b) {
    return !(a == b);
}

struct Line {
    LineText text;
    LineBreak lineBreak;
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
        Splice(at, count, lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            (*this)[at + i] = std::move(lines[i]);
    }

    // The `count` lines from line `at` on give way to `lines` lines, for the
    // caller to write: as many of them as there were stay as they were, and
    // the rest are new, empty lines.
    void Splice(std::size_t at, std::size_t count, std::size_t lines) {
        const std::size_t kept = std::min(count, lines);
        if (lines > count) {
            const std::size_t added = lines - count;
            MoveGap(at + kept);
            if (gapEnd_ - gapStart_ < added) Widen(added);
            // The gap's lines are empty already (removed, moved from, or
            // new), but a moved-from line is only said to be valid.
            for (std::size_t i = 0; i < added; ++i) {
                Line& line = lines_[gapStart_++];
                if (!line.text.empty() || !line.lineBreak.empty()) line = Line{};
            }
        } else if (count > lines) {
            const std::size_t removed = count - lines;
            MoveGap(at + kept);
            // The removed lines' memory goes now, not when the gap next moves.
            for (std::size_t i = 0; i < removed; ++i)
                lines_[gapEnd_ + i] = Line{};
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
        for (std::size_t i = 0; i < gapStart_; ++i)
            wider.push_back(std::move(lines_[i]));
        wider.resize(gapStart_ + gap);
        for (std::size_t i = gapEnd_; i < lines_.size(); ++i)
            wider.push_back(std::move(lines_[i]));
        gapEnd_ = gapStart_ + gap;
        lines_ = std::move(wider);
    }

    std::vector<Line> lines_;
    std::size_t gapStart_ = 0; // the gap is lines_[gapStart_, gapEnd_)
    std::size_t gapEnd_ = 0;
};

} // namespace hostsim
