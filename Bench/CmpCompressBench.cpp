// CmpCompress beside zlib's deflate at levels 6 and 1, and CmpDecompress
// beside inflate, on a corpus generated here the same way on every machine:
// text, binary tables and already-compressed data, 1 MiB each. Throughput
// counts source bytes; the "ratio" counter is compressed / source size.

#include "Bench/Support/BenchCorpus.h"
#include "Bench/Support/BenchMain.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Compress/CmpDecompress.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace BenchCorpus;

constexpr size_t CORPUS_BYTES = size_t(1) << 20;

struct Sample {
    Bytes data;
    Bytes ours;
    Bytes level6;
};

Bytes Ours(const Bytes& data) {
    Bytes out(data.size());
    uint32_t bytes = 0;
    CmpCompress(out.data(), &bytes, data.data(), static_cast<uint32_t>(data.size()), nullptr, 0, 0, nullptr);
    out.resize(bytes);
    return out;
}

const Sample& Get(const std::string& kind) {
    static std::map<std::string, Sample> s_samples;
    Sample& s = s_samples[kind];
    if (s.data.empty()) {
        s.data = kind == "text" ? Text(CORPUS_BYTES, 7) : kind == "binary" ? Binary(CORPUS_BYTES)
                                                                          : Compressed(CORPUS_BYTES);
        s.ours = Ours(s.data);
        s.level6 = Deflate(s.data, 6);
    }
    return s;
}

void Done(benchmark::State& state, const Sample& s, size_t compressedBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.data.size()));
    state.counters["ratio"] = double(compressedBytes) / double(s.data.size());
}

void CompressOurs(benchmark::State& state, const std::string& kind) {
    const Sample& s = Get(kind);
    Bytes out(s.data.size());
    uint32_t bytes = 0;
    for (auto _ : state) {
        CmpCompress(out.data(), &bytes, s.data.data(), static_cast<uint32_t>(s.data.size()), nullptr, 0, 0, nullptr);
        benchmark::ClobberMemory();
    }
    Done(state, s, bytes);
}

void CompressZlib(benchmark::State& state, const std::string& kind, int level) {
    const Sample& s = Get(kind);
    Bytes out(compressBound(static_cast<uLong>(s.data.size())));
    uLongf bytes = 0;
    for (auto _ : state) {
        bytes = static_cast<uLongf>(out.size());
        benchmark::DoNotOptimize(
            compress2(out.data(), &bytes, s.data.data(), static_cast<uLong>(s.data.size()), level));
        benchmark::ClobberMemory();
    }
    Done(state, s, bytes);
}

void DecompressOurs(benchmark::State& state, const std::string& kind) {
    const Sample& s = Get(kind);
    Bytes out(s.data.size());
    if (!CmpDecompress(out.data(), static_cast<uint32_t>(out.size()), s.ours.data(),
                       static_cast<uint32_t>(s.ours.size()), nullptr, 0) ||
        out != s.data) {
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(CmpDecompress(out.data(), static_cast<uint32_t>(out.size()), s.ours.data(),
                                               static_cast<uint32_t>(s.ours.size()), nullptr, 0));
        benchmark::ClobberMemory();
    }
    Done(state, s, s.ours.size());
}

void DecompressZlib(benchmark::State& state, const std::string& kind) {
    const Sample& s = Get(kind);
    Bytes out(s.data.size());
    for (auto _ : state) {
        uLongf bytes = static_cast<uLongf>(out.size());
        benchmark::DoNotOptimize(uncompress(out.data(), &bytes, s.level6.data(), static_cast<uLong>(s.level6.size())));
        benchmark::ClobberMemory();
    }
    Done(state, s, s.level6.size());
}

[[maybe_unused]] const bool s_registered = [] {
    for (const char* kind : {"text", "binary", "compressed"}) {
        const std::string k = kind;
        for (int level : {6, 1}) {
            const std::string name = "Compress/" + k + "/zlib" + std::to_string(level);
            benchmark::RegisterBenchmark((name + "/ours").c_str(), CompressOurs, k)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/yardstick").c_str(), CompressZlib, k, level)
                ->Unit(benchmark::kMillisecond);
        }
        const std::string name = "Decompress/" + k + "/zlib6";
        benchmark::RegisterBenchmark((name + "/ours").c_str(), DecompressOurs, k)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/yardstick").c_str(), DecompressZlib, k)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
