// The vertex-shader generator: writes shader-model 2 or 3 tokens for a
// vertex format, a generator key and the texGen words of a pass. Literals
// are shared and packed four to a register, written by def instructions
// after the version token; temporaries with disjoint lifetimes are merged.
//
// The stages: skinned, instanced (optionally scaled by distance) and plain
// geometry; the tangent frame; the ground-cover, vegetation and wave
// deformers; camera-facing billboards; the position; then one output per
// texGen word: texture-coordinate sets with their transforms, vectors in
// object, tangent, view and world space (reflected on request, with eye
// values in w), colours, depths, point and spherical-harmonic lighting,
// haze, the distance colour ramp and projections.

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Register files of the tokens.
constexpr uint32_t T_TEMP = 0, T_INPUT = 1, T_CONST = 2, T_ADDR = 3, T_RASTOUT = 4, T_ATTROUT = 5, T_OUTPUT = 6,
                   T_SAMPLER = 10;
// Opcodes.
constexpr uint32_t OP_MOV = 1, OP_ADD = 2, OP_MAD = 4, OP_MUL = 5, OP_RCP = 6, OP_RSQ = 7, OP_DP3 = 8, OP_DP4 = 9,
                   OP_MAX = 11, OP_MIN = 10, OP_LRP = 18, OP_FRC = 19, OP_DCL = 31, OP_ABS = 35, OP_MOVA = 46,
                   OP_EXPP = 78, OP_DEF = 81, OP_TEXLDL = 95;
// Swizzles hold two bits per destination component, x in the lowest pair, so a single component
// number times 0x55 repeats it four times: 2 * 0x55 = 0xAA reads z everywhere. The code relies on
// this product wherever it computes a swizzle.
constexpr uint32_t X = 0x00, Y = 0x55, Z = 0xAA, W = 0xFF, XYZW = 0xE4, XYXY = 0x44;
// Virtual register numbers for literals: scalar i is 512 + i, float i of the pair list is 1024 +
// i. They mark sources whose final register is unknown until every constant is allocated; Finalize
// replaces them. Real constants must stay below 512 or they would be rewritten as literals.
constexpr uint32_t CONST_FLOAT_OFFSET = 512;
constexpr uint32_t CONST_PAIR_OFFSET = 1024;
// Named and built-in constants must end below this register, because the bone palette starts
// exactly here.
constexpr uint32_t SHADER_MAX_VS_CONST = 61;
// Marks three things: a Reg without a register, a built-in constant not allocated yet, and a
// texGen word that asks for nothing but still gets an output filled with zeros.
constexpr uint32_t NONE = 0xFFFFFFFFu;
constexpr uint32_t FIXED_CLIP_W_TOKEN = 0x04000000u;
// The texture type bits of a 2-D sampler's dcl token.
constexpr uint32_t DCL_SAMPLER_2D = 2u << 27;

// Built-in constant ids.
constexpr uint32_t C_VIEW = 1, C_VIEWPROJ = 2, C_WORLD = 3, C_WORLDVIEW = 4, C_WVP = 5, C_LIGHT_COLOR = 7,
                   C_LIGHT_POS = 15, C_LIGHT_DIR = 27, C_TEX_TRANSFORM = 29, C_EYE = 37, C_INSTANCE_SCALE = 38,
                   C_OBJECT_COLOR = 39, C_INSTANCE_ORIGIN = 40, C_TIME = 43, C_DEFORM = 44, C_WIND = 45, C_GUST = 46,
                   C_SPHERE_POS = 47, C_SPHERE_PARAMS = 51, C_HAZE_COLOR = 55, C_HAZE_BASE = 56, C_HAZE_FAR = 57,
                   C_HAZE_HEIGHT = 58, C_HAZE_RANGE = 59, C_HAZE_SUN = 60;
// Named constants: the ramp colours K0..K5, the ramp alpha and the rows of
// the projection matrix.
constexpr uint32_t RAMP_COLOR_TOKENS[6] = {0x362ef762u, 0x3f01d093u, 0x47d4a9c4u, 0x50a782f5u, 0x597a5c26u, 0x624d3557u};
constexpr uint32_t RAMP_ALPHA_TOKEN = 0x302e1191u;
constexpr uint32_t PROJECTION_TOKENS[4] = {0x35a12fd5u, 0x3e740906u, 0x4746e237u, 0x5019bb68u};
// Key bits.
constexpr uint32_t K_FIXED_W = 1u << 14, K_NO_PACKING = 1u << 15, K_SWAY = 1u << 21, K_BEND = 1u << 22,
                   K_NORMAL_FRAME = 1u << 23, K_WIND_TEXTURE = 1u << 24, K_BILLBOARD = 1u << 25,
                   K_BILLBOARD_Z = 1u << 26, K_DISTANCE_SCALE = 1u << 27, K_WAVE = 1u << 28;

// A register operand. With relative set, the register read is index plus the a0 component named by
// relComponent, and Ins writes an extra token for it. A default Reg is invalid and serves as an
// empty cache slot.
struct Reg {
    uint32_t type = T_TEMP;
    uint32_t index = NONE;
    bool relative = false;
    uint32_t relComponent = 0;
    bool Valid() const { return index != NONE; }
};
Reg R(uint32_t type, uint32_t index) {
    Reg r;
    r.type = type;
    r.index = index;
    return r;
}

// The five-bit register type is split in the token: the low three bits go to bits 28-30, the upper
// two to bits 11-12. A sampler, type 10, becomes 0x20000000 | 0x800.
uint32_t TypeBits(uint32_t type) {
    return (type & 7) << 28 | (type & 0x18) << 8;
}

// A source operand. The modifier goes into bits 24-27 of the token; 0 is plain and 1 negates.
struct Src {
    Reg reg;
    uint32_t swizzle = XYZW;
    uint32_t modifier = 0;
};
Src S(Reg r, uint32_t swizzle = XYZW, uint32_t modifier = 0) {
    return {r, swizzle, modifier};
}
Src Neg(Reg r, uint32_t swizzle = XYZW) {
    return {r, swizzle, 1};
}
// Sets the negate modifier rather than toggling it, so an operand that is already negated stays
// negated.
Src Neg(Src s) {
    s.modifier = 1;
    return s;
}

// One instance generates one shader. The stages append tokens to m_out while constants and
// temporaries are allocated on demand. Most values are computed on first request and kept in a
// slot, so the order of requests decides the order of the instructions.
class CGen {
public:
    // The texGen words, the token vector and the map are held by pointer and must outlive the
    // generator. A version other than 0x300 produces a vs_2_0 shader.
    CGen(uint32_t key, uint32_t format, uint32_t texGenCount, const uint32_t* texGen, uint32_t boneCount,
         uint32_t fileId, uint32_t version, std::vector<uint32_t>* tokens, DxConstantMap* map)
        : m_key(key), m_format(format), m_texGenCount(texGenCount), m_texGen(texGen), m_boneCount(boneCount),
          m_fileId(fileId), m_vs3(version == 0x300), m_out(tokens), m_map(map) {
        std::fill(std::begin(m_constReg), std::end(m_constReg), NONE);
    }

    bool Run();

private:
    // Logs the first failure and drops later ones, which are usually its consequences. It returns
    // false so that a stage can return the call directly; helpers that return a register carry on
    // with a dummy one, and the stage checks m_failed at its end.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (m_failed)
            return false;
        char text[200];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        LogPrintf(LOG_ERROR, "Vertex shader generator (file %x, key 0x%x, format 0x%x): %s", m_fileId, m_key,
                  m_format, text);
        m_failed = true;
        return false;
    }

    // Tokens.
    uint32_t DstToken(Reg r, uint32_t mask, bool saturate) const {
        // Layout of a destination token: bit 31 set, write mask in bits 16-19 (x is bit 0 of the
        // mask), saturate in bit 20.
        return 0x80000000u | TypeBits(r.type) | r.index | mask << 16 | (saturate ? 1u << 20 : 0);
    }
    // Appends one instruction. Source arguments are evaluated before the call, so a helper called
    // inside the list emits its own instructions ahead of this one.
    void Ins(uint32_t op, Reg dst, uint32_t mask, std::initializer_list<Src> srcs, bool saturate = false) {
        std::vector<uint32_t> body{DstToken(dst, mask, saturate)};
        for (const Src& s : srcs) {
            body.push_back(0x80000000u | TypeBits(s.reg.type) | s.reg.index | s.swizzle << 16 | s.modifier << 24 |
                           (s.reg.relative ? 0x2000u : 0));
            // A relative source is followed by a token naming the a0 component, repeated over the
            // swizzle. It counts towards the instruction length.
            if (s.reg.relative)
                body.push_back(0x80000000u | TypeBits(T_ADDR) | (s.reg.relComponent * 0x55u) << 16);
        }
        // Bits 24-27 carry the number of tokens after the opcode, which is what Finalize uses to
        // step from one instruction to the next. A mad with three plain sources has four:
        // 0x04000004.
        m_out->push_back(op | static_cast<uint32_t>(body.size()) << 24);
        m_out->insert(m_out->end(), body.begin(), body.end());
    }
    void Dcl(uint32_t usage, uint32_t index, Reg r, uint32_t extra = 0) {
        m_out->push_back(OP_DCL | 2u << 24);
        m_out->push_back(0x80000000u | usage | index << 16 | extra);
        m_out->push_back(DstToken(r, 0xF, false));
    }

    // Allocators.
    Reg Temp() {
        // Takes the lowest clear bit of m_temps. On overflow it returns r0 so that callers can go
        // on emitting; the failure flag discards the result later.
        if (m_temps == 0xFFFFFFFFu) {
            Fail("no temporary left");
            return R(T_TEMP, 0);
        }
        uint32_t bit = 0;
        while (m_temps & (1u << bit))
            ++bit;
        m_temps |= 1u << bit;
        return R(T_TEMP, bit);
    }
    // Inputs, constants and invalid registers are ignored, so a caller may free whatever it was
    // handed. A register kept in a cached slot must not be freed, since later requests return it
    // again.
    void Free(Reg r) {
        if (r.type == T_TEMP && r.index < 32)
            m_temps &= ~(1u << r.index);
    }
    // Allocates a built-in constant on first use and returns the same register afterwards. The
    // first call fixes the size of the block, so every caller must ask for an id with the same
    // count even when it reads a single row.
    Reg Constant(uint32_t id, uint32_t count) {
        if (m_constReg[id] != NONE)
            return R(T_CONST, m_constReg[id]);
        uint32_t reg;
        // The bones have a fixed place at the limit and take three registers each, without moving
        // m_constIndex.
        if (id == DX_CONST_BONES) {
            reg = SHADER_MAX_VS_CONST;
            count = 3 * m_boneCount;
        } else {
            reg = m_constIndex;
            m_constIndex += count;
            if (m_constIndex > CONST_FLOAT_OFFSET || reg + count > SHADER_MAX_VS_CONST) {
                Fail("constant %u does not fit below register %u", id, SHADER_MAX_VS_CONST);
                return R(T_CONST, 0);
            }
        }
        m_constReg[id] = reg;
        // A map word holds the first register in the low half and the register count in the high
        // half. Three world rows placed at c4 give 0x00030004.
        m_map->push_back({id, reg | count << 16});
        return R(T_CONST, reg);
    }
    // The map itself is the cache here: a token seen before returns its register, a new one takes
    // a single register. This needs a map that was empty when generation began.
    Reg NamedConstant(uint32_t token) {
        for (const auto& [id, word] : *m_map)
            if (id == token)
                return R(T_CONST, word & 0xFFFF);
        const uint32_t reg = m_constIndex++;
        if (reg + 1 > SHADER_MAX_VS_CONST) {
            Fail("named constant 0x%x does not fit", token);
            return R(T_CONST, 0);
        }
        m_map->push_back({token, reg | 1u << 16});
        return R(T_CONST, reg);
    }
    // Compares bit patterns, so 0.0 and -0.0 stay separate literals. The X swizzle is a
    // placeholder; Finalize puts in the component where the value lands, so a literal reads as the
    // same number in all four components.
    Src Literal(float x) {
        for (size_t i = 0; i < m_scalars.size(); ++i)
            if (memcmp(&m_scalars[i], &x, 4) == 0)
                return S(R(T_CONST, CONST_FLOAT_OFFSET + static_cast<uint32_t>(i)), X);
        m_scalars.push_back(x);
        return S(R(T_CONST, CONST_FLOAT_OFFSET + static_cast<uint32_t>(m_scalars.size() - 1)), X);
    }
    // The two registers of a pair literal (x then y).
    std::pair<Src, Src> LiteralPair(float x, float y) {
        // Steps by two so that a match starts at an even index. Pairs are laid out before the
        // scalars, so both halves of a pair fall into the same register, as xy or as zw, and an
        // instruction using both reads one constant register.
        for (size_t i = 0; i + 1 < m_pairs.size(); i += 2)
            if (m_pairs[i] == x && m_pairs[i + 1] == y)
                return {S(R(T_CONST, CONST_PAIR_OFFSET + static_cast<uint32_t>(i)), X),
                        S(R(T_CONST, CONST_PAIR_OFFSET + static_cast<uint32_t>(i + 1)), X)};
        m_pairs.push_back(x);
        m_pairs.push_back(y);
        const uint32_t i = static_cast<uint32_t>(m_pairs.size() - 2);
        return {S(R(T_CONST, CONST_PAIR_OFFSET + i), X), S(R(T_CONST, CONST_PAIR_OFFSET + i + 1), X)};
    }

    // Stages.
    bool Inputs();
    bool Outputs();
    bool Geometry();
    bool TangentFrame();
    bool Deformers();
    bool Sway();
    bool Bend();
    bool WaveDisplace();
    bool Billboard();
    // The object position: the slot once a stage has changed it, else v0;
    // MovablePosition makes the slot.
    Reg ObjectPosition() const { return m_objectPos.Valid() ? m_objectPos : R(T_INPUT, 0); }
    Reg MovablePosition();
    // The translation of M in xyz.
    Reg Translation();
    // xyz = d.x * row0 + d.y * row1 + d.z * row2 of M: a world direction
    // turned into object space.
    Reg ToObject(Src d);
    // An object-space vector in the tangent basis, normalized; zero
    // without a tangent frame.
    Reg ToTangent(Reg v);
    Reg Zero();
    // dst(mask) = (3 - 2|t|) t^2 with t = frac(x [+ 0.5]) * 2 - 1.
    void WaveShape(Reg dst, uint32_t mask, Src x, bool half);
    // A texture-coordinate set with its transform applied when it has one.
    Reg Transformed(Reg v, uint32_t set);
    Reg VertexTexture(Reg coordinate, uint32_t sampler);
    Reg WorldPosition();
    Reg ViewPosition();
    Reg ViewDepth();
    Reg WorldNormal();
    Reg ViewNormal();
    Reg WorldDirection(Reg object, bool present, Reg* slot);
    Reg WorldEye();
    Reg EyeDistance();
    Reg WorldHalf();
    Reg Vector(uint32_t type, uint32_t space);
    Reg SpaceNormal(uint32_t space);
    Reg SphericalHarmonic(uint32_t colour);
    Reg Ramp();
    Reg Projection();
    void ToView(uint32_t op, Reg out, bool viaWorld, Reg (CGen::*world)(), Reg object);
    Reg Matrix(uint32_t row);
    // xyz normalized; w kept, or 1 / squared length, or 1 / length.
    enum { W_KEEP, W_INVERSE_SQUARE, W_INVERSE };
    Reg Normalized(Reg v, int wMode);
    bool Position();
    bool TexGenOutputs();
    bool Value(uint32_t word, Reg* value, uint32_t* components);
    Reg PointLights(bool wrapped);
    Reg Haze();
    void Finalize();

    // The single-matrix and the four-weight formats both count as skinned; D3DFVF_WEIGHTS4 tells
    // them apart.
    bool Skinned() const { return (m_format & D3DFVF_POSITION_MASK) == D3DFVF_XYZB1; }
    // Skinning takes precedence: a skinned format with an instance matrix still declares those
    // inputs, but its rows come from the bones.
    bool Instanced() const { return !Skinned() && (m_format & D3DFVF_INSTANCE_MATRIX); }
    // A frame comes from the vertex or is built from the normal alone when key bit 23 asks for it.
    bool HasFrame() const {
        return (m_format & (D3DFVF_TANGENT | D3DFVF_TANGENT_FRAME)) ||
               ((m_key & (1u << 23)) && (m_format & D3DFVF_NORMAL));
    }
    bool HasNormal() const { return m_format & (D3DFVF_NORMAL | D3DFVF_TANGENT_FRAME); }
    // The view position goes through the world position.
    bool ViewViaWorld() const { return Skinned() || Instanced() || (m_key & (K_SWAY | K_BEND)); }

    // Inputs clears bits whose needs the format does not meet, so later stages test this copy and
    // not the caller's key.
    uint32_t m_key;
    uint32_t m_format;
    uint32_t m_texGenCount;
    const uint32_t* m_texGen;
    uint32_t m_boneCount;
    uint32_t m_fileId;
    bool m_vs3;
    std::vector<uint32_t>* m_out;
    DxConstantMap* m_map;
    bool m_failed = false;
    // The register given to each built-in constant id, NONE until Constant is first asked for it.
    uint32_t m_constReg[DX_CONST_COUNT];
    uint32_t m_constIndex = 0;
    // One bit per temporary in use. A freed number is handed out again, so one number may hold
    // several unrelated values in turn.
    uint32_t m_temps = 0;
    std::vector<float> m_scalars;
    std::vector<float> m_pairs;
    uint32_t m_sets = 0;
    // Index of the first token after the declarations. Finalize starts here because the usage
    // words of dcl instructions would otherwise be read as registers.
    size_t m_declEnd = 0;
    // Inputs and slots.
    Reg m_instanceRows[3];
    Reg m_instanceColor;
    // The weighted sum of the bone rows, filled by Geometry for the four-weight format.
    Reg m_combined[3];
    Reg m_normal, m_tangent, m_binormal;
    // m_objectPos becomes valid once a stage moves the vertex. Every such change has to happen
    // before a world, view or clip position is computed, because those slots are not refreshed.
    Reg m_objectPos, m_translation;
    // Slots filled on first request and held to the end of the shader, so several texGen words
    // that need the same value share its instructions.
    Reg m_worldPos, m_viewPos, m_viewDepth, m_worldNormal, m_viewNormal, m_worldTangent, m_worldBinormal, m_clipPos;
    Reg m_worldEye, m_eyeDistance, m_worldHalf;
    Reg m_harmonics[3];  // red, green, blue
    // vs_3_0 outputs: the register of each texGen word (NONE: none), the
    // first colour output and the position.
    uint32_t m_wordOutput[DX_MAX_TEXGEN] = {};
    uint32_t m_firstColor = NONE;
    uint32_t m_positionOutput = 0;
};

// Declares the vertex inputs at fixed registers, v0 to v6, with the coordinate sets from v7, so
// the other stages can name a register without a lookup. Absent elements leave gaps. It then
// settles which key features can run.
bool CGen::Inputs() {
    Dcl(0 /* position */, 0, R(T_INPUT, 0));
    if (Skinned())
        Dcl(2 /* blend indices */, 0, R(T_INPUT, 1));
    if (Skinned() && (m_format & D3DFVF_WEIGHTS4))
        Dcl(1 /* blend weight */, 0, R(T_INPUT, 2));
    if (m_format & (D3DFVF_NORMAL | D3DFVF_TANGENT_FRAME))
        Dcl(3, 0, R(T_INPUT, 3));
    if (m_format & (D3DFVF_TANGENT | D3DFVF_TANGENT_FRAME))
        Dcl(6, 0, R(T_INPUT, 4));
    if (m_format & (D3DFVF_BITANGENT | D3DFVF_TANGENT_FRAME))
        Dcl(7, 0, R(T_INPUT, 5));
    if (m_format & D3DFVF_DIFFUSE)
        Dcl(10, 0, R(T_INPUT, 6));
    // Two fields of the format each count coordinate sets; the inputs do not distinguish them
    // beyond this sum.
    m_sets = ((m_format & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) + ((m_format >> D3DFVF_TEXCOUNT_F16_SHIFT) & 0xF);
    uint32_t texCoords = m_sets;
    for (uint32_t i = 0; i < m_sets && i < 8; ++i)
        Dcl(5, i, R(T_INPUT, 7 + i));
    // The instance rows follow the sets in both register and usage index. With two sets they are
    // v9 to v11 with usages 2 to 4, and an instance colour is v12.
    if (m_format & D3DFVF_INSTANCE_MATRIX) {
        for (uint32_t k = 0; k < 3; ++k) {
            m_instanceRows[k] = R(T_INPUT, 7 + m_sets + k);
            Dcl(5, m_sets + k, m_instanceRows[k]);
        }
        // Counts registers from v7 on, the instance colour included although it has a colour
        // usage. Nine of them fill v7 to v15: five sets, three rows and the colour just fit.
        texCoords += 3;
        if (m_format & D3DFVF_INSTANCE_COLOR) {
            m_instanceColor = R(T_INPUT, 7 + m_sets + 3);
            Dcl(10, 1, m_instanceColor);
            ++texCoords;
        }
    }
    // The device's input registers end at v15 and its texture-coordinate
    // usages at 7: a key past them is refused rather than written.
    if (texCoords >= 10 || m_sets + ((m_format & D3DFVF_INSTANCE_MATRIX) ? 3 : 0) > 8)
        return Fail("%u texture-coordinate inputs are more than the device reads", texCoords);
    // Vertex-colour features without a vertex colour are switched off, all
    // of them (a deformer left on would read v6, which is not declared);
    // the first is reported.
    if (!(m_format & D3DFVF_DIFFUSE)) {
        const char* what = nullptr;
        const char* gap = " ";  // the vegetation line has its colon straight after the id
        if (m_key & K_BEND) {
            what = "vegetation animation";
            gap = "";
        } else if (m_key & K_SWAY) {
            what = "ground cover";
        } else if (m_key & K_WAVE) {
            what = "wave form";
        }
        // The wind texture bit goes with the ground cover it serves, otherwise Outputs would still
        // declare its sampler.
        if (m_key & K_SWAY)
            m_key &= ~K_WIND_TEXTURE;
        m_key &= ~(K_BEND | K_SWAY | K_WAVE);
        if (what && m_fileId)
            LogPrintf(LOG_DEBUG, "FileId '%x'%s: Material expected vertex color for %s but it's missing", m_fileId,
                      gap, what);
        else if (what)
            LogPrintf(LOG_DEBUG, "Material expected vertex color for %s but it's missing", what);
    }
    // A skinned format never runs a deformer; one deformer runs.
    if (Skinned())
        m_key &= ~(K_SWAY | K_BEND | K_WAVE | K_WIND_TEXTURE);
    // Ground cover wins over vegetation and vegetation over the wave, the same order in which
    // Deformers tests them.
    if (m_key & K_SWAY)
        m_key &= ~(K_BEND | K_WAVE);
    else if (m_key & K_BEND)
        m_key &= ~K_WAVE;
    // The displacement uses the last coordinate set, so WaveDisplace can subtract one from m_sets
    // without a check of its own.
    if (m_key & K_WAVE) {
        if (!m_sets)
            return Fail("the wave displacement reads a texture-coordinate set the format lacks");
        if (!m_vs3)
            return Fail("the wave displacement reads a vertex texture, which vs_2_0 lacks");
    }
    if ((m_key & K_SWAY) && (m_key & K_WIND_TEXTURE) && !m_vs3)
        return Fail("the ground-cover wind reads a vertex texture, which vs_2_0 lacks");
    if ((m_key & (K_BILLBOARD | K_BILLBOARD_Z)) && m_sets < 2)
        return Fail("a billboard takes its centre from two texture-coordinate sets; the format has %u", m_sets);
    return true;
}

// Gives each texGen word its output register before any instruction is written, since vs_3_0 must
// declare outputs first. TexGenOutputs later walks the same words and has to skip the same types.
bool CGen::Outputs() {
    // vs_3_0 declares one texture-coordinate output per word that needs a
    // register, then the position.
    uint32_t next = 0;
    const bool packing = !(m_key & (1u << 15));
    for (uint32_t i = 0; i < m_texGenCount; ++i) {
        const uint32_t word = m_texGen[i];
        const uint32_t type = word & 0x1F;
        m_wordOutput[i] = NONE;
        // These two types produce no output and use up no register.
        if (word != NONE && (type == 23 || type == 18))
            continue;
        // Bit 29 marks a pair stored in zw of the register in bits 30-31. It shares a register
        // that another word carries in xy, so next does not move. For example a first set in o0.xy
        // and a second in o0.zw leave next at 1.
        if (word != NONE && packing && type < 8 && (word & (1u << 29))) {
            m_wordOutput[i] = word >> 30;
            continue;
        }
        if (word != NONE && !m_vs3 && (word & (1u << 17)))
            continue;  // vs_2_0 colours go to oD
        if (word != NONE && packing && type < 8)
            m_wordOutput[i] = word >> 30;
        else
            m_wordOutput[i] = next;
        if (word != NONE && (word & (1u << 17)) && m_firstColor == NONE)
            m_firstColor = next;
        // A packed word names its own register, which may lie ahead of next; the maximum keeps
        // following words clear of it. With next at 1 and a word naming register 2, the next free
        // one is 3.
        next = std::max(next, m_wordOutput[i]) + 1;
    }
    // The device links texture-coordinate outputs 0 to 7.
    if (next > 8)
        return Fail("%u texture-coordinate outputs are more than the device links", next);
    // Declarations are written for vs_3_0 alone; vs_2_0 has fixed output registers. Sampler 3
    // serves the wind and sampler 2 the wave, matching the calls to VertexTexture.
    if (m_vs3) {
        if (m_key & K_WIND_TEXTURE)
            Dcl(0, 0, R(T_SAMPLER, 3), DCL_SAMPLER_2D);
        if (m_key & K_WAVE)
            Dcl(0, 0, R(T_SAMPLER, 2), DCL_SAMPLER_2D);
        for (uint32_t r = 0; r < next; ++r)
            Dcl(5, r, R(T_OUTPUT, r));
        // The position takes the register after the last coordinate output, at most o8 given the
        // limit above.
        m_positionOutput = next;
        Dcl(0, 0, R(T_OUTPUT, next));
    }
    return true;
}

// Row 0 to 2 of the object-to-world matrix, wherever the format keeps it. Callers can treat the
// result as a plain source; for skinned formats Geometry must have loaded a0 or the combined rows
// first.
Reg CGen::Matrix(uint32_t row) {
    if (Instanced())
        return m_instanceRows[row];
    // With one bone per vertex the palette is read directly: the constant register plus row plus
    // a0.x.
    if (Skinned() && !(m_format & D3DFVF_WEIGHTS4)) {
        Reg r = Constant(DX_CONST_BONES, 0);
        r.index += row;
        r.relative = true;
        return r;
    }
    if (Skinned())
        return m_combined[row];
    Reg r = Constant(C_WORLD, 3);
    r.index += row;
    return r;
}

// Prepares the matrix source, then the tangent frame, then at most one deformer. Matrix works for
// skinned formats from here on.
bool CGen::Geometry() {
    if (Skinned()) {
        const Reg a = Temp();
        // A bone occupies three registers, so its index is multiplied by 3: bone 5 gives a0 = 15
        // and rows c76 to c78.
        const Src three = Literal(3.0f);
        if (!(m_format & D3DFVF_WEIGHTS4)) {
            Ins(OP_MUL, a, 0x1, {S(R(T_INPUT, 1), X), three});
            Ins(OP_MOVA, R(T_ADDR, 0), 0x1, {S(a, X)});
        } else {
            Ins(OP_MUL, a, 0xF, {S(R(T_INPUT, 1)), three});
            Ins(OP_MOVA, R(T_ADDR, 0), 0xF, {S(a)});
            for (uint32_t k = 0; k < 3; ++k)
                m_combined[k] = Temp();
            // At this point just the scaled index is allocated, so the three rows normally get r1
            // to r3; anything else is refused.
            if (m_combined[1].index != m_combined[0].index + 1 || m_combined[2].index != m_combined[1].index + 1)
                return Fail("the combined matrix rows are not consecutive");
            Reg bones = Constant(DX_CONST_BONES, 0);
            // The x and z indices are swapped against the weights: weight x goes with a0.z, weight
            // z with a0.x. The vertex data must be laid out to match.
            const uint32_t order[4][2] = {{X, 2}, {Y, 1}, {Z, 0}, {W, 3}};  // weight, a0 component
            for (uint32_t k = 0; k < 3; ++k) {
                for (uint32_t j = 0; j < 4; ++j) {
                    Reg row = bones;
                    row.index += k;
                    row.relative = true;
                    row.relComponent = order[j][1];
                    // The first bone starts the sum and the other three add to it. The weights are
                    // used as they are, so they should add up to 1.
                    if (j == 0)
                        Ins(OP_MUL, m_combined[k], 0xF, {S(R(T_INPUT, 2), order[j][0]), S(row)});
                    else
                        Ins(OP_MAD, m_combined[k], 0xF, {S(R(T_INPUT, 2), order[j][0]), S(row), S(m_combined[k])});
                }
            }
        }
        Free(a);
    }
    // A shader without texGen words skips the frame unless a deformer needs it; m_normal and the
    // others then stay invalid, which Billboard checks for.
    if ((m_texGenCount || (m_key & (K_SWAY | K_BEND))) && !TangentFrame())
        return false;
    return Deformers();
}

// Leaves a register in each of m_tangent, m_binormal and m_normal whichever way the vertex
// supplies them, so later dot products need no test for missing data.
bool CGen::TangentFrame() {
    const Reg v3 = R(T_INPUT, 3), v4 = R(T_INPUT, 4), v5 = R(T_INPUT, 5);
    // The packed frame is stored from 0 to 1 and expanded to -1 to 1 as v * 2 - 1: 0.75 becomes
    // 0.5.
    if (m_format & D3DFVF_TANGENT_FRAME) {
        const auto [one, two] = LiteralPair(1.0f, 2.0f);
        m_tangent = Temp();
        m_binormal = Temp();
        m_normal = Temp();
        Ins(OP_MAD, m_tangent, 0x7, {S(v4), two, Neg(one.reg, one.swizzle)});
        Ins(OP_MAD, m_binormal, 0x7, {S(v5), two, Neg(one.reg, one.swizzle)});
        Ins(OP_MAD, m_normal, 0x7, {S(v3), two, Neg(one.reg, one.swizzle)});
        return true;
    }
    // Builds a frame from the normal n: the binormal is (0, n.z, -n.y), perpendicular to n,
    // normalized, and the tangent is binormal x normal. For n = (0, 0, 1) that gives binormal (0,
    // 1, 0) and tangent (1, 0, 0).
    if ((m_format & D3DFVF_NORMAL) && (m_key & (1u << 23))) {
        m_normal = v3;
        m_binormal = Temp();
        Ins(OP_MOV, m_binormal, 0x1, {Literal(0.0f)});
        Ins(OP_MOV, m_binormal, 0x2, {S(v3, Z)});
        Ins(OP_MOV, m_binormal, 0x4, {Neg(v3, Y)});
        m_binormal = Normalized(m_binormal, W_KEEP);
        m_tangent = Temp();
        const Reg r = Temp();
        // The two instructions form a cross product: r holds the subtracted half, which the mad
        // below takes away from the other half.
        Ins(OP_MUL, r, 0x7, {S(m_binormal, 0xD2 /* zxy */), S(v3, 0xC9 /* yzx */)});
        Ins(OP_MAD, m_tangent, 0x7, {S(m_binormal, 0xC9), S(v3, 0xD2), Neg(r)});
        Free(r);
        return true;
    }
    // Vectors present in the vertex are used straight from their input registers, which cannot be
    // written; missing ones become zero temporaries.
    m_normal = (m_format & D3DFVF_NORMAL) ? v3 : Reg();
    m_tangent = (m_format & D3DFVF_TANGENT) ? v4 : Reg();
    m_binormal = (m_format & D3DFVF_BITANGENT) ? v5 : Reg();
    for (Reg* r : {&m_normal, &m_tangent, &m_binormal})
        if (!r->Valid()) {
            *r = Temp();
            Ins(OP_MOV, *r, 0x7, {Literal(0.0f)});
        }
    return true;
}

// Returns a new temporary on each call, so the caller may overwrite it.
Reg CGen::Zero() {
    const Reg r = Temp();
    Ins(OP_MOV, r, 0xF, {Literal(0.0f)});
    return r;
}

// Inputs are read-only, so the first stage that moves the vertex copies v0 into a temporary and
// later ones work on that copy. Stages write x, y and z at most; w stays as the vertex supplied
// it.
Reg CGen::MovablePosition() {
    if (!m_objectPos.Valid()) {
        m_objectPos = Temp();
        Ins(OP_MOV, m_objectPos, 0xF, {S(R(T_INPUT, 0))});
    }
    return m_objectPos;
}

Reg CGen::Translation() {
    if (m_translation.Valid())
        return m_translation;
    m_translation = Temp();
    // The translation sits in the w of each row. The result is cached, so callers must neither
    // change nor free it.
    for (uint32_t k = 0; k < 3; ++k)
        Ins(OP_MOV, m_translation, 1u << k, {S(Matrix(k), W)});
    Ins(OP_MOV, m_translation, 0x8, {Literal(1.0f)});
    return m_translation;
}

// Multiplies by the transposed 3x3 part, which undoes a rotation exactly; a scale in the matrix
// remains in the result's length, so callers normalize where that matters. The result is a new
// temporary that the caller may change.
Reg CGen::ToObject(Src d) {
    const Reg r = Temp();
    Src c = d;
    // Picks the component that the operand's own swizzle puts first, then second and third, and
    // repeats it. The copy keeps the modifier, so a negated direction works too.
    c.swizzle = d.swizzle & 3;
    c.swizzle *= 0x55;
    Ins(OP_MUL, r, 0x7, {c, S(Matrix(0))});
    c.swizzle = ((d.swizzle >> 2) & 3) * 0x55;
    Ins(OP_MAD, r, 0x7, {c, S(Matrix(1)), S(r)});
    c.swizzle = ((d.swizzle >> 4) & 3) * 0x55;
    Ins(OP_MAD, r, 0x7, {c, S(Matrix(2)), S(r)});
    return r;
}

Reg CGen::ToTangent(Reg v) {
    if (!HasFrame())
        return Zero();
    const Reg r = Temp();
    // The frame vectors act as the rows of the matrix from object to tangent space: tangent to x,
    // binormal to y, normal to z.
    Ins(OP_DP3, r, 0x1, {S(m_tangent), S(v)});
    Ins(OP_DP3, r, 0x2, {S(m_binormal), S(v)});
    Ins(OP_DP3, r, 0x4, {S(m_normal), S(v)});
    Ins(OP_MOV, r, 0x8, {Literal(0.0f)});
    return Normalized(r, W_KEEP);
}

// A smooth periodic wave with period 1 and values from 0 to 1. Without the half offset, x = 0
// gives t = -1 and 1, x = 0.25 gives t = -0.5 and 2 * 0.25 = 0.5, x = 0.5 gives 0. The offset
// shifts it so that x = 0 gives 0. Since x is read in the first instruction alone, dst may be the
// same register.
void CGen::WaveShape(Reg dst, uint32_t mask, Src x, bool half) {
    const Reg t = Temp(), a = Temp();
    if (half) {
        Ins(OP_ADD, t, mask, {x, Literal(0.5f)});
        Ins(OP_FRC, t, mask, {S(t)});
    } else {
        Ins(OP_FRC, t, mask, {x});
    }
    const auto [one, two] = LiteralPair(1.0f, 2.0f);
    Ins(OP_MAD, t, mask, {S(t), two, Neg(one)});
    Ins(OP_ABS, a, mask, {S(t)});
    const auto [two2, three] = LiteralPair(2.0f, 3.0f);
    Ins(OP_MAD, a, mask, {Neg(a), two2, three});
    // The square replaces t after |t| has been taken into a; the other order would lose the factor
    // 3 - 2|t|.
    Ins(OP_MUL, t, mask, {S(t), S(t)});
    Ins(OP_MUL, dst, mask, {S(t), S(a)});
    Free(t);
    Free(a);
}

// The number of transformed sets is in key bits 8-11, and four sets at most have constants. Sets
// beyond that come back unchanged, so the result may be an input register and must not be written.
Reg CGen::Transformed(Reg v, uint32_t set) {
    const uint32_t transforms = (m_key >> 8) & 0xF;
    if (set >= m_sets || set >= transforms || set >= 4)
        return v;
    const Reg h = Temp(), t = Temp();
    // The coordinate is extended to (u, v, 1, 1), so a row adds both its z and its w as an offset.
    // Each set owns two consecutive constant ids, one row for u and one for v.
    Ins(OP_MOV, h, 0x3, {S(v)});
    Ins(OP_MOV, h, 0xC, {Literal(1.0f)});
    Ins(OP_DP4, t, 0x1, {S(h), S(Constant(C_TEX_TRANSFORM + 2 * set, 1))});
    Ins(OP_DP4, t, 0x2, {S(h), S(Constant(C_TEX_TRANSFORM + 2 * set + 1, 1))});
    Free(h);
    return t;
}

// The level-0 texel of a vertex sampler at coordinate.xy.
Reg CGen::VertexTexture(Reg coordinate, uint32_t sampler) {
    const Reg at = Temp(), texel = Temp();
    Ins(OP_MOV, at, 0x3, {S(coordinate)});
    // texldl takes the mip level from w, so the zero there selects level 0.
    Ins(OP_MOV, at, 0xC, {Literal(0.0f)});
    Ins(OP_TEXLDL, texel, 0xF, {S(at), S(R(T_SAMPLER, sampler))});
    Free(at);
    return texel;
}

bool CGen::Deformers() {
    if (m_key & K_SWAY)
        return Sway();
    if (m_key & K_BEND)
        return Bend();
    if (m_key & K_WAVE)
        return WaveDisplace();
    return true;
}

// Ground cover swaying in the wind, pushed aside by interaction spheres,
// with gusts read from the wind texture.
bool CGen::Sway() {
    const Reg colour = R(T_INPUT, 6);
    const Reg p = MovablePosition();
    const bool windTexture = (m_key & K_WIND_TEXTURE) != 0;
    Reg anchor;
    // The anchor gives all vertices of a plant the same phase. Without instancing it is read from
    // the last coordinate set when the wind texture is used; otherwise it is the translation of
    // the matrix.
    if (windTexture && !Instanced() && m_sets) {
        anchor = Temp();
        Ins(OP_MOV, anchor, 0x7, {S(R(T_INPUT, 7 + m_sets - 1), 0x04 /* xyx */)});
    } else {
        anchor = Translation();
    }
    // f.x phase, f.y wave argument, f.z wave scale k, f.w bend.
    const Reg f = Temp();
    // Multiplying by 0.01, taking the fraction and multiplying by 100 reduces the coordinate sum
    // modulo 100: a sum of 250 gives 2.5, then 0.5, then 50. The green of the vertex colour adds
    // an offset per vertex.
    Ins(OP_DP3, f, 0x1, {S(anchor), Literal(1.0f)});
    Ins(OP_MUL, f, 0x1, {S(f, X), Literal(0.01f)});
    Ins(OP_FRC, f, 0x1, {S(f, X)});
    Ins(OP_MAD, f, 0x1, {S(f, X), Literal(100.0f), S(colour, Y)});
    Ins(OP_MAD, f, 0x2, {S(Constant(C_TIME, 1), X), Literal(0.6f), S(f, X)});
    const Reg arg = Temp(), wave = Temp();
    // Three arguments with different rates and offsets, so the waves drift against one another.
    // wave.x drives the wind strength, wave.y and wave.z the flutter from the texture.
    Ins(OP_MOV, arg, 0x1, {S(f, Y)});
    Ins(OP_MAD, arg, 0x2, {S(f, Y), Literal(1.36f), Literal(1.712f)});
    Ins(OP_MAD, arg, 0x4, {S(f, Y), Literal(2.57f), Literal(2.666f)});
    WaveShape(wave, 0x7, S(arg), true);
    Free(arg);
    // Keeps the wind scale between 0.9 and 1.
    Ins(OP_MAD, f, 0x4, {S(wave, X), Literal(0.1f), Literal(0.9f)});
    const Reg wind = Temp();
    Ins(OP_MAD, wind, 0x7, {S(f, Z), S(Constant(C_GUST, 1)), S(Constant(C_WIND, 1))});
    // With u = (k * alpha)^2 the bend is u^2 + u. For k = 1 and alpha 0.5 that is 0.25^2 + 0.25 =
    // 0.3125; a vertex with alpha 0 does not bend.
    Ins(OP_MUL, f, 0x8, {S(f, Z), S(colour, W)});
    Ins(OP_MUL, f, 0x8, {S(f, W), S(f, W)});
    Ins(OP_MAD, f, 0x8, {S(f, W), S(f, W), S(f, W)});
    const Reg turned = ToObject(S(wind));
    // The mask leaves z alone: the plant leans sideways and keeps its height.
    Ins(OP_MAD, p, 0x3, {S(f, W), S(turned), S(p)});
    Free(turned);
    Free(wind);
    // Bit 2 of the key means four spheres; otherwise the two low bits give none to three.
    const uint32_t spheres = (m_key & 4) ? 4 : m_key & 3;
    if (spheres) {
        const Reg origin = Translation();
        const Reg push = Temp(), d = Temp(), e = Temp();
        Ins(OP_MOV, push, 0x7, {Literal(0.0f)});
        for (uint32_t i = 0; i < spheres; ++i) {
            const Reg params = Constant(C_SPHERE_PARAMS + i, 1);
            // The distance is measured from the object's origin and not from the vertex, so a
            // plant is pushed as a whole, in one direction.
            Ins(OP_ADD, d, 0x7, {S(origin), Neg(Constant(C_SPHERE_POS + i, 1))});
            Ins(OP_DP3, e, 0x1, {S(d), S(d)});
            Ins(OP_RSQ, e, 0x2, {S(e, X)});
            Ins(OP_RCP, e, 0x1, {S(e, Y)});
            const Reg away = Normalized(ToObject(S(d)), W_KEEP);
            // The push is saturate((params.x - distance) * params.y) * params.z. With params (2,
            // 0.5, 3) and a distance of 1 it is 0.5 * 3 = 1.5, and from a distance of 2 on it is
            // 0.
            Ins(OP_ADD, e, 0x4, {S(params, X), Neg(e, X)});
            Ins(OP_MUL, e, 0x4, {S(e, Z), S(params, Y)}, true);
            Ins(OP_MUL, e, 0x4, {S(e, Z), S(params, Z)});
            Ins(OP_MAD, push, 0x7, {S(away), S(e, Z), S(push)});
            Free(away);
        }
        // The accumulated push is scaled by the same bend factor as the wind, so vertices with
        // alpha 0 stay in place.
        Ins(OP_MAD, p, 0x3, {S(push), S(f, W), S(p)});
        Free(push);
        Free(d);
        Free(e);
    }
    if (windTexture) {
        const Reg at = Temp();
        // The lookup uses the position after wind and spheres have moved it. An instanced vertex
        // is relative to its instance, so half of it is added to the whole anchor; otherwise the
        // mean of anchor and position is taken.
        if (!Instanced()) {
            Ins(OP_ADD, at, 0x3, {S(anchor), S(p)});
            Ins(OP_MUL, at, 0x3, {S(at), Literal(0.5f)});
        } else {
            Ins(OP_MAD, at, 0x3, {S(p), Literal(0.5f), S(anchor)});
        }
        Ins(OP_MUL, at, 0x3, {S(at), S(Constant(C_DEFORM, 1), X)});
        const Reg g = VertexTexture(at, 3);
        Free(at);
        // Altogether the texel's red is scaled by 180 times the vertex alpha.
        Ins(OP_MUL, g, 0x1, {S(g, X), Literal(3.0f)});
        Ins(OP_MUL, g, 0x1, {S(g, X), Literal(60.0f)});
        Ins(OP_MUL, g, 0x1, {S(g, X), S(colour, W)});
        Ins(OP_MAD, p, 0x3, {S(wave, 0xA9 /* yzzz */), S(g, X), S(p)});
        Free(g);
    }
    Free(wave);
    Free(f);
    // The helpers that return registers cannot report an error themselves, so the stage answers
    // with the failure flag.
    return !m_failed;
}

// Vegetation: a main bend with the wind, leaf and branch detail waves, the
// length of the position kept.
bool CGen::Bend() {
    const Reg colour = R(T_INPUT, 6);
    const Reg p = MovablePosition();
    const Reg anchor = Translation();
    const Reg time = Constant(C_TIME, 1), deform = Constant(C_DEFORM, 1);
    const Reg wind = Constant(C_WIND, 1), gust = Constant(C_GUST, 1);
    // f.x object phase, f.y phase, f.z vertex phase, f.w main wave.
    const Reg f = Temp();
    // The same reduction of the anchor's coordinate sum modulo 100 as for ground cover, giving
    // every object its own phase.
    Ins(OP_DP3, f, 0x1, {S(anchor), Literal(1.0f)});
    Ins(OP_MUL, f, 0x1, {S(f, X), Literal(0.01f)});
    Ins(OP_FRC, f, 0x1, {S(f, X)});
    Ins(OP_MUL, f, 0x1, {S(f, X), Literal(100.0f)});
    Ins(OP_ADD, f, 0x2, {S(f, X), S(colour, Y)});
    Ins(OP_ADD, f, 0x4, {S(f, Y), S(colour, X)});
    // Spreads the phase over the object: f.z becomes (p.x + p.y + p.z) times the phase that
    // includes the green and red vertex colours.
    Ins(OP_DP3, f, 0x4, {S(p), S(f, Z)});
    Ins(OP_MAD, f, 0x8, {S(time, X), Literal(0.25f), S(f, X)});
    WaveShape(f, 0x8, S(f, W), true);
    const Src half = Literal(0.5f);
    // Maps the wave from 0..1 to 0.5..1, so the gust does not drop below half its strength.
    Ins(OP_MAD, f, 0x8, {S(f, W), half, half});
    const Reg u = Temp();
    Ins(OP_MAD, u, 0x7, {S(f, W), S(gust), S(wind)});
    // m.x amplitude, m.y length.
    const Reg m = Temp();
    const Src one = Literal(1.0f);
    // The amplitude is 1 - (1 - s)^2 with s = (wind.w + gust.w) * 0.0005, capped at 1. A sum of
    // 1000 gives s = 0.5 and 0.75; from 2000 on it stays at 1.
    Ins(OP_ADD, m, 0x1, {S(wind, W), S(gust, W)});
    Ins(OP_MUL, m, 0x1, {S(m, X), Literal(0.0005f)});
    Ins(OP_MIN, m, 0x1, {S(m, X), one});
    Ins(OP_ADD, m, 0x1, {one, Neg(m, X)});
    Ins(OP_MUL, m, 0x1, {S(m, X), S(m, X)});
    Ins(OP_ADD, m, 0x1, {one, Neg(m, X)});
    const Reg c = Temp();
    // c.xy holds the two leaf arguments, which vary by vertex, and c.zw the two branch arguments,
    // which vary with the green vertex colour. Each component then gets its own speed and each
    // half its own frequency.
    Ins(OP_ADD, c, 0x3, {S(f, Z), S(time, X)});
    Ins(OP_ADD, c, 0xC, {S(f, Y), S(time, X)});
    const float speeds[4] = {1.975f, 0.793f, 0.375f, 0.193f};
    for (uint32_t k = 0; k < 4; ++k)
        Ins(OP_MUL, c, 1u << k, {S(c, k * 0x55), Literal(speeds[k])});
    Ins(OP_MUL, c, 0x3, {S(c), S(deform, Z)});
    Ins(OP_MUL, c, 0xC, {S(c), S(deform, W)});
    WaveShape(c, 0xF, S(c), false);
    // Adds the two waves of each half, leaving a leaf value in x and a branch value in y, each
    // between 0 and 2.
    Ins(OP_ADD, c, 0x1, {S(c, X), S(c, Y)});
    Ins(OP_ADD, c, 0x2, {S(c, Z), S(c, W)});
    const Reg l = Temp();
    // The leaf part moves along the normal's x and y, weighted by red; the branch part moves in z,
    // weighted by blue. Both shrink with the wind amplitude.
    Ins(OP_MUL, l, 0x3, {S(deform, X), S(m_normal)});
    Ins(OP_MUL, l, 0x3, {S(l), S(colour, X)});
    Ins(OP_MUL, l, 0x4, {S(deform, Y), S(colour, Z)});
    Ins(OP_MUL, l, 0x7, {S(l), S(m, X)});
    Ins(OP_MAD, p, 0x7, {S(l), S(c, 0x50 /* xxyy */), S(p)});
    Free(l);
    Free(c);
    // The length is taken after the detail waves and before the main bend, so the rescaling below
    // undoes the stretch of the bend alone. The reciprocal of rsq gives the square root.
    Ins(OP_DP3, m, 0x2, {S(p), S(p)});
    Ins(OP_RSQ, m, 0x2, {S(m, Y)});
    Ins(OP_RCP, m, 0x2, {S(m, Y)});
    // Main bend b = (a^4 + a^2) * (1 + blue / 2).
    Ins(OP_MUL, f, 0x1, {S(colour, W), S(colour, W)});
    Ins(OP_MAD, f, 0x1, {S(f, X), S(f, X), S(f, X)});
    Ins(OP_MAD, f, 0x2, {S(colour, Z), half, one});
    Ins(OP_MUL, f, 0x1, {S(f, X), S(f, Y)});
    const Reg turned = ToObject(S(u));
    // f.x and f.y have lost their phases by now and hold the bend factor instead; the phases must
    // not be needed below this point.
    Ins(OP_MAD, p, 0x7, {S(f, X), S(turned), S(p)});
    Free(turned);
    Free(u);
    // Scales the bent position back to its old length. A vertex at (0, 0, 4) moved by (3, 0, 0)
    // has length 5, so the factor 4 / 5 gives (2.4, 0, 3.2): it swings on an arc and does not
    // stretch.
    Ins(OP_DP3, f, 0x1, {S(p), S(p)});
    Ins(OP_RSQ, f, 0x1, {S(f, X)});
    Ins(OP_MUL, f, 0x1, {S(f, X), S(m, Y)});
    Ins(OP_MUL, p, 0x7, {S(p), S(f, X)});
    Free(m);
    Free(f);
    return !m_failed;
}

// A height from the wave texture raises the vertex by its alpha.
bool CGen::WaveDisplace() {
    // Inputs has already refused a wave without a coordinate set, so this does not wrap below
    // zero.
    const uint32_t set = m_sets - 1;
    const Reg p = MovablePosition();
    const Reg h = VertexTexture(Transformed(R(T_INPUT, 7 + set), set), 2);
    Ins(OP_MUL, h, 0x1, {S(h, X), S(Constant(C_DEFORM, 1), X)});
    // Adds texel red times deform.x times the vertex alpha to z; a vertex with alpha 0 stays at
    // rest.
    Ins(OP_MAD, p, 0x4, {S(h, X), S(R(T_INPUT, 6), W), S(p, Z)});
    Free(h);
    return !m_failed;
}

// Turns the vertex about the centre held by the last two sets so that it
// faces the camera, and its normal, binormal and tangent with it.
bool CGen::Billboard() {
    const Reg p = MovablePosition();
    const Reg centre = Temp(), offset = Temp();
    // The centre's x and y come from the second to last set and its z from the x of the last one.
    Ins(OP_MOV, centre, 0x3, {S(R(T_INPUT, 7 + m_sets - 2))});
    Ins(OP_MOV, centre, 0x4, {S(R(T_INPUT, 7 + m_sets - 1), X)});
    Ins(OP_ADD, offset, 0x7, {S(p), Neg(centre)});
    // Brings the three view axes into object space, where the vertex is turned. ToObject returns
    // new temporaries, so the axes can be edited below.
    Reg view = Constant(C_VIEW, 3);
    Reg rows[3];
    for (uint32_t k = 0; k < 3; ++k, ++view.index)
        rows[k] = ToObject(S(view));
    Reg right = rows[0], up = rows[1], forward = rows[2];
    // This variant turns about the vertical alone: the forward and right axes are flattened and
    // normalized again. The up axis is (0, 0, -1) because turn subtracts it, so an offset of (0,
    // 0, 2) comes out as (0, 0, 2).
    if (m_key & K_BILLBOARD_Z) {
        Ins(OP_MOV, forward, 0x4, {Literal(0.0f)});
        forward = Normalized(forward, W_KEEP);
        Ins(OP_MOV, right, 0x4, {Literal(0.0f)});
        right = Normalized(right, W_KEEP);
        Ins(OP_MOV, up, 0x3, {Literal(0.0f)});
        Ins(OP_MOV, up, 0x4, {Neg(Literal(1.0f))});
    }
    // Computes -v.x * right + v.y * forward - v.z * up. dst is written before v is read for the
    // last time, so the two must be different registers.
    auto turn = [&](Reg dst, Reg v) {
        Ins(OP_MUL, dst, 0x7, {Neg(v, X), S(right)});
        Ins(OP_MAD, dst, 0x7, {S(v, Y), S(forward), S(dst)});
        Ins(OP_MAD, dst, 0x7, {Neg(v, Z), S(up), S(dst)});
    };
    turn(p, offset);
    Ins(OP_ADD, p, 0x7, {S(p), S(centre)});
    const bool frame = (m_format & D3DFVF_TANGENT_FRAME) != 0;
    const std::pair<Reg*, bool> vectors[3] = {{&m_normal, frame || (m_format & D3DFVF_NORMAL)},
                                              {&m_binormal, frame || (m_format & D3DFVF_BITANGENT)},
                                              {&m_tangent, (m_format & D3DFVF_TANGENT) != 0}};
    for (const auto& [vector, turned] : vectors) {
        if (!turned || !vector->Valid())
            continue;
        // The vector may still be an input register, and turn needs a separate destination anyway,
        // so the result gets a new temporary that replaces the old slot.
        const Reg t = Temp();
        turn(t, *vector);
        *vector = t;
    }
    Free(centre);
    Free(offset);
    return !m_failed;
}

// Normalizes a temporary in place and returns the same register, while an input or constant is
// copied to a new one. Passing a temporary therefore gives up its old value. For (3, 4, 0) the w
// modes give 1 / 25 = 0.04 or 1 / 5 = 0.2.
Reg CGen::Normalized(Reg v, int wMode) {
    const Reg d = Temp();
    Ins(OP_DP3, d, 0x1, {S(v), S(v)});
    // Must come before the rsq, which replaces the squared length in d.x.
    if (wMode == W_INVERSE_SQUARE)
        Ins(OP_RCP, d, 0x2, {S(d, X)});
    Ins(OP_RSQ, d, 0x1, {S(d, X)});
    Reg out = v.type == T_TEMP ? v : Temp();
    Ins(OP_MUL, out, 0x7, {S(v), S(d, X)});
    if (wMode != W_KEEP)
        Ins(OP_MOV, out, 0x8, {S(d, wMode == W_INVERSE_SQUARE ? Y : X)});
    Free(d);
    return out;
}

// The object position times the world rows, computed once. Deformers and billboard have to be
// finished by then, because the cached value would not follow a later change.
Reg CGen::WorldPosition() {
    if (m_worldPos.Valid())
        return m_worldPos;
    m_worldPos = Temp();
    const Reg v0 = ObjectPosition();
    // Instances far from the reference position shrink: each row is
    // multiplied by (s, s, s, 1).
    Reg scale;
    if (Instanced() && (m_key & K_DISTANCE_SCALE)) {
        const Reg c38 = Constant(C_INSTANCE_SCALE, 1);
        const Reg d = Temp();
        for (uint32_t k = 0; k < 3; ++k)
            Ins(OP_MOV, d, 1u << k, {S(m_instanceRows[k], W)});
        Ins(OP_ADD, d, 0x7, {S(d), Neg(Constant(C_INSTANCE_ORIGIN, 1))});
        Ins(OP_DP3, d, 0x1, {S(d), S(d)});
        Ins(OP_RSQ, d, 0x1, {S(d, X)});
        Ins(OP_RCP, d, 0x1, {S(d, X)});
        // The instance colour's alpha acts as an extra distance: c38.z * (1 - alpha) is added, so
        // a lower alpha changes the scale as if the instance were further off when c38.z is
        // positive.
        if (m_format & D3DFVF_INSTANCE_COLOR) {
            Ins(OP_ADD, d, 0x2, {Literal(1.0f), Neg(m_instanceColor, W)});
            Ins(OP_MAD, d, 0x1, {S(c38, Z), S(d, Y), S(d, X)});
        }
        Ins(OP_MAD, d, 0x1, {S(d, X), S(c38, X), S(c38, Y)}, true);
        // Two reciprocal square roots in a row give the fourth root: 0.0625 becomes 4 and then
        // 0.5.
        Ins(OP_RSQ, d, 0x1, {S(d, X)});
        Ins(OP_RSQ, d, 0x1, {S(d, X)});
        scale = Temp();
        Ins(OP_MOV, scale, 0x7, {S(d, X)});
        // The 1 in w leaves the translation of the row unscaled, so an instance shrinks about its
        // own origin and stays where it stands.
        Ins(OP_MOV, scale, 0x8, {Literal(1.0f)});
        Free(d);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        const Reg row = Matrix(k);
        if (scale.Valid()) {
            const Reg h = Temp();
            Ins(OP_MUL, h, 0xF, {S(row), S(scale)});
            Ins(OP_DP4, m_worldPos, 1u << k, {S(v0), S(h)});
            Free(h);
        } else if (Instanced() && !m_vs3) {
            // vs_2_0 reads one input per instruction.
            const Reg h = Temp();
            Ins(OP_MOV, h, 0xF, {S(row)});
            Ins(OP_DP4, m_worldPos, 1u << k, {S(v0), S(h)});
            Free(h);
        } else {
            Ins(OP_DP4, m_worldPos, 1u << k, {S(v0), S(row)});
        }
    }
    if (scale.Valid())
        Free(scale);
    Ins(OP_MOV, m_worldPos, 0x8, {Literal(1.0f)});
    return m_worldPos;
}

// Three rows into out.xyz: the view rows on the world value, or the
// world-view rows on the object value.
void CGen::ToView(uint32_t op, Reg out, bool viaWorld, Reg (CGen::*world)(), Reg object) {
    // The world value is taken through a member pointer so that its instructions are emitted just
    // when the view rows on the world value are used. DP4 suits positions, DP3 directions.
    const Reg from = viaWorld ? (this->*world)() : object;
    Reg rows = Constant(viaWorld ? C_VIEW : C_WORLDVIEW, 3);
    for (uint32_t k = 0; k < 3; ++k, ++rows.index)
        Ins(op, out, 1u << k, {S(from), S(rows)});
}

Reg CGen::ViewPosition() {
    if (m_viewPos.Valid())
        return m_viewPos;
    m_viewPos = Temp();
    ToView(OP_DP4, m_viewPos, ViewViaWorld(), &CGen::WorldPosition, ObjectPosition());
    Ins(OP_MOV, m_viewPos, 0x8, {Literal(1.0f)});
    return m_viewPos;
}

// The view depth in z, from the view position when there is one, else by
// the third row alone.
Reg CGen::ViewDepth() {
    // Callers may rely on z alone: the register is either a full view position or one in which
    // nothing but z has been written.
    if (m_viewPos.Valid())
        return m_viewPos;
    if (m_viewDepth.Valid())
        return m_viewDepth;
    m_viewDepth = Temp();
    if (m_worldPos.Valid() || ViewViaWorld()) {
        // Asks for all three rows although one is read, since the first request fixes the block
        // size for later users of the matrix.
        Reg row = Constant(C_VIEW, 3);
        row.index += 2;
        Ins(OP_DP4, m_viewDepth, 0x4, {S(WorldPosition()), S(row)});
    } else {
        Reg row = Constant(C_WORLDVIEW, 3);
        row.index += 2;
        Ins(OP_DP4, m_viewDepth, 0x4, {S(ObjectPosition()), S(row)});
    }
    return m_viewDepth;
}

Reg CGen::WorldNormal() {
    if (m_worldNormal.Valid())
        return m_worldNormal;
    m_worldNormal = Temp();
    for (uint32_t k = 0; k < 3; ++k)
        Ins(OP_DP3, m_worldNormal, 1u << k, {S(m_normal), S(Matrix(k))});
    // w keeps the reciprocal of the squared length the normal had before normalizing.
    m_worldNormal = Normalized(m_worldNormal, W_INVERSE_SQUARE);
    return m_worldNormal;
}

Reg CGen::ViewNormal() {
    if (m_viewNormal.Valid())
        return m_viewNormal;
    m_viewNormal = Temp();
    // Deformers move the position only: their normal takes the world-view rows.
    ToView(OP_DP3, m_viewNormal, Skinned() || Instanced(), &CGen::WorldNormal, m_normal);
    m_viewNormal = Normalized(m_viewNormal, W_INVERSE);
    return m_viewNormal;
}

// Writes the clip position. Output registers cannot be read back, so when a texGen word needs the
// clip position, or w has to be fixed, it is computed in a temporary first and copied.
bool CGen::Position() {
    const Reg out = m_vs3 ? R(T_OUTPUT, m_positionOutput) : R(T_RASTOUT, 0);
    bool keep = (m_key & (1u << 14)) != 0;
    for (uint32_t i = 0; i < m_texGenCount; ++i) {
        const uint32_t word = m_texGen[i], type = word & 0x1F;
        if (word != NONE && (type == 31 || type == 22 || (type == 12 && ((word >> 5) & 7) == 4)))
            keep = true;
    }
    // The billboard moves the vertex and has to run before the first request for the world
    // position below.
    if ((m_key & (K_BILLBOARD | K_BILLBOARD_Z)) && !Billboard())
        return false;
    const Reg target = keep ? Temp() : out;
    // Skinned and instanced vertices already need a world position, so they go through
    // view-projection; the rest use one combined matrix on the object position.
    if (Skinned() || Instanced()) {
        const Reg w = WorldPosition();
        Reg vp = Constant(C_VIEWPROJ, 4);
        for (uint32_t k = 0; k < 4; ++k, ++vp.index)
            Ins(OP_DP4, target, 1u << k, {S(w), S(vp)});
    } else {
        Reg wvp = Constant(C_WVP, 4);
        for (uint32_t k = 0; k < 4; ++k, ++wvp.index)
            Ins(OP_DP4, target, 1u << k, {S(ObjectPosition()), S(wvp)});
    }
    if (keep) {
        m_clipPos = target;
        // Scales the whole position by c.w / w. A w of 4 and a c.w of 2 give the factor 0.5: w
        // becomes 2 while x / w, y / w and z / w stay the same. Words that read the clip position
        // see the scaled one.
        if (m_key & (1u << 14)) {
            const Reg c = NamedConstant(FIXED_CLIP_W_TOKEN);
            const Reg d = Temp();
            Ins(OP_RCP, d, 0x1, {S(target, W)});
            Ins(OP_MUL, d, 0x1, {S(d, X), S(c, W)});
            Ins(OP_MUL, target, 0xF, {S(target), S(d, X)});
            Free(d);
        }
        Ins(OP_MOV, out, 0xF, {S(target)});
    }
    return !m_failed;
}

// Sums the diffuse light of the point lights counted in key bits 3-7. The constants of light i are
// the i-th after the two base ids: position with its range in w, colour with the falloff slope in
// w.
Reg CGen::PointLights(bool wrapped) {
    const uint32_t count = std::min<uint32_t>((m_key >> 3) & 0x1F, DX_MAX_LIGHT_COUNT_POINT);
    const Reg colour = Temp();
    // Without a normal there is nothing to light, so the vertex colour passes through, or white
    // when the format has none.
    if (!HasNormal()) {
        if (m_format & D3DFVF_DIFFUSE)
            Ins(OP_MOV, colour, 0xF, {S(R(T_INPUT, 6))});
        else
            Ins(OP_MOV, colour, 0xF, {Literal(1.0f)});
        return colour;
    }
    Ins(OP_MOV, colour, 0xF, {Literal(0.0f)});
    const Reg w = WorldPosition();
    const Reg n = WorldNormal();
    const Reg l = Temp(), d = Temp();
    for (uint32_t i = 0; i < count; ++i) {
        const Reg pos = Constant(C_LIGHT_POS + i, 1);
        const Reg col = Constant(C_LIGHT_COLOR + i, 1);
        Ins(OP_ADD, l, 0x7, {S(pos), Neg(w)});
        Ins(OP_DP3, d, 0x1, {S(l), S(l)});
        Ins(OP_RSQ, d, 0x2, {S(d, X)});  // 1 / dist
        Ins(OP_MUL, l, 0x7, {S(l), S(d, Y)});
        Ins(OP_RCP, d, 0x4, {S(d, Y)});  // dist
        Ins(OP_DP3, d, 0x1, {S(n), S(l)});
        // With h = 0.5 * dot + 0.5 the wrapped term is 1 - (1 - h)^2: a light at right angles
        // still gives 0.75, one straight behind gives 0.
        if (wrapped) {
            const Src half = Literal(0.5f);
            Ins(OP_MAD, d, 0x1, {S(d, X), half, half});
            Ins(OP_ADD, d, 0x1, {Literal(1.0f), Neg(d, X)});
            Ins(OP_MUL, d, 0x1, {S(d, X), S(d, X)});
            Ins(OP_ADD, d, 0x1, {Literal(1.0f), Neg(d, X)});
        }
        Ins(OP_MAX, d, 0x1, {S(d, X), Literal(0.0f)});
        // The falloff is saturate((pos.w - distance) * col.w). With pos.w 10, col.w 0.25 and a
        // distance of 8 it is 0.5; at 10 and beyond it is 0.
        Ins(OP_ADD, d, 0x8, {S(pos, W), Neg(d, Z)});
        Ins(OP_MUL, d, 0x8, {S(d, W), S(col, W)}, true);
        Ins(OP_MUL, d, 0x1, {S(d, X), S(d, W)});
        Ins(OP_MAD, colour, 0x7, {S(d, X), S(col), S(colour)});
    }
    Ins(OP_MOV, colour, 0x8, {Literal(1.0f)});
    Free(l);
    Free(d);
    return colour;
}

Reg CGen::Haze() {
    // Key bits 12 and 13 choose the haze. The result carries a colour already multiplied by its
    // opacity in xyz and the opacity in w.
    const uint32_t mode = (m_key >> 12) & 3;
    const Reg haze = Temp();
    if (mode == 0) {
        Ins(OP_MOV, haze, 0xF, {Literal(0.0f)});
        return haze;
    }
    const Reg range = Constant(C_HAZE_RANGE, 1);
    if (mode == 2) {
        // This mode needs no world position: the opacity is a clamped linear function of the view
        // depth.
        const Reg depth = ViewDepth();
        Ins(OP_MAD, haze, 0x8, {S(depth, Z), S(range, X), S(range, Y)}, true);
        Ins(OP_MUL, haze, 0x7, {S(Constant(C_HAZE_COLOR, 1)), S(haze, W)});
        return haze;
    }
    // Modes 1 and 3: a distance term dA and a height term hA.
    const Reg w = WorldPosition();
    const Reg colour = Constant(C_HAZE_COLOR, 1), base = Constant(C_HAZE_BASE, 1), far = Constant(C_HAZE_FAR, 1);
    const Reg height = Constant(C_HAZE_HEIGHT, 1);
    const Src one = Literal(1.0f);
    // v = W - eye; s.x dist, s.y 1 / dist, s.z 1 - dA, s.w dA.
    const Reg v = Temp(), s = Temp(), h = Temp();
    Ins(OP_ADD, v, 0x7, {S(w), Neg(Constant(C_EYE, 1))});
    Ins(OP_DP3, s, 0x1, {S(v), S(v)});
    Ins(OP_RSQ, s, 0x2, {S(s, X)});
    Ins(OP_RCP, s, 0x1, {S(s, Y)});
    Ins(OP_MAD, s, 0x4, {S(s, X), S(range, X), S(range, Y)});
    // s.z becomes 2^-(distance * c59.x + c59.y), the share of light that gets through. An exponent
    // of 1 gives 0.5; a negative one would exceed 1 and is capped, so near points have no haze.
    Ins(OP_EXPP, s, 0x4, {Neg(s, Z)});
    Ins(OP_MIN, s, 0x4, {S(s, Z), one});
    Ins(OP_ADD, s, 0x8, {one, Neg(s, Z)});
    // h.z = 1 - saturate(2^-(W.z * c59.z + c59.w)).
    Ins(OP_MAD, h, 0x4, {S(w, Z), S(range, Z), S(range, W)});
    Ins(OP_EXPP, h, 0x4, {Neg(h, Z)});
    Ins(OP_MIN, h, 0x4, {S(h, Z), one});
    Ins(OP_ADD, h, 0x4, {one, Neg(h, Z)});
    if (mode == 1) {
        // h.w = hA, clamped by far.w; t = (1 - dA) * c55 + c56.
        Ins(OP_MUL, h, 0x8, {S(s, X), S(height, X)});
        Ins(OP_MIN, h, 0x8, {S(h, W), one});
        Ins(OP_MUL, h, 0x8, {S(h, W), S(h, Z)});
        Ins(OP_MIN, h, 0x8, {S(h, W), S(far, W)});
        const Reg t = Temp();
        // The near colour is base plus the colour scaled by the clear share. Its w caps the
        // distance opacity, and rgb is multiplied by the capped value.
        Ins(OP_MAD, t, 0xF, {S(s, Z), S(colour), S(base)});
        Ins(OP_MIN, t, 0x8, {S(s, W), S(t, W)});
        Ins(OP_MUL, t, 0x7, {S(t), S(t, W)});
        // The distance haze lies over the height haze: the height part counts with the clear share
        // s.z. A height opacity of 0.5, a clear share of 0.5 and a near opacity of 0.5 give 0.5 *
        // 0.5 + 0.5 = 0.75.
        Ins(OP_MUL, haze, 0x7, {S(far), S(h, W)});
        Ins(OP_MAD, haze, 0x7, {S(haze), S(s, Z), S(t)});
        Ins(OP_MAD, haze, 0x8, {S(h, W), S(s, Z), S(t, W)});
        Free(t);
    } else if (mode == 3) {
        // hA = saturate((1 - height term) * dist * c58.x); the near colour
        // follows the angle between the view and the light about Z.
        Ins(OP_MUL, h, 0x8, {S(h, Z), S(s, X)});
        Ins(OP_MUL, h, 0x8, {S(h, W), S(height, X)}, true);
        Ins(OP_MUL, v, 0x7, {S(v), S(s, Y)});
        const Reg light = Constant(C_LIGHT_DIR, 1);
        const Reg q = Temp();
        // The x and y parts of the light and view directions are multiplied. Dividing by the
        // light's horizontal length, the root of 1 - z^2 for a unit vector, makes the result
        // independent of how high the light stands.
        Ins(OP_MUL, q, 0x1, {S(light, X), S(v, X)});
        Ins(OP_MAD, q, 0x1, {S(light, Y), S(v, Y), S(q, X)});
        Ins(OP_MAD, q, 0x2, {Neg(light, Z), S(light, Z), one});
        // A light straight up or down leaves no horizontal part: 0, not 0 / 0.
        Ins(OP_MAX, q, 0x2, {S(q, Y), Literal(1e-6f)});
        Ins(OP_RSQ, q, 0x2, {S(q, Y)});
        Ins(OP_MUL, q, 0x1, {S(q, X), S(q, Y)});
        const Reg sun = Constant(C_HAZE_SUN, 1);
        // Turns the angle term into a blend factor from 0 to 1, which scales the haze colour added
        // to the base.
        Ins(OP_MAD, q, 0x1, {S(q, X), S(sun, X), S(sun, Y)}, true);
        Ins(OP_MAD, q, 0x7, {S(q, X), S(colour), S(base)});
        Ins(OP_MUL, q, 0x7, {S(q), S(s, W)});
        Ins(OP_MUL, haze, 0x7, {S(far), S(h, W)});
        Ins(OP_MAD, haze, 0x7, {S(haze), S(s, Z), S(q)});
        Ins(OP_MAD, haze, 0x8, {S(h, W), S(s, Z), S(s, W)});
        Free(q);
    }
    Free(v);
    Free(s);
    Free(h);
    return haze;
}

// The spherical-harmonic sums of the point lights: colour 0 red, 1 green,
// 2 blue, four coefficients each.
Reg CGen::SphericalHarmonic(uint32_t colour) {
    // The three colours are computed together on the first request, so the words for the other two
    // just read their slots.
    if (m_harmonics[colour].Valid())
        return m_harmonics[colour];
    const uint32_t count = std::min<uint32_t>((m_key >> 3) & 0x1F, DX_MAX_LIGHT_COUNT_POINT);
    for (Reg& sum : m_harmonics)
        sum = Temp();
    // The sums start with the first light's product and are not cleared beforehand, so without
    // lights they have to be set to zero here.
    if (!count) {
        for (const Reg& sum : m_harmonics)
            Ins(OP_MOV, sum, 0xF, {Literal(0.0f)});
        return m_harmonics[colour];
    }
    const Reg w = WorldPosition();
    // A vertex without a normal uses a zero vector: the dot product is 0 and each light counts
    // with the factor 0.5 from any side.
    const Reg n = HasNormal() ? WorldNormal() : Zero();
    const Reg l = Temp(), d = Temp(), b = Temp();
    const Src half = Literal(0.5f);
    for (uint32_t i = 0; i < count; ++i) {
        const Reg pos = Constant(C_LIGHT_POS + i, 1);
        const Reg col = Constant(C_LIGHT_COLOR + i, 1);
        Ins(OP_ADD, l, 0x7, {S(pos), Neg(w)});
        Ins(OP_DP3, d, 0x1, {S(l), S(l)});
        Ins(OP_RSQ, d, 0x2, {S(d, X)});
        Ins(OP_MUL, l, 0x7, {S(l), S(d, Y)});
        Ins(OP_RCP, d, 0x4, {S(d, Y)});
        Ins(OP_ADD, d, 0x8, {S(pos, W), Neg(d, Z)});
        Ins(OP_MUL, d, 0x8, {S(d, W), S(col, W)}, true);
        Ins(OP_DP3, d, 0x1, {S(n), S(l)});
        Ins(OP_MAD, d, 0x1, {S(d, X), half, half});
        Ins(OP_MUL, d, 0x1, {S(d, X), S(d, W)});
        // The first four spherical-harmonic basis functions along the light direction: the linear
        // ones in xyz and the constant one in w, weighted by falloff and angle.
        Ins(OP_MUL, b, 0x7, {S(l), Literal(0.488603f)});
        Ins(OP_MOV, b, 0x8, {Literal(0.282095f)});
        Ins(OP_MUL, b, 0xF, {S(b), S(d, X)});
        // Light colour component c scales the four coefficients into the sum of that colour.
        for (uint32_t c = 0; c < 3; ++c) {
            if (i == 0)
                Ins(OP_MUL, m_harmonics[c], 0xF, {S(b), S(col, c * 0x55)});
            else
                Ins(OP_MAD, m_harmonics[c], 0xF, {S(b), S(col, c * 0x55), S(m_harmonics[c])});
        }
    }
    Free(l);
    Free(d);
    Free(b);
    return m_harmonics[colour];
}

// A colour blended between six key colours by the horizontal distance to
// the eye, the alpha a linear function of it.
Reg CGen::Ramp() {
    Reg keys[6];
    for (uint32_t k = 0; k < 6; ++k)
        keys[k] = NamedConstant(RAMP_COLOR_TOKENS[k]);
    const Reg alpha = NamedConstant(RAMP_ALPHA_TOKEN);
    const Reg w = WorldPosition();
    const Reg d = Temp();
    // z is left out, so height does not change the colour.
    Ins(OP_ADD, d, 0x3, {S(Constant(C_EYE, 1)), Neg(w)});
    Ins(OP_MUL, d, 0x1, {S(d, X), S(d, X)});
    Ins(OP_MAD, d, 0x1, {S(d, Y), S(d, Y), S(d, X)});
    Ins(OP_RSQ, d, 0x1, {S(d, X)});
    Ins(OP_RCP, d, 0x1, {S(d, X)});
    const Reg colour = Temp();
    Ins(OP_MOV, colour, 0x7, {Literal(0.5f)});
    // Goes from the last key to the first. With t = saturate((d - key.w) / 36), lrp keeps the
    // colour so far at t = 1 and takes the key at t = 0. At 18 units past key.w the two are mixed
    // half and half; up to the first key's distance its colour remains, assuming that the keys'
    // distances increase.
    for (uint32_t k = 6; k-- > 0;) {
        Ins(OP_ADD, d, 0x2, {S(d, X), Neg(keys[k], W)});
        Ins(OP_MUL, d, 0x2, {S(d, Y), Literal(1.0f / 36.0f)}, true);
        Ins(OP_LRP, colour, 0x7, {S(d, Y), S(colour), S(keys[k])});
    }
    Ins(OP_MAD, colour, 0x8, {S(d, X), S(alpha, X), S(alpha, Y)});
    // Clamps all four components, including the alpha, which is linear in the distance and may
    // leave 0 to 1.
    Ins(OP_MOV, colour, 0xF, {S(colour)}, true);
    Free(d);
    return colour;
}

// The world position by the three first rows of the named projection, the
// view depth in w.
Reg CGen::Projection() {
    Reg rows[4];
    for (uint32_t k = 0; k < 4; ++k)
        rows[k] = NamedConstant(PROJECTION_TOKENS[k]);
    const Reg w = WorldPosition();
    // The world position exists by now, so the depth costs a single dot product with the third
    // view row.
    const Reg depth = ViewDepth();
    const Reg p = Temp();
    for (uint32_t k = 0; k < 3; ++k)
        Ins(OP_DP4, p, 1u << k, {S(w), S(rows[k])});
    Ins(OP_MOV, p, 0x8, {S(depth, Z)});
    return p;
}

// A world direction of the frame: xyz normalized, w 1; zero when the
// vertex has none.
Reg CGen::WorldDirection(Reg object, bool present, Reg* slot) {
    // slot is the member that caches this direction. A missing vector caches zero with w 0,
    // whereas a present one has w 1.
    if (slot->Valid())
        return *slot;
    if (!present) {
        *slot = Zero();
        return *slot;
    }
    *slot = Temp();
    for (uint32_t k = 0; k < 3; ++k)
        Ins(OP_DP3, *slot, 1u << k, {S(object), S(Matrix(k))});
    *slot = Normalized(*slot, W_KEEP);
    Ins(OP_MOV, *slot, 0x8, {Literal(1.0f)});
    return *slot;
}

// Towards the eye, normalized, w 1 / distance.
Reg CGen::WorldEye() {
    if (m_worldEye.Valid())
        return m_worldEye;
    m_worldEye = Temp();
    Ins(OP_ADD, m_worldEye, 0x7, {S(Constant(C_EYE, 1)), Neg(WorldPosition())});
    // The direction is normalized in place and w receives 1 / distance from the same rsq.
    m_worldEye = Normalized(m_worldEye, W_INVERSE);
    return m_worldEye;
}

// Kept apart from WorldEye, whose w holds the reciprocal. The distance is in x; y and z still hold
// parts of the difference, so callers read x.
Reg CGen::EyeDistance() {
    if (m_eyeDistance.Valid())
        return m_eyeDistance;
    m_eyeDistance = Temp();
    Ins(OP_ADD, m_eyeDistance, 0x7, {S(Constant(C_EYE, 1)), Neg(WorldPosition())});
    Ins(OP_DP3, m_eyeDistance, 0x1, {S(m_eyeDistance), S(m_eyeDistance)});
    Ins(OP_RSQ, m_eyeDistance, 0x1, {S(m_eyeDistance, X)});
    Ins(OP_RCP, m_eyeDistance, 0x1, {S(m_eyeDistance, X)});
    return m_eyeDistance;
}

Reg CGen::WorldHalf() {
    if (m_worldHalf.Valid())
        return m_worldHalf;
    m_worldHalf = Temp();
    // The half vector between the direction to the eye and the light direction constant.
    Ins(OP_ADD, m_worldHalf, 0x7, {S(WorldEye()), S(Constant(C_LIGHT_DIR, 1))});
    m_worldHalf = Normalized(m_worldHalf, W_KEEP);
    return m_worldHalf;
}

// The normal of a space, for reflections.
Reg CGen::SpaceNormal(uint32_t space) {
    // Spaces are numbered 0 object, 1 tangent, 2 view and 3 world. The result may be a cached slot
    // or an input register, so callers must not write to it.
    switch (space) {
        case 0: return m_normal;
        case 2: return ViewNormal();
        case 3: return WorldNormal();
        default: break;
    }
    const Reg r = Temp();
    Ins(OP_MOV, r, 0xF, {Literal(0.0f)});
    // In tangent space the normal is (0, 0, 1) by definition; the mask also sets w to 1. Without a
    // frame the vector stays zero.
    if (HasFrame())
        Ins(OP_MOV, r, 0xC, {Literal(1.0f)});
    return r;
}

// Vectors of types 8-15; invalid for a type and space without one.
Reg CGen::Vector(uint32_t type, uint32_t space) {
    auto light = [this] { return Constant(C_LIGHT_DIR, 1); };
    // Type and space form one case number, type * 8 + space, so 12 * 8 + 4 is the position in clip
    // space. Several cases return a cached slot or an input, which the caller must copy before
    // changing.
    switch (type * 8 + space) {
        case 8 * 8 + 1: return ToTangent(ToObject(S(WorldEye())));
        case 8 * 8 + 2: {
            const Reg r = Temp();
            // The eye is the origin of view space, so the direction to it is the negated position.
            Ins(OP_MOV, r, 0x7, {Neg(ViewPosition())});
            return Normalized(r, W_KEEP);
        }
        case 8 * 8 + 3: return WorldEye();
        case 9 * 8 + 1: return ToTangent(ToObject(S(WorldHalf())));
        case 9 * 8 + 2: {
            const Reg r = Temp();
            Reg rows = Constant(C_VIEW, 3);
            for (uint32_t k = 0; k < 3; ++k, ++rows.index)
                Ins(OP_DP3, r, 1u << k, {S(WorldHalf()), S(rows)});
            return r;
        }
        case 9 * 8 + 3: return WorldHalf();
        case 10 * 8 + 0: return ToObject(S(light()));
        case 10 * 8 + 1: return ToTangent(ToObject(S(light())));
        case 10 * 8 + 3: {
            const Reg r = Temp();
            Ins(OP_MOV, r, 0xF, {S(light())});
            return r;
        }
        case 11 * 8 + 0: return m_normal;
        case 11 * 8 + 1: return SpaceNormal(1);
        case 11 * 8 + 2: return ViewNormal();
        case 11 * 8 + 3: return WorldNormal();
        case 12 * 8 + 0:
        case 12 * 8 + 1: return ObjectPosition();
        case 12 * 8 + 2: return ViewPosition();
        case 12 * 8 + 3: return WorldPosition();
        // Position looks for exactly this type and space and keeps the clip position in a
        // temporary for it.
        case 12 * 8 + 4: return m_clipPos;
        case 13 * 8 + 0: return m_tangent;
        case 13 * 8 + 3:
            return WorldDirection(m_tangent,
                                  (m_format & (D3DFVF_TANGENT | D3DFVF_TANGENT_FRAME)) ||
                                      ((m_key & K_NORMAL_FRAME) && (m_format & D3DFVF_NORMAL)),
                                  &m_worldTangent);
        case 14 * 8 + 0: return m_binormal;
        case 14 * 8 + 3:
            return WorldDirection(m_binormal,
                                  (m_format & (D3DFVF_BITANGENT | D3DFVF_TANGENT_FRAME)) ||
                                      ((m_key & K_NORMAL_FRAME) && (m_format & D3DFVF_NORMAL)),
                                  &m_worldBinormal);
        case 15 * 8 + 1: {
            if (!HasFrame())
                return Zero();
            const Reg r = Temp();
            // The third matrix row is the world Z axis seen from object space. Its dot products
            // with the frame give that axis in tangent space, and the sign is turned to make it
            // point down.
            const Reg row = Matrix(2);
            Ins(OP_DP3, r, 0x1, {S(m_tangent), S(row)});
            Ins(OP_DP3, r, 0x2, {S(m_binormal), S(row)});
            Ins(OP_DP3, r, 0x4, {S(m_normal), S(row)});
            Ins(OP_MOV, r, 0x7, {Neg(r)});
            Ins(OP_MOV, r, 0x8, {Literal(0.0f)});
            return r;
        }
        case 15 * 8 + 3: {
            const Reg r = Temp();
            Ins(OP_MOV, r, 0xB, {Literal(0.0f)});
            Ins(OP_MOV, r, 0x4, {Neg(Literal(1.0f))});
            return r;
        }
        default: return Reg();
    }
}

// Finds the register with the value for one word and says how many components to write: 4 with bit
// 8, 3 with bit 9, else 2. The register may be shared, so changes are made on a copy.
bool CGen::Value(uint32_t word, Reg* value, uint32_t* components) {
    const uint32_t type = word & 0x1F, space = (word >> 5) & 7;
    *components = (word & (1u << 8)) ? 4 : (word & (1u << 9)) ? 3 : 2;
    if (type >= 8 && type <= 15 && !(word & (1u << 8)))
        *components = 3;
    if (type < 8) {
        // A format without coordinate sets yields zero, and a set number the format lacks falls
        // back to the first set: type 3 with two sets reads v7.
        if (!m_sets) {
            *value = Zero();
            return true;
        }
        *value = R(T_INPUT, 7 + (type < m_sets ? type : 0));
        return true;
    }
    if (type >= 8 && type <= 15) {
        // Types 13 and 14 have no value outside object and world space.
        if ((type == 13 || type == 14) && space != 0 && space != 3)
            return Fail("No valid case for switch variable 'space' (type %u, space %u)", type, space);
        *value = Vector(type, space);
        if (!value->Valid()) {
            // A combination without a value is logged and replaced by zero; the shader is still
            // generated.
            LogPrintf(LOG_ERROR, "Unhandled vector / space combination %u, %u.", type, space);
            *value = Zero();
        }
        if (space == 3 && (word & ((1u << 19) | (1u << 20)))) {
            // An eye value in w: a world eye component or the distance.
            Src eye;
            if (word & (1u << 19)) {
                if (type != 11 && type != 13 && type != 14)
                    return Fail("No valid case for switch variable 'coordIndex' (type %u)", type);
                // The tangent carries the eye direction's x, the binormal y and the normal z, so
                // three outputs together pass on the whole vector in their w.
                eye = S(WorldEye(), type == 11 ? Z : type == 13 ? X : Y);
            } else {
                eye = S(EyeDistance(), X);
            }
            // A new register, because the value may be a cached slot whose own w other words still
            // read.
            const Reg r = Temp();
            Ins(OP_MOV, r, 0x7, {S(*value)});
            Ins(OP_MOV, r, 0x8, {eye});
            *value = r;
            *components = 4;
        }
        return !m_failed;
    }
    switch (type) {
        case 16:
            *value = (m_format & D3DFVF_INSTANCE_COLOR) && Instanced() ? m_instanceColor : Constant(C_OBJECT_COLOR, 1);
            return true;
        case 17: *value = EyeDistance(); return true;
        case 19:
        case 20:
        // Type 19 is blue, 20 green and 21 red, hence the subtraction.
        case 21: *value = SphericalHarmonic(21 - type); return !m_failed;
        case 22:
        case 31:
            *value = Temp();
            // Type 22 writes the clip z to all components, type 31 z / w. Both rely on Position
            // having kept the clip position for these types.
            if (type == 22) {
                Ins(OP_MOV, *value, 0xF, {S(m_clipPos, Z)});
            } else {
                // The destination's x holds 1 / w for a moment and is overwritten by the
                // multiplication that reads it.
                Ins(OP_RCP, *value, 0x1, {S(m_clipPos, W)});
                Ins(OP_MUL, *value, 0xF, {S(m_clipPos, Z), S(*value, X)});
            }
            return true;
        case 24: *value = Ramp(); return !m_failed;
        case 25:
            *value = (m_format & D3DFVF_DIFFUSE) ? R(T_INPUT, 6) : Zero();
            return true;
        case 26: *value = Haze(); return !m_failed;
        case 27:
        case 28:
        case 29: *value = PointLights(type == 27); return !m_failed;
        case 30: *value = Projection(); return !m_failed;
        default: break;
    }
    return Fail("texGen type %u is not one the generator knows", type);
}

// Writes the outputs word by word into the registers chosen by Outputs. Each value passes through
// the optional steps in a fixed order: reflection, remapping to texture space, then the coordinate
// transform.
bool CGen::TexGenOutputs() {
    uint32_t colours = 0;
    for (uint32_t i = 0; i < m_texGenCount && !m_failed; ++i) {
        const uint32_t word = m_texGen[i];
        const uint32_t type = word & 0x1F;
        if (word != NONE && (type == 23 || type == 18))
            continue;
        Reg out;
        uint32_t mask = 0x3, swizzle = XYZW;
        const bool packing = !(m_key & (1u << 15));
        if (word == NONE) {
            out = m_vs3 ? R(T_OUTPUT, m_wordOutput[i]) : R(T_OUTPUT, m_wordOutput[i]);
            Ins(OP_MOV, out, 0x3, {Literal(0.0f)});
            continue;
        }
        Reg value;
        uint32_t components;
        if (!Value(word, &value, &components))
            return false;
        if (word & (1u << 13)) {
            // reflect(-v, n) with the normal of the same space.
            const uint32_t space = (word >> 5) & 7;
            if (space > 3)
                return Fail("texGen word 0x%x reflects in clip space", word);
            const Reg n = SpaceNormal(space);
            const Reg r = Temp();
            // With r = 2 * dot(-v, n) the result is -r * n - v, which equals 2 * dot(v, n) * n -
            // v. For v = (0, 0.6, 0.8) and n = (0, 0, 1) that is (0, -0.6, 0.8).
            Ins(OP_DP3, r, 0xF, {Neg(value), S(n)});
            Ins(OP_ADD, r, 0xF, {S(r), S(r)});
            Ins(OP_MAD, r, 0x7, {Neg(r), S(n), Neg(value)});
            value = r;
        }
        // Maps -1..1 to texture space with y flipped: x = -1 gives 0 and y = 1 gives 0. Two
        // components are left unless the word asked for four.
        if (word & (1u << 10)) {
            const Reg t = Temp();
            const Src half = Literal(0.5f);
            Ins(OP_MAD, t, 0x1, {S(value, X), half, half});
            Ins(OP_MAD, t, 0x2, {Neg(value, Y), half, half});
            value = t;
            if (components != 4)
                components = 2;
        }
        if (type < 8 && m_sets)
            value = Transformed(value, type);
        if (word & (1u << 17)) {
            // vs_2_0 has the two colour registers oD0 and oD1, filled in the order of the words.
            if (colours >= 2 && !m_vs3)
                return Fail("more than two colour outputs");
            out = m_vs3 ? R(T_OUTPUT, m_wordOutput[i]) : R(T_ATTROUT, colours);
            ++colours;
            mask = 0xF;
        } else if (type < 8 && packing) {
            out = R(T_OUTPUT, word >> 30);
            // The high half of a packed register is written through xyxy, so the pair in xy lands
            // in zw and leaves the other word's half alone.
            mask = (word & (1u << 29)) ? 0xC : 0x3;
            swizzle = 0x44;  // xyxy
        } else {
            out = R(T_OUTPUT, m_wordOutput[i]);
            // The harmonics and the projection need all four components whatever their word says.
            mask = type >= 19 && type <= 21 ? 0xF : type == 30 ? 0xF : components == 4 ? 0xF : components == 3 ? 0x7 : 0x3;
        }
        if (out.type == T_OUTPUT && out.index >= (m_vs3 ? 12u : 8u))
            return Fail("output %u is beyond the outputs", out.index);
        Ins(OP_MOV, out, mask, {S(value, swizzle)});
    }
    return !m_failed;
}

// Runs after the last instruction, when all constants are known. It places the literals, shares
// temporaries and then adds the def instructions; the defs come last because inserting them shifts
// every token position used before.
void CGen::Finalize() {
    std::vector<uint32_t>& t = *m_out;
    // Literal registers after the named and built-in ones.
    while ((m_pairs.size() + m_scalars.size()) % 4)
        m_scalars.push_back(0.0f);
    // The lists are padded with zeros to whole registers: 4 pair floats and 3 scalars get one zero
    // and make 8 floats, two registers.
    const uint32_t floats = static_cast<uint32_t>(m_pairs.size() + m_scalars.size());
    const uint32_t first = m_constIndex;
    const uint32_t registers = floats / 4;
    if (first + registers > CONST_FLOAT_OFFSET || first + registers > 256) {
        Fail("literals do not fit");
        return;
    }
    m_constIndex += registers;
    // Walk the instructions; rewrite virtual literal registers and note the
    // temporaries' lifetimes.
    int32_t firstUse[64], lastUse[64];
    std::fill(std::begin(firstUse), std::end(firstUse), -1);
    std::fill(std::begin(lastUse), std::end(lastUse), -1);
    const uint32_t pairFloats = static_cast<uint32_t>(m_pairs.size());
    // Steps over the instructions by their length fields. The end token is the last one, and the
    // loop condition stops before it.
    for (size_t p = m_declEnd; p + 1 < t.size();) {
        const uint32_t length = (t[p] >> 24) & 0xF;
        for (size_t k = p + 1; k <= p + length; ++k) {
            uint32_t& token = t[k];
            const uint32_t type = ((token >> 28) & 7) | ((token >> 8) & 0x18);
            const uint32_t index = token & 0x7FF;
            const bool isDst = k == p + 1;
            // Register numbers from 512 up are virtual literals. Relative sources are real bone
            // registers and are left alone.
            if (type == T_CONST && !isDst && index >= CONST_FLOAT_OFFSET && !(token & 0x2000)) {
                // Position of the float in the packed list, pairs first. With 4 pair floats,
                // scalar register 513 is float 5, so it becomes component y of register first + 1.
                const uint32_t component = index >= CONST_PAIR_OFFSET ? index - CONST_PAIR_OFFSET
                                                                      : pairFloats + index - CONST_FLOAT_OFFSET;
                token = 0x80000000u | TypeBits(T_CONST) | (first + component / 4) |
                        ((component % 4) * 0x55u) << 16 | (token & 0x0F000000u);
            } else if (type == T_TEMP && index < 64) {
                // A lifetime runs from the first to the last token that names the register. The
                // destination stands before the sources, so a register written by the same
                // instruction that last reads another does not count as later and is not merged
                // with it.
                if (firstUse[index] < 0)
                    firstUse[index] = static_cast<int32_t>(k);
                lastUse[index] = static_cast<int32_t>(k);
            }
            if (token & 0x2000)
                ++k;  // the relative token
        }
        p += 1 + length;
    }
    // Temporaries whose lifetimes do not overlap share a register.
    uint32_t rename[64];
    bool taken[64] = {};
    for (uint32_t i = 0; i < 64; ++i)
        rename[i] = i;
    for (uint32_t l = 0; l < 32; ++l) {
        if (firstUse[l] < 0)
            continue;
        // Lets register l take over, one after another, temporaries that begin after its last use,
        // choosing the one that ends first so that more can follow. With r1 at 10-20, r2 at 30-40
        // and r3 at 35-60, r1 takes r2, and r2 in turn takes r3.
        for (;;) {
            int32_t best = -1;
            for (uint32_t i = l + 1; i < 64; ++i)
                if (firstUse[i] >= 0 && !taken[i] && firstUse[i] > lastUse[l] &&
                    (best < 0 || lastUse[i] < lastUse[best]))
                    best = static_cast<int32_t>(i);
            if (best < 0)
                break;
            lastUse[l] = lastUse[best];
            taken[best] = true;
            rename[best] = l;
            // The number given up takes later temporaries of its own.
            lastUse[best] = 0;
            // Its own values now live in register l, so the number is free throughout; a lifetime
            // at position 0 lets it take any remaining temporary when its turn comes.
            firstUse[best] = firstUse[best] >= 0 ? 0 : -1;
        }
    }
    for (size_t p = m_declEnd; p + 1 < t.size();) {
        const uint32_t length = (t[p] >> 24) & 0xF;
        for (size_t k = p + 1; k <= p + length; ++k) {
            uint32_t& token = t[k];
            const uint32_t type = ((token >> 28) & 7) | ((token >> 8) & 0x18);
            const uint32_t index = token & 0x7FF;
            if (type == T_TEMP && index < 64) {
                // Numbers of 32 and more cannot be encoded as temporaries of the device, so the
                // shader is refused.
                if (rename[index] >= 32) {
                    LogPrintf(LOG_PERF, "VS generator temp register overflow");
                    Fail("temporaries overflow");
                    return;
                }
                token = (token & ~0x7FFu) | rename[index];
            }
            if (token & 0x2000)
                ++k;
        }
        p += 1 + length;
    }
    // The def instructions after the version token: pairs, then scalars.
    std::vector<uint32_t> defs;
    std::vector<float> values(m_pairs);
    values.insert(values.end(), m_scalars.begin(), m_scalars.end());
    for (uint32_t r = 0; r < registers; ++r) {
        // A def has five tokens after the opcode: the register with a full mask and four raw float
        // bit patterns. These words are not register tokens, another reason to add them after the
        // walks above.
        defs.push_back(0x05000000u | OP_DEF);
        defs.push_back(0x80000000u | TypeBits(T_CONST) | (first + r) | 0xFu << 16);
        for (uint32_t k = 0; k < 4; ++k) {
            uint32_t bits;
            memcpy(&bits, &values[r * 4 + k], 4);
            defs.push_back(bits);
        }
    }
    t.insert(t.begin() + 1, defs.begin(), defs.end());
}

// Runs the stages in the order they depend on each other: declarations, matrix and deformers,
// position, outputs, end token, final pass. Any failure ends the run, and the vector and the map
// may then hold partial data.
bool CGen::Run() {
    m_out->clear();
    m_out->reserve(2048);
    m_out->push_back(m_vs3 ? 0xFFFE0300u : 0xFFFE0200u);
    // Checked before the stages because Outputs writes one entry of m_wordOutput per word.
    if (m_texGenCount > DX_MAX_TEXGEN)
        return Fail("%u texGen words", m_texGenCount);
    if (!Inputs() || !Outputs())
        return false;
    // Nothing but the version token and declarations has been written up to here.
    m_declEnd = m_out->size();
    if (!Geometry() || !Position())
        return false;
    if (m_texGenCount && !TexGenOutputs())
        return false;
    m_out->push_back(0x0000FFFFu);
    Finalize();
    if (m_failed)
        return false;
    // Orders the map by constant id, whatever order the constants were first requested in.
    std::sort(m_map->begin(), m_map->end());
    return true;
}

}  // namespace

bool Dx9GenerateVertexShader(uint32_t key, uint32_t formatCode, uint32_t texGenCount, const uint32_t* texGen,
                             uint32_t boneCount, uint32_t fileId, uint32_t version, std::vector<uint32_t>* tokens,
                             DxConstantMap* map) {
    // NamedConstant looks up tokens in the map, so entries left from an earlier shader would be
    // taken for registers of this one.
    map->clear();
    CGen gen(key, formatCode, texGenCount, texGen, boneCount, fileId, version, tokens, map);
    if (gen.Run())
        return true;
    // On failure the caller gets two empty containers and not a half-written shader.
    tokens->clear();
    map->clear();
    return false;
}
