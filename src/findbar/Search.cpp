#include "findbar/Search.h"

#include <string_view>

#include "settings/ProfileStore.h"

namespace zandrel::findbar {

using namespace host;

namespace {
constexpr char16_t kFindFlagName[] = u"FindFlag";
} // namespace

void Search::LoadFindFlags() {
    findFlags_ = settings::ReadNumber(port_, kScopeGlobal, nullptr, kFindFlagName, 0);
    ApplyFindFlags(findFlags_, options_);
}

void Search::Reset() {
    incrementalPattern_.clear();
    searchStart_ = port_.SelectionStart();
}

bool Search::TakeRefocus() {
    const bool pending = refocusPending_;
    refocusPending_ = false;
    return pending;
}

void Search::FindFromBox(history::HistoryBox* box, bool next, const EngineView& engine) {
    if (options_[kIncrementalSearch]) port_.SetCaret(port_.SelectionStart(), kTextPosition, false);
    Find(box, next, false, engine);
}

void Search::Find(history::HistoryBox* box, bool next, bool incremental, const EngineView& engine) {
    if (!box) return; // no bar: nothing to search for

    // The direction. Without an engine (the host showed the bar while the
    // emulation is off) a search is started forward, as after '/'.
    const bool forward = SearchesForward(next, engine.present ? engine.searchForward : true);

    // The flags, stored at every search.
    findFlags_ = RebuildFindFlags(findFlags_, forward, options_);
    settings::WriteNumber(port_, kScopeGlobal, nullptr, kFindFlagName, findFlags_);

    // Where the search starts.
    if (!incremental) {
        searchStart_ = port_.SelectionStart();
        port_.ExecuteCommand(cmd::CancelSelection);
    }
    if (!forward) port_.ExecuteCommand(cmd::Left);

    // The pattern: as typed, or recorded at the top of the history first.
    const std::u16string text = incremental ? box->Text() : history_.Add(*box);
    if (!incremental && !text.empty() && lastPattern_) *lastPattern_ = text;
    const Position start = searchStart_;

    // Incremental: a text that no longer extends the last pattern starts
    // again from the search start point.
    std::uint32_t request = findFlags_;
    if (incremental) {
        request |= findflag::Incremental;
        if (!ExtendsIncrementalPattern(std::u16string_view(text), std::u16string_view(incrementalPattern_)))
            port_.SetCaret(searchStart_, kTextPosition, false);
        incrementalPattern_ = text;
        if (text.empty()) {
            port_.ExecuteCommand(cmd::CancelSelection);
            port_.ExecuteCommand(cmd::ClearSearchHighlight);
        }
    }

    // The search; afterwards the focus goes back to the view, unless the
    // user is still typing the pattern.
    if (!text.empty()) {
        port_.Find(request, text.c_str());
        refocusPending_ = !incremental;
    }

    // After a complete search the next typing replaces the pattern; while
    // typing, the caret stays where it is.
    box->SelectText(!incremental);
    searchStart_ = start;

    // VISUAL mode: the selection runs from where it started to the match.
    if (engine.visual) {
        const Position end = port_.SelectionEnd();
        port_.SetCaret(searchStart_, kTextPosition, false);
        port_.SetCaret(end, kTextPosition, true);
    }
}

} // namespace zandrel::findbar
