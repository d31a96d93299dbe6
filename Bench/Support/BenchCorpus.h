#pragma once
// Corpora of the compression benchmarks, the same on every machine: made-up
// text, tables of game records, and already-compressed data.

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace BenchCorpus {

using Bytes = std::vector<uint8_t>;

// Sentences of made-up words drawn by a Zipf law, in lines of about 72.
inline Bytes Text(size_t n, uint32_t seed) {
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
inline Bytes Binary(size_t n) {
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

inline Bytes Deflate(const Bytes& data, int level) {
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
inline Bytes Compressed(size_t n) {
    Bytes data;
    for (uint32_t seed = 100; data.size() < n; ++seed) {
        const Bytes piece = Deflate(Text(256 << 10, seed), 9);
        data.insert(data.end(), piece.begin(), piece.end());
    }
    data.resize(n);
    return data;
}

}  // namespace BenchCorpus
