// The drop list looks: where the pop-up opens, the filter highlight that
// holds while the pop-up is open, entries that ignore the mouse, and the
// pieces the drop list asks its look for.

#include "Game/Ui/Controls/CtlDropListSkin.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a control under the fixture's parent frame and a material cache that records
// which art was asked for.
class DropListSkinTest : public CtlTest::CFixture {
protected:
    // Places a 120 by 24 control and runs one frame, so that its rectangle can be read and its
    // content has been built by the time the test looks.
    FrameId Make(FrameProc proc, float y) {
        const FrameId id = FrameCreate(parent, 0x30, 4, proc, nullptr);
        FrameSetPlacement(id, {100, y}, {120, 24});
        Frame();
        return id;
    }

    McTest::CRecordingMaterialCache materials;
};

TEST_F(DropListSkinTest, ThePopupOpensBelowWhileThereIsRoomAndIsAtLeastAsWideAsTheControl) {
    const FrameId list = Make(CtlDropListBasicProc, 200);
    // The room below is read from the laid-out control, so the edge cases stay right wherever the
    // fixture's parent puts it.
    const float bottom = FrameGetRect(list).y0;
    const RectF control = {0.0f, 0.0f, 120.0f, 24.0f};
    const struct {
        Vec2 size;
        RectF placed;
    } CASES[] = {
        {{80.0f, 50.0f}, {0.0f, -50.0f, 120.0f, 0.0f}},
        {{200.0f, 50.0f}, {0.0f, -50.0f, 200.0f, 0.0f}},
        // Just enough room below still opens below; more opens above.
        {{80.0f, bottom}, {0.0f, -bottom, 120.0f, 0.0f}},
        {{80.0f, bottom + 1.0f}, {0.0f, 24.0f, 120.0f, 25.0f + bottom}},
    };
    // In the last case the list is bottom + 1 high and starts at the control's top, 24, so it ends
    // at 25 + bottom.
    for (const auto& c : CASES) {
        const RectF r = CtlDropListPlacePopup(list, control, c.size);
        EXPECT_FLOAT_NEAR(c.placed.x0, r.x0) << c.size.y;
        EXPECT_FLOAT_NEAR(c.placed.y0, r.y0) << c.size.y;
        EXPECT_FLOAT_NEAR(c.placed.x1, r.x1) << c.size.y;
        EXPECT_FLOAT_NEAR(c.placed.y1, r.y1) << c.size.y;
    }
}

TEST_F(DropListSkinTest, TheLookNamesItsPiecesAndTheLabelBorder) {
    const FrameId list = Make(CtlDropListBasicProc, 200);
    RectF border = {};
    FrameSendMsg(list, CTL_DROP_LIST_MSG_GET_LABEL_MARGINS, 0, &border);
    EXPECT_FLOAT_NEAR(2.0f, border.x0);
    EXPECT_FLOAT_NEAR(20.0f, border.x1);
    FrameProc popup = nullptr;
    FrameSendMsg(list, CTL_DROP_LIST_MSG_GET_POPUP_PROC, 0, &popup);
    EXPECT_EQ(&CtlDropListPopupViewProc, popup);
    // The frame run in Make has drawn the closed control with neither flag set, so the unlit arrow
    // must have been asked for.
    EXPECT_LT(0u, materials.Count(110869, UI_SHADER_TEXTURED));
    // An entry's text child and its selection colour.
    FrameProc entryProc = nullptr;
    FrameSendMsg(list, CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC, 0, &entryProc);
    ASSERT_NE(nullptr, entryProc);
    const std::u16string coded = TextEncodeId(3);
    const FrameId entry = FrameCreate(parent, 0x30, 5, entryProc, coded.c_str());
    EXPECT_NE(0u, FrameGetChild(entry, 0));
    EXPECT_NE(0u, FrameMouseGetEnable(entry));
    // 0x130 is the 0x30 used above plus CTL_DROP_LIST_ENTRY_STYLE_NO_MOUSE, 0x100.
    const FrameId quiet = FrameCreate(parent, 0x130, 6, entryProc, coded.c_str());
    EXPECT_EQ(0u, FrameMouseGetEnable(quiet));
    // Only the left button picks (3); a decoded text asks for a re-sort (5).
    notices.clear();
    // Button 0 and then button 1 are pressed, and just one notice is expected.
    Mouse(entry, FRAME_MSG_MOUSE_DOWN, 0, true);
    Mouse(entry, FRAME_MSG_MOUSE_DOWN, 1, true);
    EXPECT_EQ(std::vector<uint32_t>{3}, NoticeIds());
}

TEST_F(DropListSkinTest, TheFilterHighlightHoldsWhileThePopupIsOpen) {
    const FrameId list = Make(CtlDropListFilterProc, 200);
    FrameSendMsg(list, CTL_DROP_LIST_MSG_POPUP_CHANGED, 1, 0);
    // The exact comparison can end the loop because the look snaps the value to its target; the
    // 100 frames are only a bound for a highlight that never arrives.
    for (int i = 0; i < 100 && CtlDropListGetHighlight(list) != 1.0f; ++i)
        Frame();
    EXPECT_FLOAT_NEAR(1.0f, CtlDropListGetHighlight(list));
    // Entering and leaving sets and clears the over flag while the open flag stays set, so the
    // target must still be 1. The 20 frames after it give a wrong target time to show.
    Send(list, FRAME_MSG_MOUSE_OVER, 1);
    Send(list, FRAME_MSG_MOUSE_OVER, 0);
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_FLOAT_NEAR(1.0f, CtlDropListGetHighlight(list));
    // With the mouse already gone, closing clears the last flag and the highlight runs back to 0.
    FrameSendMsg(list, CTL_DROP_LIST_MSG_POPUP_CHANGED, 0, 0);
    for (int i = 0; i < 100 && CtlDropListGetHighlight(list) != 0.0f; ++i)
        Frame();
    EXPECT_FLOAT_NEAR(0.0f, CtlDropListGetHighlight(list));
}

class DropListSortTest : public CtlTest::CFixture {
protected:
    // The position of a text is the id passed to TextEncodeId. The first and last are equal on
    // purpose, which gives the test a tie.
    DropListSortTest() : CFixture({u"Slot 9", u"Slot 10", u"slot 10", u"Slot 9"}) {}
};

// Entries sort by their decoded texts: digit runs as numbers, other
// characters by code unit.
TEST_F(DropListSortTest, EntriesSortByTheirTextsInNaturalOrder) {
    const FrameId list = FrameCreate(parent, 0x30, 4, CtlDropListBasicProc, nullptr);
    FrameProc entryProc = nullptr;
    FrameSendMsg(list, CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC, 0, &entryProc);
    ASSERT_NE(nullptr, entryProc);
    FrameId entries[4] = {};
    for (uint32_t i = 0; i < 4; ++i) {
        const std::u16string coded = TextEncodeId(i);
        entries[i] = FrameCreate(parent, 0x30, 10 + static_cast<int32_t>(i), entryProc, coded.c_str());
    }
    // The entries were made from coded strings, so their texts have to be decoded before they can
    // be read or compared.
    Decode();
    TFArray<wchar> text;
    FrameSendMsg(entries[1], 72, nullptr, &text);
    ASSERT_EQ(u"Slot 10", std::u16string(text.Count() ? text.Ptr() : u""));
    // {1, 0} shows that digit runs count as numbers, since by single characters "10" would come
    // before "9". {0, 3} is the tie, and {2, 1} puts the small "s" (0x73) after the capital
    // (0x53).
    const struct {
        uint32_t first, second;
        int32_t after;
    } CASES[] = {{1, 0, 1}, {0, 1, 0}, {0, 3, 0}, {2, 1, 1}, {1, 2, 0}};
    for (const auto& c : CASES)
        EXPECT_EQ(c.after, CtlDropListSortByText(entries[c.first], entries[c.second])) << c.first << " " << c.second;
}

}  // namespace
