// CmpCompress beside zlib's deflate at levels 6 and 1, and CmpDecompress
// beside inflate, on a corpus generated here the same way on every machine:
// text, binary tables and already-compressed data, 1 MiB each. Throughput
// counts source bytes; the "ratio" counter is compressed / source size.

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

using Bytes = std::vector<uint8_t>;

constexpr size_t CORPUS_BYTES = size_t(1) << 20;

// Sentences of made-up words drawn by a Zipf law, in lines of about 72.
Bytes Text(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    static const char* const syllables[] = {"ka", "lo", "re", "mi", "ta", "sen", "dor", "il", "va", "gri",
                                            "th", "an", "mor", "el", "ven", "ist", "ur", "na", "ble", "qu"};
    std::vector<std::string> words;
    for (int i = 0; i < 5000; ++i) {
        std::string w;
        for (uint32_t k = 1 + rng() % 4; k > 0; --k)
            w += syllables[rng() % 20];
        words.push_back(w);
    }
    std::vector<double> cumulative;
    double total = 0;
    for (size_t i = 0; i < words.size(); ++i)
        cumulative.push_back(total += 1.0 / double(i + 1));
    std::uniform_real_distribution<double> uniform(0, total);
    Bytes data;
    size_t line = 0;
    bool capital = true;
    while (data.size() < n) {
        const size_t i = static_cast<size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), uniform(rng)) -
                                             cumulative.begin());
        std::string w = words[std::min(i, words.size() - 1)];
        if (capital)
            w[0] = static_cast<char>(w[0] - 'a' + 'A');
        capital = rng() % 14 == 0;
        if (capital)
            w += ".";
        else if (rng() % 9 == 0)
            w += ",";
        line += w.size() + 1;
        w += line > 72 ? "\n" : " ";
        if (line > 72)
            line = 0;
        data.insert(data.end(), w.begin(), w.end());
    }
    data.resize(n);
    return data;
}

// Tables of game records: counting ids, float positions along paths with
// noise, small enums and flags, names from a short list, zero padding.
Bytes Binary(size_t n) {
    std::mt19937 rng(12);
    std::normal_distribution<float> noise(0, 0.02f);
    static const char* const names[] = {"Wolf", "Bandit", "Guard", "Merchant", "Oak", "Boulder", "Chest", "Banner"};
    Bytes data;
    for (uint32_t id = 5000; data.size() < n; ++id) {
        uint8_t record[64] = {};
        const float t = float(id) * 0.013f;
        const float position[3] = {std::sin(t) * 250 + noise(rng), std::cos(t * 0.6f) * 180 + noise(rng),
                                   t * 3 + noise(rng)};
        const uint16_t kind = static_cast<uint16_t>(rng() % 12);
        const uint16_t flags = static_cast<uint16_t>(1u << (rng() % 6));
        const char* name = names[rng() % 8];
        const uint32_t level = 1 + rng() % 60;
        const uint32_t hp = 50 * level + 10 * (rng() % 4);
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, position, 12);
        std::memcpy(record + 16, &kind, 2);
        std::memcpy(record + 18, &flags, 2);
        std::memcpy(record + 20, &level, 4);
        std::memcpy(record + 24, &hp, 4);
        std::memcpy(record + 32, name, std::strlen(name));
        data.insert(data.end(), record, record + sizeof(record));
    }
    data.resize(n);
    return data;
}

Bytes Deflate(const Bytes& data, int level) {
    uLongf bytes = compressBound(static_cast<uLong>(data.size()));
    Bytes out(bytes);
    if (compress2(out.data(), &bytes, data.data(), static_cast<uLong>(data.size()), level) != Z_OK) {
        std::fprintf(stderr, "compress2 failed\n");
        std::abort();
    }
    out.resize(bytes);
    return out;
}

// Deflated text, as a packed download or an image would be.
Bytes Compressed(size_t n) {
    Bytes data;
    for (uint32_t seed = 100; data.size() < n; ++seed) {
        const Bytes piece = Deflate(Text(256 << 10, seed), 9);
        data.insert(data.end(), piece.begin(), piece.end());
    }
    data.resize(n);
    return data;
}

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
