/*
 * Tests the bug report page by playing both sides of it: the fixture raises the child
 * notifications a user would cause and stands in for the render and quality assurance services. A
 * pressed screenshot button leads to Capture, which only stores the render callback, so a test
 * decides when s_render finishes the capture and can look at the dialog, or destroy it, in
 * between. Submitted reports end up in m_qa.reports.
 */
#include "Game/Ui/Widgets/Dialog/DlgBugReport.h"

#include "Game/Ui/Controls/CtlEditBox.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Ui/Services/Screenshot/Screenshot.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Owns copies, because the strings passed to SubmitBugReport point into buffers local to the
// page's Submit.
struct Report {
    std::u16string subject, description, steps, expected;
    std::vector<uint8_t> screenshot;
};

class CQa final : public QualityAssuranceClient::CIdleContext {
public:
    void SubmitBugReport(const wchar* subject, const wchar* description, const wchar* steps, const wchar* expected,
                         const TFArray<uint8_t>& bytes) override {
        reports.push_back({subject, description, steps, expected, {bytes.Ptr(), bytes.Ptr() + bytes.Count()}});
    }
    std::vector<Report> reports;
};

// Null until a capture is requested. When it is cleared before a press, a non-null value shows
// that this press reached the service.
ScreenshotRenderCallback s_render = nullptr;
void Capture(ScreenshotRenderCallback callback, uint32_t) { s_render = callback; }
// Fills every pixel with the same opaque colour, so repeated captures show the same picture and
// the bytes from two dialogs can be compared.
int ReadBack(uint32_t width, uint32_t height, void* argb) {
    std::fill_n(static_cast<uint32_t*>(argb), width * height, 0xFF204080u);
    return 1;
}

class DlgBugReportTest : public DlgTest::CPageFixture {
protected:
    void SetUp() override {
        CPageFixture::SetUp();
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        QualityAssuranceClientContextSet(&m_qa);
        ScreenshotResetForTest();
        ScreenshotSetCapture(Capture);
        ScreenshotSetReadBackForTest(ReadBack, 8, 8);
        s_render = nullptr;
        m_dialog = CtlDialogCreate(parent, 0x914, 54, 0, DlgBugReportProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    void TearDown() override {
        // One test destroys the dialog itself, so the handle may be stale by now. The dialog goes
        // before the services it uses are unset.
        if (FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        ScreenshotSetCapture(nullptr);
        ScreenshotSetReadBackForTest(nullptr, 0, 0);
        ScreenshotResetForTest();
        QualityAssuranceClientContextSet(nullptr);
        ParamResetForTest(nullptr, 0, nullptr);
        CPageFixture::TearDown();
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // The page decides about Submit on the changed notification, so it is raised here along with
    // the text.
    void Type(int32_t code, const char16_t* text) {
        CtlEditSetText(Child(code), text);
        FrameNotifyParent(Child(code), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    void FillAll() {
        Type(BUG_REPORT_CHILD_TITLE, u"Door stuck");
        Type(BUG_REPORT_CHILD_DESCRIPTION, u"The door does not open");
        Type(BUG_REPORT_CHILD_STEPS, u"Walk to it");
        Type(BUG_REPORT_CHILD_EXPECTED, u"It opens");
    }
    // Raises the click notification at the page directly, without going through the button's own
    // click handling; the enabled state is checked separately.
    void Press(int32_t code) { FrameNotifyParent(Child(code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    // The focus is set first so that a tab at either end, which should move nothing, still has a
    // known result.
    void Tab(int32_t code, bool shift) {
        FrameSetFocus(Child(code));
        FrameNotifyParent(Child(code), CTL_EDIT_NOTIFY_TAB, shift ? 1 : 0, nullptr);
    }
    std::u16string Note() const {
        TFArray<wchar> coded;
        if (auto* text = CtlText::CCtlText::FromFrameId(Child(BUG_REPORT_CHILD_NOTE)))
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    std::u16string m_line = u"vl";
    CQa m_qa;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgBugReportTest, SubmitNeedsEveryFieldAndSendsTheTaggedSummary) {
    EXPECT_FALSE(FrameIsEnabled(Child(BUG_REPORT_CHILD_SUBMIT)));
    FillAll();
    EXPECT_TRUE(FrameIsEnabled(Child(BUG_REPORT_CHILD_SUBMIT)));
    Type(BUG_REPORT_CHILD_STEPS, u"");
    EXPECT_FALSE(FrameIsEnabled(Child(BUG_REPORT_CHILD_SUBMIT)));
    Type(BUG_REPORT_CHILD_STEPS, u"Walk to it");
    FrameSendMsg(Child(BUG_REPORT_CHILD_TYPE), CTL_DROP_LIST_MSG_SELECT, 1, 0);
    Press(BUG_REPORT_CHILD_SUBMIT);
    ASSERT_EQ(1u, m_qa.reports.size());
    const Report& report = m_qa.reports[0];
    EXPECT_EQ(u"[Note] Door stuck", report.subject);
    EXPECT_EQ(u"The door does not open", report.description);
    EXPECT_EQ(u"Walk to it", report.steps);
    EXPECT_EQ(u"It opens", report.expected);
    EXPECT_TRUE(report.screenshot.empty());
    EXPECT_FALSE(FrameIsEnabled(Child(BUG_REPORT_CHILD_TITLE)));
    // The dialog is wiping out but its frames still exist, which is why the title could be checked
    // as disabled above.
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(m_dialog));
}

TEST_F(DlgBugReportTest, TabMovesThroughTheFieldsWithoutWrapping) {
    const struct {
        int32_t from;
        bool shift;
        int32_t to;
    } cases[] = {
        {BUG_REPORT_CHILD_TITLE, false, BUG_REPORT_CHILD_DESCRIPTION},
        {BUG_REPORT_CHILD_STEPS, false, BUG_REPORT_CHILD_EXPECTED},
        {BUG_REPORT_CHILD_EXPECTED, false, BUG_REPORT_CHILD_EXPECTED},
        {BUG_REPORT_CHILD_DESCRIPTION, true, BUG_REPORT_CHILD_TITLE},
        {BUG_REPORT_CHILD_TITLE, true, BUG_REPORT_CHILD_TITLE},
    };
    for (const auto& c : cases) {
        Tab(c.from, c.shift);
        // The focus is expected on the edit control inside the edit box, one level below the child
        // the page created.
        EXPECT_EQ(FrameGetChild(Child(c.to), CTL_EDIT_BOX_CHILD_EDIT), FrameGetFocusFrame()) << c.from << " " << c.shift;
    }
}

TEST_F(DlgBugReportTest, AScreenshotIsTakenWhileTheDialogIsHiddenAndSentWithTheReport) {
    Press(BUG_REPORT_CHILD_SCREENSHOT);
    ASSERT_NE(nullptr, s_render);
    EXPECT_FALSE(FrameIsShown(m_dialog));
    // Runs the stored capture to its end, up to the page's callback, which shows the dialog again.
    s_render(0, 0, 1);
    EXPECT_TRUE(FrameIsShown(m_dialog));
    EXPECT_EQ(
        std::u16string(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Screenshot Attached")})),
        Note());
    FillAll();
    Press(BUG_REPORT_CHILD_SUBMIT);
    ASSERT_EQ(1u, m_qa.reports.size());
    EXPECT_FALSE(m_qa.reports[0].screenshot.empty());
}

// A second screenshot replaces the first: the report carries one image.
TEST_F(DlgBugReportTest, ASecondScreenshotReplacesTheFirst) {
    // Takes the given number of captures in the current dialog, submits, and returns the bytes of
    // the newest report, or none if nothing was submitted.
    const auto report = [this](int captures) {
        for (int i = 0; i < captures; ++i) {
            s_render = nullptr;
            Press(BUG_REPORT_CHILD_SCREENSHOT);
            EXPECT_NE(nullptr, s_render);
            if (s_render)
                s_render(0, 0, 1);
        }
        FillAll();
        Press(BUG_REPORT_CHILD_SUBMIT);
        return m_qa.reports.empty() ? std::vector<uint8_t>() : m_qa.reports.back().screenshot;
    };
    const std::vector<uint8_t> once = report(1);
    // The image alone, as encoded (a JPEG stream begins FF D8).
    ASSERT_GE(once.size(), 2u);
    EXPECT_EQ(0xFF, once[0]);
    EXPECT_EQ(0xD8, once[1]);
    // The first dialog is still closing under code 54, so the second uses 55. Its two captures
    // must give the same bytes as one; appended images would be twice as long.
    m_dialog = CtlDialogCreate(parent, 0x914, 55, 0, DlgBugReportProc, nullptr);
    m_page = CtlDialogGetPageFrame(m_dialog);
    EXPECT_EQ(once, report(2));
}

TEST_F(DlgBugReportTest, ACaptureThatEndsAfterTheDialogWentTouchesNothing) {
    Press(BUG_REPORT_CHILD_SCREENSHOT);
    ASSERT_NE(nullptr, s_render);
    FrameDestroy(m_dialog);
    // Destroying the page cleared its waiting pointer, so the callback finds no dialog and returns
    // before storing or showing anything.
    s_render(0, 0, 1);
    EXPECT_TRUE(m_qa.reports.empty());
}

}  // namespace
