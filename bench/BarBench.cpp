// The find bar's history update, through the product's own list update
// (history::HistoryList::Add) on a full list of 32 items: the box's text is
// put on top (its earlier entry found and removed) and the list is saved as
// its profile value through the frame's port, here the stand-in host's. The
// box is a plain list, where the plug-in has a combo box.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"
#include "history/HistoryList.h"

namespace zandrel::bench {
namespace {

// A box whose drop-down list is a vector, as the history list sees a box.
class ListBox final : public history::HistoryBox {
public:
    std::u16string text;
    std::vector<std::u16string> items;

    std::u16string Text() override { return text; }
    void SetText(const std::u16string& t) override { text = t; }
    std::size_t Count() override { return items.size(); }
    std::u16string Item(std::size_t i) override { return i < items.size() ? items[i] : std::u16string(); }
    void Insert(std::size_t i, const std::u16string& t) override {
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(i, items.size())), t);
    }
    void Append(const std::u16string& t) override { items.push_back(t); }
    void Remove(std::size_t i) override {
        if (i < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void Reset(std::size_t) override { items.clear(); }
    void FitListTo(const std::vector<std::u16string>&) override {}
    void SelectText(bool) override {}
};

// 32 distinct patterns of `units` units, newest first, as the box holds them.
struct HistoryUpdate {
    explicit HistoryUpdate(std::int64_t units)
        : port(host), list(port, history::HistoryKey{2, u"", u"Find"}) {
        host.keepTrace = false;
        static const std::u16string piece = u"Compute(value, limit) \\bfactor_[0-9]+ ";
        for (int i = 0; i < 32; ++i) {
            std::u16string item = Digits(static_cast<std::uint64_t>(i)) + u":";
            while (item.size() < static_cast<std::size_t>(units))
                item += piece;
            item.resize(static_cast<std::size_t>(units));
            box.items.push_back(std::move(item));
        }
    }
    // Searching again for the oldest pattern: the whole list is scanned for
    // it, it moves to the top, and the value is built from all 32 items.
    std::uint64_t Round() {
        for (int i = 0; i < 1000; ++i) {
            box.SetText(box.items.back());
            const std::u16string added = list.Add(box);
            Check(box.items.size() == 32 && box.items.front() == added, "the oldest item did not go on top");
        }
        Check(!host.profile.empty(), "the list was not saved");
        return 1000;
    }
    hostsim::HostModel host;
    CountingPort port;
    history::HistoryList list;
    ListBox box;
};

const RegisterWorkload kHistory{
    {"history", "history update (HistoryList::Add), 32 items", "units/item", 4000, 40, true,
     [](std::int64_t units) {
         return MakeRun(std::make_unique<HistoryUpdate>(units), [](HistoryUpdate& h) { return h.Round(); });
     },
     true}};

} // namespace
} // namespace zandrel::bench
