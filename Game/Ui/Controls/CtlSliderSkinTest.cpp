// The slider look: its metrics shape the slider, a disabled slider starts
// fully disabled, the pressed tint follows the press and release
// notifications, and the track's middle art is cut around its centre.

#include "Game/Ui/Controls/CtlSliderSkin.h"

#include "Engine/Controls/CtlSlider.h"
#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t EVENT_MOUSE_MOVE = 26;

// Each test gets its own parent frame and material recorder; the tint arrays are only a copy that
// goes stale after a change, so the tests read them again before checking.
class SliderSkinTest : public CtlTest::CFixture {
protected:
    // The default styles give a horizontal slider, which the first test relies on when it expects
    // no vertical art. The placement of 200 by 40 is what the mouse position in the hover test is
    // chosen for.
    FrameId Make(uint32_t styles = 0x30) {
        const FrameId id = FrameCreate(parent, styles, 4, CtlSliderSkinProc, nullptr);
        FrameSetPlacement(id, {0, 0}, {200, 40});
        return id;
    }
    void Tints(FrameId slider) { CtlSliderSkinGetTints(slider, values, targets); }

    // Records what the look asks for while drawing: the requests with their art files and the
    // shader parameters of each draw.
    McTest::CRecordingMaterialCache materials;
    // Index 0 is the disabled tint, 1 hover, 2 pressed, in both arrays.
    float values[3] = {};
    float targets[3] = {};
};

TEST_F(SliderSkinTest, TheLookAnswersTheMetricsAndDrawsTrackAndThumb) {
    const FrameId slider = Make();
    // Zeroed first, so a metric the look leaves unanswered fails the checks below.
    CtlSliderMetrics metrics = {};
    FrameSendMsg(slider, CTL_SLIDER_MSG_GET_METRICS, 0, &metrics);
    EXPECT_FLOAT_NEAR(20.0f, metrics.trackThickness);
    EXPECT_FLOAT_NEAR(32.0f, metrics.thumbHeight);
    EXPECT_FLOAT_NEAR(32.0f, metrics.thumbWidth);
    // Nothing has been drawn before this frame; the counts below need it.
    Frame();
    EXPECT_LT(0u, materials.Count(CTL_SLIDER_ART_TRACK_H, UI_SHADER_STATE));
    EXPECT_LT(0u, materials.Count(CTL_SLIDER_ART_TRACK_END, UI_SHADER_STATE));
    EXPECT_LT(0u, materials.Count(CTL_SLIDER_ART_THUMB, UI_SHADER_STATE));
    EXPECT_EQ(0u, materials.Count(CTL_SLIDER_ART_TRACK_V, UI_SHADER_STATE));
}

TEST_F(SliderSkinTest, ADisabledSliderStartsFullyDisabledAndPressesMoveOnlyThePressedTint) {
    const FrameId slider = Make();
    // Disabled before the first frame, so the look has no earlier enabled state to glide from and
    // the tint must read 1 at once.
    FrameEnable(slider, false);
    Frame();
    Tints(slider);
    EXPECT_FLOAT_NEAR(1.0f, values[0]);
    FrameEnable(slider, true);
    // Notifications move only the target, and do so without a frame; the value follows when the
    // next frame updates the springs.
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_PRESSED, 0, nullptr);
    Tints(slider);
    EXPECT_FLOAT_NEAR(1.0f, targets[2]);
    // A value change in mid-press must neither end the press nor touch hover: pressed stays at
    // target 1, hover at 0.
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_CHANGED, 3, nullptr);
    Tints(slider);
    EXPECT_FLOAT_NEAR(1.0f, targets[2]);
    EXPECT_FLOAT_NEAR(0.0f, targets[1]);
    Frame();
    Tints(slider);
    // One frame later both springs are under way: pressed has left 0 and disabled, enabled again
    // above, has left 1.
    EXPECT_GT(values[2], 0.0f);
    EXPECT_LT(values[0], 1.0f);
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_RELEASED, 3, nullptr);
    Tints(slider);
    EXPECT_FLOAT_NEAR(0.0f, targets[2]);
}

TEST_F(SliderSkinTest, TheHorizontalMiddleIsCutAroundItsCentreAndTheEndsOverhang) {
    // The middle is 8 shorter than the track and shows as many texels of the 512 wide art, centred
    // on 256. A width of 100 leaves 92, so 256 - 46 to 256 + 46; 520 leaves 512, the whole art;
    // 620 leaves 612 and runs 50 texels past both edges.
    const struct {
        float width;
        float u0, u1;
    } CASES[] = {
        {520.0f, 0.0f, 1.0f},
        {100.0f, (256.0f - 46.0f) / 512.0f, (256.0f + 46.0f) / 512.0f},
        {620.0f, -50.0f / 512.0f, 562.0f / 512.0f},
    };
    for (const auto& c : CASES) {
        CtlSliderTrackPiece pieces[3];
        // The track starts at 10, not 0, so an offset that ignores the rectangle's origin shows
        // up. The low end then starts at 10 - 12 = -2 and the high end stops at 10 + width + 12.
        CtlSliderSkinTrackPieces({10.0f, 0.0f, 10.0f + c.width, 20.0f}, false, pieces);
        EXPECT_FLOAT_NEAR(c.u0, pieces[0].texture.x0) << c.width;
        EXPECT_FLOAT_NEAR(c.u1, pieces[0].texture.x1) << c.width;
        EXPECT_FLOAT_NEAR(-2.0f, pieces[1].model.x0) << c.width;
        EXPECT_FLOAT_NEAR(22.0f + c.width, pieces[2].model.x1) << c.width;
        // The left end is the right end mirrored.
        EXPECT_FLOAT_NEAR(1.0f, pieces[1].texture.x0);
        EXPECT_FLOAT_NEAR(0.0f, pieces[1].texture.x1);
    }
    CtlSliderTrackPiece pieces[3];
    // Vertical ends do not overhang: they stop exactly at 0 and 200. Both use the same art, told
    // apart by their quarter turns.
    CtlSliderSkinTrackPieces({0.0f, 0.0f, 20.0f, 200.0f}, true, pieces);
    EXPECT_FLOAT_NEAR(0.0f, pieces[1].model.y0);
    EXPECT_FLOAT_NEAR(200.0f, pieces[2].model.y1);
    EXPECT_EQ(3u, pieces[1].quarterTurns);
    EXPECT_EQ(1u, pieces[2].quarterTurns);
}

TEST_F(SliderSkinTest, EachTrackPieceHasItsRectangleArtAndTurn) {
    // In both cases the art is inset by 2 on each side of the 20 thick track, leaving 16, and the
    // ends are 16 by 16. The vertical middle therefore takes a strip 16 texels wide, 248 to 264,
    // at its full height.
    const struct {
        bool vertical;
        RectF rect;
        CtlSliderTrackPiece pieces[3];
    } CASES[] = {
        // The ends overhang a horizontal track by 12.
        {false,
         {10.0f, 0.0f, 110.0f, 20.0f},
         {{CTL_SLIDER_ART_TRACK_H, {14.0f, 2.0f, 106.0f, 18.0f}, {210.0f / 512.0f, 0.0f, 302.0f / 512.0f, 1.0f}, 0},
          {CTL_SLIDER_ART_TRACK_END, {-2.0f, 2.0f, 14.0f, 18.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 0},
          {CTL_SLIDER_ART_TRACK_END, {106.0f, 2.0f, 122.0f, 18.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, 0}}},
        // A vertical track keeps its ends inside and stretches a centre strip.
        {true,
         {0.0f, 10.0f, 20.0f, 210.0f},
         {{CTL_SLIDER_ART_TRACK_V, {2.0f, 26.0f, 18.0f, 194.0f}, {248.0f / 512.0f, 0.0f, 264.0f / 512.0f, 1.0f}, 0},
          {CTL_SLIDER_ART_TRACK_END, {2.0f, 10.0f, 18.0f, 26.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, 3},
          {CTL_SLIDER_ART_TRACK_END, {2.0f, 194.0f, 18.0f, 210.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, 1}}},
    };
    // Turns a rectangle into a list, so one check compares all four edges.
    auto corners = [](const RectF& r) { return std::vector<float>{r.x0, r.y0, r.x1, r.y1}; };
    for (const auto& c : CASES) {
        CtlSliderTrackPiece pieces[3];
        CtlSliderSkinTrackPieces(c.rect, c.vertical, pieces);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(c.pieces[i].art, pieces[i].art) << c.vertical << i;
            EXPECT_FLOAT_NEAR(corners(c.pieces[i].model), corners(pieces[i].model)) << c.vertical << i;
            EXPECT_FLOAT_NEAR(corners(c.pieces[i].texture), corners(pieces[i].texture)) << c.vertical << i;
            EXPECT_EQ(c.pieces[i].quarterTurns, pieces[i].quarterTurns) << c.vertical << i;
        }
    }
}

TEST_F(SliderSkinTest, EachTintGlidesAtItsOwnPaceAndOnlyTheThumbTakesHoverAndPress) {
    // One step of a spring from rest at from towards to.
    auto step = [](float smoothTime, float from, float to) {
        // A new spring has no speed yet, so the result matches a tint only if that tint was also
        // at rest before the frame being checked.
        CSpringDamper spring;
        spring.m_smoothTime = smoothTime;
        spring.m_value = from;
        spring.m_target = to;
        // The same time step that Frame() is expected to give the look; another step would make
        // the comparison meaningless.
        spring.Update(FrTest::FRAME_SECONDS);
        return spring.m_value;
    };
    const FrameId slider = Make();
    FrameEnable(slider, false);
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_PRESSED, 0, nullptr);
    // The first update snaps the disabled tint; the pressed one glides from
    // 0 at its own pace from the first step on.
    Frame();
    Tints(slider);
    EXPECT_FLOAT_NEAR(1.0f, values[0]);
    const float pressed = step(0.04f, 0.0f, 1.0f);
    EXPECT_FLOAT_NEAR(pressed, values[2]);
    // The position is a fraction of a 1024 by 768 screen: 100 across and 20 down, the middle of
    // the slider.
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, 100.0f / 1024.0f, 20.0f / 768.0f);
    ASSERT_TRUE(FrameIsMouseOver(slider));
    // Dropped so that the next frame's two draws are the only states recorded.
    materials.states.clear();
    Frame();
    Tints(slider);
    // Hover rested at 0 until the mouse moved, so a single step from rest predicts it. Pressed is
    // already in its second step and is only checked to have grown.
    EXPECT_FLOAT_NEAR(step(0.07f, 0.0f, 1.0f), values[1]);
    EXPECT_LT(pressed, values[2]);
    // The track's parameters, then the thumb's.
    ASSERT_EQ(2u, materials.states.size());
    // The parameters are hover, pressed, disabled and 1. The track keeps 0 for the first two
    // although the slider is both hovered and pressed.
    EXPECT_FLOAT_NEAR((std::vector<float>{0.0f, 0.0f, values[0], 1.0f}), materials.states[0]);
    EXPECT_FLOAT_NEAR((std::vector<float>{values[1], values[2], values[0], 1.0f}), materials.states[1]);
    FrameEnable(slider, true);
    Frame();
    Tints(slider);
    // Disabled had settled at 1, so its way back is again one step from rest, with the slower time
    // of 0.15.
    EXPECT_FLOAT_NEAR(step(0.15f, 1.0f, 0.0f), values[0]);
}

TEST_F(SliderSkinTest, ASliderMadeDuringAnUpdateIsDrawnInItsStateAndInPieceOrder) {
    // Made by another frame's update, it is laid out and drawn before an
    // update of its own.
    FrameId slider = 0;
    m_procs.On(0, FRAME_MSG_ADVANCE, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        // Creates the slider on the first update only; later updates must not add another.
        if (!slider) {
            slider = Make();
            FrameEnable(slider, false);
        }
        return FrameDefProc(hdr, p1, p2);
    });
    // The parent has to be registered for the update message, or the handler above would not run
    // and no slider would be made.
    FrameRegisterMsg(parent, FRAME_MSG_ADVANCE);
    // Cleared so the lists hold this one frame, in drawing order.
    materials.requests.clear();
    materials.states.clear();
    Frame();
    ASSERT_NE(0u, slider);
    ASSERT_FALSE(materials.states.empty());
    // Component 2 of the first state is the track's disabled tint; it must be 1 in the very first
    // drawing.
    EXPECT_FLOAT_NEAR(1.0f, materials.states[0][2]);
    // The track (middle, two ends), then the thumb.
    std::vector<std::u16string> files;
    // A request without files still gets an entry, so an extra request would make the lists
    // differ.
    for (const McTest::CRecordingMaterialCache::Request& r : materials.requests)
        files.push_back(r.files.empty() ? u"" : r.files[0]);
    using McTest::CRecordingMaterialCache;
    EXPECT_EQ((std::vector<std::u16string>{CRecordingMaterialCache::IdPath(CTL_SLIDER_ART_TRACK_H),
                                           CRecordingMaterialCache::IdPath(CTL_SLIDER_ART_TRACK_END),
                                           CRecordingMaterialCache::IdPath(CTL_SLIDER_ART_TRACK_END),
                                           CRecordingMaterialCache::IdPath(CTL_SLIDER_ART_THUMB)}),
              files);
}

}  // namespace
