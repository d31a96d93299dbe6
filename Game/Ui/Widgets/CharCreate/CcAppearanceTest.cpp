/*
 * Runs the step as a real frame, with its real editor, between a fake creation module and a scene
 * that records what it is told. The tests press buttons by child code or call the editor's
 * callbacks on the step directly, then compare the recorded lists. Creating the step can already
 * reach the scene, which is why several tests clear optionB before they act.
 */
#include "Game/Ui/Widgets/CharCreate/CcAppearance.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Ui/Widgets/CharAppearance/CaTestSupport.h"
#include "Game/Ui/Widgets/CharCreate/CcTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::CharCreate::CCharCreateAppearance;
using Values = std::vector<uint32_t>;

// Race and sex are fixed to those of the test content, whatever is written to bytes 27 and 29.
// Indexes must stay below 44, the size of values.
class CFakeModule final : public CharCreate::IContext {
public:
    uint32_t GetRace() override { return CaTest::RACE; }
    uint32_t GetSex() override { return CaTest::SEX; }
    uint8_t GetAppearanceValue(uint32_t index) override {
        if (index == 27)
            return CaTest::RACE;
        return index == 29 ? CaTest::SEX : values[index];
    }
    void SetAppearanceValue(uint32_t index, uint8_t value) override { values[index] = value; }
    uint8_t values[44] = {};
};

class CcAppearanceTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The module has to be in place before the step exists, because creating the step creates
        // the editor, which reads race and appearance through it.
        CharCreateContextSet(&module);
        step = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT, 3, CCharCreateAppearance::Proc,
                           FrameParam(static_cast<Ui::ICharCreateSceneNotify*>(&scene)));
    }
    void TearDown() override {
        // The base goes first, so frame code that runs during its teardown still finds the module.
        CFixture::TearDown();
        CharCreateContextSet(nullptr);
    }
    CCharCreateAppearance* Step() const { return CCharCreateAppearance::FromFrameId(step); }
    FrameId Button(int32_t code) const { return FrameGetChild(step, code); }
    void Press(int32_t code) { FrameSendMsg(Button(code), CTL_BTN_MSG_CLICK, nullptr, nullptr); }

    McTest::CRecordingMaterialCache materials;
    // Installs itself as the content context when constructed, so it is ready before SetUp creates
    // the step.
    CaTest::CContent content;
    CFakeModule module;
    CcTest::CRecordingSceneNotify scene;
    FrameId step = 0;
};

TEST_F(CcAppearanceTest, WhileDyesAreActiveThePreviewToggleIsOffAndTheSceneShowsTheWholePreview) {
    Press(1);
    EXPECT_EQ(0u, Step()->GetPreviewToggle());
    // Drops the 0 sent by the press, leaving just what the two mode calls send.
    scene.optionB.clear();
    Step()->SetAppearanceMode(0);
    EXPECT_FALSE(FrameIsEnabled(Button(1)));
    Step()->SetDyeMode(1);
    Step()->SetAppearanceMode(1);
    EXPECT_TRUE(FrameIsEnabled(Button(1)));
    EXPECT_EQ((Values{1, 0}), scene.optionB);
    // optionA was never cleared, so this also shows that creating the step sends no dye mode.
    EXPECT_EQ((Values{1}), scene.optionA);
}

TEST_F(CcAppearanceTest, TheToggleButtonsSwitchThePreviewAndTheViewFlag) {
    scene.optionB.clear();
    Press(1);
    Press(1);
    // The toggle starts at 1, so two presses send 0 and then 1.
    EXPECT_EQ((Values{0, 1}), scene.optionB);
    EXPECT_EQ(0u, Step()->GetViewFlag());
    Press(2);
    EXPECT_EQ(1u, Step()->GetViewFlag());
    Press(2);
    EXPECT_EQ(0u, Step()->GetViewFlag());
}

TEST_F(CcAppearanceTest, OnlyANewKeyOrProfessionRebuildsTheEditor) {
    // Each rebuild puts the editor back into option mode.
    scene.optionB.clear();
    // Key 5 differs from the initial 0 and profession 3 from the initial 10, so the first call of
    // each pair rebuilds and the repeat does not. One optionB entry per rebuild makes 2.
    Step()->SetAppearanceKey(5);
    Step()->SetAppearanceKey(5);
    Step()->SetProfession(3);
    Step()->SetProfession(3);
    EXPECT_EQ(2u, scene.optionB.size());
}

TEST_F(CcAppearanceTest, AValueGoesToTheModuleAndTheSceneHearsItsIndex) {
    Step()->SetAppearanceValue(14, 2);
    EXPECT_EQ(2u, module.values[14]);
    EXPECT_EQ((Values{14}), scene.choices);
    // The editor reads the appearance through the step.
    uint8_t data[44] = {};
    Step()->GetAppearanceData(data);
    EXPECT_EQ(2u, data[14]);
    // values[27] is still 0, so RACE can appear here only if the bytes are gathered through
    // GetAppearanceValue.
    EXPECT_EQ(CaTest::RACE, data[27]);
}

// The editor takes the right two thirds; the two buttons stand side by side
// in the left third, 3 either side of the middle of their band (0.0425 of
// the width in from the left, 0.62416 in from the right), on its bottom,
// which is a tenth of the height and 10 more above the step's.
TEST_F(CcAppearanceTest, TheEditorTakesTheRightAndTheButtonsStandLowInTheLeftThird) {
    constexpr float W = 1024.0f, H = 768.0f;
    FrameSetRect(step, {0.0f, 0.0f, W, H});
    // The rectangles are read only after a frame has run, which gives the step its layout at the
    // new size.
    Frame();
    const RectF editor = FrameGetRect(FrameGetChild(step, 0));
    const RectF preview = FrameGetRect(Button(1));
    const RectF view = FrameGetRect(Button(2));
    EXPECT_NEAR(W * 0.33333f, editor.x0, 0.01f);
    const float middle = (W * 0.0425f + W * (1.0f - 0.62416f)) / 2.0f;
    EXPECT_NEAR(middle - 3.0f, preview.x1, 0.01f);
    EXPECT_NEAR(middle + 3.0f, view.x0, 0.01f);
    EXPECT_GT(preview.x1, preview.x0);
    EXPECT_GT(view.x1, view.x0);
    for (const RectF& button : {preview, view}) {
        // y grows upwards here, so y0 is the bottom edge: 76.8 + 10 = 86.8 for a height of 768.
        EXPECT_NEAR(H * 0.1f + 10.0f, button.y0, 0.01f);
        EXPECT_GT(button.y1, button.y0);
    }
}

}  // namespace
