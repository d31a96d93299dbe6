/*
 * Exercises the character view by building one for a fake agent's character, feeding it
 * notifications or frames, and reading back its flags, surface, machine requests, channels,
 * equipment, effects and sound. The fixture installs a selection and a model builder before any
 * view exists, Make() finalizes a character and fetches the view that came of it, and
 * av->Advance() runs a frame. Most fakes install themselves as a global context in their
 * constructor and take themselves out in their destructor, so the place where a test declares one
 * decides which views meet it. The contexts, overrides and tweaks are global, which is why tests
 * reset counters first and put defaults back afterwards.
 */
#include "Game/AgentView/AvChar.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelIkTestSupport.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatNullContext.h"
#include "Services/Token/Token.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/AgentView/AuContextTestSupport.h"
#include "Game/AgentView/AvCharEquipmentEngine.h"
#include "Game/AgentView/AvCharHost.h"
#include "Game/Content/ContentContext.h"
#include "Game/Emote/EmoteContext.h"

#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvCharEffectTestSupport.h"
#include "Game/AgentView/AvGadgetTestSupport.h"
#include "Game/AgentView/AvCharEquipment.h"
#include "Game/AgentView/AvCharMachine.h"
#include "Game/AgentView/AvCharHost.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Game/AgentView/AvCharShadow.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvTestCmd.h"
#include "Game/AgentView/AvTweaker.h"
#include "Kits/Window/Window.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnCtlCheckBox.h"
#include "Services/Panel/PnForm.h"
#include "Services/Panel/PnFormTestSupport.h"
#include "Services/Panel/PnTestSupport.h"
#include "Engine/Cinema/CinTestSupport.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MorphRegion/MorphRegion.h"
#include "Core/Common/PropContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CombatBuff.h"

#include <array>
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"
#include "Services/File3/FileTestSupport.h"

#include "Game/AgentView/AvVisualizer.h"

#include "Game/DebugInfo/DebugInfoClientContext.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Loot/LootClientContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace AgentView;
using CharTest::CFakeAgent;

namespace {

// An action's animation: its time and its one sync event are the test's.
class CAnimInstance final : public IAvAnimInstance {
public:
    // The TRefs that point at this instance hang in a chain from m_first. The chain is cleared
    // while the instance still exists, so that no holder is left pointing at freed memory when the
    // test's model goes before the view's channels.
    ~CAnimInstance() { TRef<IAvAnimInstance>::ClearChain(m_first); }
    TRef<IAvAnimInstance>* GetRefFirst() override { return m_first; }
    void SetRefFirst(TRef<IAvAnimInstance>* first) override { m_first = first; }
    float GetCurrentTime() override { return current; }
    float GetRemainingTime() override { return remaining; }
    float GetRate() override { return 1.0f; }
    void SetSpeed(float) override {}
    void FadeOut(float) override {}
    void SetBlendOut(float) override {}
    // The instance does not report an end by itself. A test ends an action by lowering the
    // remaining time below the length of the next frame.
    bool IsFinished() override { return false; }
    // Answers for the one key the test has set and leaves *seconds untouched for every other. The
    // return value tells "no such event" apart from an event at time 0.
    bool GetMarkerTime(uint32_t marker, float* seconds) override {
        if (marker != eventKey)
            return false;
        *seconds = eventTime;
        return true;
    }
    void SetMarkerTime(uint32_t, float) override {}
    void AddTag(uint32_t) override {}
    void RemoveTag(uint32_t) override {}

    float current = 0.0f;
    // Ten seconds outlast the few short frames a test runs, so an action keeps playing until the
    // test says otherwise, for example with 0.01 before a frame of 0.05.
    float remaining = 10.0f;
    uint32_t eventKey = 0;
    float eventTime = 0.0f;

private:
    TRef<IAvAnimInstance>* m_first = nullptr;
};

class CAnimModel final : public IAvAnimModel {
public:
    // Each play makes a new instance whatever the request holds, so the number of instances is the
    // number of plays. They are held by unique_ptr, which keeps the returned pointers valid when
    // the vector grows.
    IAvAnimInstance* PlayAnimation(uint32_t, const AvAnimPlayRequest&) override {
        instances.push_back(std::make_unique<CAnimInstance>());
        return instances.back().get();
    }
    // Kept in call order with layer and blend, so a test can compare the whole list and notice a
    // reset too many as well as one too few.
    void ResetLayer(uint32_t layer, uint64_t blend) override { resets.push_back({layer, blend}); }
    std::vector<std::unique_ptr<CAnimInstance>> instances;
    std::vector<std::pair<uint32_t, uint64_t>> resets;
};

class CFakeModel final : public IAvModel {
public:
    void GetActiveAnimations(std::vector<AvActiveAnimation>* out) override {
        for (const AvActiveAnimation& animation : active)
            out->push_back(animation);
    }
    std::vector<AvActiveAnimation> active;
    // Releasing is counted and nothing is freed. The builder owns the model, which lets a test
    // read the count after the view has let go of it.
    void Release() override { ++releases; }
    bool IsLoaded() override { return loaded; }
    void Enable() override {}
    void SetPlacement(const AvPlacement&, float) override {}
    // The key's presence decides and the stored bool is not read. Each bone a model has gets index
    // 0, so they share the one position in `bone`; a test tells bones apart by which of them are
    // there, not by where they are.
    int32_t GetBoneIndex(uint64_t token) override {
        auto it = bones.find(token);
        return it == bones.end() ? -1 : 0;
    }
    Vec3 GetBonePosition(int32_t) override { return bone; }
    void SetDetailFlags(uint32_t) override {}
    // Notes how many animations had been played by the time of the pose. Compared with the count
    // after the frame, this shows whether a play was started before or after the pose. The cast
    // requires `anim` to be null or a CAnimModel.
    void UpdatePose(const Vec3&, float) override {
        ++poses;
        playsAtPose = anim ? static_cast<CAnimModel*>(anim)->instances.size() : 0;
    }
    int poses = 0;
    // The animations played before the last pose.
    size_t playsAtPose = 0;
    float GetAimHeight() override { return 0.0f; }
    void SetAimTarget(const Vec3&) override {}
    bool IsAimRunning() override { return false; }
    void StartAim(float) override {}
    void SelectAimDefinition(uint32_t, uint32_t) override {}
    void SetOnGround(bool) override {}
    void SetGroundQuery(AvGroundQueryFn, void*) override {}
    // Keeps the first byte of the guild id, and 0xFF for a null pointer. A recorded 0 therefore
    // means that an id beginning with a zero byte was passed, which is not the same as passing
    // none.
    void ApplyEmblem(const uint8_t* guild) override {
        ++emblems;
        emblem = guild ? guild[0] : 0xFF;
    }
    int emblems = 0;
    uint8_t emblem = 0;
    void SetDebugDraw(uint32_t) override {}
    void SetFootIk(bool) override {}
    void SetRayDisplay(bool) override {}
    void SetTerrainOrientation(bool) override {}
    IAvAnimModel* AsAnimModel() override { return anim; }

    bool loaded = false;
    int releases = 0;
    IAvAnimModel* anim = nullptr;
    std::map<uint64_t, bool> bones;
    Vec3 bone{};
};

// Hands out one model per view; the test decides when each is loaded.
class CBuilder final : public IAvCharModelBuilder {
public:
    // The other two Create calls end here, so one set of records covers them. `models` holds the
    // latest model of a view, `builds` counts them, and `builtSpecies` keeps the species the view
    // reported at the moment of the build, which is how a test sees that the species was already
    // set when the rebuild ran.
    AvModelBuild CreateSpeciesModel(CAvCharacter* view, const wchar*, uint32_t, const AvModelCopy*) override {
        all.push_back(std::make_unique<CFakeModel>());
        CFakeModel* model = all.back().get();
        // False leaves the model loading until the test sets `loaded` itself; true makes it ready
        // before the view first asks.
        model->loaded = loadedAtOnce;
        model->anim = anim;
        models[view] = model;
        builtSpecies[view] = view->GetSpeciesDef();
        ++builds[view];
        return AvModelBuild{model, nullptr};
    }
    AvModelBuild CreateSpeciesComposite(CAvCharacter* view, const uint64_t*, uint32_t priority,
                                        const AvModelCopy* copy) override {
        return CreateSpeciesModel(view, nullptr, priority, copy);
    }
    AvModelBuild CreatePlayerComposite(CAvCharacter* view, uint32_t priority, const AvModelCopy* copy) override {
        return CreateSpeciesModel(view, nullptr, priority, copy);
    }
    IAvModel* AdoptCompositeModel(CAvCharacter*, Composite::IComposite*) override { return nullptr; }
    bool loadedAtOnce = false;
    IAvAnimModel* anim = nullptr;
    // Owns each model made, also those a view has released or replaced, so pointers that a test
    // took earlier stay readable until the builder goes.
    std::vector<std::unique_ptr<CFakeModel>> all;
    std::map<CAvCharacter*, CFakeModel*> models;
    std::map<CAvCharacter*, int> builds;
    std::map<CAvCharacter*, const Content::CSpeciesDef*> builtSpecies;
};

// The selection the views observe; its target is set by the test.
class CSelection final : public AgentSelection::IAgentSelection {
public:
    Agent::IAgent* GetTargetSelection() override { return target; }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) override { observers.push_back(notify); }
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify* notify) override {
        // Expects an observer that is registered: erase must not be given the end iterator that
        // find returns for an unknown one.
        observers.erase(std::find(observers.begin(), observers.end(), notify));
    }
    Agent::IAgent* target = nullptr;
    Agent::IAgent* locked = nullptr;
    std::vector<AgentSelection::IAgentSelectionNotify*> observers;
};

// Gives the character its inventory and the item into its main hand
// (slot 29 of weapon set 4).
::testing::AssertionResult HoldInMainHand(CharClient::CCharacter* client, CharTest::CFakeItem* item) {
    if (!client->CreateInventory())
        return ::testing::AssertionFailure() << "no inventory";
    // Slot 29 is the main hand of set 4, so the set is made the active one before the item goes
    // into the slot; otherwise the item would lie in a weapon set that is not in use.
    client->GetInventory()->SetActiveWeaponSet(4);
    if (!client->NotifyInventoryReady() || !client->GetInventory()->EquipItem(item, 29))
        return ::testing::AssertionFailure() << "not held";
    return ::testing::AssertionSuccess();
}

// Base of nearly all tests here. A test takes the load phase as the constructor leaves it, or ends
// it first when loading is of no interest to it.
class AvCharTest : public ::testing::Test {
protected:
    // Runs once the members below exist. The selection and the builder are installed before the
    // context connects and before a test can make its first view, since a view registers with the
    // selection and asks for its model while it is being made.
    AvCharTest() {
        AgentSelectionContextSet(&selection);
        AvCharSetModelBuilder(&builder);
        av->Connect();
    }
    ~AvCharTest() override {
        av->Disconnect();
        // The context outlives the test, and many tests end the load phase. It is begun again here
        // so that the next test starts in the same phase whatever the one before did.
        av->BeginLoadPhase();
        AvCharSetModelBuilder(nullptr);
    }
    // Views are gone by now.
    struct CUninstall {
        ~CUninstall() { AgentSelectionContextSet(nullptr); }
    };

    // The view comes into being when the character is finalized, and is then looked up from the
    // character. A test whose character needs an inventory, core stats or a transformation before
    // the view exists runs these steps by hand and puts its own between CharacterCreate and
    // Finalize.
    CAvCharacter* Make(CFakeAgent& agent) {
        CharClient::CCharacter* character = characters->CharacterCreate(&agent);
        character->Finalize();
        return AvCharGetFromCharacter(character);
    }
    // Sends a movement state through the character, as the view would hear of it in play, with the
    // other fields of the record left at 0. The surface tests change the state this way between
    // frames.
    void SetState(CAvCharacter* view, uint32_t state) {
        Agent::AgentStateRecord record{0, 0, state, 0};
        view->GetClientCharacter()->OnMovementState(&record);
    }

    CSelection selection;
    // Members are destroyed in reverse order of declaration. Standing after `selection` and before
    // `characters`, this one uninstalls the selection once the characters are gone and while the
    // selection object itself is still there.
    CUninstall uninstall;
    CharTest::CHost host;
    CharTest::CContextScope characters;
    // The one context shared by every test of the program, hence the counters that are reset and
    // the load phase that is restored.
    CContext* av = AvContextGet();
    CBuilder builder;
};

TEST_F(AvCharTest, AModelLoadingDuringTheLoadPhaseHoldsTheViewUntilItIsReady) {
    // The counts belong to the shared context, so they start from whatever earlier tests left.
    // From 0 the test can name exact numbers.
    av->ResetLoadProgress();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1));
    CAvCharacter* first = Make(a);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsLoading());
    // Being made during the load phase with a model that is not ready counts a request. The
    // matching completion comes in the frame that finds the model loaded.
    EXPECT_EQ(1u, av->GetLoadRequestCount());
    EXPECT_EQ(0u, av->GetLoadCompleteCount());

    // Still loading: the frame touches nothing but the poll.
    a.position = Point3f{0.0f, 0.0f, 5.0f, 0};
    SetState(first, 1);
    av->Advance(0.016f);
    EXPECT_TRUE(first->IsLoading());
    // The character moves at z 5, well below the water plane, so a working frame would give it the
    // deep-water surface. The token still being 0 shows that the frame stopped at the poll.
    EXPECT_EQ(0u, first->GetSurfaceToken());

    builder.models[first]->loaded = true;
    av->Advance(0.016f);
    EXPECT_FALSE(first->IsLoading());
    EXPECT_EQ(1u, av->GetLoadCompleteCount());
    // The frame that finds the model ready goes on with the rest of its work, so the surface is
    // there without a second frame.
    EXPECT_EQ(AV_SURFACE_DEEP_WATER, first->GetSurfaceToken());

    // Ready at once: counted in and out in the constructor.
    builder.loadedAtOnce = true;
    CAvCharacter* second = Make(b);
    EXPECT_FALSE(second->IsLoading());
    EXPECT_EQ(2u, av->GetLoadRequestCount());
    EXPECT_EQ(2u, av->GetLoadCompleteCount());
}

TEST_F(AvCharTest, AViewGoneBeforeItsModelIsReadyCompletesItsLoad) {
    av->ResetLoadProgress();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    // Fetched now because the view is about to be destroyed; the builder keeps the model alive for
    // the release count below.
    CFakeModel* model = builder.models[view];
    EXPECT_TRUE(view->IsLoading());
    characters->CharacterDestroy(view->GetClientCharacter());
    // Without this completion a view that goes while loading would leave the requests ahead of the
    // completions for good, and progress measured by the two counts could not reach its end.
    EXPECT_EQ(1u, av->GetLoadCompleteCount());
    EXPECT_EQ(1, model->releases);
}

TEST_F(AvCharTest, AfterTheLoadPhaseAViewNeverWaitsAndWithoutABuilderNoneDoes) {
    av->ResetLoadProgress();
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1));
    // The builder still hands out models that are not loaded, so it is the ended phase alone that
    // keeps the view from waiting.
    EXPECT_FALSE(Make(a)->IsLoading());
    av->BeginLoadPhase();
    AvCharSetModelBuilder(nullptr);
    // Back in the load phase, but without a builder there is no model to wait for.
    EXPECT_FALSE(Make(b)->IsLoading());
    EXPECT_EQ(av->GetLoadRequestCount(), av->GetLoadCompleteCount());
}

// The map's material query, as the host answers it.
struct CGround final : IAvHost {
    CGround() { AvSetHost(this); }
    ~CGround() override { AvSetHost(nullptr); }
    // Keeps the place it was asked about besides answering, so the test can check that the view
    // asks for where the character stands.
    uint64_t GetSurfaceToken(const Vec3& at) override {
        asked = at;
        return token;
    }
    uint64_t token = 0;
    Vec3 asked{};
};

TEST_F(AvCharTest, TheSurfaceFollowsTheDepthBelowTheWaterLevel) {
    CGround ground;
    ground.token = 0x5151;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    SetState(view, 1);
    // Read from the view and not written into the table as a constant, so that the row for exactly
    // the limit hits the same float the view compares with.
    float deep = view->GetDeepWaterDepth();
    EXPECT_FLOAT_NEAR(2.0f * 0.35f, deep);
    struct Case {
        float depth;
        uint64_t token;
    };
    // z grows downwards and the water plane lies at 0, so z is the depth. With the limit at 0.7, a
    // depth of 0.71 is deep, 0.7 and 0.01 are shallow, and 0 or -3 is out of the water, where the
    // host's answer of 0x5151 is taken.
    const Case cases[] = {
        {deep + 0.01f, AV_SURFACE_DEEP_WATER},
        {deep, AV_SURFACE_SHALLOW_WATER},  // exactly the depth counts as shallow
        {0.01f, AV_SURFACE_SHALLOW_WATER},
        {0.0f, 0x5151},  // the ground: the map answers
        {-3.0f, 0x5151},
    };
    for (const Case& c : cases) {
        a.position = Point3f{0.0f, 0.0f, c.depth, 0};
        av->Advance(0.016f);
        EXPECT_EQ(c.token, view->GetSurfaceToken()) << c.depth;
        // Being in the water by depth does not count as wading. The flag belongs to ground above
        // the water plane that the map itself marks as shallow water.
        EXPECT_FALSE(view->GetViewFlags() & AV_CHAR_FLAG_WADING) << c.depth;
    }
    // The last row ran at z -3, so this is the place of the most recent question.
    EXPECT_FLOAT_NEAR(-3.0f, ground.asked.z) << "asked where the character stands";
    // Ground the map marks as water: wading, until the character leaves it.
    ground.token = AV_SURFACE_SHALLOW_WATER;
    av->Advance(0.016f);
    EXPECT_EQ(AV_SURFACE_SHALLOW_WATER, view->GetSurfaceToken());
    EXPECT_TRUE(view->GetViewFlags() & AV_CHAR_FLAG_WADING);
    ground.token = 0x5151;
    av->Advance(0.016f);
    EXPECT_FALSE(view->GetViewFlags() & AV_CHAR_FLAG_WADING);
    // A resting state (0 on land, 5 under water, 7 at the surface) leaves
    // the surface as it is; the others take it again.
    a.position = Point3f{0.0f, 0.0f, 5.0f, 0};
    // Each state gets its own token, 0x6000 plus the state, so a surface taken anew cannot be
    // mistaken for one that was kept. State 3 has to read 0x6003, while state 5 has to keep the
    // 0x5151 from before.
    for (uint32_t state = 0; state <= 8; ++state) {
        ground.token = 0x6000 + state;
        a.position.z = -1.0f;
        SetState(view, state);
        av->Advance(0.016f);
        const bool resting = state == 0 || state == 5 || state == 7;
        EXPECT_EQ(resting ? 0x5151u : 0x6000u + state, view->GetSurfaceToken()) << state;
        ground.token = 0x5151;
        // State 1 takes the surface again and brings it back to 0x5151, so each pass begins from
        // the same value whether or not the state before it was a resting one.
        SetState(view, 1);
        av->Advance(0.016f);
    }
    // In the air or in water the surface stays; back on the ground it is
    // taken again.
    for (uint32_t medium : {1u, 2u, 0u}) {
        a.medium = medium;
        a.position.z = -1.0f;
        ground.token = 0x7000 + medium;
        av->Advance(0.016f);
        EXPECT_EQ(medium == 0 ? 0x7000u : 0x5151u, view->GetSurfaceToken()) << medium;
        ground.token = 0x5151;
        // Back on the ground for one frame, so that the next medium again starts from a surface
        // that was taken there.
        a.medium = 0;
        av->Advance(0.016f);
    }
}

TEST_F(AvCharTest, EventPairsSetAndClearTheViewFlags) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::ICharacter* character = view->GetClientCharacter();

    // The last argument is the stun's kind. Kind 2 neither sets the flag at the begin nor clears
    // it at the end; kind 1 does both. The calls are crossed so that an end of the wrong kind is
    // tried while the flag is set.
    view->OnStunBegin(character, nullptr, 2);
    EXPECT_EQ(0u, view->GetViewFlags() & AV_CHAR_FLAG_STUNNED);
    view->OnStunBegin(character, nullptr, 1);
    EXPECT_NE(0u, view->GetViewFlags() & AV_CHAR_FLAG_STUNNED);
    // A stunned view refuses new machine states.
    EXPECT_FALSE(view->GetMachine()->RequestState(1, CHAR_STATE_GROUND_IDLE, 0, CHAR_TRANSITION_NONE));
    view->OnStunEnd(character, 2);
    EXPECT_NE(0u, view->GetViewFlags() & AV_CHAR_FLAG_STUNNED);
    view->OnStunEnd(character, 1);
    EXPECT_EQ(0u, view->GetViewFlags() & AV_CHAR_FLAG_STUNNED);

    // The knockdown and the landing splat are read through CanReactToHits and the blowout through
    // its flag. Each is ended by its own notification before the next begins, so that the final
    // check finds the view free of all three.
    EXPECT_TRUE(view->CanReactToHits());
    view->OnKnockdownBegin(character, nullptr, 0);
    EXPECT_FALSE(view->CanReactToHits());
    view->OnKnockdownRecover(character);
    view->OnBlowoutBegin(character, nullptr, 1.0f);
    EXPECT_NE(0u, view->GetViewFlags() & AV_CHAR_FLAG_KNOCKED);
    view->OnBlowoutEnd(character);
    EXPECT_EQ(0u, view->GetViewFlags() & AV_CHAR_FLAG_KNOCKED);
    view->OnLandSplatBegin(character);
    EXPECT_FALSE(view->CanReactToHits());
    view->OnLandSplatEnd(character);
    EXPECT_TRUE(view->CanReactToHits());

    // The same step is told twice with only the last argument changed: 0 leaves the flag clear and
    // 1 sets it. The client's end of the skill clears it again.
    view->OnSkillStepPhase(character, nullptr, 1, 0);
    EXPECT_EQ(0u, view->GetViewFlags() & AV_CHAR_FLAG_SKILL_PHASE);
    view->OnSkillStepPhase(character, nullptr, 1, 1);
    EXPECT_NE(0u, view->GetViewFlags() & AV_CHAR_FLAG_SKILL_PHASE);
    view->OnSkillClientEnd(character);
    EXPECT_EQ(0u, view->GetViewFlags() & AV_CHAR_FLAG_SKILL_PHASE);
}

TEST_F(AvCharTest, TheEquipmentHidesForDeathAndStowingAndShowsAgain) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::ICharacter* character = view->GetClientCharacter();
    CAvCharEquipment* equipment = view->GetEquipment();
    // Stowing for a skill lasts until that skill ends, so OnSkillEnd alone brings the socket back
    // to 0.
    view->OnSkillStepStowWeapons(character);
    EXPECT_FLOAT_NEAR(AV_SOCKET_HIDDEN, equipment->GetSocketHidden(3));
    view->OnSkillEnd(character, nullptr, nullptr, 0, nullptr);
    EXPECT_FLOAT_NEAR(0.0f, equipment->GetSocketHidden(3));
    // Death without a record still hides the equipment. From here a skill's end no longer shows
    // it, and the revival is what does.
    view->OnDeath(character, nullptr);
    EXPECT_FLOAT_NEAR(AV_SOCKET_HIDDEN, equipment->GetSocketHidden(0));
    // The skill's end shows nothing to a dead character; the revival does.
    view->OnSkillEnd(character, nullptr, nullptr, 0, nullptr);
    view->OnRevive(character, 0, 0);
    EXPECT_FLOAT_NEAR(0.0f, equipment->GetSocketHidden(0));
    view->OnGatheringChanged(character, 1);
    EXPECT_TRUE(equipment->IsGathering());

    // An inventory made after the view is followed once it is ready.
    EXPECT_EQ(nullptr, equipment->GetInventory());
    CharClient::CCharacter* client = view->GetClientCharacter();
    // Creating the inventory is not what the equipment waits for. It takes the inventory up when
    // the character tells that it is ready, so both calls are needed, in this order.
    ASSERT_TRUE(client->CreateInventory());
    ASSERT_TRUE(client->NotifyInventoryReady());
    EXPECT_EQ(client->GetInventory(), equipment->GetInventory());
}

// The life-force state hides the equipment on request: an ended skill does
// not show it again, leaving the state does.
TEST_F(AvCharTest, TheLifeForceStateHidesTheEquipmentUntilItEnds) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::CCharacter* client = view->GetClientCharacter();
    CAvCharEquipment* equipment = view->GetEquipment();
    // Handed over to the character by CreateProfession; nothing in the test deletes it.
    auto* profession = new CharClient::CProfessionNecro(client);
    ASSERT_TRUE(client->CreateProfession(profession));
    // State 5 is the life-force state and 0 leaves it. The request to hide is held apart from the
    // hiding a skill step asks for, which is why the skill's end below does not lift it.
    profession->SetState(5);
    EXPECT_TRUE(equipment->IsHiddenOnRequest());
    EXPECT_FLOAT_NEAR(AV_SOCKET_HIDDEN, equipment->GetSocketHidden(4));
    view->OnSkillEnd(client, nullptr, nullptr, 0, nullptr);
    EXPECT_FLOAT_NEAR(AV_SOCKET_HIDDEN, equipment->GetSocketHidden(4));
    profession->SetState(0);
    EXPECT_FALSE(equipment->IsHiddenOnRequest());
    EXPECT_FLOAT_NEAR(0.0f, equipment->GetSocketHidden(4));
}

// The controlled character hears the life-force state begin and end.
TEST_F(AvCharTest, TheControlledCharacterHearsTheLifeForceStateBeginAndEnd) {
    AuTest::CCues audio;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::CCharacter* client = view->GetClientCharacter();
    auto* profession = new CharClient::CProfessionNecro(client);
    ASSERT_TRUE(client->CreateProfession(profession));
    // The whole change, into the state and out of it, is run once while the character is not
    // controlled, to show that control is what makes it heard.
    profession->SetState(5);
    profession->SetState(0);
    EXPECT_TRUE(audio.cues.empty()) << "another character's state is not heard";
    // The skill bar is made first because a view observes the bar of its character from the moment
    // it becomes controlled.
    ASSERT_TRUE(client->CreateSkillbar());
    client->SetControlled(1);
    // Taking control may raise cues of its own; they are dropped so that the steps compare nothing
    // but the profession's.
    audio.cues.clear();
    // The state itself changes only for a player; the view's reaction is
    // told directly with the state it reads.
    const struct {
        uint32_t state, previous;
        std::vector<uint32_t> cues;
    } steps[] = {{5, 0, {AU_CUE_LIFE_FORCE_ENTERED}}, {0, 5, {AU_CUE_LIFE_FORCE_LEFT}}, {3, 0, {}}};
    for (const auto& step : steps) {
        audio.cues.clear();
        // Control is dropped while the state is set, since an uncontrolled character's change is
        // not heard. With control back and the cues cleared, the view is told the previous state
        // directly and reads the new one from the profession, so each row hears its own cue alone.
        client->SetControlled(0);
        profession->SetState(step.state);
        client->SetControlled(1);
        audio.cues.clear();
        view->OnProfessionStateChanged(client, step.previous);
        EXPECT_EQ(step.cues, audio.cues) << step.state << " from " << step.previous;
    }
    client->SetControlled(0);
}

// An effect's model put on the counted socket's attach point hides the
// socket until the last such model goes; other points hide nothing.
TEST_F(AvCharTest, AnEffectModelOnTheCountedSocketHidesItUntilTheLastGoes) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharEquipment* equipment = view->GetEquipment();
    CAvCharHost* host = view->GetHost();
    // Taken from the token table by index, so that the attach point and the socket whose hiding is
    // read below are the same one.
    const uint64_t counted = AV_SOCKET_TOKENS[AV_SOCKET_HIDE_COUNTED];
    // The model pointer is null in each call: the count goes by the attach point and the on or off
    // argument.
    host->AttachEquipmentModel(nullptr, counted, true);
    host->AttachEquipmentModel(nullptr, counted, true);
    host->AttachEquipmentModel(nullptr, AV_SOCKET_TOKENS[3], true);
    host->AttachEquipmentModel(nullptr, 12345, true);
    EXPECT_FLOAT_NEAR(AV_SOCKET_HIDDEN, equipment->GetSocketHidden(AV_SOCKET_HIDE_COUNTED));
    EXPECT_FLOAT_NEAR(0.0f, equipment->GetSocketHidden(3));
    // Two models were put on, so the first removal takes the count from 2 to 1 and the socket
    // stays hidden. The second takes it to 0 and shows it again.
    host->AttachEquipmentModel(nullptr, counted, false);
    EXPECT_FLOAT_NEAR(AV_SOCKET_HIDDEN, equipment->GetSocketHidden(AV_SOCKET_HIDE_COUNTED));
    host->AttachEquipmentModel(nullptr, counted, false);
    EXPECT_FLOAT_NEAR(0.0f, equipment->GetSocketHidden(AV_SOCKET_HIDE_COUNTED));
}

TEST_F(AvCharTest, SkillStateIsKeptUntilResetAndDeathForgetsThePreviousSkill) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharacter* target = Make(b);
    CharClient::ICharacter* character = view->GetClientCharacter();
    Content::IContentDef skill{};
    skill.m_uid = 404;

    // The begin of the skill sets its value. The id, the animation number and the look-at target
    // follow with the animation's begin.
    view->OnSkillBegin(character, nullptr, &skill, 3, nullptr);
    EXPECT_EQ(3u, view->GetSkillValue());
    view->OnSkillAnimationBegin(character, &b, &skill, 3, 2, nullptr);
    EXPECT_EQ(404u, view->GetSkillId());
    EXPECT_EQ(2u, view->GetSkillAnimation());
    // The cast goes by way of IAvBase to name the base object that GetLookAtTarget returns, so the
    // two pointers can be compared as they are.
    EXPECT_EQ(static_cast<IAvAgent*>(static_cast<IAvBase*>(target)), view->GetLookAtTarget());

    // The end moves the id over: 404 becomes the previous id, the current one falls to 0, the
    // value goes back to its "none" constant and the look-at target is let go of.
    view->OnSkillEnd(character, nullptr, &skill, 0, nullptr);
    EXPECT_EQ(0u, view->GetSkillId());
    EXPECT_EQ(404u, view->GetPreviousSkillId());
    EXPECT_EQ(AV_CHAR_SKILL_VALUE_NONE, view->GetSkillValue());
    EXPECT_EQ(nullptr, view->GetLookAtTarget());

    // The look-at target reads null once its view is gone.
    view->OnSkillAnimationBegin(character, &b, &skill, 3, 2, nullptr);
    // The target's view goes in the middle of the skill. The look-at reference has to notice that
    // by itself, as no skill notification follows.
    characters->CharacterDestroy(target->GetClientCharacter());
    EXPECT_EQ(nullptr, view->GetLookAtTarget());

    // Death during a skill forgets it, previous id included.
    view->OnDeath(character, nullptr);
    EXPECT_EQ(0u, view->GetSkillId());
    EXPECT_EQ(0u, view->GetPreviousSkillId());
}

TEST_F(AvCharTest, OverheadPositionTakesTheBoneWhenTheModelHasIt) {
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1));
    a.position = Point3f{10.0f, 20.0f, 30.0f, 0};
    CAvCharacter* plain = Make(a);
    Vec3 overhead{};
    // The model has no overhead bone, so the point is worked out from the agent's position. z
    // grows downwards, so "above" is the smaller value: 30 minus twice the size.
    plain->GetOverheadPosition(&overhead);
    EXPECT_FLOAT_NEAR(10.0f, overhead.x);
    EXPECT_FLOAT_NEAR(30.0f - 2.0f * plain->GetSize(), overhead.z);
    Vec3 missing{};
    // A failed lookup still writes to the output: the vector comes back marked as unset rather
    // than left at the zeros it had.
    EXPECT_FALSE(plain->GetAttachmentPosition(77, &missing));
    EXPECT_TRUE(AvIsUnset(missing));

    CAvCharacter* boned = Make(b);
    CFakeModel* model = builder.models[boned];
    model->bones[AV_CHAR_OVERHEAD_BONE] = true;
    model->bone = Vec3{1.0f, 2.0f, 3.0f};
    boned->GetOverheadPosition(&overhead);
    // This agent stands at the origin, where the fallback would give a z of 0 or less. The 3 can
    // come from the bone alone.
    EXPECT_FLOAT_NEAR(3.0f, overhead.z);
}

// The aim takes the target's neck bone, and its chest bone when the model
// lacks the neck; a target whose model has neither gives no point.
TEST_F(AvCharTest, TheAimPointsAreTheTargetModelsAimBones) {
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1));
    a.position = Point3f{10.0f, 20.0f, 30.0f, 0};
    b.position = Point3f{40.0f, 50.0f, 60.0f, 0};
    CAvCharacter* view = Make(a);
    CAvCharacter* target = Make(b);
    IAvAgent* targetAgent = static_cast<IAvAgent*>(static_cast<IAvBase*>(target));
    struct Case {
        std::vector<uint64_t> bones;
        bool primarySet, secondarySet;
    } cases[] = {{{AV_BONE_AIM_TARGET}, true, false},
                 {{AV_BONE_AIM_SECONDARY}, false, true},
                 {{AV_CHAR_OVERHEAD_BONE}, false, false}};
    for (const Case& c : cases) {
        // A fresh model, so that no bone index is cached.
        target->GetCharModel()->Rebuild();
        // The rebuild has put a new fake in the builder's map, and it starts without bones. A
        // pointer kept from the pass before would change a model that the view no longer shows.
        CFakeModel* model = builder.models[target];
        model->bone = Vec3{1.0f, 2.0f, 3.0f};
        for (uint64_t bone : c.bones)
            model->bones[bone] = true;
        Vec3 primary{}, secondary{};
        // The call succeeds also for the row in which the model has neither bone. That nothing was
        // found is told by both vectors being unset, not by the return value.
        ASSERT_TRUE(view->GetHost()->GetTargetBones(targetAgent, &primary, &secondary));
        EXPECT_EQ(c.primarySet, !AvIsUnset(primary)) << c.bones[0];
        EXPECT_EQ(c.secondarySet, !AvIsUnset(secondary)) << c.bones[0];
        if (c.primarySet) {
            EXPECT_FLOAT_NEAR(3.0f, primary.z);
        }
        if (c.secondarySet) {
            EXPECT_FLOAT_NEAR(3.0f, secondary.z);
        }
    }
}

TEST_F(AvCharTest, ANotificationForAnotherCharacterIsFatal) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharacter* other = Make(b);
    // EXPECT_DEATH runs its statement in a child process, so the view in this process is not
    // touched and can be used for the second check.
    EXPECT_DEATH(view->OnStunBegin(other->GetClientCharacter(), nullptr, 1), "character == m_character");
    CombatClient::BuffData buff{};
    // Buff notifications come from the combatant and not from the character, yet they are held to
    // the same rule about whose they are.
    EXPECT_DEATH(view->OnBuffAdded(other->GetClientCharacter()->GetCombatant(), &buff), "character == m_character");
}

TEST_F(AvCharTest, AControlledViewObservesItsSkillbarAndLooksAtTheTargetSelection) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharacter* other = Make(b);
    // Every view registers with the selection while it is being made, controlled or not, which
    // makes two here.
    EXPECT_EQ(2u, selection.observers.size());
    CharClient::CCharacter* character = view->GetClientCharacter();
    ASSERT_TRUE(character->CreateSkillbar());

    // The target is chosen while nobody is controlled, so that the null read next shows that a
    // view without control pays no attention to the selection.
    selection.target = &b;
    EXPECT_EQ(nullptr, view->GetLookAtTarget());
    character->SetControlled(1);
    EXPECT_EQ(character->GetSkillbar(), view->GetRegisteredSkillbar());
    // No skill is running, so there is no skill target to look at and the controlled view falls
    // back on the selected one.
    EXPECT_EQ(static_cast<IAvAgent*>(static_cast<IAvBase*>(other)), view->GetLookAtTarget());
    // Control given twice would register with a second bar while the first is still held. The view
    // asserts that it holds none, so each gain of control must be paired with a loss.
    EXPECT_DEATH(view->OnControlledChanged(character, 1), "!m_skillbar");
    character->SetControlled(0);
    EXPECT_EQ(nullptr, view->GetRegisteredSkillbar());
    EXPECT_EQ(nullptr, view->GetLookAtTarget());

    // The server takes the controlled character's skill bar away: the view
    // lets go of it (the bar ends with no observer left).
    character->SetControlled(1);
    // Control was given again just before, and with it the bar was registered again. The check
    // makes sure that the null read after the bar is destroyed means something.
    ASSERT_NE(nullptr, view->GetRegisteredSkillbar());
    ASSERT_TRUE(character->DestroySkillbar());
    EXPECT_EQ(nullptr, view->GetRegisteredSkillbar());
    character->SetControlled(0);

    // A view that goes leaves the selection's observers.
    characters->CharacterDestroy(other->GetClientCharacter());
    EXPECT_EQ(1u, selection.observers.size());
}

TEST_F(AvCharTest, ATransformationSetsTheSizeAndRebuildsOnlyForANewSpecies) {
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    // The character's own size. A transformation replaces it and does not multiply it, and the
    // view has to come back to it afterwards.
    view->GetClientCharacter()->NotifyScale(1.25f);
    CharClient::CTransformationMgr* transformations = view->GetClientCharacter()->GetTransformationMgr();
    CAvCharHost* host = view->GetHost();
    ASSERT_FLOAT_NEAR(1.25f, view->GetSize());
    ASSERT_FLOAT_NEAR(1.0f, host->GetLocomotionRate());

    Content::CSpeciesDef bear{}, wolf{};
    // The species carries a scale of its own that must not enter the size: under the first
    // transformation the view reads 2.0, not 2.0 x 1.5 = 3.0.
    bear.m_Scale = 1.5f;
    // The first number is the animation scale, which the host reports as the locomotion rate, and
    // the second is the size. The last field names the species to show; null there means the
    // character's own look.
    Content::CTransformationModel bigBear{nullptr, 1.25f, 2.0f, {&bear, 0}};
    Content::CTransformationModel smallBear{nullptr, 0.75f, 0.5f, {&bear, 0}};
    Content::CTransformationModel bigWolf{nullptr, 1.5f, 3.0f, {&wolf, 0}};
    Content::CTransformationModel shapeless{nullptr, 0.9f, 0.7f, {nullptr, 0}};
    Content::CTransformationDef first{}, second{}, third{}, fourth{};
    first.m_Model = &bigBear;
    second.m_Model = &smallBear;
    third.m_Model = &bigWolf;
    fourth.m_Model = &shapeless;

    // One build from the view's making. Each later count shows whether the step before it rebuilt
    // the model.
    EXPECT_EQ(1, builder.builds[view]);
    ASSERT_TRUE(transformations->SetTransformation(0, &first));
    EXPECT_FLOAT_NEAR(2.0f, view->GetSize());
    EXPECT_FLOAT_NEAR(1.25f, host->GetLocomotionRate()) << "the model's animation scale";
    EXPECT_EQ(2, builder.builds[view]);
    // The species was already in place when the build ran. A build made first and a species set
    // afterwards would record null here.
    EXPECT_EQ(&bear, builder.builtSpecies[view]);
    EXPECT_EQ(0, view->GetTransformModelVariant());

    // The same species: only the size changes.
    ASSERT_TRUE(transformations->SetTransformation(0, &second));
    EXPECT_FLOAT_NEAR(0.5f, view->GetSize());
    EXPECT_FLOAT_NEAR(0.75f, host->GetLocomotionRate());
    // Still two builds: the species before and after is the same bear, so only the size and rate
    // were changed.
    EXPECT_EQ(2, builder.builds[view]);

    ASSERT_TRUE(transformations->SetTransformation(0, &third));
    EXPECT_FLOAT_NEAR(3.0f, view->GetSize());
    EXPECT_EQ(3, builder.builds[view]);
    EXPECT_EQ(&wolf, builder.builtSpecies[view]);

    // Leaving it rebuilds the character's own model at its own size and
    // animation scale.
    ASSERT_TRUE(transformations->SetTransformation(0, nullptr));
    EXPECT_FLOAT_NEAR(1.25f, view->GetSize());
    EXPECT_FLOAT_NEAR(1.0f, host->GetLocomotionRate());
    EXPECT_EQ(4, builder.builds[view]);
    EXPECT_EQ(nullptr, builder.builtSpecies[view]);
    EXPECT_EQ(-1, view->GetTransformModelVariant());

    // A transformation without a species after one with: the character's
    // own model again, at the transformation's size and scale.
    ASSERT_TRUE(transformations->SetTransformation(0, &first));
    ASSERT_TRUE(transformations->SetTransformation(0, &fourth));
    // Leaving the wolf was build 4, the bear again is build 5, and the step from the bear to a
    // transformation without a species is build 6. Ending that one goes from no species to no
    // species, so the count stays at 6.
    EXPECT_EQ(6, builder.builds[view]);
    EXPECT_EQ(nullptr, builder.builtSpecies[view]);
    EXPECT_FLOAT_NEAR(0.7f, view->GetSize());
    EXPECT_FLOAT_NEAR(0.9f, host->GetLocomotionRate());
    ASSERT_TRUE(transformations->SetTransformation(0, nullptr));
    EXPECT_EQ(6, builder.builds[view]);

    // A manager that goes before the view is let go of: later changes do
    // not reach the view.
    CharClient::CTransformationMgr stranger;
    EXPECT_DEATH(view->OnTransformationMgrDestroyed(&stranger), "m_transformationMgr == transformationMgr");
    // The view is told that the manager is going while the manager in fact lives on. That makes it
    // possible to change the transformation afterwards and see that the size stays at 1.25.
    view->OnTransformationMgrDestroyed(transformations);
    ASSERT_TRUE(transformations->SetTransformation(0, &first));
    EXPECT_FLOAT_NEAR(1.25f, view->GetSize());
    // `first` and its model are locals of this test, so the manager is taken off them before they
    // go.
    ASSERT_TRUE(transformations->SetTransformation(0, nullptr));
}

// A new species moves the model by its own offset: the model glides there
// over half a second instead of jumping, and back again when it ends.
TEST_F(AvCharTest, ATransformationsSpeciesOffsetIsGlidedTo) {
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::CTransformationMgr* transformations = view->GetClientCharacter()->GetTransformationMgr();
    Content::CSpeciesDef bear{};
    // z grows downwards, so an offset of -40 lifts the model by 40.
    bear.m_ModelTranslation[2] = -40.0f;
    Content::CTransformationModel model{nullptr, 1.0f, 1.0f, {&bear, 0}};
    Content::CTransformationDef bearForm{};
    bearForm.m_Model = &model;
    auto height = [&] {
        Vec3 position{};
        return view->GetPosition(&position).z;
    };
    // One frame is run before the resting height is read, so that the measurements start from a
    // settled placement.
    av->Advance(0.1f);
    const float ground = height();

    ASSERT_TRUE(transformations->SetTransformation(0, &bearForm));
    av->Advance(0.1f);
    EXPECT_FLOAT_NEAR(ground - 8.0f, height()) << "a fifth of the way after a tenth of a second";
    av->Advance(0.3f);  // on from where the last frame left it
    // After 0.4 of the 0.5 seconds the share is 0.8, and it is applied to what is left from the
    // last frame's place: 8 + 0.8 x (40 - 8) = 33.6. A plain line from the start would give 32.
    EXPECT_FLOAT_NEAR(ground - 33.6f, height());
    av->Advance(0.2f);
    EXPECT_FLOAT_NEAR(ground - 40.0f, height());

    ASSERT_TRUE(transformations->SetTransformation(0, nullptr));
    av->Advance(0.25f);
    // Half of the half second takes half of the way back, so 20 of the 40 are left.
    EXPECT_FLOAT_NEAR(ground - 20.0f, height());
    // Longer than the time that remains: the glide stops at the end and does not run past it.
    av->Advance(0.5f);
    EXPECT_FLOAT_NEAR(ground, height());
}

}  // namespace

namespace {

class CBlob final : public IAvShadowModel {
public:
    // Nothing to free, since the shadow host holds the blob as a member.
    void Release() override {}
    void SetVisible(bool) override {}
    void SetOpacity(uint8_t) override {}
    void SetPlacement(const Vec3& p, float s) override { position = p, scale = s; }
    Vec3 position{};
    float scale = 0.0f;
};

// Has to outlive the use of the manager's pool, because the models in the pool point at the member
// `blob`.
class CShadowHost final : public IAvShadowHost {
public:
    CShadowHost() { AvSetShadowHost(this); }
    ~CShadowHost() override { AvSetShadowHost(nullptr); }
    // Hands out the same blob at every call, so whichever of the pool's models the view receives,
    // the test can read the placement in one spot.
    IAvShadowModel* CreateBlobModel() override { return &blob; }
    uint32_t GetShadowPref(uint32_t) override { return 1; }
    CBlob blob;
};

TEST_F(AvCharTest, TheViewHoldsAShadowEntryAndPlacesItsBlobUnderTheAgent) {
    CShadowHost shadows;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    a.radius = 30.0f;
    a.position = Point3f{100.0f, 200.0f, 3.0f, 0};
    CAvCharacter* view = Make(a);
    EXPECT_EQ(1u, av->GetShadowManager()->GetEntryCount());
    // Two frames are needed: in the first the view has no model yet when its turn comes, and in
    // the second it has one to place.
    av->Advance(0.016f);  // the manager hands the blob out
    av->Advance(0.016f);  // the view places it
    EXPECT_EQ(&shadows.blob, view->GetShadow()->GetShadowModel());
    EXPECT_FLOAT_NEAR(100.0f, shadows.blob.position.x);
    EXPECT_FLOAT_NEAR(60.0f, shadows.blob.scale);  // twice the radius

    characters->CharacterDestroy(view->GetClientCharacter());
    EXPECT_EQ(0u, av->GetShadowManager()->GetEntryCount());
    // The blob the view had is free again, so the pool is back at its full number once the view is
    // gone.
    EXPECT_EQ(AV_SHADOW_BLOB_COUNT, av->GetShadowManager()->GetModelsFree());
    av->GetShadowManager()->Clear();  // the pool's models go with this host
}

// The parts go in reverse order of construction: the blob shadow has left
// its manager before the sound view lets go of the audio.
TEST_F(AvCharTest, TheBlobShadowGoesBeforeTheSoundView) {
    struct CAudio final : Au::IAuContext {
        // Writes down how many shadow entries are left at the moment the sound view unregisters.
        // That turns the order of the two destructors into a number that can be checked.
        void UnregisterCombatant(Au::IAuAgent*) override {
            shadowEntries.push_back(AvContextGet()->GetShadowManager()->GetEntryCount());
        }
        std::vector<uint32_t> shadowEntries;
    } audio;
    AuContextSet(&audio);
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    ASSERT_EQ(1u, av->GetShadowManager()->GetEntryCount());
    characters->CharacterDestroy(view->GetClientCharacter());
    // `audio` is a local of this test, so the global is cleared before it goes.
    AuContextSet(nullptr);
    // One element means that the view unregistered once; its value of 0 means that the shadow
    // entry had gone by then.
    EXPECT_EQ(audio.shadowEntries, std::vector<uint32_t>{0u});
}

}  // namespace

namespace {

// Records the printed lines and the model requests; the files are the
// test's.
class CTestHost final : public IAvTestHost {
public:
    CTestHost() { AvSetTestHost(this); }
    ~CTestHost() override { AvSetTestHost(nullptr); }
    void PrintText(const wchar* text) override { lines.emplace_back(text); }
    // The result does not depend on the pattern, which is merely recorded, so the effect list and
    // the shapeshift list show the same two files. The entry is zeroed first, so the copied path
    // ends in a null character.
    void FindFiles(const wchar* pattern, TFileFindArray* out) override {
        patterns.emplace_back(pattern);
        for (const std::u16string& file : files) {
            FileFindEntry entry{};
            for (size_t i = 0; i < file.size(); ++i)
                entry.path[i] = file[i];
            out->Add(entry);
        }
    }
    // Just index 3 has a name. The search for a species therefore has to get past the empty
    // indexes before it to build a key with "Monster" in it.
    const wchar* GetSpeciesCategory(uint32_t index) override { return index == 3 ? u"Monster" : nullptr; }
    const Content::CSpeciesDef* FindSpecies(const wchar* name) override {
        // Each key that is tried is kept, so a test can see the exact text that was looked up.
        keys.emplace_back(name);
        return std::u16string(name) == u"Vlm.Common.Monster.Wolf" ? &wolf : nullptr;
    }
    bool ReplaceModel(CAvCharacter* view, const wchar* path) override {
        replaced.emplace_back(view, path);
        return true;
    }
    // Looks for a part of a line, for tests that care which help was printed and not about its
    // full wording.
    bool Printed(const std::u16string& part) const {
        for (const std::u16string& line : lines)
            if (line.find(part) != std::u16string::npos)
                return true;
        return false;
    }

    std::vector<std::u16string> lines;
    std::vector<std::u16string> patterns;
    std::vector<std::u16string> files = {u"/art/Effect/Test/spark.amdl2", u"/art/Effect/Test/sub/flash.amdl2"};
    std::vector<std::u16string> keys;
    std::vector<std::pair<CAvCharacter*, std::u16string>> replaced;
    Content::CSpeciesDef wolf{};
};

// Two characters stand ready with their models loaded, `self` being the controlled one. Commands
// act on it unless they are pointed at the selected target, so with both at hand a test can see
// which of them changed.
class AvTestCommandTest : public AvCharTest {
protected:
    AvTestCommandTest() {
        av->EndLoadPhase();
        builder.loadedAtOnce = true;
        self = Make(a);
        other = Make(b);
        characters->SetControlledCharacter(self->GetClientCharacter());
    }
    void Run(const wchar* command) {
        // The lines of the command before are dropped, so the count after a Run is that command's
        // own output.
        host.lines.clear();
        av->ProcessCommand(command);
    }
    // Opens the tweaker and answers its panel; null without video.
    CRefObject* OpenTweaker() {
        if (!WindowVideoAvailable())
            return nullptr;
        av->ToggleTweaker();
        return av->GetTweaker() ? av->GetTweaker()->GetForm()->GetPanel() : nullptr;
    }

    // Hides the base fixture's member of the same name: within these tests `host` is the command
    // host.
    CTestHost host;
    CFakeAgent a{1, CharTest::MonsterWord(1)};
    CFakeAgent b{2, CharTest::MonsterWord(1)};
    CAvCharacter* self = nullptr;
    CAvCharacter* other = nullptr;
};

TEST_F(AvTestCommandTest, WithoutAKnownSubcommandTheGeneralHelpIsPrinted) {
    // "effects" is in the list because it begins with a known word. It must not be taken for
    // "effect".
    for (const wchar* command : {u"", u"   ", u"dance", u"effects"}) {
        Run(command);
        // The range constructor narrows the UTF-16 text for the message, which works since the
        // commands are plain ASCII.
        ASSERT_EQ(1u, host.lines.size()) << std::string(command, command + StrLen(command));
        EXPECT_EQ(0u, host.lines[0].find(u"AgentView commands:\n/.av effect "));
    }
    // Words match in any letter case.
    Run(u"  EFFECT   Refresh");
    ASSERT_EQ(1u, host.lines.size());
    // Numbers in the list begin at 1 and each file appears by its last path part, while the whole
    // path is kept for loading.
    EXPECT_EQ(u"Effect list:\n  1 - spark.amdl2\n  2 - flash.amdl2", host.lines[0]);
    EXPECT_EQ(u"Effect/Test/**.amdl2", host.patterns.back());
}

TEST_F(AvTestCommandTest, AnEffectNumberInTheListShowsItsModelAndAnyOtherPrintsTheHelp) {
    for (const wchar* command : {u"effect 0", u"effect 3", u"effect", u"effect x"}) {
        Run(command);
        // Two prints: first the subcommand's help, then the list of what could have been chosen.
        ASSERT_EQ(2u, host.lines.size());
        EXPECT_EQ(0u, host.lines[0].find(u"AgentView::Effect\n"));
        EXPECT_EQ(0u, host.lines[1].find(u"Effect list:"));
    }
    EXPECT_LE(host.patterns.size(), 1u);  // scanned once, on first use (the list outlives a test)
    Run(u"effect 2");
    EXPECT_TRUE(host.lines.empty());
    EXPECT_NE(nullptr, self->GetCharModel()->GetExtraModel());
}

// A number is read to its last digit and only a number of the list plays;
// a word is matched whole.
TEST_F(AvTestCommandTest, NumbersAndWordsAreReadToTheirEnds) {
    // Past the list, and past any list (also a number that would wrap to 1).
    for (const wchar* command : {u"effect 10", u"effect 29", u"effect 4294967297"}) {
        // The numbers 10 and 29 begin with digits that would be valid alone, which catches reading
        // that stops early. 4294967297 is 2^32 + 1 and would become 1 in 32 bits.
        Run(command);
        EXPECT_TRUE(host.Printed(u"AgentView::Effect\n")) << std::string(command, command + StrLen(command));
    }
    EXPECT_EQ(nullptr, self->GetCharModel()->GetExtraModel());
    // The same check with a valid number, to show that the null above came from the refusal and
    // not from a character that cannot show a model.
    Run(u"effect 1");
    EXPECT_TRUE(host.lines.empty());
    EXPECT_NE(nullptr, self->GetCharModel()->GetExtraModel());

    Run(u"effectseffectseffectseffectseffe");  // 32 letters
    EXPECT_TRUE(host.Printed(u"AgentView commands:"));
}

TEST_F(AvTestCommandTest, TheEffectsSwitchActsOnTheTargetAndRefusesOtherWords) {
    // Through the selection's target the command reaches `other`, while the controlled `self` must
    // stay as it is.
    selection.target = &b;
    Run(u"enableeffects off");
    EXPECT_TRUE(other->GetEffects()->IsSuppressed());
    EXPECT_FALSE(self->GetEffects()->IsSuppressed());
    Run(u"enableeffects maybe");
    EXPECT_TRUE(host.Printed(u"AgentView::EnableEffects\n"));
    // A word that is neither on nor off prints the help and leaves the switch where it was.
    EXPECT_TRUE(other->GetEffects()->IsSuppressed());
    Run(u"enableeffects ON");
    EXPECT_FALSE(other->GetEffects()->IsSuppressed());
    // Without a target the controlled character is the subject.
    selection.target = nullptr;
    Run(u"enableeffects off");
    EXPECT_TRUE(self->GetEffects()->IsSuppressed());
}

TEST_F(AvTestCommandTest, ShapeshiftAppliesAListedModelOrASpeciesToSelfOrTheTarget) {
    selection.target = &b;
    Run(u"shapeshift target 2");
    ASSERT_EQ(1u, host.replaced.size());
    // Number 2 of the list goes to the target; without the word "target" the same command changes
    // the controlled character, even though a target is selected.
    EXPECT_EQ(other, host.replaced[0].first);
    EXPECT_EQ(u"/art/Effect/Test/sub/flash.amdl2", host.replaced[0].second);
    EXPECT_EQ(u"Player/VLtest/**.amdl2", host.patterns.back());
    Run(u"shapeshift 1");  // without "target": the controlled character
    EXPECT_EQ(self, host.replaced.back().first);

    // A word that is no number is looked up as a species under the known categories: "Wolf" is
    // tried as Vlm.Common.Monster.Wolf.
    Run(u"shapeshift Wolf");
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(&host.wolf, self->GetSpeciesDef());
    Run(u"shapeshift clear");
    EXPECT_NE(&host.wolf, self->GetSpeciesDef());

    // A name is only ever text in the key; no species, no change, the help.
    host.keys.clear();
    Run(u"shapeshift target %s%n");
    // The percent signs arrive unchanged. Had the name been used as a format, the key would hold
    // something else.
    EXPECT_EQ(std::vector<std::u16string>{u"Vlm.Common.Monster.%s%n"}, host.keys);
    EXPECT_TRUE(host.Printed(u"AgentView::Shapeshift\n"));
    EXPECT_TRUE(host.Printed(u"Model list:"));
    Run(u"shapeshift 9");
    EXPECT_TRUE(host.Printed(u"AgentView::Shapeshift\n"));
    // The count of replacements is still 2, so neither the unknown name nor the number beyond the
    // list touched a model.
    EXPECT_EQ(2u, host.replaced.size());
    // The target prefix is six letters.
    Run(u"shapeshift targe 1");
    EXPECT_TRUE(host.Printed(u"AgentView::Shapeshift\n"));
    EXPECT_EQ(2u, host.replaced.size());
}

}  // namespace

namespace {

// The first check box of a label, by the form's naming.
NPanel::ICheckBox::CCheckBox* FindCheckBox(NPanelForm::CPanelForm* form, const char* label) {
    // The control's name is the label, "_chk_" and a number that depends on the form's layout. The
    // numbers are tried upwards, so the first match is the lowest one, and null comes back after
    // 400 tries.
    for (int n = 0; n < 400; ++n) {
        const std::string name = std::string(label) + "_chk_" + std::to_string(n);
        if (NPanel::CControl* control = PanelFindControl(form->GetPanel(), name.c_str()))
            return static_cast<NPanel::ICheckBox::CCheckBox*>(control);
    }
    return nullptr;
}

TEST_F(AvTestCommandTest, TheTweakerShowsAndSetsTheSelectedCharactersFootIk) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    // Makes the two characters differ, `self` off and `other` on, so the state of the box tells
    // which of them the tweaker is showing.
    self->GetCharModel()->SetFootIk(false);
    av->ToggleTweaker();
    ASSERT_NE(nullptr, av->GetTweaker());
    NPanelForm::CPanelForm* form = av->GetTweaker()->GetForm();
    NPanel::ICheckBox::CCheckBox* footIk = FindCheckBox(form, "Enabled");
    ASSERT_NE(nullptr, footIk);
    EXPECT_FALSE(footIk->IsOn());  // the controlled character's

    // Locking another character shows its switches; a change goes to it.
    selection.locked = &b;
    // The fake selection tells nobody by itself. The observers are called by hand, the tweaker
    // being one of them besides the views.
    for (AgentSelection::IAgentSelectionNotify* notify : selection.observers)
        notify->OnLockedSelectionChanged(nullptr);
    EXPECT_TRUE(footIk->IsOn());
    // Space pressed and released switches the box as a user would. The change reaches the
    // character when the panel's events are handled, hence the pumping until it shows.
    footIk->OnKeyDown(NPanel::PANEL_KEY_SPACE, 0, 0);
    footIk->OnKeyUp(NPanel::PANEL_KEY_SPACE, 0);
    EXPECT_TRUE(PanelTestPumpUntil([&] { return !other->GetCharModel()->IsFootIkOn(); }));
    EXPECT_FALSE(self->GetCharModel()->IsFootIkOn());

    // The window's close is taken at the next frame; the toggle opens it again.
    PanelClose(form->GetPanel());
    ASSERT_TRUE(PanelTestPumpUntil([&] { return av->GetTweaker()->IsCloseRequested(); }));
    // The tweaker is removed within a frame and not from inside its own window's callback. `form`
    // and `footIk` belonged to it and must not be used from here on.
    av->Advance(0.016f);
    EXPECT_EQ(nullptr, av->GetTweaker());
    av->ToggleTweaker();
    EXPECT_NE(nullptr, av->GetTweaker());
    av->ToggleTweaker();
    EXPECT_EQ(nullptr, av->GetTweaker());
}

// The animation section's blend and scale values are the ones the
// animation channels play with.
TEST_F(AvTestCommandTest, TheTweakersBlendAndScaleOverrideTheChannels) {
    CRefObject* panel = OpenTweaker();
    if (!panel)
        GTEST_SKIP() << "no SDL video";
    // A reference to the values in use, so the loop below sees a change made through the panel
    // without asking again.
    const AvAnimOverrides& overrides = AvAnimGetOverrides();
    struct Case {
        const wchar* label;
        const float* value;
    };
    for (const Case& c : {Case{u"Blend in", &overrides.blendIn}, Case{u"Blend out", &overrides.blendOut},
                          Case{u"Scale", &overrides.speedScale}}) {
        NPanel::CControl* slider = PnFormTest::Find(panel, c.label, "sld");
        ASSERT_NE(nullptr, slider) << std::string(c.label, c.label + StrLen(c.label));
        // Goes through the slider's text entry. 0.5 is tested with a small tolerance because the
        // value travels as text.
        PnFormTest::Type(slider, u"0.5");
        EXPECT_TRUE(PanelTestPumpUntil([&] { return std::fabs(*c.value - 0.5f) < 1e-4f; }));
    }
    av->ToggleTweaker();
    // The overrides are global and would change how the animations of later tests play, so the
    // defaults are put back.
    AvAnimGetOverrides() = AvAnimOverrides{};
}

// The four hit pauses' durations and speeds are the ones a hit plays.
TEST_F(AvTestCommandTest, TheTweakersHitPausesAreTheMachines) {
    CRefObject* panel = OpenTweaker();
    if (!panel)
        GTEST_SKIP() << "no SDL video";
    const AvCharMachineTweaks& tweaks = AvCharMachineGetTweaks();
    // The headings' order: normal source, normal target, big source, big target.
    for (uint32_t i = 0; i < 4; ++i) {
        // The four groups use the same two labels, so the index picks the i-th control of that
        // label; it is also the index into the tweaks.
        NPanel::CControl* duration = PnFormTest::Find(panel, u"Duration (ms)", "sld", i);
        NPanel::CControl* speed = PnFormTest::Find(panel, u"Timescale", "sld", i);
        ASSERT_NE(nullptr, duration) << i;
        ASSERT_NE(nullptr, speed) << i;
        PnFormTest::Type(duration, u"1.5");
        PnFormTest::Type(speed, u"0.5");
        EXPECT_TRUE(PanelTestPumpUntil([&] {
            return std::fabs(tweaks.hitPause[i].duration - 1.5f) < 1e-4f &&
                   std::fabs(tweaks.hitPause[i].speed - 0.5f) < 1e-4f;
        })) << i;
    }
    av->ToggleTweaker();
    // Global like the channel overrides, so put back for the tests that follow.
    AvCharMachineGetTweaks() = AvCharMachineTweaks{};
}

}  // namespace

namespace {

TEST(AvVisualizerTest, SamplesKeepNewestFirstWithASumAndStaleSeriesGo) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    CVisualizer visualizer(AvContextGet());
    // The width decides how long a silent series is kept, so the window gets a known size before
    // the first sample.
    visualizer.OnSize(NPanel::Size{1000, 270});
    visualizer.AddSamples(100, {{7, 0x10, 0.25f}, {8, 0x20, 0.5f}});
    visualizer.AddSamples(200, {{7, 0x10, 0.75f}});
    const auto& series = visualizer.GetSeries();
    // The two series that were added, and series 0, which the visualizer keeps for the sum.
    ASSERT_EQ(3u, series.size());
    EXPECT_FLOAT_NEAR(0.75f, series.at(7).samples.front().weight);
    EXPECT_EQ(200u, series.at(7).samples.front().timeMs);
    // The newest sum is the lone 0.75 of the second call, while the oldest is 0.25 + 0.5 from the
    // first. The two agree by the choice of the numbers.
    EXPECT_FLOAT_NEAR(0.75f, series.at(0).samples.front().weight);  // the sum
    EXPECT_FLOAT_NEAR(0.75f, series.at(0).samples.back().weight);
    // Nothing playing: the sum reads 1.
    visualizer.AddSamples(300, {});
    EXPECT_FLOAT_NEAR(1.0f, series.at(0).samples.front().weight);

    // A series silent for the window's width x 10 ms goes, not before.
    visualizer.AddSamples(100 + 9999, {{7, 0x10, 0.5f}});
    EXPECT_EQ(1u, series.count(8));
    visualizer.AddSamples(100 + 10000, {{7, 0x10, 0.5f}});
    EXPECT_EQ(0u, series.count(8));
    // At most 600 samples, the oldest dropped first.
    for (uint32_t t = 0; t < 700; ++t)
        visualizer.AddSamples(20000 + t, {{7, 0x10, 0.5f}});
    EXPECT_EQ(AV_VISUALIZER_SAMPLES, series.at(7).samples.size());
    // 700 samples from 20000 to 20699 are added and 600 are kept, so the first hundred have gone
    // and the oldest left is 20100.
    EXPECT_EQ(20100u, series.at(7).samples.back().timeMs);
}

// The window's place is kept in the panel preferences, across runs too;
// without them it opens at least 1000 x 270.
TEST(AvVisualizerTest, TheWindowsPlaceIsKeptInThePanelPreferences) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    TestSupport::CTempDir dir;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    // Copied into a string, because the pointer from getenv need not survive the setenv that
    // follows.
    const std::string oldRuntime = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    wchar path[PANEL_PATH_CHARS];
    // Asked for after the variable was changed, so the path lies in the temporary directory and
    // the user's own preferences are left alone.
    PanelGetPrefsPath(path, PANEL_PATH_CHARS, u"animationVisualizer");
    // One UTF-16 unit takes at most three bytes in UTF-8, which gives the size of the buffer.
    char narrow[PANEL_PATH_CHARS * 3];
    StrUtf16ToUtf8(narrow, path, sizeof(narrow));
    // Reads the file afresh at each call and takes the number behind name=", or -1 when the
    // attribute is not there. That -1 fails both the minimum checks and the exact ones.
    const auto attribute = [&](const char* name) {
        const std::string text = TestSupport::ReadFileText(narrow);
        const std::string key = std::string(name) + "=\"";
        const size_t at = text.find(key);
        return at == std::string::npos ? -1 : atoi(text.c_str() + at + key.size());
    };

    // Opening and closing the window once is enough to have its place written out.
    delete new CVisualizer(AvContextGet());
    EXPECT_GE(attribute("width"), AV_VISUALIZER_MIN_WIDTH);
    EXPECT_GE(attribute("height"), AV_VISUALIZER_MIN_HEIGHT);
    // A place another run stored, smaller than the first opening's, holds.
    std::filesystem::create_directories(std::filesystem::path(narrow).parent_path());
    TestSupport::WriteFileText(narrow, "<panelPrefs x=\"30\" y=\"40\" width=\"640\" height=\"200\" "
                                       "maximized=\"false\"/>");
    delete new CVisualizer(AvContextGet());
    // The stored 640 x 200 is below the size of a first opening, so finding it again shows that
    // the minimum is not forced on a stored place.
    EXPECT_EQ(640, attribute("width"));
    EXPECT_EQ(200, attribute("height"));

    // Set back to the old value, or removed if there was none, since an empty variable is not the
    // same as an absent one.
    if (runtime)
        setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

// The x is the age's share of width x 10 ms, spread over the width less 100; the y counts up from
// the bottom with 200 for full weight and a margin of 10. For weight 1 in a height of 270 that is
// 270 - 210 = 60, for weight 0 it is 260.
TEST(AvVisualizerTest, APointsPlaceFollowsItsAgeAndWeight) {
    const PanelPointF now = CVisualizer::SamplePoint(0, 1.0f, 1000, 270);
    EXPECT_FLOAT_NEAR(0.0f, now.x);
    EXPECT_FLOAT_NEAR(60.0f, now.y);  // 270 - (200 + 10)
    const PanelPointF old = CVisualizer::SamplePoint(5000, 0.0f, 1000, 270);
    EXPECT_FLOAT_NEAR(450.0f, old.x);  // 5000 / 10000 x 900
    EXPECT_FLOAT_NEAR(260.0f, old.y);
    // Before the canvas has a width every sample stands at its left edge.
    EXPECT_FLOAT_NEAR(0.0f, CVisualizer::SamplePoint(5000, 0.0f, 0, 270).x);
    EXPECT_FLOAT_NEAR(-990.0f, CVisualizer::SamplePoint(100, 0.0f, 1, 270).x);  // 100 / 10 x -99
    EXPECT_EQ(AV_VISUALIZER_SUM_COLOR, CVisualizer::SeriesColor(0));
    // The colour of an ordinary series is fully opaque; which colour it is depends on the key.
    EXPECT_EQ(0xFF000000u, CVisualizer::SeriesColor(7) & 0xFF000000u);
}

}  // namespace

TEST_F(AvCharTest, CoreStatsThatGoBeforeTheViewAreLetGoOf) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CharClient::CCharacter* character = characters->CharacterCreate(&a);
    // Made between the creation and Finalize, so that the view finds the core stats already there
    // when it is made.
    ASSERT_TRUE(character->CreateCoreStats());
    character->Finalize();
    CAvCharacter* view = AvCharGetFromCharacter(character);
    ASSERT_NE(nullptr, view);
    // The server takes the core stats away while the view lives.
    ASSERT_TRUE(character->DestroyCoreStats());
    // A frame with the stats gone, and then the end of the view: the two moments at which a
    // pointer still kept to them would be followed.
    av->Advance(0.016f);
    characters->CharacterDestroy(character);
    EXPECT_EQ(nullptr, AvCharGetFromAgent(&a));
}

namespace {

TEST_F(AvCharTest, AnIdleStateQueuesAFidgetOnTheWorldClockAndADeathCancelsIt) {
    // Provides the world clock that the timers run on, and goes at the end of this test's scope.
    AgentTest::CWorldScope world;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharHost* host = view->GetHost();
    EXPECT_FALSE(host->HasTimer(0));
    // Asking for the idle state is what queues the timer; before it there is none.
    ASSERT_TRUE(view->GetMachine()->RequestState(1, CHAR_STATE_GROUND_IDLE, 0, CHAR_TRANSITION_NONE));
    EXPECT_TRUE(host->HasTimer(0));
    // Due within 20 s; the fidget then queues the next one.
    for (uint32_t t = 0; t <= 21000; t += Agent::AGENT_STEP_MS)
        world.Step();
    // After 21 seconds the first fidget must have come due. A timer that is still there is
    // therefore the next one, queued when the first one ran.
    EXPECT_TRUE(host->HasTimer(0));
    view->GetMachine()->PlayDeath(0, 5, 0);
    EXPECT_FALSE(host->HasTimer(0));
    // The fixture would destroy the character after `world` has gone, so it is done here while the
    // clock its timers use is still there.
    characters->CharacterDestroy(view->GetClientCharacter());
}

// A hit pauses its attacker's animation and, unless its flags say it needs
// no reaction, has the target react.
TEST_F(AvCharTest, AHitReachesThePartsWithItsAttackerAndItsFlags) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1));
    CAvCharacter* target = Make(a);
    CAvCharacter* attacker = Make(b);
    SetState(target, 0);
    // The row with flags 0 comes last, since it alone leaves the hit state requested and would
    // spoil the check of the rows after it.
    for (uint8_t flags : {uint8_t{2}, uint8_t{4}, uint8_t{0}}) {
        // Ends the pause of the pass before, so that one found running below was started by this
        // hit.
        attacker->GetChannels()->ClearTimedSpeed();
        CharClient::CharDamage damage{};
        damage.amount = 10.0f;
        damage.syncId = -1;
        damage.source = &b;
        // The first byte is the kind of damage and the second holds the flags. With 2 or 4 the
        // target plays no reaction, with 0 it does; the pause on the source's side runs in all
        // three cases.
        damage.bytes[0] = 3;
        damage.bytes[1] = flags;
        target->OnDamage(target->GetClientCharacter(), damage);
        EXPECT_TRUE(attacker->GetChannels()->IsTimedSpeedRunning()) << int(flags);
        EXPECT_EQ(flags == 0, target->GetMachine()->GetRequestedState() == CHAR_STATE_GROUND_HIT_LARGE) << int(flags);
    }
}

// A landing after a fall and a pickup reach the machine from the character's
// notifications.
TEST_F(AvCharTest, TheCharactersLandingAndPickupPlayTheirStates) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), item(2, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::ICharacter* character = view->GetClientCharacter();
    // The drop is the record's second value; 32 and less is no landing.
    CharClient::CharFallRecord fall{{900.0f, 20.0f, 900.0f, 20.0f}};
    // The other values are set to 900, which would count as a landing, so reading the wrong one
    // would show. The second value, 20, stays below the limit of 32, and the 400 set next lies
    // above it.
    view->OnLand(character, &fall);
    EXPECT_EQ(CHAR_TRANSITION_NONE, view->GetMachine()->GetPendingTransition());
    fall.values[1] = 400.0f;
    view->OnLand(character, &fall);
    EXPECT_NE(CHAR_TRANSITION_NONE, view->GetMachine()->GetPendingTransition());
    // A landing without a record must be accepted as well and does nothing.
    view->OnLand(character, nullptr);  // no record: nothing

    // An agent the item module does not know picks up as a large item.
    view->OnPickupBegin(character, &item);
    EXPECT_EQ(uint32_t{CHAR_STATE_GROUND_PICKUP_LARGE}, view->GetMachine()->GetRequestedState());
}

// The guild module as the view reads it: the player's guild, observed.
struct CGuild final : GuildClient::IGuild {
    const Guid& GetGroupId() const override { return id; }
    // Lists its observers and tells them nothing itself. A test calls them through this list and
    // also reads from it whether a view has let go.
    void AddNotify(GuildClient::IGuildNotify* notify) override { notifies.push_back(notify); }
    void RemoveNotify(GuildClient::IGuildNotify* notify) override { std::erase(notifies, notify); }
    Guid id{};
    std::vector<GuildClient::IGuildNotify*> notifies;
};
struct CGuilds final : GuildClient::IContext {
    CGuilds() { GuildClientContextSet(this); }
    ~CGuilds() override { GuildClientContextSet(nullptr); }
    // The same answer for whichever player asks, so a test changes the player's guild by pointing
    // `guild` elsewhere.
    GuildClient::IGuild* GetGuildOfPlayer(const CharClient::CPlayer*) override { return guild; }
    GuildClient::IGuild* guild = nullptr;
};

// A player's character shows its guild's emblem, follows its changes and
// the player's change of guild, and the default one without a guild.
TEST_F(AvCharTest, APlayersCharacterWearsItsGuildsEmblem) {
    av->EndLoadPhase();
    CGuild first, second;
    first.id.data1 = 0x11;
    second.id.data1 = 0x22;
    // Has to be installed, with its guild chosen, before the view is made, since the view reads
    // the player's guild at that time.
    CGuilds guilds;
    guilds.guild = &first;
    // The player has to exist before the character: the agent's word names player 1, and the view
    // registers with it.
    CharClient::CPlayer* player = characters->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
    CFakeAgent a(3, CharTest::PlayerWord(1));
    CAvCharacter* view = Make(a);
    ASSERT_EQ(player, view->GetRegisteredPlayer());
    CFakeModel* model = builder.models[view];
    ASSERT_NE(nullptr, model);
    // The fake model keeps the first byte of the id it was given, which is the low byte of data1.
    EXPECT_EQ(0x11, model->emblem);
    ASSERT_EQ(1u, first.notifies.size());

    first.id.data1 = 0x12;
    // The id is changed in place and the observers are told. The view has to read the guild again
    // and not use an id it kept from before.
    first.notifies[0]->OnGuildEmblemChanged(&first);
    EXPECT_EQ(0x12, model->emblem);

    guilds.guild = &second;
    // The value of the guid does not matter as long as it is a new one. The change makes the view
    // ask the guild context again, leave the first guild and observe the second.
    player->SetGuildGuid(Guid{2, 0, 0, {}});
    EXPECT_EQ(0x22, model->emblem);
    EXPECT_TRUE(first.notifies.empty());
    ASSERT_EQ(1u, second.notifies.size());

    second.notifies[0]->OnGuildDestroyed(&second);
    // The recorded byte is 0 and not 0xFF, so the model was given an id of zeros, not a null
    // pointer.
    EXPECT_EQ(0, model->emblem) << "no guild: the default emblem";
    EXPECT_TRUE(second.notifies.empty());
    EXPECT_EQ(nullptr, view->GetGuild());

    guilds.guild = &first;
    // The view observes a guild once more, so that the list can be seen to empty when the view
    // goes.
    player->SetGuildGuid(Guid{3, 0, 0, {}});
    characters->CharacterDestroy(view->GetClientCharacter());
    EXPECT_TRUE(first.notifies.empty()) << "the view lets go of the guild";
}

TEST_F(AvCharTest, TheMachineReadsTheCharactersWeaponsAndTheConfiguredHardLanding) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharHost* host = view->GetHost();
    auto* character = static_cast<CharClient::CCharacter*>(view->GetClientCharacter());
    EXPECT_FALSE(host->AreWeaponsDrawn());
    // Both 9 and 1 are nonzero, and only 9 reads as drawn, so the answer depends on more than the
    // value being set.
    character->NotifyFlag5(9);
    EXPECT_TRUE(host->AreWeaponsDrawn());
    character->NotifyFlag5(1);
    EXPECT_FALSE(host->AreWeaponsDrawn());
    // Without content the configuration's built-in fall distance holds.
    EXPECT_FLOAT_NEAR(300.0f, host->GetHardLandingHeight());
}

TEST_F(AvCharTest, ACrippledCharacterLimpsWhileTheBuffLastsAndOtherStatusesDoNot) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharHost* host = view->GetHost();
    auto* buffs = static_cast<CombatClient::CBuffMgr*>(view->GetClientCharacter()->GetBuffMgr());
    static constexpr Content::TypeRecord BUFF = {0, u"SkillBuff", 0, 0, nullptr, 0, nullptr};
    Content::CSkillBuff cripple{}, chill{};
    // Both buffs are of the same type and differ in their status alone, so the limping has to be
    // decided by the status.
    cripple.m_record = chill.m_record = &BUFF;
    cripple.m_Status = 6;  // Cripple
    chill.m_Status = 5;    // Chilled
    Content::CSkillDef crippleSkill{}, chillSkill{};
    crippleSkill.m_header.m_contentType = chillSkill.m_header.m_contentType = Content::CSkillDef::TYPE;
    crippleSkill.m_TypePart = &cripple;
    chillSkill.m_TypePart = &chill;

    EXPECT_FALSE(host->IsLimping());
    // The chill goes on first and stays throughout. It shows that a buff of another status does
    // not limp, and later that taking off the cripple ends the limp although a buff is still
    // there.
    ASSERT_TRUE(buffs->AddBuff(nullptr, &chillSkill, 4, 0, 1, 1));
    EXPECT_FALSE(host->IsLimping());
    ASSERT_TRUE(buffs->AddBuff(nullptr, &crippleSkill, 5, 0, 1, 1));
    EXPECT_TRUE(host->IsLimping());
    // 5 is the id the cripple was added under, as 4 is the chill's.
    buffs->RemoveBuff(nullptr, 5);
    EXPECT_FALSE(host->IsLimping());
    buffs->RemoveBuff(nullptr, 4);
}

TEST_F(AvCharTest, TheGroundRayOfARiderRunsInItsPlatformsFrameAndAPlatformHitStaysInIt) {
    av->EndLoadPhase();
    // Unlike the plain fake agent, this one answers ground rays with a hit of the test's and
    // records the rays it was given.
    CharTest::CCharAgent agent(2);
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    character->Finalize();
    CAvCharHost* host = AvCharGetFromCharacter(character)->GetHost();
    constexpr uint32_t PLATFORM = 0xC0000005u;
    struct Case {
        const char* what;
        uint32_t standing;   // the agent's section word
        Point3f hit;         // as the collider answers
        uint32_t raySection;
    };
    const Case cases[] = {
        {"on the ground", 0, Point3f{10, 20, 0, 0}, 0},
        {"riding a platform, a hit on it", PLATFORM, Point3f{1, 2, -3, PLATFORM}, PLATFORM},
        // A plain section word is no platform.
        {"in a world section", 7, Point3f{10, 20, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        agent.position = Point3f{1, 2, -3, c.standing};
        agent.groundHit = c.hit;
        // Left uncleared, the rays of earlier rows would make the count and the index 0 below
        // refer to the wrong cast.
        agent.rays.clear();
        Vec3 position{}, normal{};
        ASSERT_TRUE(host->CastGroundRay(Vec3{1, 2, -50}, Vec3{1, 2, 50}, &position, &normal)) << c.what;
        ASSERT_EQ(1u, agent.rays.size()) << c.what;
        // Both ends of the ray carry the platform's section, or both carry 0. With only one of
        // them in the platform's frame the ray would join points of two different frames.
        EXPECT_EQ(c.raySection, agent.rays[0].first.section) << c.what;
        EXPECT_EQ(c.raySection, agent.rays[0].second.section) << c.what;
        EXPECT_FLOAT_NEAR(-50.0f, agent.rays[0].first.z);
        // The hit is returned with the numbers the collider gave, also when it lies on the
        // platform, so it stays in the frame the ray was cast in.
        EXPECT_FLOAT_NEAR(c.hit.x, position.x);
        EXPECT_FLOAT_NEAR(c.hit.z, position.z);
    }
    // No ground under the ray: the call reports false.
    agent.groundHit.reset();
    Vec3 position{}, normal{};
    EXPECT_FALSE(host->CastGroundRay(Vec3{1, 2, -50}, Vec3{1, 2, 50}, &position, &normal));
}

TEST_F(AvCharTest, AReplacementModelTakesTheCharactersPlaceUntilTheModelIsBuiltAgain) {
    av->EndLoadPhase();
    builder.loadedAtOnce = true;
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CFakeModel* own = builder.models[view];
    // The plain host, without the overrides of the recording one above: its own handling of models
    // is what is tested here.
    IAvTestHost commands;
    ASSERT_TRUE(commands.ReplaceModel(view, u"test.amdl2"));
    CFakeModel* replacement = builder.models[view];
    ASSERT_NE(own, replacement);
    EXPECT_EQ(replacement, view->GetCharModel()->GetModel());
    // The model in use before is let go of once as the replacement takes its place.
    EXPECT_EQ(1, own->releases);

    commands.RevertModel(view);
    EXPECT_EQ(1, replacement->releases);
    // Going back does not return to the old object, which has been released. A new model is built
    // and is the one now shown.
    EXPECT_NE(replacement, view->GetCharModel()->GetModel());
    EXPECT_EQ(builder.models[view], view->GetCharModel()->GetModel());

    // Nothing loaded, nothing replaced.
    AvCharSetModelBuilder(nullptr);
    CFakeModel* current = builder.models[view];
    // Without a builder no replacement can be made. The call fails before the model in use is
    // given up, so the character is not left without one.
    EXPECT_FALSE(commands.ReplaceModel(view, u"test.amdl2"));
    EXPECT_EQ(current, view->GetCharModel()->GetModel());
    // Put back because the fixture and the view go on to use the builder after this.
    AvCharSetModelBuilder(&builder);
}

// Species definitions under their full content names.
class CSpeciesContent final : public Content::IContext {
public:
    CSpeciesContent() { ContentContextSet(this); }
    ~CSpeciesContent() override { ContentContextSet(nullptr); }
    // The definition keeps bare pointers to its names, so the strings have to stay where they are.
    // `texts` is a deque because adding at its end does not move the elements that are there; a
    // vector would move them when it grows, and with them the characters of short strings.
    void Add(const std::u16string& full, const std::u16string& ns) {
        const wchar* f = texts.emplace_back(full).c_str();
        const wchar* n = texts.emplace_back(ns).c_str();
        auto def = std::make_unique<Content::CSpeciesDef>();
        def->m_header.m_contentType = Content::CSpeciesDef::TYPE;
        def->m_header.m_name = Content::DefName{f, n, f, 0};
        defs.push_back(std::move(def));
    }
    uint32_t Count(uint32_t type) override {
        return type == Content::CSpeciesDef::TYPE ? static_cast<uint32_t>(defs.size()) : 0;
    }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The iterator is the next index into `defs`. It begins at 0 and ends the walk when it
        // reaches the size, and a type other than the species has no entries.
        if (type != Content::CSpeciesDef::TYPE || *iterator >= defs.size())
            return nullptr;
        return &defs[(*iterator)++]->m_header;
    }
    std::vector<std::unique_ptr<Content::CSpeciesDef>> defs;
    std::deque<std::u16string> texts;
};

TEST(AvTestCommandCategoriesTest, TheSpeciesCategoriesAreTheNamespacesOfTheContentsSpecies) {
    CSpeciesContent content;
    content.Add(u"Vlm.Common.Monster.Wolf", u"Vlm.Common.Monster");
    content.Add(u"Vlm.Common.Ambient.Deer", u"Vlm.Common.Ambient");
    content.Add(u"Vlm.Common.Monster.Bear", u"Vlm.Common.Monster");  // already known
    content.Add(u"Other.Thing", u"Other");                           // not a common name
    content.Add(u"Vlm.Common.Species.Player", u"Vlm.Common.Species");
    IAvTestHost commands;
    // The categories come in the order in which they are first met, each once, and cut to the part
    // behind the common prefix. The second Monster adds nothing and "Other" is left out, so
    // Species has index 2.
    EXPECT_EQ(std::u16string(u"Monster"), commands.GetSpeciesCategory(0));
    EXPECT_EQ(std::u16string(u"Ambient"), commands.GetSpeciesCategory(1));
    EXPECT_EQ(std::u16string(u"Species"), commands.GetSpeciesCategory(2));
    EXPECT_EQ(nullptr, commands.GetSpeciesCategory(3));
    // Content loaded later is read again; no more than sixteen are kept.
    for (char16_t c = u'a'; c < u'a' + 20; ++c)
        content.Add(u"Vlm.Common.Kind.x", u"Vlm.Common.Kind" + std::u16string(1, c));
    EXPECT_EQ(std::u16string(u"Kinda"), commands.GetSpeciesCategory(3));
    // Three categories were there before, so index 3 is "Kinda" and index 15 is the 13th of the
    // new ones, "Kindm". The remaining seven find no room.
    EXPECT_EQ(std::u16string(u"Kindm"), commands.GetSpeciesCategory(15));
    EXPECT_EQ(nullptr, commands.GetSpeciesCategory(16));
}

}  // namespace

namespace {

// Effect and skill definitions by full name.
class CNamedContent final : public Content::IContext {
public:
    CNamedContent() { ContentContextSet(this); }
    ~CNamedContent() override { ContentContextSet(nullptr); }
    // Knows one effect and one skill by their exact names. Another name, or one of these names
    // under the other type, gives null.
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        const std::u16string key(name.str);
        if (type == Content::CEffectDef::TYPE && key == u"Vlm.Common.Effect.Common LandHard")
            return &effect.m_header;
        if (type == Content::CSkillDef::TYPE && key == u"Vlm.Common.Skill.Common.Common Level Up")
            return &skill.m_header;
        return nullptr;
    }
    // Emote 7 is the one there is, so 8 serves the tests as the unknown id.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CEmoteDef::TYPE && dataId == 7 ? &emote.m_header : nullptr;
    }
    Content::CEffectDef effect{};
    Content::CSkillDef skill{};
    Content::CEmoteDef emote{};
};

// The camera the views shake.
class CShakes final : public IAvHost {
public:
    CShakes() { AvSetHost(this); }
    ~CShakes() override { AvSetHost(nullptr); }
    // Records each shake instead of moving a camera, so the number of calls can be checked as well
    // as the values.
    void ShakeCamera(float magnitude, float hold, float fade) override { shakes.push_back({magnitude, hold, fade}); }
    std::vector<AvCameraShake> shakes;
};

TEST_F(AvCharTest, TheEffectsFindTheirDefinitionsByNameAndShakeTheWorldViewsCamera) {
    av->EndLoadPhase();
    CNamedContent content;
    content.effect.m_header.m_contentType = Content::CEffectDef::TYPE;
    content.skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    content.skill.m_header.m_uid = 4711;
    CShakes camera;
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharHost* host = Make(a)->GetHost();

    EXPECT_EQ(&content.effect, host->FindEffectDef(u"Vlm.Common.Effect.Common LandHard"));
    EXPECT_EQ(nullptr, host->FindEffectDef(u"Vlm.Common.Effect.Nothing"));
    EXPECT_EQ(4711u, host->FindSkill(u"Vlm.Common.Skill.Common.Common Level Up"));
    // A skill is named by its uid, so "not found" is told as 0 and not as a null pointer.
    EXPECT_EQ(0u, host->FindSkill(u"Vlm.Common.Skill.Nothing"));

    // An emote of the server's id plays its animation; without a timing for
    // the model's file the machine's own blend times hold.
    content.emote.m_header.m_contentType = Content::CEmoteDef::TYPE;
    content.emote.m_AnimationToken = 0x1234567890ull;
    AvEmoteAnimation emote;
    ASSERT_TRUE(host->GetEmoteAnimation(7, &emote));
    EXPECT_EQ(0x1234567890ull, emote.token);
    // No emote context is installed in this test, so nothing gives a timing. The token alone is
    // filled in and the call still succeeds.
    EXPECT_FALSE(emote.hasTiming);
    EXPECT_FALSE(host->GetEmoteAnimation(8, &emote));
    // Its effects, each with its flags, time and effect definition.
    Content::CEmoteEffect spark{};
    // The effect is reached through the emote's list of pointers and comes out with its definition
    // resolved, its flags and its time in milliseconds.
    spark.m_Name.ptr = &content.effect.m_header;
    spark.m_Duration = 750;
    spark.m_Flags = 1;
    const Content::CEmoteEffect* effects[] = {&spark};
    content.emote.m_Effect.data = effects;
    content.emote.m_Effect.count = 1;
    std::vector<AvTimedEffect> timed;
    ASSERT_TRUE(host->GetEmoteEffects(7, &timed));
    ASSERT_EQ(1u, timed.size());
    EXPECT_EQ(1u, timed[0].flags);
    EXPECT_EQ(750u, timed[0].timeMs);
    EXPECT_EQ(&content.effect, timed[0].definition);
    EXPECT_FALSE(host->GetEmoteEffects(8, &timed));

    host->ShakeCamera(4);
    // The index equal to the number of presets is the first one past the end. Nothing reaches the
    // camera, so the count below stays at 1.
    host->ShakeCamera(AV_CAMERA_SHAKES);  // beyond the presets: none
    ASSERT_EQ(1u, camera.shakes.size());
    const AvCameraShake* preset = CameraShakeGet(4);
    EXPECT_FLOAT_NEAR(preset->magnitude, camera.shakes[0].magnitude);
    EXPECT_FLOAT_NEAR(preset->holdSeconds, camera.shakes[0].holdSeconds);
    EXPECT_FLOAT_NEAR(preset->fadeSeconds, camera.shakes[0].fadeSeconds);
}

}  // namespace

namespace {

// The chat the debug lines reach: records the texts added to a channel.
class CChatLines final : public ChatTest::CChannelLines {
public:
    // Makes the recording lines the chat of the client for as long as the object lives. Before it
    // exists the view has no chat to write to.
    CChatLines() { ChatClientContextSet(this); }
    ~CChatLines() { ChatClientContextSet(nullptr); }
};

// The longest run of one character in a text.
size_t LongestRun(const std::u16string& text, char16_t c) {
    size_t best = 0, run = 0;
    for (char16_t t : text) {
        run = t == c ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

}  // namespace

TEST_F(AvCharTest, DebugLinesReachTheChatsSystemChannelAsLiteralsCutToTheLongestLine) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharHost* host = view->GetHost();
    // The same line is written once more below with a chat present. Two recorded lines in all
    // prove that this one was dropped and not kept for later.
    host->WriteDebugLine("Terrain type: stone");  // no chat: nothing happens
    CChatLines chat;
    host->WriteDebugLine("Terrain type: stone");
    const std::string longLine(300, 'x');
    host->WriteDebugLine(longLine.c_str());
    ASSERT_EQ(2u, chat.lines.size());
    // 7 is the channel the debug lines go to, the same for both lines.
    EXPECT_EQ(7u, chat.lines[0].first);
    EXPECT_NE(std::u16string::npos, chat.lines[0].second.find(u"Terrain type: stone"));
    EXPECT_EQ(7u, chat.lines[1].first);
    // Of the 300 characters the first 255 arrive; the rest is cut off and does not come as a
    // further line.
    EXPECT_EQ(255u, LongestRun(chat.lines[1].second, u'x'));
    characters->CharacterDestroy(view->GetClientCharacter());
}

TEST_F(AvCharTest, TheBaseSpeedTakesTheModelsAnimationScaleAsItsLocomotionRate) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharHost* host = view->GetHost();
    EXPECT_FLOAT_NEAR(1.0f, host->GetLocomotionRate()) << "no species scale";
    view->GetCharModel()->SetScale(1.5f);
    EXPECT_FLOAT_NEAR(1.5f, host->GetLocomotionRate());
    // A scale of 0 counts as not set and gives a rate of 1, which keeps a zero out of the movement
    // speed.
    view->GetCharModel()->SetScale(0.0f);
    EXPECT_FLOAT_NEAR(1.0f, host->GetLocomotionRate());
    // Without a base play there is no animation speed to match.
    EXPECT_FLOAT_NEAR(0.0f, host->GetAnimationMoveSpeed(TokenFromStringA("walk")));
    characters->CharacterDestroy(view->GetClientCharacter());
}

TEST_F(AvCharTest, TheMachineSeesTheMovementRelativeToTheFacing) {
    av->EndLoadPhase();
    // The agent faces +x.
    struct Case {
        Vec3 velocity;
        uint32_t state;
        bool moving;
        // The 2D direction counts eighths of a turn towards the left: 0 forward, 1 forward left, 2
        // left, 4 backward, 6 right. The 3D direction has the same numbers for level movement, 8
        // for straight down, 9 for forward and down and 17 for straight up. z grows downwards, so
        // a velocity of +5 in z sinks.
        uint32_t direction2d, direction3d;
    } cases[] = {
        {{5, 0, 0}, 2, true, 0, 0},                 // forward
        {{5, 5, 0}, 2, true, 1, 1},                 // forward left
        {{0, 5, 0}, 2, true, 2, 2},                 // left
        {{-5, 0, 0}, 2, true, 4, 4},                // backward
        {{0, -5, 0}, 2, true, 6, 6},                // right
        {{0, 0, 5}, 6, true, AV_TURN_NONE, 8},      // straight down under water
        {{0, 0, -5}, 6, true, AV_TURN_NONE, 17},    // straight up
        {{5, 0, 5}, 6, true, 0, 9},                 // forward and down
        {{5, 0, 0}, 0, false, AV_TURN_NONE, AV_TURN_NONE},  // at rest
    };
    for (const Case& c : cases) {
        // Each row has an agent and a character of its own. The character is destroyed at the end
        // of the pass, so that id 1 is free again for the next.
        CFakeAgent a(1, CharTest::MonsterWord(1));
        a.velocity = c.velocity;
        CAvCharacter* view = Make(a);
        SetState(view, c.state);
        av->Advance(0.016f);
        // 99 is no direction, so an output that was not written fails its check also where "none"
        // is expected.
        uint32_t direction2d = 99, direction3d = 99;
        EXPECT_EQ(c.moving, view->GetHost()->GetMoveDirection(&direction2d, &direction3d))
            << c.velocity.x << "," << c.velocity.y << "," << c.velocity.z;
        EXPECT_EQ(c.direction2d, direction2d) << c.velocity.x << "," << c.velocity.y << "," << c.velocity.z;
        EXPECT_EQ(c.direction3d, direction3d) << c.velocity.x << "," << c.velocity.y << "," << c.velocity.z;
        characters->CharacterDestroy(view->GetClientCharacter());
    }
}

namespace {

// Item models that are engine models of one file.
class CEngineItemModels final : public IAvEquipmentHost {
public:
    explicit CEngineItemModels(const char16_t* path) : m_path(path) { AvSetEquipmentHost(this); }
    // Gives back the list's own references. The view's are released by the equipment models that
    // were handed out.
    ~CEngineItemModels() override {
        AvSetEquipmentHost(nullptr);
        for (NModel::CModel* model : engineModels)
            model->Release();
    }
    IAvEquipmentModel* LoadItemModel(ItemClient::IItem*, uint32_t) override {
        engineModels.push_back(ModelCreate(m_path, NModel::MODEL_LOAD_NOW | NModel::MODEL_LOAD_NO_AUTO_PLAY, 0,
                                           nullptr, NModel::MODEL_MEM_CATEGORY, 2));
        // The view's reference; the list keeps its own.
        engineModels.back()->AddRef();
        // The wrapper takes over the reference just added. The list's reference keeps the engine
        // model readable when the view drops the item.
        return new CAvEngineEquipmentModel(engineModels.back());
    }

    std::vector<NModel::CModel*> engineModels;

private:
    const char16_t* m_path;
};

// The quad model with the animations of the tokens, one second each.
std::vector<uint8_t> AnimatedFile(const std::vector<uint64_t>& tokens) {
    ModelTest::CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("bow", "skeleton", ModelTest::TwoBones());
    for (uint64_t token : tokens)
        writer.AddAnimation(token, {"anim", 1.0f, 1.0f / 30, 0, nullptr});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return ModelTest::Bytes(out);
}

// The layer-0 plays of a model: token and whether it is ending.
std::vector<std::pair<uint64_t, bool>> Plays(NModel::CModel* model) {
    TFArray<NModel::IAnimationControl*> controls;
    model->GetLayerControls(AV_ANIM_LAYER_BASE, &controls);
    std::vector<std::pair<uint64_t, bool>> out;
    for (NModel::IAnimationControl* control : controls) {
        auto* standard = dynamic_cast<NModel::CModelAnimControl*>(control);
        if (standard && !standard->IsReleased())
            out.push_back({standard->GetName(), standard->IsStopping()});
    }
    return out;
}

}  // namespace

TEST_F(AvCharTest, ABowActionPlaysOnTheBowInPlaceOfWhatTheBowPlays) {
    const uint64_t draw = TokenFromStringA("bdraw");
    const uint64_t swing = TokenFromStringA("wswing");
    // The first letter of the token decides whether an action belongs to the bow, so the test
    // makes sure of the letters it relies on.
    ASSERT_EQ('b', AvAnimTokenLetter(draw));
    ASSERT_EQ('w', AvAnimTokenLetter(swing));
    ModelTest::CMemoryAssets assets;
    const uint64_t sheathed = TokenFromStringA("sheatha");  // the equipment's own idle of a sheathed weapon
    assets.Put(u"bow.mdl", AnimatedFile({draw, swing, sheathed}));
    // Installed before the view is made and the bow equipped, since the equipment asks this host
    // for the item's model.
    CEngineItemModels items(u"bow.mdl");
    CharTest::CItemDefs defs;
    av->EndLoadPhase();
    builder.loadedAtOnce = true;
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::CCharacter* client = view->GetClientCharacter();
    CharTest::CFakeItem bow(1, defs.Weapon(2));
    ASSERT_TRUE(HoldInMainHand(client, &bow));
    ASSERT_EQ(1u, items.engineModels.size());
    NModel::CModel* bowModel = items.engineModels[0];
    ASSERT_EQ(static_cast<NModel::IModel*>(bowModel), view->GetEquipment()->EquipmentMainHandModel());

    // Taken sheathed, the bow plays the equipment's sheathed idle.
    using PlayList = std::vector<std::pair<uint64_t, bool>>;
    EXPECT_EQ((PlayList{{sheathed, false}}), Plays(bowModel));
    AvAnimPlayRequest request;
    request.token = swing;
    view->GetHost()->OnActionStarted(request);
    EXPECT_EQ((PlayList{{sheathed, false}}), Plays(bowModel)) << "not a bow action";
    request.token = draw;
    view->GetHost()->OnActionStarted(request);
    // The idle is told to stop and the draw begins in the same call, so for a time both are on the
    // layer.
    EXPECT_EQ((PlayList{{sheathed, true}, {draw, false}}), Plays(bowModel));
    // The action over, the bow plays its own idle again.
    view->GetHost()->OnActionCleared();
    const auto after = Plays(bowModel);
    ASSERT_FALSE(after.empty());
    // The draw may still be blending out and be listed too. The check therefore takes the newest
    // entry and does not compare the whole list.
    EXPECT_EQ(std::make_pair(sheathed, false), after.back());
    // `bow` is a local of this test, so it leaves the inventory before it goes.
    ASSERT_TRUE(client->GetInventory()->UnequipItem(&bow));
    characters->CharacterDestroy(client);
}

// The running game's item models: the item's model file from the model
// runtime, its visibility the model's fade; an item without a file has none.
TEST_F(AvCharTest, TheEngineEquipmentHostLoadsTheItemsModelFile) {
    ModelTest::CMemoryAssets assets;
    assets.Put(u"sword.mdl", AnimatedFile({TokenFromStringA("idle")}));
    CAvEngineEquipmentHost host;
    CharTest::CItemDefs defs;
    CharTest::CFakeItem sword(1, defs.Weapon(6));
    sword.modelFile = u"sword.mdl";
    // Loading at once makes the model ready on return, so the checks below need no frames.
    IAvEquipmentModel* model = host.LoadItemModel(&sword, NModel::MODEL_LOAD_NOW);
    ASSERT_NE(nullptr, model);
    auto* engine = dynamic_cast<NModel::CModel*>(model->GetEngineModel());
    ASSERT_NE(nullptr, engine);
    EXPECT_TRUE(engine->IsReady());
    EXPECT_EQ(std::u16string(u"sword.mdl"), std::u16string(engine->GetName()));
    model->SetVisibility(0.25f);
    EXPECT_FLOAT_NEAR(0.25f, engine->GetFade());
    model->Release();
    CharTest::CFakeItem bare(2, defs.Weapon(6));
    EXPECT_EQ(nullptr, host.LoadItemModel(&bare, 0));
    // An empty file name is treated like none at all: no model is made.
    bare.modelFile = u"";
    EXPECT_EQ(nullptr, host.LoadItemModel(&bare, 0));
}

// The running game's host hangs the item's model on the character's model
// at the bone of the socket's token, one bone at a time.
TEST_F(AvCharTest, TheEngineEquipmentHostLinksTheItemAtItsSocketsBone) {
    ModelTest::CMemoryAssets assets;
    ModelTest::COverrideGraphics graphics;
    // The runtime keeps a file it read: files no other test reads.
    assets.Put(u"rig.mdl", ModelTest::SkeletonFile({{"root", -1, {0, 0, 0}}, {"handmain", 0, {3, 0, 0}}}));
    assets.Put(u"blade.mdl", ModelTest::SkeletonFile({{"root", -1, {0, 0, 0}}}));
    NModel::CModel* hero = ModelCreate(u"rig.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    ASSERT_NE(nullptr, hero);
    ASSERT_TRUE(hero->IsReady());
    // The wrapper takes over the reference to `hero`: releasing it at the end is what lets the
    // engine model go.
    auto* character = new CAvEngineModel(hero, nullptr);
    CAvEngineEquipmentHost host;
    auto* engine = ModelCreate(u"blade.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    ASSERT_NE(nullptr, engine);
    ASSERT_TRUE(engine->IsReady());
    IAvEquipmentModel* item = new CAvEngineEquipmentModel(engine);
    // The x part of the item's translation. The hand bone stands at x 3 and the root at 0, so this
    // one number tells which bone the item hangs on.
    const auto origin = [&] { return engine->m_transform.m[3]; };
    TestSupport::CLogLines log;

    ASSERT_EQ(AV_SOCKET_TOKENS[4], TokenFromStringA("handmain"));
    host.AttachToSocket(character, 4, item);
    EXPECT_EQ(hero, engine->m_parent);
    EXPECT_TRUE(engine->m_flags & NModel::MODEL_FLAG_LINKED);
    EXPECT_FLOAT_NEAR(3.0f, origin());
    EXPECT_EQ(0u, log.Count("Can't link child"));
    // Attached again (the character's model was set again, or another
    // socket): it lets go of the bone before and takes the new one, here the
    // root, as the model has no bone of that socket.
    host.AttachToSocket(character, 4, item);
    // Socket 1 has no bone in this skeleton. The link falls back to the root with one logged
    // error, so the item is still on the character, at x 0, and has left the hand.
    host.AttachToSocket(character, 1, item);
    EXPECT_EQ(hero, engine->m_parent);
    EXPECT_EQ(1u, log.Count("Can't link child 'blade.mdl' to parent bone 'sheathpole'", LOG_ERROR));
    EXPECT_FLOAT_NEAR(0.0f, origin());
    host.DetachFromSocket(character, 1, item);
    EXPECT_EQ(nullptr, engine->m_parent);
    EXPECT_FALSE(engine->IsLinked());
    // Detached twice, from a model it does not hang on, or without engine
    // models: nothing happens.
    host.DetachFromSocket(character, 1, item);
    auto* other = new CAvEngineModel(
        ModelCreate(u"rig.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2), nullptr);
    host.DetachFromSocket(other, 1, item);
    other->Release();
    host.DetachFromSocket(nullptr, 1, item);
    host.DetachFromSocket(character, 1, nullptr);
    host.AttachToSocket(nullptr, 4, item);
    host.AttachToSocket(character, 4, nullptr);
    // The index equal to the number of sockets is the first one that does not exist.
    host.AttachToSocket(character, AV_EQUIPMENT_SOCKETS, item);
    EXPECT_FALSE(engine->IsLinked());
    // The engine would log an unlink of a model that is not linked. None was logged, so the
    // repeated and mismatched detaches stopped before they reached it.
    EXPECT_EQ(0u, log.Count("UnlinkModel called"));

    // The character's model going away lets go of what hangs on it; while
    // it hangs there it takes the character's scale.
    Mat34 doubled{};
    // 0, 5 and 10 are the diagonal of the matrix, so this is a plain doubling about the origin.
    doubled.m[0] = doubled.m[5] = doubled.m[10] = 2.0f;
    hero->SetTransform(&doubled);
    host.AttachToSocket(character, 4, item);
    ASSERT_TRUE(engine->IsLinked());
    EXPECT_FLOAT_NEAR(2.0f, engine->GetScale());
    // The bone's distance of 3 is doubled together with the character.
    EXPECT_FLOAT_NEAR(6.0f, origin());
    character->Release();
    // The item is released after the character's model here, so it must no longer be linked to a
    // parent that has gone.
    EXPECT_FALSE(engine->IsLinked());
    item->Release();
}

TEST_F(AvCharTest, TheStanceLettersFollowTheActiveWeaponsWieldCodes) {
    av->EndLoadPhase();
    CharTest::CItemDefs defs;
    Content::CItemDef* sword = defs.Weapon(0);
    // The definition's own letter comes before the one that its weapon type would give. The
    // definitions belong to `defs`, which is why the test may write to this one through the const
    // accessor.
    const_cast<Content::CItemWeapon*>(sword->GetItemWeapon())->m_AnimPrefix = u'x';  // its own wield code
    struct Case {
        const Content::CItemDef* main;
        const Content::CItemDef* off;
        char stance, secondary, offHand;
    } cases[] = {
        {nullptr, nullptr, 'u', 'u', 'u'},
        {defs.Weapon(6), nullptr, 'g', 'g', 'g'},      // greatsword
        {defs.Weapon(5), nullptr, 'w', 'w', 'd'},      // dagger
        {sword, nullptr, 'x', 'x', 'x'},
        {nullptr, defs.Weapon(16), 'w', 'w', 'w'},     // a shield alone
        {defs.Armor(1, 1), nullptr, 'u', 'u', 'u'},    // not a weapon
    };
    for (const Case& c : cases) {
        CFakeAgent a(1, CharTest::MonsterWord(1));
        CAvCharacter* view = Make(a);
        CharClient::CCharacter* client = view->GetClientCharacter();
        ASSERT_TRUE(client->CreateInventory());
        client->GetInventory()->SetActiveWeaponSet(4);  // main hand 29, off hand 30
        CharTest::CFakeItem main(1, c.main), off(2, c.off);
        if (c.main) {
            ASSERT_TRUE(client->GetInventory()->EquipItem(&main, 29));
        }
        if (c.off) {
            ASSERT_TRUE(client->GetInventory()->EquipItem(&off, 30));
        }
        // The letters are worked out in the frame and not when the item is equipped.
        av->Advance(0.016f);
        const CAvCharAnimChannels* channels = view->GetChannels();
        EXPECT_EQ(c.stance, channels->GetStanceLetter()) << c.stance << c.secondary << c.offHand;
        EXPECT_EQ(c.secondary, channels->GetSecondaryStanceLetter()) << c.stance << c.secondary << c.offHand;
        EXPECT_EQ(c.offHand, channels->GetOffHandStanceLetter()) << c.stance << c.secondary << c.offHand;
        if (c.main) {
            // The items are locals of the pass, so they leave the inventory before the pass ends.
            ASSERT_TRUE(client->GetInventory()->UnequipItem(&main));
        }
        if (c.off) {
            ASSERT_TRUE(client->GetInventory()->UnequipItem(&off));
        }
        characters->CharacterDestroy(client);
    }
}

TEST_F(AvCharTest, TheSoundViewTakesTheSpeciesAudioStateAsItsSpeciesToken) {
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAvCharHost* host = view->GetHost();
    float value = 1.0f;
    uint64_t token = 0;
    // Without a species the call returns false, so the values set above say nothing about the
    // sound.
    EXPECT_FALSE(host->GetSpecies(&value, &token)) << "no species";

    Content::CSpeciesDef bear{};
    bear.m_AudioState = 0x1234567890ull;
    Content::CTransformationModel model{nullptr, 1.0f, 1.0f, {&bear, 0}};
    Content::CTransformationDef transformation{};
    transformation.m_Model = &model;
    ASSERT_TRUE(view->GetClientCharacter()->GetTransformationMgr()->SetTransformation(0, &transformation));
    EXPECT_TRUE(host->GetSpecies(&value, &token));
    // The species' audio state is passed on whole: the value is wider than 32 bits, so a cut on
    // the way would show.
    EXPECT_EQ(0x1234567890ull, token);
    EXPECT_FLOAT_NEAR(1.0f, value);
    ASSERT_TRUE(view->GetClientCharacter()->GetTransformationMgr()->SetTransformation(0, nullptr));
    characters->CharacterDestroy(view->GetClientCharacter());
}

namespace {

// One lurk definition by uid.
class CLurkContent final : public Content::IContext {
public:
    CLurkContent() { ContentContextSet(this); }
    ~CLurkContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        // One lurk, with uid 9; the test uses 10 as the one that does not exist.
        return type == Content::CLurkDef::TYPE && uid == 9 ? &lurk.m_header : nullptr;
    }
    Content::CLurkDef lurk{};
};

}  // namespace

namespace {

// A transformation that gives a character the model of one file.
struct CModelOfFile {
    // The transformation points at the member `model`, and `model` at the member `species`. The
    // object must therefore stay where it was made, and must outlive the transformation it is used
    // for.
    explicit CModelOfFile(const wchar* path) {
        species.m_FileModel = {path, 0};
        transformation.m_Model = &model;
    }
    Content::CSpeciesDef species{};
    Content::CTransformationModel model{nullptr, 1.0f, 1.0f, {&species, 0}};
    Content::CTransformationDef transformation{};
};

// The emote module's timings, one record for one token and model file.
class CEmoteTimings final : public Emote::IContext {
public:
    CEmoteTimings() { EmoteContextSet(this); }
    ~CEmoteTimings() override { EmoteContextSet(nullptr); }
    bool Load() override { return true; }
    // The token arrives in two halves and is put together before it is compared: 0x12 and
    // 0x34567890 give 0x1234567890. The question is recorded before the answer is chosen, so one
    // that finds nothing is seen as well.
    const Emote::EmoteRecord* FindEmoteRecord(uint32_t low, uint32_t high, uint32_t modelFileId) override {
        asked.push_back({low, high, modelFileId});
        return (uint64_t(high) << 32 | low) == token && modelFileId == fileId ? &record : nullptr;
    }
    uint32_t Query(uint32_t, uint32_t) override { return 0; }
    uint64_t token = 0;
    uint32_t fileId = 0;
    Emote::EmoteRecord record{};
    std::vector<std::array<uint32_t, 3>> asked;
};

}  // namespace

TEST_F(AvCharTest, AnEmoteTakesTheEmoteModulesTimingForTheModelsFile) {
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CNamedContent content;
    content.emote.m_header.m_contentType = Content::CEmoteDef::TYPE;
    content.emote.m_AnimationToken = 0x1234567890ull;
    CEmoteTimings timings;
    timings.token = 0x1234567890ull;
    // The id is worked out from the same path that the species names below, so the record matches
    // just when the view asks with its model's own file.
    timings.fileId = FileConvertPathToId(u"\u2721\u0101", nullptr);
    timings.record.BlendIn = 0.4f;
    timings.record.BlendOut = 0.6f;

    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CModelOfFile file(u"\u2721\u0101");
    // The character gets a model file this way; without one there would be no file id to ask the
    // timings with.
    ASSERT_TRUE(view->GetClientCharacter()->GetTransformationMgr()->SetTransformation(0, &file.transformation));
    AvEmoteAnimation emote;
    ASSERT_TRUE(view->GetHost()->GetEmoteAnimation(7, &emote));
    ASSERT_EQ(1u, timings.asked.size());
    // One question with the low half first, then the high half and then the file.
    EXPECT_EQ((std::array<uint32_t, 3>{0x34567890u, 0x12u, timings.fileId}), timings.asked[0]);
    EXPECT_TRUE(emote.hasTiming);
    EXPECT_FLOAT_NEAR(0.4f, emote.blendIn);
    EXPECT_FLOAT_NEAR(0.6f, emote.blendOut);
    // `file` goes at the end of this test, so the character is taken off its transformation first.
    ASSERT_TRUE(view->GetClientCharacter()->GetTransformationMgr()->SetTransformation(0, nullptr));
    characters->CharacterDestroy(view->GetClientCharacter());
}

TEST_F(AvCharTest, ALurkPlaysWithTheTimingOfTheModelsFile) {
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CLurkContent content;
    content.lurk.m_header.m_contentType = Content::CLurkDef::TYPE;
    content.lurk.m_Token = 0x1234567890ull;
    // Timings for another file and for the model's (archive file ids).
    Content::CLurkTiming other{}, own{};
    other.m_FileModel = {u"\u2720\u0101", 0};
    // A blend time unlike those of the right entry, so a view that simply took the first timing
    // would be found out.
    other.m_BlendIn = 999;
    own.m_FileModel = {u"\u2721\u0101", 0};
    own.m_IntroDuration = 100;
    own.m_LoopDuration = 200;
    own.m_OutroDuration = 300;
    own.m_BlendIn = 50;
    own.m_BlendOut = 150;
    const Content::CLurkTiming* timings[] = {&other, &own};
    content.lurk.m_Timing.data = timings;
    content.lurk.m_Timing.count = 2;

    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    AvLurkAnimation lurk;
    EXPECT_FALSE(view->GetHost()->GetLurkAnimation(10, false, &lurk)) << "no such lurk";
    ASSERT_TRUE(view->GetHost()->GetLurkAnimation(9, false, &lurk));
    // The animation is known even when its timing is not, so the call succeeds and leaves
    // hasTiming false.
    EXPECT_EQ(0x1234567890ull, lurk.token);
    EXPECT_FALSE(lurk.hasTiming) << "a model without a file";

    CModelOfFile file(u"\u2721\u0101");
    ASSERT_TRUE(view->GetClientCharacter()->GetTransformationMgr()->SetTransformation(0, &file.transformation));
    view->GetMachine()->PlayLurk(9);
    const AnimChannel& pending = view->GetChannels()->GetPendingAction();
    EXPECT_EQ(0x1234567890ull, pending.token);
    // The three parts are added and turned into seconds: 100 + 200 + 300 ms = 0.6. The blend times
    // are converted in the same way, 50 ms to 0.05 and 150 ms to 0.15.
    EXPECT_FLOAT_NEAR(0.6f, pending.start);
    EXPECT_FLOAT_NEAR(0.05f, pending.blendIn);
    EXPECT_FLOAT_NEAR(0.15f, pending.blendOut);
    ASSERT_TRUE(view->GetClientCharacter()->GetTransformationMgr()->SetTransformation(0, nullptr));
    characters->CharacterDestroy(view->GetClientCharacter());
}

namespace {

// Skills and lurks by uid.
class CEffectContent final : public Content::IContext {
public:
    // Skill 31, whose effect list the test gives it.
    CEffectContent() {
        skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        skill.m_header.m_uid = 31;
        ContentContextSet(this);
    }
    ~CEffectContent() override { ContentContextSet(nullptr); }
    // Keeps a pointer to the test's own array and copies nothing, so the array and its entries
    // must last as long as effects are looked up. The count comes from the array's type.
    template <size_t N>
    void SetSkillEffects(const Content::CSkillEffect* (&list)[N]) {
        skill.m_Effect.data = list;
        skill.m_Effect.count = N;
    }
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        if (type == Content::CSkillDef::TYPE && uid == skill.m_header.m_uid)
            return &skill.m_header;
        if (type == Content::CLurkDef::TYPE && uid == lurk.m_header.m_uid)
            return &lurk.m_header;
        return nullptr;
    }
    Content::CSkillDef skill{};
    Content::CLurkDef lurk{};
};

// Fills the fields the view reads of one entry. `list` is the number that GetSkillEffects selects
// by, and the effect is kept by address, so it must outlive the entry.
Content::CSkillEffect SkillEffect(const Content::CEffectDef& effect, uint32_t list, uint32_t orient, uint32_t attach,
                                  uint64_t bone) {
    Content::CSkillEffect entry{};
    entry.m_Name.ptr = &effect;
    entry.m_Type = list;
    entry.m_Orient = orient;
    entry.m_ObstacleAttach = attach;
    entry.m_ObstacleBone = bone;
    return entry;
}

// A skill step's lasting effects end with the step's effect end.
TEST_F(AvCharTest, ASkillStepsEffectEndEndsTheSkillsLastingEffects) {
    av->EndLoadPhase();
    CEffectContent content;
    AvEffectTest::FakeEffects effects;
    Content::CEffectDef glow{};
    glow.m_header.m_contentType = Content::CEffectDef::TYPE;
    const Content::CSkillEffect step = SkillEffect(glow, 3, 3, 1, 0x77);  // list 3: the step's lasting effects
    const Content::CSkillEffect* list[] = {&step};
    content.SetSkillEffects(list);
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::ICharacter* character = view->GetClientCharacter();
    view->OnSkillStepEffect(character, &content.skill.m_header);
    // Checked before the end is told, so that the 0 after it means an effect was ended and not
    // that none had begun.
    ASSERT_EQ(1u, view->GetEffects()->GetSkillEffectCount());
    view->OnSkillStepEffectEnd(character, &content.skill.m_header);
    EXPECT_EQ(0u, view->GetEffects()->GetSkillEffectCount());
    characters->CharacterDestroy(view->GetClientCharacter());
}

TEST_F(AvCharTest, SkillListsLurksAndArmourPiecesGiveTheEffectsTheContentNamesForThem) {
    av->EndLoadPhase();
    CEffectContent content;
    Content::CEffectDef burn{}, spark{};
    burn.m_header.m_contentType = spark.m_header.m_contentType = Content::CEffectDef::TYPE;
    // One list of the skill holds the entries of every numbered list.
    const Content::CSkillEffect entries[] = {SkillEffect(burn, 7, 5, 2, 0x1234), SkillEffect(spark, 8, 1, 1, 0),
                                             SkillEffect(spark, 7, 6, 0, 0x99)};
    // The null entry in the middle has to be skipped. List 7 finds the first and the last entry in
    // their order, and list 8 the one between them.
    const Content::CSkillEffect* list[] = {&entries[0], nullptr, &entries[1], &entries[2]};
    content.SetSkillEffects(list);
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharHost* host = Make(a)->GetHost();

    std::vector<AvEffectListEntry> out;
    ASSERT_TRUE(host->GetSkillEffects(31, 7, &out));
    ASSERT_EQ(2u, out.size());
    // The orientation places and attaches alike; the obstacle attach names
    // the model and the obstacle bone the attach point.
    EXPECT_EQ(&burn, out[0].definition);
    EXPECT_EQ(5u, out[0].attachKind);
    EXPECT_EQ(5u, out[0].attachMode);
    EXPECT_EQ(2u, out[0].attachTarget);
    EXPECT_EQ(0x1234u, out[0].boneToken);
    EXPECT_EQ(&spark, out[1].definition);
    EXPECT_EQ(6u, out[1].attachKind);
    EXPECT_EQ(0x99u, out[1].boneToken);
    ASSERT_TRUE(host->GetSkillEffects(31, 8, &out));
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(1u, out[0].attachMode);
    EXPECT_EQ(1u, out[0].attachTarget);
    // A list without entries in a skill that exists is a success with nothing in it. An unknown
    // skill returns false. Both leave the output empty.
    EXPECT_TRUE(host->GetSkillEffects(31, 9, &out));
    EXPECT_TRUE(out.empty());
    // Puts something into the output, so that it being empty after the failed call shows that it
    // was cleared.
    out.push_back({});
    EXPECT_FALSE(host->GetSkillEffects(32, 7, &out));
    EXPECT_TRUE(out.empty());

    // A lurk's effects with their flags and times; a time the effects
    // cannot hold is cut to the longest they can, not wrapped to "until
    // stopped".
    content.lurk.m_header.m_contentType = Content::CLurkDef::TYPE;
    content.lurk.m_header.m_uid = 80;
    Content::CLurkEffect fade{}, endless{};
    fade.m_Name.ptr = &burn;
    fade.m_Duration = 1500;
    fade.m_Flags = 1;
    endless.m_Name.ptr = &spark;
    endless.m_Duration = 0xFFFFFFFFull;
    const Content::CLurkEffect* lurkEffects[] = {&fade, &endless};
    content.lurk.m_Effect.data = lurkEffects;
    content.lurk.m_Effect.count = 2;
    std::vector<AvTimedEffect> timed;
    ASSERT_TRUE(host->GetLurkEffects(80, &timed));
    ASSERT_EQ(2u, timed.size());
    EXPECT_EQ(1u, timed[0].flags);
    EXPECT_EQ(1500u, timed[0].timeMs);
    EXPECT_EQ(&burn, timed[0].definition);
    EXPECT_EQ(0u, timed[1].flags);
    // 0xFFFFFFFF ms is more than a signed 32-bit time can hold and would turn into -1 there. It is
    // cut to INT32_MAX instead.
    EXPECT_EQ(static_cast<uint32_t>(INT32_MAX), timed[1].timeMs);
    EXPECT_FALSE(host->GetLurkEffects(81, &timed));
    EXPECT_TRUE(timed.empty());

    // An armour piece's kind and its effects, which last while it is worn.
    CharTest::CItemDefs defs;
    Content::CItemDef* helm = defs.Armor(4, 0);
    Content::CItemEffect glow{};
    glow.m_Name.ptr = &spark;
    const Content::CItemEffect* helmEffects[] = {&glow};
    // The definitions belong to `defs`, so the test may give the piece its effects through the
    // const accessor.
    auto* armor = const_cast<Content::CItemArmor*>(helm->GetItemArmor());
    armor->m_Effect.data = helmEffects;
    armor->m_Effect.count = 1;
    CharTest::CFakeItem piece(5, helm);
    uint32_t kind = 0;
    ASSERT_TRUE(host->GetArmorEffects(&piece, &kind, &timed));
    EXPECT_EQ(4u, kind);
    ASSERT_EQ(1u, timed.size());
    // The item's entry has no flags or time of its own. The flag is set by the lookup, so that the
    // effect lasts as long as the piece is worn.
    EXPECT_EQ(1u, timed[0].flags);
    EXPECT_EQ(&spark, timed[0].definition);
    CharTest::CFakeItem sword(6, defs.Weapon(3));
    EXPECT_FALSE(host->GetArmorEffects(&sword, &kind, &timed));
    EXPECT_FALSE(host->GetArmorEffects(nullptr, &kind, &timed));
}

TEST_F(AvCharTest, AHitPlaysTheSkillsHitListOnTheViewItStrikes) {
    av->EndLoadPhase();
    CEffectContent content;
    AvEffectTest::FakeEffects effects;
    Content::CEffectDef burn{};
    burn.m_header.m_contentType = Content::CEffectDef::TYPE;
    const Content::CSkillEffect hit = SkillEffect(burn, 7, 3, 1, 0x77);
    const Content::CSkillEffect* list[] = {&hit};
    content.SetSkillEffects(list);
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);

    // The character's hit: damage type 1; flags that would be no damage type.
    CharClient::CharDamage damage{};
    damage.skill = &content.skill.m_header;
    damage.syncId = -1;
    damage.bytes[0] = 1;
    // Passing the flags byte where the type belongs would hand on 0xC8, so the two bytes cannot be
    // mixed up without being noticed.
    damage.bytes[1] = 0xC8;
    view->OnDamage(view->GetClientCharacter(), damage);
    const AvEffectTest::FakeEffect* played = nullptr;
    // The hit may start other effects as well, so the one meant is found by its definition and not
    // by its place in the list.
    for (const auto& effect : effects.effects)
        if (effect->definition == &burn)
            played = effect.get();
    ASSERT_NE(nullptr, played);
    // Facing orientation: placed, then attached to the view's own model at
    // the bone without the first start flag.
    EXPECT_EQ(1, played->transforms);
    EXPECT_TRUE(played->started);
    EXPECT_EQ(view->GetEffects(), played->host);
    EXPECT_EQ(0x77u, played->attachToken);
    // The two start flags differ here, whereas a worn armour piece's effect has both set.
    EXPECT_FALSE(played->flag1);
    EXPECT_TRUE(played->flag2);
    // The view goes while its effects' context is still there.
    characters->CharacterDestroy(view->GetClientCharacter());
}

// Armour pieces that each carry one visual effect.
class CEffectArmor {
public:
    Content::CItemDef* Piece(uint32_t kind, const Content::CEffectDef* effect) {
        Content::CItemDef* def = defs.Armor(kind, 0);
        // The definition keeps the address of the list inside Visual. Each one is allocated on its
        // own, so the address holds when the vector grows.
        m_visuals.push_back(std::make_unique<Visual>());
        Visual& visual = *m_visuals.back();
        visual.effect.m_Name.ptr = effect;
        visual.list[0] = &visual.effect;
        auto* armor = const_cast<Content::CItemArmor*>(def->GetItemArmor());
        armor->m_Effect.data = visual.list;
        armor->m_Effect.count = 1;
        return def;
    }
    CharTest::CItemDefs defs;

private:
    struct Visual {
        Content::CItemEffect effect{};
        const Content::CItemEffect* list[1] = {};
    };
    std::vector<std::unique_ptr<Visual>> m_visuals;
};

Content::CEffectDef EffectDef() {
    Content::CEffectDef def{};
    def.m_header.m_contentType = Content::CEffectDef::TYPE;
    return def;
}

// The effects of the definition that still play.
std::vector<AvEffectTest::FakeEffect*> Playing(const AvEffectTest::FakeEffects& effects,
                                               const Content::CEffectDef* def) {
    std::vector<AvEffectTest::FakeEffect*> out;
    for (const auto& effect : effects.effects)
        if (effect->definition == def && effect->started && !effect->IsStopped())
            out.push_back(effect.get());
    return out;
}

constexpr uint32_t AQUATIC_HEAD_SLOT = 0;
constexpr uint32_t CHEST_SLOT = 3;
constexpr uint32_t HEAD_SLOT = 5;

TEST_F(AvCharTest, AnArmourPiecesVisualEffectPlaysWhileThePieceIsShownAndEndsWhenItGoes) {
    av->EndLoadPhase();
    builder.loadedAtOnce = true;
    AvEffectTest::FakeEffects effects;
    CEffectArmor armor;
    const Content::CEffectDef glow = EffectDef();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::CCharacter* client = view->GetClientCharacter();
    ASSERT_TRUE(client->CreateInventory());
    ASSERT_TRUE(client->NotifyInventoryReady());
    CharClient::CInventory* inventory = client->GetInventory();

    CharTest::CFakeItem chest(1, armor.Piece(0, &glow));
    // The inventory is already known to be ready, so the equipment hears of the piece at once and
    // the effect starts without a frame.
    ASSERT_TRUE(inventory->EquipItem(&chest, CHEST_SLOT));
    std::vector<AvEffectTest::FakeEffect*> playing = Playing(effects, &glow);
    ASSERT_EQ(1u, playing.size());
    AvEffectTest::FakeEffect* effect = playing[0];
    EXPECT_EQ(-1, effect->duration) << "lasts while worn";
    EXPECT_TRUE(effect->loop);
    EXPECT_EQ(view->GetEffects(), effect->host);
    EXPECT_EQ(view->GetModel(), effect->model);
    EXPECT_TRUE(effect->flag1);
    EXPECT_TRUE(effect->flag2);

    // A weapon has no visual effects: the effect view hears nothing of it.
    {
        TestSupport::CLogLines log;
        CharTest::CFakeItem sword(2, armor.defs.Weapon(6));
        ASSERT_TRUE(inventory->EquipItem(&sword, 29));
        // The sword goes on and off within the scope of the log, so a complaint from either step
        // would be counted.
        ASSERT_TRUE(inventory->UnequipItem(&sword));
        EXPECT_EQ(0u, log.Count("Character effects", LOG_ERROR));
    }
    EXPECT_EQ(1u, view->GetEffects()->GetArmorEffectCount());

    // The piece of a hidden slot shows none; shown again it starts anew.
    const uint32_t hideChest = 1u << CHEST_SLOT, hideNone = 0;
    // One word of slot bits: 1 << 3 hides the chest. Passing the word 0 shows every slot again.
    ASSERT_TRUE(inventory->SetHiddenEquipment(&hideChest, 1));
    EXPECT_TRUE(effect->stopped);
    EXPECT_FALSE(effect->stoppedAtOnce) << "ends its own way";
    EXPECT_TRUE(Playing(effects, &glow).empty());
    ASSERT_TRUE(inventory->SetHiddenEquipment(&hideNone, 1));
    // A second effect of the same definition: the stopped one is not taken up again, so `effect`
    // still points at the one that has ended.
    ASSERT_EQ(1u, Playing(effects, &glow).size());

    // A rebuilt model takes the running effect along: not a second one.
    view->OnModelRefresh(client);
    playing = Playing(effects, &glow);
    // Still one, so the effect was neither started twice nor lost with the old model.
    ASSERT_EQ(1u, playing.size());
    EXPECT_EQ(1u, view->GetEffects()->GetArmorEffectCount());

    ASSERT_TRUE(inventory->UnequipItem(&chest));
    EXPECT_TRUE(playing[0]->stopped);
    EXPECT_FALSE(playing[0]->stoppedAtOnce);
    EXPECT_EQ(0u, view->GetEffects()->GetArmorEffectCount());
    // The list of pieces with effects is emptied along with the running effects, so a later
    // rebuild would not bring this one back.
    EXPECT_TRUE(view->GetEquipment()->GetEffectItems().empty());
    characters->CharacterDestroy(client);
}

TEST_F(AvCharTest, TheWaterAndATransformationsSpeciesChooseWhichArmourEffectsPlay) {
    av->EndLoadPhase();
    builder.loadedAtOnce = true;
    AvEffectTest::FakeEffects effects;
    CEffectArmor armor;
    const Content::CEffectDef helmGlow = EffectDef(), maskGlow = EffectDef(), chestGlow = EffectDef();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::CCharacter* client = view->GetClientCharacter();
    ASSERT_TRUE(client->CreateInventory());
    ASSERT_TRUE(client->NotifyInventoryReady());
    CharClient::CInventory* inventory = client->GetInventory();
    // The helm and the mask sit in slots of their own and stay equipped throughout. Which of them
    // is worn changes with the water alone.
    CharTest::CFakeItem helm(1, armor.Piece(3, &helmGlow)), mask(2, armor.Piece(4, &maskGlow)),
        chest(3, armor.Piece(0, &chestGlow));
    ASSERT_TRUE(inventory->EquipItem(&helm, HEAD_SLOT));
    ASSERT_TRUE(inventory->EquipItem(&mask, AQUATIC_HEAD_SLOT));
    // The numbers stand for helm, mask and chest in this order, so {1, 0, 1} means that the helm
    // and the chest are glowing.
    auto counts = [&] {
        return std::vector<size_t>{Playing(effects, &helmGlow).size(), Playing(effects, &maskGlow).size(),
                                   Playing(effects, &chestGlow).size()};
    };
    EXPECT_EQ((std::vector<size_t>{1, 0, 0}), counts()) << "on land the helm is worn";
    // State 5 is under water and state 2 is on land. The change takes effect with the
    // notification, without a frame in between.
    SetState(view, 5);
    EXPECT_EQ((std::vector<size_t>{0, 1, 0}), counts()) << "under water the mask";
    SetState(view, 2);
    EXPECT_EQ((std::vector<size_t>{1, 0, 0}), counts());

    // A species shown in place of the character shows none of them, not
    // even of a piece put on meanwhile; its end brings them all back.
    Content::CSpeciesDef seal{};
    Content::CTransformationModel model{nullptr, 1.0f, 1.0f, {&seal, 0}};
    Content::CTransformationDef transformation{};
    transformation.m_Model = &model;
    CharClient::CTransformationMgr* transformations = client->GetTransformationMgr();
    ASSERT_TRUE(transformations->SetTransformation(0, &transformation));
    EXPECT_EQ((std::vector<size_t>{0, 0, 0}), counts());
    ASSERT_TRUE(inventory->EquipItem(&chest, CHEST_SLOT));
    EXPECT_EQ((std::vector<size_t>{0, 0, 0}), counts());
    ASSERT_TRUE(transformations->SetTransformation(0, nullptr));
    // The chest was equipped while the species was shown and its effect was held back until now.
    // The helm comes back with it, and the mask does not, as the character is on land.
    EXPECT_EQ((std::vector<size_t>{1, 0, 1}), counts());
    EXPECT_EQ(2u, view->GetEffects()->GetArmorEffectCount());

    // A transformation without a model of its own keeps the character's look.
    Content::CTransformationDef buffOnly{};
    // This transformation has no model at all, which differs from one whose model names a species,
    // so the effects go on.
    ASSERT_TRUE(transformations->SetTransformation(0, &buffOnly));
    EXPECT_EQ((std::vector<size_t>{1, 0, 1}), counts());
    ASSERT_TRUE(transformations->SetTransformation(0, nullptr));

    // The items go with their inventory, and their effects with them.
    ASSERT_TRUE(client->DestroyInventory());
    EXPECT_EQ((std::vector<size_t>{0, 0, 0}), counts());
    EXPECT_EQ(0u, view->GetEffects()->GetArmorEffectCount());
    characters->CharacterDestroy(client);
}

TEST_F(AvCharTest, ASyncPointIsTimedAgainstTheActionOnlyWhenTheActionPlaysFromTheStart) {
    av->EndLoadPhase();
    builder.loadedAtOnce = true;
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAnimModel animations;
    // Given to the model after the view was made, so the instances counted below come from the
    // requests of this test.
    builder.models[view]->anim = &animations;
    CharClient::ICharacter* character = view->GetClientCharacter();
    constexpr uint32_t IMPACT = 12;
    EXPECT_FALSE(av->IsSyncPointAhead(character, nullptr, IMPACT)) << "no action";
    struct Case {
        float start;
        float current;
        bool ahead;
    };
    // The event lies at 0.5. Only an action that starts at 0 is measured against it: at 0.2 the
    // impact is ahead and at 0.8 it has passed. With a start of -1 or 0.65 the answer is "ahead"
    // even at 0.8, because the action's time says nothing about the event.
    const Case cases[] = {
        {-1.0f, 0.8f, true},  // no start of its own (a charging loop): the impact is still to come
        {0.0f, 0.2f, true},
        {0.0f, 0.8f, false},
        {0.65f, 0.8f, true},
    };
    for (const Case& c : cases) {
        view->GetChannels()->RequestActionAnimation(0, 0x51, c.start, 0.1f, 0.1f, 0);
        // Starts the request at once instead of in a frame, so the instance can be given its times
        // before anything advances.
        view->GetChannels()->StartRequests();
        ASSERT_FALSE(animations.instances.empty());
        CAnimInstance* action = animations.instances.back().get();
        action->current = c.current;
        action->eventKey = IMPACT;
        action->eventTime = 0.5f;
        EXPECT_EQ(c.ahead, av->IsSyncPointAhead(character, nullptr, IMPACT)) << c.start << " " << c.current;
        // The action has no event with this key. The answer is then false whatever the start,
        // unlike for the event it does have.
        EXPECT_FALSE(av->IsSyncPointAhead(character, nullptr, IMPACT + 1)) << "no such event";
    }
    // `animations` goes at the end of this test while the fake model lives on in the builder, so
    // the pointer is taken back first.
    builder.models[view]->anim = nullptr;
    characters->CharacterDestroy(view->GetClientCharacter());
}

// Effect definitions by name, each made on its first lookup.
class CEffectNames final : public Content::IContext {
public:
    CEffectNames() { ContentContextSet(this); }
    ~CEffectNames() override { ContentContextSet(nullptr); }
    // Every effect name exists here, made when it is asked for. Def() afterwards gives null for a
    // name nobody looked up, so it also shows whether the view asked.
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        if (type != Content::CEffectDef::TYPE)
            return nullptr;
        auto& def = defs[name.str];
        if (!def) {
            def = std::make_unique<Content::CEffectDef>();
            def->m_header.m_contentType = Content::CEffectDef::TYPE;
        }
        return &def->m_header;
    }
    const Content::CEffectDef* Def(const std::u16string& name) { return defs[name].get(); }
    std::map<std::u16string, std::unique_ptr<Content::CEffectDef>> defs;
};

TEST_F(AvCharTest, AnAgentStateChangeIntoTheWaterSplashesAtTheSurface) {
    av->EndLoadPhase();
    CEffectNames content;
    AvEffectTest::FakeEffects effects;
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    const Content::CEffectDef* medium = content.Def(u"Vlm.Common.Effect.Common Water Splash Medium");
    // The view has looked the effect up by now, before any splash is due, so the pointer can be
    // compared with what plays later.
    ASSERT_NE(nullptr, medium);

    // From the ground into the water.
    Agent::AgentStateRecord record{2, 0, 6, 2};
    view->GetClientCharacter()->OnMovementState(&record);
    uint32_t splashes = 0;
    for (const auto& effect : effects.effects) {
        if (effect->definition != medium)
            continue;
        ++splashes;
        // The splash stands on the water plane at z 0.
        EXPECT_FLOAT_NEAR(0.0f, effect->Position().z);
    }
    EXPECT_EQ(1u, splashes);
    characters->CharacterDestroy(view->GetClientCharacter());
}

TEST_F(AvCharTest, AnEffectForAnotherAgentGoesOnItsCharacterEffectsOrItsGadgetView) {
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1)), bare(3, CharTest::MonsterWord(1));
    CAvCharHost* host = Make(a)->GetHost();
    CAvCharacter* other = Make(b);
    // The gadget is an agent that no character belongs to, so the effect has to find its way to
    // the gadget's own view.
    AvGadgetTest::FakeGadget gadget(4, GadgetClient::GADGET_TYPE_LEVER);
    CAvGadget* lever = CAvGadget::Create(&gadget);
    ASSERT_NE(nullptr, lever);

    EffectClient::IEffectHost* target = nullptr;
    NModel::IModel* model = nullptr;
    ASSERT_TRUE(host->GetTargetHost(&b, &target, &model));
    // The effects of a character are hosted by its effect part, while a gadget's view is the host
    // itself. In both cases the model comes along.
    EXPECT_EQ(other->GetEffects(), target);
    EXPECT_EQ(other->GetModel(), model);
    ASSERT_TRUE(host->GetTargetHost(gadget.GetAgent(), &target, &model));
    EXPECT_EQ(static_cast<EffectClient::IEffectHost*>(lever), target);
    EXPECT_EQ(lever->GetModel(), model);
    // An agent without a view, or none, takes nothing.
    EXPECT_FALSE(host->GetTargetHost(&bare, &target, &model));
    EXPECT_FALSE(host->GetTargetHost(nullptr, &target, &model));
}

// A current map with a morph region and a water surface the test moves.
class CWaterSurface final : public NMap::IWater {
public:
    bool IsVisible() const override { return visible; }
    // Either output may be null and is then skipped. The surface is level at `height`, and its
    // normal points to -z, which is up.
    void GetSurface(const Vec3& point, Vec3* position, Vec3* normal) override {
        if (position)
            *position = Vec3{point.x, point.y, height};
        if (normal)
            *normal = Vec3{0.0f, 0.0f, -1.0f};
    }
    bool visible = true;
    float height = 100.0f;
};

// Gives the test a property context of its own to keep a current map in, and puts the old one back
// when it goes. Create() and Destroy() can be called in any order and any number of times.
class CMorphMap {
public:
    CMorphMap() : m_previous(PropContextGet()), m_context(PropContextCreate(PROP_CONTEXT_BARE)) {
        PropContextSet(m_context);
    }
    ~CMorphMap() {
        // The map is destroyed while its context is still the current one. Only then is the old
        // context set again and the test's own destroyed.
        Destroy();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }
    NMap::CMorphRegion* Create() {
        // Ends the map before, together with its region and its morphers, which is the map change
        // that the morpher test is about.
        Destroy();
        NMap::CMap* map =
            MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"morph.map", NMap::MAP_TYPE_CLIENT, 1);
        auto* region =
            MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMorphRegion)(map, NMap::MORPH_REGION_SIZE);
        map->SetModuleCount(NMap::MAP_MODULE_WATER);
        map->SetModule(NMap::MAP_MODULE_MORPH_REGION, region);
        map->SetModule(NMap::MAP_MODULE_WATER, &water);
        MapThunkSetMap(map);
        return region;
    }
    // The region goes with its map; the water is the test's.
    void Destroy() {
        if (NMap::CMap* map = MapThunkGetMap()) {
            // The region is deleted here and both modules are taken out before the map goes.
            // Otherwise the map would still hold a deleted region and a water surface that belongs
            // to this object.
            MemDelete(map->Module<NMap::CMorphRegion>(NMap::MAP_MODULE_MORPH_REGION));
            map->SetModule(NMap::MAP_MODULE_MORPH_REGION, nullptr);
            map->SetModule(NMap::MAP_MODULE_WATER, nullptr);
        }
        MapThunkDestroyMap();
    }
    CWaterSurface water;

private:
    PropContext* m_previous;
    PropContext* m_context;
};

TEST_F(AvCharTest, TheMorpherFollowsTheCurrentMapsRegionAcrossAMapChange) {
    CMorphMap maps;
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharHost* host = Make(a)->GetHost();
    NMap::IMapMorpher* morpher = host->CreateMorpher();
    ASSERT_NE(nullptr, morpher);
    // Without a map it stamps nothing and is kept for later.
    morpher->Set({0, 0, 0}, {1, 0, 0}, 1.0f, 0.1f);
    // Neither call has a region to work on. The same morpher is used again once there is a map.
    morpher->Clear();

    NMap::CMorphRegion* first = maps.Create();
    morpher->Set({0, 0, 0}, {1, 0, 0}, 1.0f, 0.1f);
    morpher->Set({1, 0, 0}, {2, 0, 0}, 1.0f, 0.1f);
    // The two stamps share one morpher of the region: the first makes it and the second uses it
    // again.
    EXPECT_EQ(1u, first->GetMorpherCount());
    // The region frees its morphers with the map; the next map's region
    // gets a new one.
    NMap::CMorphRegion* second = maps.Create();
    morpher->Clear();
    // Clear has nothing to clear on the new region. It makes no morpher for that, and it must not
    // reach for the old one, which went with its map.
    EXPECT_EQ(0u, second->GetMorpherCount());
    morpher->Set({0, 0, 0}, {1, 0, 0}, 1.0f, 0.1f);
    EXPECT_EQ(1u, second->GetMorpherCount());
    host->DestroyMorpher(morpher);
    // Destroying the handle also takes its morpher out of the region that is current now.
    EXPECT_EQ(0u, second->GetMorpherCount());
}

// The world view's camera at a position the test sets.
class CCamera final : public IAvHost {
public:
    CCamera() { AvSetHost(this); }
    ~CCamera() override { AvSetHost(nullptr); }
    // Fills in the position also when it reports that there is no camera, so a caller that ignored
    // the return value would go on with a plausible place.
    bool GetCameraPosition(Vec3* out) override {
        *out = position;
        return present;
    }
    Vec3 position{1.0f, 2.0f, 150.0f};
    bool present = true;
};

TEST_F(AvCharTest, TheCamerasDepthIsTakenBelowTheVisibleWaterAndTheWaterScenesAreCinemaFiles) {
    CMorphMap maps;
    CCamera camera;
    CinTest::CRecordingCinema cinema;
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharHost* host = Make(a)->GetHost();

    struct Case {
        bool map, visible, present;
        bool answered;
        float depth;
    } const cases[] = {
        {true, true, true, true, 50.0f},    // the water's surface lies at 100
        {true, false, true, true, 150.0f},  // unseen water: the water plane at 0
        {false, false, true, true, 150.0f},
        {true, true, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        if (c.map)
            maps.Create();
        else
            maps.Destroy();
        maps.water.visible = c.visible;
        camera.present = c.present;
        Vec3 position{};
        // Neither a depth of the table nor a likely default, so a depth that was not written fails
        // its check.
        float depth = -7.0f;
        ASSERT_EQ(c.answered, host->GetCamera(&position, &depth));
        if (!c.answered)
            continue;
        EXPECT_FLOAT_NEAR(c.depth, depth);
        EXPECT_FLOAT_NEAR(150.0f, position.z);
    }

    // Id paths name files of the default archive: without one, no scene.
    EXPECT_EQ(nullptr, host->CreateScene(AV_SCENE_WATER_EXIT));
    EXPECT_TRUE(cinema.scenes.empty());
    FileTest::CDefaultArchive archive;
    ASSERT_TRUE(archive.IsOpen());
    // The token's two low words are the two characters of the file's id path.
    IAvScene* exit = host->CreateScene(AV_SCENE_WATER_EXIT);
    ASSERT_NE(nullptr, exit);
    ASSERT_EQ(1u, cinema.scenes.size());
    CinTest::CRecordingScene* scene = cinema.scenes[0].get();
    // One character from each of the two low words of the token, the lower word first.
    EXPECT_EQ(scene->path, (std::u16string{char16_t(0x594A), char16_t(0x0102)}));
    EXPECT_EQ(nullptr, scene->notify);
    EXPECT_FALSE(exit->IsPlaying());
    exit->Play(0.0f);
    EXPECT_TRUE(exit->IsPlaying());
    exit->SetParameter(AV_SCENE_DEPTH, 12.5f);
    exit->Stop();
    // Three entries for play, parameter and stop in the order of the calls, so the parameter is at
    // index 1.
    ASSERT_EQ(3u, scene->log.size());
    EXPECT_EQ('f', scene->log[1].kind);
    EXPECT_EQ(AV_SCENE_DEPTH, scene->log[1].name);
    EXPECT_FLOAT_NEAR(12.5f, scene->log[1].value);
    EXPECT_FALSE(exit->IsPlaying());
    exit->Release();
    // Releasing the view's scene gives the cinema's scene back as well; a reference still held
    // would leave the count above 0.
    EXPECT_EQ(0, scene->refs);

    // A token that is no id path makes no scene.
    TestSupport::CLogLines log;
    EXPECT_EQ(nullptr, host->CreateScene(0x12));
    // The two low words are those of the valid token, with one more bit set above them. It has to
    // be refused and not cut down to the scene it resembles.
    EXPECT_EQ(nullptr, host->CreateScene(0x10102594Aull));
    EXPECT_EQ(1u, cinema.scenes.size());
    EXPECT_EQ(2u, log.Count(u"Character effects: the scene token", LOG_ERROR));
}


// A state machine that has every state, each playing nothing.
class CAnyStateBlock final : public Animation::IMachineActionBlock {
public:
    uint32_t GetCount() const override { return 0; }
    const Animation::IMachineAction* GetAction(uint32_t) const override { return nullptr; }
};
class CAnyState final : public Animation::IMachineState {
public:
    const wchar* GetName() const override { return u"Any"; }
    // Every lookup of actions gives the same empty block and not null, so a state counts as
    // present and merely has nothing to play.
    const Animation::IMachineActionBlock* GetActions(uint32_t, uint32_t) const override { return &block; }
    const Animation::IMachineTransition* FindTransition(const wchar*, const wchar*, uint32_t,
                                                        uint32_t) const override {
        // No transitions either, so a request goes to its state directly.
        return nullptr;
    }
    CAnyStateBlock block;
};
class CAnyStateMachine final : public Animation::IMachine {
public:
    const Animation::IMachineState* FindState(const wchar*, uint32_t, uint32_t) const override { return &state; }
    CAnyState state;
};
class CAnyStateContext final : public Animation::IContext {
public:
    CAnyStateContext() { AnimationContextSet(this); }
    ~CAnyStateContext() override { AnimationContextSet(nullptr); }
    bool Load() override { return true; }
    // Any machine name gives this machine. A test can therefore check which state was asked for
    // without the game's state machine content.
    const Animation::IMachine* GetMachine(const wchar*) override { return &machine; }
    const PackAnimSequence* FindSequence(uint32_t, uint32_t, uint32_t, uint32_t) override { return nullptr; }
    CAnyStateMachine machine;
};

// The content's one effect of a name.
class CNamedEffectContent final : public Content::IContext {
public:
    explicit CNamedEffectContent(const char16_t* name) : m_name(name) {
        effect.m_header.m_contentType = Content::CEffectDef::TYPE;
        ContentContextSet(this);
    }
    ~CNamedEffectContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        // The name may be null, so it is tested before the comparison, which would read through
        // it.
        return type == Content::CEffectDef::TYPE && name.str && m_name == name.str ? &effect.m_header : nullptr;
    }
    Content::CEffectDef effect{};

private:
    std::u16string m_name;
};

// The death record's previous life state, damage type and flags choose the
// death and its effect; without a record the death is the physical one. The
// controlled character hears its death.
TEST_F(AvCharTest, ADeathPlaysTheStateItsRecordsLifeStateDamageTypeAndFlagsChoose) {
    CAnyStateContext animations;
    CNamedEffectContent content(u"Vlm.Common.Effect.Death Fire");
    AvEffectTest::FakeEffects effects;
    AuTest::CCues audio;
    CModelOfFile file(u"\u2721\u0101");
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    // The previous life state and the flags come before the damage type: three rows of type 2 end
    // in the downed, the shatter and the finisher death. Type 2 alone is the fire death.
    const struct {
        uint32_t previousLifeState, damageType, flags;
        uint32_t state;
    } cases[] = {
        {0, 2, 0, CHAR_STATE_GROUND_DEATH_FIRE},     {0, 3, 0, CHAR_STATE_GROUND_DEATH_ICE},
        {0, 4, 0, CHAR_STATE_GROUND_DEATH_LIGHTNING}, {0, 0, 0, CHAR_STATE_GROUND_DEATH_CHOKING},
        {0, 1, 0, CHAR_STATE_GROUND_DEATH_PHYSICAL},  {2, 2, 0, CHAR_STATE_GROUND_DEATH_DOWNED},
        {0, 2, 0x20, CHAR_STATE_GROUND_DEATH_SHATTER}, {0, 2, 0x8, CHAR_STATE_GROUND_DEATH_FINISHER},
    };
    for (const auto& c : cases) {
        CFakeAgent a(1, CharTest::MonsterWord(1));
        CAvCharacter* view = Make(a);
        CharClient::ICharacter* character = view->GetClientCharacter();
        ASSERT_TRUE(character->GetTransformationMgr()->SetTransformation(0, &file.transformation));
        // The machine is told of the model after the transformation has given the character one
        // with a file, so that it works with the state machine of that model.
        view->GetMachine()->OnModelChanged();
        const CharClient::CharLifeRecord record = {c.previousLifeState, c.damageType, c.flags, nullptr, nullptr};
        // The effects list keeps growing over the rows, so the count before the death tells what
        // this death added.
        const size_t made = effects.effects.size();
        view->OnDeath(character, &record);
        EXPECT_EQ(c.state, view->GetMachine()->GetRequestedState())
            << c.previousLifeState << " " << c.damageType << " " << c.flags;
        const bool fire = effects.effects.size() == made + 1 && effects.Last()->definition == &content.effect;
        // The fire effect goes by the damage type alone, so the rows that are downed, shattered or
        // finished by type 2 are expected to show it too.
        EXPECT_EQ(c.damageType == 2, fire) << c.previousLifeState << " " << c.damageType << " " << c.flags;
        ASSERT_TRUE(character->GetTransformationMgr()->SetTransformation(0, nullptr));
        characters->CharacterDestroy(view->GetClientCharacter());
    }
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    ASSERT_TRUE(view->GetClientCharacter()->GetTransformationMgr()->SetTransformation(0, &file.transformation));
    view->GetMachine()->OnModelChanged();
    CharClient::CCharacter* client = view->GetClientCharacter();
    // Needed before control is given, as the controlled view registers with its character's skill
    // bar.
    ASSERT_TRUE(client->CreateSkillbar());
    client->SetControlled(1);
    audio.cues.clear();
    view->OnDeath(client, nullptr);
    EXPECT_EQ(uint32_t{CHAR_STATE_GROUND_DEATH_PHYSICAL}, view->GetMachine()->GetRequestedState());
    // 47 is the one cue expected, and the list was cleared after control was given, so the death
    // alone accounts for it.
    EXPECT_EQ(std::vector<uint32_t>{47}, audio.cues);
    client->SetControlled(0);
    ASSERT_TRUE(view->GetClientCharacter()->GetTransformationMgr()->SetTransformation(0, nullptr));
    characters->CharacterDestroy(view->GetClientCharacter());
}

}  // namespace

namespace {

// Every subject a view observes, each keeping its observers.
struct CDebugShapes final : DebugInfoClient::CIdleContext {
    CDebugShapes() { DebugInfoClientContextSet(this); }
    ~CDebugShapes() override { DebugInfoClientContextSet(nullptr); }
    void AddAgentShape(const void* owner, const uint8_t*, float, float, DebugInfoClient::PositionCallback) override {
        owners.push_back(owner);
    }
    // Takes out every shape of the owner, however many were added, so an empty list means that the
    // owner was removed and not just one of its shapes.
    void RemoveAgentShapes(const void* owner) override { std::erase(owners, owner); }
    std::vector<const void*> owners;
};
// Item models that stand for themselves; the test reads what is let go of
// from which character model.
struct CItemSockets final : IAvEquipmentHost {
    struct CItemModel final : IAvEquipmentModel {
        // Nothing to free: the one item model is a member of the host.
        void Release() override {}
        void SetVisibility(float value) override { visibility = value; }
        NModel::IModel* GetEngineModel() override { return nullptr; }
        // Outside the range a view sets, so a visibility that was not written can be told from a
        // hidden one.
        float visibility = -1.0f;
    };
    CItemSockets() { AvSetEquipmentHost(this); }
    ~CItemSockets() override { AvSetEquipmentHost(nullptr); }
    IAvEquipmentModel* LoadItemModel(ItemClient::IItem*, uint32_t) override { return &item; }
    void AttachToSocket(IAvModel* character, uint32_t, IAvEquipmentModel* model) override {
        hanging.push_back({character, model});
    }
    // Takes out the exact pair of character model and item. A detach from another model, say one
    // already replaced, would leave the entry behind for the test to find.
    void DetachFromSocket(IAvModel* character, uint32_t, IAvEquipmentModel* model) override {
        std::erase(hanging, std::make_pair(character, model));
    }
    CItemModel item;
    std::vector<std::pair<IAvModel*, IAvEquipmentModel*>> hanging;
};

// A view that goes is reached by none of what it observed: the contexts,
// the player, the guild, the skill bar and the transformation manager let
// go of it (the last two tell their observers as they go with the
// character), and its items come off its model while the model is there.
TEST_F(AvCharTest, AViewThatGoesLeavesEverythingItObserved) {
    AvEffectTest::FakeEffects effects;
    AvGadgetTest::FakeLoot loot;
    loot.exists = false;
    CDebugShapes shapes;
    CItemSockets sockets;
    CGuild guild;
    CGuilds guilds;
    guilds.guild = &guild;
    CharTest::CItemDefs defs;
    av->EndLoadPhase();
    builder.loadedAtOnce = true;
    CharClient::CPlayer* player = characters->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
    CFakeAgent a(3, CharTest::PlayerWord(1));
    CAvCharacter* view = Make(a);
    CharClient::CCharacter* client = view->GetClientCharacter();
    ASSERT_TRUE(client->CreateSkillbar());
    // With control the view also observes the skill bar, which adds the last of the subjects
    // checked below.
    client->SetControlled(1);
    CharTest::CFakeItem sword(1, defs.Weapon(6));
    ASSERT_TRUE(HoldInMainHand(client, &sword));

    // Kept for the check that the item hangs on the view's model, whose address is all that is
    // compared.
    IAvModel* model = builder.models[view];
    ASSERT_EQ(player, view->GetRegisteredPlayer());
    ASSERT_NE(nullptr, view->GetRegisteredSkillbar());
    // The conditions before the end are asserted one by one. A subject that the view had not
    // joined would make the empty list after it prove nothing.
    ASSERT_EQ(std::set<EffectClient::IEffectContextNotify*>{view}, effects.notifies);
    ASSERT_EQ(1u, loot.notifies.size());
    ASSERT_EQ(std::vector<const void*>{view}, shapes.owners);
    ASSERT_EQ(1u, guild.notifies.size());
    ASSERT_EQ(1u, sockets.hanging.size());
    ASSERT_EQ(model, sockets.hanging[0].first);

    // The skill bar and the transformation manager are destroyed in this call as well, so the view
    // hears of their end while it is on its way out itself.
    characters->CharacterDestroy(client);
    EXPECT_TRUE(effects.notifies.empty());
    EXPECT_TRUE(loot.notifies.empty());
    EXPECT_TRUE(shapes.owners.empty());
    EXPECT_TRUE(guild.notifies.empty());
    EXPECT_TRUE(sockets.hanging.empty());
    // The player stays: telling its observers reaches no view.
    player->SetGuildGuid(Guid{2, 0, 0, {}});
}

// A character that has its inventory, a transformation and loot before its
// view is made: the new view hangs the equipped items on its model, resets
// the model's upper layer, takes the transformation's size and species,
// sparkles, joins the game audio and plays the spawn of the species' state
// machine.
TEST_F(AvCharTest, ANewViewSetsItsPartsUpForWhatTheCharacterAlreadyHas) {
    CItemSockets sockets;
    CAnyStateContext animations;
    AvEffectTest::FakeEffects effects;
    CNamedEffectContent content(u"Vlm.Common.Effect.Common Corpse Sparkle");
    AvGadgetTest::FakeLoot loot;
    // The loot belongs to the agent of id 1, which is the one the character below is made for.
    loot.agentId = 1;
    CModelOfFile file(u"\u2721\u0101");
    file.model.m_Scale = 2.0f;
    file.model.m_AnimationScale = 1.5f;
    struct CAudio final : Au::IAuContext {
        void RegisterCombatant(Au::IAuAgent*) override { ++registrations; }
        int registrations = 0;
    } audio;
    AuContextSet(&audio);
    CAnimModel layers;
    // Set in the builder and not on the model afterwards, because the layer is reset while the
    // view is being made.
    builder.anim = &layers;
    builder.loadedAtOnce = true;
    CharTest::CItemDefs defs;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    // Made by hand instead of with Make(), since the inventory, the item and the transformation
    // have to be there before Finalize makes the view.
    CharClient::CCharacter* client = characters->CharacterCreate(&a);
    CharTest::CFakeItem sword(1, defs.Weapon(6));
    ASSERT_TRUE(HoldInMainHand(client, &sword));
    ASSERT_TRUE(client->GetTransformationMgr()->SetTransformation(0, &file.transformation));
    client->Finalize();
    CAvCharacter* view = AvCharGetFromCharacter(client);
    ASSERT_NE(nullptr, view);

    EXPECT_FLOAT_NEAR(2.0f, view->GetSize());
    EXPECT_FLOAT_NEAR(1.5f, view->GetHost()->GetLocomotionRate());
    EXPECT_EQ(&file.species, view->GetSpeciesDef());
    ASSERT_EQ(1u, sockets.hanging.size());
    // The item hangs on the model that was built last, not on one given up while the view was
    // being set up.
    EXPECT_EQ(builder.models[view], sockets.hanging[0].first);
    using Resets = std::vector<std::pair<uint32_t, uint64_t>>;
    // The whole list is compared, so the upper layer is reset once and no other layer is touched.
    EXPECT_EQ((Resets{{1, 0x0000122C215C91E2ull}}), layers.resets);
    // The sparkle is the only effect made, and the content knows no other name.
    ASSERT_EQ(1u, effects.effects.size());
    EXPECT_EQ(&content.effect, effects.Last()->definition);
    EXPECT_EQ(1, audio.registrations);
    EXPECT_EQ(uint32_t{CHAR_STATE_GROUND_SPAWN}, view->GetMachine()->GetRequestedState());

    ASSERT_TRUE(client->GetTransformationMgr()->SetTransformation(0, nullptr));
    // The view goes while `audio` is still the sound context, and the context is cleared only
    // after that.
    characters->CharacterDestroy(client);
    AuContextSet(nullptr);
}

// Each frame the model takes its pose, the channels start what was asked
// of them and a newly hung item fades in.
TEST_F(AvCharTest, AFrameMovesTheModelTheChannelsAndTheEquipment) {
    CItemSockets sockets;
    CAnimModel layers;
    builder.anim = &layers;
    builder.loadedAtOnce = true;
    CharTest::CItemDefs defs;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CharClient::CCharacter* client = view->GetClientCharacter();
    CharTest::CFakeItem sword(1, defs.Weapon(6));
    ASSERT_TRUE(HoldInMainHand(client, &sword));
    CFakeModel* model = builder.models[view];
    // Making the view and equipping the sword may already have posed the model or played
    // something, so the frame is measured against these counts.
    const int poses = model->poses;
    const size_t plays = layers.instances.size();
    // A request alone plays nothing: it waits for the channels' turn in the next frame, which is
    // what the two counts below separate.
    view->GetChannels()->RequestBaseAnimation(TokenFromStringA("walk"), -1.0f, 0.25f, 0.25f,
                                              Quat{0.0f, 0.0f, 0.0f, 1.0f}, 0);
    const float faded = sockets.item.visibility;

    av->Advance(0.05f);
    EXPECT_EQ(poses + 1, model->poses);
    EXPECT_EQ(plays, model->playsAtPose) << "the request starts after the pose";
    EXPECT_EQ(plays + 1, layers.instances.size());
    // A frame of 0.05 s is enough for the visibility to rise; how far it rises is left open.
    EXPECT_GT(sockets.item.visibility, faded);
    characters->CharacterDestroy(client);
}

// Each frame the machine takes up its request, the sound's combat time
// runs down and the effects move the morpher.
TEST_F(AvCharTest, AFrameAdvancesTheMachineTheSoundAndTheEffects) {
    CMorphMap maps;
    // The map has to exist before the frame, as the morpher registers with the region of the
    // current map.
    NMap::CMorphRegion* region = maps.Create();
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1)), item(2, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    SetState(view, 1);
    view->OnPickupBegin(view->GetClientCharacter(), &item);
    ASSERT_EQ(uint32_t{CHAR_STATE_GROUND_PICKUP_LARGE}, view->GetMachine()->GetRequestedState());
    // A hit starts the sound's combat time. The assert makes sure that it is longer than the
    // frame, or the subtraction below would run into its end.
    view->GetSound()->PlayHit(0, nullptr, 0, 0);
    const float combat = view->GetSound()->GetCombatTime();
    ASSERT_GT(combat, 0.25f);

    av->Advance(0.25f);
    // None is left requested, so the machine has taken the pickup up.
    EXPECT_EQ(uint32_t{CHAR_STATE_NONE}, view->GetMachine()->GetRequestedState());
    EXPECT_FLOAT_NEAR(combat - 0.25f, view->GetSound()->GetCombatTime());
    // Shows that the effects had their turn in the frame: they are what moves the morpher.
    EXPECT_EQ(1u, region->GetMorpherCount());
}

// A full-body action holds the machine's locomotion back; when its
// animation reaches its end during a frame, the channels mark the ending
// before the machine looks, so locomotion asks for its state that frame.
TEST_F(AvCharTest, AFrameLetsLocomotionGoInTheFrameAnActionEnds) {
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    CAnimModel animations;
    builder.models[view]->anim = &animations;
    CAvCharMachine* machine = view->GetMachine();
    view->GetChannels()->RequestActionAnimation(0, 0x51, 0.0f, 0.1f, 0.1f, 0);
    view->GetChannels()->StartRequests();
    ASSERT_EQ(1u, animations.instances.size());
    for (int frame = 0; frame < 3; ++frame) {
        av->Advance(0.05f);
        // While the action runs, the tag stays 0, which means that locomotion has asked for
        // nothing. It is checked in each frame, so a request that came too early would be seen.
        ASSERT_EQ(0u, machine->GetRequestTag()) << "the action runs on";
    }

    // Less is left than the next frame lasts, so the action ends within that frame.
    animations.instances[0]->remaining = 0.01f;
    av->Advance(0.05f);
    // If the machine ran before the channels, it would still see the action running and would ask
    // one frame later.
    EXPECT_NE(0u, machine->GetRequestTag()) << "locomotion asked in the action's last frame";
    // `animations` is a local of this test and the model is the builder's, so the pointer is taken
    // back before the character goes.
    builder.models[view]->anim = nullptr;
    characters->CharacterDestroy(view->GetClientCharacter());
}

// A monster's species content: its animation speed is the model's scale
// when no transformation gives one.
class CMonsterSpecies final : public Content::IContext {
public:
    CMonsterSpecies() {
        species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
        species.m_header.m_name.full = u"Bear";
        ContentContextSet(this);
    }
    ~CMonsterSpecies() override { ContentContextSet(nullptr); }
    // Data id 1 is what the agent's monster word carries, so the character finds this species
    // without a transformation.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CSpeciesDef::TYPE && dataId == 1 ? &species.m_header : nullptr;
    }
    Content::CSpeciesDef species{};
};

TEST_F(AvCharTest, ATransformationThatEndsGivesTheScaleBackToTheSpecies) {
    CMonsterSpecies content;
    content.species.m_AnimationSpeed = 1.5f;
    builder.loadedAtOnce = true;
    av->EndLoadPhase();
    CFakeAgent a(1, CharTest::MonsterWord(1));
    CAvCharacter* view = Make(a);
    ASSERT_EQ(&content.species, view->GetSpeciesDef());
    CAvCharHost* host = view->GetHost();
    // The rate is the species' animation speed and not 1, which lets the end of the transformation
    // show where the scale comes back from.
    EXPECT_FLOAT_NEAR(1.5f, host->GetLocomotionRate());

    Content::CTransformationModel shapeless{nullptr, 0.9f, 0.7f, {nullptr, 0}};
    Content::CTransformationDef transformation{};
    transformation.m_Model = &shapeless;
    CharClient::CTransformationMgr* transformations = view->GetClientCharacter()->GetTransformationMgr();
    ASSERT_TRUE(transformations->SetTransformation(0, &transformation));
    // The transformation names no species but has a model with an animation scale. Its 0.9
    // replaces the 1.5 and is not multiplied with it, which would give 1.35.
    EXPECT_FLOAT_NEAR(0.9f, host->GetLocomotionRate());
    ASSERT_TRUE(transformations->SetTransformation(0, nullptr));
    // Back to the species' 1.5. A view that fell back to a fixed 1 would pass for a character
    // without a species but not here.
    EXPECT_FLOAT_NEAR(1.5f, host->GetLocomotionRate());
}

}  // namespace
