// '.': the last change done again from the caret. The record holds how the
// change was asked for (keys, count, the extent of the selection it worked
// on, the keys of the insertion that followed), not what it did.
#include <algorithm>

#include "engine/EmulationVI.h"

namespace zandrel {

using namespace host;

int EmulationVI::RepeatLastChange(std::uint32_t count) {
    const std::uint32_t passes = std::min(count, kMaxBlindRepeats);
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        // Every pass takes one step of the key's budget, so a counted '.'
        // ends when the commands it repeats have used the budget up.
        if (TakeSteps(1) == 0) break;
        // The replay records itself as the new last change; the snapshot
        // is put back afterwards so that the next '.' repeats the original.
        std::list<ChangeRecord> snapshot = changeList_;
        for (const ChangeRecord& record : snapshot) {
            if (mode_ != ModeNormal) continue;
            // A selection of the recorded extent, from the caret: VISUAL is
            // stored without entry actions so the command sees a selection.
            if (record.dx != 0 || record.dy != 0) mode_ = ModeVisual;
            MoveCaretBy(hostWindow_, record.dx, record.dy, true, kTextPosition);
            ExecuteParsed(ParsedCommand{record.firstKey, record.secondKey, record.count});
            if ((mode_ == ModeInsert || mode_ == ModeReplace) && !record.text.empty()) ReplayInsertion(record.text);
        }
        if (mode_ != ModeNormal) SetMode(ModeNormal);
        changeList_ = std::move(snapshot);
    }
    return kDone;
}

void EmulationVI::ReplayInsertion(const std::u16string& text) {
    for (const char16_t unit : text) {
        if (unit == 0 || TakeSteps(1) == 0) break;
        // A replayed Insert key has ended the insertion.
        if (mode_ != ModeInsert && mode_ != ModeReplace) break;
        if (InsertModeKey(unit)) continue;
        // Ctrl+T at column 0 has inserted its TAB and leaves the key to the
        // host, which types nothing for it; the unit is no text.
        if (unit == key::CtrlT) continue;
        // The host's own line break is what a typed Enter inserted; the CR of
        // a captured CR LF is dropped and the LF stands for the break.
        if (unit == u'\r') continue;
        TypeAsHost(unit);
    }
}

void EmulationVI::TypeAsHost(char16_t unit) {
    // REPLACE overwrote one character for each one typed on the line (a
    // line break overwrites nothing); the repeat deletes it first.
    if (mode_ == ModeReplace && unit != u'\n' && !IsCaretAtLineEnd(hostWindow_)) {
        MoveCaretBy(hostWindow_, 1, 0, false, kTextPosition);
        ExecuteCommand(cmd::Backspace);
    }
    InsertText(hostWindow_, std::u16string(1, unit));
}

} // namespace zandrel
