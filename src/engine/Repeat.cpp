// '.': the last change done again from the caret. The record holds how the
// change was asked for (keys, count, the extent of the selection it worked
// on, the keys of the insertion that followed), not what it did.
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <optional>

#include "engine/EmulationVI.h"

namespace zandrel {

using namespace host;

namespace {

// Sets whether typed text is recorded for as long as it lives.
class TypingRecorded {
public:
    TypingRecorded(bool& flag, bool recorded) : flag_(flag), before_(flag) { flag = recorded; }
    ~TypingRecorded() { flag_ = before_; }
    TypingRecorded(const TypingRecorded&) = delete;
    TypingRecorded& operator=(const TypingRecorded&) = delete;

private:
    bool& flag_;
    bool before_;
};

} // namespace

EmulationVI::PassState EmulationVI::ReadPassState() {
    PassState state;
    state.caret = GetCaret(port_, kTextPosition);
    state.lines = GetLineCount(port_, kTextPosition);
    state.lineLength = GetLineLength(port_, state.caret.line);
    return state;
}

bool EmulationVI::PassState::operator==(const PassState& other) const {
    return caret == other.caret && lines == other.lines && lineLength == other.lineLength;
}

int EmulationVI::RepeatLastChange(std::uint32_t count, bool counted) {
    if (counted && session_.vim.vim) {
        for (ChangeRecord& record : changeList_) {
            record.command.count = count;
            record.command.counted = true;
        }
        count = 1;
    }
    // Past kMaxBlindRepeats passes each pass is looked at: one that changed
    // nothing and moved nothing (dd on an empty document, x on an empty
    // line) would do the same again, and ends the repeat.
    std::optional<PassState> before;
    ProgressScope progress(*this, u".", count, u"passes");
    for (std::uint32_t pass = 0; pass < count; ++pass) {
        // A counted '.' ends when the commands it repeats have used the
        // key's host messages up, or a repeated ZZ has closed the window.
        if (KeyStopped()) break;
        if (pass >= kMaxBlindRepeats) {
            PassState now = ReadPassState();
            if (before && now == *before) break;
            before = std::move(now);
        }
        // A put from a numbered register puts the next older one ("1p, then
        // . puts "2), as in vi.
        for (ChangeRecord& record : changeList_) {
            ParsedCommand& c = record.command;
            if ((c.firstKey == u'p' || c.firstKey == u'P') && c.registerName >= u'1' && c.registerName < u'9')
                ++c.registerName;
        }
        // The replay records itself as the new last change; the snapshot
        // is put back afterwards so that the next '.' repeats the original.
        // (Moved, not copied: a long insertion's text is not copied for
        // every pass.)
        std::list<ChangeRecord> snapshot = std::move(changeList_);
        changeList_.clear();
        for (const ChangeRecord& record : snapshot) {
            if (mode_ != ModeNormal) continue;
            // A selection of the recorded extent, from the caret: VISUAL is
            // stored without entry actions so the command sees a selection.
            if (record.blockLines > 0) {
                // A block change: a block of its size from the caret.
                RestartBlock(record);
            } else if (record.visualLines > 0) {
                // A change of VISUAL line mode: as many lines from the
                // caret's (fewer at the document's end, as in Vim).
                StartVisualLines(static_cast<std::uint32_t>(record.visualLines));
            } else {
                if (record.dx != 0 || record.dy != 0) mode_ = ModeVisual;
                MoveCaretBy(port_, column_, record.dx, record.dy, true, kTextPosition);
            }
            ExecuteParsed(record.command);
            {
                // The replay's record goes when the snapshot comes back; only
                // a counted insertion's copies repeat what its replay typed.
                const TypingRecorded recorded(recordsTyping_, insertRepeats_ > 0);
                if ((mode_ == ModeInsert || mode_ == ModeReplace) && !record.text.empty())
                    ReplayInsertion(record.text);
            }
            // A counted insertion (3ix) inserts its copies as its ESC did.
            if (insertRepeats_ > 0 && (mode_ == ModeInsert || mode_ == ModeReplace)) FinishCountedInsertion();
        }
        {
            const TypingRecorded recorded(recordsTyping_, false);
            // The replayed insertion ends as its <Esc> did (virtualedit=: a step left).
            const bool typing = mode_ == ModeInsert || mode_ == ModeReplace;
            if (mode_ != ModeNormal) SetMode(ModeNormal);
            if (typing && BlockInsertionPending())
                FinishBlockInsertion();
            else if (typing)
                StepOntoLastCharacter();
        }
        changeList_ = std::move(snapshot);
        // A pass the key's stop cut short is not counted as done.
        if (!KeyStopped()) progress.Done(pass + 1);
    }
    return kDone;
}

void EmulationVI::FinishCountedInsertion() {
    // Bounded by the key's put units and host messages, as the copies of a put.
    std::uint32_t copies = insertRepeats_ - 1;
    insertRepeats_ = 0;
    if (changeList_.empty()) return;
    CaptureInsertedText();
    // The copies go through the replay of recorded insertions, as '.' does;
    // the record keeps the text typed once (the replay's special keys would
    // otherwise be recorded again).
    const std::u16string typed = changeList_.back().text;
    // Nothing typed: the copies would insert nothing (but the new lines of o and O).
    if (typed.empty() && !insertOnNewLines_) copies = 0;
    {
        // What the copies type is not recorded: the record gets `typed` back.
        const TypingRecorded recorded(recordsTyping_, false);
        for (std::uint32_t i = 0; i < copies; ++i) {
            if (mode_ != ModeInsert || KeyStopped()) break;
            if (insertOnNewLines_) ExecuteCommand(cmd::NewLineBelow);
            // Once the key's puts are spent, the copies left would insert
            // nothing: each would only read the typed text through again.
            if (!ReplayInsertion(typed)) break;
        }
    }
    if (!changeList_.empty()) changeList_.back().text = typed;
    AnchorInsertion();
}

std::shared_ptr<const EmulationVI::InsertionCuts> EmulationVI::CutsOf(const std::u16string& text) {
    // Compared as bytes: the text may be long, and replayed thousands of times.
    for (const std::shared_ptr<const InsertionCuts>& known : insertionCuts_)
        if (known && known->text.size() == text.size() &&
            std::memcmp(known->text.data(), text.data(), text.size() * sizeof(char16_t)) == 0)
            return known;
    auto made = std::make_shared<InsertionCuts>();
    InsertionCuts& cuts = *made;
    cuts.text = text;
    cuts.end = std::min(text.find(u'\0'), text.size());
    cuts.specials.clear();
    cuts.carriageReturns = false;
    for (std::size_t i = 0; i < cuts.end; ++i) {
        if (IsInsertModeKey(text[i])) cuts.specials.push_back(i);
        if (text[i] == u'\r') cuts.carriageReturns = true;
    }
    insertionCuts_[1] = std::move(insertionCuts_[0]);
    insertionCuts_[0] = std::move(made);
    return insertionCuts_[0];
}

bool EmulationVI::ReplayInsertion(const std::u16string& text) {
    // Held: what a replayed key does may replay another text.
    const std::shared_ptr<const InsertionCuts> cuts = CutsOf(text);
    const std::size_t end = cuts->end;
    const std::vector<std::size_t>& specials = cuts->specials;
    const bool carriageReturns = cuts->carriageReturns;
    auto special = specials.begin();
    std::u16string run;
    for (std::size_t i = 0; i < end;) {
        // A replayed Insert key has ended the insertion.
        if (mode_ != ModeInsert && mode_ != ModeReplace) break;
        if (KeyStopped()) break;
        while (special != specials.end() && *special < i)
            ++special;
        const std::size_t nextSpecial = special == specials.end() ? end : *special;
        if (nextSpecial == i || !session_.options.stepBatching) {
            ReplayUnit(text[i++]);
            continue;
        }
        // The plain units up to the next special key go to the host as one
        // text; in REPLACE one line at a time, since what a line's units
        // overwrite depends on where that line ends.
        std::size_t j = nextSpecial;
        if (mode_ == ModeReplace) {
            const auto lineBreak = std::find(text.begin() + static_cast<std::ptrdiff_t>(i),
                                             text.begin() + static_cast<std::ptrdiff_t>(j), u'\n');
            if (lineBreak != text.begin() + static_cast<std::ptrdiff_t>(j))
                j = static_cast<std::size_t>(lineBreak - text.begin()) + 1;
        }
        // The host's own line break is what a typed Enter inserted; the CR of
        // a captured CR LF is dropped and the LF stands for the break.
        // The text a key's replays insert counts toward its puts: passes of
        // a counted insertion would otherwise grow a line without bound.
        if (carriageReturns) {
            // Copied a stretch between two CRs at a time, not unit by unit.
            run.clear();
            auto from = text.begin() + static_cast<std::ptrdiff_t>(i);
            const auto to = text.begin() + static_cast<std::ptrdiff_t>(j);
            while (from < to) {
                const auto cr = std::find(from, to, u'\r');
                run.append(from, cr);
                from = cr == to ? to : cr + 1;
            }
            if (!run.empty() && TakePutCopies(1, run.size()) == 0) return false;
        } else {
            // No CR: the run's size is known before it is copied.
            if (TakePutCopies(1, j - i) == 0) return false;
            run.assign(text, i, j - i);
        }
        if (!run.empty()) ReplayText(run);
        i = j;
    }
    return true;
}

void EmulationVI::ReplayUnit(char16_t unit) {
    if (InsertModeKey(unit)) return;
    // Ctrl+T at column 0 has inserted its TAB and leaves the key to the
    // host, which types nothing for it; the unit is no text.
    if (unit == key::CtrlT) return;
    if (unit == u'\r') return;
    TypeAsHost(unit);
}

void EmulationVI::TypeAsHost(char16_t unit) {
    // REPLACE overwrote one character for each one typed on the line (a
    // line break overwrites nothing); the repeat deletes it first.
    if (mode_ == ModeReplace && unit != u'\n' && !IsCaretAtLineEnd(port_, column_)) {
        MoveCaretBy(port_, column_, 1, 0, false, kTextPosition);
        ExecuteCommand(cmd::Backspace);
    }
    InsertText(port_, std::u16string(1, unit));
}

void EmulationVI::ReplayText(const std::u16string& run) {
    if (mode_ == ModeReplace) {
        // The units before the line break (the run holds at most one, at
        // its end) each overwrote a character while the line had one left.
        const std::size_t typed = std::min(run.find(u'\n'), run.size());
        // Under set vim what the run overwrites is kept for <BS>, read
        // before it goes.
        std::u16string line;
        Position caret{0, 0};
        if (session_.vim.vim) {
            caret = GetCaret(port_, kTextPosition);
            ReadLineText(port_, caret.line, line);
            while (!line.empty() && (line.back() == u'\0' || line.back() == u'\n' || line.back() == u'\r'))
                line.pop_back();
        }
        if (typed > 0 && !DeleteOverwritten(static_cast<std::int64_t>(typed))) {
            for (const char16_t unit : run)
                if (!KeyStopped()) ReplayUnit(unit);
            return;
        }
        if (session_.vim.vim) {
            for (std::size_t i = 0; i < typed; ++i) {
                const std::size_t at = static_cast<std::size_t>(std::max(caret.column, 0)) + i;
                replaced_.push_back(ReplacedUnit{at < line.size() ? line[at] : kAppended,
                                                 Position{static_cast<std::int32_t>(at + 1), caret.line}});
            }
            if (typed < run.size())
                replaced_.push_back(ReplacedUnit{kLineBreak, Position{0, caret.line + 1}});
        }
    }
    InsertText(port_, run);
}

bool EmulationVI::DeleteOverwritten(std::int64_t typed) {
    const Position caret = GetCaret(port_, kTextPosition);
    const std::int32_t length = GetLineLength(port_, caret.line);
    if (caret.column < 0 || caret.column > length) return false; // the single steps see how the host answers
    const std::int64_t overwritten = std::min<std::int64_t>(typed, length - caret.column);
    // The remembered column as the single steps leave it: each unit checks
    // for the line's end (which refreshes it when the caret was moved by
    // other means), and each unit that overwrites steps one column right.
    RememberedColumn& r = column_;
    for (std::int64_t i = 0; i < typed; ++i) {
        const Position at{static_cast<std::int32_t>(caret.column + i), caret.line};
        if (i < overwritten) {
            r.desiredColumn = at.column + 1;
            r.lastMovePosition = Position{at.column + 1, caret.line};
        } else if (at != r.lastMovePosition) {
            r.desiredColumn = at.column;
        }
    }
    if (overwritten > 0) {
        // From the caret (any selection dropped, as the first step's plain
        // move drops it) over the characters to go, then one delete.
        SetCaret(port_, Position{static_cast<std::int32_t>(caret.column + overwritten), caret.line},
                 kTextPosition, false);
        SetCaret(port_, caret, kTextPosition, true);
        ExecuteCommand(cmd::Delete);
    }
    return true;
}

} // namespace zandrel
