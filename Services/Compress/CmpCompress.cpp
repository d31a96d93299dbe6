/*
 * Turns a buffer into literals and back-references, Huffman-codes them block by block, and falls
 * back to a plain copy when that saves too little. CmpCompress picks the window or delta method
 * and writes the header; a size switch then picks the hash table, and an encoder walks the data.
 * Literals and matches go to one CBlockCoder, which holds symbols, distances and counts until a
 * block ends, because the code tables precede the symbols they code. Header, blocks and flush
 * share one bit writer, so Finish must come before Flush, and Flush before the stored size is
 * read.
 */
#include "Services/Compress/CmpCompress.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Compress/CmpBitWriter.h"
#include "Services/Compress/CmpDictHash.h"
#include "Services/Compress/CmpFormat.h"
#include "Services/Compress/CmpHuffman.h"

#include <algorithm>
#include <cstring>

namespace {

// Minimum match lengths written into the stream header.
constexpr uint32_t MIN_LENGTH = 3;
constexpr uint32_t DELTA_MIN_LENGTH = 6;
// Old-source positions within this of the last delta source keep the
// alignment (the decoder's rule).
constexpr int64_t DELTA_NEAR = DELTA_MIN_LENGTH + CMP_MAX_LENGTH_VALUE;

// Accumulated symbols: a literal byte, or a length value plus one of these.
constexpr uint16_t SYMBOL_WINDOW = 0x100;
// Length values stay below 0x100, so the three ranges never meet and WriteBlock tells the kinds
// apart by comparison: 0x203 is a delta match with length value 3, that is 9 bytes.
constexpr uint16_t SYMBOL_DELTA = 0x200;

// A block ends at a 4096-symbol mark: at 65,536 symbols, or when the matches
// so far, counted twice, less those at the previous mark reach 5,120.
constexpr uint32_t BLOCK_MAX_SYMBOLS = 16 * CMP_BLOCK_UNIT_SYMBOLS;
constexpr uint32_t BLOCK_MATCH_LIMIT = 5120;
// Starting room for the arrays, not a limit: a block can reach 65,536 symbols.
constexpr uint32_t SYMBOLS_RESERVE = 16384;
constexpr uint32_t DISTANCES_RESERVE = 6144;

// Window distance codes of d below 32; above, 2h + bit h - 1 of d, with h the
// index of d's highest bit.
constexpr uint8_t s_smallDistanceCode[32] = {0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7,
                                             8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9};

inline uint32_t CmpDistanceCode(uint32_t d) {
    // The table also covers what the formula cannot: __builtin_clz(0) is undefined, and d = 1 has
    // h = 0, which would make the shift count h - 1 wrap.
    if (d < 32)
        return s_smallDistanceCode[d];
    const uint32_t h = 31 - static_cast<uint32_t>(__builtin_clz(d));
    // For d = 100 the highest bit is 6 and bit 5 is set, so the code is 13. d = 32 gives 10,
    // following on from the table's last code, 9.
    return 2 * h + ((d >> (h - 1)) & 1);
}

// Negating in unsigned arithmetic keeps the lowest int32_t value from overflowing.
inline uint32_t CmpMagnitude(int32_t offset) {
    return offset < 0 ? 0u - static_cast<uint32_t>(offset) : static_cast<uint32_t>(offset);
}

// 2m + s: m the distance code of the magnitude, s 1 for offsets <= 0.
inline uint32_t CmpDeltaCode(int32_t offset) {
    // -5 has magnitude code 4 and becomes 9; +5 becomes 8. Offset 0 takes s = 1 and becomes 1, so
    // code 0 is never produced.
    return 2 * CmpDistanceCode(CmpMagnitude(offset)) + (offset <= 0 ? 1 : 0);
}

//============================================================================
// Blocks
//============================================================================

class CBlockCoder {
public:
    // The writer is borrowed and must outlive the coder. delta widens the literal/length alphabet
    // and adds a third code table to each block, so Delta may be called only when it is true.
    CBlockCoder(CCmpBitWriter* writer, bool delta)
        : m_writer(writer),
          m_delta(delta),
          m_litLenSymbols(delta ? CMP_LITLEN_SYMBOLS_DELTA : CMP_LITLEN_SYMBOLS_WINDOW) {
        m_symbols.Reserve(SYMBOLS_RESERVE);
        m_windowDistances.Reserve(DISTANCES_RESERVE);
        if (delta)
            m_deltaOffsets.Reserve(DISTANCES_RESERVE);
        // The frequency arrays have no initializers, so they must be zeroed before the first
        // symbol is counted.
        ClearCounts();
    }

    // Symbols go in as lvalues: TFArray's Add of an lvalue skips the growth
    // check while there is room.
    void Literal(uint8_t byte) {
        const uint16_t symbol = byte;
        m_symbols.Add(symbol);
        ++m_litLenFreq[byte];
        // Added comes last here and in Window and Delta: it may write the block and reset the
        // counts, so the symbol, its distance and its frequencies must be in place by then.
        Added();
    }
    // d is the distance minus 1, so a copy from 32,768 bytes back is 32767 and fits 16 bits.
    // length must be at least MIN_LENGTH, or the subtraction wraps.
    void Window(uint32_t length, uint32_t d) {
        const uint32_t value = length - MIN_LENGTH;
        const uint16_t symbol = static_cast<uint16_t>(SYMBOL_WINDOW + value);
        const uint16_t distance = static_cast<uint16_t>(d);
        m_symbols.Add(symbol);
        ++m_litLenFreq[CMP_LITERALS + s_codeLength[value]];
        ++m_distWindowFreq[CmpDistanceCode(d)];
        m_windowDistances.Add(distance);
        ++m_matches;
        Added();
    }
    void Delta(uint32_t length, int32_t offset) {
        const uint32_t value = length - DELTA_MIN_LENGTH;
        const uint16_t symbol = static_cast<uint16_t>(SYMBOL_DELTA + value);
        // Kept as an unsigned bit pattern; WriteBlock casts it back to a signed offset.
        const uint32_t coded = static_cast<uint32_t>(offset);
        m_symbols.Add(symbol);
        ++m_litLenFreq[CMP_LITLEN_SYMBOLS_WINDOW + s_codeLength[value]];
        ++m_distDeltaFreq[CmpDeltaCode(offset)];
        m_deltaOffsets.Add(coded);
        ++m_matches;
        Added();
    }
    // Writes the last block.
    void Finish() { WriteBlock(); }

private:
    void Added() {
        const uint32_t count = m_symbols.Count();
        if (count % CMP_BLOCK_UNIT_SYMBOLS)
            return;
        // With 2000 matches at the first mark, 4000 is under the limit and the block goes on; with
        // 3600 at the second, 7200 - 2000 = 5200 ends it. The checkpoint never exceeds the match
        // count, so the subtraction cannot wrap.
        if (count == BLOCK_MAX_SYMBOLS || 2 * m_matches - m_checkpoint >= BLOCK_MATCH_LIMIT)
            WriteBlock();
        else
            m_checkpoint = m_matches;
    }

    void ClearCounts() {
        std::memset(m_litLenFreq, 0, sizeof(m_litLenFreq));
        std::memset(m_distWindowFreq, 0, sizeof(m_distWindowFreq));
        std::memset(m_distDeltaFreq, 0, sizeof(m_distDeltaFreq));
        m_matches = 0;
        m_checkpoint = 0;
    }

    void WriteBlock();

    CCmpBitWriter* m_writer;
    bool m_delta;
    uint32_t m_litLenSymbols;
    TFArray<uint16_t> m_symbols;
    TFArray<uint16_t> m_windowDistances;
    TFArray<uint32_t> m_deltaOffsets;
    uint32_t m_litLenFreq[CMP_LITLEN_SYMBOLS_DELTA];
    uint32_t m_distWindowFreq[CMP_WINDOW_DISTANCE_SYMBOLS];
    uint32_t m_distDeltaFreq[CMP_DELTA_DISTANCE_SYMBOLS];
    uint32_t m_matches = 0;
    uint32_t m_checkpoint = 0;
    TFArray<HuffCode> m_litLenCodes;
    TFArray<HuffCode> m_windowCodes;
    TFArray<HuffCode> m_deltaCodes;
};

// Builds and writes the code tables from the block's counts, then the unit count, then replays the
// held symbols in order, and leaves everything empty for the next block.
void CBlockCoder::WriteBlock() {
    const uint32_t count = m_symbols.Count();
    // Finish finds nothing held when the last symbol completed a block. Going on would make the
    // unit count below wrap under 0.
    if (!count)
        return;
    CCmpBitWriter* w = m_writer;
    HuffBuildCodes(&m_litLenCodes, m_litLenSymbols, m_litLenFreq, w);
    HuffBuildCodes(&m_windowCodes, CMP_WINDOW_DISTANCE_SYMBOLS, m_distWindowFreq, w);
    if (m_delta)
        HuffBuildCodes(&m_deltaCodes, CMP_DELTA_DISTANCE_SYMBOLS, m_distDeltaFreq, w);
    // Units rounded up, less 1: 4096 symbols give 0, 4097 give 1 and 65,536 give 15. Only the last
    // block can end inside a unit, since Added ends blocks at marks.
    const uint32_t totalCode = (count + CMP_BLOCK_UNIT_SYMBOLS - 1) / CMP_BLOCK_UNIT_SYMBOLS - 1;
    ASSERTMSG(totalCode < 0x10, "totalCode < 0x10");
    w->Write(totalCode, CMP_BLOCK_UNITS_BITS);

    const HuffCode* litLen = m_litLenCodes.Ptr();
    const HuffCode* window = m_windowCodes.Ptr();
    const HuffCode* delta = m_deltaCodes.Ptr();
    const uint16_t* symbol = m_symbols.Ptr();
    // Distances and offsets sit in arrays of their own with one entry per match, so these two
    // pointers move only when a match of their kind comes up.
    const uint16_t* distance = m_windowDistances.Ptr();
    const uint32_t* offset = m_deltaOffsets.Ptr();
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t s = symbol[k];
        if (s < SYMBOL_WINDOW) {
            HuffWriteCode(w, litLen[s]);
        } else if (s < SYMBOL_DELTA) {
            const uint32_t value = s - SYMBOL_WINDOW;
            const uint32_t lc = s_codeLength[value];
            HuffWriteCode(w, litLen[CMP_LITERALS + lc]);
            w->Write(value - CMP_LENGTH_BASE[lc], s_extraBitsLength[lc]);
            const uint32_t d = *distance++;
            const uint32_t dc = CmpDistanceCode(d);
            HuffWriteCode(w, window[dc]);
            // The extra bits carry the position within the code's range: code 13 covers 96 to 127,
            // so d = 100 sends 4.
            w->Write(d - CMP_DISTANCE_BASE[dc], s_extraBitsDistance[dc]);
        } else {
            const uint32_t value = s - SYMBOL_DELTA;
            const uint32_t lc = s_codeLength[value];
            HuffWriteCode(w, litLen[CMP_LITLEN_SYMBOLS_WINDOW + lc]);
            w->Write(value - CMP_LENGTH_BASE[lc], s_extraBitsLength[lc]);
            const int32_t o = static_cast<int32_t>(*offset++);
            const uint32_t dc = CmpDeltaCode(o);
            HuffWriteCode(w, delta[dc]);
            // The sign is already part of the code, so only the rest of the magnitude follows.
            w->Write(CmpMagnitude(o) - CMP_DELTA_DISTANCE_BASE[dc], s_extraBitsDistanceDelta[dc]);
        }
    }

    m_symbols.SetCount(0);
    m_windowDistances.SetCount(0);
    m_deltaOffsets.SetCount(0);
    ClearCounts();
}

//============================================================================
// Encoders
//============================================================================

// Greedy matching with one step of lazy evaluation: a match found at i waits
// one position and is dropped for a longer one found at i + 1.
template <uint32_t SIZE>
void CmpEncodeWindow(const uint8_t* data, uint32_t n, CBlockCoder* coder) {
    static_assert(MIN_LENGTH == 3, "the window finder matches 3 bytes");
    using Finder = CDictWindowFinder<SIZE>;
    Finder table;
    // prevLen and prevD describe the match found at i - 1 that is not coded yet; length 0 means
    // none is waiting.
    uint32_t prevLen = 0;
    uint32_t prevD = 0;
    for (uint32_t i = 0; i < n;) {
        uint32_t spanLength = 0;
        uint32_t d = 0;
        const bool room = uint64_t(i) + MIN_LENGTH <= n;
        const uint32_t hash = room ? Finder::Hash(data + i) : 0;
        // i goes into the table with its search, unless it is one of the
        // last N positions, which are never inserted.
        // After a match only a longer one matters.
        if (room)
            table.FindMatchInsert(data, n, i, hash, &spanLength, &d, prevLen);
        ASSERTMSG(!spanLength || (spanLength >= MIN_LENGTH), "!spanLength || (spanLength >= MIN_LENGTH)");
        // A tie goes to the waiting match. The search may also return a match no longer than
        // prevLen, which this test discards.
        if (prevLen && prevLen >= spanLength) {
            coder->Window(prevLen, prevD);
            // A match of 5 found at 10 covers 10 to 14 and is coded at i = 11. Positions 10 and 11
            // went in with their searches, so 12 to 14 remain, prevLen - 2 of them, and i moves on
            // to 15.
            table.Insert(data, n, i + 1, prevLen - 2);
            i += prevLen - 1;
            prevLen = 0;
            continue;
        }
        // A longer match at i turns the waiting one's first byte into a literal and waits in its
        // place. Byte i itself is a literal only if nothing waits and nothing was found.
        if (prevLen)
            coder->Literal(data[i - 1]);
        else if (!spanLength)
            coder->Literal(data[i]);
        prevLen = spanLength;
        prevD = d;
        ++i;
    }
    // A match starts at least MIN_LENGTH bytes before the end, so another pass always follows to
    // code or replace it.
    ASSERT(!prevLen);
}

// Window matches and delta matches against the old source, whose table holds
// all its positions. oldPos is the old-source position that goes with i, as
// the decoder tracks it.
void CmpEncodeDelta(const uint8_t* data, uint32_t n, const uint8_t* old, uint32_t oldBytes,
                    const TDictHashTableBase<DELTA_MIN_LENGTH>& oldTable, CBlockCoder* coder) {
    CDictWindowFinder<CMP_WINDOW_BYTES> window;
    CCmpHashRing ring(data, n);
    int64_t oldPos = 0;
    // Follows coded matches only: one dropped for a longer match never reaches the stream, so a
    // decoder could not take it into account.
    int64_t lastDeltaSource = 0;

    uint32_t prevLen = 0;
    bool prevDelta = false;
    uint32_t prevD = 0;
    int32_t prevOffset = 0;
    int64_t prevSource = 0;
    int64_t prevNextOldPos = 0;
    for (uint32_t i = 0; i < n;) {
        uint32_t deltaLength = 0;
        uint32_t source = 0;
        if (uint64_t(i) + DELTA_MIN_LENGTH <= n) {
            oldTable.FindMatchOther(old, oldBytes, data, n, i, ring.Hash(DELTA_MIN_LENGTH), &deltaLength, &source);
            // An offset the format cannot carry (only with sizes near 2 GiB).
            const int64_t o = int64_t(source) - oldPos;
            if (deltaLength && (o > int64_t(CMP_DELTA_MAX_MAGNITUDE) || o < -int64_t(CMP_DELTA_MAX_MAGNITUDE)))
                deltaLength = 0;
        }
        uint32_t windowLength = 0;
        uint32_t d = 0;
        if (uint64_t(i) + MIN_LENGTH <= n)
            window.FindMatch(data, n, i, ring.Hash(MIN_LENGTH), &windowLength, &d);

        if (prevLen && prevLen >= std::max(deltaLength, windowLength)) {
            if (prevDelta) {
                coder->Delta(prevLen, prevOffset);
                lastDeltaSource = prevSource;
            } else {
                coder->Window(prevLen, prevD);
            }
            // Unlike in CmpEncodeWindow, i is searched before it is inserted, so prevLen - 1
            // positions go in, i included. i moves by the same count, which keeps the ring's
            // hashes at position i.
            window.Insert(data, n, i, prevLen - 1, &ring);
            oldPos = prevNextOldPos;
            i += prevLen - 1;
            prevLen = 0;
            continue;
        }
        if (prevLen)
            coder->Literal(data[i - 1]);
        else if (!deltaLength && !windowLength)
            coder->Literal(data[i]);
        window.Insert(data, n, i, 1, &ring);

        // A tie goes to the window match. If both lengths are 0, prevLen becomes 0 and the other
        // values are not used.
        if (windowLength >= deltaLength) {
            prevLen = windowLength;
            prevDelta = false;
            prevD = d;
            prevNextOldPos = oldPos + windowLength;
        } else {
            prevLen = deltaLength;
            prevDelta = true;
            prevSource = source;
            // Offsets are relative to oldPos, so data that lines up with the old source codes as
            // 0. The range check above makes the cast lossless.
            prevOffset = static_cast<int32_t>(int64_t(source) - oldPos);
            const int64_t step = int64_t(source) - lastDeltaSource;
            const bool near = step <= DELTA_NEAR && step >= -DELTA_NEAR;
            // From oldPos 0 and lastDeltaSource 0, a 50-byte match at source 200 is near and moves
            // oldPos to 250; one at source 300 is beyond DELTA_NEAR (261), so oldPos becomes 50.
            prevNextOldPos = (near ? int64_t(source) : oldPos) + deltaLength;
        }
        ++i;
        ++oldPos;
    }
    ASSERT(!prevLen);
}

// Indexes the old source before encoding starts, so a delta match may come from anywhere in it,
// before or after the current position.
template <uint32_t SIZE>
void CmpEncodeDeltaWith(const uint8_t* data, uint32_t n, const uint8_t* old, uint32_t oldBytes, CBlockCoder* coder) {
    TDictHashTable<DELTA_MIN_LENGTH, SIZE> oldTable(oldBytes);
    CCmpHashRing ring(old, oldBytes);
    oldTable.Insert(old, oldBytes, 0, oldBytes, &ring);
    CmpEncodeDelta(data, n, old, oldBytes, oldTable, coder);
}

// Below the last step the table size is at least n, so its shorter reach back leaves out no
// earlier position.
void CmpEncodeWindowSized(const uint8_t* data, uint32_t n, CBlockCoder* coder) {
    if (n <= 512)
        CmpEncodeWindow<512>(data, n, coder);
    else if (n <= 1024)
        CmpEncodeWindow<1024>(data, n, coder);
    else if (n <= 4096)
        CmpEncodeWindow<4096>(data, n, coder);
    else if (n <= 8192)
        CmpEncodeWindow<8192>(data, n, coder);
    else if (n <= 16384)
        CmpEncodeWindow<16384>(data, n, coder);
    else
        CmpEncodeWindow<CMP_WINDOW_BYTES>(data, n, coder);
}

// The steps follow the old source's size, not n; the window finder in CmpEncodeDelta has a fixed
// size.
void CmpEncodeDeltaSized(const uint8_t* data, uint32_t n, const uint8_t* old, uint32_t oldBytes, CBlockCoder* coder) {
    if (oldBytes <= 512)
        CmpEncodeDeltaWith<512>(data, n, old, oldBytes, coder);
    else if (oldBytes <= 1024)
        CmpEncodeDeltaWith<1024>(data, n, old, oldBytes, coder);
    else if (oldBytes <= 2048)
        CmpEncodeDeltaWith<2048>(data, n, old, oldBytes, coder);
    else if (oldBytes <= 4096)
        CmpEncodeDeltaWith<4096>(data, n, old, oldBytes, coder);
    else if (oldBytes <= 8192)
        CmpEncodeDeltaWith<8192>(data, n, old, oldBytes, coder);
    else if (oldBytes <= 16384)
        CmpEncodeDeltaWith<16384>(data, n, old, oldBytes, coder);
    else if (oldBytes <= 65536)
        CmpEncodeDeltaWith<65536>(data, n, old, oldBytes, coder);
    else if (oldBytes <= 131072)
        CmpEncodeDeltaWith<131072>(data, n, old, oldBytes, coder);
    else if (oldBytes <= 1048576)
        CmpEncodeDeltaWith<1048576>(data, n, old, oldBytes, coder);
    else
        CmpEncodeDeltaWith<0>(data, n, old, oldBytes, coder);
}

// Ranges are half-open, so buffers that only touch do not overlap, and an empty or null range
// overlaps nothing. Integers are compared because ordering pointers into unrelated objects is
// unspecified.
bool CmpOverlap(const void* a, uint32_t aBytes, const void* b, uint32_t bBytes) {
    if (!a || !b || !aBytes || !bBytes)
        return false;
    const uintptr_t x = reinterpret_cast<uintptr_t>(a);
    const uintptr_t y = reinterpret_cast<uintptr_t>(b);
    return x < y + bBytes && y < x + aBytes;
}

}  // namespace

void CmpCompress(void* outputData, uint32_t* outputBytes, const void* sourceData, uint32_t sourceBytes,
                 const void* oldSourceData, uint32_t oldSourceBytes, uint32_t flags, uint32_t* usedOld) {
    ASSERTMSG(!flags, "!flags");
    ASSERT(outputBytes);
    ASSERT((outputData && sourceData) || !sourceBytes);
    ASSERTMSG(oldSourceData || !oldSourceBytes, "oldSourceData || !oldSourceBytes");
    ASSERTMSG(!CmpOverlap(outputData, sourceBytes, sourceData, sourceBytes), "the output overlaps the source");
    ASSERTMSG(!CmpOverlap(outputData, sourceBytes, oldSourceData, oldSourceBytes),
              "the output overlaps the old source");

    const uint8_t* source = static_cast<const uint8_t*>(sourceData);
    const uint8_t* old = static_cast<const uint8_t*>(oldSourceData);
    // An empty old source has nothing to copy from: it is never used.
    const bool delta = old && oldSourceBytes && 2 * uint64_t(oldSourceBytes) >= sourceBytes &&
                       2 * uint64_t(sourceBytes) >= oldSourceBytes;
    // Reports the method chosen, and stays 1 even if the result ends up as a plain copy. 1000
    // bytes use an old source of 500 to 2000 bytes, but not one of 499 or 2001.
    if (usedOld)
        *usedOld = delta ? 1 : 0;

    CCmpBitWriter writer(outputData, sourceBytes);
    if (delta) {
        writer.Write(CMP_METHOD_DELTA, CMP_METHOD_BITS);
        writer.Write(MIN_LENGTH - 1, CMP_MIN_MINUS1_BITS);
        writer.Write(DELTA_MIN_LENGTH - 1, CMP_MIN_MINUS1_BITS);
        CBlockCoder coder(&writer, true);
        CmpEncodeDeltaSized(source, sourceBytes, old, oldSourceBytes, &coder);
        coder.Finish();
    } else {
        writer.Write(CMP_METHOD_WINDOW, CMP_METHOD_BITS);
        writer.Write(MIN_LENGTH - 1, CMP_MIN_MINUS1_BITS);
        CBlockCoder coder(&writer, false);
        CmpEncodeWindowSized(source, sourceBytes, &coder);
        coder.Finish();
    }
    writer.Flush();

    // No overflow check is needed: a full buffer holds sourceBytes rounded down to a multiple of
    // 4, which fails the test below. With 103 bytes the room is 100, and 100 + 4 > 103 selects the
    // copy.
    uint32_t stored = writer.BytesStored();
    ASSERTMSG(stored <= sourceBytes, "*outputBytes <= sourceBytes");
    // Keep the compressed form only when it saves at least 4 bytes.
    if (uint64_t(stored) + 4 > sourceBytes) {
        // Both pointers may be null for an empty source, and memcpy must not be given null even
        // for 0 bytes.
        if (sourceBytes)
            std::memcpy(outputData, sourceData, sourceBytes);
        stored = sourceBytes;
    }
    *outputBytes = stored;
}
