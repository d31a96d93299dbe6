#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmatTestSupport.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemStats.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Kits/Gfx/Rd9Shader.h"
#include "Tests/Support/FloatNear.h"

#include <string>
#include <vector>

namespace {

std::vector<uint32_t> Assemble(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(rd9::ShaderAssemble(text, &tokens, &error)) << error;
    return tokens;
}

class Dx9ShaderDeviceF : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, s_dxContext);
        ASSERT_NE(nullptr, s_dxContext->device);
        // A fresh adapter: the device's own shader layer started with it.
        Dx9ShaderDeviceDestroy(s_dxContext);
        m_shaders = Dx9ShaderDeviceGet(s_dxContext);
        ASSERT_NE(nullptr, m_shaders);
        rd9::RecordClearLog();
    }
    void TearDown() override { Dx9ShaderDeviceDestroy(s_dxContext); }

    CGrTestDevice m_device;
    IDxShaderDevice* m_shaders = nullptr;
    const std::vector<uint32_t> m_vs = Assemble("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n");
    const std::vector<uint32_t> m_ps = Assemble("ps_3_0\nmov oC0, c0\n");
};

// Handles name the device's shaders by kind; a shader that goes while it is
// set is unset on the device first, and its handle is used again.
TEST_F(Dx9ShaderDeviceF, HandlesNameTheDevicesShadersByKind) {
    const uint32_t vs = m_shaders->CreateVertexShader(m_vs.data(), static_cast<uint32_t>(m_vs.size()));
    const uint32_t ps = m_shaders->CreatePixelShader(m_ps.data(), static_cast<uint32_t>(m_ps.size()));
    ASSERT_NE(0u, vs);
    ASSERT_NE(0u, ps);
    EXPECT_NE(vs, ps);
    EXPECT_EQ(Dx9ShaderDeviceGet(s_dxContext), m_shaders);
    EXPECT_FALSE(m_shaders->SetPixelShader(vs));
    EXPECT_FALSE(m_shaders->SetVertexShader(ps));
    EXPECT_FALSE(m_shaders->SetVertexShader(77));
    ASSERT_TRUE(m_shaders->SetVertexShader(vs));
    ASSERT_TRUE(m_shaders->SetPixelShader(ps));
    const uint32_t* tokens = nullptr;
    ASSERT_NE(nullptr, rd9::RecordVertexShader());
    ASSERT_EQ(m_vs.size(), rd9::RecordVertexShader()->GetTokens(&tokens));
    EXPECT_EQ(std::vector<uint32_t>(tokens, tokens + m_vs.size()), m_vs);

    m_shaders->ReleaseShader(vs);
    EXPECT_EQ(nullptr, rd9::RecordVertexShader());
    EXPECT_NE(nullptr, rd9::RecordPixelShader());
    EXPECT_FALSE(m_shaders->SetVertexShader(vs));
    EXPECT_EQ(1u, Dx9ShaderDeviceLiveShaders(s_dxContext));
    EXPECT_EQ(vs, m_shaders->CreateVertexShader(m_vs.data(), static_cast<uint32_t>(m_vs.size())));
    EXPECT_TRUE(m_shaders->SetPixelShader(0));
    EXPECT_EQ(nullptr, rd9::RecordPixelShader());
}

// The video-memory arena holds each shader the device made, by its tokens'
// bytes, until the shader is released or the shader layer goes; a refused
// shader is not counted.
TEST_F(Dx9ShaderDeviceF, TheVideoMemoryArenaCountsEachShaderWhileItLives) {
    Dx9ShaderDeviceDestroy(s_dxContext);
    const MemArenaStats none = MemArenaGetStats(MEM_ARENA_DIRECTX);
    m_shaders = Dx9ShaderDeviceGet(s_dxContext);
    ASSERT_NE(nullptr, m_shaders);
    // The built-in shaders of the layer are counted as it starts.
    ASSERT_NE(nullptr, Dx9ShaderContextGet(s_dxContext));
    const MemArenaStats base = MemArenaGetStats(MEM_ARENA_DIRECTX);
    EXPECT_GT(base.blocks, none.blocks);
    EXPECT_GT(base.bytes, none.bytes);
    auto held = [&](uint32_t blocks, uint64_t bytes) {
        const MemArenaStats now = MemArenaGetStats(MEM_ARENA_DIRECTX);
        EXPECT_EQ(base.blocks + blocks, now.blocks);
        EXPECT_EQ(base.bytes + bytes, now.bytes);
    };
    const uint32_t vs = m_shaders->CreateVertexShader(m_vs.data(), static_cast<uint32_t>(m_vs.size()));
    const uint32_t ps = m_shaders->CreatePixelShader(m_ps.data(), static_cast<uint32_t>(m_ps.size()));
    ASSERT_NE(0u, vs);
    ASSERT_NE(0u, ps);
    held(2, 4 * (m_vs.size() + m_ps.size()));
    m_shaders->ReleaseShader(vs);
    held(1, 4 * m_ps.size());
    rd9::RecordGetScript().failShaders = 1;
    EXPECT_EQ(0u, m_shaders->CreateVertexShader(m_vs.data(), static_cast<uint32_t>(m_vs.size())));
    held(1, 4 * m_ps.size());
    Dx9ShaderDeviceDestroy(s_dxContext);
    const MemArenaStats after = MemArenaGetStats(MEM_ARENA_DIRECTX);
    EXPECT_EQ(none.blocks, after.blocks);
    EXPECT_EQ(none.bytes, after.bytes);
}

// A shader the device refuses, or tokens of the wrong kind, give no handle.
TEST_F(Dx9ShaderDeviceF, RefusedShadersGiveNoHandle) {
    rd9::RecordGetScript().failShaders = 1;
    EXPECT_EQ(0u, m_shaders->CreateVertexShader(m_vs.data(), static_cast<uint32_t>(m_vs.size())));
    EXPECT_EQ(0u, m_shaders->CreatePixelShader(m_vs.data(), static_cast<uint32_t>(m_vs.size())));
    EXPECT_EQ(0u, Dx9ShaderDeviceLiveShaders(s_dxContext));
    EXPECT_NE(0u, m_shaders->CreateVertexShader(m_vs.data(), static_cast<uint32_t>(m_vs.size())));
}

// States keep the blocks' numbers, but for the two the device numbers its
// own way; numbers that name no state are dropped.
TEST_F(Dx9ShaderDeviceF, StatesReachTheDeviceUnderItsNumbers) {
    m_shaders->SetRenderState(rd9::RENDER_STATE_BLOCK_DITHERENABLE, 1);
    m_shaders->SetRenderState(rd9::RENDER_STATE_BLOCK_CLIPPLANEENABLE, 3);
    m_shaders->SetRenderState(1, 9);
    m_shaders->SetRenderState(rd9::RENDER_STATE_ALPHABLENDENABLE, 1);
    m_shaders->SetSamplerState(rd9::VERTEX_SAMPLER_0, rd9::SAMPLER_MINFILTER, rd9::TEXF_LINEAR);
    m_shaders->SetSamplerState(3, 31, 1);
    const float values[4] = {1, 2, 3, 4};
    m_shaders->SetPixelShaderConstantF(5, values, 1);
    const std::vector<std::string> states = rd9::RecordLines("SetRenderState(");
    const std::vector<std::string> expected = {"SetRenderState(0, 1)", "SetRenderState(1, 3)",
                                               "SetRenderState(27, 1)"};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(rd9::RecordLines("SetSamplerState(").size(), 1u);
    EXPECT_FLOAT_NEAR(rd9::RecordPixelConstant(5)[2], 3.0f);
}

}  // namespace

namespace {

// The context's shader layer starts once on its device with the built-in
// shaders and the generator, and goes with the adapter.
TEST_F(Dx9ShaderDeviceF, TheContextsShaderLayerStartsOnceWithItsBuiltIns) {
    DxShaderContext* shaders = Dx9ShaderContextGet(s_dxContext);
    ASSERT_NE(nullptr, shaders);
    EXPECT_EQ(shaders, Dx9ShaderContextGet(s_dxContext));
    // Draws and the layer keep one cache of the vertex registers.
    EXPECT_EQ(&shaders->VsCache()[0][0], &s_dxContext->vsConstants[0][0]);
    EXPECT_NE(0u, shaders->builtin[DX_BUILTIN_TRANSFORM_COLOR_VS]);
    EXPECT_GE(Dx9ShaderDeviceLiveShaders(s_dxContext), 4u);
    const uint32_t texGen[1] = {25u | 1u << 8};
    const DxConstantMap* map = nullptr;
    EXPECT_NE(0u, shaders->cache->GetVertexShader(&map, DX_INVALID, 0, 0x42, 1, texGen, 0, 0, 0x300));
    Dx9ShaderSetColorMode(shaders);
    ASSERT_NE(nullptr, rd9::RecordPixelShader());
    Dx9ShaderDeviceDestroy(s_dxContext);
    EXPECT_EQ(nullptr, rd9::RecordPixelShader());
}

}  // namespace

// One material's shader chunk, served as shader id 1 in place of the
// materials' own.
namespace {

NPackFile::CPackFile* s_servedPack;
const DxShaderFileData* s_servedData;

const DxShaderFileData* ServedChunk(uint32_t shaderId, uint32_t* flags) {
    *flags = 0;
    return shaderId == 1 ? s_servedData : nullptr;
}

bool Serve(AmatTest::Material& m) {
    const std::vector<uint8_t> bytes = AmatTest::Write(m);
    s_servedPack = bytes.empty() ? nullptr : AmatLoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data());
    if (!s_servedPack)
        return false;
    s_servedData =
        static_cast<const DxShaderFileData*>(s_servedPack->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
    return s_servedData != nullptr;
}

// The device's shader layer, reading its chunks from the served one.
DxShaderContext* ServingShaders() {
    DxShaderContext* shaders = Dx9ShaderContextGet(s_dxContext);
    if (shaders)
        shaders->chunkSource = ServedChunk;
    return shaders;
}

void StopServing(DxShaderChunkSource source) {
    if (DxShaderContext* shaders = Dx9ShaderContextGet(s_dxContext)) {
        for (uint32_t id : {1u, 2u})
            Dx9ShaderReleaseBinary(shaders, id);
        shaders->chunkSource = source;
    }
    if (s_servedPack) {
        s_servedPack->UnlockChunk(AMAT_CHUNK_DX9S);
        s_servedPack->Release();
    }
    s_servedPack = nullptr;
    s_servedData = nullptr;
}

uint32_t RunShaderCommand(uint32_t shaderId) {
    GrCmdWord cmd;
    cmd.size = sizeof(cmd);
    cmd.type = GR_CMD_SHADER;
    cmd.value = shaderId;
    uint32_t size = 0;
    const uint32_t result = Dx9ExecuteCommand(&cmd, sizeof(cmd), &size);
    EXPECT_EQ(size, sizeof(cmd));
    return result;
}

}  // namespace

// The shader command answers whether a shader is usable on the device.
TEST_F(Dx9ShaderDeviceF, TheShaderCommandAnswersWhetherAShaderIsUsable) {
    AmatTest::Material m;
    m.shaders.push_back({{DX_VS_3_0, 0x0000FFFFu}, {}, {}, 0});
    m.techniques[0].passes[0][0].vertexShader = 1;
    ASSERT_TRUE(Serve(m));
    const DxShaderChunkSource source = Dx9ShaderContextGet(s_dxContext)->chunkSource;
    ASSERT_NE(nullptr, ServingShaders());

    EXPECT_EQ(RunShaderCommand(1), GR_RESULT_OK);
    {
        CGrLogCapture log;
        EXPECT_EQ(RunShaderCommand(2), GR_RESULT_INVALID);
    }
    s_dxContext->devLost = true;
    EXPECT_EQ(RunShaderCommand(1), GR_RESULT_LOST);
    s_dxContext->devLost = false;
    StopServing(source);
}

// The driver interface's shader command answers the shader's pixel cost.
TEST_F(Dx9ShaderDeviceF, TheDriversShaderCommandGivesThePixelCost) {
    AmatTest::Material m;
    m.shaders[0].cost = 12;
    ASSERT_TRUE(Serve(m));
    const DxShaderChunkSource source = Dx9ShaderContextGet(s_dxContext)->chunkSource;
    ASSERT_NE(nullptr, ServingShaders());
    IGrDdi* ddi = Dx9GetDdi();
    ASSERT_NE(nullptr, ddi);
    EXPECT_EQ(ddi->ShaderCommand(1), 12u);
    {
        CGrLogCapture log;
        EXPECT_EQ(ddi->ShaderCommand(2), 0u);  // no chunk: no cost
    }
    StopServing(source);
}

// The shader quality setting chooses the technique and forced filtering
// reaches the sampler programs: shaders already made start again.
TEST_F(Dx9ShaderDeviceF, TheShaderSettingsOfTheModeReachTheShadersAlreadyMade) {
    AmatTest::Material m;
    AmatTest::Technique medium, low;
    medium.name = "m";
    low.name = "l";
    m.techniques.push_back(medium);
    m.techniques.push_back(low);
    ASSERT_TRUE(Serve(m));
    const DxShaderChunkSource source = Dx9ShaderContextGet(s_dxContext)->chunkSource;

    const struct {
        uint32_t quality;
        uint32_t technique;
    } qualities[] = {{3, 0}, {1, 2}, {2, 1}, {0, 2}, {3, 0}};
    for (const auto& c : qualities) {
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY, c.quality);
        ASSERT_EQ(GrFlushState(), 1);
        DxShaderContext* shaders = ServingShaders();
        ASSERT_NE(nullptr, shaders);
        EXPECT_EQ(Dx9ShaderGetBinary(shaders, 1)->GetTechnique(), c.technique) << c.quality;
    }
    // Draws keep a shader layer through each start; a setting set again as
    // it is keeps the shaders made.
    EXPECT_NE(nullptr, Dx9DrawGetShaders());
    const CDxShaderBinary* made = Dx9ShaderGetBinary(ServingShaders(), 1);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY, 3);
    ASSERT_EQ(GrFlushState(), 1);
    EXPECT_EQ(Dx9ShaderGetBinary(ServingShaders(), 1), made);
    const struct {
        uint32_t value;
        bool forced;
    } filterings[] = {{1, true}, {2, false}, {1, true}, {0, false}};
    for (const auto& c : filterings) {
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_FORCED_FILTERING, c.value);
        ASSERT_EQ(GrFlushState(), 1);
        EXPECT_NE(nullptr, Dx9DrawGetShaders()) << c.value;
        EXPECT_EQ(Dx9ShaderContextGet(s_dxContext)->forcedAnisotropy, c.forced) << c.value;
    }
    StopServing(source);
}

// A new quality starts the shader layer again, and the new layer starts the
// device's pixel registers afresh: a draw's constant sent again as it was
// sent before reaches the device, in both register files.
TEST_F(Dx9ShaderDeviceF, ConstantsSentAgainReachTheDeviceAfterTheShadersStartAgain) {
    ASSERT_NE(nullptr, Dx9ShaderContextGet(s_dxContext));
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY, 3);
    ASSERT_EQ(GrFlushState(), 1);
    const float value[4] = {0.25f, 0.5f, 0.75f, 2.0f};
    Dx9SetPsConstant(s_dxContext, 4, value);
    Dx9SetVsConstant(s_dxContext, 9, value);
    for (const uint32_t quality : {1u, 3u}) {
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY, quality);
        ASSERT_EQ(GrFlushState(), 1);
        ASSERT_EQ(static_cast<int32_t>(quality), Dx9ShaderContextGet(s_dxContext)->quality);
        Dx9SetPsConstant(s_dxContext, 4, value);
        Dx9SetVsConstant(s_dxContext, 9, value);
        const float* pixel = rd9::RecordPixelConstant(4);
        const float* vertex = rd9::RecordVertexConstant(9);
        ASSERT_NE(nullptr, pixel);
        ASSERT_NE(nullptr, vertex);
        for (uint32_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_NEAR(pixel[i], value[i]) << "quality " << quality << ", component " << i;
            EXPECT_FLOAT_NEAR(vertex[i], value[i]) << "quality " << quality << ", component " << i;
        }
    }
}

// Without a context, or before the first application of the metrics made
// the device, the shader command has no device to ask.
TEST(Dx9ShaderCommand, WithoutADeviceThereIsNoShaderToAsk) {
    CGrTestDevice setup(false);
    ASSERT_EQ(nullptr, s_dxContext);
    EXPECT_EQ(RunShaderCommand(1), GR_RESULT_NO_DEVICE);
    CIGrDevice* device = GrDeviceCreate(0, 0);
    ASSERT_NE(nullptr, device);
    ASSERT_NE(nullptr, s_dxContext);
    ASSERT_EQ(nullptr, s_dxContext->device);
    EXPECT_EQ(RunShaderCommand(1), GR_RESULT_NO_DEVICE);
    device->Release();
}
