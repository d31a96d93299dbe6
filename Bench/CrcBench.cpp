// CRC-32 beside zlib's crc32, and CRC-32C (the processor's CRC32 instruction
// where there is one) beside a memcpy of the same buffer, the bound that
// memory bandwidth sets. Buffers of 4 KiB (in cache) and 64 MiB.

#include "Bench/Support/BenchMain.h"
#include "Services/Crc/Crc.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr size_t BENCH_SMALL = 4096;
constexpr size_t BENCH_LARGE = 64u << 20;

struct Buffers {
    std::unique_ptr<uint8_t[]> data;
    std::unique_ptr<uint8_t[]> copy;
};

const Buffers& Get(size_t bytes) {
    static Buffers s_small, s_large;
    Buffers& b = bytes == BENCH_SMALL ? s_small : s_large;
    if (!b.data) {
        b.data.reset(new uint8_t[bytes]);
        b.copy.reset(new uint8_t[bytes]);
        std::mt19937 rng(static_cast<uint32_t>(bytes));
        for (size_t i = 0; i < bytes; ++i)
            b.data[i] = static_cast<uint8_t>(rng());
        std::memset(b.copy.get(), 0, bytes);
    }
    return b;
}

template <size_t BYTES>
void Crc32Ours(benchmark::State& state) {
    const Buffers& b = Get(BYTES);
    for (auto _ : state)
        benchmark::DoNotOptimize(CrcCompute(0, b.data.get(), static_cast<uint32_t>(BYTES)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BYTES));
}

template <size_t BYTES>
void Crc32Zlib(benchmark::State& state) {
    const Buffers& b = Get(BYTES);
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, b.data.get(), static_cast<uInt>(BYTES)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BYTES));
}

template <size_t BYTES>
void Crc32cOurs(benchmark::State& state) {
    const Buffers& b = Get(BYTES);
    if (!Crc32cHasHardware())
        state.SetLabel("table");
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32cCompute(0, b.data.get(), static_cast<uint32_t>(BYTES)));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BYTES));
}

template <size_t BYTES>
void Memcpy(benchmark::State& state) {
    const Buffers& b = Get(BYTES);
    for (auto _ : state) {
        std::memcpy(b.copy.get(), b.data.get(), BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BYTES));
}

[[maybe_unused]] const bool s_registered = [] {
    benchmark::RegisterBenchmark("Crc32/4KiB/ours", Crc32Ours<BENCH_SMALL>);
    benchmark::RegisterBenchmark("Crc32/4KiB/yardstick", Crc32Zlib<BENCH_SMALL>);
    benchmark::RegisterBenchmark("Crc32/64MiB/ours", Crc32Ours<BENCH_LARGE>);
    benchmark::RegisterBenchmark("Crc32/64MiB/yardstick", Crc32Zlib<BENCH_LARGE>);
    benchmark::RegisterBenchmark("Crc32cVsMemcpy/4KiB/ours", Crc32cOurs<BENCH_SMALL>);
    benchmark::RegisterBenchmark("Crc32cVsMemcpy/4KiB/yardstick", Memcpy<BENCH_SMALL>);
    benchmark::RegisterBenchmark("Crc32cVsMemcpy/64MiB/ours", Crc32cOurs<BENCH_LARGE>);
    benchmark::RegisterBenchmark("Crc32cVsMemcpy/64MiB/yardstick", Memcpy<BENCH_LARGE>);
    return true;
}();

}  // namespace
