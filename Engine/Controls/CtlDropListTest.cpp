/*
 * Drives a drop list through messages and simulated mouse input and checks its notices, selection,
 * pop-up state and sizes. LookProc supplies the derived look and logs pop-up changes, while
 * EntryProc gives entries a fixed size and logs highlights. Both write to file-level vectors,
 * which Make clears before it creates a control, so expectations after Make see that control's
 * events alone.
 */
#include "Engine/Controls/CtlDropList.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> s_popupChanges;
std::vector<std::pair<FrameId, uint32_t>> s_highlights;

// An entry 40 x 20 that records its highlight.
int32_t EntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_NATIVE_SIZE) {
        *p1.As<FrameNativeSizeRec>()->nativeSize = {40, 20};
        return 0;
    }
    // Message numbers belong to the receiver. An entry gets 71 with its highlight state in p1,
    // though 71 sent to a drop list adds a text entry.
    if (hdr.msgId == 71) {
        s_highlights.emplace_back(hdr.frameId, p1.U32());
        return 0;
    }
    return FrameDefProc(hdr, p1, p2);
}

// The look: margins of 2, the pop-up under the drop list.
int32_t LookProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            *p1.As<FrameClassInfo>()->baseProc = CtlDropListProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC:
            *p2.As<FrameProc>() = EntryProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_LIST_PROC:
            *p2.As<FrameProc>() = CtlFrameListProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_POPUP_PROC:
            *p2.As<FrameProc>() = CtlViewBaseProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS:
            *p2.As<RectF>() = {2, 2, 2, 2};
            return 0;
        case CTL_DROP_LIST_MSG_GET_POPUP_RECT: {
            // The y axis points up, so lying under the drop list means ending at its y0. With two
            // entries of 20 the native height is 40 and the pop-up runs from y0 - 40 to y0.
            const CtlDropListPopupRect* q = p1.As<const CtlDropListPopupRect>();
            *q->out = {q->x0, q->y0 - q->nativeHeight, q->x1, q->y0};
            return 0;
        }
        case CTL_DROP_LIST_MSG_POPUP_CHANGED:
            s_popupChanges.push_back(p1.U32());
            return 0;
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}

class CtlDropListTest : public CtlTest::CFixture {
protected:
    FrameId Make(uint32_t styles = 0) {
        s_popupChanges.clear();
        s_highlights.clear();
        // Child code 4 is what SelectionNotices filters on, so the two must change together.
        const FrameId id = FrameCreate(parent, styles, 4, LookProc, 0);
        FrameSetPlacement(id, {100, 400}, {100, 24});
        return id;
    }
    static uint32_t IsOpen(FrameId id) {
        uint32_t open = 0;
        FrameSendMsg(id, CTL_DROP_LIST_MSG_IS_OPEN, 0, &open);
        return open;
    }
    std::vector<uint32_t> SelectionNotices() {
        std::vector<uint32_t> out;
        for (const CtlTest::Notice& n : notices) {
            if (n.childCode == 4 && n.notifyId == CTL_DROP_LIST_NOTIFY_SELECTION)
                out.push_back(n.value);
        }
        // Emptying the log makes the next call return just the notices that came after this one.
        notices.clear();
        return out;
    }
};

TEST_F(CtlDropListTest, SelectionNotifiesOnlyOnChange) {
    const FrameId id = Make();
    CtlDropListAddEntry(id, 10, u"a");
    CtlDropListAddEntry(id, 20, u"b");
    EXPECT_EQ(1u, CtlDropListHasEntry(id, 20));
    EXPECT_EQ(0u, CtlDropListHasEntry(id, 30));
    int32_t code = 0;
    EXPECT_EQ(0u, CtlDropListGetSelection(id, &code));
    EXPECT_EQ(-1, code);
    FrameSendMsg(id, CTL_DROP_LIST_MSG_CLEAR_SELECTION, 0, 0);  // nothing selected: no notice
    FrameSendMsg(id, CTL_DROP_LIST_MSG_SELECT, 20, 0);
    FrameSendMsg(id, CTL_DROP_LIST_MSG_SELECT, 20, 0);
    // Two selects of the same code give one notice. Its value is 0 for a change made by message,
    // whereas the mouse pick in the next test gives 1.
    EXPECT_EQ((std::vector<uint32_t>{0}), SelectionNotices());
    EXPECT_EQ(20, CtlDropListGetSelectedCode(id));
    ASSERT_NE(0u, FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL));
    Frame();
    // The control spans x 100 to 200, so margins of 2 put the label at 102 to 198.
    const RectF label = FrameGetRect(FrameGetChild(id, CTL_DROP_LIST_CHILD_LABEL));
    EXPECT_FLOAT_NEAR(102, label.x0);
    EXPECT_FLOAT_NEAR(198, label.x1);
    FrameSendMsg(id, CTL_DROP_LIST_MSG_CLEAR, 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{0}), SelectionNotices());
    EXPECT_EQ(0u, CtlDropListHasEntry(id, 20));
}

TEST_F(CtlDropListTest, PressOpensReleaseOverAnEntryPicksIt) {
    const FrameId id = Make();
    CtlDropListAddEntry(id, 10, u"a");
    CtlDropListAddEntry(id, 20, u"b");
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 10);
    EXPECT_EQ(1u, IsOpen(id));
    EXPECT_EQ((std::vector<uint32_t>{1}), s_popupChanges);
    Frame();
    // The pop-up lies under the drop list: entry 10 just below, entry 20 below it.
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, false, 1, 10, -5);
    ASSERT_FALSE(s_highlights.empty());
    EXPECT_EQ(1u, s_highlights.back().second);
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, false, 0, 10, 50);  // outside every entry: stays open
    EXPECT_EQ(1u, IsOpen(id));
    // Measured from the control's bottom edge, entry 10 covers 0 to -20 and entry 20 covers -20 to
    // -40, so -25 hits the second one.
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, false, 0, 10, -25);
    EXPECT_EQ((std::vector<uint32_t>{1}), SelectionNotices());
    EXPECT_EQ(20, CtlDropListGetSelectedCode(id));
    EXPECT_EQ(0u, IsOpen(id));
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), s_popupChanges);
}

TEST_F(CtlDropListTest, HidingClosesThePopupAndNativeSizeAddsTheMargins) {
    const FrameId empty = Make();
    const Vec2 size = FrameMeasureNativeSize(empty, {500, 500});
    // With no entry to measure, the label area counts as 1 high between the two margins, which
    // gives 5.
    EXPECT_FLOAT_NEAR(2 + 1 + 2, size.y);
    Mouse(empty, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10, 10);
    EXPECT_EQ(1u, IsOpen(empty));  // an empty pop-up
    FrameShow(empty, false);
    EXPECT_EQ(0u, IsOpen(empty));
    EXPECT_EQ(0u, s_popupChanges.back());

    const FrameId id = Make();
    CtlDropListAddEntry(id, 1, u"x");
    const Vec2 filled = FrameMeasureNativeSize(id, {500, 500});
    EXPECT_FLOAT_NEAR(2 + 40 + 2, filled.x);  // the measuring list takes its widest item
    EXPECT_FLOAT_NEAR(2 + 20 + 2, filled.y);
}

}  // namespace
