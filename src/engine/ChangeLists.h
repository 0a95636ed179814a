// What a window remembers of its changes and jumps under set vim: the vi
// changes the host's undo steps make up (one u undoes one of them, however
// many steps it took), and the change and jump lists (g; g, Ctrl+O Ctrl+I),
// whose places follow the edits of their lines as the marks do. Portable;
// the engine tells them what happened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "host/HostMessages.h"

namespace zandrel {

// One vi change: the host's undo steps it took, and the document's line
// count before and after it (an undo that does not give the count back did
// not undo it whole). U's change is the undo of the changes it took back
// (`parts`): undoing it redoes their steps.
struct UndoUnit {
    std::uint64_t steps = 0;
    std::int32_t linesBefore = 0;
    std::int32_t linesAfter = 0;
    bool inverse = false;
    std::vector<UndoUnit> parts; // oldest first
};

// The changes that can be undone, newest last, and those undone that can
// be redone, the next to redo last.
class UndoUnits {
public:
    // Vim's undolevels: older changes go (the host's own undo may still
    // hold them, one step at a time).
    static constexpr std::size_t kKept = 1000;

    // A new change: what was undone can no longer be redone, nor a U
    // before it undone (the host's redo of its steps is gone).
    void Add(UndoUnit unit);
    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // The newest change leaves the done ones for the undone ones, or back.
    UndoUnit TakeToUndo();
    UndoUnit TakeToRedo();
    void PushDone(UndoUnit unit) { done_.push_back(std::move(unit)); }
    void PushUndone(UndoUnit unit) { undone_.push_back(std::move(unit)); }
    const UndoUnit& NewestDone() const { return done_.back(); }
    void AddStepsToNewest(std::uint64_t steps) { done_.back().steps += steps; }
    std::size_t doneCount() const { return done_.size(); }
    const UndoUnit& Done(std::size_t fromNewest) const { return done_[done_.size() - 1 - fromNewest]; }
    // The host's undo no longer matches what is kept (an undo the engine
    // did not send, a change it could not undo whole): nothing is kept.
    void Clear() {
        done_.clear();
        undone_.clear();
    }

private:
    std::deque<UndoUnit> done_;
    std::vector<UndoUnit> undone_;
};

// A list of places, oldest first, at most kKept, with the index the walks
// start from (its size: past the newest).
class PlaceList {
public:
    static constexpr std::size_t kKept = 100;

    // Adds `at` as the newest place; the index goes past it.
    void Add(const host::Position& at);
    // Of the places on one line only the newest stays (the jump list's
    // rule, applied before each walk); the index keeps to its place, or the
    // next one kept.
    void KeepNewestOfEachLine();
    // The newest place becomes `at` (a change close to the last one).
    void ReplaceNewest(const host::Position& at);
    bool Empty() const { return places_.empty(); }
    std::size_t size() const { return places_.size(); }
    const host::Position& Newest() const { return places_.back(); }
    std::size_t index() const { return index_; }
    void SetIndex(std::size_t i) { index_ = i; }
    const host::Position& At(std::size_t i) const { return places_[i]; }

    // The lines' edits, as Marks has them: a place on deleted lines goes to
    // the first line after them (as vi keeps them), never away.
    void LinesInserted(std::int32_t at, std::int32_t count);
    void LinesDeleted(std::int32_t at, std::int32_t count);
    void LinesJoined(std::int32_t at, std::int32_t count);

private:
    std::deque<host::Position> places_;
    std::size_t index_ = 0;
};

} // namespace zandrel
