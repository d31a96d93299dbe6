// The colour swatch: a press sounds and tells the owner (also when it is
// selected), the highlights wipe in and out and reverse, equal colours draw
// the same tile and turn.

#include "Game/Ui/Controls/CtlColorSwatch.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::CCtlColorSwatch;

class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

class CPicks final : public Ui::ICtlColorSwatchNotify {
public:
    void OnColorSelected(Ui::ICtlColorSwatch* swatch) override { picked.push_back(swatch); }
    std::vector<Ui::ICtlColorSwatch*> picked;
};

class ColorSwatchTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        AuContextSet(&au);
    }
    void TearDown() override {
        AuContextSet(nullptr);
        CFixture::TearDown();
    }
    CCtlColorSwatch* Make(int32_t code) {
        const FrameId id = FrameCreate(parent, 0xB0, code, &CCtlColorSwatch::Proc,
                                       static_cast<Ui::ICtlColorSwatchNotify*>(&picks));
        FrameSetPlacement(id, {0, 0}, {32, 32});
        return CCtlColorSwatch::FromFrameId(id);
    }

    CRecordingAu au;
    CPicks picks;
    McTest::CRecordingMaterialCache materials;
};

TEST_F(ColorSwatchTest, APressSoundsAndTellsTheOwnerEvenWhenSelected) {
    CCtlColorSwatch* swatch = Make(2);
    Mouse(swatch->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    swatch->SetSelected(true);
    Mouse(swatch->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ((std::vector<uint32_t>{12, 12}), au.cues);
    EXPECT_EQ((std::vector<Ui::ICtlColorSwatch*>{swatch, swatch}), picks.picked);
}

TEST_F(ColorSwatchTest, TheSelectionWipesInAndReversesFromWhereItIs) {
    CCtlColorSwatch* swatch = Make(2);
    EXPECT_FALSE(swatch->IsSelected());
    swatch->SetSelected(true);
    EXPECT_TRUE(swatch->IsSelected());
    ui.Frame(0.1f);
    const float in = swatch->GetSelectionWipe().GetWipeInTween();
    EXPECT_FLOAT_NEAR(1.0f / 3.0f, in);
    swatch->SetSelected(false);
    EXPECT_FALSE(swatch->IsSelected());
    EXPECT_EQ(WIPE_STATE_OUT, swatch->GetSelectionWipe().GetState());
    // The hover highlight follows the mouse the same way.
    Send(swatch->ThisFrame(), FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(WIPE_STATE_IN, swatch->GetHoverWipe().GetState());
    Send(swatch->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(WIPE_STATE_OUT, swatch->GetHoverWipe().GetState());
}

TEST_F(ColorSwatchTest, EqualColoursDrawTheSameTileAndTurn) {
    CCtlColorSwatch* a = Make(2);
    CCtlColorSwatch* b = Make(3);
    a->SetColor(nullptr, 0);
    b->SetColor(nullptr, 0);
    EXPECT_EQ(a->GetTileArt(), b->GetTileArt());
    EXPECT_EQ(a->GetTileTurns(), b->GetTileTurns());
    EXPECT_EQ(255, a->GetColor()[3]);
    Frame();
    EXPECT_LT(0u, materials.Count(a->GetTileArt(), UI_SHADER_TEXTURED));
    EXPECT_LT(0u, materials.Count(Ui::CTL_COLOR_SWATCH_ART_SELECTED, UI_SHADER_WIPE));
    EXPECT_LT(0u, materials.Count(Ui::CTL_COLOR_SWATCH_ART_HOVER, UI_SHADER_WIPE));
}

}  // namespace
