// Generated shaders run on a small CPU interpreter of the token program,
// their outputs checked against the formulas each stage stands for,
// computed here independently in plain C++.

#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9GlTestSupport.h"
#include "Kits/Gfx/Rd9Shader.h"
#include "Tests/Support/FloatNear.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using V4 = std::array<float, 4>;

V4 Add(V4 a, V4 b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}
V4 Sub(V4 a, V4 b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}
V4 Scale(V4 a, float s) {
    return {a[0] * s, a[1] * s, a[2] * s, a[3] * s};
}
float Dot3(V4 a, V4 b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
float Dot4(V4 a, V4 b) {
    return Dot3(a, b) + a[3] * b[3];
}
float Len3(V4 a) {
    return std::sqrt(Dot3(a, a));
}
V4 Norm3(V4 a) {
    const float l = Len3(a);
    return {a[0] / l, a[1] / l, a[2] / l, 0};
}
float Sat(float x) {
    return std::min(std::max(x, 0.0f), 1.0f);
}
float Frac(float x) {
    return x - std::floor(x);
}

// The interpreter: the opcodes the generator writes, registers of vs_2_0
// and vs_3_0, a0 rounded to nearest, texldl through a callback.
class CMachine {
public:
    V4 c[256] = {};
    V4 v[16] = {};
    V4 r[64] = {};
    V4 o[12] = {};
    V4 pos = {};
    V4 colours[2] = {};
    int a0[4] = {};
    // vs_3_0: output register of each (usage, index).
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> outputs;
    std::function<V4(uint32_t sampler, V4 coordinate)> sample = [](uint32_t, V4) { return V4{}; };

    void Run(const rd9::ShaderProgram& program) {
        for (const rd9::ShaderInstruction& in : program.instructions)
            Step(in);
    }
    V4 Output(uint32_t usage, uint32_t index) const {
        const auto it = outputs.find({usage, index});
        return it == outputs.end() ? V4{NAN, NAN, NAN, NAN} : o[it->second];
    }
    V4 Position() const {
        return outputs.empty() ? pos : Output(rd9::SUSAGE_POSITION, 0);
    }

private:
    V4& File(const rd9::ShaderParam& p) {
        uint32_t index = p.index;
        if (p.relative)
            index += static_cast<uint32_t>(a0[p.relativeComponent]);
        switch (p.type) {
            case rd9::SREG_TEMP: return r[index % 64];
            case rd9::SREG_INPUT: return v[index % 16];
            case rd9::SREG_CONST: return c[index % 256];
            case rd9::SREG_RASTOUT: return pos;
            case rd9::SREG_ATTROUT: return colours[index % 2];
            case rd9::SREG_OUTPUT: return o[index % 12];
            default: ADD_FAILURE() << "register file " << p.type; return r[63];
        }
    }
    V4 Read(const rd9::ShaderParam& p) {
        const V4 raw = p.type == rd9::SREG_SAMPLER ? V4{} : File(p);
        V4 out;
        for (uint32_t k = 0; k < 4; ++k) {
            float x = raw[(p.maskOrSwizzle >> (2 * k)) & 3];
            if (p.modifier == rd9::SMOD_ABS || p.modifier == rd9::SMOD_ABSNEG)
                x = std::fabs(x);
            if (p.modifier == rd9::SMOD_NEG || p.modifier == rd9::SMOD_ABSNEG)
                x = -x;
            out[k] = x;
        }
        return out;
    }
    void Write(const rd9::ShaderInstruction& in, V4 value) {
        if (in.dst.type == rd9::SREG_ADDR) {
            for (uint32_t k = 0; k < 4; ++k)
                if (in.dst.maskOrSwizzle & (1u << k))
                    a0[k] = static_cast<int>(std::floor(value[k] + 0.5f));
            return;
        }
        V4& d = File(in.dst);
        for (uint32_t k = 0; k < 4; ++k)
            if (in.dst.maskOrSwizzle & (1u << k))
                d[k] = (in.dst.modifier & rd9::DMOD_SATURATE) ? Sat(value[k]) : value[k];
    }
    static V4 All(float x) { return {x, x, x, x}; }
    void Step(const rd9::ShaderInstruction& in) {
        V4 a{}, b{}, s2{};
        if (in.srcCount > 0)
            a = Read(in.src[0]);
        if (in.srcCount > 1)
            b = Read(in.src[1]);
        if (in.srcCount > 2)
            s2 = Read(in.src[2]);
        V4 x{};
        switch (in.opcode) {
            case rd9::SIO_DCL:
                if (in.dst.type == rd9::SREG_OUTPUT)
                    outputs[{in.usage, in.usageIndex}] = in.dst.index;
                return;
            case rd9::SIO_DEF:
                for (uint32_t k = 0; k < 4; ++k)
                    memcpy(&c[in.dst.index][k], &in.literal[k], 4);
                return;
            case rd9::SIO_MOV:
            case rd9::SIO_MOVA: x = a; break;
            case rd9::SIO_ADD: x = Add(a, b); break;
            case rd9::SIO_SUB: x = Sub(a, b); break;
            case rd9::SIO_MUL:
                for (uint32_t k = 0; k < 4; ++k)
                    x[k] = a[k] * b[k];
                break;
            case rd9::SIO_MAD:
                for (uint32_t k = 0; k < 4; ++k)
                    x[k] = a[k] * b[k] + s2[k];
                break;
            case rd9::SIO_LRP:
                for (uint32_t k = 0; k < 4; ++k)
                    x[k] = a[k] * b[k] + (1 - a[k]) * s2[k];
                break;
            case rd9::SIO_MIN:
                for (uint32_t k = 0; k < 4; ++k)
                    x[k] = std::min(a[k], b[k]);
                break;
            case rd9::SIO_MAX:
                for (uint32_t k = 0; k < 4; ++k)
                    x[k] = std::max(a[k], b[k]);
                break;
            case rd9::SIO_FRC:
                for (uint32_t k = 0; k < 4; ++k)
                    x[k] = Frac(a[k]);
                break;
            case rd9::SIO_ABS:
                for (uint32_t k = 0; k < 4; ++k)
                    x[k] = std::fabs(a[k]);
                break;
            case rd9::SIO_RCP: x = All(1.0f / a[3]); break;
            case rd9::SIO_RSQ: x = All(1.0f / std::sqrt(std::fabs(a[3]))); break;
            case rd9::SIO_EXPP: x = All(std::exp2(a[3])); break;
            case rd9::SIO_DP3: x = All(Dot3(a, b)); break;
            case rd9::SIO_DP4: x = All(Dot4(a, b)); break;
            case rd9::SIO_TEXLDL: x = sample(in.src[1].index, a); break;
            default: ADD_FAILURE() << "opcode " << in.opcode << " is not run here"; return;
        }
        Write(in, x);
    }
};

constexpr uint32_t XYZ = D3DFVF_XYZ;
constexpr uint32_t TEX1 = 1u << D3DFVF_TEXCOUNT_SHIFT;
constexpr uint32_t TEX2 = 2u << D3DFVF_TEXCOUNT_SHIFT;
constexpr uint32_t LIGHTS = 3;  // key bits 3-7
constexpr uint32_t FOUR = 1u << 8;
constexpr uint32_t SPACE_TANGENT = 1u << 5, SPACE_VIEW = 2u << 5, SPACE_WORLD = 3u << 5;

// A generated program with its constants set by id (or named token) and its
// inputs, run once.
class CRun {
public:
    CRun(uint32_t key, uint32_t format, std::vector<uint32_t> words, uint32_t version = 0x300) {
        ok = Dx9GenerateVertexShader(key, format, static_cast<uint32_t>(words.size()), words.data(), 0, 0, version,
                                     &tokens, &map);
        if (!ok)
            return;
        std::string error;
        ok = rd9::ShaderParse(tokens.data(), static_cast<uint32_t>(tokens.size()), &program, &error);
        EXPECT_TRUE(ok) << error;
        // Matrices default to the identity.
        for (uint32_t id : {1u, 2u, 3u, 4u, 5u})
            Matrix(id, {V4{1, 0, 0, 0}, V4{0, 1, 0, 0}, V4{0, 0, 1, 0}, V4{0, 0, 0, 1}});
    }
    bool Has(uint32_t id) const { return Register(id) != ~0u; }
    uint32_t Register(uint32_t id) const {
        for (const auto& [i, word] : map)
            if (i == id)
                return word & 0xFFFF;
        return ~0u;
    }
    // Sets the constant's registers (those it was given).
    void Set(uint32_t id, V4 value, uint32_t row = 0) {
        if (Has(id))
            m.c[Register(id) + row] = value;
    }
    void Matrix(uint32_t id, std::vector<V4> rows) {
        for (uint32_t k = 0; k < rows.size(); ++k)
            if (Has(id) && k < (map[Index(id)].second >> 16))
                m.c[Register(id) + k] = rows[k];
    }
    V4 Out(uint32_t n) {
        if (!ran) {
            m.Run(program);
            ran = true;
        }
        return program.major == 3 ? m.Output(rd9::SUSAGE_TEXCOORD, n) : m.o[n];
    }
    V4 Position() {
        Out(0);
        return m.Position();
    }

    bool ok = false;
    std::vector<uint32_t> tokens;
    DxConstantMap map;
    rd9::ShaderProgram program;
    CMachine m;

private:
    size_t Index(uint32_t id) const {
        for (size_t i = 0; i < map.size(); ++i)
            if (map[i].first == id)
                return i;
        return 0;
    }
    bool ran = false;
};

void ExpectNear(V4 got, V4 want, uint32_t components, const char* what, float tolerance = 2e-4f) {
    for (uint32_t k = 0; k < components; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance * std::max(1.0f, std::fabs(want[k])))
            << what << " component " << k;
}

// R(d) of the stages: d.x * row0 + d.y * row1 + d.z * row2 (xyz).
V4 TurnToObject(const V4 rows[3], V4 d) {
    V4 out{};
    for (uint32_t k = 0; k < 3; ++k)
        out = Add(out, Scale(rows[k], d[k]));
    out[3] = 0;
    return out;
}
V4 Apply(const V4 rows[3], V4 p) {
    return {Dot4(rows[0], p), Dot4(rows[1], p), Dot4(rows[2], p), 1};
}
V4 ApplyDir(const V4 rows[3], V4 d) {
    return {Dot3(rows[0], d), Dot3(rows[1], d), Dot3(rows[2], d), 0};
}
float Wave(float x, bool half) {
    const float t = Frac(half ? x + 0.5f : x) * 2 - 1;
    return (3 - 2 * std::fabs(t)) * t * t;
}

// A world matrix turning about Z by 30 degrees, then moved.
const V4 WORLD[3] = {{0.8660254f, -0.5f, 0, 3}, {0.5f, 0.8660254f, 0, -2}, {0, 0, 1, 0.5f}};
// A view matrix: a camera turned about Z and tilted.
const V4 VIEW[3] = {{0.6f, 0.8f, 0, 1}, {-0.48f, 0.36f, 0.8f, -2}, {0.64f, -0.48f, 0.6f, 5}};

void SetWorld(CRun& run) {
    run.Matrix(3, {WORLD[0], WORLD[1], WORLD[2]});
    run.Matrix(1, {VIEW[0], VIEW[1], VIEW[2]});
}

// Camera-facing billboards: the vertex turns about the centre taken from
// the last two sets, its normal with it; the Z-only form keeps up = -Z.
TEST(Dx9ShaderGenRun, BillboardsFaceTheCameraAboutTheirCentre) {
    for (const uint32_t key : {1u << 25, 1u << 26}) {
        // Object position and normal out; the position also through constant 5.
        CRun run(key, XYZ | D3DFVF_NORMAL | TEX2, {12u | FOUR, 11u | FOUR});
        ASSERT_TRUE(run.ok) << key;
        SetWorld(run);
        const V4 wvp[4] = {{2, 0, 0, 1}, {0, 3, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        run.Matrix(5, {wvp[0], wvp[1], wvp[2], wvp[3]});
        const V4 p = {1.5f, -0.25f, 2.0f, 1}, n = {0, 0.6f, 0.8f, 0};
        const V4 s0 = {1.0f, 0.5f, 0, 0}, s1 = {1.75f, 9, 0, 0};
        run.m.v[0] = p;
        run.m.v[3] = n;
        run.m.v[7] = s0;
        run.m.v[8] = s1;

        const V4 centre = {s0[0], s0[1], s1[0], 0};
        V4 right = TurnToObject(WORLD, VIEW[0]), up = TurnToObject(WORLD, VIEW[1]),
           forward = TurnToObject(WORLD, VIEW[2]);
        if (key == 1u << 26) {
            forward[2] = 0;
            forward = Norm3(forward);
            right[2] = 0;
            right = Norm3(right);
            up = {0, 0, -1, 0};
        }
        auto turn = [&](V4 o) {
            return Add(Add(Scale(right, -o[0]), Scale(forward, o[1])), Scale(up, -o[2]));
        };
        V4 want = Add(centre, turn(Sub(p, centre)));
        want[3] = 1;
        ExpectNear(run.Out(0), want, 4, "position");
        ExpectNear(run.Out(1), turn(n), 3, "normal");
        ExpectNear(run.Position(), {Dot4(wvp[0], want), Dot4(wvp[1], want), want[2], 1}, 4, "clip position");
    }
    // Without the two sets that hold the centre there is no shader.
    EXPECT_FALSE(CRun(1u << 25, XYZ | TEX1, {}).ok);
}

// Instances scaled by distance: each row times (s, s, s, 1) with
// s = saturate((dist + c38.z (1 - alpha)) c38.x + c38.y)^(1/4).
TEST(Dx9ShaderGenRun, DistanceScaledInstancesShrinkWithDistance) {
    CRun run(1u << 27, XYZ | D3DFVF_INSTANCE_MATRIX | D3DFVF_INSTANCE_COLOR, {12u | SPACE_WORLD | FOUR});
    ASSERT_TRUE(run.ok);
    const V4 rows[3] = {{1, 0, 0, 10}, {0, 1, 0, 4}, {0, 0, 1, 2}};
    for (uint32_t k = 0; k < 3; ++k)
        run.m.v[7 + k] = rows[k];
    run.m.v[10] = {1, 1, 1, 0.25f};  // instance colour
    run.m.v[0] = {1, 2, 3, 1};
    run.Set(40, {1, 0, 0, 0});
    run.Set(38, {-0.05f, 1.2f, 2.0f, 0});
    const float dist = Len3(Sub({10, 4, 2, 0}, {1, 0, 0, 0}));
    const float s = std::pow(Sat((dist + 2.0f * (1 - 0.25f)) * -0.05f + 1.2f), 0.25f);
    ASSERT_GT(s, 0.1f);
    ASSERT_LT(s, 0.99f);
    V4 scaled[3];
    for (uint32_t k = 0; k < 3; ++k)
        scaled[k] = {rows[k][0] * s, rows[k][1] * s, rows[k][2] * s, rows[k][3]};
    ExpectNear(run.Out(0), Apply(scaled, run.m.v[0]), 4, "world position");
}

// Skinned vertices: one blend index takes the three rows from 61 + 3 x index;
// four weights blend the bones their index bytes name (weight x with index
// z, y with y, z with x, w with w). The world position goes to clip space
// by constant 2, and the normals turn with the same rows, the view normal
// through the world one.
TEST(Dx9ShaderGenRun, SkinnedVerticesTakeTheirBoneRows) {
    const V4 bones[4][3] = {
        {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}},
        {{0, -1, 0, -4}, {1, 0, 0, 0.5f}, {0, 0, 1, 0}},
        {{2, 0, 0, 0}, {0, 0, 2, 1}, {0, -2, 0, 6}},
        {{0.8660254f, -0.5f, 0, 3}, {0.5f, 0.8660254f, 0, -2}, {0, 0, 1, 0.5f}},
    };
    const V4 vp[4] = {{1, 0, 0.5f, 0}, {0, 2, 0, 1}, {0, 0, 1, -1}, {0.25f, 0, 0, 1}};
    const V4 p = {1.5f, -0.5f, 2, 1}, n = {0, 0.6f, 0.8f, 0};
    auto blend = [&](std::vector<std::pair<float, uint32_t>> parts, V4 out[3]) {
        for (uint32_t k = 0; k < 3; ++k) {
            out[k] = {};
            for (const auto& [weight, bone] : parts)
                out[k] = Add(out[k], Scale(bones[bone][k], weight));
        }
    };
    struct Case {
        const char* what;
        uint32_t format;
        V4 indices, weights;
        std::vector<std::pair<float, uint32_t>> parts;
    };
    const Case cases[] = {
        {"one index", D3DFVF_XYZB1 | D3DFVF_NORMAL, {2, 1, 3, 0}, {}, {{1.0f, 2}}},
        {"four weights", D3DFVF_XYZB1 | D3DFVF_WEIGHTS4 | D3DFVF_NORMAL, {3, 0, 1, 2}, {0.1f, 0.2f, 0.3f, 0.4f},
         {{0.1f, 1}, {0.2f, 0}, {0.3f, 3}, {0.4f, 2}}},
    };
    for (const Case& c : cases) {
        CRun run(0, c.format, {12u | SPACE_WORLD | FOUR, 11u | SPACE_WORLD, 11u | SPACE_VIEW});
        ASSERT_TRUE(run.ok) << c.what;
        for (uint32_t b = 0; b < 4; ++b)
            for (uint32_t k = 0; k < 3; ++k)
                run.m.c[61 + 3 * b + k] = bones[b][k];
        run.Matrix(2, {vp[0], vp[1], vp[2], vp[3]});
        run.Matrix(1, {VIEW[0], VIEW[1], VIEW[2]});
        run.m.v[0] = p;
        run.m.v[1] = c.indices;
        run.m.v[2] = c.weights;
        run.m.v[3] = n;
        V4 m[3];
        blend(c.parts, m);
        const V4 world = Apply(m, p), worldNormal = Norm3(ApplyDir(m, n));
        ExpectNear(run.Out(0), world, 4, c.what);
        ExpectNear(run.Out(1), worldNormal, 3, c.what);
        ExpectNear(run.Out(2), Norm3(ApplyDir(VIEW, worldNormal)), 3, c.what);
        ExpectNear(run.Position(), {Dot4(vp[0], world), Dot4(vp[1], world), Dot4(vp[2], world), Dot4(vp[3], world)},
                   4, c.what);
    }
}

// The frame the stages read: with key bit 23 the binormal is
// normalize(0, n.z, -n.y) and the tangent binormal x normal; a format
// without a bitangent reads a zero one. The temporaries start as garbage,
// so a value left unwritten shows.
TEST(Dx9ShaderGenRun, TangentFramesFromTheNormalOrZero) {
    const V4 n = {0.3f, 1.2f, 1.6f, 0}, t = {0.6f, 0, 0.8f, 0};
    CRun derived(1u << 23, XYZ | D3DFVF_NORMAL, {13u, 14u});
    CRun missing(0, XYZ | D3DFVF_NORMAL | D3DFVF_TANGENT, {13u, 14u});
    for (CRun* r : {&derived, &missing}) {
        ASSERT_TRUE(r->ok);
        for (V4& reg : r->m.r)
            reg = {7, 7, 7, 7};
        r->m.v[0] = {1, 2, 3, 1};
        r->m.v[3] = n;
        r->m.v[4] = t;
    }
    const V4 b = Norm3({0, n[2], -n[1], 0});
    const V4 cross = {b[1] * n[2] - b[2] * n[1], b[2] * n[0] - b[0] * n[2], b[0] * n[1] - b[1] * n[0], 0};
    ExpectNear(derived.Out(0), cross, 3, "tangent from the normal");
    ExpectNear(derived.Out(1), b, 3, "binormal from the normal");
    ExpectNear(missing.Out(0), t, 3, "tangent");
    ExpectNear(missing.Out(1), {0, 0, 0, 0}, 3, "missing binormal");
}

// Words that read the clip position keep it: clip z, z / w and the whole
// position in space 4, each alone in its shader. Key bit 14 scales the
// clip position so that its w is the w of the named constant 0x04000000,
// with or without such a word, and those words read the scaled position.
TEST(Dx9ShaderGenRun, ClipWordsReadTheKeptClipPosition) {
    const V4 wvp[4] = {{1, 0, 0, 0.5f}, {0, 2, 0, 0}, {0, 0, 1, 1}, {0, 0, 0.5f, 1}};
    const V4 p = {1, 2, 2, 1};
    const V4 clip = {1.5f, 4, 3, 2}, scaled = Scale(clip, 6.0f / 2);
    struct Case {
        uint32_t key, word;
        V4 want;
        uint32_t components;
    };
    const Case cases[] = {
        {0, 22u, {3, 3, 0, 0}, 2},
        {0, 31u, {1.5f, 1.5f, 0, 0}, 2},
        {0, 12u | 4u << 5 | FOUR, clip, 4},
        {1u << 14, 22u, {9, 9, 0, 0}, 2},
        {1u << 14, 12u | 4u << 5 | FOUR, scaled, 4},
        {1u << 14, 11u, {}, 0},
    };
    for (const Case& c : cases) {
        CRun run(c.key, XYZ, {c.word});
        ASSERT_TRUE(run.ok) << c.word;
        run.Matrix(5, {wvp[0], wvp[1], wvp[2], wvp[3]});
        run.Set(0x04000000u, {9, 9, 9, 6});
        EXPECT_EQ(c.key != 0, run.Has(0x04000000u));
        run.m.v[0] = p;
        ExpectNear(run.Out(0), c.want, c.components, "clip word");
        ExpectNear(run.Position(), c.key ? scaled : clip, 4, "clip position");
    }
}

// While key bit 15 is clear, texture-coordinate sets share registers: a
// set in oT0.xy and another (bit 29) in oT0.zw, and the next word goes to
// oT1 with three components. With bit 15 each word has a register of its
// own, with as many components as its word asks. A colour word goes to oD0
// in vs_2_0 and to a register of its own in vs_3_0; words of type 23 take
// none.
TEST(Dx9ShaderGenRun, PackedSetsAndColourOutputs) {
    const V4 p = {1, 2, 3, 1}, n = {0, 0.6f, 0.8f, 0}, s0 = {0.25f, 0.5f, 0.9f, 0.7f}, s1 = {0.75f, 1.0f, 0, 0},
             colour = {0.1f, 0.2f, 0.3f, 0.4f};
    const uint32_t format = XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | TEX2;
    auto inputs = [&](CRun& run) {
        run.m.v[0] = p;
        run.m.v[3] = n;
        run.m.v[6] = colour;
        run.m.v[7] = s0;
        run.m.v[8] = s1;
    };
    for (const uint32_t version : {0x200u, 0x300u}) {
        // Set 1 in xy and set 0 in zw, a colour, a word that writes nothing,
        // the world normal and the eye vector.
        CRun packed(0, format,
                    {1u, 0u | 1u << 29, 25u | 1u << 17 | FOUR, 23u, 11u | SPACE_WORLD, 8u | SPACE_WORLD}, version);
        ASSERT_TRUE(packed.ok) << version;
        inputs(packed);
        const V4 eye = {10, -4, 8, 0};
        packed.Set(37, eye);
        const bool vs2 = version == 0x200;
        ExpectNear(packed.Out(0), {s1[0], s1[1], s0[0], s0[1]}, 4, "packed sets");
        ExpectNear(vs2 ? packed.m.colours[0] : packed.Out(1), colour, 4, "colour");
        ExpectNear(packed.Out(vs2 ? 1 : 2), n, 3, "world normal");
        EXPECT_NEAR(packed.Out(vs2 ? 1 : 2)[3], 0.0f, 1e-6f) << "three components only";
        ExpectNear(packed.Out(vs2 ? 2 : 3), Norm3(Sub(eye, p)), 3, "eye vector");

        // Then the vertex colour with bit 9 (three components), the object
        // colour and sets 7 and 2, which the format lacks (set 0; two each).
        CRun separate(1u << 15, format, {0u, 1u | 1u << 29, 11u | SPACE_WORLD, 25u | 1u << 9, 16u, 7u, 2u}, version);
        ASSERT_TRUE(separate.ok) << version;
        inputs(separate);
        const V4 object = {0.9f, 0.8f, 0.7f, 0.6f};
        separate.Set(39, object);
        ExpectNear(separate.Out(0), s0, 2, "set 0");
        ExpectNear(separate.Out(1), s1, 2, "set 1");
        ExpectNear(separate.Out(2), n, 3, "world normal");
        ExpectNear(separate.Out(3), {colour[0], colour[1], colour[2], 0}, 4, "vertex colour, three components");
        ExpectNear(separate.Out(4), {object[0], object[1], 0, 0}, 4, "object colour, two components");
        ExpectNear(separate.Out(5), {s0[0], s0[1], 0, 0}, 4, "set 7 read as set 0, two components");
        ExpectNear(separate.Out(6), {s0[0], s0[1], 0, 0}, 4, "set 2 read as set 0");
    }
    // Without any set a set word writes zeros (the temporaries poisoned).
    CRun bare(1u << 15, XYZ, {0u});
    ASSERT_TRUE(bare.ok);
    for (V4& reg : bare.m.r)
        reg = {7, 7, 7, 7};
    bare.m.v[0] = p;
    ExpectNear(bare.Out(0), {0, 0, 0, 0}, 2, "no set");

    // A set with a texture transform (key bits 8-11): (DP4 of (u, v, 1, 1)
    // with constants 29 and 30).
    CRun transformed(1u << 8, format, {0u});
    ASSERT_TRUE(transformed.ok);
    inputs(transformed);
    transformed.Set(29, {2, 0, 0, 0.5f});
    transformed.Set(30, {0, 3, 1, 0});
    ExpectNear(transformed.Out(0), {s0[0] * 2 + 0.5f, s0[1] * 3 + 1, 0, 0}, 2, "transformed set");
    // vs_2_0 has two colour outputs; vs_3_0 takes a third.
    const std::vector<uint32_t> colours(3, 25u | 1u << 17);
    EXPECT_TRUE(CRun(0, format, {colours[0], colours[1]}, 0x200).ok);
    EXPECT_FALSE(CRun(0, format, colours, 0x200).ok);
    EXPECT_TRUE(CRun(0, format, colours, 0x300).ok);
}
struct HazeConstants {
    V4 eye = {2, -3, 10, 0};
    V4 c55 = {0.2f, 0.4f, 0.6f, 0.9f};
    V4 c56 = {0.1f, 0.05f, 0.02f, 0.3f};
    V4 c57 = {0.7f, 0.8f, 0.9f, 0.6f};
    V4 c58 = {0.02f, 0, 0, 0};
    V4 c59 = {0.05f, -0.2f, 0.1f, 0.3f};
    V4 c60 = {0.5f, 0.4f, 0, 0};
    V4 light = {0.48f, 0.6f, 0.64f, 0};
};

// Haze modes 1 and 3 from the distance and height terms, mode 3 with the
// light's horizontal angle; a light straight overhead gives a number.
TEST(Dx9ShaderGenRun, HazeModesOneAndThreeFollowDistanceHeightAndLight) {
    const HazeConstants h;
    const V4 world = {12, 5, 4, 1};
    for (const uint32_t mode : {1u, 3u}) {
        for (const V4 light : {h.light, V4{0, 0, 1, 0}}) {
            CRun run(mode << 12, XYZ, {26u | FOUR});
            ASSERT_TRUE(run.ok);
            run.m.v[0] = world;
            run.Set(37, h.eye);
            run.Set(55, h.c55);
            run.Set(56, h.c56);
            run.Set(57, h.c57);
            run.Set(58, h.c58);
            run.Set(59, h.c59);
            run.Set(60, h.c60);
            run.Set(27, light);
            const float dist = Len3(Sub(world, h.eye));
            const float dA = 1 - Sat(std::exp2(-(dist * h.c59[0] + h.c59[1])));
            const float heightTerm = 1 - Sat(std::exp2(-(world[2] * h.c59[2] + h.c59[3])));
            V4 want;
            if (mode == 1) {
                const float hA = heightTerm * std::min(dist * h.c58[0], 1.0f);
                const V4 t = Add(Scale(h.c55, 1 - dA), h.c56);
                const float nearA = std::min(dA, t[3]), farA = std::min(hA, h.c57[3]);
                for (uint32_t k = 0; k < 3; ++k)
                    want[k] = h.c57[k] * farA * (1 - dA) + t[k] * nearA;
                want[3] = farA * (1 - dA) + nearA;
            } else {
                const float hA = Sat(heightTerm * dist * h.c58[0]);
                const V4 view = Norm3(Sub(world, h.eye));
                const float horizontal = 1 - light[2] * light[2];
                const float cosine =
                    horizontal > 0 ? (light[0] * view[0] + light[1] * view[1]) / std::sqrt(horizontal) : 0;
                const float s = Sat(cosine * h.c60[0] + h.c60[1]);
                for (uint32_t k = 0; k < 3; ++k)
                    want[k] = h.c57[k] * hA * (1 - dA) + (s * h.c55[k] + h.c56[k]) * dA;
                want[3] = hA * (1 - dA) + dA;
            }
            ASSERT_GT(dA, 0.05f);
            ExpectNear(run.Out(0), want, 4, mode == 1 ? "haze mode 1" : "haze mode 3");
        }
    }
}

// Spherical-harmonic sums: per light the basis (L * 0.488603, 0.282095)
// weighted by attenuation and the half-Lambert term, summed per colour.
TEST(Dx9ShaderGenRun, SphericalHarmonicSumsPerColour) {
    CRun run(2u << LIGHTS, XYZ | D3DFVF_NORMAL, {19u, 20u, 21u});
    ASSERT_TRUE(run.ok);
    const V4 p = {1, 2, 0.5f, 1}, n = {0, 0.6f, 0.8f, 0};
    run.m.v[0] = p;
    run.m.v[3] = n;
    const V4 lightPos[2] = {{4, 2, 3, 9}, {-1, 5, 1, 20}};
    const V4 lightColour[2] = {{0.9f, 0.5f, 0.25f, 0.2f}, {0.1f, 0.7f, 0.3f, 0.08f}};
    for (uint32_t i = 0; i < 2; ++i) {
        run.Set(15 + i, lightPos[i]);
        run.Set(7 + i, lightColour[i]);
    }
    V4 sums[3] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        V4 l = Sub(lightPos[i], p);
        const float dist = Len3(l);
        l = Norm3(l);
        const float att = Sat((lightPos[i][3] - dist) * lightColour[i][3]);
        const float weight = att * (Dot3(n, l) * 0.5f + 0.5f);
        const V4 b = Scale({l[0] * 0.488603f, l[1] * 0.488603f, l[2] * 0.488603f, 0.282095f}, weight);
        for (uint32_t c = 0; c < 3; ++c)
            sums[c] = Add(sums[c], Scale(b, lightColour[i][c]));
    }
    ASSERT_GT(sums[0][3], 0.01f);
    ExpectNear(run.Out(0), sums[2], 4, "blue");
    ExpectNear(run.Out(1), sums[1], 4, "green");
    ExpectNear(run.Out(2), sums[0], 4, "red");
    // Without lights the sums are zero.
    CRun dark(0, XYZ | D3DFVF_NORMAL, {19u, 21u});
    ASSERT_TRUE(dark.ok);
    ExpectNear(dark.Out(0), {0, 0, 0, 0}, 4, "no lights");
    ExpectNear(dark.Out(1), {0, 0, 0, 0}, 4, "no lights");
}

// The distance colour ramp blends from the farthest key colour down to the
// nearest by horizontal distance, alpha linear in it, all clamped.
TEST(Dx9ShaderGenRun, TheColourRampBlendsKeyColoursByHorizontalDistance) {
    const uint32_t tokens[6] = {0x362ef762u, 0x3f01d093u, 0x47d4a9c4u, 0x50a782f5u, 0x597a5c26u, 0x624d3557u};
    const V4 keys[6] = {{1, 0, 0, 0}, {0, 1, 0, 20}, {0, 0, 1, 40}, {1, 1, 0, 70}, {0, 1, 1, 100}, {0.2f, 0.2f, 0.2f, 150}};
    for (const float distance : {0.0f, 30.0f, 55.0f, 90.0f, 400.0f}) {
        CRun run(0, XYZ, {24u | FOUR});
        ASSERT_TRUE(run.ok);
        for (uint32_t k = 0; k < 6; ++k)
            run.Set(tokens[k], keys[k]);
        run.Set(0x302e1191u, {0.004f, -0.1f, 0, 0});
        run.Set(37, {5, 7, 100, 0});
        run.m.v[0] = {5 + distance * 0.6f, 7 - distance * 0.8f, -3, 1};
        V4 want = {0.5f, 0.5f, 0.5f, distance * 0.004f - 0.1f};
        for (uint32_t k = 6; k-- > 0;) {
            const float w = Sat((distance - keys[k][3]) / 36);
            for (uint32_t c = 0; c < 3; ++c)
                want[c] = w * want[c] + (1 - w) * keys[k][c];
        }
        for (float& x : want)
            x = Sat(x);
        ExpectNear(run.Out(0), want, 4, "ramp");
    }
}

// Projection by the named matrix rows, the view depth in w.
TEST(Dx9ShaderGenRun, ProjectionUsesTheNamedRowsAndTheViewDepth) {
    CRun run(0, XYZ, {30u});
    ASSERT_TRUE(run.ok);
    const V4 rows[3] = {{0.5f, 0, 0, 0.5f}, {0, -0.5f, 0, 0.5f}, {0, 0, 1, 0}};
    const uint32_t tokens[4] = {0x35a12fd5u, 0x3e740906u, 0x4746e237u, 0x5019bb68u};
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_TRUE(run.Has(tokens[k])) << k;
    for (uint32_t k = 0; k < 3; ++k)
        run.Set(tokens[k], rows[k]);
    SetWorld(run);
    // World-view = view after world, so that either path gives one depth.
    V4 worldView[3];
    for (uint32_t k = 0; k < 3; ++k) {
        worldView[k] = {0, 0, 0, VIEW[k][3]};
        for (uint32_t j = 0; j < 3; ++j)
            worldView[k] = Add(worldView[k], Scale(WORLD[j], VIEW[k][j]));
    }
    run.Matrix(4, {worldView[0], worldView[1], worldView[2]});
    const V4 p = {1, -2, 3, 1};
    run.m.v[0] = p;
    const V4 world = Apply(WORLD, p);
    ExpectNear(run.Out(0), {Dot4(rows[0], world), Dot4(rows[1], world), Dot4(rows[2], world), Dot4(VIEW[2], world)},
               4, "projection");
}

// Vectors of the frame in tangent, view and world space, a reflection, and
// eye values in w.
TEST(Dx9ShaderGenRun, FrameVectorsReflectionsAndEyeValuesInW) {
    const uint32_t format = XYZ | D3DFVF_NORMAL | D3DFVF_TANGENT | D3DFVF_BITANGENT;
    const std::vector<uint32_t> words = {
        8u | SPACE_TANGENT,                  // 0 eye, tangent space
        10u | SPACE_TANGENT,                 // 1 light, tangent space
        15u | SPACE_TANGENT,                 // 2 world -Z, tangent space
        9u | SPACE_WORLD,                    // 3 half angle, world
        9u | SPACE_VIEW,                     // 4 half angle, view
        10u,                                 // 5 light, object space
        13u | SPACE_WORLD,                   // 6 world tangent
        14u,                                 // 7 object binormal
    };
    // The device links eight outputs: the rest go to a second shader.
    const std::vector<uint32_t> more = {
        8u | SPACE_WORLD | 1u << 13,   // 0 reflected eye, world
        11u | SPACE_WORLD | 1u << 19,  // 1 world normal, eye z in w
        13u | SPACE_WORLD | 1u << 19,  // 2 world tangent, eye x in w
        11u | SPACE_WORLD | 1u << 20,  // 3 world normal, eye distance in w
    };
    CRun run(0, format, words), second(0, format, more);
    ASSERT_TRUE(run.ok);
    ASSERT_TRUE(second.ok);
    const V4 p = {1, 2, 3, 1}, n = {0, 0, 1, 0}, t = {1, 0, 0, 0}, b = {0, 1, 0, 0};
    const V4 eye = {10, -4, 8, 0}, light = {0.48f, 0.6f, 0.64f, 0};
    for (CRun* r : {&run, &second}) {
        SetWorld(*r);
        r->m.v[0] = p;
        r->m.v[3] = n;
        r->m.v[4] = t;
        r->m.v[5] = b;
        r->Set(37, eye);
        r->Set(27, light);
    }
    const V4 world = Apply(WORLD, p);
    const V4 toEye = Norm3(Sub(eye, world));
    const float distance = Len3(Sub(eye, world));
    auto tangent = [&](V4 worldVector) {
        const V4 o = TurnToObject(WORLD, worldVector);
        return Norm3({Dot3(t, o), Dot3(b, o), Dot3(n, o), 0});
    };
    const V4 half = Norm3(Add(toEye, light));
    const V4 worldNormal = Norm3(ApplyDir(WORLD, n)), worldTangent = Norm3(ApplyDir(WORLD, t));
    ExpectNear(run.Out(0), tangent(toEye), 3, "tangent eye");
    ExpectNear(run.Out(1), tangent(light), 3, "tangent light");
    ExpectNear(run.Out(2), {-Dot3(t, WORLD[2]), -Dot3(b, WORLD[2]), -Dot3(n, WORLD[2]), 0}, 3, "tangent -Z");
    ExpectNear(run.Out(3), half, 3, "world half angle");
    ExpectNear(run.Out(4), ApplyDir(VIEW, half), 3, "view half angle");
    ExpectNear(run.Out(5), TurnToObject(WORLD, light), 3, "object light");
    ExpectNear(run.Out(6), worldTangent, 3, "world tangent");
    ExpectNear(run.Out(7), b, 3, "object binormal");
    const V4 i = Scale(toEye, -1);
    ExpectNear(second.Out(0), Sub(i, Scale(worldNormal, 2 * Dot3(worldNormal, i))), 3, "reflection");
    ExpectNear(second.Out(1), {worldNormal[0], worldNormal[1], worldNormal[2], toEye[2]}, 4, "eye z in w");
    ExpectNear(second.Out(2), {worldTangent[0], worldTangent[1], worldTangent[2], toEye[0]}, 4, "eye x in w");
    ExpectNear(second.Out(3), {worldNormal[0], worldNormal[1], worldNormal[2], distance}, 4, "distance in w");

    // Without a tangent frame the tangent-space values are zero; an eye
    // component in w on a type without one makes no shader.
    CRun flat(0, XYZ | D3DFVF_NORMAL, {8u | SPACE_TANGENT, 15u | SPACE_TANGENT});
    ASSERT_TRUE(flat.ok);
    flat.Set(37, eye);
    ExpectNear(flat.Out(0), {0, 0, 0, 0}, 3, "no frame");
    ExpectNear(flat.Out(1), {0, 0, 0, 0}, 3, "no frame");
    EXPECT_FALSE(CRun(0, format, {8u | SPACE_WORLD | 1u << 19}).ok);
}

// The normal of tangent space is (0, 0, 1, 1) with a tangent frame (its own,
// or one made from the normal by key bit 23), else zero. The view normal of
// a swaying plant is its object normal by the world-view rows, w the
// inverse of that length; only skinned and instanced vertices go through
// the world normal.
TEST(Dx9ShaderGenRun, TangentSpaceAndViewNormals) {
    struct Case {
        uint32_t key, format;
        V4 want;
    };
    const Case cases[] = {
        {0, XYZ | D3DFVF_NORMAL | D3DFVF_TANGENT | D3DFVF_BITANGENT, {0, 0, 1, 1}},
        {1u << 23, XYZ | D3DFVF_NORMAL, {0, 0, 1, 1}},
        {0, XYZ | D3DFVF_NORMAL, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CRun run(c.key, c.format, {11u | SPACE_TANGENT | FOUR});
        ASSERT_TRUE(run.ok) << c.format;
        run.m.v[3] = {0, 0.6f, 0.8f, 0};
        ExpectNear(run.Out(0), c.want, 4, "tangent-space normal");
    }

    // A world matrix that doubles lengths; the world-view rows it makes.
    V4 world[3], worldView[3];
    for (uint32_t k = 0; k < 3; ++k)
        world[k] = Scale(WORLD[k], 2);
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t c = 0; c < 4; ++c) {
            worldView[i][c] = c == 3 ? VIEW[i][3] : 0;
            for (uint32_t j = 0; j < 3; ++j)
                worldView[i][c] += VIEW[i][j] * world[j][c];
        }
    }
    CRun sway(1u << 21, XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, {11u | SPACE_VIEW | FOUR});
    ASSERT_TRUE(sway.ok);
    sway.Matrix(3, {world[0], world[1], world[2]});
    sway.Matrix(1, {VIEW[0], VIEW[1], VIEW[2]});
    sway.Matrix(4, {worldView[0], worldView[1], worldView[2]});
    const V4 n = {0, 0.6f, 0.8f, 0};
    sway.m.v[0] = {1, 2, 3, 1};
    sway.m.v[3] = n;
    sway.m.v[6] = {0.5f, 0.5f, 0.5f, 0.5f};
    const V4 turned = ApplyDir(worldView, n);
    const float length = Len3(turned);
    ASSERT_NEAR(length, 2.0f, 1e-4f);
    const V4 unit = Norm3(turned);
    ExpectNear(sway.Out(0), {unit[0], unit[1], unit[2], 1 / length}, 4, "view normal");

    // A reflection in world space is about the world normal.
    CRun reflected(0, XYZ | D3DFVF_NORMAL, {8u | SPACE_WORLD | 1u << 13});
    ASSERT_TRUE(reflected.ok);
    SetWorld(reflected);
    const V4 eye = {10, -4, 8, 0}, at = {1, 2, 3, 1};
    reflected.Set(37, eye);
    reflected.m.v[0] = at;
    reflected.m.v[3] = n;
    const V4 worldNormal = Norm3(ApplyDir(WORLD, n)), away = Scale(Norm3(Sub(eye, Apply(WORLD, at))), -1);
    ExpectNear(reflected.Out(0), Sub(away, Scale(worldNormal, 2 * Dot3(worldNormal, away))), 3, "reflection");
}

struct Deform {
    float time = 7.25f;
    V4 c44 = {0.3f, 0.2f, 1.5f, 0.7f};
    V4 wind = {1.0f, 0.5f, 0, 40};
    V4 gust = {0.25f, -0.5f, 0.1f, 300};
    V4 colour = {0.35f, 0.6f, 0.4f, 0.8f};
};

void SetDeform(CRun& run, const Deform& d) {
    run.Set(43, {d.time, 0, 0, 0});
    run.Set(44, d.c44);
    run.Set(45, d.wind);
    run.Set(46, d.gust);
    run.m.v[6] = d.colour;
}

// Vegetation bending, in plain arithmetic.
V4 Bent(V4 p, V4 n, const Deform& d) {
    const V4 c = d.colour;
    const float phase0 = Frac((WORLD[0][3] + WORLD[1][3] + WORLD[2][3]) * 0.01f) * 100;
    const float phase = phase0 + c[1];
    const float vertexPhase = (p[0] + p[1] + p[2]) * (phase + c[0]);
    const float g = Wave(d.time * 0.25f + phase0, true) * 0.5f + 0.5f;
    const V4 u = Add(Scale(d.gust, g), d.wind);
    const float m0 = 1 - std::min((d.wind[3] + d.gust[3]) * 0.0005f, 1.0f);
    const float m = 1 - m0 * m0;
    const float speeds[4] = {1.975f, 0.793f, 0.375f, 0.193f};
    float w[4];
    for (uint32_t k = 0; k < 4; ++k) {
        const float base = (k < 2 ? vertexPhase : phase) + d.time;
        w[k] = Wave(base * speeds[k] * (k < 2 ? d.c44[2] : d.c44[3]), false);
    }
    const float j[2] = {w[0] + w[1], w[2] + w[3]};
    const V4 l = {d.c44[0] * n[0] * c[0] * m, d.c44[0] * n[1] * c[0] * m, d.c44[1] * c[2] * m, 0};
    p = Add(p, {l[0] * j[0], l[1] * j[0], l[2] * j[1], 0});
    const float length = Len3(p);
    const float bend = (std::pow(c[3], 4.0f) + c[3] * c[3]) * (1 + c[2] * 0.5f);
    p = Add(p, Scale(TurnToObject(WORLD, u), bend));
    const float scale = length / Len3(p);
    return {p[0] * scale, p[1] * scale, p[2] * scale, 1};
}

// Ground-cover sway with interaction spheres and the wind texture.
V4 Swayed(V4 p, V4 set, const Deform& d, uint32_t spheres, const V4* sphere, const V4* params, float texel,
          bool windTexture) {
    const V4 c = d.colour;
    const V4 translation = {WORLD[0][3], WORLD[1][3], WORLD[2][3], 0};
    const V4 anchor = windTexture ? V4{set[0], set[1], set[0], 0} : translation;
    const float phase = Frac((anchor[0] + anchor[1] + anchor[2]) * 0.01f) * 100 + c[1];
    const float s = d.time * 0.6f + phase;
    const float w[3] = {Wave(s, true), Wave(s * 1.36f + 1.712f, true), Wave(s * 2.57f + 2.666f, true)};
    const float k = w[0] * 0.1f + 0.9f;
    const V4 wind = Add(Scale(d.gust, k), d.wind);
    const float q = k * c[3];
    const float bend = q * q * q * q + q * q;
    const V4 turned = TurnToObject(WORLD, wind);
    p[0] += bend * turned[0];
    p[1] += bend * turned[1];
    V4 push{};
    for (uint32_t i = 0; i < spheres; ++i) {
        const V4 dv = Sub(translation, sphere[i]);
        const float dist = Len3(dv);
        const V4 e = Norm3(TurnToObject(WORLD, dv));
        const float f = Sat((params[i][0] - dist) * params[i][1]);
        push = Add(push, Scale(e, f * params[i][2]));
    }
    p[0] += push[0] * bend;
    p[1] += push[1] * bend;
    if (windTexture) {
        const float g = texel * 3 * 60 * c[3];
        p[0] += g * w[1];
        p[1] += g * w[2];
    }
    return p;
}

// The deformers move the object position as their formulas say; the wind
// texture and the wave texture are read at the coordinates they are given.
TEST(Dx9ShaderGenRun, DeformersMoveTheObjectPosition) {
    const Deform d;
    const V4 p = {0.4f, -0.3f, 1.6f, 1}, n = {0.6f, 0, 0.8f, 0};
    {
        CRun run(1u << 22, XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, {12u | FOUR});
        ASSERT_TRUE(run.ok);
        SetWorld(run);
        SetDeform(run, d);
        run.m.v[0] = p;
        run.m.v[3] = n;
        const V4 want = Bent(p, n, d);
        ASSERT_GT(Len3(Sub(want, p)), 0.01f);
        ExpectNear(run.Out(0), want, 4, "vegetation", 1e-3f);
        ExpectNear(run.Position(), want, 4, "vegetation clip position", 1e-3f);
    }
    const V4 sphere[4] = {{3.5f, -2, 0.5f, 0}, {2, -1, 0, 0}, {9, 9, 9, 0}, {3, -3, 1, 0}};
    const V4 params[4] = {{2, 0.8f, 0.5f, 0}, {3, 0.5f, 1.5f, 0}, {1, 1, 1, 0}, {4, 0.3f, 0.7f, 0}};
    // Bits 0-2 = 5: bit 2 means four spheres.
    for (const uint32_t key : {1u << 21 | 2u, 1u << 21 | 5u, 1u << 21 | 1u << 24 | 3u}) {
        const bool windTexture = key & (1u << 24);
        const uint32_t spheres = (key & 4) ? 4 : key & 3;
        CRun run(key, XYZ | D3DFVF_DIFFUSE | TEX1, {12u | FOUR});
        ASSERT_TRUE(run.ok) << key;
        SetWorld(run);
        SetDeform(run, d);
        for (uint32_t i = 0; i < 4; ++i) {
            run.Set(47 + i, sphere[i]);
            run.Set(51 + i, params[i]);
        }
        EXPECT_EQ(run.Has(47 + 3), spheres == 4) << key;
        const V4 set = {12.5f, 3.25f, 0, 0};
        run.m.v[0] = p;
        run.m.v[7] = set;
        V4 at{};
        run.m.sample = [&](uint32_t sampler, V4 coordinate) {
            EXPECT_EQ(sampler, 3u);
            at = coordinate;
            return V4{0.125f, 0, 0, 0};
        };
        const V4 want = Swayed(p, set, d, spheres, sphere, params, 0.125f, windTexture);
        ExpectNear(run.Out(0), want, 4, "ground cover", 1e-3f);
        if (windTexture) {
            // Sampled at (anchor + swayed position) / 2 times c44.x, level 0.
            EXPECT_GT(std::fabs(at[0]), 0.1f);
            EXPECT_FLOAT_NEAR(at[2], 0.0f);
            EXPECT_FLOAT_NEAR(at[3], 0.0f);
        }
    }
    {
        // The wave height through the transform of its set.
        CRun run(1u << 28 | 1u << 8, XYZ | D3DFVF_DIFFUSE | TEX1, {12u | FOUR});
        ASSERT_TRUE(run.ok);
        SetDeform(run, d);
        run.Set(29, {2, 0, 0, 0.5f});
        run.Set(30, {0, 3, 0, 0});
        run.m.v[0] = p;
        run.m.v[7] = {0.25f, 0.5f, 0, 0};
        V4 at{};
        run.m.sample = [&](uint32_t sampler, V4 coordinate) {
            EXPECT_EQ(sampler, 2u);
            at = coordinate;
            return V4{0.75f, 0, 0, 0};
        };
        ExpectNear(run.Out(0), {p[0], p[1], p[2] + 0.75f * d.c44[0] * d.colour[3], 1}, 4, "wave");
        ExpectNear(at, {1.0f, 1.5f, 0, 0}, 4, "wave coordinate");
        // vs_2_0 has no vertex textures.
        EXPECT_FALSE(CRun(1u << 28, XYZ | D3DFVF_DIFFUSE | TEX1, {}, 0x200).ok);
    }
    // A skinned format runs no deformer: the position is the bone's.
    CRun skinned(1u << 22 | 1u << 21, D3DFVF_XYZB1 | D3DFVF_DIFFUSE, {});
    ASSERT_TRUE(skinned.ok);
    for (const rd9::ShaderInstruction& in : skinned.program.instructions)
        EXPECT_NE(in.opcode, static_cast<uint32_t>(rd9::SIO_FRC));
}

}  // namespace

namespace {

// The OpenGL device runs the generated programs as the interpreter does:
// with a world matrix that ignores x and y, every vertex of a quad at z = 0
// has one world position, so the quad shows one colour, compared with the
// interpreter's output for that vertex.
TEST(Dx9ShaderGenRunGl, TheDeviceAgreesWithTheInterpreter) {
    rd9test::CGlHarness gl;
    ASSERT_TRUE(gl.Open(16, 16)) << "no OpenGL 3.3 through SDL's video driver";
    rd9::IDevice* device = gl.device;
    std::vector<uint32_t> psTokens;
    std::string error;
    ASSERT_TRUE(rd9::ShaderAssemble("ps_3_0\ndcl_texcoord v0\nmov oC0, v0\n", &psTokens, &error)) << error;
    rd9::IPixelShader* ps = nullptr;
    ASSERT_EQ(device->CreatePixelShader(psTokens.data(), static_cast<uint32_t>(psTokens.size()), &ps), rd9::RESULT_OK);
    const rd9::VertexElement elements[] = {
        {0, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_POSITION, 0},
        {0, 12, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_NORMAL, 0},
        rd9::DECL_END,
    };
    rd9::IVertexDeclaration* decl = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), rd9::RESULT_OK);
    device->SetVertexDeclaration(decl);
    device->SetPixelShader(ps);
    device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE);

    const struct {
        const char* what;
        uint32_t key, format, word;
    } cases[] = {
        {"haze mode 1", 1u << 12, XYZ, 26u | FOUR},
        {"haze mode 3", 3u << 12, XYZ, 26u | FOUR},
        {"colour ramp", 0, XYZ, 24u | FOUR},
        {"red harmonics", 3u << LIGHTS, XYZ | D3DFVF_NORMAL, 21u},
        {"wrapped point lights", 2u << LIGHTS, XYZ | D3DFVF_NORMAL, 27u | FOUR},
    };
    const V4 normal = {0.36f, 0.48f, 0.8f, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CRun run(c.key, c.format, {c.word});
        ASSERT_TRUE(run.ok);
        // Every constant a value of its own, then the matrices: constant 5
        // passes the quad through, constant 3 only moves.
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
        };
        for (const auto& [id, word] : run.map)
            for (uint32_t r = 0; r < (word >> 16); ++r)
                run.m.c[(word & 0xFFFF) + r] = {next() * 0.5f, next() * 0.5f, next() * 0.5f, next() * 4};
        run.Matrix(5, {V4{1, 0, 0, 0}, V4{0, 1, 0, 0}, V4{0, 0, 1, 0}, V4{0, 0, 0, 1}});
        // The quad lies at z = 0: the world position is the translation,
        // the normal's z turned onto (1, 1, 1).
        run.Matrix(3, {V4{0, 0, 1, 3}, V4{0, 0, 1, -1.5f}, V4{0, 0, 1, 2}});
        run.Set(27, Norm3({0.3f, -0.5f, 0.7f, 0}));
        for (uint32_t i = 0; i < 8; ++i)
            run.Set(15 + i, {2.0f + i, 1.0f, 3.0f, 12.0f});
        run.m.v[0] = {0.25f, 0.25f, 0, 1};
        run.m.v[3] = normal;
        const V4 want = run.Out(0);
        for (uint32_t k = 0; k < 3; ++k)
            ASSERT_TRUE(want[k] > 0.02f && want[k] < 0.98f) << "a colour the target shows: " << want[k];

        rd9::IVertexShader* vs = nullptr;
        ASSERT_EQ(device->CreateVertexShader(run.tokens.data(), static_cast<uint32_t>(run.tokens.size()), &vs),
                  rd9::RESULT_OK);
        device->SetVertexShader(vs);
        std::vector<float> registers;
        for (uint32_t r = 0; r < 61; ++r)
            registers.insert(registers.end(), run.m.c[r].begin(), run.m.c[r].end());
        ASSERT_EQ(device->SetVertexShaderConstantF(0, registers.data(), 61), rd9::RESULT_OK);
        struct Vertex {
            float x, y, z, nx, ny, nz;
        };
        const Vertex quad[] = {{-1, 1, 0, normal[0], normal[1], normal[2]},
                               {1, 1, 0, normal[0], normal[1], normal[2]},
                               {1, -1, 0, normal[0], normal[1], normal[2]},
                               {-1, -1, 0, normal[0], normal[1], normal[2]}};
        device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Vertex)), rd9::RESULT_OK);
        const std::vector<uint32_t> pixels = gl.ReadBack(false);
        ASSERT_EQ(pixels.size(), 256u);
        const uint32_t argb = pixels[8 * 16 + 8];
        const float got[4] = {static_cast<float>((argb >> 16) & 0xFF) / 255, static_cast<float>((argb >> 8) & 0xFF) / 255,
                              static_cast<float>(argb & 0xFF) / 255, static_cast<float>(argb >> 24) / 255};
        for (uint32_t k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 1.5f / 255) << "component " << k;
        device->SetVertexShader(nullptr);
        vs->Release();
    }
    device->SetPixelShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    decl->Release();
    ps->Release();
}

}  // namespace
