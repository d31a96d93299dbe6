#pragma once
// Bit-packed streams: unsigned values of 0 to 32 bits, least significant bit
// first, with nothing between values. The first value takes the low bits of
// the first byte; a value that does not end on a byte boundary goes on in
// the low bits of the next.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// Appends to a byte array it does not own. Flush after the last Write.
class CBitWriter {
public:
    CBitWriter() = default;

    void Init(TFArray<uint8_t>* targetArray);

    // value must fit in bitCount (0 to 32) bits.
    void Write(uint32_t bitCount, uint32_t value);
    // Appends the waiting bits, if any, as one byte with zero high bits.
    void Flush();

private:
    uint32_t m_rackBitCount = 0;
    uint64_t m_rackData = 0;
    TFArray<uint8_t>* m_targetArray = nullptr;
};

// Reads a byte range it does not own. Running out of data is not an error of
// the program: the missing bits read as 0 and a sticky flag is set, which
// the caller checks after decoding.
class CBitReader {
public:
    CBitReader() = default;

    void Init(const void* data, uint32_t byteCount);

    // The next bitCount (0 to 32) bits.
    uint32_t Read(uint32_t bitCount);

    uint32_t GetError() const {
        return m_error;
    }
    // Bytes taken so far; a byte counts once any of its bits was needed.
    uint32_t BytesRead() const {
        return static_cast<uint32_t>(m_cursor - m_start);
    }

private:
    uint32_t m_error = 0;
    uint32_t m_rackBitCount = 0;
    uint64_t m_rackData = 0;
    const uint8_t* m_cursor = nullptr;
    const uint8_t* m_start = nullptr;
    const uint8_t* m_end = nullptr;
};
