// The shader layer's device over the rendering device: shader handles for
// the device's shader objects, and the state and constant calls passed on
// with the state blocks' numbering mapped where the device numbers a state
// its own way.

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9DrawShaders.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMaterial.h"

#include <vector>

namespace {

constexpr uint32_t DX9_SHADER_MEMORY_CATEGORY = 50;

}  // namespace

class CDx9ShaderDevice final : public IDxShaderDevice {
public:
    explicit CDx9ShaderDevice(rd9::IDevice* device) : m_device(device) { m_device->AddRef(); }
    ~CDx9ShaderDevice() override {
        // The shader layer lets its shaders go before the device does.
        if (m_shaders.device)
            Dx9ShaderShutdown(&m_shaders);
        m_device->SetVertexShader(nullptr);
        m_device->SetPixelShader(nullptr);
        for (Slot& slot : m_slots)
            if (slot.shader) {
                Dx9UntrackVideoMemory(slot.trackKey);
                slot.shader->Release();
            }
        m_device->Release();
    }
    CDx9ShaderDevice(const CDx9ShaderDevice&) = delete;
    CDx9ShaderDevice& operator=(const CDx9ShaderDevice&) = delete;

    uint32_t CreatePixelShader(const uint32_t* tokens, uint32_t count) override {
        return Make<rd9::IPixelShader>(&rd9::IDevice::CreatePixelShader, tokens, count, true);
    }
    uint32_t CreateVertexShader(const uint32_t* tokens, uint32_t count) override {
        return Make<rd9::IVertexShader>(&rd9::IDevice::CreateVertexShader, tokens, count, false);
    }
    void ReleaseShader(uint32_t handle) override {
        Slot* slot = Find(handle);
        if (!slot)
            return;
        // A shader that is set stays valid on the device until it is unset.
        if (slot->pixel && m_pixel == handle) {
            m_device->SetPixelShader(nullptr);
            m_pixel = 0;
        }
        if (!slot->pixel && m_vertex == handle) {
            m_device->SetVertexShader(nullptr);
            m_vertex = 0;
        }
        Dx9UntrackVideoMemory(slot->trackKey);
        slot->shader->Release();
        slot->shader = nullptr;
        slot->trackKey = nullptr;
        m_free.push_back(handle - 1);
    }
    bool SetPixelShader(uint32_t handle) override {
        Slot* slot = handle ? Find(handle) : nullptr;
        if (handle && (!slot || !slot->pixel))
            return false;
        if (rd9::Failed(m_device->SetPixelShader(slot ? static_cast<rd9::IPixelShader*>(slot->shader) : nullptr)))
            return false;
        m_pixel = handle;
        return true;
    }
    bool SetVertexShader(uint32_t handle) override {
        Slot* slot = handle ? Find(handle) : nullptr;
        if (handle && (!slot || slot->pixel))
            return false;
        if (rd9::Failed(m_device->SetVertexShader(slot ? static_cast<rd9::IVertexShader*>(slot->shader) : nullptr)))
            return false;
        m_vertex = handle;
        return true;
    }
    void SetRenderState(uint32_t state, uint32_t value) override {
        // The blocks' numbers; below 7 none is a state, and the device
        // numbers dither and clip-plane enable its own way.
        if (state == rd9::RENDER_STATE_BLOCK_DITHERENABLE)
            state = rd9::RENDER_STATE_DITHER_ENABLE;
        else if (state == rd9::RENDER_STATE_BLOCK_CLIPPLANEENABLE)
            state = rd9::RENDER_STATE_CLIP_PLANE_ENABLE;
        else if (state < rd9::RENDER_STATE_ZENABLE)
            return;
        m_device->SetRenderState(state, value);
    }
    void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) override {
        if (state < rd9::SAMPLER_STATE_COUNT)
            m_device->SetSamplerState(sampler, state, value);
    }
    void SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override {
        if (stage < rd9::TEXTURE_STAGES && state < rd9::TSS_COUNT)
            m_device->SetTextureStageState(stage, state, value);
    }
    void SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t registers) override {
        m_device->SetVertexShaderConstantF(first, values, registers);
    }
    void SetPixelShaderConstantF(uint32_t first, const float* values, uint32_t registers) override {
        m_device->SetPixelShaderConstantF(first, values, registers);
    }

    rd9::IDevice* Device() const { return m_device; }
    DxShaderContext m_shaders;
    uint32_t LiveShaders() const { return static_cast<uint32_t>(m_slots.size() - m_free.size()); }

private:
    template <typename I>
    uint32_t Make(rd9::Result (rd9::IDevice::*create)(const uint32_t*, uint32_t, I**), const uint32_t* tokens,
                  uint32_t count, bool pixel) {
        I* shader = nullptr;
        const rd9::Result result = (m_device->*create)(tokens, count, &shader);
        if (rd9::Failed(result) || !shader) {
            LogPrintf(LOG_ERROR, "Dx9: %s shader of %u tokens not made (0x%x)", pixel ? "pixel" : "vertex", count,
                      static_cast<uint32_t>(result));
            return 0;
        }
        // The video-memory arena counts a shader by its tokens.
        return Add(shader, pixel, Dx9TrackVideoMemory(count * 4, DX9_SHADER_MEMORY_CATEGORY, __FILE__, __LINE__));
    }
    struct Slot {
        rd9::IShader* shader;
        bool pixel;
        void* trackKey;
    };
    uint32_t Add(rd9::IShader* shader, bool pixel, void* trackKey) {
        if (!m_free.empty()) {
            const uint32_t index = m_free.back();
            m_free.pop_back();
            m_slots[index] = {shader, pixel, trackKey};
            return index + 1;
        }
        m_slots.push_back({shader, pixel, trackKey});
        return static_cast<uint32_t>(m_slots.size());
    }
    Slot* Find(uint32_t handle) {
        if (!handle || handle > m_slots.size() || !m_slots[handle - 1].shader)
            return nullptr;
        return &m_slots[handle - 1];
    }

    rd9::IDevice* m_device;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    uint32_t m_pixel = 0;
    uint32_t m_vertex = 0;
};

IDxShaderDevice* Dx9ShaderDeviceGet(Dx9Context* context) {
    if (!context->device)
        return nullptr;
    // A new device (after its creation failed and was retried) gets a new adapter.
    if (context->shaderDevice && context->shaderDevice->Device() != context->device)
        Dx9ShaderDeviceDestroy(context);
    if (!context->shaderDevice)
        context->shaderDevice = new CDx9ShaderDevice(context->device);
    return context->shaderDevice;
}

void Dx9ShaderDeviceReleaseShader(Dx9Context* context, uint32_t shaderId) {
    if (context && context->shaderDevice && context->shaderDevice->m_shaders.device)
        Dx9ShaderReleaseBinary(&context->shaderDevice->m_shaders, shaderId);
}

namespace {

// The chunk of a material's shader for the binary made for its id. The
// binary points into the material's data, so the id is marked live: its
// release then reaches the device and the binary goes with the material,
// before the id can name another shader.
const DxShaderFileData* MaterialChunk(uint32_t shaderId, uint32_t* shaderFlags) {
    GrIdMarkLive(DDI_ID_SHADER, shaderId);
    return GrShaderGetDx9Chunk(shaderId, shaderFlags);
}

// The shader settings of the device's mode: the quality tier (-1 unset)
// and forced anisotropic filtering.
int32_t QualitySetting(const Dx9Context* context) {
    uint32_t value = 0;
    return GrGetModeMetricIfPresent(context->devMode, GR_METRIC_SHADER_QUALITY, &value) ? static_cast<int32_t>(value)
                                                                                          : -1;
}

bool ForcedFilteringSetting(const Dx9Context* context) {
    uint32_t value = 0;
    return GrGetModeMetricIfPresent(context->devMode, GR_METRIC_FORCED_FILTERING, &value) && value == 1;
}

}  // namespace

DxShaderContext* Dx9ShaderContextGet(Dx9Context* context) {
    IDxShaderDevice* device = Dx9ShaderDeviceGet(context);
    if (!device)
        return nullptr;
    DxShaderContext* shaders = &context->shaderDevice->m_shaders;
    if (shaders->device)
        return shaders;
    shaders->device = device;
    static_assert(DX_VS_CONSTANTS == DX9_VS_CONSTANTS);
    static_assert(DX_PS_CONSTANTS == DX9_PS_CONSTANTS);
    shaders->vsCache = context->vsConstants;
    shaders->psCache = context->psConstants;
    shaders->vsVersion = context->desc.devCaps & GR_DEVCAP_VS_3_0 ? 0x300 : 0x200;
    shaders->psVersion = context->desc.devCaps & GR_DEVCAP_PS_3_0 ? 0x300 : 0x200;
    shaders->boneCount = context->boneLimit;
    shaders->devCaps = context->desc.devCaps;
    Dx9TexFormats formats = {};
    if (Dx9TexDetectFormats(context, context->backBufferFormat, context->depthFormat, &formats))
        shaders->depthTextureFormat = formats.depthTexture;
    shaders->chunkSource = MaterialChunk;
    shaders->quality = QualitySetting(context);
    shaders->forcedAnisotropy = ForcedFilteringSetting(context);
    shaders->cache = new CDxShaderCache(device);
    shaders->cache->SetGenerator(Dx9GenerateVertexShader);
    Dx9ShaderInit(shaders);
    return shaders;
}

bool Dx9ShaderSettingsChanged(const Dx9Context* context) {
    if (!context->shaderDevice || !context->shaderDevice->m_shaders.device)
        return false;
    const DxShaderContext& shaders = context->shaderDevice->m_shaders;
    return shaders.quality != QualitySetting(context) || shaders.forcedAnisotropy != ForcedFilteringSetting(context);
}

uint32_t Dx9ShaderDeviceLiveShaders(const Dx9Context* context) {
    return context->shaderDevice ? context->shaderDevice->LiveShaders() : 0;
}

void Dx9ShaderDeviceDestroy(Dx9Context* context) {
    // Draw submission keeps no view of a shader layer that is going.
    if (context->shaderDevice)
        Dx9DrawShadersForget(&context->shaderDevice->m_shaders);
    delete context->shaderDevice;
    context->shaderDevice = nullptr;
}
