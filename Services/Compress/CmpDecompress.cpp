#include "Services/Compress/CmpDecompress.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Compress/CmpFormat.h"
#include "Services/Compress/CmpMatchCopy.h"
#include "Services/Compress/CmpWide.h"

#include <algorithm>
#include <cstring>

namespace {

//============================================================================
// Bits
//============================================================================

// The next bits of the stream at the top of a 64-bit window. After Refill at
// least 32 are there; past the last whole word the stream reads as 0 bits.
class CBitReader {
public:
    CBitReader(const uint8_t* data, uint32_t words)
        : m_begin(data), m_next(data), m_end(data + 4 * size_t(words)) {}

    void Refill() {
        if (m_bitCount < 32) {
            uint32_t word = 0;
            if (m_next != m_end) {
                word = static_cast<uint32_t>(m_next[0]) | static_cast<uint32_t>(m_next[1]) << 8 |
                       static_cast<uint32_t>(m_next[2]) << 16 | static_cast<uint32_t>(m_next[3]) << 24;
                m_next += 4;
            }
            m_window |= static_cast<uint64_t>(word) << (32 - m_bitCount);
            m_bitCount += 32;
        }
    }
    uint64_t Window() const { return m_window; }
    // The reader as the decoding loop takes it, while 12 bytes of input are
    // left, and back.
    bool Loop(CCmpLoopBits* loop) const {
        if (m_end - m_next < 12)
            return false;
        *loop = {m_window, m_bitCount, m_next};
        return true;
    }
    void Resume(const CCmpLoopBits& loop) {
        m_window = loop.Settled();
        m_bitCount = loop.count;
        m_next = loop.in;
    }
    const uint8_t* Begin() const { return m_begin; }
    const uint8_t* End() const { return m_end; }
    void Consume(uint32_t bitCount) {
        m_window <<= bitCount;
        m_bitCount -= bitCount;
    }
    // bitCount 0..31, after Refill.
    uint32_t Take(uint32_t bitCount) {
        const uint32_t value = static_cast<uint32_t>((m_window >> 1) >> (63 - bitCount));
        Consume(bitCount);
        return value;
    }

private:
    uint64_t m_window = 0;
    uint32_t m_bitCount = 0;
    const uint8_t* m_begin;
    const uint8_t* m_next;
    const uint8_t* m_end;
};

//============================================================================
// Decoding tables
//============================================================================

// Primary entries: symbol | bit count << 16 for the codes of up to PRIMARY
// bits; the others mark prefixes of longer codes, or the code of a symbol
// without a value and bits that begin a longer code but match none (corrupt
// data). Where the first 8 bits begin no code at all, the entry is 0:
// symbol 0, taking no bits.
constexpr uint32_t ENTRY_LONG = 1u << 24;
constexpr uint32_t ENTRY_NONE = 2u << 24;
constexpr uint32_t NO_CODE_BITS = 8;
constexpr uint32_t SYMBOL_BAD = 0xFFFFFFFFu;

// Literal/length codes of binary data often run to 9 or 10 bits; a wider
// primary table keeps them out of the group search.
constexpr uint32_t LITLEN_PRIMARY_BITS = 10;
constexpr uint32_t DISTANCE_PRIMARY_BITS = 8;
constexpr uint32_t RUN_PRIMARY_BITS = 8;

// The codes of one length above the primary bits, in increasing length:
// threshold is the smallest code shifted to fill 32 bits, top the largest.
// The code top - k belongs to the k-th symbol of the length; the first
// valueCount of them have values, at symbols[first].
struct CodeGroup {
    uint32_t threshold;
    uint32_t top;
    uint16_t first;
    uint16_t valueCount;
    uint32_t bitCount;
};

// PRIMARY: bits of the primary table; SYMBOLS: the symbols with a value
// (codes of the symbols above, which a table may transmit, are corrupt).
template <uint32_t PRIMARY, uint32_t SYMBOLS>
struct THuffTable {
    uint32_t primary[1u << PRIMARY];
    CodeGroup groups[CMP_MAX_CODE_BITS - PRIMARY];
    uint32_t groupCount;
    uint16_t symbols[SYMBOLS];
};

// Builds the table of a canonical code counted downwards. lengths holds the
// code lengths of the symbols below the smaller of symbolCount and SYMBOLS;
// outside[L] counts the symbols above them with code length L. False when
// the lengths over-subscribe the code space.
template <uint32_t PRIMARY, uint32_t SYMBOLS>
constexpr bool BuildTable(THuffTable<PRIMARY, SYMBOLS>* table, const uint8_t* lengths, uint32_t symbolCount,
                          const uint32_t* outside) {
    constexpr uint32_t PRIMARY_ENTRIES = 1u << PRIMARY;
    const uint32_t valued = symbolCount < SYMBOLS ? symbolCount : SYMBOLS;
    uint32_t valuedCounts[CMP_MAX_CODE_BITS + 1] = {};
    for (uint32_t s = 0; s < valued; ++s)
        ++valuedCounts[lengths[s]];

    table->groupCount = 0;

    uint32_t counts[CMP_MAX_CODE_BITS + 1] = {};
    bool anyCode = false;
    for (uint32_t len = 1; len <= CMP_MAX_CODE_BITS; ++len) {
        counts[len] = valuedCounts[len] + outside[len];
        anyCode = anyCode || counts[len];
    }
    if (!anyCode) {
        // No lengths: symbol N - 1 (the only one when N is 1) has a code of no
        // bits; with N = 0 no code begins anywhere.
        const uint32_t entry = !symbolCount ? 0 : symbolCount - 1 < SYMBOLS ? symbolCount - 1 : ENTRY_NONE;
        CmpFillEntries(table->primary, PRIMARY_ENTRIES, entry);
        return true;
    }

    // top[L]: the first (largest) code of length L. The codes fill the space
    // from the top down to lowest (taken to 32 bits).
    int64_t top[CMP_MAX_CODE_BITS + 1] = {};
    int64_t c = 0;
    uint64_t lowest = 0;
    for (uint32_t len = 1; len <= CMP_MAX_CODE_BITS; ++len) {
        c = 2 * c + 1;
        if (counts[len] > c + 1)
            return false;
        top[len] = c;
        c -= counts[len];
        if (counts[len])
            lowest = static_cast<uint64_t>(c + 1) << (32 - len);
    }
    // The entries whose first NO_CODE_BITS bits end at or below lowest begin no code.
    const uint64_t noCodePrefixes = lowest >> (32 - NO_CODE_BITS);
    const uint32_t noCode = static_cast<uint32_t>(
        std::min<uint64_t>(PRIMARY_ENTRIES, noCodePrefixes << (PRIMARY - NO_CODE_BITS)));
    CmpFillEntries(table->primary, noCode, 0);
    CmpFillEntries(table->primary + noCode, PRIMARY_ENTRIES - noCode, ENTRY_NONE);

    uint32_t first[CMP_MAX_CODE_BITS + 1] = {};
    uint32_t index = 0;
    for (uint32_t len = PRIMARY + 1; len <= CMP_MAX_CODE_BITS; ++len) {
        if (!counts[len])
            continue;
        const int64_t smallest = top[len] - counts[len] + 1;
        CodeGroup& group = table->groups[table->groupCount++];
        group.threshold = static_cast<uint32_t>(smallest << (32 - len));
        group.top = static_cast<uint32_t>(top[len]);
        group.first = static_cast<uint16_t>(index);
        group.valueCount = static_cast<uint16_t>(valuedCounts[len]);
        group.bitCount = len;
        first[len] = index;
        index += valuedCounts[len];
        for (int64_t prefix = smallest >> (len - PRIMARY); prefix <= top[len] >> (len - PRIMARY); ++prefix)
            table->primary[prefix] = ENTRY_LONG;
    }

    int64_t next[CMP_MAX_CODE_BITS + 1] = {};
    for (uint32_t len = 1; len <= CMP_MAX_CODE_BITS; ++len)
        next[len] = top[len];
    for (uint32_t s = 0; s < valued; ++s) {
        const uint32_t len = lengths[s];
        if (!len)
            continue;
        const int64_t code = next[len]--;
        if (len <= PRIMARY) {
            CmpFillEntries(table->primary + (static_cast<uint32_t>(code) << (PRIMARY - len)), 1u << (PRIMARY - len),
                        s | len << 16);
        } else {
            table->symbols[first[len] + static_cast<uint32_t>(top[len] - code)] = static_cast<uint16_t>(s);
        }
    }
    return true;
}

template <uint32_t PRIMARY, uint32_t SYMBOLS>
uint32_t DecodeLong(const THuffTable<PRIMARY, SYMBOLS>& table, CBitReader& bits) {
    const uint32_t w = static_cast<uint32_t>(bits.Window() >> 32);
    for (uint32_t i = 0; i < table.groupCount; ++i) {
        const CodeGroup& group = table.groups[i];
        if (w < group.threshold)
            continue;
        // A code above top would be a shorter code's; the unsigned difference rejects it.
        const uint32_t k = group.top - (w >> (32 - group.bitCount));
        if (k >= group.valueCount)
            return SYMBOL_BAD;
        bits.Consume(group.bitCount);
        return table.symbols[group.first + k];
    }
    return SYMBOL_BAD;
}

// The next symbol (after Refill), or SYMBOL_BAD.
template <uint32_t PRIMARY, uint32_t SYMBOLS>
inline uint32_t Decode(const THuffTable<PRIMARY, SYMBOLS>& table, CBitReader& bits) {
    const uint32_t entry = table.primary[bits.Window() >> (64 - PRIMARY)];
    if (entry < ENTRY_LONG) {
        bits.Consume(entry >> 16);
        return entry & 0xFFFF;
    }
    if (entry != ENTRY_LONG)
        return SYMBOL_BAD;
    return DecodeLong(table, bits);
}

using RunTable = THuffTable<RUN_PRIMARY_BITS, CMP_RUN_SYMBOLS>;

struct FixedRunTable {
    RunTable table;
    bool valid;
};

constexpr FixedRunTable MakeRunTable() {
    FixedRunTable fixed{};
    const uint32_t outside[CMP_MAX_CODE_BITS + 1] = {};
    fixed.valid = BuildTable(&fixed.table, CMP_RUN_CODE_BITS, CMP_RUN_SYMBOLS, outside);
    return fixed;
}

// The fixed code of the code-length values.
constexpr FixedRunTable s_runTable = MakeRunTable();
static_assert(s_runTable.valid, "the code-length code is a prefix code");

// Reads a code table: N, then runs of code lengths from symbol N - 1 down.
template <uint32_t PRIMARY, uint32_t SYMBOLS>
bool ReadTable(CBitReader& bits, THuffTable<PRIMARY, SYMBOLS>* table) {
    bits.Refill();
    const uint32_t symbolCount = bits.Take(CMP_SYMBOL_COUNT_BITS);
    uint8_t lengths[SYMBOLS];
    uint32_t outside[CMP_MAX_CODE_BITS + 1] = {};
    for (int32_t s = static_cast<int32_t>(symbolCount) - 1; s >= 0;) {
        bits.Refill();
        const uint32_t v = Decode(s_runTable.table, bits);
        if (v == SYMBOL_BAD)
            return false;
        const uint8_t len = static_cast<uint8_t>(v & CMP_RUN_LENGTH_MASK);
        const int32_t repeat = static_cast<int32_t>(v >> CMP_RUN_REPEAT_SHIFT);
        if (repeat > s)
            return false;
        for (int32_t k = 0; k <= repeat; ++k) {
            const uint32_t symbol = static_cast<uint32_t>(s - k);
            if (symbol < SYMBOLS)
                lengths[symbol] = len;
            else
                ++outside[len];
        }
        s -= repeat + 1;
    }
    outside[0] = 0;
    return BuildTable(table, lengths, symbolCount, outside);
}

//============================================================================
// The decoding loop of the window method
//============================================================================

constexpr uint32_t LITLEN_WIDE_BITS = 11;
constexpr uint32_t DISTANCE_WIDE_BITS = 10;

// Fills a wide table of BITS bits from a decoding table: what the primary
// entries give (also a symbol 0 of no bits), and the long codes of up to
// BITS bits.
template <uint32_t BITS, uint32_t PRIMARY, uint32_t SYMBOLS, typename Make>
void BuildWide(uint32_t* wide, const THuffTable<PRIMARY, SYMBOLS>& table, const Make& make) {
    static_assert(BITS >= PRIMARY && BITS <= WIDE_MAX_BITS, "the wide table extends the primary one");
    constexpr uint32_t SPAN = 1u << (BITS - PRIMARY);
    // A code fills a run of primary entries: one wide entry for the run.
    uint32_t last = ENTRY_LONG;
    uint32_t w = WIDE_SLOW;
    for (uint32_t p = 0; p < (1u << PRIMARY); ++p) {
        const uint32_t entry = table.primary[p];
        if (entry != last) {
            w = entry < ENTRY_LONG ? make(entry & 0xFFFF, entry >> 16) : WIDE_SLOW;
            last = entry;
        }
        for (uint32_t k = 0; k < SPAN; ++k)
            wide[p * SPAN + k] = w;
    }
    // The groups come in increasing code length.
    for (uint32_t g = 0; g < table.groupCount && table.groups[g].bitCount <= BITS; ++g) {
        const CodeGroup& group = table.groups[g];
        const uint32_t len = group.bitCount;
        const uint32_t span = 1u << (BITS - len);
        for (uint32_t code = group.threshold >> (32 - len); code <= group.top; ++code) {
            const uint32_t k = group.top - code;
            CmpFillEntries(wide + (code << (BITS - len)), span,
                        k < group.valueCount ? make(table.symbols[group.first + k], len) : WIDE_SLOW);
        }
    }
}

// Decodes symbols of a window block through the wide tables while 12 bytes
// of input are left at the start of each, the block has symbols left and
// the output has room. Stops before a symbol that the wide tables do not
// give (a slow entry for its code or its distance): the symbol-by-symbol
// loop takes those. With USUAL, literals of usual bits (CmpUsualLiteralBits)
// go two at a time; with FLAT (a near-flat block, CmpFindFlatCodes) sixteen
// at a time too. pos and left move on; false on corrupt data.
template <bool USUAL, bool FLAT>
bool DecodeWide(CBitReader& reader, const uint32_t* litLen, const uint32_t* dist, uint32_t usual,
                const CCmpFlatCodes& flat, uint8_t* out, uint32_t outputBytes, uint32_t* pos, uint32_t* left) {
    static_assert(USUAL || !FLAT, "flat codes are literals of the usual bits");
    CCmpLoopBits bits;
    if (!*left || !reader.Loop(&bits))
        return true;
    const uint8_t* const inStop = reader.End() - 12;
    uint8_t* o = out + *pos;
    uint8_t* const end = out + outputBytes;
    uint32_t n = *left;
    bool ok = true;
    bits.Refill();
    uint32_t entry = litLen[bits.Index<LITLEN_WIDE_BITS>()];
    for (;;) {
        if (entry & WIDE_LITERAL) {
            // A run of literals counts down one budget for the block, the
            // output and the input (a refill per literal at most; since the
            // last check the input has moved by at most one word).
            uint32_t budget = std::min({n, static_cast<uint32_t>(end - o),
                                        static_cast<uint32_t>(inStop + 4 - bits.in) / 4 + 1});
            n -= budget;
            uint32_t next;
            do {
                *o++ = static_cast<uint8_t>(entry >> 16);
                bits.TakeLiteral(entry);
                next = litLen[bits.Index<LITLEN_WIDE_BITS>()];
                if constexpr (USUAL) {
                    // The entry after next, should next be a literal of the
                    // usual bits: looked up beside next, not after it.
                    const uint32_t after = litLen[(bits.buffer << usual) >> (64 - LITLEN_WIDE_BITS)];
                    if (!--budget)
                        break;
                    if ((next & (WIDE_LITERAL | 0xFF)) == (WIDE_LITERAL | usual)) {
                        *o++ = static_cast<uint8_t>(next >> 16);
                        bits.TakeUsualLiteral(usual);
                        next = after;
                        if (!--budget)
                            break;
                    }
                } else if (!--budget) {
                    break;
                }
                bits.Refill();
                entry = next;
                if constexpr (FLAT)
                    entry = CmpTakeFlatLiterals<LITLEN_WIDE_BITS>(bits, litLen, flat, reader.Begin(), reader.End(), entry,
                                                                  o, budget);
                if constexpr (USUAL)
                    entry = CmpTakeUsualQuads<LITLEN_WIDE_BITS>(bits, litLen, usual, entry, o, budget);
            } while (entry & WIDE_LITERAL);
            n += budget;
            if (!budget) {
                if (!n || o == end || bits.in > inStop)
                    break;
                bits.Refill();
                entry = next;
                continue;
            }
        }
        if (entry & WIDE_SLOW)
            break;
        // The distance code follows the length's code and extra bits (at most 16).
        const uint32_t lengthBits = (entry & 0xFF) + ((entry >> 8) & 0xFF);
        const uint32_t distEntry = dist[(bits.buffer << lengthBits) >> (64 - DISTANCE_WIDE_BITS)];
        if (distEntry & WIDE_SLOW)
            break;
        const uint32_t length = bits.Take(entry);
        const uint32_t room = static_cast<uint32_t>(end - o);
        if (length > room) {
            ok = false;
            break;
        }
        bits.Refill();
        const uint32_t distance = bits.Take(distEntry);
        if (distance > static_cast<uint32_t>(o - out)) {
            ok = false;
            break;
        }
        if (room - length >= CMP_COPY_SLACK)
            CmpCopyMatchWide(o, distance, length);
        else
            CmpCopyMatchBytes(o, distance, length);
        o += length;
        --n;
        if (!n || o == end || bits.in > inStop)
            break;
        bits.Refill();
        entry = litLen[bits.Index<LITLEN_WIDE_BITS>()];
    }
    reader.Resume(bits);
    *pos = static_cast<uint32_t>(o - out);
    *left = n;
    return ok;
}

//============================================================================
// Blocks
//============================================================================

// Copies a window match of length bytes from distance bytes back; room is
// the output left from out (at least length). The source may overlap the
// bytes being written.
inline void CopyMatch(uint8_t* out, uint32_t distance, uint32_t length, uint32_t room) {
    if (room - length >= CMP_COPY_SLACK)
        CmpCopyMatchWide(out, distance, length);
    else
        CmpCopyMatchBytes(out, distance, length);
}

constexpr int64_t DELTA_NEAR = CMP_MAX_LENGTH_VALUE;

// FAST: window blocks go through the decoding loop where it can take them.
template <bool DELTA, bool FAST>
bool DecodeStream(CBitReader& bits, uint8_t* out, uint32_t outputBytes, const uint8_t* old, uint32_t oldBytes) {
    bits.Refill();
    const uint32_t windowMinimum = bits.Take(CMP_MIN_MINUS1_BITS) + 1;
    const uint32_t deltaMinimum = DELTA ? bits.Take(CMP_MIN_MINUS1_BITS) + 1 : 0;

    THuffTable<LITLEN_PRIMARY_BITS, DELTA ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS_WINDOW> litLen;
    THuffTable<DISTANCE_PRIMARY_BITS, CMP_WINDOW_DISTANCE_CODES> distance;
    THuffTable<DISTANCE_PRIMARY_BITS, DELTA ? CMP_DELTA_DISTANCE_CODES : 1> delta;
    static_assert(!(DELTA && FAST), "the loop decodes window blocks");
    uint32_t litLenWide[FAST ? 1u << LITLEN_WIDE_BITS : 1];
    uint32_t distanceWide[FAST ? 1u << DISTANCE_WIDE_BITS : 1];
    CCmpFlatCodes flat{};

    uint32_t pos = 0;
    // The old-source position that goes with pos, and the source of the last delta match.
    int64_t oldPos = 0;
    int64_t lastDeltaSource = 0;
    while (pos < outputBytes) {
        if (!ReadTable(bits, &litLen) || !ReadTable(bits, &distance))
            return false;
        if (DELTA && !ReadTable(bits, &delta))
            return false;
        bits.Refill();
        uint32_t budget = (bits.Take(CMP_BLOCK_UNITS_BITS) + 1) * CMP_BLOCK_UNIT_SYMBOLS;
        uint32_t usual = 0;
        if constexpr (FAST) {
            BuildWide<LITLEN_WIDE_BITS>(litLenWide, litLen, CmpLitLenEntry{windowMinimum});
            BuildWide<DISTANCE_WIDE_BITS>(distanceWide, distance, CmpDistEntry{});
            usual = CmpUsualLiteralBits<LITLEN_WIDE_BITS>(litLenWide);
            flat = usual == 8 ? CmpFindFlatCodes<LITLEN_WIDE_BITS>(litLenWide) : CCmpFlatCodes{};
        }
        while (budget) {
            if constexpr (FAST) {
                const bool ok =
                    flat.on ? DecodeWide<true, true>(bits, litLenWide, distanceWide, usual, flat, out, outputBytes,
                                                     &pos, &budget)
                    : usual ? DecodeWide<true, false>(bits, litLenWide, distanceWide, usual, flat, out, outputBytes,
                                                      &pos, &budget)
                            : DecodeWide<false, false>(bits, litLenWide, distanceWide, 0, flat, out, outputBytes, &pos,
                                                       &budget);
                if (!ok)
                    return false;
                if (pos == outputBytes)
                    return true;
                if (!budget)
                    break;
            }
            --budget;
            bits.Refill();
            const uint32_t symbol = Decode(litLen, bits);
            if (symbol < CMP_LITERALS) {
                out[pos++] = static_cast<uint8_t>(symbol);
                if (DELTA)
                    ++oldPos;
                if (pos == outputBytes)
                    return true;
                continue;
            }
            if (symbol == SYMBOL_BAD)
                return false;
            if (!DELTA || symbol < CMP_LITLEN_SYMBOLS_WINDOW) {
                const uint32_t code = symbol - CMP_LITERALS;
                bits.Refill();
                const uint32_t length = (CMP_LENGTH_BASE[code] | bits.Take(s_extraBitsLength[code])) + windowMinimum;
                if (length > outputBytes - pos)
                    return false;
                bits.Refill();
                const uint32_t dc = Decode(distance, bits);
                if (dc == SYMBOL_BAD)
                    return false;
                bits.Refill();
                const uint32_t d = CMP_DISTANCE_BASE[dc] | bits.Take(s_extraBitsDistance[dc]);
                if (d >= pos)
                    return false;
                CopyMatch(out + pos, d + 1, length, outputBytes - pos);
                pos += length;
                if (DELTA)
                    oldPos += length;
            } else {
                const uint32_t code = symbol - CMP_LITLEN_SYMBOLS_WINDOW;
                bits.Refill();
                const uint32_t length = (CMP_LENGTH_BASE[code] | bits.Take(s_extraBitsLength[code])) + deltaMinimum;
                if (length > outputBytes - pos)
                    return false;
                bits.Refill();
                const uint32_t dc = Decode(delta, bits);
                if (dc == SYMBOL_BAD)
                    return false;
                bits.Refill();
                const int64_t magnitude =
                    int64_t(CMP_DELTA_DISTANCE_BASE[dc]) + bits.Take(s_extraBitsDistanceDelta[dc]);
                const int64_t source = oldPos + ((dc & 1) ? -magnitude : magnitude);
                if (source < 0 || source + length > oldBytes)
                    return false;
                std::memcpy(out + pos, old + source, length);
                pos += length;
                // A near source keeps the old data aligned with the new; a far jump does not.
                const int64_t step = source - lastDeltaSource;
                const int64_t near = deltaMinimum + DELTA_NEAR;
                oldPos = (step <= near && step >= -near) ? source + length : oldPos + length;
                lastDeltaSource = source;
            }
            if (pos == outputBytes)
                return true;
        }
    }
    return true;
}

bool Overlap(const void* a, uint32_t aBytes, const void* b, uint32_t bBytes) {
    const uintptr_t a0 = reinterpret_cast<uintptr_t>(a);
    const uintptr_t b0 = reinterpret_cast<uintptr_t>(b);
    return aBytes && bBytes && a0 < b0 + bBytes && b0 < a0 + aBytes;
}

bool Decompress(bool fast, void* outputData, uint32_t outputBytes, const void* compressedData,
                uint32_t compressedBytes, const void* oldSourceData, uint32_t oldSourceBytes) {
    ASSERTMSG(outputData || !outputBytes, "outputData || !outputBytes");
    ASSERTMSG(compressedData || !compressedBytes, "compressedData || !compressedBytes");
    ASSERTMSG(oldSourceData || !oldSourceBytes, "oldSourceData || !oldSourceBytes");
    ASSERTMSG(!Overlap(outputData, outputBytes, compressedData, compressedBytes),
              "the output overlaps the compressed data");
    ASSERTMSG(!Overlap(outputData, outputBytes, oldSourceData, oldSourceBytes), "the output overlaps the old source");
    // The sizes come with the data, from outside.
    if (compressedBytes > outputBytes) {
        LogPrintf(LOG_ERROR, "CmpDecompress(): compressedBytes <= outputBytes (%u > %u)", compressedBytes,
                  outputBytes);
        return false;
    }
    if (compressedBytes == outputBytes) {
        MemCopy(outputData, compressedData, outputBytes);
        return true;
    }

    CBitReader bits(static_cast<const uint8_t*>(compressedData), compressedBytes / 4);
    bits.Refill();
    const uint32_t method = bits.Take(CMP_METHOD_BITS);
    uint8_t* const out = static_cast<uint8_t*>(outputData);
    const uint8_t* const old = static_cast<const uint8_t*>(oldSourceData);
    bool ok = false;
    if (method == CMP_METHOD_WINDOW)
        ok = fast ? DecodeStream<false, true>(bits, out, outputBytes, old, oldSourceBytes)
                  : DecodeStream<false, false>(bits, out, outputBytes, old, oldSourceBytes);
    else if (method == CMP_METHOD_DELTA)
        ok = DecodeStream<true, false>(bits, out, outputBytes, old, oldSourceBytes);
    if (!ok)
        LogPrintf(LOG_ERROR, "CmpDecompress(): corrupt data, Method = %d ", static_cast<int>(method));
    return ok;
}

}  // namespace

bool CmpDecompress(void* outputData, uint32_t outputBytes, const void* compressedData, uint32_t compressedBytes,
                   const void* oldSourceData, uint32_t oldSourceBytes) {
    return Decompress(true, outputData, outputBytes, compressedData, compressedBytes, oldSourceData, oldSourceBytes);
}

bool CmpDecompressOneStepAtATime(void* outputData, uint32_t outputBytes, const void* compressedData,
                                 uint32_t compressedBytes, const void* oldSourceData, uint32_t oldSourceBytes) {
    return Decompress(false, outputData, outputBytes, compressedData, compressedBytes, oldSourceData,
                      oldSourceBytes);
}
