// The collapsible section: the header toggles it with a glide and a
// notification, a request for the state it has flashes the header, style
// 0x100 hides an empty section, the content folds under the header and a
// destroyed page takes the section with it.

#include "Game/Ui/Controls/CtlCollapsible.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A page whose native height the test sets.
class IPage {
protected:
    ~IPage() = default;
};

class CPage final : public TFrame<CPage, IPage> {
public:
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* q = p1.As<const FrameNativeSizeRec>(); q && q->nativeSize)
            *q->nativeSize = {100.0f, height};
        return 0;
    }
    float height = 100.0f;
};

class CollapsibleTest : public CtlTest::CFixture {
protected:
    explicit CollapsibleTest(std::vector<std::u16string> texts = {}) : CFixture(std::move(texts)) {}
    FrameId Make(uint32_t styles = 0x30, float height = 100.0f) {
        const FrameId section = CtlCollapsibleCreate(parent, styles, 7, 0, &CPage::Proc, nullptr, nullptr);
        CPage::FromFrameId(CtlCollapsibleGetContentFrame(section))->height = height;
        FrameSetPlacement(section, {0, 0}, {300, 132});
        return section;
    }
    FrameId Header(FrameId section) const { return FrameGetChild(section, CTL_COLLAPSIBLE_CHILD_HEADER); }
    FrameId View(FrameId section) const { return FrameGetChild(section, CTL_COLLAPSIBLE_CHILD_VIEW); }
    void Click(FrameId section) {
        Mouse(Header(section), FRAME_MSG_MOUSE_DOWN, 0, true);
        Mouse(Header(section), FRAME_MSG_MOUSE_UP, 0, true);
    }
    size_t Toggles() const {
        size_t n = 0;
        for (const CtlTest::Notice& notice : notices)
            n += notice.notifyId == CTL_COLLAPSIBLE_NOTIFY_TOGGLED;
        return n;
    }
    // Frames until the predicate holds, at most 200.
    template <typename F>
    bool Settle(F done) {
        for (int i = 0; i < 200 && !done(); ++i)
            Frame();
        return done();
    }

    McTest::CRecordingMaterialCache materials;
};

TEST_F(CollapsibleTest, TheHeaderClosesTheSectionWithAGlideAndTellsTheOwner) {
    const FrameId section = Make();
    Frame();
    EXPECT_TRUE(CtlCollapsibleIsOpen(section));
    EXPECT_FLOAT_NEAR(1.0f, CtlCollapsibleGetOpenFraction(section));
    const RectF openView = FrameGetRect(View(section));

    Click(section);
    EXPECT_FALSE(CtlCollapsibleIsOpen(section));
    EXPECT_EQ(1u, Toggles());
    // Part way through, the content keeps its top under the header while
    // its bottom rises.
    Frame();
    Frame();
    const float f = CtlCollapsibleGetOpenFraction(section);
    EXPECT_GT(f, 0.0f);
    EXPECT_LT(f, 1.0f);
    const RectF folding = FrameGetRect(View(section));
    EXPECT_FLOAT_NEAR(openView.y1, folding.y1);
    EXPECT_GT(folding.y0, openView.y0);
    EXPECT_TRUE(FrameIsShown(View(section)));

    ASSERT_TRUE(Settle([&] { return CtlCollapsibleGetOpenFraction(section) == 0.0f; }));
    EXPECT_FALSE(FrameIsShown(View(section)));
    float arrow = 0, flash = 0;
    CtlCollapsibleGetHeaderState(section, &arrow, &flash);
    EXPECT_FLOAT_NEAR(1.0f, arrow);
    EXPECT_FLOAT_NEAR(32.0f, FrameMeasureNativeSize(section, {300, 500}).y);

    Click(section);
    EXPECT_EQ(2u, Toggles());
    ASSERT_TRUE(Settle([&] { return CtlCollapsibleGetOpenFraction(section) == 1.0f; }));
    EXPECT_TRUE(FrameIsShown(View(section)));
}

TEST_F(CollapsibleTest, AskingForTheStateItHasFlashesTheHeaderAndTellsNobody) {
    const FrameId section = Make();
    CtlCollapsibleSetOpen(section, true, true);
    EXPECT_EQ(0u, Toggles());
    float arrow = 0, flash = 0;
    CtlCollapsibleGetHeaderState(section, &arrow, &flash);
    EXPECT_FLOAT_NEAR(1.0f, flash);
    ASSERT_TRUE(Settle([&] {
        CtlCollapsibleGetHeaderState(section, &arrow, &flash);
        return flash == 0.0f;
    }));
    // Without animation a change jumps at once.
    CtlCollapsibleSetOpen(section, false, false);
    EXPECT_EQ(1u, Toggles());
    EXPECT_FLOAT_NEAR(0.0f, CtlCollapsibleGetOpenFraction(section));
    CtlCollapsibleGetHeaderState(section, &arrow, &flash);
    EXPECT_FLOAT_NEAR(1.0f, arrow);
    EXPECT_FALSE(FrameIsShown(View(section)));
}

TEST_F(CollapsibleTest, AnEmptySectionWithStyle0x100HidesUntilItsContentHasHeight) {
    const FrameId section = Make(0x130, 0.0f);
    EXPECT_FLOAT_NEAR(0.0f, FrameMeasureNativeSize(section, {300, 500}).y);
    EXPECT_FALSE(FrameIsShown(section));
    CPage* page = CPage::FromFrameId(CtlCollapsibleGetContentFrame(section));
    page->height = 40.0f;
    FrameInvalidateNativeSize(page->ThisFrame());
    FrameInvalidateNativeSize(View(section));
    EXPECT_FLOAT_NEAR(72.0f, FrameMeasureNativeSize(section, {300, 501}).y);
    EXPECT_TRUE(FrameIsShown(section));
}

TEST_F(CollapsibleTest, DestroyingTheContentPageDestroysTheSection) {
    const FrameId section = Make();
    FrameDestroy(CtlCollapsibleGetContentFrame(section));
    Frame();
    EXPECT_FALSE(FrameIsValid(section));
}

class CollapsibleTitleTest : public CollapsibleTest {
protected:
    CollapsibleTitleTest() : CollapsibleTest({u"Title"}) {}
};

// An icon takes its width and a gap of 5 before the title, which has 5 more;
// the arrow takes 32 on the right; the header is as tall as its tallest part.
TEST_F(CollapsibleTitleTest, AnIconStandsBeforeTheTitleAndTheArrowAtTheRight) {
    const std::u16string title = TextEncodeId(0);
    const FrameId section = CtlCollapsibleCreateWithIcon(parent, 0x230, 10, 0, &CPage::Proc, nullptr, title.c_str(),
                                                         u"icon", {20.0f, 40.0f});
    FrameSetPlacement(section, {0, 0}, {300, 140});
    Decode();
    Frame();
    const FrameId text = FrameGetChild(Header(section), CTL_COLLAPSIBLE_HEADER_CHILD_TITLE);
    ASSERT_NE(0u, text);
    const Vec2 titleSize = FrameMeasureNativeSize(text, {300.0f - 32.0f - 25.0f, 500.0f});
    ASSERT_GT(titleSize.x, 0.0f);
    const Vec2 header = FrameMeasureNativeSize(Header(section), {300.0f, 500.0f});
    EXPECT_FLOAT_NEAR(titleSize.x + 25.0f + 32.0f, header.x);
    EXPECT_FLOAT_NEAR(40.0f, header.y);
    // Not above the room there is.
    EXPECT_FLOAT_NEAR(36.0f, FrameMeasureNativeSize(Header(section), {300.0f, 36.0f}).y);
    const RectF placed = FrameGetRect(text);
    const RectF box = FrameGetRect(Header(section));
    EXPECT_FLOAT_NEAR(box.x0 + 30.0f, placed.x0);
    EXPECT_LE(placed.x1, box.x1 - 32.0f + 0.01f);
    // The header sits on top, as tall as its native height.
    EXPECT_FLOAT_NEAR(140.0f - 40.0f, box.y0 - FrameGetRect(section).y0);

    // In a narrow header the title stops short of the arrow.
    FrameSetPlacement(section, {0, 0}, {100, 140});
    Frame();
    EXPECT_LE(FrameGetRect(text).x1, FrameGetRect(Header(section)).x1 - 32.0f + 0.01f);
}

// A press that leaves the header before its release does not toggle; the
// content's notifications reach the owner and the owner's messages its page.
TEST_F(CollapsibleTest, APressThatLeavesTheHeaderDoesNotToggle) {
    const FrameId section = Make();
    Frame();
    Mouse(Header(section), FRAME_MSG_MOUSE_DOWN, 0, true);
    Mouse(Header(section), FRAME_MSG_MOUSE_OVER, 0, false);
    Mouse(Header(section), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_TRUE(CtlCollapsibleIsOpen(section));
    EXPECT_EQ(0u, Toggles());
    // Another button's release does not toggle either.
    Mouse(Header(section), FRAME_MSG_MOUSE_DOWN, 1, true);
    Mouse(Header(section), FRAME_MSG_MOUSE_UP, 1, true);
    EXPECT_EQ(0u, Toggles());

    // A press that leaves and comes back toggles on its release only; the
    // toggle glides the arrow.
    Mouse(Header(section), FRAME_MSG_MOUSE_DOWN, 0, true);
    Mouse(Header(section), FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_EQ(0u, Toggles());
    Mouse(Header(section), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(1u, Toggles());
    float arrow = 0, flash = 0;
    CtlCollapsibleGetHeaderState(section, &arrow, &flash);
    EXPECT_LT(arrow, 1.0f);
    // A release without a press does not toggle again.
    Mouse(Header(section), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(1u, Toggles());

    FrameNotifyParent(View(section), 9, 4, nullptr);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(7, notices.back().childCode);
    EXPECT_EQ(9u, notices.back().notifyId);
    EXPECT_EQ(4u, notices.back().value);
}

TEST_F(CollapsibleTest, TheHeaderShowsTheTitleOrTheOwnersHeaderFrame) {
    const FrameId titled = CtlCollapsibleCreate(parent, 0x30, 8, 0, &CPage::Proc, nullptr, nullptr);
    EXPECT_EQ(0u, CtlCollapsibleGetHeaderFrame(titled));
    const FrameId custom =
        CtlCollapsibleCreateWithHeader(parent, 0x30, 9, 0, &CPage::Proc, nullptr, FrTest::CProcs::Proc(0));
    const FrameId header = CtlCollapsibleGetHeaderFrame(custom);
    EXPECT_NE(0u, header);
    EXPECT_EQ(FrameGetChild(Header(custom), CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT), header);
    EXPECT_EQ(0u, FrameGetChild(Header(custom), CTL_COLLAPSIBLE_HEADER_CHILD_TITLE));
    // Without a title or an icon the header is the arrow's size, also
    // without a height limit; the owner's frame sits in its middle.
    for (const float available : {500.0f, 0.0f}) {
        const Vec2 size = FrameMeasureNativeSize(Header(titled), {300.0f, available});
        EXPECT_FLOAT_NEAR(32.0f, size.x) << available;
        EXPECT_FLOAT_NEAR(32.0f, size.y) << available;
    }
    FrameSetPlacement(custom, {0, 0}, {300, 132});
    Frame();
    const RectF box = FrameGetRect(Header(custom));
    const RectF placed = FrameGetRect(header);
    EXPECT_FLOAT_NEAR((box.y0 + box.y1) / 2.0f, (placed.y0 + placed.y1) / 2.0f);
    EXPECT_FLOAT_NEAR(box.x0, placed.x0);
}

}  // namespace
