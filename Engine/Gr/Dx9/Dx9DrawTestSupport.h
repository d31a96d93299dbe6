/*
 * Assembles a minimal vs_3_0 and ps_3_0 pair and hands it out through the IDx9DrawShaders
 * interface. Create has to succeed before ApplyPass or SetVertexShader is called, since both use
 * the device and shaders it stores; Release drops the two shader references at the end.
 */
#pragma once
// For tests that draw models on the OpenGL device: one pass whose vertex
// shader takes the world-view-projection at c0 to c3 and whose pixel
// shader writes every pixel red.

#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Kits/Gfx/Rd9Shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Dx9Test {

// EXPECT_TRUE is non-fatal: a failed assembly is recorded with the assembler's message and the
// caller still gets whatever tokens there are.
inline std::vector<uint32_t> Assemble(const char* text) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(rd9::ShaderAssemble(text, &tokens, &error)) << error;
    return tokens;
}

class CSolidShaders final : public IDx9DrawShaders {
public:
    void Create(rd9::IDevice* device) {
        const std::vector<uint32_t> vs = Assemble("vs_3_0\ndcl_position v0\ndcl_position o0\nm4x4 o0, v0, c0\n");
        const std::vector<uint32_t> ps = Assemble("ps_3_0\ndef c0, 1, 0, 0, 1\nmov oC0, c0\n");
        ASSERT_EQ(device->CreateVertexShader(vs.data(), static_cast<uint32_t>(vs.size()), &m_vs), rd9::RESULT_OK);
        ASSERT_EQ(device->CreatePixelShader(ps.data(), static_cast<uint32_t>(ps.size()), &m_ps), rd9::RESULT_OK);
        m_device = device;
    }
    void Release() {
        if (m_vs)
            m_vs->Release();
        if (m_ps)
            m_ps->Release();
        // Nulling both pointers makes a second Release do nothing.
        m_vs = nullptr;
        m_ps = nullptr;
    }
    uint32_t GetPassCount(uint32_t) override { return 1; }
    uint32_t GetFormatNeeds(uint32_t) override { return 0; }
    bool ApplyPass(uint32_t, uint32_t, const uint32_t*, uint32_t, Dx9DrawPass* out) override {
        // The single pass that GetPassCount reports is therefore also the last.
        out->last = true;
        return !rd9::Failed(m_device->SetPixelShader(m_ps));
    }
    bool SetVertexShader(uint32_t, const uint32_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                         const GrDevDrawRecord&, uint32_t registers[DX9_DRAW_REGISTERS]) override {
        // Low half 0, high half 4, giving 0x40000: four registers from c0, the ones m4x4 reads.
        registers[5] = 0 | 4u << 16;
        return !rd9::Failed(m_device->SetVertexShader(m_vs));
    }

private:
    rd9::IDevice* m_device = nullptr;
    rd9::IVertexShader* m_vs = nullptr;
    rd9::IPixelShader* m_ps = nullptr;
};

}  // namespace Dx9Test
