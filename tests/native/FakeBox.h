// A box with a drop-down list as a plain list, for the history lists and
// the searches in the native suite.
#pragma once

#include <string>
#include <vector>

#include "history/HistoryList.h"

namespace zandrel::testing {

class FakeBox final : public history::HistoryBox {
public:
    std::u16string text;
    std::vector<std::u16string> items;
    std::size_t limit = 0;
    bool resetDone = false;
    std::size_t fittedTo = 0; // items the list's width was fitted to
    int selections = 0;
    bool wholeSelected = false;

    std::u16string Text() override { return text; }
    void SetText(const std::u16string& t) override { text = t.substr(0, limit ? limit : t.size()); }
    std::size_t Count() override { return items.size(); }
    std::u16string Item(std::size_t i) override { return i < items.size() ? items[i] : std::u16string(); }
    void Insert(std::size_t i, const std::u16string& t) override {
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(i, items.size())), t);
    }
    void Append(const std::u16string& t) override { items.push_back(t); }
    void Remove(std::size_t i) override {
        if (i < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void Reset(std::size_t units) override {
        items.clear();
        limit = units;
        resetDone = true;
    }
    void FitListTo(const std::vector<std::u16string>& all) override { fittedTo = all.size(); }
    void SelectText(bool whole) override {
        ++selections;
        wholeSelected = whole;
    }
};

} // namespace zandrel::testing
