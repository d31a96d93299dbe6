// The icon button: the icon of its state and the click its parent hears.

#include "Game/Ui/Controls/CtlBtnIcon.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CtlBtnIconTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        const CtlBtnIconParams params = {64.0f, 64.0f, {8.0f, 8.0f, 40.0f, 40.0f}, {u"n", u"h", u"p", u"d"}};
        button = FrameCreate(parent, 0x30, 4, CtlBtnIconProc, FrameParam(&params));
        FrameSetRect(button, {0.0f, 0.0f, 32.0f, 32.0f});
    }
    std::u16string Shown() const {
        const wchar* icon = CtlBtnIconGetShownIcon(button);
        return icon ? std::u16string(icon) : std::u16string();
    }

    McTest::CRecordingMaterialCache materials;
    FrameId button = 0;
};

TEST_F(CtlBtnIconTest, ShowsTheIconOfItsStateAndTellsItsParentOfAClick) {
    Vec2 native = FrameMeasureNativeSize(button, {0.0f, 0.0f});
    EXPECT_FLOAT_NEAR(32.0f, native.x);
    EXPECT_FLOAT_NEAR(32.0f, native.y);
    EXPECT_EQ(u"n", Shown());
    // Its art comes from the material cache by the icon's name.
    Frame();
    ASSERT_FALSE(materials.requests.empty());
    EXPECT_EQ(u"n", materials.requests.back().files.front());

    Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 5.0f, 5.0f);
    EXPECT_EQ(u"p", Shown());
    Mouse(button, FRAME_MSG_MOUSE_UP, 0, true, 0, 5.0f, 5.0f);
    EXPECT_EQ(std::vector<uint32_t>{CTL_BTN_NOTIFY_CLICKED}, NoticeIds());

    FrameEnable(button, false);
    EXPECT_EQ(u"d", Shown());

    const uint32_t key = 152;
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_KEY, &key, nullptr);
    EXPECT_EQ(152u, CtlBtnIconGetKey(button));
}

}  // namespace
