/*
 * Drives a whole editor, made by the fixture, against a host that records its calls as strings.
 * The tests click by calling the bars' click handlers directly, then compare the spring targets,
 * the selected buttons, the settings panel and the recorded calls. Content and equipment have to
 * be changed before Make, since the bars are built there. Most of the expectations need no frames,
 * because a click sets its targets at once; the layout, drawing and arc tests run frames first.
 */
#include "Game/Ui/Widgets/CharAppearance/CaEditor.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharAppearance/CaTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ui::CharAppearance::CCharAppearance;
using Ui::CharAppearance::CCharAppearanceDyeBar;
using Ui::CharAppearance::CCharAppearanceDyeButton;
using Ui::CharAppearance::CCharAppearanceGroupBar;
using Ui::CharAppearance::CCharAppearanceGroupButton;
using Ui::CharAppearance::ARC_ART_GLOW_WIDE;
using Ui::CharAppearance::ARC_ART_RING_ROUND;
using Strings = std::vector<std::string>;

// The button helpers walk the real child codes: 256 + n is group bar n, 1 the dye bar, and inside
// a group bar 256 is the main button with its sub-buttons from 257 on. They give null for a button
// that does not exist.
class CaEditorTest : public CaTest::CEditorFixture {
protected:
    void Make() { MakeEditor(); }
    CCharAppearanceGroupBar* Bar(uint32_t i) const { return Editor()->GroupBar(i); }
    CCharAppearanceGroupButton* GroupButton(uint32_t bar, int32_t code) const {
        return CCharAppearanceGroupButton::FromFrameId(FrameGetChild(FrameGetChild(editor, 256 + bar), code));
    }
    CCharAppearanceDyeButton* DyeButton(int32_t code) const {
        return CCharAppearanceDyeButton::FromFrameId(FrameGetChild(FrameGetChild(editor, 1), code));
    }
};

TEST_F(CaEditorTest, AfterARebuildTheFirstGroupIsActiveAndShown) {
    Make();
    // Rebuild sets the mode before it reports the view flag and makes no dye mode call.
    EXPECT_EQ((Strings{"mode 1", "view"}), host.calls);
    ASSERT_EQ(2u, Editor()->GetBarCount());
    EXPECT_EQ(&content.groups[0], Editor()->GetActiveGroup());
    // The target is checked and not the value, which only moves as frames advance.
    EXPECT_FLOAT_NEAR(1.0f, Bar(0)->GetExpansion().m_target);
    EXPECT_FLOAT_NEAR(0.0f, Bar(1)->GetExpansion().m_target);
    EXPECT_TRUE(GroupButton(0, 256)->IsSelected());
    EXPECT_TRUE(GroupButton(0, 257)->IsSelected());
    EXPECT_FALSE(GroupButton(0, 258)->IsSelected());
    // The settings show the first entry of group 0's sub-menu, with its title.
    EXPECT_EQ(&content.entries[0], Editor()->Settings()->GetOptionGroup());
    EXPECT_TRUE(Editor()->Settings()->IsTitleVisible());
    EXPECT_EQ(0u, Editor()->GetViewFlag());
}

TEST_F(CaEditorTest, ARaceWithoutConfigurationLeavesOnlyTheSettings) {
    // Has to come before Make, because Create already builds the bars from the configuration.
    content.withConfig = false;
    Make();
    EXPECT_EQ(0u, Editor()->GetBarCount());
    // Rebuild returns before it makes the dye bar, so that is missing too.
    EXPECT_EQ(nullptr, Editor()->DyeBar());
    EXPECT_EQ(nullptr, Editor()->GetActiveGroup());
    ASSERT_NE(nullptr, Editor()->Settings());
    // The arc update has no bars to place.
    Frame();
}

TEST_F(CaEditorTest, ASubButtonOfTheExpandedGroupChangesOnlyTheSettings) {
    Make();
    host.calls.clear();
    // An entry has no sub-menu, so the click takes the path that leaves the active group and the
    // host's modes alone.
    Bar(0)->OnGroupButtonClicked(&content.entries[1], 258);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(&content.entries[1], Editor()->Settings()->GetOptionGroup());
    EXPECT_FLOAT_NEAR(1.0f, Bar(0)->GetExpansion().m_target);
    EXPECT_TRUE(GroupButton(0, 258)->IsSelected());
    EXPECT_FALSE(GroupButton(0, 257)->IsSelected());
}

TEST_F(CaEditorTest, AnotherMainGroupSwapsTheExpandedBarAndTakesItsViewFlag) {
    Make();
    host.calls.clear();
    // Group 1's sub-menu has the view bit but not the title bit, which shows in the view flag and
    // the hidden title below.
    Bar(1)->OnGroupButtonClicked(&content.groups[1], 256);
    EXPECT_EQ(&content.groups[1], Editor()->GetActiveGroup());
    EXPECT_FLOAT_NEAR(0.0f, Bar(0)->GetExpansion().m_target);
    EXPECT_FALSE(GroupButton(0, 256)->IsSelected());
    EXPECT_FLOAT_NEAR(1.0f, Bar(1)->GetExpansion().m_target);
    EXPECT_TRUE(GroupButton(1, 256)->IsSelected());
    // Expand picks the first sub-button again after the click has cleared the whole bar.
    EXPECT_TRUE(GroupButton(1, 257)->IsSelected());
    // The view flag is reported first here, the other way round from Rebuild.
    EXPECT_EQ((Strings{"view", "mode 1", "dye 0"}), host.calls);
    EXPECT_EQ(1u, Editor()->GetViewFlag());
    EXPECT_EQ(&content.entries[2], Editor()->Settings()->GetOptionGroup());
    EXPECT_FALSE(Editor()->Settings()->IsTitleVisible());
    // The dyes and a group without the view bit both drop the view flag.
    Editor()->DyeBar()->OnDyeButtonClicked(1);
    EXPECT_EQ(0u, Editor()->GetViewFlag());
    // The active group is still group 1 at this point; the click must leave the dyes and work out
    // the view flag anew.
    Bar(1)->OnGroupButtonClicked(&content.groups[1], 256);
    EXPECT_EQ(1u, Editor()->GetViewFlag());
    Bar(0)->OnGroupButtonClicked(&content.groups[0], 256);
    EXPECT_EQ(0u, Editor()->GetViewFlag());
    EXPECT_TRUE(Editor()->Settings()->IsTitleVisible());
}

TEST_F(CaEditorTest, PieceButtonsShowTheirEquipmentSlotsPictureAndTheButtonsTheirRings) {
    Make();
    ASSERT_NE(nullptr, DyeButton(3));
    EXPECT_EQ(Ui::CharAppearance::APPEARANCE_DYES_ICON, DyeButton(1)->GetIconArt()) << "the dyes button's own icon";
    EXPECT_EQ(54233u, DyeButton(2)->GetIconArt()) << "type 8 dyes in equipment slot 3";
    EXPECT_EQ(54237u, DyeButton(3)->GetIconArt()) << "type 13 dyes in equipment slot 5";
    FrameSetRect(editor, {0.0f, 0.0f, 1024.0f, 768.0f});
    Frame();
    Frame();
    // Only asks for at least one such material, not for an exact number of draws.
    EXPECT_LE(1u, materials.Count(ARC_ART_RING_ROUND[0], UI_SHADER_WIPE)) << "selection rings";
    EXPECT_LE(1u, materials.Count(ARC_ART_GLOW_WIDE[0], UI_SHADER_WIPE)) << "the main buttons' hover glows";
    // From the inside out: dye bar (1), its main button (1), that button's label (0).
    const FrameId label = FrameGetChild(FrameGetChild(FrameGetChild(editor, 1), 1), 0);
    TFArray<wchar> coded;
    // The label is compared in its coded form, so no text needs to be translated for the test.
    FrameSendMsg(label, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    ASSERT_TRUE(coded.Count());
    EXPECT_EQ(std::u16string(TextEncodeId(Ui::CharAppearance::APPEARANCE_DYES_LABEL)), std::u16string(coded.Ptr()))
        << "and its label with the icon";
    EXPECT_TRUE(FrameIsShown(label));
}

TEST_F(CaEditorTest, TheDyesButtonSwitchesToDyesOnceAndPieceButtonsNeverChangeTheMode) {
    Make();
    // The undyed piece has no button; the first piece is selected.
    CCharAppearanceDyeBar* dyeBar = Editor()->DyeBar();
    ASSERT_NE(nullptr, dyeBar);
    EXPECT_EQ(CaTest::PIECE_TWO_CHANNELS, DyeButton(2)->GetToken());
    EXPECT_EQ(CaTest::PIECE_ONE_CHANNEL, DyeButton(3)->GetToken());
    EXPECT_EQ(nullptr, DyeButton(4));
    EXPECT_EQ(CaTest::PIECE_TWO_CHANNELS, dyeBar->GetSelectedToken());
    EXPECT_TRUE(DyeButton(2)->IsSelected());

    // Drops the calls made while building, so that only those of the next click are compared.
    host.calls.clear();
    dyeBar->OnDyeButtonClicked(1);
    EXPECT_EQ((Strings{"view", "mode 0", "dye 1"}), host.calls);
    EXPECT_TRUE(Editor()->AreDyesActive());
    EXPECT_EQ(0u, Editor()->GetViewFlag());
    EXPECT_FLOAT_NEAR(0.0f, Bar(0)->GetExpansion().m_target);
    EXPECT_FLOAT_NEAR(1.0f, dyeBar->GetExpansion().m_target);
    EXPECT_EQ(CaTest::PIECE_TWO_CHANNELS, Editor()->Settings()->GetCompositeToken());

    host.calls.clear();
    // The second click on the dyes button finds the dyes active, and a piece's token never reaches
    // the host, so neither may record a call.
    dyeBar->OnDyeButtonClicked(1);
    dyeBar->OnDyeButtonClicked(3);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(CaTest::PIECE_ONE_CHANNEL, Editor()->Settings()->GetCompositeToken());
    EXPECT_TRUE(DyeButton(3)->IsSelected());
    EXPECT_FALSE(DyeButton(2)->IsSelected());
    EXPECT_EQ(CaTest::PIECE_ONE_CHANNEL, dyeBar->GetSelectedToken());
    // The dyes button takes the first piece again.
    dyeBar->OnDyeButtonClicked(1);
    EXPECT_EQ(CaTest::PIECE_TWO_CHANNELS, dyeBar->GetSelectedToken());
    EXPECT_TRUE(DyeButton(2)->IsSelected());
    EXPECT_FALSE(DyeButton(3)->IsSelected());

    // Back to a group: the dye bar folds and the group's settings return.
    Bar(0)->OnGroupButtonClicked(&content.groups[0], 256);
    EXPECT_FALSE(Editor()->AreDyesActive());
    EXPECT_FLOAT_NEAR(0.0f, dyeBar->GetExpansion().m_target);
    // The list was last cleared before the repeated dyes and piece clicks, so it also shows that
    // none of those reached the host.
    EXPECT_EQ((Strings{"view", "mode 1", "dye 0"}), host.calls);
    EXPECT_EQ(&content.entries[0], Editor()->Settings()->GetOptionGroup());
}

TEST_F(CaEditorTest, WithoutDyeablePiecesTheDyesButtonKeepsThePreviousSettings) {
    // With an undyed piece as the only equipment, the dye bar has its main button and nothing to
    // select.
    host.equipment = {CaTest::PIECE_UNDYED};
    Make();
    CCharAppearanceDyeBar* dyeBar = Editor()->DyeBar();
    EXPECT_EQ(nullptr, DyeButton(2));
    EXPECT_EQ(0u, dyeBar->GetSelectedToken());
    dyeBar->OnDyeButtonClicked(1);
    EXPECT_TRUE(Editor()->AreDyesActive());
    // The dyes become active with token 0, and the panel goes on showing the entry it had.
    EXPECT_EQ(&content.entries[0], Editor()->Settings()->GetOptionGroup());
}

TEST_F(CaEditorTest, TheBarsFollowOneAnotherAlongTheArc) {
    Make();
    FrameSetRect(editor, {0.0f, 0.0f, 1024.0f, 768.0f});
    // Waits until bar 0 is practically unfolded, so that its sub-buttons count with almost their
    // full angle.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return Bar(0)->GetExpansion().m_value > 0.999f;
    }));
    // The second bar's main button starts where the first bar's buttons end.
    const double afterFirst = Bar(0)->PlaceOnArc(0.0);
    // Bar 1 was never expanded, so its sub-buttons take no angle and only the main button's step
    // is left.
    const double afterSecond = Bar(1)->PlaceOnArc(afterFirst);
    EXPECT_NEAR(afterFirst - 0.21721708558998346, afterSecond, 1e-6);
    // One main step and two sub-button steps scaled by the expansion. Fully unfolded that is
    // -0.217217 - 2 x 0.217217, about -0.65165.
    EXPECT_NEAR(-0.21721708558998346 - 2.0 * Bar(0)->GetExpansion().m_value * 0.702517 / 3.23417, afterFirst, 1e-5);
}

TEST_F(CaEditorTest, SettingsChangesReachTheHostAsAppearanceBytes) {
    Make();
    host.calls.clear();
    // Called on the editor directly through the methods of its settings interface, with no control
    // involved.
    Editor()->SetAppearanceFromControl(&content.options[1], 2);
    // A face pair writes the face and its variant.
    Editor()->SetAppearancePair(&content.options[3], 3, 1);
    // A body option has no second byte.
    Editor()->SetAppearancePair(&content.options[2], 1, 5);
    // The last pair leaves one entry only: its second value, 5, is dropped because the option has
    // no second index.
    EXPECT_EQ((Strings{"set 14=2", "set 12=3", "set 13=1", "set 2=1"}), host.calls);
}

TEST_F(CaEditorTest, TheDyeBarIsAsWideAsTheArcAndTheEditorAddsTheSettings) {
    Make();
    Vec2 dye = {};
    FrameNativeSizeRec query = {0.0f, 0.0f, &dye};
    Send(FrameGetChild(editor, 1), FRAME_MSG_NATIVE_SIZE, &query, 0);
    // The dye bar is as wide as the group bars but 100 units less tall, which is why the editor's
    // height below is 702.05 and not 602.05.
    EXPECT_NEAR(199.71f, dye.x, 0.01f);
    EXPECT_NEAR(602.05f, dye.y, 0.01f);
    // The editor: the widest bar, 25 units, then the settings panel (at
    // least 400 x 600 and its insets); as tall as the tallest bar.
    const Vec2 size = FrameMeasureNativeSize(editor, {2000.0f, 2000.0f});
    EXPECT_NEAR(199.71f + 25.0f + 500.0f, size.x, 0.5f);
    EXPECT_NEAR(702.05f, size.y, 0.01f);
}

}  // namespace

// The dye bar's buttons go on along the group bars' arc: laid out in the
// editor, the dyes button stands clear of every button the group bars show.
TEST_F(CaEditorTest, TheDyesButtonStandsClearOfTheGroupBarsButtons) {
    Make();
    FrameSetRect(editor, {0.0f, 0.0f, 1024.0f, 768.0f});
    // Gives the first bar time to unfold, so its sub-buttons have moved out along the arc before
    // any rectangles are compared.
    for (int i = 0; i < 60; ++i)
        Frame();
    ASSERT_NE(nullptr, DyeButton(1));
    const RectF dyes = FrameGetRect(DyeButton(1)->ThisFrame());
    // A dyes button without width could not overlap anything, and the checks below would pass
    // without testing the layout.
    ASSERT_GT(dyes.x1 - dyes.x0, 0.0f);
    for (uint32_t bar = 0; bar < Editor()->GetBarCount(); ++bar) {
        // Button codes have no gaps, so the first missing one ends the bar.
        for (int32_t code = 256; GroupButton(bar, code); ++code) {
            // A collapsed bar shows only its main button.
            if (code > 256 && Bar(bar)->GetExpansion().m_target < 0.5f)
                continue;
            const RectF r = FrameGetRect(GroupButton(bar, code)->ThisFrame());
            // Width and height of the common area, negative where the two are apart. Buttons
            // spanning 0 to 64 and 60 to 188 share a width of 4, but only clash if they also share
            // more than 1 unit of height.
            const float w = std::min(r.x1, dyes.x1) - std::max(r.x0, dyes.x0);
            const float h = std::min(r.y1, dyes.y1) - std::max(r.y0, dyes.y0);
            EXPECT_FALSE(w > 1.0f && h > 1.0f) << "bar " << bar << " button " << code << " lies under the dyes button";
        }
    }
}
