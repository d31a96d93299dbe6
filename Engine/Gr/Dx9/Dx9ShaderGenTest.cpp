#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9GlTestSupport.h"
#include "Kits/Gfx/Rd9Shader.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t XYZ = D3DFVF_XYZ;
constexpr uint32_t TEX2 = 2u << D3DFVF_TEXCOUNT_SHIFT;
constexpr uint32_t LIGHTS = 3;  // key bits 3-7

struct Generated {
    bool ok;
    std::vector<uint32_t> tokens;
    DxConstantMap map;
};

Generated Generate(uint32_t key, uint32_t format, std::vector<uint32_t> words, uint32_t version = 0x300,
                   uint32_t bones = 0) {
    Generated g;
    g.ok = Dx9GenerateVertexShader(key, format, static_cast<uint32_t>(words.size()), words.data(), bones, 0, version,
                                   &g.tokens, &g.map);
    return g;
}

uint32_t RegisterOf(const DxConstantMap& map, uint32_t id) {
    for (const auto& [i, word] : map)
        if (i == id)
            return word & 0xFFFF;
    return 0xFFFFFFFFu;
}

float FloatOf(uint32_t bits) {
    float f;
    memcpy(&f, &bits, 4);
    return f;
}

// Literals 0.0 and 1.0 and the pair (1.0, 2.0) share one def register,
// pairs first, right after the version token and after the built-ins.
TEST(Dx9ShaderGen, LiteralsShareOneDefRegisterAfterTheBuiltIns) {
    // The tangent frame reads the pair; a tangent-space normal is (0, 0, 1, 1).
    const Generated g = Generate(0, XYZ | D3DFVF_TANGENT_FRAME, {11u | 1u << 5 | 1u << 8});
    ASSERT_TRUE(g.ok);
    ASSERT_GE(g.tokens.size(), 8u);
    const uint32_t wvp = RegisterOf(g.map, 5);
    ASSERT_EQ(wvp, 0u);
    EXPECT_EQ(g.tokens[0], 0xFFFE0300u);
    EXPECT_EQ(g.tokens[1], 0x05000051u);
    EXPECT_EQ(g.tokens[2] & 0x7FF, wvp + 4);
    EXPECT_FLOAT_NEAR(FloatOf(g.tokens[3]), 1.0f);
    EXPECT_FLOAT_NEAR(FloatOf(g.tokens[4]), 2.0f);
    EXPECT_FLOAT_NEAR(FloatOf(g.tokens[5]), 0.0f);
    EXPECT_FLOAT_NEAR(FloatOf(g.tokens[6]), 1.0f);
    EXPECT_NE(g.tokens[7], 0x05000051u);
}

// Nine point lights make eight; constants asked for twice are placed once.
TEST(Dx9ShaderGen, ConstantsArePlacedOnceAndLightsStopAtEight) {
    const Generated g = Generate(9u << LIGHTS, XYZ | D3DFVF_NORMAL, {28u | 1u << 8, 16u | 1u << 8, 16u | 1u << 8});
    ASSERT_TRUE(g.ok);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_NE(RegisterOf(g.map, 7 + i), 0xFFFFFFFFu) << i;
        EXPECT_NE(RegisterOf(g.map, 15 + i), 0xFFFFFFFFu) << i;
    }
    EXPECT_EQ(RegisterOf(g.map, 23), 0xFFFFFFFFu);
    EXPECT_EQ(std::count_if(g.map.begin(), g.map.end(), [](const auto& p) { return p.first == 39; }), 1);
    EXPECT_TRUE(std::is_sorted(g.map.begin(), g.map.end()));
    // Register ranges do not overlap.
    std::vector<int> used(64, 0);
    for (const auto& [id, word] : g.map)
        for (uint32_t r = word & 0xFFFF; r < (word & 0xFFFF) + (word >> 16); ++r)
            EXPECT_EQ(used[r]++, 0) << "register " << r;
}

struct Case {
    const char* what;
    uint32_t key;
    uint32_t format;
    std::vector<uint32_t> words;
    uint32_t version;
    uint32_t bones;
};

// Keys and formats the generator takes, one of each path.
std::vector<Case> Cases() {
    const uint32_t packedPair[2] = {0u, 1u | 1u << 29};
    return {
        {"plain", 0, XYZ, {}, 0x300, 0},
        {"sets packed", 0, XYZ | TEX2, {packedPair[0], packedPair[1], 11u | 3u << 5}, 0x300, 0},
        {"sets transformed", 2u << 8, XYZ | TEX2, {0u, 1u}, 0x300, 0},
        {"vs_2_0 colour and eye", 0, XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | TEX2,
         {0u, 25u | 1u << 17 | 1u << 8, 8u | 3u << 5, 8u | 2u << 5}, 0x200, 0},
        {"one bone", 0, D3DFVF_XYZB1 | D3DFVF_NORMAL, {11u | 3u << 5, 12u | 3u << 5}, 0x300, 20},
        {"four bones", 0, D3DFVF_XYZB1 | D3DFVF_WEIGHTS4 | D3DFVF_NORMAL, {11u | 2u << 5}, 0x300, 20},
        {"instanced", 0, XYZ | TEX2 | D3DFVF_INSTANCE_MATRIX | D3DFVF_INSTANCE_COLOR, {0u, 16u | 1u << 8}, 0x300, 0},
        {"lit, wrapped", 2u << LIGHTS, XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, {27u | 1u << 8, 29u | 1u << 8}, 0x300, 0},
        {"clip depth and fixed w", 1u << 14, XYZ, {22u, 31u, 12u | 4u << 5}, 0x300, 0},
        {"haze mode 2", 2u << 12, XYZ, {26u | 1u << 8}, 0x300, 0},
        {"normal frame from the normal", 1u << 23, XYZ | D3DFVF_NORMAL, {11u | 1u << 5, 17u}, 0x300, 0},
        {"scaled to texture space", 0, XYZ, {12u | 4u << 5 | 1u << 10}, 0x300, 0},
        {"empty word", 0, XYZ | TEX2, {0xFFFFFFFFu, 0u}, 0x300, 0},
        {"billboard", 1u << 25, XYZ | D3DFVF_NORMAL | TEX2, {11u | 3u << 5}, 0x200, 0},
        {"billboard about z", 1u << 26, XYZ | D3DFVF_TANGENT_FRAME | TEX2, {8u | 1u << 5}, 0x300, 0},
        {"instances scaled by distance", 1u << 27, XYZ | D3DFVF_INSTANCE_MATRIX | D3DFVF_INSTANCE_COLOR,
         {12u | 3u << 5}, 0x200, 0},
        {"vegetation", 1u << 22, XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, {0xFFFFFFFFu}, 0x200, 0},
        {"ground cover with spheres and wind texture", 1u << 21 | 1u << 24 | 4u,
         XYZ | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT), {0u}, 0x300, 0},
        {"ground cover, instanced", 1u << 21 | 1u << 24 | 1u,
         XYZ | D3DFVF_DIFFUSE | D3DFVF_INSTANCE_MATRIX | (1u << D3DFVF_TEXCOUNT_SHIFT), {0u}, 0x300, 0},
        {"wave", 1u << 28 | 1u << 8, XYZ | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT), {0u}, 0x300, 0},
        {"haze modes 1 and 3", 1u << 12, XYZ, {26u | 1u << 8}, 0x200, 0},
        {"haze mode 3", 3u << 12, XYZ, {26u | 1u << 8}, 0x300, 0},
        {"harmonics, ramp, projection", 3u << LIGHTS, XYZ | D3DFVF_NORMAL, {19u, 20u, 21u, 24u | 1u << 8, 30u},
         0x300, 0},
        {"tangent space, reflection and eye values", 0,
         XYZ | D3DFVF_NORMAL | D3DFVF_TANGENT | D3DFVF_BITANGENT,
         {8u | 1u << 5, 9u | 1u << 5, 10u | 1u << 5, 15u | 1u << 5, 9u | 2u << 5, 8u | 3u << 5 | 1u << 13,
          11u | 3u << 5 | 1u << 19, 13u | 3u << 5 | 1u << 20},
         0x300, 0},
    };
}

// Every key and format the generator takes reads back as a checked stream,
// disassembles and translates.
TEST(Dx9ShaderGen, GeneratedShadersReadBackDisassembleAndTranslate) {
    const std::vector<Case> cases = Cases();
    for (const Case& c : cases) {
        const Generated g = Generate(c.key, c.format, c.words, c.version, c.bones);
        ASSERT_TRUE(g.ok) << c.what;
        rd9::ShaderProgram program;
        std::string error;
        ASSERT_TRUE(rd9::ShaderParse(g.tokens.data(), static_cast<uint32_t>(g.tokens.size()), &program, &error))
            << c.what << ": " << error;
        EXPECT_FALSE(rd9::ShaderDisassemble(program).empty());
        rd9::ShaderGlsl glsl;
        EXPECT_TRUE(rd9::ShaderTranslate(program, &glsl, &error)) << c.what << ": " << error << "\n"
                                                                  << rd9::ShaderDisassemble(program);
    }
}

// Without billboards, deformers, skinning or instances the position is the
// vertex transformed by constant 5, written straight to the output.
TEST(Dx9ShaderGen, APlainPositionIsTransformedByConstant5) {
    const Generated g = Generate(0, XYZ, {}, 0x200);
    ASSERT_TRUE(g.ok);
    rd9::ShaderProgram program;
    std::string error;
    ASSERT_TRUE(rd9::ShaderParse(g.tokens.data(), static_cast<uint32_t>(g.tokens.size()), &program, &error));
    EXPECT_EQ(rd9::ShaderDisassemble(program),
              "vs_2_0\ndcl_position v0\ndp4 oPos.x, v0, c0\ndp4 oPos.y, v0, c1\ndp4 oPos.z, v0, c2\n"
              "dp4 oPos.w, v0, c3\n");
    ASSERT_EQ(g.map.size(), 1u);
    EXPECT_EQ(g.map[0], std::make_pair(5u, 0u | 4u << 16));
}

// Keys and words the generator refuses make no shader and leave nothing
// behind: too many texture-coordinate inputs, a type without the space,
// an eye value in w on a type without one, a billboard without its centre
// sets, a vertex texture in vs_2_0, a type it does not know. A
// vertex-colour feature without a vertex colour is switched off instead.
TEST(Dx9ShaderGen, KeysItCannotWriteMakeNoShader) {
    EXPECT_FALSE(Generate(0, XYZ | 6u << D3DFVF_TEXCOUNT_SHIFT | D3DFVF_INSTANCE_MATRIX | D3DFVF_INSTANCE_COLOR, {})
                     .ok);
    // The device binds texture-coordinate usages 0 to 7: eight sets, or five
    // with the instance rows (and colour); one more is refused.
    EXPECT_TRUE(Generate(0, XYZ | 8u << D3DFVF_TEXCOUNT_SHIFT, {}).ok);
    EXPECT_FALSE(Generate(0, XYZ | 9u << D3DFVF_TEXCOUNT_SHIFT, {}).ok);
    EXPECT_TRUE(Generate(0, XYZ | 5u << D3DFVF_TEXCOUNT_SHIFT | D3DFVF_INSTANCE_MATRIX | D3DFVF_INSTANCE_COLOR, {}).ok);
    EXPECT_FALSE(Generate(0, XYZ | 6u << D3DFVF_TEXCOUNT_SHIFT | D3DFVF_INSTANCE_MATRIX, {}).ok);
    EXPECT_FALSE(Generate(0, XYZ, {13u | 2u << 5}).ok);
    EXPECT_FALSE(Generate(0, XYZ | D3DFVF_NORMAL, {12u | 3u << 5 | 1u << 19}).ok);
    EXPECT_FALSE(Generate(1u << 26, XYZ | (1u << D3DFVF_TEXCOUNT_SHIFT), {}).ok);
    EXPECT_FALSE(Generate(1u << 21 | 1u << 24, XYZ | D3DFVF_DIFFUSE | TEX2, {}, 0x200).ok);
    EXPECT_FALSE(Generate(0, XYZ, {12u | 4u << 5 | 1u << 13}).ok);
    // Nine outputs are more than the device links.
    EXPECT_FALSE(Generate(0, XYZ, std::vector<uint32_t>(9, 12u | 3u << 5)).ok);
    EXPECT_TRUE(Generate(0, XYZ, std::vector<uint32_t>(8, 12u | 3u << 5)).ok);
    EXPECT_TRUE(Generate(1u << 22, XYZ, {}).ok);
    // A vector type in a space it has no value in writes zero (logged).
    EXPECT_TRUE(Generate(0, XYZ, {8u | 0u << 5}).ok);
    EXPECT_TRUE(Generate(1u << 22, D3DFVF_XYZB1 | D3DFVF_DIFFUSE, {}, 0x300, 4).ok);
    const Generated failed = Generate(0, XYZ, {13u | 2u << 5});
    EXPECT_TRUE(failed.tokens.empty());
    EXPECT_TRUE(failed.map.empty());
}

// Without a vertex colour no deformer that reads it is written (the shader
// is the plain one); the first of them, in the order vegetation, ground
// cover, wave, is reported at severity 0, in the file id's form when there
// is one.
TEST(Dx9ShaderGen, WithoutAVertexColourNoDeformerIsWrittenAndTheFirstIsReported) {
    const uint32_t bend = 1u << 22, sway = 1u << 21 | 1u << 24, wave = 1u << 28;
    const uint32_t format = XYZ | D3DFVF_NORMAL | (1u << D3DFVF_TEXCOUNT_SHIFT);
    const Generated plain = Generate(0, format, {0u});
    ASSERT_TRUE(plain.ok);
    struct Case {
        uint32_t key, fileId;
        const char* message;
    } cases[] = {
        {bend, 0, "Material expected vertex color for vegetation animation but it's missing"},
        {sway, 0, "Material expected vertex color for ground cover but it's missing"},
        {wave, 0, "Material expected vertex color for wave form but it's missing"},
        {bend | sway, 0x1a2b, "FileId '1a2b': Material expected vertex color for vegetation animation but it's missing"},
        {sway | wave, 0x1a2b, "FileId '1a2b' : Material expected vertex color for ground cover but it's missing"},
        {bend | wave, 0, "Material expected vertex color for vegetation animation but it's missing"},
        {bend | sway | wave, 0, "Material expected vertex color for vegetation animation but it's missing"},
        {wave, 7, "FileId '7' : Material expected vertex color for wave form but it's missing"},
        {0, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << c.key);
        TestSupport::CLogLines log;
        Generated g;
        const uint32_t word = 0;
        g.ok = Dx9GenerateVertexShader(c.key, format, 1, &word, 0, c.fileId, 0x300, &g.tokens, &g.map);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(plain.tokens, g.tokens);
        EXPECT_EQ(plain.map, g.map);
        EXPECT_EQ(c.message ? 1u : 0u, log.Count("Material expected vertex color"))
            << testing::PrintToString(log.Lines());
        if (c.message)
            EXPECT_EQ(1u, log.Count(std::string_view(c.message), LOG_DEBUG)) << testing::PrintToString(log.Lines());
    }
}

// Equal literals share one component, pairs one pair: three zero vectors
// of a missing tangent frame, a missing set read as zero and two texture-
// space scale-and-bias outputs fit in one def register.
TEST(Dx9ShaderGen, LiteralsAskedForAgainReuseTheirComponents) {
    const uint32_t scaled = 12u | 4u << 5 | 1u << 10;
    const Generated g = Generate(0, XYZ, {0u, scaled, scaled | 1u << 8});
    ASSERT_TRUE(g.ok);
    ASSERT_GE(g.tokens.size(), 8u);
    EXPECT_EQ(g.tokens[1], 0x05000051u);
    EXPECT_NE(g.tokens[7], 0x05000051u);
}

// The bone palette starts at register 61, three registers a bone, read
// relative to a0.
TEST(Dx9ShaderGen, TheBonePaletteIsThreeRegistersABoneFrom61) {
    for (const uint32_t bones : {1u, 20u}) {
        const Generated g = Generate(0, D3DFVF_XYZB1 | D3DFVF_NORMAL, {11u | 3u << 5}, 0x300, bones);
        ASSERT_TRUE(g.ok);
        const auto it = std::find_if(g.map.begin(), g.map.end(), [](const auto& p) { return p.first == DX_CONST_BONES; });
        ASSERT_NE(it, g.map.end());
        EXPECT_EQ(it->second, 61u | (3u * bones) << 16) << bones;
    }
}

// The two wave shapes of a bending plant ask for the pairs (1, 2) and (2, 3)
// twice each; each pair is defined once (the def words compared as bits).
TEST(Dx9ShaderGen, PairLiteralsAskedForAgainAreDefinedOnce) {
    const Generated g = Generate(1u << 22, XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, {0xFFFFFFFFu}, 0x200);
    ASSERT_TRUE(g.ok);
    std::vector<uint32_t> words;
    for (size_t p = 1; p + 5 < g.tokens.size() && g.tokens[p] == 0x05000051u; p += 6)
        words.insert(words.end(), g.tokens.begin() + p + 2, g.tokens.begin() + p + 6);
    const uint32_t one = 0x3F800000u, two = 0x40000000u, three = 0x40400000u;
    const auto pairs = [&](uint32_t x, uint32_t y) {
        int n = 0;
        for (size_t i = 0; i + 1 < words.size(); i += 2)
            n += words[i] == x && words[i + 1] == y;
        return n;
    };
    EXPECT_EQ(pairs(one, two), 1) << testing::PrintToString(words);
    EXPECT_EQ(pairs(two, three), 1) << testing::PrintToString(words);
}

}  // namespace

namespace {

// On the OpenGL device a generated shader's position is constant 5 applied
// to the vertex: a quad over the whole view moved into the right half.
TEST(Dx9ShaderGenGl, TheGeneratedPositionIsConstant5AppliedToTheVertex) {
    rd9test::CGlHarness gl;
    ASSERT_TRUE(gl.Open(64, 32)) << "no OpenGL 3.3 through SDL's video driver";
    rd9::IDevice* device = gl.device;

    const Generated g = Generate(0, XYZ | D3DFVF_DIFFUSE, {25u | 1u << 8});
    ASSERT_TRUE(g.ok);
    std::vector<uint32_t> ps;
    std::string error;
    ASSERT_TRUE(rd9::ShaderAssemble("ps_3_0\ndcl_texcoord v0\nmov oC0, v0\n", &ps, &error)) << error;
    rd9::IVertexShader* vs = nullptr;
    rd9::IPixelShader* pixel = nullptr;
    ASSERT_EQ(device->CreateVertexShader(g.tokens.data(), static_cast<uint32_t>(g.tokens.size()), &vs),
              rd9::RESULT_OK);
    ASSERT_EQ(device->CreatePixelShader(ps.data(), static_cast<uint32_t>(ps.size()), &pixel), rd9::RESULT_OK);
    const rd9::VertexElement elements[] = {
        {0, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_POSITION, 0},
        {0, 12, rd9::DECLTYPE_D3DCOLOR, 0, rd9::DECLUSAGE_COLOR, 0},
        rd9::DECL_END,
    };
    rd9::IVertexDeclaration* decl = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), rd9::RESULT_OK);
    device->SetVertexDeclaration(decl);
    device->SetVertexShader(vs);
    device->SetPixelShader(pixel);
    // x' = x / 2 + 1 / 2.
    const float wvp[16] = {0.5f, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(device->SetVertexShaderConstantF(RegisterOf(g.map, 5), wvp, 4), rd9::RESULT_OK);
    device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE);
    device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    struct Vertex {
        float x, y, z;
        uint32_t argb;
    };
    const Vertex quad[] = {{-1, 1, 0, 0xFF00FFFF}, {1, 1, 0, 0xFF00FFFF}, {1, -1, 0, 0xFF00FFFF},
                           {-1, -1, 0, 0xFF00FFFF}};
    ASSERT_EQ(device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Vertex)), rd9::RESULT_OK);

    const std::vector<uint32_t> pixels = gl.ReadBack(true);
    ASSERT_EQ(pixels.size(), 64u * 32u);
    auto pixelAt = [&](uint32_t x, uint32_t y) { return pixels[y * 64 + x]; };
    EXPECT_EQ(pixelAt(1, 16), 0xFF000000u);
    EXPECT_EQ(pixelAt(30, 16), 0xFF000000u);
    EXPECT_EQ(pixelAt(33, 1), 0xFF00FFFFu);
    EXPECT_EQ(pixelAt(62, 30), 0xFF00FFFFu);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    decl->Release();
    vs->Release();
    pixel->Release();

    // Every path of the generator compiles on the device.
    for (const Case& c : Cases()) {
        const Generated each = Generate(c.key, c.format, c.words, c.version, c.bones);
        ASSERT_TRUE(each.ok) << c.what;
        rd9::IVertexShader* made = nullptr;
        EXPECT_EQ(device->CreateVertexShader(each.tokens.data(), static_cast<uint32_t>(each.tokens.size()), &made),
                  rd9::RESULT_OK)
            << c.what;
        if (made)
            made->Release();
    }
}

}  // namespace
