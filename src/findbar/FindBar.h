// The find bar: the find toolbar's buttons and option toggles, the find box
// with its history list, the searches started from them and the menu of
// regular-expression pieces. The frame owns one and hands it the bar's
// windows when they are made; it reaches the host only through the frame's
// port. Win32.
#pragma once

#include <windows.h>

#include "findbar/Search.h"
#include "history/ComboBox.h"
#include "history/HistoryList.h"

namespace zandrel::findbar {

class FindBar {
public:
    // `module` holds the menu of regular-expression pieces; `shared` the
    // search options every window shares and :set sets (the session's).
    FindBar(HostPort& port, HINSTANCE module, VimOptions& shared);
    FindBar(const FindBar&) = delete;
    FindBar& operator=(const FindBar&) = delete;

    // The toolbar exists: adds its slots (the 400-pixel slot for the two
    // boxes, the ten buttons and a separator) with one TB_ADDBUTTONSW.
    void AddButtons(HWND toolbar);
    // The find box exists.
    void Attach(HWND findBox) { box_ = history::ComboBox(findBox); }
    // The option buttons take their states from the "Incremental Search"
    // option and the stored "FindFlag" (the shared options from the
    // profile unless :set or a button has set them since the start).
    void ShowOptions();
    // The buttons of the shared options show them again where :set or
    // another window's button has changed them.
    void RefreshSharedOptions();
    // Fills the find box from its history list.
    void LoadHistory();
    // The bar's windows are gone.
    void Detach();

    // "Incremental Search", kept in the frame's settings (the stored value
    // loads as LoadOption says).
    bool incremental() const { return search_.option(kIncrementalSearch); }
    void LoadIncremental(bool on) { search_.LoadOption(kIncrementalSearch, on); }

    // The window is the find box or its edit field.
    bool Holds(HWND window) const { return box_.Holds(window); }

    // A command of the bar (WM_COMMAND reaching the bar dialog, or an Alt
    // shortcut): the buttons, the find box's notifications, bar command
    // 30001. `dialog` is where the deferred search is posted.
    void OnCommand(WPARAM id, HWND dialog, const EngineView& engine);
    // F3 and Shift+F3 from either box.
    void Find(bool next, const EngineView& engine);
    // Enter in the find box.
    void FindFromBox(bool next, const EngineView& engine);
    // A search a macro or a mapping types (/text<CR>): the text put in the
    // box, then searched for as Enter would.
    void FindText(const std::u16string& text, const EngineView& engine);
    // What the find box holds.
    std::u16string BoxText() { return box_.exists() ? box_.Text() : std::u16string(); }
    // A complete search asked for the focus to go back to the view; true once.
    bool TakeRefocus() { return search_.TakeRefocus(); }
    // Where each complete search leaves its pattern (Search::RememberPatternIn).
    void RememberPatternIn(std::u16string* pattern) { search_.RememberPatternIn(pattern); }

private:
    history::HistoryBox* Box() { return box_.exists() ? &box_ : nullptr; }
    void SetButtonState(int command, bool checked, bool enabled);
    void ShowOption(const FindOptionRow& row);
    void Flip(FindOption option);
    void UpdateRegexButtons();
    void UpdateMoveButton();
    void ShowRegexMenu(int buttonId);

    HostPort& port_;
    HINSTANCE module_;
    HWND toolbar_ = nullptr;
    history::ComboBox box_;
    history::HistoryList history_;
    Search search_;
    FindOptions shown_{}; // what the toggle buttons show
};

} // namespace zandrel::findbar
