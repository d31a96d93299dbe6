// The slider look: its metrics shape the slider, a disabled slider starts
// fully disabled, the pressed tint follows the press and release
// notifications, and the track's middle art is cut around its centre.

#include "Game/Ui/Controls/CtlSliderSkin.h"

#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

class SliderSkinTest : public CtlTest::CFixture {
protected:
    FrameId Make(uint32_t styles = 0x30) {
        const FrameId id = FrameCreate(parent, styles, 4, CtlSliderSkinProc, nullptr);
        FrameSetPlacement(id, {0, 0}, {200, 40});
        return id;
    }
    void Tints(FrameId slider) { CtlSliderSkinGetTints(slider, values, targets); }

    McTest::CRecordingMaterialCache materials;
    float values[3] = {};
    float targets[3] = {};
};

TEST_F(SliderSkinTest, TheLookAnswersTheMetricsAndDrawsTrackAndThumb) {
    const FrameId slider = Make();
    CtlSliderMetrics metrics = {};
    FrameSendMsg(slider, CTL_SLIDER_MSG_GET_METRICS, 0, &metrics);
    EXPECT_FLOAT_NEAR(20.0f, metrics.trackThickness);
    EXPECT_FLOAT_NEAR(32.0f, metrics.thumbHeight);
    EXPECT_FLOAT_NEAR(32.0f, metrics.thumbWidth);
    Frame();
    EXPECT_LT(0u, materials.Count(CTL_SLIDER_ART_TRACK_H, UI_SHADER_STATE));
    EXPECT_LT(0u, materials.Count(CTL_SLIDER_ART_TRACK_END, UI_SHADER_STATE));
    EXPECT_LT(0u, materials.Count(CTL_SLIDER_ART_THUMB, UI_SHADER_STATE));
    EXPECT_EQ(0u, materials.Count(CTL_SLIDER_ART_TRACK_V, UI_SHADER_STATE));
}

TEST_F(SliderSkinTest, ADisabledSliderStartsFullyDisabledAndPressesMoveOnlyThePressedTint) {
    const FrameId slider = Make();
    FrameEnable(slider, false);
    Frame();
    Tints(slider);
    EXPECT_FLOAT_NEAR(1.0f, values[0]);
    FrameEnable(slider, true);
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_PRESSED, 0, nullptr);
    Tints(slider);
    EXPECT_FLOAT_NEAR(1.0f, targets[2]);
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_CHANGED, 3, nullptr);
    Tints(slider);
    EXPECT_FLOAT_NEAR(1.0f, targets[2]);
    EXPECT_FLOAT_NEAR(0.0f, targets[1]);
    Frame();
    Tints(slider);
    EXPECT_GT(values[2], 0.0f);
    EXPECT_LT(values[0], 1.0f);
    FrameNotifyParent(slider, CTL_SLIDER_NOTIFY_RELEASED, 3, nullptr);
    Tints(slider);
    EXPECT_FLOAT_NEAR(0.0f, targets[2]);
}

TEST_F(SliderSkinTest, TheHorizontalMiddleIsCutAroundItsCentreAndTheEndsOverhang) {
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
    CtlSliderSkinTrackPieces({0.0f, 0.0f, 20.0f, 200.0f}, true, pieces);
    EXPECT_FLOAT_NEAR(0.0f, pieces[1].model.y0);
    EXPECT_FLOAT_NEAR(200.0f, pieces[2].model.y1);
    EXPECT_EQ(3u, pieces[1].quarterTurns);
    EXPECT_EQ(1u, pieces[2].quarterTurns);
}

}  // namespace
