#include "Engine/Gr/Dx9/Dx9Shader.h"

#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/GrAmatTestSupport.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Kits/Gfx/Rd9.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Records what reaches the device; creation can be scripted to fail.
class CFakeDevice final : public IDxShaderDevice {
public:
    uint32_t CreatePixelShader(const uint32_t*, uint32_t) override {
        ++pixelAttempts;
        if (failPixel) {
            --failPixel;
            return 0;
        }
        return ++created;
    }
    uint32_t CreateVertexShader(const uint32_t* tokens, uint32_t count) override {
        vertexAttempts.push_back(std::vector<uint32_t>(tokens, tokens + count));
        if (failVertex) {
            --failVertex;
            return 0;
        }
        return ++created;
    }
    void ReleaseShader(uint32_t) override { ++released; }
    bool SetPixelShader(uint32_t shader) override {
        calls.push_back("ps " + std::to_string(shader));
        return !refuseSet;
    }
    bool SetVertexShader(uint32_t shader) override {
        calls.push_back("vs " + std::to_string(shader));
        return true;
    }
    void SetRenderState(uint32_t state, uint32_t value) override {
        calls.push_back("rs " + std::to_string(state) + "=" + std::to_string(value));
    }
    void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) override {
        calls.push_back("ss" + std::to_string(sampler) + " " + std::to_string(state) + "=" + std::to_string(value));
    }
    void SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override {
        calls.push_back("ts" + std::to_string(stage) + " " + std::to_string(state) + "=" + std::to_string(value));
    }
    void SetVertexShaderConstantF(uint32_t first, const float* values, uint32_t) override {
        calls.push_back("vc" + std::to_string(first) + " " + std::to_string(values[0]));
    }
    void SetPixelShaderConstantF(uint32_t, const float*, uint32_t) override {}

    uint32_t created = 0;
    uint32_t released = 0;
    uint32_t failVertex = 0;
    uint32_t failPixel = 0;
    bool refuseSet = false;
    uint32_t pixelAttempts = 0;
    std::vector<std::vector<uint32_t>> vertexAttempts;
    std::vector<std::string> calls;
};

// Shader chunks by shader id, from material files written and loaded by
// the program's own writer and reader.
struct Chunk {
    NPackFile::CPackFile* pack = nullptr;
    const DxShaderFileData* data = nullptr;
    uint32_t flags = 0;
};
std::map<uint32_t, Chunk>& Chunks() {
    static std::map<uint32_t, Chunk> s_chunks;
    return s_chunks;
}
const DxShaderFileData* ChunkOf(uint32_t shaderId, uint32_t* flags) {
    auto it = Chunks().find(shaderId);
    if (it == Chunks().end())
        return nullptr;
    *flags = it->second.flags;
    return it->second.data;
}

constexpr uint32_t VS_TOKENS_END = 0x0000FFFFu;

class Dx9ShaderTest : public testing::Test {
protected:
    void SetUp() override {
        context.device = &device;
        context.chunkSource = ChunkOf;
        Dx9ShaderInit(&context);
        device.calls.clear();
        // The built-in shaders made at start-up are not the tests' own.
        device.created = 0;
        device.pixelAttempts = 0;
        device.vertexAttempts.clear();
    }
    void TearDown() override {
        Dx9ShaderShutdown(&context);
        for (auto& [id, chunk] : Chunks()) {
            chunk.pack->UnlockChunk(AMAT_CHUNK_DX9S);
            chunk.pack->Release();
        }
        Chunks().clear();
    }
    void Add(uint32_t shaderId, AmatTest::Material m, uint32_t flags = 0) {
        const std::vector<uint8_t> bytes = AmatTest::Write(m);
        ASSERT_FALSE(bytes.empty());
        Chunk chunk;
        chunk.pack = AmatLoadFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data());
        ASSERT_TRUE(chunk.pack);
        chunk.data =
            static_cast<const DxShaderFileData*>(chunk.pack->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
        ASSERT_TRUE(chunk.data);
        chunk.flags = flags;
        Chunks()[shaderId] = chunk;
    }
    static AmatTest::Technique Technique(const char* name, uint16_t vs = 0x200) {
        AmatTest::Technique t;
        t.name = name;
        t.minVs = vs;
        return t;
    }
    bool Sent(const std::string& call) const {
        return std::find(device.calls.begin(), device.calls.end(), call) != device.calls.end();
    }

    CFakeDevice device;
    DxShaderContext context;
};

TEST_F(Dx9ShaderTest, TechniqueFollowsQualityAndDeviceVersions) {
    AmatTest::Material m;
    m.techniques = {Technique("high"), Technique("medium"), Technique("low")};
    struct Case {
        int32_t quality;
        uint32_t vs;
        uint32_t want;
    } cases[] = {{-1, 0x300, 0}, {3, 0x300, 0}, {2, 0x300, 1}, {1, 0x300, 2}, {0, 0x300, 2}};
    uint32_t id = 1;
    for (const Case& c : cases) {
        context.quality = c.quality;
        context.vsVersion = c.vs;
        Add(id, m);
        EXPECT_EQ(Dx9ShaderGetBinary(&context, id)->GetTechnique(), c.want) << c.quality;
        ++id;
    }
    // A technique the device cannot run is never a candidate, not even the last.
    AmatTest::Material sm3;
    sm3.techniques = {Technique("high", 0x300), Technique("low"), Technique("xtra", 0x300)};
    context.quality = 0;
    context.vsVersion = 0x200;
    Add(id, sm3);
    EXPECT_EQ(Dx9ShaderGetBinary(&context, id)->GetTechnique(), 1u);
    ++id;
    // A minimum pixel version equal to the device's is a candidate (a higher
    // one is not); at quality 1 a low tier is taken before the walk ends.
    AmatTest::Material ps2;
    ps2.techniques = {Technique("high"), Technique("low")};
    ps2.techniques[0].minPs = 0x300;
    AmatTest::Material lowFirst;
    lowFirst.techniques = {Technique("low"), Technique("medium")};
    const struct {
        const AmatTest::Material* material;
        int32_t quality;
        uint32_t want;
    } walks[] = {{&ps2, 3, 1}, {&lowFirst, 1, 0}};
    context.psVersion = 0x200;
    for (const auto& w : walks) {
        context.quality = w.quality;
        Add(id, *w.material);
        EXPECT_EQ(Dx9ShaderGetBinary(&context, id)->GetTechnique(), w.want) << w.quality;
        ++id;
    }
    // An unknown tier letter is taken at once.
    CGrLogCapture log;
    context.quality = 0;
    sm3.techniques = {Technique("low"), Technique("xtra"), Technique("high")};
    context.vsVersion = 0x300;
    Add(id, sm3);
    EXPECT_EQ(Dx9ShaderGetBinary(&context, id)->GetTechnique(), 1u);
    EXPECT_TRUE(log.Logged("Invalid shader technique name 'xtra'."));
}

// A released id's next material is its own, not the binary of the last one.
TEST_F(Dx9ShaderTest, AReleasedIdIsReadAgainForItsNextMaterial) {
    AmatTest::Material first;
    first.techniques = {Technique("high"), Technique("low")};
    Add(1, first);
    context.quality = 1;
    context.vsVersion = 0x300;
    EXPECT_EQ(Dx9ShaderGetBinary(&context, 1)->GetTechnique(), 1u);
    Dx9ShaderReleaseBinary(&context, 1);
    Chunks()[1].pack->UnlockChunk(AMAT_CHUNK_DX9S);
    Chunks()[1].pack->Release();
    Chunks().erase(1);
    AmatTest::Material second;
    second.techniques = {Technique("low")};
    Add(1, second);
    EXPECT_EQ(Dx9ShaderGetBinary(&context, 1)->GetTechnique(), 0u);
    Dx9ShaderReleaseBinary(&context, 7);  // never made: nothing to do
}

TEST_F(Dx9ShaderTest, EffectKeysFallBackThroughTheListThenTheDefault) {
    AmatTest::Material m;
    AmatTest::Effect fallback;
    fallback.key = 0x005de40a268a40a4ull;
    fallback.flags = 0x10;
    AmatTest::Effect deflt;
    deflt.flags = 0x20;
    m.techniques[0].passes = {{deflt, fallback}, {fallback}};
    Add(1, m);
    DxPassOutputs out;
    uint32_t last = 0;
    EXPECT_EQ(Dx9ShaderApplyPass(&context, 1, 0, 0x028991ec, 0x00001779, 0, &out, &last), 1u);
    EXPECT_EQ(out.effectFlags, 0x10u);
    EXPECT_EQ(last, 0u);
    // A key present in the pass is taken before any fallback.
    EXPECT_EQ(Dx9ShaderApplyPass(&context, 1, 0, 0x268a40a4, 0x005de40a, 0, &out, &last), 1u);
    EXPECT_EQ(out.effectFlags, 0x10u);
    // An unlisted key takes the default effect.
    EXPECT_EQ(Dx9ShaderApplyPass(&context, 1, 0, 0x12345678, 0, 0, &out, &last), 1u);
    EXPECT_EQ(out.effectFlags, 0x20u);
    // The second pass has no default: nothing applies.
    EXPECT_EQ(Dx9ShaderApplyPass(&context, 1, 1, 0x12345678, 0, 0, &out, &last), 0u);
    EXPECT_EQ(Dx9ShaderApplyPass(&context, 1, 1, 0x028991ec, 0x00001779, 0, &out, &last), 1u);
    EXPECT_EQ(last, 1u);
    EXPECT_EQ(Dx9ShaderApplyPass(&context, 1, 2, 0x0002cc22, 0, 0, &out, &last), 0u);
    EXPECT_TRUE(Dx9ShaderGetBinary(&context, 1)->HasEffect(0x268a40a4, 0x005de40a));
    EXPECT_FALSE(Dx9ShaderGetBinary(&context, 1)->HasEffect(0x028991ec, 0x00001779));
}

TEST_F(Dx9ShaderTest, CullModeShaderFlagsWinOverEffectFlags) {
    AmatTest::Material m;
    m.techniques[0].passes[0][0].flags = 0x1;  // counter-clockwise
    Add(1, m, 0x8);
    Add(2, m, 0);
    DxPassOutputs out;
    uint32_t last;
    ASSERT_EQ(Dx9ShaderApplyPass(&context, 1, 0, 0x0002cc22, 0, 0, &out, &last), 1u);
    EXPECT_TRUE(Sent("rs 22=2"));
    device.calls.clear();
    ASSERT_EQ(Dx9ShaderApplyPass(&context, 2, 0, 0x0002cc22, 0, 0, &out, &last), 1u);
    EXPECT_TRUE(Sent("rs 22=3"));
    device.calls.clear();
    // The cached value is not sent again; 0x8000 forces no culling.
    ASSERT_EQ(Dx9ShaderApplyPass(&context, 2, 0, 0x0002cc22, 0, 0, &out, &last), 1u);
    EXPECT_FALSE(Sent("rs 22=3"));
    ASSERT_EQ(Dx9ShaderApplyPass(&context, 2, 0, 0x0002cc22, 0, 0x8000, &out, &last), 1u);
    EXPECT_TRUE(Sent("rs 22=1"));
}

TEST_F(Dx9ShaderTest, SamplerProgramMergesForcedAnisotropy) {
    AmatTest::Material m;
    // Address U 3, min filter 2 and mip filter 1 (bits 1, 6, 7).
    m.samplers = {{5, {0xC2, 3, 2, 1}}, {7, {0x0}}};
    m.techniques[0].passes[0][0].samplers = {1, 0};
    context.forcedAnisotropy = true;
    Add(1, m);
    DxPassOutputs out;
    uint32_t last;
    ASSERT_EQ(Dx9ShaderApplyPass(&context, 1, 0, 0x0002cc22, 0, 0, &out, &last), 1u);
    ASSERT_EQ(out.samplerCount, 2u);
    EXPECT_EQ(out.samplerLayers[0], 7u);
    EXPECT_EQ(out.samplerLayers[1], 5u);
    EXPECT_TRUE(Sent("ss1 1=3"));
    EXPECT_TRUE(Sent("ss1 6=3"));
    EXPECT_TRUE(Sent("ss0 6=3"));
    EXPECT_TRUE(Sent("ss0 10=4"));

    std::vector<uint32_t> program;
    DxEffect effect = {};
    uint32_t index = 0;
    effect.samplerIndex = {1, &index};
    DxStateBlock block = {0, {4, m.samplers[0].state.data()}};
    DxShaderFileData data = {{1, &block}, {0, nullptr}, {0, nullptr}};
    DxBuildSamplerProgram(data, effect, true, &program);
    // Count, offset, mask, then U, min, mip and anisotropy in bit order.
    EXPECT_EQ(program, (std::vector<uint32_t>{1, 2, 0x4C2, 3, 3, 2, 4}));
    DxBuildSamplerProgram(data, effect, false, &program);
    EXPECT_EQ(program, (std::vector<uint32_t>{1, 2, 0xC2, 3, 2, 1}));
}

// The cull mode: shader flags 0x4, 0x8, 0x10 in that order, else the
// effect's bits 0 (counter-clockwise) and 1 (clockwise).
TEST_F(Dx9ShaderTest, CullModeComesFromShaderFlagsThenEffectBits) {
    const struct {
        uint32_t shaderFlags;
        uint32_t effectFlags;
        uint32_t want;
    } cases[] = {
        {0x4, 0x2, 3}, {0x4 | 0x8, 0x0, 3}, {0x4 | 0x10, 0x2, 3}, {0x8, 0x1, 2}, {0x8 | 0x10, 0x1, 2},
        {0x10, 0x1, 1}, {0x10, 0x2, 1}, {0x0, 0x1, 3}, {0x0, 0x3, 3}, {0x0, 0x2, 2}, {0x0, 0x0, 1},
        {0x20, 0x2, 2}, {0x1, 0x0, 1}, {0x1, 0x2, 2},
    };
    uint32_t id = 1;
    for (const auto& c : cases) {
        AmatTest::Material m;
        m.techniques[0].passes[0][0].flags = c.effectFlags;
        Add(id, m, c.shaderFlags);
        // No cached value: the pass sends its own.
        context.rsValues[DX_RS_CULLMODE] = 0;
        device.calls.clear();
        DxPassOutputs out;
        uint32_t last;
        ASSERT_EQ(Dx9ShaderApplyPass(&context, id, 0, 0x0002cc22, 0, 0, &out, &last), 1u);
        EXPECT_TRUE(Sent("rs 22=" + std::to_string(c.want)))
            << std::hex << c.shaderFlags << " " << c.effectFlags;
        EXPECT_EQ(out.effectFlags, c.effectFlags);
        ++id;
    }
}

// Every bit of a block's mask keeps its value, the lowest and highest too.
TEST(Dx9SamplerProgram, ValuesKeepTheirBitsAtBothEndsOfTheMask) {
    uint32_t words[] = {1u | 1u << 31, 7, 9};
    DxStateBlock block = {0, {3, words}};
    uint32_t index = 0;
    DxEffect effect = {};
    effect.samplerIndex = {1, &index};
    DxShaderFileData data = {{1, &block}, {0, nullptr}, {0, nullptr}};
    std::vector<uint32_t> program;
    DxBuildSamplerProgram(data, effect, false, &program);
    EXPECT_EQ(program, (std::vector<uint32_t>{1, 2, 1u | 1u << 31, 7, 9}));
    DxBuildSamplerProgram(data, effect, true, &program);
    EXPECT_EQ(program, (std::vector<uint32_t>{1, 2, 1u | 0x4C0 | 1u << 31, 7, 3, 2, 4, 9}));
}

// Costs of effects under the default key and the second cost key add up;
// other keys cost nothing.
TEST_F(Dx9ShaderTest, PixelCostOfTheDefaultKeysCanBeTheLarger) {
    AmatTest::Material m;
    m.shaders = {{{DX_PS_2_0, VS_TOKENS_END}, {}, {}, 30}, {{DX_PS_3_0, VS_TOKENS_END}, {}, {}, 5}};
    AmatTest::Effect b;
    b.key = 0x00006584d816c9eeull;
    b.pixelShader = 1;
    AmatTest::Effect other;
    other.key = 0x0000000100000002ull;
    m.techniques[0].passes = {{AmatTest::Effect{}, b, other}};
    Add(1, m);
    EXPECT_EQ(Dx9ShaderGetCost(&context, 1), 35u);
    AmatTest::Material none;
    none.shaders[0].cost = 9;
    none.techniques[0].passes = {{other}};
    Add(2, none);
    EXPECT_EQ(Dx9ShaderGetCost(&context, 2), 0u);
}

// The vertex shader of a pass: a shader code below the code count, else
// generated; the effect's flags and texGen words and the technique's
// vertex version go with it.
TEST_F(Dx9ShaderTest, PassVertexShaderIsACodeOrGenerated) {
    AmatTest::Material m;
    m.techniques[0].minVs = 0x300;
    AmatTest::Effect generated;
    generated.vertexShader = 1;  // the code count: generated
    generated.vertexFlags = 0x40;
    generated.texGen = {7, 9};
    m.techniques[0].passes = {{generated}};
    Add(1, m);
    m.shaders.push_back({{DX_VS_3_0, VS_TOKENS_END}, {}, {}, 0});
    m.techniques[0].passes[0][0].vertexShader = 1;
    m.techniques[0].passes[0][0].vertexFlags = 0x80;
    Add(2, m);
    const struct {
        uint32_t id;
        bool code;
        uint32_t flags;
    } cases[] = {{1, false, 0x40}, {2, true, 0x80}};
    for (const auto& c : cases) {
        uint32_t vs = 0, flags = 0, texGenCount = 0, version = 0;
        const uint32_t* texGen = nullptr;
        ASSERT_TRUE(Dx9ShaderGetBinary(&context, c.id)
                        ->GetPassVertexShader(0, 0x0002cc22, 0, &vs, &flags, &texGenCount, &texGen, &version));
        EXPECT_EQ(vs != DX_INVALID, c.code) << c.id;
        EXPECT_EQ(flags, c.flags);
        ASSERT_EQ(texGenCount, 2u);
        EXPECT_EQ(texGen[1], 9u);
        EXPECT_EQ(version, 0x300u);
    }
    // A pass beyond the technique's has none.
    uint32_t vs, flags, texGenCount, version;
    const uint32_t* texGen;
    EXPECT_FALSE(
        Dx9ShaderGetBinary(&context, 1)->GetPassVertexShader(1, 0x0002cc22, 0, &vs, &flags, &texGenCount, &texGen, &version));
}

// What a pass hands back and sends: the effect's texGen words, its render
// states, the pixel shader (only when it changes) and its constant map.
TEST_F(Dx9ShaderTest, AppliedPassSendsItsStatesAndShaderAndReturnsItsOutputs) {
    AmatTest::Material m;
    m.shaders[0].constRegisters = {3 | 1u << 16};
    m.shaders[0].constTokens = {0x12345678};
    m.shaders.push_back({{DX_PS_3_0, VS_TOKENS_END}, {}, {}, 0});
    AmatTest::Effect e;
    e.renderStates = {1u << 8, 0, 2};  // FILLMODE 2
    e.texGen = {7, 9};
    e.flags = 0x1;
    m.techniques[0].passes = {{e}};
    Add(1, m);
    m.techniques[0].passes[0][0].pixelShader = 1;
    Add(2, m);
    DxPassOutputs out;
    uint32_t last;
    ASSERT_EQ(Dx9ShaderApplyPass(&context, 1, 0, 0x0002cc22, 0, 0x1, &out, &last), 1u);
    ASSERT_EQ(out.texGenCount, 2u);
    EXPECT_EQ(out.texGen[0], 7u);
    EXPECT_EQ(out.texGen[1], 9u);
    EXPECT_EQ(out.effectFlags, 0x1u);
    ASSERT_NE(out.pixelConstants, nullptr);
    EXPECT_EQ(*out.pixelConstants, (DxConstantMap{{0x12345678, 3 | 1u << 16}}));
    EXPECT_TRUE(Sent("rs 8=2"));
    EXPECT_TRUE(Sent("rs 22=3"));  // flag bit 0 is not the forcing 0x8000
    const uint32_t first = context.pixelShader;
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(Sent("ps " + std::to_string(first)));
    device.calls.clear();
    ASSERT_EQ(Dx9ShaderApplyPass(&context, 1, 0, 0x0002cc22, 0, 0, &out, &last), 1u);
    EXPECT_TRUE(std::none_of(device.calls.begin(), device.calls.end(),
                             [](const std::string& c) { return c.rfind("ps ", 0) == 0; }));
    ASSERT_EQ(Dx9ShaderApplyPass(&context, 2, 0, 0x0002cc22, 0, 0, &out, &last), 1u);
    EXPECT_NE(context.pixelShader, first);
    EXPECT_TRUE(Sent("ps " + std::to_string(context.pixelShader)));
    EXPECT_TRUE(out.pixelConstants->empty());
}

// A chosen technique without passes leaves the shader invalid.
TEST_F(Dx9ShaderTest, ATechniqueWithoutPassesMakesNoShader) {
    AmatTest::Material m;
    m.techniques[0].passes = {};
    Add(1, m);
    EXPECT_EQ(Dx9ShaderValidate(&context, 1), 7u);
    EXPECT_FALSE(Dx9ShaderGetBinary(&context, 1)->IsValid());
    EXPECT_FALSE(Dx9ShaderGetBinary(&context, 1)->HasEffect(0x0002cc22, 0));
}

TEST_F(Dx9ShaderTest, ARefusedPixelShaderBindStops) {
    AmatTest::Material m;
    Add(1, m);
    device.refuseSet = true;
    DxPassOutputs out;
    uint32_t last;
    EXPECT_DEATH(Dx9ShaderApplyPass(&context, 1, 0, 0x0002cc22, 0, 0, &out, &last), "FAILED");
}

TEST_F(Dx9ShaderTest, RenderStateBlocksSendOnlyChangesAndRestoreDefaults) {
    const uint32_t blend[] = {1u << 27 | 1u << 19, 0, 5, 1};  // SRCBLEND 5, ALPHABLENDENABLE 1
    const uint32_t fill[] = {1u << 8, 0, 2};                   // FILLMODE 2
    ASSERT_TRUE(Dx9SetRenderStates(&context, 4, blend));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"rs 19=5", "rs 27=1"}));
    device.calls.clear();
    ASSERT_TRUE(Dx9SetRenderStates(&context, 4, blend));
    EXPECT_TRUE(device.calls.empty());
    ASSERT_TRUE(Dx9SetRenderStates(&context, 3, fill));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"rs 19=2", "rs 27=0", "rs 8=2"}));
    // A block whose count does not match its masks changes nothing.
    device.calls.clear();
    CGrLogCapture log;
    EXPECT_FALSE(Dx9SetRenderStates(&context, 4, fill));
    EXPECT_FALSE(Dx9SetRenderStates(&context, 1, fill));
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(log.Errors().size(), 2u);
    // A state without a default that a block drops is logged and kept.
    const uint32_t z[] = {1u << 7, 0, 0};
    const uint32_t none[] = {0, 0};
    ASSERT_TRUE(Dx9SetRenderStates(&context, 3, z));
    ASSERT_TRUE(Dx9SetRenderStates(&context, 2, none));
    EXPECT_TRUE(log.Logged("index 7"));
    // Told once: the same blocks meet again every frame.
    const size_t told = log.Errors().size();
    ASSERT_TRUE(Dx9SetRenderStates(&context, 3, z));
    ASSERT_TRUE(Dx9SetRenderStates(&context, 2, none));
    EXPECT_EQ(told, log.Errors().size());
    // Texture stages: the coordinate index defaults to the stage's number.
    const uint32_t tci[] = {1u << 11, 0};
    const uint32_t empty[] = {0};
    ASSERT_TRUE(Dx9SetTextureStageStates(&context, 3, 2, tci));
    device.calls.clear();
    ASSERT_TRUE(Dx9SetTextureStageStates(&context, 3, 1, empty));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"ts3 11=3"}));
}

TEST_F(Dx9ShaderTest, IdenticalShaderCodesShareOneIdUntilBothRelease) {
    CDxShaderCache& cache = *context.cache;
    std::vector<uint32_t> tokens = {DX_PS_2_0, VS_TOKENS_END};
    std::vector<uint32_t> other = {DX_PS_3_0, VS_TOKENS_END};
    const DxShaderCode a = {{2, tokens.data()}, {0, nullptr}, {0, nullptr}, 0};
    const DxShaderCode b = {{2, other.data()}, {0, nullptr}, {0, nullptr}, 0};
    const uint32_t first = cache.AddShaderData(a);
    EXPECT_EQ(cache.AddShaderData(a), first);
    const uint32_t second = cache.AddShaderData(b);
    EXPECT_NE(second, first);
    cache.ReleaseShaderData(first);
    EXPECT_EQ(cache.GetRefCount(first), 1u);
    cache.ReleaseShaderData(first);
    EXPECT_EQ(cache.GetRefCount(first), 0u);
    // The freed id goes to the next new code.
    std::vector<uint32_t> third = {DX_PS_2_0, 0x01000001, 0x800F0000, VS_TOKENS_END};
    EXPECT_EQ(cache.AddShaderData({{4, third.data()}, {0, nullptr}, {0, nullptr}, 0}), first);
}

TEST_F(Dx9ShaderTest, RefusedPixelShaderIsTriedAgainWithoutGrowingItsMap) {
    std::vector<uint32_t> tokens = {DX_PS_2_0, VS_TOKENS_END};
    std::vector<uint32_t> registers = {2 | 1u << 16};
    std::vector<uint32_t> names = {0x12345678};
    const DxShaderCode code = {{2, tokens.data()}, {1, registers.data()}, {1, names.data()}, 0};
    CDxShaderCache& cache = *context.cache;
    const uint32_t id = cache.AddShaderData(code);
    device.failPixel = 2;
    const DxConstantMap* map = nullptr;
    EXPECT_EQ(cache.GetPixelShader(id, &map), 0u);
    EXPECT_EQ(cache.GetPixelShader(id, &map), 0u);
    const uint32_t shader = cache.GetPixelShader(id, &map);
    EXPECT_NE(shader, 0u);
    EXPECT_EQ(device.pixelAttempts, 3u);
    EXPECT_EQ(map->size(), 1u);
    EXPECT_EQ(cache.GetPixelShader(id, &map), shader);
    EXPECT_EQ(device.pixelAttempts, 3u);
    cache.ReleaseShaderData(id);
}

TEST_F(Dx9ShaderTest, ConstantIdsComeFromTheTableOnlyForTheirResidues) {
    for (uint32_t id = 0; id < DX_CONST_COUNT; ++id) {
        const uint32_t token = DxConstTokenFromId(id);
        const bool mapped = id != 30 && id != 32 && id != 34 && id != 36;
        EXPECT_EQ(DxConstIdFromToken(token), mapped ? id : token) << id;
    }
    EXPECT_EQ(DxConstTokenFromId(62), 0u);
    // Residue 6 but not in the table: a named constant.
    const uint32_t named = 0x30000000u + 23 * 1000 + 6;
    EXPECT_EQ(DxConstIdFromToken(named), named);
    // Maps sort by id; a count outside 1..4 is refused unless it is the bones.
    const uint32_t tokens[] = {0x12345678, DxConstTokenFromId(5), DxConstTokenFromId(DX_CONST_BONES)};
    const uint32_t registers[] = {20 | 1u << 16, 4 | 4u << 16, 61 | 48u << 16};
    DxConstantMap map;
    ASSERT_TRUE(DxBuildConstantMap(registers, 3, tokens, 3, &map));
    EXPECT_EQ(map, (DxConstantMap{{5, 4 | 4u << 16}, {61, 61 | 48u << 16}, {0x12345678, 20 | 1u << 16}}));
    const uint32_t five[] = {20 | 5u << 16};
    CGrLogCapture log;
    map.clear();
    EXPECT_FALSE(DxBuildConstantMap(five, 1, tokens, 1, &map));
    EXPECT_FALSE(DxBuildConstantMap(five, 1, tokens, 2, &map));
    EXPECT_TRUE(map.empty());
}

bool s_generated = true;
bool Generate(uint32_t key, uint32_t, uint32_t, const uint32_t*, uint32_t, uint32_t, uint32_t,
              std::vector<uint32_t>* tokens, DxConstantMap* map) {
    *tokens = {DX_VS_2_0, key, VS_TOKENS_END};
    map->push_back({5, key});
    return s_generated;
}

TEST_F(Dx9ShaderTest, GeneratedShaderThatFailsIsRetriedWithLessEachTime) {
    CDxShaderCache& cache = *context.cache;
    cache.SetGenerator(Generate);
    device.failVertex = 6;
    CGrLogCapture log;
    const DxConstantMap* map = nullptr;
    // Spheres 3, point lights 2, haze 1.
    const uint32_t key = 3 | 2 << 3 | 1 << 12;
    const uint32_t shader = cache.GetVertexShader(&map, DX_INVALID, key, 7, 0, nullptr, 0, 0, 0x200);
    EXPECT_NE(shader, 0u);
    std::vector<uint32_t> keys;
    for (const auto& attempt : device.vertexAttempts)
        keys.push_back(attempt[1]);
    EXPECT_EQ(keys, (std::vector<uint32_t>{key, 2 | 2 << 3 | 1 << 12, 1 | 2 << 3 | 1 << 12, 2 << 3 | 1 << 12,
                                           1 << 3 | 1 << 12, 1 << 12, 0}));
    ASSERT_EQ(map->size(), 1u);  // only the shader that was made
    EXPECT_TRUE(log.Logged("Failed to create vertex shader, reducing complexity."));
    // The record stays under the key asked for.
    EXPECT_EQ(cache.GetVertexShader(&map, DX_INVALID, key, 7, 0, nullptr, 0, 0, 0x200), shader);
    EXPECT_EQ(device.vertexAttempts.size(), 7u);
    // Without a way to make one: no shader, the draw is skipped.
    device.failVertex = 100;
    EXPECT_EQ(cache.GetVertexShader(&map, DX_INVALID, 1, 7, 0, nullptr, 0, 0, 0x200), 0u);
}

// A vertex shader is kept per key: the counted texGen words and the
// version are part of it, the words past the count are not; for a shader
// code the generator key, format and texGen count are not. Records made
// from a code go when its last reference does.
TEST_F(Dx9ShaderTest, VertexShaderRecordsAreKeptPerKeyAndGoWithTheirCode) {
    CDxShaderCache& cache = *context.cache;
    cache.SetGenerator(Generate);
    const DxConstantMap* map = nullptr;
    const uint32_t a[2] = {5, 6}, b[2] = {5, 7}, c[2] = {4, 6};
    const uint32_t first = cache.GetVertexShader(&map, DX_INVALID, 1, 7, 1, a, 0, 0, 0x200);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(cache.GetVertexShader(&map, DX_INVALID, 1, 7, 1, b, 0, 0, 0x200), first);
    EXPECT_NE(cache.GetVertexShader(&map, DX_INVALID, 1, 7, 1, c, 0, 0, 0x200), first);
    EXPECT_NE(cache.GetVertexShader(&map, DX_INVALID, 1, 7, 2, a, 0, 0, 0x200), first);
    EXPECT_NE(cache.GetVertexShader(&map, DX_INVALID, 1, 7, 1, a, 0, 0, 0x300), first);
    EXPECT_NE(cache.GetVertexShader(&map, DX_INVALID, 1, 8, 1, a, 0, 0, 0x200), first);
    EXPECT_NE(cache.GetVertexShader(&map, DX_INVALID, 2, 7, 1, a, 0, 0, 0x200), first);
    EXPECT_EQ(device.vertexAttempts.size(), 6u);
    // Keys of one hash (1 ^ 7 == 7 ^ 1) are still two records.
    const uint32_t swapped = cache.GetVertexShader(&map, DX_INVALID, 7, 1, 1, a, 0, 0, 0x200);
    EXPECT_NE(swapped, first);
    EXPECT_EQ(device.vertexAttempts.size(), 7u);

    std::vector<uint32_t> tokens = {DX_VS_3_0, VS_TOKENS_END};
    const uint32_t id = cache.AddShaderData({{2, tokens.data()}, {0, nullptr}, {0, nullptr}, 0});
    cache.AddShaderData({{2, tokens.data()}, {0, nullptr}, {0, nullptr}, 0});
    const uint32_t code = cache.GetVertexShader(&map, id, 1, 7, 1, a, 0, 0, 0x300);
    ASSERT_NE(code, 0u);
    EXPECT_EQ(cache.GetVertexShader(&map, id, 9, 8, 2, b, 0, 0, 0x300), code);
    EXPECT_EQ(device.vertexAttempts.size(), 8u);
    const uint32_t released = device.released;
    cache.ReleaseShaderData(id);
    EXPECT_EQ(device.released, released);  // one reference is left
    cache.ReleaseShaderData(id);
    EXPECT_EQ(device.released, released + 1);
}

TEST_F(Dx9ShaderTest, DataThatDoesNotFitMakesAnInvalidShader) {
    struct Case {
        const char* what;
        void (*spoil)(AmatTest::Material*);
    } cases[] = {
        {"sampler index", [](AmatTest::Material* m) { m->techniques[0].passes[0][0].samplers = {0}; }},
        {"pixel shader", [](AmatTest::Material* m) { m->techniques[0].passes[0][0].pixelShader = 1; }},
        {"texgen", [](AmatTest::Material* m) { m->techniques[0].passes[0][0].texGen.assign(15, 0); }},
        {"render states", [](AmatTest::Material* m) { m->techniques[0].passes[0][0].renderStates = {1, 0}; }},
        {"no end token", [](AmatTest::Material* m) { m->shaders[0].tokens = {DX_PS_2_0, 0x01000001}; }},
        {"vertex version", [](AmatTest::Material* m) { m->shaders[0].tokens = {DX_VS_2_0, VS_TOKENS_END}; }},
        {"long instruction",
         [](AmatTest::Material* m) { m->shaders[0].tokens = {DX_PS_2_0, 0x05000051, 0, VS_TOKENS_END}; }},
        {"constant count",
         [](AmatTest::Material* m) {
             m->shaders[0].constRegisters = {0 | 5u << 16};
             m->shaders[0].constTokens = {0x12345678};
         }},
        {"constant tables",
         [](AmatTest::Material* m) { m->shaders[0].constRegisters = {0 | 1u << 16}; }},
        {"sampler block", [](AmatTest::Material* m) { m->samplers = {{0, {0x3, 1}}}; }},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        AmatTest::Material m;
        c.spoil(&m);
        Add(id, m);
        CGrLogCapture log;
        EXPECT_EQ(Dx9ShaderValidate(&context, id), 7u) << c.what;
        EXPECT_EQ(Dx9ShaderGetPassCount(&context, id), 0u) << c.what;
        EXPECT_FALSE(log.Errors().empty()) << c.what;
        DxPassOutputs out;
        uint32_t last;
        EXPECT_EQ(Dx9ShaderApplyPass(&context, id, 0, 0x0002cc22, 0, 0, &out, &last), 0u);
        ++id;
    }
    EXPECT_EQ(device.created, 0u);
    // Sound data with a vertex shader code is valid.
    AmatTest::Material m;
    m.shaders.push_back({{DX_VS_3_0, VS_TOKENS_END}, {}, {}, 0});
    m.techniques[0].passes[0][0].vertexShader = 1;
    Add(id, m);
    EXPECT_EQ(Dx9ShaderValidate(&context, id), 0u);
    // No chunk at all.
    EXPECT_EQ(Dx9ShaderValidate(&context, 999), 7u);
}

TEST_F(Dx9ShaderTest, PixelCostIsTheLargerOfTheTwoKeySums) {
    AmatTest::Material m;
    m.shaders = {{{DX_PS_2_0, VS_TOKENS_END}, {}, {}, 10}, {{DX_PS_3_0, VS_TOKENS_END}, {}, {}, 25}};
    AmatTest::Effect a;
    a.key = 0x0914c6a8a883b1eeull;
    a.pixelShader = 1;
    AmatTest::Effect b;
    b.key = 0x00006584d816c9eeull;
    m.techniques[0].passes = {{AmatTest::Effect{}, a}, {b, a}};
    Add(1, m);
    EXPECT_EQ(Dx9ShaderGetCost(&context, 1), 50u);
}

TEST_F(Dx9ShaderTest, VertexShaderNamedConstantsTakeTheDrawsValueFirst) {
    AmatTest::Material m;
    const uint32_t named = 0x11111111, global = 0x22222222;
    m.shaders.push_back({{DX_VS_2_0, VS_TOKENS_END},
                         {10 | 1u << 16, 11 | 1u << 16, 0 | 4u << 16},
                         {named, global, DxConstTokenFromId(5)},
                         0});
    m.techniques[0].passes[0][0].vertexShader = 1;
    Add(1, m);
    const float globalValue[4] = {7, 0, 0, 0};
    Dx9SetGlobalConstant(named, globalValue);
    Dx9SetGlobalConstant(global, globalValue);
    const uint32_t tokens[] = {named};
    const float values[1][4] = {{3, 0, 0, 0}};
    uint32_t registers[DX_CONST_COUNT];
    ASSERT_TRUE(Dx9ShaderSetVertexShader(&context, 1, 0x0002cc22, 0, 0, 0, 9, 0, 0, 1, tokens, values, 0, registers,
                                         0));
    EXPECT_EQ(registers[5], 0 | 4u << 16);
    EXPECT_EQ(registers[0], DX_INVALID);
    EXPECT_TRUE(Sent("vc10 3.000000"));
    EXPECT_TRUE(Sent("vc11 7.000000"));
    device.calls.clear();
    // Unchanged values are not sent again.
    ASSERT_TRUE(Dx9ShaderSetVertexShader(&context, 1, 0x0002cc22, 0, 0, 0, 9, 0, 0, 1, tokens, values, 0, registers,
                                         0));
    EXPECT_TRUE(device.calls.empty());

    // On a register cache shared with the draws, a register a draw wrote
    // over is sent again.
    float shared[DX_VS_CONSTANTS][4] = {};
    std::memcpy(shared, context.vsConstants, sizeof shared);
    context.vsCache = shared;
    shared[10][0] = 5;
    ASSERT_TRUE(Dx9ShaderSetVertexShader(&context, 1, 0x0002cc22, 0, 0, 0, 9, 0, 0, 1, tokens, values, 0, registers,
                                         0));
    EXPECT_EQ(device.calls, std::vector<std::string>{"vc10 3.000000"});
    EXPECT_FLOAT_NEAR(shared[10][0], 3.0f);
    context.vsCache = nullptr;
}

// A constant set nowhere is zero, and the warning names it by its text.
TEST(Dx9ShaderConstants, AnUnsetConstantIsZeroAndNamedInTheWarning) {
    const uint32_t token = ShortTokenFromString(u"glow");
    CGrLogCapture log;
    float value[4] = {1, 1, 1, 1};
    DxFindNamedConstant(token, 0, nullptr, nullptr, 0x1234, value);
    for (float v : value)
        EXPECT_FLOAT_NEAR(v, 0.0f);
    EXPECT_TRUE(log.Logged("File '0x1234'"));
    EXPECT_TRUE(log.Logged("(\"glow\")"));
}

// The generator key of a draw: sphere bits, point lights, texture
// transforms, haze and the vertex flags each draw flag adds.
TEST_F(Dx9ShaderTest, DrawFlagsShapeTheGeneratedShadersKey) {
    AmatTest::Material m;
    Add(1, m);
    context.cache->SetGenerator(Generate);
    uint32_t registers[DX_CONST_COUNT];
    auto keyOf = [&](uint32_t drawFlags, uint32_t flags2, uint32_t caps, uint32_t haze, uint32_t spheres = 0,
                     uint32_t lights = 0, uint32_t transforms = 0) {
        context.drawFlags2 = flags2;
        context.devCaps = caps;
        context.hazeKind = haze;
        EXPECT_TRUE(Dx9ShaderSetVertexShader(&context, 1, 0x0002cc22, 0, drawFlags, 0, 9, lights, spheres, 0,
                                             nullptr, nullptr, transforms, registers, 0));
        // Each new key makes a shader whose second token is its key.
        return device.vertexAttempts.at(context.vertexShader - 1).at(1);
    };
    const uint32_t base = keyOf(0, 0, 0, 0);
    const uint32_t RG16 = GR_DEVCAP_VERTEX_TEXTURE_RG16F, RG32 = GR_DEVCAP_VERTEX_TEXTURE_RG32F;
    struct Case {
        uint32_t drawFlags, flags2, caps, v;
    };
    const Case cases[] = {
        {0x200000, 0, 0, 0x2},
        // Without the second draw-flag word these flags add nothing.
        {0x4, 0, 0, 0},
        {0x2, 0, 0, 0},
        {0x80000000u, 0, 0, 0},
        {0x10000000, 0, RG16 | RG32, 0},
        {0x4, 1, 0, 0x100},
        {0x6, 1, 0, 0x100},
        {0x2, 1, 0, 0x80},
        {0x80000002u, 1, 0, 0x80},
        {0x80000000u, 1, 0, 0x4000},
        {0x10000000, 1, 0, 0},
        {0x10000000, 1, RG16, 0x400},
        {0x10000000, 1, RG32, 0x400},
        {0x10000004, 1, RG32, 0x500},
        {0x20, 0, 0, 0x800},
        {0x30, 0, 0, 0x800},
        {0x10, 0, 0, 0x1000},
        {0x4000000, 0, 0, 0x1},
        {0x40000000, 0, 0, 0x200},
        {0x20000000, 0, 0, 0x2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyOf(c.drawFlags, c.flags2, c.caps, 0), base | c.v << 14)
            << std::hex << c.drawFlags << " flags2 " << c.flags2 << " caps " << c.caps;
    // Haze kind unless the draw turns haze off; the low fields.
    EXPECT_EQ(keyOf(0, 0, 0, 3), base | 3u << 12);
    EXPECT_EQ(keyOf(0x10000, 0, 0, 3), base);
    EXPECT_EQ(keyOf(0, 0, 0, 0, 0xF, 5, 2), base | 7u | 5u << 3 | 2u << 8);
}

}  // namespace

namespace {

// The modes bind the built-in shaders and send only what changed; the
// fixed-function mode's blocks are dropped by the next mode.
TEST_F(Dx9ShaderTest, FixedModesBindTheBuiltInsAndSendOnlyChanges) {
    EXPECT_NE(context.builtin[DX_BUILTIN_BLACK_PS], 0u);
    EXPECT_NE(context.builtin[DX_BUILTIN_TRANSFORM_COLOR_VS], 0u);
    // Without a depth texture the depth-copy pair is not made.
    EXPECT_EQ(context.builtin[DX_BUILTIN_DEPTH_PS], 0u);

    Dx9ShaderSetDepthOnlyMode(&context);
    EXPECT_TRUE(Sent("ps " + std::to_string(context.builtin[DX_BUILTIN_BLACK_PS])));
    EXPECT_TRUE(Sent("vs " + std::to_string(context.builtin[DX_BUILTIN_TRANSFORM_VS])));
    EXPECT_TRUE(Sent("rs 168=0"));
    EXPECT_TRUE(Sent("rs 14=0"));
    device.calls.clear();
    Dx9ShaderSetDepthOnlyMode(&context);
    EXPECT_TRUE(device.calls.empty());

    Dx9ShaderSetFixedFunctionMode(&context);
    for (const char* call : {"ps 0", "vs 0", "rs 19=5", "rs 20=6", "rs 27=1", "ss0 5=1", "ss0 6=1", "ts0 1=4",
                             "ts0 2=2", "ts0 4=4"})
        EXPECT_TRUE(Sent(call)) << call;
    device.calls.clear();
    Dx9ShaderSetColorMode(&context);
    // The blend states go back to their defaults; lighting is always sent.
    EXPECT_TRUE(Sent("rs 27=0"));
    EXPECT_TRUE(Sent("rs 137=0"));
    EXPECT_TRUE(Sent("rs 168=15"));
    EXPECT_TRUE(Sent("ps " + std::to_string(context.builtin[DX_BUILTIN_COLOR_PS])));
}

// Start-up sends each state that has a default, the fixed samplers (address
// U and V, magnification and minification, mip filter) and both constant
// copies from register 0.
TEST(Dx9ShaderStartUp, SendsTheDefaultsAndTheFixedSamplers) {
    CFakeDevice device;
    DxShaderContext context;
    context.device = &device;
    Dx9ShaderInit(&context);
    const std::vector<std::string> sent = {
        "rs 8=3", "rs 15=0", "rs 19=2", "rs 20=1", "rs 24=0", "rs 25=8", "rs 27=0", "rs 34=0", "rs 55=1",
        "rs 56=8",
        // Samplers and texture stages 0 to 7 alike; stage 0 has colour and alpha ops of its own.
        "ss0 1=1", "ss0 2=1", "ss0 5=1", "ss0 6=1", "ss0 7=0", "ss0 8=0", "ss0 10=1", "ss7 10=1", "ts0 1=4",
        "ts0 4=2", "ts3 1=1", "ts3 4=1", "ts7 2=2", "ts0 3=1", "ts7 3=1", "ts7 5=2", "ts7 6=1", "ts5 7=0",
        "ts5 8=0", "ts5 9=0", "ts5 10=0", "ts0 11=0", "ts6 11=6", "ts2 24=0", "vc0 0.000000"};
    for (const std::string& call : sent)
        EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), call), device.calls.end()) << call;
    // Fixed samplers 10 to 15, then vertex samplers 2 and 3: {sampler, address, filter, mip filter}.
    const uint32_t fixed[8][4] = {{10, 3, 1, 1}, {11, 1, 2, 1}, {12, 1, 2, 2}, {13, 1, 2, 2},
                                  {14, 3, 2, 2}, {15, 1, 2, 1}, {259, 1, 1, 1}, {260, 1, 1, 1}};
    for (const auto& [sampler, address, filter, mip] : fixed) {
        const std::string ss = "ss" + std::to_string(sampler) + " ";
        std::vector<std::string> got;
        for (const std::string& call : device.calls)
            if (call.rfind(ss, 0) == 0)
                got.push_back(call);
        const std::string a = std::to_string(address), f = std::to_string(filter), m = std::to_string(mip);
        EXPECT_EQ(got, (std::vector<std::string>{ss + "1=" + a, ss + "2=" + a, ss + "5=" + f, ss + "6=" + f,
                                                 ss + "7=" + m}))
            << sampler;
    }
    // States without a default, and samplers past the stages that are not fixed, are left alone.
    for (const char* call : {"rs 7=0", "rs 22=1", "ss8 1=1", "ss9 5=1", "ts0 12=0", "ts0 0=0", "ss258 1=1"})
        EXPECT_EQ(std::find(device.calls.begin(), device.calls.end(), call), device.calls.end()) << call;
    // After start-up no state is under a block: the first block sends all of
    // its states, even those equal to their defaults.
    device.calls.clear();
    const uint32_t block[] = {1u << 8, 0, 3};
    ASSERT_TRUE(Dx9SetRenderStates(&context, 3, block));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"rs 8=3"}));
    device.calls.clear();
    const uint32_t stage[] = {1u << 1, 4};
    ASSERT_TRUE(Dx9SetTextureStageStates(&context, 0, 2, stage));
    EXPECT_EQ(device.calls, (std::vector<std::string>{"ts0 1=4"}));
    Dx9ShaderShutdown(&context);
}

TEST(Dx9ShaderBuiltins, ADepthTextureAddsTheDepthCopyPair) {
    CFakeDevice device;
    DxShaderContext context;
    context.device = &device;
    context.depthTextureFormat = rd9::FORMAT_INTZ;
    Dx9ShaderInit(&context);
    EXPECT_EQ(device.created, 6u);
    EXPECT_EQ(device.vertexAttempts.size(), 3u);
    Dx9ShaderSetDepthCopyMode(&context);
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(),
                        "vs " + std::to_string(context.builtin[DX_BUILTIN_FULLSCREEN_VS])),
              device.calls.end());
    Dx9ShaderShutdown(&context);
    EXPECT_EQ(device.released, 6u);
}

}  // namespace
