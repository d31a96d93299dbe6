/*
 * Drives both timed boxes by advancing the fixture's clock and reading what the parent hears. Open
 * builds a countdown box with fixed labels, BoxText digs the shown text out of the nested
 * controls, and Answers reduces the recorded notices to the button answers. The cancel box test
 * also swaps the launch parameters through Launch, which TearDown undoes for the next test.
 */
#include "Game/Ui/Widgets/Dialog/DlgTimeout.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t CHILD = 35;

// Encodes the same text id and arguments as the box does, so the comparison covers both the
// message and the number.
std::u16string Countdown(const std::u16string& message, uint32_t seconds) {
    return TextEncodeIdArgs(47111, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, message.c_str()),
                                    TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, seconds)});
}

class DlgTimeoutTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        m_message = TextEncodeId(49140);
    }
    void TearDown() override {
        CtlDialogSetArtSourceForTest(nullptr);
        ParamResetForTest(nullptr, 0, nullptr);
        CFixture::TearDown();
    }
    void Launch(const std::u16string& line) {
        // The line is kept in a member so that the pointer handed over outlives this call.
        // TearDown resets the parameters before the string goes away.
        m_line = line;
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
    }
    FrameId Open(uint32_t seconds) {
        const FrameId id = DlgTimeoutCreate(parent, CHILD, m_message.c_str(), TextEncodeId(48141),
                                            TextEncodeId(47365), seconds);
        EXPECT_NE(0u, id);
        return id;
    }
    static FrameId BoxPage(FrameId widget) { return CtlDialogGetPageFrame(FrameGetChild(widget, 0)); }
    static std::u16string BoxText(FrameId widget) {
        CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(
            CtlViewGetPageFrameId(FrameGetChild(BoxPage(widget), CTL_MESSAGE_BOX_CHILD_TEXT)));
        if (!text)
            return u"<none>";
        TFArray<wchar> coded;
        text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    // The answers the parent heard, without the destroyed notices.
    std::vector<uint32_t> Answers() const {
        std::vector<uint32_t> out;
        for (const CtlTest::Notice& n : notices) {
            // Checked for destroyed notices as well, before they are filtered out.
            EXPECT_EQ(CHILD, n.childCode);
            if (n.notifyId != FRAME_NOTIFY_DESTROYED)
                out.push_back(n.notifyId);
        }
        return out;
    }

    std::u16string m_message;
    std::u16string m_line;
};

TEST_F(DlgTimeoutTest, CountsDownWholeSecondsAndAnswersTheSecondButtonAtZero) {
    const FrameId widget = Open(5);
    EXPECT_EQ(Countdown(m_message, 5), BoxText(widget));
    // A late tick takes every second that passed, rounded.
    ui.Advance(2.6f);
    // 2.6 seconds round to 3, and 5 - 3 leaves 2.
    EXPECT_EQ(Countdown(m_message, 2), BoxText(widget));
    EXPECT_TRUE(Answers().empty());
    ui.Advance(1.0f);
    EXPECT_EQ(Countdown(m_message, 1), BoxText(widget));
    ui.Advance(1.0f);
    EXPECT_EQ(std::vector<uint32_t>{5}, Answers());
    EXPECT_FALSE(FrameIsValid(widget));
}

TEST_F(DlgTimeoutTest, AnEarlyTickNeverCountsBelowZero) {
    // One second left and a tick three seconds late: answered once, gone.
    const FrameId widget = Open(1);
    ui.Advance(3.0f);
    EXPECT_EQ(std::vector<uint32_t>{5}, Answers());
    EXPECT_FALSE(FrameIsValid(widget));
    // A further second shows that no timer was left behind to answer again.
    ui.Advance(1.0f);
    EXPECT_EQ(std::vector<uint32_t>{5}, Answers());
}

TEST_F(DlgTimeoutTest, EitherButtonIsForwardedAndEndsTheCountdown) {
    for (int32_t button : {CTL_MESSAGE_BOX_CHILD_BTN_1, CTL_MESSAGE_BOX_CHILD_BTN_2}) {
        // Drops the notices of the previous pass, whose answer would otherwise be counted again.
        notices.clear();
        const FrameId widget = Open(15);
        // Sends the notification a clicked button would send, without going through the mouse.
        FrameNotifyParent(FrameGetChild(BoxPage(widget), button), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        const std::vector<uint32_t> answer = {button == CTL_MESSAGE_BOX_CHILD_BTN_1 ? 3u : 5u};
        EXPECT_EQ(answer, Answers());
        EXPECT_FALSE(FrameIsValid(widget));
        // 20 seconds is more than the 15 of the countdown, so a timer still running would add a
        // second answer here.
        ui.Advance(20.0f);
        EXPECT_EQ(answer, Answers());
    }
}

TEST_F(DlgTimeoutTest, TheNetworkCancelBoxWaitsUnlessCancelIsFast) {
    struct Case {
        const char16_t* line;
        float shownAfter;
    };
    for (const Case& c : {Case{u"vl", 3.0f}, Case{u"vl -fastCancel", 0.0f}}) {
        Launch(c.line);
        const FrameId widget = DlgNetCancelCreate(parent, CHILD);
        const FrameId box = FrameGetChild(widget, 0);
        ASSERT_NE(0u, box);
        EXPECT_FALSE(FrameIsShown(box));
        EXPECT_FALSE(FrameIsEnabled(box));
        if (c.shownAfter > 0.0f) {
            // Still hidden at 2.5 seconds, shown at 3.0.
            ui.Advance(c.shownAfter - 0.5f);
            EXPECT_FALSE(FrameIsShown(box));
            ui.Advance(0.5f);
        } else {
            // A delay of 0 still needs one short frame, because the timer and not the creation
            // shows the box.
            ui.Advance(0.02f);
        }
        EXPECT_TRUE(FrameIsShown(box)) << c.shownAfter;
        EXPECT_TRUE(FrameIsEnabled(box));
        notices.clear();
        FrameNotifyParent(FrameGetChild(CtlDialogGetPageFrame(box), CTL_MESSAGE_BOX_CHILD_BTN_2),
                          CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        EXPECT_EQ(std::vector<uint32_t>{5}, Answers());
        // It never closes itself.
        EXPECT_TRUE(FrameIsValid(widget));
        // Destroyed by hand, since the next pass creates its widget under the same child code.
        FrameDestroy(widget);
    }
}

}  // namespace
