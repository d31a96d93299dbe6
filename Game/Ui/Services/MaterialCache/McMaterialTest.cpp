/*
 * Checks how the UI material cache shares, counts and releases materials, what the built-in shader
 * rows hold and draw, and what the parameter routines compute. The cache tests run in a fixture
 * that starts the singleton and stops it again; the shader and parameter tests call it without
 * Init, since what they use touches no table. For the drawing tests, PixelProgramOf takes a row's
 * pixel program out of its material file, and the program then runs on a small OpenGL target whose
 * pixels are read back. The expected values are worked out by hand from the inputs.
 */
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include "Engine/Frame/FrContent.h"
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
#include "Kits/Gfx/Rd9GlTestSupport.h"
#include "Kits/Gfx/Rd9Shader.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vl_shaders {
// Token arrays defined elsewhere. Each has its own count because an array declared without a size
// cannot be measured here.
extern const uint32_t UiTex2[], UiTex2Count, UiTex3[], UiTex3Count, UiTex4[], UiTex4Count, UiState[], UiStateCount, UiMeter[], UiMeterCount,
    UiWipe[], UiWipeCount, UiFill[], UiFillCount;
}

namespace {

// Takes up the float rounding of the parameter routines, such as the chained steps of
// GetStateParams.
constexpr float EPS = 1e-5f;

// Widens character by character, which is right for ASCII text only.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Starts the UI material cache for one test and stops it again, so that the
// singleton is idle between tests.
class McMaterialF : public testing::Test {
protected:
    // The three files only have to be there under their names; their content is plain text and no
    // picture.
    McMaterialF() {
        m_dir.reset(new TestSupport::CTempDir());
        for (const char* name : {"Frame.png", "Mask.png", "Glow.png"}) {
            const std::string path = m_dir->Path() + "/" + name;
            TestSupport::WriteFileText(path, "not read in these tests");
            m_files.push_back(Wide(path));
        }
        m_cache->Init();
    }
    // Runs before the members are destroyed, so the cache is stopped while the temporary directory
    // still exists.
    ~McMaterialF() override {
        m_cache->Shutdown();
    }
    // The pointer is into m_files, which is not changed after the constructor.
    const wchar* File(size_t i) const { return m_files[i].c_str(); }

    std::unique_ptr<TestSupport::CTempDir> m_dir;
    std::vector<std::u16string> m_files;
    // The cast is for the entry counts, which the interface lacks. It holds only while
    // UiGetMaterialCache answers a CMaterialCache, so no other kind of cache may be set for these
    // tests.
    Ui::CMaterialCache* m_cache = static_cast<Ui::CMaterialCache*>(UiGetMaterialCache());
};

// Takes the pointer a routine returns, so a routine that did not hand back its vector would fail
// as well. All four places are compared even after a mismatch.
void ExpectVec(const float* got, float x, float y, float z, float w) {
    EXPECT_NEAR(x, got[0], EPS);
    EXPECT_NEAR(y, got[1], EPS);
    EXPECT_NEAR(z, got[2], EPS);
    EXPECT_NEAR(w, got[3], EPS);
}

TEST_F(McMaterialF, NamesInOtherCaseShareAMaterialAndEachRequestAddsAReference) {
    std::u16string upper = m_files[0];
    // Raises the ASCII letters of the whole path, directories included; 'a' is 97 and 'A' is 65,
    // hence the 32.
    for (char16_t& c : upper)
        c = (c >= u'a' && c <= u'z') ? c - 32 : c;
    CIGrMaterial* a = m_cache->GetMaterial(File(0), UI_SHADER_TEXTURED);
    ASSERT_NE(nullptr, a);
    // Taken as a baseline, so that the checks below rest on differences and not on how many
    // references creation leaves.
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
    // The four are Frame with the textured shader, Frame with the state shader, and the pair in
    // its two orders; the upper-case request added none.
    EXPECT_EQ(4u, m_cache->GetFileMaterialCount());
    // One texture per distinct file and mip flag: the three-texture shader
    // 33 keeps mips, so its textures are entries of their own.
    CIGrMaterial* mips = m_cache->GetMaterial(File(0), File(1), File(2), 33);
    // Frame and Mask without mips make two, and Frame, Mask and Glow with mips make three more.
    EXPECT_EQ(5u, UiGetTextureCache()->GetFileTextureCount());
    // a and b are one material, which is released twice here, once for each request.
    for (CIGrMaterial* m : {a, b, state, ab, ba, mips})
        m->Release();
    // The cache keeps its own reference until Shutdown.
    EXPECT_EQ(refs - 1, a->GetRefCount());
}

TEST_F(McMaterialF, AMissingFileIsLoggedOnceAndDrawnMagenta) {
    // Has to exist before the first request, since the error is expected from that one alone.
    TestSupport::CLogLines log;
    const std::u16string missing = Wide(m_dir->Path() + "/NotThere.png");
    // Two shaders give two materials, but both want the same file without mips and so share one
    // texture entry. That is why a single log line is expected.
    CIGrMaterial* first = m_cache->GetMaterial(missing.c_str(), UI_SHADER_TEXTURED);
    CIGrMaterial* second = m_cache->GetMaterial(missing.c_str(), UI_SHADER_STATE);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    CIGrTexture* a = m_cache->GetTexture(missing.c_str());
    CIGrTexture* b = UiGetTextureCache()->GetFileTexture(missing.c_str(), 0);
    // GetTexture asks with mip flag 0, so it must meet the same entry as the direct request.
    EXPECT_EQ(a, b);
    uint32_t lines = 0;
    // Adds 1 for each error line that begins with the message; find gives 0 only for a match at
    // the very start.
    for (const auto& line : log.Entries())
        lines += line.severity == LOG_ERROR && line.text.find(u"Failed to find local UI artwork: ") == 0;
    EXPECT_EQ(1u, lines);
    for (CIGrMaterial* m : {first, second})
        m->Release();
    // Both calls gave a reference to the same texture, so it is released twice.
    a->Release();
    b->Release();
}

TEST_F(McMaterialF, SolidMaterialsAreKeyedByColourAndShader) {
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The bytes run blue, green, red, alpha.
    const uint8_t red[4] = {0x00, 0x00, 0xFF, 0xFF};
    CIGrMaterial* a = m_cache->GetSolidMaterial(white, UI_SHADER_SOLID);
    CIGrMaterial* b = m_cache->GetSolidMaterial(white, UI_SHADER_SOLID);
    CIGrMaterial* c = m_cache->GetSolidMaterial(white, UI_SHADER_STATE);
    CIGrMaterial* d = m_cache->GetSolidMaterial(red, UI_SHADER_SOLID);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    // White with the solid shader, white with the state shader, and red with the solid shader; b
    // is the same entry as a.
    EXPECT_EQ(3u, m_cache->GetSolidMaterialCount());
    // One solid texture per colour, whatever the shader.
    EXPECT_EQ(2u, UiGetTextureCache()->GetSolidTextureCount());
    // a and b are the same material, and each of the four requests is paid back once.
    for (CIGrMaterial* m : {a, b, c, d})
        m->Release();
}

TEST_F(McMaterialF, ShutdownEmptiesBothCachesAndInitStartsAfresh) {
    CIGrMaterial* held = m_cache->GetMaterial(File(0), UI_SHADER_TEXTURED);
    // The fixture's destructor calls Shutdown again, and Shutdown expects a running cache, so the
    // Init further down is needed for more than the last checks.
    m_cache->Shutdown();
    EXPECT_EQ(0u, m_cache->GetFileMaterialCount());
    EXPECT_EQ(0u, UiGetTextureCache()->GetFileTextureCount());
    // A widget may hold its material beyond Shutdown.
    EXPECT_EQ(1u, held->GetRefCount());
    m_cache->Init();
    // held is still alive but no longer in any table, so this request builds a new entry.
    CIGrMaterial* again = m_cache->GetMaterial(File(0), UI_SHADER_TEXTURED);
    EXPECT_EQ(1u, m_cache->GetFileMaterialCount());
    held->Release();
    again->Release();
}

TEST(McMaterialShaders, EveryRowIsAMaterialFileWithItsTextureCount) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    // Indexed by shader row: rows 14 and 15 sample four textures, rows 33 and 34 three.
    const uint32_t expected[MATERIAL_SHADERS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 4, 4, 2, 2, 1, 2,
                                                 2, 2, 1, 3, 2, 2, 2, 3, 3, 2, 3, 3, 3, 3, 3, 1, 2, 1, 1, 2};
    for (uint32_t shader = 0; shader < MATERIAL_SHADERS; ++shader) {
        const void* data = nullptr;
        uint32_t bytes = 0, textures = 0;
        cache->GetShaderData(shader, &data, &bytes, &textures);
        EXPECT_EQ(expected[shader], textures) << shader;
        // Rows 33 and 34 alone keep their mip maps.
        EXPECT_EQ(shader == 33 || shader == 34, UiShaderKeepsMips(shader)) << shader;
        NPackFile::CPackFile* pack = AmatLoadFromMemory(bytes, data);
        ASSERT_NE(nullptr, pack) << shader;
        const AmatGr* grmt = AmatGetGrmt(pack);
        ASSERT_NE(nullptr, grmt) << shader;
        // The count stands in two places, the cache's own table and the material file.
        // GetMaterialFromFiles checks the names against the table only, so this test is what holds
        // the two together.
        EXPECT_EQ(expected[shader], grmt->texCount) << shader;
        // Comes after the last read of grmt, which points into the pack.
        AmatUnlock(pack, AMAT_CHUNK_GRMT);
        pack->Release();
    }
}

// A program that reads the content's param vector asks for it; a plain
// textured one does not, so that an image quad, which sets none, draws
// without a warning at every frame.
TEST(McMaterialShaders, OnlyTheProgramsThatReadTheParamAskForIt) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    // Row 16 samples two textures and row 23 three, so the programs that do not ask are covered
    // for one, two and three textures.
    const struct {
        uint32_t shader;
        bool asks;
    } rows[] = {{UI_SHADER_TEXTURED, false}, {16, false},          {23, false},
                {UI_SHADER_STATE, true},     {UI_SHADER_WIPE, true}, {UI_SHADER_METER, true},
                {UI_SHADER_METER_EDGE, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shader);
        const void* data = nullptr;
        uint32_t bytes = 0, textures = 0;
        cache->GetShaderData(row.shader, &data, &bytes, &textures);
        NPackFile::CPackFile* pack = AmatLoadFromMemory(bytes, data);
        ASSERT_NE(nullptr, pack);
        const auto* dx9s = static_cast<const DxShaderFileData*>(pack->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
        ASSERT_NE(nullptr, dx9s);
        // The checks below look at the first shader only, so there must be exactly one.
        ASSERT_EQ(1u, dx9s->shaders.count);
        const PackArray<uint32_t>& names = dx9s->shaders.data[0].constTokens;
        // True only for a single token that is the content parameter.
        EXPECT_EQ(row.asks, names.count == 1 && names.data[0] == FRAME_CONTENT_PARAM_CONSTANT);
        // Catches a program that asks for some other constant: in a row that should ask for
        // nothing, the line above would be satisfied by that too.
        EXPECT_EQ(row.asks ? 1u : 0u, names.count);
        pack->UnlockChunk(AMAT_CHUNK_DX9S);
        pack->Release();
    }
}

// The screen-edge bands (shader 10) are wiped in by their value: their row
// is the wipe shader's material file, not the plain two-texture one.
TEST(McMaterialShaders, TheBandsShaderIsTheWipe) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    // Copies the bytes out, so that the files are compared by content and not by address.
    const auto file = [cache](uint32_t shader) {
        const void* data = nullptr;
        uint32_t bytes = 0, textures = 0;
        cache->GetShaderData(shader, &data, &bytes, &textures);
        const uint8_t* p = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(p, p + bytes);
    };
    const std::vector<uint8_t> bands = file(UI_SHADER_WIPE_BANDS);
    // Without this, two empty files would pass as equal.
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(file(UI_SHADER_WIPE), bands);
    // Shows that the comparison can tell two rows with the same texture count apart.
    EXPECT_NE(file(16), bands);  // two textures, no wipe
}

TEST(McMaterialShaders, OurUiProgramsTranslateToGlsl) {
    const struct {
        const uint32_t* tokens;
        uint32_t count;
        // The number of coordinates before the content colour. varyings has one bit for each
        // coordinate, so 2 sets give (1 << 3) - 1 = 7: bits 0 and 1 for the sets and bit 2 for the
        // colour.
        uint32_t textureSets;
    } programs[] = {{vl_shaders::UiTex2, vl_shaders::UiTex2Count, 2},
                    {vl_shaders::UiTex3, vl_shaders::UiTex3Count, 3},
                    {vl_shaders::UiTex4, vl_shaders::UiTex4Count, 4},
                    {vl_shaders::UiState, vl_shaders::UiStateCount, 1},
                    {vl_shaders::UiWipe, vl_shaders::UiWipeCount, 2},
                    {vl_shaders::UiFill, vl_shaders::UiFillCount, 2},
                    {vl_shaders::UiMeter, vl_shaders::UiMeterCount, 3}};
    for (const auto& p : programs) {
        rd9::ShaderProgram program;
        rd9::ShaderGlsl glsl;
        std::string error;
        // Translation needs the parsed program, and both steps report through the same error
        // string. An ASSERT ends the test at the first program that fails.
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
    // The constant looked for in the map that the generator fills.
    constexpr uint32_t OBJECT_COLOUR = 39;
    // The shift binds tighter than the bar: a position and four sets of texture coordinates, with
    // no flag for a vertex colour.
    constexpr uint32_t QUAD_FORMAT = D3DFVF_XYZ | 4u << D3DFVF_TEXCOUNT_SHIFT;
    // These rows sample 1, 2, 2, 3 and 4 textures, so the expected outputs run from coordinates 0
    // and 1 up to coordinates 0 to 4.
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
        // The first effect of the first pass of the first technique. The reference is into the
        // locked chunk, so it ends with UnlockChunk below.
        const DxEffect& effect = *AmatRef(dx->techniques.data[0].passes.data[0].effects, 0);
        // The key as the draw builds it: all sets transformed, the effect's
        // vertex flags from bit 14.
        const uint32_t key = textures << 8 | effect.vsGenFlags << 14;
        std::vector<uint32_t> tokens;
        DxConstantMap map;
        ASSERT_TRUE(Dx9GenerateVertexShader(key, QUAD_FORMAT, effect.texGen.count, effect.texGen.data, 0, 0, 0x300,
                                            &tokens, &map));
        // Only now, because the generator still reads texGen out of the chunk.
        pack->UnlockChunk(AMAT_CHUNK_DX9S);
        pack->Release();
        rd9::ShaderProgram program;
        std::string error;
        ASSERT_TRUE(rd9::ShaderParse(tokens.data(), static_cast<uint32_t>(tokens.size()), &program, &error)) << error;
        // In a vs_3_0 program the number of an output register says nothing of its use; the
        // declaration does. This maps register to texture coordinate.
        std::map<uint32_t, uint32_t> coordinateOf;
        std::set<uint32_t> written;
        // Declarations stand before the instructions that write, so one pass is enough. Writes to
        // outputs that were not declared as a texture coordinate, such as the position, are left
        // out.
        for (const rd9::ShaderInstruction& in : program.instructions) {
            if (in.opcode == rd9::SIO_DCL && in.dst.type == rd9::SREG_OUTPUT && in.usage == rd9::SUSAGE_TEXCOORD)
                coordinateOf[in.dst.index] = in.usageIndex;
            else if (in.hasDst && in.dst.type == rd9::SREG_OUTPUT && coordinateOf.count(in.dst.index))
                written.insert(coordinateOf[in.dst.index]);
        }
        std::set<uint32_t> expected;
        // Runs up to and including textures, the last one being the colour's coordinate: 2
        // textures expect 0, 1 and 2.
        for (uint32_t i = 0; i <= textures; ++i)
            expected.insert(i);
        // Comparing whole sets catches an output that is missing as well as one too many.
        EXPECT_EQ(expected, written);
        // That the coordinate is written does not show with what, so the map is also searched for
        // the colour constant.
        bool colour = false;
        for (const auto& entry : map)
            colour = colour || entry.first == OBJECT_COLOUR;
        EXPECT_TRUE(colour) << "the content colour is the model's colour";
    }
}

// The pixel program of a shader row, as its material file holds it.
std::vector<uint32_t> PixelProgramOf(uint32_t shader) {
    // An empty result means that the file could not be loaded or its chunk not locked. Callers
    // test for that before they make a shader of it.
    const void* data = nullptr;
    uint32_t bytes = 0, textures = 0;
    UiGetMaterialCache()->GetShaderData(shader, &data, &bytes, &textures);
    NPackFile::CPackFile* pack = AmatLoadFromMemory(bytes, data);
    if (!pack)
        return {};
    std::vector<uint32_t> tokens;
    if (const auto* dx =
            static_cast<const DxShaderFileData*>(pack->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr))) {
        const PackArray<uint32_t>& code = dx->shaders.data[0].shader;
        // Copied before the unlock, since code points into the pack, which is released below.
        tokens.assign(code.data, code.data + code.count);
        pack->UnlockChunk(AMAT_CHUNK_DX9S);
    }
    pack->Release();
    return tokens;
}

// A W x H OpenGL target on which one quad runs a UI pixel program: set 0
// and set 1 span the quad from left to right, the content colour follows
// them in the next coordinate (texcoord 1 for a one-texture program).
class CUiPixelRig {
public:
    // The width is also the size of the ramp texture in the fill test, so that one texel falls on
    // one column.
    static constexpr uint32_t W = 128, H = 4;

    // Must succeed before anything else is called. If it fails halfway, the destructor releases
    // what was made until then, as it tests each pointer.
    bool Open() {
        if (!m_gl.Open(W, H))
            return false;
        rd9::IDevice* device = m_gl.device;
        std::vector<uint32_t> vsTokens;
        std::string error;
        // Passes the position and three coordinates through unchanged, so the vertices are given
        // directly in clip space.
        if (!rd9::ShaderAssemble("vs_3_0\ndcl_position v0\ndcl_texcoord v1\ndcl_texcoord1 v2\ndcl_texcoord2 v3\n"
                                 "dcl_position o0\ndcl_texcoord o1\ndcl_texcoord1 o2\ndcl_texcoord2 o3\n"
                                 "mov o0, v0\nmov o1, v1\nmov o2, v2\nmov o3, v3\n",
                                 &vsTokens, &error) ||
            device->CreateVertexShader(vsTokens.data(), static_cast<uint32_t>(vsTokens.size()), &m_vs) !=
                rd9::RESULT_OK)
            return false;
        // The offsets have to match Vertex in Draw: position at 0, set 0 at 16, set 1 at 24 and
        // colour at 40, 56 bytes in all. Set 1 has four floats, though a texture needs two,
        // because it carries the content colour for a one-texture program.
        const rd9::VertexElement elements[] = {
            {0, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_POSITION, 0},
            {0, 16, rd9::DECLTYPE_FLOAT2, 0, rd9::DECLUSAGE_TEXCOORD, 0},
            {0, 24, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_TEXCOORD, 1},
            {0, 40, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_TEXCOORD, 2},
            rd9::DECL_END,
        };
        if (device->CreateVertexDeclaration(elements, &m_decl) != rd9::RESULT_OK)
            return false;
        device->SetVertexDeclaration(m_decl);
        device->SetVertexShader(m_vs);
        device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE);
        device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0);
        // Blends by the alpha the program puts out, so that over black a partly transparent pixel
        // comes out darker.
        device->SetRenderState(rd9::RENDER_STATE_ALPHABLENDENABLE, 1);
        device->SetRenderState(rd9::RENDER_STATE_SRCBLEND, rd9::BLEND_SRCALPHA);
        device->SetRenderState(rd9::RENDER_STATE_DESTBLEND, rd9::BLEND_INVSRCALPHA);
        // Point sampling reads texels without mixing neighbours, so the expected colours can be
        // given as numbers. The textures have one level, hence no mip filter.
        for (uint32_t s = 0; s < 2; ++s) {
            device->SetSamplerState(s, rd9::SAMPLER_MINFILTER, rd9::TEXF_POINT);
            device->SetSamplerState(s, rd9::SAMPLER_MAGFILTER, rd9::TEXF_POINT);
            device->SetSamplerState(s, rd9::SAMPLER_MIPFILTER, rd9::TEXF_NONE);
        }
        return true;
    }

    ~CUiPixelRig() {
        // Without a device, nothing was made that would have to be released.
        if (!m_gl.device)
            return;
        rd9::IDevice* device = m_gl.device;
        // The shaders, textures and declaration are unbound before their references are given up.
        // m_gl is a member and so outlives this body, which keeps the device valid throughout.
        device->SetPixelShader(nullptr);
        for (uint32_t s = 0; s < 2; ++s)
            device->SetTexture(s, nullptr);
        device->SetVertexShader(nullptr);
        device->SetVertexDeclaration(nullptr);
        for (rd9::IPixelShader* ps : m_programs)
            ps->Release();
        for (rd9::ITexture* t : m_textures)
            t->Release();
        if (m_decl)
            m_decl->Release();
        if (m_vs)
            m_vs->Release();
    }

    // A one-row texture of w texels, texel(x) each.
    template <typename F>
    rd9::ITexture* Texture(uint32_t w, F texel) {
        rd9::ITexture* made = nullptr;
        if (m_gl.device->CreateTexture(rd9::TEXTURE_2D, w, 1, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED, &made) !=
                rd9::RESULT_OK ||
            !made)
            return nullptr;
        // Kept from here on, so the destructor releases it even if the lock below fails. The
        // caller gets a borrowed pointer and must not release it.
        m_textures.push_back(made);
        rd9::LockedBox box;
        if (made->LockLevel(0, 0, &box) == rd9::RESULT_OK) {
            // With a single row, no row pitch has to be taken into account.
            for (uint32_t x = 0; x < w; ++x)
                static_cast<uint32_t*>(box.bits)[x] = texel(x);
            made->UnlockLevel(0, 0);
        }
        return made;
    }

    // Runs the pixel program of the shader row on the next draws.
    bool UseShader(uint32_t shader) {
        // Each call makes a program of its own, and all of them are kept until the rig is
        // destroyed.
        const std::vector<uint32_t> tokens = PixelProgramOf(shader);
        rd9::IPixelShader* ps = nullptr;
        if (tokens.empty() ||
            m_gl.device->CreatePixelShader(tokens.data(), static_cast<uint32_t>(tokens.size()), &ps) != rd9::RESULT_OK)
            return false;
        m_programs.push_back(ps);
        m_gl.device->SetPixelShader(ps);
        return true;
    }

    // The middle row after one quad over black with these textures, this
    // parameter vector and the content colour (r, g, b, a).
    std::vector<uint32_t> Draw(rd9::ITexture* set0, rd9::ITexture* set1, const float params[4],
                               const float colour[4]) {
        rd9::IDevice* device = m_gl.device;
        device->SetTexture(0, set0);
        device->SetTexture(1, set1);
        // Sets one vector at constant register 0, where the UI programs read their parameter.
        device->SetPixelShaderConstantF(0, params, 1);
        struct Vertex {
            float x, y, z, w, u0, v0, set1[4], colour[4];
        };
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vertex quad[4];
        // Maps 0..1 to clip space with y turned over: corner (1, 0) goes to (1, 1), the top right.
        for (uint32_t i = 0; i < 4; ++i) {
            const float u = corners[i][0], v = corners[i][1];
            quad[i] = {2 * u - 1, 1 - 2 * v, 0, 1, u, v, {u, v, 0, 0}, {colour[0], colour[1], colour[2], colour[3]}};
            // A one-texture program looks for the content colour in coordinate 1, which is where
            // set 1 would be, so the colour is put there as well.
            if (!set1)
                std::copy(colour, colour + 4, quad[i].set1);
        }
        // Opaque black under the quad: what is read back is then the drawn colour times its alpha.
        device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Four corners as a fan make the two triangles of the quad.
        if (device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Vertex)) != rd9::RESULT_OK)
            return {};
        const std::vector<uint32_t> back = m_gl.ReadBack(true);
        // Guards the slice below, which would otherwise reach past a short result.
        if (back.size() != W * H)
            return {};
        // With H = 4 this is row 2, pixels 256 to 383, away from the target's upper and lower
        // edge.
        return {back.begin() + (H / 2) * W, back.begin() + (H / 2 + 1) * W};
    }

private:
    rd9test::CGlHarness m_gl;
    rd9::IVertexShader* m_vs = nullptr;
    rd9::IVertexDeclaration* m_decl = nullptr;
    std::vector<rd9::IPixelShader*> m_programs;
    std::vector<rd9::ITexture*> m_textures;
};

constexpr float WHITE_CONTENT[4] = {1, 1, 1, 1};

// The fill shaders (the party's and the floaters' health bars, flat and in
// the world; the loading bar, the downed bar and the task circle) draw their
// bar up to the fill they are given: a bar drawn through a mask whose red
// ramps from 0 at the left to 1 at the right shows over the fill's share of
// its width, nothing at 0 and all of it at 1.
TEST(McMaterialShaders, TheBarShadersShowTheBarUpToTheirFill) {
    constexpr uint32_t W = CUiPixelRig::W;
    CUiPixelRig rig;
    ASSERT_TRUE(rig.Open()) << "no OpenGL 3.3 through SDL's video driver";
    rd9::ITexture* bar = rig.Texture(4, [](uint32_t) { return 0xFFFFFFFFu; });
    // Red climbs over the width from 0 to 255; at x = 64 it is 64 * 255 / 127 = 128.
    rd9::ITexture* ramp = rig.Texture(W, [](uint32_t x) { return 0xFF000000u | ((x * 255 / (W - 1)) << 16); });
    ASSERT_TRUE(bar && ramp);
    for (uint32_t shader : {UI_SHADER_BAR_FILL, UI_SHADER_BAR_FILL_WORLD, UI_SHADER_FILL}) {
        ASSERT_TRUE(rig.UseShader(shader)) << shader;
        // The two ends are included because there the bar must be wholly gone or wholly shown.
        for (float fill : {0.0f, 0.3f, 0.7f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "shader " << shader << " fill " << fill);
            // The world bar's vector also carries its depth.
            const float params[4] = {fill, 40.0f, 50.0f, 0.0f};
            const std::vector<uint32_t> row = rig.Draw(bar, ramp, params, WHITE_CONTENT);
            // The loop below indexes W pixels, and a failed draw gives an empty row.
            ASSERT_EQ(row.size(), W);
            uint32_t lit = 0;
            // The bar is white over black, so the blue channel alone tells whether a column shows
            // it.
            for (uint32_t x = 0; x < W; ++x)
                lit += (row[x] & 0xFF) > 0x80;
            // Allows two columns either way: a fill of 0.3 is 38.4 columns of 128, so 37 to 40
            // pass.
            EXPECT_NEAR(fill, float(lit) / W, 2.0f / W);
        }
    }
}

// The dimming shader (a dead member's portrait frame, a locked skill's
// badge) draws its picture as given at 0 and greyed at half brightness at 1,
// keeping the content colour's tint; values beyond 1 dim no further.
TEST(McMaterialShaders, TheDimmingShaderGreysThePictureByItsValue) {
    CUiPixelRig rig;
    ASSERT_TRUE(rig.Open()) << "no OpenGL 3.3 through SDL's video driver";
    // Opaque with red 255, green 64 and blue 0: three different channels, so that greying shows in
    // each.
    rd9::ITexture* picture = rig.Texture(4, [](uint32_t) { return 0xFFFF4000u; });
    ASSERT_TRUE(picture);
    ASSERT_TRUE(rig.UseShader(UI_SHADER_DIMMED));
    const auto channels = [](uint32_t p) {
        return std::array<int, 3>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    };
    // Grey of (1, 0.25, 0) is 0.3 + 0.1475 = 0.4475; half of it 0.224, 57.
    struct Case {
        float value;
        float colour[4];
        std::array<int, 3> rgb;
    };
    // At 0.5 each channel is halfway between picture and grey: red (255 + 57) / 2 = 156, green
    // about 60 and blue about 28. The last case halves the red through the content colour, 255 to
    // 128.
    const Case cases[] = {
        {0.0f, {1, 1, 1, 1}, {255, 64, 0}},
        {1.0f, {1, 1, 1, 1}, {57, 57, 57}},
        {0.5f, {1, 1, 1, 1}, {156, 60, 28}},
        {4.0f, {1, 1, 1, 1}, {57, 57, 57}},
        {0.0f, {0.5f, 1, 1, 1}, {128, 64, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " red " << c.colour[0]);
        const float params[4] = {c.value, 0, 0, 0};
        // No second texture, so Draw also puts the colour in coordinate 1, where this program
        // reads it.
        const std::vector<uint32_t> row = rig.Draw(picture, nullptr, params, c.colour);
        ASSERT_EQ(row.size(), CUiPixelRig::W);
        // One pixel is enough, as the picture has the same colour all over.
        const std::array<int, 3> got = channels(row[CUiPixelRig::W / 2]);
        // Three steps of 255 leave room for rounding in the shader and in the target.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.rgb[i], got[i], 3) << "channel " << i;
    }
}

constexpr uint32_t SHADER_FOUR_TEXTURES = 14;

// The picture shows only where both masks keep it and once the wipe has
// passed the wipe mask's value: a mask that is clear where the dialog ends
// cuts the picture there, whatever the other mask holds.
TEST(McMaterialShaders, TheFourTextureShaderCutsThePictureByBothMasksAndTheWipe) {
    // Uses a harness of its own, since four texture sets and the colour need five coordinates and
    // CUiPixelRig passes on three.
    rd9test::CGlHarness gl;
    ASSERT_TRUE(gl.Open(4, 4)) << "no OpenGL 3.3 through SDL's video driver";
    rd9::IDevice* device = gl.device;
    std::string error;
    std::vector<uint32_t> vsTokens;
    // The five coordinates go through unchanged, the fifth being the content colour.
    ASSERT_TRUE(rd9::ShaderAssemble("vs_3_0\ndcl_position v0\ndcl_texcoord v1\ndcl_texcoord1 v2\ndcl_texcoord2 v3\n"
                                    "dcl_texcoord3 v4\ndcl_texcoord4 v5\ndcl_position o0\ndcl_texcoord o1\n"
                                    "dcl_texcoord1 o2\ndcl_texcoord2 o3\ndcl_texcoord3 o4\ndcl_texcoord4 o5\n"
                                    "mov o0, v0\nmov o1, v1\nmov o2, v2\nmov o3, v3\nmov o4, v4\nmov o5, v5\n",
                                    &vsTokens, &error))
        << error;
    const std::vector<uint32_t> psTokens = PixelProgramOf(SHADER_FOUR_TEXTURES);
    ASSERT_FALSE(psTokens.empty());
    rd9::IVertexShader* vs = nullptr;
    rd9::IPixelShader* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(vsTokens.data(), static_cast<uint32_t>(vsTokens.size()), &vs), rd9::RESULT_OK);
    ASSERT_EQ(device->CreatePixelShader(psTokens.data(), static_cast<uint32_t>(psTokens.size()), &ps), rd9::RESULT_OK);
    // Matches Vertex below: a position of 16 bytes, four sets of two floats at 16, 24, 32 and 40,
    // and the colour at 48, which makes 64 bytes.
    const rd9::VertexElement elements[] = {
        {0, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_POSITION, 0},
        {0, 16, rd9::DECLTYPE_FLOAT2, 0, rd9::DECLUSAGE_TEXCOORD, 0},
        {0, 24, rd9::DECLTYPE_FLOAT2, 0, rd9::DECLUSAGE_TEXCOORD, 1},
        {0, 32, rd9::DECLTYPE_FLOAT2, 0, rd9::DECLUSAGE_TEXCOORD, 2},
        {0, 40, rd9::DECLTYPE_FLOAT2, 0, rd9::DECLUSAGE_TEXCOORD, 3},
        {0, 48, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_TEXCOORD, 4},
        rd9::DECL_END,
    };
    rd9::IVertexDeclaration* decl = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), rd9::RESULT_OK);
    device->SetVertexDeclaration(decl);
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    device->SetRenderState(rd9::RENDER_STATE_CULLMODE, rd9::CULL_NONE);
    device->SetRenderState(rd9::RENDER_STATE_ZENABLE, 0);
    device->SetRenderState(rd9::RENDER_STATE_ALPHABLENDENABLE, 1);
    // With these two factors, white drawn over black comes out as bright as its alpha.
    device->SetRenderState(rd9::RENDER_STATE_SRCBLEND, rd9::BLEND_SRCALPHA);
    device->SetRenderState(rd9::RENDER_STATE_DESTBLEND, rd9::BLEND_INVSRCALPHA);
    struct Vertex {
        // u holds the four sets one after the other, two floats each.
        float x, y, z, w, u[8], r, g, b, a;
    };
    // The coordinates are all zero: with textures of one texel, each place reads the same value.
    const Vertex quad[] = {{-1, 1, 0, 1, {}, 1, 1, 1, 1},
                           {1, 1, 0, 1, {}, 1, 1, 1, 1},
                           {1, -1, 0, 1, {}, 1, 1, 1, 1},
                           {-1, -1, 0, 1, {}, 1, 1, 1, 1}};
    // One-texel textures: a white picture, the masks' alphas and the wipe
    // mask's value (in red).
    const struct {
        uint32_t picture, mask1, mask2, wipe;
        // shown is the alpha expected on the target. The alphas multiply: 0x80 in one mask or in
        // the picture gives 128 / 255, near enough to 0.5. The last case has a wipe mask of red 1
        // and a wipe of only 0.5, which has not reached it, so nothing shows.
        float wipeIn, wipeOut, shown;
    } cases[] = {
        {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 1.0f, 0.0f, 1.0f},
        {0xFFFFFFFF, 0x00000000, 0xFF000000, 0xFF000000, 1.0f, 0.0f, 0.0f},
        {0xFFFFFFFF, 0xFF000000, 0x00000000, 0xFF000000, 1.0f, 0.0f, 0.0f},
        {0xFFFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFF000000, 1.0f, 0.0f, 0.5f},
        {0x80FFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 1.0f, 0.0f, 0.5f},
        {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0.0f, 0.0f, 0.0f},
        {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 1.0f, 1.0f, 0.0f},
        {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFF0000, 0.5f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.picture << " " << c.mask1 << " " << c.mask2 << " " << c.wipe
                                        << std::dec << " wipe " << c.wipeIn << "/" << c.wipeOut);
        rd9::ITexture* textures[4] = {};
        const uint32_t texels[4] = {c.picture, c.mask1, c.mask2, c.wipe};
        // Sampler s takes the texels in the order picture, first mask, second mask, wipe mask, as
        // a material of this row gets its files.
        for (uint32_t s = 0; s < 4; ++s) {
            ASSERT_EQ(device->CreateTexture(rd9::TEXTURE_2D, 1, 1, 1, 1, 0, rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED,
                                            &textures[s]),
                      rd9::RESULT_OK);
            rd9::LockedBox box;
            ASSERT_EQ(textures[s]->LockLevel(0, 0, &box), rd9::RESULT_OK);
            *static_cast<uint32_t*>(box.bits) = texels[s];
            textures[s]->UnlockLevel(0, 0);
            device->SetTexture(s, textures[s]);
            device->SetSamplerState(s, rd9::SAMPLER_MINFILTER, rd9::TEXF_POINT);
            device->SetSamplerState(s, rd9::SAMPLER_MAGFILTER, rd9::TEXF_POINT);
            device->SetSamplerState(s, rd9::SAMPLER_MIPFILTER, rd9::TEXF_NONE);
        }
        // The wipe in goes in x and the wipe out in y: with y at 1 the picture is gone again even
        // though x is 1.
        const float params[4] = {c.wipeIn, c.wipeOut, 0.0f, 0.0f};
        device->SetPixelShaderConstantF(0, params, 1);
        device->Clear(rd9::CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLEFAN, 2, quad, sizeof(Vertex)), rd9::RESULT_OK);
        const std::vector<uint32_t> back = gl.ReadBack(true);
        // The target is 4 by 4. Pixel 5, checked next, is column 1 of row 1, inside the quad.
        ASSERT_EQ(back.size(), 16u);
        // White over black: the red shows the alpha drawn.
        EXPECT_NEAR(c.shown, float((back[5] >> 16) & 0xFF) / 255.0f, 2.0f / 255.0f);
        // Made anew for each case, so each is unbound and released before the next one starts.
        for (uint32_t s = 0; s < 4; ++s) {
            device->SetTexture(s, nullptr);
            textures[s]->Release();
        }
    }
    // Unbound first, so that the releases below do not act on objects the device still uses.
    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    decl->Release();
    ps->Release();
    vs->Release();
}

TEST(McMaterialParams, VectorsOfTheParameterRoutines) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    // Used again by each call. Every routine writes all four places, so no result leans on the one
    // before.
    float v[4];
    // One value above the range and one below it, to reach both ends of the clamp.
    ExpectVec(cache->GetClampedPairParams(v, 1.5f, -0.25f), 1, 0, 0, 0);
    ExpectVec(cache->GetWipeParams(v, 0.25f, 2.0f), 0.25f, 1, 0, 0);
    // With no weight set, x stays at its starting value of 0.6, and the fourth weight alone lifts
    // it to 0.6 + 0.4 = 1.
    ExpectVec(cache->GetStateParams(v, 0, 0, 0, 0), 0.6f, 0, 0, 0);
    ExpectVec(cache->GetStateParams(v, 1, 0, 0, 0), 1.15f, 0.15f, 0, 0);
    ExpectVec(cache->GetStateParams(v, 0, 0, 0, 1), 1.0f, 0, 0, 0);
    // A third weight of 1 lands on its own targets: 0.75, 0.15 and 0.8.
    ExpectVec(cache->GetStateParams(v, 0, 0, 1, 0), 0.75f, 0.15f, 0.8f, 0);
    // The top byte, 0x80, must not turn up anywhere in the result.
    ExpectVec(cache->GetColorParams(v, 0x80FF8000u, 0.5f), 1, 128.0f / 255.0f, 0, 0.5f);
    ExpectVec(cache->GetOffsetParams(v, 5, 2, 7, 9), 3, 5, 9, 0);
    const float num[2] = {3, 1}, den[2] = {4, 8};
    ExpectVec(cache->GetRatioParams(v, num, den), 0.75f, 0.125f, 0, 0);
    ExpectVec(cache->GetScalarParamsC(v, 4.5f), 4.5f, 0, 0, 0);
    // -1 is clamped to 0, while the differences 4 - 1 and 6 - 1 stay above 1: only the first two
    // places are limited.
    ExpectVec(cache->GetClampedPairOffsetParams(v, -1, 0.5f, 4, 1, 6), 0, 0.5f, 3, 5);
    ExpectVec(cache->GetClampedOffsetParams(v, 3, 4, 1, 6), 1, 3, 5, 0);
    ExpectVec(cache->GetClampedParams(v, -0.5f), 0, 0, 0, 0);
}

}  // namespace
