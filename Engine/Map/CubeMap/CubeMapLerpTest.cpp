#include "Engine/Map/CubeMap/CubeMapLerp.h"

#include "Engine/Gr/GrTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NMap;

namespace {

// A cube of one value on every channel of every pixel.
class CCube {
public:
    CCube(uint8_t value, uint32_t size = 4, uint32_t levels = 2) : m_image{} {
        m_image.size = size;
        m_image.levels = levels;
        for (uint32_t f = 0; f < CUBE_MAP_FACES; ++f) {
            for (uint32_t l = 0; l < levels; ++l) {
                const uint32_t edge = size >> l;
                m_pixels[f][l].assign(edge * edge * 4, value);
                m_image.bits[f][l] = m_pixels[f][l].data();
            }
        }
    }
    CubeMapImage& Image() { return m_image; }
    uint8_t At(uint32_t face, uint32_t level = 0) const { return m_pixels[face][level].back(); }

private:
    CubeMapImage m_image;
    std::vector<uint8_t> m_pixels[CUBE_MAP_FACES][CUBE_MAP_MAX_LEVELS];
};

TEST(CubeMapLerp, PureWeightsCopyOneImageOnAllFaces) {
    struct Case {
        float s, t;
        uint8_t expected;
    };
    // Source day 10, source night 20, target day 30, target night 40.
    const Case cases[] = {{0, 1, 30}, {0, 0, 40}, {1, 1, 10}, {1, 0, 20}, {-3, 7, 30}};
    for (const Case& c : cases) {
        CCube result(0), sd(10), sn(20), td(30), tn(40);
        EXPECT_EQ(CubeMapLerp(&result.Image(), sd.Image(), sn.Image(), td.Image(), tn.Image(), c.s, c.t), 0x3Fu);
        for (uint32_t f = 0; f < CUBE_MAP_FACES; ++f) {
            EXPECT_EQ(result.At(f), c.expected) << c.s << " " << c.t;
            EXPECT_EQ(result.At(f, 1), c.expected) << c.s << " " << c.t;
        }
    }
}

TEST(CubeMapLerp, BlendsInProgressWriteOneFaceAtATimeInTurn) {
    CubeMapLerpResetFaceCounter();
    CCube result(0), sd(100), sn(0), td(200), tn(0);
    const uint32_t order[] = {1, 2, 3, 4, 5, 0};
    for (uint32_t face : order) {
        EXPECT_EQ(CubeMapLerp(&result.Image(), sd.Image(), sn.Image(), td.Image(), tn.Image(), 0.5f, 1), 1u << face);
        EXPECT_EQ(result.At(face), 150);
        EXPECT_EQ(result.At((face + 1) % 6), face == 0 ? 150 : 0);
    }
}

TEST(CubeMapLerp, TimeAndFourImageBlendsUseTheirWeights) {
    CubeMapLerpResetFaceCounter();
    CCube result(0), sd(0), sn(0), td(255), tn(0);
    EXPECT_EQ(CubeMapLerp(&result.Image(), sd.Image(), sn.Image(), td.Image(), tn.Image(), 0, 0.25f), 1u << 1);
    EXPECT_EQ(result.At(1), 63);
    // All four: target 0.25 x 255, source 0.25 x 100, half and half.
    CCube sd2(100);
    CubeMapLerp(&result.Image(), sd2.Image(), sn.Image(), td.Image(), tn.Image(), 0.5f, 0.25f);
    EXPECT_EQ(result.At(2), static_cast<uint8_t>((0.25f * 255 / 255 + 0.25f * 100 / 255) * 0.5f * 255));
}

// Each two-image blend takes the pair its fixed weight picks: by night the
// night images, by day the day ones, from the source at weight 1 and from
// the target at weight 0.
TEST(CubeMapLerp, TwoImageBlendsTakeThePairTheirFixedWeightPicks) {
    struct Case {
        float s, t;
        uint8_t expected;
    };
    // Source day 40, source night 80, target day 120, target night 160.
    const Case cases[] = {
        {0.5f, 1, (40 * 128 + 120 * 128) >> 8},  {0.5f, 0, (80 * 128 + 160 * 128) >> 8},
        {1, 0.25f, (40 * 64 + 80 * 192) >> 8},    {0, 0.25f, (120 * 64 + 160 * 192) >> 8},
    };
    for (const Case& c : cases) {
        CubeMapLerpResetFaceCounter();
        CCube result(0), sd(40), sn(80), td(120), tn(160);
        EXPECT_EQ(CubeMapLerp(&result.Image(), sd.Image(), sn.Image(), td.Image(), tn.Image(), c.s, c.t), 1u << 1);
        EXPECT_EQ(result.At(1), c.expected) << c.s << " " << c.t;
        EXPECT_EQ(result.At(1, 1), c.expected) << c.s << " " << c.t;
    }
}

// The exact bytes: two-image blends round their weights to 1/256ths and
// shift (so that they are not the float blend), the four-image blend reads
// each channel as value / 255 and truncates value x 255. Each row leans on
// one term of the blend with a weight near 1.
TEST(CubeMapLerp, BlendsGiveTheirExactBytes) {
    struct Case {
        float s, t;
        uint8_t sd, sn, td, tn;
        uint8_t expected;
    } cases[] = {
        {0.7f, 1, 255, 0, 0, 0, 178},       // (255 x 179) >> 8
        {0.3f, 1, 0, 0, 255, 0, 178},       // (255 x 179) >> 8 from the target
        {0.01f, 1, 0, 0, 86, 0, 84},        // (86 x 253) >> 8, where the float blend gives 85
        {0.99f, 0.01f, 0, 255, 0, 0, 249},  // 0.99 x 0.99 x 255 = 249.9
        {0.99f, 0.99f, 255, 0, 0, 0, 249},
        {0.99f, 0.99f, 0, 255, 0, 0, 2},    // 0.99 x 0.01 x 255 = 2.5
        {0.01f, 0.01f, 0, 0, 0, 255, 249},
        {0.01f, 0.99f, 0, 0, 255, 0, 249},
        {0.01f, 0.99f, 0, 0, 0, 255, 2},
    };
    for (const Case& c : cases) {
        CubeMapLerpResetFaceCounter();
        CCube result(0), sd(c.sd), sn(c.sn), td(c.td), tn(c.tn);
        CubeMapLerp(&result.Image(), sd.Image(), sn.Image(), td.Image(), tn.Image(), c.s, c.t);
        EXPECT_EQ(result.At(1), c.expected) << c.s << " " << c.t;
    }
}

TEST(CubeMapLerp, MismatchedImagesUseTheCommonPartOrNothing) {
    CGrLogCapture log;
    CCube result(0, 4, 2), sd(10, 2, 1), sn(10), td(10), tn(10);
    EXPECT_EQ(CubeMapLerp(&result.Image(), sd.Image(), sn.Image(), td.Image(), tn.Image(), 1, 1), 0x3Fu);
    EXPECT_TRUE(log.Logged("CubeMapLerp: Mismatched cube maps levels"));
    EXPECT_TRUE(log.Logged("CubeMapLerp: Mismatched cube maps dims"));
    // Only the common 2 x 2 top level was written.
    EXPECT_EQ(result.At(0, 1), 0);
    CCube empty(0, 0, 0);
    EXPECT_EQ(CubeMapLerp(&result.Image(), empty.Image(), sn.Image(), td.Image(), tn.Image(), 1, 1), 0u);
    CCube holes(10);
    holes.Image().bits[3][0] = nullptr;
    EXPECT_EQ(CubeMapLerp(&result.Image(), holes.Image(), sn.Image(), td.Image(), tn.Image(), 1, 1), 0u);
}

}  // namespace
