// The vertex-shader generator: writes shader-model 2 or 3 tokens for a
// vertex format, a generator key and the texGen words of a pass. Literals
// are shared and packed four to a register, written by def instructions
// after the version token; temporaries with disjoint lifetimes are merged.
//
// The generator writes the skinned, instanced and plain geometry paths, the
// tangent frame, texture-coordinate sets with their transforms, normals,
// positions, eye vectors, colours, clip depths, point lighting and haze
// mode 2. Keys and words that ask for more (deformers, billboards, the
// other haze modes, spherical harmonics, the ramp, projections, tangent
// space vectors) make no shader: the generation fails, logged, and the
// draw is skipped, rather than a shader that leaves the effect out.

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
                   OP_MAX = 11, OP_MIN = 10, OP_DCL = 31, OP_MOVA = 46, OP_DEF = 81;
constexpr uint32_t X = 0x00, Y = 0x55, Z = 0xAA, W = 0xFF, XYZW = 0xE4;
constexpr uint32_t CONST_FLOAT_OFFSET = 512;
constexpr uint32_t CONST_PAIR_OFFSET = 1024;
constexpr uint32_t SHADER_MAX_VS_CONST = 61;
constexpr uint32_t NONE = 0xFFFFFFFFu;
constexpr uint32_t FIXED_CLIP_W_TOKEN = 0x04000000u;

// Built-in constant ids.
constexpr uint32_t C_VIEW = 1, C_VIEWPROJ = 2, C_WORLD = 3, C_WORLDVIEW = 4, C_WVP = 5, C_LIGHT_COLOR = 7,
                   C_LIGHT_POS = 15, C_LIGHT_DIR = 27, C_TEX_TRANSFORM = 29, C_EYE = 37, C_OBJECT_COLOR = 39,
                   C_HAZE_COLOR = 55, C_HAZE_RANGE = 59;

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

uint32_t TypeBits(uint32_t type) {
    return (type & 7) << 28 | (type & 0x18) << 8;
}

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

class CGen {
public:
    CGen(uint32_t key, uint32_t format, uint32_t texGenCount, const uint32_t* texGen, uint32_t boneCount,
         uint32_t fileId, uint32_t version, std::vector<uint32_t>* tokens, DxConstantMap* map)
        : m_key(key), m_format(format), m_texGenCount(texGenCount), m_texGen(texGen), m_boneCount(boneCount),
          m_fileId(fileId), m_vs3(version == 0x300), m_out(tokens), m_map(map) {
        std::fill(std::begin(m_constReg), std::end(m_constReg), NONE);
    }

    bool Run();

private:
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
        return 0x80000000u | TypeBits(r.type) | r.index | mask << 16 | (saturate ? 1u << 20 : 0);
    }
    void Ins(uint32_t op, Reg dst, uint32_t mask, std::initializer_list<Src> srcs, bool saturate = false) {
        std::vector<uint32_t> body{DstToken(dst, mask, saturate)};
        for (const Src& s : srcs) {
            body.push_back(0x80000000u | TypeBits(s.reg.type) | s.reg.index | s.swizzle << 16 | s.modifier << 24 |
                           (s.reg.relative ? 0x2000u : 0));
            if (s.reg.relative)
                body.push_back(0x80000000u | TypeBits(T_ADDR) | (s.reg.relComponent * 0x55u) << 16);
        }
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
    void Free(Reg r) {
        if (r.type == T_TEMP && r.index < 32)
            m_temps &= ~(1u << r.index);
    }
    Reg Constant(uint32_t id, uint32_t count) {
        if (m_constReg[id] != NONE)
            return R(T_CONST, m_constReg[id]);
        uint32_t reg;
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
        m_map->push_back({id, reg | count << 16});
        return R(T_CONST, reg);
    }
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
    Src Literal(float x) {
        for (size_t i = 0; i < m_scalars.size(); ++i)
            if (memcmp(&m_scalars[i], &x, 4) == 0)
                return S(R(T_CONST, CONST_FLOAT_OFFSET + static_cast<uint32_t>(i)), X);
        m_scalars.push_back(x);
        return S(R(T_CONST, CONST_FLOAT_OFFSET + static_cast<uint32_t>(m_scalars.size() - 1)), X);
    }
    // The two registers of a pair literal (x then y).
    std::pair<Src, Src> LiteralPair(float x, float y) {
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
    Reg WorldPosition();
    Reg ViewPosition();
    Reg WorldNormal();
    Reg ViewNormal();
    void ToView(uint32_t op, Reg out, Reg (CGen::*world)(), Reg object);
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

    bool Skinned() const { return (m_format & D3DFVF_POSITION_MASK) == D3DFVF_XYZB1; }
    bool Instanced() const { return !Skinned() && (m_format & D3DFVF_INSTANCE_MATRIX); }
    bool HasFrame() const {
        return (m_format & (D3DFVF_TANGENT | D3DFVF_TANGENT_FRAME)) ||
               ((m_key & (1u << 23)) && (m_format & D3DFVF_NORMAL));
    }
    bool HasNormal() const { return m_format & (D3DFVF_NORMAL | D3DFVF_TANGENT_FRAME); }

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
    uint32_t m_constReg[DX_CONST_COUNT];
    uint32_t m_constIndex = 0;
    uint32_t m_temps = 0;
    std::vector<float> m_scalars;
    std::vector<float> m_pairs;
    uint32_t m_sets = 0;
    size_t m_declEnd = 0;
    // Inputs and slots.
    Reg m_instanceRows[3];
    Reg m_instanceColor;
    Reg m_combined[3];
    Reg m_normal, m_tangent, m_binormal;
    Reg m_worldPos, m_viewPos, m_worldNormal, m_viewNormal, m_clipPos;
    // vs_3_0 outputs: the register of each texGen word (NONE: none), the
    // first colour output and the position.
    uint32_t m_wordOutput[DX_MAX_TEXGEN] = {};
    uint32_t m_firstColor = NONE;
    uint32_t m_positionOutput = 0;
};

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
    m_sets = ((m_format & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) + ((m_format >> D3DFVF_TEXCOUNT_F16_SHIFT) & 0xF);
    uint32_t texCoords = m_sets;
    for (uint32_t i = 0; i < m_sets && i < 8; ++i)
        Dcl(5, i, R(T_INPUT, 7 + i));
    if (m_format & D3DFVF_INSTANCE_MATRIX) {
        for (uint32_t k = 0; k < 3; ++k) {
            m_instanceRows[k] = R(T_INPUT, 7 + m_sets + k);
            Dcl(5, m_sets + k, m_instanceRows[k]);
        }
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
    // Vertex-colour features without a vertex colour are switched off.
    if (!(m_format & D3DFVF_DIFFUSE)) {
        const char* what = nullptr;
        if (m_key & (1u << 22)) {
            what = "vegetation animation";
            m_key &= ~(1u << 22);
        } else if (m_key & (1u << 21)) {
            what = "ground cover";
            m_key &= ~((1u << 21) | (1u << 24));
        } else if (m_key & (1u << 28)) {
            what = "wave form";
            m_key &= ~(1u << 28);
        }
        if (what && m_fileId)
            LogPrintf(LOG_DEBUG, "FileId '%x' : Material expected vertex color for %s but it's missing", m_fileId,
                      what);
        else if (what)
            LogPrintf(LOG_DEBUG, "Material expected vertex color for %s but it's missing", what);
    }
    // A skinned format never runs a deformer.
    if (!Skinned() && (m_key & ((1u << 21) | (1u << 22) | (1u << 28))))
        return Fail("deformers are not generated");
    if (m_key & ((1u << 25) | (1u << 26)))
        return Fail("billboards are not generated");
    if (Instanced() && (m_key & (1u << 27)))
        return Fail("distance-scaled instances are not generated");
    return true;
}

bool CGen::Outputs() {
    // vs_3_0 declares one texture-coordinate output per word that needs a
    // register, then the position.
    uint32_t next = 0;
    const bool packing = !(m_key & (1u << 15));
    for (uint32_t i = 0; i < m_texGenCount; ++i) {
        const uint32_t word = m_texGen[i];
        const uint32_t type = word & 0x1F;
        m_wordOutput[i] = NONE;
        if (word != NONE && (type == 23 || type == 18))
            continue;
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
        next = std::max(next, m_wordOutput[i]) + 1;
    }
    if (next >= 12)
        return Fail("%u outputs are more than vs_3_0 has", next + 1);
    if (m_vs3) {
        for (uint32_t r = 0; r < next; ++r)
            Dcl(5, r, R(T_OUTPUT, r));
        m_positionOutput = next;
        Dcl(0, 0, R(T_OUTPUT, next));
    }
    return true;
}

Reg CGen::Matrix(uint32_t row) {
    if (Instanced())
        return m_instanceRows[row];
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

bool CGen::Geometry() {
    if (Skinned()) {
        const Reg a = Temp();
        const Src three = Literal(3.0f);
        if (!(m_format & D3DFVF_WEIGHTS4)) {
            Ins(OP_MUL, a, 0x1, {S(R(T_INPUT, 1), X), three});
            Ins(OP_MOVA, R(T_ADDR, 0), 0x1, {S(a, X)});
        } else {
            Ins(OP_MUL, a, 0xF, {S(R(T_INPUT, 1)), three});
            Ins(OP_MOVA, R(T_ADDR, 0), 0xF, {S(a)});
            for (uint32_t k = 0; k < 3; ++k)
                m_combined[k] = Temp();
            if (m_combined[1].index != m_combined[0].index + 1 || m_combined[2].index != m_combined[1].index + 1)
                return Fail("the combined matrix rows are not consecutive");
            Reg bones = Constant(DX_CONST_BONES, 0);
            const uint32_t order[4][2] = {{X, 2}, {Y, 1}, {Z, 0}, {W, 3}};  // weight, a0 component
            for (uint32_t k = 0; k < 3; ++k) {
                for (uint32_t j = 0; j < 4; ++j) {
                    Reg row = bones;
                    row.index += k;
                    row.relative = true;
                    row.relComponent = order[j][1];
                    if (j == 0)
                        Ins(OP_MUL, m_combined[k], 0xF, {S(R(T_INPUT, 2), order[j][0]), S(row)});
                    else
                        Ins(OP_MAD, m_combined[k], 0xF, {S(R(T_INPUT, 2), order[j][0]), S(row), S(m_combined[k])});
                }
            }
        }
        Free(a);
    }
    if (m_texGenCount || (m_key & ((1u << 21) | (1u << 22))))
        return TangentFrame();
    return true;
}

bool CGen::TangentFrame() {
    const Reg v3 = R(T_INPUT, 3), v4 = R(T_INPUT, 4), v5 = R(T_INPUT, 5);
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
    if ((m_format & D3DFVF_NORMAL) && (m_key & (1u << 23))) {
        m_normal = v3;
        m_binormal = Temp();
        Ins(OP_MOV, m_binormal, 0x1, {Literal(0.0f)});
        Ins(OP_MOV, m_binormal, 0x2, {S(v3, Z)});
        Ins(OP_MOV, m_binormal, 0x4, {Neg(v3, Y)});
        m_binormal = Normalized(m_binormal, W_KEEP);
        m_tangent = Temp();
        const Reg r = Temp();
        Ins(OP_MUL, r, 0x7, {S(m_binormal, 0xD2 /* zxy */), S(v3, 0xC9 /* yzx */)});
        Ins(OP_MAD, m_tangent, 0x7, {S(m_binormal, 0xC9), S(v3, 0xD2), Neg(r)});
        Free(r);
        return true;
    }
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

Reg CGen::Normalized(Reg v, int wMode) {
    const Reg d = Temp();
    Ins(OP_DP3, d, 0x1, {S(v), S(v)});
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

Reg CGen::WorldPosition() {
    if (m_worldPos.Valid())
        return m_worldPos;
    m_worldPos = Temp();
    const Reg v0 = R(T_INPUT, 0);
    for (uint32_t k = 0; k < 3; ++k) {
        const Reg row = Matrix(k);
        if (Instanced() && !m_vs3) {
            // vs_2_0 reads one input per instruction.
            const Reg h = Temp();
            Ins(OP_MOV, h, 0xF, {S(row)});
            Ins(OP_DP4, m_worldPos, 1u << k, {S(v0), S(h)});
            Free(h);
        } else {
            Ins(OP_DP4, m_worldPos, 1u << k, {S(v0), S(row)});
        }
    }
    Ins(OP_MOV, m_worldPos, 0x8, {Literal(1.0f)});
    return m_worldPos;
}

// Three rows into out.xyz: the view rows on the world value for skinned
// and instanced vertices, else the world-view rows on the object value.
void CGen::ToView(uint32_t op, Reg out, Reg (CGen::*world)(), Reg object) {
    const bool viaWorld = Skinned() || Instanced();
    const Reg from = viaWorld ? (this->*world)() : object;
    Reg rows = Constant(viaWorld ? C_VIEW : C_WORLDVIEW, 3);
    for (uint32_t k = 0; k < 3; ++k, ++rows.index)
        Ins(op, out, 1u << k, {S(from), S(rows)});
}

Reg CGen::ViewPosition() {
    if (m_viewPos.Valid())
        return m_viewPos;
    m_viewPos = Temp();
    ToView(OP_DP4, m_viewPos, &CGen::WorldPosition, R(T_INPUT, 0));
    Ins(OP_MOV, m_viewPos, 0x8, {Literal(1.0f)});
    return m_viewPos;
}

Reg CGen::WorldNormal() {
    if (m_worldNormal.Valid())
        return m_worldNormal;
    m_worldNormal = Temp();
    for (uint32_t k = 0; k < 3; ++k)
        Ins(OP_DP3, m_worldNormal, 1u << k, {S(m_normal), S(Matrix(k))});
    m_worldNormal = Normalized(m_worldNormal, W_INVERSE_SQUARE);
    return m_worldNormal;
}

Reg CGen::ViewNormal() {
    if (m_viewNormal.Valid())
        return m_viewNormal;
    m_viewNormal = Temp();
    ToView(OP_DP3, m_viewNormal, &CGen::WorldNormal, m_normal);
    m_viewNormal = Normalized(m_viewNormal, W_INVERSE);
    return m_viewNormal;
}

bool CGen::Position() {
    const Reg out = m_vs3 ? R(T_OUTPUT, m_positionOutput) : R(T_RASTOUT, 0);
    bool keep = (m_key & (1u << 14)) != 0;
    for (uint32_t i = 0; i < m_texGenCount; ++i) {
        const uint32_t word = m_texGen[i], type = word & 0x1F;
        if (word != NONE && (type == 31 || type == 22 || (type == 12 && ((word >> 5) & 7) == 4)))
            keep = true;
    }
    const Reg target = keep ? Temp() : out;
    if (Skinned() || Instanced()) {
        const Reg w = WorldPosition();
        Reg vp = Constant(C_VIEWPROJ, 4);
        for (uint32_t k = 0; k < 4; ++k, ++vp.index)
            Ins(OP_DP4, target, 1u << k, {S(w), S(vp)});
    } else {
        Reg wvp = Constant(C_WVP, 4);
        for (uint32_t k = 0; k < 4; ++k, ++wvp.index)
            Ins(OP_DP4, target, 1u << k, {S(R(T_INPUT, 0)), S(wvp)});
    }
    if (keep) {
        m_clipPos = target;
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

Reg CGen::PointLights(bool wrapped) {
    const uint32_t count = std::min<uint32_t>((m_key >> 3) & 0x1F, DX_MAX_LIGHT_COUNT_POINT);
    const Reg colour = Temp();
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
        if (wrapped) {
            const Src half = Literal(0.5f);
            Ins(OP_MAD, d, 0x1, {S(d, X), half, half});
            Ins(OP_ADD, d, 0x1, {Literal(1.0f), Neg(d, X)});
            Ins(OP_MUL, d, 0x1, {S(d, X), S(d, X)});
            Ins(OP_ADD, d, 0x1, {Literal(1.0f), Neg(d, X)});
        }
        Ins(OP_MAX, d, 0x1, {S(d, X), Literal(0.0f)});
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
    const uint32_t mode = (m_key >> 12) & 3;
    const Reg haze = Temp();
    if (mode == 0) {
        Ins(OP_MOV, haze, 0xF, {Literal(0.0f)});
        return haze;
    }
    if (mode != 2) {
        Fail("haze mode %u is not generated", mode);
        return haze;
    }
    const Reg view = ViewPosition();
    const Reg range = Constant(C_HAZE_RANGE, 1);
    Ins(OP_MAD, haze, 0x8, {S(view, Z), S(range, X), S(range, Y)}, true);
    Ins(OP_MUL, haze, 0x7, {S(Constant(C_HAZE_COLOR, 1)), S(haze, W)});
    return haze;
}

bool CGen::Value(uint32_t word, Reg* value, uint32_t* components) {
    const uint32_t type = word & 0x1F, space = (word >> 5) & 7;
    *components = (word & (1u << 8)) ? 4 : (word & (1u << 9)) ? 3 : 2;
    if (type >= 8 && type <= 15 && !(word & (1u << 8)))
        *components = 3;
    if (word & ((1u << 13) | (1u << 19) | (1u << 20)))
        return Fail("texGen word 0x%x: reflection and eye values in w are not generated", word);
    if (type < 8) {
        const uint32_t set = type < m_sets ? type : 0;
        if (!m_sets) {
            *value = Temp();
            Ins(OP_MOV, *value, 0xF, {Literal(0.0f)});
            return true;
        }
        *value = R(T_INPUT, 7 + set);
        const uint32_t transforms = (m_key >> 8) & 0xF;
        if (type < m_sets && type < transforms && type < 4) {
            const Reg h = Temp(), t = Temp();
            Ins(OP_MOV, h, 0x3, {S(*value)});
            Ins(OP_MOV, h, 0xC, {Literal(1.0f)});
            Ins(OP_DP4, t, 0x1, {S(h), S(Constant(C_TEX_TRANSFORM + 2 * type, 1))});
            Ins(OP_DP4, t, 0x2, {S(h), S(Constant(C_TEX_TRANSFORM + 2 * type + 1, 1))});
            Free(h);
            *value = t;
        }
        return true;
    }
    switch (type) {
        case 8:
            if (space == 3) {
                *value = Temp();
                Ins(OP_ADD, *value, 0x7, {S(Constant(C_EYE, 1)), Neg(WorldPosition())});
                *value = Normalized(*value, W_INVERSE);
                return true;
            }
            if (space == 2) {
                *value = Temp();
                Ins(OP_MOV, *value, 0x7, {Neg(ViewPosition())});
                *value = Normalized(*value, W_KEEP);
                return true;
            }
            break;
        case 10:
            if (space == 3) {
                *value = Temp();
                Ins(OP_MOV, *value, 0xF, {S(Constant(C_LIGHT_DIR, 1))});
                return true;
            }
            break;
        case 11:
            if (space == 0) {
                *value = m_normal;
                return true;
            }
            if (space == 1) {
                *value = Temp();
                if (HasFrame()) {
                    Ins(OP_MOV, *value, 0x3, {Literal(0.0f)});
                    Ins(OP_MOV, *value, 0xC, {Literal(1.0f)});
                } else {
                    Ins(OP_MOV, *value, 0xF, {Literal(0.0f)});
                }
                return true;
            }
            if (space == 2) {
                *value = ViewNormal();
                return true;
            }
            if (space == 3) {
                *value = WorldNormal();
                return true;
            }
            break;
        case 12:
            *value = space <= 1 ? R(T_INPUT, 0) : space == 2 ? ViewPosition() : space == 3 ? WorldPosition() : m_clipPos;
            return value->Valid();
        case 16:
            *value = (m_format & D3DFVF_INSTANCE_COLOR) && Instanced() ? m_instanceColor : Constant(C_OBJECT_COLOR, 1);
            return true;
        case 17: {
            *value = Temp();
            Ins(OP_ADD, *value, 0x7, {S(Constant(C_EYE, 1)), Neg(WorldPosition())});
            Ins(OP_DP3, *value, 0x1, {S(*value), S(*value)});
            Ins(OP_RSQ, *value, 0x1, {S(*value, X)});
            Ins(OP_RCP, *value, 0x1, {S(*value, X)});
            return true;
        }
        case 22:
        case 31:
            *value = Temp();
            if (type == 22) {
                Ins(OP_MOV, *value, 0xF, {S(m_clipPos, Z)});
            } else {
                Ins(OP_RCP, *value, 0x1, {S(m_clipPos, W)});
                Ins(OP_MUL, *value, 0xF, {S(m_clipPos, Z), S(*value, X)});
            }
            return true;
        case 25:
            if (m_format & D3DFVF_DIFFUSE) {
                *value = R(T_INPUT, 6);
            } else {
                *value = Temp();
                Ins(OP_MOV, *value, 0xF, {Literal(0.0f)});
            }
            return true;
        case 26:
            *value = Haze();
            return !m_failed;
        case 27:
        case 28:
        case 29:
            *value = PointLights(type == 27);
            return !m_failed;
        default: break;
    }
    // Vector types in a space they have no value in write zero.
    static const uint8_t VALID_SPACES[8] = {0x0E, 0x0E, 0x0B, 0x0F, 0x1F, 0x09, 0x09, 0x0A};  // types 8..15
    if (type >= 8 && type <= 15 && !(VALID_SPACES[type - 8] & (1u << space))) {
        if (type == 13 || type == 14)
            return Fail("texGen type %u has no space %u", type, space);
        LogPrintf(LOG_ERROR, "Unhandled vector / space combination %u, %u.", type, space);
        *value = Temp();
        Ins(OP_MOV, *value, 0xF, {Literal(0.0f)});
        return true;
    }
    return Fail("texGen type %u in space %u is not generated", type, space);
}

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
        if (word & (1u << 10)) {
            const Reg t = Temp();
            const Src half = Literal(0.5f);
            Ins(OP_MAD, t, 0x1, {S(value, X), half, half});
            Ins(OP_MAD, t, 0x2, {Neg(value, Y), half, half});
            value = t;
            if (components != 4)
                components = 2;
        }
        if (word & (1u << 17)) {
            if (colours >= 2 && !m_vs3)
                return Fail("more than two colour outputs");
            out = m_vs3 ? R(T_OUTPUT, m_wordOutput[i]) : R(T_ATTROUT, colours);
            ++colours;
            mask = 0xF;
        } else if (type < 8 && packing) {
            out = R(T_OUTPUT, word >> 30);
            mask = (word & (1u << 29)) ? 0xC : 0x3;
            swizzle = 0x44;  // xyxy
        } else {
            out = R(T_OUTPUT, m_wordOutput[i]);
            mask = type >= 19 && type <= 21 ? 0xF : type == 30 ? 0xF : components == 4 ? 0xF : components == 3 ? 0x7 : 0x3;
        }
        if (out.type == T_OUTPUT && out.index >= (m_vs3 ? 12u : 8u))
            return Fail("output %u is beyond the outputs", out.index);
        Ins(OP_MOV, out, mask, {S(value, swizzle)});
    }
    return !m_failed;
}

void CGen::Finalize() {
    std::vector<uint32_t>& t = *m_out;
    // Literal registers after the named and built-in ones.
    while ((m_pairs.size() + m_scalars.size()) % 4)
        m_scalars.push_back(0.0f);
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
    for (size_t p = m_declEnd; p + 1 < t.size();) {
        const uint32_t length = (t[p] >> 24) & 0xF;
        for (size_t k = p + 1; k <= p + length; ++k) {
            uint32_t& token = t[k];
            const uint32_t type = ((token >> 28) & 7) | ((token >> 8) & 0x18);
            const uint32_t index = token & 0x7FF;
            const bool isDst = k == p + 1;
            if (type == T_CONST && !isDst && index >= CONST_FLOAT_OFFSET && !(token & 0x2000)) {
                const uint32_t component = index >= CONST_PAIR_OFFSET ? index - CONST_PAIR_OFFSET
                                                                      : pairFloats + index - CONST_FLOAT_OFFSET;
                token = 0x80000000u | TypeBits(T_CONST) | (first + component / 4) |
                        ((component % 4) * 0x55u) << 16 | (token & 0x0F000000u);
            } else if (type == T_TEMP && index < 64) {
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

bool CGen::Run() {
    m_out->clear();
    m_out->reserve(2048);
    m_out->push_back(m_vs3 ? 0xFFFE0300u : 0xFFFE0200u);
    if (m_texGenCount > DX_MAX_TEXGEN)
        return Fail("%u texGen words", m_texGenCount);
    if (!Inputs() || !Outputs())
        return false;
    m_declEnd = m_out->size();
    if (!Geometry() || !Position())
        return false;
    if (m_texGenCount && !TexGenOutputs())
        return false;
    m_out->push_back(0x0000FFFFu);
    Finalize();
    if (m_failed)
        return false;
    std::sort(m_map->begin(), m_map->end());
    return true;
}

}  // namespace

bool Dx9GenerateVertexShader(uint32_t key, uint32_t formatCode, uint32_t texGenCount, const uint32_t* texGen,
                             uint32_t boneCount, uint32_t fileId, uint32_t version, std::vector<uint32_t>* tokens,
                             DxConstantMap* map) {
    map->clear();
    CGen gen(key, formatCode, texGenCount, texGen, boneCount, fileId, version, tokens, map);
    if (gen.Run())
        return true;
    tokens->clear();
    map->clear();
    return false;
}
