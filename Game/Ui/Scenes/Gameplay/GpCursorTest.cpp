/*
 * Checks CCursor::Choose against faked selection, character and gadget state, without a frame. The
 * fixture supplies a controlled character and a second character to hover, and each test sets the
 * hover, attitude, position or gadget that leads to one branch. Art ids are written out as
 * numbers, so a changed constant in the cursor code shows up as a failure here.
 */
#include "Game/Ui/Scenes/Gameplay/GpCursor.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Gameplay;

constexpr CursorChoice Art(uint32_t art) {
    return {CursorChoice::ART, art, 0, 0};
}

// The controlled character at the origin with an empty skill bar, and a
// monster whose attitude and place the test sets.
class GpCursorTest : public testing::Test {
protected:
    GpCursorTest() : m_self(3, CharTest::PlayerWord(2)), m_foe(7, CharTest::MonsterWord(1)) {
        // Preferences are shared between tests, so they are reset both here and in the destructor.
        PrefResetForTest();
        PrefInit();
        m_context->PlayerCreate(2, u"Ann", Guid{});
        CharClient::CCharacter* self = m_context->CharacterCreate(&m_self);
        m_foeCharacter = m_context->CharacterCreate(&m_foe);
        EXPECT_TRUE(self && self->Finalize() && m_foeCharacter && m_foeCharacter->Finalize());
        m_context->PlayerFind(2)->TakeControl(self);
        // The hostile branch returns KEEP for a character without a skill bar, so the reach test
        // needs one even though it is empty.
        EXPECT_TRUE(self->CreateSkillbar());
        // With the controlled character at the origin, the foe's position is also its offset, and
        // the rows below can be read as distances.
        m_self.position = {0, 0, 0, 0};
    }
    ~GpCursorTest() override { PrefResetForTest(); }

    GpTest::CFakeSelection m_selection;
    CharTest::CHost m_host;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self;
    CharTest::CFakeAgent m_foe;
    CharClient::CCharacter* m_foeCharacter = nullptr;
};

TEST_F(GpCursorTest, GroundTargetingAndNothingHoveredComeFirst) {
    // An agent is hovered on purpose: the targeting art must win over what its rules would give.
    m_selection.hover = &m_foe;
    EXPECT_EQ(Art(110962), CCursor::Choose(true, true));
    EXPECT_EQ(Art(110963), CCursor::Choose(true, false));
    m_selection.hover = nullptr;
    EXPECT_EQ(CursorChoice::DEFAULT, CCursor::Choose(false, false).kind);
}

TEST_F(GpCursorTest, AHostileCharacterShowsWhetherTheEmptyBarsReachOf144Covers) {
    m_foeCharacter->NotifyAttitude(1);
    m_selection.hover = &m_foe;
    // The second row lies about 141.4 away, inside 144 although two axes add up; the last row
    // shows that height counts too.
    const struct {
        Point3f at;
        uint32_t art;
    } rows[] = {
        {{144.0f, 0, 0, 0}, 110954},   // exactly at the reach
        {{0, 100.0f, 100.0f, 0}, 110954},
        {{144.5f, 0, 0, 0}, 110955},
        {{0, 0, 145.0f, 0}, 110955},
    };
    for (const auto& row : rows) {
        m_foe.position = row.at;
        // Nothing is the interaction selection here, so for a character only distance separates
        // the two attack cursors.
        EXPECT_EQ(Art(row.art), CCursor::Choose(false, false)) << row.at.x << " " << row.at.z;
    }
}

TEST_F(GpCursorTest, AFriendlyCharacterWithoutServiceOffersNothing) {
    // The attitude is friendly, but the character offers no interaction, so the rules fall through
    // to the plain cursor.
    m_foeCharacter->NotifyAttitude(0);
    m_selection.hover = &m_foe;
    EXPECT_EQ(Art(110953), CCursor::Choose(false, false));
}

// A gadget with a chosen attitude and life, and the attack target of a
// second agent that belongs to it.
class CCursorGadget final : public GadgetTest::CGadgetStub {
public:
    explicit CCursorGadget(Agent::IAgent* agent) : m_agent(agent) {}
    Agent::IAgent* GetAgent() const override { return m_agent; }
    uint32_t GetAttitude() const override { return attitude; }
    bool IsAlive() const override { return alive; }
    uint32_t attitude = 3;
    bool alive = false;

private:
    Agent::IAgent* m_agent;
};

class CCursorAttackTarget final : public GadgetClient::IGadgetAttackTarget {
public:
    // Null shows that the rules use the owner's agent, reached through GetOwner, and not the agent
    // of the attack target.
    Agent::IAgent* GetAgent() const override { return nullptr; }
    uint64_t GetAttachBone() const override { return 0; }
    GadgetClient::IGadget* GetOwner() const override { return owner; }
    Vec3& GetPosition(Vec3& out) const override { return out = Vec3{}; }
    bool IsActive() const override { return true; }
    void AddNotify(GadgetClient::IHealthNotify*) override {}
    void RemoveNotify(GadgetClient::IHealthNotify*) override {}
    GadgetClient::IGadget* owner = nullptr;
};

class CCursorGadgets final : public GadgetTest::CContextStub {
public:
    // Knows a single attack target. Any other id gives null, which the cursor code answers with
    // KEEP.
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(AgentId agentId) override {
        return agentId == targetId ? &target : nullptr;
    }
    AgentId targetId = 0;
    CCursorAttackTarget target;
};

TEST_F(GpCursorTest, AGadgetShowsAttackOnlyWhileHostileAndAlive) {
    CharTest::CFakeAgent agent(20, 0, AGENT_CATEGORY_STATIC);
    agent.agentType = AGENT_TYPE_GADGET;
    CharTest::CFakeAgent part(21, 0, AGENT_CATEGORY_STATIC);
    part.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    CCursorGadget gadget(&agent);
    CCursorGadgets gadgets;
    // Registers the gadget under the id of its agent, the key GadgetRules looks it up by.
    gadgets.Set(20, &gadget);
    gadgets.targetId = 21;
    gadgets.target.owner = &gadget;
    GadgetClientContextSet(&gadgets);
    // For attitudes 1 and 2 the life flag decides whether there is an attack cursor, and the
    // interaction flag picks between its two arts. For 0 and 3 only the interaction flag matters.
    const struct {
        uint32_t attitude;
        bool alive;
        bool interacting;
        CursorChoice expected;
    } rows[] = {
        {1, true, true, Art(110954)},
        {2, true, false, Art(110955)},
        {1, false, false, {CursorChoice::KEEP, 0, 0, 0}},  // destroyed: no attack
        {0, true, true, Art(110964)},                      // friendly: use, even alive
        {3, false, false, Art(110965)},
    };
    // Each row runs twice, once over the gadget and once over its attack target, and both must
    // give the same cursor.
    for (Agent::IAgent* hovered : {static_cast<Agent::IAgent*>(&agent), static_cast<Agent::IAgent*>(&part)}) {
        for (const auto& row : rows) {
            gadget.attitude = row.attitude;
            gadget.alive = row.alive;
            m_selection.hover = hovered;
            // The interaction selection is the hovered agent itself, so for the attack target it
            // is the part and not the gadget behind it.
            m_selection.interaction = row.interacting ? hovered : nullptr;
            EXPECT_EQ(row.expected, CCursor::Choose(false, false))
                << hovered->GetAgentId() << " attitude " << row.attitude << " alive " << row.alive;
        }
    }
    // An attack target the gadget module does not know keeps the cursor.
    gadgets.targetId = 0;
    m_selection.hover = &part;
    EXPECT_EQ(CursorChoice::KEEP, CCursor::Choose(false, false).kind);
    // The context lives on this test's stack, so the global pointer must be cleared before the
    // test returns.
    GadgetClientContextSet(nullptr);
}

}  // namespace
