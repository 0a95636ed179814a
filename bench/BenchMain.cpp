// zandrel_bench: the Google Benchmarks of bench/*.cpp, and the driver that
// scripts/bench.sh runs for the table and the scaling comparison.
//
//   zandrel_bench [Google Benchmark flags]   every benchmark, the workloads as W/NAME/SIZE
//   zandrel_bench --list                     the workloads: name, table size, x1, x100, unit, what
//   zandrel_bench --workload NAME [--size N] [--repeat R] [--callgrind]
//
// --workload prepares the workload at its table size (or N), types its keys
// R times (3 by default) and prints one line:
//   NAME SIZE KEYS SECONDS MESSAGES LINE_READS PEAK_KIB
// with SECONDS the median of the rounds, the counts those of the first
// round and PEAK_KIB the peak memory of the workload alone (its document,
// engine and keys, above what the driver held before; -1 where the kernel
// cannot reset the peak). --callgrind collects instructions only while the first round's
// keys are typed (run it under valgrind --tool=callgrind
// --instr-atstart=no --collect-atstart=no).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Workloads.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace zandrel::bench {

std::vector<Workload>& Workloads() {
    static std::vector<Workload> workloads;
    return workloads;
}

const Workload* FindWorkload(const std::string& name) {
    for (const Workload& w : Workloads())
        if (w.name == name) return &w;
    return nullptr;
}

RegisterWorkload::RegisterWorkload(Workload w) {
    Workloads().push_back(std::move(w));
}

namespace {

void RunAsBenchmark(benchmark::State& state, const Workload* w) {
    const std::int64_t size = state.range(0);
    std::unique_ptr<Run> run;
    std::uint64_t keys = 0;
    g_tally.Clear();
    for (auto _ : state) {
        if (!run || !w->repeatable) {
            state.PauseTiming();
            run.reset();
            run = w->prepare(size);
            g_tally.Clear();
            state.ResumeTiming();
        }
        keys += run->Round();
    }
    // Only the last run's rounds were counted when runs are prepared anew.
    const double counted =
        static_cast<double>(w->repeatable ? keys : keys / std::max<std::uint64_t>(state.iterations(), 1));
    using benchmark::Counter;
    state.counters["keys/s"] = Counter(static_cast<double>(keys), Counter::kIsRate);
    state.counters["msgs/key"] = Counter(static_cast<double>(g_tally.messages) / std::max(counted, 1.0));
    state.counters["0x82f/key"] = Counter(static_cast<double>(g_tally.LineReads()) / std::max(counted, 1.0));
    state.counters["peak MiB"] = Counter(static_cast<double>(PeakRssKiB()) / 1024.0);
}

void RegisterBenchmarks() {
    for (const Workload& w : Workloads()) {
        auto* b = benchmark::RegisterBenchmark(("W/" + w.name).c_str(), RunAsBenchmark, &w);
        b->Arg(w.small)->Arg(w.large)->Unit(benchmark::kMillisecond);
        // A one-shot run is prepared for every iteration; a few are enough.
        if (!w.repeatable) b->Iterations(3);
    }
}

// Kept out of line so that callgrind's collection covers exactly the keys.
__attribute__((noinline)) std::uint64_t MeasuredRound(Run& run, bool callgrind) {
    if (callgrind) {
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_TOGGLE_COLLECT;
    }
    const std::uint64_t keys = run.Round();
    if (callgrind) {
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    return keys;
}

int RunDriver(const Workload& w, std::int64_t size, int repeat, bool callgrind) {
    const WorkloadMemory memory;
    std::vector<double> seconds;
    std::uint64_t keys = 0, messages = 0, lineReads = 0;
    std::unique_ptr<Run> run;
    for (int i = 0; i < repeat; ++i) {
        if (!run || !w.repeatable) {
            run.reset();
            run = w.prepare(size);
        }
        g_tally.Clear();
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t k = MeasuredRound(*run, callgrind && i == 0);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (i == 0) {
            keys = k;
            messages = g_tally.messages;
            lineReads = g_tally.LineReads();
        }
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%s %lld %llu %.9f %llu %llu %ld\n", w.name.c_str(), static_cast<long long>(size),
                static_cast<unsigned long long>(keys), seconds[seconds.size() / 2],
                static_cast<unsigned long long>(messages), static_cast<unsigned long long>(lineReads),
                memory.PeakKiB());
    return 0;
}

} // namespace
} // namespace zandrel::bench

int main(int argc, char** argv) {
    using namespace zandrel::bench;
    std::string workload;
    std::int64_t size = 0;
    int repeat = 3;
    bool callgrind = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            for (const Workload& w : Workloads())
                std::printf("%s %lld %lld %lld %s %s\n", w.name.c_str(),
                            static_cast<long long>(w.TableSize()), static_cast<long long>(w.small),
                            static_cast<long long>(w.large), w.sizeUnit.c_str(), w.what.c_str());
            return 0;
        }
        if (a == "--workload" && i + 1 < argc)
            workload = argv[++i];
        else if (a == "--size" && i + 1 < argc)
            size = std::atoll(argv[++i]);
        else if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--callgrind")
            callgrind = true;
    }
    if (!workload.empty()) {
        const Workload* w = FindWorkload(workload);
        if (!w) {
            std::fprintf(stderr, "no workload %s (see --list)\n", workload.c_str());
            return 2;
        }
        return RunDriver(*w, size > 0 ? size : w->TableSize(), callgrind ? 1 : repeat, callgrind);
    }
    RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
