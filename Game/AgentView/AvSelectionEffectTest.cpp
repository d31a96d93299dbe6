/*
 * Checks the selection effect through fakes for the agent selection, the selection host and the
 * ring model. The fakes install themselves when constructed; a test then sets what is hovered,
 * locked or targeted, runs an update or advances the shared clock, and reads back the flags,
 * colours and ring placement that were recorded. The clock, the ring and the instance count are
 * static and shared between effects, so the tests do not assume that the clock starts at zero. One
 * test uses real models with the built-in flag handling instead.
 */
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace AgentView;

// Installs itself as the selection context for its lifetime. The four pointers start null, so
// nothing is selected until a test sets one.
class FakeSelection final : public AgentSelection::IAgentSelection {
public:
    FakeSelection() { AgentSelectionContextSet(this); }
    ~FakeSelection() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetHoverSelection() override { return hover; }
    Agent::IAgent* GetAutoSelection() override { return autoSelection; }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    Agent::IAgent* GetSkillTargetSelection() override { return skillTarget; }
    Agent::IAgent* hover = nullptr;
    Agent::IAgent* autoSelection = nullptr;
    Agent::IAgent* locked = nullptr;
    Agent::IAgent* skillTarget = nullptr;
};

// Keeps the last values it was given. Release only counts, because the ring is a member of the
// fake host and must not be deleted by the effect.
class FakeRing final : public IAvRingModel {
public:
    void Release() override { ++releases; }
    void Enable(bool on) override { enabled = on; }
    void SetColor(const float rgba[4]) override { std::copy(rgba, rgba + 4, color); }
    void SetTransform(const Vec3& p, float a, float s) override {
        position = p, angle = a, scale = s;
        ++placements;
    }
    int releases = 0;
    bool enabled = false;
    float color[4] = {};
    Vec3 position{};
    float angle = 0.0f, scale = 0.0f;
    int placements = 0;
};

// Records what the effect asks of its host. Relation 7 is the default row, and the effects are
// shown until a test clears shown.
class FakeSelectionHost final : public IAvSelectionHost {
public:
    FakeSelectionHost() { AvSetSelectionHost(this); }
    ~FakeSelectionHost() override { AvSetSelectionHost(nullptr); }
    bool PrefFlag(uint32_t flag) override { return flag == AV_PREF_SELECTION_EFFECTS && shown; }
    uint32_t GetRelation(Agent::IAgent*) override { return relation; }
    IAvRingModel* CreateRingModel() override {
        ++ringsMade;
        return &ring;
    }
    void SetModelFlags(NModel::IModel* model, uint32_t clear, uint32_t set) override {
        // Clear comes before set, so a swap is one call: 64 with clear 192 and set 128 gives 128.
        // A model not seen before starts at 0 in the map, so a flag value of 0 does not prove that
        // a call was made; flagCalls tells that.
        flags[model] = (flags[model] & ~clear) | set;
        ++flagCalls;
    }
    void SetOutlineColors(uint32_t modelFlag, const float outline[4], const float interior[4]) override {
        lastMode = modelFlag;
        std::copy(outline, outline + 4, lastOutline);
        std::copy(interior, interior + 4, lastInterior);
        ++colourCalls;
    }
    bool shown = true;
    uint32_t relation = 7;
    FakeRing ring;
    int ringsMade = 0;
    std::map<NModel::IModel*, uint32_t> flags;
    int flagCalls = 0;
    uint32_t lastMode = 0;
    float lastOutline[4] = {};
    float lastInterior[4] = {};
    int colourCalls = 0;
};

// Member order matters: the host and the selection are installed before the effect is constructed,
// since its constructor already asks the host for the ring. Destruction runs the other way, so the
// effect can still release the ring into a living host.
class AvSelectionEffectTest : public testing::Test {
protected:
    void Update() { effect.Update(&agent, Vec3{5.0f, 6.0f, 7.0f}, &model, 1); }

    FakeSelectionHost host;
    FakeSelection selection;
    CharTest::CFakeAgent agent{4, 0};
    // An address that is never dereferenced: the fake host uses it just as a map key.
    NModel::IModel* model = reinterpret_cast<NModel::IModel*>(uintptr_t{0x7000});
    AvSelectionEffect effect;
};

TEST_F(AvSelectionEffectTest, HoverAutoAndLockedEachGiveTheirOutline) {
    // Hovered and locked: the hover outline and the ring.
    selection.hover = &agent;
    selection.locked = &agent;
    agent.radius = 36.0f;
    Update();
    EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_HOVER, host.flags[model]);
    EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_HOVER, host.lastMode);
    // The outline and the ring have separate colour tables: in row 7 red is 0.914 for the outline
    // but 0.9 for the ring.
    EXPECT_FLOAT_NEAR(0.914f, host.lastOutline[0]);  // hostile row
    EXPECT_FLOAT_NEAR(AV_SELECTION_ALPHA_HOVER, host.lastOutline[3]);
    EXPECT_FLOAT_NEAR(AV_SELECTION_INTERIOR_HOVER, host.lastInterior[0]);
    EXPECT_EQ(1, host.ring.placements);
    EXPECT_FLOAT_NEAR(0.9f, host.ring.color[0]);
    EXPECT_FLOAT_NEAR(1.0f, host.ring.color[3]);
    // The ring is drawn wider than the agent: a radius of 36 gives a scale of 46.
    EXPECT_FLOAT_NEAR(46.0f, host.ring.scale);
    EXPECT_FLOAT_NEAR(7.0f, host.ring.position.z);

    // Locked only: the ring, and the outline comes off the model.
    selection.hover = nullptr;
    // Taking an outline off must clear flags without sending new colours, so the count is kept to
    // compare.
    const int colours = host.colourCalls;
    Update();
    EXPECT_EQ(0u, host.flags[model]);
    EXPECT_EQ(colours, host.colourCalls);
    EXPECT_EQ(2, host.ring.placements);
    EXPECT_EQ(0u, effect.GetFlags() & AvSelectionEffect::FLAG_APPLIED);

    // Auto-selected, not hovered: the plain outline at 0.378, applied once.
    selection.locked = nullptr;
    selection.autoSelection = &agent;
    Update();
    EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_PLAIN, host.flags[model]);
    EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_PLAIN, host.lastMode);
    EXPECT_FLOAT_NEAR(AV_SELECTION_ALPHA_AUTO, host.lastOutline[3]);
    EXPECT_FLOAT_NEAR(1.0f, host.lastInterior[0]);
    EXPECT_EQ(2, host.ring.placements);
    // A second update in the same mode must not touch the model flags again.
    const int flagCalls = host.flagCalls;
    Update();
    EXPECT_EQ(flagCalls, host.flagCalls);

    // Hovered now: the mode changes, so the flags swap.
    selection.hover = &agent;
    Update();
    EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_HOVER, host.flags[model]);

    // Off the models when the owner asks.
    effect.RemoveOutline(&model, 1);
    EXPECT_EQ(0u, host.flags[model]);
}

// A lock or skill target outranks the auto selection: only the ring, no
// outline; every channel of both colours comes from the relation's rows.
TEST_F(AvSelectionEffectTest, ATargetAlsoAutoSelectedHasNoOutlineAndColoursUseTheirRows) {
    host.relation = 3;
    effect.RemoveOutline(&model, 1);  // nothing applied: nothing to take off
    EXPECT_EQ(0, host.flagCalls);
    selection.autoSelection = &agent;
    // Walks over the addresses of the two target fields and resets each to null after its turn, so
    // that the lock and the skill target are tested one at a time.
    for (Agent::IAgent** target : {&selection.locked, &selection.skillTarget}) {
        *target = &agent;
        Update();
        EXPECT_EQ(0, host.flagCalls);
        EXPECT_EQ(0, host.colourCalls);
        *target = nullptr;
    }
    selection.hover = &agent;
    selection.locked = &agent;
    Update();
    // Taken once the hover outline is on, to show further down that updates which merely move the
    // ring make no flag calls.
    const int flagCalls = host.flagCalls;
    const float outline[4] = {0.125f, 0.6f, 0.949f, AV_SELECTION_ALPHA_HOVER};
    const float interior[4] = {AV_SELECTION_INTERIOR_HOVER, AV_SELECTION_INTERIOR_HOVER, AV_SELECTION_INTERIOR_HOVER,
                               1.0f};
    const float ring[4] = {0.125f, 0.6f, 0.949f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_NEAR(outline[i], host.lastOutline[i]) << i;
        EXPECT_FLOAT_NEAR(interior[i], host.lastInterior[i]) << i;
        EXPECT_FLOAT_NEAR(ring[i], host.ring.color[i]) << i;
    }
    // The ring turns once per 8 g / 36 seconds; an agent of no size has it still.
    agent.radius = 2.25f;
    AvSelectionEffect::AdvanceClock(0.1f);
    Update();
    EXPECT_NEAR(AvSelectionEffect::GetClock() * 6.2831853f / 0.5f, host.ring.angle, 1e-3f);
    // A radius of zero would make the turn time zero, so the angle must be exactly 0 and not the
    // result of a division by it.
    agent.radius = 0.0f;
    Update();
    EXPECT_FLOAT_EQ(0.0f, host.ring.angle);
    EXPECT_EQ(flagCalls, host.flagCalls);  // still hovered: the flags stay as they are
    effect.RemoveOutline(&model, 1);
    EXPECT_EQ(0u, host.flags[model]);
    Update();  // taken off by the owner: applied again
    EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_HOVER, host.flags[model]);
    // Without an agent selection nothing is outlined.
    AgentSelectionContextSet(nullptr);
    Update();
    AgentSelectionContextSet(&selection);
    EXPECT_EQ(0u, host.flags[model]);
}

TEST_F(AvSelectionEffectTest, NothingIsShownWithThePreferenceOffOrForAnotherAgent) {
    CharTest::CFakeAgent other{5, 0};
    selection.hover = &other;
    selection.locked = &other;
    Update();
    EXPECT_EQ(0, host.flagCalls);
    EXPECT_EQ(0, host.ring.placements);

    // The other agent is still locked here, so this part looks at the outline alone.
    host.shown = false;
    selection.hover = &agent;
    Update();
    EXPECT_EQ(0, host.flagCalls);

    // A relation beyond the table reads the last row.
    EXPECT_FLOAT_NEAR(0.941f, AvSelectionOutlineColor(99)[0]);
}

TEST_F(AvSelectionEffectTest, TheSharedRingSpinsAndShowsOnlyUnderACharacterRestingOnTheGround) {
    // The fixture's effect made the ring in its constructor; no update has run yet.
    EXPECT_EQ(1, host.ringsMade);
    {
        AvSelectionEffect second;
        EXPECT_EQ(1, host.ringsMade);  // one ring for all
        EXPECT_EQ(2u, AvSelectionEffect::GetInstanceCount());
    }
    // The second effect is gone, but the fixture's still lives, so the ring must stay.
    EXPECT_EQ(0, host.ring.releases);

    // No lock: the skill target; shown in agent state 0 only.
    CharTest::CCharAgent character(9);
    selection.skillTarget = &character;
    const struct {
        uint32_t state;
        // State 0 comes again at the end to show that a hidden ring returns.
        bool shown;
    } states[] = {{0, true}, {1, false}, {2, false}, {5, false}, {7, false}, {0, true}};
    for (const auto& c : states) {
        character.state = c.state;
        // A step of zero leaves the clock where it is but still decides anew whether the ring
        // shows; no effect is updated in this loop.
        AvSelectionEffect::AdvanceClock(0.0f);
        EXPECT_EQ(c.shown, host.ring.enabled) << "agent state " << c.state;
    }
    // The character is still the skill target and in state 0, which alone would show the ring.
    // That it is hidden proves that the locked gadget was the one looked at.
    selection.locked = &agent;  // a lock comes first; a gadget has no ring
    agent.agentType = AGENT_TYPE_GADGET;
    AvSelectionEffect::AdvanceClock(0.0f);
    EXPECT_FALSE(host.ring.enabled);
    selection.locked = nullptr;
    selection.skillTarget = &agent;

    // One turn per 8 g / 36 seconds: 8 s for a radius of 36.
    agent.agentType = AGENT_TYPE_CHAR;
    agent.radius = 36.0f;
    Update();
    // Comparing two angles cancels whatever time the shared clock held before: 2 / 8 of 6.283 is
    // 1.571.
    const float before = host.ring.angle;
    AvSelectionEffect::AdvanceClock(2.0f);
    Update();
    EXPECT_FLOAT_NEAR(1.5707964f, host.ring.angle - before);  // a quarter turn in 2 of 8 s
}

// A host that leaves the model flags to the built-in one.
class OwnerFlagsHost final : public IAvSelectionHost {
public:
    // SetModelFlags is not overridden, so the built-in version works on the real models.
    // CreateRingModel is not either and answers null, so the effect also runs here without a ring.
    OwnerFlagsHost() { AvSetSelectionHost(this); }
    ~OwnerFlagsHost() override { AvSetSelectionHost(nullptr); }
    bool PrefFlag(uint32_t flag) override { return flag == AV_PREF_SELECTION_EFFECTS; }
    uint32_t GetRelation(Agent::IAgent*) override { return 7; }
    void SetOutlineColors(uint32_t, const float*, const float*) override {}
};

// The outline lives in the models' own flag words, beside bits their owners
// set for other reasons; a missing model is passed over.
TEST(AvSelectionEffectModelTest, TheOutlineGoesIntoTheModelsOwnerFlagsAndLeavesTheirOtherBits) {
    CGrTestDevice device;
    ModelTest::CMemoryAssets assets;
    assets.Put(u"crate.mdl", ModelTest::QuadModelFile());
    NModel::CModel* body = ModelCreate(u"crate.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    NModel::CModel* lid = ModelCreate(u"crate.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(body && lid);
    lid->SetOwnerFlags(0x1);
    // The null sits in the middle, so the flags on the lid show that the effect goes on past it
    // and does not stop there.
    NModel::IModel* models[3] = {body, nullptr, lid};

    OwnerFlagsHost host;
    FakeSelection selection;
    CharTest::CFakeAgent agent{4, 0};
    {
        // The inner scope destroys the effect before the models are released.
        AvSelectionEffect effect;
        selection.autoSelection = &agent;
        effect.Update(&agent, Vec3{}, models, 3);
        EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_PLAIN, body->GetOwnerFlags());
        // The lid's own bit must survive each change: 1 becomes 129 with the plain outline, 65
        // with the hover outline, and 1 again at the end.
        EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_PLAIN | 0x1, lid->GetOwnerFlags());
        selection.hover = &agent;
        effect.Update(&agent, Vec3{}, models, 3);
        EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_HOVER, body->GetOwnerFlags());
        EXPECT_EQ(AV_MODEL_FLAG_OUTLINE_HOVER | 0x1, lid->GetOwnerFlags());
        selection.hover = selection.autoSelection = nullptr;
        effect.Update(&agent, Vec3{}, models, 3);
        EXPECT_EQ(0u, body->GetOwnerFlags());
        EXPECT_EQ(0x1u, lid->GetOwnerFlags());
    }
    lid->Release();
    body->Release();
}

// Does without the fixture, whose effect would live until after the test body. Here the sole
// effect dies in the inner scope, while the host is still there to show the release.
TEST(AvSelectionEffectLifeTest, TheLastEffectReleasesTheRing) {
    FakeSelectionHost host;
    {
        AvSelectionEffect only;
        EXPECT_EQ(&host.ring, AvSelectionEffect::GetRingModel());
    }
    EXPECT_EQ(1, host.ring.releases);
    EXPECT_EQ(nullptr, AvSelectionEffect::GetRingModel());
}

}  // namespace
