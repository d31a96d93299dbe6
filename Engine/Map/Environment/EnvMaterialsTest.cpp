/*
 * Checks the environment's built-in materials from two sides. One test parses the shader programs
 * and translates them to GLSL; the other builds the material files for both kinds of map, makes a
 * material from each and reads back the constants of its vertex shader. VertexConstants returns
 * those constants sorted, and Has depends on that order. A log collector runs beside the second
 * test, so an error logged on the way fails it even when the returned values look right.
 */
#include "Engine/Map/Environment/EnvMaterials.h"

#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Map/Environment/ParticleField.h"
#include "Kits/Gfx/Rd9Shader.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vl_shaders {
// The arrays are declared without a length, so each comes with its own count, which the parser
// needs to know where the tokens end.
extern const uint32_t Dx9EnvSkyBox[], Dx9EnvSkyBoxCount, Dx9EnvSkyBoxClear[], Dx9EnvSkyBoxClearCount,
    Dx9EnvSkyCard[], Dx9EnvSkyCardCount, Dx9EnvSkyCardClear[], Dx9EnvSkyCardClearCount, Dx9EnvStars[],
    Dx9EnvStarsCount, Dx9EnvSkyFirst[], Dx9EnvSkyFirstCount, Dx9EnvSkySecond[], Dx9EnvSkySecondCount,
    Dx9EnvSkyFade[], Dx9EnvSkyFadeCount, Dx9EnvSkyMarked[], Dx9EnvSkyMarkedCount, Dx9EnvParticle0[],
    Dx9EnvParticle0Count, Dx9EnvParticle1[], Dx9EnvParticle1Count, Dx9EnvParticle2[], Dx9EnvParticle2Count,
    Dx9EnvParticle3[], Dx9EnvParticle3Count, Dx9EnvParticle[], Dx9EnvParticleCount, Dx9EnvParticleFade[],
    Dx9EnvParticleFadeCount;
}

using namespace NMap::IEnv;

namespace {

TEST(EnvMaterials, TheShadersTranslate) {
    using namespace vl_shaders;
    // The list is kept by hand: a program added to the declarations above is tested only once it
    // also has a pair here.
    const std::pair<const uint32_t*, uint32_t> programs[] = {
        {Dx9EnvSkyBox, Dx9EnvSkyBoxCount},       {Dx9EnvSkyBoxClear, Dx9EnvSkyBoxClearCount},
        {Dx9EnvSkyCard, Dx9EnvSkyCardCount},     {Dx9EnvSkyCardClear, Dx9EnvSkyCardClearCount},
        {Dx9EnvStars, Dx9EnvStarsCount},         {Dx9EnvSkyFirst, Dx9EnvSkyFirstCount},
        {Dx9EnvSkySecond, Dx9EnvSkySecondCount}, {Dx9EnvSkyFade, Dx9EnvSkyFadeCount},
        {Dx9EnvSkyMarked, Dx9EnvSkyMarkedCount}, {Dx9EnvParticle0, Dx9EnvParticle0Count},
        {Dx9EnvParticle1, Dx9EnvParticle1Count}, {Dx9EnvParticle2, Dx9EnvParticle2Count},
        {Dx9EnvParticle3, Dx9EnvParticle3Count}, {Dx9EnvParticle, Dx9EnvParticleCount},
        {Dx9EnvParticleFade, Dx9EnvParticleFadeCount}};
    for (const auto& [tokens, count] : programs) {
        rd9::ShaderProgram program;
        std::string error;
        // Translation needs a parsed program, so a parse error ends the test, while a failed
        // translation lets the remaining programs run.
        ASSERT_TRUE(rd9::ShaderParse(tokens, count, &program, &error)) << error;
        rd9::ShaderGlsl glsl;
        EXPECT_TRUE(rd9::ShaderTranslate(program, &glsl, &error)) << error;
    }
}

// The constant tokens of the file's vertex shader, which its one effect
// must take (not the generated one).
std::vector<uint32_t> VertexConstants(const std::vector<uint8_t>& file) {
    // Stays empty when the file does not load, has no technique or pass, or names a shader out of
    // range; callers treat empty as failure.
    std::vector<uint32_t> tokens;
    NPackFile::CPackFile* pf = AmatLoadFromMemory(static_cast<uint32_t>(file.size()), file.data());
    if (!pf)
        return tokens;
    // The tokens are copied into the vector while the chunk is locked, so nothing returned points
    // into the file.
    const auto* data = static_cast<const DxShaderFileData*>(pf->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, nullptr));
    // Both counts are tested before element 0 is read, since either array may be empty.
    if (data && data->techniques.count && data->techniques.data[0].passes.count) {
        const DxEffect* effect = AmatRef(data->techniques.data[0].passes.data[0].effects, 0);
        // The effect names its vertex shader by index into the file's shader table, so the index
        // is checked before use.
        if (effect->vertexShader < data->shaders.count) {
            const DxShaderCode& vs = data->shaders.data[effect->vertexShader];
            tokens.assign(vs.constTokens.data, vs.constTokens.data + vs.constTokens.count);
        }
    }
    // Only a lock that gave data is undone, and that must come before the file is released.
    if (data)
        AmatUnlock(pf, AMAT_CHUNK_DX9S);
    pf->Release();
    std::sort(tokens.begin(), tokens.end());
    return tokens;
}

bool Has(const std::vector<uint32_t>& tokens, uint32_t token) {
    // A binary search is right only on sorted tokens, so pass results of VertexConstants, not a
    // raw list.
    return std::binary_search(tokens.begin(), tokens.end(), token);
}

TEST(EnvMaterials, EveryFileLoadsWithItsTexturesAndItsOwnVertexShader) {
    CGrTestDevice device;
    const uint8_t white[4] = {255, 255, 255, 255};
    // Two textures cover the largest need, the cross-faded materials; the count passed with the
    // array tells how many are used.
    CIGrTexture* textures[2] = {GrBuildColorTextureDefault(white), GrBuildColorTextureDefault(white)};
    TestSupport::CLogLines log;
    for (bool clientMap : {false, true}) {
        for (uint32_t m = 0; m < ENV_MATERIALS; ++m) {
            const EEnvMaterial which = static_cast<EEnvMaterial>(m);
            const std::vector<uint8_t>& file = EnvMaterialFile(which, clientMap);
            ASSERT_FALSE(file.empty()) << m;
            CIGrMaterial* material =
                EnvMaterialCreate(file, EnvMaterialTextureCount(which), textures, 0x10C000, 3);
            ASSERT_NE(material, nullptr) << m;
            // Gives back the caller's one reference, so no material outlives its round of the
            // loop.
            material->Release();
            const std::vector<uint32_t> tokens = VertexConstants(file);
            ASSERT_FALSE(tokens.empty()) << m;
            // Only the three sky cards, and only off a client map, may lack the haze constant. The
            // range test relies on the enum keeping them together (values 3 to 5).
            EXPECT_TRUE(Has(tokens, ENV_CONST_SKY_HAZE) || (!clientMap && which >= EEnvMaterial::SKY_CARD_DAY &&
                                                             which <= EEnvMaterial::SKY_CARD_FADE))
                << m;
            // The stars have one form for both kinds of map, so they are left out of the sun
            // checks and of the check that differs by map.
            if (which != EEnvMaterial::STARS) {
                EXPECT_TRUE(Has(tokens, ENV_CONST_SKY_SUN_DIR)) << m;
                EXPECT_TRUE(Has(tokens, ENV_CONST_SKY_SUN_COLOR)) << m;
                // The haze colour only where there is haze.
                EXPECT_EQ(Has(tokens, 56), clientMap) << m;
            }
        }
        // Cross-fading day and night needs the card constant, so this one card is checked for it
        // in both variants.
        EXPECT_TRUE(Has(VertexConstants(EnvMaterialFile(EEnvMaterial::SKY_CARD_FADE, clientMap)), ENV_CONST_SKY_CARD));
    }
    for (uint32_t row = 0; row < ENV_PARTICLE_MATERIAL_ROWS; ++row) {
        for (uint32_t type = 0; type < ENV_PARTICLE_MATERIAL_TYPES; ++type) {
            const std::vector<uint8_t>& file = EnvParticleMaterialFile(row, type);
            CIGrMaterial* material = EnvMaterialCreate(file, 1, textures, PFIELD_MATERIAL_FLAGS, 0);
            ASSERT_NE(material, nullptr) << row << type;
            material->Release();
            const std::vector<uint32_t> tokens = VertexConstants(file);
            // The ids come from the particle field's own tables, so an id added there but not read
            // by the shaders fails here.
            for (uint32_t id : PFIELD_FRAME_CONSTANT_IDS)
                EXPECT_TRUE(Has(tokens, id)) << std::hex << id;
            EXPECT_TRUE(Has(tokens, PFIELD_CONST_CUTOUT_COUNT));
            for (const auto& rows : PFIELD_CUTOUT_ROWS)
                for (uint32_t id : rows)
                    EXPECT_TRUE(Has(tokens, id)) << std::hex << id;
        }
    }
    // Row 2 and type 4 are the first values past the ranges 0..1 and 0..3; they must give an empty
    // file.
    EXPECT_TRUE(EnvParticleMaterialFile(2, 0).empty());
    EXPECT_TRUE(EnvParticleMaterialFile(0, 4).empty());
    // A missing texture makes no material.
    CIGrTexture* none[2] = {textures[0], nullptr};
    // The cross-faded sky box takes two textures, so the null second one counts.
    EXPECT_EQ(EnvMaterialCreate(EnvMaterialFile(EEnvMaterial::SKY_BOX_FADE, true), 2, none, 0, 3), nullptr);
    // Covers the refused requests above too: they must not log an error. The message is evaluated
    // only on failure, so an empty log is not indexed.
    EXPECT_EQ(log.Count("", LOG_ERROR), 0u) << log.Lines()[0];
    for (CIGrTexture* t : textures)
        t->Release();
}

}  // namespace
