/*
 * Checks mip level generation against expected values worked out by hand, by a slower reference
 * loop, or by a second route through the same library. Most tests allocate an image, fill level 0,
 * make the lower levels and compare them. ImgMipGenerateLevels and ImgMipGenerateJobs may split
 * large block-compressed images into several jobs, while ImgMipShrinkLevels walks the levels in
 * one loop, so several tests run both and compare the results. The fixture registers the shrink
 * routines and starts the job system before the first test, and the tests rely on both.
 */
#include "Engine/Gr/Img/ImgMip.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Services/JobManager/JobManager.h"

#include "Engine/Gr/Img/ImgTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class ImgMip : public testing::Test {
protected:
    // Runs once for the whole suite, not before each test, so the registration and the job threads
    // are shared state that the tests leave in place.
    static void SetUpTestSuite() {
        ImgShrinkRegisterAll();
        GrTestStartJobs();
    }

    // One pixel of a 32-bit level.
    static uint32_t Pixel(ImgBits bits, uint32_t level, uint32_t width, uint32_t x, uint32_t y) {
        uint32_t v;
        // The width must be that of the level being read, not of level 0, and rows are taken as
        // tightly packed. Copying with memcpy avoids reading a uint32_t through a byte pointer.
        // Widening y first keeps the index product in size_t.
        memcpy(&v, bits[level] + 4 * (static_cast<size_t>(y) * width + x), 4);
        return v;
    }
    static void SetPixel(ImgBits bits, uint32_t level, uint32_t width, uint32_t x, uint32_t y, uint32_t v) {
        // Uses the same tight-row addressing as Pixel, so a value written here is read back with
        // the same level, width, x and y.
        memcpy(bits[level] + 4 * (static_cast<size_t>(y) * width + x), &v, 4);
    }
    // A block image filled with encoded noise and gradients.
    static ImgBits NoiseBlocks(uint32_t format, Coord2u dims, uint32_t seed) {
        // A level count of 0 asks for the full chain, as the 4 x 1 test confirms with its three
        // levels. Just level 0 is filled below; the caller owns the image and must release it with
        // ImgMemFree.
        ImgBits bits = ImgMemAlloc(format, dims, 0, IMG_MEM_CATEGORY);
        DxtFormatModes modes;
        ImgDxtGetModes(format, &modes);
        // Sides round up to whole blocks, so a 1 x 4096 image has 1 x 1024 blocks and its narrow
        // side still gets a full block of data.
        const uint32_t blocks = ((dims.x + 3) / 4) * ((dims.y + 3) / 4);
        for (uint32_t i = 0; i < blocks; ++i) {
            uint32_t px[16];
            for (uint32_t p = 0; p < 16; ++p)
                px[p] = ImgTestNext(&seed) | (ImgTestNext(&seed) & 0xFF) << 24;
            ImgDxtEncodeFormatBlock(format, bits[0] + i * modes.blockBytes, px);
        }
        return bits;
    }
};

// With one side already at 1, a level averages pairs instead of groups of four, and the short side
// stays at 1.
TEST_F(ImgMip, AFourByOneImageHalvesHorizontallyAndAOneByEightVertically) {
    ImgBits row = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(4, 1), 0, IMG_MEM_CATEGORY);
    ASSERT_EQ(3u, ImgMemCountLevels(row));
    const uint32_t px[4] = {ImgTestArgb(255, 10, 0, 0), ImgTestArgb(255, 20, 0, 0), ImgTestArgb(255, 30, 0, 0), ImgTestArgb(255, 41, 0, 0)};
    memcpy(row[0], px, sizeof(px));
    // Level 0 is provided and three levels are wanted, so levels 1 and 2 are written. Each level
    // is averaged from the one above it, and rounding adds up: 15 and 36 give (15 + 36 + 1) >> 1 =
    // 26, while a direct average of 10, 20, 30 and 41 would round to 25.
    ImgMipGenerateLevels(row, GR_FORMAT_ARGB_8888, Coord2u(4, 1), nullptr, 1, 3);
    EXPECT_EQ(ImgTestArgb(255, 15, 0, 0), Pixel(row, 1, 2, 0, 0));
    EXPECT_EQ(ImgTestArgb(255, 36, 0, 0), Pixel(row, 1, 2, 1, 0));  // (30 + 41 + 1) >> 1
    EXPECT_EQ(ImgTestArgb(255, 26, 0, 0), Pixel(row, 2, 1, 0, 0));
    ImgMemFree(row);

    ImgBits column = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(1, 8), 0, IMG_MEM_CATEGORY);
    for (uint32_t y = 0; y < 8; ++y)
        column[0][y] = static_cast<uint8_t>(8 * y);
    // The column holds 0, 8, .. 56. Level 1 becomes 4, 20, 36, 52, level 2 becomes 12, 44, and
    // level 3 is (12 + 44 + 1) >> 1 = 28.
    ImgMipGenerateLevels(column, GR_FORMAT_L_8, Coord2u(1, 8), nullptr, 1, 4);
    EXPECT_EQ(4, column[1][0]);
    EXPECT_EQ(52, column[1][3]);
    EXPECT_EQ(12, column[2][0]);
    EXPECT_EQ(28, column[3][0]);
    ImgMemFree(column);
}

TEST_F(ImgMip, AlphaWeightedAveragesAndTheOneBitRules) {
    struct Case {
        uint32_t format;
        uint32_t bpp;
        uint32_t in[4];  // (0,0), (1,0), (0,1), (1,1)
        uint32_t out;
    };
    // In the first case the alpha is 255 >> 2 = 63, and the red stays 200 because pixels of zero
    // alpha carry no weight. In the second the alphas are equal, so the plain rounded average
    // applies: (1 + 2 + 2 + 2 + 2) >> 2 = 2, where a truncated one would give 1. The high nibble
    // of the AL_44 case is (15 + 15) >> 2 = 7, cut and not rounded up to 8.
    const Case cases[] = {
        {GR_FORMAT_ARGB_8888, 4, {ImgTestArgb(255, 200, 0, 0), 0, ImgTestArgb(0, 100, 0, 0), ImgTestArgb(0, 100, 0, 0)}, ImgTestArgb(63, 200, 0, 0)},
        {GR_FORMAT_ARGB_8888, 4, {ImgTestArgb(255, 1, 0, 0), ImgTestArgb(255, 2, 0, 0), ImgTestArgb(255, 2, 0, 0), ImgTestArgb(255, 2, 0, 0)},
         ImgTestArgb(255, 2, 0, 0)},
        // The unused byte of XRGB takes the part of alpha.
        {GR_FORMAT_XRGB_8888, 4, {ImgTestArgb(255, 200, 0, 0), 0, ImgTestArgb(0, 100, 0, 0), ImgTestArgb(0, 100, 0, 0)}, ImgTestArgb(63, 200, 0, 0)},
        // 1:5:5:5: one opaque pixel gives a transparent one of its colour.
        {GR_FORMAT_ARGB_1555, 2, {0x8000 | 31 << 10, 0, 0, 0}, 31 << 10},
        // Two opaque ones: opaque with their average colour.
        {GR_FORMAT_ARGB_1555, 2, {0x8000 | 30 << 10, 0x8000 | 10 << 10, 0, 0}, 0x8000 | 20 << 10},
        {GR_FORMAT_RGB_565, 2, {0xFFFF, 0xFFFF, 0, 0}, 0x8410},  // 16, 32, 16 rounded up
        {GR_FORMAT_AL_44, 1, {0xF0, 0x00, 0xF0, 0x00}, 0x70},
    };
    for (const Case& c : cases) {
        ImgBits bits = ImgMemAlloc(c.format, Coord2u(2, 2), 0, IMG_MEM_CATEGORY);
        // Copies the low bpp bytes of each 32-bit value, which gives the narrow pixel on a
        // little-endian machine. Pixel i of a 2 x 2 level lies at i * bpp, in the order noted on
        // the in field.
        for (uint32_t i = 0; i < 4; ++i)
            memcpy(bits[0] + i * c.bpp, &c.in[i], c.bpp);
        ImgMipGenerateLevels(bits, c.format, Coord2u(2, 2), nullptr, 1, 2);
        // Cleared first because just bpp bytes are copied in. For a one-byte format the other
        // three must be 0 for the comparison with out to hold.
        uint32_t got = 0;
        memcpy(&got, bits[1], c.bpp);
        EXPECT_EQ(c.out, got) << c.format << " " << std::hex << c.in[0];
        ImgMemFree(bits);
    }
    // A mixed pair of 1:5:5:5 copies its opaque pixel.
    ImgBits pair = ImgMemAlloc(GR_FORMAT_ARGB_1555, Coord2u(2, 1), 0, IMG_MEM_CATEGORY);
    // One opaque pixel of two is enough here, whereas one of four was not above. The opaque pixel
    // comes second, so a routine that simply kept the first pixel would fail.
    const uint16_t two[2] = {0x0123, 0x8000 | 0x1234};
    memcpy(pair[0], two, 4);
    ImgMipGenerateLevels(pair, GR_FORMAT_ARGB_1555, Coord2u(2, 1), nullptr, 1, 2);
    uint16_t got;
    memcpy(&got, pair[1], 2);
    EXPECT_EQ(0x8000 | 0x1234, got);
    ImgMemFree(pair);
}

// The alpha-weighted rule over rows wide enough for the vector path, with
// groups of equal, unequal and zero alphas side by side, and a tail.
TEST_F(ImgMip, WideRowsFollowTheAlphaWeightedRule) {
    for (const uint32_t format : {GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888}) {
        // Halving 46 gives 23 output pixels a row, an odd number, so a loop that handles pixels in
        // even-sized batches has to finish with a remainder.
        const Coord2u dims(46, 6);
        ImgBits bits = ImgMemAlloc(format, dims, 2, IMG_MEM_CATEGORY);
        uint32_t seed = 9;
        for (uint32_t gy = 0; gy < dims.y / 2; ++gy)
            for (uint32_t gx = 0; gx < dims.x / 2; ++gx) {
                // Kind 0 gives the group one common alpha, kind 1 makes all four alphas zero, and
                // kinds 2 and 3 draw each alpha separately. Neighbouring groups therefore need
                // different rules within one row.
                const uint32_t kind = ImgTestNext(&seed) % 4, common = ImgTestNext(&seed) & 0xFF;
                for (uint32_t i = 0; i < 4; ++i) {
                    const uint32_t alpha = kind == 0 ? common : kind == 1 ? 0 : ImgTestNext(&seed) & 0xFF;
                    SetPixel(bits, 0, dims.x, 2 * gx + i % 2, 2 * gy + i / 2,
                             (ImgTestNext(&seed) & 0xFFFFFF) | alpha << 24);
                }
            }
        ImgMipGenerateLevels(bits, format, dims, nullptr, 1, 2);
        for (uint32_t y = 0; y < dims.y / 2; ++y)
            for (uint32_t x = 0; x < dims.x / 2; ++x) {
                uint32_t p[4], alphaSum = 0;
                bool equal = true;
                for (uint32_t i = 0; i < 4; ++i) {
                    p[i] = Pixel(bits, 0, dims.x, 2 * x + i % 2, 2 * y + i / 2);
                    alphaSum += p[i] >> 24;
                    equal = equal && p[i] >> 24 == p[0] >> 24;
                }
                // Equal alphas are kept as they are; otherwise the alpha is the truncated quarter
                // of the sum. An alphaSum of 0 means that all four alphas are 0 and so equal,
                // which keeps the division below from ever dividing by zero.
                uint32_t want = equal ? p[0] & 0xFF000000u : (alphaSum >> 2) << 24;
                for (uint32_t shift = 0; shift < 24; shift += 8) {
                    uint32_t acc = 0;
                    // With equal alphas each pixel has weight 1 and the quarter is rounded;
                    // otherwise the weight is the pixel's alpha and the division truncates. Alphas
                    // 255, 0, 0, 0 thus return the first pixel's colour unchanged.
                    for (uint32_t i = 0; i < 4; ++i)
                        acc += ((p[i] >> shift) & 0xFF) * (equal ? 1 : p[i] >> 24);
                    want |= (equal ? (acc + 2) >> 2 : acc / alphaSum) << shift;
                }
                ASSERT_EQ(want, Pixel(bits, 1, dims.x / 2, x, y)) << format << " at " << x << ", " << y;
            }
        ImgMemFree(bits);
    }
}

TEST_F(ImgMip, PitchesLeaveTheBytesBetweenRowsAlone) {
    // A 4x4 ARGB image in rows of 32 bytes, its 2x2 level in rows of 16.
    std::vector<uint8_t> level0(4 * 32, 0xEE), level1(2 * 16, 0xEE);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t v = ImgTestArgb(255, 16 * x, 16 * y, 0);
            memcpy(&level0[y * 32 + 4 * x], &v, 4);
        }
    uint8_t* levels[2] = {level0.data(), level1.data()};
    const uint32_t pitches[2] = {32, 16};
    // Pitches are in bytes, one for each level. Level 0 has 16 bytes of pixels in a row of 32,
    // level 1 has 8 in a row of 16.
    ImgMipShrinkLevels(GR_FORMAT_ARGB_8888, 2, 4, 4, levels, pitches, 1);
    uint32_t v;
    // Pixel (1,1) of level 1 starts at 16 + 4. It averages columns 2 and 3 of level 0, with red 32
    // and 48, and rows 2 and 3, with the same values in green, so both channels give 40.
    memcpy(&v, &level1[16 + 4], 4);
    EXPECT_EQ(ImgTestArgb(255, 40, 40, 0), v);
    // Bytes 8 to 15 are the gap after the first row's two pixels, and byte 31 is the last byte of
    // the gap after the second row.
    for (uint32_t i = 8; i < 16; ++i)
        EXPECT_EQ(0xEE, level1[i]);
    EXPECT_EQ(0xEE, level1[31]);
}

// The sum is 10.5 and a quarter of it is 2.625, a value that would be lost if the average passed
// through integers.
TEST_F(ImgMip, FloatLevelsAverageInFloatingPoint) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_R_32F, Coord2u(2, 2), 0, IMG_MEM_CATEGORY);
    const float in[4] = {1.0f, 2.0f, 3.0f, 4.5f};
    memcpy(bits[0], in, sizeof(in));
    ImgMipGenerateLevels(bits, GR_FORMAT_R_32F, Coord2u(2, 2), nullptr, 1, 2);
    float out;
    memcpy(&out, bits[1], 4);
    EXPECT_FLOAT_NEAR(2.625f, out);
    ImgMemFree(bits);
}

TEST_F(ImgMip, Dxt1GroupsFollowTheOneBitRule) {
    // Level 0 of 8x8: each 2x2 group of the top-left block has k opaque
    // pixels, k = 1 in the first group.
    ImgBits bits = ImgMemAlloc(GR_FORMAT_DXT1, Coord2u(8, 8), 0, IMG_MEM_CATEGORY);
    // An 8 x 8 image is four blocks, all given the same pixels. Level 1 is then a single 4 x 4
    // block whose top-left quarter comes from the first of them.
    for (uint32_t b = 0; b < 4; ++b) {
        uint32_t px[16];
        for (uint32_t p = 0; p < 16; ++p)
            px[p] = ImgTestArgb(0, 0, 0, 0);
        px[0] = ImgTestArgb(255, 255, 0, 0);  // group (0,0): one opaque
        px[2] = px[3] = ImgTestArgb(255, 0, 0, 255);  // group (1,0): two opaque
        ImgDxtEncodeFormatBlock(GR_FORMAT_DXT1, bits[0] + 8 * b, px);
    }
    // This image is far below the size at which DXT1 is split into jobs, so the format's own
    // one-bit rule is applied rather than the alpha-weighted one.
    ImgMipGenerateLevels(bits, GR_FORMAT_DXT1, Coord2u(8, 8), nullptr, 1, 2);
    uint32_t out[16];
    ImgDxtDecodeFormatBlock(GR_FORMAT_DXT1, out, bits[1]);
    // One opaque pixel of four gives a transparent result, two give an opaque one. The blue is
    // checked within 8 because block compression does not keep colours exactly.
    EXPECT_EQ(0u, out[0] >> 24);
    EXPECT_EQ(0xFFu, out[1] >> 24);
    EXPECT_NEAR(255, static_cast<int>(out[1] & 0xFF), 8);
    ImgMemFree(bits);
}

TEST_F(ImgMip, JobCountsOfTheDxtSplit) {
    // Seven levels mean that levels 1 to 6 are written. Level 1 takes two jobs and the other five
    // take one each, as the perLevel counts below show, which makes 7.
    EXPECT_EQ(7u, ImgMipJobCount(GR_FORMAT_DXT5, 1, 64, 64, 7));
    uint32_t perLevel[MAX_MIP_LEVEL_COUNT] = {};
    EXPECT_EQ(7u, ImgDxtMipJobCounts(1, 7, 64, 64, perLevel));
    // Entry n of perLevel belongs to level n, so the comparison starts at entry 1, the first level
    // written.
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 1, 1, 1, 1}), std::vector<uint32_t>(perLevel + 1, perLevel + 7));
    EXPECT_EQ(1u, ImgMipJobCount(GR_FORMAT_DXT5, 1, 64, 32, 7));
    EXPECT_EQ(1u, ImgMipJobCount(GR_FORMAT_DXT3, 1, 256, 256, 7));
    EXPECT_EQ(259u, ImgMipJobCount(GR_FORMAT_DXT1, 1, 4096, 4096, 13));
}

// The split must give the bytes the level loop gives (DXT5 uses the same
// average both ways), over slices and narrow levels.
TEST_F(ImgMip, DxtJobsWriteWhatTheLevelLoopWrites) {
    // 1 x 4096 keeps its width of 1 and must not average in its padding;
    // 96 x 96 leaves a slice of three block rows at 12 x 12.
    for (Coord2u dims : {Coord2u(128, 128), Coord2u(8, 512), Coord2u(512, 8), Coord2u(1, 4096), Coord2u(96, 96)}) {
        // The whole chain down to 1 x 1, past the 4 x 4 end of the block
        // chain, or to the last level that halves evenly.
        uint32_t chain = ImgCalcFmtLevels(GR_FORMAT_L_8, dims);
        // Takes levels off until every step halves evenly. For 96 x 96 level 5 is 3 x 3, which has
        // no even halving, so the chain stops at six levels.
        while (!ImgMipCanShrink(dims, 1, chain))
            --chain;
        ASSERT_LE(chain, MAX_MIP_LEVEL_COUNT);
        std::vector<std::vector<uint8_t>> jobLevels(chain), loopLevels(chain);
        std::vector<uint8_t*> jobBits(chain), loopBits(chain);
        for (uint32_t n = 0; n < chain; ++n) {
            const size_t size = ImgCalcFmtLevelSize(GR_FORMAT_DXT5, dims, n);
            // Both copies start with the same fill, so a byte that neither route writes still
            // compares equal, and one that a single route writes shows up unless it happens to be
            // 0xCD.
            jobLevels[n].assign(size, 0xCD);
            loopLevels[n].assign(size, 0xCD);
            jobBits[n] = jobLevels[n].data();
            loopBits[n] = loopLevels[n].data();
        }
        // The seed depends on the dimensions, so the sizes get different noise. Both routes must
        // start from the same level 0, hence one image copied twice.
        ImgBits seed = NoiseBlocks(GR_FORMAT_DXT5, dims, dims.x * 7 + dims.y);
        memcpy(jobBits[0], seed[0], jobLevels[0].size());
        memcpy(loopBits[0], seed[0], loopLevels[0].size());
        ImgMemFree(seed);
        // Guards the point of the test: with a single job there would be no split to compare with
        // the loop. The smallest images here, such as 8 x 512, have exactly 4,096 pixels.
        ASSERT_GT(ImgMipJobCount(GR_FORMAT_DXT5, 1, dims.x, dims.y, chain), 1u);
        ImgMipGenerateLevels(jobBits.data(), GR_FORMAT_DXT5, dims, nullptr, 1, chain);
        ImgMipShrinkLevels(GR_FORMAT_DXT5, chain, dims.x, dims.y, loopBits.data(), nullptr, 1);
        for (uint32_t n = 1; n < chain; ++n)
            EXPECT_EQ(loopLevels[n], jobLevels[n]) << dims.x << "x" << dims.y << " level " << n;
    }
}

// Split levels in rows wider than their blocks: each level reads and writes
// by its own pitch and leaves the bytes past its blocks alone.
TEST_F(ImgMip, DxtJobsKeepToTheLevelPitches) {
    const Coord2u dims(64, 128);
    const uint32_t chain = ImgCalcFmtLevels(GR_FORMAT_DXT5, dims);
    ASSERT_GT(ImgMipJobCount(GR_FORMAT_DXT5, 1, dims.x, dims.y, chain), 1u);
    ImgBits tight = NoiseBlocks(GR_FORMAT_DXT5, dims, 11);
    std::vector<std::vector<uint8_t>> levels(chain);
    std::vector<uint8_t*> bits(chain);
    std::vector<uint32_t> pitches(chain), tightPitches(chain), rows(chain);
    for (uint32_t n = 0; n < chain; ++n) {
        const Coord2u d = ImgLevelDims(dims, n);
        // A DXT5 block is 16 bytes, and sides round up to whole blocks. Levels before the last get
        // 16 * (n + 1) spare bytes a row, so level 0 uses 272 instead of 256 and level 1 uses 160
        // instead of 128. The padding differs by level, so a mix-up of pitches is likely to show.
        tightPitches[n] = ((d.x + 3) / 4) * 16;
        rows[n] = (d.y + 3) / 4;
        // The last level is tight: a pitch of 0.
        pitches[n] = n + 1 < chain ? tightPitches[n] + 16 * (n + 1) : 0;
        levels[n].assign(static_cast<size_t>(pitches[n] ? pitches[n] : tightPitches[n]) * rows[n], 0xAB);
        bits[n] = levels[n].data();
    }
    // Level 0 is copied row by row because the two images have different pitches; one block copy
    // would put the rows in the wrong places.
    for (uint32_t r = 0; r < rows[0]; ++r)
        memcpy(bits[0] + r * pitches[0], tight[0] + r * tightPitches[0], tightPitches[0]);
    // The tight image goes through the same split without pitches, and its levels serve as the
    // reference for the padded one.
    ImgMipGenerateLevels(tight, GR_FORMAT_DXT5, dims, nullptr, 1, chain);
    ImgMipGenerateLevels(bits.data(), GR_FORMAT_DXT5, dims, pitches.data(), 1, chain);
    for (uint32_t n = 1; n < chain; ++n) {
        for (uint32_t r = 0; r < rows[n]; ++r) {
            const uint8_t* row = bits[n] + r * (pitches[n] ? pitches[n] : tightPitches[n]);
            EXPECT_EQ(0, memcmp(row, tight[n] + r * tightPitches[n], tightPitches[n])) << "level " << n << " row " << r;
            // For the last level the pitch is 0, so this loop does not run: a tight row has no gap
            // to check.
            for (uint32_t i = tightPitches[n]; i < pitches[n]; ++i)
                ASSERT_EQ(0xAB, row[i]) << "level " << n << " row " << r << " byte " << i;
        }
    }
    ImgMemFree(tight);
}

TEST_F(ImgMip, JobsOnTheCallersGroupCountWhenTheyFinish) {
    JmGroup* group = JmGroupCreate();
    // One job for a small image.
    ImgBits small = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 0, IMG_MEM_CATEGORY);
    // Every byte is the same, so each average is (4 * 128 + 2) >> 2 = 128 and the 1 x 1 level 4
    // must still hold 0x80.
    MemSet(small[0], 0x80, 16 * 16 * 4);
    JmJob* jobs[64];
    uint32_t count = 0;
    // Starts at 5 on purpose. The expected value of 1 after the wait shows that the call resets
    // the counter before its jobs add to it.
    volatile int32_t finished = 5;
    ImgMipGenerateJobs(small, GR_FORMAT_ARGB_8888, Coord2u(16, 16), nullptr, 1, 5, group, jobs, &count, &finished);
    ASSERT_EQ(1u, count);
    // The call only queues the work, so neither the counter nor the pixels may be read before the
    // group has been waited for.
    JmGroupWait(group);
    EXPECT_EQ(1, finished);
    EXPECT_EQ(0x80, small[4][0]);
    // The jobs belong to the caller once the call returns, and are freed here after the wait, when
    // none can still be running.
    JmJobFree(jobs[0]);
    // The split of a large DXT1 image: one count per job.
    ImgBits large = NoiseBlocks(GR_FORMAT_DXT1, Coord2u(128, 128), 3);
    const uint32_t expected = ImgMipJobCount(GR_FORMAT_DXT1, 1, 128, 128, 6);
    // Checked before the call, which writes one pointer for each job into an array of 64.
    ASSERT_LE(expected, 64u);
    ImgMipGenerateJobs(large, GR_FORMAT_DXT1, Coord2u(128, 128), nullptr, 1, 6, group, jobs, &count, &finished);
    EXPECT_EQ(expected, count);
    JmGroupWait(group);
    EXPECT_EQ(static_cast<int32_t>(expected), finished);
    for (uint32_t i = 0; i < count; ++i)
        JmJobFree(jobs[i]);
    // Nothing to do for a large image: no job.
    ImgMipGenerateJobs(large, GR_FORMAT_DXT1, Coord2u(128, 128), nullptr, 1, 1, group, jobs, &count, &finished);
    // One level is provided and one is requested, so count is overwritten with 0. There is then
    // nothing to wait for, and the group can be destroyed at once.
    EXPECT_EQ(0u, count);
    JmGroupDestroy(group);
    ImgMemFree(small);
    ImgMemFree(large);
}

// The split starts when the last provided level has 4,096 pixels: the jobs
// queued are the ones the count promised, on both sides of the line.
TEST_F(ImgMip, TheDxtSplitStartsAtFourThousandAndNinetySixPixels) {
    struct Case {
        uint32_t format;
        Coord2u dims;
        // The levels written run from provided to requested - 1, and the size that decides on a
        // split is that of level provided - 1.
        uint32_t provided, requested, jobs;
    };
    // In the split cases the first level written is 32 x 32 and takes two jobs, and each later one
    // takes one. For 128 x 128 with two levels provided and six requested, levels 2 to 5 give 2 +
    // 1 + 1 + 1 = 5. The DXTN case writes level 1 alone, hence 2.
    const Case cases[] = {
        {GR_FORMAT_DXT1, Coord2u(64, 64), 1, 5, 5},    // exactly 4,096
        {GR_FORMAT_DXT1, Coord2u(64, 32), 1, 5, 1},    // 2,048
        {GR_FORMAT_DXT5, Coord2u(128, 128), 2, 6, 5},  // level 1 is 64 x 64
        {GR_FORMAT_DXT5, Coord2u(128, 128), 3, 6, 1},  // level 2 is 32 x 32
        {GR_FORMAT_DXTL, Coord2u(64, 64), 1, 5, 5},
        {GR_FORMAT_DXTN, Coord2u(64, 64), 1, 2, 2},
        {GR_FORMAT_DXT3, Coord2u(64, 64), 1, 5, 1},  // not split
    };
    JmGroup* group = JmGroupCreate();
    for (const Case& c : cases) {
        EXPECT_EQ(c.jobs, ImgMipJobCount(c.format, c.provided, c.dims.x, c.dims.y, c.requested))
            << c.format << " " << c.dims.x << "x" << c.dims.y << " from level " << c.provided;
        // The image has no levels beyond its full chain, so a request past the end would have no
        // memory to write to.
        ASSERT_LE(c.requested, ImgCalcFmtLevels(c.format, c.dims));
        ImgBits bits = NoiseBlocks(c.format, c.dims, c.dims.x + c.provided);
        JmJob* jobs[16] = {};
        uint32_t count = 0;
        volatile int32_t finished = 0;
        ImgMipGenerateJobs(bits, c.format, c.dims, nullptr, c.provided, c.requested, group, jobs, &count, &finished);
        EXPECT_EQ(c.jobs, count) << c.format << " " << c.dims.x << "x" << c.dims.y << " from level " << c.provided;
        JmGroupWait(group);
        EXPECT_EQ(static_cast<int32_t>(count), finished);
        // The count may be wrong when the check above fails, since EXPECT_EQ lets the test go on;
        // the bound of 16 keeps this loop inside the array.
        for (uint32_t i = 0; i < count && i < 16; ++i)
            JmJobFree(jobs[i]);
        ImgMemFree(bits);
    }
    JmGroupDestroy(group);
}

// Jobs average every split format with the alpha-weighted rule; the level
// loop uses each format's own. Groups of two opaque red pixels over two
// transparent black ones show the difference.
TEST_F(ImgMip, DxtJobsAverageWithTheAlphaWeightedRule) {
    struct Case {
        uint32_t format, blocks;  // blocks: the format whose block layout it stores
        uint32_t jobAlpha, loopAlpha;
        // A negative jobRed means that the red is not checked. It is used for DXT1, where the job
        // route makes the pixel transparent.
        int jobRed, loopRed;
    };
    // Each group holds alphas 255, 255, 0, 0. The weighted rule gives alpha 510 >> 2 = 127 and red
    // 200, as the black pixels have no weight. The loop averages DXTL and DXTN plainly, to (510 +
    // 2) >> 2 = 128 and (400 + 2) >> 2 = 100. For DXT1 it uses the one-bit rule, where two opaque
    // pixels give an opaque 200.
    const Case cases[] = {
        {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 0, 255, -1, 200},  // 510 >> 2 = 127 is below the one-bit threshold
        {GR_FORMAT_DXTL, GR_FORMAT_DXT5, 127, 128, 200, 100},
        {GR_FORMAT_DXTN, GR_FORMAT_DXT5, 127, 128, 200, 100},
    };
    const Coord2u dims(64, 64);
    for (const Case& c : cases) {
        ASSERT_GT(ImgMipJobCount(c.format, 1, dims.x, dims.y, 2), 1u);
        uint32_t px[16];
        // Rows 0 and 2 of the block are opaque red and rows 1 and 3 transparent black, so every 2
        // x 2 group has two of each.
        for (uint32_t p = 0; p < 16; ++p)
            px[p] = (p / 4) % 2 ? ImgTestArgb(0, 0, 0, 0) : ImgTestArgb(255, 200, 0, 0);
        DxtFormatModes modes;
        ImgDxtGetModes(c.blocks, &modes);
        ImgBits jobBits = ImgMemAlloc(c.format, dims, 0, IMG_MEM_CATEGORY);
        ImgBits loopBits = ImgMemAlloc(c.format, dims, 0, IMG_MEM_CATEGORY);
        for (uint32_t b = 0; b < 16 * 16; ++b) {
            ImgDxtEncodeFormatBlock(c.blocks, jobBits[0] + b * modes.blockBytes, px);
            ImgDxtEncodeFormatBlock(c.blocks, loopBits[0] + b * modes.blockBytes, px);
        }
        ImgMipGenerateLevels(jobBits, c.format, dims, nullptr, 1, 2);
        ImgMipShrinkLevels(c.format, 2, dims.x, dims.y, loopBits, nullptr, 1);
        uint32_t job[16], loop[16];
        // Level 1 is 32 x 32, eight blocks a row, so block 5 lies in its first row. All source
        // blocks are alike, and any block would serve; pixels 0, 5 and 15 lie on its diagonal.
        ImgDxtDecodeFormatBlock(c.blocks, job, jobBits[1] + 5 * modes.blockBytes);
        ImgDxtDecodeFormatBlock(c.blocks, loop, loopBits[1] + 5 * modes.blockBytes);
        for (uint32_t p : {0u, 5u, 15u}) {
            EXPECT_EQ(c.jobAlpha, job[p] >> 24) << c.format << " pixel " << p;
            EXPECT_EQ(c.loopAlpha, loop[p] >> 24) << c.format << " pixel " << p;
            if (c.jobRed >= 0)
                EXPECT_NEAR(c.jobRed, static_cast<int>(job[p] >> 16 & 0xFF), 8) << c.format << " pixel " << p;
            EXPECT_NEAR(c.loopRed, static_cast<int>(loop[p] >> 16 & 0xFF), 8) << c.format << " pixel " << p;
        }
        ImgMemFree(jobBits);
        ImgMemFree(loopBits);
    }
}

// The two channels get clearly different values, so swapping them while decoding, averaging or
// encoding would give 40 and 200 instead. Each channel is constant, so the result is compared
// exactly.
TEST_F(ImgMip, ThreeDcChannelsKeepTheirOrder) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_3DC, Coord2u(8, 8), 0, IMG_MEM_CATEGORY);
    for (uint32_t b = 0; b < 4; ++b) {
        uint32_t px[16];
        for (uint32_t p = 0; p < 16; ++p)
            px[p] = ImgTestArgb(255, 200, 40, 0);  // red 200, green 40
        ImgDxtEncodeFormatBlock(GR_FORMAT_3DC, bits[0] + 16 * b, px);
    }
    ImgMipGenerateLevels(bits, GR_FORMAT_3DC, Coord2u(8, 8), nullptr, 1, 2);
    uint32_t out[16];
    ImgDxtDecodeFormatBlock(GR_FORMAT_3DC, out, bits[1]);
    EXPECT_EQ(200u, out[5] >> 16 & 0xFF);
    EXPECT_EQ(40u, out[5] >> 8 & 0xFF);
    ImgMemFree(bits);
}

TEST_F(ImgMip, OddLevelsAreAssertions) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(6, 4), 0, IMG_MEM_CATEGORY);
    // Level 1 of 6 x 4 is 3 x 2, and its odd width cannot be halved to make level 2. A side of
    // exactly 1 is allowed while the other still shrinks, as 8 x 1 shows.
    EXPECT_FALSE(ImgMipCanShrink(Coord2u(6, 4), 1, 3));
    EXPECT_TRUE(ImgMipCanShrink(Coord2u(8, 1), 1, 4));
    // 4 x 12 counts five levels, the last two 1 x 1.
    ASSERT_EQ(5u, ImgCalcFmtLevels(GR_FORMAT_L_8, Coord2u(4, 12)));
    // Level 4 would be made from level 3, which is already 1 x 1, so there is nothing left to
    // halve.
    EXPECT_FALSE(ImgMipCanShrink(Coord2u(4, 12), 4, 5));
    // The statement runs in a child process, so the abort leaves this process and its image
    // intact, and the image still has to be freed below.
    EXPECT_DEATH(ImgMipShrinkLevels(GR_FORMAT_L_8, 3, 6, 4, bits, nullptr, 1), "prevDims.x & 1");
    ImgMemFree(bits);
}

}  // namespace
