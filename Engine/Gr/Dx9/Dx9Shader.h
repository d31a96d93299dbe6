#pragma once
// Shaders of the Direct3D 9 device: the shader chunk of a material ("DX9S")
// turned into techniques, passes and effects that can be applied; the
// shader cache that shares shader codes and keeps every vertex shader used;
// and the caches of render, sampler and texture-stage states behind compact
// state blocks.
//
// Shader data comes from material files, so every chunk is checked before
// anything is created from it: a chunk that fails leaves its shader without
// passes (logged), and no shader code reaches the device unchecked.

#include "Core/Basics/Types.h"
#include "Engine/Gr/GrAmat.h"

#include <utility>
#include <vector>

//============================================================================
// The device the shaders talk to
//============================================================================

// Device shader objects are handles; 0 is none.
class IDxShaderDevice {
public:
    virtual uint32_t CreatePixelShader(const uint32_t* tokens, uint32_t count) = 0;
    virtual uint32_t CreateVertexShader(const uint32_t* tokens, uint32_t count) = 0;
    virtual void ReleaseShader(uint32_t shader) = 0;
    // False when the device refused.
    virtual bool SetPixelShader(uint32_t shader) = 0;
    virtual bool SetVertexShader(uint32_t shader) = 0;
    virtual void SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) = 0;
    virtual void SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;
    virtual void SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t registers) = 0;
    virtual void SetPixelShaderConstantF(uint32_t first, const float* values, uint32_t registers) = 0;

protected:
    virtual ~IDxShaderDevice() = default;
};

// The adapter over the device context's rendering device, made on first
// use and owned by the context; it holds its shaders and the device until
// the context's resources go.
struct Dx9Context;
IDxShaderDevice* Dx9ShaderDeviceGet(Dx9Context* context);
uint32_t Dx9ShaderDeviceLiveShaders(const Dx9Context* context);
// The shader layer of the context's device, started on first use (the
// cache with the generator, the state defaults and the built-in shaders)
// and shut down with the adapter; null without a device.
struct DxShaderContext;
DxShaderContext* Dx9ShaderContextGet(Dx9Context* context);
// Whether the running shader layer was started with other quality or
// filtering settings than the device's mode now has.
bool Dx9ShaderSettingsChanged(const Dx9Context* context);
void Dx9ShaderDeviceDestroy(Dx9Context* context);
// A released shader id: its binary goes, when the shader layer runs.
void Dx9ShaderDeviceReleaseShader(Dx9Context* context, uint32_t shaderId);

//============================================================================
// Constants
//============================================================================

constexpr uint32_t DX_CONST_COUNT = 62;
constexpr uint32_t DX_CONST_BONES = 61;
constexpr uint32_t DX_MAX_TEXGEN = 14;
constexpr uint32_t DX_MAX_SAMPLERS = 16;
constexpr uint32_t DX_MAX_LIGHT_COUNT_POINT = 8;
constexpr uint32_t DX_INVALID = 0xFFFFFFFFu;
constexpr uint32_t DX_VS_CONSTANTS = 61;
constexpr uint32_t DX_PS_CONSTANTS = 32;

// Cull modes.
constexpr uint32_t DX_CULL_NONE = 1;
constexpr uint32_t DX_CULL_CW = 2;
constexpr uint32_t DX_CULL_CCW = 3;

// Device state numbers the shaders use.
constexpr uint32_t DX_RS_ZENABLE = 7;
constexpr uint32_t DX_RS_ZWRITEENABLE = 14;
constexpr uint32_t DX_RS_SRCBLEND = 19;
constexpr uint32_t DX_RS_DESTBLEND = 20;
constexpr uint32_t DX_RS_CULLMODE = 22;
constexpr uint32_t DX_RS_ALPHABLENDENABLE = 27;
constexpr uint32_t DX_RS_LIGHTING = 137;
constexpr uint32_t DX_RS_COLORWRITEENABLE = 168;
constexpr uint32_t SHADER_RS_COUNT = 64;
constexpr uint32_t SHADER_SAMPLER_STATE_COUNT = 32;
constexpr uint32_t SHADER_TSS_COUNT = 32;
constexpr uint32_t DX_SAMPLERS = 16;
constexpr uint32_t DX_STAGES = 8;

// The effect keys with a meaning of their own (high:low).
constexpr uint64_t DX_EFFECT_KEY_DEFAULT = 0x000000000002CC22ull;

// The id of a constant name token: the built-in id when the token is one of
// the table, else the token itself.
uint32_t DxConstIdFromToken(uint32_t token);
// The token of a built-in id, 0 for an id not in the table.
uint32_t DxConstTokenFromId(uint32_t id);
// Registers of a register word (first | count << 16).
inline uint32_t DxConstRegisterCount(uint32_t word) {
    return word >> 16;
}

// (constant id, register word) pairs sorted by id.
using DxConstantMap = std::vector<std::pair<uint32_t, uint32_t>>;

//============================================================================
// Token streams
//============================================================================

constexpr uint32_t DX_PS_2_0 = 0xFFFF0200u;
constexpr uint32_t DX_PS_3_0 = 0xFFFF0300u;
constexpr uint32_t DX_VS_2_0 = 0xFFFE0200u;
constexpr uint32_t DX_VS_3_0 = 0xFFFE0300u;
constexpr uint32_t DX_END_TOKEN = 0x0000FFFFu;

// The structural check of a shader token stream from data: a shader-model
// 2 or 3 version token of the wanted kind, every instruction's length within
// the stream, comments within the stream and an end token as the last
// token. False with a reason.
bool DxCheckTokens(const uint32_t* tokens, uint32_t count, bool pixel, const char** reason);

//============================================================================
// The shader cache
//============================================================================

struct DxShaderData;
struct DxVertexShaderRecord;

// Builds a generated vertex shader into tokens and map; false when it
// cannot (the key asks for more than the generator has).
using DxVertexShaderGenerator = bool (*)(uint32_t key, uint32_t formatCode, uint32_t texGenCount,
                                         const uint32_t* texGen, uint32_t boneCount, uint32_t fileId, uint32_t version,
                                         std::vector<uint32_t>* tokens, DxConstantMap* map);

class CDxShaderCache {
public:
    explicit CDxShaderCache(IDxShaderDevice* device);
    ~CDxShaderCache();
    CDxShaderCache(const CDxShaderCache&) = delete;
    CDxShaderCache& operator=(const CDxShaderCache&) = delete;

    // The id of the shared data of a (checked) shader code, one reference added.
    uint32_t AddShaderData(const DxShaderCode& code);
    void ReleaseShaderData(uint32_t id);
    // The device pixel shader of a data id (0 when it could not be made) and
    // its constant map.
    uint32_t GetPixelShader(uint32_t id, const DxConstantMap** map);
    // The vertex shader of a data id, or a generated one for DX_INVALID.
    uint32_t GetVertexShader(const DxConstantMap** map, uint32_t vertexShaderId, uint32_t key, uint32_t formatCode,
                             uint32_t texGenCount, const uint32_t* texGen, uint32_t boneCount, uint32_t fileId,
                             uint32_t version);
    void SetGenerator(DxVertexShaderGenerator generator) { m_generator = generator; }
    // Live data ids (for tests).
    uint32_t GetDataCount() const;
    uint32_t GetRefCount(uint32_t id) const;

private:
    DxShaderData* Find(const DxShaderCode& code, bool pixel) const;

    IDxShaderDevice* m_device;
    DxVertexShaderGenerator m_generator = nullptr;
    std::vector<DxShaderData*> m_shaderData;
    std::vector<uint32_t> m_freeIds;
    std::vector<DxVertexShaderRecord*> m_records;
    std::vector<uint32_t> m_tokens;
};

// The device's vertex-shader generator (a DxVertexShaderGenerator): false,
// logged, for a key, format or texGen word it refuses (more inputs or
// outputs than the device links, a type without the space asked for, a
// vertex texture in vs_2_0, a billboard without its two centre sets), so
// that no shader is made for the draw.
bool Dx9GenerateVertexShader(uint32_t key, uint32_t formatCode, uint32_t texGenCount, const uint32_t* texGen,
                             uint32_t boneCount, uint32_t fileId, uint32_t version, std::vector<uint32_t>* tokens,
                             DxConstantMap* map);

// The constant map of a shader code; false (logged) when its tables do not
// agree or a count is outside 1..4 for a constant other than the bones.
bool DxBuildConstantMap(const uint32_t* registers, uint32_t registerCount, const uint32_t* tokens,
                        uint32_t tokenCount, DxConstantMap* map);
// The byte hash of a shader code (tokens, register words, constant tokens).
uint32_t DxShaderDataHash(const DxShaderCode& code);

//============================================================================
// The shader context of a device
//============================================================================

class CDxShaderBinary;

// The chunk of a shader id and its shader flags; null while there is none.
// The chunk stays valid while the shader lives.
using DxShaderChunkSource = const DxShaderFileData* (*)(uint32_t shaderId, uint32_t* shaderFlags);

// The device's built-in shaders (their text is under Data/Shaders).
enum EDxBuiltinShader : uint32_t {
    DX_BUILTIN_BLACK_PS,
    DX_BUILTIN_TRANSFORM_VS,
    DX_BUILTIN_COLOR_PS,
    DX_BUILTIN_TRANSFORM_COLOR_VS,
    DX_BUILTIN_DEPTH_PS,
    DX_BUILTIN_FULLSCREEN_VS,
    DX_BUILTIN_COUNT,
};

struct DxShaderContext {
    IDxShaderDevice* device = nullptr;
    // The depth-texture format of the device (rd9 format; 0: none): the
    // depth-copy shaders are made only for a depth texture to read.
    uint32_t depthTextureFormat = 0;
    uint32_t builtin[DX_BUILTIN_COUNT] = {};
    // The colour write mask the modes last sent (0xFFFFFFFF: none yet).
    uint32_t modeColorWrite = 0xFFFFFFFFu;
    uint32_t vsVersion = 0x300;
    uint32_t psVersion = 0x300;
    int32_t quality = -1;            // device metric 10; -1 unset
    bool forcedAnisotropy = false;   // device metric 14 equal to 1
    uint32_t boneCount = 0;
    uint32_t drawFlags2 = 0;
    uint32_t hazeKind = 0;
    uint32_t devCaps = 0;
    DxShaderChunkSource chunkSource = nullptr;
    CDxShaderCache* cache = nullptr;
    std::vector<CDxShaderBinary*> shaderArray;
    // State caches.
    uint32_t rsMask[2] = {0, 0};
    uint32_t rsValues[SHADER_RS_COUNT] = {};
    uint32_t samplerMask[DX_SAMPLERS] = {};
    uint32_t samplerValues[DX_SAMPLERS][SHADER_SAMPLER_STATE_COUNT] = {};
    uint32_t stageMask[DX_STAGES] = {};
    uint32_t stageValues[DX_STAGES][SHADER_TSS_COUNT] = {};
    // States without a default that a block dropped and the log has told
    // (render states, sampler states, stage states), each told once.
    uint64_t droppedTold[3] = {};
    uint32_t pixelShader = 0;
    uint32_t vertexShader = 0;
    uint32_t formatCode = 0;
    float vsConstants[DX_VS_CONSTANTS][4] = {};
    float psConstants[DX_PS_CONSTANTS][4] = {};
    // The registers' values last sent: the device context's caches when the
    // layer runs on one, so that draws writing registers past the layer keep
    // them true (and a layer started again leaves the device's registers as
    // the caches say); else vsConstants and psConstants.
    float (*vsCache)[4] = nullptr;
    float (*psCache)[4] = nullptr;
    float (*VsCache())[4] { return vsCache ? vsCache : vsConstants; }
    float (*PsCache())[4] { return psCache ? psCache : psConstants; }
};

// The outputs of a pass that was applied.
struct DxPassOutputs {
    const DxConstantMap* pixelConstants = nullptr;
    uint32_t samplerCount = 0;
    const uint32_t* samplerLayers = nullptr;
    uint32_t texGenCount = 0;
    const uint32_t* texGen = nullptr;
    uint32_t effectFlags = 0;
};

class CDxShaderBinary {
public:
    CDxShaderBinary(DxShaderContext* context, uint32_t shaderId);
    ~CDxShaderBinary();
    CDxShaderBinary(const CDxShaderBinary&) = delete;
    CDxShaderBinary& operator=(const CDxShaderBinary&) = delete;

    // 1 when the pass was applied; 0 when the pass is beyond the count or no
    // effect applies. flags 0x8000 forces no culling.
    uint32_t ApplyPass(uint32_t passIndex, uint32_t keyLow, uint32_t keyHigh, uint32_t flags, DxPassOutputs* out);
    uint32_t GetPassCount() const { return static_cast<uint32_t>(m_passes.size()); }
    uint32_t GetPixelCost() const { return m_cost; }
    // False when no effect of the pass applies to the key.
    bool GetPassVertexShader(uint32_t passIndex, uint32_t keyLow, uint32_t keyHigh, uint32_t* vertexShaderId,
                             uint32_t* vertexFlags, uint32_t* texGenCount, const uint32_t** texGen,
                             uint32_t* version);
    bool HasEffect(uint32_t keyLow, uint32_t keyHigh) const;
    bool IsValid() const { return m_technique != DX_INVALID; }
    uint32_t GetTechnique() const { return m_technique; }

    struct PassEffect {
        uint64_t key;
        uint32_t cull;
        uint32_t pixelShaderId;
        uint32_t vertexShaderId;
        uint32_t vertexFlags;
        std::vector<uint32_t> samplerLayers;
        std::vector<uint32_t> samplerProgram;
    };

private:
    bool Check(const DxShaderFileData* data) const;
    void BuildPassEffects(uint32_t shaderFlags);
    const DxEffect* FindEffect(const DxPass& pass, uint64_t key) const;
    const PassEffect* FindRunTime(uint32_t passIndex, uint64_t key, bool fallBackToDefault) const;
    void Forget();

    DxShaderContext* m_context;
    const DxShaderFileData* m_data = nullptr;
    uint32_t m_shaderId;
    uint32_t m_technique = DX_INVALID;
    uint32_t m_cost = 0;
    std::vector<std::vector<PassEffect>> m_passes;
};

// The sampler program of an effect's state blocks: the count n, n offsets,
// then per sampler its mask and values; forced anisotropy merges bits 6, 7
// and 10 with the values 3, 2 and 4.
void DxBuildSamplerProgram(const DxShaderFileData& data, const DxEffect& effect, bool forcedAnisotropy,
                           std::vector<uint32_t>* program);

//============================================================================
// Binding
//============================================================================

// Start-up: state defaults sent, the cache made, the built-in shaders made.
void Dx9ShaderInit(DxShaderContext* context);
// The four fixed device modes; each sends only what differs from the
// caches, and ends with no render state under block management.
// Depth copy: no depth test or write, the depth and full-screen shaders.
void Dx9ShaderSetDepthCopyMode(DxShaderContext* context);
// Vertex colours with depth (the transform in c0 to c3), lighting off.
void Dx9ShaderSetColorMode(DxShaderContext* context);
// Depth only: no colour writes, the black and transform shaders.
void Dx9ShaderSetDepthOnlyMode(DxShaderContext* context);
// The fixed-function path: no shaders, alpha blending, point sampling and
// stage 0 modulating its texture with the diffuse colour.
void Dx9ShaderSetFixedFunctionMode(DxShaderContext* context);
void Dx9ShaderShutdown(DxShaderContext* context);
// The device's pixel and vertex shaders were unset behind the caches: the
// next pass, vertex shader or mode sets its shaders again.
void Dx9ShaderForgetBound(DxShaderContext* context);
// The value a render state (0..63) of a block goes back to when the next
// block leaves it out; DX_RS_NO_DEFAULT for the states without one (depth
// test and writes and culling among them: the draw sets those), which a
// material's block must therefore not set.
constexpr uint32_t DX_RS_NO_DEFAULT = 0xFFFFFFFFu;
uint32_t Dx9RenderStateDefault(uint32_t state);
// The state blocks; false (logged) for a block whose count does not agree
// with its masks.
bool Dx9SetRenderStates(DxShaderContext* context, uint32_t count, const uint32_t* block);
bool Dx9SetSamplerStates(DxShaderContext* context, uint32_t sampler, uint32_t count, const uint32_t* block);
bool Dx9SetTextureStageStates(DxShaderContext* context, uint32_t stage, uint32_t count, const uint32_t* block);
// The shader object of an id, made on first use; one without passes stays
// (invalid) so that the draw is skipped rather than retried.
CDxShaderBinary* Dx9ShaderGetBinary(DxShaderContext* context, uint32_t shaderId);
// Forgets the binary made for a released shader id, so that the id's next
// material is read afresh.
void Dx9ShaderReleaseBinary(DxShaderContext* context, uint32_t shaderId);
uint32_t Dx9ShaderGetPassCount(DxShaderContext* context, uint32_t shaderId);
uint32_t Dx9ShaderGetCost(DxShaderContext* context, uint32_t shaderId);
// 0 for a shader that can be drawn, 7 for one that cannot.
uint32_t Dx9ShaderValidate(DxShaderContext* context, uint32_t shaderId);
uint32_t Dx9ShaderApplyPass(DxShaderContext* context, uint32_t shaderId, uint32_t passIndex, uint32_t keyLow,
                            uint32_t keyHigh, uint32_t flags, DxPassOutputs* out, uint32_t* isLastPass);
// The named constant's value: the draw's list, then the global table, else
// zero (logged).
void DxFindNamedConstant(uint32_t token, uint32_t namedCount, const uint32_t* namedTokens,
                         const float (*namedValues)[4], uint32_t fileId, float value[4]);
// Sets the vertex shader of a draw and fills the built-in register table
// (DX_CONST_COUNT words); false when the draw cannot be made (no shader).
bool Dx9ShaderSetVertexShader(DxShaderContext* context, uint32_t shaderId, uint32_t keyLow, uint32_t keyHigh,
                              uint32_t drawFlags, uint32_t passIndex, uint32_t formatCode, uint32_t pointLights,
                              uint32_t sphereBits, uint32_t namedCount, const uint32_t* namedTokens,
                              const float (*namedValues)[4], uint32_t texTransformCount, uint32_t* registers,
                              uint32_t fileId);
