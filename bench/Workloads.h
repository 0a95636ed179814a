// The workloads of the benchmark table and of the scaling comparison. Each
// is defined once, by the bench file of its area, and runs three ways: as a
// Google Benchmark (zandrel_bench --benchmark_filter=W/...), as one row of
// the table (zandrel_bench --workload NAME, in a process of its own so that
// its peak memory is its own), and under callgrind for instruction counts
// (scripts/bench.sh).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zandrel::bench {

// One prepared run: the document and the engine are set up; Round types the
// measured keys once and returns how many keys it stands for.
class Run {
public:
    virtual ~Run() = default;
    virtual std::uint64_t Round() = 0;
};

struct Workload {
    std::string name;     // short id: "w-code"
    std::string what;     // one line for the table
    std::string sizeUnit; // what the size counts: "lines", "units", ...
    std::int64_t large;   // the table's size, the x100 of the scaling
    std::int64_t small;   // the x1 of the scaling: large / 100
    // Whether Round may be called again on the same run (motions come back
    // to their start); one-shot runs (dd x 10 000) are prepared anew.
    bool repeatable;
    std::function<std::unique_ptr<Run>(std::int64_t size)> prepare;
    // The table shows the x1 size when that is the ordinary one (history
    // items of 40 units, not 4000).
    bool tableAtSmall = false;

    std::int64_t TableSize() const { return tableAtSmall ? small : large; }
};

std::vector<Workload>& Workloads();
const Workload* FindWorkload(const std::string& name);

// Adds a workload at static initialisation; the bench files define theirs
// with it.
struct RegisterWorkload {
    explicit RegisterWorkload(Workload w);
};

// A Run made of the state it prepared and a round over that state.
template <typename State, typename RoundFn> class LambdaRun : public Run {
public:
    LambdaRun(std::unique_ptr<State> state, RoundFn round)
        : state_(std::move(state)), round_(std::move(round)) {}
    std::uint64_t Round() override { return round_(*state_); }

private:
    std::unique_ptr<State> state_;
    RoundFn round_;
};

template <typename State, typename RoundFn>
std::unique_ptr<Run> MakeRun(std::unique_ptr<State> state, RoundFn round) {
    return std::make_unique<LambdaRun<State, RoundFn>>(std::move(state), std::move(round));
}

} // namespace zandrel::bench
