#include "findbar/Search.h"

#include <string_view>

#include "settings/ProfileStore.h"

namespace zandrel::findbar {

using namespace host;

namespace {

constexpr char16_t kFindFlagName[] = u"FindFlag";

// Where a shared option lives, whether the option is its value or its
// opposite, and its StoredSearchOption bit; null for an option of the bar's own.
struct SharedOption {
    bool VimOptions::*member;
    bool inverted;
    unsigned bit;
};

const SharedOption* SharedOf(FindOption o) {
    static constexpr SharedOption kIgnoreCase{&VimOptions::ignoreCase, true, kIgnoreCaseSet};
    static constexpr SharedOption kWrapScan{&VimOptions::wrapScan, true, kWrapScanSet};
    static constexpr SharedOption kIncSearch{&VimOptions::incSearch, false, kIncSearchSet};
    switch (o) {
    case kMatchCase: return &kIgnoreCase;
    case kMoveToStartEnd: return &kWrapScan;
    case kIncrementalSearch: return &kIncSearch;
    default: return nullptr;
    }
}

// Whether a typed pattern holds a capital letter, for smartcase: a letter
// after a backslash (an escape of the pattern, \S, \n) does not count.
bool HasCapital(std::u16string_view text, bool escapes) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (escapes && c == u'\\') {
            ++i;
            continue;
        }
        // ASCII, Latin-1, Greek and Cyrillic capitals.
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) ||
            (c >= 0x400 && c <= 0x42F))
            return true;
    }
    return false;
}

} // namespace

bool Search::option(FindOption o) const {
    if (const SharedOption* shared = SharedOf(o)) return shared_.*shared->member != shared->inverted;
    return options_[o];
}

void Search::SetOption(FindOption o, bool on) {
    if (const SharedOption* shared = SharedOf(o)) {
        shared_.*shared->member = on != shared->inverted;
        shared_.storedSearchOptionsSet |= shared->bit;
        return;
    }
    options_[o] = on;
}

void Search::LoadOption(FindOption o, bool on) {
    if (const SharedOption* shared = SharedOf(o)) {
        if ((shared_.storedSearchOptionsSet & shared->bit) == 0)
            shared_.*shared->member = on != shared->inverted;
        return;
    }
    options_[o] = on;
}

void Search::LoadFindFlags() {
    findFlags_ = settings::ReadNumber(port_, kScopeGlobal, nullptr, kFindFlagName, 0);
    FindOptions stored{};
    ApplyFindFlags(findFlags_, stored);
    for (const FindOptionRow& row : kFindOptions)
        if (row.flag != 0) LoadOption(row.option, stored[row.option]);
}

FindOptions Search::options() const {
    FindOptions all{};
    for (const FindOptionRow& row : kFindOptions)
        all[row.option] = option(row.option);
    return all;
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
    if (option(kIncrementalSearch)) port_.SetCaret(port_.SelectionStart(), kTextPosition, false);
    Find(box, next, false, engine);
}

void Search::Find(history::HistoryBox* box, bool next, bool incremental, const EngineView& engine) {
    if (!box) return; // no bar: nothing to search for

    // The direction. Without an engine (the host showed the bar while the
    // emulation is off) a search is started forward, as after '/'.
    const bool forward = SearchesForward(next, engine.present ? engine.searchForward : true);

    // The flags, stored at every search.
    findFlags_ = RebuildFindFlags(findFlags_, forward, options());
    settings::WriteNumber(port_, kScopeGlobal, nullptr, kFindFlagName, findFlags_);

    // Under set vim a complete search leaves no match selected (Vim's
    // habit: search, then edit at the match), and one that finds nothing
    // leaves the caret and a VISUAL selection as they were.
    const bool vim = shared_.vim && engine.present && !incremental;
    const Position caretBefore = vim ? port_.Caret(kTextPosition) : Position{0, 0};
    const Position selectionStart = vim ? port_.SelectionStart() : Position{0, 0};
    const Position anchorBefore =
        vim && caretBefore == selectionStart ? port_.SelectionEnd() : selectionStart;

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
    // With ignorecase and smartcase a pattern with a capital letter matches
    // case; the stored flags keep the option as it is.
    std::uint32_t request = findFlags_;
    if (shared_.ignoreCase && shared_.smartCase &&
        HasCapital(text, option(kUseRegularExpressions) || option(kUseEscapeSequence)))
        request |= findflag::MatchCase;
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
    const Position from = vim ? port_.Caret(kTextPosition) : Position{0, 0};
    if (!text.empty()) {
        port_.Find(request, text.c_str());
        refocusPending_ = !incremental;
    }

    // After a complete search the next typing replaces the pattern; while
    // typing, the caret stays where it is.
    box->SelectText(!incremental);
    searchStart_ = start;

    if (vim) {
        // The host selects a match with the caret at its start.
        const Position start = port_.SelectionStart();
        const bool found =
            !text.empty() && (start != port_.SelectionEnd() || port_.Caret(kTextPosition) != from);
        if (engine.visual) port_.SetCaret(anchorBefore, kTextPosition, false);
        port_.SetCaret(found ? start : caretBefore, kTextPosition, engine.visual);
        return;
    }

    // VISUAL mode: the selection runs from where it started to the match.
    if (engine.visual) {
        const Position end = port_.SelectionEnd();
        port_.SetCaret(searchStart_, kTextPosition, false);
        port_.SetCaret(end, kTextPosition, true);
    }
}

} // namespace zandrel::findbar
