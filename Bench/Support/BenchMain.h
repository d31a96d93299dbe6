#pragma once
// Benchmarks come in pairs named "<case>/ours" and "<case>/yardstick" (Google
// Benchmark may append "/<arg>..." and "/threads:<n>" to both). The shared
// main prints, after the usual table, the ratio ours / yardstick of each pair's
// real time: below 1 means ours is faster.
#include <benchmark/benchmark.h>

#define VL_BENCH_PAIR(caseName, oursFn, yardFn)                               \
    static auto* vl_bench_ours_##oursFn = ::benchmark::RegisterBenchmark(   \
        caseName "/ours", oursFn);                                           \
    static auto* vl_bench_yard_##yardFn = ::benchmark::RegisterBenchmark(   \
        caseName "/yardstick", yardFn)
