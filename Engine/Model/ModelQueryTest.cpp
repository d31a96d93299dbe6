/*
 * Checks the model query against small model files that are built in memory and served from
 * in-memory assets. Most tests follow one path: write a file, create a model on it, wrap the model
 * in a query, ask, and compare the answers with the model's own fields or with values put into the
 * file. The model starts unloaded, and the first question that needs it complete loads it. Some
 * tests swap fields of the live model or its files for local data and must put them back before
 * releasing. Queries and models are released by the test itself, since teardown expects no model
 * file to remain.
 */
#include "Engine/Model/ModelQuery.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelCloudTestSupport.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelLightningTestSupport.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Kits/Model/ModelKit.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// A variant's number sits in the top four bits of its animation's token, so number 1 is 1 << 60
// and number 2 is 2 << 60. Or-ing it in gives the right token only while those bits of the plain
// token are zero.
constexpr uint64_t NUMBER_ONE = 1ull << 60;

// Bones as named; "walk" with the variant "walk" number 1; the properties
// "tall" (bool, on), "height" (float 2.5), "legs" (int 4) and "kind" (a
// token).
std::vector<uint8_t> QueryFile(const std::vector<const char*>& names, uint64_t walk) {
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("queried", "skeleton", NamedBones(names));
    // The trailing list names the variant numbers of "walk". The variant itself is a separate
    // animation, entered on the next line under the same token with its number in the top bits.
    writer.AddAnimation(walk, {"walk", 1.0f, 1.0f / 30, 0, nullptr}, {1});
    writer.AddAnimation(walk | NUMBER_ONE, {"walk01", 1.0f, 1.0f / 30, 0, nullptr});
    // The record takes the value as an integer, so the float's bits are copied and not converted:
    // 2.5f becomes 0x40200000, where a cast would store 2.
    const float height = 2.5f;
    uint32_t heightBits;
    memcpy(&heightBits, &height, sizeof(heightBits));
    writer.AddProperty({TokenFromStringA("tall"), ANIM_PROP_BOOL, 0, 0.0f, 1, nullptr});
    writer.AddProperty({TokenFromStringA("height"), ANIM_PROP_FLOAT, 0, 0.0f, heightBits, nullptr});
    writer.AddProperty({TokenFromStringA("legs"), ANIM_PROP_INT, 0, 0.0f, 4, nullptr});
    // The value needs more than 32 bits (7 lies at bit 40), so a listing that cut tokens to 32
    // bits would return 5 and be noticed.
    writer.AddProperty({TokenFromStringA("kind"), ANIM_PROP_TOKEN64, 0, 0.0f, (7ull << 40) | 5, nullptr});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return Bytes(out);
}

// Gives each test a fresh asset store and a way to make a model from named bones. The store is a
// member, so it outlives TearDown and is still there while the model runtime shuts down.
class ModelQueryTest : public testing::Test {
protected:
    // The file count is read after the shutdown, when nothing may hold a model file any more; a
    // file left over fails the test that caused it. The runtime is then started again, because the
    // next test expects it running and does not start it itself.
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    // Stores the file before creating the model, so the path can be found whenever the load
    // happens. The model comes back not yet ready, and the caller releases it. Nothing plays by
    // itself, so layers appear only when a test starts them.
    CModel* Create(const char16_t* path, const std::vector<const char*>& names) {
        m_assets.Put(path, QueryFile(names, m_walk));
        return ModelCreate(path, MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    }
    CMemoryAssets m_assets;
    const uint64_t m_walk = TokenFromStringA("walk");
};

}  // namespace

TEST_F(ModelQueryTest, BonesAreFoundByNameTokenAndPrefix) {
    CModel* model = Create(u"bones.mdl", {"bone:a", "root", "Bone:B", "L:hand"});
    ASSERT_FALSE(model->IsReady());
    IModelQuery* query = ModelQueryCreate(model);
    // The query starts with a single reference, owned by the caller; one Release at the end is
    // enough.
    EXPECT_EQ(query->GetRefCount(), 1u);
    EXPECT_EQ(query->GetBoneCount(), 4u) << "the first prepared question loads the model";
    EXPECT_TRUE(model->IsReady());

    TFArray<const char*> names;
    query->GetBoneNames(&names, false);
    ASSERT_EQ(names.Count(), 2u);
    EXPECT_STREQ(names[0], "bone:a");
    EXPECT_STREQ(names[1], "Bone:B");
    // The same array is passed again without clearing it. The count stays 2 and does not grow to
    // 4, so this call replaces the contents, unlike GetLinkedModels, which appends.
    query->GetBoneNames(&names, true);
    ASSERT_EQ(names.Count(), 2u);
    EXPECT_STREQ(names[0], "Bone:B") << "byte order puts upper case first";

    // Bone 3 is "L:hand", found both by the token of its whole name and by that of the part after
    // the colon. The search by plain name further down accepts the whole name only.
    EXPECT_EQ(query->FindBoneIndexByToken(TokenFromStringA("hand")), 3);
    EXPECT_EQ(query->FindBoneIndexByToken(TokenFromStringA("L:hand")), 3);
    EXPECT_EQ(query->FindBoneIndexByToken(TokenFromStringA("foot")), -1);
    EXPECT_STREQ(query->FindBoneNameByToken(TokenFromStringA("B")), "Bone:B");
    EXPECT_EQ(query->FindBoneIndex("root"), 1);
    EXPECT_EQ(query->FindBoneIndex("hand"), -1) << "names match whole";
    EXPECT_STREQ(query->GetBoneName(0), "bone:a");
    query->Release();
    model->Release();
}

TEST_F(ModelQueryTest, VariantsAndBanksAreFoundByNumberedTokens) {
    CModel* model = Create(u"walks.mdl", {"root"});
    IModelQuery* query = ModelQueryCreate(model);
    EXPECT_FALSE(query->IsAnimationVariant(m_walk)) << "a token without a number is no variant";
    // The file has "walk" with variant number 1 alone: number 1 is found, number 2 is not, and the
    // token without a number is the animation itself.
    EXPECT_TRUE(query->IsAnimationVariant(m_walk | NUMBER_ONE));
    EXPECT_FALSE(query->IsAnimationVariant(m_walk | (2ull << 60)));
    EXPECT_FALSE(query->IsCompoundAnimationPart(m_walk | NUMBER_ONE));
    ASSERT_TRUE(query->FindAnimationBankName(m_walk));
    // The bank's name is the path of the file that holds the animation, here the model's own file.
    EXPECT_EQ(std::u16string(query->FindAnimationBankName(m_walk)), u"walks.mdl");
    EXPECT_FALSE(query->FindAnimationBankName(TokenFromStringA("run")));
    EXPECT_FALSE(query->HasRootMotion());
    query->Release();
    model->Release();
}

TEST_F(ModelQueryTest, RootMotionIsTheWeightedMeanOfThePlayingControls) {
    CModel* model = Create(u"root.mdl", {"root"});
    IModelQuery* query = ModelQueryCreate(model);
    query->Prepare();
    // The nines are there to be overwritten: with no layer playing, the call returns 0 yet still
    // writes a zero position and the identity rotation (0, 0, 0, 1).
    float position[3] = {9, 9, 9}, rotation[4] = {9, 9, 9, 9};
    EXPECT_EQ(query->SampleRootMotion(position, rotation), 0u);
    EXPECT_FLOAT_NEAR(position[0], 0.0f);
    EXPECT_FLOAT_NEAR(position[2], 0.0f);
    EXPECT_FLOAT_NEAR(rotation[3], 1.0f);
    EXPECT_FLOAT_NEAR(rotation[0], 0.0f);

    static float keys[2] = {0.0f, 1.0f};
    static float positions[6] = {0, 0, 0, 2, 0, 0};
    static float quats[8] = {0, 0, 0, 1, 0, 0, 0, 1};
    // The counts are of floats, not of keys: two keys take 2 times, 2 * 3 = 6 position values and
    // 2 * 4 = 8 quaternion values.
    ModelRootMotion motion = {m_walk, {2, keys}, {6, positions}, {8, quats}};
    ModelFileRootMotion root = {{1, &motion}};
    CModelFile* file = model->GetGeometryFile();
    // The file written above has no root motion, so a local record is hung on the loaded file.
    // This works only after Prepare, as the geometry file must exist.
    file->m_rootData = &root;
    EXPECT_TRUE(query->HasRootMotion());
    CModelAnimRequest request;
    // The request takes the 64-bit token as two halves, low 32 bits first.
    request.Set(static_cast<uint32_t>(m_walk), static_cast<uint32_t>(m_walk >> 32));
    ModelGrannySetVariantCounter(0);  // the next play picks "walk" itself, not its variant
    model->PlayAnimation(0, &request);
    model->UpdateAnimation(0.5f);
    EXPECT_EQ(query->SampleRootMotion(position, rotation), 1u);
    // The clock stands at 0.5 between the keys at 0 and 1, so x is half-way from 0 to 2, which is
    // 1. With a single layer the weighted mean is that layer's own value.
    EXPECT_NEAR(position[0], 1.0f, 1e-5);
    EXPECT_NEAR(rotation[3], 1.0f, 1e-6);
    // The record lives on this test's stack, so the file must let go of it before the model is
    // released.
    file->m_rootData = nullptr;
    query->Release();
    model->Release();
}

// The sequence is looked up only in the table of the first bank that holds
// it, by halving a table sorted by token.
TEST_F(ModelQueryTest, RootMotionIsTheHoldingBanksRecordOfTheSequence) {
    // The first file holds its animations under the token "idle", so "walk" can come only from the
    // second bank.
    const uint64_t idle = TokenFromStringA("idle");
    m_assets.Put(u"idle.mdl", QueryFile({"root"}, idle));
    m_assets.Put(u"walks.mdl", QueryFile({"root"}, m_walk));
    CModel* model = ModelCreate(u"idle.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    model->AddAnimationBank(u"walks.mdl");
    IModelQuery* query = ModelQueryCreate(model);
    query->Prepare();
    // The update lets the added bank finish loading. The assertion then makes sure its file is
    // there, since playing "walk" and the table swaps below both depend on it.
    ModelUpdate(true, 0.016f, 1.0f);
    ASSERT_TRUE(model->m_animationBanks->m_next && model->m_animationBanks->m_next->bankModelFile);
    CModelAnimRequest request;
    request.Set(static_cast<uint32_t>(m_walk), static_cast<uint32_t>(m_walk >> 32));
    ModelGrannySetVariantCounter(0);
    model->PlayAnimation(0, &request);
    model->UpdateAnimation(0.5f);

    // Record i moves to x = i + 1 over the second; half-way at the clock.
    static float keys[2] = {0.0f, 1.0f};
    // Float 3 of the six is the x of the second key; everything else stays zero. Record i thus
    // samples at 0.5 to (i + 1) / 2, so the resulting x tells which record was used.
    static float xs[6][6];
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 6; ++c)
            xs[i][c] = c == 3 ? static_cast<float>(i + 1) : 0.0f;
    // Builds one record for each token, in the order given, so callers must pass the tokens
    // ascending for the search to work. The records point into the static arrays and carry no
    // rotation keys.
    const auto table = [&](const std::vector<uint64_t>& tokens) {
        std::vector<ModelRootMotion> motions;
        for (size_t i = 0; i < tokens.size(); ++i)
            motions.push_back({tokens[i], {2, keys}, {6, xs[i]}, {0, nullptr}});
        return motions;
    };
    const uint64_t w = m_walk;
    // "walk" is placed first of five, last of five and third of six, giving x = 0.5, 2.5 and 1.5.
    // Then it is missing between its neighbours, and last the table is empty. An x of 0 also
    // stands for "not found" in the FindRootMotion check below.
    const struct {
        std::vector<uint64_t> tokens;
        float x;
    } cases[] = {
        {{w, w + 1, w + 2, w + 3, w + 4}, 0.5f},
        {{w - 4, w - 3, w - 2, w - 1, w}, 2.5f},
        {{w - 2, w - 1, w, w + 1, w + 2, w + 3}, 1.5f},
        {{w - 2, w - 1, w + 1, w + 2}, 0.0f},
        {{}, 0.0f},
    };
    // The model's own file does not hold walk: its table is never asked.
    std::vector<ModelRootMotion> own = table({w - 1, w, w + 1});
    ModelFileRootMotion ownRoot = {{3, own.data()}};
    model->GetGeometryFile()->m_rootData = &ownRoot;
    CModelFile* bank = model->m_animationBanks->m_next->bankModelFile;
    // The animation was advanced once, before the loop. Sampling does not move the clock, so every
    // case reads the same moment and only the table differs.
    for (const auto& c : cases) {
        std::vector<ModelRootMotion> motions = table(c.tokens);
        ModelFileRootMotion root = {{static_cast<uint32_t>(motions.size()), motions.data()}};
        bank->m_rootData = &root;
        float position[3] = {9, 9, 9}, rotation[4];
        query->SampleRootMotion(position, rotation);
        EXPECT_NEAR(position[0], c.x, 1e-5) << c.tokens.size() << " records";
        EXPECT_EQ(model->FindRootMotion(w) != nullptr, c.x != 0.0f) << c.tokens.size() << " records";
        // Both the root and its records end with this iteration, so the bank's file is detached
        // from them first. The check after the loop also relies on the pointer being null.
        bank->m_rootData = nullptr;
    }
    EXPECT_EQ(model->FindRootMotion(w), nullptr) << "the holding bank's file has no root chunk";
    EXPECT_EQ(model->FindRootMotion(TokenFromStringA("swim")), nullptr) << "no bank holds it";
    model->GetGeometryFile()->m_rootData = nullptr;
    query->Release();
    model->Release();
}

// Properties are read from the loaded model, each of its own type only;
// whichever is asked first loads the model.
TEST_F(ModelQueryTest, PropertiesAreReadOnceTheModelIsLoaded) {
    const uint64_t tall = TokenFromStringA("tall"), height = TokenFromStringA("height"), legs = TokenFromStringA("legs");
    // One question for one model: the lambda calls the getter under test and turns its answer into
    // a float, so that all three types share one comparison.
    struct Case {
        const char16_t* path;
        float (*ask)(IModelQuery* query, uint64_t key);
        uint64_t key;
        float expected;
    } const cases[] = {
        {u"bool.mdl", [](IModelQuery* q, uint64_t k) { return q->GetPropertyBool(k) ? 1.0f : 0.0f; }, tall, 1.0f},
        {u"bool2.mdl", [](IModelQuery* q, uint64_t k) { return q->GetPropertyBool(k) ? 1.0f : 0.0f; }, legs, 0.0f},
        {u"float.mdl", [](IModelQuery* q, uint64_t k) { return q->GetPropertyFloat(k, 1.0f); }, height, 2.5f},
        {u"float2.mdl", [](IModelQuery* q, uint64_t k) { return q->GetPropertyFloat(k, 1.0f); }, legs, 1.0f},
        {u"int.mdl", [](IModelQuery* q, uint64_t k) { return static_cast<float>(q->GetPropertyInt(k, -1)); }, legs, 4.0f},
        {u"int2.mdl", [](IModelQuery* q, uint64_t k) { return static_cast<float>(q->GetPropertyInt(k, -1)); }, height,
         -1.0f},
    };
    // Every case has its own path and so its own unloaded model; otherwise an earlier question
    // could have done the loading that this one has to show.
    for (const Case& c : cases) {
        CModel* model = Create(c.path, {"root"});
        ASSERT_FALSE(model->IsReady());
        IModelQuery* query = ModelQueryCreate(model);
        // The message takes the first five characters of the path, which fits even the shortest,
        // "int.mdl" with seven.
        EXPECT_FLOAT_NEAR(c.ask(query, c.key), c.expected) << std::string(c.path, c.path + 5);
        EXPECT_TRUE(model->IsReady()) << std::string(c.path, c.path + 5);
        query->Release();
        model->Release();
    }
}

// Every property in key order; a token keeps its 64 bits, the others 32.
TEST_F(ModelQueryTest, PropertiesAreListedInKeyOrder) {
    CModel* model = Create(u"list.mdl", {"root"});
    IModelQuery* query = ModelQueryCreate(model);
    std::vector<ModelProperty> list;
    query->GetProperties(&list);
    EXPECT_TRUE(model->IsReady());
    ASSERT_EQ(list.size(), 4u);
    // The comparison is strict, so it rules out repeated keys as well as wrong order.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(list[i - 1].key, list[i].key);
    for (const ModelProperty& p : list) {
        const uint64_t expected = p.key == TokenFromStringA("tall")   ? 1
                                  : p.key == TokenFromStringA("legs") ? 4
                                  : p.key == TokenFromStringA("kind") ? (7ull << 40) | 5
                                                                      : 0x40200000;  // 2.5f
        EXPECT_EQ(p.value, expected) << p.key;
        // None of the four properties was written with a string.
        EXPECT_TRUE(p.text.empty());
    }
    query->Release();
    model->Release();
}

// Without animation banks every property question gives its default and
// the list stays empty, though the model has its properties.
TEST_F(ModelQueryTest, PropertiesNeedAnimationBanks) {
    CModel* model = Create(u"bare.mdl", {"root"});
    IModelQuery* query = ModelQueryCreate(model);
    // The model is loaded first and shown to have properties, so the defaults below can come only
    // from the missing banks.
    query->Prepare();
    ASSERT_TRUE(model->m_properties.Count());
    // The banks are kept aside and put back before the release, so the model still has its own
    // list to clean up.
    ModelAnimBankDirectory* banks = model->m_animationBanks;
    model->m_animationBanks = nullptr;
    EXPECT_FALSE(query->GetPropertyBool(TokenFromStringA("tall")));
    EXPECT_FLOAT_NEAR(query->GetPropertyFloat(TokenFromStringA("height"), 1.0f), 1.0f);
    EXPECT_EQ(query->GetPropertyInt(TokenFromStringA("legs"), -1), -1);
    std::vector<ModelProperty> list;
    query->GetProperties(&list);
    EXPECT_TRUE(list.empty());
    // A null list is refused even while the banks are missing. The statement runs in a child
    // process, so this test's model is left as it was.
    EXPECT_DEATH(query->GetProperties(nullptr), "props");
    model->m_animationBanks = banks;
    query->Release();
    model->Release();
}

using ModelQueryCloudTest = CEffectModelTest<CloudRecords, CloudFile>;
using ModelQueryLightningTest = CEffectModelTest<LightningRecords, LightningFile>;

// Emitters and obstacles of a cloud by their bone token.
TEST_F(ModelQueryCloudTest, EmittersAndObstaclesAreFoundByBoneToken) {
    const uint64_t hand = TokenFromStringA("L:hand"), root = TokenFromStringA("root");
    CloudRecords records;
    // Moves the second emitter to another bone, so that the index 1 can be told from the first
    // emitter's 0.
    records.emitters[1].bone = root;
    CModel* model = Create(u"cloud.mdl", records);
    ASSERT_TRUE(model->m_cloudc && model->m_cloudc->clouds.size() == 1);
    const ModelCloudEntry& cloud = model->m_cloudc->clouds[0];
    ASSERT_EQ(cloud.emitters.size(), 2u);
    ASSERT_EQ(cloud.obstacles.size(), 1u);
    IModelQuery* query = ModelQueryCreate(model);
    EXPECT_EQ(query->GetCloudEntryIndex(0, hand), 0);
    EXPECT_EQ(query->GetCloudEntryIndex(0, root), 1);
    EXPECT_EQ(query->GetCloudEntryIndex(0, TokenFromStringA("nowhere")), -1);
    EXPECT_EQ(query->GetCloudEntry(0, hand), cloud.obstacles[0].obstacle);
    // An emitter sits on "root" but no obstacle does: each lookup searches its own kind of record
    // only.
    EXPECT_EQ(query->GetCloudEntry(0, root), nullptr);
    EXPECT_EQ(query->GetCloudId(0), cloud.cloud);
    // An index past the last cloud gives null here, while the two lookups by bone token stop on an
    // assertion for the same index, as the death checks below show. A model without lightning is
    // not an error: index 0 gives null.
    EXPECT_EQ(query->GetCloudId(1), nullptr);
    EXPECT_EQ(query->GetLightningEntry(0, hand), nullptr) << "no lightning";
    EXPECT_EQ(query->GetLightningEntry2(0, hand), nullptr);
    EXPECT_EQ(query->GetEffectAttachment(hand), nullptr);
    EXPECT_EQ(query->GetEffectAttachmentIndex(hand, hand), -1);
    EXPECT_DEATH(query->GetCloudEntryIndex(1, hand), "cloudIndex < m_model->m_effectc->m_clouds.Count\\(\\)");
    EXPECT_DEATH(query->GetCloudEntry(1, hand), "cloudIndex < m_model->m_effectc->m_clouds.Count\\(\\)");
    query->Release();
    model->Release();
}

// Bolts by their bone token; nodes by the token of their action point.
TEST_F(ModelQueryLightningTest, BoltsAndNodesAreFoundByBoneToken) {
    const uint64_t hand = TokenFromStringA("L:hand"), root = TokenFromStringA("root");
    const uint64_t arc = TokenFromStringA("arc");
    LightningRecords records;
    // Gives the system a token that neither its bolt nor its nodes use, so a match on the wrong
    // level would show.
    records.system.bone = arc;
    CModel* model = Create(u"arc.mdl", records);
    ASSERT_TRUE(model->m_lightningc && model->m_lightningc->systems.size() == 1);
    const ModelLightningBoltEntry& bolt = model->m_lightningc->systems[0].bolts[0];
    ASSERT_EQ(bolt.nodes.size(), 2u);
    IModelQuery* query = ModelQueryCreate(model);
    EXPECT_EQ(query->GetLightningEntry(0, hand), bolt.bolt);
    // "root" belongs to a node's action point and not to the bolt, so the bolt search misses it
    // while the node search two lines down finds it.
    EXPECT_EQ(query->GetLightningEntry(0, root), nullptr);
    EXPECT_EQ(query->GetLightningEntry2(0, hand), bolt.nodes[0].node);
    EXPECT_EQ(query->GetLightningEntry2(0, root), bolt.nodes[1].node);
    EXPECT_EQ(query->GetLightningEntry2(0, TokenFromStringA("nowhere")), nullptr);
    EXPECT_EQ(query->GetCloudEntryIndex(0, hand), -1) << "no clouds";
    EXPECT_EQ(query->GetCloudEntry(0, hand), nullptr);
    EXPECT_EQ(query->GetCloudId(0), nullptr);
    // The system's record in the effect component, by the system's bone
    // token, and the bone of each of its action points.
    EXPECT_EQ(query->GetEffectAttachment(arc), model->m_lightningc->systems[0].system);
    EXPECT_EQ(query->GetEffectAttachment(hand), nullptr);
    EXPECT_EQ(query->GetEffectAttachmentIndex(arc, hand), bolt.nodes[0].bone);
    EXPECT_EQ(query->GetEffectAttachmentIndex(arc, root), bolt.nodes[1].bone);
    EXPECT_EQ(query->GetEffectAttachmentIndex(arc, TokenFromStringA("nowhere")), -1);
    // Here the record itself is missing; in the line before, the record is found but has no such
    // point. Both give -1.
    EXPECT_EQ(query->GetEffectAttachmentIndex(hand, hand), -1);
    EXPECT_DEATH(query->GetLightningEntry(1, hand), "systemIndex < m_model->m_effectc->m_lightning.Count\\(\\)");
    EXPECT_DEATH(query->GetLightningEntry2(1, hand), "systemIndex < m_model->m_effectc->m_lightning.Count\\(\\)");
    query->Release();
    model->Release();
}

// Children are listed by the bone they hang on; material tokens of the
// submodels enter the dictionary once, zero tokens never.
TEST_F(ModelQueryCloudTest, LinkedModelsAndMaterialTokens) {
    CloudRecords records;
    CModel* parent = Create(u"parent.mdl", records);
    CModel* first = Create(u"first.mdl", records);
    CModel* second = Create(u"second.mdl", records);
    IModelQuery* query = ModelQueryCreate(parent);
    query->Prepare();
    parent->LinkModel(TokenFromStringA("hand"), first, 0, 0, nullptr);
    parent->LinkModel(TokenFromStringA("root"), second, 0, 0, nullptr);
    // Both flag words are and-ed together, so the bit survives only if both children are linked.
    ASSERT_TRUE(first->m_flags & second->m_flags & MODEL_FLAG_LINKED);
    TFArray<CModel*> linked;
    // The token "hand" has linked the first child to bone 1, "L:hand", and "root" is bone 0. The
    // array is reused on purpose: the later calls add to it, and a bone without children adds
    // nothing.
    query->GetLinkedModels(1, &linked);
    ASSERT_EQ(linked.Count(), 1u);
    EXPECT_EQ(linked[0], first);
    query->GetLinkedModels(0, &linked);
    ASSERT_EQ(linked.Count(), 2u) << "appended";
    EXPECT_EQ(linked[1], second);
    query->GetLinkedModels(5, &linked);
    EXPECT_EQ(linked.Count(), 2u);

    ASSERT_GE(parent->m_submodelData.Count(), 1u);
    // Two submodels share "skin" and the middle one has token zero. One new entry is expected,
    // with the value 1, which is therefore a mark and not a count of uses.
    ModelMaterialData materials[3] = {};
    materials[0].token = TokenFromStringA("skin");
    materials[2].token = TokenFromStringA("skin");
    // The real material pointers are saved before the array is resized. They go back before the
    // models are released, because the replacements are local to this test.
    std::vector<const ModelMaterialData*> saved;
    for (ModelSubmodel& submodel : parent->m_submodelData)
        saved.push_back(submodel.material);
    const uint32_t count = parent->m_submodelData.Count();
    parent->m_submodelData.SetCount(3);
    for (uint32_t i = 0; i < 3; ++i)
        parent->m_submodelData[i].material = &materials[i];
    std::unordered_map<uint64_t, uint32_t> ids;
    ids[TokenFromStringA("cape")] = 7;
    query->GetMaterialTokens(&ids);
    // The size is checked before the lookups, as operator[] would itself insert a missing token.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[TokenFromStringA("skin")], 1u);
    EXPECT_EQ(ids[TokenFromStringA("cape")], 7u) << "entries already there stay";
    parent->m_submodelData.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        parent->m_submodelData[i].material = saved[i];

    parent->UnlinkModel(first);
    parent->UnlinkModel(second);
    query->Release();
    first->Release();
    second->Release();
    parent->Release();
}

// The permutations' and the track masks' tokens are listed from the file's
// records in their order (the writer keeps the masks sorted), repeats and all.
TEST_F(ModelQueryTest, PermutationAndTrackMaskTokensAreListedInFileOrder) {
    const uint64_t plain = TokenFromStringA("plain");
    // The number in the top bits is part of the token and must come back unchanged in the list.
    const uint64_t worn = TokenFromStringA("worn") | NUMBER_ONE;
    const uint64_t upper = TokenFromStringA("upper");
    const uint64_t lower = TokenFromStringA("lower");
    CQuadMesh quad;
    CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("queried", "skeleton", NamedBones({"root", "spine"}));
    writer.AddPermutation(plain, {CModelFileWriter::Material{}});
    writer.AddPermutation(worn, {CModelFileWriter::Material{}});
    // One weight for each of the two bones of the skeleton; the mask's count of 2 has to match.
    float weights[2] = {1.0f, 0.5f};
    const Kit::KitTrackMask mask = {1.0f, 2, weights};
    writer.AddTrackMask(upper, mask);
    writer.AddTrackMask(lower, mask);
    writer.AddTrackMask(upper, mask);
    TFArray<uint8_t> bytes;
    writer.Write(&bytes);
    m_assets.Put(u"masked.mdl", Bytes(bytes));
    CModel* model = ModelCreate(u"masked.mdl", MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    IModelQuery* query = ModelQueryCreate(model);

    TFArray<uint64_t> tokens;
    query->GetPermutationTokens(&tokens);
    EXPECT_EQ(std::vector<uint64_t>(tokens.Ptr(), tokens.Ptr() + tokens.Count()), (std::vector<uint64_t>{plain, worn}));
    TFArray<uint64_t> masks;
    // The masks were added as upper, lower, upper. The writer's sorting brings the two equal
    // tokens together, so the list differs from the order of the calls, and the repeat is kept.
    query->GetTrackMaskTokens(&masks);
    EXPECT_EQ(std::vector<uint64_t>(masks.Ptr(), masks.Ptr() + masks.Count()), (std::vector<uint64_t>{upper, upper, lower}))
        << "the model's own file lists a repeated mask again";
    query->Release();
    model->Release();
}
