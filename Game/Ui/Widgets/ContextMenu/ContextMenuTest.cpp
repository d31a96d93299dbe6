// The context menu control: its size and placement, what it reports to its
// parent, disabled entries, and replacement at the same child code.

#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Text/Text.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

// Fixture whose tests all open menus under the base fixture's parent frame; clicks are fed in by
// hand or through the pointer, and the parent's notifications are read back from notices.
class ContextMenu : public CtlTest::CFixture {
protected:
    // Builds a menu with one entry per code, in list order, all with the same flags. The child
    // code is fixed at 4, so a second call in a test destroys the menu of the first.
    FrameId Menu(std::initializer_list<int32_t> codes, uint32_t flags = 0) {
        const FrameId menu = ContextMenuCreate(parent, 4);
        for (int32_t code : codes)
            ContextMenuAddEntry(menu, code, TextEncodeId(1), flags);
        return menu;
    }
};

// The height of one entry is measured and not assumed, so only the gap and the least width are
// fixed numbers here.
TEST_F(ContextMenu, AShortMenuIsTheLeastWidthAndEntriesStackWithGaps) {
    const FrameId one = Menu({7});
    const Vec2 single = FrameGetNativeSize(one);
    EXPECT_FLOAT_NEAR(125.0f, single.x);
    const float entry = FrameGetNativeSize(FrameGetChild(one, 7)).y;
    EXPECT_FLOAT_NEAR(entry, single.y);
    const FrameId three = Menu({1, 2, 3});
    // The new menu took child code 4, so the first frame id is dead from here on.
    EXPECT_FALSE(FrameIsValid(one));
    // Three entries have two gaps between them and none outside: with entries 20 high this is 3 *
    // 20 + 2 * 5 = 70.
    EXPECT_FLOAT_NEAR(3.0f * entry + 2.0f * 5.0f, FrameGetNativeSize(three).y);
}

// Run with one and with three entries, because the top edge must stay at the point whatever the
// height.
TEST_F(ContextMenu, TheMenuHangsBelowThePoint) {
    for (int32_t count : {1, 3}) {
        const FrameId menu = count == 1 ? Menu({1}) : Menu({1, 2, 3});
        ContextMenuPlaceAt(menu, {200.0f, 300.0f});
        ui.Advance();
        const RectF rect = FrameGetRect(menu);
        EXPECT_FLOAT_NEAR(200.0f, rect.x0);
        // Frame coordinates grow upwards: y1 is the top edge and y0 lies below it.
        EXPECT_FLOAT_NEAR(300.0f, rect.y1);
        EXPECT_LT(rect.y0, rect.y1);
    }
}

TEST_F(ContextMenu, ReportsEntryCodesAndClosesOnAChoice) {
    const FrameId menu = Menu({40, 12});
    ui.Advance();
    Mouse(FrameGetChild(menu, 12), FRAME_MSG_MOUSE_OVER, 0, true);
    Mouse(FrameGetChild(menu, 12), FRAME_MSG_MOUSE_OVER, 0, false);
    // Only the entering half of the two mouse-over messages is reported.
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(Ui::CONTEXT_MENU_NOTIFY_HOVERED, notices[0].notifyId);
    EXPECT_EQ(12u, notices[0].value);
    // A release outside the entry is no click.
    Mouse(FrameGetChild(menu, 40), FRAME_MSG_MOUSE_UP, 0, false);
    EXPECT_TRUE(FrameIsValid(menu));
    Mouse(FrameGetChild(menu, 40), FRAME_MSG_MOUSE_UP, 0, true);
    // Chosen, then destroyed.
    ASSERT_EQ(3u, notices.size());
    EXPECT_EQ(FRAME_NOTIFY_DESTROYED, notices[2].notifyId);
    EXPECT_EQ(Ui::CONTEXT_MENU_NOTIFY_CHOSEN, notices[1].notifyId);
    EXPECT_EQ(40u, notices[1].value);
    EXPECT_FALSE(FrameIsValid(menu));
}

// The real pointer: the entry under it holds the mouse focus and the button
// when its release destroys the menu.
TEST_F(ContextMenu, AClickedChoiceDestroysTheMenuUnderThePointer) {
    // Event ids taken by PostMouse, apart from the frame messages used by the other tests.
    constexpr uint32_t EVENT_MOUSE_DOWN = 24;
    constexpr uint32_t EVENT_MOUSE_MOVE = 26;
    constexpr uint32_t EVENT_MOUSE_UP = 27;
    const FrameId menu = Menu({40, 12});
    ContextMenuPlaceAt(menu, {200.0f, 300.0f});
    ui.Advance();
    const RectF entry = FrameGetRect(FrameGetChild(menu, 40));
    // PostMouse is given the entry's centre as fractions of 1024 x 768: x 256 becomes 0.25.
    const float x = (entry.x0 + entry.x1) / 2 / 1024.0f;
    const float y = (entry.y0 + entry.y1) / 2 / 768.0f;
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, x, y, 0);
    // The move must give the entry the mouse focus before the button events, or the click would go
    // elsewhere.
    ASSERT_EQ(FrameGetChild(menu, 40), FrameGetMouseFocusFrame());
    ui.PostMouse(EVENT_MOUSE_DOWN, 0, x, y, 1);
    ui.PostMouse(EVENT_MOUSE_UP, 0, x, y, 0);
    EXPECT_FALSE(FrameIsValid(menu));
    // The focus must not stay on a frame that no longer exists.
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    // Other notices, such as the hover, may come before the choice, so it is searched for and not
    // expected at an index.
    bool chosen = false;
    for (const auto& notice : notices)
        chosen = chosen || (notice.notifyId == Ui::CONTEXT_MENU_NOTIFY_CHOSEN && notice.value == 40);
    EXPECT_TRUE(chosen);
}

// A hovered entry's bar spans its entry, and so stays within the menu.
TEST_F(ContextMenu, AnEntrysHighlightSpansTheEntryInsideTheMenu) {
    constexpr int32_t HIGHLIGHT_CHILD = 0;
    const FrameId menu = Menu({1, 2});
    ContextMenuPlaceAt(menu, {200.0f, 300.0f});
    ui.Advance();
    const RectF outer = FrameGetRect(menu);
    for (int32_t code : {1, 2}) {
        const FrameId entry = FrameGetChild(menu, code);
        Mouse(entry, FRAME_MSG_MOUSE_OVER, 0, true);
        ui.Advance();
        const RectF rect = FrameGetRect(entry);
        const RectF bar = FrameGetRect(FrameGetChild(entry, HIGHLIGHT_CHILD));
        EXPECT_FLOAT_NEAR(rect.x0, bar.x0) << code;
        EXPECT_FLOAT_NEAR(rect.x1, bar.x1) << code;
        EXPECT_LE(bar.x1, outer.x1) << code;
        EXPECT_FLOAT_NEAR(rect.y1 - rect.y0, bar.y1 - bar.y0) << code;
    }
}

TEST_F(ContextMenu, AFlaggedEntryIsDisabledUntilEnabledAgain) {
    const FrameId menu = Menu({3}, Ui::CONTEXT_MENU_FLAG_DISABLED);
    const FrameId entry = FrameGetChild(menu, 3);
    EXPECT_FALSE(FrameIsEnabled(entry));
    FrameEnable(entry, true);
    EXPECT_TRUE(FrameIsEnabled(entry));
    // A new menu at the same code, without the flag, starts with its entry enabled: nothing
    // carries over from the replaced one.
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(Menu({3}), 3)));
}

}  // namespace
