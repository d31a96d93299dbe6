/*
 * Picks from a shader's chunk the one technique to draw with and prepares its passes. The
 * constructor checks the chunk, chooses by version and quality, and builds a PassEffect for each
 * effect, holding references to code in the shared cache. A draw then finds its effect in two
 * steps: by key in the chunk, where substitutes are allowed, and then by the found token among the
 * prepared effects. Later steps index the chunk without bounds tests because Check has already
 * compared its counts and indices. If nothing usable results, the object stays registered without
 * passes, and pass lookups answer 0 or false.
 */
#include "Engine/Gr/Dx9/Dx9Shader.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <bit>

namespace {

// The cast comes before the shift, because shifting a 32-bit value by 32 is undefined. The high
// half comes first here, while the public methods take the low half first.
constexpr uint64_t Key(uint32_t high, uint32_t low) {
    return static_cast<uint64_t>(high) << 32 | low;
}

// The effect keys tried in place of a missing one, before the default.
constexpr uint64_t FALLBACKS[][2] = {
    {Key(0x00000001, 0x481311ec), Key(0x0051c590, 0x61370654)},
    {Key(0x00001779, 0x028991ec), Key(0x005de40a, 0x268a40a4)},
    {Key(0x02c26c0b, 0x64f711ec), Key(0x00006584, 0xd816c9ee)},
};
// The pixel instruction counts of effects with these keys feed m_cost. The second key is also the
// substitute in the last fallback pair.
constexpr uint64_t COST_KEY_A = Key(0x0914c6a8, 0xa883b1ee);
constexpr uint64_t COST_KEY_B = Key(0x00006584, 0xd816c9ee);

// Forced anisotropic filtering: minification, mip and anisotropy states.
constexpr uint32_t FORCED_MASK = 0x4C0;

// State blocks store one value per set bit of their mask, so this gives the number of values:
// 0x4C0 has bits 6, 7 and 10 set and is followed by three.
uint32_t Bits(uint32_t mask) {
    return static_cast<uint32_t>(std::popcount(mask));
}

// Word arrays the writer makes are 4-byte aligned; others are refused
// rather than read.
bool Aligned(const PackArray<uint32_t>& words) {
    // An empty array passes whatever its pointer is; one with a count needs a non-null pointer as
    // well as the alignment.
    return !words.count || (words.data && reinterpret_cast<uintptr_t>(words.data) % alignof(uint32_t) == 0);
}

// Returns false so that a check can log and fail in one statement.
bool Refuse(uint32_t shaderId, const char* what, uint32_t value) {
    LogPrintf(LOG_ERROR, "Shader %u: invalid shader data: %s (%u)", shaderId, what, value);
    return false;
}

}  // namespace

// Packs the sampler states of an effect into one array: the sampler count, then the start offset
// of each block, then the blocks, each a mask followed by its values in bit order. One sampler
// with mask 0x40 and value 1, forced, gives {1, 2, 0x4C0, 3, 2, 4}: one block, starting at word 2,
// with the values for bits 6, 7 and 10. The indices and block sizes must have passed Check.
void DxBuildSamplerProgram(const DxShaderFileData& data, const DxEffect& effect, bool forced,
                           std::vector<uint32_t>* program) {
    const uint32_t n = effect.samplerIndex.count;
    program->assign(1 + n, 0);
    (*program)[0] = n;
    for (uint32_t i = 0; i < n; ++i) {
        const DxStateBlock& block = data.samplers.data[effect.samplerIndex.data[i]];
        const uint32_t mask = block.state.data[0];
        (*program)[1 + i] = static_cast<uint32_t>(program->size());
        const uint32_t newMask = forced ? mask | FORCED_MASK : mask;
        program->push_back(newMask);
        // Values go to the positions of their bits in the new mask.
        uint32_t from = 1;
        for (uint32_t bit = 0; bit < 32; ++bit) {
            if (!(newMask & (1u << bit)))
                continue;
            uint32_t value = 0;
            // A stored value is consumed even if a forced one replaces it below, which keeps from
            // in step with the old mask. With mask 0x840 forced, bit 6 consumes the first value
            // and becomes 3, bits 7 and 10 consume none, and bit 11 still gets the second.
            if (mask & (1u << bit))
                value = block.state.data[from++];
            if (forced && bit == 6)
                value = 3;
            else if (forced && bit == 7)
                value = 2;
            else if (forced && bit == 10)
                value = 4;
            program->push_back(value);
        }
    }
}

CDxShaderBinary::CDxShaderBinary(DxShaderContext* context, uint32_t shaderId)
    : m_context(context), m_shaderId(shaderId) {
    ASSERTMSG(shaderId < context->shaderArray.size(), "shaderId < shaderArray.Count()");
    // Registration comes before the chunk is read, so a shader whose chunk is missing or refused
    // still owns its slot, as the destructor asserts.
    context->shaderArray[shaderId] = this;
    uint32_t shaderFlags = 0;
    const DxShaderFileData* data = context->chunkSource ? context->chunkSource(shaderId, &shaderFlags) : nullptr;
    if (!data || !Check(data))
        return;
    // The chunk is kept by pointer and read again on each draw, so it must stay in memory as long
    // as this object uses it.
    m_data = data;
    // A negative quality counts as the highest level, 3.
    const uint32_t quality = context->quality < 0 ? 3 : static_cast<uint32_t>(context->quality);
    uint32_t candidate = DX_INVALID;
    bool chosen = false;
    // Takes the first supported technique whose first letter fits the quality; if none fits, the
    // last supported one remains. With techniques h, m and l, quality 2 passes over h and stops at
    // m, while quality 0 fits none and ends with l. The order in the chunk therefore matters.
    for (uint32_t t = 0; t < data->techniques.count && !chosen; ++t) {
        const DxTechnique& technique = data->techniques.data[t];
        if (technique.minVsVersion > context->vsVersion || technique.minPsVersion > context->psVersion)
            continue;
        candidate = t;
        const char letter = technique.name ? technique.name[0] : '\0';
        if (letter == 'h')
            chosen = quality >= 3;
        else if (letter == 'm')
            chosen = quality >= 2;
        else if (letter == 'l')
            chosen = quality >= 1;
        else {
            // A missing name or an unknown letter is logged, but the technique is taken and ends
            // the search.
            LogPrintf(LOG_PERF, "Invalid shader technique name '%s'.", technique.name ? technique.name : "");
            chosen = true;
        }
    }
    m_technique = candidate;
    if (m_technique != DX_INVALID)
        BuildPassEffects(shaderFlags);
    // Covers both no supported technique and a technique without passes. Forget also resets
    // m_technique, which HasEffect tests before it reads m_data.
    if (m_passes.empty())
        Forget();
}

// The slot must still hold this object, so two live shaders must not share an id. The cache has to
// outlive the shader, since Forget returns references to it.
CDxShaderBinary::~CDxShaderBinary() {
    ASSERTMSG(m_context->shaderArray[m_shaderId] == this, "m_context->shaderArray[m_shaderId] == this");
    m_context->shaderArray[m_shaderId] = nullptr;
    Forget();
}

// Gives back the references BuildPassEffects took, one per pixel shader and one per stored vertex
// shader. Clearing the passes means that a second call, as from the destructor after a failed
// load, releases nothing.
void CDxShaderBinary::Forget() {
    for (auto& pass : m_passes)
        for (PassEffect& e : pass) {
            m_context->cache->ReleaseShaderData(e.pixelShaderId);
            if (e.vertexShaderId != DX_INVALID)
                m_context->cache->ReleaseShaderData(e.vertexShaderId);
        }
    m_passes.clear();
    m_data = nullptr;
    m_technique = DX_INVALID;
}

// Everything the shader reads from its chunk, checked once; a chunk that
// fails makes no shader.
bool CDxShaderBinary::Check(const DxShaderFileData* data) const {
    const uint32_t shaders = data->shaders.count;
    for (uint32_t s = 0; s < data->samplers.count; ++s) {
        const PackArray<uint32_t>& state = data->samplers.data[s].state;
        if (!Aligned(state))
            return Refuse(m_shaderId, "misaligned sampler block", s);
        // The count is tested before the mask is read. A mask with three bits set needs a count of
        // exactly 4, or DxBuildSamplerProgram would read past the values.
        if (!state.count || !state.data || state.count != 1 + Bits(state.data[0]))
            return Refuse(m_shaderId, "sampler block count does not match its mask", s);
    }
    std::vector<uint8_t> use(shaders, 0);  // 1 pixel, 2 vertex
    // All techniques are checked, not just the one in use, since the choice is made only after
    // this returns.
    for (uint32_t t = 0; t < data->techniques.count; ++t) {
        const DxTechnique& technique = data->techniques.data[t];
        for (uint32_t p = 0; p < technique.passes.count; ++p) {
            const PackArray<DxEffect*>& effects = technique.passes.data[p].effects;
            for (uint32_t k = 0; k < effects.count; ++k) {
                const DxEffect* e = AmatRef(effects, k);
                if (!e)
                    return Refuse(m_shaderId, "empty effect reference", k);
                if (!Aligned(e->renderStates) || !Aligned(e->samplerIndex) || !Aligned(e->texGen))
                    return Refuse(m_shaderId, "misaligned effect words", k);
                const PackArray<uint32_t>& rs = e->renderStates;
                // Two mask words come first, then one value for each bit set in either: masks with
                // 3 and 1 bits set need a count of 6.
                if (rs.count < 2 || !rs.data || rs.count != 2 + Bits(rs.data[0]) + Bits(rs.data[1]))
                    return Refuse(m_shaderId, "render-state block count does not match its masks", rs.count);
                if (e->samplerIndex.count > DX_MAX_SAMPLERS)
                    return Refuse(m_shaderId, "samplerCount", e->samplerIndex.count);
                for (uint32_t i = 0; i < e->samplerIndex.count; ++i)
                    if (e->samplerIndex.data[i] >= data->samplers.count)
                        return Refuse(m_shaderId, "sampler index beyond the state blocks", e->samplerIndex.data[i]);
                // The cache's vertex shader records keep these words in an array of this fixed
                // size.
                if (e->texGen.count > DX_MAX_TEXGEN)
                    return Refuse(m_shaderId, "texGenCount", e->texGen.count);
                if (e->pixelShader >= shaders)
                    return Refuse(m_shaderId, "effectData->pixelShader < m_data->shaderCount", e->pixelShader);
                use[e->pixelShader] |= 1;
                // An index out of range is no error here: it means the effect has no stored vertex
                // shader, and BuildPassEffects turns it into DX_INVALID.
                if (e->vertexShader < shaders)
                    use[e->vertexShader] |= 2;
            }
        }
    }
    for (uint32_t s = 0; s < shaders; ++s) {
        // Code that no effect names is not checked, as BuildPassEffects reaches code only through
        // effects.
        if (!use[s])
            continue;
        // Both bits are set. A token stream starts with the version of one kind only, and a cache
        // entry is either pixel or vertex.
        if (use[s] == 3)
            return Refuse(m_shaderId, "shader code used as pixel and vertex shader", s);
        const DxShaderCode& code = data->shaders.data[s];
        if (!Aligned(code.shader) || !Aligned(code.constRegisters) || !Aligned(code.constTokens))
            return Refuse(m_shaderId, "misaligned shader code", s);
        const char* reason = nullptr;
        if (!DxCheckTokens(code.shader.data, code.shader.count, use[s] == 1, &reason)) {
            LogPrintf(LOG_ERROR, "Shader %u: invalid shader code %u: %s", m_shaderId, s, reason);
            return false;
        }
        // Built only to test the tables and then dropped; the cache makes its own map when it
        // creates the shader.
        DxConstantMap map;
        if (!DxBuildConstantMap(code.constRegisters.data, code.constRegisters.count, code.constTokens.data,
                                code.constTokens.count, &map))
            return Refuse(m_shaderId, "constant tables of shader code", s);
    }
    return true;
}

// Needs checked data and a valid m_technique. Passes keep the technique's order, so one pass index
// serves both m_passes and the chunk.
void CDxShaderBinary::BuildPassEffects(uint32_t shaderFlags) {
    const DxTechnique& technique = m_data->techniques.data[m_technique];
    m_passes.resize(technique.passes.count);
    uint32_t costA = 0, costB = 0;
    for (uint32_t p = 0; p < technique.passes.count; ++p) {
        const PackArray<DxEffect*>& effects = technique.passes.data[p].effects;
        for (uint32_t k = 0; k < effects.count; ++k) {
            const DxEffect& e = *AmatRef(effects, k);
            PassEffect out;
            out.key = e.token;
            // Flags for the whole shader win over those of the effect, and within each set the
            // first match wins. With 0x8 in shaderFlags and 0x1 in passFlags the result is
            // DX_CULL_CW.
            if (shaderFlags & 0x4)
                out.cull = DX_CULL_CCW;
            else if (shaderFlags & 0x8)
                out.cull = DX_CULL_CW;
            else if (shaderFlags & 0x10)
                out.cull = DX_CULL_NONE;
            else if (e.passFlags & 0x1)
                out.cull = DX_CULL_CCW;
            else if (e.passFlags & 0x2)
                out.cull = DX_CULL_CW;
            else
                out.cull = DX_CULL_NONE;
            for (uint32_t i = 0; i < e.samplerIndex.count; ++i)
                out.samplerLayers.push_back(m_data->samplers.data[e.samplerIndex.data[i]].textureIndex);
            const DxShaderCode& ps = m_data->shaders.data[e.pixelShader];
            // Each effect takes its own reference, even where effects share code and get the same
            // id, so Forget can release them one by one.
            out.pixelShaderId = m_context->cache->AddShaderData(ps);
            out.vertexShaderId = e.vertexShader < m_data->shaders.count
                                     ? m_context->cache->AddShaderData(m_data->shaders.data[e.vertexShader])
                                     : DX_INVALID;
            out.vertexFlags = e.vsGenFlags;
            // The forced setting is built into the program here; ApplyPass does not look at it
            // again.
            DxBuildSamplerProgram(*m_data, e, m_context->forcedAnisotropy, &out.samplerProgram);
            if (out.key == COST_KEY_A)
                costA += ps.instructionCount;
            if (out.key == DX_EFFECT_KEY_DEFAULT || out.key == COST_KEY_B)
                costB += ps.instructionCount;
            m_passes[p].push_back(std::move(out));
        }
    }
    // Both sums run over all passes, and the dearer one counts: 30 and 20 instructions under
    // COST_KEY_A against 45 for the other sum give 50.
    m_cost = std::max(costA, costB);
}

// Tries the exact key, then its listed substitute, then the default effect, and returns null if
// the pass has none of them. Substitution goes one step only, since the table is always compared
// with the key asked for. The result's token may thus differ from the key.
const DxEffect* CDxShaderBinary::FindEffect(const DxPass& pass, uint64_t key) const {
    uint32_t index;
    if (AmatFindEffect(pass.effects, &index, key))
        return AmatRef(pass.effects, index);
    for (const auto& fallback : FALLBACKS)
        if (fallback[0] == key && AmatFindEffect(pass.effects, &index, fallback[1]))
            return AmatRef(pass.effects, index);
    if (AmatFindEffect(pass.effects, &index, DX_EFFECT_KEY_DEFAULT))
        return AmatRef(pass.effects, index);
    return nullptr;
}

const CDxShaderBinary::PassEffect* CDxShaderBinary::FindRunTime(uint32_t passIndex, uint64_t key,
                                                                bool fallBackToDefault) const {
    // The default is only remembered during the search, so an exact match later in the list still
    // wins over it.
    const PassEffect* fallback = nullptr;
    for (const PassEffect& e : m_passes[passIndex]) {
        if (e.key == key)
            return &e;
        if (e.key == DX_EFFECT_KEY_DEFAULT && !fallback)
            fallback = &e;
    }
    return fallBackToDefault ? fallback : nullptr;
}

// Sets the pass's render states, samplers and pixel shader on the device and fills out. It returns
// 0 before touching either when the pass or effect is not found, and 1 otherwise.
uint32_t CDxShaderBinary::ApplyPass(uint32_t passIndex, uint32_t keyLow, uint32_t keyHigh, uint32_t flags,
                                    DxPassOutputs* out) {
    if (passIndex >= m_passes.size())
        return 0;
    ASSERTMSG(m_data, "m_data");
    const DxTechnique& technique = m_data->techniques.data[m_technique];
    ASSERTMSG(passIndex < technique.passes.count, "index < technique.passCount");
    const DxEffect* effect = FindEffect(technique.passes.data[passIndex], Key(keyHigh, keyLow));
    if (!effect)
        return 0;
    // The lookup uses the token of the effect found, not the key asked for, because FindEffect may
    // have substituted another. Only pass 0 may fall back to the default here.
    const PassEffect* runTime = FindRunTime(passIndex, effect->token, passIndex == 0);
    if (!runTime)
        return 0;
    // The pointers handed out lead into the chunk and into m_passes, so they must not be used
    // after this shader is gone.
    out->samplerCount = effect->samplerIndex.count;
    out->samplerLayers = runTime->samplerLayers.data();
    out->texGenCount = effect->texGen.count;
    out->texGen = effect->texGen.data;
    out->effectFlags = effect->passFlags;
    Dx9SetRenderStates(m_context, effect->renderStates.count, effect->renderStates.data);
    const uint32_t cull = (flags & 0x8000) ? DX_CULL_NONE : runTime->cull;
    // The device is called only when the remembered value differs, so other code that sets this
    // state must keep rsValues in step, or a needed change would be skipped here.
    if (m_context->rsValues[DX_RS_CULLMODE] != cull) {
        m_context->device->SetRenderState(DX_RS_CULLMODE, cull);
        m_context->rsValues[DX_RS_CULLMODE] = cull;
    }
    const std::vector<uint32_t>& program = runTime->samplerProgram;
    for (uint32_t i = 0; i < program[0]; ++i) {
        // The offset leads to the mask, and the length counts the mask with its values: 0x4C0
        // makes a block of 4 words.
        const uint32_t* block = program.data() + program[1 + i];
        Dx9SetSamplerStates(m_context, i, 1 + Bits(block[0]), block);
    }
    const DxConstantMap* map = nullptr;
    const uint32_t shader = m_context->cache->GetPixelShader(runTime->pixelShaderId, &map);
    if (shader != m_context->pixelShader) {
        m_context->pixelShader = shader;
        const bool set = m_context->device->SetPixelShader(shader);
        ASSERTMSG(set, "!FAILED(result)");
    }
    // The map belongs to the cache entry, which this shader's reference keeps alive.
    out->pixelConstants = map;
    return 1;
}

// Collects what the cache's GetVertexShader needs for a pass. A vertexShaderId of DX_INVALID asks
// for a generated shader instead of a stored one. The outputs are written only on success, and the
// second lookup allows no default in any pass.
bool CDxShaderBinary::GetPassVertexShader(uint32_t passIndex, uint32_t keyLow, uint32_t keyHigh,
                                          uint32_t* vertexShaderId, uint32_t* vertexFlags, uint32_t* texGenCount,
                                          const uint32_t** texGen, uint32_t* version) {
    if (m_technique == DX_INVALID || passIndex >= m_passes.size())
        return false;
    const DxTechnique& technique = m_data->techniques.data[m_technique];
    const DxEffect* effect = FindEffect(technique.passes.data[passIndex], Key(keyHigh, keyLow));
    if (!effect)
        return false;
    const PassEffect* runTime = FindRunTime(passIndex, effect->token, false);
    if (!runTime)
        return false;
    *texGenCount = effect->texGen.count;
    *texGen = effect->texGen.data;
    *version = technique.minVsVersion;
    *vertexShaderId = runTime->vertexShaderId;
    *vertexFlags = runTime->vertexFlags;
    return true;
}

// Looks for the exact key in the first pass only, without substitutes. ApplyPass may therefore
// still draw with a key for which this returns false.
bool CDxShaderBinary::HasEffect(uint32_t keyLow, uint32_t keyHigh) const {
    if (m_technique == DX_INVALID)
        return false;
    const DxTechnique& technique = m_data->techniques.data[m_technique];
    uint32_t index;
    return technique.passes.count && AmatFindEffect(technique.passes.data[0].effects, &index, Key(keyHigh, keyLow));
}
