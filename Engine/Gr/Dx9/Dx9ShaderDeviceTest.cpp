#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrTestDevice.h"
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
