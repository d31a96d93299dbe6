// Shader data from material files: the bytes loaded as a material packfile
// (every chunk version converted), its shader chunk checked and turned into
// techniques and passes on a recording device, every pass applied for the
// keys with a meaning and the vertex shaders asked for.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmatTestSupport.h"
#include "Kits/Gfx/Rd9.h"

namespace {

// Loads the input as a material and drives the shader code through a device that draws nothing and
// checks what it is given. FuzzOne locks the shader chunk and leaves it in s_chunk, from where the
// context fetches it through Source. A limited number of passes is then applied for each of four
// keys, with a vertex shader asked for after each success. The chunk stays locked until the
// context is shut down.
class CNullDevice final : public IDxShaderDevice {
public:
    uint32_t CreatePixelShader(const uint32_t* tokens, uint32_t count) override { return Check(tokens, count, true); }
    uint32_t CreateVertexShader(const uint32_t* tokens, uint32_t count) override {
        return Check(tokens, count, false);
    }
    void ReleaseShader(uint32_t) override {}
    bool SetPixelShader(uint32_t) override { return true; }
    bool SetVertexShader(uint32_t) override { return true; }
    void SetRenderState(uint32_t state, uint32_t) override { FUZZ_CHECK(state < 256); }
    void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t) override {
        // Two ranges are valid: 0 to 15, and the four numbers from VERTEX_SAMPLER_0 on.
        FUZZ_CHECK((sampler < 16 || (sampler >= rd9::VERTEX_SAMPLER_0 && sampler < rd9::VERTEX_SAMPLER_0 + 4)) &&
                   state < 32);
    }
    void SetTextureStageState(uint32_t stage, uint32_t state, uint32_t) override {
        FUZZ_CHECK(stage < 8 && state < 32);
    }
    void SetVertexShaderConstantF(uint32_t, const float*, uint32_t) override {}
    void SetPixelShaderConstantF(uint32_t, const float*, uint32_t) override {}

private:
    // Nothing reaches the device that the check did not pass.
    uint32_t Check(const uint32_t* tokens, uint32_t count, bool pixel) {
        const char* reason = nullptr;
        FUZZ_CHECK(DxCheckTokens(tokens, count, pixel, &reason));
        // Handles count up from 1, so 0 is not handed out as a shader.
        return ++m_next;
    }
    uint32_t m_next = 0;
};

// Null when the material gives no such chunk. Source then returns null, and the calls in FuzzOne
// are made all the same.
const DxShaderFileData* s_chunk;
// The first argument is ignored: there is one material at a time, so any request gets its chunk.
const DxShaderFileData* Source(uint32_t, uint32_t* flags) {
    *flags = 0x8;
    return s_chunk;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    NPackFile::CPackFile* pack = AmatLoadFromMemory(static_cast<uint32_t>(size), data);
    if (!pack)
        return;
    s_chunk = static_cast<const DxShaderFileData*>(pack->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
    // The unlock belongs to a getter that returned data; after null there is nothing to unlock.
    if (AmatGetGrmt(pack))
        AmatUnlock(pack, AMAT_CHUNK_GRMT);
    if (const AmatToolParams* tool = AmatGetTool(pack)) {
        (void)tool;
        AmatUnlock(pack, AMAT_CHUNK_TOOL);
    }
    CNullDevice device;
    DxShaderContext context;
    context.device = &device;
    context.chunkSource = Source;
    // Taken from the lowest bit of the length, so both settings occur without using up an input
    // byte.
    context.forcedAnisotropy = size & 1;
    Dx9ShaderInit(&context);
    const uint64_t keys[] = {0x000000000002CC22ull, 0x00001779028991ECull, 0x00000001481311ECull, 0x1234ull};
    const uint32_t passes = Dx9ShaderGetPassCount(&context, 0);
    // Goes one past the last pass on purpose, so a bad pass number is tried too; with 0 passes,
    // pass 0 is still asked for. The limit of 8 bounds the work for a large count.
    for (uint32_t p = 0; p <= passes && p < 8; ++p)
        for (uint64_t key : keys) {
            DxPassOutputs out;
            uint32_t last = 0;
            // The key is passed in halves, low one first: 0x00001779028991EC goes in as 0x028991EC
            // and 0x00001779.
            if (Dx9ShaderApplyPass(&context, 0, p, static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), 0,
                                   &out, &last)) {
                FUZZ_CHECK(out.samplerCount <= DX_MAX_SAMPLERS && out.texGenCount <= DX_MAX_TEXGEN);
                uint32_t registers[DX_CONST_COUNT];
                Dx9ShaderSetVertexShader(&context, 0, static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32), 0,
                                         p, 1, 2, 1, 0, nullptr, nullptr, 0, registers, 0);
            }
        }
    Dx9ShaderGetCost(&context, 0);
    Dx9ShaderShutdown(&context);
    if (s_chunk)
        pack->UnlockChunk(AMAT_CHUNK_DX9S);
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    AmatTest::Material plain;
    seeds->push_back({"plain", AmatTest::Write(plain)});
    AmatTest::Material rich;
    rich.samplers = {{0, {0xC2, 3, 2, 1}}, {1, {0x0}}};
    rich.shaders.push_back({{DX_VS_3_0, 0x02000001, 0x800F0000, 0xA0E40000, DX_END_TOKEN},
                            {0 | 4u << 16, 8 | 1u << 16},
                            {DxConstTokenFromId(5), 0x12345678},
                            3});
    AmatTest::Effect e;
    e.samplers = {0, 1};
    e.vertexShader = 1;
    e.renderStates = {1u << 27, 0, 1};
    e.texGen = {1, 2, 3};
    // Copied after e is filled in, so it shares the samplers, states and texture generation and
    // differs in key and vertex shader.
    AmatTest::Effect fallback = e;
    fallback.key = 0x005DE40A268A40A4ull;
    fallback.vertexShader = 0xFFFFFFFFu;
    // The first technique has two passes, the first of them with both effects; the second
    // technique has a single pass with one effect.
    rich.techniques = {{"high", 0x300, 0x300, {{e, fallback}, {fallback}}}, {"low", 0x200, 0x200, {{e}}}};
    seeds->push_back({"rich", AmatTest::Write(rich)});
    seeds->push_back({"version0", AmatTest::WriteDx9sV0()});
}
