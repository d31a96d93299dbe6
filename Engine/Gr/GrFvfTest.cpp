#include "Engine/Gr/GrFvf.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

TEST(GrFvf, StridesOffsetsAndNames) {
    const struct {
        uint32_t fvf;
        uint32_t stride;
        const char* name;
    } cases[] = {
        {0, 0, ""},
        {0x119, 36, "pnc1"},
        {0x381, 40, "pf2"},
        {0x109, 32, "pn1"},
        {0x36D, 68, "pintb2"},
        {GR_FVF_POSITION_COMPRESSED | GR_FVF_NORMAL_COMPRESSED | 0x10000, 14, "1"},
        {GR_FVF_TANGENT_FRAME_DEC3 | 0x30000 | GR_FVF_WEIGHTS, 24, "wF2"},
        // One bit of each table row.
        {GR_FVF_BIT24, 48, ""},
        {GR_FVF_BIT25, 4, ""},
        {GR_FVF_BIT27, 16, ""},
        // Sets count up to the highest bit.
        {0x0800 | 0x1, 12 + 32, "p4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.stride, GrFvfCalcStride(c.fvf)) << std::hex << c.fvf;
        char name[16];
        GrFvfGetName(name, sizeof(name), c.fvf);
        EXPECT_STREQ(c.name, name) << std::hex << c.fvf;
    }
    EXPECT_EQ(12u, GrFvfCalcFieldOffset(0x119, GR_FVF_NORMAL));
    EXPECT_EQ(0u, GrFvfCalcFieldOffset(0x119, GR_FVF_POSITION));
    EXPECT_EQ(28u, GrFvfCalcFieldOffset(0x119, 0x100));
    EXPECT_EQ(28u, GrFvfCalcFieldOffset(0x10019, 0x10000));
    EXPECT_EQ(8u, GR_FVF_TEXCOORD_COUNT(0xFF00));
    EXPECT_EQ(2u, GR_FVF_TEXCOORD_COUNT_F16(0x30000));
    EXPECT_DEATH(GrFvfCalcFieldOffset(0x119, GR_FVF_TANGENT), "fvf & field");
    EXPECT_DEATH(GrFvfCalcFieldOffset(0x119, 0x18), "MathBitCount");
    char small[10];
    EXPECT_DEATH(GrFvfGetName(small, sizeof(small), 1), "count >= 11");
    // Every bit at once stays inside an 11-character buffer.
    char exact[12];
    exact[11] = 'x';
    GrFvfGetName(exact, 11, 0xFFFFFFFFu);
    EXPECT_STREQ("pwinctbfF8", exact);
    EXPECT_EQ('x', exact[11]);
}

float Bits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(GrFvf, HalfFloatsRoundToNearestEven) {
    const struct {
        float value;
        uint16_t half;
    } cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {-1e6f, 0xFC00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0000},  // a tie goes to even
        {std::ldexp(1.5f, -25), 0x0001},
        {std::ldexp(1.0f, -26), 0x0000},
        {-std::ldexp(1.0f, -26), 0x8000},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1023.0f, -24), 0x03FF},
        {std::ldexp(2047.0f, -25), 0x0400},  // rounds up into the normals
        {1.0f + std::ldexp(1.0f, -11), 0x3C00},  // tie, even stays
        {1.0f + std::ldexp(3.0f, -11), 0x3C02},  // tie, odd goes up
        {std::ldexp(3.0f, -25), 0x0002},         // subnormal tie, odd goes up
        {2.0f - std::ldexp(1.0f, -12), 0x4000},  // the mantissa carries into an odd exponent
        {70000.0f, 0x7C00},                      // exponent 31 with mantissa bits is no number here
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {Bits(0x7FC00000), 0x7E00},
        {Bits(0x7F800001), 0x7C01},  // NaN keeps a mantissa bit
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.half, FvfFloatToHalf(c.value)) << c.value;
    EXPECT_FLOAT_NEAR(std::ldexp(1.0f, -24), FvfHalfToFloat(0x0001));
    EXPECT_TRUE(std::signbit(FvfHalfToFloat(0x8000)));
    EXPECT_FLOAT_NEAR(0.0f, FvfHalfToFloat(0x8000));
    EXPECT_FLOAT_NEAR(65504.0f, FvfHalfToFloat(0x7BFF));
    EXPECT_FLOAT_NEAR(std::numeric_limits<float>::infinity(), FvfHalfToFloat(0x7C00));
    EXPECT_TRUE(std::isnan(FvfHalfToFloat(0x7E00)));
    // Every finite half comes back to itself.
    for (uint32_t h = 0; h < 0x10000; ++h) {
        if ((h & 0x7C00) == 0x7C00)
            continue;
        ASSERT_EQ(h, FvfFloatToHalf(FvfHalfToFloat(static_cast<uint16_t>(h)))) << std::hex << h;
    }
}

}  // namespace
