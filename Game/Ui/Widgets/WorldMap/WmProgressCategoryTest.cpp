/*
 * Pins down how a progress row measures and places its icon and text, and when its tooltip opens,
 * with scripted procedures in place of the two real children. The text's procedure answers
 * textSize and stores the width it was offered, so a test sets the one, has the row measured or
 * placed, and checks the other or the resulting rectangles. SetCategory is not called here.
 */
#include "Game/Ui/Widgets/WorldMap/WmProgressCategory.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using Ui::CMapProgressCategoryFrame;

// A row whose text answers a native size of textSize and records the
// width it was offered.
class WmProgressCategoryTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_procs.On(1, FRAME_MSG_NATIVE_SIZE, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            offered = query->availableWidth;
            *query->nativeSize = textSize;
            return 1;
        });
        m_procs.On(2, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            *p1.As<const FrameNativeSizeRec>()->nativeSize = {32.0f, 32.0f};
            return 1;
        });
        m_row = FrameCreate(parent, 0x30, 4, &CMapProgressCategoryFrame::Proc, nullptr);
        m_icon = FrameCreate(m_row, 0, Ui::MAP_PROGRESS_CATEGORY_CHILD_ICON, FrTest::CProcs::Proc(2), nullptr);
        m_text = FrameCreate(m_row, 0, Ui::MAP_PROGRESS_CATEGORY_CHILD_TEXT, FrTest::CProcs::Proc(1), nullptr);
    }
    // Both sizes are invalidated first, because textSize changes between cases without the frames
    // being told.
    Vec2 Measure(float width) {
        FrameInvalidateNativeSize(m_row);
        FrameInvalidateNativeSize(m_text);
        return FrameMeasureNativeSize(m_row, {width, 500.0f});
    }

    FrTest::CProcs m_procs;
    Vec2 textSize = {100.0f, 20.0f};
    // Negative until the first query, so a row that never asked its text would fail either check
    // on it.
    float offered = -1.0f;
    FrameId m_row = 0, m_icon = 0, m_text = 0;
};

TEST_F(WmProgressCategoryTest, RowIsIconGapAndTextAtLeastTheIconHigh) {
    // The row is 32 + 15 + 100 = 147 wide, and the text is offered 300 - 47 = 253. At width 47
    // nothing remains, so a zero in the offered column stands for a very large offer.
    const struct {
        Vec2 text;
        float width;
        Vec2 row;
        float offered;
    } cases[] = {
        {{100.0f, 20.0f}, 300.0f, {147.0f, 32.0f}, 253.0f},
        {{100.0f, 50.0f}, 300.0f, {147.0f, 50.0f}, 253.0f},
        {{60.0f, 20.0f}, 47.0f, {107.0f, 32.0f}, 0.0f},  // no room left: unlimited
    };
    for (const auto& c : cases) {
        textSize = c.text;
        const Vec2 row = Measure(c.width);
        EXPECT_FLOAT_NEAR(row.x, c.row.x) << c.width;
        EXPECT_FLOAT_NEAR(row.y, c.row.y) << c.text.y;
        if (c.offered > 0.0f)
            EXPECT_FLOAT_NEAR(offered, c.offered) << c.width;
        else
            EXPECT_GT(offered, 10000.0f) << c.width;
    }
}

TEST_F(WmProgressCategoryTest, IconAndTextAreCentredOnTheRowHeight) {
    // Text taller than the icon makes the row 50 high, so the 32 high icon must leave 9 above and
    // 9 below.
    textSize = {100.0f, 50.0f};
    FrameSetPlacement(m_row, {10.0f, 10.0f}, {300.0f, 50.0f});
    ui.Frame();
    const RectF icon = FrameGetRect(m_icon), text = FrameGetRect(m_text), rowRect = FrameGetRect(m_row);
    const float middle = (rowRect.y0 + rowRect.y1) / 2.0f;
    EXPECT_FLOAT_NEAR(icon.x1 - icon.x0, 32.0f);
    EXPECT_FLOAT_NEAR((icon.y0 + icon.y1) / 2.0f, middle);
    EXPECT_FLOAT_NEAR(text.x0, icon.x1 + 15.0f);
    EXPECT_FLOAT_NEAR((text.y0 + text.y1) / 2.0f, middle);
    EXPECT_FLOAT_NEAR(icon.x0, rowRect.x0);
}

TEST_F(WmProgressCategoryTest, TooltipOpensOnlyWhenTheMouseComesOver) {
    CMapProgressCategoryFrame* row = CMapProgressCategoryFrame::FromFrameId(m_row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetTooltipTextId(), Ui::MAP_PROGRESS_CATEGORY_TEXT_NONE);
    // A leave message comes first, to show that the message alone does not open the tooltip.
    Send(m_row, FRAME_MSG_MOUSE_OVER, 0u);
    EXPECT_EQ(FrameGetChild(m_row, Ui::MAP_PROGRESS_CATEGORY_CHILD_TOOLTIP), 0u);
    Send(m_row, FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_NE(FrameGetChild(m_row, Ui::MAP_PROGRESS_CATEGORY_CHILD_TOOLTIP), 0u);
}

}  // namespace
