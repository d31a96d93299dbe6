#pragma once
// Corpora of the compression benchmarks: generated ones, the same on every
// machine (made-up text, tables of game records, already-compressed data,
// random bytes, and a mix with an incompressible part), and real files of
// this machine (the license texts, part of the package documentation as a
// tar, the shell's binary).

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

inline Bytes Random(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data(n);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(rng() >> 24);
    return data;
}

// Text, then random bytes, then records: a middle third that no coder shrinks.
inline Bytes Mixed(size_t n) {
    const size_t third = n / 3;
    Bytes data = Text(third, 21);
    const Bytes noise = Random(third, 22);
    const Bytes records = Binary(n - 2 * third);
    data.insert(data.end(), noise.begin(), noise.end());
    data.insert(data.end(), records.begin(), records.end());
    return data;
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The license texts, each file once (not the links between them), by name.
inline Bytes Licenses() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses", error)) {
        if (entry.is_regular_file() && !entry.is_symlink())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    Bytes data;
    for (const auto& file : files) {
        const Bytes text = ReadFile(file);
        data.insert(data.end(), text.begin(), text.end());
    }
    return data;
}

// A tar (made now, in a temporary folder) of the first package folders of
// /usr/share/doc by name, up to about `bytes` of files.
inline Bytes DocTar(size_t bytes) {
    std::vector<std::string> folders;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/doc", error)) {
        if (entry.is_directory() && !entry.is_symlink())
            folders.push_back(entry.path().filename().string());
    }
    std::sort(folders.begin(), folders.end());
    std::string command = "tar -cf \"$VL_TAR\" --sort=name -C /usr/share/doc";
    size_t total = 0;
    for (const std::string& folder : folders) {
        if (total >= bytes)
            break;
        if (folder.find('\'') != std::string::npos)
            continue;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator("/usr/share/doc/" + folder, error)) {
            if (entry.is_regular_file() && !entry.is_symlink())
                total += entry.file_size();
        }
        command += " '" + folder + "'";
    }
    char folder[] = "/tmp/vl-doc-tar-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::abort();
    }
    const std::string tar = std::string(folder) + "/doc.tar";
    setenv("VL_TAR", tar.c_str(), 1);
    const int status = std::system(command.c_str());
    const Bytes data = status == 0 ? ReadFile(tar) : Bytes();
    std::filesystem::remove_all(folder, error);
    if (data.empty()) {
        std::fprintf(stderr, "no tar of /usr/share/doc\n");
        std::abort();
    }
    return data;
}

struct Corpus {
    std::string name;
    Bytes data;
};

// Every corpus, made once.
inline const std::vector<Corpus>& All() {
    static const std::vector<Corpus> s_all = [] {
        constexpr size_t MIB = size_t(1) << 20;
        std::vector<Corpus> all;
        all.push_back({"text", Text(2 * MIB, 7)});
        all.push_back({"binary", Binary(2 * MIB)});
        all.push_back({"compressed", Compressed(2 * MIB)});
        all.push_back({"random", Random(2 * MIB, 5)});
        all.push_back({"mixed", Mixed(3 * MIB)});
        all.push_back({"licenses", Licenses()});
        all.push_back({"doctar", DocTar(8 * MIB)});
        all.push_back({"bash", ReadFile("/usr/bin/bash")});
        for (const Corpus& c : all) {
            if (c.data.empty()) {
                std::fprintf(stderr, "corpus %s is empty\n", c.name.c_str());
                std::abort();
            }
        }
        return all;
    }();
    return s_all;
}

}  // namespace BenchCorpus
