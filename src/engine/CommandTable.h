// The row every key of NORMAL and VISUAL mode has: a motion, a command, an
// operator or a command of two keys, what its handler reads, and the flags
// that say how the executor and the key reference treat it.
//
// Adding a key:
//  1. Write its handler beside those of its kind, with its kind's signature
//     (below): a motion in Motions.cpp, a command's step in Commands.cpp,
//     an operator's step or a two-key command in Operators.cpp; declare it
//     in engine/Handlers.h.
//  2. Add its row to kCommandTable (CommandTable.cpp), in its kind's group,
//     with the kind's row builder: its key (and second key), its flags, and
//     for a motion its range kind (Inclusive(...), Linewise(..., target)).
//     Motions stay sorted by key code. A key that set vim gives another
//     meaning has a row for each: kClassicOnly on the classic one, kVimOnly
//     on Vim's (the finders pass over the row that does not apply); a key
//     that set vim changes in VISUAL mode only has a row there flagged
//     kVimVisual (and kNeedsSelection), sharing the classic row's KeyDoc,
//     which tells both meanings. A jump
//     (G, n, %, 'a) is marked kJump: the executor then keeps the place
//     before it for '' and ``.
//  3. Give the row its KeyDoc ({"what it does", kDocCount when a count
//     changes it}) and run build/native/make_keys docs/keys.md docs/keys.txt.
//  4. Add a case to the tests of its kind (a row of their tables).
#pragma once

#include <cstdint>

#include "engine/MotionRange.h"
#include "notation/KeyCodes.h"
#include "notation/KeyDoc.h"

namespace zandrel {

class EmulationVI;

enum Mode : std::uint32_t {
    ModeNone = 0,
    ModeNormal = 1,
    ModeInsert = 2,
    ModeReplace = 3,
    ModeVisual = 4,
};

// What the motion, command and two-key handlers and the executor return.
enum HandlerResult : int {
    kNotHandled = 0,
    kMotionDone = 1,
    kDone = 2,
    kDoneRecorded = 3, // a change: '.' repeats it
};

// What a linewise motion under an operator starts from: the count (1 when
// none was typed), whether it was typed, the caret's line and the
// document's line count.
struct LinewiseMotion {
    std::uint32_t count = 1;
    bool counted = false;
    std::int32_t caretLine = 0;
    std::int32_t lines = 0;
};

enum class RowKind : std::uint8_t {
    Motion,   // moves the caret (with extend, the selection's caret end)
    Command,  // a key of its own (x, p, J), or over a selection (d, y in VISUAL mode)
    Operator, // d, c, y, <, >, g~ with a motion, an object or doubled
    TwoKey,   // a command of two keys: f{char}, r{char}, the g and z families, ZZ
};

// A second key that any character fills (f, t, r and the like).
constexpr KeyCode kAnyKey = 0xFFFF;

// The named flags of a row.
enum RowFlag : unsigned {
    kBackward = 1u << 0,            // up (line motions, half pages), toward the start (words)
    kToStart = 1u << 1,             // word motions: to a word's start (w, b), not its end (e, ge)
    kBigWord = 1u << 2,             // words are runs of non-blanks (W, B, E, gE)
    kReverse = 1u << 3,             // n and ';' turned around: N and ','
    kCountLessOne = 1u << 4,        // _: one line fewer than the count
    kTop = 1u << 5,                 // z scrolling: the caret line at the top of the view
    kMiddle = 1u << 6,              // view lines: M, zz (without kMiddle or kBottom, H)
    kBottom = 1u << 7,              // view lines: L, zb
    kOnSelection = 1u << 8,         // works on the selection, not a move (Delete, select all, undo)
    kEndsBeforeLineStart = 1u << 9, // under an operator, a range ending at a line's start ends before it
    kNeedsSelection = 1u << 10,     // declines (result 0) without a selection
    kCountedInsert = 1u << 11,      // a count repeats the insertion it starts (3ix, 3gI)
    kOnNewLines = 1u << 12,         // ... each copy on a new line below (3ox)
    kOperatorMotion = 1u << 13,     // a two-key row that is also a motion after an operator (df, dgg)
    kVimOnly = 1u << 14,            // the key's meaning under set vim only (m{a-z} a mark)
    kClassicOnly = 1u << 15,        // the key's meaning without set vim only (m a bookmark)
    kJump = 1u << 16,               // a jump: under set vim the caret before it is the mark ''
    kLinesAbove = 1u << 17,         // the lines it makes go above the caret's (P, O)
    kVimVisual = 1u << 18, // the key's meaning in VISUAL mode under set vim (o, u, p over the selection)
};

struct CommandRow;
struct OperatorRange;

// Handlers, one signature a kind. A motion moves (with `extend` the caret
// end of the selection); a linewise motion also names its last line under
// an operator (false: it cannot move there). A command's step takes its
// row's host command as `arg`. A two-key handler takes the second key; an
// operator's step works on the selected range.
using MotionFn = int (*)(EmulationVI& vi, const CommandRow& row, std::uint32_t count, bool extend);
using LineTargetFn = bool (*)(EmulationVI& vi, const CommandRow& row, const LinewiseMotion& motion,
                              std::int32_t& target);
using StepFn = void (*)(EmulationVI& vi, std::uint32_t count, bool hasSelection, std::uint32_t arg);
using PairFn = bool (*)(EmulationVI& vi, const CommandRow& row, KeyCode second, std::uint32_t count,
                        bool hasSelection);
using OperatorFn = bool (*)(EmulationVI& vi, OperatorRange& range);
// What a motion under an operator is given: its second key (a two-key
// motion's), the count and whether it was typed, and whether an empty
// range will do (c).
struct OperatorMotion {
    KeyCode second = 0;
    std::uint32_t count = 1;
    bool counted = false;
    bool allowEmpty = false;
};
// A motion that forms its range under an operator itself (f, t, ;, gg,
// ge): selects it from the caret; false when it finds nothing, and then
// nothing has changed.
using RangeFn = bool (*)(EmulationVI& vi, const CommandRow& row, const OperatorMotion& motion,
                         OperatorRange& range);

struct CommandRow {
    KeyCode key = 0;
    KeyCode second = 0; // two-key rows: the second key or kAnyKey; g~: ~
    RowKind kind = RowKind::Command;
    unsigned flags = 0; // RowFlag bits
    // The handler of the row's kind.
    MotionFn motion = nullptr;
    StepFn step = nullptr;
    PairFn pair = nullptr;
    OperatorFn act = nullptr;
    std::uint32_t command = 0;              // the host command the handler runs (a motion's without extend)
    std::uint32_t extendCommand = 0;        // a motion's host command with extend
    std::int32_t columns = 0;               // a step motion: columns per step
    std::int32_t lines = 0;                 // ... lines per step
    std::uint32_t position = 0;             // ... in text or display positions
    RangeKind range = RangeKind::Exclusive; // what a motion gives an operator
    LineTargetFn lineTarget = nullptr;      // a linewise motion's last line
    RangeFn selectRange = nullptr;          // a motion that forms its range under an operator itself
    KeyCode doubled = 0;                    // an operator's key for whole lines (dd, g~~)
    Mode then = ModeNone;                   // the mode after a command (ModeNone keeps it)
    int result = kDone;                     // what the executor sees
    KeyDoc doc{};                           // what the key reference says of the key

    // '.' repeats the key.
    bool repeatable() const { return result == kDoneRecorded; }
    // The key wants any character after it (f, t, r).
    bool needsCharacter() const { return second == kAnyKey; }
};

// Whether the row is the key's meaning with set vim on (`vim`) or off.
constexpr bool RowApplies(const CommandRow& row, bool vim) {
    return (row.flags & (vim ? kClassicOnly : kVimOnly)) == 0;
}

// The rows of one kind: a range of the table.
class RowRange {
public:
    constexpr RowRange(const CommandRow* begin, const CommandRow* end) : begin_(begin), end_(end) {}
    constexpr const CommandRow* begin() const { return begin_; }
    constexpr const CommandRow* end() const { return end_; }

private:
    const CommandRow* begin_;
    const CommandRow* end_;
};

// The table's rows of `kind`, in their order.
RowRange CommandTableRows(RowKind kind);
// The motion of `key`; null for none.
const CommandRow* FindMotionRow(KeyCode key);
// The command of `key` (the first row that applies with set vim on or off);
// null for none. Rows flagged kVimVisual are left to FindVimVisualRow.
const CommandRow* FindCommandRow(KeyCode key, bool vim);
// The row of `kind` flagged kVimVisual for `key`: what the key does in
// VISUAL mode under set vim, before any other row of it; null for none.
const CommandRow* FindVimVisualRow(KeyCode key, RowKind kind);
// The operator the keys start with set vim on or off: d, c, y, <, > alone,
// g~ with its ~, under set vim also gu and gU (with a selection these are no
// operators but commands of two keys); null for none.
const CommandRow* FindOperatorRow(KeyCode key, KeyCode second, bool hasSelection, bool vim);
// The command of two keys the keys make with set vim on or off; null for none.
const CommandRow* FindTwoKeyRow(KeyCode key, KeyCode second, bool vim);

} // namespace zandrel
