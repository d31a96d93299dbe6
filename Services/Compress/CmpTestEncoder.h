#pragma once
// Test-only encoder of the compressed format (CmpFormat.h), for the tests and
// benchmarks of its decoders: a bit writer, canonical codes, code tables,
// blocks of tokens (literals, window matches, delta matches), a greedy
// tokenizer for each method, and generators of test data.

#include "Services/Compress/CmpFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <random>
#include <vector>

namespace CmpTest {

using Bytes = std::vector<uint8_t>;

//============================================================================
// Bits and codes
//============================================================================

class CBitWriter {
public:
    // Appends the low bitCount bits of value, most significant first.
    void Put(uint32_t value, uint32_t bitCount) {
        if (!bitCount)
            return;
        m_acc = (m_acc << bitCount) | (value & (bitCount == 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1));
        m_count += bitCount;
        while (m_count >= 32) {
            Emit(static_cast<uint32_t>(m_acc >> (m_count - 32)));
            m_count -= 32;
        }
        m_acc &= (uint64_t(1) << m_count) - 1;
    }
    // Stores the last partial word, its unused low bits 0.
    Bytes Finish() {
        if (m_count)
            Emit(static_cast<uint32_t>(m_acc << (32 - m_count)));
        m_count = 0;
        m_acc = 0;
        return m_bytes;
    }
    // Bits written so far.
    size_t BitCount() const { return 8 * m_bytes.size() + m_count; }

private:
    void Emit(uint32_t word) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    Bytes m_bytes;
    uint64_t m_acc = 0;
    uint32_t m_count = 0;
};

struct Code {
    uint32_t bits = 0;
    uint32_t value = 0;
    bool present = false;
};

// Canonical codes counted downwards. A lone symbol of length 0 (flagged by
// zeroBitSymbol) gets a code of no bits.
inline std::vector<Code> CanonicalCodes(const std::vector<uint8_t>& lengths, int zeroBitSymbol = -1) {
    std::vector<Code> codes(lengths.size());
    if (zeroBitSymbol >= 0) {
        codes[static_cast<size_t>(zeroBitSymbol)] = {0, 0, true};
        return codes;
    }
    uint64_t c = 1;
    for (uint32_t len = 1; len <= CMP_MAX_CODE_BITS; ++len) {
        for (size_t s = 0; s < lengths.size(); ++s) {
            if (lengths[s] == len) {
                codes[s] = {len, static_cast<uint32_t>(c), true};
                --c;
            }
        }
        c = 2 * c + 1;
    }
    return codes;
}

inline const std::vector<Code>& RunCodes() {
    static const std::vector<Code> codes =
        CanonicalCodes(std::vector<uint8_t>(std::begin(CMP_RUN_CODE_BITS), std::end(CMP_RUN_CODE_BITS)));
    return codes;
}

// Huffman code lengths; all 0 when at most one symbol is used.
inline std::vector<uint8_t> HuffmanLengths(const std::vector<uint32_t>& freq) {
    std::vector<uint8_t> lengths(freq.size(), 0);
    using Node = std::pair<uint64_t, size_t>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    std::vector<size_t> parent;
    std::vector<size_t> leaf(freq.size(), SIZE_MAX);
    for (size_t s = 0; s < freq.size(); ++s) {
        if (freq[s]) {
            leaf[s] = parent.size();
            parent.push_back(SIZE_MAX);
            queue.push({freq[s], leaf[s]});
        }
    }
    if (queue.size() < 2)
        return lengths;
    while (queue.size() > 1) {
        const Node a = queue.top();
        queue.pop();
        const Node b = queue.top();
        queue.pop();
        const size_t id = parent.size();
        parent.push_back(SIZE_MAX);
        parent[a.second] = id;
        parent[b.second] = id;
        queue.push({a.first + b.first, id});
    }
    for (size_t s = 0; s < freq.size(); ++s) {
        if (leaf[s] == SIZE_MAX)
            continue;
        uint32_t depth = 0;
        for (size_t n = leaf[s]; parent[n] != SIZE_MAX; n = parent[n])
            ++depth;
        lengths[s] = static_cast<uint8_t>(depth);
    }
    return lengths;
}

// One code table as the decoder will see it: lengths of symbols 0..N-1.
struct Table {
    std::vector<uint8_t> lengths;
    std::vector<Code> codes;
};

// Builds the table of a block's counts: N = last used symbol + 1; a single
// used symbol gets a code of no bits.
inline Table MakeTable(const std::vector<uint32_t>& freq, const std::vector<uint8_t>* forced = nullptr) {
    size_t n = freq.size();
    while (n && !freq[n - 1])
        --n;
    Table table;
    if (forced) {
        table.lengths = *forced;
        table.codes = CanonicalCodes(table.lengths);
        return table;
    }
    std::vector<uint32_t> used(freq.begin(), freq.begin() + static_cast<ptrdiff_t>(n));
    table.lengths = HuffmanLengths(used);
    const size_t nonzero = static_cast<size_t>(std::count_if(used.begin(), used.end(), [](uint32_t f) { return f; }));
    table.codes = CanonicalCodes(table.lengths, nonzero == 1 ? static_cast<int>(n - 1) : -1);
    return table;
}

class CStreamWriter {
public:
    void Header(uint32_t minMatch) {
        m_bits.Put(CMP_METHOD_WINDOW, CMP_METHOD_BITS);
        m_bits.Put(minMatch - 1, CMP_MIN_MINUS1_BITS);
    }
    void HeaderDelta(uint32_t minMatch, uint32_t deltaMin) {
        m_bits.Put(CMP_METHOD_DELTA, CMP_METHOD_BITS);
        m_bits.Put(minMatch - 1, CMP_MIN_MINUS1_BITS);
        m_bits.Put(deltaMin - 1, CMP_MIN_MINUS1_BITS);
    }
    void Instruction(uint32_t length, uint32_t repeat) {
        Put(RunCodes()[(repeat << CMP_RUN_REPEAT_SHIFT) | length]);
    }
    // N and the runs of lengths from symbol N - 1 down.
    void Lengths(const std::vector<uint8_t>& lengths) {
        const uint32_t n = static_cast<uint32_t>(lengths.size());
        m_bits.Put(n, CMP_SYMBOL_COUNT_BITS);
        for (int32_t s = static_cast<int32_t>(n) - 1; s >= 0;) {
            const uint8_t len = lengths[static_cast<size_t>(s)];
            uint32_t repeat = 0;
            while (repeat < 7 && s - static_cast<int32_t>(repeat) - 1 >= 0 &&
                   lengths[static_cast<size_t>(s - static_cast<int32_t>(repeat) - 1)] == len)
                ++repeat;
            Instruction(len, repeat);
            s -= static_cast<int32_t>(repeat) + 1;
        }
    }
    void Units(uint32_t units) { m_bits.Put(units, CMP_BLOCK_UNITS_BITS); }
    void Put(const Code& code) {
        if (!code.present) {
            std::fprintf(stderr, "CmpTest: a symbol without a code was written\n");
            std::abort();
        }
        m_bits.Put(code.value, code.bits);
    }
    void Bits(uint32_t value, uint32_t count) { m_bits.Put(value, count); }
    size_t BitCount() const { return m_bits.BitCount(); }
    Bytes Finish() { return m_bits.Finish(); }

private:
    CBitWriter m_bits;
};

//============================================================================
// Tokens and blocks
//============================================================================

struct Token {
    uint32_t length;    // 0: a literal
    uint32_t distance;  // window match: 1..32768 bytes back
    uint8_t literal;
    bool delta = false;  // a delta match: copies from the old source at source
    int64_t source = 0;  // delta match: position in the old source
    bool rawOffset = false;  // delta match: source is the coded offset itself
};

inline Token Literal(uint8_t b) {
    return {0, 0, b};
}
inline Token Match(uint32_t length, uint32_t distance) {
    return {length, distance, 0};
}
inline Token Delta(uint32_t length, int64_t source) {
    return {length, 0, 0, true, source, false};
}
inline Token DeltaOffset(uint32_t length, int64_t offset) {
    return {length, 0, 0, true, offset, true};
}

inline uint32_t LengthCode(uint32_t value) {
    return s_codeLength[value];
}

inline uint32_t DistanceCode(uint32_t d) {
    uint32_t c = CMP_WINDOW_DISTANCE_CODES - 1;
    while (CMP_DISTANCE_BASE[c] > d)
        --c;
    return c;
}

// The delta code of a signed offset (|offset| <= 2^31 - 1).
inline uint32_t DeltaCode(int64_t offset) {
    const uint64_t magnitude = static_cast<uint64_t>(offset < 0 ? -offset : offset);
    uint32_t m = static_cast<uint32_t>(magnitude);
    if (magnitude >= 4) {
        uint32_t h = 63 - static_cast<uint32_t>(__builtin_clzll(magnitude));
        m = 2 * h + static_cast<uint32_t>((magnitude >> (h - 1)) & 1);
    }
    return 2 * m + (offset <= 0 ? 1 : 0);
}

// The old-source alignment both sides keep: the position that goes with the
// output position, moved to a delta match's end when its source is near the
// last one.
struct COldPos {
    int64_t oldPos = 0;
    int64_t lastDeltaSource = 0;
    uint32_t deltaMin = 6;

    void Advance(uint32_t length) { oldPos += length; }
    void DeltaMatch(int64_t source, uint32_t length) {
        const int64_t step = source - lastDeltaSource;
        const int64_t near = deltaMin + CMP_MAX_LENGTH_VALUE;
        oldPos = (step <= near && step >= -near) ? source + length : oldPos + length;
        lastDeltaSource = source;
    }
};

struct EncodeOptions {
    uint32_t minMatch = 3;
    bool matches = true;
    int units = -1;                       // blockUnits of every block; -1: random
    uint32_t seed = 1;
    std::vector<uint8_t> literalLengths;  // forced literal/length table when not empty
    bool deltaMethod = false;             // method 1: a third table and delta matches
    uint32_t deltaMin = 6;
};

inline void WriteBlock(CStreamWriter& w, const Token* tokens, size_t count, uint32_t units, const EncodeOptions& o,
                       COldPos& old) {
    const uint32_t litSymbols = o.deltaMethod ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS_WINDOW;
    std::vector<uint32_t> litFreq(litSymbols), distFreq(CMP_WINDOW_DISTANCE_CODES),
        deltaFreq(CMP_DELTA_DISTANCE_CODES);
    // The coded offsets of the delta matches, found by walking the alignment.
    std::vector<int64_t> offsets(count);
    for (size_t i = 0; i < count; ++i) {
        const Token& t = tokens[i];
        if (!t.length) {
            ++litFreq[t.literal];
            old.Advance(1);
        } else if (!t.delta) {
            ++litFreq[CMP_LITERALS + LengthCode(t.length - o.minMatch)];
            ++distFreq[DistanceCode(t.distance - 1)];
            old.Advance(t.length);
        } else {
            offsets[i] = t.rawOffset ? t.source : t.source - old.oldPos;
            ++litFreq[CMP_LITLEN_SYMBOLS_WINDOW + LengthCode(t.length - o.deltaMin)];
            ++deltaFreq[DeltaCode(offsets[i])];
            old.DeltaMatch(old.oldPos + offsets[i], t.length);
        }
    }
    const Table lit = MakeTable(litFreq, o.literalLengths.empty() ? nullptr : &o.literalLengths);
    const Table dist = MakeTable(distFreq);
    w.Lengths(lit.lengths);
    w.Lengths(dist.lengths);
    Table delta;
    if (o.deltaMethod) {
        delta = MakeTable(deltaFreq);
        w.Lengths(delta.lengths);
    }
    w.Units(units);
    for (size_t i = 0; i < count; ++i) {
        const Token& t = tokens[i];
        if (!t.length) {
            w.Put(lit.codes[t.literal]);
        } else if (!t.delta) {
            const uint32_t value = t.length - o.minMatch;
            const uint32_t lc = LengthCode(value);
            w.Put(lit.codes[CMP_LITERALS + lc]);
            w.Bits(value - CMP_LENGTH_BASE[lc], s_extraBitsLength[lc]);
            const uint32_t d = t.distance - 1;
            const uint32_t dc = DistanceCode(d);
            w.Put(dist.codes[dc]);
            w.Bits(d - CMP_DISTANCE_BASE[dc], s_extraBitsDistance[dc]);
        } else {
            const uint32_t value = t.length - o.deltaMin;
            const uint32_t lc = LengthCode(value);
            w.Put(lit.codes[CMP_LITLEN_SYMBOLS_WINDOW + lc]);
            w.Bits(value - CMP_LENGTH_BASE[lc], s_extraBitsLength[lc]);
            const uint32_t dc = DeltaCode(offsets[i]);
            const uint64_t magnitude = static_cast<uint64_t>(offsets[i] < 0 ? -offsets[i] : offsets[i]);
            w.Put(delta.codes[dc]);
            w.Bits(static_cast<uint32_t>(magnitude - CMP_DELTA_DISTANCE_BASE[dc]), s_extraBitsDistanceDelta[dc]);
        }
    }
}

inline Bytes EncodeTokens(const std::vector<Token>& tokens, const EncodeOptions& o) {
    CStreamWriter w;
    if (o.deltaMethod)
        w.HeaderDelta(o.minMatch, o.deltaMin);
    else
        w.Header(o.minMatch);
    std::mt19937 rng(o.seed);
    COldPos old;
    old.deltaMin = o.deltaMin;
    for (size_t pos = 0; pos < tokens.size();) {
        const uint32_t units = o.units >= 0 ? static_cast<uint32_t>(o.units) : rng() % 16;
        const size_t count = std::min<size_t>(tokens.size() - pos, (units + 1) * CMP_BLOCK_UNIT_SYMBOLS);
        WriteBlock(w, tokens.data() + pos, count, units, o, old);
        pos += count;
    }
    return w.Finish();
}

//============================================================================
// Tokenizers
//============================================================================

inline uint32_t HashAt(const Bytes& data, size_t i) {
    return ((data[i] * 2654435761u) ^ (data[i + 1] * 40503u) ^ data[i + 2]) & 0xFFFF;
}

// Hash chains over a buffer, 3 bytes hashed.
class CChains {
public:
    explicit CChains(const Bytes& data) : m_data(data), m_head(1 << 16, -1), m_prev(data.size(), -1) {}
    void Insert(size_t i) {
        if (i + 3 <= m_data.size()) {
            const uint32_t h = HashAt(m_data, i);
            m_prev[i] = m_head[h];
            m_head[h] = static_cast<int64_t>(i);
        }
    }
    int64_t Head(uint32_t hash) const { return m_head[hash]; }
    int64_t Prev(size_t i) const { return m_prev[i]; }

private:
    const Bytes& m_data;
    std::vector<int64_t> m_head, m_prev;
};

// The longest window match at i (length 0 when none reaches the minimum).
inline void FindWindowMatch(const Bytes& data, const CChains& chains, size_t i, const EncodeOptions& o,
                            uint32_t* bestLength, uint32_t* bestDistance) {
    const size_t n = data.size();
    const uint32_t maxLength = o.minMatch + CMP_MAX_LENGTH_VALUE;
    *bestLength = 0;
    *bestDistance = 0;
    if (!o.matches || i + 3 > n)
        return;
    int candidates = 0;
    for (int64_t p = chains.Head(HashAt(data, i)); p >= 0 && candidates < 48;
         p = chains.Prev(static_cast<size_t>(p)), ++candidates) {
        const size_t d = i - static_cast<size_t>(p);
        if (d > CMP_WINDOW_BYTES)
            break;
        uint32_t len = 0;
        while (len < maxLength && i + len < n && data[static_cast<size_t>(p) + len] == data[i + len])
            ++len;
        if (len > *bestLength) {
            *bestLength = len;
            *bestDistance = static_cast<uint32_t>(d);
        }
    }
    if (*bestLength < std::max<uint32_t>(o.minMatch, 3))
        *bestLength = 0;
}

// Greedy LZ77 with hash chains over the 32 KB window.
inline std::vector<Token> Tokenize(const Bytes& data, const EncodeOptions& o) {
    std::vector<Token> tokens;
    const size_t n = data.size();
    CChains chains(data);
    for (size_t i = 0; i < n;) {
        uint32_t bestLength, bestDistance;
        FindWindowMatch(data, chains, i, o, &bestLength, &bestDistance);
        if (bestLength) {
            tokens.push_back(Match(bestLength, bestDistance));
            for (uint32_t k = 0; k < bestLength; ++k)
                chains.Insert(i + k);
            i += bestLength;
        } else {
            tokens.push_back(Literal(data[i]));
            chains.Insert(i);
            ++i;
        }
    }
    return tokens;
}

// Greedy with delta matches: at each position the longest of a window match,
// a delta match at the aligned old position, and delta matches found by
// hash in the old source; the window match wins ties.
inline std::vector<Token> TokenizeDelta(const Bytes& data, const Bytes& old, const EncodeOptions& o) {
    std::vector<Token> tokens;
    const size_t n = data.size();
    CChains chains(data);
    CChains oldChains(old);
    for (size_t k = old.size(); k-- > 0;)
        oldChains.Insert(k);  // newest first in each chain: the lowest positions
    COldPos align;
    align.deltaMin = o.deltaMin;
    const uint32_t maxDelta = o.deltaMin + CMP_MAX_LENGTH_VALUE;
    auto deltaLength = [&](int64_t p, size_t i) {
        uint32_t len = 0;
        if (p < 0)
            return len;
        while (len < maxDelta && i + len < n && static_cast<size_t>(p) + len < old.size() &&
               old[static_cast<size_t>(p) + len] == data[i + len])
            ++len;
        return len;
    };
    for (size_t i = 0; i < n;) {
        uint32_t windowLength, windowDistance;
        FindWindowMatch(data, chains, i, o, &windowLength, &windowDistance);
        uint32_t deltaLen = deltaLength(align.oldPos, i);
        int64_t deltaSource = align.oldPos;
        if (o.matches && i + 3 <= n) {
            int candidates = 0;
            for (int64_t p = oldChains.Head(HashAt(data, i)); p >= 0 && candidates < 32;
                 p = oldChains.Prev(static_cast<size_t>(p)), ++candidates) {
                const uint32_t len = deltaLength(p, i);
                if (len > deltaLen) {
                    deltaLen = len;
                    deltaSource = p;
                }
            }
        }
        if (deltaLen < o.deltaMin)
            deltaLen = 0;
        uint32_t taken = 1;
        if (deltaLen > windowLength) {
            tokens.push_back(Delta(deltaLen, deltaSource));
            align.DeltaMatch(deltaSource, deltaLen);
            taken = deltaLen;
        } else if (windowLength) {
            tokens.push_back(Match(windowLength, windowDistance));
            align.Advance(windowLength);
            taken = windowLength;
        } else {
            tokens.push_back(Literal(data[i]));
            align.Advance(1);
        }
        for (uint32_t k = 0; k < taken; ++k)
            chains.Insert(i + k);
        i += taken;
    }
    return tokens;
}

inline Bytes Compress(const Bytes& data, const EncodeOptions& o = {}) {
    return EncodeTokens(Tokenize(data, o), o);
}

inline Bytes CompressDelta(const Bytes& data, const Bytes& old, EncodeOptions o = {}) {
    o.deltaMethod = true;
    return EncodeTokens(TokenizeDelta(data, old, o), o);
}

// The data a token list stands for.
inline Bytes Expand(const std::vector<Token>& tokens, const Bytes& old = {}, uint32_t deltaMin = 6) {
    Bytes out;
    COldPos align;
    align.deltaMin = deltaMin;
    for (const Token& t : tokens) {
        if (!t.length) {
            out.push_back(t.literal);
            align.Advance(1);
        } else if (!t.delta) {
            for (uint32_t k = 0; k < t.length; ++k)
                out.push_back(out[out.size() - t.distance]);
            align.Advance(t.length);
        } else {
            const int64_t source = t.rawOffset ? align.oldPos + t.source : t.source;
            out.insert(out.end(), old.begin() + source, old.begin() + source + t.length);
            align.DeltaMatch(source, t.length);
        }
    }
    return out;
}

//============================================================================
// Data
//============================================================================

// Damages a stream as the robustness tests do: kind 0 flips one to three
// bits, 1 cuts the stream, 2 inserts bytes, any other overwrites a run of
// random bytes. The stream is not empty.
template <typename Rng>
void DamageStream(Bytes& stream, Rng& rng, uint32_t kind) {
    switch (kind) {
        case 0:
            for (uint32_t k = 1 + rng() % 3; k > 0; --k)
                stream[rng() % stream.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            stream.resize(rng() % stream.size());
            break;
        case 2:
            stream.insert(stream.begin() + static_cast<ptrdiff_t>(rng() % stream.size()), 1 + rng() % 8,
                          static_cast<uint8_t>(rng()));
            break;
        default: {
            const size_t at = rng() % stream.size();
            for (size_t k = at; k < std::min(stream.size(), at + 1 + rng() % 32); ++k)
                stream[k] = static_cast<uint8_t>(rng());
            break;
        }
    }
}

inline Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data(n);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(rng());
    return data;
}

inline Bytes TextBytes(size_t n, uint32_t seed) {
    static const char* const words[] = {"the ", "quick ", "archive ", "entry ", "window ", "of ", "stream ",
                                        "block ", "Velgrimmar ", "decoder ", "\n", "match ", "literal "};
    std::mt19937 rng(seed);
    Bytes data;
    while (data.size() < n) {
        const char* w = words[rng() % (sizeof(words) / sizeof(words[0]))];
        data.insert(data.end(), w, w + std::strlen(w));
    }
    data.resize(n);
    return data;
}

inline Bytes RunBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data;
    while (data.size() < n)
        data.insert(data.end(), 1 + rng() % 600, static_cast<uint8_t>(rng() % 4));
    data.resize(n);
    return data;
}

// Byte k with probability about 2^-(k+1): long codes.
inline Bytes SkewedBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data(n);
    for (uint8_t& b : data) {
        uint32_t k = 0;
        while (k < 40 && rng() % 2)
            ++k;
        b = static_cast<uint8_t>(k);
    }
    return data;
}

// Random pieces that repeat earlier ones from 20000 to 32768 bytes back.
inline Bytes FarRepeatBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data = RandomBytes(std::min<size_t>(n, 33000), seed + 1);
    while (data.size() < n) {
        const size_t back = 20000 + rng() % (CMP_WINDOW_BYTES - 20000 + 1);
        const size_t length = 3 + rng() % 300;
        const size_t from = data.size() - back;
        for (size_t k = 0; k < length; ++k)
            data.push_back(data[from + k]);
        for (uint32_t k = rng() % 20; k > 0; --k)
            data.push_back(static_cast<uint8_t>(rng()));
    }
    data.resize(n);
    return data;
}

// Near-flat literal codes, as incompressible data gives: literals 0-239 of 8
// bits, 240-255 of 9, every length code of 10 (a complete enough code).
inline std::vector<uint8_t> NearFlatLiteralLengths() {
    std::vector<uint8_t> lengths(CMP_LITLEN_SYMBOLS_WINDOW, 10);
    for (uint32_t s = 0; s < CMP_LITERALS; ++s)
        lengths[s] = s < 240 ? 8 : 9;
    return lengths;
}

// Literal codes of 8 bits but for those in odd, of 9; with lengthCodes,
// every length code of 14 (there is room when odd is not empty), else no
// length codes at all.
inline std::vector<uint8_t> FlatLiteralLengths(const std::vector<uint32_t>& odd, bool lengthCodes = true) {
    std::vector<uint8_t> lengths(lengthCodes ? CMP_LITLEN_SYMBOLS_WINDOW : CMP_LITERALS, 14);
    for (uint32_t s = 0; s < CMP_LITERALS; ++s)
        lengths[s] = 8;
    for (uint32_t s : odd)
        lengths[s] = 9;
    return lengths;
}

// Literals 10, 20, ..., 10 count of 9 bits.
inline std::vector<uint32_t> EveryTenthLiteral(uint32_t count) {
    std::vector<uint32_t> odd;
    for (uint32_t k = 1; k <= count; ++k)
        odd.push_back(10 * k);
    return odd;
}

// Tokens for a block of the given literal/length code lengths: random
// literals, one in 32 of other than 8 bits, and when there are length codes
// a match after every gap of 0 to maxGap literals, so that runs of 8-bit
// literals end at every place.
inline std::vector<Token> FlatTokens(size_t n, uint32_t maxGap, uint32_t seed, const std::vector<uint8_t>& lengths) {
    std::vector<uint8_t> usual, odd;
    for (uint32_t s = 0; s < CMP_LITERALS; ++s)
        (lengths[s] == 8 ? usual : odd).push_back(static_cast<uint8_t>(s));
    const bool matches = lengths.size() > CMP_LITERALS;
    std::mt19937 rng(seed);
    std::vector<Token> tokens;
    size_t pos = 0;
    while (pos < n) {
        for (uint32_t k = rng() % (maxGap + 1); k > 0 && pos < n; --k, ++pos)
            tokens.push_back(Literal(odd.empty() || rng() % 32 ? usual[rng() % usual.size()] : odd[rng() % odd.size()]));
        if (matches && pos && pos < n) {
            const uint32_t length = 3 + rng() % 200;
            tokens.push_back(Match(length, 1 + static_cast<uint32_t>(rng() % std::min<size_t>(pos, 4000))));
            pos += length;
        }
    }
    return tokens;
}

// Tokens for NearFlatLiteralLengths.
inline std::vector<Token> NearFlatTokens(size_t n, uint32_t maxGap, uint32_t seed) {
    return FlatTokens(n, maxGap, seed, NearFlatLiteralLengths());
}

// A new version of old: pieces kept, replaced, inserted and deleted, in order,
// and now and then a piece moved from far away.
inline Bytes EditedBytes(const Bytes& old, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data;
    size_t at = 0;
    while (at < old.size()) {
        const uint32_t kind = rng() % 10;
        const size_t length = 1 + rng() % 400;
        if (kind < 6) {  // kept
            const size_t end = std::min(old.size(), at + length);
            data.insert(data.end(), old.begin() + static_cast<ptrdiff_t>(at),
                        old.begin() + static_cast<ptrdiff_t>(end));
            at = end;
        } else if (kind == 6) {  // replaced
            for (size_t k = 0; k < length % 40; ++k)
                data.push_back(static_cast<uint8_t>(rng()));
            at += length % 40;
        } else if (kind == 7) {  // inserted
            for (size_t k = 0; k < length % 60; ++k)
                data.push_back(static_cast<uint8_t>(rng()));
        } else if (kind == 8) {  // deleted
            at += length % 50;
        } else {  // moved from elsewhere
            const size_t from = rng() % old.size();
            const size_t end = std::min(old.size(), from + length);
            data.insert(data.end(), old.begin() + static_cast<ptrdiff_t>(from),
                        old.begin() + static_cast<ptrdiff_t>(end));
        }
    }
    return data;
}

}  // namespace CmpTest
