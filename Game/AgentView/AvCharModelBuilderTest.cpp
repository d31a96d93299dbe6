/*
 * Runs the character views' engine models under googletest, with files, graphics device, content
 * and composites all kept in memory. One fixture finishes whole client characters and looks at the
 * model the installed builder gave each view; the other wraps a single engine model and drives its
 * animation, sound and aim interfaces directly. Nothing moves by itself: the tests step the model
 * runtime, the view context or one model's animation by hand, so the expected times follow from
 * the steps. Many checks compare reference counts before and after, which is why each helper is
 * strict about who owns the reference it creates.
 */
#include "Game/AgentView/AvCharModelBuilder.h"

#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvCompositeTestSupport.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvTestCmd.h"
#include "Game/AgentView/AvVisualizer.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace AgentView;
using CharTest::CFakeAgent;

namespace {

// The tests pack these ids into an agent's word with MonsterWord, and CSpeciesContent answers for
// them; any other id finds no definition.
constexpr uint32_t BEAR = 7;
constexpr uint32_t GHOST = 8;

// Species by data id.
class CSpeciesContent final : public Content::IContext {
public:
    CSpeciesContent() {
        bear.m_header.m_contentType = Content::CSpeciesDef::TYPE;
        bear.m_header.m_name = {u"Bear", u"", u"Bear", 0};
        bear.m_FileModel = {u"bear.mdl", 0};
        // A size other than 1 lets the load test tell that the species' scale reached the model.
        bear.m_Scale = 2.0f;
        bear.m_Permutation = 0;
        ghost.m_header.m_contentType = Content::CSpeciesDef::TYPE;
        ghost.m_header.m_name = {u"Ghost", u"", u"Ghost", 0};
        // A null file name, not an empty one, is how this species says it has no model.
        ghost.m_FileModel = {nullptr, 0};
        ghost.m_Scale = 1.0f;
    }
    // Hands out the address of a header inside this object, so a definition stays valid as long as
    // the content object does. The fixture declares its content before the characters for that
    // reason: it is destroyed after them.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type != Content::CSpeciesDef::TYPE)
            return nullptr;
        if (dataId == BEAR)
            return &bear.m_header;
        if (dataId == GHOST)
            return &ghost.m_header;
        return nullptr;
    }
    Content::CSpeciesDef bear{};
    Content::CSpeciesDef ghost{};
};

using CComposite = AvTest::CEngineComposite;

// Records what the builder asks of the composite module.
class CComposites final : public Composite::IContext {
public:
    Composite::IComposite* CreateCharacterComposite(const Composite::CompositeAppearanceData& appearance,
                                                    uint32_t flags, uint32_t priority) override {
        // Of the appearance just the race token is kept; the variant is recorded as 0.
        return Make(appearance.raceToken, 0, flags, priority);
    }
    Composite::IComposite* CreateCompositeFromTokens(uint64_t race, uint64_t variant, uint64_t modelToken,
                                                     uint32_t flags, uint32_t priority) override {
        (void)modelToken;
        return Make(race, variant, flags, priority);
    }
    // With no model set it returns null before recording anything, so a failed build leaves
    // requests and made untouched. Otherwise each composite shares the one model, and requests[i]
    // describes made[i].
    Composite::IComposite* Make(uint64_t race, uint64_t variant, uint32_t flags, uint32_t priority) {
        if (!model)
            return nullptr;
        requests.push_back({race, variant, flags, priority});
        made.push_back(std::make_unique<CComposite>(model));
        made.back()->race = race;
        return made.back().get();
    }
    struct Request {
        uint64_t race, variant;
        uint32_t flags, priority;
    };
    // Set by a test before it makes a player. The pointer carries no reference of its own; for a
    // model from Loaded, the fixture holds one.
    NModel::CModel* model = nullptr;
    std::vector<Request> requests;
    // Keeps the composites until the fixture ends, so a test can still read refs and listener
    // after the view has let go of one.
    std::vector<std::unique_ptr<CComposite>> made;
};

class AvCharModelBuilderTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the fakes, the assets and the device
    // exist before the contexts point at them. The builder is set before the context connects and
    // before any character is made.
    AvCharModelBuilderTest() {
        ContentContextSet(&content);
        CompositeContextSet(&composites);
        m_assets.Put(u"bear.mdl", ModelTest::QuadModelFile());
        m_assets.Put(u"skin.mdl", ModelTest::QuadModelFile());
        AvCharSetModelBuilder(AvCharEngineModelBuilder());
        av->Connect();
    }
    // Undoes the set-up while the members are still alive. BeginLoadPhase puts back the phase that
    // many tests end with EndLoadPhase; a later test that counts on starting in it would otherwise
    // find its view not held for loading.
    ~AvCharModelBuilderTest() override {
        av->Disconnect();
        av->BeginLoadPhase();
        AvCharSetModelBuilder(nullptr);
        for (NModel::CModel* model : m_models)
            model->Release();
        CompositeContextSet(nullptr);
        ContentContextSet(nullptr);
    }
    CharClient::CCharacter* Create(CFakeAgent& agent) { return characters->CharacterCreate(&agent); }
    // Everything the view is to be built from has to be on the character before this call;
    // MakePlayer sets core stats and inventory first. The result can be null, so tests that go on
    // to use the view check it.
    CAvCharacter* Finish(CharClient::CCharacter* character) {
        character->Finalize();
        return AvCharGetFromCharacter(character);
    }
    // A player whose core stats give race and sex.
    CAvCharacter* MakePlayer(CFakeAgent& agent, uint8_t race, uint8_t sex) {
        // The player id 1 is the one the tests put into the agent's word with PlayerWord(1).
        characters->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        CharClient::CCharacter* character = Create(agent);
        EXPECT_TRUE(character->CreateCoreStats());
        EXPECT_TRUE(character->CreateInventory());
        // Zero-filled, so every appearance value except race and sex is 0.
        uint8_t appearance[CharClient::CHAR_APPEARANCES] = {};
        appearance[CharClient::CHAR_APPEARANCE_RACE] = race;
        appearance[CharClient::CHAR_APPEARANCE_SEX] = sex;
        EXPECT_TRUE(character->GetCoreStats()->SetAppearance(appearance));
        return Finish(character);
    }
    // Loads at once, without a Pump. The reference from ModelCreate goes into m_models and is
    // released by the destructor, so a model that views have finished with still counts 1 during
    // the test.
    NModel::CModel* Loaded(const char16_t* path) {
        NModel::CModel* model = ModelCreate(path, NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        m_models.push_back(model);
        return model;
    }
    // Worn in the slot: an armour piece of the appearance part.
    void Wear(CAvCharacter* view, uint32_t slot, uint64_t part) {
        Content::CItemDef* def = defs.Armor(1, 1);
        // The item definition hands out its armour part as const; the cast lets the test choose
        // the token that later shows up in the composite's parts.
        const_cast<Content::CItemArmor*>(def->GetItemArmor())->m_CompositeToken = part;
        // Items get an id of 100 plus the slot, so pieces in different slots differ, and are owned
        // by the fixture because the inventory is handed a bare pointer.
        items.push_back(std::make_unique<CharTest::CFakeItem>(100 + slot, def));
        // A failed ASSERT returns from this helper alone; the calling test carries on with the
        // slot empty.
        ASSERT_TRUE(view->GetClientCharacter()->GetInventory()->EquipItem(items.back().get(), slot));
    }
    // The downcast holds because the views' models come from the model runtime as CModel. A view
    // without a model gives null here too.
    static NModel::CModel* EngineOf(CAvCharacter* view) { return static_cast<NModel::CModel*>(view->GetModel()); }
    static Vec3 Translation(NModel::CModel* model) {
        float rows[3][4];
        model->GetTransformRows(rows[0], rows[1], rows[2]);
        // Each row holds three rotation and scale terms followed by the translation, so the
        // position is the fourth column.
        return Vec3{rows[0][3], rows[1][3], rows[2][3]};
    }
    // A view's model is not loaded on creation but over runtime updates; eight steps of 0.016
    // seconds, 0.128 in all, are enough for these small files in memory.
    void Pump() {
        for (uint32_t i = 0; i < 8; ++i)
            ModelUpdate(true, 0.016f, 1.0f);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // characters go before the items, definitions, composites, content, assets and device they
    // were built from.
    CGrTestDevice m_device;
    ModelTest::CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    std::vector<NModel::CModel*> m_models;
    CSpeciesContent content;
    CComposites composites;
    CharTest::CItemDefs defs;
    std::vector<std::unique_ptr<CharTest::CFakeItem>> items;
    CharTest::CHost host;
    CharTest::CContextScope characters;
    // Borrowed from the module, not owned; the context keeps its state from one test to the next
    // unless the destructor resets it.
    CContext* av = AvContextGet();
};

}  // namespace

TEST_F(AvCharModelBuilderTest, ASpeciesCharacterLoadsItsModelFileAndStandsWhereItsAgentIs) {
    // Starts the counters afresh, so that the comparison of requested and completed loads below
    // speaks of this one character.
    av->ResetLoadProgress();
    CFakeAgent agent(1, CharTest::MonsterWord(BEAR));
    agent.position = Point3f{120.0f, -80.0f, -3.0f, 0};
    CAvCharacter* view = Finish(Create(agent));
    ASSERT_NE(nullptr, view);
    NModel::CModel* model = EngineOf(view);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(std::u16string(u"bear.mdl"), std::u16string(model->GetName()));
    EXPECT_EQ(nullptr, view->GetComposite());
    EXPECT_TRUE(model->IsVisible());

    // Held in the load phase until the file is in.
    EXPECT_FALSE(model->IsReady());
    av->Advance(0.016f);
    EXPECT_TRUE(view->IsLoading());
    Pump();
    // The runtime and the view context are stepped separately: Pump brings the file in, and this
    // Advance lets the view take note of it and leave its loading state.
    av->Advance(0.016f);
    EXPECT_TRUE(model->IsReady());
    EXPECT_FALSE(view->IsLoading());
    EXPECT_EQ(av->GetLoadRequestCount(), av->GetLoadCompleteCount());
    Vec3 at = Translation(model);
    EXPECT_FLOAT_NEAR(120.0f, at.x);
    EXPECT_FLOAT_NEAR(-80.0f, at.y);
    EXPECT_FLOAT_NEAR(-3.0f, at.z);
    EXPECT_FLOAT_NEAR(2.0f, model->GetScale()) << "the species' size";

    // The character goes, and its model with it.
    const uint32_t before = ModelGetCount();
    // The count covers every model of the runtime. One fewer afterwards shows that the view held
    // the last reference on its model and dropped it.
    characters->CharacterDestroy(view->GetClientCharacter());
    EXPECT_EQ(before - 1, ModelGetCount());
}

// Unlike a player whose composite fails, a species with no file does not end up without a model:
// the null name leads to the runtime's fallback, which becomes ready like a loaded one.
TEST_F(AvCharModelBuilderTest, ASpeciesWithoutAModelFileGetsTheDefaultModel) {
    av->EndLoadPhase();
    CFakeAgent agent(1, CharTest::MonsterWord(GHOST));
    CAvCharacter* view = Finish(Create(agent));
    ASSERT_NE(nullptr, view->GetModel());
    Pump();
    EXPECT_TRUE(EngineOf(view)->IsReady()) << "the runtime's fallback counts as ready";
}

// The developer commands' file list holds one test effect.
class CTestEffectFiles final : public IAvTestHost {
public:
    // Registers itself as the host and clears it again on destruction, so an object of this type
    // has to be alive while the commands run.
    CTestEffectFiles() { AvSetTestHost(this); }
    ~CTestEffectFiles() override { AvSetTestHost(nullptr); }
    void PrintText(const wchar*) override {}
    // Ignores the pattern: any search finds the same single file, one that the fixture has put
    // into the assets.
    void FindFiles(const wchar*, TFileFindArray* out) override {
        FileFindEntry entry{};
        StrCopy(entry.path, u"skin.mdl", PATH_MAX_CHARS);
        out->Add(entry);
    }
};

TEST_F(AvCharModelBuilderTest, ATestEffectIsLoadedBesideTheControlledCharactersModelAndMarkedAsATestModel) {
    av->EndLoadPhase();
    CTestEffectFiles files;
    CFakeAgent agent(1, CharTest::MonsterWord(BEAR));
    CAvCharacter* view = Finish(Create(agent));
    // The effect is attached to the controlled character, so one has to be chosen before the
    // command is given.
    characters->SetControlledCharacter(view->GetClientCharacter());
    // The refresh fills the list from the host; "effect 1" then picks its one entry, skin.mdl.
    av->ProcessCommand(u"effect refresh");
    av->ProcessCommand(u"effect 1");
    IAvModel* extra = view->GetCharModel()->GetExtraModel();
    ASSERT_NE(nullptr, extra);
    NModel::IModel* engine = extra->GetEngineModel();
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(std::u16string(u"skin.mdl"), std::u16string(engine->GetName()));
    // Compared for equality, so the test mark must be the sole owner flag on the model. The last
    // check makes sure the mark does not spread to the character's own model.
    EXPECT_EQ(AV_TEST_MODEL_FLAG, engine->GetOwnerFlags());
    EXPECT_TRUE(engine->IsVisible());
    EXPECT_EQ(0u, EngineOf(view)->GetOwnerFlags());  // the character's own model is not one
}

TEST_F(AvCharModelBuilderTest, APlayerIsACompositeOfItsAppearanceThatFollowsTheCompositesModel) {
    // The composite's model is set before the player is made, since a build without one fails.
    composites.model = Loaded(u"skin.mdl");
    av->ResetLoadProgress();
    CFakeAgent agent(1, CharTest::PlayerWord(1));
    CAvCharacter* view = MakePlayer(agent, 1, 0);
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(1u, composites.requests.size());
    CComposite* composite = composites.made[0].get();
    EXPECT_EQ(ConstCharGetSpeciesToken(1, 0), composites.requests[0].race);
    EXPECT_EQ(Composite::COMPOSITE_PRIORITY_LOW, composites.requests[0].priority)
        << "an ordinary character loads at the default priority";
    EXPECT_EQ(composite, view->GetComposite());
    EXPECT_EQ(composites.model, EngineOf(view));
    EXPECT_NE(nullptr, composite->listener);
    // Race 1 with nothing worn: both default garments.
    EXPECT_EQ((std::vector<uint64_t>{AV_PART_RACE1_DEFAULT, AV_PART_SLOT5_DEFAULT}), composite->parts);

    // The view waits for the composite, not for its model alone.
    av->Advance(0.016f);
    EXPECT_TRUE(view->IsLoading());
    // The model itself was loaded from the start, so this flag is all that the view was still
    // waiting for.
    composite->ready = true;
    av->Advance(0.016f);
    EXPECT_FALSE(view->IsLoading());

    // The composite makes a new model: the view moves onto it.
    NModel::CModel* next = Loaded(u"bear.mdl");
    // Taken just before the switch: moving to the new model must give back exactly one reference
    // on the old one.
    const int32_t oldRefs = composites.model->GetRefCount();
    composite->model = next;
    // The composite already returns the new model when the listener is called, so the argument and
    // the composite agree.
    composite->listener->OnCompositeModelChanged(composite, next);
    EXPECT_EQ(next, EngineOf(view));
    EXPECT_EQ(oldRefs - 1, composites.model->GetRefCount());

    characters->CharacterDestroy(view->GetClientCharacter());
    EXPECT_EQ(0, composite->refs);
    EXPECT_EQ(nullptr, composite->listener);
    EXPECT_EQ(1, next->GetRefCount()) << "only the test's own reference is left";
}

TEST_F(AvCharModelBuilderTest, ACopyIsAnIndependentModelWithItsOwnComposite) {
    composites.model = Loaded(u"skin.mdl");
    av->EndLoadPhase();
    CFakeAgent agent(1, CharTest::PlayerWord(1));
    CAvCharacter* view = MakePlayer(agent, 2, 1);
    // Counted with the view's own reference included. The copy raises it by one, and releasing the
    // copy must bring it back to this number.
    const int32_t refs = composites.model->GetRefCount();

    float size = 0.0f;
    Composite::IComposite* copyComposite = nullptr;
    // Passing a place for the composite makes the caller an owner of it: both the copy and its
    // composite then have to be released, as below.
    IAvModel* copy = view->CreateModelCopy(Composite::COMPOSITE_FLAG_MODEL_8, 0, 0, 0, &size, &copyComposite);
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(2u, composites.requests.size());
    EXPECT_EQ(Composite::COMPOSITE_FLAG_MODEL_8, composites.requests[1].flags) << "the copy's flags reach the composite";
    EXPECT_EQ(composites.made[1].get(), copyComposite);
    EXPECT_NE(view->GetComposite(), copyComposite);
    EXPECT_EQ(composites.model, copy->GetEngineModel());
    EXPECT_EQ(refs + 1, composites.model->GetRefCount());
    EXPECT_FLOAT_NEAR(view->GetSize(), size);
    // Not race 1: only the lower default garment.
    EXPECT_EQ(std::vector<uint64_t>{AV_PART_SLOT5_DEFAULT}, composites.made[1]->parts);
    // The copy has no observer: it leaves the view's model as it is.
    EXPECT_EQ(nullptr, composites.made[1]->listener);

    copy->Release();
    copyComposite->Release();
    EXPECT_EQ(refs, composites.model->GetRefCount());
    EXPECT_EQ(0, composites.made[1]->refs);

    // Unasked, the copy's composite goes at once.
    IAvModel* bare = view->CreateModelCopy(0, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(nullptr, bare);
    // Index 2 because the view made the first composite and the earlier copy the second. With no
    // place given for the composite, the copy keeps the model alone and no reference on the
    // composite remains.
    EXPECT_EQ(0, composites.made[2]->refs);
    bare->Release();
}

// A failed build is not fatal: the view is still made, with neither model nor composite, and the
// failure goes to the log. Code that uses a view's model therefore has to allow for null.
TEST_F(AvCharModelBuilderTest, ACompositeWithoutAModelLeavesTheCharacterWithoutOne) {
    av->EndLoadPhase();
    composites.model = nullptr;  // the composite data cannot make the race
    CFakeAgent agent(1, CharTest::PlayerWord(1));
    CAvCharacter* view = MakePlayer(agent, 1, 0);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(nullptr, view->GetModel());
    EXPECT_EQ(nullptr, view->GetComposite());
    EXPECT_TRUE(m_log.Has("the build gave no model"));
}

TEST_F(AvCharModelBuilderTest, ACopyWearsTheShownPiecesOfTheFirstSlots) {
    composites.model = Loaded(u"skin.mdl");
    av->EndLoadPhase();
    CFakeAgent agent(1, CharTest::PlayerWord(1));
    CAvCharacter* view = MakePlayer(agent, 2, 1);
    // Each token is 0x100 plus its slot, so the parts listed below can be read as slot numbers.
    Wear(view, 0, 0x100);
    Wear(view, 2, 0x102);
    Wear(view, 3, 0x103);  // hidden
    Wear(view, 4, 0x104);  // the head: left off when asked
    Wear(view, 5, 0x105);
    Wear(view, 7, 0x107);  // past the copied slots
    // Bit n hides slot n, here slot 3. The inventory takes the mask as an array of words, hence
    // the address and the count of 1.
    const uint32_t hidden = 1u << 3;
    ASSERT_TRUE(view->GetClientCharacter()->GetInventory()->SetHiddenEquipment(&hidden, 1));

    IAvModel* copy = view->CreateModelCopy(AV_MODEL_COPY_SKIP_SLOT4, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(nullptr, copy);
    // Slot 5 is worn: no lower default garment either.
    EXPECT_EQ((std::vector<uint64_t>{0x100, 0x102, 0x105}), composites.made.back()->parts);
    copy->Release();

    // Without the skip flag slot 4 comes back, in slot order; the hidden slot 3 and slot 7 still
    // stay out.
    copy = view->CreateModelCopy(0, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ((std::vector<uint64_t>{0x100, 0x102, 0x104, 0x105}), composites.made.back()->parts);
    copy->Release();
}

namespace {

// A trigger key of the stride animation; its token's high word is not part
// of the key.
constexpr uint32_t STRIDE_TRIGGER = 12;
constexpr float STRIDE_MOVE_SPEED = 150.0f;

// The quad model with an animation of one second, a two-second stride made
// for a movement speed of 150 with a trigger a quarter in, and a compound
// that starts with the stride and loops it.
std::vector<uint8_t> WalkingFile(uint64_t walk, uint64_t stride = 0, uint64_t strideLoop = 0) {
    // A trigger's time is a fraction of its animation's length: 0.25 of the two-second stride is
    // 0.5 seconds. The record stores a count and a pointer, so both arrays must still exist when
    // the file is written.
    static float triggerTimes[] = {0.25f};
    // The high word is 5 and the low word 12; a lookup by key must find 12 and miss 5.
    static uint64_t triggerTokens[] = {0x0000000500000000ull | STRIDE_TRIGGER};
    ModelTest::CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("walker", "skeleton", ModelTest::TwoBones());
    Kit::KitAnimation animation = {"anim", 1.0f, 1.0f / 30, 0, nullptr};
    writer.AddAnimation(walk, animation);
    // A zero stride token leaves out the stride and the compound that is built on it.
    if (stride) {
        const uint32_t index = writer.AddAnimation(stride, {"stride", 2.0f, 1.0f / 30, 0, nullptr});
        // A reference into the writer, so the values set here end up in the written file.
        NModel::ModelAnimationData& record = writer.AnimationRecord(index);
        record.moveSpeed = STRIDE_MOVE_SPEED;
        record.triggerTimes = {1, triggerTimes};
        record.triggerTokens = {1, triggerTokens};
        writer.AddCompound({strideLoop, stride, stride, 0});
    }
    writer.AddProperty({TokenFromStringA("armor"), NModel::ANIM_PROP_TOKEN64, 0, 0.0f, 0xABCD000012345678ull, nullptr});
    // The same high word as the token above, but on an integer, whose value is the low 32 bits: 4.
    writer.AddProperty({TokenFromStringA("legs"), NModel::ANIM_PROP_INT, 0, 0.0f, 0xABCD000000000004ull, nullptr});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return ModelTest::Bytes(out);
}

// Holds two handles on one model: m_model, the wrapper under test, and m_engine, the runtime's
// model, through which tests advance time and check what the wrapper did.
class AvEngineModelTest : public ::testing::Test {
protected:
    AvEngineModelTest() {
        m_assets.Put(u"walker.mdl", WalkingFile(m_walk, m_stride, m_strideLoop));
        NModel::CModel* model =
            ModelCreate(u"walker.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        m_engine = model;
        // The wrapper takes over the reference that ModelCreate returned, so the fixture needs one
        // of its own. Without it m_engine would dangle in the tests that release the wrapper
        // early.
        m_engine->AddRef();
        m_model = new CAvEngineModel(model, nullptr);
    }
    ~AvEngineModelTest() override {
        // Null when a test has already released the wrapper. The wrapper has a private destructor
        // and goes through Release, not delete.
        if (m_model)
            m_model->Release();
        m_engine->Release();
    }

    CGrTestDevice m_device;
    ModelTest::CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    const uint64_t m_walk = TokenFromStringA("walk");
    const uint64_t m_stride = TokenFromStringA("stride");
    const uint64_t m_strideLoop = TokenFromStringA("strideloop");
    NModel::CModel* m_engine = nullptr;
    CAvEngineModel* m_model = nullptr;
};

}  // namespace

TEST_F(AvEngineModelTest, TheChannelsPlaysRunOnTheEngineModelAndEndWithIt) {
    IAvAnimModel* animations = m_model->AsAnimModel();
    ASSERT_NE(nullptr, animations);
    AvAnimPlayRequest request;
    request.token = TokenFromStringA("swim");
    // An unknown token gives null and starts no play, so callers have to check the result.
    EXPECT_EQ(nullptr, animations->PlayAnimation(AV_ANIM_LAYER_BASE, request)) << "the model has no such animation";

    request.token = m_walk;
    request.loop = true;
    IAvAnimInstance* walk = animations->PlayAnimation(AV_ANIM_LAYER_BASE, request);
    ASSERT_NE(nullptr, walk);
    TRef<IAvAnimInstance> held;
    // This reference does not keep the play alive. It is linked into the play's chain, and the
    // play empties it on destruction, which is what the end of the test checks.
    held.Set(walk);
    EXPECT_FALSE(walk->IsFinished());
    EXPECT_FLOAT_NEAR(1.0f, walk->GetRate());
    walk->SetSpeed(2.0f);
    EXPECT_FLOAT_NEAR(2.0f, walk->GetRate());
    float at = 0.0f;
    EXPECT_FALSE(walk->GetMarkerTime(3, &at)) << "the animation has no trigger 3";
    // A marker needs no trigger behind it: once a time is set, the play answers with that time.
    walk->SetMarkerTime(3, 0.25f);
    EXPECT_TRUE(walk->GetMarkerTime(3, &at));
    EXPECT_FLOAT_NEAR(0.25f, at);

    // The channel's reference empties when the model goes.
    m_model->Release();
    // Keeps the fixture's destructor from releasing the wrapper a second time.
    m_model = nullptr;
    EXPECT_EQ(nullptr, held.Get());
}

namespace {

// Hears the model's animation events.
class CAnimationEvents final : public NModel::IModelNotify {
public:
    void OnModelLoaded(NModel::IModel*) override {}
    void OnModelDestroyed(NModel::IModel*) override {}
    void OnAnimationEvent(NModel::IModel*, uint64_t token) override { tokens.push_back(token); }
    std::vector<uint64_t> tokens;
};

}  // namespace

TEST_F(AvEngineModelTest, APlaysMarkersAreItsAnimationsTriggersOrTimesSetOnItAndFireAsEvents) {
    AvAnimPlayRequest request;
    request.token = m_stride;
    TRef<IAvAnimInstance> stride;
    stride.Set(m_model->PlayAnimation(AV_ANIM_LAYER_BASE, request));
    ASSERT_NE(nullptr, stride.Get());
    // The movement speed is not part of the channels' interface, so the concrete class is needed
    // to read it.
    auto* play = dynamic_cast<CAvEngineAnimation*>(stride.Get());
    ASSERT_NE(nullptr, play);
    EXPECT_FLOAT_NEAR(STRIDE_MOVE_SPEED, play->GetMoveSpeed());

    // The trigger a quarter into two seconds, found by its key.
    float at = 0.0f;
    ASSERT_TRUE(stride->GetMarkerTime(STRIDE_TRIGGER, &at));
    // A quarter of two seconds: markers are answered in seconds, while the file stores a fraction.
    EXPECT_FLOAT_NEAR(0.5f, at);
    EXPECT_FALSE(stride->GetMarkerTime(STRIDE_TRIGGER + 1, &at));
    EXPECT_FALSE(stride->GetMarkerTime(5, &at)) << "the token's high word is no key";

    // A time set on the play answers in place of the trigger and fires.
    stride->SetMarkerTime(STRIDE_TRIGGER, 1.5f);
    stride->SetMarkerTime(20, 0.3f);
    ASSERT_TRUE(stride->GetMarkerTime(STRIDE_TRIGGER, &at));
    EXPECT_FLOAT_NEAR(1.5f, at);
    ASSERT_TRUE(stride->GetMarkerTime(20, &at));
    EXPECT_FLOAT_NEAR(0.3f, at);
    CAnimationEvents events;
    m_engine->RegisterNotifier(&events);
    // A step to 0.4 seconds passes the marker at 0.3 but not the one moved to 1.5, so key 20 is
    // the one event heard.
    m_engine->UpdateAnimation(0.4f);
    EXPECT_EQ(std::vector<uint64_t>{20}, events.tokens);
    // The listener is a local, while the engine model lives until the fixture ends; it has to be
    // taken off before it goes out of scope.
    m_engine->UnregisterNotifier(&events);

    // The walk was made for no movement speed.
    request.token = m_walk;
    // Played on another layer than the stride, whose play is still held.
    auto* walk = dynamic_cast<CAvEngineAnimation*>(m_model->PlayAnimation(AV_ANIM_LAYER_UPPER, request));
    ASSERT_NE(nullptr, walk);
    EXPECT_FLOAT_NEAR(0.0f, walk->GetMoveSpeed());
}

TEST_F(AvEngineModelTest, ACompoundPlayAnswersThroughItsCompound) {
    AvAnimPlayRequest request;
    request.token = m_strideLoop;
    TRef<IAvAnimInstance> loop;
    loop.Set(m_model->PlayAnimation(AV_ANIM_LAYER_BASE, request));
    ASSERT_NE(nullptr, loop.Get());
    EXPECT_FALSE(loop->IsFinished());
    EXPECT_FLOAT_NEAR(1.0f, loop->GetRate());
    loop->SetSpeed(0.5f);
    EXPECT_FLOAT_NEAR(0.5f, loop->GetRate());
    // The compound has no speed of its own to give; the answer is that of the stride it plays.
    EXPECT_FLOAT_NEAR(STRIDE_MOVE_SPEED, dynamic_cast<CAvEngineAnimation*>(loop.Get())->GetMoveSpeed());
    float at = 0.0f;
    ASSERT_TRUE(loop->GetMarkerTime(STRIDE_TRIGGER, &at)) << "the looped part's trigger";
    EXPECT_FLOAT_NEAR(0.5f, at);
    loop->SetMarkerTime(20, 0.3f);
    ASSERT_TRUE(loop->GetMarkerTime(20, &at));
    EXPECT_FLOAT_NEAR(0.3f, at);
    m_engine->UpdateAnimation(0.5f);
    // Half a second at half speed is 0.25 seconds of the animation.
    EXPECT_FLOAT_NEAR(0.25f, loop->GetCurrentTime());
}

TEST_F(AvEngineModelTest, AHeldPlayStaysOnItsLastPoseWhereALoopGoesRound) {
    // The one-second animation advanced past its end, each on a model of
    // its own: a held play (a death) stays on its end with its full weight,
    // a looped one goes round.
    struct Case {
        bool hold;
        // Where the play must stand after three steps of 0.5 seconds, 1.5 in all, on a one-second
        // animation: held it stops at 1.0, looped it has wrapped to 0.5.
        float time;
    } cases[] = {{true, 1.0f}, {false, 0.5f}};
    for (const Case& c : cases) {
        NModel::CModel* engine =
            ModelCreate(u"walker.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(engine->IsReady());
        // No extra reference is taken here, so the wrapper owns the one there is, and engine must
        // not be used after the Release at the end of the pass.
        CAvEngineModel* model = new CAvEngineModel(engine, nullptr);
        AvAnimPlayRequest request;
        request.token = m_walk;
        request.loop = !c.hold;
        if (c.hold) {
            // A hold takes three settings together: no loop, the hold flag and a negative
            // blend-out. With them the weight is still 1 half a second past the end.
            request.flags = AV_PLAY_FLAG_HOLD;
            request.blendOut = -1.0f;
        }
        TRef<IAvAnimInstance> play;
        play.Set(model->PlayAnimation(AV_ANIM_LAYER_BASE, request));
        ASSERT_NE(nullptr, play.Get());
        for (int frame = 0; frame < 3; ++frame)
            engine->UpdateAnimation(0.5f);
        ASSERT_NE(nullptr, play.Get()) << c.hold;
        EXPECT_FLOAT_NEAR(c.time, play->GetCurrentTime()) << c.hold;
        std::vector<AvActiveAnimation> active;
        model->GetActiveAnimations(&active);
        ASSERT_EQ(1u, active.size()) << c.hold;
        EXPECT_FLOAT_NEAR(1.0f, active[0].weight) << c.hold;
        model->Release();
    }
}

TEST_F(AvEngineModelTest, TheSoundViewSwitchesTheModelsAudio) {
    IAvSoundModel* sound = m_model->AsSoundModel();
    ASSERT_NE(nullptr, sound);
    EXPECT_TRUE(sound->IsReady());
    // The switch is kept by the engine model, not the wrapper, so both sides must show the same
    // state.
    sound->SetAudible(true);
    EXPECT_TRUE(sound->IsAudible());
    EXPECT_TRUE(m_engine->GetAudioSwitch());
    sound->SetAudible(false);
    EXPECT_FALSE(m_engine->GetAudioSwitch());
    EXPECT_EQ(nullptr, sound->GetAudioScript()) << "a model without a sound script";
    // No property has the key 1234, so the default passed in comes back.
    EXPECT_EQ(77u, sound->GetPropertyToken(1234, 77));
}

// The sound view reads the model's property list: a token keeps its 64 bits,
// other types their low 32.
TEST_F(AvEngineModelTest, TheSoundViewListsTheModelsProperties) {
    std::vector<AvModelProperty> list;
    m_model->AsSoundModel()->GetProperties(&list);
    ASSERT_EQ(2u, list.size());
    // The list comes sorted by key, and keys are made from names, so the test works out which
    // entry is first rather than assuming an order.
    const bool armorFirst = TokenFromStringA("armor") < TokenFromStringA("legs");
    const AvModelProperty& armor = list[armorFirst ? 0 : 1];
    const AvModelProperty& legs = list[armorFirst ? 1 : 0];
    EXPECT_EQ(TokenFromStringA("armor"), armor.key);
    EXPECT_EQ(AV_MODEL_PROPERTY_TOKEN, armor.type);
    EXPECT_EQ(0xABCD000012345678ull, armor.value);
    EXPECT_EQ(TokenFromStringA("legs"), legs.key);
    EXPECT_EQ(4u, legs.value);
}

// The model runtime takes the aim's limits in radians: a skill aim turns at
// most 35 degrees sideways (the wide one 90) and 15 up or down, each joint 30.
TEST_F(AvEngineModelTest, TheAimDefinitionsLimitTheModelsAimInRadians) {
    // The presets are shared by all models, not kept by this one; they are cleared before and
    // after so that they do not mix with those of another test.
    NModel::ModelIKClearPresets();
    AvCharRegisterEngineAims();
    m_engine->AimIKEnable(true, 0.0f, true);
    // For example, 35 degrees is about 0.611 radians, 15 about 0.262 and 90 about 1.571.
    const auto degrees = [](float angle) { return angle * 3.14159265f / 180.0f; };
    struct Case {
        uint32_t definition;
        float yaw;
    };
    for (const Case& c : {Case{AV_AIM_DEFINITION_SKILL, 35.0f}, Case{AV_AIM_DEFINITION_WIDE, 90.0f}}) {
        // Both definitions are applied in turn to the same model, so the second pass also shows
        // that a preset replaces the limits of the one before.
        NModel::ModelIKApplyPreset(m_engine, c.definition);
        float yaw = 0.0f, lower = 0.0f, upper = 0.0f, nearDistance = 0.0f;
        m_engine->AimIKGetParams2(&yaw, &lower, &upper, &nearDistance);
        EXPECT_NEAR(degrees(c.yaw), yaw, 1e-4f) << c.definition;
        EXPECT_NEAR(degrees(15.0f), lower, 1e-4f);
        EXPECT_NEAR(degrees(15.0f), upper, 1e-4f);
        const TFArray<NModel::ModelIKAimJoint>& joints = m_engine->m_ikc->modelIKData->aimJoints;
        // Checked before the loop, which would pass without testing anything if the list were
        // empty.
        ASSERT_EQ(3u, joints.Count());
        for (uint32_t i = 0; i < joints.Count(); ++i)
            EXPECT_NEAR(degrees(30.0f), joints[i].angleLimit, 1e-4f);
    }
    NModel::ModelIKClearPresets();
}

TEST_F(AvEngineModelTest, TheAimSphereIsMadeWhenFirstShownAndHiddenAfter) {
    m_model->ShowAimPoint(nullptr);
    EXPECT_EQ(nullptr, m_model->GetAimSphere()) << "nothing made while hidden";
    const Vec3 at{10.0f, 20.0f, -30.0f};
    m_model->ShowAimPoint(&at);
    CGrDebugModel* sphere = m_model->GetAimSphere();
    ASSERT_NE(nullptr, sphere);
    EXPECT_TRUE(sphere->Visible());
    // The sphere reaches 4 units from its centre: 10 + 4 = 14 here, and -30 - 4 = -34 for the
    // lower z bound.
    EXPECT_FLOAT_NEAR(14.0f, sphere->BoundsMax().x);
    EXPECT_FLOAT_NEAR(-34.0f, sphere->BoundsMin().z);
    m_model->ShowAimPoint(nullptr);
    // Hiding keeps the sphere for the next time it is shown; a changed pointer would mean it was
    // made anew.
    EXPECT_EQ(sphere, m_model->GetAimSphere());
    EXPECT_FALSE(sphere->Visible());
}

// The sphere's graphics model draws in the character model's scene, and
// follows it when the model goes to another.
TEST_F(AvEngineModelTest, TheAimSphereDrawsInTheModelsScene) {
    CIGrScene* first = GrSceneCreate();
    CIGrScene* second = GrSceneCreate();
    m_engine->SetSharedRenderObject(first);
    const Vec3 at{10.0f, 20.0f, -30.0f};
    m_model->ShowAimPoint(&at);
    CIGrModel* drawn = m_model->GetAimSphere()->GetModel();
    ASSERT_NE(nullptr, drawn);
    EXPECT_EQ(first, drawn->m_scene);
    m_engine->SetSharedRenderObject(second);
    // The sphere takes up the model's new scene when it is shown again, so this call is needed
    // after the switch. The same graphics model moves over; drawn stays valid.
    m_model->ShowAimPoint(&at);
    EXPECT_EQ(second, drawn->m_scene);
    // The model leaves its scene and the wrapper is released before the test gives up its
    // references on the scenes.
    m_engine->SetSharedRenderObject(nullptr);
    m_model->Release();
    m_model = nullptr;
    first->Release();
    second->Release();
}
