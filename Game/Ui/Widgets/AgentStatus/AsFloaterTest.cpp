// The floater manager's ownership, layout and depth order, the combat text
// it carries, and the placement rules of bangs, info bars and prop boss
// targets.

#include "Game/Ui/Widgets/AgentStatus/AsBang.h"
#include "Game/Ui/Widgets/AgentStatus/AsColors.h"
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"
#include "Game/Ui/Widgets/AgentStatus/AsInfoBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsName.h"
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"
#include "Game/Ui/Widgets/AgentStatus/AsChatBubble.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"
#include "Game/Ui/Widgets/AgentStatus/AsTarget.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvContext.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Tests/Support/LogLines.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelectionStatus.h"
#include "Engine/Text/Text.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Widgets/Downed/DwnHealth.h"
#include "Game/Ui/Widgets/Downed/DwnSkillbar.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Game/Ui/Services/Confidence/Confidence.h"
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Gadget/GadgetTestSupport.h"
#include "Game/Marker/MarkerStub.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemTestSupport.h"

#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Widgets/AgentStatus/AsPortrait.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <limits>
#include <vector>

// The preference store's calls.
void PrefInit();
void PrefResetForTest();
void PrefSetFlag(uint32_t pref, uint32_t value);

namespace {

using namespace Ui::AgentStatus;

// Depth is the world x; the unit screen point is (y, z) / 1000.
void Project(const Vec3& p, Vec2* screen, float* depth) {
    *screen = {p.y / 1000.0f, p.z / 1000.0f};
    *depth = p.x;
}

// Installs the test projection for as long as it lives and takes it out again, so a test that
// needs depths declares one beside its manager. Two at once would not nest: the first to go clears
// the projector for both.
class CProjector {
public:
    CProjector() { FloaterSetProjector(Project); }
    ~CProjector() { FloaterSetProjector(nullptr); }
};

//============================================================================
// Depth order
//============================================================================

FloaterDepthEntry Entry(float depth, uint32_t kind, FrameId frame) {
    // Gives the entry the layer that DepthSort would give it, 1 for a combat text and 0 for the
    // rest. The last two fields keep their defaults, -1 and 0, as the sort itself does not read
    // them.
    return {depth, kind, kind == FLOATER_KIND_COMBAT_EVENT ? 1u : 0u, frame};
}

// Takes the entries by value, so the rows of a table stay as written, and returns the frame ids
// from the first drawn to the last.
std::vector<FrameId> Sorted(std::vector<FloaterDepthEntry> entries) {
    FloaterDepthSort(entries.data(), static_cast<uint32_t>(entries.size()));
    std::vector<FrameId> frames;
    for (const FloaterDepthEntry& e : entries)
        frames.push_back(e.frame);
    return frames;
}

// In the mixed set, frames 1 and 4 lie 0.0002 apart, so the kind decides and the prop boss target
// (2) follows the info bar (1). Then come depths 30 and -3, and after them the two combat texts,
// the one at 500 before the one at 20.
TEST(FloaterDepthSortTest, LayerThenDepthThenKindDecideWhatIsDrawnLater) {
    const struct {
        const char* what;
        std::vector<FloaterDepthEntry> entries;
        std::vector<FrameId> order;
    } cases[] = {
        {"an info bar beside a bang within the tolerance is drawn after it",
         {Entry(10.0f, FLOATER_KIND_INFO_BAR, 1), Entry(10.0005f, FLOATER_KIND_BANG, 2)},
         {2, 1}},
        {"the nearer floater is drawn later",
         {Entry(5.0f, FLOATER_KIND_BANG, 1), Entry(50.0f, FLOATER_KIND_PROP_BOSS_TARGET, 2)},
         {2, 1}},
        {"a combat text far behind an info bar is still on top",
         {Entry(9000.0f, FLOATER_KIND_COMBAT_EVENT, 1), Entry(10.0f, FLOATER_KIND_INFO_BAR, 2)},
         {2, 1}},
        {"two info bars within the tolerance keep their order",
         {Entry(10.0f, FLOATER_KIND_INFO_BAR, 1), Entry(10.0005f, FLOATER_KIND_INFO_BAR, 2)},
         {1, 2}},
        {"a mixed set",
         {Entry(100.0f, FLOATER_KIND_INFO_BAR, 1), Entry(20.0f, FLOATER_KIND_COMBAT_EVENT, 2),
          Entry(30.0f, FLOATER_KIND_INFO_BAR, 3), Entry(100.0002f, FLOATER_KIND_PROP_BOSS_TARGET, 4),
          Entry(500.0f, FLOATER_KIND_COMBAT_EVENT, 5), Entry(-3.0f, FLOATER_KIND_BANG, 6)},
         {1, 4, 3, 6, 5, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.order, Sorted(c.entries)) << c.what;
}

TEST(FloaterDepthSortTest, EdgesOfTheToleranceThatAreNoStrictOrderStayInRange) {
    // Depths 0.0006 apart chain across the tolerance: a sort that relies on
    // a strict weak order may run past the range here.
    std::vector<FloaterDepthEntry> entries;
    // 37 and 200 share no factor, so (i * 37) % 200 takes each value from 0 to 199 once. That
    // gives 200 different depths from 10.0 to about 10.12 in shuffled order, with all four kinds
    // mixed in.
    for (uint32_t i = 0; i < 200; ++i)
        entries.push_back(Entry(10.0f + 0.0006f * static_cast<float>((i * 37) % 200), i % 4, i + 1));
    FloaterDepthSort(entries.data(), static_cast<uint32_t>(entries.size()));
    ASSERT_EQ(200u, entries.size());
    std::vector<bool> seen(201, false);
    // Each frame id may turn up once. A sort that wrote past its range or lost an entry while
    // shifting would show up as a repeated or foreign id.
    for (const FloaterDepthEntry& e : entries) {
        ASSERT_LE(e.frame, 200u);
        EXPECT_FALSE(seen[e.frame]);
        seen[e.frame] = true;
    }
    // Every combat text still lies above every other floater.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        EXPECT_LE(entries[i].layer, entries[i + 1].layer) << i;
}

//============================================================================
// Manager frame
//============================================================================

class FloaterManagerTest : public ::testing::Test {
protected:
    // The manager is made here and not in a constructor, so members of derived fixtures, such as a
    // tracker, exist before the sub-managers look for them.
    void SetUp() override { manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr); }
    // A test that destroys the manager itself must set the member to 0 or to a new manager, or the
    // frame would be destroyed twice.
    void TearDown() override {
        if (manager)
            FrameDestroy(manager);
    }
    CFloaterManager* Object() { return CFloaterManager::FromFrameId(manager); }
    // Goes through the sub-manager as the game does and then looks the frame up by its code, 40002
    // plus the agent id: agent 7 gets code 40009. The result is 0 when no bar was made.
    FrameId Bar(CharTest::CFakeAgent& agent) {
        Object()->GetInfoBarManager().Create(&agent);
        return FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + agent.GetAgentId()));
    }

    // The members are built in this order and destroyed in reverse, so the harness outlives the
    // rest. TearDown has already removed the manager by then.
    FrTest::CHarness ui{800, 600};
    McTest::CRecordingMaterialCache materials;
    CProjector projector;
    FrameId manager = 0;
};

TEST_F(FloaterManagerTest, SubManagersOwnDisjointRangesAndAgentCodesMustFitThem) {
    // Exercises the ranges from both sides: who claims a child that exists, and which agent ids
    // can be turned into a code at all.
    CFloaterManager* object = Object();
    ASSERT_NE(nullptr, object);
    CharTest::CFakeAgent agent(7, 0);
    const FrameId bar = Bar(agent);
    ASSERT_NE(0u, bar);
    EXPECT_TRUE(object->GetInfoBarManager().OwnsChild(bar));
    EXPECT_FALSE(object->GetBangManager().OwnsChild(bar));
    EXPECT_FALSE(object->GetCombatEventManager().OwnsChild(bar));
    EXPECT_FALSE(object->GetPropBossTargetManager().OwnsChild(bar));

    // An agent id beyond the range gets no floater and the program goes on.
    CharTest::CFakeAgent far(20000, 0);
    object->GetInfoBarManager().Create(&far);
    int32_t code = 0;
    // Agent 20000 would need code 40002 + 20000 = 60002, which is the range's term and so no
    // longer inside it. The last id that fits is 19999, with code 60001.
    EXPECT_FALSE(object->GetInfoBarManager().AgentChildCode(20000, &code));
    EXPECT_TRUE(object->GetInfoBarManager().AgentChildCode(19999, &code));
    EXPECT_EQ(60001, code);
    // Looks at the very code the refused agent would have had, to show that no frame was made
    // there.
    EXPECT_EQ(0u, FrameGetChild(manager, 60002));
}

TEST_F(FloaterManagerTest, EveryFrameTheChildrenAreOrderedByDepth) {
    // Made in the order near, far, middle, so neither the creation order nor its reverse happens
    // to be the depth order.
    CharTest::CFakeAgent nearAgent(1, 0), farAgent(2, 0), middleAgent(3, 0);
    nearAgent.position.x = 100.0f;
    farAgent.position.x = 3000.0f;
    middleAgent.position.x = 1000.0f;
    const FrameId nearBar = Bar(nearAgent);
    const FrameId farBar = Bar(farAgent);
    const FrameId middleBar = Bar(middleAgent);
    ui.Frame();
    // The farthest is drawn first and gets 0; the nearest is drawn over the others and gets the
    // highest value.
    EXPECT_EQ(0, FrameGetZOrder(farBar));
    EXPECT_EQ(1, FrameGetZOrder(middleBar));
    EXPECT_EQ(2, FrameGetZOrder(nearBar));

    // From 3000 to 10 the far agent passes both others, so its bar goes from 0 to 2 and the middle
    // one, now the farthest, drops to 0.
    farAgent.position.x = 10.0f;
    ui.Frame();
    EXPECT_EQ(2, FrameGetZOrder(farBar));
    EXPECT_EQ(0, FrameGetZOrder(middleBar));
}

// The sort reads the point a bar kept in its own step of the frame; a bar
// that did not step in this frame is sorted where its agent is now, not
// where it stood when it last stepped.
TEST_F(FloaterManagerTest, ABarThatDidNotStepIsSortedWhereItsAgentIsNow) {
    CharTest::CFakeAgent steppingAgent(1, 0), stillAgent(2, 0);
    steppingAgent.position.x = 1000.0f;
    stillAgent.position.x = 3000.0f;
    const FrameId steppingBar = Bar(steppingAgent);
    const FrameId stillBar = Bar(stillAgent);
    ui.Frame();
    EXPECT_EQ(0, FrameGetZOrder(stillBar));
    EXPECT_EQ(1, FrameGetZOrder(steppingBar));

    FrameUnregisterMsg(stillBar, FRAME_MSG_ADVANCE);
    // The move takes this agent from behind the other, at 1000, to in front of it. A point kept
    // from the last step would leave the order as it was.
    stillAgent.position.x = 10.0f;
    ui.Frame();
    EXPECT_EQ(0, FrameGetZOrder(steppingBar));
    EXPECT_EQ(1, FrameGetZOrder(stillBar));
}

// The manager keeps its walk over the children from frame to frame; what
// others change in between (an order value set, a bar made or destroyed)
// is sorted as it is now.
TEST_F(FloaterManagerTest, ChildrenChangedBetweenFramesAreSortedAsTheyAreNow) {
    CharTest::CFakeAgent nearAgent(1, 0), farAgent(2, 0), middleAgent(3, 0), newAgent(4, 0);
    nearAgent.position.x = 100.0f;
    farAgent.position.x = 3000.0f;
    middleAgent.position.x = 1000.0f;
    newAgent.position.x = 50.0f;
    const FrameId nearBar = Bar(nearAgent);
    const FrameId farBar = Bar(farAgent);
    const FrameId middleBar = Bar(middleAgent);
    ui.Frame();
    // The second frame changes nothing, so by now the manager works from its kept walk. The
    // changes below must get through to that.
    ui.Frame();
    ASSERT_EQ(2, FrameGetZOrder(nearBar));

    // An order value set from outside moves the child serial on by a change that is not the
    // manager's, so the kept list is dropped and the true order, 0, 1, 2, is written again.
    FrameSetZOrder(nearBar, 0);
    ui.Frame();
    EXPECT_EQ(0, FrameGetZOrder(farBar));
    EXPECT_EQ(1, FrameGetZOrder(middleBar));
    EXPECT_EQ(2, FrameGetZOrder(nearBar));

    // At depth 50 the new bar is the nearest and goes on top, while the others keep their values.
    const FrameId newBar = Bar(newAgent);
    ui.Frame();
    EXPECT_EQ(2, FrameGetZOrder(nearBar));
    EXPECT_EQ(3, FrameGetZOrder(newBar));

    // The values are counted afresh over the children that are left, so the gap at 1 closes and
    // the two nearer bars each move down by one.
    FrameDestroy(middleBar);
    ui.Frame();
    EXPECT_EQ(0, FrameGetZOrder(farBar));
    EXPECT_EQ(1, FrameGetZOrder(nearBar));
    EXPECT_EQ(2, FrameGetZOrder(newBar));
}

TEST_F(FloaterManagerTest, ALoneChildKeepsItsOrderValue) {
    CharTest::CFakeAgent agent(1, 0);
    agent.position.x = 100.0f;
    const FrameId bar = Bar(agent);
    // 77 is a value the sort could not give a lone child, whose sorted place would be 0. It stays
    // because fewer than two entries are left unsorted.
    FrameSetZOrder(bar, 77);
    ui.Frame();
    EXPECT_EQ(77, FrameGetZOrder(bar));
}

TEST_F(FloaterManagerTest, AChildOutsideEveryRangeIsABrokenInvariant) {
    // The death test runs its statement in a child process, so the manager of this process is left
    // as it was. Code 20000 lies between the bang range, which ends before it, and the combat
    // texts, which start at 20001.
    EXPECT_DEATH(
        {
            FrameCreate(manager, 0, 20000, FrTest::CProcs::Proc(0), nullptr);
            ui.Frame();
        },
        "Bastard child detected!");
}

TEST_F(FloaterManagerTest, DestroyingTheManagerLeavesNoRegistrationWithTheTracker) {
    // The manager from SetUp was made before the tracker existed and cannot have registered with
    // it, so it is replaced by one made with the tracker in place.
    FrameDestroy(manager);
    HudWidgetTest::CFakeTracker tracker;
    manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    EXPECT_EQ(1u, tracker.listeners.size());
    EXPECT_TRUE(Object()->GetCombatEventManager().IsRegistered());
    FrameDestroy(manager);
    // Keeps TearDown from destroying the frame a second time.
    manager = 0;
    EXPECT_TRUE(tracker.listeners.empty());
}

//============================================================================
// Combat text
//============================================================================

class CEvent final : public Ui::ICombatTrackerEvent {
public:
    float GetAge() const override { return 0.0f; }
    uint32_t GetType() const override { return type; }
    uint32_t GetCode() const override { return 0; }
    float GetAmount() const override { return amount; }
    const void* GetRelated() const override { return related; }
    // Both agents are null because CombatEventClassify is told by its arguments which side is the
    // player's.
    Agent::IAgent* GetSourceAgent() const override { return nullptr; }
    const void* GetSkill() const override { return skill; }
    Agent::IAgent* GetTargetAgent() const override { return nullptr; }
    float GetEnergy() const override { return 0.0f; }
    float GetExperience() const override { return experience; }
    uint32_t GetExperienceBonus() const override { return 4; }
    float GetHealth() const override { return health; }
    float GetKarma() const override { return karma; }
    void GetPosition(Point3f* out) const override { *out = {}; }
    // The three flags are bits 1, 2 and 4 of one field, so a row of the table can set several at
    // once, as the one with 6 does.
    bool HasFlag0() const override { return flags & 1; }
    bool HasFlag1() const override { return flags & 2; }
    bool HasFlag2() const override { return flags & 4; }

    uint32_t type = 0;
    float amount = 0.0f;
    const void* related = nullptr;
    const void* skill = nullptr;
    float experience = 0.0f;
    float health = 0.0f;
    float karma = 0.0f;
    uint32_t flags = 0;
};

TEST(CombatEventClassifyTest, EventsTurnIntoTypesBySideAndKind) {
    enum Side { NONE, SOURCE, TARGET, BOTH, SOURCE_SELF, TARGET_SELF };
    // In the rows for tracker type 7 the sign of the health tells healing from damage, and the
    // amount comes out positive: 30 stays 30 and -40 becomes 40. On the target's side the flags
    // pick 13, 14 or 15, and no flag gives 16.
    const struct {
        uint32_t trackerType;
        Side side;
        float health, experience, karma;
        uint32_t flags;
        bool spawns;
        uint32_t type;
        float amount;
        bool atSource;
    } cases[] = {
        {0, NONE, 0, 0, 0, 0, false, 0, 0, false},
        {7, NONE, 50, 0, 0, 0, false, 0, 0, false},
        {0, TARGET, 0, 0, 0, 0, true, 1, 0, false},
        {0, SOURCE, 0, 0, 0, 0, true, 0, 0, false},
        {1, TARGET, 0, 0, 0, 0, true, 5, 0, true},
        {5, BOTH, 0, 0, 0, 0, true, 10, 0, false},
        {6, TARGET, 0, 120, 0, 0, true, 11, 120, false},
        {6, TARGET, 0, 0, 0, 0, false, 0, 0, false},
        {6, SOURCE, 0, 120, 0, 0, false, 0, 0, false},
        {7, SOURCE, 30, 0, 0, 0, true, 12, 30, false},
        {7, TARGET, -40, 0, 0, 1, true, 13, 40, false},
        {7, TARGET, -40, 0, 0, 2, true, 14, 40, false},
        {7, TARGET, -40, 0, 0, 4, true, 15, 40, false},
        {7, TARGET, -40, 0, 0, 0, true, 16, 40, false},
        {7, SOURCE, -40, 0, 0, 6, true, 18, 40, false},
        {7, SOURCE, -40, 0, 0, 0, true, 20, 40, false},
        {9, TARGET, 0, 0, 3, 0, true, 23, 3, false},
        {9, TARGET, 0, 0, -3, 0, false, 0, 0, false},
        {10, TARGET, 0, 0, 0, 0, false, 0, 0, false},
        {10, TARGET_SELF, 0, 0, 0, 0, true, 29, 0, false},
        {11, SOURCE_SELF, 0, 0, 0, 0, true, 28, 0, false},
        {12, SOURCE, 0, 0, 0, 0, true, 30, 9, true},
        {13, SOURCE_SELF, 0, 0, 0, 0, true, 31, 0, false},
        {14, SOURCE, 0, 0, 0, 0, true, 33, 0, false},
        {14, TARGET_SELF, 0, 0, 0, 0, true, 34, 0, false},
        {18, SOURCE, 0, 0, 0, 0, false, 0, 0, false},
        {4, BOTH, 0, 0, 0, 0, false, 0, 0, false},
    };
    for (const auto& c : cases) {
        CEvent e;
        e.type = c.trackerType;
        e.health = c.health;
        e.experience = c.experience;
        e.karma = c.karma;
        e.flags = c.flags;
        // Each event carries the amount 9, but only the row for tracker type 12 expects to see it.
        // In the other rows a 9 would mean that the amount was taken from the wrong field.
        e.amount = 9.0f;
        const bool sourceSelf = c.side == SOURCE_SELF;
        const bool targetSelf = c.side == TARGET_SELF;
        // An agent that is the player's own self also counts as the player's side, so the self
        // rows set both arguments.
        const bool sourceOwn = c.side == SOURCE || c.side == BOTH || sourceSelf;
        const bool targetOwn = c.side == TARGET || c.side == BOTH || targetSelf;
        CombatEventSpawn spawn = {};
        ASSERT_EQ(c.spawns, CombatEventClassify(e, sourceOwn, targetOwn, sourceSelf, targetSelf, &spawn))
            << c.trackerType << " side " << c.side;
        // A refused event promises nothing about the spawn record, so the record is not looked at.
        if (!c.spawns)
            continue;
        EXPECT_EQ(c.type, spawn.type) << c.trackerType;
        EXPECT_NEAR(c.amount, spawn.amount, 1e-4f) << c.trackerType;
        EXPECT_EQ(c.atSource, spawn.atSource) << c.trackerType;
    }
}

TEST(CombatEventAmountTest, ServerAmountsRoundHalfUpAndStayInRange) {
    // Halves round up (0.5 becomes 1) and 2.49 goes down to 2. Converting a negative, too large or
    // NaN float to an unsigned integer is undefined in C++, so such values must be caught before
    // the cast: they end at 0 or at the largest value.
    EXPECT_EQ(0u, CombatEventAmount(0.0f));
    EXPECT_EQ(1u, CombatEventAmount(0.5f));
    EXPECT_EQ(2u, CombatEventAmount(2.49f));
    EXPECT_EQ(0u, CombatEventAmount(-7.0f));
    EXPECT_EQ(0u, CombatEventAmount(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(0xFFFFFFFFu, CombatEventAmount(1e20f));
    EXPECT_EQ(0xFFFFFFFFu, CombatEventAmount(std::numeric_limits<float>::infinity()));
}

TEST(CombatEventTimelineTest, HoldsAndScalesByAnimationType) {
    // The second argument says whether the text has a label; a labelled text is held twice as
    // long, 0.5 s against 0.25 s.
    const CombatEventTimeline labelled = CombatEventTimelineGet(1, true);
    const CombatEventTimeline bare = CombatEventTimelineGet(1, false);
    EXPECT_NEAR(0.5f, labelled.hold, 1e-6f);
    EXPECT_NEAR(0.25f, bare.hold, 1e-6f);

    float alpha = 0.0f, scale = 0.0f;
    // The fade-in takes 0.05 s, so 0.025 is half way: alpha 0.5. The hold then runs to 0.55 and
    // the fade-out to 0.7, which puts its middle at 0.625, the last sample below.
    CombatEventTimelineSample(labelled, 0.025f, &alpha, &scale);
    EXPECT_NEAR(0.5f, alpha, 1e-4f);
    EXPECT_NEAR(1.05f, scale, 1e-4f);
    // Well inside the hold, where alpha and scale rest at 1 and 0.9.
    CombatEventTimelineSample(labelled, 0.3f, &alpha, &scale);
    EXPECT_NEAR(1.0f, alpha, 1e-6f);
    EXPECT_NEAR(0.9f, scale, 1e-6f);
    // Half way through the fade out.
    CombatEventTimelineSample(labelled, 0.625f, &alpha, &scale);
    EXPECT_NEAR(0.5f, alpha, 1e-4f);
    EXPECT_NEAR(0.825f, scale, 1e-4f);

    EXPECT_EQ(2u, CombatEventAnimationType(11, nullptr));
    EXPECT_EQ(1u, CombatEventAnimationType(16, nullptr));
    // The skill's type changes the animation of event type 16 but not that of event type 5, so
    // both are asked with the same definition.
    Content::CSkillDef buff = {};
    buff.m_Type = 1;
    EXPECT_EQ(0u, CombatEventAnimationType(16, &buff));
    EXPECT_EQ(1u, CombatEventAnimationType(5, &buff));
}

TEST(CombatEventGlyphTest, AmountsBecomeCellsRightmostFirst) {
    // The cells are listed from the right, so 305 becomes 5, 0, 3 and a zero amount still yields
    // one digit. Type 11 has an extra cell 13 at its right end, type 16 an extra cell 10 at its
    // left, and type 1 shows no number.
    const struct {
        uint32_t type;
        uint32_t amount;
        std::vector<uint32_t> cells;
    } cases[] = {
        {20, 0, {0}},
        {20, 305, {5, 0, 3}},
        {11, 42, {13, 2, 4}},
        {16, 7, {7, 10}},
        {1, 99, {}},
    };
    for (const auto& c : cases) {
        TFArray<uint32_t> cells;
        CombatEventGlyphCells(c.type, c.amount, &cells);
        EXPECT_EQ(c.cells, std::vector<uint32_t>(cells.begin(), cells.end())) << c.type << " " << c.amount;
    }
}

TEST(CombatEventGlyphTest, GlyphsAreAtlasCellsTrimmedButTheEndMark) {
    // Compares each glyph with the whole 64 x 64 cell of the 256 x 256 atlas. A trim of 14 on both
    // sides leaves 64 - 28 = 36 across, while cell 13 keeps its full 64; the height is untouched
    // in both.
    for (const uint32_t cell : {0u, 7u, 11u, 13u}) {
        RectF whole;
        UiAtlasCellUvRect(&whole, cell, {256.0f, 256.0f}, {64.0f, 64.0f});
        const RectF glyph = CombatNumberGlyphRect(cell);
        const float trim = cell == 13 ? 0.0f : 14.0f / 256.0f;
        EXPECT_NEAR(whole.x0 + trim, glyph.x0, 1e-6f) << cell;
        EXPECT_NEAR(whole.x1 - trim, glyph.x1, 1e-6f) << cell;
        EXPECT_NEAR(whole.y0, glyph.y0, 1e-6f) << cell;
        EXPECT_NEAR(whole.y1, glyph.y1, 1e-6f) << cell;
        EXPECT_NEAR(cell == 13 ? 64.0f : 36.0f, CombatNumberGlyphSize(cell).x, 1e-6f) << cell;
    }
    // Past the last cell: nothing of the atlas.
    const RectF none = CombatNumberGlyphRect(14);
    EXPECT_NEAR(0.0f, none.x1 - none.x0, 1e-6f);
    EXPECT_EQ(110354u, CombatNumberAtlasFile(CombatEventTypeGet(11).atlas));
    // An atlas number without a file gives 0 instead of reading past a table.
    EXPECT_EQ(0u, CombatNumberAtlasFile(7));
}

// Adds a combat tracker and a controlled character to the manager fixture, so that events can be
// fed in as the tracker would send them and one agent counts as the player.
class CombatTextTest : public FloaterManagerTest {
protected:
    void SetUp() override {
        FloaterManagerTest::SetUp();
        controlled.Control();
    }
    CCombatEventManager& Events() { return Object()->GetCombatEventManager(); }
    // Lists the child codes in creation order, which lets a test compare both how many texts exist
    // and which codes they took.
    std::vector<int32_t> ChildCodes() {
        std::vector<int32_t> codes;
        for (FrameId c = FrameGetRelative(manager, FRAME_REL_FIRST_CREATED, 0); c;
             c = FrameGetRelative(manager, FRAME_REL_NEXT_CREATED, c))
            codes.push_back(FrameGetChildCode(c));
        return codes;
    }

    // Built before SetUp runs, so the manager made there finds the tracker and registers with it.
    // TearDown removes the manager while the tracker still stands.
    HudWidgetTest::CFakeTracker tracker;
    HudWidgetTest::CControlled controlled;
};

TEST_F(CombatTextTest, OnlyEventsOfThePlayersSideSpawnAnItem) {
    CharTest::CFakeAgent stranger(20, 0), other(21, 0);
    // An event with a real source and target, unlike the one above: here the manager itself has to
    // find out whether one of them is the player's.
    class CSided final : public Ui::ICombatTrackerEvent {
    public:
        CSided(Agent::IAgent* s, Agent::IAgent* t) : source(s), target(t) {}
        float GetAge() const override { return 0; }
        uint32_t GetType() const override { return 7; }
        uint32_t GetCode() const override { return 0; }
        float GetAmount() const override { return 0; }
        const void* GetRelated() const override { return nullptr; }
        Agent::IAgent* GetSourceAgent() const override { return source; }
        const void* GetSkill() const override { return nullptr; }
        Agent::IAgent* GetTargetAgent() const override { return target; }
        float GetEnergy() const override { return 0; }
        float GetExperience() const override { return 0; }
        uint32_t GetExperienceBonus() const override { return 0; }
        float GetHealth() const override { return -12.4f; }
        float GetKarma() const override { return 0; }
        void GetPosition(Point3f* out) const override { *out = {}; }
        bool HasFlag0() const override { return false; }
        bool HasFlag1() const override { return false; }
        bool HasFlag2() const override { return false; }
        Agent::IAgent* source;
        Agent::IAgent* target;
    };
    ASSERT_EQ(1u, tracker.listeners.size());
    const CSided between(&stranger, &other);
    // The listener is called directly, as the tracker would call it. Neither agent is the
    // player's, so the event passes without a child.
    tracker.listeners[0]->OnCombatEvent(&between);
    EXPECT_TRUE(ChildCodes().empty());

    const CSided hit(&controlled.agent, &stranger);
    tracker.listeners[0]->OnCombatEvent(&hit);
    // The first text takes the first code of the range. The player is the source of a loss of
    // 12.4, which becomes type 20 with the amount rounded to 12.
    ASSERT_EQ(std::vector<int32_t>{20001}, ChildCodes());
    CCombatEventFrame* item = CCombatEventFrame::FromFrameId(FrameGetChild(manager, 20001));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(20u, item->GetType());
    EXPECT_EQ(12u, item->GetAmount());
}

TEST_F(CombatTextTest, AnItemEndsWithItsTimelineAndItsCodeIsReusedMostRecentFirst) {
    CharTest::CFakeAgent target(30, 0);
    target.position.x = 500.0f;
    // Three texts in a row take 20001 to 20003; the next lines free two of these codes to see in
    // which order they come back.
    ASSERT_TRUE(Events().SpawnCombatEvent(20, 5, 0, nullptr, nullptr, &target));
    ASSERT_TRUE(Events().SpawnCombatEvent(20, 6, 0, nullptr, nullptr, &target));
    ASSERT_TRUE(Events().SpawnCombatEvent(20, 7, 0, nullptr, nullptr, &target));
    EXPECT_EQ((std::vector<int32_t>{20001, 20002, 20003}), ChildCodes());

    // 20001 is freed first and 20003 last, so the next text takes 20003 and the one after it
    // 20001. The freed codes work as a stack.
    FrameDestroy(FrameGetChild(manager, 20001));
    FrameDestroy(FrameGetChild(manager, 20003));
    EXPECT_EQ(2u, Events().FreeCodeCount());
    ASSERT_TRUE(Events().SpawnCombatEvent(1, 0, 0, nullptr, nullptr, &target));
    EXPECT_NE(0u, FrameGetChild(manager, 20003));
    ASSERT_TRUE(Events().SpawnCombatEvent(1, 0, 0, nullptr, nullptr, &target));
    EXPECT_NE(0u, FrameGetChild(manager, 20001));
    EXPECT_EQ(0u, Events().FreeCodeCount());

    // Type 1 has a label: it holds 0.5 s and with its fades lives 0.7 s.
    CCombatEventFrame* labelled = CCombatEventFrame::FromFrameId(FrameGetChild(manager, 20003));
    ASSERT_NE(nullptr, labelled);
    EXPECT_EQ(1u, labelled->GetAnimationType());
    // Ten frames of 0.05 s make 0.5 s, past the 0.45 s of the unlabelled text but short of the
    // labelled one's 0.7 s.
    for (int i = 0; i < 10; ++i)
        ui.Frame(0.05f);
    // The unlabelled damage text lived 0.45 s.
    EXPECT_EQ(0u, FrameGetChild(manager, 20002));
    // At 0.65 s the labelled text is still there; two frames later, at 0.75 s, it must be gone.
    // The checks keep 0.05 s away from the end itself, so that rounding in the summed times does
    // not matter.
    for (int i = 0; i < 3; ++i)
        ui.Frame(0.05f);
    EXPECT_NE(0u, FrameGetChild(manager, 20003));
    for (int i = 0; i < 2; ++i)
        ui.Frame(0.05f);
    EXPECT_EQ(0u, FrameGetChild(manager, 20003));
}

TEST_F(CombatTextTest, TextOverAGadgetOrItsPartRisesWhereTheGadgetClientPlacesThem) {
    class CPlacedGadget final : public GadgetTest::CGadgetStub {
    public:
        // The gadget's own position differs from its agent's, which stays at the default, so the
        // test can tell which of the two the text took.
        Vec3& GetPosition(Vec3& out) const override { return out = Vec3{700.0f, 40.0f, -5.0f}; }
    } gadget;
    class CPlacedPart final : public GadgetClient::IGadgetAttackTarget {
    public:
        Agent::IAgent* GetAgent() const override { return nullptr; }
        uint64_t GetAttachBone() const override { return 0; }
        GadgetClient::IGadget* GetOwner() const override { return nullptr; }
        Vec3& GetPosition(Vec3& out) const override { return out = Vec3{300.0f, -60.0f, -5.0f}; }
        bool IsActive() const override { return true; }
        void AddNotify(GadgetClient::IHealthNotify*) override {}
        void RemoveNotify(GadgetClient::IHealthNotify*) override {}
    } part;
    GadgetTest::CContextStub gadgets;
    // The context and the gadgets are locals of the test, so the pointer is cleared again at the
    // end.
    GadgetClientContextSet(&gadgets);
    gadgets.Set(20, &gadget);
    gadgets.SetAttackTarget(21, &part);
    CharTest::CFakeAgent gadgetAgent(20, 0), partAgent(21, 0), lostAgent(22, 0);
    gadgetAgent.agentType = AGENT_TYPE_GADGET;
    partAgent.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    // A gadget agent with no gadget registered under its id 22, for the fallback to the agent's
    // own position.
    lostAgent.agentType = AGENT_TYPE_GADGET;
    lostAgent.position = {-80.0f, 90.0f, 0.0f, 0};
    const struct {
        CharTest::CFakeAgent* agent;
        Vec3 expected;
    } cases[] = {{&gadgetAgent, {700.0f, 40.0f, -5.0f}},
                 {&partAgent, {300.0f, -60.0f, -5.0f}},
                 // A gadget the client does not know stands at its agent.
                 {&lostAgent, {-80.0f, 90.0f, 0.0f}}};
    // No text ends during the loop, so each spawn takes the next new code and a counter is enough
    // to find its frame.
    int32_t code = FLOATER_COMBAT_EVENT_FIRST;
    for (const auto& c : cases) {
        // No radius: no spread across; the height only raises the text.
        c.agent->radius = 0.0f;
        ASSERT_TRUE(Events().SpawnCombatEvent(20, 5, 0, nullptr, nullptr, c.agent));
        const Vec3 at = Events().GetChildWorldPosition(FrameGetChild(manager, code++));
        EXPECT_FLOAT_NEAR(c.expected.x, at.x);
        EXPECT_FLOAT_NEAR(c.expected.y, at.y);
        // Raised by at most half its height.
        EXPECT_LE(at.z, c.expected.z + 1e-3f);
        // Up is toward -z here, so a raised text has a smaller z than its gadget, by at most half
        // the agent's height.
        EXPECT_GE(at.z, c.expected.z - 0.5f * c.agent->GetHeight() - 1e-3f);
    }
    GadgetClientContextSet(nullptr);
}

TEST_F(CombatTextTest, ItemsStopSpawningWhenEveryCodeIsInUse) {
    FrameDestroy(manager);
    manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CCombatEventManager& events = Events();
    // The manager's own combat texts are shut down first, so that the small manager is the one
    // using these codes on the frame.
    events.Shutdown();
    CCombatEventManager small;
    // The term is exclusive, so this range has room for two texts, 20001 and 20002. The third
    // spawn is refused and adds no child.
    small.Init(manager, FLOATER_COMBAT_EVENT_FIRST, FLOATER_COMBAT_EVENT_FIRST + 2);
    CharTest::CFakeAgent target(30, 0);
    EXPECT_TRUE(small.SpawnCombatEvent(20, 1, 0, nullptr, nullptr, &target));
    EXPECT_TRUE(small.SpawnCombatEvent(20, 2, 0, nullptr, nullptr, &target));
    EXPECT_FALSE(small.SpawnCombatEvent(20, 3, 0, nullptr, nullptr, &target));
    EXPECT_EQ(2u, ChildCodes().size());
    // Shut down by hand, since TearDown destroys the frame only after this local is gone.
    small.Shutdown();
}

//============================================================================
// Placement rules
//============================================================================

TEST(BangScaleTest, NativeAtDepth240AndTransparentWhenVeryNear) {
    // At depth 240 a bang has its native size and is opaque. Nearer it grows, to 4 times at depth
    // 0 and at most 10 times behind that, while it fades to nothing; far away it does not shrink
    // below 0.3.
    const BangScale at240 = BangScaleForDepth(240.0f);
    EXPECT_NEAR(1.0f, at240.k, 1e-5f);
    EXPECT_NEAR(1.0f, at240.opacity, 1e-5f);
    const BangScale near = BangScaleForDepth(0.0f);
    EXPECT_NEAR(4.0f, near.k, 1e-4f);
    EXPECT_NEAR(0.0f, near.opacity, 1e-5f);
    const BangScale closest = BangScaleForDepth(-1000.0f);
    EXPECT_NEAR(10.0f, closest.k, 1e-4f);
    EXPECT_NEAR(0.0f, closest.opacity, 1e-5f);
    EXPECT_NEAR(0.3f, BangScaleForDepth(100000.0f).k, 1e-5f);

    // The bang is centred across its anchor, 400 - 128 / 2 = 336, and starts 2 units beyond it in
    // y.
    const RectF r = BangPlace({400.0f, 300.0f}, {128.0f, 128.0f}, 1.0f);
    EXPECT_NEAR(336.0f, r.x0, 1e-3f);
    EXPECT_NEAR(302.0f, r.y0, 1e-3f);
    EXPECT_NEAR(128.0f, r.x1 - r.x0, 1e-3f);
}

// A marker whose fields the test may change while a bang shows it. The test must take it back from
// the context before it goes out of scope, as the bang frame refers to it.
class CBangMarker final : public MarkerTest::CMarkerStub {
public:
    CBangMarker(AgentId agent, const Content::CMarkerDef* markerDef) : agentId(agent), def(markerDef) {}
    AgentId GetAgentId() const override { return agentId; }
    uint32_t GetClientMarkerType() const override { return clientType; }
    const Content::CMarkerDef* GetMarkerDef() const override { return def; }
    MarkerClient::MarkerColor GetColor() const override { return color; }
    void GetPosition(float out[3]) const override {
        out[0] = position.x, out[1] = position.y, out[2] = position.z;
    }
    bool IsAgentMarker() const override { return true; }

    AgentId agentId;
    const Content::CMarkerDef* def;
    // One past the last client marker type, which makes it a server marker unless a test says
    // otherwise.
    uint32_t clientType = MarkerClient::MARKER_CLIENT_TYPES;
    MarkerClient::MarkerColor color{{10, 20, 30, 40}};
    Vec3 position{0.0f, 0.0f, 0.0f};
};

// A marker context whose bang per agent the test sets; it tells its
// observers as the real one does.
class CBangMarkers final : public MarkerTest::CContextStub {
public:
    CBangMarkers() { MarkerClientContextSet(this); }
    ~CBangMarkers() override {
        // The context pointer goes first, so an observer that asks for the context while being
        // told of its end no longer finds this one.
        MarkerClientContextSet(nullptr);
        for (MarkerClient::IMarkerNotify* n : notifies)
            n->OnMarkerContextDestroyed();
    }
    // Sets, replaces or, with null, removes the bang of an agent. The map already holds the new
    // state when the observers are told, so one that looks the agent up during the removal notice
    // finds the new marker and can keep its frame.
    void SetBang(AgentId agent, CBangMarker* marker) {
        CBangMarker* old = bangs[agent];
        bangs[agent] = marker;
        // Walks a copy of the list, because an observer may unregister itself from inside its own
        // call and that would break a walk over the list itself.
        for (MarkerClient::IMarkerNotify* n : std::vector<MarkerClient::IMarkerNotify*>(notifies)) {
            if (old)
                n->OnMarkerBangRemoved(old);
            if (marker)
                n->OnMarkerBangAdded(marker);
        }
    }
    // The iterator is the lowest agent id still to visit. With bangs on 5 and 6, starting at 0
    // gives the bang of 5 and moves it to 6, then the bang of 6 and moves it to 7, then null. A
    // removed bang leaves a null entry, which is passed over.
    MarkerClient::IMarker* NextAgentBangMarker(uint32_t& it) override {
        for (auto i = bangs.begin(); i != bangs.end(); ++i)
            if (i->first >= it && i->second) {
                it = i->first + 1;
                return i->second;
            }
        return nullptr;
    }
    // Gives null both for an agent that never had a bang and for one whose bang was removed.
    MarkerClient::IMarker* GetAgentBangMarker(AgentId agent) override {
        auto i = bangs.find(agent);
        return i == bangs.end() ? nullptr : i->second;
    }
    MarkerClient::IMarker* GetAgentMarker(AgentId agent) override { return GetAgentBangMarker(agent); }
    void AddNotify(MarkerClient::IMarkerNotify* n) override { notifies.push_back(n); }
    void RemoveNotify(MarkerClient::IMarkerNotify* n) override { std::erase(notifies, n); }

    std::map<AgentId, CBangMarker*> bangs;
    std::vector<MarkerClient::IMarkerNotify*> notifies;
};

// Fills in the fields the bang tests vary, the art file, the range and the flags, and stamps the
// content type a marker definition carries; the rest stays zero.
Content::CMarkerDef BangDef(const wchar* file, float range, uint32_t flags = 0) {
    Content::CMarkerDef def{};
    def.m_header.m_contentType = Content::CMarkerDef::TYPE;
    def.m_FileBang = {file, 0};
    def.m_BangDisplayRange = range;
    def.m_Flags = flags;
    return def;
}

// The manager fixture with a marker context and a controlled character. It has the manager made
// late, so a test can lay out markers first.
class BangTest : public FloaterManagerTest {
protected:
    // Left empty on purpose: the base class would make the manager here. A test calls Start once
    // its markers are in place.
    void SetUp() override {}
    void Start() { FloaterManagerTest::SetUp(); }
    FrameId BangOf(AgentId agent) {
        return FrameGetChild(manager, static_cast<int32_t>(FLOATER_BANG_FIRST + agent));
    }
    // Counts the requests for an art file with shader 4, so a test that clears the requests before
    // a frame learns how often that frame drew the bang.
    size_t Drawn(const wchar* file) const {
        size_t n = 0;
        for (const auto& r : materials.requests)
            n += !r.files.empty() && r.files[0] == file && r.shader == 4;
        return n;
    }
    // Counts the time up in a float, so rounding can add one more frame. It suits values that have
    // settled, not exact times.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            ui.Frame(0.05f);
    }

    GadgetTest::CScope world;
    HudWidgetTest::CControlled controlled;
    CBangMarkers markers;
    // Two definitions with different files, so that a test can tell from the drawn file which
    // marker a bang shows. The second also asks for the marker's own colour.
    Content::CMarkerDef withBang = BangDef(u"bang-a", 1000.0f);
    Content::CMarkerDef otherBang = BangDef(u"bang-b", 1000.0f, MARKER_DEF_FLAG_BANG_COLOR);
    Content::CMarkerDef noBang = BangDef(u"", 1000.0f);
};

TEST_F(BangTest, MarkersThatExistAtStartAndLaterOnesGetOneBangPerAgent) {
    CBangMarker early(5, &withBang), plain(6, &noBang), replaced(5, &otherBang);
    // Put into the map without a notice, so that these markers can be found only by the manager's
    // walk at its start.
    markers.bangs[5] = &early;
    markers.bangs[6] = &plain;
    Start();
    const FrameId bang = BangOf(5);
    ASSERT_NE(0u, bang);
    EXPECT_EQ(0u, BangOf(6)) << "a marker without a bang file";
    CBangFrame* frame = CBangFrame::FromFrameId(bang);
    EXPECT_EQ(&early, frame->GetMarker());

    // A replaced marker keeps the frame, which shows the new one.
    markers.SetBang(5, &replaced);
    // The frame keeps its id over the replacement, and with it whatever state it had, such as its
    // fade.
    EXPECT_EQ(bang, BangOf(5));
    EXPECT_EQ(&replaced, frame->GetMarker());

    // An agent id beyond the range gets no bang; one within it does.
    CBangMarker far(20000, &withBang), last(19999, &withBang);
    markers.SetBang(20000, &far);
    markers.SetBang(19999, &last);
    EXPECT_NE(0u, BangOf(19999));
    EXPECT_EQ(0u, FrameGetChild(manager, 20000));

    // The markers are locals, so their bangs are taken away before the test ends and the manager
    // outlives them.
    markers.SetBang(5, nullptr);
    EXPECT_EQ(0u, BangOf(5));
    markers.SetBang(19999, nullptr);
    markers.SetBang(20000, nullptr);
}

TEST_F(BangTest, AMarkerHiddenFromTheControlledCharacterGetsNoBang) {
    // Optional, so that the map can be taken away and brought back in the middle of the test.
    std::optional<HudWidgetTest::CMap> map(std::in_place);
    controlled.Control();
    // For crafters of a discipline the character has not taken.
    const Content::CMarkerDef crafters = BangDef(u"bang-c", 1000.0f, 1u << 2);
    CBangMarker hidden(5, &crafters), shown(6, &withBang);
    // One hidden and one visible marker exist before the start, and a third hidden one is
    // announced later, so both the first walk and the notices are covered.
    markers.bangs[5] = &hidden;
    markers.bangs[6] = &shown;
    Start();
    EXPECT_EQ(0u, BangOf(5));
    EXPECT_NE(0u, BangOf(6));

    CBangMarker later(7, &crafters);
    markers.SetBang(7, &later);
    EXPECT_EQ(0u, BangOf(7));

    // Before the map, or the character's stats, have come nothing is hidden.
    map.reset();
    CBangMarker early(8, &crafters);
    markers.SetBang(8, &early);
    EXPECT_NE(0u, BangOf(8));
    map.emplace();
    // The map is back by now, so what keeps the marker visible here is the lack of core stats
    // alone.
    ASSERT_TRUE(controlled.character->DestroyCoreStats());
    CBangMarker unstated(9, &crafters);
    markers.SetBang(9, &unstated);
    EXPECT_NE(0u, BangOf(9));

    // A marker that is not its agent's current one gets no bang.
    CBangMarker stray(10, &withBang);
    for (MarkerClient::IMarkerNotify* n : markers.notifies)
        n->OnMarkerBangAdded(&stray);
    EXPECT_EQ(0u, BangOf(10));
    // Clears every bang that was entered through the context while its marker still exists; agent
    // 10 never had an entry.
    for (AgentId agent : {5u, 6u, 7u, 8u, 9u})
        markers.SetBang(agent, nullptr);
}

// The scale value of a bang falls with the squared distance over the range
// of its kind: skill challenges (13) from 500 to 13000, other client markers
// from 1000 to 4000; a server marker is not scaled.
TEST_F(BangTest, ABangsScaleValueFollowsTheRangeOfItsKind) {
    controlled.Control();
    // Distances are measured from the controlled agent, so with it at the origin the marker's x is
    // the distance.
    controlled.agent.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    // The display range covers the farthest case, so the bangs are faded in at all the distances
    // tested.
    const Content::CMarkerDef wideRange = BangDef(u"bang-a", 13000.0f);
    GadgetTest::CStaticAgent* carrier = world.Create(5, AGENT_TYPE_ITEM, 0, {});
    // The bang is placed at its agent, not at the marker's position, so the depth stays at 240
    // while the distance varies.
    carrier->position = Point3f{240.0f, 0.0f, 0.0f, 0};
    Start();
    // Runs from 0.5 at the near distance to 0.05 at the far one, linear in the squared distance.
    // For 2500 between 1000 and 4000: (6.25 - 1) / (16 - 1) = 0.35, so 0.5 - 0.45 * 0.35 = 0.3425.
    const auto value = [](float d, float farDistance, float nearDistance) {
        const float t = (d * d - nearDistance * nearDistance) /
                        (farDistance * farDistance - nearDistance * nearDistance);
        return std::clamp(0.5f - 0.45f * t, 0.0f, 1.0f);
    };
    constexpr uint32_t CHALLENGE = MarkerClient::MARKER_CLIENT_SKILL_CHALLENGE;
    // At each range's ends, where a unit more or less of the range shows.
    const struct {
        uint32_t clientType;
        float distance;
        float expected;
    } cases[] = {{CHALLENGE, 500.0f, 0.5f},
                 {CHALLENGE, 2500.0f, value(2500.0f, 13000.0f, 500.0f)},
                 {CHALLENGE, 12990.0f, value(12990.0f, 13000.0f, 500.0f)},
                 {0, 1000.0f, 0.5f},
                 {0, 2500.0f, value(2500.0f, 4000.0f, 1000.0f)},
                 {MarkerClient::MARKER_CLIENT_TYPES - 1, 3990.0f, value(3990.0f, 4000.0f, 1000.0f)},
                 {MarkerClient::MARKER_CLIENT_TYPES, 2500.0f, 0.0f}};
    for (const auto& c : cases) {
        CBangMarker marker(5, &wideRange);
        marker.clientType = c.clientType;
        marker.position = {c.distance, 0.0f, 0.0f};
        markers.SetBang(5, &marker);
        // Lets the fade settle first, then clears the record, so that the value read below comes
        // from a single frame.
        Run(1.0f);
        materials.offsets.clear();
        ui.Frame(0.05f);
        ASSERT_FALSE(materials.offsets.empty()) << c.clientType;
        EXPECT_NEAR(c.expected, materials.offsets.back()[3], 2e-6f) << c.clientType << " " << c.distance;
        // The marker belongs to this round of the loop and must be out of the context before it
        // ends.
        markers.SetBang(5, nullptr);
    }
}

// A bang stands over its agent: the agent's position raised by its height
// (heights grow toward -z), as an agent that far up with no height.
TEST_F(BangTest, ABangStandsItsAgentsHeightAboveItsPosition) {
    GadgetTest::CStaticAgent* carrier = world.Create(5, AGENT_TYPE_ITEM, 0, {});
    ASSERT_NE(nullptr, carrier);
    CBangMarker marker(5, &withBang);
    markers.bangs[5] = &marker;
    Start();
    // Gives the manager the whole 800 x 600 screen, so that positions on it can be compared from
    // frame to frame.
    FrameSetPlacement(manager, {0.0f, 0.0f}, {800.0f, 600.0f});
    const FrameId bang = BangOf(5);
    ASSERT_NE(0u, bang);
    // Moves the carrier, lets one frame lay the bang out and returns where it landed.
    const auto placed = [&](float z, float height) {
        carrier->position.z = z;
        carrier->height = height;
        ui.Frame(0.05f);
        return FrameGetPosition(bang);
    };
    const Vec2 ground = placed(30.0f, 0.0f);
    const Vec2 up = placed(-70.0f, 0.0f);
    // If the height did not move the bang on the screen, the comparison below would hold for any
    // result.
    ASSERT_GT(std::fabs(up.y - ground.y), 1.0f) << "the bang follows its agent's height on the screen";
    // At z 30 with a height of 100 the top is at 30 - 100 = -70, which is where the second
    // placement put an agent without height.
    const Vec2 tall = placed(30.0f, 100.0f);
    EXPECT_FLOAT_NEAR(up.x, tall.x);
    EXPECT_FLOAT_NEAR(up.y, tall.y);
}

TEST_F(BangTest, ABangFadesInWithinTheMarkersRangeAndOutBeyondIt) {
    controlled.Control();
    CBangMarker marker(5, &withBang);
    // 500 lies inside the marker's range of 1000; the later position, 1500, lies outside it.
    marker.position = {500.0f, 0.0f, 0.0f};
    // At depth 240 the bang is opaque at its native size.
    GadgetTest::CStaticAgent* carrier = world.Create(5, AGENT_TYPE_ITEM, 0, {});
    carrier->position = Point3f{240.0f, 0.0f, 0.0f, 0};
    Start();
    markers.SetBang(5, &marker);
    CBangFrame* frame = CBangFrame::FromFrameId(BangOf(5));
    ASSERT_NE(nullptr, frame);
    // The controlled agent stands at the origin, 500 from the marker.
    ui.Frame(0.05f);
    // After one frame the fade has started but is not yet half way, which shows that the bang does
    // not pop in.
    EXPECT_GT(frame->GetFade().m_value, 0.0f);
    EXPECT_LT(frame->GetFade().m_value, 0.5f);
    Run(2.0f);
    EXPECT_NEAR(1.0f, frame->GetFade().m_value, 0.02f);
    // Emptied before the frame, so that the count covers this frame's drawing and not the two
    // seconds before it.
    materials.requests.clear();
    ui.Frame(0.05f);
    EXPECT_EQ(1u, Drawn(u"bang-a"));
    const RectF rect = FrameGetRect(BangOf(5));
    // The scale is 1 at depth 240, so the rect has the art's native width.
    EXPECT_NEAR(128.0f, rect.x1 - rect.x0, 1e-3f);

    marker.position = {1500.0f, 0.0f, 0.0f};
    Run(3.0f);
    EXPECT_NEAR(0.0f, frame->GetFade().m_value, 0.02f);
    markers.SetBang(5, nullptr);
}

TEST(BangColorTest, WhiteOrTheMarkersColourWithTheFadeAsAlpha) {
    // The fourth byte, 40, must not show up in the results, as the alpha comes from the fade.
    const MarkerClient::MarkerColor own{{10, 20, 30, 40}};
    // The fade is held between 0 and 1 and its alpha cut to a whole number: 0.5 * 255 = 127.5
    // gives 0x7F and 0.25 * 255 = 63.75 gives 0x3F. The bytes 10, 20, 30 become 0A141E.
    const struct {
        float fade;
        bool markerColor;
        uint32_t expected;
    } cases[] = {{1.0f, false, 0xFFFFFFFFu}, {0.0f, false, 0x00FFFFFFu}, {0.5f, false, 0x7FFFFFFFu},
                 {3.0f, false, 0xFFFFFFFFu}, {-1.0f, false, 0x00FFFFFFu}, {1.0f, true, 0xFF0A141Eu},
                 {0.25f, true, 0x3F0A141Eu}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, BangColor(c.fade, c.markerColor, own)) << std::hex << c.fade << " " << c.markerColor;
}

// A bang is drawn in white, or in its marker's colour when its definition
// says so; over a dead character it is not drawn at all.
TEST_F(BangTest, ABangTakesItsMarkersColourOnlyWhenAskedAndIsNotDrawnOverTheDead) {
    controlled.Control();
    // The world's agent places the bang; the character of that id is a
    // stand-in of the character module's own.
    GadgetTest::CStaticAgent* carrier = world.Create(5, AGENT_TYPE_ITEM, 0, {});
    ASSERT_NE(nullptr, carrier);
    carrier->position = Point3f{240.0f, 0.0f, 0.0f, 0};
    // Uses the same id, 5, as the world's agent, so that looking the bang's agent up among the
    // characters finds this one.
    CharTest::CFakeAgent body(5, CharTest::MonsterWord(4));
    CharClient::CCharacter* character = controlled.context->CharacterCreate(&body);
    ASSERT_NE(nullptr, character);
    ASSERT_TRUE(character->CreateCoreStats());
    ASSERT_TRUE(character->Finalize());
    Start();
    // Runs once with the plain definition and once with the one that asks for the marker's colour;
    // the markers have the same colour, so a difference can come only from the flag.
    for (const bool own : {false, true}) {
        CBangMarker marker(5, own ? &otherBang : &withBang);
        marker.position = {200.0f, 0.0f, 0.0f};
        markers.SetBang(5, &marker);
        CBangFrame* frame = CBangFrame::FromFrameId(BangOf(5));
        ASSERT_NE(nullptr, frame);
        Run(2.0f);
        materials.requests.clear();
        ui.Frame(0.05f);
        ASSERT_EQ(1u, Drawn(own ? u"bang-b" : u"bang-a")) << own;
        EXPECT_EQ(own ? 0x0A141Eu : 0xFFFFFFu, frame->GetDrawnColor() & 0xFFFFFFu) << std::hex << frame->GetDrawnColor();
        // The upper byte of the drawn colour is the fade, allowing 1 for the cut to a whole
        // number.
        EXPECT_NEAR(frame->GetFade().m_value * 255.0f, static_cast<float>(frame->GetDrawnColor() >> 24), 1.0f);
        markers.SetBang(5, nullptr);
    }

    // Life state 1 is dead. The bang then stays a frame but makes no draw request, and the next
    // frame after the return to 0 draws it again.
    character->SetInitialLifeState(1);
    CBangMarker marker(5, &withBang);
    marker.position = {200.0f, 0.0f, 0.0f};
    markers.SetBang(5, &marker);
    // Two seconds are enough for the fade to come in, so the missing draw is due to the dead
    // character and not to a bang that is still invisible.
    Run(2.0f);
    materials.requests.clear();
    ui.Frame(0.05f);
    EXPECT_EQ(0u, Drawn(u"bang-a")) << "the bang of a dead character";
    character->SetInitialLifeState(0);
    ui.Frame(0.05f);
    EXPECT_EQ(1u, Drawn(u"bang-a")) << "alive again";
    markers.SetBang(5, nullptr);
}

TEST(PropBossTargetScaleTest, LargerNearTheCameraAndHiddenFar) {
    // The scale falls from 2 at depth 0 by 1 over 1000 units, so 500 gives 1.5, and it is held at
    // 2 behind the camera and at 1 beyond 1000.
    EXPECT_NEAR(1.5f, PropBossTargetScale(500.0f), 1e-5f);
    EXPECT_NEAR(2.0f, PropBossTargetScale(-20.0f), 1e-5f);
    EXPECT_NEAR(1.0f, PropBossTargetScale(4000.0f), 1e-5f);
    // The limit itself, 5000, is already hidden, and so is a point as far behind the camera.
    EXPECT_TRUE(PropBossTargetShown(4999.0f));
    EXPECT_FALSE(PropBossTargetShown(5000.0f));
    EXPECT_FALSE(PropBossTargetShown(6000.0f));
    EXPECT_FALSE(PropBossTargetShown(-6000.0f));
}

// A gadget whose type, flags and level the test sets; it keeps the one
// observer it is given.
class CTestGadget final : public GadgetTest::CGadgetStub {
public:
    // The agent is optional, as some tests need the gadget's answers alone.
    explicit CTestGadget(Agent::IAgent* agent = nullptr) : m_agent(agent) {}
    Agent::IAgent* GetAgent() const override { return m_agent; }
    uint32_t GetType() const override { return type; }
    uint32_t GetLevel() const override { return level; }
    bool IsHealthShown() override { return health; }
    bool IsNameShown() override { return name; }
    // There is room for one observer, and a test may read the pointer to see who registered or to
    // send a notice itself. A removal by any other observer changes nothing.
    void AddNotify(GadgetClient::IGadgetNotify* n) override { notify = n; }
    void RemoveNotify(GadgetClient::IGadgetNotify* n) override {
        if (notify == n)
            notify = nullptr;
    }
    // The gadget module asserts when a gadget without a health meter is
    // asked for it.
    GadgetClient::IHealth* GetHealth() const override {
        // Counts the forbidden question instead of stopping, so that a test can check for zero at
        // its end. The counter is mutable because the question is const.
        if (!IsCombatant())
            ++healthAskedOfNonCombatant;
        return nullptr;
    }
    mutable int healthAskedOfNonCombatant = 0;
    uint32_t type = 3;
    uint32_t level = 42;
    bool health = false;
    bool name = false;
    GadgetClient::IGadgetNotify* notify = nullptr;

private:
    Agent::IAgent* m_agent;
};

// An attack target whose owner, agent, position and activity are plain fields. It starts active,
// without an owner, at depth 300 under the test projection.
class CBossPart final : public GadgetClient::IGadgetAttackTarget {
public:
    Agent::IAgent* GetAgent() const override { return agent; }
    uint64_t GetAttachBone() const override { return 0; }
    GadgetClient::IGadget* GetOwner() const override { return owner; }
    Vec3& GetPosition(Vec3& out) const override { return out = point; }
    bool IsActive() const override { return active; }
    void AddNotify(GadgetClient::IHealthNotify*) override {}
    void RemoveNotify(GadgetClient::IHealthNotify*) override {}
    Agent::IAgent* agent = nullptr;
    GadgetClient::IGadget* owner = nullptr;
    Vec3 point = {300.0f, 0.0f, 0.0f};
    bool active = true;
};

class CBossGadgets final : public GadgetTest::CContextStub {
public:
    CBossGadgets() { GadgetClientContextSet(this); }
    ~CBossGadgets() override { GadgetClientContextSet(nullptr); }
    // Knows one part, under agent id 21, which is why the tests give their part agents that id.
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(AgentId agentId) override {
        return agentId == 21 ? &part : nullptr;
    }
    CBossPart part;
};

// Stands in for the selection for as long as it lives, with the selected and the hovered agent set
// directly. No notice is sent, so users of it must ask again each frame to see a change.
class CHoverSelection final : public AgentSelection::IAgentSelection {
public:
    CHoverSelection() { AgentSelectionContextSet(this); }
    ~CHoverSelection() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetTargetSelection() override { return selected; }
    Agent::IAgent* GetHoverSelection() override { return hover; }
    Agent::IAgent* selected = nullptr;
    Agent::IAgent* hover = nullptr;
};

TEST_F(FloaterManagerTest, APropBossTargetDrawsOnlyWhileItsPartIsActiveAndOwned) {
    CBossGadgets gadgets;
    GadgetTest::CGadgetStub boss;
    CHoverSelection selection;
    CharTest::CFakeAgent part(21, 0, AGENT_CATEGORY_STATIC);
    part.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    // An agent of another type, which must be refused a floater and also serves as the something
    // else that is selected or hovered.
    CharTest::CFakeAgent notPart(22, 0);
    CPropBossTargetManager& targets = Object()->GetPropBossTargetManager();
    targets.Create(&part);
    targets.Create(&notPart);
    const FrameId floater = FrameGetChild(manager, static_cast<int32_t>(FLOATER_PROP_BOSS_FIRST + 21));
    ASSERT_NE(0u, floater);
    EXPECT_EQ(0u, FrameGetChild(manager, static_cast<int32_t>(FLOATER_PROP_BOSS_FIRST + 22)));

    const struct {
        const char* what;
        GadgetClient::IGadget* owner;
        bool active;
        Agent::IAgent* selected;
        Agent::IAgent* hover;
        uint32_t art;
    } rows[] = {
        {"a part whose boss went away", nullptr, true, nullptr, nullptr, 0},
        {"an inactive part", &boss, false, nullptr, nullptr, 0},
        {"an active part", &boss, true, nullptr, nullptr, PROP_BOSS_ICON},
        {"a hovered part", &boss, true, nullptr, &part, PROP_BOSS_ICON_SELECTED},
        {"a selected part", &boss, true, &part, nullptr, PROP_BOSS_ICON_SELECTED},
        {"hovering something else", &boss, true, &notPart, &notPart, PROP_BOSS_ICON},
    };
    // Each row sets the whole state anew and draws one frame, so the rows do not depend on their
    // order.
    for (const auto& r : rows) {
        gadgets.part.owner = r.owner;
        gadgets.part.active = r.active;
        selection.selected = r.selected;
        selection.hover = r.hover;
        materials.requests.clear();
        ui.Frame();
        const size_t plain = materials.Count(PROP_BOSS_ICON, 4);
        const size_t selected = materials.Count(PROP_BOSS_ICON_SELECTED, 4);
        // Both icons are counted in each row, so drawing the plain one beside the selected one
        // would fail as well.
        EXPECT_EQ(r.art == PROP_BOSS_ICON ? 1u : 0u, plain) << r.what;
        EXPECT_EQ(r.art == PROP_BOSS_ICON_SELECTED ? 1u : 0u, selected) << r.what;
    }
    // The rows with no owner or an inactive part only stop the drawing; the frame itself has
    // stayed the same throughout.
    EXPECT_EQ(floater, FrameGetChild(manager, static_cast<int32_t>(FLOATER_PROP_BOSS_FIRST + 21)));
}

// The floater stands under its part's point: twice its size at the camera,
// its own size from depth 1000 on, lowered by 32 times its scale; from depth
// 5000 on it is hidden, and shown again when the part comes nearer.
TEST_F(FloaterManagerTest, APropBossTargetFloaterGrowsNearTheCameraAndHidesFar) {
    CBossGadgets gadgets;
    GadgetTest::CGadgetStub boss;
    gadgets.part.owner = &boss;
    CharTest::CFakeAgent part(21, 0, AGENT_CATEGORY_STATIC);
    part.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    gadgets.part.agent = &part;
    AgentView::CContext* av = AgentView::AvContextGet();
    // Here the floater comes and goes through the agent view's notices for attack targets, not by
    // a direct call of the manager.
    av->OnAttackTargetCreated(&gadgets.part);
    const FrameId floater = FrameGetChild(manager, static_cast<int32_t>(FLOATER_PROP_BOSS_FIRST + 21));
    ASSERT_NE(0u, floater);

    // Moves the part to a depth, runs a frame and returns the floater's rect as it was laid out.
    const auto placedAt = [&](float depth) {
        gadgets.part.point = {depth, 0.0f, 0.0f};
        ui.Frame();
        return FrameGetRect(floater);
    };
    const RectF nearRect = placedAt(500.0f);
    EXPECT_TRUE(FrameIsShown(floater));
    // The art is 128 units wide: scale 1.5 at depth 500 gives 192, scale 2 at depth 0 gives 256,
    // and 3000 leaves it at 128.
    EXPECT_NEAR(192.0f, nearRect.x1 - nearRect.x0, 1e-3f);
    EXPECT_NEAR(192.0f, nearRect.y1 - nearRect.y0, 1e-3f);
    const RectF farRect = placedAt(3000.0f);
    EXPECT_NEAR(128.0f, farRect.x1 - farRect.x0, 1e-3f);
    EXPECT_NEAR((nearRect.x0 + nearRect.x1) * 0.5f, (farRect.x0 + farRect.x1) * 0.5f, 1.0f);
    // The offset from the point is 32 times the scale, so from scale 1 to 1.5 the edge moves by 48
    // - 32 = 16 units.
    EXPECT_NEAR(32.0f * 1.5f - 32.0f, nearRect.y0 - farRect.y0, 1.0f);
    const RectF cameraRect = placedAt(0.0f);
    EXPECT_NEAR(256.0f, cameraRect.x1 - cameraRect.x0, 1e-3f);
    EXPECT_NEAR(32.0f * 2.0f - 32.0f, cameraRect.y0 - farRect.y0, 0.5f);

    const struct {
        float depth;
        bool shown;
    } rows[] = {{4999.0f, true}, {5000.0f, false}, {6000.0f, false}, {20.0f, true}};
    // The row at depth 20 comes after two hidden ones and shows that hiding can be undone.
    for (const auto& r : rows) {
        placedAt(r.depth);
        EXPECT_EQ(r.shown, FrameIsShown(floater)) << r.depth;
    }
    av->OnAttackTargetDeleted(&gadgets.part);
    EXPECT_EQ(0u, FrameGetChild(manager, static_cast<int32_t>(FLOATER_PROP_BOSS_FIRST + 21)));
}

TEST(InfoBarAgentsTest, AnItemGetsABarUnlessItsDefinitionHidesIt) {
    ItemTest::CScope items;
    ItemTest::CGroundItems ground;
    Content::CItemDef* sword = items.Register(items.items.Weapon(0), 31);
    // Tells the item client of item 90 with definition 31, the one registered above. The lying
    // agent carries the same 90, which ties it to the sword.
    ASSERT_TRUE(items.Feed(ItemTest::Wire(0x140, {ItemTest::U32(90), ItemTest::U32(31), ItemTest::U8(0)})));
    CharTest::CFakeAgent lying(60, 90, AGENT_CATEGORY_STATIC);
    lying.agentType = AGENT_TYPE_ITEM;
    AgentBehavior behavior{};
    behavior.byteCount = 4;
    ItemClient::CItemAgent* itemAgent = ItemClient::CItemAgent::Create(items.context, &lying, &behavior);
    ASSERT_NE(nullptr, itemAgent);
    // An item the item client does not place keeps its bar.
    EXPECT_TRUE(CInfoBarFloatingManager::AgentShouldHaveInfoBar(&lying));
    ground.byAgent[lying.GetAgentId()] = itemAgent;
    // Only bit 1 of the flags hides the bar. The row with every other bit set shows that none of
    // them matters, and the one with all bits that none overrides it.
    const struct {
        uint32_t flags;
        bool bar;
    } cases[] = {{0, true}, {1u << 1, false}, {~(1u << 1), true}, {~0u, false}};
    for (const auto& c : cases) {
        sword->m_Flags = c.flags;
        EXPECT_EQ(c.bar, CInfoBarFloatingManager::AgentShouldHaveInfoBar(&lying)) << c.flags;
    }
    itemAgent->OnAgentDestroy();
}

TEST(InfoBarTargetsTest, GadgetsShowTheirNameByFlagKindAndSelection) {
    // Builds the state of a living or destroyed gadget with health. A negative distance stands for
    // no known distance.
    const auto gadget = [](uint32_t type, bool nameShown, bool selected, float distance, bool alive = true) {
        InfoBarGadgetState g;
        g.found = true;
        g.gadgetType = type;
        g.hasHealth = true;
        g.alive = alive;
        g.nameShown = nameShown;
        g.selected = selected;
        g.hasDistance = distance >= 0.0f;
        g.distance = distance;
        return g;
    };
    // A negative smooth time in the row for the prop boss marks that nothing is to be smoothed
    // there. The name time of 0.025 or the bar time of 0.05 is a fast fade, 1.0 a slow one.
    const struct {
        const char* what;
        InfoBarGadgetState state;
        float name, bar, nameSmooth, barSmooth;
        bool resetName;
    } rows[] = {
        {"a prop boss shows nothing", gadget(9, true, true, 100.0f), 0.0f, 0.0f, -1.0f, -1.0f, false},
        {"a selected named gadget", gadget(3, true, true, 3000.0f), 1.0f, 1.0f, 0.025f, 0.05f, false},
        {"a shrine nearby fades in its name", gadget(11, true, false, 537.5f), 0.5f, 0.0f, 0.025f, 1.0f, false},
        {"another kind nearby does not", gadget(3, true, false, 100.0f), 0.0f, 0.0f, 0.025f, 1.0f, false},
        {"no name flag: no name, at once", gadget(11, false, true, 100.0f), 0.0f, 1.0f, 0.025f, 0.05f, true},
        {"a destroyed gadget's bar fades slowly", gadget(3, true, true, 100.0f, false), 1.0f, 0.0f, 1.0f, 1.0f,
         false},
        {"an attack target without its gadget", InfoBarGadgetState{}, 0.0f, 0.0f, 1.0f, 1.0f, true},
    };
    for (const auto& r : rows) {
        const InfoBarTargets t = InfoBarGadgetTargets(r.state);
        EXPECT_NEAR(r.name, t.name, 1e-5f) << r.what;
        EXPECT_NEAR(r.bar, t.bar, 1e-5f) << r.what;
        EXPECT_NEAR(r.nameSmooth, t.nameSmoothTime, 1e-6f) << r.what;
        EXPECT_NEAR(r.barSmooth, t.barSmoothTime, 1e-6f) << r.what;
        // The reset flag drops the name at once instead of fading it, which the rows expect when
        // the gadget has no name flag or is not found.
        EXPECT_EQ(r.resetName, t.resetName) << r.what;
    }
}

TEST(InfoBarTargetsTest, VisibilityFollowsSideDistanceAndSelection) {
    InfoBarCharacterState hostile;
    hostile.hostile = true;
    hostile.showHostile = true;
    hostile.hasDistance = true;
    // A hostile name rests at 0.7 when near, as the info bar tests below show; at 3350 it is half
    // faded, 0.35, and the undamaged hostile shows no bar.
    hostile.distance = 3350.0f;
    InfoBarTargets t = InfoBarCharacterTargets(hostile);
    EXPECT_NEAR(0.35f, t.name, 1e-5f);
    EXPECT_NEAR(0.0f, t.bar, 1e-6f);

    // Damage alone brings up the bar, at 0.7 * 0.9 = 0.63, while the name stays away because
    // showing hostiles is now off.
    InfoBarCharacterState damaged = hostile;
    damaged.distance = 1500.0f;
    damaged.damaged = true;
    damaged.showHostile = false;
    t = InfoBarCharacterTargets(damaged);
    EXPECT_NEAR(0.63f, t.bar, 1e-5f);
    EXPECT_NEAR(0.0f, t.name, 1e-6f);
    // Selection overrides the reductions by side and distance and brings both name and bar to
    // full.
    damaged.selected = true;
    t = InfoBarCharacterTargets(damaged);
    EXPECT_NEAR(1.0f, t.bar, 1e-6f);
    EXPECT_NEAR(1.0f, t.name, 1e-6f);

    // The player's own character shows nothing even when selected, and its values are reset at
    // once instead of fading.
    InfoBarCharacterState me;
    me.me = true;
    me.selected = true;
    me.ally = true;
    t = InfoBarCharacterTargets(me);
    EXPECT_TRUE(t.resetValues);
    EXPECT_NEAR(0.0f, t.name, 1e-6f);
    EXPECT_NEAR(0.0f, t.bar, 1e-6f);

    // A dead player nearby shows name and bar at their own levels and with a slow fade; at 2500 it
    // is too far for a name.
    InfoBarCharacterState deadPlayer;
    deadPlayer.dead = true;
    deadPlayer.player = true;
    deadPlayer.hasDistance = true;
    deadPlayer.distance = 900.0f;
    t = InfoBarCharacterTargets(deadPlayer);
    EXPECT_NEAR(0.85f, t.name, 1e-6f);
    EXPECT_NEAR(0.75f, t.bar, 1e-6f);
    EXPECT_NEAR(1.0f, t.nameSmoothTime, 1e-6f);
    deadPlayer.distance = 2500.0f;
    EXPECT_NEAR(0.0f, InfoBarCharacterTargets(deadPlayer).name, 1e-6f);

    EXPECT_NEAR(1.0f, InfoBarItemNameTarget(true, false, 0.0f), 1e-6f);
    // Half of the 0.7 an item name has when near: 537.5 is also where the shrine's name in the
    // test above is half faded.
    EXPECT_NEAR(0.35f, InfoBarItemNameTarget(false, true, 537.5f), 1e-5f);
    EXPECT_NEAR(0.0f, InfoBarItemNameTarget(false, false, 0.0f), 1e-6f);
}

//============================================================================
// Colours
//============================================================================

TEST(AgentColorsTest, NameAndHealthColoursByAttitudeAndLife) {
    uint32_t argb = 0;
    // Attitudes that have a colour return true. 10 is past the table, and the caller must not use
    // the colour then.
    ASSERT_TRUE(NameAttitudeColor(3, &argb));
    EXPECT_EQ(0xFF2099F2u, argb);
    ASSERT_TRUE(NameAttitudeColor(8, &argb));
    EXPECT_EQ(0xFFF1E630u, argb);
    EXPECT_FALSE(NameAttitudeColor(10, &argb));

    HealthColors c = {};
    // The arguments after the agent kind are: a controlled character exists, the agent is that
    // character itself, its attitude, whether it is alive, and the life-force state.
    ASSERT_TRUE(HealthBarColors(HEALTH_AGENT_CHARACTER, true, false, 0, false, false, &c));
    EXPECT_EQ(0xFF0D2501u, c.base);
    EXPECT_EQ(0xFF0F5A0Au, c.fill);
    ASSERT_TRUE(HealthBarColors(HEALTH_AGENT_CHARACTER, true, false, 1, true, true, &c));
    EXPECT_EQ(0xFF8B9A77u, c.fill);
    ASSERT_TRUE(HealthBarColors(HEALTH_AGENT_CHARACTER, true, false, 2, true, false, &c));
    EXPECT_EQ(0xFF401508u, c.base);
    EXPECT_EQ(0xFFBB2A17u, c.fill);
    ASSERT_TRUE(HealthBarColors(HEALTH_AGENT_NONE, true, false, 0, true, false, &c));
    EXPECT_EQ(0xFFF8B854u, c.fill);
    // Attitude 4 has no bar colours for a character, so the call reports false.
    EXPECT_FALSE(HealthBarColors(HEALTH_AGENT_CHARACTER, true, false, 4, true, false, &c));

    // The self flash: toward the warning colour in the first tenth of the
    // pulse, back over the rest.
    ASSERT_TRUE(SelfHealthFill(true, 0, 0.1f, &argb));
    EXPECT_EQ(0xFFE3A000u, argb);
    ASSERT_TRUE(SelfHealthFill(true, 0, 0.0f, &argb));
    EXPECT_EQ(0xFF6AC951u, argb);
    ASSERT_TRUE(SelfHealthFill(true, 1, 0.5f, &argb));
    EXPECT_EQ(0xFF6AC951u, argb);
    EXPECT_FALSE(SelfHealthFill(true, 3, 0.5f, &argb));
}

// Every row of the bar's colour table.
TEST(AgentColorsTest, HealthBarColoursByAgentAttitudeAndLife) {
    // The life-force column changes the colour only for a living agent of attitude 1 or 2. The
    // friendly and the dead rows set it too, to show that it is ignored there.
    const struct {
        const char* what;
        uint32_t agent;
        bool controlled, self;
        uint32_t attitude;
        bool alive, lifeForce;
        uint32_t base, fill;
    } rows[] = {
        {"no agent or a plain gadget", HEALTH_AGENT_NONE, true, false, 1, false, false, 0xFF321F00u, 0xFFF8B854u},
        {"a prop boss", HEALTH_AGENT_PROP_BOSS, true, false, 0, false, false, 0xFF401508u, 0xFFBB2A17u},
        {"no controlled character, alive", HEALTH_AGENT_CHARACTER, false, false, 0, true, true, 0xFF401508u,
         0xFFBB2A17u},
        {"no controlled character, dead", HEALTH_AGENT_CHARACTER, false, false, 0, false, false, 0xFF401508u,
         0xFF64140Au},
        {"self, alive", HEALTH_AGENT_CHARACTER, true, true, 1, true, true, 0xFF0D2501u, 0xFF6AC951u},
        {"self, dead", HEALTH_AGENT_CHARACTER, true, true, 1, false, false, 0xFF0D2501u, 0xFF0F5A0Au},
        {"friendly, alive", HEALTH_AGENT_CHARACTER, true, false, 0, true, true, 0xFF0D2501u, 0xFF6AC951u},
        {"neutral, alive", HEALTH_AGENT_CHARACTER, true, false, 3, true, false, 0xFF0D2501u, 0xFF6AC951u},
        {"neutral, dead", HEALTH_AGENT_CHARACTER, true, false, 3, false, false, 0xFF0D2501u, 0xFF0F5A0Au},
        {"hostile, alive, life force", HEALTH_AGENT_CHARACTER, true, false, 1, true, true, 0xFF0D2501u, 0xFF8B9A77u},
        {"indifferent, alive, life force", HEALTH_AGENT_CHARACTER, true, false, 2, true, true, 0xFF0D2501u,
         0xFF8B9A77u},
        {"hostile, alive", HEALTH_AGENT_CHARACTER, true, false, 1, true, false, 0xFF401508u, 0xFFBB2A17u},
        {"hostile, dead, life force", HEALTH_AGENT_CHARACTER, true, false, 1, false, true, 0xFF401508u, 0xFF64140Au},
        {"indifferent, dead", HEALTH_AGENT_CHARACTER, true, false, 2, false, false, 0xFF401508u, 0xFF64140Au},
    };
    // Base and fill are compared separately, as one colour is often shared by rows that differ in
    // the other.
    for (const auto& r : rows) {
        HealthColors c = {};
        ASSERT_TRUE(HealthBarColors(r.agent, r.controlled, r.self, r.attitude, r.alive, r.lifeForce, &c)) << r.what;
        EXPECT_EQ(r.base, c.base) << r.what;
        EXPECT_EQ(r.fill, c.fill) << r.what;
    }
}

// The self flash at points of the pulse: toward the warning colour over the
// first tenth, back to the base fill over the other nine.
TEST(AgentColorsTest, TheSelfFillFlashesTowardTheWarningColourOfItsState) {
    // At 0.05 the fill is half way from 106, 201, 81 to 227, 160, 0, which gives 167, 181, 41 or
    // A7B529. On the way back 0.55 is again half, since (0.55 - 0.1) / 0.9 = 0.5, and 0.4 is a
    // third.
    const struct {
        bool alive;
        uint32_t state;
        float pulse;
        uint32_t argb;
    } rows[] = {
        {true, 0, 0.05f, 0xFFA7B529u},  // halfway from green to 227, 160, 0
        {true, 0, 0.55f, 0xFFA7B529u},  // halfway back
        {true, 0, 1.0f, 0xFF6AC951u},
        {true, 2, 0.1f, 0xFFE63C00u},
        {true, 2, 0.4f, 0xFFBD6B1Bu},   // a third of the way back
        {false, 0, 0.0f, 0xFF0F5A0Au},  // dead: from 15, 90, 10
        {false, 0, 0.1f, 0xFFE3A000u},
        {false, 1, 0.1f, 0xFF0F5A0Au},
    };
    for (const auto& r : rows) {
        uint32_t argb = 0;
        ASSERT_TRUE(SelfHealthFill(r.alive, r.state, r.pulse, &argb)) << r.state << " " << r.pulse;
        // Compares channel by channel with a tolerance of 1, because a blend can end between two
        // whole numbers and may be rounded either way.
        for (uint32_t shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(double((r.argb >> shift) & 0xFF), double((argb >> shift) & 0xFF), 1.0)
                << r.state << " " << r.pulse << " shift " << shift;
    }
}

}  // namespace

//============================================================================
// Name plates
//============================================================================

namespace {

// A controlled player of level 10 and a monster, agent 9, whose levels the tests change against
// it. The monster is a fully made character with core stats.
class NamePlateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(controlled.character->GetCoreStats()->SetLevel(10));
        controlled.Control();
        monster = controlled.context->CharacterCreate(&monsterAgent);
        ASSERT_NE(nullptr, monster);
        ASSERT_TRUE(monster->CreateCoreStats());
        ASSERT_TRUE(monster->Finalize());
    }
    // The plates stand under the root with the styles the test gives, since the styles decide
    // which of the child texts are used.
    FrameId Plate(uint32_t styles) { return FrameCreate(0, styles, 5, NameFrameProc, nullptr); }

    FrTest::CHarness ui{800, 600};
    McTest::CRecordingMaterialCache materials;
    HudWidgetTest::CControlled controlled;
    CharTest::CFakeAgent monsterAgent{9, CharTest::MonsterWord(4)};
    // Belongs to the context, which made it. A test that destroys it sets the pointer to null.
    CharClient::CCharacter* monster = nullptr;
};

TEST_F(NamePlateTest, TheLevelIsGradedByTheLevelDifference) {
    const FrameId plate = Plate(0x230);
    CNameFrame* object = CNameFrame::FromFrameId(plate);
    ASSERT_NE(nullptr, object);
    // The level's child exists from the start but is hidden as long as the plate has no agent.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(plate, NAME_CHILD_LEVEL)));
    // The player is level 10, so the rows are 10 above, 9 below, 1 above and 3 above. Each grade
    // has a colour of its own.
    const struct {
        uint32_t level;
        uint32_t confidence;
        uint32_t argb;
    } cases[] = {{20, 12, 0xFFD900D9u}, {1, 1, 0xFF909090u}, {11, 6, 0xFFF0F0F0u}, {13, 7, 0xFFECB8B8u}};
    for (const auto& c : cases) {
        ASSERT_TRUE(monster->GetCoreStats()->SetLevel(c.level));
        // Letting the agent go first makes every row start from an empty plate, so the grade comes
        // from the level just set.
        FrameSendMsg(plate, NAME_MSG_SET_AGENT, nullptr, nullptr);
        FrameSendMsg(plate, NAME_MSG_SET_AGENT, &monsterAgent, nullptr);
        EXPECT_EQ(c.confidence, object->GetConfidence()) << c.level;
        uint32_t argb = 0;
        ASSERT_TRUE(ConfidenceColor(object->GetConfidence(), &argb));
        EXPECT_EQ(c.argb, argb) << c.level;
        EXPECT_TRUE(FrameIsShown(FrameGetChild(plate, NAME_CHILD_LEVEL))) << c.level;
    }
    // A plate without the level style shows no level.
    const FrameId nameOnly = Plate(0x30);
    FrameSendMsg(nameOnly, NAME_MSG_SET_AGENT, &monsterAgent, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(nameOnly, NAME_CHILD_LEVEL)));
    FrameDestroy(nameOnly);
    FrameDestroy(plate);
}

TEST_F(NamePlateTest, APlateFollowsLevelChangesAndLetsGoOfADestroyedCharacter) {
    const FrameId plate = Plate(0x830);
    CNameFrame* object = CNameFrame::FromFrameId(plate);
    FrameSendMsg(plate, NAME_MSG_SET_AGENT, &monsterAgent, nullptr);
    // Level 0: no level, whatever the style.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(plate, NAME_CHILD_LEVEL)));
    // The agent is not set again: the plate has to learn of the new level by itself and shows it
    // with the next frame.
    ASSERT_TRUE(monster->GetCoreStats()->SetLevel(5));
    ui.Frame();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(plate, NAME_CHILD_LEVEL)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(plate, NAME_CHILD_TITLE)));

    // Destroying the character must reach the plate, or it would go on pointing to it. What
    // remains is attitude 8 and grade 6, the values of a plate without an agent.
    controlled.context->CharacterDestroy(monster);
    monster = nullptr;
    EXPECT_EQ(nullptr, object->GetAgent());
    EXPECT_EQ(8u, object->GetNameAttitude());
    EXPECT_EQ(6u, object->GetConfidence());
    FrameDestroy(plate);
}

// One species definition, found by its data id.
class CSpeciesById final : public Content::IContext {
public:
    // Makes itself the content context on construction and clears it on destruction, so one may
    // exist at a time; the test makes a new one for each row.
    CSpeciesById(uint32_t id, uint32_t flags) : m_id(id) {
        m_species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
        m_species.m_Flags = flags;
        ContentContextSet(this);
    }
    ~CSpeciesById() override { ContentContextSet(nullptr); }
    // Both the content type and the id must fit, so a look-up of another kind of content with the
    // same id finds nothing. The caller gets the header at the start of the definition.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CSpeciesDef::TYPE && dataId == m_id ? &m_species.m_header : nullptr;
    }

private:
    uint32_t m_id;
    Content::CSpeciesDef m_species = {};
};

TEST_F(NamePlateTest, AMonsterWhoseSpeciesHidesItsLevelShowsNone) {
    ASSERT_TRUE(monster->GetCoreStats()->SetLevel(5));
    // Bit 9 of the species flags hides the level, which then reads as 0. The last row sets all the
    // other bits, which must not hide it.
    const struct {
        uint32_t speciesFlags;
        uint32_t level;
    } cases[] = {{0, 5}, {1u << 9, 0}, {~(1u << 9), 5}};
    for (const auto& c : cases) {
        // Data id 4 is the one in the monster's word, so this definition is the monster's species.
        CSpeciesById species(4, c.speciesFlags);
        EXPECT_EQ(c.level, NameAgentLevel(&monsterAgent)) << c.speciesFlags;
        // Both styles that show a level are tried; level 0 keeps the child hidden in each.
        for (uint32_t styles : {0x830u, 0x230u}) {
            const FrameId plate = Plate(styles);
            FrameSendMsg(plate, NAME_MSG_SET_AGENT, &monsterAgent, nullptr);
            EXPECT_EQ(c.level > 0, FrameIsShown(FrameGetChild(plate, NAME_CHILD_LEVEL))) << c.speciesFlags;
            FrameDestroy(plate);
        }
    }
}

TEST_F(NamePlateTest, AnAttackTargetNamesItsGadgetUntilTheGadgetGoes) {
    CBossGadgets gadgets;
    CharTest::CFakeAgent gadgetAgent(20, 0, AGENT_CATEGORY_STATIC);
    gadgetAgent.agentType = AGENT_TYPE_GADGET;
    CharTest::CFakeAgent partAgent(21, 0, AGENT_CATEGORY_STATIC);
    partAgent.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    CTestGadget gadget(&gadgetAgent);
    gadgets.Set(20, &gadget);
    gadgets.part.owner = &gadget;
    // The part has no level of its own and answers with the 42 of its owner.
    EXPECT_EQ(42u, NameAgentLevel(&partAgent));

    const FrameId plate = Plate(0x230);
    CNameFrame* object = CNameFrame::FromFrameId(plate);
    FrameSendMsg(plate, NAME_MSG_SET_AGENT, &partAgent, nullptr);
    // The plate was given the part but keeps the gadget's agent, so all that follows is about the
    // gadget.
    EXPECT_EQ(&gadgetAgent, object->GetAgent());
    // The plate watches the gadget. The cast is needed because the observer is one base of the
    // frame class and its address may differ from the frame's.
    EXPECT_EQ(object, static_cast<CNameFrame*>(gadget.notify));
    EXPECT_EQ(8u, object->GetNameAttitude());

    // Sends the notice the gadget module would send at the gadget's end. The plate must both
    // forget the agent and take itself off the gadget.
    gadget.notify->OnGadgetDestroyed(&gadget);
    EXPECT_EQ(nullptr, object->GetAgent());
    EXPECT_EQ(nullptr, gadget.notify);

    // Without its gadget the attack target names nothing.
    gadgets.part.owner = nullptr;
    FrameSendMsg(plate, NAME_MSG_SET_AGENT, &partAgent, nullptr);
    EXPECT_EQ(nullptr, object->GetAgent());
    EXPECT_EQ(0u, NameAgentLevel(&partAgent));
    FrameDestroy(plate);
}

TEST_F(NamePlateTest, TheSidekickIconFollowsThePlayersLevelScaling) {
    const FrameId plate = Plate(0x230);
    CNameFrame* object = CNameFrame::FromFrameId(plate);
    FrameSendMsg(plate, NAME_MSG_SET_AGENT, &controlled.agent, nullptr);
    const FrameId icon = FrameGetChild(plate, NAME_CHILD_SIDEKICK);
    // Mode 3 stands for no level scaling, and the icon is hidden in it.
    EXPECT_EQ(3u, object->GetSidekickMode());
    EXPECT_FALSE(FrameIsShown(icon));
    // An inactive state counts as mode 3 whatever its number is. Of the active ones 0 and 2 show
    // the icon, and 1 does not.
    const struct {
        uint32_t state;
        bool active;
        uint32_t mode;
        bool shown;
    } rows[] = {{2, true, 2, true}, {1, true, 1, false}, {0, true, 0, true}, {2, false, 3, false}};
    for (const auto& r : rows) {
        controlled.player->GetSidekickMgr()->SetSidekick(r.state, r.active);
        // The plate takes the change up in its next frame, without being given the agent again.
        ui.Frame();
        EXPECT_EQ(r.mode, object->GetSidekickMode()) << r.state << r.active;
        EXPECT_EQ(r.shown, FrameIsShown(icon)) << r.state << r.active;
    }
    FrameDestroy(plate);
}

// Returns the text's coded form, or an empty string when the frame has no such control. Callers
// that compare with a plain coded string go through c_str(), which ends at the first zero.
std::u16string Coded(FrameId text) {
    TFArray<wchar> out;
    if (CtlText::CCtlText* control = CtlText::CCtlText::FromFrameId(text))
        control->GetCodedText(&out);
    return out.Count() ? std::u16string(out.Ptr(), out.Count()) : std::u16string();
}

TEST_F(NamePlateTest, TheSecondLineShowsTheMarkerTagOfTheAgent) {
    CBangMarkers markers;
    Content::CMarkerDef tagged = BangDef(u"", 0.0f);
    tagged.m_TextTag = 7;
    CBangMarker marker(9, &tagged);
    const FrameId plate = Plate(0x30);
    FrameSendMsg(plate, NAME_MSG_SET_AGENT, &monsterAgent, nullptr);
    const FrameId second = FrameGetChild(plate, NAME_CHILD_SECOND_LINE);
    // What a plate without a second line holds, checked once against its text id and then used as
    // the reference for empty.
    const std::u16string empty = Coded(second);
    EXPECT_EQ(std::u16string(TextEncodeId(49789)), empty.c_str());

    // Entered directly and announced as a tag, since SetBang would send the notices for bangs.
    markers.bangs[9] = &marker;
    for (MarkerClient::IMarkerNotify* n : markers.notifies)
        n->OnMarkerTagAdded(&marker);
    EXPECT_EQ(std::u16string(TextEncodeId(7)), Coded(second).c_str());

    // A level-only plate shows no second line.
    const FrameId levelOnly = Plate(0x830);
    FrameSendMsg(levelOnly, NAME_MSG_SET_AGENT, &monsterAgent, nullptr);
    EXPECT_EQ(empty, Coded(FrameGetChild(levelOnly, NAME_CHILD_SECOND_LINE)));

    // The context is emptied before the notice, so that a plate looking again for a tag finds
    // none.
    markers.bangs.clear();
    for (MarkerClient::IMarkerNotify* n : markers.notifies)
        n->OnMarkerTagRemoved(&marker);
    EXPECT_EQ(empty, Coded(second));
    FrameDestroy(levelOnly);
    FrameDestroy(plate);
}

// Holds the coded name and tag as strings of its own, because the getters return pointers that
// must stay valid.
class CNamedGuild final : public GuildClient::IGuild {
public:
    const wchar* GetName() const override { return name.c_str(); }
    const wchar* GetTag() const override { return tag.c_str(); }
    std::u16string name = TextEncodeId(1234);
    std::u16string tag = TextEncodeId(1235);
};

// A guild context with a single guild, found by the id that starts with 5. Any other id gets null,
// as for a guild the client does not know.
class CNameGuilds final : public GuildClient::IContext {
public:
    CNameGuilds() { GuildClientContextSet(this); }
    ~CNameGuilds() override { GuildClientContextSet(nullptr); }
    const GuildClient::IGuild* FindGuild(const Guid& id) const override {
        return GuidNotEqual(id, Guid{5, 0, 0, {}}) ? nullptr : &guild;
    }
    CNamedGuild guild;
};

TEST_F(NamePlateTest, APlayersSecondLineIsItsGuildAndFollowsItsChanges) {
    CNameGuilds guilds;
    CBangMarkers markers;
    Content::CMarkerDef tagged = BangDef(u"", 0.0f);
    tagged.m_TextTag = 7;
    // The marker is on agent 3, the controlled player, and stands ready as the text for a player
    // without a guild.
    CBangMarker marker(3, &tagged);
    markers.bangs[3] = &marker;
    const FrameId plate = Plate(0x30);
    FrameSendMsg(plate, NAME_MSG_SET_AGENT, &controlled.agent, nullptr);
    const FrameId second = FrameGetChild(plate, NAME_CHILD_SECOND_LINE);
    // Without a guild the marker's tag stands in.
    EXPECT_EQ(std::u16string(TextEncodeId(7)), Coded(second).c_str());
    // The guild takes the line over from the marker's tag although the marker is still there, and
    // it does so without a new agent message.
    controlled.player->SetGuildGuid(Guid{5, 0, 0, {}});
    // The expected line is text 49234 with the guild's tag as its argument, put together the same
    // way as the plate would.
    const std::u16string line =
        TextEncodeIdArgs(49234, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, guilds.guild.tag.c_str())});
    EXPECT_EQ(line, Coded(second).c_str());
    FrameDestroy(plate);
}

// Characters made after the agent view context connects get views, whose
// names the plate shows.
class NamePlateViewTest : public NamePlateTest {
protected:
    // The constructor runs before SetUp, so the monster made there already gets a view. The
    // context pointer below is a member initialiser and therefore set before this body.
    NamePlateViewTest() { av->Connect(); }
    // Undone after TearDown: disconnecting and starting a load phase keeps the views of this test
    // out of the next one.
    ~NamePlateViewTest() override {
        av->Disconnect();
        av->BeginLoadPhase();
    }
    // Takes the agent away and sets it again, so that the name is built anew after a change that
    // the plate is not told about.
    std::u16string Shown(FrameId plate, Agent::IAgent* agent) {
        FrameSendMsg(plate, NAME_MSG_SET_AGENT, nullptr, nullptr);
        FrameSendMsg(plate, NAME_MSG_SET_AGENT, agent, nullptr);
        return Coded(FrameGetChild(plate, NAME_CHILD_NAME)).c_str();
    }
    AgentView::CContext* av = AgentView::AvContextGet();
};

TEST_F(NamePlateViewTest, APlayersNameIsShownAsTextWithTheSexOfItsCoreStats) {
    // A player's name is its own words: never coded text, its tags no markup.
    CharClient::CPlayer* cato = controlled.context->PlayerCreate(2, u"Cato <c=#FF0000>Reed</c>", Guid{2, 0, 0, {}});
    CharTest::CFakeAgent catoAgent(11, CharTest::PlayerWord(2));
    CharClient::CCharacter* catoChar = controlled.context->CharacterCreate(&catoAgent);
    ASSERT_TRUE(cato && catoChar && catoChar->Finalize());
    ASSERT_NE(nullptr, AvGetFromAgent(&catoAgent));
    const FrameId plate = Plate(0x30);
    // The quoted form wraps the plain name so that it is valid coded text and its tags are shown
    // as typed.
    const std::u16string quoted = MarkupQuoteCoded(49787, cato->GetName(), MARKUP_QUOTE_ONE_LINE);
    ASSERT_TRUE(TextValidateCoded(quoted.c_str()));
    EXPECT_EQ(quoted, Shown(plate, &catoAgent)) << "no core stats, no sex";

    ASSERT_TRUE(catoChar->CreateCoreStats());
    // The sex adds a text id behind the name: 49798 for 0 and 49790 for 1. For 2 nothing is added
    // and the name is the same as without core stats.
    const struct {
        uint8_t sex;
        std::u16string shown;
    } rows[] = {{0, TextAppendId(quoted.c_str(), 49798)}, {1, TextAppendId(quoted.c_str(), 49790)}, {2, quoted}};
    for (const auto& r : rows) {
        uint8_t appearance[CharClient::CHAR_APPEARANCES] = {};
        appearance[CharClient::CHAR_APPEARANCE_SEX] = r.sex;
        ASSERT_TRUE(catoChar->GetCoreStats()->SetAppearance(appearance));
        EXPECT_EQ(r.shown, Shown(plate, &catoAgent)) << int(r.sex);
    }
    FrameDestroy(plate);
}

TEST_F(NamePlateViewTest, AServerNameThatIsNoCodedTextShowsNoNameAndAnErrorLine) {
    CharTest::CFakeAgent wolfAgent(12, CharTest::MonsterWord(4));
    CharClient::CCharacter* wolf = controlled.context->CharacterCreate(&wolfAgent);
    ASSERT_TRUE(wolf && wolf->CreateCoreStats() && wolf->Finalize());
    const FrameId plate = Plate(0x30);
    ASSERT_TRUE(wolf->SetNameText(TextEncodeId(7)));
    // A server name is coded text already and is not quoted. Fresh core stats add the same ending
    // as sex 0 in the test above.
    EXPECT_EQ(std::u16string(TextAppendId(TextEncodeId(7), 49798)), Shown(plate, &wolfAgent));

    // First makes sure that the plain word is not coded text by accident, as the rest of the test
    // depends on it.
    ASSERT_FALSE(TextValidateCoded(u"Wolf"));
    ASSERT_TRUE(wolf->SetNameText(u"Wolf"));
    // Starts collecting just before the name is shown, so the one error line counted comes from
    // that. The plate falls back to the empty text 49789.
    TestSupport::CLogLines log;
    EXPECT_EQ(std::u16string(TextEncodeId(49789)), Shown(plate, &wolfAgent));
    EXPECT_EQ(1u, log.Count(u"no coded text", LOG_ERROR));
    FrameDestroy(plate);
}

// The depth of each text of a world plate and the first of its material's
// parameters (the depth again); -1 for a text that is not there.
std::vector<float> PlateTextDepths(FrameId plate) {
    std::vector<float> out;
    // The two numbers of each text lie side by side in this order, so the first value of the
    // result is the name's depth, which the info bar tests use on its own.
    for (int32_t code : {NAME_CHILD_NAME, NAME_CHILD_SECOND_LINE, NAME_CHILD_LEVEL, NAME_CHILD_TITLE}) {
        const CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(FrameGetChild(plate, code));
        out.push_back(text ? text->StereoDepth() : -1.0f);
        out.push_back(text ? text->MaterialParams()[0] : -1.0f);
    }
    return out;
}

TEST_F(NamePlateTest, AWorldPlatesTextsFollowTheAgentsDepthThroughMovesAndRenames) {
    CProjector projector;
    monsterAgent.position.x = 500.0f;
    // The styles ask for a world plate with a title as well as its name and second line, so that
    // all four texts have to follow the depth.
    const FrameId plate = Plate(NAME_STYLE_WORLD | NAME_STYLE_SHOW_TITLE | 0x30);
    FrameSendMsg(plate, NAME_MSG_SET_AGENT, &monsterAgent, nullptr);
    ui.Frame();
    // Eight equal values: the depth and the material parameter of each of the four texts.
    EXPECT_EQ(std::vector<float>(8, 500.0f), PlateTextDepths(plate));
    // A frame without a move leaves them; each move reaches every text, back
    // to an earlier depth as well.
    ui.Frame();
    EXPECT_EQ(std::vector<float>(8, 500.0f), PlateTextDepths(plate));
    // Going back to 500 would reveal a plate that remembers an earlier depth and takes it for
    // unchanged.
    for (const float depth : {900.0f, 500.0f}) {
        monsterAgent.position.x = depth;
        ui.Frame();
        EXPECT_EQ(std::vector<float>(8, depth), PlateTextDepths(plate)) << depth;
    }
    // New texts keep the depth, and the next move still reaches them.
    ASSERT_TRUE(monster->SetNameText(TextEncodeId(7)));
    ui.Frame();
    EXPECT_EQ(std::vector<float>(8, 500.0f), PlateTextDepths(plate));
    monsterAgent.position.x = 1200.0f;
    ui.Frame();
    EXPECT_EQ(std::vector<float>(8, 1200.0f), PlateTextDepths(plate));
    // Another agent at the same depth as the last: the plate follows it.
    CharTest::CFakeAgent otherAgent{10, CharTest::MonsterWord(4)};
    // The depth is the same as before, so a plate that watches the depth alone would see nothing
    // new. The move to 300 then tells whether it follows the new agent.
    otherAgent.position.x = 1200.0f;
    ASSERT_NE(nullptr, controlled.context->CharacterCreate(&otherAgent));
    FrameSendMsg(plate, NAME_MSG_SET_AGENT, &otherAgent, nullptr);
    otherAgent.position.x = 300.0f;
    ui.Frame();
    EXPECT_EQ(std::vector<float>(8, 300.0f), PlateTextDepths(plate));
    FrameDestroy(plate);
}

TEST(NameDepthFadeTest, OnlyTheGroupClassFadesWithDepth) {
    // For class 3 the fade runs straight from 0.6 at 500 to 0 at 7000, so the middle, 3750, gives
    // 0.3. Another class gives 0 even when near.
    EXPECT_NEAR(0.6f, NameDepthFade(3, 500.0f), 1e-6f);
    EXPECT_NEAR(0.3f, NameDepthFade(3, 3750.0f), 1e-5f);
    EXPECT_NEAR(0.0f, NameDepthFade(3, 7000.0f), 1e-6f);
    EXPECT_NEAR(0.0f, NameDepthFade(7, 500.0f), 1e-6f);
}

}  // namespace

//============================================================================
// Health bars and info bars
//============================================================================

namespace {

// Adds clean parameters and preferences and a combat tracker to the name plate fixture, as the
// bars ask all of these.
class AgentBarsTest : public NamePlateTest {
protected:
    AgentBarsTest() {
        // The stores are global, so they are reset before they are set up; otherwise the values of
        // an earlier test would still hold. The line is a member and already built when this body
        // runs.
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        PrefResetForTest();
        PrefInit();
    }
    ~AgentBarsTest() override {
        PrefResetForTest();
        // Takes the pointer to the line out of the parameter store before the string itself is
        // gone.
        ParamResetForTest(nullptr, 0, nullptr);
    }

    // The monster's info bar under a floater manager frame.
    FrameId MonsterBar(FrameId manager) {
        // The monster is agent 9, so its bar has the code 40002 + 9 = 40011.
        CFloaterManager::FromFrameId(manager)->GetInfoBarManager().Create(&monsterAgent);
        return FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 9));
    }

    std::u16string m_line = u"vl";
    HudWidgetTest::CFakeTracker tracker;
};

TEST_F(AgentBarsTest, HealthColoursFollowAttitudeAndLife) {
    const FrameId bar = FrameCreate(0, 0x30, 6, HealthFrameProc, nullptr);
    CHealthFrame* health = CHealthFrame::FromFrameId(bar);
    ASSERT_NE(nullptr, health);
    FrameSendMsg(bar, HEALTH_MSG_SET_AGENT, &monsterAgent, nullptr);
    ui.Frame();
    EXPECT_EQ(0xFF0D2501u, health->GetDrawnBase());
    // A new monster has a friendly attitude and is alive, hence the bright green on the dark green
    // base.
    EXPECT_EQ(0xFF6AC951u, health->GetDrawnFill());

    // Neither death nor the new attitude below is followed by an agent message; the bar reads both
    // again when it draws its next frame.
    monster->SetInitialLifeState(1);
    ui.Frame();
    EXPECT_EQ(0xFF0D2501u, health->GetDrawnBase());
    EXPECT_EQ(0xFF0F5A0Au, health->GetDrawnFill());

    ASSERT_TRUE(monster->NotifyAttitude(1));
    ui.Frame();
    EXPECT_EQ(0xFF401508u, health->GetDrawnBase());
    EXPECT_EQ(0xFF64140Au, health->GetDrawnFill());
    FrameDestroy(bar);
}

// Requests of a two-texture fill of the two art files with the shader.
size_t FillRequests(const McTest::CRecordingMaterialCache& materials, uint32_t first, uint32_t second,
                    uint32_t shader) {
    // A fill is one request with both files in this order, so a swapped pair does not count.
    size_t n = 0;
    for (const auto& r : materials.requests)
        n += r.files.size() == 2 && r.files[0] == materials.IdPath(first) && r.files[1] == materials.IdPath(second) &&
             r.shader == shader;
    return n;
}

TEST_F(AgentBarsTest, TheOwnBarIsGreenAndItsArtsInnerRectCoversTheBar) {
    const FrameId bar = FrameCreate(0, 0x30, 6, HealthFrameProc, nullptr);
    CHealthFrame* health = CHealthFrame::FromFrameId(bar);
    ASSERT_NE(nullptr, health);
    // The bar is given the player's own agent, which lets the self flash come in at the end of the
    // test.
    FrameSendMsg(bar, HEALTH_MSG_SET_AGENT, &controlled.agent, nullptr);
    materials.requests.clear();
    ui.Frame();
    EXPECT_EQ(0xFF0D2501u, health->GetDrawnBase());
    EXPECT_EQ(0xFF6AC951u, health->GetDrawnFill());
    // The bar is 216 x 14 natively, the inner rect (15, 7)-(231, 21) of the
    // 256 x 32 art, which is drawn whole around the content rect (0, 0) to
    // (1024, 1024 x 14 / 216).
    const Vec2 native = FrameMeasureNativeSize(bar, {0.0f, 0.0f});
    // The frame is 1024 wide and the bar 216 natively, so one native unit is 1024 / 216, about
    // 4.74 units here.
    EXPECT_NEAR(216.0f, native.x, 1e-3f);
    EXPECT_NEAR(14.0f, native.y, 1e-3f);
    const float scale = 1024.0f / 216.0f;
    const RectF art = health->GetDrawnArt();
    // The art reaches beyond the bar on all sides: 15 to the left and 7 below zero, and 256 - 15 =
    // 241 and 32 - 7 = 25 at the far edges, all times the scale.
    EXPECT_NEAR(-15.0f * scale, art.x0, 1e-2f);
    EXPECT_NEAR(-7.0f * scale, art.y0, 1e-2f);
    EXPECT_NEAR(241.0f * scale, art.x1, 1e-2f);
    EXPECT_NEAR(25.0f * scale, art.y1, 1e-2f);
    EXPECT_EQ(1u, materials.Count(111163, 1));
    EXPECT_EQ(1u, FillRequests(materials, 111164, 111165, 20));
    // In world mode the fill takes the world bar shader.
    FrameSendMsg(bar, HEALTH_MSG_SET_WORLD_MODE, 1u, nullptr);
    materials.requests.clear();
    ui.Frame();
    EXPECT_EQ(1u, FillRequests(materials, 111164, 111165, 21));
    EXPECT_EQ(1u, materials.Count(111163, 4));
    // Low health halfway into the first tenth of the pulse: halfway from the
    // green toward 227, 160, 0.
    tracker.healthState = 0;
    tracker.healthPulse = 0.05f;
    ui.Frame();
    EXPECT_EQ(0xFF0D2501u, health->GetDrawnBase());
    EXPECT_NEAR(166.5, double((health->GetDrawnFill() >> 16) & 0xFF), 0.6);
    EXPECT_NEAR(180.5, double((health->GetDrawnFill() >> 8) & 0xFF), 0.6);
    FrameDestroy(bar);
}

// Only characters and gadgets that show health get a bar; a character's
// colours come from its client, a hostile one with its profession in the
// life-force state takes the friendly base and the grey-green fill.
TEST_F(AgentBarsTest, ABarNeedsAKnownCharacterAndFollowsItsLifeForceState) {
    const FrameId bar = FrameCreate(0, 0x30, 6, HealthFrameProc, nullptr);
    CHealthFrame* health = CHealthFrame::FromFrameId(bar);
    ASSERT_NE(nullptr, health);
    // An item with the monster's id, and a character the client does not
    // know, draw nothing.
    CharTest::CFakeAgent item(monsterAgent.GetAgentId(), 0, AGENT_CATEGORY_DYNAMIC);
    item.agentType = AGENT_TYPE_ITEM;
    CharTest::CFakeAgent stranger(44, CharTest::MonsterWord(4));
    // The casts give both pointers one type, which the braced list needs.
    for (Agent::IAgent* agent : {static_cast<Agent::IAgent*>(&item), static_cast<Agent::IAgent*>(&stranger)}) {
        FrameSendMsg(bar, HEALTH_MSG_SET_AGENT, agent, nullptr);
        materials.requests.clear();
        ui.Frame();
        EXPECT_EQ(0u, materials.Count(111163, 1));
    }
    FrameSendMsg(bar, HEALTH_MSG_SET_AGENT, &monsterAgent, nullptr);
    // From here on the monster is hostile, so without the life-force state it would be red.
    ASSERT_TRUE(monster->NotifyAttitude(1));
    auto* profession = new CharClient::CProfessionNecro(monster);
    ASSERT_TRUE(monster->CreateProfession(profession));
    // State 5 is the life-force state and 4 is not, so the second half goes back to the red of a
    // living hostile.
    profession->SetState(5);
    ui.Frame();
    EXPECT_EQ(0xFF0D2501u, health->GetDrawnBase());
    EXPECT_EQ(0xFF8B9A77u, health->GetDrawnFill());
    profession->SetState(4);
    ui.Frame();
    EXPECT_EQ(0xFF401508u, health->GetDrawnBase());
    EXPECT_EQ(0xFFBB2A17u, health->GetDrawnFill());
    // Without a controlled character every character's bar is red.
    ASSERT_TRUE(monster->NotifyAttitude(0));
    controlled.context->SetControlledCharacter(nullptr);
    ui.Frame();
    EXPECT_EQ(0xFF401508u, health->GetDrawnBase());
    EXPECT_EQ(0xFFBB2A17u, health->GetDrawnFill());
    // Put back before the fixture is taken down, and the profession the test gave the monster is
    // removed as well.
    controlled.context->SetControlledCharacter(controlled.character);
    FrameDestroy(bar);
    ASSERT_TRUE(monster->DestroyProfession());
}

TEST_F(AgentBarsTest, GadgetsShowABarOnlyWhenTheyShowHealthAndPropBossesTheLargeOne) {
    CBossGadgets gadgets;
    CTestGadget gadget;
    gadgets.Set(20, &gadget);
    gadgets.part.owner = &gadget;
    CharTest::CFakeAgent gadgetAgent(20, 0, AGENT_CATEGORY_STATIC);
    gadgetAgent.agentType = AGENT_TYPE_GADGET;
    CharTest::CFakeAgent partAgent(21, 0, AGENT_CATEGORY_STATIC);
    partAgent.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;

    const FrameId bar = FrameCreate(0, 0x30, 6, HealthFrameProc, nullptr);
    CHealthFrame* health = CHealthFrame::FromFrameId(bar);
    // The columns background and bossBackground count the requests for the two background arts, so
    // a row also shows that the other one was not drawn. Colours of 0 are not checked, as nothing
    // is drawn there.
    const struct {
        const char* what;
        Agent::IAgent* agent;
        uint32_t type;
        bool shown;
        size_t background;
        size_t bossBackground;
        uint32_t base;
        uint32_t fill;
    } rows[] = {
        {"a gadget that shows no health", &gadgetAgent, 3, false, 0, 0, 0, 0},
        {"a gadget that shows health", &gadgetAgent, 3, true, 1, 0, 0xFF321F00u, 0xFFF8B854u},
        {"a prop boss's part without health shown", &partAgent, 9, false, 0, 0, 0, 0},
        {"a prop boss's part", &partAgent, 9, true, 0, 1, 0xFF401508u, 0xFFBB2A17u},
    };
    for (const auto& r : rows) {
        gadget.type = r.type;
        gadget.health = r.shown;
        // The gadget's type and health flag change without a notice, so the agent is taken away
        // and set again to have them read afresh.
        FrameSendMsg(bar, HEALTH_MSG_SET_AGENT, nullptr, nullptr);
        FrameSendMsg(bar, HEALTH_MSG_SET_AGENT, r.agent, nullptr);
        materials.requests.clear();
        ui.Frame();
        EXPECT_EQ(r.background, materials.Count(111163, 1)) << r.what;
        EXPECT_EQ(r.bossBackground, materials.Count(111205, 1)) << r.what;
        if (r.base) {
            EXPECT_EQ(r.base, health->GetDrawnBase()) << r.what;
        }
        if (r.fill) {
            EXPECT_EQ(r.fill, health->GetDrawnFill()) << r.what;
        }
    }
    // The large bar is 1024 wide natively, its 512-wide art stretched over
    // it and shifted by (22, -14) at that scale.
    EXPECT_TRUE(CHealthFrame::IsPropBossBar(&partAgent));
    // The last row leaves the prop boss bar in the frame. At 1024 wide its scale is 1, so the
    // shift of (22, -14) appears as it is: the far edges are 1024 + 22 and 128 - 14.
    const RectF art = health->GetDrawnArt();
    EXPECT_NEAR(22.0f, art.x0, 1e-3f);
    EXPECT_NEAR(-14.0f, art.y0, 1e-3f);
    EXPECT_NEAR(1024.0f, art.x1 - art.x0, 1e-3f);
    EXPECT_NEAR(1024.0f, FrameMeasureNativeSize(bar, {0.0f, 0.0f}).x, 1e-3f);
    EXPECT_NEAR(128.0f, FrameMeasureNativeSize(bar, {0.0f, 0.0f}).y, 1e-3f);
    EXPECT_NEAR(1024.0f + 22.0f, art.x1, 1e-3f);
    EXPECT_NEAR(128.0f - 14.0f, art.y1, 1e-3f);
    EXPECT_EQ(1u, FillRequests(materials, 111204, 111206, 20));
    FrameDestroy(bar);
}

TEST_F(AgentBarsTest, ADamagedHostileNearbyShowsItsBarAtSevenTenthsOfNineTenths) {
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CProjector projector;
    ASSERT_TRUE(monster->NotifyAttitude(1));
    // Half health makes the monster a damaged one, and attitude 1 a hostile one. The two together
    // bring up its bar without a selection.
    ASSERT_TRUE(monster->CreateHealth(50.0f, 100.0f, 0.0f));
    monsterAgent.position.x = 1500.0f;
    CFloaterManager* object = CFloaterManager::FromFrameId(manager);
    object->GetInfoBarManager().Create(&monsterAgent);
    object->GetInfoBarManager().Create(&controlled.agent);
    const FrameId bar = FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 9));
    // The controlled player is agent 3.
    const FrameId own = FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 3));
    CInfoBarFloatingFrame* info = CInfoBarFloatingFrame::FromFrameId(bar);
    ASSERT_NE(nullptr, info);
    // Sixty frames of 0.05 s are three seconds, time enough for the spring to come to rest at its
    // target of 0.7 * 0.9 = 0.63.
    for (int i = 0; i < 60; ++i)
        ui.Frame(0.05f);
    EXPECT_NEAR(0.63f, info->GetBarFade().m_value, 1e-3f);
    EXPECT_NEAR(0.0f, info->GetNameFade().m_value, 1e-3f);
    // Child 2 is the health bar and child 4 the name plate; both exist although the name is faded
    // out.
    EXPECT_NE(0u, FrameGetChild(bar, 2));
    EXPECT_NE(0u, FrameGetChild(bar, 4));
    // The player's own character never shows a bar.
    CInfoBarFloatingFrame* mine = CInfoBarFloatingFrame::FromFrameId(own);
    // Checked more tightly than the other bar, as the player's own value is reset and not faded.
    EXPECT_NEAR(0.0f, mine->GetBarFade().m_value, 1e-6f);
    EXPECT_FALSE(FrameIsShown(own));
    EXPECT_TRUE(FrameIsShown(bar));

    // Farther than 1800 the damaged hostile is no longer shown.
    monsterAgent.position.x = 2500.0f;
    for (int i = 0; i < 60; ++i)
        ui.Frame(0.05f);
    EXPECT_NEAR(0.0f, info->GetBarFade().m_value, 1e-3f);
    FrameDestroy(manager);
}

TEST_F(AgentBarsTest, AGadgetThatIsNoCombatantIsNeverAskedForItsHealth) {
    CBossGadgets gadgets;
    CTestGadget gadget;
    gadgets.Set(20, &gadget);
    CharTest::CFakeAgent gadgetAgent(20, 0, AGENT_CATEGORY_STATIC);
    gadgetAgent.agentType = AGENT_TYPE_GADGET;
    // Made without a manager, so this bar takes its steps from its own registration. The gadget
    // keeps its default type and shows no health.
    const FrameId bar = FrameCreate(0, 0, 77, InfoBarFloatingFrameProc, nullptr);
    FrameSendMsg(bar, INFO_BAR_MSG_SET_AGENT, &gadgetAgent, nullptr);
    // Two frames, so that a bar that has already stepped once is covered too.
    ui.Frame(0.01f);
    ui.Frame(0.01f);
    EXPECT_EQ(0, gadget.healthAskedOfNonCombatant);
    FrameDestroy(bar);
}

// The manager steps its bars itself, once a frame each: a bar under it
// fades in step with a bar of the same agent that steps by its own
// registration.
TEST_F(AgentBarsTest, ABarUnderTheManagerStepsOnceAFrameAsALoneBarDoes) {
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CProjector projector;
    ASSERT_TRUE(monster->NotifyAttitude(1));
    ASSERT_TRUE(monster->CreateHealth(50.0f, 100.0f, 0.0f));
    // A near, damaged hostile: the bar has a target above zero, so there is a fade to compare.
    monsterAgent.position.x = 1500.0f;
    CFloaterManager::FromFrameId(manager)->GetInfoBarManager().Create(&monsterAgent);
    const FrameId underManager = FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 9));
    // The lone bar has the same agent but no manager over it. Both start at the same time and get
    // the same frame times.
    const FrameId lone = FrameCreate(0, 0, 77, InfoBarFloatingFrameProc, nullptr);
    FrameSendMsg(lone, INFO_BAR_MSG_SET_AGENT, &monsterAgent, nullptr);
    const CInfoBarFloatingFrame* a = CInfoBarFloatingFrame::FromFrameId(underManager);
    const CInfoBarFloatingFrame* b = CInfoBarFloatingFrame::FromFrameId(lone);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // Short frames keep the bars in the middle of the fade, where a second step in one frame, or a
    // missing one, would show in the value and still more in the velocity.
    for (int i = 0; i < 8; ++i) {
        ui.Frame(0.01f);
        EXPECT_NEAR(b->GetBarFade().m_value, a->GetBarFade().m_value, 1e-5f) << "frame " << i;
        EXPECT_NEAR(b->GetBarFade().m_velocity, a->GetBarFade().m_velocity, 1e-3f) << "frame " << i;
    }
    // Two bars that both stood still would also agree, so the fade must have moved.
    EXPECT_GT(a->GetBarFade().m_value, 0.1f);
    FrameDestroy(lone);
    FrameDestroy(manager);
}

// A shown bar that another part hides is shown again by the next layout,
// its plate up to date.
TEST_F(AgentBarsTest, ABarHiddenByAnotherPartIsShownAgainByTheManager) {
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CProjector projector;
    ASSERT_TRUE(monster->NotifyAttitude(1));
    ASSERT_TRUE(monster->CreateHealth(50.0f, 100.0f, 0.0f));
    monsterAgent.position.x = 1500.0f;
    CFloaterManager::FromFrameId(manager)->GetInfoBarManager().Create(&monsterAgent);
    const FrameId bar = FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 9));
    const FrameId name = FrameGetChild(bar, 4);
    // One second brings the bar up, and the two assertions below make sure that it is shown and
    // its plate current before it is hidden.
    for (int i = 0; i < 20; ++i)
        ui.Frame(0.05f);
    ASSERT_TRUE(FrameIsShown(bar));
    ASSERT_NEAR(1500.0f, PlateTextDepths(name)[0], 1e-3f);

    // Hidden from outside the manager, so the child serial moves on and the kept list no longer
    // holds. The layout then has to show the bar whatever it noted before.
    FrameShow(bar, false);
    monsterAgent.position.x = 1600.0f;
    ui.Frame(0.05f);
    EXPECT_TRUE(FrameIsShown(bar));
    // The agent moved in the same frame in which the bar was hidden, so the plate must also have
    // caught up with the new depth, 1600.
    EXPECT_NEAR(1600.0f, PlateTextDepths(name)[0], 1e-3f);
    FrameDestroy(manager);
}

// Another player shows its name and bar as an ally only while the portal
// puts it in the client's party.
TEST_F(AgentBarsTest, APlayerInTheClientsPartyShowsItsNameAndBarFromAfar) {
    CharClient::CPlayer* bob = controlled.context->PlayerCreate(2, u"Bob", Guid{2, 0, 0, {}});
    CharTest::CFakeAgent bobAgent(11, CharTest::PlayerWord(2));
    CharClient::CCharacter* bobChar = controlled.context->CharacterCreate(&bobAgent);
    ASSERT_TRUE(bob && bobChar && bobChar->Finalize());
    ASSERT_TRUE(bobChar->NotifyAttitude(0));
    // Far enough that the bar does not come up for closeness alone.
    bobAgent.position.x = 3000.0f;
    GuildWidgetTest::CUser user;
    // Ties the portal's user to this player. The party flag is the one thing changed between the
    // two halves of the test.
    user.player = bob;
    GuildWidgetTest::CPortal portal;
    portal.client = &user;
    PrefSetFlag(37, 0);  // players' names are not shown by preference

    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CProjector projector;
    CFloaterManager::FromFrameId(manager)->GetInfoBarManager().Create(&bobAgent);
    CInfoBarFloatingFrame* info = CInfoBarFloatingFrame::FromFrameId(
        FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 11)));
    ASSERT_NE(nullptr, info);
    for (int i = 0; i < 60; ++i)
        ui.Frame(0.05f);
    // The targets are compared, not the faded values, so the result does not depend on how far a
    // fade has come.
    EXPECT_NEAR(0.0f, info->GetNameFade().m_target, 1e-6f) << "no party, no preference";
    EXPECT_NEAR(0.0f, info->GetBarFade().m_target, 1e-6f);

    user.inClientParty = true;
    for (int i = 0; i < 60; ++i)
        ui.Frame(0.05f);
    // An ally in the party gets 0.7 for both, even at 3000 and with the preference off.
    EXPECT_NEAR(0.7f, info->GetNameFade().m_target, 1e-4f);
    EXPECT_NEAR(0.7f, info->GetBarFade().m_target, 1e-4f);
    FrameDestroy(manager);
}

}  // namespace

//============================================================================
// Downed state
//============================================================================

namespace {

// Writes a small content file in memory with the two skills the character constants look for,
// revive (6) and finisher (7), and loads it as the common pool.
Content::CPool* LoadRevive() {
    ContentTest::CFileWriter common(u"Vlm.Common.Skill.Common");
    common.Def(u"SkillDef", {{u"Type", u"Ability"}, {u"Name", u"Common Revive"}, {u"DataId", u"6"}});
    common.Def(u"SkillDef", {{u"Type", u"Ability"}, {u"Name", u"Common Finisher"}, {u"DataId", u"7"}});
    const std::vector<uint8_t> bytes = common.Bytes();
    const Content::ContentFile files[] = {
        {u"Vlm.Common.Skill.Common", static_cast<uint32_t>(bytes.size()), bytes.data()}};
    return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, files, {0, nullptr});
}

TEST(DownedSkillbarLayoutTest, FourSquareSlotsSpreadAlongTheTopEdge) {
    // Four slots of 75 share a width of 400, so each starts (400 - 75) / 3 = 108.333 after the one
    // before it and the last ends at 400.
    const float xs[4] = {0.0f, 108.333f, 216.667f, 325.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        const RectF r = Ui::Downed::DownedSkillbarSlotRect(i, 400.0f, 75.0f);
        EXPECT_NEAR(xs[i], r.x0, 1e-3f) << i;
        EXPECT_NEAR(75.0f, r.x1 - r.x0, 1e-4f) << i;
        EXPECT_NEAR(0.0f, r.y0, 1e-5f) << i;
    }
    // A high bar keeps its slots at the top.
    const RectF tall = Ui::Downed::DownedSkillbarSlotRect(1, 300.0f, 200.0f);
    EXPECT_NEAR(125.0f, tall.y0, 1e-4f);
    EXPECT_NEAR(75.0f, tall.x0, 1e-4f);
}

TEST_F(AgentBarsTest, TheDownedSkillBarPublishesItsAnchorOnlyWhileItStands) {
    const FrameId bar = FrameCreate(0, 0x10, 7, DownedSkillbarProc, nullptr);
    // The anchor is tied to the frame being enabled, not just to its existence: disabling clears
    // it, enabling publishes it again, and destroying the frame clears it for good.
    EXPECT_EQ(1u, AnchorPointGetFlags(Ui::Downed::DOWNED_SKILLBAR_ANCHOR));
    FrameEnable(bar, false);
    EXPECT_EQ(0u, AnchorPointGetFlags(Ui::Downed::DOWNED_SKILLBAR_ANCHOR));
    FrameEnable(bar, true);
    EXPECT_EQ(1u, AnchorPointGetFlags(Ui::Downed::DOWNED_SKILLBAR_ANCHOR));
    FrameDestroy(bar);
    EXPECT_EQ(0u, AnchorPointGetFlags(Ui::Downed::DOWNED_SKILLBAR_ANCHOR));
}

TEST_F(AgentBarsTest, RevivingADownedAgentShowsItsDownedHealthOverItsBar) {
    // The constants find the revive skill through the content context, so the pool must be in
    // place before they are asked.
    CharTest::CPoolContent content(LoadRevive());
    ContentContextSet(&content);
    const Content::IContentDef* revive = ConstCharGetReviveSkill();
    ASSERT_NE(nullptr, revive);
    ASSERT_TRUE(monster->CreateHealth(20.0f, 100.0f, 0.0f));
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CFloaterManager* object = CFloaterManager::FromFrameId(manager);
    object->GetInfoBarManager().Create(&monsterAgent);
    const FrameId bar = FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 9));
    ASSERT_NE(0u, bar);

    // The player begins to revive the monster. The bar of the target must notice this, although
    // the notice comes from the reviving character.
    controlled.character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, &monsterAgent, revive, 0u,
                                 static_cast<const CharCommon::ISkillAnimationData*>(nullptr));
    const FrameId downed = FrameGetChild(bar, 1);
    ASSERT_NE(0u, downed);
    CharClient::ICharacter* shown = nullptr;
    // The answer is written through the second parameter, so the test learns whose health the new
    // child shows.
    FrameSendMsg(downed, Ui::Downed::DOWNED_MSG_GET_CHARACTER, nullptr, &shown);
    EXPECT_EQ(monster, shown);
    uint32_t visible = 0;
    // The bar reports that it wants to be shown while the downed health is there.
    FrameSendMsg(bar, INFO_BAR_MSG_SHOULD_SHOW, &visible, nullptr);
    EXPECT_EQ(1u, visible);

    // Another skill's end leaves it; cancelling the revive removes it.
    const Content::IContentDef* strike = ConstCharGetFinisherSkill();
    controlled.character->Notify(&CharClient::ICharacterNotify::OnSkillCancel, &monsterAgent, strike);
    EXPECT_NE(0u, FrameGetChild(bar, 1));
    controlled.character->Notify(&CharClient::ICharacterNotify::OnSkillCancel, &monsterAgent, revive);
    EXPECT_EQ(0u, FrameGetChild(bar, 1));
    FrameDestroy(manager);
    // The content is a local of this test and must not stay the context after it.
    ContentContextSet(nullptr);
}

// The bar's character speaks in a bubble (child 0) of at least 3 seconds;
// kind 1 shows none and the controlled character's speech is not its own.
TEST_F(AgentBarsTest, TheBarsCharacterSpeaksInABubble) {
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CFloaterManager* object = CFloaterManager::FromFrameId(manager);
    object->GetInfoBarManager().Create(&monsterAgent);
    const FrameId bar = FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 9));
    ASSERT_NE(0u, bar);
    // Kind 1 makes no bubble, while the kinds 0 and 2 used below do.
    monster->Say(u"No kind", 1.0f, 1);
    EXPECT_EQ(0u, FrameGetChild(bar, 0));
    // The bar belongs to the monster, so a line of another character must not appear over it.
    controlled.character->Say(u"Mine", 1.0f, 0);
    EXPECT_EQ(0u, FrameGetChild(bar, 0));
    monster->Say(u"Halt!", 1.0f, 0);
    const FrameId bubble = FrameGetChild(bar, 0);
    ASSERT_NE(0u, bubble);
    // A second line replaces the first bubble.
    monster->Say(u"Again!", 5.0f, 2);
    EXPECT_NE(0u, FrameGetChild(bar, 0));
    // Child 0 exists again, so the old id is checked to make sure that it is a new bubble and not
    // the first one with another text.
    EXPECT_FALSE(FrameIsValid(bubble));
    FrameDestroy(manager);
}

// The bubble stands over the bar, 30 units right of centre, at 0.7 of the
// bar's height plus 7 and the free name's lift.
TEST_F(AgentBarsTest, TheBubbleStandsOverTheBarRightOfCentre) {
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CProjector projector;
    const FrameId bar = MonsterBar(manager);
    CInfoBarFloatingFrame* info = CInfoBarFloatingFrame::FromFrameId(bar);
    ASSERT_NE(nullptr, info);
    // Five seconds keep the bubble alive well beyond the single frame the test runs.
    monster->Say(u"Halt!", 5.0f, 0);
    const FrameId bubble = FrameGetChild(bar, 0);
    ASSERT_NE(0u, bubble);
    // The bar's own layout, at a size of its own (the manager needs the
    // agent's view to place it).
    FrameSetPlacement(bar, {10.0f, 10.0f}, {160.0f, 30.0f});
    ui.Frame(0.05f);
    const Vec2 barSize = FrameGetSize(bar);
    ASSERT_GT(barSize.x, 0.0f);
    const Vec2 size = FrameGetSize(bubble);
    const Vec2 native = FrameMeasureNativeSize(bubble, {0.0f, 0.0f});
    ASSERT_GT(native.x, 0.0f);
    // The bubble is laid out at its native size, whatever the size of the bar.
    EXPECT_FLOAT_NEAR(native.x, size.x);
    EXPECT_FLOAT_NEAR(native.y, size.y);
    float lift = 0.0f;
    // Without a free name there is no lift. With one it is the name's height plus 5, scaled by how
    // far the name has faded in.
    if (const FrameId freeName = FrameGetChild(bar, 3))
        lift = (FrameMeasureNativeSize(freeName, {0.0f, 0.0f}).y + 5.0f) * info->GetNameFade().m_value;
    const Vec2 at = FrameGetPosition(bubble);
    // Centred over the bar and then moved by 30: for a bar of 160 the bubble's middle is at 110.
    // Its y starts at 0.7 * 30 + 7 = 28 for a bar 30 high.
    EXPECT_NEAR(barSize.x * 0.5f - size.x * 0.5f + 30.0f, at.x, 0.01f);
    EXPECT_NEAR(0.7f * barSize.y + 7.0f + lift, at.y, 0.01f);
    FrameDestroy(manager);
}

// The bar keeps its passing children (bubble, free name) and the opacities
// it gave: a child that goes by itself or by the bar's hand must take the
// bar's visibility with it, and a new one must get the current opacity.
TEST_F(AgentBarsTest, ABarFollowsItsPassingChildrenThroughTheirComingAndGoing) {
    CHoverSelection selection;
    // At 5000 the monster is too far for a name or bar of its own, so the bar is shown only for a
    // bubble or a hover.
    monsterAgent.position.x = 5000.0f;
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CProjector projector;
    const FrameId bar = MonsterBar(manager);
    CInfoBarFloatingFrame* info = CInfoBarFloatingFrame::FromFrameId(bar);
    ASSERT_NE(nullptr, info);
    // The health bar is a lasting child of the bar, so its id can be taken once and used
    // throughout.
    const FrameId health = FrameGetChild(bar, 2);
    const auto run = [&](float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            ui.Frame(0.05f);
    };
    // The spring can overshoot its target, so its value is held to the range an opacity may have.
    const auto opacity = [](const CSpringDamper& fade) { return std::clamp(fade.m_value, 0.0f, 1.0f); };
    run(0.5f);
    EXPECT_FALSE(FrameIsShown(bar)) << "far and not selected";

    // A bubble shows the bar until it ends by itself, and a second one again.
    for (const char16_t* line : {u"Halt!", u"Again!"}) {
        monster->Say(line, 1.0f, 0);
        const FrameId bubble = FrameGetChild(bar, 0);
        ASSERT_NE(0u, bubble);
        ui.Frame(0.05f);
        EXPECT_TRUE(FrameIsShown(bar)) << "while the bubble lives";
        // The limit of ten seconds turns a bubble that does not end into a failed check instead of
        // an endless loop.
        for (float t = 0.0f; FrameIsValid(bubble) && t < 10.0f; t += 0.05f)
            ui.Frame(0.05f);
        ASSERT_FALSE(FrameIsValid(bubble));
        // The bubble may end after the bar's step, so one more frame is given for the bar to hide.
        ui.Frame(0.05f);
        EXPECT_FALSE(FrameIsShown(bar)) << "after the bubble went";
    }

    // Hovering brings the free name with the name's opacity; it goes with the
    // fade and comes back on the next hover. The health bar's opacity is the
    // bar's value throughout.
    for (int round = 0; round < 2; ++round) {
        selection.hover = &monsterAgent;
        run(0.2f);
        const FrameId freeName = FrameGetChild(bar, 3);
        ASSERT_NE(0u, freeName) << round;
        // Checked 0.2 s into the fade, when a free name that was given full opacity at birth would
        // differ from the name's value.
        EXPECT_NEAR(opacity(info->GetNameFade()), FrameGetOpacity(freeName), 1e-6f) << round;
        run(1.0f);
        EXPECT_NEAR(1.0f, FrameGetOpacity(freeName), 1e-3f) << round;
        EXPECT_NEAR(opacity(info->GetBarFade()), FrameGetOpacity(health), 1e-6f) << round;
        EXPECT_TRUE(FrameIsShown(bar)) << round;
        // When the hover ends the name fades out first and the free name goes after it, so a
        // second is allowed before looking.
        selection.hover = nullptr;
        run(1.0f);
        EXPECT_EQ(0u, FrameGetChild(bar, 3)) << round;
        EXPECT_NEAR(opacity(info->GetBarFade()), FrameGetOpacity(health), 1e-6f) << round;
        EXPECT_FALSE(FrameIsShown(bar)) << round;
    }
    FrameDestroy(manager);
}

// A hidden bar's children are not seen; what changed meanwhile shows in
// the very frame the bar is shown again: the name plate's depth.
TEST_F(AgentBarsTest, ABarShownAgainDrawsItsChildrenUpToDateInThatFrame) {
    CHoverSelection selection;
    monsterAgent.position.x = 5000.0f;
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CProjector projector;
    CFloaterManager::FromFrameId(manager)->GetInfoBarManager().Create(&monsterAgent);
    const FrameId bar = FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 9));
    const FrameId name = FrameGetChild(bar, 4);
    for (int i = 0; i < 10; ++i)
        ui.Frame(0.05f);
    // The test is about a hidden bar, so it must not be shown before the hover begins.
    ASSERT_FALSE(FrameIsShown(bar));
    // Two depths in turn: the second round starts from a plate that was up to date at the first
    // and has gone out of date since.
    for (const float depth : {800.0f, 1300.0f}) {
        monsterAgent.position.x = depth;
        for (int i = 0; i < 5; ++i)
            ui.Frame(0.05f);
        ASSERT_FALSE(FrameIsShown(bar)) << depth;
        // One single frame follows the hover. The depth read after it must be the present one, not
        // that of the last frame in which the bar was seen.
        selection.hover = &monsterAgent;
        ui.Frame(0.05f);
        ASSERT_TRUE(FrameIsShown(bar)) << depth;
        EXPECT_NEAR(depth, PlateTextDepths(name)[0], 1e-3f) << depth;
        // Shown, it follows every move.
        monsterAgent.position.x = depth + 100.0f;
        ui.Frame(0.05f);
        EXPECT_NEAR(depth + 100.0f, PlateTextDepths(name)[0], 1e-3f) << depth;
        selection.hover = nullptr;
        // Sent far away and given two seconds, the bar fades out, and the next depth changes while
        // it is hidden.
        monsterAgent.position.x = 5000.0f;
        for (int i = 0; i < 40; ++i)
            ui.Frame(0.05f);
    }
    FrameDestroy(manager);
}

// The key that shows hostile names is looked up once a frame for all bars;
// each frame sees it pressed or released.
TEST_F(AgentBarsTest, HoldingTheShowHostileKeyShowsHostileNamesUntilItIsReleased) {
    constexpr uint32_t KEY_SHOW_HOSTILE = 170;
    constexpr uint32_t OS_KEY = 65;
    // Every key stands for itself except 65, which is turned into the key that shows hostile
    // names. The test can then press an ordinary key.
    uint32_t table[FRAME_KEY_BINDINGS];
    for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
        table[k] = k;
    table[OS_KEY] = KEY_SHOW_HOSTILE;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    ASSERT_TRUE(monster->NotifyAttitude(1));
    // Near enough that the name is not dimmed by distance, and undamaged and not selected, so the
    // key is the only reason for it to show.
    monsterAgent.position.x = 1000.0f;
    const FrameId manager = FrameCreate(0, 0, FLOATER_MANAGER_CHILD_CODE, FloaterManagerProc, nullptr);
    CProjector projector;
    CFloaterManager::FromFrameId(manager)->GetInfoBarManager().Create(&monsterAgent);
    CInfoBarFloatingFrame* info = CInfoBarFloatingFrame::FromFrameId(
        FrameGetChild(manager, static_cast<int32_t>(FLOATER_INFO_BAR_FIRST + 9)));
    ASSERT_NE(nullptr, info);
    const auto run = [&] {
        for (int i = 0; i < 20; ++i)
            ui.Frame(0.05f);
    };
    // In the second round the first run checks that the release was noticed: the name has to be
    // back at 0 before the key goes down again.
    for (int round = 0; round < 2; ++round) {
        run();
        EXPECT_NEAR(0.0f, info->GetNameFade().m_value, 1e-3f) << round;
        ui.PostKey(EVENT_KEY_DOWN, OS_KEY);
        run();
        EXPECT_NEAR(0.7f, info->GetNameFade().m_value, 1e-3f) << round;
        ui.PostKey(EVENT_KEY_UP, OS_KEY);
    }
    FrameDestroy(manager);
    // Puts the plain table back, as the mapping is global and would change the keys of later
    // tests.
    for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
        table[k] = k;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
}

// Keeps the client markers as a set of agent and type, so that setting one twice still counts as
// one and a test can put in or look up a marker directly.
class CReviveMarkers final : public MarkerTest::CContextStub {
public:
    CReviveMarkers() { MarkerClientContextSet(this); }
    ~CReviveMarkers() override { MarkerClientContextSet(nullptr); }
    bool HasAgentClientMarker(AgentId agent, uint32_t type) override { return held.count({agent, type}) != 0; }
    // Returns null, so a caller cannot use the marker it asked for; the test looks at the set
    // instead.
    MarkerClient::IMarker* AddAgentClientMarker(AgentId agent, uint32_t type, uint32_t) override {
        held.insert({agent, type});
        ++added;
        return nullptr;
    }
    void RemoveAgentClientMarker(AgentId agent, uint32_t type) override { held.erase({agent, type}); }
    std::set<std::pair<AgentId, uint32_t>> held;
    uint32_t added = 0;
};

TEST_F(AgentBarsTest, TheReviveMarkerMakesWayForTheDownedHealthAndComesBackIfStillDown) {
    CReviveMarkers markers;
    const std::pair<AgentId, uint32_t> revive{9, MarkerClient::MARKER_CLIENT_PLAYER_REVIVE};
    // The marker comes back only if the bar found one when it was made and the character is still
    // dead when the bar goes. Each of the last two rows lacks one of the two.
    const struct {
        const char* what;
        bool markerBefore;
        bool dead;
        bool markerAfter;
    } rows[] = {
        {"a downed ally keeps its marker once the bar goes", true, true, true},
        {"a revived ally does not get it back", true, false, false},
        {"no marker to begin with, none after", false, true, false},
    };
    for (const auto& r : rows) {
        markers.held.clear();
        markers.added = 0;
        monster->SetInitialLifeState(r.dead ? 1 : 0);
        if (r.markerBefore)
            markers.held.insert(revive);
        // While the bar stands the marker is gone in every row, since the bar shows the same
        // thing; the check before the destruction covers this.
        const FrameId bar = FrameCreate(0, 0x200, 4, DownedHealthBarProc, static_cast<CharClient::ICharacter*>(monster));
        ASSERT_NE(0u, bar) << r.what;
        EXPECT_EQ(0u, markers.held.count(revive)) << r.what;
        FrameDestroy(bar);
        EXPECT_EQ(r.markerAfter ? 1u : 0u, markers.held.count(revive)) << r.what;
    }
    // The controlled character's own bar never puts a marker back.
    markers.held = {{3, MarkerClient::MARKER_CLIENT_PLAYER_REVIVE}};
    controlled.character->SetInitialLifeState(1);
    const FrameId own = FrameCreate(0, 0x200, 4, DownedHealthBarProc, static_cast<CharClient::ICharacter*>(controlled.character));
    FrameDestroy(own);
    EXPECT_TRUE(markers.held.empty());
}

}  // namespace

//============================================================================
// Chat bubbles and selection marks
//============================================================================

namespace {

TEST(SelectionStatusArtTest, RingAndOverlayBySelectionAttitudeAndRange) {
    SelectionState target;
    // The state the rows start from: an agent that is the current target, locked or chosen for a
    // skill, with a controlled character. Each row changes a copy, so only the difference is
    // written down.
    target.hasAgent = target.hasControlled = target.current = target.lockedOrSkill = true;
    const struct {
        const char* what;
        SelectionState state;
        uint32_t ring, overlay;
    } cases[] = {
        {"enemy out of range", [&] { auto s = target; s.visibleAttitude = 7; return s; }(), 111293, 111296},
        {"enemy in range", [&] { auto s = target; s.visibleAttitude = 7; s.inRange = true; return s; }(), 111292, 111296},
        {"friendly, hovered", [&] { auto s = target; s.visibleAttitude = 5; s.hovered = true; return s; }(), 111287, 111297},
        {"own group", [&] { auto s = target; s.visibleAttitude = 3; return s; }(), 111295, 111296},
        {"gadget", [&] { auto s = target; s.gadget = true; return s; }(), 111294, 111296},
        {"other selection", [&] { auto s = target; s.lockedOrSkill = false; return s; }(), 0, 111285},
        {"designated, not selected", [&] { auto s = target; s.current = false; s.designated = true; return s; }(), 464679, 0},
        {"selected item", [&] { auto s = target; s.item = true; return s; }(), 0, 0},
        {"no controlled character", [&] { auto s = target; s.hasControlled = false; return s; }(), 0, 111296},
    };
    for (const auto& c : cases) {
        // Set to 1 beforehand, so that an output left unwritten does not pass for the 0 some rows
        // expect.
        uint32_t ring = 1, overlay = 1;
        EXPECT_TRUE(SelectionStatusArt(c.state, &ring, &overlay)) << c.what;
        EXPECT_EQ(c.ring, ring) << c.what;
        EXPECT_EQ(c.overlay, overlay) << c.what;
    }
    SelectionState bad = target;
    // 10 lies past the attitudes. The call reports it and leaves no ring to draw.
    bad.visibleAttitude = 10;
    uint32_t ring = 1, overlay = 1;
    EXPECT_FALSE(SelectionStatusArt(bad, &ring, &overlay));
    EXPECT_EQ(0u, ring);
}

// Bubbles under the root with a recording material cache. No manager or character is needed, as a
// bubble gets all it shows in one message.
class ChatBubbleTest : public ::testing::Test {
protected:
    FrameId Show(float seconds, uint32_t type) {
        const FrameId bubble = FrameCreate(0, 0x30, 3, &CChatBubbleFrame::Proc, nullptr);
        // The record is a local, so the bubble has to take what it needs from it during the
        // message.
        const ChatBubbleShow show = {seconds, TextEncodeId(5), type, nullptr};
        FrameSendMsg(bubble, CHAT_BUBBLE_MSG_SHOW, &show, nullptr);
        return bubble;
    }
    // Seconds of 0.05 frames until the bubble is gone.
    float Life(FrameId bubble) {
        float t = 0.0f;
        // Ends after ten seconds at the latest, so a bubble that stays for ever fails the
        // comparison and does not hang the test.
        while (FrameIsValid(bubble) && t < 10.0f) {
            ui.Frame(0.05f);
            t += 0.05f;
        }
        return t;
    }

    FrTest::CHarness ui{800, 600};
    McTest::CRecordingMaterialCache materials;
};

TEST_F(ChatBubbleTest, ABubbleWipesInStaysAndWipesOutThenGoes) {
    const FrameId bubble = Show(2.0f, 2);
    CChatBubbleFrame* object = CChatBubbleFrame::FromFrameId(bubble);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(110948u, object->GetBodyArt());
    EXPECT_EQ(0xFF000000u, object->GetTextColor());
    // The two seconds include the wipes at both ends. The tolerance of 0.16 allows for about three
    // frames of 0.05 s.
    EXPECT_NEAR(2.0f, Life(bubble), 0.16f);

    const FrameId brief = Show(0.3f, 4);
    EXPECT_EQ(110949u, CChatBubbleFrame::FromFrameId(brief)->GetBodyArt());
    EXPECT_EQ(0xFFFFFFFFu, CChatBubbleFrame::FromFrameId(brief)->GetTextColor());
    // 0.3 s is shorter than the wipes need, so the bubble lives for about 0.5 s instead.
    EXPECT_NEAR(0.5f, Life(brief), 0.16f);
}

TEST(ChatBubbleTextureTest, EachSetKeepsOneTexelPerUnit) {
    const RectF r = {0.0f, 0.0f, 100.0f, 60.0f};
    // The body's texture is 256 wide and the art reaches 16 beyond the rect on each side: 100 + 32
    // = 132 and 60 + 32 = 92 texels.
    const RectF body = ChatBubbleTextureRect(0, r);
    EXPECT_NEAR(132.0f / 256.0f, body.x1 - body.x0, 1e-5f);
    EXPECT_NEAR(92.0f / 256.0f, body.y1 - body.y0, 1e-5f);
    EXPECT_NEAR(1.0f, body.y1, 1e-6f);
    // The same 92 units over a texture 64 high: from -28 / 64 to 1 is 92 / 64, so the range starts
    // below zero to keep the scale.
    const RectF top = ChatBubbleTextureRect(1, r);
    EXPECT_NEAR(-28.0f / 64.0f, top.y0, 1e-5f);
    EXPECT_NEAR(1.0f, top.y1, 1e-5f);

    // The side band is turned a quarter: (u, v) becomes (1 - v, u).
    FrameContentParams content;
    content.Init();
    content.SetTextureRectAt(2, ChatBubbleTextureRect(2, r), {0.0f, 0.0f});
    const float* plain = content.m_textureTransforms[2];
    // Three rows of four: u is made from the elements 0, 1 and 3, v from 4, 5 and 7, with 3 and 7
    // as the offsets.
    float turned[12];
    ChatBubbleSideTransform(plain, turned);
    // The corners alone would not tell every mix-up of the terms apart, so an uneven inner point
    // is tried as well.
    for (const Vec2 p : {Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.0f}, Vec2{0.0f, 1.0f}, Vec2{0.3f, 0.8f}}) {
        const float u = plain[0] * p.x + plain[1] * p.y + plain[3];
        const float v = plain[4] * p.x + plain[5] * p.y + plain[7];
        EXPECT_NEAR(1.0f - v, turned[0] * p.x + turned[1] * p.y + turned[3], 1e-5f);
        EXPECT_NEAR(u, turned[4] * p.x + turned[5] * p.y + turned[7], 1e-5f);
    }
}

}  // namespace

//============================================================================
// Target frames
//============================================================================

namespace {

// A selection with a locked and a skill target and one observer. The test changes the agents and
// then calls the observer itself, as the frame reads the selection when it is told of a change.
class CTargetSelection final : public AgentSelection::IAgentSelection {
public:
    CTargetSelection() { AgentSelectionContextSet(this); }
    ~CTargetSelection() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    Agent::IAgent* GetSkillTargetSelection() override { return skillTarget; }
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* n) override { notify = n; }
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify*) override { notify = nullptr; }
    Agent::IAgent* locked = nullptr;
    Agent::IAgent* skillTarget = nullptr;
    AgentSelection::IAgentSelectionNotify* notify = nullptr;
};

// The bars' fixture with a selection context. The tests destroy their target frame before the end,
// while the selection it is registered with still exists.
class TargetFrameTest : public AgentBarsTest {
protected:
    CTargetSelection selection;
};

TEST_F(TargetFrameTest, TheFrameFollowsTheLockedTargetAndFallsBackToTheSkillTarget) {
    const FrameId target = FrameCreate(0, 0x10, TARGET_FRAME_CHILD_CODE, TargetFrameProc, nullptr);
    ASSERT_NE(nullptr, selection.notify);
    // With nothing selected the outer frame stays without an inner one and publishes no anchor.
    EXPECT_EQ(0u, FrameGetChild(target, 0));
    EXPECT_EQ(0u, AnchorPointGetFlags(TARGET_ANCHOR));

    selection.skillTarget = &monsterAgent;
    // The notice carries null, so the new target must come from the selection itself and not from
    // the argument.
    selection.notify->OnSkillTargetSelectionChanged(nullptr);
    const FrameId inner = FrameGetChild(target, 0);
    ASSERT_NE(0u, inner);
    EXPECT_EQ(1u, AnchorPointGetFlags(TARGET_ANCHOR));
    for (int32_t code : {TARGET_CHILD_PORTRAIT, TARGET_CHILD_BUFFS, TARGET_CHILD_HEALTH, TARGET_CHILD_NAME,
                         TARGET_CHILD_LEVEL, TARGET_CHILD_PROFESSION})
        EXPECT_NE(0u, FrameGetChild(inner, code)) << code;
    // The rank is made only for players with the rank flag, which the monster is not.
    EXPECT_EQ(0u, FrameGetChild(inner, TARGET_CHILD_RANK));
    EXPECT_EQ(&monsterAgent, AgentStatusPortraitAgent(FrameGetChild(inner, TARGET_CHILD_PORTRAIT)));

    // The same character by the locked path keeps the inner frame.
    selection.locked = &monsterAgent;
    // The target is now found as the locked one and no longer as the skill target, but it is the
    // same agent, so nothing is rebuilt.
    selection.notify->OnLockedSelectionChanged(nullptr);
    EXPECT_EQ(inner, FrameGetChild(target, 0));
    ui.Frame();

    selection.locked = nullptr;
    selection.skillTarget = nullptr;
    selection.notify->OnLockedSelectionChanged(&monsterAgent);
    EXPECT_EQ(0u, FrameGetChild(target, 0));
    EXPECT_EQ(0u, AnchorPointGetFlags(TARGET_ANCHOR));
    FrameDestroy(target);
    // The frame must have taken itself off the selection, which would otherwise call a frame that
    // is gone.
    EXPECT_EQ(nullptr, selection.notify);
}

// The contrast ratio of two opaque colours (1 to 21).
double Contrast(uint32_t a, uint32_t b) {
    // The relative luminance used for the contrast of web text: each channel is made linear first,
    // then weighted, green the most.
    const auto luminance = [](uint32_t argb) {
        const auto channel = [](uint32_t v) {
            const double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((argb >> 16) & 0xFF) + 0.7152 * channel((argb >> 8) & 0xFF) +
               0.0722 * channel(argb & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives (1 + 0.05) / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The target's name lies on its health bar: it reads there whatever the
// bar's colour, while a plate elsewhere keeps its classification's colour.
TEST_F(TargetFrameTest, TheTargetsNameReadsOnItsHealthBar) {
    const FrameId target = FrameCreate(0, 0x10, TARGET_FRAME_CHILD_CODE, TargetFrameProc, nullptr);
    selection.skillTarget = &monsterAgent;
    selection.notify->OnSkillTargetSelectionChanged(nullptr);
    ui.Frame();
    const FrameId inner = FrameGetChild(target, 0);
    const CNameFrame* plate = CNameFrame::FromFrameId(FrameGetChild(inner, TARGET_CHILD_NAME));
    const CHealthFrame* bar = CHealthFrame::FromFrameId(FrameGetChild(inner, TARGET_CHILD_HEALTH));
    ASSERT_NE(nullptr, plate);
    ASSERT_NE(nullptr, bar);
    // The name follows the fill the bar drew: a frame or two.
    const uint32_t before = plate->GetNameColor();
    // Waits until the colour changes, for four frames at most, as the name can follow the bar only
    // after the bar has drawn.
    for (int i = 0; i < 4 && plate->GetNameColor() == before; ++i)
        ui.Frame();
    // The drawn pair is held to 3 to 1, while the pure colour function below must reach 4.5 to 1
    // on every fill that a living or dead character can have.
    EXPECT_GE(Contrast(plate->GetNameColor(), bar->GetDrawnFill()), 3.0)
        << std::hex << plate->GetNameColor() << " on " << bar->GetDrawnFill();
    // Whatever the bar's fill, the name's grey reads on it.
    for (uint32_t attitude = 0; attitude <= 3; ++attitude)
        for (bool alive : {true, false}) {
            HealthColors colors{};
            ASSERT_TRUE(HealthBarColors(HEALTH_AGENT_CHARACTER, true, false, attitude, alive, false, &colors));
            EXPECT_GE(Contrast(NameColorOnBar(colors.fill), colors.fill), 4.5) << std::hex << colors.fill;
        }
    // A plate of its own with no bar beneath it: the same agent, but the colour must be the one
    // its attitude has in the table.
    const FrameId world = FrameCreate(0, 0x30, 7, NameFrameProc, nullptr);
    FrameSendMsg(world, NAME_MSG_SET_AGENT, &monsterAgent, nullptr);
    ui.Frame();
    const CNameFrame* elsewhere = CNameFrame::FromFrameId(world);
    ASSERT_NE(nullptr, elsewhere);
    uint32_t classified = 0;
    ASSERT_TRUE(NameAttitudeColor(elsewhere->GetNameAttitude(), &classified));
    EXPECT_EQ(classified, elsewhere->GetNameColor());
    FrameDestroy(world);
    FrameDestroy(target);
}

TEST_F(TargetFrameTest, GadgetsAndPropBossesGetTheirOwnPanels) {
    CBossGadgets gadgets;
    CharTest::CFakeAgent gadgetAgent(20, 0, AGENT_CATEGORY_STATIC);
    gadgetAgent.agentType = AGENT_TYPE_GADGET;
    CharTest::CFakeAgent partAgent(21, 0, AGENT_CATEGORY_STATIC);
    partAgent.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    CTestGadget gadget(&gadgetAgent);
    gadgets.Set(20, &gadget);
    gadgets.part.owner = &gadget;
    const FrameId target = FrameCreate(0, 0x10, TARGET_FRAME_CHILD_CODE, TargetFrameProc, nullptr);
    // Clears the target before setting the new one, so that a row with the same agent but another
    // gadget type gets a panel built anew.
    const auto select = [&](Agent::IAgent* agent) {
        selection.locked = nullptr;
        selection.notify->OnLockedSelectionChanged(nullptr);
        selection.locked = agent;
        selection.notify->OnLockedSelectionChanged(nullptr);
        return FrameGetChild(target, 0);
    };
    // A plain gadget gets a health bar or a name only when it shows them, and with neither no
    // panel at all. A prop boss gets its full set although both flags are off.
    const struct {
        const char* what;
        Agent::IAgent* agent;
        uint32_t type;
        bool health, name;
        std::vector<int32_t> children;
    } rows[] = {
        {"a gadget with neither health nor name", &gadgetAgent, 3, false, false, {}},
        {"a gadget with health", &gadgetAgent, 3, true, false, {0, 1}},
        {"a gadget with a name", &gadgetAgent, 3, false, true, {0, 2}},
        {"an attack target of a plain gadget", &partAgent, 3, true, true, {0, 1, 2}},
        {"a prop boss", &gadgetAgent, 9, false, false, {0, 1, 2, 3, 4}},
        {"a prop boss's attack target", &partAgent, 9, false, false, {0, 1, 2, 3, 4}},
    };
    for (const auto& r : rows) {
        gadget.type = r.type;
        gadget.health = r.health;
        gadget.name = r.name;
        const FrameId inner = select(r.agent);
        // The anchor follows the inner panel: it is published exactly when there is one.
        EXPECT_EQ(r.children.empty() ? 0u : 1u, AnchorPointGetFlags(TARGET_ANCHOR)) << r.what;
        if (r.children.empty()) {
            EXPECT_EQ(0u, inner) << r.what;
            continue;
        }
        ASSERT_NE(0u, inner) << r.what;
        // Runs to one past the highest code in the table, so an extra child at 5 would be noticed
        // too.
        for (int32_t code = 0; code < 6; ++code) {
            const bool expected = std::find(r.children.begin(), r.children.end(), code) != r.children.end();
            EXPECT_EQ(expected, FrameGetChild(inner, code) != 0) << r.what << " child " << code;
        }
    }
    ui.Frame();
    // A prop boss panel is at least its background's height.
    EXPECT_NEAR(256.0f, FrameMeasureNativeSize(FrameGetChild(target, 0), {0.0f, 0.0f}).x, 1e-3f);

    // An attack target whose gadget is gone clears the panel.
    gadgets.part.owner = nullptr;
    EXPECT_EQ(0u, select(&partAgent));
    EXPECT_EQ(0u, AnchorPointGetFlags(TARGET_ANCHOR));
    FrameDestroy(target);
}

TEST_F(TargetFrameTest, APlayerWithTheRankFlagShowsThePlayerRank) {
    CharClient::CPlayer* other = controlled.context->PlayerCreate(2, u"Bo", Guid{2, 0, 0, {}});
    CharTest::CFakeAgent playerAgent(11, CharTest::PlayerWord(2));
    CharClient::CCharacter* character = controlled.context->CharacterCreate(&playerAgent);
    ASSERT_TRUE(character && character->CreateCoreStats() && character->Finalize());
    other->SetServerFlag0(1);
    // Selected before the frame is made, so the panel must come from the frame's own first look at
    // the selection, with no notice sent.
    selection.locked = &playerAgent;
    const FrameId target = FrameCreate(0, 0x10, TARGET_FRAME_CHILD_CODE, TargetFrameProc, nullptr);
    const FrameId inner = FrameGetChild(target, 0);
    ASSERT_NE(0u, inner);
    EXPECT_NE(0u, FrameGetChild(inner, TARGET_CHILD_RANK));
    // The frame goes before the character it shows, so it does not have to deal with the loss of
    // its target.
    FrameDestroy(target);
    controlled.context->CharacterDestroy(character);
}

// Where a laid-out child stands: its position and size.
struct Placed {
    float x, y, w, h;
};
// Gathers position and size in one value, so that edges and centres can be worked out from it in
// the checks.
Placed PlacedOf(FrameId child) {
    const Vec2 p = FrameGetPosition(child);
    const Vec2 s = FrameGetSize(child);
    return {p.x, p.y, s.x, s.y};
}

TEST_F(TargetFrameTest, TheCharacterPanelPlacesItsChildrenInOrderOverItsBackground) {
    // With a profession set, the icon has something to show in the panel.
    monster->GetCoreStats()->SetProfessionValue(3);
    selection.locked = &monsterAgent;
    const FrameId target = FrameCreate(0, 0x10, TARGET_FRAME_CHILD_CODE, TargetFrameProc, nullptr);
    materials.requests.clear();
    ui.Frame();
    const FrameId inner = FrameGetChild(target, 0);
    ASSERT_NE(0u, inner);
    EXPECT_EQ(0x30u, FrameTestStyles(inner, 0xFFu));
    const Vec2 size = FrameGetSize(inner);
    EXPECT_NEAR(360.0f, size.x, 1e-3f);
    EXPECT_NEAR(140.0f, size.y, 1e-3f);
    EXPECT_EQ(1u, materials.Count(111170, 1));
    // The order value 4 is not used in this panel. Where the styles are given, all their bits must
    // be set on the child, while others may be too.
    const struct {
        int32_t code;
        int32_t order;
        uint32_t styles;
    } orders[] = {{TARGET_CHILD_PORTRAIT, 0, 0x2A00},   {TARGET_CHILD_BUFFS, 1, 0x30}, {TARGET_CHILD_HEALTH, 2, 0x30},
                  {TARGET_CHILD_NAME, 3, 0x430},        {TARGET_CHILD_LEVEL, 5, 0x830},
                  {TARGET_CHILD_PROFESSION, 6, 0x30}};
    for (const auto& o : orders) {
        const FrameId child = FrameGetChild(inner, o.code);
        ASSERT_NE(0u, child) << o.code;
        EXPECT_EQ(o.order, FrameGetZOrder(child)) << o.code;
        EXPECT_EQ(o.styles, FrameTestStyles(child, o.styles)) << o.code;
    }
    const Placed portrait = PlacedOf(FrameGetChild(inner, TARGET_CHILD_PORTRAIT));
    EXPECT_NEAR(254.0f, portrait.x, 1e-3f);
    EXPECT_NEAR(19.0f, portrait.y, 1e-3f);
    EXPECT_NEAR(60.0f, portrait.w, 1e-3f);
    EXPECT_NEAR(60.0f, portrait.h, 1e-3f);
    const Placed health = PlacedOf(FrameGetChild(inner, TARGET_CHILD_HEALTH));
    EXPECT_NEAR(0.0f, health.x, 1e-3f);
    EXPECT_NEAR(38.0f, health.y, 1e-3f);
    EXPECT_NEAR(256.0f, health.w, 1e-3f);
    // The bar keeps its native shape of 216 x 14, so at 256 wide it is 256 * 14 / 216, about 16.6
    // high.
    EXPECT_NEAR(256.0f * 14.0f / 216.0f, health.h, 1e-3f);
    const Placed name = PlacedOf(FrameGetChild(inner, TARGET_CHILD_NAME));
    EXPECT_NEAR(0.0f, name.x, 1e-3f);
    EXPECT_NEAR(51.0f, name.y, 1e-3f);
    const Placed level = PlacedOf(FrameGetChild(inner, TARGET_CHILD_LEVEL));
    EXPECT_GT(level.w, 0.0f);
    // The level grows with its digits, so what is fixed is its right edge at 250 and its middle
    // height at 61.
    EXPECT_NEAR(250.0f, level.x + level.w, 1e-3f);
    EXPECT_NEAR(61.0f, level.y + level.h * 0.5f, 1e-3f);
    const Placed profession = PlacedOf(FrameGetChild(inner, TARGET_CHILD_PROFESSION));
    EXPECT_NEAR(250.0f, profession.x, 1e-3f);
    EXPECT_NEAR(70.0f, profession.y, 1e-3f);
    EXPECT_NEAR(24.0f, profession.w, 1e-3f);
    const Placed buffs = PlacedOf(FrameGetChild(inner, TARGET_CHILD_BUFFS));
    // The buffs are centred on 160 and so keep their middle whatever their width; their y of -12
    // reaches outside the panel.
    EXPECT_NEAR(160.0f, buffs.x + buffs.w * 0.5f, 1e-3f);
    EXPECT_NEAR(-12.0f, buffs.y, 1e-3f);
    FrameDestroy(target);
}

TEST_F(TargetFrameTest, GadgetAndPropBossPanelsPlaceTheirChildren) {
    CBossGadgets gadgets;
    CharTest::CFakeAgent gadgetAgent(20, 0, AGENT_CATEGORY_STATIC);
    gadgetAgent.agentType = AGENT_TYPE_GADGET;
    CTestGadget gadget(&gadgetAgent);
    gadgets.Set(20, &gadget);
    gadget.type = 3;
    gadget.health = true;
    gadget.name = true;
    selection.locked = &gadgetAgent;
    const FrameId target = FrameCreate(0, 0x10, TARGET_FRAME_CHILD_CODE, TargetFrameProc, nullptr);
    materials.requests.clear();
    ui.Frame();
    FrameId inner = FrameGetChild(target, 0);
    ASSERT_NE(0u, inner);
    EXPECT_EQ(1u, materials.Count(111171, 1));
    // The bar at its native size times its native width over 190.
    const float k = 216.0f / 190.0f;
    const Placed bar = PlacedOf(FrameGetChild(inner, TARGET_GADGET_CHILD_HEALTH));
    EXPECT_NEAR(-34.0f, bar.x, 1e-3f);
    EXPECT_NEAR(-60.0f, bar.y, 1e-3f);
    EXPECT_NEAR(216.0f * k, bar.w, 1e-2f);
    EXPECT_NEAR(14.0f * k, bar.h, 1e-2f);
    const Placed name = PlacedOf(FrameGetChild(inner, TARGET_GADGET_CHILD_NAME));
    EXPECT_NEAR(0.0f, name.x, 1e-3f);
    EXPECT_NEAR(-40.0f, name.y, 1e-3f);
    const Placed buffs = PlacedOf(FrameGetChild(inner, TARGET_GADGET_CHILD_BUFFS));
    EXPECT_NEAR(0.0f, buffs.x, 1e-3f);
    // The buffs follow directly on the name, so their place depends on its measured height.
    EXPECT_NEAR(-40.0f + name.h, buffs.y, 1e-3f);
    EXPECT_EQ(0, FrameGetZOrder(FrameGetChild(inner, TARGET_GADGET_CHILD_HEALTH)));
    EXPECT_EQ(1, FrameGetZOrder(FrameGetChild(inner, TARGET_GADGET_CHILD_NAME)));
    EXPECT_EQ(2, FrameGetZOrder(FrameGetChild(inner, TARGET_GADGET_CHILD_BUFFS)));
    const Vec2 gadgetSize = FrameGetSize(inner);
    // The panel reaches as far as its farthest child but is at least 200 wide and 64 high. The bar
    // ends at -34 + 245.6 = 211.6, so it counts for more than the 200.
    EXPECT_NEAR(std::max({name.w, 200.0f, -34.0f + bar.w}), gadgetSize.x, 1e-2f);
    EXPECT_NEAR(std::max({-60.0f + bar.h, -40.0f + name.h, -60.0f + bar.h + buffs.h, 64.0f}), gadgetSize.y, 1e-2f);

    // A prop boss: the long bar centred 7 left of the middle at 16.75 high.
    gadget.type = 9;
    gadget.level = 12;
    // The agent stays the same and only the gadget's type has changed, so the target is dropped
    // and set again to get the panel of a prop boss.
    selection.locked = nullptr;
    selection.notify->OnLockedSelectionChanged(nullptr);
    selection.locked = &gadgetAgent;
    selection.notify->OnLockedSelectionChanged(nullptr);
    materials.requests.clear();
    ui.Frame();
    inner = FrameGetChild(target, 0);
    ASSERT_NE(0u, inner);
    EXPECT_EQ(1u, materials.Count(111203, 1));
    const float width = FrameGetSize(inner).x;
    EXPECT_NEAR(256.0f, width, 1e-3f);
    const Placed portrait = PlacedOf(FrameGetChild(inner, TARGET_BOSS_CHILD_PORTRAIT));
    EXPECT_NEAR(0.0f, portrait.x, 1e-3f);
    EXPECT_NEAR(0.0f, portrait.y, 1e-3f);
    EXPECT_NEAR(256.0f, portrait.w, 1e-3f);
    EXPECT_NEAR(128.0f, portrait.h, 1e-3f);
    EXPECT_EQ(0x2200u, FrameTestStyles(FrameGetChild(inner, TARGET_BOSS_CHILD_PORTRAIT), 0x2200u));
    const Placed long_bar = PlacedOf(FrameGetChild(inner, TARGET_BOSS_CHILD_HEALTH));
    EXPECT_NEAR(350.0f, long_bar.w, 1e-3f);
    // The long bar keeps the 1024 x 128 shape of the native one: 350 wide gives 43.75 high.
    EXPECT_NEAR(350.0f * 128.0f / 1024.0f, long_bar.h, 1e-3f);
    // The panel is 256 wide, so the bar's middle is at 128 - 7 = 121. At 350 wide it sticks out on
    // both sides.
    EXPECT_NEAR(width * 0.5f - 7.0f, long_bar.x + long_bar.w * 0.5f, 1e-3f);
    EXPECT_NEAR(16.75f, long_bar.y + long_bar.h * 0.5f, 1e-3f);
    const Placed bossName = PlacedOf(FrameGetChild(inner, TARGET_BOSS_CHILD_NAME));
    EXPECT_NEAR(12.0f, bossName.x, 1e-3f);
    EXPECT_NEAR(19.5f, bossName.y, 1e-3f);
    const Placed level = PlacedOf(FrameGetChild(inner, TARGET_BOSS_CHILD_LEVEL));
    // The level is centred on a fixed point in both directions, so one digit and two sit equally
    // well.
    EXPECT_NEAR(228.0f, level.x + level.w * 0.5f, 1e-3f);
    EXPECT_NEAR(27.0f, level.y + level.h * 0.5f, 1e-3f);
    const Placed bossBuffs = PlacedOf(FrameGetChild(inner, TARGET_BOSS_CHILD_BUFFS));
    EXPECT_NEAR(0.0f, bossBuffs.x, 1e-3f);
    EXPECT_NEAR(19.5f + bossName.h, bossBuffs.y, 1e-3f);
    for (int32_t code : {TARGET_BOSS_CHILD_PORTRAIT, TARGET_BOSS_CHILD_HEALTH, TARGET_BOSS_CHILD_NAME,
                         TARGET_BOSS_CHILD_LEVEL, TARGET_BOSS_CHILD_BUFFS})
        EXPECT_EQ(code == TARGET_BOSS_CHILD_BUFFS ? 4 : code - 1, FrameGetZOrder(FrameGetChild(inner, code))) << code;
    // The height is the lowest of the children's ends, but at least that of the portrait, 128. The
    // bar alone ends at 16.75 + 21.875 = 38.6.
    EXPECT_NEAR(std::max({128.0f, 16.75f + long_bar.h * 0.5f, 19.5f + bossName.h,
                          16.75f + long_bar.h * 0.5f + bossBuffs.h, 116.0f}),
                FrameGetSize(inner).y, 1e-2f);
    FrameDestroy(target);
}

TEST_F(TargetFrameTest, TheProfessionIconFollowsTheProfession) {
    // The professions run from 1 to 8, and 0 and 9 give no art. The files are not in one unbroken
    // row: from 3 to 8 the profession rises by 5 and the file by 6.
    EXPECT_EQ(111337u, ProfessionIconArt(3));
    EXPECT_EQ(111343u, ProfessionIconArt(8));
    EXPECT_EQ(0u, ProfessionIconArt(0));
    EXPECT_EQ(0u, ProfessionIconArt(9));
    const FrameId icon = FrameCreate(0, 0x30, 8, ProfessionIconProc, nullptr);
    FrameSendMsg(icon, PROFESSION_ICON_MSG_SET_AGENT, &monsterAgent, nullptr);
    CProfessionIcon* object = CProfessionIcon::FromFrameId(icon);
    ui.Frame();
    // The monster has no profession yet, so the icon has an agent but draws nothing.
    EXPECT_EQ(0u, object->GetDrawnArt());
    // The icon is not told of the change by the test; it has to find the new profession by its
    // next frame.
    monster->GetCoreStats()->SetProfessionValue(3);
    ui.Frame();
    EXPECT_EQ(111337u, object->GetDrawnArt());
    FrameDestroy(icon);
}

}  // namespace

namespace {

TEST(FloaterAnchorTest, PointsBehindTheCameraOrFarOffArePushedToDistanceFive) {
    // A point in front of the camera and not too far off passes through unchanged, signs included.
    const Vec2 ahead = FloaterClampUnitPoint({0.5f, -0.25f}, 10.0f);
    EXPECT_NEAR(0.5f, ahead.x, 1e-6f);
    EXPECT_NEAR(-0.25f, ahead.y, 1e-6f);
    // Behind the camera the point keeps its direction and is moved out to the distance 5: (0.3,
    // 0.4) is 0.5 long, so it is multiplied by 10.
    const Vec2 behind = FloaterClampUnitPoint({0.3f, 0.4f}, -1.0f);
    EXPECT_NEAR(3.0f, behind.x, 1e-5f);
    EXPECT_NEAR(4.0f, behind.y, 1e-5f);
    // In front, but 100 away from the centre, so it is brought in to the same distance of 5,
    // divided by 20.
    const Vec2 far = FloaterClampUnitPoint({60.0f, -80.0f}, 5.0f);
    EXPECT_NEAR(3.0f, far.x, 1e-5f);
    EXPECT_NEAR(-4.0f, far.y, 1e-5f);
    // A centred point behind the camera stays finite.
    const Vec2 centre = FloaterClampUnitPoint({0.0f, 0.0f}, -1.0f);
    EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y));

    // The unit range from -1 to 1 is spread over the rect: 0 is the middle between -100 and 700,
    // which is 300, and 1 is the far edge, 600.
    const Vec2 anchor = FloaterAnchor({0.0f, 1.0f}, {-100.0f, 0.0f, 700.0f, 600.0f});
    EXPECT_NEAR(300.0f, anchor.x, 1e-4f);
    EXPECT_NEAR(600.0f, anchor.y, 1e-4f);
}

}  // namespace
