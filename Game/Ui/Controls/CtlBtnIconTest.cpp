#include "Game/Ui/Controls/CtlBtnIcon.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CtlBtnIconTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_button = FrameCreate(parent, 0x30, 7, CtlBtnIconProc, nullptr);
        FrameSetPlacement(m_button, {0, 0}, {32, 32});
        const CtlBtnIconArt art = {{64, 64}, {16, 16, 48, 48}, {11, 12, 13, 14}};
        FrameSendMsg(m_button, CTL_BTN_ICON_MSG_SET_ART, &art, nullptr);
    }
    McTest::CRecordingMaterialCache materials;
    FrameId m_button = 0;
};

TEST_F(CtlBtnIconTest, DrawsTheArtOfItsStateAndTellsItsParentOfClicks) {
    EXPECT_EQ(11u, CtlBtnIconGetDrawnFile(m_button));
    Frame();
    EXPECT_EQ(1u, materials.Count(11, 1));
    FrameEnable(m_button, false);
    EXPECT_EQ(14u, CtlBtnIconGetDrawnFile(m_button));
    FrameEnable(m_button, true);
    FrameSendMsg(m_button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
    bool clicked = false;
    for (const CtlTest::Notice& n : notices)
        clicked |= n.childCode == 7 && n.notifyId == CTL_BTN_NOTIFY_CLICKED;
    EXPECT_TRUE(clicked);
    const Vec2 size = FrameMeasureNativeSize(m_button, {0, 0});
    EXPECT_FLOAT_EQ(32.0f, size.x);
}

}  // namespace
