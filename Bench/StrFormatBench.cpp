// The formatter (StrPrintf, 8-bit and 16-bit) against glibc's snprintf on the
// same formats: integers, strings, width and precision mixed, a float. The
// 16-bit formatter is measured against snprintf writing the same text in
// 8 bits, since glibc has no 16-bit formatter.
#include "Bench/Support/BenchMain.h"

#include "Core/Basics/Str.h"

#include <cstdio>

namespace {

constexpr uint32_t BENCH_CHARS = 256;

// The arguments change per iteration so that nothing is folded away.
int Next(int& i) {
    return i = (i + 7919) & 0xFFFFF;
}

void IntegersOurs(benchmark::State& state) {
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(StrPrintf(buffer, BENCH_CHARS, "%d %u %x %08X", v, v * 3u, v, v ^ 0x5A5A));
        benchmark::ClobberMemory();
    }
}
void IntegersYard(benchmark::State& state) {
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(snprintf(buffer, BENCH_CHARS, "%d %u %x %08X", v, v * 3u, v, v ^ 0x5A5A));
        benchmark::ClobberMemory();
    }
}
void IntegersWideOurs(benchmark::State& state) {
    wchar buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(StrPrintf(buffer, BENCH_CHARS, u"%d %u %x %08X", v, v * 3u, v, v ^ 0x5A5A));
        benchmark::ClobberMemory();
    }
}
VL_BENCH_PAIR("StrPrintf/integers", IntegersOurs, IntegersYard);
// The same yardstick under a name of its own for the 16-bit pair.
void IntegersYard16(benchmark::State& state) {
    IntegersYard(state);
}
VL_BENCH_PAIR("StrPrintf/integers16", IntegersWideOurs, IntegersYard16);

const char* const NAMES[] = {"Core\\Basics\\Str.cpp", "player", "a much longer string than the others", ""};
const wchar* const WIDE_NAMES[] = {u"Core\\Basics\\Str.cpp", u"player", u"a much longer string than the others",
                                   u""};

void StringsOurs(benchmark::State& state) {
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(
            StrPrintf(buffer, BENCH_CHARS, "File '%s' owner %s: %s", NAMES[v & 3], NAMES[(v >> 2) & 3], NAMES[1]));
        benchmark::ClobberMemory();
    }
}
void StringsYard(benchmark::State& state) {
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(
            snprintf(buffer, BENCH_CHARS, "File '%s' owner %s: %s", NAMES[v & 3], NAMES[(v >> 2) & 3], NAMES[1]));
        benchmark::ClobberMemory();
    }
}
void StringsWideOurs(benchmark::State& state) {
    wchar buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(StrPrintf(buffer, BENCH_CHARS, u"File '%s' owner %s: %s", WIDE_NAMES[v & 3],
                                           WIDE_NAMES[(v >> 2) & 3], WIDE_NAMES[1]));
        benchmark::ClobberMemory();
    }
}
VL_BENCH_PAIR("StrPrintf/strings", StringsOurs, StringsYard);
// The same yardstick under a name of its own for the 16-bit pair.
void StringsYard16(benchmark::State& state) {
    StringsYard(state);
}
VL_BENCH_PAIR("StrPrintf/strings16", StringsWideOurs, StringsYard16);

void MixedOurs(benchmark::State& state) {
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(StrPrintf(buffer, BENCH_CHARS, "[%-12s|%8.3s|%+6d|%-*u|%.5d]", NAMES[v & 3],
                                           NAMES[2], v - 5000, 7, v & 0xFF, v));
        benchmark::ClobberMemory();
    }
}
void MixedYard(benchmark::State& state) {
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(snprintf(buffer, BENCH_CHARS, "[%-12s|%8.3s|%+6d|%-*u|%.5d]", NAMES[v & 3],
                                          NAMES[2], v - 5000, 7, v & 0xFF, v));
        benchmark::ClobberMemory();
    }
}
void MixedWideOurs(benchmark::State& state) {
    wchar buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(StrPrintf(buffer, BENCH_CHARS, u"[%-12s|%8.3s|%+6d|%-*u|%.5d]", WIDE_NAMES[v & 3],
                                           WIDE_NAMES[2], v - 5000, 7, v & 0xFF, v));
        benchmark::ClobberMemory();
    }
}
VL_BENCH_PAIR("StrPrintf/mixed", MixedOurs, MixedYard);
// The same yardstick under a name of its own for the 16-bit pair.
void MixedYard16(benchmark::State& state) {
    MixedYard(state);
}
VL_BENCH_PAIR("StrPrintf/mixed16", MixedWideOurs, MixedYard16);

void FloatOurs(benchmark::State& state) {
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(StrPrintf(buffer, BENCH_CHARS, "pos %.3f ms", v * 0.001));
        benchmark::ClobberMemory();
    }
}
void FloatYard(benchmark::State& state) {
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(snprintf(buffer, BENCH_CHARS, "pos %.3f ms", v * 0.001));
        benchmark::ClobberMemory();
    }
}
void FloatWideOurs(benchmark::State& state) {
    wchar buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        const int v = Next(i);
        benchmark::DoNotOptimize(StrPrintf(buffer, BENCH_CHARS, u"pos %.3f ms", v * 0.001));
        benchmark::ClobberMemory();
    }
}
VL_BENCH_PAIR("StrPrintf/float", FloatOurs, FloatYard);
// The same yardstick under a name of its own for the 16-bit pair.
void FloatYard16(benchmark::State& state) {
    FloatYard(state);
}
VL_BENCH_PAIR("StrPrintf/float16", FloatWideOurs, FloatYard16);

}  // namespace
