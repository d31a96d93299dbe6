/*
 * Moves values between odd bit widths and whole bytes through a 64-bit rack. The writer puts new
 * bits above the waiting ones and takes full bytes off the bottom; the reader adds bytes at the
 * top and takes values off the bottom, so both agree on the order. Init has to come before either
 * is used on a stream.
 */
#include "Services/BitIo/BitIo.h"

#include "Core/Platform/Common/Error.h"

namespace {

// The low count bits set; 0 for 0, all 32 for 32.
inline uint32_t BitMaskCreate(uint32_t count) {
    ASSERTMSG(count <= 8 * sizeof(unsigned), "count <= 8 * sizeof(unsigned)");
    // A count of 0 is handled apart because shifting a 32-bit value by 32 is undefined; a count of
    // 3 gives 0xFFFFFFFF >> 29 = 7.
    return count ? 0xFFFFFFFFu >> (32 - count) : 0;
}

}  // namespace

void CBitWriter::Init(TFArray<uint8_t>* targetArray) {
    m_rackBitCount = 0;
    m_rackData = 0;
    m_targetArray = targetArray;
}

void CBitWriter::Write(uint32_t bitCount, uint32_t value) {
    ASSERTMSG(!(value & ~BitMaskCreate(bitCount)), "!(value & ~MathBitMaskCreate(bitCount))");
    ASSERTMSG(m_targetArray, "m_targetArray");
    ASSERTMSG(m_rackBitCount + bitCount <= 8 * sizeof(m_rackData),
              "m_rackBitCount + bitCount <= 8 * sizeof(m_rackData)");
    // Widened before the shift: 7 waiting bits plus a 32-bit value need 39 bits.
    m_rackData |= uint64_t{value} << m_rackBitCount;
    m_rackBitCount += bitCount;
    while (m_rackBitCount >= 8) {
        m_targetArray->Add(static_cast<uint8_t>(m_rackData));
        m_rackData >>= 8;
        m_rackBitCount -= 8;
    }
}

void CBitWriter::Flush() {
    ASSERTMSG(m_targetArray, "m_targetArray");
    ASSERTMSG(m_rackBitCount < 8, "m_rackBitCount < 8");
    if (m_rackBitCount) {
        m_targetArray->Add(static_cast<uint8_t>(m_rackData));
        m_rackData = 0;
        m_rackBitCount = 0;
    }
}

void CBitReader::Init(const void* data, uint32_t byteCount) {
    m_error = 0;
    m_rackBitCount = 0;
    m_rackData = 0;
    m_start = static_cast<const uint8_t*>(data);
    m_cursor = m_start;
    // Null data gives an empty range whatever byteCount says.
    m_end = m_start ? m_start + byteCount : m_start;
}

uint32_t CBitReader::Read(uint32_t bitCount) {
    ASSERTMSG(bitCount <= 32, "bitCount <= 32");
    if (!m_rackBitCount && m_cursor == m_end) {
        if (bitCount)
            m_error = 1;
        return 0;
    }
    while (m_rackBitCount < bitCount) {
        ASSERTMSG(m_rackBitCount + 8 <= 8 * sizeof(m_rackData), "m_rackBitCount + 8 <= 8 * sizeof(m_rackData)");
        if (m_cursor == m_end) {
            // The missing high bits read as 0.
            m_error = 1;
            // Counting the missing bits as present lets the subtraction below end at 0 instead of
            // wrapping.
            m_rackBitCount = bitCount;
            break;
        }
        m_rackData |= uint64_t{*m_cursor++} << m_rackBitCount;
        m_rackBitCount += 8;
    }
    const uint32_t result = static_cast<uint32_t>(m_rackData) & BitMaskCreate(bitCount);
    m_rackBitCount -= bitCount;
    m_rackData >>= bitCount;
    return result;
}
