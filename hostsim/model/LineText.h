// One line's text. A short line is one string; a long line is a row of
// blocks of a few thousand units each, so that an edit anywhere in it
// costs the block it falls in and the row's bookkeeping (a few thousand
// block starts on a line of millions of units), not the line: typing,
// x, edits jumping from one end of the line to the other, and a line
// break typed into the middle of the line (SplitOff) or taken out
// (Append), which hand whole blocks from one line to the other.
//
// Reading a unit, the length, or a piece of the line goes block by block
// (RunAt gives the units that lie together from a place on). Asking for
// the whole line as one string (str(), the conversion to const
// std::u16string&, begin() and end()) makes that string for a long line
// and keeps it until the next edit; it, and any pointer into the line,
// holds only until the next edit of the line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

class LineText {
public:
    static constexpr std::size_t npos = std::u16string::npos;

    using const_iterator = const char16_t*;
    using iterator = const_iterator;

    LineText() = default;
    LineText(std::u16string text) : flat_(std::move(text)) { Normalize(); }
    LineText(const char16_t* text) : LineText(std::u16string(text)) {}
    LineText(const LineText& o)
        : flat_(o.flat_), blocks_(o.blocks_ ? std::make_unique<Blocks>(*o.blocks_) : nullptr) {}
    LineText& operator=(const LineText& o) {
        if (this != &o) *this = LineText(o);
        return *this;
    }
    // A text moved away leaves an empty one behind.
    LineText(LineText&& o) noexcept : flat_(std::move(o.flat_)), blocks_(std::move(o.blocks_)) {
        o.flat_.clear();
    }
    LineText& operator=(LineText&& o) noexcept {
        flat_ = std::move(o.flat_);
        blocks_ = std::move(o.blocks_);
        o.flat_.clear();
        return *this;
    }

    std::size_t size() const { return blocks_ ? blocks_->size : flat_.size(); }
    bool empty() const { return size() == 0; }
    char16_t operator[](std::size_t i) const {
        if (!blocks_) return flat_[i];
        const std::size_t b = blocks_->Find(i);
        return blocks_->block[b][i - blocks_->start[b]];
    }
    char16_t front() const { return (*this)[0]; }
    char16_t back() const { return (*this)[size() - 1]; }
    // A walk over the whole line reads it as one string.
    const_iterator begin() const { return str().data(); }
    const_iterator end() const { return str().data() + size(); }

    // The units from `at` (before the end) on that lie together, up to the
    // end of their block or of the line: where they start and how many.
    std::pair<const char16_t*, std::size_t> RunAt(std::size_t at) const {
        if (!blocks_) return {flat_.data() + at, flat_.size() - at};
        const std::size_t b = blocks_->Find(at);
        const std::u16string& block = blocks_->block[b];
        const std::size_t offset = at - blocks_->start[b];
        return {block.data() + offset, block.size() - offset};
    }
    // The units before `at` (after the start) that lie together, back to
    // the start of their block or of the line: where they start and how many.
    std::pair<const char16_t*, std::size_t> RunBefore(std::size_t at) const {
        if (!blocks_) return {flat_.data(), at};
        const std::size_t b = blocks_->Find(at - 1);
        return {blocks_->block[b].data(), at - blocks_->start[b]};
    }

    // The first index from `at` on whose unit `stop` takes, or size(); and
    // where a walk left from `at` ends that goes on while `go` takes the
    // unit before it. Both look at the units run by run.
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
            const auto run = RunBefore(at);
            std::size_t k = run.second;
            while (k > 0 && go(run.first[k - 1]))
                --k;
            if (k > 0) return at - run.second + k;
            at -= run.second;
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

    // The whole line as one string.
    const std::u16string& str() const {
        if (!blocks_) return flat_;
        if (!blocks_->wholeKnown) {
            blocks_->whole.clear();
            blocks_->whole.reserve(blocks_->size);
            for (const std::u16string& block : blocks_->block)
                blocks_->whole += block;
            blocks_->wholeKnown = true;
        }
        return blocks_->whole;
    }
    operator const std::u16string&() const { return str(); }

    // The `count` units from `at` give way to the `n` units at `text`.
    void Replace(std::size_t at, std::size_t count, const char16_t* text, std::size_t n) {
        if (!blocks_) {
            Splice(flat_, at, count, text, n);
            if (flat_.size() > kFlatMost) Normalize();
            return;
        }
        blocks_->Replace(at, count, text, n);
        if (blocks_->size <= kFlatLeast) Flatten();
    }
    // The whole line gives way to the `n` units at `text`.
    void Assign(const char16_t* text, std::size_t n) {
        blocks_.reset();
        flat_.assign(text, n);
        Normalize();
    }
    void Replace(std::size_t at, std::size_t count, const std::u16string& text) {
        Replace(at, count, text.data(), text.size());
    }
    LineText& operator+=(const std::u16string& text) {
        Replace(size(), 0, text);
        return *this;
    }

    // The units from `at` on leave the line and are the answer: a long line
    // hands the blocks after the place over as they are.
    LineText SplitOff(std::size_t at) {
        LineText tail;
        if (!blocks_) {
            tail.flat_.assign(flat_, at, npos);
            flat_.resize(at);
            return tail;
        }
        tail.blocks_ = blocks_->SplitOff(at);
        if (tail.blocks_->size <= kFlatLeast) tail.Flatten();
        if (blocks_->size <= kFlatLeast) Flatten();
        return tail;
    }
    // The units of `tail` join the line's end, blocks as they are.
    void Append(LineText&& tail) {
        if (!tail.blocks_ && tail.flat_.size() <= kFlatLeast) {
            Replace(size(), 0, tail.flat_);
        } else {
            if (!blocks_) ToBlocks();
            if (!tail.blocks_) tail.ToBlocks();
            blocks_->Append(std::move(*tail.blocks_));
            if (blocks_->size <= kFlatLeast) Flatten();
        }
        tail = LineText();
    }

    // The blocks of a long line: for a test that edits at their edges.
    std::size_t BlockCount() const { return blocks_ ? blocks_->block.size() : 1; }
    std::size_t BlockStart(std::size_t b) const { return blocks_ ? blocks_->start[b] : 0; }

    // A line longer than this is kept in blocks, and one kept in blocks
    // goes back to one string when it is no longer than kFlatLeast.
    static constexpr std::size_t kFlatMost = 4096;
    static constexpr std::size_t kFlatLeast = 1024;

private:
    // Blocks hold kBlockLeast to kBlockMost units; new ones are cut to
    // kBlockCut or less, which leaves room to grow and shrink.
    static constexpr std::size_t kBlockLeast = 1024;
    static constexpr std::size_t kBlockMost = 8192;
    static constexpr std::size_t kBlockCut = 4096;

    struct Blocks {
        std::vector<std::u16string> block;
        std::vector<std::size_t> start; // where each block starts in the line
        std::size_t size = 0;
        mutable std::size_t last = 0; // the block found last: reads go on from it
        mutable std::u16string whole; // str()'s answer, until the next edit
        mutable bool wholeKnown = false;

        // The block that holds unit `i` (before the end), or the last one.
        std::size_t Find(std::size_t i) const {
            if (last < block.size() && i >= start[last] && i - start[last] < block[last].size()) return last;
            if (last + 1 < block.size() && i >= start[last + 1] &&
                i - start[last + 1] < block[last + 1].size())
                return ++last;
            const auto it = std::upper_bound(start.begin(), start.end(), i);
            last = static_cast<std::size_t>(it - start.begin()) - 1;
            return last;
        }

        // The starts from block `b` on, after a change there.
        void Restart(std::size_t b) {
            start.resize(block.size());
            std::size_t at = b == 0 ? 0 : start[b - 1] + block[b - 1].size();
            for (std::size_t i = b; i < block.size(); ++i) {
                start[i] = at;
                at += block[i].size();
            }
            size = at;
            wholeKnown = false;
            whole.clear();
            whole.shrink_to_fit();
            last = std::min(last, block.empty() ? 0 : block.size() - 1);
        }

        // The units [0, n) of `text` cut into blocks of kBlockCut or less,
        // all about as long, none shorter than kBlockLeast unless the text is.
        static void Cut(const char16_t* text, std::size_t n, std::vector<std::u16string>& out) {
            const std::size_t pieces = std::max<std::size_t>(1, (n + kBlockCut - 1) / kBlockCut);
            std::size_t at = 0;
            for (std::size_t k = 0; k < pieces; ++k) {
                const std::size_t length = n / pieces + (k < n % pieces ? 1 : 0);
                out.emplace_back(text + at, length);
                at += length;
            }
        }

        // The blocks [first, last] give way to `pieces`.
        void Put(std::size_t first, std::size_t lastBlock, std::vector<std::u16string>&& pieces) {
            const auto from = block.begin() + static_cast<std::ptrdiff_t>(first);
            const std::size_t kept = std::min(pieces.size(), lastBlock + 1 - first);
            for (std::size_t k = 0; k < kept; ++k)
                block[first + k] = std::move(pieces[k]);
            if (pieces.size() > kept) {
                block.insert(from + static_cast<std::ptrdiff_t>(kept),
                             std::make_move_iterator(pieces.begin() + static_cast<std::ptrdiff_t>(kept)),
                             std::make_move_iterator(pieces.end()));
            } else {
                block.erase(from + static_cast<std::ptrdiff_t>(kept),
                            block.begin() + static_cast<std::ptrdiff_t>(lastBlock + 1));
            }
            Restart(first);
        }

        // Block `b` back within its bounds: cut when too long, joined to a
        // neighbour when too short (and cut again if that is too long).
        void Mend(std::size_t b) {
            if (b >= block.size()) return;
            std::size_t first = b, lastBlock = b;
            if (block[b].size() < kBlockLeast && block.size() > 1) {
                if (b > 0 && (b + 1 == block.size() || block[b - 1].size() <= block[b + 1].size()))
                    first = b - 1;
                else
                    lastBlock = b + 1;
            } else if (block[b].size() <= kBlockMost) {
                if (block[b].empty()) Put(b, b, {});
                return;
            }
            std::u16string joined;
            for (std::size_t i = first; i <= lastBlock; ++i)
                joined += block[i];
            std::vector<std::u16string> pieces;
            Cut(joined.data(), joined.size(), pieces);
            Put(first, lastBlock, std::move(pieces));
        }

        void Replace(std::size_t at, std::size_t count, const char16_t* text, std::size_t n) {
            // The blocks of the edit's first and last unit (the last block
            // for an edit at the end).
            const std::size_t b0 = at < size ? Find(at) : block.size() - 1;
            const std::size_t end = at + count;
            const std::size_t b1 = count == 0 ? b0 : end < size ? Find(end - 1) : block.size() - 1;
            const std::size_t off0 = at - start[b0];
            if (b0 == b1 && block[b0].size() - count + n <= kBlockMost) {
                // Inside one block, which stays within its bounds or is mended.
                Splice(block[b0], at - start[b0], count, text, n);
                Restart(b0);
                if (block[b0].size() < kBlockLeast) Mend(b0);
                return;
            }
            // The first block's units before the edit, the text and the last
            // block's units after it, cut into new blocks.
            std::u16string joined = block[b0].substr(0, off0);
            joined.append(text, n);
            joined.append(block[b1], end - start[b1], npos);
            std::vector<std::u16string> pieces;
            Cut(joined.data(), joined.size(), pieces);
            const std::size_t made = pieces.size();
            Put(b0, b1, std::move(pieces));
            if (block[b0].size() < kBlockLeast) {
                Mend(b0);
            } else if (block[b0 + made - 1].size() < kBlockLeast) {
                Mend(b0 + made - 1);
            }
        }

        std::unique_ptr<Blocks> SplitOff(std::size_t at) {
            auto tail = std::make_unique<Blocks>();
            if (at >= size) {
                tail->Restart(0);
                return tail;
            }
            const std::size_t b = Find(at);
            const std::size_t offset = at - start[b];
            std::size_t firstMoved = b;
            if (offset > 0) {
                tail->block.push_back(block[b].substr(offset));
                block[b].resize(offset);
                firstMoved = b + 1;
            }
            tail->block.insert(
                tail->block.end(),
                std::make_move_iterator(block.begin() + static_cast<std::ptrdiff_t>(firstMoved)),
                std::make_move_iterator(block.end()));
            block.erase(block.begin() + static_cast<std::ptrdiff_t>(firstMoved), block.end());
            Restart(block.empty() ? 0 : block.size() - 1);
            tail->Restart(0);
            if (!block.empty()) Mend(block.size() - 1);
            tail->Mend(0);
            return tail;
        }

        void Append(Blocks&& tail) {
            const std::size_t joint = block.size();
            block.insert(block.end(), std::make_move_iterator(tail.block.begin()),
                         std::make_move_iterator(tail.block.end()));
            Restart(joint == 0 ? 0 : joint - 1);
            // The blocks on both sides of the joint within their bounds.
            if (joint < block.size()) Mend(joint);
            if (joint > 0) Mend(joint - 1);
        }
    };

    // The `count` units of `s` from `at` give way to the `n` units at
    // `text` without moving units over themselves: the sanitizers the
    // fuzzers are built with copy an overlapping move (memmove) a byte at a
    // time, a plain copy at full speed. The units after the edit go aside
    // into a buffer kept for this and come back after the text, in the
    // string's own room, so that an edit of a block allocates nothing.
    static void Splice(std::u16string& s, std::size_t at, std::size_t count, const char16_t* text,
                       std::size_t n) {
        if (n == count) {
            if (n > 0) std::memcpy(&s[at], text, n * sizeof(char16_t));
            return;
        }
        thread_local std::u16string after;
        after.assign(s, at + count, npos);
        s.resize(at);
        s.append(text, n);
        s += after;
    }

    // A line too long for one string into blocks, and back.
    void Normalize() {
        if (!blocks_ && flat_.size() > kFlatMost) ToBlocks();
    }
    void ToBlocks() {
        blocks_ = std::make_unique<Blocks>();
        Blocks::Cut(flat_.data(), flat_.size(), blocks_->block);
        blocks_->Restart(0);
        flat_.clear();
        flat_.shrink_to_fit();
    }
    void Flatten() {
        std::u16string text;
        text.reserve(blocks_->size);
        for (const std::u16string& block : blocks_->block)
            text += block;
        blocks_.reset();
        flat_ = std::move(text);
    }

    std::u16string flat_;            // a short line's units
    std::unique_ptr<Blocks> blocks_; // a long line's units (flat_ empty)
};

inline std::u16string operator+(const LineText& a, const std::u16string& b) {
    std::u16string s;
    s.reserve(a.size() + b.size());
    a.AppendTo(s);
    return s += b;
}

inline bool operator==(const LineText& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < b.size();) {
        const auto run = a.RunAt(at);
        if (std::memcmp(run.first, b.data() + at, run.second * sizeof(char16_t)) != 0) return false;
        at += run.second;
    }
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
