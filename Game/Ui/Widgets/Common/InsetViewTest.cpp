/*
 * Checks the inset view's geometry, the replacement of its page and widget, and the text tooltip
 * control. The inset view tests share one 300 by 200 view made in SetUp, which starts with its bar
 * shown and no page, while the tooltip test creates a frame of its own beside it.
 */
#include "Game/Ui/Widgets/Common/CtlTextTooltip.h"
#include "Game/Ui/Widgets/Common/InsetView.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Ui::CInsetView;

constexpr float EPS = 1e-3f;

// Asks a text frame for its coded text by message. An array left empty gives an empty string, so
// Ptr() is read only when there is something in it.
std::u16string Coded(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

class InsetViewTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        // The base comes first, as it has to provide the parent frame used below.
        CFixture::SetUp();
        m_id = FrameCreate(parent, 0, 2, &CInsetView::Proc, nullptr);
        FrameSetPlacement(m_id, {0, 0}, {300, 200});
        m_view = CInsetView::FromFrameId(m_id);
        ASSERT_NE(nullptr, m_view);
    }
    FrameId NewPage() { return m_view->SetPage(0, 0, FrTest::CProcs::Proc(2), nullptr); }

    McTest::CRecordingMaterialCache cache;
    FrameId m_id = 0;
    CInsetView* m_view = nullptr;
};

// With y running up, the bar cuts the view's top edge down by 32 and leaves the bottom edge alone.
// Hiding the bar must give that height back after the next frame, and hide the title too.
TEST_F(InsetViewTest, PageSitsUnderTheBarOrFillsTheViewWithoutIt) {
    const FrameId page = NewPage();
    ASSERT_NE(0u, page);
    EXPECT_EQ(page, m_view->GetPage());
    Frame();
    const RectF whole = FrameGetRect(m_id);
    RectF view = FrameGetRect(m_view->GetView());
    EXPECT_NEAR(whole.y1 - Ui::INSET_VIEW_BAR_HEIGHT, view.y1, EPS);
    EXPECT_NEAR(whole.y0, view.y0, EPS);

    m_view->ShowBar(false);
    Frame();
    view = FrameGetRect(m_view->GetView());
    EXPECT_NEAR(whole.y1, view.y1, EPS);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_id, Ui::INSET_VIEW_CHILD_TITLE)));
}

TEST_F(InsetViewTest, NewPageReplacesTheViewAndBarWidgetFollowsTheBar) {
    const FrameId first = NewPage();
    const FrameId oldView = m_view->GetView();
    const FrameId second = NewPage();
    EXPECT_NE(first, second);
    // The view itself is new, not just the page inside it, which is why the old id was saved
    // before the second call.
    EXPECT_NE(oldView, m_view->GetView());
    EXPECT_EQ(second, m_view->GetPage());
    EXPECT_EQ(0u, FrameGetChild(parent, 99));

    // The bar is hidden before the widget exists, to show that a new widget takes over the bar's
    // state and later follows it.
    m_view->ShowBar(false);
    const FrameId widget = m_view->SetBarWidget(FrTest::CProcs::Proc(3), nullptr);
    EXPECT_EQ(widget, m_view->GetBarWidget());
    EXPECT_FALSE(FrameIsShown(widget));
    m_view->ShowBar(true);
    EXPECT_TRUE(FrameIsShown(widget));

    m_view->SetTitle(TextEncodeId(46801));
    EXPECT_EQ(std::u16string(TextEncodeId(46801)), Coded(FrameGetChild(m_id, Ui::INSET_VIEW_CHILD_TITLE)));
}

// Messages go to the outer frame while the text lives in its child 0, so reading through either id
// shows the forwarding.
TEST_F(InsetViewTest, TextTooltipForwardsTextMessagesAndOpensOnlyASetTooltip) {
    const FrameId id = FrameCreate(parent, 0, 3, CtlTextTooltipProc, TextEncodeId(46819));
    const FrameId inner = FrameGetChild(id, 0);
    ASSERT_NE(0u, inner);
    EXPECT_EQ(std::u16string(TextEncodeId(46819)), Coded(inner));
    FrameSendMsg(id, CTL_TEXT_MSG_SET_CODED_TEXT, TextEncodeId(46936), nullptr);
    EXPECT_EQ(std::u16string(TextEncodeId(46936)), Coded(id));

    // No tooltip text has been set yet, so the hover must not create child 1. The same message
    // after CtlSetMsg92 does.
    Send(id, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(0u, FrameGetChild(id, 1));
    CtlSetMsg92(id, TextEncodeId(46335));
    Send(id, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_NE(0u, FrameGetChild(id, 1));
    CtlSetMsg93(id, 4);
    // Starts at a value the test does not expect, so a query that writes nothing fails the
    // comparison.
    int32_t style = -1;
    FrameSendMsg(inner, CTL_TEXT_MSG_GET_TEXT_STYLE, nullptr, &style);
    EXPECT_EQ(4, style);
}

}  // namespace
