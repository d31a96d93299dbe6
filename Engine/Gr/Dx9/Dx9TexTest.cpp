#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/Img/ImgFormat.h"

namespace {

using namespace rd9;

uint32_t s_missingFormat = FORMAT_UNKNOWN;
uint32_t s_missingFormat2 = FORMAT_UNKNOWN;
int WithoutFormats(uint32_t usage, uint32_t format) {
    if (format == s_missingFormat || format == s_missingFormat2)
        return 0;
    return usage == USAGE_DEPTH_STENCIL ? format == FORMAT_RAWZ || format == FORMAT_D24X8
                                        : format != FORMAT_INTZ && format != FORMAT_DF24 && format != FORMAT_DF16;
}

class Dx9TexF : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(nullptr, s_dxContext); }
    void TearDown() override {
        RecordGetScript().textureFormat = nullptr;
        s_missingFormat = s_missingFormat2 = FORMAT_UNKNOWN;
    }
    Dx9TexFormats Detect() {
        Dx9TexFormats formats;
        EXPECT_TRUE(Dx9TexDetectFormats(s_dxContext, FORMAT_X8R8G8B8, FORMAT_D24S8, &formats));
        return formats;
    }
    CGrTestDevice m_device;
};

TEST_F(Dx9TexF, MissingFormatsFallBackInOrder) {
    RecordGetScript().textureFormat = WithoutFormats;
    s_missingFormat = FORMAT_R8G8B8;
    s_missingFormat2 = FORMAT_V8U8;
    Dx9TexFormats formats = Detect();
    EXPECT_EQ(GR_FORMAT_ARGB_8888, Dx9TexChooseFormat(formats, GR_FORMAT_RGB_888, 0));
    // No fallback for "VU 88": the record borrows the red-green checker.
    EXPECT_EQ(DX9_TEX_NO_FORMAT, Dx9TexChooseFormat(formats, GR_FORMAT_VU_88, 0));
    EXPECT_EQ(GR_FORMAT_DXT1, Dx9TexChooseFormat(formats, GR_FORMAT_DXT1, 0));
    s_missingFormat = FORMAT_DXT1;
    formats = Detect();
    EXPECT_EQ(GR_FORMAT_DXT3, Dx9TexChooseFormat(formats, GR_FORMAT_DXT1, 0));
    // Render targets choose from their own set: no block formats there.
    EXPECT_EQ(GR_FORMAT_ARGB_4444, Dx9TexChooseFormat(formats, GR_FORMAT_DXT5, DDI_TEXTURE_RENDER_TARGET));
    EXPECT_EQ(GR_FORMAT_RG_1616F, Dx9TexChooseFormat(formats, GR_FORMAT_RG_1616F, DDI_TEXTURE_VERTEX));
    // The depth texture found is RAWZ here.
    EXPECT_EQ(FORMAT_RAWZ, Dx9TexDeviceFormat(formats, GR_FORMAT_D24));
    const uint32_t caps = s_dxContext->desc.devCaps;
    EXPECT_TRUE(caps & GR_DEVCAP_DEPTH_TEXTURE);
    EXPECT_TRUE(caps & GR_DEVCAP_DEPTH_TEXTURE_RAWZ);
    EXPECT_TRUE(caps & GR_DEVCAP_SHADOWMAP);
    EXPECT_TRUE(caps & GR_DEVCAP_RENDER_TARGET_ALPHA);
    EXPECT_TRUE(caps & GR_DEVCAP_VERTEX_TEXTURE_RG16F);
    EXPECT_TRUE(formats.depthTextures & 1u << GR_FORMAT_D24);
}

TEST_F(Dx9TexF, DetectionFollowsTheCompatibilityFlags) {
    s_dxContext->desc.compatFlags |= COMPAT_LIMIT_TEXTURE_FORMATS | COMPAT_NO_RENDER_TARGET_FORMATS;
    const Dx9TexFormats formats = Detect();
    EXPECT_FALSE(formats.textures & (1u << GR_FORMAT_ARGB_8888 | 1u << GR_FORMAT_XRGB_8888 | 1u << GR_FORMAT_RGB_888));
    EXPECT_TRUE(formats.textures & 1u << GR_FORMAT_ARGB_4444);
    EXPECT_EQ(0u, formats.renderTargets);
    EXPECT_FALSE(s_dxContext->desc.devCaps & GR_DEVCAP_RENDER_TARGETS);
    EXPECT_EQ(FORMAT_INTZ, formats.depthTexture);
    EXPECT_FALSE(s_dxContext->desc.devCaps & GR_DEVCAP_DEPTH_TEXTURE_RAWZ);
    s_dxContext->desc.compatFlags &= ~(COMPAT_LIMIT_TEXTURE_FORMATS | COMPAT_NO_RENDER_TARGET_FORMATS);
}

TEST(Dx9Tex, FallbackOrders) {
    const struct {
        uint32_t format;
        std::vector<uint32_t> order;
    } cases[] = {
        {GR_FORMAT_RGB_888, {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_4444}},
        {GR_FORMAT_ARGB_8888, {GR_FORMAT_ARGB_4444}},
        {GR_FORMAT_XRGB_8888,
         {GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_4444, GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888}},
        {GR_FORMAT_RGB_555,
         {GR_FORMAT_ARGB_1555, GR_FORMAT_RGB_565, GR_FORMAT_ARGB_4444, GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888,
          GR_FORMAT_ARGB_8888}},
        {GR_FORMAT_L_8, {GR_FORMAT_AL_88, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_4444,
                         GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888}},
        {GR_FORMAT_DXT1, {GR_FORMAT_DXT3, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888}},
        {GR_FORMAT_VU_88, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.format, Dx9TexFallbackFormat(0, c.format));
        for (uint32_t n = 0; n < c.order.size(); ++n)
            EXPECT_EQ(c.order[n], Dx9TexFallbackFormat(n + 1, c.format)) << ImgFmtName(c.format) << " " << n;
        EXPECT_EQ(DX9_TEX_NO_FORMAT, Dx9TexFallbackFormat(static_cast<uint32_t>(c.order.size()) + 1, c.format));
    }
    // Formats with alpha never fall back to formats without it.
    for (uint32_t f = 0; f < GR_FORMATS; ++f) {
        if (!(ImgFmtClassify(f) & IMG_FMT_ALPHA))
            continue;
        for (uint32_t n = 1, g; (g = Dx9TexFallbackFormat(n, f)) != DX9_TEX_NO_FORMAT; ++n)
            EXPECT_TRUE(ImgFmtClassify(g) & IMG_FMT_ALPHA) << ImgFmtName(f) << " -> " << ImgFmtName(g);
    }
}

TEST(Dx9Tex, SizesCheckersAndRestoreOrder) {
    EXPECT_EQ((64u * 64 + 32 * 32 + 16 * 16) * 4, Dx9TexByteSize(64, 64, 1, 3, DDI_TEXTURE_2D, 32));
    EXPECT_EQ(6u * (8 * 8 + 4 * 4) * 2, Dx9TexByteSize(8, 8, 1, 2, DDI_TEXTURE_CUBE, 16));
    EXPECT_EQ((4u * 4 * 4 + 2 * 2 * 2) * 1, Dx9TexByteSize(4, 4, 4, 2, DDI_TEXTURE_3D, 8));
    // Levels below a texel count nothing; blocks are not rounded up.
    EXPECT_EQ((16u + 4 + 1) * 4 / 8, Dx9TexByteSize(4, 4, 1, 5, DDI_TEXTURE_2D, 4));
    EXPECT_EQ(4u, Dx9FormatBits(FORMAT_DXT1));
    EXPECT_EQ(64u, Dx9FormatBits(FORMAT_G32R32F));
    EXPECT_EQ(0u, Dx9FormatBits(FORMAT_A8L8));

    uint16_t texels[16];
    Dx9TexCheckerTexels(0, texels);
    EXPECT_EQ(0xFF00, texels[0]);
    EXPECT_EQ(0xF0F0, texels[1]);
    EXPECT_EQ(0xF0F0, texels[4]);
    EXPECT_EQ(0xFF00, texels[5]);
    Dx9TexCheckerTexels(1, texels);
    EXPECT_EQ(0xF00F, texels[15 - 1]);
    Dx9TexCheckerTexels(2, texels);
    EXPECT_EQ(0xFF0F, texels[15]);

    int colour = 1, small = 2, big = 3, plain = 4;
    Dx9TexRestoreEntry entries[] = {
        {DDI_TEXTURE_RENDER_TARGET, Dx9TexByteSize(512, 512, 1, 1, DDI_TEXTURE_2D, 32), &colour},
        {DDI_TEXTURE_DEPTH, Dx9TexByteSize(256, 256, 1, 1, DDI_TEXTURE_2D, 32), &small},
        {0, 1u << 30, &plain},
        {DDI_TEXTURE_DEPTH | DDI_TEXTURE_RENDER_TARGET, Dx9TexByteSize(2048, 2048, 1, 1, DDI_TEXTURE_2D, 32), &big},
    };
    Dx9TexSortForRestore(entries, 4);
    EXPECT_EQ(&big, entries[0].record);
    EXPECT_EQ(&small, entries[1].record);
    EXPECT_EQ(&colour, entries[2].record);
    EXPECT_EQ(&plain, entries[3].record);
    EXPECT_EQ(14u, DX9_PIXEL_SLOT_SAMPLERS[0]);
    EXPECT_EQ(10u, DX9_PIXEL_SLOT_SAMPLERS[6]);
    EXPECT_EQ(2u, DX9_VERTEX_SLOT_SAMPLERS[1]);
}

}  // namespace
