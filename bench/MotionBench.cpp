// Motions through the engine against the stand-in host's model, in one
// process: keys per second, host messages per key and HM_GET_LINE reads per
// key, for word motions on a long minified line and on ordinary code, long
// counted vertical moves, and f/t on a long line.
//
// Run: zandrel_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EmulationVI.h"
#include "engine/KeyTable.h"
#include "engine/Platform.h"
#include "hostsim/model/HostModel.h"
#include "hostsim/model/KeyNotation.h"

namespace {

using namespace zandrel;
using host::Position;

class UsPlatform : public Platform {
public:
    std::uint16_t KeyForCharacter(char16_t ch) override { return hostsim::UsKeyForCharacter(ch); }
    bool OpenClipboard() override { return false; }
    bool GetClipboardUnicodeText(std::u16string&) override { return false; }
    void CloseClipboard() override {}
};

std::uint64_t g_messages = 0;
std::uint64_t g_lineReads = 0;

std::intptr_t CountingSend(HostWindow window, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    ++g_messages;
    if (msg == host::HM_GET_LINE) ++g_lineReads;
    return static_cast<hostsim::HostModel*>(window)->Send(msg, wParam, lParam);
}

// An engine on a model holding `text`.
struct Session {
    explicit Session(const std::u16string& text) {
        SetPlatform(&platform);
        SetHostSender(&CountingSend);
        ResetKeyTable();
        model.SetText(text);
        vi = std::make_unique<EmulationVI>(static_cast<HostWindow>(&model));
        model.ClearTrace();
    }
    ~Session() {
        vi.reset();
        SetPlatform(nullptr);
    }
    // Types the keys; the model's trace is dropped so it does not grow.
    void Type(const std::vector<hostsim::KeyStroke>& keys) {
        for (const hostsim::KeyStroke& k : keys) vi->TranslateKey(k.virtualKey, k.shift, k.ctrl);
        model.ClearTrace();
    }
    UsPlatform platform;
    hostsim::HostModel model;
    std::unique_ptr<EmulationVI> vi;
};

std::vector<hostsim::KeyStroke> Keys(const std::u16string& notation) {
    std::vector<hostsim::KeyStroke> keys;
    hostsim::ParseKeys(notation, keys);
    return keys;
}

// A minified script: one line of about `units` UTF-16 units.
std::u16string MinifiedLine(std::size_t units) {
    static const std::u16string piece =
        u"var a1=function(b,c){return b.x+c[0];};if(a1&&q){z=a1(3,\"s t\")}else{z=null;} ";
    std::u16string line;
    line.reserve(units + piece.size());
    while (line.size() < units) line += piece;
    line.resize(units);
    return line;
}

// A line of ordinary prose-like words ("word " repeated), `units` long.
std::u16string WordLine(std::size_t units) {
    std::u16string line;
    line.reserve(units + 8);
    static const char16_t* const words[] = {u"alpha ", u"be ", u"gamma_2 ", u"d ", u"epsilon "};
    for (std::size_t i = 0; line.size() < units; ++i) line += words[i % 5];
    line.resize(units);
    return line;
}

// Ordinary code: indented statements, blank lines, comments.
std::u16string Code(int lines) {
    static const char16_t* const shapes[] = {
        u"int Compute(int value, int limit) {",
        u"    if (value > limit) {",
        u"        total += Scale(value, 3) * factor_;",
        u"    }",
        u"",
        u"    // keep the last value for the next call",
        u"    last = std::max(last, value);",
        u"    return total;",
        u"}",
    };
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        text += shapes[i % 9];
        if (i + 1 < lines) text += u"\r\n";
    }
    return text;
}

void Report(benchmark::State& state, std::uint64_t keys, std::uint64_t messages, std::uint64_t lineReads) {
    using benchmark::Counter;
    state.counters["keys/s"] = Counter(static_cast<double>(keys), Counter::kIsRate);
    state.counters["msgs/key"] = Counter(static_cast<double>(messages) / static_cast<double>(keys));
    state.counters["0x82f/key"] = Counter(static_cast<double>(lineReads) / static_cast<double>(keys));
}

// One key (w or b) at a time across a document; the caret goes back to the
// start (or the end) when it gets there, without a host message.
void WordKeys(benchmark::State& state, const std::u16string& text, const std::u16string& key, bool cached) {
    Session s(text);
    const auto keys = Keys(key);
    const bool backward = key == u"b";
    const Position home = backward ? Position{s.model.LineLength(s.model.LineCount() - 1), s.model.LineCount() - 1}
                                   : Position{0, 0};
    const Position far = backward ? Position{0, 0} : home;
    s.model.SetCaret(home);
    LineCache::SetEnabled(cached);
    g_messages = g_lineReads = 0;
    std::uint64_t typed = 0;
    for (auto _ : state) {
        const Position before = s.model.Caret();
        s.Type(keys);
        ++typed;
        if (s.model.Caret() == before || (backward && s.model.Caret() == far)) s.model.SetCaret(home);
    }
    LineCache::SetEnabled(true);
    Report(state, typed, g_messages, g_lineReads);
}

void BM_w_MinifiedLine1MB(benchmark::State& state) { WordKeys(state, MinifiedLine(1 << 20), u"w", true); }
void BM_b_MinifiedLine1MB(benchmark::State& state) { WordKeys(state, MinifiedLine(1 << 20), u"b", true); }
void BM_w_Code100kLines(benchmark::State& state) { WordKeys(state, Code(100000), u"w", true); }
void BM_b_Code100kLines(benchmark::State& state) { WordKeys(state, Code(100000), u"b", true); }
// The same keys asking the host for every character, as before the line reads
// were kept for the key.
void BM_w_MinifiedLine1MB_Uncached(benchmark::State& state) {
    WordKeys(state, MinifiedLine(1 << 20), u"w", false);
}
void BM_w_Code100kLines_Uncached(benchmark::State& state) { WordKeys(state, Code(100000), u"w", false); }

BENCHMARK(BM_w_MinifiedLine1MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_b_MinifiedLine1MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_w_Code100kLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_b_Code100kLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_w_MinifiedLine1MB_Uncached)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_w_Code100kLines_Uncached)->Unit(benchmark::kMicrosecond);

// One counted w of range(1) word steps from the start of a document whose
// lines are range(0) units long (as many lines as the steps need): the time
// of one word step, and whether it grows with the length of the line. Each
// line is read once per key, so a line's copy is shared by the steps on it.
void BM_CountedWordStep(benchmark::State& state) {
    const auto units = static_cast<std::size_t>(state.range(0));
    const auto steps = static_cast<std::uint32_t>(state.range(1));
    const std::size_t lines = steps * 6 / units + 1;
    std::u16string text;
    for (std::size_t i = 0; i < lines; ++i) {
        if (i > 0) text += u"\r\n";
        text += WordLine(units);
    }
    Session s(text);
    const auto keys = Keys(hostsim::FromUtf8(std::to_string(steps)) + u"w");
    g_messages = g_lineReads = 0;
    std::uint64_t typed = 0;
    for (auto _ : state) {
        s.model.SetCaret(Position{0, 0});
        s.Type(keys);
        ++typed;
    }
    state.counters["per step"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.counters["0x82f/key"] = benchmark::Counter(static_cast<double>(g_lineReads) / static_cast<double>(typed));
}
BENCHMARK(BM_CountedWordStep)
    ->ArgNames({"units", "steps"})
    ->Args({1 << 10, 1000})
    ->Args({1 << 20, 1000})
    ->Args({1 << 10, 10000})
    ->Args({1 << 20, 10000})
    ->Unit(benchmark::kMicrosecond);

// The same counted w asking the host for every character: on a long line
// each step copies the line several times.
void BM_CountedWordStep_Uncached(benchmark::State& state) {
    LineCache::SetEnabled(false);
    BM_CountedWordStep(state);
    LineCache::SetEnabled(true);
}
BENCHMARK(BM_CountedWordStep_Uncached)
    ->ArgNames({"units", "steps"})
    ->Args({1 << 10, 1000})
    ->Args({1 << 20, 100})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// 10000j then 10000k on 100 000 lines of code.
void BM_10000j_10000k_Code100kLines(benchmark::State& state) {
    Session s(Code(100000));
    const auto down = Keys(u"10000j");
    const auto up = Keys(u"10000k");
    s.model.SetCaret(Position{6, 40000});
    g_messages = g_lineReads = 0;
    std::uint64_t typed = 0;
    for (auto _ : state) {
        s.Type(down);
        s.Type(up);
        typed += down.size() + up.size();
    }
    Report(state, typed, g_messages, g_lineReads);
    state.counters["line steps/s"] =
        benchmark::Counter(20000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_10000j_10000k_Code100kLines)->Unit(benchmark::kMillisecond);

// f; and t; across a 1 MB minified line, then back to its start.
void FindKeys(benchmark::State& state, const std::u16string& notation) {
    Session s(MinifiedLine(1 << 20));
    const auto keys = Keys(notation);
    g_messages = g_lineReads = 0;
    std::uint64_t typed = 0;
    for (auto _ : state) {
        const Position before = s.model.Caret();
        s.Type(keys);
        typed += keys.size();
        if (s.model.Caret() == before) s.model.SetCaret(Position{0, 0});
    }
    Report(state, typed, g_messages, g_lineReads);
}
void BM_f_MinifiedLine1MB(benchmark::State& state) { FindKeys(state, u"f;"); }
void BM_t_MinifiedLine1MB(benchmark::State& state) { FindKeys(state, u"lt;"); }
BENCHMARK(BM_f_MinifiedLine1MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_t_MinifiedLine1MB)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
