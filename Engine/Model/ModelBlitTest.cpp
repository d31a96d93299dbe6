#include "Engine/Model/Model.h"

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelStreakTestSupport.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

constexpr uint64_t SKIN_BLIT = 0x0000000700000001ull;
constexpr uint64_t TRIM_BLIT = 0x0000000900000002ull;

// The quad model whose one material reads "base.dds", then "skin.dds"
// under the skin blit id, a slot without a file, and "trim.dds" under the
// trim blit id.
std::vector<uint8_t> BlitFile(NModel::ModelStreakData* streaks = nullptr) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("blitted", "skeleton", TwoBones());
    CModelFileWriter::Material material;
    material.filename = u"materials/nowhere.amat";
    material.textures = {u"base.dds", u"skin.dds", u"", u"trim.dds"};
    material.blitIds = {0, SKIN_BLIT, 0, TRIM_BLIT};
    writer.AddPermutation(1, {material});
    writer.SetStreakData(streaks);
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// Fake graphics models over real materials, kept per graphics model so
// that the textures the model's submodels draw with can be read.
class CMaterialGraphics : public CRecordingGraphics {
public:
    CIGrModel* CreateModel(uint32_t count, CIGrIdObject* const* geometries, CIGrMaterial* const* materials,
                           uint32_t boneCount) override {
        CIGrModel* model = CRecordingGraphics::CreateModel(count, geometries, materials, boneCount);
        std::vector<CIGrMaterial*>& held = m_held[model];
        for (uint32_t i = 0; i < count; ++i) {
            materials[i]->AddRef();
            held.push_back(materials[i]);
        }
        return model;
    }
    void ReleaseModel(CIGrModel* model) override {
        for (CIGrMaterial* material : m_held[model])
            material->Release();
        m_held.erase(model);
        CRecordingGraphics::ReleaseModel(model);
    }
    CIGrMaterial* BuildMaterial(const ModelMaterialData* record, uint32_t category,
                                ModelBlitTextures* blits) override {
        return IModelGraphics::BuildMaterial(record, category, blits);
    }
    CIGrMaterial* CreateSimpleMaterial() override { return IModelGraphics::CreateSimpleMaterial(); }
    void SetSubmodelMaterial(CIGrModel* model, uint32_t submodel, CIGrMaterial* material) override {
        std::vector<CIGrMaterial*>& held = m_held[model];
        if (submodel >= held.size())
            return;
        material->AddRef();
        held[submodel]->Release();
        held[submodel] = material;
    }
    void ReleaseMaterial(CIGrMaterial* material) override { IModelGraphics::ReleaseMaterial(material); }

    // The textures of a model's submodel.
    std::vector<CIGrTexture*> Textures(const CModel* model, uint32_t submodel = 0) {
        const std::vector<CIGrMaterial*>& held = m_held[model->m_model];
        if (held.size() <= submodel || !held[submodel]->m_collage)
            return {};
        return held[submodel]->m_collage->m_textures;
    }
    // The textures a named material is loaded with.
    CIGrMaterial* LoadMaterial(const wchar*, uint32_t count, CIGrTexture* const* textures, uint32_t,
                               uint32_t) override {
        loadedTextures.assign(textures, textures + count);
        return nullptr;
    }
    std::vector<CIGrTexture*> loadedTextures;
    void CopyTexture(CIGrTexture* dest, const CIGrTexture* source) override { copies.push_back({dest, source}); }
    void SetTextureReady(CIGrTexture* texture) override { readied.push_back(texture); }
    std::vector<std::pair<CIGrTexture*, const CIGrTexture*>> copies;
    std::vector<CIGrTexture*> readied;

private:
    std::map<CIGrModel*, std::vector<CIGrMaterial*>> m_held;
};

std::u16string FileName(CIGrTexture* texture) {
    wchar name[64] = {};
    if (texture && texture->m_data)
        texture->m_data->GetFileName(name, 64);
    return name;
}

class ModelBlitTest : public testing::Test {
protected:
    void SetUp() override { m_assets.Put(u"blit.mdl", BlitFile()); }
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        EXPECT_EQ(m_graphics.liveModels, 0);
        ModelInit();
    }
    static CIGrTexture* Solid() {
        return GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {4, 4}, 1, GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING,
                                GR_TEX2D_CATEGORY);
    }
    CModel* Create(uint32_t flags, std::vector<uint64_t> ids, std::vector<CIGrTexture*> textures) {
        return ModelCreate(u"blit.mdl", flags, 1, nullptr, static_cast<uint32_t>(ids.size()), ids.data(),
                           textures.data(), MODEL_MEM_CATEGORY, 2);
    }

    CMaterialGraphics m_graphics;
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
};

}  // namespace

// The slot under the given blit id draws the given texture; the others
// read their files, the one without a file is the checkerboard, and the
// file's own material list keeps its file textures.
TEST_F(ModelBlitTest, BlitTextureTakesItsSlotAndTheOthersKeepTheirFiles) {
    CIGrTexture* skin = Solid();
    ASSERT_TRUE(skin);
    CModel* model = Create(MODEL_LOAD_NOW, {SKIN_BLIT}, {skin});
    ASSERT_TRUE(model->IsReady());
    const std::vector<CIGrTexture*> textures = m_graphics.Textures(model);
    ASSERT_EQ(textures.size(), 4u);
    EXPECT_EQ(FileName(textures[0]), u"base.dds");
    EXPECT_EQ(textures[1], skin);
    CIGrTexture* checkerboard = ModelFileManagerGet()->GetDefaultTexture();
    EXPECT_EQ(textures[2], checkerboard);
    checkerboard->Release();
    EXPECT_EQ(FileName(textures[3]), u"trim.dds");

    // The model's texture for an id it was given, for an id only its file
    // names, and for none.
    CIGrTexture* found = model->FindBlitTexture(SKIN_BLIT);
    EXPECT_EQ(found, skin);
    if (found)
        found->Release();
    found = model->FindBlitTexture(TRIM_BLIT);
    EXPECT_EQ(found, textures[3]);
    if (found)
        found->Release();
    EXPECT_FALSE(model->FindBlitTexture(0x1234));

    const CModelFile* file = model->m_geomFiles[0];
    ASSERT_EQ(file->m_materials.Count(), 1u);
    ASSERT_TRUE(file->m_materials[0] && file->m_materials[0]->m_collage);
    const std::vector<CIGrTexture*>& shared = file->m_materials[0]->m_collage->m_textures;
    ASSERT_EQ(shared.size(), 4u);
    EXPECT_EQ(FileName(shared[1]), u"skin.dds");
    model->Release();
    skin->Release();
}

// Models of one file with other blits, or none, each draw their own, and
// a blit given without a texture leaves its slot to the file.
TEST_F(ModelBlitTest, ModelsOfOneFileKeepTheirOwnBlits) {
    CIGrTexture* first = Solid();
    CIGrTexture* second = Solid();
    CIGrTexture* trim = Solid();
    CModel* a = Create(MODEL_LOAD_NOW, {SKIN_BLIT}, {first});
    CModel* b = Create(MODEL_LOAD_NOW, {TRIM_BLIT, SKIN_BLIT}, {trim, second});
    CModel* plain = Create(MODEL_LOAD_NOW, {}, {});
    CModel* empty = Create(MODEL_LOAD_NOW, {SKIN_BLIT}, {nullptr});
    EXPECT_EQ(m_log.Count("has no texture", LOG_ERROR), 1u);
    EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 1u);
    const std::vector<CIGrTexture*> ta = m_graphics.Textures(a), tb = m_graphics.Textures(b),
                                    tp = m_graphics.Textures(plain), te = m_graphics.Textures(empty);
    ASSERT_EQ(ta.size(), 4u);
    ASSERT_EQ(tb.size(), 4u);
    ASSERT_EQ(tp.size(), 4u);
    ASSERT_EQ(te.size(), 4u);
    EXPECT_EQ(ta[1], first);
    EXPECT_EQ(FileName(ta[3]), u"trim.dds");
    EXPECT_EQ(tb[1], second);
    EXPECT_EQ(tb[3], trim);
    EXPECT_EQ(FileName(tp[1]), u"skin.dds");
    EXPECT_EQ(FileName(tp[3]), u"trim.dds");
    EXPECT_EQ(FileName(te[1]), u"skin.dds");
    for (CModel* model : {a, b, plain, empty})
        model->Release();
    for (CIGrTexture* texture : {first, second, trim})
        texture->Release();
}

// The model holds the given textures until it is destroyed, then only the
// caller's references remain.
TEST_F(ModelBlitTest, BlitTexturesAreReleasedWithTheModel) {
    CIGrTexture* skin = Solid();
    CIGrTexture* trim = Solid();
    CModel* model = Create(MODEL_LOAD_NOW, {SKIN_BLIT, TRIM_BLIT}, {skin, trim});
    EXPECT_GT(skin->GetRefCount(), 1u);
    EXPECT_GT(trim->GetRefCount(), 1u);
    model->Release();
    EXPECT_EQ(skin->GetRefCount(), 1u);
    EXPECT_EQ(trim->GetRefCount(), 1u);
    // A model that never finished loading lets go of them too.
    CModel* waiting = Create(0, {SKIN_BLIT}, {skin});
    EXPECT_FALSE(waiting->IsReady());
    EXPECT_EQ(skin->GetRefCount(), 2u);
    waiting->Release();
    EXPECT_EQ(skin->GetRefCount(), 1u);
    skin->Release();
    trim->Release();
}

// A model loading in the background waits for its blit textures before it
// builds its materials, also when it asked to finish at once while its
// files were ready already.
TEST_F(ModelBlitTest, BackgroundLoadWaitsForTheBlitTextures) {
    struct Case {
        const char* name;
        uint32_t flags;
    } const cases[] = {{"queued", 0}, {"immediate", MODEL_LOAD_IMMEDIATE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the file open and ready.
        CModel* keeper = Create(MODEL_LOAD_NOW, {}, {});
        // A texture whose pixels are still to come.
        CIGrTexture* late = Solid();
        GrTex2dSetReady(late, false);
        ASSERT_FALSE(GrTextureIsLoaded(late));
        CModel* model = Create(c.flags, {SKIN_BLIT}, {late});
        for (int i = 0; i < 4; ++i)
            ModelUpdate(false, 0.016f, 1.0f);
        EXPECT_FALSE(model->IsReady());
        EXPECT_TRUE(ModelFileManagerGet()->IsWaiting(model));
        GrTex2dSetReady(late, true);
        ModelUpdate(false, 0.016f, 1.0f);
        ASSERT_TRUE(model->IsReady());
        const std::vector<CIGrTexture*> textures = m_graphics.Textures(model);
        ASSERT_EQ(textures.size(), 4u);
        EXPECT_EQ(textures[1], late);
        model->Release();
        keeper->Release();
        late->Release();
    }
}

// Effect submodels built on the blitted material draw the model's blit
// texture too, and a named texture override keeps it in the blitted slot.
TEST_F(ModelBlitTest, EffectSubmodelsAndOverridesDrawTheBlitTexture) {
    StreakRecords streak;
    m_assets.Put(u"streak.mdl", BlitFile(&streak.data));
    CIGrTexture* skin = Solid();
    const uint64_t ids[1] = {SKIN_BLIT};
    CModel* model = ModelCreate(u"streak.mdl", MODEL_LOAD_NOW, 1, nullptr, 1, ids, &skin, MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model->IsReady());
    ASSERT_EQ(model->m_effectSubmodelCount, 1u);
    const std::vector<CIGrTexture*> mesh = m_graphics.Textures(model, 0);
    const std::vector<CIGrTexture*> effect = m_graphics.Textures(model, 1);
    ASSERT_EQ(effect.size(), 4u);
    EXPECT_EQ(effect[1], skin);
    ASSERT_EQ(mesh.size(), 4u);
    EXPECT_EQ(effect[3], mesh[3]) << "the file-read blit slot is shared by the model's submodels";

    model->SetTextureOverride(u"materials/other.amat", 0, -1, nullptr, 0, 0, 0);
    ASSERT_EQ(m_graphics.loadedTextures.size(), 4u);
    EXPECT_EQ(m_graphics.loadedTextures[1], skin);
    EXPECT_NE(m_graphics.loadedTextures[0], skin);
    model->Release();
    skin->Release();
}

// Replacing a blit texture rebuilds the model's materials with it; linked
// children follow only when their link takes blits, and an id the model
// does not hold changes nothing.
TEST_F(ModelBlitTest, ReplacedBlitTexturesReachTheMaterialsAndTheChildrenThatTakeThem) {
    CIGrTexture* skin = Solid();
    CIGrTexture* paint = Solid();
    CModel* parent = Create(MODEL_LOAD_NOW, {SKIN_BLIT}, {skin});
    CModel* taking = Create(MODEL_LOAD_NOW, {SKIN_BLIT}, {skin});
    CModel* keeping = Create(MODEL_LOAD_NOW, {SKIN_BLIT}, {skin});
    ASSERT_TRUE(parent->IsReady() && taking->IsReady() && keeping->IsReady());
    const uint64_t hand = TokenFromStringA("L:hand");
    parent->LinkModel(hand, taking, 0, MODEL_LINK_BLIT_TEXTURES, nullptr);
    parent->LinkModel(hand, keeping, 0, 0, nullptr);

    const uint64_t other = 0x1234;
    EXPECT_FALSE(parent->ReplaceBlitTextures(1, &other, &paint, true));
    EXPECT_TRUE(parent->ReplaceBlitTextures(1, &SKIN_BLIT, &paint, true));
    EXPECT_EQ(m_graphics.Textures(parent)[1], paint);
    EXPECT_EQ(m_graphics.Textures(taking)[1], paint);
    EXPECT_EQ(m_graphics.Textures(keeping)[1], skin);
    CIGrTexture* found = parent->FindBlitTexture(SKIN_BLIT);
    EXPECT_EQ(found, paint);
    if (found)
        found->Release();
    // The same texture again changes nothing.
    EXPECT_FALSE(parent->ReplaceBlitTextures(1, &SKIN_BLIT, &paint, false));

    parent->UnlinkModel(taking);
    parent->UnlinkModel(keeping);
    for (CModel* model : {parent, taking, keeping})
        model->Release();
    skin->Release();
    paint->Release();
}

// A blit source given with new geometry waits, like the blit textures, to
// be loaded; it is then copied into the model's texture for its id, which
// is marked ready, and let go.
TEST_F(ModelBlitTest, GeometryBlitSourcesAreCopiedIntoTheModelsTextureWhenLoaded) {
    CIGrTexture* skin = Solid();
    CIGrTexture* trim = Solid();
    CModel* model = Create(MODEL_LOAD_NOW, {SKIN_BLIT, TRIM_BLIT}, {skin, trim});
    ASSERT_TRUE(model->IsReady());
    CIGrTexture* source = Solid();
    GrTex2dSetReady(source, false);
    const wchar* paths[] = {u"blit.mdl"};
    model->SetGeometry(1, paths, 1, &TRIM_BLIT, &source);
    EXPECT_EQ(source->GetRefCount(), 2u);
    for (int i = 0; i < 3; ++i)
        ModelUpdate(false, 0.016f, 1.0f);
    EXPECT_FALSE(model->IsLoadFinalized()) << "waits for the source";
    EXPECT_TRUE(m_graphics.copies.empty());
    GrTex2dSetReady(source, true);
    ModelUpdate(false, 0.016f, 1.0f);
    ASSERT_TRUE(model->IsReady());
    ASSERT_EQ(m_graphics.copies.size(), 1u);
    EXPECT_EQ(m_graphics.copies[0].first, trim);
    EXPECT_EQ(m_graphics.copies[0].second, source);
    EXPECT_EQ(m_graphics.readied, std::vector<CIGrTexture*>{trim});
    EXPECT_EQ(source->GetRefCount(), 1u) << "released once copied";
    // New geometry lets go of the sources still pending, also those of
    // other ids, and the model lets go of its own when destroyed first.
    CIGrTexture* other = Solid();
    GrTex2dSetReady(source, false);
    GrTex2dSetReady(other, false);
    model->SetGeometry(1, paths, 1, &SKIN_BLIT, &source);
    EXPECT_EQ(source->GetRefCount(), 2u);
    model->SetGeometry(1, paths, 1, &TRIM_BLIT, &other);
    EXPECT_EQ(source->GetRefCount(), 1u);
    EXPECT_EQ(other->GetRefCount(), 2u);
    model->Release();
    EXPECT_EQ(m_graphics.copies.size(), 1u);
    EXPECT_EQ(other->GetRefCount(), 1u);
    for (CIGrTexture* texture : {skin, trim, source, other})
        texture->Release();
}
