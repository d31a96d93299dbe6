#include "Services/Compress/CmpDict2.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Compress/CmpMatchCopy.h"
#include "Services/Compress/CmpWide.h"

#include <cstring>

namespace {

constexpr uint32_t WINDOW_MASK = CMP_WINDOW_BYTES - 1;

inline uint32_t Min(uint32_t a, uint32_t b) {
    return a < b ? a : b;
}

//============================================================================
// Decoding tables
//============================================================================

// Builds the decoding table of a canonical code counted downwards from the
// symbol lists of each code length (each list in increasing symbol order).
// False when the lengths over-subscribe the code space, a symbol lies beyond
// the alphabet, or more than CMP_DICT2_MAX_LONG_CODES codes are long.
constexpr bool BuildTable(CmpDict2Table* table, const uint16_t* heads, const uint16_t* next, const uint32_t* counts,
                          uint32_t symbolCount) {
    for (uint32_t i = 0; i < CMP_DICT2_FAST_ENTRIES; ++i)
        table->fast[i] = {0, 0};
    table->rangeCount = 0;

    // a: the next code to hand out at the current length.
    int64_t a = 0;
    for (uint32_t j = 0; j <= CMP_DICT2_FAST_BITS; ++j) {
        for (uint32_t s = heads[j]; s != CMP_DICT2_NO_SYMBOL; s = next[s]) {
            if (a < 0 || a >= (int64_t(1) << j) || s >= symbolCount)
                return false;
            const uint32_t first = static_cast<uint32_t>(a) << (CMP_DICT2_FAST_BITS - j);
            const uint32_t span = 1u << (CMP_DICT2_FAST_BITS - j);
            for (uint32_t k = first; k < first + span; ++k)
                table->fast[k] = {static_cast<int8_t>(j), static_cast<uint16_t>(s)};
            --a;
        }
        a = 2 * a + 1;
    }

    uint32_t longCount = 0;
    for (uint32_t i = CMP_DICT2_FAST_BITS + 1; i <= CMP_MAX_CODE_BITS; ++i)
        longCount += counts[i];
    if (longCount > CMP_DICT2_MAX_LONG_CODES)
        return false;

    uint32_t index = 0;
    for (uint32_t i = CMP_DICT2_FAST_BITS + 1; i <= CMP_MAX_CODE_BITS; ++i) {
        const uint32_t first = index;
        for (uint32_t s = heads[i]; s != CMP_DICT2_NO_SYMBOL; s = next[s]) {
            if (a < 0 || a >= (int64_t(1) << i) || s >= symbolCount || index >= CMP_DICT2_MAX_LONG_CODES)
                return false;
            table->fast[static_cast<uint32_t>(a >> (i - CMP_DICT2_FAST_BITS))] = {CMP_DICT2_CODE_LONG, 0};
            table->longSymbols[index++] = static_cast<uint16_t>(s);
            --a;
        }
        if (index > first) {
            CmpDict2Range& range = table->ranges[table->rangeCount++];
            range.threshold = static_cast<uint32_t>((a + 1) << (32 - i));
            range.lastIndex = static_cast<uint16_t>(index - 1);
            range.firstIndex = static_cast<uint16_t>(first);
            range.bits = i;
        }
        a = 2 * a + 1;
    }
    return true;
}

struct FixedTable {
    CmpDict2Table table;
    bool valid;
};

constexpr FixedTable MakeRunTable() {
    FixedTable fixed{};
    uint16_t heads[CMP_MAX_CODE_BITS + 1] = {};
    uint16_t next[CMP_RUN_SYMBOLS] = {};
    uint32_t counts[CMP_MAX_CODE_BITS + 1] = {};
    for (uint16_t& head : heads)
        head = CMP_DICT2_NO_SYMBOL;
    for (uint32_t s = CMP_RUN_SYMBOLS; s-- > 0;) {
        const uint32_t bits = CMP_RUN_CODE_BITS[s];
        next[s] = heads[bits];
        heads[bits] = static_cast<uint16_t>(s);
        ++counts[bits];
    }
    fixed.valid = BuildTable(&fixed.table, heads, next, counts, CMP_RUN_SYMBOLS);
    return fixed;
}

// The fixed code of the code-length instruction bytes.
constexpr FixedTable s_runTable = MakeRunTable();
static_assert(s_runTable.valid, "the instruction code is a prefix code");

//============================================================================
// Wide tables
//============================================================================

// Fills a wide table of BITS bits from a decoding table: what the fast
// entry of its first 8 bits gives (also a cleared entry's symbol 0 of no
// bits), and the long codes of up to BITS bits.
template <uint32_t BITS, typename Make>
void BuildWide(uint32_t* wide, const CmpDict2Table& table, const Make& make) {
    constexpr uint32_t SPAN = 1u << (BITS - CMP_DICT2_FAST_BITS);
    for (uint32_t p = 0; p < CMP_DICT2_FAST_ENTRIES; ++p) {
        const CmpDict2FastEntry fast = table.fast[p];
        const uint32_t entry = fast.bits < 0 ? WIDE_SLOW : make(fast.symbol, static_cast<uint32_t>(fast.bits));
        for (uint32_t k = 0; k < SPAN; ++k)
            wide[p * SPAN + k] = entry;
    }
    // The ranges come in increasing code length.
    for (uint32_t r = 0; r < table.rangeCount && table.ranges[r].bits <= BITS; ++r) {
        const CmpDict2Range& range = table.ranges[r];
        const uint32_t first = range.threshold >> (32 - range.bits);
        const uint32_t span = 1u << (BITS - range.bits);
        for (uint32_t k = 0; k <= static_cast<uint32_t>(range.lastIndex - range.firstIndex); ++k) {
            CmpFillEntries(wide + ((first + k) << (BITS - range.bits)), span,
                           make(table.longSymbols[range.lastIndex - k], range.bits));
        }
    }
}

//============================================================================
// Bits
//============================================================================

// True when n bits (at most 32) are buffered. At the end of the final input
// the missing bits read as 0; otherwise false asks for more input.
inline bool Ensure(CmpDict2State* s, uint32_t n, bool final) {
    while (s->bitCount < n) {
        if (s->inputBytes >= 4) {
            const uint8_t* in = s->input;
            const uint32_t word = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                                  static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
            s->input += 4;
            s->inputBytes -= 4;
            s->bitBuffer |= static_cast<uint64_t>(word) << (32 - s->bitCount);
            s->bitCount += 32;
        } else if (final) {
            s->bitCount = n;
        } else {
            return false;
        }
    }
    return true;
}

inline void Drop(CmpDict2State* s, uint32_t n) {
    s->bitBuffer <<= n;
    s->bitCount -= n;
}

// Takes n buffered bits (Ensure first).
inline uint32_t Take(CmpDict2State* s, uint32_t bitCount) {
    ASSERTMSG(bitCount <= 8 * sizeof(uint32_t), "bitCount <= 8 * sizeof(dword)");
    if (!bitCount)
        return 0;
    const uint32_t value = static_cast<uint32_t>(s->bitBuffer >> (64 - bitCount));
    Drop(s, bitCount);
    return value;
}

// Decodes the code at the top of the buffer (32 bits ensured); -1 when the
// bits begin a long code but match none.
inline int32_t DecodeSymbol(CmpDict2State* s, const CmpDict2Table* table) {
    const uint32_t w = static_cast<uint32_t>(s->bitBuffer >> 32);
    const CmpDict2FastEntry entry = table->fast[w >> (32 - CMP_DICT2_FAST_BITS)];
    if (entry.bits >= 0) {
        Drop(s, static_cast<uint32_t>(entry.bits));
        return entry.symbol;
    }
    for (uint32_t i = 0; i < table->rangeCount; ++i) {
        const CmpDict2Range& range = table->ranges[i];
        if (range.threshold > w)
            continue;
        const uint32_t offset = (w - range.threshold) >> (32 - range.bits);
        if (offset > static_cast<uint32_t>(range.lastIndex - range.firstIndex))
            return -1;
        Drop(s, range.bits);
        return table->longSymbols[range.lastIndex - offset];
    }
    return -1;
}

//============================================================================
// Code tables
//============================================================================

void StartTable(CmpDict2State* s, uint32_t symbolCount) {
    s->symbolCount = symbolCount;
    s->codeIterator = static_cast<int32_t>(symbolCount) - 1;
    for (uint32_t i = 0; i <= CMP_MAX_CODE_BITS; ++i) {
        s->lengthCounts[i] = 0;
        s->lengthHeads[i] = CMP_DICT2_NO_SYMBOL;
    }
    s->symbolsWithLength = 0;
}

inline void PushSymbol(CmpDict2State* s, uint32_t symbol, uint32_t bits) {
    s->nextSymbol[symbol] = s->lengthHeads[bits];
    s->lengthHeads[bits] = static_cast<uint16_t>(symbol);
}

enum EStep { STEP_DONE, STEP_NEED_INPUT, STEP_CORRUPT };

// Reads the code-length instructions of the current alphabet and builds its table.
EStep ReadLengths(CmpDict2State* s, CmpDict2Table* table, bool final) {
    while (s->codeIterator >= 0) {
        if (!Ensure(s, 32, final))
            return STEP_NEED_INPUT;
        const int32_t instruction = DecodeSymbol(s, &s_runTable.table);
        if (instruction < 0)
            return STEP_CORRUPT;
        const uint32_t bits = static_cast<uint32_t>(instruction) & CMP_RUN_LENGTH_MASK;
        const int32_t repeat = instruction >> CMP_RUN_REPEAT_SHIFT;
        if (repeat > s->codeIterator)
            return STEP_CORRUPT;
        if (bits || s->symbolCount < 2) {
            for (int32_t k = 0; k <= repeat; ++k)
                PushSymbol(s, static_cast<uint32_t>(s->codeIterator - k), bits);
            s->lengthCounts[bits] += static_cast<uint32_t>(repeat) + 1;
            s->symbolsWithLength += static_cast<uint32_t>(repeat) + 1;
        }
        s->codeIterator -= repeat + 1;
    }
    if (s->symbolCount && !s->symbolsWithLength) {
        // No symbol has a length: the last one gets a code of no bits.
        PushSymbol(s, s->symbolCount - 1, 0);
        ++s->lengthCounts[0];
        s->symbolsWithLength = 1;
    }
    return BuildTable(table, s->lengthHeads, s->nextSymbol, s->lengthCounts, s->symbolCount) ? STEP_DONE
                                                                                               : STEP_CORRUPT;
}

//============================================================================
// The decoding loop
//============================================================================

// Copies the first bytes of a match whose source starts back bytes before
// this call's output, from the history window; the rest of the match comes
// from this call's output. Room for the wide copy's slack is there.
inline void CopyFromHistory(const CmpDict2State* s, uint8_t* out, uint32_t back, uint32_t bytes) {
    const uint32_t index = (s->windowPos - back) & WINDOW_MASK;
    const uint8_t* src = s->window + index;
    if (index + bytes + CMP_COPY_SLACK <= CMP_WINDOW_BYTES) {
        uint8_t* const end = out + bytes;
        do {
            std::memcpy(out, src, 16);
            out += 16;
            src += 16;
        } while (out < end);
        return;
    }
    const uint32_t first = Min(bytes, CMP_WINDOW_BYTES - index);
    std::memcpy(out, src, first);
    std::memcpy(out + first, s->window, bytes - first);
}

// Decodes symbols while the input holds a whole symbol and the block, the
// size and the output space have room, with the state in locals: the steps
// of the state machine. Stops where the state machine takes over: in state
// 6 before a code the wide tables do not give, in state 8 before such a
// distance code, in state 10 before a match that does not fit the space
// with the wide copy's slack, or at the end of the input, block, size or
// space. With USUAL, literals of the usual bits (CmpUsualLiteralBits) go
// two at a time; with FLAT (a near-flat block, CmpFindFlatCodes) sixteen at
// a time too. False on corrupt data.
template <bool USUAL, bool FLAT>
bool DecodeFast(CmpDict2State* s, const uint8_t* callStart) {
    static_assert(USUAL || !FLAT, "flat codes are literals of the usual bits");
    // A refill takes at most 4 bytes. At the start of every literal/length
    // code the input holds 8 more, for the refill before a distance code and
    // the one before the next symbol.
    constexpr uint32_t SYMBOL_INPUT = 8;
    const uint32_t sizeLeft = s->totalUncompressedSize - s->bytesProduced;
    if (s->inputBytes < SYMBOL_INPUT + 4 || !s->outputBytes || !sizeLeft || !s->blockSymbolsLeft)
        return true;
    CCmpLoopBits bits{s->bitBuffer, s->bitCount, s->input};
    const uint8_t* const inLast = s->input + (s->inputBytes - SYMBOL_INPUT);
    const uint8_t* const inEnd = s->input + s->inputBytes;
    uint8_t* out = s->output;
    uint8_t* const outStart = out;
    uint8_t* const spaceEnd = out + s->outputBytes;
    uint8_t* const sizeEnd = out + sizeLeft;
    uint8_t* const outEnd = spaceEnd < sizeEnd ? spaceEnd : sizeEnd;
    const uint32_t producedBefore = s->bytesProduced;
    uint32_t left = s->blockSymbolsLeft;
    const uint32_t* const litLen = s->litLenWide;
    const uint32_t* const dist = s->distWide;
    const uint32_t usual = s->usualLiteralBits;
    bool ok = true;
    bits.Refill();
    uint32_t entry = litLen[bits.Index<CMP_DICT2_LITLEN_WIDE_BITS>()];
    for (;;) {
        if (entry & WIDE_LITERAL) {
            // A run of literals counts down one budget for the block, the
            // output and the input (a refill per literal at most).
            const uint32_t inRoom = static_cast<uint32_t>(inLast - bits.in) / 4 + 1;  // refills before codes
            uint32_t budget = Min(Min(left, static_cast<uint32_t>(outEnd - out)), inRoom);
            uint8_t* const runStart = out;
            uint32_t next;
            do {
                *out++ = static_cast<uint8_t>(entry >> 16);
                bits.TakeLiteral(entry);
                next = litLen[bits.Index<CMP_DICT2_LITLEN_WIDE_BITS>()];
                if constexpr (USUAL) {
                    // The entry after next, should next be a literal of the
                    // usual bits: looked up beside next, not after it.
                    const uint32_t after = litLen[(bits.buffer << usual) >> (64 - CMP_DICT2_LITLEN_WIDE_BITS)];
                    if (!--budget)
                        break;
                    if ((next & (WIDE_LITERAL | 0xFF)) == (WIDE_LITERAL | usual)) {
                        *out++ = static_cast<uint8_t>(next >> 16);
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
                    entry = CmpTakeFlatLiterals<CMP_DICT2_LITLEN_WIDE_BITS>(bits, litLen, s->flatCodes, s->input, inEnd,
                                                                            entry, out, budget);
                if constexpr (USUAL)
                    entry = CmpTakeUsualQuads<CMP_DICT2_LITLEN_WIDE_BITS>(bits, litLen, usual, entry, out, budget);
            } while (entry & WIDE_LITERAL);
            left -= static_cast<uint32_t>(out - runStart);
            if (!budget) {
                if (!left || out == outEnd || inLast - bits.in < 4)
                    break;
                bits.Refill();
                entry = next;
                continue;
            }
        }
        if (entry & WIDE_SLOW)
            break;
        const uint32_t length = bits.Take(entry);
        --left;
        // A match may not run past the end of the output.
        if (length > static_cast<uint32_t>(sizeEnd - out)) {
            ok = false;
            break;
        }
        const uint32_t distEntry = dist[bits.Index<CMP_DICT2_DIST_WIDE_BITS>()];
        bits.Refill();
        if (distEntry & WIDE_SLOW) {
            s->pending = length;
            s->state = CMP_DICT2_DISTANCE;
            break;
        }
        const uint32_t distance = bits.Take(distEntry);
        const uint32_t thisCall = static_cast<uint32_t>(out - callStart);
        if (distance > thisCall) {
            // A match may not reach before the start of the output.
            if (distance > producedBefore + static_cast<uint32_t>(out - outStart)) {
                ok = false;
                break;
            }
        }
        if (length + CMP_COPY_SLACK > static_cast<uint32_t>(spaceEnd - out)) {
            s->pending = length;
            s->pendingDistance = distance;
            s->state = CMP_DICT2_COPY;
            break;
        }
        if (distance <= thisCall) {
            CmpCopyMatchWide(out, distance, length);
        } else {
            const uint32_t back = distance - thisCall;
            const uint32_t fromHistory = Min(length, back);
            CopyFromHistory(s, out, back, fromHistory);
            if (length > fromHistory)
                CmpCopyMatchWide(out + fromHistory, distance, length - fromHistory);
        }
        out += length;
        if (!left || out == outEnd || inLast - bits.in < 4)
            break;
        bits.Refill();
        entry = litLen[bits.Index<CMP_DICT2_LITLEN_WIDE_BITS>()];
    }
    const uint32_t produced = static_cast<uint32_t>(out - outStart);
    s->bitBuffer = bits.Settled();
    s->bitCount = bits.count;
    s->inputBytes -= static_cast<uint32_t>(bits.in - s->input);
    s->input = bits.in;
    s->output = out;
    s->outputBytes -= produced;
    s->bytesProduced += produced;
    s->blockSymbolsLeft = left;
    return ok;
}

//============================================================================
// Output
//============================================================================

// Keeps the last bytes of a call's output for matches of later calls.
void AppendWindow(CmpDict2State* s, const uint8_t* data, uint32_t bytes) {
    if (!bytes)
        return;
    if (bytes >= CMP_WINDOW_BYTES) {
        MemCopy(s->window, data + (bytes - CMP_WINDOW_BYTES), CMP_WINDOW_BYTES);
        s->windowPos = 0;
        s->windowFilled = CMP_WINDOW_BYTES;
        return;
    }
    const uint32_t first = Min(bytes, CMP_WINDOW_BYTES - s->windowPos);
    MemCopy(s->window + s->windowPos, data, first);
    if (bytes > first)
        MemCopy(s->window, data + first, bytes - first);
    s->windowPos = (s->windowPos + bytes) & WINDOW_MASK;
    s->windowFilled = Min(CMP_WINDOW_BYTES, s->windowFilled + bytes);
}

// Copies the pending match as far as the output space allows; false when
// the space ran out first.
bool CopyMatch(CmpDict2State* s, const uint8_t* callStart) {
    while (s->pending) {
        if (!s->outputBytes)
            return false;
        const uint32_t thisCall = static_cast<uint32_t>(s->output - callStart);
        const uint32_t distance = s->pendingDistance;
        uint32_t n = Min(s->pending, s->outputBytes);
        uint8_t* out = s->output;
        if (distance <= thisCall) {
            if (s->outputBytes - n >= CMP_COPY_SLACK)
                CmpCopyMatchWide(out, distance, n);
            else
                CmpCopyMatchBytes(out, distance, n);
        } else {
            // From the history of earlier calls, up to its end or its write
            // position; the history is the state's, apart from the output.
            const uint32_t back = distance - thisCall;
            const uint32_t index = (s->windowPos - back) & WINDOW_MASK;
            n = Min(n, Min(CMP_WINDOW_BYTES - index, back));
            std::memcpy(out, s->window + index, n);
        }
        s->output += n;
        s->outputBytes -= n;
        s->bytesProduced += n;
        s->pending -= n;
    }
    return true;
}

int Corrupt(CmpDict2State* s) {
    s->state = CMP_DICT2_CORRUPT;
    return 0;
}

// FAST: symbols go through the decoding loop where it can take them.
template <bool FAST>
int Run(CmpDict2State* s, bool final, const uint8_t* callStart) {
    for (;;) {
        switch (s->state) {
            case CMP_DICT2_HEADER: {
                if (!Ensure(s, 8, final))
                    return 1;
                // The method field is not looked at: only the window method is read.
                const uint32_t header = Take(s, CMP_METHOD_BITS + CMP_MIN_MINUS1_BITS);
                s->minMatchLength = (header & 15) + 1;
                s->state = CMP_DICT2_LITLEN_COUNT;
                break;
            }
            case CMP_DICT2_LITLEN_COUNT:
            case CMP_DICT2_DIST_COUNT: {
                if (s->state == CMP_DICT2_LITLEN_COUNT && s->bytesProduced >= s->totalUncompressedSize) {
                    s->state = CMP_DICT2_DONE;
                    break;
                }
                if (!Ensure(s, CMP_SYMBOL_COUNT_BITS, final))
                    return 1;
                StartTable(s, Take(s, CMP_SYMBOL_COUNT_BITS));
                ++s->state;
                break;
            }
            case CMP_DICT2_LITLEN_LENGTHS:
            case CMP_DICT2_DIST_LENGTHS: {
                const bool litLen = s->state == CMP_DICT2_LITLEN_LENGTHS;
                CmpDict2Table* table = litLen ? &s->litLenTable : &s->distTable;
                const EStep step = ReadLengths(s, table, final);
                if (step == STEP_NEED_INPUT)
                    return 1;
                if (step == STEP_CORRUPT)
                    return Corrupt(s);
                if (litLen) {
                    BuildWide<CMP_DICT2_LITLEN_WIDE_BITS>(s->litLenWide, *table, CmpLitLenEntry{s->minMatchLength});
                    s->usualLiteralBits = CmpUsualLiteralBits<CMP_DICT2_LITLEN_WIDE_BITS>(s->litLenWide);
                    s->flatCodes = s->usualLiteralBits == 8 ? CmpFindFlatCodes<CMP_DICT2_LITLEN_WIDE_BITS>(s->litLenWide)
                                                            : CCmpFlatCodes{};
                } else {
                    BuildWide<CMP_DICT2_DIST_WIDE_BITS>(s->distWide, *table, CmpDistEntry{});
                }
                ++s->state;
                break;
            }
            case CMP_DICT2_BLOCK_UNITS:
                if (!Ensure(s, CMP_BLOCK_UNITS_BITS, final))
                    return 1;
                s->blockSymbolsLeft = (Take(s, CMP_BLOCK_UNITS_BITS) + 1) * CMP_BLOCK_UNIT_SYMBOLS;
                s->state = CMP_DICT2_SYMBOL;
                break;
            case CMP_DICT2_SYMBOL: {
                if (!s->blockSymbolsLeft) {
                    s->state = CMP_DICT2_LITLEN_COUNT;
                    break;
                }
                if (s->bytesProduced >= s->totalUncompressedSize) {
                    s->state = CMP_DICT2_DONE;
                    break;
                }
                if (FAST) {
                    const bool ok = s->flatCodes.on     ? DecodeFast<true, true>(s, callStart)
                                    : s->usualLiteralBits ? DecodeFast<true, false>(s, callStart)
                                                          : DecodeFast<false, false>(s, callStart);
                    if (!ok)
                        return Corrupt(s);
                    if (s->state != CMP_DICT2_SYMBOL || !s->blockSymbolsLeft ||
                        s->bytesProduced >= s->totalUncompressedSize)
                        break;
                }
                if (!Ensure(s, 32, final))
                    return 1;
                const int32_t symbol = DecodeSymbol(s, &s->litLenTable);
                if (symbol < 0 || symbol >= static_cast<int32_t>(CMP_LITLEN_SYMBOLS_WINDOW))
                    return Corrupt(s);
                --s->blockSymbolsLeft;
                s->pending = static_cast<uint32_t>(symbol);
                s->state = symbol < static_cast<int32_t>(CMP_LITERALS) ? CMP_DICT2_LITERAL : CMP_DICT2_LENGTH_EXTRA;
                break;
            }
            case CMP_DICT2_LENGTH_EXTRA: {
                const uint32_t code = s->pending - CMP_LITERALS;
                const uint32_t extra = s_extraBitsLength[code];
                if (!Ensure(s, extra, final))
                    return 1;
                const uint32_t length = (CMP_LENGTH_BASE[code] | Take(s, extra)) + s->minMatchLength;
                // A match may not run past the end of the output.
                if (length > s->totalUncompressedSize - s->bytesProduced)
                    return Corrupt(s);
                s->pending = length;
                s->state = CMP_DICT2_DISTANCE;
                break;
            }
            case CMP_DICT2_DISTANCE: {
                if (!Ensure(s, 32, final))
                    return 1;
                const int32_t code = DecodeSymbol(s, &s->distTable);
                if (code < 0 || code >= static_cast<int32_t>(CMP_WINDOW_DISTANCE_CODES))
                    return Corrupt(s);
                s->pendingDistance = static_cast<uint32_t>(code);
                s->state = CMP_DICT2_DISTANCE_EXTRA;
                break;
            }
            case CMP_DICT2_DISTANCE_EXTRA: {
                const uint32_t code = s->pendingDistance;
                const uint32_t extra = s_extraBitsDistance[code];
                if (!Ensure(s, extra, final))
                    return 1;
                const uint32_t distance = (CMP_DISTANCE_BASE[code] | Take(s, extra)) + 1;
                // A match may not reach before the start of the output.
                if (distance > s->bytesProduced)
                    return Corrupt(s);
                s->pendingDistance = distance;
                s->state = CMP_DICT2_COPY;
                break;
            }
            case CMP_DICT2_COPY:
                if (!CopyMatch(s, callStart))
                    return 1;
                s->state = CMP_DICT2_SYMBOL;
                break;
            case CMP_DICT2_LITERAL:
                if (!s->outputBytes)
                    return 1;
                *s->output++ = static_cast<uint8_t>(s->pending);
                --s->outputBytes;
                ++s->bytesProduced;
                s->state = CMP_DICT2_SYMBOL;
                break;
            case CMP_DICT2_DONE:
                // Input left over, even a tail shorter than a word, is corrupt.
                if (s->inputBytes)
                    return Corrupt(s);
                return 1;
            case CMP_DICT2_CORRUPT:
                return 0;
            default:
                FATAL("No valid case for switch variable 'state->state'");
                return 0;
        }
    }
}

}  // namespace

void CmpDict2Reset(CmpDict2State* state) {
    state->bytesProduced = 0;
    state->state = CMP_DICT2_HEADER;
    state->codeIterator = 0;
    state->bitBuffer = 0;
    state->bitCount = 0;
    state->minMatchLength = 0;
    state->blockSymbolsLeft = 0;
    state->pending = 0;
    state->pendingDistance = 0;
    state->usualLiteralBits = 0;
    state->flatCodes = CCmpFlatCodes{};
    state->windowFilled = 0;
    state->windowPos = 0;
    state->litLenTable.rangeCount = 0;
    state->distTable.rangeCount = 0;
    state->symbolCount = 0;
    state->symbolsWithLength = 0;
}

namespace {

template <bool FAST>
int Decode(CmpDict2State* state, int inputIsFinal) {
    ASSERTMSG(state->input || !state->inputBytes, "state->input");
    ASSERTMSG(state->output || !state->outputBytes, "state->output");
    ASSERTMSG(state->totalUncompressedSize > 0, "state->totalUncompressedSize > 0");
    uint8_t* const callStart = state->output;
    const int result = Run<FAST>(state, inputIsFinal != 0, callStart);
    AppendWindow(state, callStart, static_cast<uint32_t>(state->output - callStart));
    return result;
}

}  // namespace

int CmpDict2Decode(CmpDict2State* state, int inputIsFinal) {
    return Decode<true>(state, inputIsFinal);
}

int CmpDict2DecodeOneStepAtATime(CmpDict2State* state, int inputIsFinal) {
    return Decode<false>(state, inputIsFinal);
}

bool CmpDict2IsDone(const CmpDict2State* state) {
    return state->state == CMP_DICT2_DONE;
}
