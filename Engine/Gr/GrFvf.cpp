/*
 * Works out where a field lies in a vertex, gives a vertex format a short readable name, and
 * converts between 32-bit and 16-bit floats. The conversions work on the bits directly: narrowing
 * rounds to nearest with ties to even, and widening is exact.
 */
#include "Engine/Gr/GrFvf.h"

#include "Core/Platform/Common/Error.h"

#include <bit>

uint32_t GrFvfCalcFieldOffset(uint32_t fvf, uint32_t field) {
    ASSERTMSG(std::popcount(field) == 1, "MathBitCount(field) == 1");
    ASSERTMSG(fvf & field, "fvf & field");
    // Fields are stored in order of their bits, so the offset is the stride of the lower ones. For
    // field 0x8 the mask is 0x7. This works only for a single bit, as asserted above.
    return GrFvfCalcStride(fvf & (field - 1));
}

void GrFvfGetName(char* buffer, uint32_t capacity, uint32_t fvf) {
    ASSERTMSG(capacity >= 11, "count >= 11");
    static constexpr struct {
        uint32_t bit;
        char letter;
    } s_letters[] = {
        {GR_FVF_POSITION, 'p'},  {GR_FVF_WEIGHTS, 'w'},   {GR_FVF_GROUP, 'i'},
        {GR_FVF_NORMAL, 'n'},    {GR_FVF_DIFFUSE, 'c'},   {GR_FVF_TANGENT, 't'},
        {GR_FVF_BITANGENT, 'b'}, {GR_FVF_TANGENT_FRAME, 'f'}, {GR_FVF_TANGENT_FRAME_DEC3, 'F'},
    };
    // A format with every letter and both kinds of sets (no valid one has
    // them all) is cut to the buffer.
    char name[16];
    // At most nine letters and two digits are written, which fits in name.
    uint32_t length = 0;
    for (const auto& entry : s_letters) {
        if (fvf & entry.bit)
            name[length++] = entry.letter;
    }
    if (const uint32_t sets = GR_FVF_TEXCOORD_COUNT(fvf))
        name[length++] = static_cast<char>('0' + sets);
    if (const uint32_t sets = GR_FVF_TEXCOORD_COUNT_F16(fvf))
        name[length++] = static_cast<char>('0' + sets);
    length = length < capacity ? length : capacity - 1;
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = name[i];
    buffer[length] = 0;
}

namespace {

// Raises the processor's overflow condition, as a real overflow would.
uint16_t HalfOverflow(uint16_t sign) {
    // Volatile keeps the multiplications at run time. The second squaring, 1e20 to 1e40, already
    // exceeds the float range.
    volatile float f = 1e10f;
    for (int i = 0; i < 10; ++i)
        f = f * f;
    return static_cast<uint16_t>(sign | 0x7C00);
}

}  // namespace

uint16_t FvfFloatToHalf(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x007FFFFF;

    if (exponent <= 0) {
        // Below 2^-25 (and exactly 2^-25 with ties to even) the result is zero.
        if (exponent < -10)
            return sign;
        // A subnormal half has no implied leading one, so it is made explicit before shifting. For
        // 2^-24 the exponent is -9 and the shift 23, giving 0x0001.
        mantissa |= 0x00800000;
        const uint32_t shift = static_cast<uint32_t>(14 - exponent);
        const uint32_t halfway = (1u << (shift - 1)) - 1;
        const uint32_t odd = (mantissa >> shift) & 1;
        mantissa = (mantissa + halfway + odd) >> shift;
        // Rounding up to 0x400 needs no special case: that bit pattern is the smallest normal
        // half.
        return static_cast<uint16_t>(sign | mantissa);
    }
    if (exponent == 0xFF - 127 + 15) {
        if (!mantissa)
            return static_cast<uint16_t>(sign | 0x7C00);
        uint32_t top = mantissa >> 13;
        // A NaN whose upper payload bits are all zero would otherwise turn into infinity.
        if (!top)
            top = 1;
        return static_cast<uint16_t>(sign | 0x7C00 | top);
    }
    // Adds just under half of the 13 dropped bits, plus one if the kept part is odd: a remainder
    // of 0x1000 rounds 0 down to 0 but 1 up to 2.
    mantissa = mantissa + 0x0FFF + ((mantissa >> 13) & 1);
    int32_t e = exponent;
    if (mantissa & 0x00800000) {
        mantissa = 0;
        ++e;
    }
    // Exponent 31 is reserved for infinity and NaN. 65504 is the largest finite half, and 65520
    // rounds up into this case.
    if (e > 30)
        return HalfOverflow(sign);
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(e) << 10) | (mantissa >> 13));
}

float FvfHalfToFloat(uint16_t bits) {
    const uint32_t sign = static_cast<uint32_t>(bits & 0x8000) << 16;
    int32_t exponent = (bits >> 10) & 0x1F;
    uint32_t mantissa = bits & 0x03FF;
    if (!exponent) {
        if (!mantissa)
            return std::bit_cast<float>(sign);
        // Ends because the mantissa isn't zero here. 0x0001 shifts ten times, leaving exponent -9
        // after the increment, and -9 + 112 = 103 encodes 2^-24.
        while (!(mantissa & 0x0400)) {
            mantissa <<= 1;
            --exponent;
        }
        ++exponent;
        mantissa &= 0x03FF;
    } else if (exponent == 31) {
        return std::bit_cast<float>(sign | 0x7F800000 | (mantissa << 13));
    }
    // 112 is the difference between the biases 127 and 15, so 0x3C00 becomes 1.0.
    return std::bit_cast<float>(sign | (static_cast<uint32_t>(exponent + 112) << 23) | (mantissa << 13));
}
