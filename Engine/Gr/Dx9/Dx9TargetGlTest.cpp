/*
 * Exercises render-target textures on a real GL context: clears, draws, copies and read-backs are
 * issued and the resulting pixels compared with exact or near values. The fixture swaps the GL
 * back end and its texture device in for one test and puts the earlier state back afterwards. Test
 * bodies mostly go through the queued front-end calls, but some talk to the device or to GL
 * directly, and those first flush so that the queued target changes and clears have taken effect.
 * Results come back either from the bound target, or from a texture's staging copy through
 * ReadRecord, which needs no bound target.
 */
#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"

#include <cstdlib>
#include <cstring>
#include <epoxy/gl.h>
#include <vector>

namespace {

// Runs during static initialisation, before any test can open a video driver. The final 0 keeps a
// value already set in the environment, so a run can still choose another driver.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

constexpr uint32_t W = 800;
constexpr uint32_t H = 600;

// Render-target textures through the front end, the device context and the
// GL device.
class Dx9TargetGlTest : public testing::Test {
protected:
    // The back end and texture device are chosen before the device is created, since creation
    // depends on them. The previous texture device is saved first so that TearDown can restore it.
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        Dx9BindSetBackend(rd9::BACKEND_GL);
        Dx9BindResetForTest();
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        m_device = GrDeviceCreate(0, 0);
        ASSERT_NE(m_device, nullptr) << "no OpenGL 3.3 through SDL's video driver";
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, W);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, H);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, 0);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y, 0);
        GrSetMode(GR_MODE_WINDOWED);
        ASSERT_EQ(GrFlushState(), 1);
    }
    void TearDown() override {
        // Null when SetUp failed to create the device. The release comes before the swap back,
        // while the GL back end is still the selected one.
        if (m_device)
            m_device->Release();
        GrTexSetDevice(m_texDevice);
        Dx9BindSetBackend(rd9::BACKEND_RECORD);
        Dx9BindResetForTest();
    }
    // Gives null both when the texture has no device record and when the record holds no device
    // texture, as with a multisampled target.
    static rd9::ITexture* DeviceTexture(const CIGrTexture* texture) {
        const void* record = GrTextureGetDeviceTexture(texture);
        return record ? Dx9TextureGetInfo(static_cast<const Dx9Texture*>(record)).device : nullptr;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the device
    // made between them.
    CGrTestDevice m_setup{false};
    CIGrDevice* m_device = nullptr;
    IGrTexDevice* m_texDevice = nullptr;
};

// Clears into a colour target read back from it, and the target then
// samples the right way up in a draw to the back buffer.
TEST_F(Dx9TargetGlTest, AColourTargetTakesClearsReadsBackAndSamples) {
    CIGrTexture* target = GrTex2dCreateColorTarget({64, 32}, true);
    ASSERT_NE(target, nullptr);
    rd9::ITexture* device = DeviceTexture(target);
    ASSERT_NE(device, nullptr);
    GrSetRenderTarget(target, 0);
    GrClear(GR_CLEAR_COLOR, 0xFF00FF00);
    // The viewport's y runs upwards while the rows read back run downwards. On a 64x32 target this
    // rectangle covers columns 32 to 63 and rows 16 to 31 of the result.
    GrSetViewport({0.5f, 0.0f, 1.0f, 0.5f});  // the bottom right quarter
    GrClear(GR_CLEAR_COLOR, 0xFFFF0000);
    GrSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
    std::vector<uint32_t> texels(64 * 32);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 64, 32, texels.data()), 1);
    // The samples sit on both sides of the quarter's edges: row 15 is the last green row in column
    // 63, row 16 the first red one in column 32, and column 31 stays green down to row 31.
    EXPECT_EQ(texels[0], 0xFF00FF00u);
    EXPECT_EQ(texels[15 * 64 + 63], 0xFF00FF00u);
    EXPECT_EQ(texels[16 * 64 + 32], 0xFFFF0000u);
    EXPECT_EQ(texels[31 * 64 + 63], 0xFFFF0000u);
    EXPECT_EQ(texels[31 * 64 + 31], 0xFF00FF00u);

    // Back on the back buffer, which kept its own pixels.
    GrSetRenderTarget(nullptr, 1);
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF000000);
    // The draw below bypasses the front end, so the switch to the back buffer and its clear must
    // reach the device first.
    GrFlush();
    rd9::IDevice* gl = s_dxContext->device;
    struct Vertex {
        float x, y, z, rhw;
        uint32_t argb;
        float u, v;
    };
    // Direct3D 9 puts pixel centres at whole coordinates, so the quad is moved by half a pixel to
    // line its edges up with the pixel edges: x runs from -0.5 to 799.5, covering pixels 0 to 799.
    const float r = W - 0.5f, b = H - 0.5f;
    const Vertex quad[] = {
        {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
        {r, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
        {r, b, 0, 1, 0xFFFFFFFF, 1, 1},
        {-0.5f, b, 0, 1, 0xFFFFFFFF, 0, 1},
    };
    ASSERT_EQ(gl->SetVertexShader(nullptr), rd9::RESULT_OK);
    ASSERT_EQ(gl->SetPixelShader(nullptr), rd9::RESULT_OK);
    ASSERT_EQ(gl->SetTexture(0, device), rd9::RESULT_OK);
    // Point sampling keeps the two colours unmixed where they meet, so a pixel is exactly one or
    // the other.
    gl->SetSamplerState(0, rd9::SAMPLER_MINFILTER, rd9::TEXF_POINT);
    gl->SetSamplerState(0, rd9::SAMPLER_MAGFILTER, rd9::TEXF_POINT);
    gl->SetSamplerState(0, rd9::SAMPLER_MIPFILTER, rd9::TEXF_NONE);
    // Passes the first argument, by default the texture, through unchanged, so the vertex colour
    // plays no part.
    gl->SetTextureStageState(0, rd9::TSS_COLOROP, rd9::TOP_SELECTARG1);
    gl->SetTextureStageState(0, rd9::TSS_ALPHAOP, rd9::TOP_SELECTARG1);
    gl->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE);
    gl->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0);
    // The flags must describe Vertex in order: four position floats, one packed colour and one
    // pair of texture coordinates, 28 bytes in all.
    ASSERT_EQ(gl->SetFVF(rd9::FVF_XYZRHW | rd9::FVF_DIFFUSE | (1u << rd9::FVF_TEX_SHIFT)), rd9::RESULT_OK);
    ASSERT_EQ(gl->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Vertex)), rd9::RESULT_OK);
    // These states were set behind the context's back. The texture is unbound before its release,
    // and the context drops what it remembers about sampler 0 so that it does not trust stale
    // state.
    gl->SetTexture(0, nullptr);
    Dx9TexForgetSampler(s_dxContext, 0);
    std::vector<uint32_t> pixels(W * H);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, pixels.data()), 1);
    // The alpha byte is forced to 255 because only the colour matters on the back buffer. Pixel
    // (10, 10) maps to texel 10 * 64 / 800 = 0 in row 0, which is green.
    EXPECT_EQ(pixels[10 * W + 10] | 0xFF000000u, 0xFF00FF00u);
    // Pixel (790, 590) maps to texel (63, 31) in the red quarter. An upside-down image would show
    // green here.
    EXPECT_EQ(pixels[(H - 10) * W + W - 10] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(pixels[(H - 10) * W + 10] | 0xFF000000u, 0xFF00FF00u);
    target->Release();
}

// The shadow-map form draws depth only into the depth texture, with a
// null-format colour target of its size; a colour target with a depth
// texture of another size is refused and leaves no depth.
TEST_F(Dx9TargetGlTest, DepthTargetsTakeTheDepthOfTheirDraws) {
    ASSERT_TRUE(GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_SHADOWMAP);
    CIGrTexture* depth = GrTex2dCreateDepth(GR_FORMAT_D24, {128, 64}, 46);
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(DeviceTexture(depth), nullptr);
    const CIGrTexture* targets[1] = {depth};
    // Passing the depth texture both as the only colour target and as the depth target selects the
    // depth-only form.
    GrSetRenderTargets(1, targets, depth);
    GrClear(GR_CLEAR_DEPTH, 0);
    GrFlush();
    // Starts at -1 so that GL_NONE, which is 0, can only come from the query.
    GLint colour = -1, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &colour);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_EQ(colour, GL_NONE);
    ASSERT_NE(name, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 128);
    EXPECT_EQ(viewport[3], 64);
    std::vector<uint32_t> words(128 * 64);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
    // Each word packs depth in the top 24 bits and stencil in the low 8, hence the shift by 8
    // below. 0xFFFFFF is a depth of 1.0.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, words.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(words[0] >> 8, 0xFFFFFFu);
    EXPECT_EQ(words.back() >> 8, 0xFFFFFFu);

    // 64x64 against the depth texture's 128x64, so the pair cannot be used together.
    CIGrTexture* colourTarget = GrTex2dCreateColorTarget({64, 64}, false);
    const CIGrTexture* mismatched[1] = {colourTarget};
    GrSetRenderTargets(1, mismatched, depth);
    GrFlush();
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    // The name was non-zero after the first query, so 0 shows that the depth texture was detached.
    EXPECT_EQ(name, 0);
    GrSetRenderTarget(nullptr, 1);
    GrFlush();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(W));
    EXPECT_EQ(viewport[3], static_cast<GLint>(H));
    colourTarget->Release();
    depth->Release();
}

}  // namespace

namespace {

// A copy needs the same size at both ends; the back buffer stands for none.
TEST_F(Dx9TargetGlTest, CopiesRunBetweenTargetsOfOneSize) {
    CIGrTexture* target = GrTex2dCreateColorTarget({W, H}, true);
    CIGrTexture* small = GrTex2dCreateColorTarget({64, 32}, true);
    ASSERT_TRUE(target && small);
    GrClear(GR_CLEAR_COLOR, 0xFF000000);
    GrPresent();
    GrSetRenderTarget(target, 0);
    GrClear(GR_CLEAR_COLOR, 0xFF00FF00);
    GrSetRenderTarget(nullptr, 1);
    // The source comes first and the destination second; null is the back buffer. That was cleared
    // to black, so green can only come from the copy.
    EXPECT_EQ(GrCopySurface(target, nullptr), 1);
    std::vector<uint32_t> pixels(W * H);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, pixels.data()), 1);
    EXPECT_EQ(pixels[0] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(pixels[W * H - 1] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_NE(GrCopySurface(small, nullptr), 1);
    small->Release();
    target->Release();
}

}  // namespace

namespace {

// A record's level 0 read through its staging copy, as 32-bit words.
std::vector<uint32_t> ReadRecord(const CIGrTexture* texture, uint32_t width, uint32_t height) {
    Dx9Texture* record = static_cast<Dx9Texture*>(const_cast<void*>(GrTextureGetDeviceTexture(texture)));
    rd9::ISurface* staging = nullptr;
    std::vector<uint32_t> words;
    // EXPECT is used because a fatal assertion cannot appear in a function that returns a value.
    // Without a staging surface the result is empty.
    EXPECT_EQ(Dx9TexGetSurface(record, true, &staging), GR_RESULT_OK);
    if (!staging)
        return words;
    rd9::LockedRect locked;
    EXPECT_EQ(staging->LockRect(&locked, true), rd9::RESULT_OK);
    // Rows are stepped by the pitch in bytes, which may be larger than width * 4.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            words.push_back(
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch)[x]);
    staging->UnlockRect();
    staging->Release();
    return words;
}

// Reinterprets the bits instead of converting the number: 0x3E800000 becomes 0.25.
float AsFloat(uint32_t word) {
    float f;
    memcpy(&f, &word, 4);
    return f;
}

// The depth copy draws a depth texture's depth into a float target of its
// size; other sizes or formats are refused and leave the target alone.
TEST_F(Dx9TargetGlTest, DepthCopiesIntoAFloatTargetOfItsSize) {
    ASSERT_TRUE(GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_DEPTH_TEXTURE);
    CIGrTexture* depth = GrTex2dCreateDepth(GR_FORMAT_D24, {64, 32}, 46);
    CIGrTexture* colour = GrTex2dCreateColorTarget({64, 32}, true);
    CIGrTexture* floats = GrTex2dCreateTarget({64, 32}, 46, GR_FORMAT_R_32F, 0, 0);
    CIGrTexture* small = GrTex2dCreateTarget({32, 32}, 46, GR_FORMAT_R_32F, 0, 0);
    ASSERT_TRUE(depth && colour && floats && small);
    ASSERT_NE(DeviceTexture(floats), nullptr);
    const CIGrTexture* targets[1] = {colour};
    GrSetRenderTargets(1, targets, depth);
    GrClear(GR_CLEAR_COLOR, 0xFF000000);
    GrFlush();
    // Cleared on the device directly to get a chosen depth of 0.25, after the flush has bound the
    // depth texture.
    ASSERT_EQ(s_dxContext->device->Clear(rd9::CLEAR_ZBUFFER, 0, 0.25f, 0), rd9::RESULT_OK);
    GrSetRenderTarget(floats, 0);
    // 0x80 is 128 / 255, about 0.502, a mark that differs from the 0.25 a copy would write.
    GrClear(GR_CLEAR_COLOR, 0xFF808080);
    GrSetRenderTarget(nullptr, 1);

    const float params[2] = {1.0f, 0.0f};
    // Three refusals in turn: a target of another size, a target that is not a float format, and a
    // source that is not a depth texture. The mark in the float target must survive them.
    EXPECT_NE(GrCopyDepth(nullptr, depth, small, params), 1);
    EXPECT_NE(GrCopyDepth(nullptr, depth, colour, params), 1);
    EXPECT_NE(GrCopyDepth(nullptr, colour, floats, params), 1);
    std::vector<uint32_t> words = ReadRecord(floats, 64, 32);
    ASSERT_EQ(words.size(), 64u * 32u);
    EXPECT_NEAR(AsFloat(words[0]), 0.5f, 0.01f);

    // Confirms the source really holds 0.25 before the copy, so a wrong result below points to the
    // copy itself.
    EXPECT_NEAR((ReadRecord(depth, 64, 32)[0] >> 8) / double(0xFFFFFF), 0.25, 1e-3);
    ASSERT_EQ(GrCopyDepth(nullptr, depth, floats, params), 1);
    words = ReadRecord(floats, 64, 32);
    ASSERT_EQ(words.size(), 64u * 32u);
    // The first texel, the last one and one in the middle rows, so a draw that covers only part of
    // the target fails.
    for (const uint32_t at : {0u, 31u * 64u + 63u, 16u * 64u + 7u})
        EXPECT_NEAR(AsFloat(words[at]), 0.25f, 1e-3) << at;
    // The back buffer is the target again, at its own viewport.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], static_cast<GLint>(W));
    GrClear(GR_CLEAR_COLOR, 0xFF00FF00);
    std::vector<uint32_t> pixels(W * H);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, pixels.data()), 1);
    EXPECT_EQ(pixels[W * H / 2] | 0xFF000000u, 0xFF00FF00u);
    small->Release();
    floats->Release();
    colour->Release();
    depth->Release();
}

// Two colour targets take one clear; a multisampled target is drawn into
// and resolved by a copy into a texture.
TEST_F(Dx9TargetGlTest, SeveralTargetsAndMultisampledTargets) {
    CIGrTexture* a = GrTex2dCreateColorTarget({64, 32}, true);
    CIGrTexture* b = GrTex2dCreateColorTarget({64, 32}, true);
    ASSERT_TRUE(a && b);
    const CIGrTexture* targets[2] = {a, b};
    GrSetRenderTargets(2, targets, nullptr);
    GrClear(GR_CLEAR_COLOR, 0xFF336699);
    GrSetRenderTarget(nullptr, 1);
    EXPECT_EQ(ReadRecord(a, 64, 32)[5], 0xFF336699u);
    EXPECT_EQ(ReadRecord(b, 64, 32)[5], 0xFF336699u);
    // One target of another size afterwards draws alone.
    CIGrTexture* other = GrTex2dCreateColorTarget({32, 32}, true);
    // Sent straight to the command handler, two targets and then one. The second slot has to be
    // emptied, or the 64x32 texture would stay bound beside the 32x32 one.
    GrCmdTargets two = {};
    two.count = 2;
    two.texture[0].Set(GrTextureGetDeviceTexture(a));
    two.texture[1].Set(GrTextureGetDeviceTexture(b));
    EXPECT_EQ(Dx9CmdSetTargets(two), GR_RESULT_OK);
    GrCmdTargets one = {};
    one.count = 1;
    one.texture[0].Set(GrTextureGetDeviceTexture(other));
    EXPECT_EQ(Dx9CmdSetTargets(one), GR_RESULT_OK);
    GrSetRenderTarget(other, 0);
    GrClear(GR_CLEAR_COLOR, 0xFF00FF00);
    GrSetRenderTarget(nullptr, 1);
    EXPECT_EQ(ReadRecord(other, 32, 32)[32 * 32 - 1], 0xFF00FF00u);
    // Still the first clear's colour, so the later green clear did not reach the old second
    // target.
    EXPECT_EQ(ReadRecord(b, 64, 32)[5], 0xFF336699u);
    other->Release();

    CIGrTexture* ms = GrTex2dCreateTarget({64, 32}, 46, GR_FORMAT_ARGB_8888, 0, 1);
    ASSERT_NE(ms, nullptr);
    const Dx9Texture* record = static_cast<const Dx9Texture*>(GrTextureGetDeviceTexture(ms));
    ASSERT_NE(record, nullptr);
    // A multisampled record has no texture to sample, only its multisampled surface, so its pixels
    // reach a texture by way of a copy.
    EXPECT_EQ(Dx9TextureGetInfo(record).device, nullptr);
    ASSERT_NE(Dx9TextureGetInfo(record).multisampled, nullptr);
    GrSetRenderTarget(ms, 0);
    GrClear(GR_CLEAR_COLOR, 0xFFFF0000);
    std::vector<uint32_t> texels(64 * 32);
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 64, 32, texels.data()), 1);
    EXPECT_EQ(texels[40], 0xFFFF0000u);
    GrSetRenderTarget(nullptr, 1);
    // The destination still holds 0xFF336699 from the first clear, so red proves that the resolve
    // wrote it.
    ASSERT_EQ(GrCopySurface(ms, a), 1);
    EXPECT_EQ(ReadRecord(a, 64, 32)[40], 0xFFFF0000u);
    ms->Release();
    b->Release();
    a->Release();
}

// Device textures read back into main memory: a cleared colour target
// through its staging copy, every level of a managed texture by its locks.
TEST_F(Dx9TargetGlTest, DeviceTexturesReadBackIntoMainMemory) {
    CIGrTexture* target = GrTex2dCreateColorTarget({16, 8}, true);
    CIGrTexture* cpu = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {16, 8}, 1, GR_TEXTURE_CPU_ONLY, 46);
    ASSERT_TRUE(target && cpu);
    GrSetRenderTarget(target, 0);
    GrClear(GR_CLEAR_COLOR, 0xFF2040C0);
    GrSetRenderTarget(nullptr, 1);
    GrTex2dCopyToCpu(cpu, target, 0);
    uint32_t texel = 0;
    // The last texel of the 16x8 image, at byte (7 * 16 + 15) * 4 = 508 of 512.
    memcpy(&texel, GrTex2dGetBits(cpu)[0] + (7 * 16 + 15) * 4, 4);
    EXPECT_EQ(texel, 0xFF2040C0u);

    // Four levels take 8x8 down to 1x1. They are filled with 0x10, 0x20, 0x30 and 0x40, so levels
    // that get swapped or skipped show up.
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, {8, 8}, 4, 39);
    for (uint32_t level = 0; level < 4; ++level)
        memset(bits[level], static_cast<int>(0x10 * (level + 1)), ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, {8, 8}, level));
    // Ownership of the bits passes to the texture, so the test does not free them.
    CIGrTexture* managed = GrTextureCreate(bits, GR_FORMAT_ARGB_8888,
                                           {{8, 8}, 4, GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_TRANSFER_OWNERSHIP});
    CIGrTexture* levels = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {8, 8}, 4, GR_TEXTURE_CPU_ONLY, 46);
    ASSERT_TRUE(managed && levels);
    GrTex2dCopyToCpu(levels, managed, 0);
    for (uint32_t level = 0; level < 4; ++level)
        EXPECT_EQ(GrTex2dGetBits(levels)[level][0], 0x10 * (level + 1)) << level;
    levels->Release();
    managed->Release();
    cpu->Release();
    target->Release();
}

}  // namespace
