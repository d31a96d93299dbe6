/*
 * Tests the agreement page through a dialog opened by the fixture. Clicks are sent to the buttons,
 * and the answers are read from the notices the parent collects, or from CAnswers when a notify
 * interface is passed. Further tests check the texts, the layout against a fixed 450 by 500
 * rectangle, and the dialog's look against a plain dialog set up by hand.
 */
#include "Game/Ui/Widgets/Dialog/DlgEula.h"

#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t CHILD = 11;

// Records the same numbers as the parent notifications, so both routes can be checked against the
// same kind of list.
class CAnswers final : public Ui::IEulaNotify {
public:
    void OnEulaAccepted() override { heard.push_back(EULA_NOTIFY_ACCEPTED); }
    void OnEulaDeclined() override { heard.push_back(EULA_NOTIFY_DECLINED); }
    std::vector<uint32_t> heard;
};

class DlgEulaTest : public DlgTest::CPageFixture {
protected:
    // The agreement as the scene opens it, or with a notify interface.
    void Open(Ui::IEulaNotify* notify = nullptr) {
        // FRAME_STYLE_NOTIFY_PARAM goes with the notify pointer as creation parameter; without it
        // the page answers to the parent.
        m_dialog = notify ? CtlDialogCreate(parent, 0, CHILD, FRAME_STYLE_NOTIFY_PARAM, &Ui::CEula::Proc, notify)
                          : CtlDialogCreate(parent, 0, CHILD, 0, &Ui::CEula::Proc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        ASSERT_NE(0u, m_page);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // Sends the click to the button itself, so a disabled Accept gets the chance to ignore it.
    void Click(int32_t code) { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, 0, 0); }
    // Notices from other children and the destroyed and close notices are left out, so the list
    // holds the page's answers in the order they came.
    std::vector<uint32_t> Answers() const {
        std::vector<uint32_t> out;
        for (const CtlTest::Notice& n : notices)
            if (n.childCode == CHILD && n.notifyId != FRAME_NOTIFY_DESTROYED && n.notifyId != FRAME_NOTIFY_CLOSE)
                out.push_back(n.notifyId);
        return out;
    }

    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgEulaTest, AcceptWorksOnlyWhileTheBoxIsTicked) {
    Open();
    EXPECT_FALSE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT)));
    Click(EULA_CHILD_ACCEPT);
    EXPECT_TRUE(Answers().empty());
    Click(EULA_CHILD_CHECK);
    EXPECT_TRUE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT)));
    Click(EULA_CHILD_CHECK);
    EXPECT_FALSE(FrameIsEnabled(Child(EULA_CHILD_ACCEPT)));
    Click(EULA_CHILD_CHECK);
    Click(EULA_CHILD_ACCEPT);
    EXPECT_EQ(std::vector<uint32_t>{EULA_NOTIFY_ACCEPTED}, Answers());
    EXPECT_EQ(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
}

TEST_F(DlgEulaTest, DecliningLeavesTheDialogOpen) {
    Open();
    Click(EULA_CHILD_DECLINE);
    // A second decline shows that the first left the page working.
    Click(EULA_CHILD_DECLINE);
    EXPECT_EQ((std::vector<uint32_t>{EULA_NOTIFY_DECLINED, EULA_NOTIFY_DECLINED}), Answers());
    EXPECT_NE(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(m_dialog));
    EXPECT_TRUE(FrameIsValid(m_page));
}

TEST_F(DlgEulaTest, ANotifyInterfaceHearsTheAnswersInsteadOfTheParent) {
    CAnswers answers;
    Open(&answers);
    Click(EULA_CHILD_DECLINE);
    Click(EULA_CHILD_CHECK);
    Click(EULA_CHILD_ACCEPT);
    EXPECT_EQ((std::vector<uint32_t>{EULA_NOTIFY_DECLINED, EULA_NOTIFY_ACCEPTED}), answers.heard);
    EXPECT_TRUE(Answers().empty());
}

// A text control's coded text.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

// The agreement text follows preference value 38; the heading
// carries its text and style, and the scrolling view its margins.
TEST_F(DlgEulaTest, TheDialogShowsItsTextsAndTheAgreementByPreference) {
    // Values on both sides of 3 show that only an exact match switches the text.
    for (const auto& [pref, text] : {std::pair{0u, 47965u}, {2u, 47965u}, {3u, 48940u}, {4u, 47965u}}) {
        // Set before Open, because the page reads the preference only when it is created.
        PrefSetValue(PREF_VALUE_TERRITORY, pref);
        Open();
        const FrameId view = Child(EULA_CHILD_TEXT);
        EXPECT_EQ(std::u16string(TextEncodeId(text)), Coded(CtlDialogGetPageFrame(view))) << pref;
        // ExpectMargins takes the second and fourth values in the opposite order to
        // CtlDialogSetMargins, which was given 8, 0, -2, 10.
        DlgTest::ExpectMargins(view, 8.0f, 10.0f, -2.0f, 0.0f);
        FrameDestroy(m_dialog);
    }
    Open();
    EXPECT_EQ(std::u16string(TextEncodeId(49464)), Coded(Child(EULA_CHILD_HEADING)));
    // Starts at a value that differs from the expected 7, so an unanswered query fails.
    int32_t style = -1;
    FrameSendMsg(Child(EULA_CHILD_HEADING), CTL_TEXT_MSG_GET_TEXT_STYLE, nullptr, &style);
    EXPECT_EQ(7, style);
    DlgTest::ExpectMargins(m_dialog, 5.0f, 5.0f, 5.0f, 5.0f);
}

// The heading 11 below the top, centred; decline in the lower right with
// accept to its left; the check box 16 above them, centred; the text
// between, 16 clear of the check box and of the sides.
TEST_F(DlgEulaTest, TheLayoutStacksHeadingTextCheckBoxAndButtons) {
    Open();
    EXPECT_FLOAT_NEAR(450.0f, FrameGetNativeSize(m_page).x);
    EXPECT_FLOAT_NEAR(500.0f, FrameGetNativeSize(m_page).y);
    const FrameLayoutRec layout = {450.0f, 500.0f, {0.0f, 0.0f, 450.0f, 500.0f}};
    // Sends the layout directly, so the positions follow from the 450 by 500 rectangle and not
    // from the parent's size.
    Send(m_page, FRAME_MSG_LAYOUT, &layout);
    struct Box {
        float x0, y0, x1, y1;
    };
    // Turns position and size into edges. Y grows upward, so y0 is the bottom edge and y1 the top.
    auto box = [&](int32_t code) {
        const Vec2 p = FrameGetPosition(Child(code)), s = FrameGetSize(Child(code));
        return Box{p.x, p.y, p.x + s.x, p.y + s.y};
    };
    const Box heading = box(EULA_CHILD_HEADING), text = box(EULA_CHILD_TEXT), check = box(EULA_CHILD_CHECK);
    const Box accept = box(EULA_CHILD_ACCEPT), decline = box(EULA_CHILD_DECLINE);
    // The heading's top is 500 - 11 = 489, and its centre is half the width of 450.
    EXPECT_FLOAT_NEAR(489.0f, heading.y1);
    EXPECT_FLOAT_NEAR(225.0f, (heading.x0 + heading.x1) / 2.0f);
    EXPECT_FLOAT_NEAR(450.0f, decline.x1);
    EXPECT_FLOAT_NEAR(0.0f, decline.y0);
    EXPECT_FLOAT_NEAR(decline.x0, accept.x1);
    EXPECT_FLOAT_NEAR(0.0f, accept.y0);
    EXPECT_FLOAT_NEAR(std::max(accept.y1, decline.y1) + 16.0f, check.y0);
    EXPECT_FLOAT_NEAR(225.0f, (check.x0 + check.x1) / 2.0f);
    EXPECT_FLOAT_NEAR(check.y1 + 16.0f, text.y0);
    // The view's top meets the heading's bottom with no gap, and its right edge is at 450 - 16 =
    // 434.
    EXPECT_FLOAT_NEAR(heading.y0, text.y1);
    EXPECT_FLOAT_NEAR(16.0f, text.x0);
    EXPECT_FLOAT_NEAR(434.0f, text.x1);
}

// The dialog looks as a plain one given background base 28, masks 6 and
// 6, wipe 1, border 2 and margins of 5.
TEST_F(DlgEulaTest, TheDialogTakesItsLook) {
    McTest::CRecordingMaterialCache pageArt;
    DlgTest::CChromeRecorder chrome;
    // Whatever look a new dialog picks at random.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        RandomSeed(seed);
        Open();
        const auto drawn = chrome.Drawn(ui, m_dialog);
        // Created without seeding again, so its random choices may differ from the first dialog's;
        // equal pieces then show that the set values decide the look. The other child code lets
        // both live under one parent.
        const FrameId plain = CtlDialogCreate(parent, 0, CHILD + 1, 0, CtlTextProc, nullptr);
        CtlDialogSetBackgroundBase(plain, 28);
        CtlDialogSetBackgroundMask(plain, 6);
        CtlDialogSetBackgroundMask2(plain, 6);
        CtlDialogSetBackgroundWipe(plain, 1);
        CtlDialogSetBorder(plain, 2);
        CtlDialogSetMargins(plain, 5.0f, 5.0f, 5.0f, 5.0f);
        const auto expected = chrome.Drawn(ui, plain);
        // The dialog's own pieces come first, before its text view's and
        // buttons' art.
        ASSERT_FALSE(expected.empty());
        // Must hold before the slice below, which would otherwise run past the end of drawn.
        ASSERT_GE(drawn.size(), expected.size());
        EXPECT_EQ(expected, decltype(expected)(drawn.begin(), drawn.begin() + expected.size()));
    }
}

}  // namespace
