// Editing throughput of the engine on the stand-in host: dd and '.' on a
// document of 100 000 lines, and a 10 000-character insertion captured and
// replayed by '.'. Each reports keys per second and host messages per key.
#include <benchmark/benchmark.h>

#include <algorithm>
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

class BenchPlatform : public Platform {
public:
    hostsim::MemoryClipboard* clipboard = nullptr;
    bool open = false;
    std::uint16_t KeyForCharacter(char16_t ch) override { return hostsim::UsKeyForCharacter(ch); }
    bool OpenClipboard() override { return open = clipboard != nullptr; }
    bool GetClipboardUnicodeText(std::u16string& text) override { return open && clipboard->GetText(text); }
    void CloseClipboard() override { open = false; }
};

std::intptr_t SendToModel(HostWindow w, std::uint32_t msg, std::uintptr_t wp, std::intptr_t lp) {
    return static_cast<hostsim::HostModel*>(w)->Send(msg, wp, lp);
}

std::u16string Document(int lines) {
    std::u16string text;
    for (int i = 0; i < lines; ++i) {
        text += u"line ";
        for (char c : std::to_string(i)) text.push_back(static_cast<char16_t>(c));
        text += u" of the document, with some words on it";
        if (i + 1 < lines) text += u"\r\n";
    }
    return text;
}

// An engine on a fresh host, and a typist that offers every key to the
// engine and lets the host handle the keys it leaves, as the host does.
struct Session {
    hostsim::HostModel host;
    BenchPlatform platform;
    std::unique_ptr<EmulationVI> vi;
    std::size_t messages = 0; // host messages counted by Type

    explicit Session(const std::u16string& text) {
        platform.clipboard = host.memoryClipboard();
        SetPlatform(&platform);
        SetHostSender(&SendToModel);
        ResetKeyTable();
        host.SetText(text);
        vi = std::make_unique<EmulationVI>(static_cast<HostWindow>(&host));
    }
    ~Session() {
        vi.reset();
        SetPlatform(nullptr);
    }

    static std::vector<hostsim::KeyStroke> Strokes(const std::u16string& keys) {
        std::vector<hostsim::KeyStroke> strokes;
        hostsim::ParseKeys(keys, strokes);
        return strokes;
    }

    void Type(const std::vector<hostsim::KeyStroke>& strokes) {
        for (const hostsim::KeyStroke& k : strokes) {
            const bool consumed = vi->TranslateKey(k.virtualKey, k.shift, k.ctrl);
            if (!consumed) {
                const char16_t ch = k.character;
                if (ch && !k.ctrl && ch != 27 && ch != 8 && ch != 9 && ch != 13)
                    host.TypeCharacter(ch);
                else
                    host.HostKey(k.virtualKey, k.shift, k.ctrl);
            }
            // The trace would otherwise grow with every key of the run.
            messages += host.trace.size();
            host.ClearTrace();
        }
    }
};

void Report(benchmark::State& state, std::size_t keys, std::size_t messages) {
    state.counters["keys/s"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
    state.counters["msgs/key"] = static_cast<double>(messages) / static_cast<double>(keys ? keys : 1);
}

constexpr int kLines = 100000;
constexpr int kTimes = 10000;

// dd typed 10 000 times from the middle of a document of range(0) lines:
// 100 000, and 12 000 to show the engine's share when the stand-in host's
// line vector is short.
void BM_DeleteLines(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    const std::u16string text = Document(lines);
    const auto dd = Session::Strokes(u"dd");
    std::size_t keys = 0, messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session s(text);
        s.host.SetCaret(host::Position{3, std::min(lines / 2, lines - kTimes - 2)});
        state.ResumeTiming();
        for (int i = 0; i < kTimes; ++i) s.Type(dd);
        keys += 2 * kTimes;
        messages += s.messages;
        state.PauseTiming();
        if (s.host.LineCount() != lines - kTimes) {
            state.SkipWithError("dd did not delete the lines");
            break;
        }
        state.ResumeTiming();
    }
    Report(state, keys, messages);
}
BENCHMARK(BM_DeleteLines)->Arg(kLines)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);

// dd once, then '.' 10 000 times, on range(0) lines as above.
void BM_RepeatDeleteLines(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    const std::u16string text = Document(lines);
    const auto dd = Session::Strokes(u"dd");
    const auto dot = Session::Strokes(u".");
    std::size_t keys = 0, messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session s(text);
        s.host.SetCaret(host::Position{3, std::min(lines / 2, lines - kTimes - 2)});
        s.Type(dd);
        s.messages = 0;
        state.ResumeTiming();
        for (int i = 0; i < kTimes; ++i) s.Type(dot);
        keys += kTimes;
        messages += s.messages;
        state.PauseTiming();
        if (s.host.LineCount() != lines - kTimes - 1) {
            state.SkipWithError("'.' did not delete the lines");
            break;
        }
        state.ResumeTiming();
    }
    Report(state, keys, messages);
}
BENCHMARK(BM_RepeatDeleteLines)->Arg(kLines)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);

// dw then '.' on one line, after a given number of earlier changes: the
// cost of '.' must not grow with them.
void BM_RepeatAfterEarlierChanges(benchmark::State& state) {
    const auto earlier = static_cast<int>(state.range(0));
    std::u16string line;
    for (int i = 0; i < 2000; ++i) line += u"word ";
    const auto x = Session::Strokes(u"x");
    const auto dw = Session::Strokes(u"0dw");
    const auto dot = Session::Strokes(u".");
    std::size_t keys = 0, messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session s(Document(100) + u"\r\n" + line);
        s.host.SetCaret(host::Position{0, 0});
        for (int i = 0; i < earlier; ++i) s.Type(x);
        s.host.SetCaret(host::Position{0, 100});
        s.Type(dw);
        s.messages = 0;
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) s.Type(dot);
        keys += 1000;
        messages += s.messages;
    }
    Report(state, keys, messages);
}
BENCHMARK(BM_RepeatAfterEarlierChanges)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10 000 characters in lines of 100, as typed keys.
std::u16string Insertion() {
    std::u16string text;
    for (int i = 0; i < kTimes; ++i) text.push_back((i + 1) % 100 == 0 ? u'\n' : static_cast<char16_t>(u'a' + i % 26));
    return text;
}

// Typing the insertion in INSERT mode; the capture at ESC reads it back once.
void BM_CaptureInsertion(benchmark::State& state) {
    const std::u16string text = Document(kLines);
    const auto typed = Session::Strokes(Insertion());
    const auto start = Session::Strokes(u"i");
    const auto esc = Session::Strokes(u"<Esc>");
    std::size_t keys = 0, messages = 0, escMessages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session s(text);
        s.host.SetCaret(host::Position{3, kLines / 2});
        s.Type(start);
        s.messages = 0;
        state.ResumeTiming();
        s.Type(typed);
        const std::size_t beforeEsc = s.messages;
        s.Type(esc);
        keys += typed.size() + 1;
        messages += s.messages;
        escMessages += s.messages - beforeEsc;
        state.PauseTiming();
        if (s.vi->changeList().back().text.size() != 10000 + 100) {
            state.SkipWithError("capture lost text");
            break;
        }
        state.ResumeTiming();
    }
    Report(state, keys, messages);
    state.counters["msgs at Esc"] = static_cast<double>(escMessages) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CaptureInsertion)->Unit(benchmark::kMillisecond)->Iterations(3);

// '.' replaying the recorded 10 000-character insertion.
void BM_ReplayInsertion(benchmark::State& state) {
    const std::u16string text = Document(kLines);
    const auto insert = Session::Strokes(u"i" + Insertion() + u"<Esc>");
    const auto dot = Session::Strokes(u".");
    std::size_t keys = 0, messages = 0, units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session s(text);
        s.host.SetCaret(host::Position{3, kLines / 2});
        s.Type(insert);
        s.messages = 0;
        const std::int32_t linesBefore = s.host.LineCount();
        state.ResumeTiming();
        s.Type(dot);
        keys += 1;
        units += 10000;
        messages += s.messages;
        state.PauseTiming();
        if (s.host.LineCount() != linesBefore + 100) {
            state.SkipWithError("'.' did not replay the insertion");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["units/s"] = benchmark::Counter(static_cast<double>(units), benchmark::Counter::kIsRate);
    state.counters["msgs/unit"] = static_cast<double>(messages) / static_cast<double>(units ? units : 1);
}
BENCHMARK(BM_ReplayInsertion)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
