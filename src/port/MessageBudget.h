// The host messages one key may send. A real host does real work for every
// message (caret moves redraw, edits record undo steps), so a key that sends
// too many freezes the editor however each command bounds its own count: a
// counted '.' of a counted command multiplies them. The port counts every
// message it sends against the key being handled; at the ceiling the key
// stops: every loop that sends asks KeyMustEnd (HostPort.h) and ends, the
// host step under way finishes, and the engine says so in the status line.
//
// The ceiling lets every everyday count finish (10000w, dd then 10000.,
// yy then 10000p, 9999dd) and stops what lies far beyond them; the
// measurements it rests on are in docs/performance.md. A count the
// document can hold runs whole all the same: when a key reaches its ceiling
// the port asks the document's lines and the ceiling grows, once, by
// kHostMessagesPerKeyLine a line (KeyCeiling), up to
// kMaxHostMessagesPerCommandLine, so dd then 99999. on a long document, or a
// macro run over each of its lines, finishes. The host's work over
// selections (ChargeWork) does not grow with it.
//
// A command line (from the bar's box, or typed by ':' in a macro or a
// mapping, @:, and the keys :normal runs) counts as one key, or toward the
// key that typed it. Its work grows with the document rather than with
// counts: it reads each line of its range once (two messages), so its
// ceiling is the key's plus kHostMessagesPerExLine for every line of the
// document, at most kMaxHostMessagesPerCommandLine. 24 a line lets every
// range command finish on any document, and :g with a command over a line
// or two on every line (docs/performance.md has what each sends a line). The line
// commands (:s, :g, d y > < j m t co) work out what they will send before
// they change anything and refuse, changing nothing, when it does not fit
// in what is left; :normal runs keys and stops before a line when the
// costliest line so far would not fit. So a command line that would send
// far more (:g/x/.,$s/a/b/ reads the rest of the document for every line;
// :%normal 9999. on a long document) does nothing, or stops between two
// lines, and says so.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zandrel {

constexpr std::uint32_t kMaxHostMessagesPerKey = 200000;

// What a key may send beyond kMaxHostMessagesPerKey for each line of the
// document: a macro that appends to a line and moves down sends about 30 a
// line, :normal with it about 37, a '.' of dd about 11.
constexpr std::uint32_t kHostMessagesPerKeyLine = 48;

// What a command line may send beside the key's ceiling, per line of the
// document, and in all: a host answering with billions of lines does not
// make a command line read them all.
constexpr std::uint32_t kHostMessagesPerExLine = 24;
constexpr std::uint32_t kMaxHostMessagesPerCommandLine = std::uint32_t{1} << 24;

// The ceiling of a command line run on a document of `lines` lines.
inline std::uint32_t CommandLineCeiling(std::int64_t lines) {
    const std::int64_t most = kMaxHostMessagesPerCommandLine;
    const std::int64_t perLine = std::clamp<std::int64_t>(lines, 0, most) * kHostMessagesPerExLine;
    return static_cast<std::uint32_t>(std::min(most, kMaxHostMessagesPerKey + perLine));
}

// The ceiling of a key on a document of `lines` lines.
inline std::uint32_t KeyCeiling(std::int64_t lines) {
    const std::int64_t most = kMaxHostMessagesPerCommandLine;
    const std::int64_t perLine = std::clamp<std::int64_t>(lines, 0, most) * kHostMessagesPerKeyLine;
    return static_cast<std::uint32_t>(std::min(most, kMaxHostMessagesPerKey + perLine));
}

// A host that copies text out, copies a selection to the clipboard or shifts
// its lines does work for every unit of the text: a line or selection read
// counts as one message more for every kTextUnitsPerMessage units it
// brought, and so does each copy, indent, unindent, case change or
// comment command over a selection for the selection's units, so that a
// key that moves gigabytes through the host in few messages (a macro that
// copies a long line again and again, a counted shift of many lines)
// stops too. A key may read or shift about 200 million units this way.
constexpr std::uint32_t kTextUnitsPerMessage = 1024;

// The ex commands' pattern matches (:s, :g, :v, the /pattern/ addresses)
// each stop at PCRE2's limits, but a command's matches together were
// bounded by nothing, and a pattern that backtracks over the line at every
// match or start (:s/a\(.*b\)\@!/x/g) made a command line quadratic. The
// steps of every match of a key (a command line counts as one) come out of
// one allowance: kPatternStepsPerKey, and kPatternStepsPerTextUnit more for
// every unit of text the key has read, up to kMaxPatternStepsPerKey. A
// pattern of a few steps a unit fits on any document a command line can
// work through; one that backtracks over the line at every start ends at
// the ceiling with E363, having changed nothing.
constexpr std::uint64_t kPatternStepsPerKey = 20000000;
constexpr std::uint64_t kPatternStepsPerTextUnit = 64;
constexpr std::uint64_t kMaxPatternStepsPerKey = 160000000;

// Past the ceiling a key still finishes what it is doing between two checks
// (one host step: an insertion and its toggles, a cut and the caret put
// back). Beyond this many more the port sends nothing, so that a loop that
// forgot to check still ends; the key fuzzer checks that none comes near.
constexpr std::uint32_t kMessagesAfterCeiling = 10000;

// While a key runs, the port calls its heartbeat (HostPort::SetHeartbeat)
// after every kHeartbeatMessages messages: often enough to see Esc within a
// moment, rarely enough to cost nothing beside the messages themselves.
constexpr std::uint32_t kHeartbeatMessages = 4096;

class MessageBudget {
public:
    // A key starts being handled. Keys replayed inside a key (a repeat, a
    // macro) count toward the key that started them.
    void BeginKey() {
        if (depth_++ == 0) {
            ++keySerial_;
            interrupted_ = false;
            used_ = 0;
            dropped_ = 0;
            carried_ = 0;
            ceiling_ = kMaxHostMessagesPerKey;
            grown_ = false;
            workCharged_ = 0;
            unitsRead_ = 0;
            patternSteps_ = 0;
        }
    }
    void EndKey() {
        if (depth_ > 0) --depth_;
    }
    bool Counting() const { return depth_ > 0; }

    // Raises the ceiling of the key being handled to `ceiling` if it is
    // lower (a command line's, CommandLineCeiling). The highest one counts,
    // not their sum: command lines run again and again inside one key
    // (a macro, a counted @:) share it.
    void RaiseCeiling(std::uint32_t ceiling) {
        if (depth_ > 0) ceiling_ = std::max(ceiling_, ceiling);
    }
    std::uint32_t ceiling() const { return ceiling_; }
    // The messages the key being handled may still send before its ceiling.
    std::uint32_t Left() const { return used_ < ceiling_ ? ceiling_ - used_ : 0; }

    // Counts one message; false when it must not be sent.
    bool Admit() {
        if (depth_ == 0) return true;
        if (used_ < ceiling_ + kMessagesAfterCeiling) {
            ++used_;
            return true;
        }
        ++dropped_;
        return false;
    }

    // The key has reached its ceiling and may grow it by the document's
    // lines: true once a key, and the caller then asks the lines and gives
    // them to Grow. Once only: a key that adds lines as it goes (a counted o,
    // a put of lines) does not earn itself more messages with them.
    bool TakeGrowthTurn() {
        if (depth_ == 0 || used_ < ceiling_ || grown_) return false;
        grown_ = true;
        return true;
    }
    // The same, before the ceiling is reached (HostPort::GrowAllowance).
    bool TakeEarlyGrowthTurn() {
        if (depth_ == 0 || grown_) return false;
        grown_ = true;
        return true;
    }
    // The document has `lines` lines: the ceiling becomes KeyCeiling(lines)
    // if that is higher.
    void Grow(std::int64_t lines) { RaiseCeiling(KeyCeiling(lines)); }

    // Counts the text units a read brought. They bring the key up to its
    // ceiling at most, not into the margin past it: what remains of the
    // host step under way can still be sent.
    void ChargeText(std::uint32_t units) {
        if (depth_ == 0) return;
        unitsRead_ += units;
        carried_ += units;
        const std::uint64_t whole = carried_ / kTextUnitsPerMessage;
        carried_ %= kTextUnitsPerMessage;
        if (used_ < ceiling_)
            used_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(ceiling_, used_ + whole));
    }

    // Counts the units of the host's work over a selection (a copy, an
    // indent, a case change): as a read, and toward a bound that does not
    // grow with the document, so that a counted shift of many lines stops
    // where it did.
    void ChargeWork(std::uint32_t units) {
        if (depth_ == 0) return;
        ChargeText(units);
        workCharged_ += units;
    }

    // The pattern steps the key being handled may still take (no limit
    // outside a key), and the steps its matches took.
    std::uint64_t PatternStepsLeft() const {
        if (depth_ == 0) return UINT64_MAX;
        const std::uint64_t allowed =
            std::min(kMaxPatternStepsPerKey, kPatternStepsPerKey + unitsRead_ * kPatternStepsPerTextUnit);
        return patternSteps_ < allowed ? allowed - patternSteps_ : 0;
    }
    void ChargePatternSteps(std::uint64_t steps) {
        if (depth_ > 0) patternSteps_ += steps;
    }

    // The user asked the key being handled to stop (Esc): it ends as at
    // its ceiling, between two steps.
    void Interrupt() {
        if (depth_ > 0) interrupted_ = true;
    }
    // The key being handled, or the last one, was interrupted.
    bool Interrupted() const { return interrupted_; }
    // Counts the outermost keys begun, so a heartbeat knows a new one.
    std::uint32_t keySerial() const { return keySerial_; }

    // The key being handled has reached the ceiling, or was interrupted.
    bool Spent() const {
        return depth_ > 0 && (interrupted_ || used_ >= ceiling_ ||
                              workCharged_ / kTextUnitsPerMessage >= kMaxHostMessagesPerKey);
    }
    // Messages of the key being handled (or of the last key), and the ones
    // not sent because the key went past the ceiling's margin.
    std::uint32_t used() const { return used_; }
    std::uint32_t dropped() const { return dropped_; }

private:
    int depth_ = 0;
    std::uint32_t used_ = 0;
    std::uint32_t dropped_ = 0;
    std::uint64_t carried_ = 0;      // text units read and not yet counted as a message
    std::uint64_t unitsRead_ = 0;    // text units the key's reads brought
    std::uint64_t patternSteps_ = 0; // steps the key's pattern matches took
    std::uint32_t ceiling_ = kMaxHostMessagesPerKey;
    bool grown_ = false;            // the key's ceiling has grown with the document
    std::uint64_t workCharged_ = 0; // units of the host's work over selections
    std::uint32_t keySerial_ = 0;
    bool interrupted_ = false;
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
