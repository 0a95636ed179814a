// Searches from the find box through the host (HM_FIND), incremental or not,
// with the find options and the flag word they give. Portable: the find box
// is a history::HistoryBox, the host the frame's port.
#pragma once

#include <cstdint>
#include <string>

#include "engine/VimOptions.h"
#include "findbar/FindFlags.h"
#include "history/HistoryList.h"
#include "port/HostPort.h"

namespace zandrel::findbar {

// What a search needs to know of the frame's engine.
struct EngineView {
    bool present = false;      // the emulation is on
    bool searchForward = true; // '/' started the search (false after '?')
    bool visual = false;       // VISUAL mode: the selection grows to the match
};

class Search {
public:
    // `history` keeps the find box's list ("Find"); `shared` holds the
    // options every window shares and :set sets (match case as ignorecase,
    // move to start/end as wrapscan, incremental search as incsearch), which
    // outlive the search.
    Search(HostPort& port, history::HistoryList& history, VimOptions& shared)
        : port_(port), history_(history), shared_(shared) {}

    bool option(FindOption o) const;
    // The user sets an option (a button): a shared one stays as set.
    void SetOption(FindOption o, bool on);
    // A stored value of an option: a shared one that :set or a button has
    // set since the plug-in started keeps its value.
    void LoadOption(FindOption o, bool on);
    // Reads the stored "FindFlag" and loads the options it has bits for.
    void LoadFindFlags();
    std::uint32_t findFlags() const { return findFlags_; }

    // The find box got the focus: incremental search starts afresh from the
    // current selection start.
    void Reset();

    // A search for the box's text: find next or previous, incremental (the
    // box's text as it is typed) or complete (recorded in the history
    // first). Without a box nothing happens.
    void Find(history::HistoryBox* box, bool next, bool incremental, const EngineView& engine);

    // Enter in the find box, or a choice from its list: with incremental
    // search on, the search starts again from the start of the current match.
    void FindFromBox(history::HistoryBox* box, bool next, const EngineView& engine);

    // A complete search asked for the focus to go back to the view; true once.
    bool TakeRefocus();

    // Each complete search writes its pattern into `pattern` (the "/
    // register of set vim; not owned, outlives the search); null: none.
    void RememberPatternIn(std::u16string* pattern) { lastPattern_ = pattern; }

private:
    // Every option as it is now, the shared ones with the bar's own.
    FindOptions options() const;

    HostPort& port_;
    history::HistoryList& history_;
    VimOptions& shared_;
    FindOptions options_{}; // the options that are not shared
    std::uint32_t findFlags_ = 0;
    std::u16string incrementalPattern_;
    host::Position searchStart_{0, 0};
    bool refocusPending_ = false;
    std::u16string* lastPattern_ = nullptr;
};

} // namespace zandrel::findbar
