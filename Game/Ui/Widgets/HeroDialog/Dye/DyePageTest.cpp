/*
 * Tests the page, its header and the brush preview against a dye manager that merely records what
 * it is asked. Menu choices are imitated by sending the header the notification a child would
 * send, and the checks then read the recorded kinds, the button's icon and the log. Layout tests
 * place the page, run a frame and compare rectangles. Drawing is judged by the requests that reach
 * the recording material cache.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyePage.h"

#include "Engine/Controls/CtlText.h"
#include "Game/Content/ContentDefs.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Ui::DyeUi;

// A dye manager that records the grouping requests and its listeners.
class CSorts final : public Ui::CManager {
public:
    // Stores the kind without calling the base class, so repeated and identical requests can all
    // be counted.
    void SetSortType(uint32_t type) override { sorts.push_back(type); }
    Ui::Dye GetSelectedDye() const override { return brush; }
    void AddNotify(Ui::IDyeManagerNotify* notify) override { listeners.push_back(notify); }
    // Takes out every occurrence of the listener, so an empty list proves that all of them have
    // left.
    void RemoveNotify(Ui::IDyeManagerNotify* notify) override { std::erase(listeners, notify); }
    std::vector<uint32_t> sorts;
    std::vector<Ui::IDyeManagerNotify*> listeners;
    // Not owned; a test that points it at a local dye has to clear it again.
    Ui::Dye brush = nullptr;
};

class DyePageTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        PrefResetForTest();
        PrefInit();
        // Installed before a test creates the page, because the header and the preview register
        // during their creation.
        UiSetDyeManager(&m_dyes);
    }
    void TearDown() override {
        // The page is destroyed while the manager is still installed, so its listeners can take
        // themselves off the list.
        if (m_frame && FrameIsValid(m_frame))
            FrameDestroy(m_frame);
        UiSetDyeManager(nullptr);
        PrefResetForTest();
        CInventoryFixture::TearDown();
    }
    void Choose(FrameId header, int32_t child, uint32_t value) const {
        // The 3 is the id DyePage.cpp calls NOTIFY_CHOSEN. The header looks at the child code and
        // the value, so the choice works whether or not the menu frame is open.
        FrameNotifyRec rec = {FrameGetChild(header, child), child, 3, value, nullptr};
        Send(header, FRAME_MSG_CHILD_NOTIFY, &rec);
    }

    McTest::CRecordingMaterialCache m_cache;
    CSorts m_dyes;
    FrameId m_frame = 0;
};

TEST_F(DyePageTest, TheGroupingMenuSetsTheKindEvenWhenItIsAlreadySet) {
    m_frame = FrameCreate(parent, 0x30, 40, PageProc, nullptr);
    const FrameId header = FrameGetChild(m_frame, DYE_PAGE_CHILD_HEADER);
    ASSERT_NE(0u, header);
    EXPECT_NE(0u, FrameGetChild(m_frame, DYE_PAGE_CHILD_VIEW));
    // No choice has been made yet, so this is the starting icon, that of kind 2.
    EXPECT_EQ(111555u, HeaderGetGroupingIcon(header));

    Choose(header, DYE_HEADER_CHILD_GROUPING, 0);
    const FrameId first = FrameGetChild(header, DYE_HEADER_CHILD_MENU);
    ASSERT_NE(0u, first);
    // The entries are children of the menu whose codes are the kinds themselves.
    for (int32_t kind = 0; kind < 3; ++kind)
        EXPECT_NE(0u, FrameGetChild(first, kind)) << kind;
    Choose(header, DYE_HEADER_CHILD_GROUPING, 0);
    const FrameId second = FrameGetChild(header, DYE_HEADER_CHILD_MENU);
    ASSERT_NE(0u, second);
    // Opening the menu twice must not leave two of them: either the first frame is gone or the
    // same one is used again.
    EXPECT_FALSE(FrameIsValid(first) && first != second);

    Choose(header, DYE_HEADER_CHILD_MENU, 2);
    Choose(header, DYE_HEADER_CHILD_MENU, 0);
    EXPECT_EQ(111553u, HeaderGetGroupingIcon(header));
    Choose(header, DYE_HEADER_CHILD_MENU, 0);
    // The second 0 is in the list too, which shows that an unchanged kind is passed on.
    EXPECT_EQ((std::vector<uint32_t>{2, 0, 0}), m_dyes.sorts);

    // 3 is the first value past the table. It must leave the recorded kinds and the icon as they
    // were and be reported in the log.
    Choose(header, DYE_HEADER_CHILD_MENU, 3);
    EXPECT_EQ(3u, m_dyes.sorts.size());
    EXPECT_EQ(111553u, HeaderGetGroupingIcon(header));
    EXPECT_TRUE(m_log.Has("no dye grouping 3"));
}

TEST_F(DyePageTest, HeaderAndBrushLeaveTheManagerWhenTheyGo) {
    m_frame = FrameCreate(parent, 0x30, 40, PageProc, nullptr);
    EXPECT_EQ(3u, m_dyes.listeners.size());  // the header, the brush preview and the tray
    // The answer is 200 by 600 although 500 by 900 is offered.
    EXPECT_NEAR(200.0f, FrameMeasureNativeSize(m_frame, {500.0f, 900.0f}).x, 0.01f);
    EXPECT_NEAR(600.0f, FrameMeasureNativeSize(m_frame, {500.0f, 900.0f}).y, 0.01f);
    FrameDestroy(m_frame);
    // Marks the page as gone, so TearDown does not look at the old frame id.
    m_frame = 0;
    EXPECT_TRUE(m_dyes.listeners.empty());
}

// The page keeps a 1 border, the view 5 below the header; the header's
// favourites and grouping button keep 10 in from its right edge, the brush at its left,
// and the brush's swatch right of its icon.
TEST_F(DyePageTest, TheHeaderAndTheViewKeepTheirInsets) {
    m_frame = FrameCreate(parent, 0x30, 40, PageProc, nullptr);
    FrameSetPlacement(m_frame, {0.0f, 0.0f}, {400.0f, 600.0f});
    ui.Advance();
    // Rectangles come back in pixels while the insets are in layout units, so each expected inset
    // is multiplied by the pixel size.
    const float ps = FrameGetPixelSize();
    const RectF page = FrameGetRect(m_frame);
    const FrameId header = FrameGetChild(m_frame, DYE_PAGE_CHILD_HEADER);
    const RectF top = FrameGetRect(header);
    const RectF view = FrameGetRect(FrameGetChild(m_frame, DYE_PAGE_CHILD_VIEW));
    EXPECT_NEAR(page.x0 + ps, top.x0, 0.01f);
    EXPECT_NEAR(page.x1 - ps, top.x1, 0.01f);
    EXPECT_NEAR(page.y1 - ps, top.y1, 0.01f);
    EXPECT_NEAR(page.x0 + ps, view.x0, 0.01f);
    EXPECT_NEAR(page.y0 + ps, view.y0, 0.01f);
    // y grows upward: the header's lower edge is y0, and the view's upper edge y1 lies 5 units
    // below it.
    EXPECT_NEAR(top.y0 - 5.0f * ps, view.y1, 0.01f);
    const RectF grouping = FrameGetRect(FrameGetChild(header, DYE_HEADER_CHILD_GROUPING));
    EXPECT_NEAR(top.x1 - 10.0f * ps, grouping.x1, 0.01f);
    EXPECT_NEAR(top.x1 - 10.0f * ps, FrameGetRect(FrameGetChild(header, DYE_HEADER_CHILD_FAVORITES)).x1, 0.01f);
    const FrameId brush = FrameGetChild(header, DYE_HEADER_CHILD_BRUSH);
    EXPECT_NEAR(top.x0, FrameGetRect(brush).x0, 0.01f);
    if (const FrameId swatch = FrameGetChild(brush, 0))
        EXPECT_GT(FrameGetRect(swatch).x0, FrameGetRect(brush).x0 + 0.01f);
}

TEST_F(DyePageTest, TheFavouritesPanelOpensAtOnceUnderItsHeaderButton) {
    m_frame = FrameCreate(parent, 0x30, 40, PageProc, nullptr);
    FrameSetPlacement(m_frame, {0.0f, 0.0f}, {400.0f, 600.0f});
    ui.Frame();
    // The panel sits two levels down, in the header of the page.
    const FrameId favorites = FrameGetChild(FrameGetChild(m_frame, DYE_PAGE_CHILD_HEADER), DYE_HEADER_CHILD_FAVORITES);
    ASSERT_NE(0u, favorites);
    EXPECT_TRUE(CtlCollapsibleIsOpen(favorites));
    const std::u16string art = McTest::CRecordingMaterialCache::IdPath(111091);
    // The button's picture is recognised by its path being the first file of a recorded request;
    // requests without files are skipped before that access.
    EXPECT_TRUE(std::any_of(m_cache.requests.begin(), m_cache.requests.end(),
                            [&](const auto& r) { return !r.files.empty() && r.files[0] == art; }));
}

// The brush's swatch is its art drawn in the brush's colour, not a square of it.
TEST_F(DyePageTest, TheBrushSwatchIsItsArtInTheBrushsColour) {
    Content::CColorDef brush = {};
    brush.m_header.m_contentType = Content::CColorDef::TYPE;
    // Set before the page is made, so the preview finds a brush from the start.
    m_dyes.brush = &brush;
    m_frame = FrameCreate(parent, 0x30, 40, PageProc, nullptr);
    FrameSetPlacement(m_frame, {0.0f, 0.0f}, {400.0f, 600.0f});
    ui.Frame();
    // Forgets what the first frame requested, so the checks below see just the redraw of the brush
    // preview.
    m_cache.requests.clear();
    m_cache.solids.clear();
    FrameInvalidateContent(FrameGetChild(FrameGetChild(m_frame, DYE_PAGE_CHILD_HEADER), DYE_HEADER_CHILD_BRUSH));
    ui.Frame();
    // A plain coloured square would be recorded as a solid, so the list has to stay empty.
    EXPECT_TRUE(m_cache.solids.empty());
    EXPECT_NE(0u, m_cache.Count(111529, UI_SHADER_TEXTURED));
    // The dye is a local of this test while the page lives on until TearDown, so the manager must
    // not keep pointing at it.
    m_dyes.brush = nullptr;
}

// The header is the favourites panel over a row as tall as the brush
// preview (the grouping button less 10 is never taller), 5 between them.
TEST_F(DyePageTest, TheHeaderStacksTheFavouritesOverTheBrushRow) {
    m_frame = FrameCreate(parent, 0x30, 40, PageProc, nullptr);
    const FrameId header = FrameGetChild(m_frame, DYE_PAGE_CHILD_HEADER);
    // Offers 300 by 0, the same that the header passes to its children when it is itself offered a
    // width of 300, so both measurements are comparable.
    auto height = [&](int32_t child) { return FrameMeasureNativeSize(FrameGetChild(header, child), {300.0f, 0.0f}).y; };
    const float row = std::max(height(DYE_HEADER_CHILD_GROUPING) - 10.0f, height(DYE_HEADER_CHILD_BRUSH));
    EXPECT_NEAR(row + 5.0f + height(DYE_HEADER_CHILD_FAVORITES), FrameMeasureNativeSize(header, {300.0f, 0.0f}).y,
                0.01f);
}

// Needs no frames, since the lookup works on a constant table; kind 3 is the first one refused.
TEST(DyeGroupingTest, KindsHaveTheirTextsAndIcons) {
    uint32_t text = 0, icon = 0;
    const uint32_t expected[3][2] = {{48679, 111553}, {47273, 111557}, {49190, 111555}};
    for (uint32_t kind = 0; kind < 3; ++kind) {
        ASSERT_TRUE(GroupingKindArt(kind, &text, &icon));
        EXPECT_EQ(expected[kind][0], text);
        EXPECT_EQ(expected[kind][1], icon);
    }
    EXPECT_FALSE(GroupingKindArt(3, &text, &icon));
}

}  // namespace
