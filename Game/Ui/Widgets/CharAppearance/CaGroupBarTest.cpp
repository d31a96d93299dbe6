/*
 * Drives a group bar with three sub-buttons through real frames and checks its arc angles, button
 * states, art requests, hints and notifications. SetUp wires a group whose sub-menu lists three
 * entries and creates the bar with a recording editor as its notify target. The tests then call
 * the bar directly or send it frame messages, and read the result back from the bar, its buttons,
 * the editor's list or the material requests. Tests that need the bar open run frames until the
 * expansion spring is nearly at 1.
 */
#include "Game/Ui/Widgets/CharAppearance/CaGroupBar.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Content::CCharCreateConfigOptionGroup;
using Ui::CharAppearance::CCharAppearanceGroupBar;
using Ui::CharAppearance::CCharAppearanceGroupButton;

// Stands in for the editor and keeps each reported group in call order, so a test can check both
// which groups arrived and how many.
class CEditor final : public Ui::CharAppearance::ICharAppearanceGroupBarNotify {
public:
    void OnGroupSelected(const CCharCreateConfigOptionGroup* group) override { selected.push_back(group); }
    std::vector<const CCharCreateConfigOptionGroup*> selected;
};

class CaGroupBarTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        // The base fixture must be set up first, since the bar below is created under its parent
        // frame.
        CFixture::SetUp();
        for (uint32_t i = 0; i < 3; ++i)
            subPtrs[i] = &subs[i];
        menu.m_OptionGroup = {subPtrs, 3};
        group.m_SubMenu = &menu;
        group.m_FileIcon = {u"Icons\\Body.tga", 0};
        // Only the first entry gets a tooltip text; the other two keep 0, which the hint test
        // relies on for its negative case.
        subs[0].m_TextTooltip = 900;
        bar = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 1, CCharAppearanceGroupBar::Proc,
                          FrameParam(static_cast<Ui::CharAppearance::ICharAppearanceGroupBarNotify*>(&editor)));
        Bar()->SetGroup(&group);
    }
    CCharAppearanceGroupBar* Bar() const { return CCharAppearanceGroupBar::FromFrameId(bar); }
    CCharAppearanceGroupButton* Button(int32_t code) const {
        return CCharAppearanceGroupButton::FromFrameId(FrameGetChild(bar, code));
    }

    // The bar and its buttons keep plain pointers to these definitions, so they are fixture
    // members rather than locals of SetUp and stay valid while a test runs.
    CCharCreateConfigOptionGroup subs[3] = {};
    const CCharCreateConfigOptionGroup* subPtrs[3] = {};
    Content::CCharCreateConfigSubMenu menu = {};
    CCharCreateConfigOptionGroup group = {};
    CEditor editor;
    McTest::CRecordingMaterialCache materials;
    FrameId bar = 0;
};

// At expansion 0 each sub-button's step is scaled to nothing, so three of them add no angle and
// 257 and 259 land on the same corner. Angles fall along the bar, hence the negative result.
TEST_F(CaGroupBarTest, ACollapsedBarStepsOnlyPastItsMainButton) {
    EXPECT_FLOAT_NEAR(-0.21721708558998346, Bar()->PlaceOnArc(0.0));
    // The sub-buttons sit together, transparent and disabled.
    for (int32_t code = 257; code <= 259; ++code)
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(bar, code))) << code;
    const RectF a = FrameGetRect(FrameGetChild(bar, 257));
    const RectF b = FrameGetRect(FrameGetChild(bar, 259));
    EXPECT_FLOAT_NEAR(a.x0, b.x0);
    EXPECT_FLOAT_NEAR(a.y0, b.y0);
}

TEST_F(CaGroupBarTest, AnExpandedBarFansItsSubButtonsAlongTheArc) {
    Bar()->Expand(true);
    EXPECT_TRUE(Button(256)->IsSelected());
    EXPECT_TRUE(Button(257)->IsSelected());
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return Bar()->GetExpansion().m_value > 0.999f;
    }));
    // The spring may still be just short of 1, so the expected angle uses its actual value. At
    // exactly 1 a sub-button steps 0.702517 / 3.23417, about 0.217217, the same as the main
    // button, and the total is about -0.868868.
    const double v = Bar()->GetExpansion().m_value;
    EXPECT_NEAR(-0.21721708558998346 - 3.0 * v * 0.702517 / 3.23417, Bar()->PlaceOnArc(0.0), 1e-5);
    for (int32_t code = 257; code <= 259; ++code)
        EXPECT_TRUE(FrameIsEnabled(FrameGetChild(bar, code))) << code;
}

// Each frame the main button draws the wide ring and glow and each of the
// three sub-buttons the round ones, none the character list's square art.
TEST_F(CaGroupBarTest, TheMainButtonWearsTheWideRingAndGlowAndSubButtonsTheRoundOnes) {
    using namespace Ui::CharAppearance;
    FrameSetRect(bar, {0.0f, 0.0f, 400.0f, 800.0f});
    Bar()->Expand(true);
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return Bar()->GetExpansion().m_value > 0.999f;
    }));
    Bar()->PlaceOnArc(0.0);
    // Drops the requests gathered while the bar was opening, so the counts below come from a
    // single Frame call.
    materials.requests.clear();
    Frame();
    // Counts go by the colour art, because the wide and round versions share their mask ids. The
    // checks compare ratios, one wide to three round, so they hold however often a button draws
    // within the frame.
    const size_t wideRings = materials.Count(ARC_ART_RING_WIDE[0], UI_SHADER_WIPE);
    const size_t wideGlows = materials.Count(ARC_ART_GLOW_WIDE[0], UI_SHADER_WIPE);
    EXPECT_LE(1u, wideRings);
    EXPECT_EQ(wideRings, wideGlows);
    EXPECT_EQ(3 * wideRings, materials.Count(ARC_ART_RING_ROUND[0], UI_SHADER_WIPE));
    EXPECT_EQ(3 * wideRings, materials.Count(ARC_ART_GLOW_ROUND[0], UI_SHADER_WIPE));
    EXPECT_EQ(0u, materials.Count(193581, UI_SHADER_WIPE) + materials.Count(193579, UI_SHADER_WIPE));
}

TEST_F(CaGroupBarTest, TheNativeSizeFollowsTheArc) {
    Vec2 size = {};
    FrameNativeSizeRec query = {0.0f, 0.0f, &size};
    Send(bar, FRAME_MSG_NATIVE_SIZE, &query, 0);
    EXPECT_NEAR(199.71f, size.x, 0.01f);
    EXPECT_NEAR(702.05f, size.y, 0.01f);
}

TEST_F(CaGroupBarTest, ASubButtonClickSelectsItAndTellsTheEditor) {
    // The first call plays a click on the second sub-button, the later one a click on the main
    // button, which leaves neither of them selected. The editor's list is compared before that
    // second click.
    Bar()->OnGroupButtonClicked(&subs[1], 258);
    EXPECT_EQ(std::vector<const CCharCreateConfigOptionGroup*>{&subs[1]}, editor.selected);
    EXPECT_TRUE(Button(258)->IsSelected());
    EXPECT_FALSE(Button(257)->IsSelected());
    Bar()->OnGroupButtonClicked(&group, 256);
    EXPECT_FALSE(Button(256)->IsSelected());
    EXPECT_FALSE(Button(258)->IsSelected());
}

TEST_F(CaGroupBarTest, ASubButtonHintsItsDescriptionWhileTheMouseIsOverIt) {
    const FrameId sub = FrameGetChild(bar, 257);
    // The parameter is 1 when the mouse enters and 0 when it leaves; leaving must destroy the hint
    // child, not merely hide it.
    Send(sub, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_NE(0u, FrameGetChild(sub, 1));
    const auto* page = CtlText::CCtlText::FromFrameId(CtlTooltipGetContent(FrameGetChild(sub, 1)));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(22, page->TextStyle());
    EXPECT_EQ(WIPE_STATE_IN, Button(257)->Look().Hover().GetState());
    Send(sub, FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(0u, FrameGetChild(sub, 1));
    // The main button and a sub-button without a description hint nothing.
    Send(FrameGetChild(bar, 256), FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(0u, FrameGetChild(FrameGetChild(bar, 256), 1));
    Send(FrameGetChild(bar, 258), FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(0u, FrameGetChild(FrameGetChild(bar, 258), 1));
}

TEST_F(CaGroupBarTest, SelectionWipesFollowTheSelectedButtons) {
    Bar()->Expand(true);
    // No frame runs between the calls and the checks: the wipe changes direction inside Expand and
    // Collapse themselves.
    EXPECT_EQ(WIPE_STATE_IN, Button(256)->Look().Selection().GetState());
    Bar()->Collapse(true);
    EXPECT_EQ(WIPE_STATE_OUT, Button(256)->Look().Selection().GetState());
}

TEST_F(CaGroupBarTest, TheMainButtonDrawsItsGroupIcon) {
    FrameSetRect(bar, {0.0f, 0.0f, 400.0f, 800.0f});
    Bar()->PlaceOnArc(0.0);
    Frame();
    size_t requests = 0;
    for (const auto& r : materials.requests)
        requests += !r.files.empty() && r.files[0] == u"Icons\\Body.tga";
    EXPECT_LE(1u, requests);
}

}  // namespace
