// CmpDecompress beside zlib's inflate (uncompress), on the same data: text
// and binary records, 64 KiB (an archive chunk) and 4 MiB. Throughput is
// counted in output bytes. Our streams come from the test encoder (greedy
// hash-chain matching, a Huffman code per block); zlib's from compress2 at
// its default level.

#include "Bench/Support/BenchCorpus.h"
#include "Bench/Support/BenchMain.h"
#include "Services/Compress/CmpDecompress.h"
#include "Services/Compress/CmpTestEncoder.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

using CmpTest::Bytes;

struct Sample {
    Bytes data;
    Bytes ours;
    Bytes zlib;
};

const Sample& Get(const std::string& kind, size_t bytes) {
    static std::map<std::pair<std::string, size_t>, Sample> s_samples;
    Sample& s = s_samples[{kind, bytes}];
    if (s.data.empty()) {
        s.data = kind == "text" ? BenchCorpus::Text(bytes, 7) : BenchCorpus::Binary(bytes);
        CmpTest::EncodeOptions o;
        o.units = 15;
        s.ours = CmpTest::Compress(s.data, o);
        uLongf zBytes = compressBound(static_cast<uLong>(bytes));
        s.zlib.resize(zBytes);
        if (compress2(s.zlib.data(), &zBytes, s.data.data(), static_cast<uLong>(bytes), Z_DEFAULT_COMPRESSION) !=
            Z_OK) {
            std::fprintf(stderr, "compress2 failed\n");
            std::abort();
        }
        s.zlib.resize(zBytes);
    }
    return s;
}

void Ours(benchmark::State& state, const std::string& kind, size_t bytes) {
    const Sample& s = Get(kind, bytes);
    Bytes out(bytes);
    if (!CmpDecompress(out.data(), static_cast<uint32_t>(bytes), s.ours.data(), static_cast<uint32_t>(s.ours.size()),
                       nullptr, 0) ||
        out != s.data) {
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(CmpDecompress(out.data(), static_cast<uint32_t>(bytes), s.ours.data(),
                                               static_cast<uint32_t>(s.ours.size()), nullptr, 0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["ratio"] = double(s.ours.size()) / double(bytes);
}

void Zlib(benchmark::State& state, const std::string& kind, size_t bytes) {
    const Sample& s = Get(kind, bytes);
    Bytes out(bytes);
    for (auto _ : state) {
        uLongf outBytes = static_cast<uLongf>(bytes);
        benchmark::DoNotOptimize(uncompress(out.data(), &outBytes, s.zlib.data(), static_cast<uLong>(s.zlib.size())));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["ratio"] = double(s.zlib.size()) / double(bytes);
}

[[maybe_unused]] const bool s_registered = [] {
    for (const char* kind : {"text", "binary"}) {
        for (size_t bytes : {size_t(64) << 10, size_t(4) << 20}) {
            const std::string name =
                std::string("Decompress/") + kind + "/" + (bytes < (1u << 20) ? "64KiB" : "4MiB");
            benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, kind, bytes);
            benchmark::RegisterBenchmark((name + "/yardstick").c_str(), Zlib, kind, bytes);
        }
    }
    return true;
}();

}  // namespace
