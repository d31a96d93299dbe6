#include "Engine/Gr/GrTexFile.h"

#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMip.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An ARGB 8888 chain whose level n is filled with byte n + 1.
GrTexImage Chain(Coord2u dims, uint32_t levels) {
    GrTexImage image{ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, levels, IMG_MEM_CATEGORY), GR_FORMAT_ARGB_8888, dims,
                     levels};
    for (uint32_t level = 0; level < levels; ++level)
        std::memset(image.bits[level], static_cast<int>(level + 1),
                    ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, level));
    return image;
}

TEST(GrTexFile, TheLevelOfDetailDropsTopLevelsWhileOneMoreRemains) {
    struct Case {
        Coord2u dims;
        uint32_t levels, requestFlags, lod;
        Coord2u wantDims;
        uint32_t wantLevels;
        uint8_t wantTopByte;
    } cases[] = {
        {{256, 256}, 9, GR_TEXTURE_FORCE_MIP_LEVELS, 2, {64, 64}, 7, 3},
        {{4, 4}, 3, GR_TEXTURE_FORCE_MIP_LEVELS, 2, {4, 4}, 3, 1},
        {{256, 256}, 9, GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_IGNORE_LOD, 2, {256, 256}, 9, 1},
        {{64, 16}, 7, GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_LOW_RESOLUTION, 1, {16, 4}, 5, 3},
        {{32, 32}, 2, GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_LOW_RESOLUTION, 0, {16, 16}, 1, 2},
    };
    for (const Case& c : cases) {
        GrTexImage image = Chain(c.dims, c.levels);
        ASSERT_TRUE(GrTex2dCompleteImage(&image, GrTex2dKeyFlags(c.requestFlags), GrTex2dLoadFlags(c.requestFlags),
                                         c.lod));
        EXPECT_EQ(c.wantDims, image.dims) << c.dims.x << " lod " << c.lod;
        EXPECT_EQ(c.wantLevels, image.levels) << c.dims.x << " lod " << c.lod;
        EXPECT_EQ(c.wantTopByte, image.bits[0][0]);
        EXPECT_EQ(1u, ImgMemValidate(image.bits, image.format, image.dims, image.levels));
        ImgMemFree(image.bits);
    }
}

TEST(GrTexFile, MissingLevelsAreGeneratedWhenTheKeyAsksForThem) {
    ImgShrinkRegisterAll();
    GrTexImage image = Chain({16, 16}, 1);
    ASSERT_TRUE(GrTex2dCompleteImage(&image, GrTex2dKeyFlags(0), GrTex2dLoadFlags(0), 0));
    EXPECT_EQ(5u, image.levels);
    EXPECT_EQ(1, image.bits[4][0]);
    ImgMemFree(image.bits);

    // A one-level low-resolution request of a one-level file keeps the
    // generated second level.
    image = Chain({16, 16}, 1);
    const uint32_t oneLowRes = GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_LOW_RESOLUTION;
    ASSERT_TRUE(GrTex2dCompleteImage(&image, GrTex2dKeyFlags(oneLowRes), GrTex2dLoadFlags(oneLowRes), 0));
    EXPECT_EQ(Coord2u(8, 8), image.dims);
    EXPECT_EQ(1u, image.levels);
    ImgMemFree(image.bits);
}

TEST(GrTexFile, TheLevelOfDetailIsKept) {
    GrTextureSetLod(3);
    EXPECT_EQ(3u, GrTextureGetLod());
    GrTextureSetLod(0);
    EXPECT_EQ(0u, GrTextureGetLod());
}

}  // namespace
