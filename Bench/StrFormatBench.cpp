// The formatter (StrPrintf, 8-bit and 16-bit) against glibc's snprintf on the
// same formats: integers, strings, width and precision mixed, a float. The
// 16-bit formatter is measured against snprintf writing the same text in
// 8 bits, since glibc has no 16-bit formatter. Before timing, each case
// formats the arguments of its first steps on both sides and compares the
// texts.
#include "Bench/Support/BenchMain.h"

#include "Core/Basics/Str.h"

#include <cstdio>

namespace {

constexpr uint32_t BENCH_CHARS = 256;
constexpr int CHECKED_STEPS = 4096;

// The arguments change per iteration so that nothing is folded away.
int Next(int& i) {
    return i = (i + 7919) & 0xFFFFF;
}

const char* const NAMES[] = {"Core\\Basics\\Str.cpp", "player", "a much longer string than the others", ""};
const wchar* const WIDE_NAMES[] = {u"Core\\Basics\\Str.cpp", u"player", u"a much longer string than the others",
                                   u""};

// One case: the same text from an argument v, by ours in 8 and 16 bits and by snprintf.
struct Integers {
    static int Ours(char* b, int v) { return StrPrintf(b, BENCH_CHARS, "%d %u %x %08X", v, v * 3u, v, v ^ 0x5A5A); }
    static int Ours(wchar* b, int v) {
        return StrPrintf(b, BENCH_CHARS, u"%d %u %x %08X", v, v * 3u, v, v ^ 0x5A5A);
    }
    static int Yard(char* b, int v) { return snprintf(b, BENCH_CHARS, "%d %u %x %08X", v, v * 3u, v, v ^ 0x5A5A); }
};

struct Strings {
    static int Ours(char* b, int v) {
        return StrPrintf(b, BENCH_CHARS, "File '%s' owner %s: %s", NAMES[v & 3], NAMES[(v >> 2) & 3], NAMES[1]);
    }
    static int Ours(wchar* b, int v) {
        return StrPrintf(b, BENCH_CHARS, u"File '%s' owner %s: %s", WIDE_NAMES[v & 3], WIDE_NAMES[(v >> 2) & 3],
                         WIDE_NAMES[1]);
    }
    static int Yard(char* b, int v) {
        return snprintf(b, BENCH_CHARS, "File '%s' owner %s: %s", NAMES[v & 3], NAMES[(v >> 2) & 3], NAMES[1]);
    }
};

struct Mixed {
    static int Ours(char* b, int v) {
        return StrPrintf(b, BENCH_CHARS, "[%-12s|%8.3s|%+6d|%-*u|%.5d]", NAMES[v & 3], NAMES[2], v - 5000, 7,
                         v & 0xFF, v);
    }
    static int Ours(wchar* b, int v) {
        return StrPrintf(b, BENCH_CHARS, u"[%-12s|%8.3s|%+6d|%-*u|%.5d]", WIDE_NAMES[v & 3], WIDE_NAMES[2],
                         v - 5000, 7, v & 0xFF, v);
    }
    static int Yard(char* b, int v) {
        return snprintf(b, BENCH_CHARS, "[%-12s|%8.3s|%+6d|%-*u|%.5d]", NAMES[v & 3], NAMES[2], v - 5000, 7,
                        v & 0xFF, v);
    }
};

struct Float {
    static int Ours(char* b, int v) { return StrPrintf(b, BENCH_CHARS, "pos %.3f ms", v * 0.001); }
    static int Ours(wchar* b, int v) { return StrPrintf(b, BENCH_CHARS, u"pos %.3f ms", v * 0.001); }
    static int Yard(char* b, int v) { return snprintf(b, BENCH_CHARS, "pos %.3f ms", v * 0.001); }
};

// The texts of both sides agree over the first steps (the texts are ASCII,
// so a 16-bit text is compared unit by unit with the 8-bit one).
template <class Case, typename Char>
bool Agree() {
    Char ours[BENCH_CHARS];
    char yard[BENCH_CHARS];
    int i = 0;
    for (int step = 0; step < CHECKED_STEPS; ++step) {
        const int v = Next(i);
        Case::Ours(ours, v);
        const int n = Case::Yard(yard, v);
        if (n < 0 || n >= static_cast<int>(BENCH_CHARS))
            return false;
        for (int k = 0; k <= n; ++k)
            if (static_cast<uint32_t>(ours[k]) != static_cast<unsigned char>(yard[k]))
                return false;
    }
    return true;
}

template <class Case, typename Char>
void RunOurs(benchmark::State& state) {
    if (!Agree<Case, Char>())
        return state.SkipWithError("outputs differ");
    Char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Case::Ours(buffer, Next(i)));
        benchmark::ClobberMemory();
    }
}

template <class Case, typename Char>
void RunYard(benchmark::State& state) {
    if (!Agree<Case, Char>())
        return state.SkipWithError("outputs differ");
    char buffer[BENCH_CHARS];
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Case::Yard(buffer, Next(i)));
        benchmark::ClobberMemory();
    }
}

template <class Case>
void RegisterCase(const std::string& name) {
    VlBenchRegister(name + "/ours", RunOurs<Case, char>);
    VlBenchRegister(name + "/yardstick", RunYard<Case, char>);
    // The same yardstick under a name of its own for the 16-bit pair.
    VlBenchRegister(name + "16/ours", RunOurs<Case, wchar>);
    VlBenchRegister(name + "16/yardstick", RunYard<Case, wchar>);
}

[[maybe_unused]] const bool s_registered = [] {
    RegisterCase<Integers>("StrPrintf/integers");
    RegisterCase<Strings>("StrPrintf/strings");
    RegisterCase<Mixed>("StrPrintf/mixed");
    RegisterCase<Float>("StrPrintf/float");
    return true;
}();

}  // namespace
