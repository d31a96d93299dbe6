/*
 * Opens the real dialog under a test parent, then moves time and the mouse through the fixture and
 * checks what the page's children and the parent see. Open stores the dialog and its page, which
 * the other helpers read, so a test calls it first.
 */
#include "Game/Ui/Widgets/Reconnect/Reconnect.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Engine/Controls/CtlImageList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrImgList.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Skillbar/Skillbar.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

class ReconnectTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    void TearDown() override {
        // Runs before the art source is reset and the base fixture is torn down, so the dialog
        // goes while its surroundings still stand. A test may leave m_dialog at 0 or the frame
        // already gone.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    FrameId Open(uint32_t value) {
        // Child code 6 is how the parent's notices identify this dialog; the notice test filters
        // on it.
        m_dialog = ReconnectDialogCreate(parent, 6, value, TextEncodeId(48580));
        m_page = CtlDialogGetPageFrame(m_dialog);
        EXPECT_NE(0u, m_page);
        return m_page;
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // The coded text the countdown shows, and the one it should show.
    std::u16string CountdownText() const {
        TFArray<wchar> coded;
        // Without a countdown child the result is an empty string, so a comparison fails instead
        // of reading a null object.
        if (auto* text = CtlText::CCtlText::FromFrameId(Child(RECONNECT_CHILD_COUNTDOWN)))
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // Builds the expected text in coded form, since CountdownText reads codes and not displayed
    // characters. The arguments are two-digit strings such as 00 and 03.
    static std::u16string Shows(const wchar* minutes, const wchar* seconds) {
        return TextEncodeIdArgs(COUNTDOWN_TEXT, {TextParamString(7, minutes), TextParamString(8, seconds)});
    }
    void Press(FrameId button) {
        Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
        Mouse(button, FRAME_MSG_MOUSE_UP, 0, true, 0);
    }
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(ReconnectTest, TheCountdownHoldsTheFirstButtonForThreeSeconds) {
    Open(1);
    for (int32_t code : {RECONNECT_CHILD_ICON, RECONNECT_CHILD_MESSAGE, RECONNECT_CHILD_COUNTDOWN,
                         RECONNECT_CHILD_FIRST, RECONNECT_CHILD_SECOND})
        EXPECT_NE(0u, Child(code)) << code;
    EXPECT_FALSE(FrameIsEnabled(Child(RECONNECT_CHILD_FIRST)));
    EXPECT_TRUE(FrameIsEnabled(Child(RECONNECT_CHILD_SECOND)));
    EXPECT_EQ(-3, ReconnectGetCountdownSeconds(m_page));
    EXPECT_EQ(Shows(u"00", u"03"), CountdownText());
    Frame();
    // After 0.5 seconds 2.5 remain and the display still reads 03; the next 0.5 brings it to 2 and
    // the text changes.
    ui.Advance(0.5f);
    EXPECT_EQ(Shows(u"00", u"03"), CountdownText());
    ui.Advance(0.5f);
    EXPECT_EQ(-2, ReconnectGetCountdownSeconds(m_page));
    EXPECT_EQ(Shows(u"00", u"02"), CountdownText());
    ui.Advance(1.0f);
    EXPECT_EQ(-1, ReconnectGetCountdownSeconds(m_page));
    EXPECT_EQ(Shows(u"00", u"01"), CountdownText());
    EXPECT_NE(0u, Child(RECONNECT_CHILD_COUNTDOWN));
    EXPECT_FALSE(FrameIsEnabled(Child(RECONNECT_CHILD_FIRST)));
    ui.Advance(1.0f);
    EXPECT_EQ(0u, Child(RECONNECT_CHILD_COUNTDOWN));
    EXPECT_TRUE(FrameIsEnabled(Child(RECONNECT_CHILD_FIRST)));
    // The advance is no longer asked for.
    ui.Advance(5.0f);
    EXPECT_EQ(0, ReconnectGetCountdownSeconds(m_page));
}

TEST_F(ReconnectTest, WithoutACountdownBothButtonsWorkAtOnceAndNotifyTheirCodes) {
    Open(0);
    EXPECT_EQ(0u, Child(RECONNECT_CHILD_COUNTDOWN));
    EXPECT_TRUE(FrameIsEnabled(Child(RECONNECT_CHILD_FIRST)));
    // Drops notices from opening the dialog, so the list compared below holds what the two presses
    // sent.
    notices.clear();
    Press(Child(RECONNECT_CHILD_FIRST));
    Press(Child(RECONNECT_CHILD_SECOND));
    // The dialog frame passes its page's notices on to the parent.
    std::vector<uint32_t> ids;
    for (const auto& n : notices)
        if (n.childCode == 6)
            ids.push_back(n.notifyId);
    EXPECT_EQ((std::vector<uint32_t>{RECONNECT_NOTIFY_FIRST, RECONNECT_NOTIFY_SECOND}), ids);
}

TEST_F(ReconnectTest, ThePageKeepsItsFixedLayout) {
    Open(1);
    const Vec2 native = FrameGetNativeSize(m_page);
    EXPECT_FLOAT_NEAR(400.0f, native.x);
    EXPECT_FLOAT_NEAR(190.0f, native.y);
    FrameSetPlacement(m_dialog, {0, 0}, {400, 190});
    Frame();
    // The icon hangs from the page's actual height, so that is read back instead of taking 190 for
    // granted.
    const float h = FrameGetSize(m_page).y;
    EXPECT_FLOAT_NEAR(0.0f, FrameGetPosition(Child(RECONNECT_CHILD_ICON)).x);
    EXPECT_FLOAT_NEAR(h - 56.0f, FrameGetPosition(Child(RECONNECT_CHILD_ICON)).y);
    EXPECT_FLOAT_NEAR(66.0f, FrameGetPosition(Child(RECONNECT_CHILD_MESSAGE)).x);
    EXPECT_FLOAT_NEAR(90.0f, FrameGetPosition(Child(RECONNECT_CHILD_MESSAGE)).y);
    EXPECT_FLOAT_NEAR(314.0f, FrameGetSize(Child(RECONNECT_CHILD_MESSAGE)).x);
    EXPECT_FLOAT_NEAR(160.0f, FrameGetPosition(Child(RECONNECT_CHILD_FIRST)).x);
    EXPECT_FLOAT_NEAR(280.0f, FrameGetPosition(Child(RECONNECT_CHILD_SECOND)).x);
    EXPECT_FLOAT_NEAR(120.0f, FrameGetSize(Child(RECONNECT_CHILD_SECOND)).x);

    // The icon shows the second image of the dialog's list.
    CtlImageListImage icon = {nullptr, -1};
    // The starting values, null and -1, fail the checks below if the message goes unanswered.
    FrameSendMsg(Child(RECONNECT_CHILD_ICON), CTL_IMAGE_LIST_MSG_GET_IMAGE, nullptr, &icon);
    EXPECT_NE(nullptr, icon.imageList);
    EXPECT_EQ(1, icon.imageIndex);
    // The reference received with the image is given up here.
    if (icon.imageList)
        icon.imageList->Release();
}

}  // namespace
