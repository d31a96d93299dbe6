/*
 * Checks the settings panel inside a running editor, plus the pure geometry of the height
 * silhouette. A panel test first puts appearance bytes or dye colours into the fixture's host,
 * then hands the panel a token or an option group, which builds the option controls. The results
 * are read back from the child frames, numbered from 256, and from the host's list of recorded
 * calls. The order matters: stored values have to be in place before the panel builds, since the
 * tests expect the new controls to show them at once.
 */
#include "Game/Ui/Widgets/CharAppearance/CaSettings.h"

#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Ui/Widgets/CharAppearance/CaEditor.h"
#include "Game/Ui/Widgets/CharAppearance/CaTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ui::CCtlColorSwatch;
using Ui::CCtlSelectionGrid;
using Ui::CharAppearance::CCharAppearance;
using Ui::CharAppearance::CCharAppearanceColorPicker;
using Ui::CharAppearance::CCharAppearanceDollButtons;
using Ui::CharAppearance::CCharAppearanceOptionControl;
using Ui::CharAppearance::CCharAppearanceSettings;
using Ui::CharAppearance::CCharAppearanceSlider;
using Strings = std::vector<std::string>;

TEST(CaHeightSilhouette, StandsOnItsAnchorAtTheCharactersHeightScale) {
    struct Case {
        uint8_t value;
        float scale;
    };
    // 0 is the shortest (0.9), 15 the tallest (1.1); values above 15 are
    // the plain height.
    for (const Case& c : {Case{0, 0.9f}, Case{15, 1.1f}, Case{16, 1.0f}, Case{255, 1.0f}}) {
        // For value 0 the rect is 115.2 wide and 230.4 high, so it runs from x 168.531 to 283.731
        // and from y 10.0503 to 240.4503. The anchor is the middle of the bottom edge, so a taller
        // figure grows upwards and evenly to both sides.
        const RectF r = Ui::CharAppearance::AppearanceHeightSilhouette(c.value);
        EXPECT_FLOAT_NEAR(226.131f, (r.x0 + r.x1) / 2.0f) << int(c.value);
        EXPECT_FLOAT_NEAR(10.0503f, r.y0) << int(c.value);
        EXPECT_FLOAT_NEAR(128.0f * c.scale, r.x1 - r.x0) << int(c.value);
        EXPECT_FLOAT_NEAR(256.0f * c.scale, r.y1 - r.y0) << int(c.value);
        // The figure's picture holds it in its middle half of columns.
        const RectF p = Ui::CharAppearance::AppearanceHeightSilhouettePicture(r);
        // Half the figure's width is added on each side: for value 0 that gives 110.931 to
        // 341.331, which is 230.4 wide and so as wide as it is high. The picture therefore stays
        // square at any scale.
        EXPECT_FLOAT_NEAR(r.x0 - (r.x1 - r.x0) / 2.0f, p.x0) << int(c.value);
        EXPECT_FLOAT_NEAR(r.x1 + (r.x1 - r.x0) / 2.0f, p.x1) << int(c.value);
        EXPECT_FLOAT_NEAR(r.y0, p.y0) << int(c.value);
        EXPECT_FLOAT_NEAR(r.y1, p.y1) << int(c.value);
    }
}

// Builds an editor for each test and finds its controls by child code. The helpers look the frames
// up anew on each call, so they still work after the panel has rebuilt its controls.
class CaSettingsTest : public CaTest::CEditorFixture {
protected:
    void SetUp() override {
        CEditorFixture::SetUp();
        MakeEditor();
        // Calls recorded while the editor was being made are dropped, so a test can compare the
        // whole list with what its own steps caused.
        host.calls.clear();
    }
    CCharAppearanceSettings* Settings() const { return CCharAppearance::FromFrameId(editor)->Settings(); }
    FrameId Control(int32_t code) const { return FrameGetChild(FrameGetChild(editor, 0), code); }
    CCharAppearanceColorPicker* Picker(int32_t code) const {
        return CCharAppearanceColorPicker::FromFrameId(FrameGetChild(Control(code), 1));
    }
    // Null when the picker has no grid or the index is past the last swatch; Selected relies on
    // that to end its loop. GetNextElement gets the address of the local copy of the index, so the
    // caller's counter is not touched.
    static CCtlColorSwatch* Swatch(CCharAppearanceColorPicker* picker, uint32_t i) {
        const auto* grid = CCtlSelectionGrid::FromFrameId(FrameGetChild(picker->ThisFrame(), 0));
        return grid ? CCtlColorSwatch::FromFrameId(grid->GetNextElement(&i)) : nullptr;
    }
    static std::vector<bool> Selected(CCharAppearanceColorPicker* picker) {
        std::vector<bool> selected;
        for (uint32_t i = 0; CCtlColorSwatch* swatch = Swatch(picker, i); ++i)
            selected.push_back(swatch->IsSelected());
        return selected;
    }
    // The press alone has to choose the colour; no release is sent.
    void Click(CCtlColorSwatch* swatch) {
        FrameMouseMsg mouse = {};
        Send(swatch->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &mouse);
    }
    struct Channel {
        uint32_t equipSlot = 0, colorSlot = 0, colorId = 0;
        bool shown = false;
    };
    // When there is no control at the code, the result keeps its zeros and shown stays false, so
    // check shown before trusting a slot of 0.
    Channel DyeChannel(int32_t code) const {
        Channel c;
        if (CCharAppearanceOptionControl* control = CCharAppearanceOptionControl::FromFrameId(Control(code)))
            c.shown = control->GetDyeChannel(&c.equipSlot, &c.colorSlot, &c.colorId);
        return c;
    }

};

TEST_F(CaSettingsTest, APieceDyedInChannelsOneAndThreeGetsTwoPickersForThoseSlots) {
    host.colors[3][1] = 8;
    host.colors[3][3] = 9;
    Settings()->SetCompositeToken(CaTest::PIECE_TWO_CHANNELS);
    // The end code is one past the last control: two channels take 256 and 257, which leaves 258.
    EXPECT_EQ(258, Settings()->GetEndCode());
    const Channel first = DyeChannel(256);
    const Channel second = DyeChannel(257);
    EXPECT_TRUE(first.shown && second.shown);
    EXPECT_EQ(3u, first.equipSlot);
    EXPECT_EQ(1u, first.colorSlot);
    EXPECT_EQ(8u, first.colorId);
    EXPECT_EQ(3u, second.colorSlot);
    EXPECT_EQ(9u, second.colorId);
    // Seven columns of three rows of the starter set; the stored colours selected.
    EXPECT_EQ((std::vector<bool>{false, true, false}), Selected(Picker(256)));
    // The set holds colours 7, 8 and 9 in that order, so a stored 9 selects the third swatch.
    EXPECT_EQ((std::vector<bool>{false, false, true}), Selected(Picker(257)));
    // Each picker has its channel label: the first and the second channel.
    EXPECT_NE(0u, FrameGetChild(Picker(256)->ThisFrame(), 1));
    EXPECT_NE(0u, FrameGetChild(Picker(257)->ThisFrame(), 1));

    // The same token again rebuilds nothing.
    const uint32_t rebuilds = Settings()->GetRebuildCount();
    Settings()->SetCompositeToken(CaTest::PIECE_TWO_CHANNELS);
    EXPECT_EQ(rebuilds, Settings()->GetRebuildCount());
}

TEST_F(CaSettingsTest, ADyeClickWritesEveryShownChannel) {
    host.colors[3][1] = 8;
    host.colors[3][3] = 9;
    Settings()->SetCompositeToken(CaTest::PIECE_TWO_CHANNELS);
    Click(Swatch(Picker(256), 0));
    // Swatch 0 is colour 7. The second picker was not clicked, yet its unchanged 9 is written as
    // well, in the order of the control codes.
    EXPECT_EQ((Strings{"equip 3/1=7", "equip 3/3=9"}), host.calls);
    EXPECT_EQ((std::vector<bool>{true, false, false}), Selected(Picker(256)));
}

TEST_F(CaSettingsTest, AStoredDyeOutsideTheSetShowsNoneButReportsTheFirstColour) {
    // Colour 42 is not among 7, 8 and 9. No swatch is selected, and the reported colour falls back
    // to the first of the set, 7.
    host.colors[5][0] = 42;
    Settings()->SetCompositeToken(CaTest::PIECE_ONE_CHANNEL);
    EXPECT_EQ((std::vector<bool>{false, false, false}), Selected(Picker(256)));
    const Channel channel = DyeChannel(256);
    EXPECT_EQ(5u, channel.equipSlot);
    EXPECT_EQ(0u, channel.colorSlot);
    EXPECT_EQ(7u, channel.colorId);
}

TEST_F(CaSettingsTest, AMissingDyeSetIsLoggedAndLeavesThePickerEmpty) {
    content.withDyeSet = false;
    TestSupport::CLogLines log;
    Settings()->SetCompositeToken(CaTest::PIECE_ONE_CHANNEL);
    EXPECT_EQ(1u, log.Count("colorPalette", LOG_ERROR));
    EXPECT_EQ(nullptr, Swatch(Picker(256), 0));
    // Nothing is checked after this: an empty picker just has to get through a frame.
    Frame();
}

TEST_F(CaSettingsTest, ADyePickerStacksItsChannelLabelAboveTheFullWidthGrid) {
    Settings()->SetCompositeToken(CaTest::PIECE_TWO_CHANNELS);
    const struct {
        int32_t code;
        uint32_t label;
    } cases[] = {{256, 48628}, {257, 47173}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const FrameId picker = Picker(c.code)->ThisFrame();
        const FrameId grid = FrameGetChild(picker, 0);
        const FrameId label = FrameGetChild(picker, 1);
        ASSERT_NE(0u, label);
        // The coded text is read before the raw text below takes its place.
        TFArray<wchar> coded;
        FrameSendMsg(label, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        EXPECT_EQ(std::u16string(TextEncodeId(c.label)), CtlTest::Str(coded));
        // The test has no text packs: a plain text gives the label a height.
        CtlTextSetRawText(label, u"Dye");

        const Vec2 gridSize = FrameMeasureNativeSize(grid, {1000.0f, 1000.0f});
        const Vec2 labelSize = FrameMeasureNativeSize(label, {1000.0f, 1000.0f});
        // With a label of no height the sum below would hold even if the picker ignored its label.
        ASSERT_GT(labelSize.y, 0.0f);
        const Vec2 native = FrameMeasureNativeSize(picker, {1000.0f, 1000.0f});
        EXPECT_FLOAT_NEAR(gridSize.x, native.x);
        EXPECT_FLOAT_NEAR(gridSize.y + labelSize.y, native.y);

        // At its native size the label takes the top and the grid keeps
        // the whole width below it.
        FrameSetPlacement(picker, {0, 0}, native);
        Frame();
        // y grows upwards, so y1 is the top edge: the label starts there and the grid's top lies
        // one label height lower.
        const RectF box = FrameGetRect(picker), g = FrameGetRect(grid), l = FrameGetRect(label);
        EXPECT_FLOAT_NEAR(box.y1, l.y1);
        EXPECT_FLOAT_NEAR(box.x0, l.x0);
        EXPECT_FLOAT_NEAR(box.y1 - labelSize.y, g.y1);
        EXPECT_FLOAT_NEAR(box.y0, g.y0);
        EXPECT_FLOAT_NEAR(box.x0, g.x0);
        EXPECT_FLOAT_NEAR(box.x1, g.x1);
    }
}

TEST_F(CaSettingsTest, AnAppearanceColourSelectsByNumberAndStoresThePosition) {
    host.data[CaTest::BYTE_HAIR_COLOR] = 1;
    // Going to another group first makes the next call a real change, so the controls are built
    // from the byte set above even if the editor already showed that group.
    Settings()->SetOptionGroup(&content.entries[1]);
    Settings()->SetOptionGroup(&content.entries[0]);
    CCharAppearanceColorPicker* picker = Picker(257);
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ((std::vector<bool>{false, true, false}), Selected(picker));
    // Position 2 is stored in byte 14; the host records a write as index=value.
    Click(Swatch(picker, 2));
    EXPECT_EQ((Strings{"set 14=2"}), host.calls);
    EXPECT_EQ((std::vector<bool>{false, false, true}), Selected(picker));
}

TEST_F(CaSettingsTest, APaletteNotNumberedByPositionIsLoggedOnceAndStillStoresPositions) {
    CaTest::Palette odd({5, 6, 7}, u"Odd");
    content.colorControl.m_ColorPalette = {&odd.def.m_header, 0};
    TestSupport::CLogLines log;
    // The group with the odd palette is shown twice, so a count of one proves that the message is
    // not repeated on a rebuild.
    Settings()->SetOptionGroup(&content.entries[1]);
    Settings()->SetOptionGroup(&content.entries[0]);
    Settings()->SetOptionGroup(&content.entries[1]);
    Settings()->SetOptionGroup(&content.entries[0]);
    EXPECT_EQ(1u, log.Count("not numbered by position", LOG_ERROR));
    // The swatch at position 1 carries number 6, but 1 is what gets stored.
    Click(Swatch(Picker(257), 1));
    EXPECT_EQ((Strings{"set 14=1"}), host.calls);
}

TEST_F(CaSettingsTest, TheSliderShowsItsByteWithinRangeAndStoresItsValue) {
    host.data[CaTest::BYTE_SLIDER] = 200;
    Settings()->SetOptionGroup(&content.entries[1]);
    Settings()->SetOptionGroup(&content.entries[0]);
    const FrameId slider = FrameGetChild(Control(256), 1);
    ASSERT_NE(nullptr, CCharAppearanceSlider::FromFrameId(slider));
    const FrameId bar = FrameGetChild(slider, 0);
    // Starts at a value the slider should not give, so an unanswered message fails the check. The
    // stored 200 is beyond the range and shows as 10.
    int32_t value = -1;
    FrameSendMsg(bar, CTL_SLIDER_MSG_GET_VALUE, nullptr, &value);
    EXPECT_EQ(10, value);
    // Both end texts and the name are there.
    EXPECT_NE(0u, FrameGetChild(slider, 1));
    EXPECT_NE(0u, FrameGetChild(slider, 2));
    EXPECT_NE(0u, FrameGetChild(slider, 3));

    // Moving the bar and reporting its release must together lead to a single store, as the list
    // below holds one entry.
    FrameSendMsg(bar, CTL_SLIDER_MSG_SET_VALUE, 4, nullptr);
    FrameNotifyParent(bar, CTL_SLIDER_NOTIFY_RELEASED, 4, nullptr);
    EXPECT_EQ((Strings{"set 7=4"}), host.calls);
}

// The height slider shows the figure's picture at the chosen height and
// its end texts apart under its control's ends.
TEST_F(CaSettingsTest, TheHeightSliderDrawsItsFigureAndItsEndTextsApart) {
    // The adjustment type is what makes this option the height slider, so it is changed before the
    // group is shown.
    content.options[0].m_AdjustmentType = 23;
    host.data[CaTest::BYTE_SLIDER] = 0;
    Settings()->SetOptionGroup(&content.entries[1]);
    Settings()->SetOptionGroup(&content.entries[0]);
    const FrameId slider = FrameGetChild(Control(256), 1);
    const CCharAppearanceSlider* height = CCharAppearanceSlider::FromFrameId(slider);
    ASSERT_TRUE(height && height->IsHeightSlider());
    FrameSetRect(editor, {0.0f, 0.0f, 1024.0f, 768.0f});
    // Cleared so that the count below covers this frame's drawing alone.
    materials.requests.clear();
    Frame();
    EXPECT_LE(1u, materials.Count(Ui::CharAppearance::APPEARANCE_ART_HEIGHT_SILHOUETTE, UI_SHADER_TEXTURED));
    // The end texts stand apart under the control's two ends.
    const RectF control = FrameGetRect(FrameGetChild(slider, 0));
    const RectF left = FrameGetRect(FrameGetChild(slider, 2));
    const RectF right = FrameGetRect(FrameGetChild(slider, 3));
    EXPECT_FLOAT_NEAR(control.x0, left.x0);
    EXPECT_FLOAT_NEAR(control.x1, right.x1);
    // With y growing upwards, the top of each end text touches the bottom of the control.
    EXPECT_FLOAT_NEAR(control.y0, left.y1);
    EXPECT_FLOAT_NEAR(control.y0, right.y1);
    EXPECT_LE(left.x1, right.x0);
}

TEST_F(CaSettingsTest, AnAppearanceChangeRefreshesTheDollControls) {
    // A group with a slider and body dolls.
    const Content::CCharCreateConfigOption* options[2] = {&content.options[0], &content.options[2]};
    // Controls follow the order of the options: the slider gets code 256 and the dolls 257.
    Content::CCharCreateConfigOptionGroup group = {nullptr, {}, {options, 2}, nullptr, 610, 0};
    host.data[CaTest::BYTE_BODY] = 1;
    Settings()->SetOptionGroup(&group);
    auto* dolls = CCharAppearanceDollButtons::FromFrameId(FrameGetChild(Control(257), 1));
    ASSERT_NE(nullptr, dolls);
    ASSERT_EQ(3u, dolls->GetDollCount());
    EXPECT_TRUE(dolls->Doll(1)->IsSelected());
    // Another body byte, then a slider change: the dolls follow it.
    host.data[CaTest::BYTE_BODY] = 2;
    const FrameId bar = FrameGetChild(FrameGetChild(Control(256), 1), 0);
    // The slider's notice says nothing about the body byte, so the dolls have to read the
    // appearance again. The pointer taken earlier is still used, so they must be updated in place
    // and not rebuilt.
    FrameNotifyParent(bar, CTL_SLIDER_NOTIFY_CHANGED, 0, nullptr);
    EXPECT_FALSE(dolls->Doll(1)->IsSelected());
    EXPECT_TRUE(dolls->Doll(2)->IsSelected());
}

}  // namespace
