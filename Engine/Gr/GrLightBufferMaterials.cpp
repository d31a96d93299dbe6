/*
 * Builds the light buffer's material files in memory, one for each combination of pass, depth mode
 * and texture count asked for. A request first looks in a locked cache; on a miss Write takes the
 * pass's effects from PassEffects, and Writer copies each shader's tokens, patches their def
 * values and binds constant names to registers. The finished records are mostly pointers into
 * vectors that Write holds locally, so AmatWriteFile has to turn them into bytes before Write
 * returns. Shaders are shared between effects wherever their patched tokens would be equal.
 */
#include "Engine/Gr/GrLightBufferMaterials.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrLightBuffer.h"

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <tuple>

namespace vl_shaders {
extern const uint32_t Dx9LightQuad[], Dx9LightQuadCount, Dx9LightPoint[], Dx9LightPointCount, Dx9LightSpot[],
    Dx9LightSpotCount, Dx9LightVolume[], Dx9LightVolumeCount, Dx9LightGeoset[], Dx9LightGeosetCount,
    Dx9LightShPs[], Dx9LightShPsCount, Dx9LightPointPs[], Dx9LightPointPsCount, Dx9LightSpotPs[],
    Dx9LightSpotPsCount, Dx9LightVolumePs[], Dx9LightVolumePsCount, Dx9LightPortalPs[], Dx9LightPortalPsCount;
}

namespace {

using namespace vl_shaders;

// Direct3D 9 shader token values: opcodes sit in the low 16 bits of an instruction token, register
// types are split over two bit fields of a parameter token.
constexpr uint32_t OP_DEF = 0x51;
constexpr uint32_t OP_DEFB = 0x2F;
constexpr uint32_t OP_COMMENT = 0xFFFE;
constexpr uint32_t REG_CONST = 2;
constexpr uint32_t REG_CONSTBOOL = 14;
// Registers the pixel shaders keep for what the sets and variants change.
constexpr uint32_t PS_REG_CHANNEL = 27;  // the harmonics shadow's channel
constexpr uint32_t PS_REG_DEPTH = 28;    // x: 1 raw depth, 0 linear

// The largest sampler count in PassEffects (the volume effects use 6). An effect refers to sampler
// blocks by index, so raising a count there needs this raised too.
constexpr uint32_t SAMPLERS = 6;
constexpr uint32_t BLEND_ZERO = 1;
constexpr uint32_t BLEND_ONE = 2;
constexpr uint32_t BLEND_INV_SRC_COLOR = 4;
constexpr uint32_t BLEND_SRC_ALPHA = 5;

// The constants of the frame that the pixel shaders read, c0 to c6.
const uint32_t FRAME_CONSTANTS[] = {0x3058C384, 0x30BAF97B, 0x311D2F72, 0x317F6569,
                                    0xB9198626, 0x302EFDDD, 0x31F2C092};

// How a pass meets what the target holds. REPLACE writes with blending off and ADD sums. DARKEN
// scales the target by one minus the source, so 0.25 over 0.8 leaves 0.6. PORTAL adds the source
// to the target scaled by the source's alpha.
enum class EBlend { REPLACE, ADD, DARKEN, PORTAL };

// A shader and the names of the constants it reads. The token count is held by address and read
// only in Writer::Add, so these tables don't depend on when the count itself is initialised.
struct Program {
    const uint32_t* tokens;
    const uint32_t* count;
    // The constant bound to each register from the first on (0: none).
    std::vector<uint32_t> constants;
    // Entry i of constants goes to register first + i. In PS_SH, first is 4, so entry 3 lands in
    // c7 and the zeros before it leave c5 and c6 unbound.
    uint32_t first;
    bool wvp;  // the world-view-projection into c0 to c3
};

// One shader key of a pass with the shader pair and state it selects. It uses samplers 0 to
// samplers - 1.
struct Effect {
    uint64_t key;
    const Program* vs;
    const Program* ps;
    EBlend blend;
    uint32_t samplers;
    bool flag;        // b0 of the pixel shader
    float channel[4];  // c27 of the harmonics shader
};

// The five type bits are split: the low three at bits 28 to 30, the high two at bits 11 and 12.
// For 0xE00F0801 that gives 6 | 8 = 14, a boolean constant.
uint32_t RegisterType(uint32_t token) {
    return ((token >> 28) & 7) | ((token >> 8) & 0x18);
}

// The index of the value tokens of the def instruction of the register, or 0.
size_t FindDef(const std::vector<uint32_t>& tokens, uint32_t opcode, uint32_t type, uint32_t reg) {
    // Token 0 is the shader version, so the walk starts at 1.
    size_t i = 1;
    while (i < tokens.size() && tokens[i] != DX_END_TOKEN) {
        const uint32_t token = tokens[i];
        if ((token & 0xFFFF) == OP_COMMENT) {
            // A comment keeps its length in bits 16 to 30 instead of the usual four bits. It is
            // skipped whole, since its payload could look like instructions.
            i += 1 + ((token >> 16) & 0x7FFF);
            continue;
        }
        const uint32_t length = (token >> 24) & 0xF;
        // The register token follows the opcode and the values follow that, hence i + 2. The last
        // condition rejects an instruction whose stated length runs past the end of the stream.
        if ((token & 0xFFFF) == opcode && i + 1 < tokens.size() && RegisterType(tokens[i + 1]) == type &&
            (tokens[i + 1] & 0x7FF) == reg && i + 1 + length <= tokens.size())
            return i + 2;
        i += 1 + length;
    }
    // 0 is free to mean "not found" because the earliest possible match, at i = 1, returns 3.
    return 0;
}

// The only vertex program without a world-view-projection. Writer::Add tells it from the pixel
// programs by its address.
const Program VS_QUAD = {Dx9LightQuad, &Dx9LightQuadCount, {}, 0, false};
const Program VS_POINT = {Dx9LightPoint, &Dx9LightPointCount, {0xCB3C6756}, 4, true};
const Program VS_SPOT = {Dx9LightSpot, &Dx9LightSpotCount, {0xCB3C6D89, 0xC04F8E1A, 0xD168573B, 0x35B390E4}, 4, true};
const Program VS_VOLUME = {Dx9LightVolume, &Dx9LightVolumeCount, {0xEE4ECF46, 0x47E0670C}, 4, true};
const Program VS_GEOSET = {Dx9LightGeoset, &Dx9LightGeosetCount, {}, 4, true};
// Harmonics: c4, then the rows and the dominant light from c7.
const Program PS_SH = {
    Dx9LightShPs, &Dx9LightShPsCount, {0xB9198626, 0, 0, 0x4C47272B, 0x5989D4A6, 0xDB81F116, 0, 0x7807744A, 0x894AF0B5},
    4, false};
// Starts at c7 because Writer::Add binds c0 to c6 to FRAME_CONSTANTS for the pixel programs other
// than PS_SH.
const Program PS_POINT = {Dx9LightPointPs, &Dx9LightPointPsCount, {0xCB3C6756, 0xC10FAEB4, 0x30257303}, 7, false};
const Program PS_SPOT = {Dx9LightSpotPs,
                         &Dx9LightSpotPsCount,
                         {0xCB3C6D89, 0xC04F8E1A, 0xC10FB4E7, 0xD5BE8CBF, 0x30356CF0, 0x3097A2E7, 0x30F9D8DE,
                          0x315C0ED5, 0x368C09EC},
                         7,
                         false};
const Program PS_VOLUME = {
    Dx9LightVolumePs, &Dx9LightVolumePsCount, {0xEE4ECF46, 0x47E0670C, 0x36B611A0, 0x337C8E42}, 7, false};
const Program PS_PORTAL = {Dx9LightPortalPs, &Dx9LightPortalPsCount, {0x304A90B5}, 7, false};

constexpr uint64_t Key(uint32_t high, uint32_t low) {
    return static_cast<uint64_t>(high) << 32 | low;
}

// The full-screen and the geometry keys of a pass share the pixel program and differ in the vertex
// program. Shadowed harmonics and spot effects set b0 and take one sampler more than the plain
// ones. A pass outside the named cases gets the portal effect, as in Write.
std::vector<Effect> PassEffects(uint32_t pass) {
    const float red[4] = {1, 0, 0, 0}, alpha[4] = {0, 0, 0, 1};
    switch (pass) {
        case GR_LBUF_PASS_SH:
            return {{Key(0, GR_LBUF_KEY_DEFAULT), &VS_QUAD, &PS_SH, EBlend::REPLACE, 2, false, {1, 0, 0, 0}},
                    {Key(0, GR_LBUF_KEY_SH_SHADOW_VARIANT), &VS_QUAD, &PS_SH, EBlend::REPLACE, 3, true,
                     {red[0], red[1], red[2], red[3]}},
                    {Key(1, GR_LBUF_KEY_SH_SHADOW), &VS_QUAD, &PS_SH, EBlend::REPLACE, 3, true,
                     {alpha[0], alpha[1], alpha[2], alpha[3]}}};
        case GR_LBUF_PASS_POINT:
            return {{Key(0, GR_LBUF_KEY_POINT), &VS_POINT, &PS_POINT, EBlend::ADD, 2, false, {}},
                    {Key(0, GR_LBUF_KEY_POINT_DARKEN), &VS_POINT, &PS_POINT, EBlend::DARKEN, 2, false, {}},
                    {Key(0, GR_LBUF_KEY_POINT_FULL), &VS_QUAD, &PS_POINT, EBlend::ADD, 2, false, {}},
                    {Key(0, GR_LBUF_KEY_POINT_DARKEN_FULL), &VS_QUAD, &PS_POINT, EBlend::DARKEN, 2, false, {}}};
        case GR_LBUF_PASS_SPOT:
            return {{Key(0, GR_LBUF_KEY_SPOT_SHADOW), &VS_SPOT, &PS_SPOT, EBlend::ADD, 4, true, {}},
                    {Key(0, GR_LBUF_KEY_DEFAULT), &VS_SPOT, &PS_SPOT, EBlend::ADD, 3, false, {}},
                    {Key(0xBB, GR_LBUF_KEY_SPOT_SHADOW_FULL), &VS_QUAD, &PS_SPOT, EBlend::ADD, 4, true, {}},
                    {Key(0, GR_LBUF_KEY_FULL), &VS_QUAD, &PS_SPOT, EBlend::ADD, 3, false, {}}};
        case GR_LBUF_PASS_VOLUME:
            return {{Key(0, GR_LBUF_KEY_FULL), &VS_QUAD, &PS_VOLUME, EBlend::ADD, 6, false, {}},
                    {Key(0, GR_LBUF_KEY_VOLUME_1_FULL), &VS_QUAD, &PS_VOLUME, EBlend::ADD, 6, true, {}},
                    {Key(0, GR_LBUF_KEY_DEFAULT), &VS_VOLUME, &PS_VOLUME, EBlend::ADD, 6, false, {}},
                    {Key(25, GR_LBUF_KEY_VOLUME_1), &VS_VOLUME, &PS_VOLUME, EBlend::ADD, 6, true, {}}};
        default:
            return {{Key(0, GR_LBUF_KEY_DEFAULT), &VS_GEOSET, &PS_PORTAL, EBlend::PORTAL, 2, false, {}}};
    }
}

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    // A view, not a copy: the vector has to outlive it and must not grow while it is in use.
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// Render states 0..63 as two mask words, then the values of the set bits
// in order: source (19) and destination (20) blend, blending (27). Depth
// test and writes come from the pass flags, culling (none) from the effect
// flags.
std::vector<uint32_t> RenderStates(EBlend blend) {
    uint32_t source = BLEND_ONE, destination = BLEND_ONE;
    switch (blend) {
        case EBlend::REPLACE: return {1u << 27, 0, 0};
        case EBlend::ADD: break;
        case EBlend::DARKEN:
            source = BLEND_ZERO;
            destination = BLEND_INV_SRC_COLOR;
            break;
        case EBlend::PORTAL: destination = BLEND_SRC_ALPHA; break;
    }
    return {1u << 19 | 1u << 20 | 1u << 27, 0, source, destination, 1};
}

// Storage for one file's records while it is written.
struct Writer {
    // A deque, so that references handed out by Words stay valid as further arrays are added.
    std::deque<std::vector<uint32_t>> words;
    std::vector<DxShaderCode> shaders;
    std::map<std::tuple<const Program*, bool, uint32_t>, uint32_t> shaderIndex;

    std::vector<uint32_t>& Words(std::vector<uint32_t> v) {
        words.push_back(std::move(v));
        return words.back();
    }
    // Returns the index of the patched shader, adding it on first use. rawDepth isn't part of the
    // key because one Writer serves one depth mode. The harmonics pass ends up with four shaders:
    // one quad, and PS_SH unshadowed, shadowed by red and shadowed by alpha.
    uint32_t Add(const Program& program, const Effect& effect, bool rawDepth) {
        uint32_t channel = 0;
        std::memcpy(&channel, &effect.channel[3], sizeof(channel));
        // Vertex shaders aren't patched, so their flag is dropped to let effects share them. The
        // fourth channel value alone is enough to tell the red selection from the alpha one.
        const auto key = std::make_tuple(&program, program.wvp || &program == &VS_QUAD ? false : effect.flag,
                                         &program == &PS_SH ? channel : 0u);
        auto found = shaderIndex.find(key);
        if (found != shaderIndex.end())
            return found->second;
        std::vector<uint32_t> tokens(program.tokens, program.tokens + *program.count);
        std::vector<uint32_t> registers, names;
        // Any program that has no wvp and isn't VS_QUAD is taken for a pixel shader; a new vertex
        // program without wvp needs adding here and to the key above.
        const bool pixel = !program.wvp && &program != &VS_QUAD;
        if (pixel) {
            const float depth[4] = {rawDepth ? 1.0f : 0.0f, 0, 0, 0};
            // A shader that doesn't define a patched register is left unchanged by that call.
            GrShaderPatchDef(&tokens, PS_REG_DEPTH, depth);
            GrShaderPatchDefb(&tokens, 0, effect.flag);
            if (&program == &PS_SH) {
                GrShaderPatchDef(&tokens, PS_REG_CHANNEL, effect.channel);
            } else {
                for (uint32_t r = 0; r < 7; ++r) {
                    // The low half is the first register, the high half the number of registers
                    // the name fills: one here, four for the matrix below.
                    registers.push_back(r | 1u << 16);
                    names.push_back(FRAME_CONSTANTS[r]);
                }
            }
        }
        if (program.wvp) {
            registers.push_back(0 | 4u << 16);
            names.push_back(DxConstTokenFromId(5));
        }
        for (uint32_t i = 0; i < program.constants.size(); ++i) {
            if (!program.constants[i])
                continue;
            registers.push_back((program.first + i) | 1u << 16);
            names.push_back(program.constants[i]);
        }
        // Must come before the tokens are moved from in the next statement.
        const uint16_t cost = static_cast<uint16_t>(tokens.size() / 4);
        shaders.push_back({ArrayOf(Words(std::move(tokens))), ArrayOf(Words(std::move(registers))),
                           ArrayOf(Words(std::move(names))), cost});
        const uint32_t index = static_cast<uint32_t>(shaders.size() - 1);
        shaderIndex.emplace(key, index);
        return index;
    }
};

std::vector<uint8_t> Write(uint32_t pass, bool rawDepth, uint32_t textureCount) {
    // Per pass: the file's sort order and the textures the last pass mask
    // marks used. Flags 0x100, 0x200 and 0x800 keep the light geometry out
    // of instancing and of the scene's own passes.
    static const struct {
        uint8_t sortOrder;
        uint32_t lastMask;
    } s_grmt[GR_LBUF_PASSES] = {{1, 0x7}, {9, 0xF}, {9, 0x3}, {8, 0x2}, {9, 0x3F}};
    // s_grmt is indexed by pass number, so its rows have to stay in this order.
    static_assert(GR_LBUF_PASS_SH == 0 && GR_LBUF_PASS_SPOT == 1 && GR_LBUF_PASS_POINT == 2 &&
                  GR_LBUF_PASS_PORTAL == 3 && GR_LBUF_PASS_VOLUME == 4);
    const uint8_t textures = static_cast<uint8_t>(textureCount);
    const auto& own = s_grmt[pass < GR_LBUF_PASSES ? pass : GR_LBUF_PASS_PORTAL];
    const AmatGr grmt = {textures, textures, 0, own.sortOrder, 0, 0, 0, 0xB00, 0, {0, 0, 1, own.lastMask}};
    Writer w;
    // Per sampler: address U and V clamp; the normals and the depth point
    // sampled, the rest bilinear; no mip filter.
    std::vector<DxStateBlock> samplers;
    // One mask word, then the values of its set bits in ascending order: address U, address V,
    // magnify, minify and mip filter.
    for (uint32_t i = 0; i < SAMPLERS; ++i) {
        const uint32_t filter = i < 2 ? 1 : 2;
        samplers.push_back(
            {i, ArrayOf(w.Words({1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 3, 3, filter, filter, 0}))});
    }
    const std::vector<Effect> effects = PassEffects(pass);
    // refs keeps pointers to these records, which a deque leaves in place as it grows; a vector
    // would move them.
    std::deque<DxEffect> records;
    std::vector<DxEffect*> refs;
    for (const Effect& e : effects) {
        const uint32_t vs = w.Add(*e.vs, e, rawDepth);
        const uint32_t ps = w.Add(*e.ps, e, rawDepth);
        std::vector<uint32_t> samplerIndex;
        for (uint32_t i = 0; i < e.samplers; ++i)
            samplerIndex.push_back(i);
        // The fields are positional, and the pixel shader's index comes before the vertex
        // shader's.
        records.push_back({e.key, ArrayOf(w.Words(RenderStates(e.blend))), ArrayOf(w.Words(std::move(samplerIndex))),
                           ps, vs, {0, nullptr}, {0, nullptr}, 0, DX_PASS_NO_DEPTH | DX_PASS_NO_DEPTH_WRITE});
        refs.push_back(&records.back());
    }
    DxPass dxPass = {{static_cast<uint32_t>(refs.size()), refs.data()}};
    DxTechnique technique = {"h", {1, &dxPass}, 0x300, 0x300};
    // The view of w.shaders is taken only now, since each Add may have reallocated that vector.
    const DxShaderFileData root = {ArrayOf(samplers), ArrayOf(w.shaders), {1, &technique}};
    std::vector<uint8_t> file = AmatWriteFile(grmt, root);
    if (file.empty())
        LogPrintf(LOG_ERROR, "GrLightBuffer: the material file of pass %u could not be written", pass);
    return file;
}

}  // namespace

bool GrShaderPatchDef(std::vector<uint32_t>* tokens, uint32_t reg, const float values[4]) {
    const size_t at = FindDef(*tokens, OP_DEF, REG_CONST, reg);
    // FindDef checks the length the instruction states; this also makes sure that four values fit.
    if (!at || at + 4 > tokens->size())
        return false;
    std::memcpy(tokens->data() + at, values, 4 * sizeof(float));
    return true;
}

bool GrShaderPatchDefb(std::vector<uint32_t>* tokens, uint32_t reg, bool value) {
    const size_t at = FindDef(*tokens, OP_DEFB, REG_CONSTBOOL, reg);
    if (!at || at >= tokens->size())
        return false;
    (*tokens)[at] = value ? 1 : 0;
    return true;
}

const std::vector<uint8_t>& GrLightBufferMaterialFile(uint32_t pass, bool rawDepth, uint32_t textureCount) {
    static std::mutex s_lock;
    static std::map<std::tuple<uint32_t, bool, uint32_t>, std::vector<uint8_t>> s_files;
    // Held while the file is built, so two threads asking for the same key don't both build it.
    std::lock_guard<std::mutex> hold(s_lock);
    const auto key = std::make_tuple(pass, rawDepth, textureCount);
    auto found = s_files.find(key);
    // An empty result is kept too, so a refused file is logged once and not tried again.
    if (found == s_files.end())
        found = s_files.emplace(key, Write(pass, rawDepth, textureCount)).first;
    // Still valid after the lock is released: map entries don't move on later inserts, and nothing
    // here erases them.
    return found->second;
}
