/*
 * Tests the life of a model: creation, loading, notification, transforms, flags, visibility and
 * release. Most tests use a fixture that serves model files from memory, captures log lines and
 * checks at the end that no file or model is left over. Creating a model usually only queues its
 * load, and ModelUpdate then carries it through, so the tests look at the state on both sides of
 * that call. Each test must release the models it creates, or the fixture's count check fails.
 */
#include "Engine/Model/Model.h"

#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// Several observers write to one list, so the list shows the order in which they were told as well
// as what they were told.
struct Observer : IModelNotify {
    Observer(std::vector<std::string>* events, const char* name) : events(events), name(name) {}
    void OnModelLoaded(IModel*) override { events->push_back(name + std::string(" loaded")); }
    void OnModelDestroyed(IModel*) override { events->push_back(name + std::string(" destroyed")); }
    std::vector<std::string>* events;
    const char* name;
};

class ModelObjectTest : public testing::Test {
protected:
    // ModelShutdown must come first, as the file count is expected to be zero only after it.
    // ModelInit then starts the system again for the next test.
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        EXPECT_EQ(ModelGetCount(), m_models);
        ModelInit();
    }
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    // Taken when the fixture is built, before the test body runs, so models alive beforehand don't
    // upset the comparison in TearDown.
    uint32_t m_models = ModelGetCount();
};

}  // namespace

TEST_F(ModelObjectTest, MissingFileFinalisesOnTheCubeAndTellsObserversLastFirst) {
    std::vector<std::string> events;
    Observer a(&events, "A"), b(&events, "B");
    CModel* model = ModelCreate(u"creatures/missing.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    EXPECT_FALSE(model->IsLoadFinalized());
    model->RegisterNotifier(&a);
    model->RegisterNotifier(&b);
    // Taken as a baseline because the counter is global; the test checks for one more after
    // loading and for the same number again after release.
    const uint32_t finalized = ModelGetFinalizedCount();
    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_EQ(m_log.Count("Model 'creatures/missing.mdl' file not found", LOG_ERROR), 1u);
    CModelFile* file = ModelFileManagerGet()->Find(u"creatures/missing.mdl");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->CheckLoadStage(LOAD_STAGE_FAILED));
    EXPECT_TRUE(model->IsReady());
    // The model's own file has failed, so this one bone and one submodel come from the cube shown
    // in its place. The model still counts as ready and keeps the name it was asked for.
    EXPECT_EQ(model->GetBoneCount(), 1u);
    EXPECT_EQ(model->GetSubmodelCount(), 1u);
    EXPECT_EQ(ModelGetFinalizedCount(), finalized + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"B loaded", "A loaded"}));
    EXPECT_EQ(std::u16string(model->GetName()), u"creatures/missing.mdl");
    // An extra reference taken and dropped must not destroy the model: the event list stays at two
    // entries until the last Release.
    model->AddRef();
    model->Release();
    EXPECT_EQ(events.size(), 2u);
    model->Release();
    EXPECT_EQ(events, (std::vector<std::string>{"B loaded", "A loaded", "B destroyed", "A destroyed"}));
    EXPECT_EQ(ModelGetFinalizedCount(), finalized);
}

TEST_F(ModelObjectTest, ImmediateLoadOfReadyFilesFinalisesInsideCreate) {
    m_assets.Put(u"ready.mdl", QuadModelFile());
    CModel* first = ModelCreate(u"ready.mdl", MODEL_LOAD_NOW, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    EXPECT_TRUE(first->IsReady());
    EXPECT_EQ(first->GetBoneCount(), 2u);
    std::vector<std::string> events;
    Observer late(&events, "late");
    // The name differs from the first only in case and must find the same file, which is why a
    // single read is expected below.
    CModel* second = ModelCreate(u"READY.mdl", MODEL_LOAD_IMMEDIATE, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    EXPECT_TRUE(second->IsReady());
    // Registered after loading has finished, so this observer gets no loaded event, not even on
    // the next update, but is still told of the destruction.
    second->RegisterNotifier(&late);
    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m_assets.Reads(), 1u);
    second->Release();
    EXPECT_EQ(events, std::vector<std::string>{"late destroyed"});
    first->Release();
}

TEST_F(ModelObjectTest, ModelReleasedWhileLoadingLeavesTheWaitingList) {
    m_assets.Put(u"gone.mdl", QuadModelFile());
    CModel* model = ModelCreate(u"gone.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    EXPECT_TRUE(ModelFileManagerGet()->IsWaiting(model));
    // Released while still waiting for its file. The update must then neither touch the dead model
    // nor drop the load: the file itself still becomes ready.
    model->Release();
    ModelUpdate(true, 0.016f, 1.0f);
    EXPECT_TRUE(ModelFileManagerGet()->Find(u"gone.mdl")->IsReady());
}

TEST_F(ModelObjectTest, InvalidTransformBecomesIdentityAndIsReportedOnce) {
    CModel* model = ModelCreate(u"t.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    Mat34 bad;
    MathMat34Identity(&bad);
    // Element 5 is on the diagonal and element 3 is the x translation. One NaN makes the whole
    // matrix the identity, so the valid 7 is lost too, and SetTransform writes the correction back
    // into the caller's matrix.
    bad.m[5] = NAN;
    bad.m[3] = 7.0f;
    model->SetTransform(&bad);
    Mat34 identity;
    MathMat34Identity(&identity);
    EXPECT_EQ(memcmp(&bad, &identity, sizeof(bad)), 0);
    float rows[3][4];
    model->GetTransformRows(rows[0], rows[1], rows[2]);
    EXPECT_FLOAT_NEAR(rows[0][3], 0.0f);
    Mat34 flat;
    MathMat34Identity(&flat);
    flat.m[0] = 0.0f;  // a zero axis
    model->SetTransform(&flat);
    EXPECT_FLOAT_NEAR(flat.m[0], 1.0f);
    // Two bad matrices have been set by now, yet at most one line may be logged.
    EXPECT_LE(m_log.Count("SetTransform"), 1u);
    Mat34 scaled;
    MathMat34FromScale(&scaled, Vec3{2, 3, 1});
    model->SetTransform(&scaled);
    // The scale of an uneven matrix is its largest axis: 3 out of 2, 3 and 1.
    EXPECT_FLOAT_NEAR(model->GetScale(), 3.0f);
    model->Release();
}

TEST(ModelWorldTransform, ValidOnlyForAnUnshearedFiniteMatrixInsideTheWorld) {
    struct Case {
        const char* name;
        void (*build)();
        bool valid;
    };
    // The limit is exclusive: 999999 passes with either sign, while exactly 1000000 fails. An axis
    // of 1e20 is finite in itself, but its square, 1e40, is beyond the range of a float.
    const Case cases[] = {
        {"identity", [] {}, true},
        {"just inside", [] { GrTransTranslate(GR_TRANSFORM_WORLD, {-999999.0f, 0, 999999.0f}); }, true},
        {"x at the edge", [] { GrTransTranslate(GR_TRANSFORM_WORLD, {1000000.0f, 0, 0}); }, false},
        {"y beyond", [] { GrTransTranslate(GR_TRANSFORM_WORLD, {0, -2000000.0f, 0}); }, false},
        {"z beyond", [] { GrTransTranslate(GR_TRANSFORM_WORLD, {0, 0, 1500000.0f}); }, false},
        {"axis overflows", [] { GrTransScaleXyz(GR_TRANSFORM_WORLD, {1, 1, 1e20f}); }, false},
        {"sheared", [] { GrTransPerspective(GR_TRANSFORM_WORLD, {0, 0, 2, 2}, 1, 10); }, false},
    };
    GrTransAddRef();
    for (const Case& c : cases) {
        // Transforms accumulate on the current matrix, so each case must start from a reset one.
        GrTransResetForTest();
        c.build();
        EXPECT_EQ(ModelIsWorldTransformValid(), c.valid) << c.name;
    }
    GrTransResetForTest();
    GrTransRelease();
}

TEST_F(ModelObjectTest, TransformFromWorldTakesTheCurrentWorldMatrix) {
    GrTransAddRef();
    GrTransResetForTest();
    GrTransTranslate(GR_TRANSFORM_WORLD, {5, 6, 7});
    GrTransScaleXyz(GR_TRANSFORM_WORLD, {2, 3, 4});
    CModel* model = ModelCreate(u"t.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    model->SetTransformFromWorld();
    float rows[3][4];
    model->GetTransformRows(rows[0], rows[1], rows[2]);
    // The scale is applied after the translation, so it fills the diagonal and leaves the offsets
    // 5, 6 and 7 in the last column unscaled.
    const float expected[3][4] = {{2, 0, 0, 5}, {0, 3, 0, 6}, {0, 0, 4, 7}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_NEAR(rows[r][c], expected[r][c]) << r << "," << c;
    // A flat world matrix still goes through the identity rule.
    GrTransResetForTest();
    // The axis is not zero, but its square, 1e-60, is too small for a float and becomes zero, so
    // it counts as flat.
    GrTransScaleXyz(GR_TRANSFORM_WORLD, {1, 1, 1e-30f});
    model->SetTransformFromWorld();
    model->GetTransformRows(rows[0], rows[1], rows[2]);
    EXPECT_FLOAT_NEAR(rows[2][2], 1.0f);
    model->Release();
    GrTransResetForTest();
    GrTransRelease();
}

TEST_F(ModelObjectTest, LoadFlagsAndCategoriesSetTheirBits) {
    // The bare 0x20 is the load flag that sets MODEL_FLAG_LOAD_BIT12, checked below.
    CModel* model = ModelCreate(u"flags.mdl", MODEL_LOAD_NO_LIGHTS | MODEL_LOAD_UNTAGGED | 0x20 | MODEL_LOAD_NO_AUTO_PLAY,
                                7, nullptr, MODEL_MEM_CATEGORY, 2);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_LIGHTS_OFF);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_LOAD_BIT12);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_NO_AUTO_PLAY);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_TRANSFORM_DIRTY);
    EXPECT_EQ(model->m_fileTag, -1);
    EXPECT_EQ(model->GetPermutation(), 7u);
    EXPECT_FLOAT_NEAR(model->m_lodNear, 3500.0f);
    EXPECT_FLOAT_NEAR(model->m_lodFar, 7500.0f);
    model->SetCategory(6);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_CATEGORY_6);
    // A category without a flag of its own must clear the one left by category 6, so all four
    // category bits are tested.
    model->SetCategory(3);
    EXPECT_FALSE(model->m_flags & (MODEL_FLAG_CATEGORY_1 | MODEL_FLAG_CATEGORY_4 | MODEL_FLAG_CATEGORY_6 |
                                   MODEL_FLAG_CATEGORY_11));
    model->SetVisible(false);
    EXPECT_FALSE(model->IsVisible());
    model->Release();
}

TEST_F(ModelObjectTest, ModelsDrawDifferentSeedsFromTheGlobalGenerator) {
    CModel* a = ModelCreate(u"r.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    CModel* b = ModelCreate(u"r.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    // Two models of the same file start with different random states, but equal seeds bring them
    // to the same state.
    EXPECT_NE(a->GetRandomState(), b->GetRandomState());
    a->SeedRandom(5);
    b->SeedRandom(5);
    EXPECT_EQ(a->GetRandomState(), b->GetRandomState());
    a->Release();
    b->Release();
}

TEST(ModelKitMemory, BlocksAreAlignedAndKeepTheirAddressBeforeThem) {
    for (uint32_t alignment : {0u, 4u, 16u, 64u, 128u}) {
        uint8_t* p = static_cast<uint8_t*>(ModelKitAlloc(__FILE__, __LINE__, alignment, 100));
        ASSERT_TRUE(p);
        // An alignment of 0 asks for no particular boundary, and a remainder by zero would be
        // undefined, so the check is skipped.
        if (alignment) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
        }
        // All 100 bytes are written before the stored address is read, which shows that the
        // caller's data doesn't overlap it.
        memset(p, 0xAB, 100);
        void* block = nullptr;
        // The pointer just before the returned address leads back to the start of the real block.
        // The gap must be at least one pointer wide to hold it, whatever the alignment.
        memcpy(&block, p - sizeof(void*), sizeof(block));
        EXPECT_GE(p - static_cast<uint8_t*>(block), static_cast<ptrdiff_t>(sizeof(void*)));
        ModelKitFree(__FILE__, __LINE__, p);
    }
    // Freeing null must be accepted.
    ModelKitFree(__FILE__, __LINE__, nullptr);
}

TEST_F(ModelObjectTest, LogLinesBeginWithTheModelsName) {
    CModel* model = ModelCreate(u"logged.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    Mat34 at;
    MathMat34FromTranslation(&at, Vec3{1, 2, 3});
    model->SetTransform(&at);
    ModelLogPosition(model);
    EXPECT_TRUE(m_log.Has("Model 'logged.mdl': m_transform.posiiton = (1.000, 2.000, 3.000)", LOG_ERROR));
    model->Release();
}

TEST_F(ModelObjectTest, EachLoadFlagSetsItsModelBitAndGlobalFlagsJoinEveryCreate) {
    // Pairs a load flag with the number of the model bit it sets. The order isn't regular: 0x200
    // gives bit 37 and 0x400 gives bit 36. Bits above 31 are why the shifts use a 64-bit one.
    struct Case {
        uint32_t load;
        int bit;
    } const cases[] = {{0x2, 7},  {0x4, 8},  {0x8, 9},    {0x10, 11}, {0x20, 12},
                       {0x40, 13}, {0x80, 14}, {0x200, 37}, {0x400, 36}};
    // The union of all the bits in the table. Masking with it and comparing for equality shows
    // that a flag sets its own bit and none of the others.
    uint64_t mapped = 0;
    for (const Case& c : cases)
        mapped |= 1ull << c.bit;
    CModel* plain = ModelCreate(u"plain.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    EXPECT_EQ(plain->m_flags & mapped, 0u);
    EXPECT_NE(plain->m_fileTag, -1);
    plain->Release();
    for (const Case& c : cases) {
        for (bool global : {false, true}) {
            SCOPED_TRACE(testing::Message() << "load flag 0x" << std::hex << c.load << (global ? " global" : ""));
            // The flag goes in either through the global setting or through the create call, never
            // both, so each route is proved by itself.
            ModelSetGlobalFlags(global ? c.load : 0);
            CModel* model = ModelCreate(u"flagged.mdl", global ? 0 : c.load, 0, nullptr, MODEL_MEM_CATEGORY, 2);
            // Cleared straight after the create, so the global flag can't reach the next case or
            // another test.
            ModelSetGlobalFlags(0);
            EXPECT_EQ(model->m_flags & mapped, 1ull << c.bit);
            model->Release();
        }
    }
}

TEST_F(ModelObjectTest, VisibilityChangesJoinTheUpdateListAndRepeatsDoNot) {
    CModel* model = ModelCreate(u"seen.mdl", 0, 0, nullptr, MODEL_MEM_CATEGORY, 2);
    // Taken off the list by hand, so that a later link can only come from SetVisible. The model is
    // already visible, so setting it visible again must not link it.
    model->m_updateLink.Unlink();
    model->SetVisible(true);
    EXPECT_TRUE(model->IsVisible());
    EXPECT_FALSE(model->m_updateLink.IsLinked());
    model->SetVisible(false);
    EXPECT_FALSE(model->IsVisible());
    EXPECT_TRUE(model->m_updateLink.IsLinked());
    // Unlinked again to show that a repeated hide, like the repeated show above, doesn't put the
    // model back.
    model->m_updateLink.Unlink();
    model->SetVisible(false);
    EXPECT_FALSE(model->m_updateLink.IsLinked());
    model->SetVisible(true);
    EXPECT_TRUE(model->IsVisible());
    EXPECT_TRUE(model->m_updateLink.IsLinked());
    model->Release();
}

// Only a bank that has animations makes the pose wait for the skeleton; with no bank, or an empty
// one, the pose is available at once.
TEST(ModelPose, AvailableWithoutAnimationsOrOnceTheSkeletonIsBound) {
    const uint64_t token = 7;
    const float length = 1.0f;
    struct Case {
        bool bank, animations, skeleton, available;
    } const cases[] = {
        {false, false, false, true},
        {true, false, false, true},
        {true, true, false, false},
        {true, true, true, true},
    };
    Kit::KitSkeleton skeleton = {};
    for (const Case& c : cases) {
        // Built directly and not by ModelCreate, so no file is loaded and each case sets just the
        // members it needs. The AddRef pairs with the Release at the end of the loop.
        CModel* model = new CModel(MODEL_MEM_CATEGORY, 2);
        model->AddRef();
        if (c.bank) {
            model->m_animationBanks = new ModelAnimBankDirectory(nullptr);
            if (c.animations)
                model->m_animationBanks->BuildTable(1, &token, &length);
        }
        if (c.skeleton)
            model->m_skeleton = &skeleton;
        EXPECT_EQ(model->IsPoseAvailable(), c.available) << c.bank << c.animations << c.skeleton;
        // The skeleton is a local of this test, so the model must let go of it before Release
        // destroys the model.
        model->m_skeleton = nullptr;
        model->Release();
    }
}
