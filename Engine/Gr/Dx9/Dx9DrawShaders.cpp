/*
 * Adapts a shader context to the interface through which draw submission asks for shaders: calls
 * go on to the shader functions with the context the layer was made over, and a pass's results are
 * repacked into the form the draw reads. One layer is kept as the device's own, and installing
 * over a different context destroys the old layer first. A layer holds its context by bare pointer
 * without owning it, so it has to go before the context does.
 */
#include "Engine/Gr/Dx9/Dx9DrawShaders.h"

#include "Engine/Gr/Dx9/Dx9Shader.h"

#include <vector>

namespace {

// The shader layer of a device's shader context as draw submission asks it.
class CDx9DrawShaderLayer final : public IDx9DrawShaders {
public:
    explicit CDx9DrawShaderLayer(DxShaderContext* context) : m_context(context) {}

    uint32_t GetPassCount(uint32_t shader) override { return Dx9ShaderGetPassCount(m_context, shader); }
    uint32_t GetFormatNeeds(uint32_t) override { return 0; }
    bool ApplyPass(uint32_t shader, uint32_t pass, const uint32_t key[2], uint32_t drawFlags,
                   Dx9DrawPass* out) override {
        DxPassOutputs outputs;
        uint32_t last = 1;
        if (!Dx9ShaderApplyPass(m_context, shader, pass, key[0], key[1], drawFlags, &outputs, &last))
            return false;
        // The pixel constants as (token, register) pairs.
        m_tokens.clear();
        // A pass without a constant table gives zero pairs, as the list was just cleared.
        if (outputs.pixelConstants) {
            for (const auto& [id, word] : *outputs.pixelConstants) {
                m_tokens.push_back(id);
                // Only the low 16 bits go out as the register: a word of 0x00020005 gives register
                // 5.
                m_tokens.push_back(word & 0xFFFF);
            }
        }
        // Points into this layer's own list, so it holds only until the next ApplyPass rebuilds
        // that list.
        out->pixelTokens = m_tokens.data();
        out->pixelTokenCount = static_cast<uint32_t>(m_tokens.size() / 2);
        out->samplerLayers = outputs.samplerLayers;
        out->samplerCount = outputs.samplerCount;
        out->passFlags = outputs.effectFlags;
        out->last = last != 0;
        return true;
    }
    bool SetVertexShader(uint32_t shader, const uint32_t key[2], uint32_t drawFlags, uint32_t pass,
                         uint32_t vertexCode, uint32_t pointLights, uint32_t winds, const GrDevDrawRecord& draw,
                         uint32_t registers[DX9_DRAW_REGISTERS]) override {
        static_assert(DX9_DRAW_REGISTERS == DX_CONST_COUNT);
        return Dx9ShaderSetVertexShader(m_context, shader, key[0], key[1], drawFlags, pass, vertexCode, pointLights,
                                        winds, draw.constantCount, draw.constantIds.Get<const uint32_t>(),
                                        draw.constantValues.Get<const float[4]>(), draw.textureTransformCount,
                                        registers, 0);
    }

    void ShadersUnset() override { Dx9ShaderForgetBound(m_context); }

    const DxShaderContext* Context() const { return m_context; }

private:
    DxShaderContext* m_context;
    std::vector<uint32_t> m_tokens;
};

}  // namespace

IDx9DrawShaders* Dx9DrawShadersCreate(DxShaderContext* context) {
    return new CDx9DrawShaderLayer(context);
}

void Dx9DrawShadersDestroy(IDx9DrawShaders* shaders) {
    if (Dx9DrawGetShaders() == shaders)
        Dx9DrawSetShaders(nullptr);
    // The interface's destructor is protected, so the delete needs the concrete type; only layers
    // from Dx9DrawShadersCreate may be passed in.
    delete static_cast<CDx9DrawShaderLayer*>(shaders);
}

namespace {
// The layer a device installed (another, a test's, may be installed over it).
CDx9DrawShaderLayer* s_deviceLayer;
}  // namespace

void Dx9DrawShadersInstall(DxShaderContext* context) {
    // Forgetting the old layer nulls s_deviceLayer, which lets the block below make the new one.
    // For the same context neither block runs.
    if (s_deviceLayer && s_deviceLayer->Context() != context)
        Dx9DrawShadersForget(s_deviceLayer->Context());
    if (!s_deviceLayer) {
        s_deviceLayer = static_cast<CDx9DrawShaderLayer*>(Dx9DrawShadersCreate(context));
        Dx9DrawSetShaders(s_deviceLayer);
    }
}

void Dx9DrawShadersForget(const DxShaderContext* context) {
    if (s_deviceLayer && s_deviceLayer->Context() == context) {
        Dx9DrawShadersDestroy(s_deviceLayer);
        s_deviceLayer = nullptr;
    }
}
