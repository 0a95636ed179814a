// A combo box of the bar (the find box, the command-line box) as a history
// list and a search see it. Win32.
#pragma once

#include <windows.h>

#include "history/HistoryList.h"

namespace zandrel::history {

class ComboBox final : public HistoryBox {
public:
    ComboBox() = default;
    explicit ComboBox(HWND box) : box_(box) {}
    HWND handle() const { return box_; }
    // The box exists (it goes with the bar's windows).
    bool exists() const { return box_ && IsWindow(box_); }
    // The window has the focus inside this box (its edit field).
    bool Holds(HWND window) const { return box_ && (window == box_ || IsChild(box_, window)); }

    std::u16string Text() override;
    void SetText(const std::u16string& text) override;
    std::size_t Count() override;
    std::u16string Item(std::size_t index) override;
    void Insert(std::size_t index, const std::u16string& text) override;
    void Append(const std::u16string& text) override;
    void Remove(std::size_t index) override;
    void Reset(std::size_t units) override;
    void FitListTo(const std::vector<std::u16string>& items) override;
    void SelectText(bool whole) override;

private:
    HWND box_ = nullptr;
};

// The whole text of a window (WM_GETTEXTLENGTH, then WM_GETTEXT).
std::wstring WindowText(HWND window);

inline std::u16string ToU16(const std::wstring& s) {
    return std::u16string(s.begin(), s.end());
}
inline std::wstring FromU16(const std::u16string& s) {
    return std::wstring(s.begin(), s.end());
}

} // namespace zandrel::history
