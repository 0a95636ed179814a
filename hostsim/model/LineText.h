// One line's text in a gap buffer: the units before the gap, the gap, the
// units after it, with the gap at the place of the line's last change. An
// edit moves the gap to its place, so a run of edits near one place (typed
// text, a repeated insertion, x held down) costs what it changes plus the
// units between the edits, not the rest of the line each time.
//
// Reading a unit, the length, or a piece of the line leaves the gap where it
// is. Asking for the whole line as one string (str(), the conversion to
// const std::u16string&, begin() and end()) closes it: that read costs the
// line anyway, and the next edit opens a gap again. Such a string or pointer
// holds only until the next edit of the line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace hostsim {

class LineText {
public:
    static constexpr std::size_t npos = std::u16string::npos;

    using const_iterator = const char16_t*;
    using iterator = const_iterator;

    LineText() = default;
    LineText(std::u16string text) : units_(std::move(text)), gapStart_(units_.size()) {}
    LineText(const char16_t* text) : LineText(std::u16string(text)) {}
    LineText(const LineText&) = default;
    LineText& operator=(const LineText&) = default;
    // A text moved away leaves an empty one behind, gap and all.
    LineText(LineText&& o) noexcept
        : units_(std::move(o.units_)), gapStart_(std::exchange(o.gapStart_, 0)),
          gapLength_(std::exchange(o.gapLength_, 0)) {
        o.units_.clear();
    }
    LineText& operator=(LineText&& o) noexcept {
        units_ = std::move(o.units_);
        o.units_.clear();
        gapStart_ = std::exchange(o.gapStart_, 0);
        gapLength_ = std::exchange(o.gapLength_, 0);
        return *this;
    }

    std::size_t size() const { return units_.size() - gapLength_; }
    bool empty() const { return size() == 0; }
    char16_t operator[](std::size_t i) const { return units_[i < gapStart_ ? i : i + gapLength_]; }
    char16_t front() const { return (*this)[0]; }
    char16_t back() const { return (*this)[size() - 1]; }
    // A walk over the whole line reads it all: the gap closes.
    const_iterator begin() const { return str().data(); }
    const_iterator end() const { return str().data() + size(); }

    // The units from `at` (before the end) on that lie together, up to the
    // gap or the end of the line: where they start and how many they are.
    std::pair<const char16_t*, std::size_t> RunAt(std::size_t at) const {
        if (at < gapStart_) return {units_.data() + at, gapStart_ - at};
        return {units_.data() + at + gapLength_, units_.size() - gapLength_ - at};
    }

    // The first index from `at` on whose unit `stop` takes, or size(); and
    // where a walk left from `at` ends that goes on while `go` takes the
    // unit before it. Both look at the units run by run, not through the
    // gap check of operator[] for each.
    template <typename Stop> std::size_t FindFrom(std::size_t at, Stop stop) const {
        while (at < size()) {
            const auto run = RunAt(at);
            std::size_t k = 0;
            while (k < run.second && !stop(run.first[k]))
                ++k;
            if (k < run.second) return at + k;
            at += run.second;
        }
        return size();
    }
    template <typename Go> std::size_t WalkBackWhile(std::size_t at, Go go) const {
        at = std::min(at, size());
        while (at > 0) {
            // The units [start, at) lie together: before the gap, or after it.
            const std::size_t start = at > gapStart_ ? gapStart_ : 0;
            const char16_t* base = units_.data() + (at > gapStart_ ? gapLength_ : 0);
            std::size_t i = at;
            while (i > start && go(base[i - 1]))
                --i;
            if (i > start) return i;
            at = start;
        }
        return 0;
    }

    // The units from `at` on, `count` of them or as many as there are,
    // copied to `out`; returns how many.
    std::size_t CopyTo(char16_t* out, std::size_t at, std::size_t count) const {
        count = std::min(count, size() - std::min(at, size()));
        for (std::size_t done = 0; done < count;) {
            const auto run = RunAt(at + done);
            const std::size_t n = std::min(count - done, run.second);
            std::memcpy(out + done, run.first, n * sizeof(char16_t));
            done += n;
        }
        return count;
    }
    // The same appended to a string.
    void AppendTo(std::u16string& out, std::size_t at = 0, std::size_t count = npos) const {
        count = std::min(count, size() - std::min(at, size()));
        for (std::size_t done = 0; done < count;) {
            const auto run = RunAt(at + done);
            const std::size_t n = std::min(count - done, run.second);
            out.append(run.first, n);
            done += n;
        }
    }
    std::u16string substr(std::size_t at, std::size_t count = npos) const {
        std::u16string out;
        AppendTo(out, at, count);
        return out;
    }

    // The whole line as one string (the gap closes).
    const std::u16string& str() const {
        if (gapLength_ > 0) {
            if (ShiftGap(size()))
                units_.resize(size());
            else
                units_ = substr(0);
            gapStart_ = units_.size();
            gapLength_ = 0;
        }
        return units_;
    }
    operator const std::u16string&() const { return str(); }

    // The `count` units from `at` give way to the `n` units at `text`.
    void Replace(std::size_t at, std::size_t count, const char16_t* text, std::size_t n) {
        if (n == count) {
            // Overwritten in place, wherever the gap is.
            for (std::size_t i = 0; i < n; ++i)
                units_[Slot(at + i)] = text[i];
            return;
        }
        // The gap moves to the nearer end of the replaced units and takes them in.
        const std::size_t gap = gapStart_;
        if ((gap > at ? gap - at : at - gap) <= (gap > at + count ? gap - at - count : at + count - gap)) {
            MoveGap(at);
        } else {
            MoveGap(at + count);
            gapStart_ -= count;
        }
        gapLength_ += count;
        if (n > gapLength_) Regap(gapStart_, n + std::max(size() / 4, kLeastGap));
        if (n > 0) std::memcpy(&units_[gapStart_], text, n * sizeof(char16_t));
        gapStart_ += n;
        gapLength_ -= n;
        // A gap much wider than the text (most of a long line deleted) is
        // given back, at the cost of the text that is left.
        if (gapLength_ > std::max(size(), kMostIdleGap)) Regap(gapStart_, std::max(size() / 4, kLeastGap));
    }
    // The whole line gives way to the `n` units at `text`, in the buffer it has.
    void Assign(const char16_t* text, std::size_t n) {
        units_.assign(text, n);
        gapStart_ = n;
        gapLength_ = 0;
    }
    void Replace(std::size_t at, std::size_t count, const std::u16string& text) {
        Replace(at, count, text.data(), text.size());
    }
    LineText& operator+=(const std::u16string& text) {
        Replace(size(), 0, text);
        return *this;
    }

private:
    static constexpr std::size_t kLeastGap = 16;
    static constexpr std::size_t kMostIdleGap = 4096;
    static constexpr std::size_t kMostShiftCopies = 8;

    std::size_t Slot(std::size_t i) const { return i < gapStart_ ? i : i + gapLength_; }

    // The gap starts before unit `at` afterwards: the units between its old
    // place and the new one move across it, or the line is copied with the
    // gap in its new place when the gap is too narrow for that.
    void MoveGap(std::size_t at) {
        if (!ShiftGap(at)) Regap(at, std::max(gapLength_, size() / 4 + kLeastGap));
    }

    // The units between the gap and `at` moved across the gap, a gap's
    // width at a time, so that no copy overlaps its source: the sanitizers
    // the fuzzers are built with copy an overlapping move (memmove) a byte
    // at a time, a plain copy at full speed. Moves nothing and answers
    // false when that would take more than a few copies.
    bool ShiftGap(std::size_t at) const {
        const std::size_t distance = at > gapStart_ ? at - gapStart_ : gapStart_ - at;
        if (gapLength_ > 0 && distance > kMostShiftCopies * gapLength_) return false;
        if (gapLength_ == 0) gapStart_ = at;
        while (gapStart_ > at) {
            const std::size_t n = std::min(gapLength_, gapStart_ - at);
            gapStart_ -= n;
            std::memcpy(&units_[gapStart_ + gapLength_], &units_[gapStart_], n * sizeof(char16_t));
        }
        while (gapStart_ < at) {
            const std::size_t n = std::min(gapLength_, at - gapStart_);
            std::memcpy(&units_[gapStart_], &units_[gapStart_ + gapLength_], n * sizeof(char16_t));
            gapStart_ += n;
        }
        return true;
    }

    // The text in a buffer of its own with a gap of `gap` units before unit `at`.
    void Regap(std::size_t at, std::size_t gap) {
        std::u16string units;
        units.reserve(size() + gap);
        AppendTo(units, 0, at);
        AppendGap(units, gap);
        AppendTo(units, at);
        units_.swap(units);
        gapStart_ = at;
        gapLength_ = gap;
    }

    // `n` units of gap at the end of `out`, copied from a block of zeros:
    // the string's own fill is a template that the fuzzers' instrumented
    // code instantiates too, and the linker may keep that copy, which makes
    // a call for every unit.
    static void AppendGap(std::u16string& out, std::size_t n) {
        static constexpr char16_t kZeros[1024] = {};
        for (std::size_t done = 0; done < n;) {
            const std::size_t k = std::min(n - done, std::size(kZeros));
            out.append(kZeros, k);
            done += k;
        }
    }

    // Mutable: reading the whole line closes the gap of a line read as const.
    mutable std::u16string units_;
    mutable std::size_t gapStart_ = 0; // the gap is units_[gapStart_, gapStart_ + gapLength_)
    mutable std::size_t gapLength_ = 0;
};

inline std::u16string operator+(const LineText& a, const std::u16string& b) {
    std::u16string s;
    s.reserve(a.size() + b.size());
    a.AppendTo(s);
    return s += b;
}

inline bool operator==(const LineText& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
inline bool operator==(const std::u16string& a, const LineText& b) {
    return b == a;
}
inline bool operator==(const LineText& a, const char16_t* b) {
    return a == std::u16string(b);
}
inline bool operator==(const char16_t* a, const LineText& b) {
    return b == std::u16string(a);
}
inline bool operator==(const LineText& a, const LineText& b) {
    return a == b.str();
}
inline bool operator!=(const LineText& a, const std::u16string& b) {
    return !(a == b);
}
inline bool operator!=(const LineText& a, const char16_t* b) {
    return !(a == b);
}
inline bool operator!=(const LineText& a, const LineText& b) {
    return !(a == b);
}

} // namespace hostsim
