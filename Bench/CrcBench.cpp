// CRC-32 beside zlib's crc32 and libdeflate's libdeflate_crc32 (the fastest
// CRC-32 Debian ships), and CRC-32C beside a plain loop over the SSE4.2 CRC32
// instruction, 8 bytes per step. Buffers of 4 KiB (in cache) and 64 MiB.
// Before timing, each case checks that both sides give the same value.

#include "Bench/Support/BenchMain.h"
#include "Services/Crc/Crc.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <immintrin.h>
#include <memory>
#include <random>

namespace {

constexpr size_t BENCH_SMALL = 4096;
constexpr size_t BENCH_LARGE = 64u << 20;

const uint8_t* Data(size_t bytes) {
    static std::unique_ptr<uint8_t[]> s_small, s_large;
    std::unique_ptr<uint8_t[]>& d = bytes == BENCH_SMALL ? s_small : s_large;
    if (!d) {
        d.reset(new uint8_t[bytes]);
        std::mt19937 rng(static_cast<uint32_t>(bytes));
        for (size_t i = 0; i < bytes; ++i)
            d[i] = static_cast<uint8_t>(rng());
    }
    return d.get();
}

// The CRC-32C yardstick: what a program writes with the instruction and no
// more, one 8-byte step after another.
__attribute__((target("sse4.2"))) uint32_t Crc32cPlainLoop(uint32_t crc, const uint8_t* p, size_t bytes) {
    uint64_t reg = ~crc;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        reg = _mm_crc32_u64(reg, word);
    }
    uint32_t reg32 = static_cast<uint32_t>(reg);
    for (; bytes; --bytes, ++p)
        reg32 = _mm_crc32_u8(reg32, *p);
    return ~reg32;
}

uint32_t Ours32(const uint8_t* p, size_t bytes) {
    return CrcCompute(0, p, static_cast<uint32_t>(bytes));
}
uint32_t Zlib32(const uint8_t* p, size_t bytes) {
    return static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(bytes)));
}
uint32_t Deflate32(const uint8_t* p, size_t bytes) {
    return libdeflate_crc32(0, p, bytes);
}
uint32_t Ours32c(const uint8_t* p, size_t bytes) {
    return Crc32cCompute(0, p, static_cast<uint32_t>(bytes));
}
uint32_t Plain32c(const uint8_t* p, size_t bytes) {
    return Crc32cPlainLoop(0, p, bytes);
}

using CrcFn = uint32_t (*)(const uint8_t*, size_t);

void Run(benchmark::State& state, CrcFn fn, CrcFn other, size_t bytes) {
    const uint8_t* data = Data(bytes);
    if (fn(data, bytes) != other(data, bytes)) {
        state.SkipWithError("the two sides disagree");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fn(data, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void Register(const char* name, CrcFn ours, CrcFn yard, bool needsSse42) {
    for (size_t bytes : {BENCH_SMALL, BENCH_LARGE}) {
        const std::string base = std::string(name) + (bytes == BENCH_SMALL ? "/4KiB" : "/64MiB");
        VlBenchRegister(base + "/ours", [=](benchmark::State& s) { Run(s, ours, yard, bytes); });
        VlBenchRegister(base + "/yardstick", [=](benchmark::State& s) {
            if (needsSse42 && !Crc32cHasHardware())
                s.SkipWithError("no SSE4.2 here");
            else
                Run(s, yard, ours, bytes);
        });
    }
}

[[maybe_unused]] const bool s_registered = [] {
    Register("Crc32/zlib", Ours32, Zlib32, false);
    Register("Crc32/libdeflate", Ours32, Deflate32, false);
    Register("Crc32c/plain_crc32_loop", Ours32c, Plain32c, true);
    return true;
}();

}  // namespace
