#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Game/Ui/Services/MaterialCache/McTexture.h"
#include "Game/Ui/Services/MaterialCache/McWipe.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/LogLines.h"
#include "Kits/Gfx/Rd9Shader.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vl_shaders {
extern const uint32_t UiTex2[], UiTex2Count, UiTex3[], UiTex3Count, UiTex4[], UiTex4Count, UiState[], UiStateCount,
    UiWipe[], UiWipeCount;
}

namespace {

constexpr float EPS = 1e-5f;

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Starts the UI material cache for one test and stops it again, so that the
// singleton is idle between tests.
class McMaterialF : public testing::Test {
protected:
    McMaterialF() {
        m_dir.reset(new TestSupport::CTempDir());
        for (const char* name : {"Frame.png", "Mask.png", "Glow.png"}) {
            const std::string path = m_dir->Path() + "/" + name;
            TestSupport::WriteFileText(path, "not read in these tests");
            m_files.push_back(Wide(path));
        }
        m_cache->Init();
    }
    ~McMaterialF() override {
        m_cache->Shutdown();
    }
    const wchar* File(size_t i) const { return m_files[i].c_str(); }

    std::unique_ptr<TestSupport::CTempDir> m_dir;
    std::vector<std::u16string> m_files;
    Ui::CMaterialCache* m_cache = static_cast<Ui::CMaterialCache*>(UiGetMaterialCache());
};

void ExpectVec(const float* got, float x, float y, float z, float w) {
    EXPECT_NEAR(x, got[0], EPS);
    EXPECT_NEAR(y, got[1], EPS);
    EXPECT_NEAR(z, got[2], EPS);
    EXPECT_NEAR(w, got[3], EPS);
}

TEST_F(McMaterialF, NamesInOtherCaseShareAMaterialAndEachRequestAddsAReference) {
    std::u16string upper = m_files[0];
    for (char16_t& c : upper)
        c = (c >= u'a' && c <= u'z') ? c - 32 : c;
    CIGrMaterial* a = m_cache->GetMaterial(File(0), UI_SHADER_TEXTURED);
    ASSERT_NE(nullptr, a);
    const uint32_t refs = a->GetRefCount();
    CIGrMaterial* b = m_cache->GetMaterial(upper.c_str(), UI_SHADER_TEXTURED);
    EXPECT_EQ(a, b);
    EXPECT_EQ(refs + 1, a->GetRefCount());
    // Another shader is another material; so are the same names in another
    // order.
    CIGrMaterial* state = m_cache->GetMaterial(File(0), UI_SHADER_STATE);
    EXPECT_NE(a, state);
    CIGrMaterial* ab = m_cache->GetMaterial(File(0), File(1), UI_SHADER_WIPE);
    CIGrMaterial* ba = m_cache->GetMaterial(File(1), File(0), UI_SHADER_WIPE);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(4u, m_cache->GetFileMaterialCount());
    // One texture per distinct file and mip flag: the three-texture shader
    // 33 keeps mips, so its textures are entries of their own.
    CIGrMaterial* mips = m_cache->GetMaterial(File(0), File(1), File(2), 33);
    EXPECT_EQ(5u, UiGetTextureCache()->GetFileTextureCount());
    for (CIGrMaterial* m : {a, b, state, ab, ba, mips})
        m->Release();
    // The cache keeps its own reference until Shutdown.
    EXPECT_EQ(refs - 1, a->GetRefCount());
}

TEST_F(McMaterialF, AMissingFileIsLoggedOnceAndDrawnMagenta) {
    TestSupport::CLogLines log;
    const std::u16string missing = Wide(m_dir->Path() + "/NotThere.png");
    CIGrMaterial* first = m_cache->GetMaterial(missing.c_str(), UI_SHADER_TEXTURED);
    CIGrMaterial* second = m_cache->GetMaterial(missing.c_str(), UI_SHADER_STATE);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    CIGrTexture* a = m_cache->GetTexture(missing.c_str());
    CIGrTexture* b = UiGetTextureCache()->GetFileTexture(missing.c_str(), 0);
    EXPECT_EQ(a, b);
    uint32_t lines = 0;
    for (const auto& line : log.Entries())
        lines += line.severity == LOG_ERROR && line.text.find(u"Failed to find local UI artwork: ") == 0;
    EXPECT_EQ(1u, lines);
    for (CIGrMaterial* m : {first, second})
        m->Release();
    a->Release();
    b->Release();
}

TEST_F(McMaterialF, SolidMaterialsAreKeyedByColourAndShader) {
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t red[4] = {0x00, 0x00, 0xFF, 0xFF};
    CIGrMaterial* a = m_cache->GetSolidMaterial(white, UI_SHADER_SOLID);
    CIGrMaterial* b = m_cache->GetSolidMaterial(white, UI_SHADER_SOLID);
    CIGrMaterial* c = m_cache->GetSolidMaterial(white, UI_SHADER_STATE);
    CIGrMaterial* d = m_cache->GetSolidMaterial(red, UI_SHADER_SOLID);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_EQ(3u, m_cache->GetSolidMaterialCount());
    // One solid texture per colour, whatever the shader.
    EXPECT_EQ(2u, UiGetTextureCache()->GetSolidTextureCount());
    for (CIGrMaterial* m : {a, b, c, d})
        m->Release();
}

TEST_F(McMaterialF, ShutdownEmptiesBothCachesAndInitStartsAfresh) {
    CIGrMaterial* held = m_cache->GetMaterial(File(0), UI_SHADER_TEXTURED);
    m_cache->Shutdown();
    EXPECT_EQ(0u, m_cache->GetFileMaterialCount());
    EXPECT_EQ(0u, UiGetTextureCache()->GetFileTextureCount());
    // A widget may hold its material beyond Shutdown.
    EXPECT_EQ(1u, held->GetRefCount());
    m_cache->Init();
    CIGrMaterial* again = m_cache->GetMaterial(File(0), UI_SHADER_TEXTURED);
    EXPECT_EQ(1u, m_cache->GetFileMaterialCount());
    held->Release();
    again->Release();
}

TEST(McMaterialShaders, EveryRowIsAMaterialFileWithItsTextureCount) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    const uint32_t expected[MATERIAL_SHADERS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 4, 4, 2, 2, 1, 2,
                                                 2, 2, 1, 3, 2, 2, 2, 3, 3, 2, 3, 3, 3, 3, 3, 1, 2, 1, 1, 2};
    for (uint32_t shader = 0; shader < MATERIAL_SHADERS; ++shader) {
        const void* data = nullptr;
        uint32_t bytes = 0, textures = 0;
        cache->GetShaderData(shader, &data, &bytes, &textures);
        EXPECT_EQ(expected[shader], textures) << shader;
        EXPECT_EQ(shader == 33 || shader == 34, UiShaderKeepsMips(shader)) << shader;
        NPackFile::CPackFile* pack = AmatLoadFromMemory(bytes, data);
        ASSERT_NE(nullptr, pack) << shader;
        const AmatGr* grmt = AmatGetGrmt(pack);
        ASSERT_NE(nullptr, grmt) << shader;
        EXPECT_EQ(expected[shader], grmt->texCount) << shader;
        AmatUnlock(pack, AMAT_CHUNK_GRMT);
        pack->Release();
    }
}

// The screen-edge bands (shader 10) are wiped in by their value: their row
// is the wipe shader's material file, not the plain two-texture one.
TEST(McMaterialShaders, TheBandsShaderIsTheWipe) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    const auto file = [cache](uint32_t shader) {
        const void* data = nullptr;
        uint32_t bytes = 0, textures = 0;
        cache->GetShaderData(shader, &data, &bytes, &textures);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(p, p + bytes);
    };
    const std::vector<uint8_t> bands = file(UI_SHADER_WIPE_BANDS);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(file(UI_SHADER_WIPE), bands);
    EXPECT_NE(file(16), bands);  // two textures, no wipe
}

TEST(McMaterialShaders, OurUiProgramsTranslateToGlsl) {
    const struct {
        const uint32_t* tokens;
        uint32_t count;
        uint32_t textureSets;
    } programs[] = {{vl_shaders::UiTex2, vl_shaders::UiTex2Count, 2},
                    {vl_shaders::UiTex3, vl_shaders::UiTex3Count, 3},
                    {vl_shaders::UiTex4, vl_shaders::UiTex4Count, 4},
                    {vl_shaders::UiState, vl_shaders::UiStateCount, 1},
                    {vl_shaders::UiWipe, vl_shaders::UiWipeCount, 2}};
    for (const auto& p : programs) {
        rd9::ShaderProgram program;
        rd9::ShaderGlsl glsl;
        std::string error;
        ASSERT_TRUE(rd9::ShaderParse(p.tokens, p.count, &program, &error)) << error;
        ASSERT_TRUE(rd9::ShaderTranslate(program, &glsl, &error)) << error;
        // The texture sets, then the content colour in the next coordinate.
        EXPECT_EQ((1u << (p.textureSets + 1)) - 1, glsl.varyings) << p.textureSets;
    }
}

// Each UI material's generated vertex shader hands the pixel program what
// it reads: texture set i in texture coordinate i (from the set's own
// transform of the quad's coordinates) and the content colour, the model's
// colour, in the coordinate after them; UI quads carry no vertex colour.
TEST(McMaterialShaders, TheVertexShaderGivesEachSetAndTheContentColourAnOutputOfItsOwn) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    constexpr uint32_t OBJECT_COLOUR = 39;
    constexpr uint32_t QUAD_FORMAT = D3DFVF_XYZ | 4u << D3DFVF_TEXCOUNT_SHIFT;
    for (uint32_t shader : {1u, UI_SHADER_WIPE, 16u, 23u, 14u}) {
        SCOPED_TRACE(shader);
        const void* data = nullptr;
        uint32_t bytes = 0, textures = 0;
        cache->GetShaderData(shader, &data, &bytes, &textures);
        NPackFile::CPackFile* pack = AmatLoadFromMemory(bytes, data);
        ASSERT_NE(nullptr, pack);
        const auto* dx =
            static_cast<const DxShaderFileData*>(pack->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
        ASSERT_NE(nullptr, dx);
        const DxEffect& effect = *AmatRef(dx->techniques.data[0].passes.data[0].effects, 0);
        // The key as the draw builds it: all sets transformed, the effect's
        // vertex flags from bit 14.
        const uint32_t key = textures << 8 | effect.vsGenFlags << 14;
        std::vector<uint32_t> tokens;
        DxConstantMap map;
        ASSERT_TRUE(Dx9GenerateVertexShader(key, QUAD_FORMAT, effect.texGen.count, effect.texGen.data, 0, 0, 0x300,
                                            &tokens, &map));
        pack->UnlockChunk(AMAT_CHUNK_DX9S);
        pack->Release();
        rd9::ShaderProgram program;
        std::string error;
        ASSERT_TRUE(rd9::ShaderParse(tokens.data(), static_cast<uint32_t>(tokens.size()), &program, &error)) << error;
        std::map<uint32_t, uint32_t> coordinateOf;
        std::set<uint32_t> written;
        for (const rd9::ShaderInstruction& in : program.instructions) {
            if (in.opcode == rd9::SIO_DCL && in.dst.type == rd9::SREG_OUTPUT && in.usage == rd9::SUSAGE_TEXCOORD)
                coordinateOf[in.dst.index] = in.usageIndex;
            else if (in.hasDst && in.dst.type == rd9::SREG_OUTPUT && coordinateOf.count(in.dst.index))
                written.insert(coordinateOf[in.dst.index]);
        }
        std::set<uint32_t> expected;
        for (uint32_t i = 0; i <= textures; ++i)
            expected.insert(i);
        EXPECT_EQ(expected, written);
        bool colour = false;
        for (const auto& entry : map)
            colour = colour || entry.first == OBJECT_COLOUR;
        EXPECT_TRUE(colour) << "the content colour is the model's colour";
    }
}

TEST(McMaterialParams, VectorsOfTheParameterRoutines) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    float v[4];
    ExpectVec(cache->GetClampedPairParams(v, 1.5f, -0.25f), 1, 0, 0, 0);
    ExpectVec(cache->GetWipeParams(v, 0.25f, 2.0f), 0.25f, 1, 0, 0);
    ExpectVec(cache->GetStateParams(v, 0, 0, 0, 0), 0.6f, 0, 0, 0);
    ExpectVec(cache->GetStateParams(v, 1, 0, 0, 0), 1.15f, 0.15f, 0, 0);
    ExpectVec(cache->GetStateParams(v, 0, 0, 0, 1), 1.0f, 0, 0, 0);
    ExpectVec(cache->GetStateParams(v, 0, 0, 1, 0), 0.75f, 0.15f, 0.8f, 0);
    ExpectVec(cache->GetColorParams(v, 0x80FF8000u, 0.5f), 1, 128.0f / 255.0f, 0, 0.5f);
    ExpectVec(cache->GetOffsetParams(v, 5, 2, 7, 9), 3, 5, 9, 0);
    const float num[2] = {3, 1}, den[2] = {4, 8};
    ExpectVec(cache->GetRatioParams(v, num, den), 0.75f, 0.125f, 0, 0);
    ExpectVec(cache->GetScalarParamsC(v, 4.5f), 4.5f, 0, 0, 0);
    ExpectVec(cache->GetClampedPairOffsetParams(v, -1, 0.5f, 4, 1, 6), 0, 0.5f, 3, 5);
    ExpectVec(cache->GetClampedOffsetParams(v, 3, 4, 1, 6), 1, 3, 5, 0);
    ExpectVec(cache->GetClampedParams(v, -0.5f), 0, 0, 0, 0);
}

}  // namespace
