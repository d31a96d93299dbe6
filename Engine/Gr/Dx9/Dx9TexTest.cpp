/*
 * Exercises the Direct3D 9 texture layer against a recording device: scripted answers go in
 * through RecordGetScript, and the device calls that come out are read back as text with
 * RecordLines. One fixture runs format detection alone and checks the format sets and capability
 * bits it writes. The other makes real texture records through Make, drives them through binds,
 * locks, uploads, target commands, presents and resets, and frees them in TearDown. The script,
 * the context and the call log are shared state outside the fixtures, so tests put back what they
 * change and clear the log just before the step they measure. Expected log lines are compared by
 * text and order, so a change to the order of device calls shows up here.
 */
#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemStats.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrPerfEventTestSupport.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <string>
#include <vector>

// The recording device's default answers.
namespace rd9 {
bool TextureFormatSupported(uint32_t usage, uint32_t format, bool s3tc);
}
// Pins the s3tc argument to true, so a scripted function that defers to this gets the defaults of
// a device with block compression.
inline bool TextureFormatSupportedForTest(uint32_t usage, uint32_t format) {
    return rd9::TextureFormatSupported(usage, format, true);
}

namespace {

using namespace rd9;

// A scripted answer function receives only a usage and a format, so the formats to refuse reach
// WithoutFormats through these two statics. FORMAT_UNKNOWN in both means that no real format is
// refused.
uint32_t s_missingFormat = FORMAT_UNKNOWN;
uint32_t s_missingFormat2 = FORMAT_UNKNOWN;
// The refused formats come first and lose for every usage. After that a depth-stencil query
// accepts only RAWZ and D24X8, while the other usages accept everything but INTZ, DF24 and DF16.
// RAWZ is thus the only one of these special depth formats left for the detection to find.
int WithoutFormats(uint32_t usage, uint32_t format) {
    if (format == s_missingFormat || format == s_missingFormat2)
        return 0;
    return usage == USAGE_DEPTH_STENCIL ? format == FORMAT_RAWZ || format == FORMAT_D24X8
                                        : format != FORMAT_INTZ && format != FORMAT_DF24 && format != FORMAT_DF16;
}

// Fixture for detection alone. The test device member is built before SetUp runs, which is why
// SetUp can already demand a context.
class Dx9TexF : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(nullptr, s_dxContext); }
    // The script and the two statics live outside the fixture object, so without this the next
    // test would detect formats with this test's answers.
    void TearDown() override {
        RecordGetScript().textureFormat = nullptr;
        s_missingFormat = s_missingFormat2 = FORMAT_UNKNOWN;
    }
    // Runs the detection for an X8R8G8B8 display with a D24S8 depth buffer. Besides the returned
    // sets it rewrites capability bits in s_dxContext->desc.devCaps, so a test must read the caps
    // after this call. A failed detection is reported but does not stop the test.
    Dx9TexFormats Detect() {
        Dx9TexFormats formats;
        EXPECT_TRUE(Dx9TexDetectFormats(s_dxContext, FORMAT_X8R8G8B8, FORMAT_D24S8, &formats));
        return formats;
    }
    CGrTestDevice m_device;
};

TEST_F(Dx9TexF, MissingFormatsFallBackInOrder) {
    // The script must be in place before Detect, since the sets are filled from its answers;
    // changing a static later has no effect until Detect runs again.
    RecordGetScript().textureFormat = WithoutFormats;
    s_missingFormat = FORMAT_R8G8B8;
    s_missingFormat2 = FORMAT_V8U8;
    Dx9TexFormats formats = Detect();
    // R8G8B8 is refused, so the first entry of the "RGB 888" fallback order, "ARGB 8888", is
    // taken.
    EXPECT_EQ(GR_FORMAT_ARGB_8888, Dx9TexChooseFormat(formats, GR_FORMAT_RGB_888, 0));
    // No fallback for "VU 88": the record borrows the red-green checker.
    EXPECT_EQ(DX9_TEX_NO_FORMAT, Dx9TexChooseFormat(formats, GR_FORMAT_VU_88, 0));
    EXPECT_EQ(GR_FORMAT_DXT1, Dx9TexChooseFormat(formats, GR_FORMAT_DXT1, 0));
    // This replaces R8G8B8 as the first refused format, so "RGB 888" is available again while V8U8
    // stays refused. Now "DXT1" has to move on to "DXT3".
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
    // Each set is a bit mask indexed by the engine's format number, not by the device's format
    // code.
    EXPECT_TRUE(formats.depthTextures & 1u << GR_FORMAT_D24);
}

TEST_F(Dx9TexF, DetectionFollowsTheCompatibilityFlags) {
    // Both flags are set before Detect because they narrow what it records, whatever the device
    // answers: no script is installed here, so the default answers apply.
    s_dxContext->desc.compatFlags |= COMPAT_LIMIT_TEXTURE_FORMATS | COMPAT_NO_RENDER_TARGET_FORMATS;
    const Dx9TexFormats formats = Detect();
    // The three 24-bit and 32-bit formats must all be gone, as the test is against their combined
    // mask; the 16-bit "ARGB 4444" remains as something to fall back to.
    EXPECT_FALSE(formats.textures & (1u << GR_FORMAT_ARGB_8888 | 1u << GR_FORMAT_XRGB_8888 | 1u << GR_FORMAT_RGB_888));
    EXPECT_TRUE(formats.textures & 1u << GR_FORMAT_ARGB_4444);
    EXPECT_EQ(0u, formats.renderTargets);
    EXPECT_FALSE(s_dxContext->desc.devCaps & GR_DEVCAP_RENDER_TARGETS);
    // The default device offers INTZ, so that becomes the depth texture and the RAWZ capability
    // bit stays off.
    EXPECT_EQ(FORMAT_INTZ, formats.depthTexture);
    EXPECT_FALSE(s_dxContext->desc.devCaps & GR_DEVCAP_DEPTH_TEXTURE_RAWZ);
    s_dxContext->desc.compatFlags &= ~(COMPAT_LIMIT_TEXTURE_FORMATS | COMPAT_NO_RENDER_TARGET_FORMATS);
}

// An adapter of two kinds, told apart by s_secondKind: each detection
// reads its answers into the four sets and the texture capability bits.
bool s_secondKind;
// The usage picks the list of accepted formats, and s_secondKind swaps some members. The first
// kind has half-float pairs for vertex textures, alpha and null targets and 64-bit float blending.
// The second has full-float pairs, X8R8G8B8 targets and A2B10G10R10 blending. Both offer DF24 as
// depth, and an unlisted usage gets a plain no.
int TwoKindsOfAdapter(uint32_t usage, uint32_t format) {
    switch (usage) {
        case 0: return format != FORMAT_L8 && format != FORMAT_D24X8;
        case USAGE_QUERY_VERTEX_TEXTURE:
            return format == FORMAT_R32F || format == (s_secondKind ? FORMAT_G32R32F : FORMAT_G16R16F);
        case USAGE_RENDER_TARGET:
            return format == FORMAT_R5G6B5 || (!s_secondKind && (format == FORMAT_A8R8G8B8 || format == FORMAT_NULL)) ||
                   (s_secondKind && format == FORMAT_X8R8G8B8);
        case USAGE_QUERY_POST_PIXEL_SHADER_BLENDING:
            return format == (s_secondKind ? FORMAT_A2B10G10R10 : FORMAT_A16B16G16R16F);
        case USAGE_DEPTH_STENCIL: return format == FORMAT_D24X8 || format == FORMAT_DF24;
        default: return 0;
    }
}
// Refuses to pair X8R8G8B8 with any depth format; the second argument is ignored. It separates
// "can be a render target" from "can be a render target together with the depth buffer".
int DepthMatchesButX8(uint32_t renderTarget, uint32_t) {
    return renderTarget != FORMAT_X8R8G8B8;
}

TEST_F(Dx9TexF, DetectionReadsEachUsageIntoItsSetAndBits) {
    // The mask limits the exact comparisons below to the bits detection owns, so unrelated
    // capabilities of the adapter cannot disturb them.
    constexpr uint32_t TEXTURE_CAPS = GR_DEVCAP_BLEND_1010102 | GR_DEVCAP_DEPTH_TEXTURE | GR_DEVCAP_DEPTH_TEXTURE_RAWZ |
                                      GR_DEVCAP_BLEND_FLOAT16 | GR_DEVCAP_RENDER_TARGETS |
                                      GR_DEVCAP_RENDER_TARGET_ALPHA | GR_DEVCAP_SHADOWMAP |
                                      GR_DEVCAP_VERTEX_TEXTURE_RG16F | GR_DEVCAP_VERTEX_TEXTURE_RG32F;
    RecordGetScript().textureFormat = TwoKindsOfAdapter;
    RecordGetScript().depthMatch = DepthMatchesButX8;
    // Setting all the bits first makes a missing bit meaningful: it must have been cleared by the
    // detection, not merely never set.
    s_dxContext->desc.devCaps |= TEXTURE_CAPS;  // cleared by each detection
    s_secondKind = false;
    Dx9TexFormats formats = Detect();
    uint32_t caps = s_dxContext->desc.devCaps;
    EXPECT_TRUE(formats.textures & 1u << GR_FORMAT_ARGB_16161616F);
    EXPECT_TRUE(formats.textures & 1u << GR_FORMAT_RGB_565);
    EXPECT_FALSE(formats.textures & 1u << GR_FORMAT_L_8);
    EXPECT_EQ(formats.vertexTextures, 1u << GR_FORMAT_RG_1616F | 1u << GR_FORMAT_R_32F);
    // The null format is accepted as a target but has no bit in this set; its effect is seen in
    // the shadow-map bits instead.
    EXPECT_EQ(formats.renderTargets, 1u << GR_FORMAT_ARGB_8888 | 1u << GR_FORMAT_RGB_565);
    EXPECT_EQ(FORMAT_DF24, formats.depthTexture);
    // Shadow maps are depth textures of their own format.
    EXPECT_TRUE(formats.textures & 1u << GR_FORMAT_SHADOWMAP);
    EXPECT_EQ(formats.depthTextures, 1u << GR_FORMAT_D24 | 1u << GR_FORMAT_SHADOWMAP);
    EXPECT_TRUE(formats.textures & 1u << GR_FORMAT_D24);
    // Three of the nine bits must have gone: 1010102 blending, RAWZ and the full-float vertex
    // pair, none of which the first kind answers for.
    EXPECT_EQ(caps & TEXTURE_CAPS, GR_DEVCAP_VERTEX_TEXTURE_RG16F | GR_DEVCAP_RENDER_TARGETS |
                                       GR_DEVCAP_RENDER_TARGET_ALPHA | GR_DEVCAP_BLEND_FLOAT16 |
                                       GR_DEVCAP_SHADOWMAP | GR_DEVCAP_DEPTH_TEXTURE);
    EXPECT_TRUE(caps & GR_DEVCAP_VALID);  // the adapter's own bits stay

    // No alpha target, no null target (so no shadow maps), the other
    // vertex and blend formats; "XRGB 8888" renders but matches no depth.
    s_secondKind = true;
    formats = Detect();
    caps = s_dxContext->desc.devCaps;
    EXPECT_EQ(formats.vertexTextures, 1u << GR_FORMAT_RG_3232F | 1u << GR_FORMAT_R_32F);
    // The device accepts X8R8G8B8 as a target here, yet only "RGB 565" is left in the set, because
    // DepthMatchesButX8 turns the other one down.
    EXPECT_EQ(formats.renderTargets, 1u << GR_FORMAT_RGB_565);
    EXPECT_FALSE(formats.textures & 1u << GR_FORMAT_SHADOWMAP);
    EXPECT_EQ(formats.depthTextures, 1u << GR_FORMAT_D24);
    // Compared with the first kind, the alpha, shadow-map, half-float vertex and float blending
    // bits are gone, and the full-float vertex and 1010102 bits take their place. That also shows
    // that a second detection does not add to the result of the first.
    EXPECT_EQ(caps & TEXTURE_CAPS, GR_DEVCAP_VERTEX_TEXTURE_RG32F | GR_DEVCAP_RENDER_TARGETS |
                                       GR_DEVCAP_BLEND_1010102 | GR_DEVCAP_DEPTH_TEXTURE);
    // TearDown resets only textureFormat, so this second script entry has to be cleared by the
    // test that sets it.
    RecordGetScript().depthMatch = nullptr;
}

// Dx9TexFallbackFormat(n, format) is read as a list: n = 0 gives the format itself, n = 1 the
// first substitute, and the first n past the end gives DX9_TEX_NO_FORMAT. For "DXT1" that is DXT1,
// DXT3, ARGB 4444, ARGB 8888, then none.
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
        {GR_FORMAT_DXTA, {GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888}},
        {GR_FORMAT_3DC, {GR_FORMAT_DXT1, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_4444,
                         GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888}},
        {GR_FORMAT_AL_44, {GR_FORMAT_AL_88, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888}},
        {GR_FORMAT_AL_8, {GR_FORMAT_AL_88, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888}},
        {GR_FORMAT_VU_88, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.format, Dx9TexFallbackFormat(0, c.format));
        for (uint32_t n = 0; n < c.order.size(); ++n)
            EXPECT_EQ(c.order[n], Dx9TexFallbackFormat(n + 1, c.format)) << "format " << c.format << " " << n;
        // One step past the end must stop the search, or a caller that walks the list would not
        // terminate. "VU 88" has an empty order, so it already ends at n = 1.
        EXPECT_EQ(DX9_TEX_NO_FORMAT, Dx9TexFallbackFormat(static_cast<uint32_t>(c.order.size()) + 1, c.format));
    }
    // A format past the table has no order at all.
    EXPECT_EQ(DX9_TEX_NO_FORMAT, Dx9TexFallbackFormat(0, GR_FORMATS));
    // Even n = 0, which otherwise echoes its argument, gives no format for a number out of range.
    EXPECT_EQ(DX9_TEX_NO_FORMAT, Dx9TexFallbackFormat(1, GR_FORMATS));
    // Formats with alpha never fall back to formats without it.
    for (uint32_t f = 0; f < GR_FORMATS; ++f) {
        // Formats without alpha are skipped: they may fall back either way, as "RGB 888" does to
        // "ARGB 8888" and "RGB 565".
        if (!(ImgFmtClassify(f) & IMG_FMT_ALPHA))
            continue;
        // The walk relies on each order ending in DX9_TEX_NO_FORMAT, which is also what keeps an
        // invalid format from reaching ImgFmtClassify.
        for (uint32_t n = 1, g; (g = Dx9TexFallbackFormat(n, f)) != DX9_TEX_NO_FORMAT; ++n)
            EXPECT_TRUE(ImgFmtClassify(g) & IMG_FMT_ALPHA) << "format " << f << " -> " << g;
    }
}

TEST(Dx9Tex, SizesCheckersAndRestoreOrder) {
    // Sizes add up all levels, each side halved per level: (4096 + 1024 + 256) texels at 32 bits
    // are 21504 bytes. A cube counts six faces, and a volume halves its depth too, giving 64 + 8 =
    // 72 bytes in the third case. The 4-bit case asks for five levels but only three have texels,
    // so 21 texels give 84 bits, or 10 whole bytes.
    EXPECT_EQ((64u * 64 + 32 * 32 + 16 * 16) * 4, Dx9TexByteSize(64, 64, 1, 3, DDI_TEXTURE_2D, 32));
    EXPECT_EQ(6u * (8 * 8 + 4 * 4) * 2, Dx9TexByteSize(8, 8, 1, 2, DDI_TEXTURE_CUBE, 16));
    EXPECT_EQ((4u * 4 * 4 + 2 * 2 * 2) * 1, Dx9TexByteSize(4, 4, 4, 2, DDI_TEXTURE_3D, 8));
    // Levels below a texel count nothing; blocks are not rounded up.
    EXPECT_EQ((16u + 4 + 1) * 4 / 8, Dx9TexByteSize(4, 4, 1, 5, DDI_TEXTURE_2D, 4));
    // Bits per pixel from the device format table. Zero is the answer for a format the table does
    // not list, and callers that add up memory then count nothing for it.
    EXPECT_EQ(4u, Dx9FormatBits(FORMAT_DXT1));
    EXPECT_EQ(64u, Dx9FormatBits(FORMAT_G32R32F));
    EXPECT_EQ(0u, Dx9FormatBits(FORMAT_A8L8));

    // A checker is 4 x 4 texels of "ARGB 4444", row by row, and the colour depends on whether x +
    // y is even. Index 4 starts the second row, so it has the colour of index 1, and index 5 that
    // of index 0.
    uint16_t texels[16];
    Dx9TexCheckerTexels(0, texels);
    // With four bits each for alpha, red, green and blue, 0xFF00 is opaque red and 0xF0F0 opaque
    // green.
    EXPECT_EQ(0xFF00, texels[0]);
    EXPECT_EQ(0xF0F0, texels[1]);
    EXPECT_EQ(0xF0F0, texels[4]);
    EXPECT_EQ(0xFF00, texels[5]);
    Dx9TexCheckerTexels(1, texels);
    // Index 14 is x = 2, y = 3, an odd sum, so it shows the second colour of checker 1, blue.
    EXPECT_EQ(0xF00F, texels[15 - 1]);
    Dx9TexCheckerTexels(2, texels);
    // Index 15 is x = 3, y = 3, an even sum, so it shows the first colour of checker 2, magenta.
    EXPECT_EQ(0xFF0F, texels[15]);

    int colour = 1, small = 2, big = 3, plain = 4;
    Dx9TexRestoreEntry entries[] = {
        {DDI_TEXTURE_RENDER_TARGET, Dx9TexByteSize(512, 512, 1, 1, DDI_TEXTURE_2D, 32), &colour},
        {DDI_TEXTURE_DEPTH, Dx9TexByteSize(256, 256, 1, 1, DDI_TEXTURE_2D, 32), &small},
        {0, 1u << 30, &plain},
        {DDI_TEXTURE_DEPTH | DDI_TEXTURE_RENDER_TARGET, Dx9TexByteSize(2048, 2048, 1, 1, DDI_TEXTURE_2D, 32), &big},
    };
    // Depth textures go first, larger before smaller, then colour targets, then the rest. The
    // small depth texture has 262144 bytes and still precedes the colour target with 1048576, and
    // the plain entry comes last although it is the largest of all. The entry with both flags
    // counts as depth.
    Dx9TexSortForRestore(entries, 4);
    EXPECT_EQ(&big, entries[0].record);
    EXPECT_EQ(&small, entries[1].record);
    EXPECT_EQ(&colour, entries[2].record);
    EXPECT_EQ(&plain, entries[3].record);
    // Slots map to device samplers through tables and are not the same number: pixel slot 0 is
    // sampler 14 and slot 6 is sampler 10. The vertex table holds offsets from the first vertex
    // sampler, 257.
    EXPECT_EQ(14u, DX9_PIXEL_SLOT_SAMPLERS[0]);
    EXPECT_EQ(10u, DX9_PIXEL_SLOT_SAMPLERS[6]);
    EXPECT_EQ(2u, DX9_VERTEX_SLOT_SAMPLERS[1]);
}

}  // namespace

namespace {

// Refuses a single format and leaves the other answers to the recording device's defaults, so a
// reset under this script still finds its usual formats.
int NoV8U8(uint32_t usage, uint32_t format) {
    return format != FORMAT_V8U8 && TextureFormatSupportedForTest(usage, format);
}

// Fixture for tests that need texture records. Make and the tests that call Dx9TextureCreate
// themselves put each record in m_made, and TearDown frees that list while m_device still exists.
// A test that frees its records must empty the list too, or they would be freed twice.
class Dx9TexRecordF : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, s_dxContext);
        m_context = s_dxContext;
    }
    void TearDown() override {
        for (Dx9Texture* t : m_made)
            Dx9TextureFree(t);
        RecordGetScript().textureFormat = nullptr;
    }
    // Makes a flat texture with a depth of one. The record is remembered before it is returned, so
    // it is freed even when an assertion ends the test early.
    Dx9Texture* Make(uint32_t w, uint32_t h, uint32_t format, uint32_t flags, uint32_t levels = 1) {
        Dx9Texture* t = Dx9TextureCreate(m_context, w, h, 1, levels, format, DDI_TEXTURE_2D, flags, 51, -1);
        m_made.push_back(t);
        return t;
    }
    // Takes the device through a real reset: it is requested, a changed windowed width gives the
    // flush a new mode to apply, and GrFlushState must report 1. The width goes up on each call
    // (301, 302, ...) so that no two resets ask for the same mode. A failed assertion here leaves
    // only this helper, and the calling test goes on.
    void Reset() {
        Dx9RequestReset(m_context);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, ++m_width);
        ASSERT_EQ(1, GrFlushState());
    }

    CGrTestDevice m_device;
    Dx9Context* m_context = nullptr;
    std::vector<Dx9Texture*> m_made;
    uint32_t m_width = 300;
};

TEST_F(Dx9TexRecordF, TheBuiltInCheckersStandInForTexturesThatCannotExist) {
    Dx9Texture* red = Dx9TexGetBuiltin(m_context, 0);
    ASSERT_NE(nullptr, red);
    LockedBox locked;
    uint32_t format;
    // The last argument returns the format the texture really has, which a caller needs in order
    // to write texels. A successful lock must be paired with an unlock of the same level.
    ASSERT_TRUE(Dx9TexLock(red, 0, 0, &locked, &format));
    EXPECT_EQ(GR_FORMAT_ARGB_4444, format);
    EXPECT_EQ(0xF0F0, static_cast<const uint16_t*>(locked.bits)[1]);
    Dx9TexUnlock(red, 0, 0);

    // Without V8U8 the detection leaves "VU 88" out, and it has no fallback.
    RecordGetScript().textureFormat = NoV8U8;
    // The format sets come from detection, so the new script only counts after a reset has run it
    // again.
    Reset();
    Dx9Texture* vu = Make(16, 16, GR_FORMAT_VU_88, 0);
    Dx9TextureInfo info = Dx9TextureGetInfo(vu);
    // Borrowed marks a record that points at another record's device texture. It is not built-in
    // itself, so it can be freed like any other record, without releasing the checker.
    EXPECT_TRUE(info.flags & DDI_TEXTURE_BORROWED);
    EXPECT_FALSE(info.flags & DDI_TEXTURE_BUILTIN);
    EXPECT_EQ(Dx9TextureGetInfo(Dx9TexGetBuiltin(m_context, 0)).device, info.device);

    // A creation that fails borrows the green-blue one.
    RecordGetScript().failTextures = 1;
    // The format is supported here, so this is the other way to a checker: the device refuses the
    // creation itself. The checker differs from the one for an unsupported format, so the two
    // causes can be told apart on screen.
    Dx9Texture* failed = Make(16, 16, GR_FORMAT_ARGB_8888, 0);
    EXPECT_EQ(Dx9TextureGetInfo(Dx9TexGetBuiltin(m_context, 1)).device, Dx9TextureGetInfo(failed).device);
    // Built-ins are not freed by their users.
    Dx9TextureFree(Dx9TexGetBuiltin(m_context, 2));
    EXPECT_NE(nullptr, Dx9TextureGetInfo(Dx9TexGetBuiltin(m_context, 2)).device);
}

// The video-memory arena holds each device texture by its bytes while it
// exists (a render target's also across a reset, which makes it again), and
// the frame statistics count every texture record until it is freed.
TEST_F(Dx9TexRecordF, TheArenaAndTheTextureCountFollowTheDeviceTextures) {
    // The device already holds textures of its own, such as the checkers, so everything below is
    // measured as a difference from this point.
    const MemArenaStats base = MemArenaGetStats(MEM_ARENA_DIRECTX);
    const uint64_t textures = GrPerfCounterGetTotal(32);
    // Takes the expected growth since the start as records, arena blocks and arena bytes. Records
    // and blocks are separate because a borrowed checker has a record but holds no memory of its
    // own.
    auto held = [&](uint32_t records, uint32_t blocks, uint64_t bytes) {
        const MemArenaStats now = MemArenaGetStats(MEM_ARENA_DIRECTX);
        EXPECT_EQ(base.blocks + blocks, now.blocks);
        EXPECT_EQ(base.bytes + bytes, now.bytes);
        EXPECT_EQ(textures + records, GrPerfCounterGetTotal(32));
    };
    Make(64, 64, GR_FORMAT_ARGB_8888, 0);
    // One 32-bit texture of 64 x 64 is 16384 bytes; the 32 x 32 target below adds 4096, for 20480
    // in two blocks.
    held(1, 1, 64 * 64 * 4);
    Make(32, 32, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    held(2, 2, 64 * 64 * 4 + 32 * 32 * 4);
    Reset();
    // The target was released and made again during the reset, so a release or creation that
    // skipped the accounting would show here as a wrong total.
    held(2, 2, 64 * 64 * 4 + 32 * 32 * 4);
    // A texture the device refuses stands in with a checker of its own.
    RecordGetScript().failTextures = 1;
    Make(16, 16, GR_FORMAT_ARGB_8888, 0);
    // The refused texture raises the record count to three and leaves blocks and bytes as they
    // were.
    held(3, 2, 64 * 64 * 4 + 32 * 32 * 4);
    for (Dx9Texture* t : m_made)
        Dx9TextureFree(t);
    // The records are gone, so the list must be emptied before TearDown walks it.
    m_made.clear();
    held(0, 0, 0);
}

// The hitch profiler hears of each device texture released, with the
// device object: on a free, and before a reset for a render target, whose
// new texture is released again on its free. A borrowed checker is not
// released.
TEST_F(Dx9TexRecordF, TheHitchProfilerHearsOfEachDeviceTextureReleased) {
    using Event = CGrPerfEvents::Event;
    // Events are gathered from here until Stop, so the recorder has to exist before the first
    // release that matters.
    CGrPerfEvents events;
    Dx9Texture* plain = Make(64, 64, GR_FORMAT_ARGB_8888, 0);
    Dx9Texture* target = Make(32, 32, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    RecordGetScript().failTextures = 1;
    Dx9Texture* borrowed = Make(16, 16, GR_FORMAT_ARGB_8888, 0);
    // Events carry only the low 32 bits of the device object's address. They are read now because
    // the reset replaces the target's device texture and the frees end the records.
    const uint32_t plainDevice = CGrPerfEvents::Low32(Dx9TextureGetInfo(plain).device);
    const uint32_t targetBefore = CGrPerfEvents::Low32(Dx9TextureGetInfo(target).device);
    Reset();
    // Read again after the reset: the record is the same, but the target has a new device texture
    // behind it.
    const uint32_t targetAfter = CGrPerfEvents::Low32(Dx9TextureGetInfo(target).device);
    Dx9TextureFree(borrowed);
    Dx9TextureFree(plain);
    Dx9TextureFree(target);
    m_made.clear();
    // The list is exact and in order: the old target at the reset, then the two frees. The
    // borrowed record is freed before either of them, so an event for it would appear in second
    // place.
    EXPECT_EQ(events.Stop(), (std::vector<Event>{{PERF_EVENT_DX_TEXTURE_FREE, targetBefore},
                                                 {PERF_EVENT_DX_TEXTURE_FREE, plainDevice},
                                                 {PERF_EVENT_DX_TEXTURE_FREE, targetAfter}}));
}

TEST_F(Dx9TexRecordF, DepthTexturesComeBackFirstAndLargestFirstAfterAReset) {
    // The three default-pool textures are made in the opposite order to the one expected after the
    // reset, so simply repeating the creation order would fail.
    Dx9Texture* colour = Make(512, 512, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* small = Make(256, 256, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    Dx9Texture* big = Make(2048, 2048, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    // Zero levels asks for the whole chain: 64, 32, 16, 8, 4, 2, 1 makes seven.
    Dx9Texture* managed = Make(64, 64, GR_FORMAT_DXT1, 0, 0);
    ASSERT_NE(nullptr, Dx9TextureGetInfo(big).device);
    EXPECT_EQ(POOL_DEFAULT, Dx9TextureGetInfo(colour).pool);
    EXPECT_EQ(POOL_MANAGED, Dx9TextureGetInfo(managed).pool);
    EXPECT_EQ(7u, Dx9TextureGetInfo(managed).levels);
    // The pointer is kept to show that the managed texture is the same object afterwards, not an
    // equal one made anew.
    ITexture* kept = Dx9TextureGetInfo(managed).device;
    // Cleared after the creations above, so the log holds only what the reset makes.
    RecordClearLog();
    Reset();
    const std::vector<std::string> made = RecordLines("CreateTexture(");
    ASSERT_EQ(3u, made.size());  // the managed one and the built-ins survive
    EXPECT_NE(std::string::npos, made[0].find("2048x2048x1")) << made[0];
    EXPECT_NE(std::string::npos, made[1].find("256x256x1")) << made[1];
    EXPECT_NE(std::string::npos, made[2].find("512x512x1")) << made[2];
    EXPECT_EQ(kept, Dx9TextureGetInfo(managed).device);
    EXPECT_NE(nullptr, Dx9TextureGetInfo(small).device);
    EXPECT_NE(nullptr, Dx9TextureGetInfo(colour).device);
}

TEST_F(Dx9TexRecordF, BindingTwiceInAFrameCountsOnceAndSamplersFollowTheDraw) {
    Dx9Texture* a = Make(64, 64, GR_FORMAT_ARGB_8888, 0);
    Dx9Texture* b = Make(32, 32, GR_FORMAT_ARGB_8888, 0);
    // The count runs per frame and other binds may already have added to it, so the test compares
    // with its value beforehand.
    const uint32_t before = m_context->frameTextureBytes;
    Dx9TexBind(a, 0);
    Dx9TexBind(a, 1);
    // Binding the same texture to a second sampler adds nothing: 64 x 64 x 4 = 16384 bytes are
    // counted once.
    EXPECT_EQ(before + 64u * 64 * 4, m_context->frameTextureBytes);
    RecordClearLog();
    Dx9Texture* const pixel[3] = {a, b, a};
    Dx9TexSetSamplers(m_context, pixel, 3, nullptr, 0);
    EXPECT_EQ(3u, RecordLines("SetTexture(").size());
    Dx9Texture* const fewer[2] = {a, nullptr};
    RecordClearLog();
    // The call gives the full set for a draw, so a sampler left over from the previous draw is
    // cleared, whether its entry is null (1) or past the count (2). Clearing runs from the highest
    // down, and sampler 0, which keeps its texture, causes no device call.
    Dx9TexSetSamplers(m_context, fewer, 2, nullptr, 0);
    // Samplers 2 and 1 are cleared; 0 stays.
    const std::vector<std::string> lines = RecordLines("SetTexture(");
    ASSERT_EQ(2u, lines.size());
    // A find result of 0 means the line starts with this text, so the sampler number is compared
    // and the rest of the call is not.
    EXPECT_EQ(0u, lines[0].find("SetTexture(2, ")) << lines[0];
    EXPECT_EQ(0u, lines[1].find("SetTexture(1, ")) << lines[1];
    RecordClearLog();
    Dx9TexBindSlot(m_context, false, 6, a);
    Dx9TexBindSlot(m_context, true, 0, nullptr);
    const std::vector<std::string> slots = RecordLines("SetTexture(");
    ASSERT_EQ(2u, slots.size());
    // Pixel slot 6 goes through the slot table to sampler 10. Vertex slot 0 lands on 260, which is
    // 257 plus a table offset of 3.
    EXPECT_EQ(0u, slots[0].find("SetTexture(10, "));
    EXPECT_EQ(0u, slots[1].find("SetTexture(260, "));
    // The front end's set-texture records reach the slots.
    GrCmdTexture cmd = {};
    cmd.type = GR_CMD_SET_VERTEX_TEXTURE;
    cmd.stage = 1;
    cmd.texture.Set(b);
    RecordClearLog();
    EXPECT_EQ(GR_RESULT_OK, Dx9CmdTexture(cmd));
    // Vertex stage 1 has offset 2 in the table, so it becomes sampler 257 + 2 = 259.
    EXPECT_EQ(0u, RecordLines("SetTexture(")[0].find("SetTexture(259, "));
    cmd.stage = 2;
    // Stage 2 is not a vertex slot the command accepts, and it answers with an error result
    // instead of reading past the table.
    EXPECT_EQ(GR_RESULT_INVALID, Dx9CmdTexture(cmd));
}

TEST_F(Dx9TexRecordF, ThreeDcKeepsLevelsDownToFourTexelsAndReportsItsPitch) {
    Dx9Texture* t = Make(64, 16, GR_FORMAT_3DC, 0, 7);
    // The shorter side decides: heights 16, 8 and 4 are kept, and a fourth level would be 2 high.
    // The request for seven levels is cut to three.
    EXPECT_EQ(3u, Dx9TextureGetInfo(t).levels);
    // 12 texels: 12 and 6 are kept, 3 is not.
    EXPECT_EQ(2u, Dx9TextureGetInfo(Make(48, 12, GR_FORMAT_3DC, 0, 7)).levels);
    LockedBox locked;
    uint32_t format;
    ASSERT_TRUE(Dx9TexLock(t, 0, 2, &locked, &format));
    // Level 2 is 16 texels wide, so a row is four blocks of 16 bytes, 64 in all. The pitch is for
    // a row of blocks, not of texels.
    EXPECT_EQ(16 * 4, locked.rowPitch);
    Dx9TexUnlock(t, 0, 2);
    // Level 3 was dropped at creation, so locking it fails; no unlock may follow a failed lock.
    EXPECT_FALSE(Dx9TexLock(t, 0, 3, &locked, &format));
    Dx9Texture* target = Make(64, 64, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    // A render target cannot be locked directly, which is why reading one goes through a staging
    // copy.
    EXPECT_FALSE(Dx9TexLock(target, 0, 0, &locked, &format));
}

// A read of a target fills one staging copy in system memory, kept until
// the next reset; a lost device or a target the device cannot read says so.
TEST_F(Dx9TexRecordF, TargetsAreReadThroughOneStagingCopyKeptUntilAReset) {
    Dx9Texture* target = Make(16, 8, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* depth = Make(16, 8, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    ISurface* level = nullptr;
    // With false the caller gets the target's own surface, together with a reference that it must
    // release.
    ASSERT_EQ(GR_RESULT_OK, Dx9TexGetSurface(target, false, &level));
    ASSERT_EQ(RESULT_OK, m_context->device->SetRenderTarget(0, level));
    // The clear gives the target a known colour, so that the read below can prove that the pixels
    // really came across.
    ASSERT_EQ(RESULT_OK, m_context->device->Clear(CLEAR_TARGET, 0xFF102030, 1.0f, 0));
    level->Release();
    RecordClearLog();
    // Two reads in a row separate what is made once, the staging texture, from what happens at
    // each read, the transfer.
    for (uint32_t i = 0; i < 2; ++i) {
        ISurface* staging = nullptr;
        ASSERT_EQ(GR_RESULT_OK, Dx9TexGetSurface(target, true, &staging));
        LockedRect locked;
        ASSERT_EQ(RESULT_OK, staging->LockRect(&locked, true));
        // The last of the 128 pixels is checked, so a copy that covers only part of the surface
        // fails.
        EXPECT_EQ(0xFF102030u, static_cast<const uint32_t*>(locked.bits)[16 * 8 - 1]);
        staging->UnlockRect();
        staging->Release();
    }
    const std::vector<std::string> made = RecordLines("CreateTexture(");
    ASSERT_EQ(1u, made.size());
    // The staging copy has the target's size and format, one level, no usage flags and pool 2,
    // which is system memory.
    EXPECT_NE(std::string::npos, made[0].find("16x8x1, 1 levels, 0x0, A8R8G8B8, 2")) << made[0];
    // The copy is filled again on each read; reusing the old contents would return stale pixels
    // once the target is drawn to again.
    EXPECT_EQ(2u, RecordLines("GetRenderTargetData(").size());

    ISurface* none = nullptr;
    EXPECT_EQ(GR_RESULT_INVALID, Dx9TexGetSurface(depth, true, &none));
    // On failure the output stays null, so there is nothing for the caller to release.
    EXPECT_EQ(nullptr, none);
    Reset();
    // The copy went with the target's texture, and comes back on demand.
    RecordClearLog();
    ISurface* again = nullptr;
    ASSERT_EQ(GR_RESULT_OK, Dx9TexGetSurface(target, true, &again));
    again->Release();
    EXPECT_EQ(1u, RecordLines("CreateTexture(").size());
    RecordLoseDevice();
    EXPECT_EQ(GR_RESULT_LOST, Dx9TexGetSurface(target, true, &none));
    EXPECT_EQ(nullptr, none);
}

// A multisampled target is a surface of its own, made again after a reset.
TEST_F(Dx9TexRecordF, MultisampledTargetsAreSurfacesOfTheirOwn) {
    RecordClearLog();
    Dx9Texture* target = Make(16, 8, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_MULTISAMPLE);
    Dx9TextureInfo info = Dx9TextureGetInfo(target);
    // A multisampled target has no device texture; its surface is held in a field of its own, and
    // code that looks only at device would take the record for empty.
    EXPECT_EQ(nullptr, info.device);
    ASSERT_NE(nullptr, info.multisampled);
    // The byte size counts one sample per pixel: 16 x 8 x 4 = 512.
    EXPECT_EQ(16u * 8 * 4, info.byteSize);
    ASSERT_EQ(1u, RecordLines("CreateRenderTarget(16, 8, A8R8G8B8, 0, 0)").size());
    ISurface* surface = nullptr;
    ASSERT_EQ(GR_RESULT_OK, Dx9TexGetSurface(target, false, &surface));
    // Dx9TexGetSurface hands out the very surface the record holds, not a resolved copy, and the
    // caller's reference is still released.
    EXPECT_EQ(info.multisampled, surface);
    surface->Release();
    // It is no texture to sample.
    RecordClearLog();
    Dx9TexBind(target, 0);
    EXPECT_TRUE(RecordLines("SetTexture(").empty());
    Reset();
    EXPECT_NE(nullptr, Dx9TextureGetInfo(target).multisampled);
    // The log was last cleared before the bind, so this one creation belongs to the reset.
    EXPECT_EQ(1u, RecordLines("CreateRenderTarget(").size());
}

// Volume levels fill slice by slice, converting; a missing slice is black.
TEST_F(Dx9TexRecordF, VolumeLevelsFillSliceBySlice) {
    // A 4 x 4 x 2 volume with two levels: the second is 2 x 2 x 1, so the depth halves along with
    // the sides.
    Dx9Texture* volume = Dx9TextureCreate(m_context, 4, 4, 2, 2, GR_FORMAT_ARGB_8888, DDI_TEXTURE_3D, 0, 51, -1);
    m_made.push_back(volume);
    ASSERT_EQ(2u, Dx9TextureGetInfo(volume).levels);
    std::vector<uint8_t> first(4 * 4 * 3), small(2 * 2 * 3);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i < small.size(); ++i)
        small[i] = 0x40;
    // One array of slice pointers per level, as long as that level is deep: two for level 0 and
    // one for level 1. The null entry is the missing slice.
    const uint8_t* level0[2] = {first.data(), nullptr};
    const uint8_t* level1[1] = {small.data()};
    const uint8_t* const* slices[2] = {level0, level1};
    ASSERT_TRUE(Dx9TexUploadVolume(volume, GR_FORMAT_RGB_888, slices));
    LockedBox locked;
    uint32_t format;
    ASSERT_TRUE(Dx9TexLock(volume, 0, 0, &locked, &format));
    const uint32_t* texels = static_cast<const uint32_t*>(locked.bits);
    // The source bytes 0, 1, 2 become 0xFF020100: the first byte is the lowest, blue, and alpha is
    // filled in as opaque. Texel 15 comes from bytes 45 to 47, hence 0xFF2F2E2D.
    EXPECT_EQ(0xFF020100u, texels[0]);
    EXPECT_EQ(0xFF2F2E2Du, texels[15]);
    // Slices are slicePitch bytes apart, divided by four to step in 32-bit texels. The missing
    // slice is opaque black, so its alpha is set as well.
    EXPECT_EQ(0xFF000000u, texels[locked.slicePitch / 4 + 5]);
    Dx9TexUnlock(volume, 0, 0);
    ASSERT_TRUE(Dx9TexLock(volume, 0, 1, &locked, &format));
    EXPECT_EQ(0xFF404040u, static_cast<const uint32_t*>(locked.bits)[3]);
    Dx9TexUnlock(volume, 0, 1);
    Dx9Texture* flat = Make(4, 4, GR_FORMAT_ARGB_8888, 0);
    // A flat texture is refused here, even with valid slices.
    EXPECT_FALSE(Dx9TexUploadVolume(flat, GR_FORMAT_RGB_888, slices));
}

// A region reaches its level and every smaller one, halved each time:
// converted where the sizes match, scaled where they do not.
TEST_F(Dx9TexRecordF, RegionUploadsFillTheRectangleOfEveryLevelFromTheFirst) {
    Dx9Texture* t = Dx9TextureCreate(m_context, 8, 8, 1, 2, GR_FORMAT_ARGB_8888, DDI_TEXTURE_2D, 0, 51, -1);
    m_made.push_back(t);
    ASSERT_EQ(2u, Dx9TextureGetInfo(t).levels);
    // A 6 x 4 image whose rectangle (1, 0)-(5, 4) is grey, the rest white.
    std::vector<uint8_t> image(6 * 4 * 3, 0xFF);
    // Only columns 1 to 4 are grey. White around them would show in the result if the upload read
    // outside its source rectangle or ignored its offset.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 1; x < 5; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                image[(y * 6 + x) * 3 + c] = 0x80;
    // Both rectangles are 4 x 4 on level 0, so texels are converted one to one. For level 1 the
    // destination becomes (1, 1)-(3, 3) and the source is scaled down to 2 x 2. The pitch is that
    // of the whole image, 6 x 3 = 18 bytes, not of the rectangle.
    ASSERT_TRUE(Dx9TexUploadRegion(t, 0, {2, 2, 6, 6}, GR_FORMAT_RGB_888, image.data(), 6 * 3, {1, 0, 5, 4}));
    LockedBox locked;
    uint32_t format;
    ASSERT_TRUE(Dx9TexLock(t, 0, 0, &locked, &format));
    // Captures the lock by reference, so the same helper reads level 1 after the second lock. The
    // row pitch is in bytes and is divided by four for 32-bit texels.
    const auto at = [&](uint32_t x, uint32_t y) {
        return static_cast<const uint32_t*>(locked.bits)[y * (locked.rowPitch / 4) + x];
    };
    EXPECT_EQ(0xFF808080u, at(2, 2));
    EXPECT_EQ(0xFF808080u, at(5, 5));
    // Right and bottom edges are exclusive: x = 5 is filled and x = 6 is not. Texels outside the
    // rectangle keep the zero they started with.
    EXPECT_EQ(0u, at(1, 2));
    EXPECT_EQ(0u, at(6, 5));
    Dx9TexUnlock(t, 0, 0);
    ASSERT_TRUE(Dx9TexLock(t, 0, 1, &locked, &format));
    EXPECT_EQ(0xFF808080u, at(1, 1));
    EXPECT_EQ(0xFF808080u, at(2, 2));
    EXPECT_EQ(0u, at(0, 0));
    EXPECT_EQ(0u, at(3, 3));
    Dx9TexUnlock(t, 0, 1);
    // Rectangles outside the level or empty are refused.
    EXPECT_FALSE(Dx9TexUploadRegion(t, 0, {4, 4, 10, 8}, GR_FORMAT_RGB_888, image.data(), 18, {0, 0, 6, 4}));
    // Left and right are both 2, so the rectangle is empty; that is refused and not taken as a
    // successful upload of nothing.
    EXPECT_FALSE(Dx9TexUploadRegion(t, 0, {2, 2, 2, 6}, GR_FORMAT_RGB_888, image.data(), 18, {0, 0, 6, 4}));
    // The texture has levels 0 and 1 only, so level 2 is out of range.
    EXPECT_FALSE(Dx9TexUploadRegion(t, 2, {0, 0, 1, 1}, GR_FORMAT_RGB_888, image.data(), 18, {0, 0, 1, 1}));
}

// The depth copy draws with the depth texture on sampler 0 into the float
// target, then gives the targets back; what does not fit is refused.
TEST_F(Dx9TexRecordF, TheDepthCopyDrawsIntoItsTargetAndGivesTheTargetsBack) {
    Dx9Texture* depth = Make(64, 32, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    Dx9Texture* floats = Make(64, 32, GR_FORMAT_R_32F, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* colour = Make(64, 32, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* small = Make(32, 32, GR_FORMAT_R_32F, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* target = Make(64, 32, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    // The rest of the test needs a real depth texture, not a substitute format, so this ends it
    // early if detection found none.
    ASSERT_EQ(GR_FORMAT_D24, Dx9TextureGetInfo(depth).format);
    GrCmdCopyDepth cmd = {};
    cmd.depthTexture.Set(depth);
    cmd.a = 2.0f;
    cmd.b = 3.0f;
    // Each of the two breaks one condition: the first has the right size but is no float format,
    // the second has the format but is half as wide as the depth texture.
    for (Dx9Texture* wrong : {colour, small}) {
        cmd.destination.Set(wrong);
        EXPECT_EQ(GR_RESULT_INVALID, Dx9CmdCopyDepth(cmd));
    }
    cmd.destination.Set(floats);
    // The depth target is a different texture from the one being copied, since a texture cannot
    // usefully be read and be the depth buffer at once.
    cmd.depthTarget.Set(target);
    RecordClearLog();
    ASSERT_EQ(GR_RESULT_OK, Dx9CmdCopyDepth(cmd));
    EXPECT_EQ(1u, RecordLines("DrawPrimitiveUP(").size());
    const std::vector<std::string> targets = RecordLines("SetRenderTarget(0, ");
    ASSERT_EQ(2u, targets.size());
    // The destination is set as a texture for the draw, and afterwards the back buffer, logged as
    // a surface, is put back.
    EXPECT_EQ("SetRenderTarget(0, texture)", targets[0]);
    EXPECT_EQ("SetRenderTarget(0, surface)", targets[1]);
    const std::vector<std::string> depths = RecordLines("SetDepthStencilSurface(");
    ASSERT_EQ(2u, depths.size());
    // No depth buffer is set during the draw. The depth target named by the command follows,
    // logged as a texture.
    EXPECT_EQ("SetDepthStencilSurface(none)", depths[0]);
    EXPECT_EQ("SetDepthStencilSurface(texture)", depths[1]);
    const float* constant = RecordPixelConstant(0);
    ASSERT_NE(nullptr, constant);
    // The first component is half a texel across the width, 0.5 / 64, which lines pixel centres up
    // with texel centres in Direct3D 9. The fourth is the command's b.
    EXPECT_FLOAT_NEAR(0.5f / 64, constant[0]);
    EXPECT_FLOAT_NEAR(3.0f, constant[3]);
    // A device known to be lost copies nothing.
    m_context->devLost = true;
    RecordClearLog();
    EXPECT_EQ(GR_RESULT_LOST, Dx9CmdCopyDepth(cmd));
    EXPECT_TRUE(RecordLines("DrawPrimitiveUP(").empty());
    // Put back so that TearDown frees the textures on a context that counts as working.
    m_context->devLost = false;
}

}  // namespace

// The frame memory a present adds to counter 53 counts surfaces by the bits
// of the device format table: a 32-bit display and back buffer count four
// bytes a pixel each, and a depth format the table does not list counts
// nothing.
TEST_F(Dx9TexRecordF, ThePresentCountsTheFrameSurfacesByTheFormatTable) {
    // The first present settles whatever start-up left to count, so the difference below covers
    // exactly one.
    GrPresent();
    const uint64_t before = GrPerfCounterGetTotal(53);
    GrPresent();
    const uint64_t added = GrPerfCounterGetTotal(53) - before;
    const uint64_t pixels = uint64_t{m_context->backBufferDesc.width} * m_context->backBufferDesc.height;
    // Without pixels the final comparison would hold as 0 = 0 and prove nothing. The next two
    // assertions pin the bit counts on which the factor of eight rests.
    ASSERT_NE(0u, pixels);
    ASSERT_EQ(32u, Dx9FormatBits(m_context->backBufferDesc.format));
    ASSERT_EQ(0u, Dx9FormatBits(m_context->depthFormat));
    // Four bytes for the display and four for the back buffer: a 300 x 200 buffer would add
    // 480000.
    EXPECT_EQ(pixels * 8, added);
}

// A frame that ends drawing into a depth texture, or with no depth buffer,
// gives the device its own depth surface back at the present.
TEST_F(Dx9TexRecordF, ThePresentGivesTheDeviceItsDepthSurfaceBack) {
    Dx9Texture* colour = Make(64, 32, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* depth = Make(64, 32, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    // The two ways a frame can end without the device's own depth surface: a depth texture in its
    // place, or none at all.
    for (const bool withTexture : {true, false}) {
        GrCmdTargets cmd = {};
        cmd.count = 1;
        cmd.texture[0].Set(colour);
        if (withTexture)
            cmd.depth.Set(depth);
        cmd.useDepthBuffer = withTexture ? 1u : 0u;
        ASSERT_EQ(GR_RESULT_OK, Dx9CmdSetTargets(cmd));
        std::vector<std::string> depths = RecordLines("SetDepthStencilSurface(");
        // The log still holds earlier calls on the first pass, so only its last line tells what
        // the command left set.
        ASSERT_FALSE(depths.empty());
        ASSERT_EQ(withTexture ? "SetDepthStencilSurface(texture)" : "SetDepthStencilSurface(none)", depths.back());
        RecordClearLog();
        GrPresent();
        depths = RecordLines("SetDepthStencilSurface(");
        ASSERT_FALSE(depths.empty()) << withTexture;
        // A surface, not a texture, in the last call after the present means that the back
        // buffer's own depth is in place again.
        EXPECT_EQ("SetDepthStencilSurface(surface)", depths.back()) << withTexture;
    }
}

// Level counts: 0 asks for the full chain (a volume's depth counts), a cube
// without mipmapped cubes gets one level, and a back-buffer-sized target
// takes its size from the metrics.
TEST_F(Dx9TexRecordF, LevelCountsAndBackBufferSizes) {
    // The longest dimension sets the full chain: 8 x 2 gives 8, 4, 2, 1, and 4 x 4 x 16 gives five
    // levels because of its depth. An explicit count that fits, such as three for an 8 x 8 cube,
    // is kept.
    const struct {
        uint32_t w, h, depth, levels, type, expected;
    } cases[] = {
        {1, 1, 1, 0, DDI_TEXTURE_2D, 1},
        {8, 2, 1, 0, DDI_TEXTURE_2D, 4},
        {4, 4, 16, 0, DDI_TEXTURE_3D, 5},
        {8, 8, 1, 3, DDI_TEXTURE_CUBE, 3},
    };
    for (const auto& c : cases) {
        Dx9Texture* t = Dx9TextureCreate(m_context, c.w, c.h, c.depth, c.levels, GR_FORMAT_ARGB_8888, c.type, 0, 51, -1);
        m_made.push_back(t);
        EXPECT_EQ(c.expected, Dx9TextureGetInfo(t).levels) << c.w << "x" << c.h << "x" << c.depth;
    }
    const uint32_t caps = m_context->desc.devCaps;
    ASSERT_TRUE(caps & GR_DEVCAP_CUBE_MIPMAP);
    // The level count is decided at creation, so the bit is only needed off while the two textures
    // are made. The flat one shows that the limit applies to cubes alone.
    m_context->desc.devCaps &= ~static_cast<uint32_t>(GR_DEVCAP_CUBE_MIPMAP);
    Dx9Texture* cube = Dx9TextureCreate(m_context, 8, 8, 1, 3, GR_FORMAT_ARGB_8888, DDI_TEXTURE_CUBE, 0, 51, -1);
    m_made.push_back(cube);
    Dx9Texture* flat = Make(8, 8, GR_FORMAT_ARGB_8888, 0, 3);
    // Restored before the checks, so that a failing one does not leave the context without the
    // capability.
    m_context->desc.devCaps = caps;
    EXPECT_EQ(1u, Dx9TextureGetInfo(cube).levels);
    EXPECT_EQ(3u, Dx9TextureGetInfo(flat).levels);

    const uint32_t width = GrGetMetric(GR_METRIC_WIDTH), height = GrGetMetric(GR_METRIC_HEIGHT);
    // If the two were equal, swapping width and height would go unnoticed.
    ASSERT_NE(width, height);
    for (const uint32_t kind : {DDI_TEXTURE_RENDER_TARGET, DDI_TEXTURE_DEPTH}) {
        // The 1 x 1 passed in is ignored because of the flag, for colour and depth textures alike.
        Dx9Texture* sized = Make(1, 1, kind == DDI_TEXTURE_DEPTH ? GR_FORMAT_D24 : GR_FORMAT_ARGB_8888,
                                 kind | DDI_TEXTURE_BACKBUFFER_SIZE);
        uint32_t w = 0, h = 0;
        Dx9TextureGetSize(sized, &w, &h);
        EXPECT_EQ(width, w) << kind;
        EXPECT_EQ(height, h) << kind;
    }
}

namespace {

// Colour targets drawn with a depth buffer: a depth texture must have the
// target's size; without one the back buffer's depth buffer must be at
// least as large. A refused target is not set and draws without depth.
TEST_F(Dx9TexRecordF, TargetsTooLargeForTheirDepthBufferAreRefused) {
    const uint32_t bw = m_context->backBufferDesc.width, bh = m_context->backBufferDesc.height;
    ASSERT_GT(bw, 1u);
    ASSERT_GT(bh, 1u);
    // One target fits the back buffer exactly, and two exceed it by one pixel in one direction
    // each, so both comparisons are tested at their limit.
    Dx9Texture* fits = Make(bw, bh, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* wide = Make(bw + 1, bh, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* tall = Make(bw, bh + 1, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* depth = Make(bw, bh, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    Dx9Texture* other = Make(64, 32, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    // One row taller than its target. It would pass an "at least as large" rule, so its refusal
    // shows that depth textures must match exactly.
    Dx9Texture* otherDepth = Make(64, 33, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    // Must equal the logged text, because the messages are counted by it below.
    const char* const smaller = "Render target dims must be less than depth buffer dims";
    const char* const match = "Depth texture dims must match render target dims";
    // With useDepth at 0 the size rule does not apply, so the wide target is accepted. A refused
    // case ends with no depth surface set.
    const struct {
        Dx9Texture* target;
        Dx9Texture* depth;
        uint32_t useDepth;
        uint32_t result;
        const char* message;
        const char* depthSet;
    } cases[] = {
        {fits, nullptr, 1, GR_RESULT_OK, nullptr, "SetDepthStencilSurface(surface)"},
        {wide, nullptr, 1, GR_RESULT_INVALID, smaller, "SetDepthStencilSurface(none)"},
        {tall, nullptr, 1, GR_RESULT_INVALID, smaller, "SetDepthStencilSurface(none)"},
        {wide, nullptr, 0, GR_RESULT_OK, nullptr, "SetDepthStencilSurface(none)"},
        {fits, depth, 1, GR_RESULT_OK, nullptr, "SetDepthStencilSurface(texture)"},
        {wide, depth, 1, GR_RESULT_INVALID, match, "SetDepthStencilSurface(none)"},
        {other, otherDepth, 1, GR_RESULT_INVALID, match, "SetDepthStencilSurface(none)"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        GrCmdTargets cmd = {};
        cmd.count = 1;
        cmd.texture[0].Set(c.target);
        cmd.depth.Set(c.depth);
        cmd.useDepthBuffer = c.useDepth;
        RecordClearLog();
        // A new log per case, so messages from earlier cases are not counted again.
        TestSupport::CLogLines log;
        EXPECT_EQ(c.result, Dx9CmdSetTargets(cmd)) << i;
        // Compares pointers, not text: the cases hold the same two pointers, and null matches
        // neither. Each case thus expects its own message once and the other one not at all.
        for (const char* message : {smaller, match})
            EXPECT_EQ(message == c.message ? 1u : 0u, log.Count(std::string_view(message), LOG_ERROR)) << i;
        EXPECT_EQ(c.result == GR_RESULT_OK ? 1u : 0u, RecordLines("SetRenderTarget(0, ").size()) << i;
        const std::vector<std::string> depths = RecordLines("SetDepthStencilSurface(");
        ASSERT_FALSE(depths.empty()) << i;
        EXPECT_EQ(c.depthSet, depths.back()) << i;
    }
    // An empty command goes back to the back buffer, so the device no longer draws into these
    // textures when TearDown frees them.
    GrCmdTargets back = {};
    EXPECT_EQ(GR_RESULT_OK, Dx9CmdSetTargets(back));
}

// A device known to be lost sets no target and keeps the current one.
TEST_F(Dx9TexRecordF, ALostDeviceSetsNoTargets) {
    Dx9Texture* colour = Make(16, 16, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    GrCmdTargets cmd = {};
    cmd.count = 1;
    cmd.texture[0].Set(colour);
    cmd.useDepthBuffer = 1;
    m_context->devLost = true;
    RecordClearLog();
    EXPECT_EQ(GR_RESULT_LOST, Dx9CmdSetTargets(cmd));
    EXPECT_TRUE(RecordLines("SetRenderTarget(").empty());
    EXPECT_TRUE(RecordLines("SetDepthStencilSurface(").empty());
    // Null stands for the back buffer, so the refused command has left the earlier state in place.
    EXPECT_EQ(nullptr, m_context->renderTarget);
    m_context->devLost = false;
    // The same command succeeds once the flag is cleared, so the refusal depended on the flag
    // alone.
    EXPECT_EQ(GR_RESULT_OK, Dx9CmdSetTargets(cmd));
    EXPECT_EQ(colour, m_context->renderTarget);
    GrCmdTargets back = {};
    EXPECT_EQ(GR_RESULT_OK, Dx9CmdSetTargets(back));
}

}  // namespace

namespace {

// Each form of a targets command in turn: colour targets, the back buffer
// (with a depth texture or the back buffer's depth), and the shadow-map form;
// targets past the first are let go by the next command.
TEST_F(Dx9TexRecordF, EachFormOfATargetsCommandSetsItsTargetsAndDepth) {
    ASSERT_TRUE(m_context->desc.devCaps & GR_DEVCAP_SHADOWMAP);
    Dx9Texture* a = Make(64, 32, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* b = Make(64, 32, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* c = Make(64, 32, GR_FORMAT_ARGB_8888, DDI_TEXTURE_RENDER_TARGET);
    Dx9Texture* depth = Make(64, 32, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    Dx9Texture* shadow = Make(128, 64, GR_FORMAT_D24, DDI_TEXTURE_DEPTH);
    // The steps run in order on one device, and each expects the calls needed to leave the
    // previous state. Step 1 clears targets 1 and 2 because step 0 set them. Step 4 has a depth
    // texture but useDepth 0, so depth is off. In step 5 the same texture is target and depth,
    // which selects the shadow-map form and uses depth even with useDepth 0.
    const struct {
        uint32_t count;
        Dx9Texture* targets[3];
        Dx9Texture* depth;
        uint32_t useDepth;
        uint32_t result;
        std::vector<std::string> setTargets;  // in order
        const char* depthSet;
        Dx9Texture* current;
        bool depthDisabled;
    } steps[] = {
        {3, {a, b, c}, nullptr, 1, GR_RESULT_OK,
         {"SetRenderTarget(0, texture)", "SetRenderTarget(1, texture)", "SetRenderTarget(2, texture)"},
         "SetDepthStencilSurface(surface)", a, false},
        {0, {}, depth, 0, GR_RESULT_OK,
         {"SetRenderTarget(1, none)", "SetRenderTarget(2, none)", "SetRenderTarget(0, surface)"},
         "SetDepthStencilSurface(texture)", nullptr, false},
        {1, {nullptr}, nullptr, 1, GR_RESULT_OK, {"SetRenderTarget(0, surface)"}, "SetDepthStencilSurface(surface)",
         nullptr, false},
        {3, {nullptr, nullptr, nullptr}, nullptr, 1, GR_RESULT_OK,
         {"SetRenderTarget(0, surface)", "SetRenderTarget(1, none)", "SetRenderTarget(2, none)"},
         "SetDepthStencilSurface(surface)", nullptr, false},
        {2, {a, b}, depth, 0, GR_RESULT_OK, {"SetRenderTarget(0, texture)", "SetRenderTarget(1, texture)"},
         "SetDepthStencilSurface(none)", a, true},
        {1, {shadow}, shadow, 0, GR_RESULT_OK, {"SetRenderTarget(1, none)", "SetRenderTarget(0, texture)"},
         "SetDepthStencilSurface(texture)", shadow, false},
        {1, {c}, nullptr, 1, GR_RESULT_OK, {"SetRenderTarget(0, texture)"}, "SetDepthStencilSurface(surface)", c,
         false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        // A present lets go of the device's surfaces: the command takes them again.
        GrPresent();
        GrCmdTargets cmd = {};
        cmd.count = s.count;
        // Null entries are passed on as they are: in first place they mean the back buffer, in
        // later places no target.
        for (uint32_t t = 0; t < s.count; ++t)
            cmd.texture[t].Set(s.targets[t]);
        cmd.depth.Set(s.depth);
        cmd.useDepthBuffer = s.useDepth;
        // Cleared after the present, whose own surface calls would otherwise mix with those of the
        // command.
        RecordClearLog();
        EXPECT_EQ(s.result, Dx9CmdSetTargets(cmd)) << i;
        // The whole list is compared, so an extra, missing or reordered target call fails the
        // step.
        EXPECT_EQ(s.setTargets, RecordLines("SetRenderTarget(")) << i;
        const std::vector<std::string> depths = RecordLines("SetDepthStencilSurface(");
        // Exactly one depth call per command: the depth surface goes straight to its final value,
        // without a step in between.
        ASSERT_EQ(1u, depths.size()) << i;
        EXPECT_EQ(s.depthSet, depths[0]) << i;
        EXPECT_EQ(static_cast<void*>(s.current), m_context->renderTarget) << i;
        EXPECT_EQ(s.depthDisabled, m_context->depthDisabled) << i;
    }
    // Leaves the back buffer set, so the last colour target is no longer in use when it is freed.
    GrCmdTargets back = {};
    EXPECT_EQ(GR_RESULT_OK, Dx9CmdSetTargets(back));
}

}  // namespace
