#pragma once
// The compressor's bit writer: values go in most significant bit first and
// come out as 32-bit little-endian words, each filled from bit 31 down, into
// a buffer of fixed room. Words that no longer fit are dropped and writing
// goes on, so the caller learns at the end whether the output overflowed.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Error.h"

#include <cstring>

class CCmpBitWriter {
public:
    // Room is taken in whole words: roomBytes is rounded down to a multiple of 4.
    CCmpBitWriter(void* output, uint32_t roomBytes)
        : m_start(static_cast<uint8_t*>(output)),
          m_next(static_cast<uint8_t*>(output)),
          m_end(static_cast<uint8_t*>(output) + (roomBytes & ~3u)) {}

    // The low bitCount (0 to 32) bits of value; higher bits must be 0.
    void Write(uint32_t value, uint32_t bitCount) {
        m_acc = (m_acc << bitCount) | value;
        m_bitCount += bitCount;
        if (m_bitCount >= 32) {
            m_bitCount -= 32;
            Store(static_cast<uint32_t>(m_acc >> m_bitCount));
        }
    }

    // Stores the last partial word, its unused low bits 0.
    void Flush() {
        if (m_bitCount) {
            Store(static_cast<uint32_t>(m_acc << (32 - m_bitCount)));
            m_bitCount = 0;
        }
    }

    // Bytes stored so far (whole words only).
    uint32_t BytesStored() const { return static_cast<uint32_t>(m_next - m_start); }
    // True once a word did not fit.
    bool Overflowed() const { return m_overflowed; }

private:
    void Store(uint32_t word) {
        if (m_next == m_end) {
            m_overflowed = true;
            return;
        }
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are stored in memory order");
        std::memcpy(m_next, &word, sizeof(word));
        m_next += sizeof(word);
    }

    uint64_t m_acc = 0;
    uint32_t m_bitCount = 0;
    bool m_overflowed = false;
    uint8_t* m_start;
    uint8_t* m_next;
    uint8_t* m_end;
};
