// CmpDecompress beside zlib's inflate (uncompress), on the same data: text
// and binary records, 64 KiB (an archive chunk) and 4 MiB. Throughput is
// counted in output bytes. Our streams come from the test encoder (greedy
// hash-chain matching, a Huffman code per block); zlib's from compress2 at
// its default level.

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

// Sentences of words drawn by a Zipf law from a vocabulary of made-up words.
Bytes Text(size_t n) {
    std::mt19937 rng(7);
    static const char* const syllables[] = {"ka", "lo", "re", "mi", "ta", "sen", "dor", "il", "va", "gri",
                                            "th", "an", "mor", "el", "ven", "ist", "ur", "na", "ble", "qu"};
    std::vector<std::string> words;
    for (int i = 0; i < 4000; ++i) {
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
        capital = false;
        const uint32_t r = rng() % 16;
        if (r == 0) {
            w += ".";
            capital = true;
        } else if (r == 1) {
            w += ",";
        }
        line += w.size() + 1;
        w += line > 72 ? "\n" : " ";
        if (line > 72)
            line = 0;
        data.insert(data.end(), w.begin(), w.end());
    }
    data.resize(n);
    return data;
}

// Records of game data: ids that count up, positions along smooth paths with
// noise, a few flag values, names from a small set, padding.
Bytes Binary(size_t n) {
    std::mt19937 rng(11);
    std::normal_distribution<float> noise(0, 0.05f);
    static const char* const names[] = {"Wolf", "Bandit", "Guard", "Merchant", "Tree", "Rock", "Chest"};
    Bytes data;
    for (uint32_t id = 1000; data.size() < n; ++id) {
        uint8_t record[48] = {};
        const float t = float(id) * 0.01f;
        const float position[3] = {std::sin(t) * 100 + noise(rng), std::cos(t * 0.7f) * 80 + noise(rng),
                                   t + noise(rng)};
        const uint16_t flags = static_cast<uint16_t>(1u << (rng() % 5));
        const char* name = names[rng() % 7];
        std::memcpy(record, &id, 4);
        std::memcpy(record + 4, position, 12);
        std::memcpy(record + 16, &flags, 2);
        std::memcpy(record + 20, name, std::strlen(name));
        const uint32_t hp = 100 * (1 + rng() % 8);
        std::memcpy(record + 40, &hp, 4);
        data.insert(data.end(), record, record + sizeof(record));
    }
    data.resize(n);
    return data;
}

struct Sample {
    Bytes data;
    Bytes ours;
    Bytes zlib;
};

const Sample& Get(const std::string& kind, size_t bytes) {
    static std::map<std::pair<std::string, size_t>, Sample> s_samples;
    Sample& s = s_samples[{kind, bytes}];
    if (s.data.empty()) {
        s.data = kind == "text" ? Text(bytes) : Binary(bytes);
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
