/*
 * Runs a CAgentDebug in a test scene with fake agents, a fake selection and a fake world view, and
 * checks codes, layers, placement and visibility through the frame functions. The fixture switches
 * the floater preference on and gives the part 100000 codes and as many layers. The tests create
 * floaters directly, change a fake or a preference, and then call the matching callback by hand.
 */
#include "Game/Ui/Scenes/Gameplay/GpAgentDebug.h"

#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Gameplay;

constexpr uint32_t FIRST_CODE = 27;
constexpr uint32_t FIRST_LAYER = 100002;

class GpAgentDebugTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        // Without this preference WantsFloater refuses every agent and CreateFloater would do
        // nothing.
        PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN, 1);
        m_part = std::make_unique<CAgentDebug>();
        m_part->Init(m_scene, FIRST_CODE, FIRST_CODE + 100000, FIRST_LAYER, FIRST_LAYER + 100000);
    }
    void TearDown() override {
        // The destructor unregisters from the selection, so the part goes while m_selection still
        // exists.
        m_part.reset();
        DestroyScene();
        PrefResetForTest();
    }
    // Returns the frame's lower corner, not its anchor. The part sets the placement first, then
    // the UI advances before the rectangle is read.
    Vec2 PlacedAt(Agent::IAgent* agent) {
        m_part->Advance();
        m_ui.Advance();
        const RectF r = FrameGetRect(m_part->Floater(agent));
        return {r.x0, r.y0};
    }

    GpTest::CFakeSelection m_selection;
    GpTest::CFakeWorldView m_view;
    // With FIRST_CODE 27, the ids 5, 6 and 7 stand for child codes 32, 33 and 34.
    CharTest::CFakeAgent m_a{5, CharTest::MonsterWord(1)};
    CharTest::CFakeAgent m_b{6, CharTest::MonsterWord(1)};
    CharTest::CFakeAgent m_c{7, CharTest::MonsterWord(1)};
    std::unique_ptr<CAgentDebug> m_part;
};

TEST_F(GpAgentDebugTest, FloatersTakeTheirCodesAndARemovedOneGivesItsLayerBack) {
    m_part->CreateFloater(&m_a);
    m_part->CreateFloater(&m_b);
    ASSERT_NE(0u, m_part->Floater(&m_a));
    EXPECT_EQ(static_cast<int32_t>(FIRST_CODE + 5), FrameGetChildCode(m_part->Floater(&m_a)));
    EXPECT_EQ(static_cast<int32_t>(FIRST_LAYER), FrameGetZOrder(m_part->Floater(&m_a)));
    EXPECT_EQ(static_cast<int32_t>(FIRST_LAYER + 1), FrameGetZOrder(m_part->Floater(&m_b)));
    m_part->RemoveFloater(&m_a);
    EXPECT_EQ(0u, m_part->Floater(&m_a));
    // m_c takes 100002, which m_a gave back, and not 100004, the next unused layer.
    m_part->CreateFloater(&m_c);
    EXPECT_EQ(static_cast<int32_t>(FIRST_LAYER), FrameGetZOrder(m_part->Floater(&m_c)));

    // Turning the preference off takes them all; off, none is made.
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN, 0);
    m_part->OnPrefFlagChanged(PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN);
    EXPECT_EQ(0u, m_part->Floater(&m_b));
    m_part->CreateFloater(&m_a);
    EXPECT_EQ(0u, m_part->Floater(&m_a));
}

TEST_F(GpAgentDebugTest, AnAgentIdPastTheRangeGetsNoFloater) {
    // Ids 0 to 99999 fit the range, so 100000 is the first one refused.
    CharTest::CFakeAgent far{100000, CharTest::MonsterWord(1)};
    TestSupport::CLogLines log;
    m_part->CreateFloater(&far);
    EXPECT_EQ(0u, m_part->Floater(&far));
    EXPECT_TRUE(log.Has("agent 100000", LOG_ERROR));
}

TEST_F(GpAgentDebugTest, FloatersFollowTheirAgentAndStayOnScreen) {
    m_part->CreateFloater(&m_a);
    const FrameId floater = m_part->Floater(&m_a);
    ASSERT_NE(0u, floater);
    Vec2 anchor{0, 0};
    // The anchor offset lets the rows state where the anchor lands instead of the frame's corner.
    FrameSendMsg(floater, FRAME_MSG_EX + 1, &anchor, nullptr);
    const Vec2 size = FrameGetNativeSize(floater);
    // The anchor may go as far right as keeps the whole floater on screen.
    const float right = 1024.0f - (size.x - anchor.x);
    // For (0.5, -0.5), x is 1.5 / 2 * 1024 = 768 and y is 0.5 / 2 * 768 = 192. With negative depth
    // (0.5, 0) is stretched to (2, 0), which maps to x 1536 and is cut back to the right limit.
    const struct {
        Vec2 projected;
        float depth;
        Vec2 at;  // where the anchor lands
    } rows[] = {
        {{0.0f, 0.0f}, 1.0f, {512, 384}},
        {{0.5f, -0.5f}, 1.0f, {768, 192}},
        {{3.0f, 0.0f}, 1.0f, {right, 384}},   // off the right edge: on it
        {{0.5f, 0.0f}, -1.0f, {right, 384}},  // behind: pushed out, then back onto the edge
        // In front, however near: where it projects.
        {{0.5f, -0.5f}, 0.0f, {768, 192}},
        {{0.5f, -0.5f}, 0.5f, {768, 192}},
    };
    for (const auto& row : rows) {
        m_view.projected = row.projected;
        m_view.projectedDepth = row.depth;
        const Vec2 at = PlacedAt(&m_a);
        // The tolerance of one leaves room for the pixel rounding in Place.
        EXPECT_NEAR(row.at.x, at.x + anchor.x, 1.0f) << row.projected.x << " " << row.depth;
        EXPECT_NEAR(row.at.y, at.y + anchor.y, 1.0f) << row.projected.y << " " << row.depth;
    }
}

TEST_F(GpAgentDebugTest, HidingTheUnimportantShowsOnlyTheHoveredAndSelected) {
    m_part->CreateFloater(&m_a);
    m_part->CreateFloater(&m_b);
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_HIDDEN_IF_UNIMPORTANT, 1);
    m_selection.hover = &m_a;
    m_part->OnPrefFlagChanged(PREF_FLAG_AGENT_DEBUG_FLOATERS_HIDDEN_IF_UNIMPORTANT);
    // m_a counts as important through the hover alone; nothing makes m_b important yet.
    EXPECT_TRUE(FrameIsShown(m_part->Floater(&m_a)));
    EXPECT_FALSE(FrameIsShown(m_part->Floater(&m_b)));
    m_selection.autoSelection = &m_b;
    // The part ignores the previous target, so null is enough to have all floaters checked again.
    m_part->OnTargetSelectionChanged(nullptr);
    EXPECT_TRUE(FrameIsShown(m_part->Floater(&m_b)));
}

// Characters, gadgets, attack targets and items carry floaters; other agents
// (projectiles and the like) never do.
TEST_F(GpAgentDebugTest, OnlyCharactersGadgetsAttackTargetsAndItemsWantFloaters) {
    const struct {
        EAgentType type;
        bool wants;
    } rows[] = {{0, true}, {8, true}, {9, true}, {13, true}, {1, false}, {7, false}, {10, false}, {12, false}};
    for (const auto& row : rows) {
        // One fake serves all rows, since WantsFloater looks only at the preference and the type
        // and creates nothing.
        m_c.agentType = row.type;
        EXPECT_EQ(row.wants, CAgentDebug::WantsFloater(&m_c)) << static_cast<int>(row.type);
    }
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_ARE_SHOWN, 0);
    // Type 0 qualified in the table above, so only the preference can cause the refusal.
    m_c.agentType = 0;
    EXPECT_FALSE(CAgentDebug::WantsFloater(&m_c));
}

}  // namespace
