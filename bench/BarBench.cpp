// The find bar's history update. AddToHistory itself talks to a Win32 combo
// box; what it does per call besides is pure and is measured here, through
// the same functions, on a full list of 32 items: the most-recently-used
// update (PutOnTop: the text's earlier entry found and removed, the text put
// on top) and the profile value encoded from the first 32 items.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"
#include "history/HistoryValue.h"

namespace zandrel::bench {
namespace {

// 32 distinct patterns of `units` units, newest first, as the box holds them.
struct HistoryList {
    explicit HistoryList(std::int64_t units) {
        static const std::u16string piece = u"Compute(value, limit) \\bfactor_[0-9]+ ";
        for (int i = 0; i < 32; ++i) {
            std::u16string item = Digits(static_cast<std::uint64_t>(i)) + u":";
            while (item.size() < static_cast<std::size_t>(units)) item += piece;
            item.resize(static_cast<std::size_t>(units));
            items.push_back(std::move(item));
        }
    }
    // Searching again for the oldest pattern: the whole list is scanned for
    // it, it moves to the top, and the value is built from all 32 items.
    std::uint64_t Round() {
        for (int i = 0; i < 1000; ++i) {
            const std::u16string text = items.back();
            Check(history::PutOnTop(items, text) == 31, "the oldest item was not found");
            const std::vector<std::uint8_t> value = history::EncodeHistory(items);
            bytes += value.size();
            benchmark::DoNotOptimize(value.data());
        }
        return 1000;
    }
    std::vector<std::u16string> items;
    std::uint64_t bytes = 0;
};

const RegisterWorkload kHistory{{"history", "history update (PutOnTop, EncodeHistory), 32 items", "units/item", 4000, 40,
                                 true, [](std::int64_t units) {
                                     return MakeRun(std::make_unique<HistoryList>(units),
                                                    [](HistoryList& h) { return h.Round(); });
                                 },
                                 true}};

} // namespace
} // namespace zandrel::bench
