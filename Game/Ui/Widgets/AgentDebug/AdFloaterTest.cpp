// The agent debug floater's texts, bar parts, toggling and selection
// brackets.

#include "Game/Ui/Widgets/AgentDebug/AdFloater.h"
#include "Game/Ui/Widgets/AgentDebug/AdText.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Services/Token/Token.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The preference store's calls.
void PrefInit();
void PrefResetForTest();
void PrefSetFlag(uint32_t pref, uint32_t value);
void ParamInit();

namespace {

using namespace Ui::AgentDebug;

TEST(AgentDebugTextTest, AnimationFlagsListTheNamedOnesAndCloseWithAQuestionMarkForOthers) {
    const struct {
        uint32_t flags;
        const char* text;
    } cases[] = {
        {0, ""},
        {1 | 64, " (NoDeath, HoldAtEnd)"},
        {1 | 8, " (NoDeath, ?)"},
        {4, " (HACK:LoopIfCompound)"},
        {2 | 4, " (HACK:LoopIfCompound, TrackMasks)"},
        {0x100, " (?)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, AdAnimationFlagsText(c.flags)) << c.flags;
}

TEST(AgentDebugTextTest, StatusLines) {
    EXPECT_STREQ(" Attitude: Friendly", AdAttitudeText(0));
    EXPECT_STREQ(" Attitude: Neutral", AdAttitudeText(3));
    EXPECT_STREQ("", AdAttitudeText(4));
    EXPECT_EQ("Distance: 12.3", AdAiStatusText(12.34f, 5, false));
    EXPECT_EQ("Distance: 0.5\nHate: None\n", AdAiStatusText(0.5f, 0x80000000u, true));
    EXPECT_EQ("Distance: 2.0\nHate: -3\n", AdAiStatusText(2.0f, static_cast<uint32_t>(-3), true));
    EXPECT_EQ("A.S. Score: 0.125", AdSelectionScoreText(0.125f));
    EXPECT_EQ("", AdGadgetInfoText(0, 1));
    EXPECT_EQ(" Attitude: Hostile", AdGadgetInfoText(TokenFromString(u"Lever"), 1).substr(5));
}

TEST(AgentDebugTextTest, HealthBarTrailsShowHealthLostAndGained) {
    // 60 of 100 left, the shown value still at 80: a lost trail of 0.2.
    AdHealthParts p = AdHealthBarParts(100.0f, 60.0f, 80.0f, 60.0f, 0.0f);
    EXPECT_TRUE(p.lost);
    EXPECT_NEAR(0.6f, p.current, 1e-6f);
    EXPECT_NEAR(0.2f, p.trail, 1e-6f);
    EXPECT_NEAR(0.2f, p.missing, 1e-6f);
    // Healing from 40 to 60: the gained part comes out of the current part.
    p = AdHealthBarParts(100.0f, 60.0f, 40.0f, 60.0f, 0.0f);
    EXPECT_FALSE(p.lost);
    EXPECT_NEAR(0.4f, p.current, 1e-6f);
    EXPECT_NEAR(0.2f, p.trail, 1e-6f);
    EXPECT_NEAR(0.4f, p.missing, 1e-6f);
    // A trail narrower than a pixel is not drawn.
    p = AdHealthBarParts(100.0f, 60.0f, 60.2f, 60.0f, 0.01f);
    EXPECT_NEAR(0.0f, p.trail, 1e-6f);
    EXPECT_NEAR(1.0f, p.current + p.missing, 1e-5f);
    // Without a maximum the bar is all missing.
    p = AdHealthBarParts(0.0f, 5.0f, 5.0f, 5.0f, 0.0f);
    EXPECT_NEAR(1.0f, p.missing, 1e-6f);
}

class CSelection final : public AgentSelection::IAgentSelection {
public:
    CSelection() { AgentSelectionContextSet(this); }
    ~CSelection() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetTargetSelection() override { return target; }
    Agent::IAgent* GetHoverSelection() override { return hover; }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    float GetAutoSelectionScore(Agent::IAgent*) override { return 0.5f; }
    Agent::IAgent* target = nullptr;
    Agent::IAgent* hover = nullptr;
    Agent::IAgent* locked = nullptr;
};

class AgentDebugFloaterTest : public ::testing::Test {
protected:
    AgentDebugFloaterTest() {
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        PrefResetForTest();
        PrefInit();
    }
    ~AgentDebugFloaterTest() override {
        if (floater)
            FrameDestroy(floater);
        PrefResetForTest();
        ParamResetForTest(nullptr, 0, nullptr);
    }

    std::u16string m_line = u"vl";
    FrTest::CHarness ui{800, 600};
    FrameId floater = 0;
    McTest::CRecordingMaterialCache materials;
    CSelection selection;
    HudWidgetTest::CControlled controlled;
};

TEST_F(AgentDebugFloaterTest, ACollapsedFloaterIsItsButtonAndTheButtonOpensIt) {
    controlled.Control();
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN, 0);
    floater = FrameCreate(0, 0, 4, &CAgentDebugFloater::Proc, nullptr);
    FrameSendMsg(floater, AD_MSG_SET_AGENT, &controlled.agent, nullptr);
    CAgentDebugFloater* object = CAgentDebugFloater::FromFrameId(floater);
    ASSERT_NE(nullptr, object);
    ASSERT_FALSE(object->IsExpanded());
    const Vec2 collapsed = FrameMeasureNativeSize(floater, {0.0f, 0.0f});
    EXPECT_NEAR(18.0f, collapsed.x, 1e-5f);
    EXPECT_NEAR(18.0f, collapsed.y, 1e-5f);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_NAME)));

    FrameSendMsg(FrameGetChild(floater, AD_CHILD_BUTTON), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(object->IsExpanded());
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_NAME)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_CHAR_HEALTH)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_AI)));
    Agent::IAgent* agent = nullptr;
    FrameSendMsg(floater, AD_MSG_GET_AGENT, &agent, nullptr);
    EXPECT_EQ(&controlled.agent, agent);
    ui.Frame();

    // Floaters open at creation while the preference says so.
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN, 1);
    const FrameId open = FrameCreate(0, 0, 5, &CAgentDebugFloater::Proc, nullptr);
    EXPECT_TRUE(CAgentDebugFloater::FromFrameId(open)->IsExpanded());
    FrameDestroy(open);
}

TEST_F(AgentDebugFloaterTest, BracketsTellTheLockedTheCurrentAndTheHoveredSelection) {
    const FrameId status = FrameCreate(0, 0x30, 5, &CSelectionStatusFrame::Proc, nullptr);
    FrameSendMsg(status, AD_MSG_SET_INPUT, &controlled.agent, nullptr);
    CSelectionStatusFrame* object = CSelectionStatusFrame::FromFrameId(status);
    ui.Frame();
    EXPECT_EQ(0u, object->GetOuterColor());
    selection.target = &controlled.agent;
    object->OnTargetSelectionChanged(nullptr);
    ui.Frame();
    EXPECT_EQ(0xF0E0E020u, object->GetOuterColor());
    selection.locked = &controlled.agent;
    selection.hover = &controlled.agent;
    object->OnLockedSelectionChanged(nullptr);
    ui.Frame();
    EXPECT_EQ(0xF0E05050u, object->GetOuterColor());
    EXPECT_EQ(0xF0E0E0E0u, object->GetInnerColor());
    FrameDestroy(status);
}

// A gadget whose health and flags a test sets; it tells its listener.
class CGadget final : public GadgetTest::CGadgetStub {
public:
    class CHealth final : public GadgetClient::IHealth {
    public:
        float GetValueCurr() const override { return current; }
        float GetValueMax() const override { return 100.0f; }
        float GetValueRate() const override { return 0.0f; }
        GadgetClient::IGadget* GetGadget() const override { return nullptr; }
        void AddNotify(GadgetClient::IHealthNotify*) override {}
        void RemoveNotify(GadgetClient::IHealthNotify*) override {}
        float current = 40.0f;
    };
    GadgetClient::IHealth* GetHealth() const override { return const_cast<CHealth*>(&health); }
    uint64_t GetCreationToken() const override { return TokenFromString(u"Lever"); }
    uint32_t GetAttitude() const override { return 1; }
    bool IsCombatant() const override { return combatant; }
    bool IsHealthShown() override { return true; }
    void AddNotify(GadgetClient::IGadgetNotify* n) override { listeners.push_back(n); }
    void RemoveNotify(GadgetClient::IGadgetNotify* n) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), n), listeners.end());
    }
    void FlagsChanged() {
        const std::vector<GadgetClient::IGadgetNotify*> copy = listeners;
        for (GadgetClient::IGadgetNotify* listener : copy)
            listener->OnGadgetFlagsChanged(this);
    }
    CHealth health;
    bool combatant = false;
    std::vector<GadgetClient::IGadgetNotify*> listeners;
};

TEST_F(AgentDebugFloaterTest, AGadgetShowsItsLineAndItsHealthOnlyWhileACombatant) {
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN, 1);
    CGadget gadget;
    GadgetTest::CContextStub gadgets;
    gadgets.Set(30, &gadget);
    GadgetClientContextSet(&gadgets);
    CharTest::CFakeAgent agent(30, 0);
    agent.agentType = AGENT_TYPE_GADGET;
    floater = FrameCreate(0, 0, 4, &CAgentDebugFloater::Proc, nullptr);
    FrameSendMsg(floater, AD_MSG_SET_AGENT, &agent, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_CHAR_HEALTH)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_INFO)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_HEALTH))) << "not a combatant";
    ASSERT_FALSE(gadget.listeners.empty());

    // Becoming a combatant: the gadget's notification shows the bar.
    gadget.combatant = true;
    gadget.FlagsChanged();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_HEALTH)));
    EXPECT_GE(FrameMeasureNativeSize(floater, {0.0f, 0.0f}).x, 18.0f + 100.0f) << "the bar is 100 wide";
    ui.Frame();
    FrameDestroy(floater);
    floater = 0;
    EXPECT_TRUE(gadget.listeners.empty()) << "the rows leave the gadget with the floater";
    GadgetClientContextSet(nullptr);
}

}  // namespace
