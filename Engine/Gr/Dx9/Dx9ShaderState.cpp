/*
 * Keeps the render, sampler, texture-stage and shader state of a Direct3D 9 device in step with a
 * copy held in DxShaderContext, so that many values already set are not sent again. State blocks
 * go through ApplyBlock, and the built-in modes write to the same render-state copy. Dx9ShaderInit
 * has to come first: it sends the defaults, fills the copy and creates the shader cache. For a
 * draw, Dx9ShaderSetVertexShader takes a material binary from Dx9ShaderGetBinary, builds a
 * generator key from the draw flags, binds the cached shader and reports where its constants live.
 */
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Kits/Gfx/Rd9.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/GrDevice.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Marks a state that has no value to go back to. It shares the type of real values, so no table
// below may use it as a default.
constexpr uint32_t NODEF = DX_RS_NO_DEFAULT;

// A state goes back to these values when a block stops naming it, and Dx9ShaderInit sends the same
// table, so device and copy agree before the first block. Adding a case here also makes
// Dx9ShaderInit send that state.
uint32_t RenderDefault(uint32_t state) {
    switch (state) {
        case 8: return 3;    // FILLMODE
        case 15: return 0;   // ALPHATESTENABLE
        case 19: return 2;   // SRCBLEND
        case 20: return 1;   // DESTBLEND
        case 24: return 0;   // ALPHAREF
        case 25: return 8;   // ALPHAFUNC
        case 27: return 0;   // ALPHABLENDENABLE
        case 34: return 0;   // FOGCOLOR
        case 55: return 1;   // STENCILPASS
        case 56: return 8;   // STENCILFUNC
        default: return NODEF;
    }
}

// In Direct3D 9 terms a sampler falls back to wrapped addressing, point sampling and no mip
// filter.
uint32_t SamplerDefault(uint32_t state) {
    switch (state) {
        case 1: return 1;   // ADDRESSU
        case 2: return 1;   // ADDRESSV
        case 5: return 1;   // MAGFILTER
        case 6: return 1;   // MINFILTER
        case 7: return 0;   // MIPFILTER
        case 8: return 0;   // MIPMAPLODBIAS
        case 10: return 1;  // MAXANISOTROPY
        default: return NODEF;
    }
}

// The defaults depend on the stage: stage 0 modulates colour and selects the texture's alpha,
// later stages are disabled (operation 1), and each stage reads the coordinate set of its own
// number.
uint32_t StageDefault(uint32_t stage, uint32_t state) {
    const bool first = stage == 0;
    switch (state) {
        case 1: return first ? 4 : 1;  // COLOROP
        case 2: return 2;              // COLORARG1
        case 3: return 1;              // COLORARG2
        case 4: return first ? 2 : 1;  // ALPHAOP
        case 5: return 2;              // ALPHAARG1
        case 6: return 1;              // ALPHAARG2
        case 7:
        case 8:
        case 9:
        case 10: return 0;      // BUMPENVMAT
        case 11: return stage;  // TEXCOORDINDEX
        case 24: return 0;      // TEXTURETRANSFORMFLAGS
        default: return NODEF;
    }
}

// One register file of state blocks: masks of the block applied last and a
// value per state.
template <uint32_t WORDS, typename Defaults, typename Send>
bool ApplyBlock(uint32_t* masks, uint32_t* values, uint32_t count, const uint32_t* block, Defaults defaults,
                Send send, const char* what, uint64_t* told) {
    // A block is WORDS mask words followed by one value for each set bit, in ascending state
    // order. The masks are counted only when count covers them, so a short block is rejected
    // without being read.
    uint32_t bits = 0;
    if (count >= WORDS)
        for (uint32_t w = 0; w < WORDS; ++w)
            bits += static_cast<uint32_t>(std::popcount(block[w]));
    // The length must match exactly: two mask words with three bits set need a count of 5. The
    // check comes before anything is sent, so a refused block leaves device, masks and values as
    // they were.
    if (count < WORDS || count != WORDS + bits) {
        LogPrintf(LOG_ERROR, "Shader: %s block of %u words does not match its masks", what, count);
        return false;
    }
    // States the last block set and this one does not go back to their defaults.
    for (uint32_t w = 0; w < WORDS; ++w) {
        // Bits in the last block's mask but not in this one. Masks 0b0110 and then 0b0011 drop
        // state 2, keep state 1 and add state 0.
        uint32_t dropped = masks[w] & ~block[w];
        while (dropped) {
            const uint32_t state = w * 32 + static_cast<uint32_t>(std::countr_zero(dropped));
            // Clears the lowest set bit, the one just turned into a state number, so the loop runs
            // once per dropped state.
            dropped &= dropped - 1;
            const uint32_t value = defaults(state);
            if (value == NODEF) {
                // Data may leave such a state set; it stays as it is. The
                // same blocks meet every frame: each state is told once.
                const uint64_t bit = 1ull << (state % 64);
                if (!(*told & bit))
                    LogPrintf(LOG_ERROR, "Shader: %s state without a default dropped: index %u", what, state);
                *told |= bit;
                // The cached value is kept too, since it is still what the device holds. The mask
                // bit goes away below, so the next block that names this state sends it again.
                continue;
            }
            if (values[state] != value) {
                send(state, value);
                values[state] = value;
            }
        }
    }
    // From here the pointer walks the values in step with the mask bits.
    const uint32_t* value = block + WORDS;
    for (uint32_t w = 0; w < WORDS; ++w) {
        uint32_t set = block[w];
        while (set) {
            const uint32_t state = w * 32 + static_cast<uint32_t>(std::countr_zero(set));
            set &= set - 1;
            // A state the last block did not name is sent even if the cached value matches,
            // because the cache may hold a value that never reached the device: Dx9ShaderInit
            // fills sampler and stage entries only where there is a default or a fixed value.
            if (!(masks[w] & (1u << (state % 32))) || values[state] != *value) {
                send(state, *value);
                values[state] = *value;
            }
            // Advances for skipped states as well; otherwise each later state would receive its
            // neighbour's value.
            ++value;
        }
    }
    // The masks are replaced last because both loops above compare against the previous block.
    for (uint32_t w = 0; w < WORDS; ++w)
        masks[w] = block[w];
    return true;
}

}  // namespace

uint32_t Dx9RenderStateDefault(uint32_t state) {
    return RenderDefault(state);
}

bool Dx9SetRenderStates(DxShaderContext* context, uint32_t count, const uint32_t* block) {
    // Two mask words cover render states 0 to 63.
    return ApplyBlock<2>(
        context->rsMask, context->rsValues, count, block, RenderDefault,
        [context](uint32_t state, uint32_t value) { context->device->SetRenderState(state, value); }, "render-state",
        &context->droppedTold[0]);
}

bool Dx9SetSamplerStates(DxShaderContext* context, uint32_t sampler, uint32_t count, const uint32_t* block) {
    ASSERTMSG(sampler < DX_SAMPLERS, "sampler < DX_SAMPLERS");
    // One mask word covers states 0 to 31. Masks and values are kept per sampler, but the record
    // of reported states is shared, so a dropped state is reported once for all samplers together.
    return ApplyBlock<1>(
        &context->samplerMask[sampler], context->samplerValues[sampler], count, block, SamplerDefault,
        [context, sampler](uint32_t state, uint32_t value) { context->device->SetSamplerState(sampler, state, value); },
        "sampler", &context->droppedTold[1]);
}

bool Dx9SetTextureStageStates(DxShaderContext* context, uint32_t stage, uint32_t count, const uint32_t* block) {
    ASSERTMSG(stage < DX_STAGES, "stage < DX_STAGES");
    return ApplyBlock<1>(
        &context->stageMask[stage], context->stageValues[stage], count, block,
        [stage](uint32_t state) { return StageDefault(stage, state); },
        [context, stage](uint32_t state, uint32_t value) {
            context->device->SetTextureStageState(stage, state, value);
        },
        "texture-stage", &context->droppedTold[2]);
}

namespace vl_shaders {
// A const at namespace scope is local to its source file unless declared extern, so these
// declarations are needed to reach the token arrays.
extern const uint32_t Dx9Black[], Dx9BlackCount, Dx9Transform[], Dx9TransformCount, Dx9VertexColor[],
    Dx9VertexColorCount, Dx9TransformColor[], Dx9TransformColorCount, Dx9DepthCopy[], Dx9DepthCopyCount,
    Dx9FullScreen[], Dx9FullScreenCount;
}

namespace {

struct BuiltinText {
    const uint32_t* tokens;
    // Held as a pointer because the count is defined elsewhere and its value is not a constant
    // here, while its address is. The table therefore does not depend on the order in which
    // globals are initialised.
    const uint32_t* count;
    bool pixel;
};
// The rows must stay in the order of the DX_BUILTIN_ indices: CreateBuiltins stores row i in
// builtin[i], and the modes fetch shaders by those names.
const BuiltinText BUILTINS[DX_BUILTIN_COUNT] = {
    {vl_shaders::Dx9Black, &vl_shaders::Dx9BlackCount, true},
    {vl_shaders::Dx9Transform, &vl_shaders::Dx9TransformCount, false},
    {vl_shaders::Dx9VertexColor, &vl_shaders::Dx9VertexColorCount, true},
    {vl_shaders::Dx9TransformColor, &vl_shaders::Dx9TransformColorCount, false},
    {vl_shaders::Dx9DepthCopy, &vl_shaders::Dx9DepthCopyCount, true},
    {vl_shaders::Dx9FullScreen, &vl_shaders::Dx9FullScreenCount, false},
};

void CreateBuiltins(DxShaderContext* context) {
    // The depth-copy shaders are made only when the depth buffer has one of these four formats,
    // which Direct3D 9 drivers offer for reading depth as a texture.
    const uint32_t depth = context->depthTextureFormat;
    const bool depthCopy = depth == rd9::FORMAT_INTZ || depth == rd9::FORMAT_RAWZ || depth == rd9::FORMAT_DF24 ||
                           depth == rd9::FORMAT_DF16;
    for (uint32_t i = 0; i < DX_BUILTIN_COUNT; ++i) {
        // Shaders that already exist are kept, so a repeated call makes just the missing ones. The
        // second test relies on the depth-copy pair being last in the table.
        if (context->builtin[i] || (i >= DX_BUILTIN_DEPTH_PS && !depthCopy))
            continue;
        const BuiltinText& b = BUILTINS[i];
        context->builtin[i] = b.pixel ? context->device->CreatePixelShader(b.tokens, *b.count)
                                      : context->device->CreateVertexShader(b.tokens, *b.count);
        // A failure leaves the handle 0 and the loop goes on, so the other built-ins are still
        // made.
        if (!context->builtin[i])
            LogPrintf(LOG_ERROR, "Shader: built-in shader %u could not be made", i);
    }
}

// A state the blocks keep is compared with their cache; the others are sent.
void ModeState(DxShaderContext* context, uint32_t state, uint32_t value) {
    // The value goes into the copy but the block mask is not touched. A later block naming the
    // state therefore still compares against what the device really holds, or sends it outright.
    if (state < SHADER_RS_COUNT) {
        if (context->rsValues[state] == value)
            return;
        context->rsValues[state] = value;
    } else if (state == DX_RS_COLORWRITEENABLE) {
        if (context->modeColorWrite == value)
            return;
        context->modeColorWrite = value;
    }
    context->device->SetRenderState(state, value);
}

// A handle is remembered only after the device accepts it, so a failed call is tried again next
// time. Handle 0 stands for no shader.
void ModeShaders(DxShaderContext* context, uint32_t pixel, uint32_t vertex) {
    if (context->pixelShader != pixel && context->device->SetPixelShader(pixel))
        context->pixelShader = pixel;
    if (context->vertexShader != vertex && context->device->SetVertexShader(vertex))
        context->vertexShader = vertex;
}

void EmptyRenderBlock(DxShaderContext* context) {
    // Two empty masks and no values: each state the last block set is dropped and returns to its
    // default, or stays as it is if it has none.
    const uint32_t empty[2] = {0, 0};
    Dx9SetRenderStates(context, 2, empty);
}

}  // namespace

void Dx9ShaderSetDepthCopyMode(DxShaderContext* context) {
    ModeState(context, DX_RS_ZENABLE, 0);
    ModeState(context, DX_RS_ZWRITEENABLE, 0);
    ModeState(context, DX_RS_COLORWRITEENABLE, 15);
    ModeState(context, DX_RS_CULLMODE, DX_CULL_NONE);
    // Both handles are 0 unless CreateBuiltins found a readable depth format, so this mode needs
    // one.
    ModeShaders(context, context->builtin[DX_BUILTIN_DEPTH_PS], context->builtin[DX_BUILTIN_FULLSCREEN_VS]);
    EmptyRenderBlock(context);
}

void Dx9ShaderSetColorMode(DxShaderContext* context) {
    ModeState(context, DX_RS_ZENABLE, 1);
    ModeState(context, DX_RS_ZWRITEENABLE, 1);
    ModeShaders(context, context->builtin[DX_BUILTIN_COLOR_PS], context->builtin[DX_BUILTIN_TRANSFORM_COLOR_VS]);
    ModeState(context, DX_RS_COLORWRITEENABLE, 15);
    // Lighting is sent on each call because no copy of it is kept. The cull mode is not set here
    // and stays as the previous user left it.
    context->device->SetRenderState(DX_RS_LIGHTING, 0);
    EmptyRenderBlock(context);
}

void Dx9ShaderSetDepthOnlyMode(DxShaderContext* context) {
    ModeState(context, DX_RS_ZENABLE, 1);
    // Depth is tested but not written, and colour writes are off below as well, so draws in this
    // mode change neither buffer.
    ModeState(context, DX_RS_ZWRITEENABLE, 0);
    ModeShaders(context, context->builtin[DX_BUILTIN_BLACK_PS], context->builtin[DX_BUILTIN_TRANSFORM_VS]);
    ModeState(context, DX_RS_COLORWRITEENABLE, 0);
    ModeState(context, DX_RS_CULLMODE, DX_CULL_NONE);
    EmptyRenderBlock(context);
}

void Dx9ShaderSetFixedFunctionMode(DxShaderContext* context) {
    ModeShaders(context, 0, 0);
    // Source blend 5, destination blend 6, alpha blending on.
    const uint32_t rs[5] = {1u << DX_RS_SRCBLEND | 1u << DX_RS_DESTBLEND | 1u << DX_RS_ALPHABLENDENABLE, 0, 5, 6, 1};
    // The values follow ascending bit order: state 19 gets 5, state 20 gets 6 and state 27 gets 1.
    // Other states of the last block return to their defaults in the same call.
    Dx9SetRenderStates(context, 5, rs);
    // Point magnification and minification.
    const uint32_t sampler[3] = {1u << 5 | 1u << 6, 1, 1};
    Dx9SetSamplerStates(context, 0, 3, sampler);
    // Colour: texture modulated by diffuse; alpha: texture modulated by diffuse.
    const uint32_t stage[6] = {0x3E, 4, 2, 0, 4, 2};
    // Mask 0x3E names states 1 to 5, giving COLOROP 4, COLORARG1 2, COLORARG2 0, ALPHAOP 4 and
    // ALPHAARG1 2. ALPHAARG2 is left at its default 1, the current colour, which in stage 0 is the
    // diffuse colour.
    Dx9SetTextureStageStates(context, 0, 6, stage);
}

void Dx9ShaderInit(DxShaderContext* context) {
    // With empty masks the next block sends each state it names, whatever the cached values say.
    std::fill(std::begin(context->rsMask), std::end(context->rsMask), 0u);
    std::fill(std::begin(context->samplerMask), std::end(context->samplerMask), 0u);
    std::fill(std::begin(context->stageMask), std::end(context->stageMask), 0u);
    // A state without a default is not known until it is sent.
    std::fill(std::begin(context->rsValues), std::end(context->rsValues), 0xFFFFFFFFu);
    // A second call keeps the existing cache and the shaders in it.
    if (!context->cache)
        context->cache = new CDxShaderCache(context->device);
    IDxShaderDevice* device = context->device;
    for (uint32_t state = 0; state < SHADER_RS_COUNT; ++state)
        if (const uint32_t value = RenderDefault(state); value != NODEF) {
            device->SetRenderState(state, value);
            context->rsValues[state] = value;
        }
    for (uint32_t stage = 0; stage < DX_STAGES; ++stage)
        for (uint32_t state = 0; state < 32; ++state) {
            if (const uint32_t value = SamplerDefault(state); value != NODEF) {
                device->SetSamplerState(stage, state, value);
                context->samplerValues[stage][state] = value;
            }
            if (const uint32_t value = StageDefault(stage, state); value != NODEF) {
                device->SetTextureStageState(stage, state, value);
                context->stageValues[stage][state] = value;
            }
        }
    // Fixed samplers: address U and V, magnification, minification and mip filter.
    static const uint32_t FIXED[6][3] = {{3, 1, 1}, {1, 2, 1}, {1, 2, 2}, {1, 2, 2}, {3, 2, 2}, {1, 2, 1}};
    // Row 4, for example, gives sampler 14 address mode 3 for U and V and filter 2 for the other
    // three states. These values last only while no block names the same states, since a dropped
    // state goes back to SamplerDefault.
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t sampler = 10 + i;
        const uint32_t values[5] = {FIXED[i][0], FIXED[i][0], FIXED[i][1], FIXED[i][1], FIXED[i][2]};
        const uint32_t states[5] = {1, 2, 5, 6, 7};
        for (uint32_t s = 0; s < 5; ++s) {
            device->SetSamplerState(sampler, states[s], values[s]);
            context->samplerValues[sampler][states[s]] = values[s];
        }
    }
    // Vertex samplers 2 and 3: wrapped, point-sampled. No block reaches them.
    for (const uint32_t sampler : {rd9::VERTEX_SAMPLER_0 + 2, rd9::VERTEX_SAMPLER_0 + 3})
        for (const uint32_t state : {1u, 2u, 5u, 6u, 7u})
            device->SetSamplerState(sampler, state, 1);
    // Both constant caches are sent whole so that they match the device. Dx9ShaderSetVertexShader
    // relies on this when it skips a constant equal to its cached value.
    device->SetPixelShaderConstantF(0, &context->PsCache()[0][0], DX_PS_CONSTANTS);
    device->SetVertexShaderConstantF(0, &context->VsCache()[0][0], DX_VS_CONSTANTS);
    // Differs from the masks the modes use, 0 and 15, so the first mode sends its colour-write
    // state.
    context->modeColorWrite = 0xFFFFFFFFu;
    CreateBuiltins(context);
}

void Dx9ShaderShutdown(DxShaderContext* context) {
    // Runs over a copy of the array, so a destructor that changes shaderArray cannot upset the
    // loop. Empty slots are null, and deleting null does nothing.
    for (CDxShaderBinary* shader : std::vector<CDxShaderBinary*>(context->shaderArray))
        delete shader;
    context->shaderArray.clear();
    delete context->cache;
    context->cache = nullptr;
    // The shaders are unbound before the built-ins are released below, as one of those may be the
    // bound one.
    if (context->pixelShader)
        context->device->SetPixelShader(0);
    if (context->vertexShader)
        context->device->SetVertexShader(0);
    context->pixelShader = 0;
    context->vertexShader = 0;
    for (uint32_t& shader : context->builtin) {
        if (shader)
            context->device->ReleaseShader(shader);
        // Zeroed so that CreateBuiltins makes the shader again if Dx9ShaderInit is called later.
        shader = 0;
    }
}

// Clears the record without calling the device, so the next non-zero handle is sent even if it is
// the one recorded before. A request for handle 0 then makes no call, since 0 counts as bound.
void Dx9ShaderForgetBound(DxShaderContext* context) {
    context->pixelShader = 0;
    context->vertexShader = 0;
}

CDxShaderBinary* Dx9ShaderGetBinary(DxShaderContext* context, uint32_t shaderId) {
    // Ids are used directly as indices: asking for id 9 with four slots grows the array to ten,
    // the new ones null.
    if (shaderId >= context->shaderArray.size())
        context->shaderArray.resize(shaderId + 1, nullptr);
    if (CDxShaderBinary* shader = context->shaderArray[shaderId])
        return shader;
    // The slot is not written here. The constructor receives the context and the id, and the next
    // lookup finds the object only if the array holds it by then.
    return new CDxShaderBinary(context, shaderId);
}

void Dx9ShaderReleaseBinary(DxShaderContext* context, uint32_t shaderId) {
    // Unlike the lookups, a release does not create a binary: an id past the end is ignored and an
    // empty slot has nothing to delete.
    if (shaderId < context->shaderArray.size())
        delete context->shaderArray[shaderId];
}

uint32_t Dx9ShaderGetPassCount(DxShaderContext* context, uint32_t shaderId) {
    // Even this query creates the binary if the id has not been used yet; the same holds for the
    // cost, validity and apply calls.
    return Dx9ShaderGetBinary(context, shaderId)->GetPassCount();
}

uint32_t Dx9ShaderGetCost(DxShaderContext* context, uint32_t shaderId) {
    return Dx9ShaderGetBinary(context, shaderId)->GetPixelCost();
}

uint32_t Dx9ShaderValidate(DxShaderContext* context, uint32_t shaderId) {
    // Zero means valid, so the result must not be read as a boolean success.
    return Dx9ShaderGetBinary(context, shaderId)->IsValid() ? 0 : 7;
}

uint32_t Dx9ShaderApplyPass(DxShaderContext* context, uint32_t shaderId, uint32_t passIndex, uint32_t keyLow,
                            uint32_t keyHigh, uint32_t flags, DxPassOutputs* out, uint32_t* isLastPass) {
    CDxShaderBinary* shader = Dx9ShaderGetBinary(context, shaderId);
    const uint32_t passes = shader->GetPassCount();
    // Without passes, passes - 1 would wrap round to the largest value. The early return also
    // leaves isLastPass and out unwritten, so callers must check the result first.
    if (!passes)
        return 0;
    *isLastPass = passIndex == passes - 1;
    return shader->ApplyPass(passIndex, keyLow, keyHigh, flags, out);
}

void DxFindNamedConstant(uint32_t token, uint32_t namedCount, const uint32_t* namedTokens,
                         const float (*namedValues)[4], uint32_t fileId, float value[4]) {
    ASSERTMSG(token >= DX_CONST_COUNT, "token >= DX_CONST_COUNT");
    const uint32_t* end = namedTokens + namedCount;
    // The binary search needs namedTokens in ascending order, with namedValues in parallel. The
    // caller's own values are tried first, then the global constants, and zero is the last resort.
    const uint32_t* at = namedCount ? std::lower_bound(namedTokens, end, token) : end;
    if (at != end && *at == token) {
        std::memcpy(value, namedValues[at - namedTokens], 4 * sizeof(float));
        return;
    }
    if (Dx9GetGlobalConstant(token, value))
        return;
    char text[8];
    ShortTokenToString(token, text, sizeof(text));
    LogPrintf(LOG_ERROR, "File '0x%x': Shader constant 0x%08x (\"%s\") has not been set.", fileId, token, text);
    // The value is written on every route out, so the caller can upload it without checking.
    std::fill(value, value + 4, 0.0f);
}

bool Dx9ShaderSetVertexShader(DxShaderContext* context, uint32_t shaderId, uint32_t keyLow, uint32_t keyHigh,
                              uint32_t drawFlags, uint32_t passIndex, uint32_t formatCode, uint32_t pointLights,
                              uint32_t sphereBits, uint32_t namedCount, const uint32_t* namedTokens,
                              const float (*namedValues)[4], uint32_t texTransformCount, uint32_t* registers,
                              uint32_t fileId) {
    CDxShaderBinary* shader = Dx9ShaderGetBinary(context, shaderId);
    ASSERTMSG(pointLights <= DX_MAX_LIGHT_COUNT_POINT, "lightPointCount <= DX_MAX_LIGHT_COUNT_POINT");
    // Filled before anything can fail, so a constant the shader does not use, or a failed call
    // past this point, reads as DX_INVALID.
    std::fill(registers, registers + DX_CONST_COUNT, DX_INVALID);
    uint32_t vertexShaderId = DX_INVALID, v = 0, texGenCount = 0, version = 0;
    const uint32_t* texGen = nullptr;
    if (!shader->GetPassVertexShader(passIndex, keyLow, keyHigh, &vertexShaderId, &v, &texGenCount, &texGen,
                                     &version))
        return false;
    // From here draw flags add bits to those the pass supplied in v. Bit n of v becomes bit 14 + n
    // of the key.
    if (drawFlags & 0x200000)
        v |= 0x2;
    // At most one deformer is added from the draw flags, tested in the order vegetation, ground
    // cover, wave. Their bits 0x100, 0x80 and 0x4000 become key bits 22, 21 and 28.
    if (context->drawFlags2) {
        if (drawFlags & 0x4)
            v |= 0x100;
        else if (drawFlags & 0x2)
            v |= 0x80;
        else if (drawFlags & 0x80000000u)
            v |= 0x4000;
        // The ground-cover wind texture needs vertex textures of two channels.
        if ((drawFlags & 0x10000000) &&
            (context->devCaps & (GR_DEVCAP_VERTEX_TEXTURE_RG16F | GR_DEVCAP_VERTEX_TEXTURE_RG32F)))
            v |= 0x400;
    }
    // The two billboard kinds exclude each other and 0x20 wins. They become key bits 25 and 26.
    if (drawFlags & 0x20)
        v |= 0x800;
    else if (drawFlags & 0x10)
        v |= 0x1000;
    if (drawFlags & 0x4000000)
        v |= 0x1;
    if (drawFlags & 0x40000000)
        v |= 0x200;
    if (drawFlags & 0x20000000)
        v |= 0x2000;
    // Draw flag 0x10000 switches haze off for this draw whatever the context says.
    const uint32_t haze = (drawFlags & 0x10000) ? 0 : context->hazeKind;
    // Two point lights, one texture transform, haze 2 and v 0x100 give 0x10 + 0x100 + 0x2000 +
    // 0x400000 = 0x402110. Only sphereBits is masked, so the others must fit their fields: five
    // bits for lights, four for transforms, two for haze. A larger value would spill into the next
    // field and select another shader.
    const uint32_t key = (sphereBits & 0x7) | pointLights << 3 | texTransformCount << 8 | haze << 12 | v << 14;
    const DxConstantMap* map = nullptr;
    const uint32_t vertexShader = context->cache->GetVertexShader(&map, vertexShaderId, key, formatCode, texGenCount,
                                                                  texGen, context->boneCount, fileId, version);
    // On failure the bound shader and the recorded format code stay as they were.
    if (!vertexShader)
        return false;
    // The modes share this record of the bound shader, so switching between a mode and a material
    // still rebinds correctly.
    if (vertexShader != context->vertexShader) {
        const bool set = context->device->SetVertexShader(vertexShader);
        ASSERTMSG(set, "!FAILED(result)");
        context->vertexShader = vertexShader;
    }
    context->formatCode = formatCode;
    for (const auto& [id, word] : *map) {
        // Ids below DX_CONST_COUNT are only reported, for the caller to fill. A word holds the
        // first register in its low half and the register count in its high half: 0x40000 is four
        // registers from c0. Larger ids are named constants, looked up and uploaded here.
        if (id < DX_CONST_COUNT) {
            registers[id] = word;
            continue;
        }
        float value[4];
        DxFindNamedConstant(id, namedCount, namedTokens, namedValues, fileId, value);
        const uint32_t reg = word & 0xFFFF;
        // Registers past the cached range have no copy to compare with, so they are sent on each
        // call.
        if (reg >= DX_VS_CONSTANTS) {
            context->device->SetVertexShaderConstantF(reg, value, 1);
            continue;
        }
        float* cached = context->VsCache()[reg];
        // Compares bits, not numbers: 0.0 and -0.0 count as different and are sent, while an
        // unchanged NaN is not sent again.
        if (std::memcmp(cached, value, sizeof(value))) {
            std::memcpy(cached, value, sizeof(value));
            context->device->SetVertexShaderConstantF(reg, value, 1);
        }
    }
    return true;
}
