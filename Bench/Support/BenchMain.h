#pragma once
// Benchmarks come in pairs named "<case>/ours" and "<case>/yardstick" (Google
// Benchmark may append "/<arg>..." and "/threads:<n>" to both). A case may
// add "<case>/ours_sys": our code with its memory from the C heap (arena 0)
// in place of the arenas it uses in the program, timed against the same
// yardstick.
//
// The shared main prints one table after the runs: per case our median real
// time, the yardstick's, and the ratio ours / yardstick (below 1 means ours
// is faster) as min, median and max over the repetitions
// (--benchmark_repetitions), taken repetition by repetition. With
// VL_BENCH_TABLE set to a file name it also appends the rows there, as
// tab-separated values, so that tools/bench can print the rows of every
// program as one table.
//
// The program replaces global new with the arenas. A yardstick runs as its
// users run it, on the C heap: register it through VlBenchRegister (or
// VL_BENCH_PAIR), which routes global new to malloc on the benchmark's
// threads while its function runs. C libraries (zlib, OpenSSL) call malloc
// themselves.
#include "Core/Platform/Common/Mem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace VlBench {

// While alive, global new on this thread takes its blocks from malloc.
class CSystemNew {
public:
    CSystemNew() : m_previous(MemSetGlobalNewToSystem(true)) {}
    ~CSystemNew() { MemSetGlobalNewToSystem(m_previous); }
    CSystemNew(const CSystemNew&) = delete;
    CSystemNew& operator=(const CSystemNew&) = delete;

private:
    bool m_previous;
};

inline bool IsYardstick(const std::string& name) {
    const size_t at = name.find("/yardstick");
    return at != std::string::npos && (at + 10 == name.size() || name[at + 10] == '/');
}

}  // namespace VlBench

// RegisterBenchmark, with a yardstick's global new routed to the C heap.
template <typename Fn, typename... Args>
benchmark::internal::Benchmark* VlBenchRegister(const std::string& name, Fn fn, Args&&... args) {
    if (!VlBench::IsYardstick(name))
        return benchmark::RegisterBenchmark(name.c_str(), fn, std::forward<Args>(args)...);
    return benchmark::RegisterBenchmark(
        name.c_str(),
        [fn](benchmark::State& state, auto&&... rest) {
            VlBench::CSystemNew systemNew;
            fn(state, rest...);
        },
        std::forward<Args>(args)...);
}

#define VL_BENCH_PAIR(caseName, oursFn, yardFn)                                                     \
    static auto* vl_bench_ours_##oursFn = VlBenchRegister(std::string(caseName "/ours"), oursFn); \
    static auto* vl_bench_yard_##yardFn = VlBenchRegister(std::string(caseName "/yardstick"), yardFn)
