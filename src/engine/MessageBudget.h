// The host messages one key may send. A real host does real work for every
// message (caret moves redraw, edits record undo steps), so a key that sends
// too many freezes the editor however each command bounds its own count: a
// counted '.' of a counted command multiplies them. The port counts every
// message it sends against the key being handled; at the ceiling the key
// stops: every loop that sends asks KeyMustEnd (HostPort.h) and ends, the
// host step under way finishes, and the engine says so in the status line.
//
// Measured on the stand-in host (host messages of the one key):
//   10000w / 10000e / 10000b on code        43 000 /  80 000 /  89 000
//   dd then 10000.                         110 000
//   x then 10000.                           80 000
//   yy then 10000p                          80 000
//   9999dd, 10000>>, 10000u                 10 000
//   '.' of a 10 000-key insertion with arrow keys, one pass   53 000
// The ceiling lets all of these finish and stops what lies far beyond them
// ('99.' of that insertion: 5.3 million messages before, 13.6 s on the
// stand-in host alone).
#pragma once

#include <cstdint>

namespace zandrel {

constexpr std::uint32_t kMaxHostMessagesPerKey = 200000;

// Past the ceiling a key still finishes what it is doing between two checks
// (one host step: an insertion and its toggles, a cut and the caret put
// back). Beyond this many more the port sends nothing, so that a loop that
// forgot to check still ends; the key fuzzer checks that none comes near.
constexpr std::uint32_t kMessagesAfterCeiling = 10000;

class MessageBudget {
public:
    // A key starts being handled. Keys replayed inside a key (a repeat, a
    // macro) count toward the key that started them.
    void BeginKey() {
        if (depth_++ == 0) {
            used_ = 0;
            dropped_ = 0;
        }
    }
    void EndKey() {
        if (depth_ > 0) --depth_;
    }
    bool Counting() const { return depth_ > 0; }

    // Counts one message; false when it must not be sent.
    bool Admit() {
        if (depth_ == 0) return true;
        if (used_ < kMaxHostMessagesPerKey + kMessagesAfterCeiling) {
            ++used_;
            return true;
        }
        ++dropped_;
        return false;
    }

    // The key being handled has reached the ceiling.
    bool Spent() const { return depth_ > 0 && used_ >= kMaxHostMessagesPerKey; }
    // Messages of the key being handled (or of the last key), and the ones
    // not sent because the key went past the ceiling's margin.
    std::uint32_t used() const { return used_; }
    std::uint32_t dropped() const { return dropped_; }

private:
    int depth_ = 0;
    std::uint32_t used_ = 0;
    std::uint32_t dropped_ = 0;
};

// Counts one key for the lifetime of the object; Stopped tells whether this
// key (the outermost one) reached the ceiling.
class KeyBudgetScope {
public:
    explicit KeyBudgetScope(MessageBudget* budget) : budget_(budget) {
        if (budget_) {
            outermost_ = !budget_->Counting();
            budget_->BeginKey();
        }
    }
    ~KeyBudgetScope() {
        if (budget_) budget_->EndKey();
    }
    KeyBudgetScope(const KeyBudgetScope&) = delete;
    KeyBudgetScope& operator=(const KeyBudgetScope&) = delete;

    bool Stopped() const { return budget_ && outermost_ && budget_->Spent(); }
    // Not inside another key (a key with no budget counts as outermost).
    bool Outermost() const { return !budget_ || outermost_; }

private:
    MessageBudget* budget_;
    bool outermost_ = false;
};

} // namespace zandrel
