// Undo by vi change under set vim, and the change and jump lists.
//
// The host's undo takes back one of its own steps at a time: each text the
// engine inserts and each editing host command is one step (port/HostPort.h
// counts them), and a run of characters the host types without a caret move
// or another edit between them is one more. A vi change is what one typed
// key sends (a counted insertion up to the <Esc> that ends it, a '.' with its
// count, a whole macro replay) or one command line (:s over a range): u sends
// as many host undos as its steps, and Ctrl+R as many redos.
//
// The engine cannot see edits it did not send (the host's own dialogs), nor
// ask the host how deep its undo is. It checks what it can: an undo or redo
// it did not send itself (Ctrl+Z, the host's menu) makes it forget its
// changes, and a change whose undo does not give the document its line count
// back was not undone whole (the host's undo had dropped some of its steps),
// which the status line says.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/EmulationVI.h"
#include "engine/Primitives.h"

namespace zandrel {

using namespace host;

namespace {

// Columns within which a change on the change list's newest line replaces
// that place instead of adding one (Vim's, with no textwidth set).
constexpr std::int32_t kCloseColumns = 79;

constexpr const char16_t* kNotUndoneWhole = u"The editor could not undo the whole change";
constexpr const char16_t* kNotRedoneWhole = u"The editor could not redo the whole change";

bool Typing(Mode m) {
    return m == ModeInsert || m == ModeReplace;
}

// The keys the host types a character for when the engine leaves them
// (the host's Enter and Tab type too).
bool TypesCharacter(KeyCode code) {
    return code == key::Enter || code == key::Tab || (code >= key::Space && code < key::Backspace);
}

} // namespace

void EmulationVI::BeginChange() {
    if (changeDepth_++ > 0 || !session_.vim.vim) return;
    // An undo or redo the engine did not send: the host's undo is no longer
    // what the kept changes describe.
    if (port_.undosSent() != undosSeen_) {
        undoUnits_.Clear();
        lineUndo_ = LineUndo{};
        undosSeen_ = port_.undosSent();
    }
    typedKey_ = 0;
    if (change_.open) return; // an insertion under way
    change_ = OpenChange{true, port_.undoSteps(), port_.hiddenSteps(), GetLineCount(port_, kTextPosition)};
}

void EmulationVI::EndChange() {
    if (changeDepth_ == 0 || --changeDepth_ > 0) return;
    typedKey_ = 0;
    if (!change_.open || Typing(mode_)) return;
    CloseChange();
}

void EmulationVI::CloseChange() {
    change_.open = false;
    const std::uint64_t steps = port_.undoSteps() - change_.steps;
    if (steps == 0 || FrameClosed()) return;
    if (steps <= port_.hiddenSteps() - change_.hidden) {
        // Nothing changed in the end (:y of the last line lends it a line
        // break and takes it back): its steps go back with the change before.
        if (undoUnits_.CanUndo() && !undoUnits_.NewestDone().inverse) undoUnits_.AddStepsToNewest(steps);
        return;
    }
    const Position caret = GetCaret(port_, kTextPosition);
    const std::int32_t lines = GetLineCount(port_, kTextPosition);
    UndoUnit unit;
    unit.steps = steps;
    unit.linesBefore = change_.lines;
    unit.linesAfter = lines;
    undoUnits_.Add(std::move(unit));
    undosSeen_ = port_.undosSent();
    // Lines deleted at the document's end leave the caret on the line
    // above them: the change was on the line after it.
    if (lines < change_.lines && caret.line == lines - 1 && caret.line < INT32_MAX)
        NoteChangePlace(Position{0, caret.line + 1});
    else
        NoteChangePlace(caret);
    // U takes the newest changes made on one line one after another.
    if (lineUndo_.valid && !lineUndo_.undone && lineUndo_.line == caret.line)
        ++lineUndo_.units;
    else
        lineUndo_ = LineUndo{true, false, caret.line, 1};
}

void EmulationVI::SplitChange() {
    if (!session_.vim.vim || !change_.open) return;
    CloseChange();
    change_ = OpenChange{true, port_.undoSteps(), port_.hiddenSteps(), GetLineCount(port_, kTextPosition)};
}

void EmulationVI::NoteHostKey(KeyCode code) {
    if (!session_.vim.vim || !Typing(mode_)) return;
    if (code == key::CtrlZ || code == key::CtrlY) {
        // The host's own undo and redo in INSERT mode.
        undoUnits_.Clear();
        lineUndo_ = LineUndo{};
        typingAt_ = UINT64_MAX;
        return;
    }
    if (!TypesCharacter(code)) {
        // The keyboard layouts' Backspace the host carries out itself.
        if (code == key::BackspaceCharacter) port_.CountTypedStep();
        typingAt_ = UINT64_MAX;
        return;
    }
    // A character typed right after the last one joins its undo step.
    if (port_.actions() != typingAt_) port_.CountTypedStep();
    typingAt_ = port_.actions();
}

void EmulationVI::NoteChangePlace(const Position& at) {
    if (!changePlaces_.Empty()) {
        const Position& newest = changePlaces_.Newest();
        if (newest.line == at.line && std::abs(std::int64_t{newest.column} - at.column) <= kCloseColumns) {
            changePlaces_.ReplaceNewest(at);
            return;
        }
    }
    changePlaces_.Add(at);
}

std::uint64_t EmulationVI::SendUndoSteps(std::uint64_t steps, bool redo) {
    std::uint64_t sent = 0;
    for (; sent < steps && !KeyStopped(); ++sent)
        ExecuteCommand(redo ? cmd::Redo : cmd::Undo);
    return sent;
}

bool EmulationVI::UndoOne(bool redo) {
    UndoUnit unit = redo ? undoUnits_.TakeToRedo() : undoUnits_.TakeToUndo();
    // U's change: undoing it redoes the steps U undid, and redoing it
    // takes the changes it holds off again.
    const bool hostRedo = redo != unit.inverse;
    if (unit.inverse && redo)
        for (std::size_t i = 0; i < unit.parts.size() && undoUnits_.CanUndo(); ++i)
            undoUnits_.TakeToUndo();
    const std::uint64_t sent = SendUndoSteps(unit.steps, hostRedo);
    if (sent < unit.steps) {
        // The key's messages ran out part-way: the steps sent and those
        // left are two changes now (of U's, nothing is kept).
        if (unit.inverse) {
            undoUnits_.Clear();
            return false;
        }
        UndoUnit left = unit, gone = unit;
        left.steps = unit.steps - sent;
        gone.steps = sent;
        if (redo) {
            undoUnits_.PushUndone(left);
            if (sent > 0) undoUnits_.PushDone(gone);
        } else {
            undoUnits_.PushDone(left);
            if (sent > 0) undoUnits_.PushUndone(gone);
        }
        return false;
    }
    if (FrameClosed()) return false;
    if (!unit.inverse && GetLineCount(port_, kTextPosition) != (redo ? unit.linesAfter : unit.linesBefore)) {
        // The host had let some of the change's steps go: what is kept no
        // longer matches its undo.
        undoUnits_.Clear();
        FailCommand(redo ? kNotRedoneWhole : kNotUndoneWhole);
        return false;
    }
    if (unit.inverse && !redo)
        for (const UndoUnit& part : unit.parts)
            undoUnits_.PushDone(part);
    if (redo)
        undoUnits_.PushDone(std::move(unit));
    else
        undoUnits_.PushUndone(std::move(unit));
    return true;
}

void EmulationVI::UndoChanges(std::uint32_t count, bool redo) {
    // u inside a change (a macro's): what the change did so far is one.
    if (change_.open && changeDepth_ > 0) SplitChange();
    lineUndo_.valid = false;
    // Right after U there is nothing to redo: the host's redo holds U's steps.
    if (redo && !undoUnits_.CanRedo() && undoUnits_.CanUndo() && undoUnits_.NewestDone().inverse)
        return CommandFailed();
    if (redo ? !undoUnits_.CanRedo() : !undoUnits_.CanUndo()) {
        // Nothing kept (changes made before set vim, or forgotten): the
        // host's steps one at a time, as without set vim, kept as a change
        // of their own so that the other way takes back as many.
        const std::uint32_t times = LimitRepeats(count, redo ? u"Ctrl+R" : u"u");
        const std::int32_t linesBefore = GetLineCount(port_, kTextPosition);
        const std::uint64_t sent = SendUndoSteps(times, redo);
        if (sent > 0 && !FrameClosed()) {
            UndoUnit unit;
            unit.steps = sent;
            unit.linesBefore = redo ? linesBefore : GetLineCount(port_, kTextPosition);
            unit.linesAfter = redo ? GetLineCount(port_, kTextPosition) : linesBefore;
            if (redo)
                undoUnits_.PushDone(std::move(unit));
            else
                undoUnits_.PushUndone(std::move(unit));
        }
        undosSeen_ = port_.undosSent();
        return;
    }
    for (std::uint32_t i = 0; i < count && (redo ? undoUnits_.CanRedo() : undoUnits_.CanUndo()); ++i)
        if (!UndoOne(redo)) break;
    undosSeen_ = port_.undosSent();
}

void EmulationVI::UndoLineChanges() {
    if (change_.open && changeDepth_ > 0) SplitChange();
    if (!session_.vim.vim || !lineUndo_.valid || port_.undosSent() != undosSeen_ || !undoUnits_.CanUndo()) {
        CommandFailed();
        return;
    }
    if (lineUndo_.undone) {
        // U again undoes the U: its changes come back.
        if (!undoUnits_.NewestDone().inverse) return CommandFailed();
        const std::size_t units = undoUnits_.NewestDone().parts.size();
        if (UndoOne(false)) lineUndo_ = LineUndo{true, false, lineUndo_.line, units};
        undosSeen_ = port_.undosSent();
        return;
    }
    // The line's changes are the newest ones: undone together, and the U
    // itself is a change that u undoes.
    UndoUnit u;
    u.inverse = true;
    const std::size_t units = std::min(lineUndo_.units, undoUnits_.doneCount());
    for (std::size_t i = 0; i < units && !undoUnits_.NewestDone().inverse; ++i) {
        u.parts.push_back(undoUnits_.TakeToUndo());
        u.steps += u.parts.back().steps;
    }
    std::reverse(u.parts.begin(), u.parts.end());
    if (u.steps == 0) return CommandFailed();
    const std::uint64_t sent = SendUndoSteps(u.steps, false);
    if (sent == u.steps) {
        undoUnits_.Add(std::move(u));
        lineUndo_.undone = true;
    } else {
        undoUnits_.Clear();
        lineUndo_ = LineUndo{};
    }
    undosSeen_ = port_.undosSent();
}

namespace {

// The index a walk of `count` places from `index` goes to in a list of
// `size` (its newest at size - 1, the index past it after a new place), as
// Vim walks its lists: a count past either end stops at that end, and a
// walk from the end itself finds nothing.
bool Walk(std::size_t size, std::size_t index, std::uint32_t count, bool newer, std::size_t& to) {
    if (size == 0) return false;
    index = std::min(index, size);
    if (newer) {
        if (index + 1 >= size) return false;
        to = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{index} + count, size - 1));
    } else {
        if (index == 0) return false;
        to = index >= count ? index - count : 0;
    }
    return true;
}

} // namespace

bool EmulationVI::WalkChangeList(std::uint32_t count, bool newer, bool extend) {
    if (changePlaces_.Empty()) {
        FailCommand(u"E664: changelist is empty");
        return false;
    }
    std::size_t to = 0;
    if (!Walk(changePlaces_.size(), changePlaces_.index(), count, newer, to)) {
        FailCommand(newer ? u"E663: At end of changelist" : u"E662: At start of changelist");
        return false;
    }
    changePlaces_.SetIndex(to);
    const Position at = changePlaces_.At(to);
    const std::int32_t lines = std::max(GetLineCount(port_, kTextPosition), 1);
    const std::int32_t line = std::clamp(at.line, 0, lines - 1);
    const std::int32_t column = std::clamp(at.column, 0, std::max(GetLineLength(port_, line), 0));
    MoveCaretTo(port_, column, line, extend);
    return true;
}

bool EmulationVI::WalkJumpList(std::uint32_t count, bool newer, bool extend) {
    jumps_.KeepNewestOfEachLine();
    // Going back from the newest end keeps the place it leaves, so that
    // Ctrl+I comes back to it.
    if (!newer && jumps_.index() >= jumps_.size() && !jumps_.Empty()) {
        jumps_.Add(GetCaret(port_, kTextPosition));
        jumps_.SetIndex(jumps_.size() - 1);
    }
    // Unlike the change list's, a count past either end goes nowhere.
    const std::uint64_t index = std::min(jumps_.index(), jumps_.size());
    if (newer ? index + count >= jumps_.size() : index < count) {
        CommandFailed();
        return false;
    }
    const auto to = static_cast<std::size_t>(newer ? index + count : index - count);
    jumps_.SetIndex(to);
    const Position at = jumps_.At(to);
    const std::int32_t lines = std::max(GetLineCount(port_, kTextPosition), 1);
    const std::int32_t line = std::clamp(at.line, 0, lines - 1);
    const std::int32_t column = std::clamp(at.column, 0, std::max(GetLineLength(port_, line), 0));
    MoveCaretTo(port_, column, line, extend);
    return true;
}

} // namespace zandrel
