/*
 * Tests the achievements page and its parts against achievement definitions built in memory. A
 * test makes achievements and categories with the fixture's helpers, creates a page or a lone
 * entry frame, then drives it through the mouse, typed text or the achievement manager. The
 * manager holds the tracked category, the tracked achievement and the search text, so tests change
 * the state there and read the result from the frames, or the other way round. Some work, such as
 * scrolling and searching, takes several frames; those tests call Frame() in bounded loops before
 * they check the outcome.
 */
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchPage.h"

#include "Game/Ui/Controls/CtlEditBox.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstTables.h"
#include "Game/Char/CharProgress.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchEntry.h"
#include "Game/Ui/Widgets/HeroDialog/Achievements/AchList.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include "Game/Ui/Widgets/Common/InsetView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

using namespace Ui::Achievements;

// Builds content definitions that point at one another by raw address, so the fixture owns all
// their storage for the length of a test. Achievement must come before the Category that lists it,
// because Category takes the finished pointers.
class AchTest : public SkTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        progress.m_header.m_contentType = Content::CProgressDef::TYPE;
        progress.m_DataId = 4;
        progress.m_DataType = Content::PROGRESS_DATA_TYPE_COUNTER;
        progress.m_Lifetime = 0x10;
    }
    // Each pair is a tier's count and points, in rising order of count: {{5, 10}, {10, 20}} gives
    // 10 points at a count of 5 and 20 more at 10. The achievement is not added to the content by
    // itself; the page tests reach it through a category.
    Content::CAchievementDef* Achievement(uint32_t id, std::vector<std::pair<int32_t, int32_t>> tiers) {
        Content::CAchievementDef& a = m_achievements.emplace_back();
        a = {};
        a.m_header.m_contentType = Content::CAchievementDef::TYPE;
        a.m_DataId = id;
        a.m_Progress = {&progress.m_header, 0};
        std::vector<const Content::CAchievementTier*>& ptrs = m_tierPtrs.emplace_back();
        for (const auto& [count, points] : tiers) {
            Content::CAchievementTier& t = m_tiers.emplace_back();
            t = {};
            t.m_Count = count;
            t.m_Points = points;
            ptrs.push_back(&t);
        }
        // Taken only after the loop, since push_back may move the vector's buffer while the tiers
        // are being added.
        a.m_Tier = {ptrs.data(), static_cast<uint32_t>(ptrs.size())};
        return &a;
    }
    // The list may be empty, and a null name adds the category without one. The daily and monthly
    // categories are told apart by the names the tests pass here. The returned definition can
    // still be changed after it is added, as the monthly header test does with its text.
    Content::CAchievementCategoryDef* Category(uint32_t id, std::vector<Content::CAchievementDef*> list,
                                               const wchar* name = nullptr) {
        Content::CAchievementCategoryDef& c = m_categories.emplace_back();
        c = {};
        c.m_header.m_contentType = Content::CAchievementCategoryDef::TYPE;
        c.m_DataId = id;
        std::vector<Content::ContentRef>& refs = m_refs.emplace_back();
        for (Content::CAchievementDef* a : list)
            refs.push_back({&a->m_header, 0});
        c.m_Achievement = {refs.data(), static_cast<uint32_t>(refs.size())};
        content.Add(&c.m_header, name);
        return &c;
    }
    // The assertion returns from this helper only. A failure is recorded, but the calling test
    // runs on.
    void SetCount(uint32_t count) {
        ASSERT_TRUE(m_character->GetPlayer()->GetProgressMgr()->SetProgressCounts(&progress, &count, 1));
    }
    CharClient::CAchievementMgr* Achievements() const { return m_character->GetPlayer()->GetAchievementMgr(); }
    // Makes an entry straight under the test's parent frame, with no page or list around it. The
    // procedure is created first and the achievement set on its object afterwards.
    FrameId MakeEntry(const Content::CAchievementDef* a) {
        const FrameId id = FrameCreate(parent, 0x30, 6, AchEntryProc, nullptr);
        CEntryFrame::FromFrameId(id)->SetAchievement(a);
        return id;
    }
    // Reads the number back from coded text by encoding 0 to 999 in turn until one matches, so an
    // entry showing 20 returns 20. Other text, or a value of 1000 or more, gives 0xFFFFFFFF, which
    // no expected value equals.
    static uint32_t Points(FrameId pointsFrame) {
        const std::u16string text = Coded(FrameGetChild(pointsFrame, ACH_POINTS_CHILD_TEXT));
        for (uint32_t n = 0; n < 1000; ++n)
            if (text == std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(1, n)})))
                return n;
        return 0xFFFFFFFF;
    }

    // The single counter behind all achievements of a test: SetCount moves every one of them at
    // once.
    Content::CProgressDef progress = {};
    // Deques, because adding at the end leaves the existing elements where they are. In a vector,
    // growth would leave the definitions, tiers and references with dangling pointers.
    std::deque<Content::CAchievementDef> m_achievements;
    std::deque<Content::CAchievementTier> m_tiers;
    std::deque<std::vector<const Content::CAchievementTier*>> m_tierPtrs;
    std::deque<Content::CAchievementCategoryDef> m_categories;
    std::deque<std::vector<Content::ContentRef>> m_refs;
};

TEST_F(AchTest, AnEntryShowsTheNextTierUntilCompleteThenTheCompleteText) {
    Content::CAchievementDef* a = Achievement(30, {{5, 10}, {10, 20}, {20, 30}});
    // A count of 7 passes the first tier (5) but not the second (10). The entry shows the 10
    // points earned, the 20 on offer next, a bar at 7 / 10 = 0.7 and a tooltip for tier 2 of 3.
    SetCount(7);
    const FrameId entry = MakeEntry(a);
    EXPECT_EQ(10u, Points(FrameGetChild(entry, ACH_ENTRY_CHILD_POINTS)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(entry, ACH_ENTRY_CHILD_NEXT_POINTS)));
    EXPECT_EQ(20u, Points(FrameGetChild(entry, ACH_ENTRY_CHILD_NEXT_POINTS)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(entry, ACH_ENTRY_CHILD_COMPLETE)));
    auto* bar = CProgressBarFrame::FromFrameId(FrameGetChild(entry, ACH_ENTRY_CHILD_PROGRESS));
    EXPECT_EQ(1u, bar->GetBadgeCell());
    EXPECT_EQ(ACH_BADGE_BLACK, bar->GetBadgeColor());
    EXPECT_FLOAT_NEAR(0.7f, CtlProgressGetRatio(FrameGetChild(FrameGetChild(entry, ACH_ENTRY_CHILD_PROGRESS),
                                                              ACH_PROGRESS_CHILD_BAR)));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(47102, {TextParamNumber(1, 2), TextParamNumber(2, 3)})),
              bar->TooltipText());

    // 25 passes the last tier at 20, so the points earned are 10 + 20 + 30 = 60 and the next
    // points give way to the complete text. The same entry frame is read again after
    // UpdateAchievement, without being made anew.
    SetCount(25);
    Achievements()->UpdateAchievement(30);
    EXPECT_EQ(60u, Points(FrameGetChild(entry, ACH_ENTRY_CHILD_POINTS)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(entry, ACH_ENTRY_CHILD_NEXT_POINTS)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(entry, ACH_ENTRY_CHILD_COMPLETE)));
    EXPECT_EQ(2u, bar->GetBadgeCell());
    EXPECT_EQ(ACH_BADGE_BLUE, bar->GetBadgeColor());
}

TEST_F(AchTest, ATitleRewardTakesItsOwnBadgeAndTooltip) {
    Content::CTitleDef title = {};
    title.m_header.m_contentType = Content::CTitleDef::TYPE;
    title.m_TextTitle = 321;
    Content::CAchievementDef* a = Achievement(31, {{5, 10}});
    // Set before the entry is made, so that SetAchievement already finds the reward. The title is
    // a local that outlives every read in this test.
    a->m_Title = {&title.m_header, 0};
    const FrameId entry = MakeEntry(a);
    auto* bar = CProgressBarFrame::FromFrameId(FrameGetChild(entry, ACH_ENTRY_CHILD_PROGRESS));
    EXPECT_EQ(ACH_BADGE_CELL_TITLE, bar->GetBadgeCell());
    const std::u16string name = ContentTextToString(321);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(60826, {TextParamString(13, name.c_str())})), bar->TooltipText());
}

TEST_F(AchTest, CategoriesSortDailyMonthlyThenById) {
    Category(9, {});
    Category(50, {}, u"Vlm.Common.AchievementCategory.Monthly Feats");
    Category(3, {});
    Category(70, {}, u"Vlm.Common.AchievementCategory.Daily Feats");
    EXPECT_EQ(70, AchDailyCategory());
    EXPECT_EQ(50, AchMonthlyCategory());
    std::vector<int32_t> ids = {9, 50, 3, 70};
    // std::stable_sort asks whether a goes before b, while the function tells whether its first
    // argument goes after its second, hence the swapped arguments.
    std::stable_sort(ids.begin(), ids.end(), [](int32_t a, int32_t b) { return AchCategorySortsAfter(b, a); });
    EXPECT_EQ((std::vector<int32_t>{70, 50, 3, 9}), ids);
    // An id must not sort after itself; the standard sort requires such a strict order.
    EXPECT_FALSE(AchCategorySortsAfter(70, 70));
}

TEST_F(AchTest, OpeningThePageSelectsTheDailyCategoryOnceAndListsTheSelectedCategory) {
    Content::CAchievementDef* a = Achievement(40, {{5, 10}});
    Content::CAchievementDef* b = Achievement(41, {{5, 10}});
    Content::CAchievementDef* withPrereq = Achievement(42, {{5, 10}});
    // Achievement 42 requires 40, which nothing here completes, so the list must give it the
    // prerequisite kind of entry instead of the normal one.
    withPrereq->m_Prereq = {&a->m_header, 0};
    Category(70, {}, u"Vlm.Common.AchievementCategory.Daily Feats");
    Category(8, {a, b, withPrereq});
    FrameId page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    // Nothing was tracked by the test before, and creating the page picks the daily category, 70.
    // Rows in the category list are found by category id.
    EXPECT_EQ(70, Achievements()->GetTrackedCategory());
    EXPECT_TRUE(FrameGetChild(AchPageGetCategoryList(page), 8));
    // The categories sit in a titled inset panel.
    const FrameId inset = FrameGetChild(page, ACH_PAGE_CHILD_CATEGORIES);
    // Checked first, because the title's child code has a meaning only inside an inset view.
    ASSERT_TRUE(FrameHasClass(inset, &Ui::CInsetView::Proc));
    const FrameId title = FrameGetChild(inset, Ui::INSET_VIEW_CHILD_TITLE);
    ASSERT_NE(0u, title);
    EXPECT_EQ(std::u16string(TextEncodeId(167400)), Coded(title));

    // A click on a row selects its category; the list follows.
    Mouse(FrameGetChild(AchPageGetCategoryList(page), 8), FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ(8, Achievements()->GetTrackedCategory());
    auto* list = CListFrame::FromFrameId(FrameGetChild(page, ACH_PAGE_CHILD_LIST));
    ASSERT_TRUE(list);
    const FrameId entries = list->EntryList();
    // List items are keyed by achievement id, and FromFrameId tells which class of entry was made
    // for each.
    EXPECT_TRUE(CEntryFrame::FromFrameId(CtlFrameListGetItemFrameId(entries, 40)));
    EXPECT_TRUE(CEntryPrereqFrame::FromFrameId(CtlFrameListGetItemFrameId(entries, 42)));
    EXPECT_FLOAT_NEAR(64.0f, FrameMeasureNativeSize(FrameGetChild(FrameGetChild(page, ACH_PAGE_CHILD_LIST),
                                                                  ACH_LIST_CHILD_HEADER),
                                                    {600.0f, 0.0f})
                                 .y);
    // The selection lives in the manager and not in the page, so a second page must keep 8 and not
    // fall back to the daily category.
    FrameDestroy(page);
    page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    EXPECT_EQ(8, Achievements()->GetTrackedCategory());
}

TEST_F(AchTest, EveryKeystrokeSelectsTheSearchAndHidesTheHeader) {
    Category(8, {Achievement(40, {{5, 10}})});
    const FrameId page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    // Done before the spy is registered, so this change is not among the ones recorded.
    Achievements()->SetTrackedCategory(8);
    const FrameId search = FrameGetChild(FrameGetChild(page, ACH_PAGE_CHILD_SUMMARY), ACH_SUMMARY_CHILD_SEARCH);
    ASSERT_TRUE(search);
    std::vector<int32_t> seen;
    // Records the new id of each tracked category notification. It lives on the test's stack, so
    // it must be unregistered before the test ends, or the manager would keep a dangling pointer.
    struct CSpy final : CharClient::IAchievementMgrNotify {
        std::vector<int32_t>* seen;
        void OnTrackedCategoryChanged(int32_t newId, int32_t) override { seen->push_back(newId); }
    } spy;
    spy.seen = &seen;
    Achievements()->RegisterNotify(&spy);
    FrameSetFocus(search);
    Type(FrameGetChild(search, CTL_EDIT_BOX_CHILD_EDIT), u"ab");
    Achievements()->UnregisterNotify(&spy);
    // -1 is the id tracked while a search is shown. It comes twice for two letters, so the second
    // notification must be sent although the id is already -1.
    EXPECT_EQ((std::vector<int32_t>{-1, -1}), seen);
    const FrameId header = FrameGetChild(FrameGetChild(page, ACH_PAGE_CHILD_LIST), ACH_LIST_CHILD_HEADER);
    EXPECT_FALSE(FrameIsShown(header));
}

TEST_F(AchTest, ASearchLongerThanFifteenCharactersIsCut) {
    const FrameId page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    const FrameId search = FrameGetChild(FrameGetChild(page, ACH_PAGE_CHILD_SUMMARY), ACH_SUMMARY_CHILD_SEARCH);
    FrameSetFocus(search);
    Type(FrameGetChild(search, CTL_EDIT_BOX_CHILD_EDIT), u"abcdefghijklmnopqrst");
    // ACH_SEARCH_CHARS is 16 with the terminator, which leaves 15 characters: of the 20 typed, a
    // to o stay and p to t are dropped.
    EXPECT_EQ(std::u16string(u"abcdefghijklmno"), Achievements()->GetSearchText());
}

TEST_F(AchTest, PointsFramesColourTheirKindAndOnlyKindsOneAndTwoHaveTooltips) {
    const FrameId id = FrameCreate(parent, 0x30, 8, AchPointsProc, nullptr);
    CPointsFrame* points = CPointsFrame::FromFrameId(id);
    const std::pair<uint32_t, uint32_t> kinds[] = {{0, 0xFFFFFFFF}, {1, 0xFF038BE5}, {2, 0xFF5C7F8E}};
    for (const auto& [kind, color] : kinds) {
        points->SetKind(kind);
        EXPECT_EQ(color, points->GetColor());
        // The tooltip child is looked for while the pointer is over the frame. Moving the pointer
        // off at the end of each pass lets the next kind start without hover.
        Mouse(id, FRAME_MSG_MOUSE_OVER, 0, true);
        EXPECT_EQ(kind != 0, FrameGetChild(id, ACH_POINTS_CHILD_TOOLTIP) != 0) << kind;
        Mouse(id, FRAME_MSG_MOUSE_OVER, 0, false);
    }
}

TEST_F(AchTest, AnEntryNotLaidOutYetIsScrolledToOnTheNextFrame) {
    Category(8, {Achievement(40, {{5, 10}}), Achievement(41, {{5, 10}})});
    Achievements()->SetTrackedCategory(8);
    const FrameId page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    // The entries get their places only in later frames, so the selection just below arrives
    // before there is a position to scroll to and has to be kept pending.
    FrameSetPlacement(page, {0.0f, 0.0f}, {900.0f, 600.0f});
    auto* list = CListFrame::FromFrameId(FrameGetChild(page, ACH_PAGE_CHILD_LIST));
    Achievements()->SetTrackedAchievement(41);
    EXPECT_TRUE(list->IsScrollPending());
    // The limit of ten frames makes a scroll that never ends fail the last check instead of
    // hanging the test.
    for (int i = 0; i < 10 && list->IsScrollPending(); ++i)
        Frame();
    EXPECT_FALSE(list->IsScrollPending());
}

}  // namespace

namespace {

// The selected achievement's entry comes to the view's top edge, not just
// into the view.
TEST_F(AchTest, SelectingAnAchievementBringsItsEntrysTopToTheViewsTop) {
    // Thirty entries, ids 40 to 69, make the list several pages long, so that one can be chosen
    // well away from both ends.
    std::vector<Content::CAchievementDef*> achievements;
    for (uint32_t id = 40; id < 70; ++id)
        achievements.push_back(Achievement(id, {{5, 10}}));
    Category(8, achievements);
    Achievements()->SetTrackedCategory(8);
    const FrameId page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    FrameSetPlacement(page, {0.0f, 0.0f}, {900.0f, 600.0f});
    auto* list = CListFrame::FromFrameId(FrameGetChild(page, ACH_PAGE_CHILD_LIST));
    ASSERT_NE(nullptr, list);
    const FrameId view = CtlDialogGetPageFrame(FrameGetChild(FrameGetChild(page, ACH_PAGE_CHILD_LIST), ACH_LIST_CHILD_VIEW));
    const FrameId entries = list->EntryList();
    ASSERT_TRUE(view && entries);
    // Lets the list lay itself out first; the sizes and positions read below depend on it.
    for (int i = 0; i < 10; ++i)
        Frame();
    const CtlViewScrollData before = CtlViewGetScrollData(view);
    const float height = FrameGetSize(CtlViewGetPageFrameId(view)).y;
    // An entry a page or more below the view's top and far from the end, so
    // that neither end of the scroll range holds the view.
    uint32_t chosen = 0;
    float top = 0.0f;
    for (uint32_t id = 40; id < 70 && !chosen; ++id) {
        const FrameId entry = CtlFrameListGetItemFrameId(entries, static_cast<int32_t>(id));
        // Frame positions count upwards from the bottom, while the scroll position counts down
        // from the top. With a height of 3000, an entry at y 1900 that is 100 high has its top at
        // 3000 - 2000 = 1000.
        top = height - (FrameGetPosition(entry).y + FrameGetSize(entry).y);
        // With a page of 400 and a height of 3000, tops from 600 to 2200 qualify. The loop ends as
        // soon as one is chosen, so top still holds that entry's value for the final check.
        if (top >= 1.5f * static_cast<float>(before.page) && top + 2.0f * static_cast<float>(before.page) <= height)
            chosen = id;
    }
    ASSERT_NE(0u, chosen) << "no entry far enough inside the list (height " << height << ", page " << before.page << ")";

    Achievements()->SetTrackedAchievement(chosen);
    int32_t position = CtlViewGetScrollData(view).position;
    for (int i = 0; i < 200; ++i) {
        Frame();
        const int32_t now = CtlViewGetScrollData(view).position;
        // The scroll counts as finished when two frames in a row give the same position and
        // nothing is pending. The first three passes can't end the loop, so a scroll that has not
        // begun to move is not taken for a finished one.
        if (now == position && i > 2 && !list->IsScrollPending())
            break;
        position = now;
    }
    // The scroll position is a whole number and top is not, hence the tolerance of one unit.
    EXPECT_NEAR(top, static_cast<float>(CtlViewGetScrollData(view).position), 1.0f)
        << "the entry's top does not stand at the view's top";
}

TEST_F(AchTest, ASelectedCategoryTheContentLacksShowsAnEmptyList) {
    Category(8, {Achievement(40, {{5, 10}})});
    // No category has the id 999. The page must still open, build an empty list and get through
    // one more frame.
    Achievements()->SetTrackedCategory(999);
    const FrameId page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    auto* list = CListFrame::FromFrameId(FrameGetChild(page, ACH_PAGE_CHILD_LIST));
    ASSERT_TRUE(list);
    EXPECT_TRUE(CtlFrameListIsEmpty(list->EntryList()));
    Frame();
}

}  // namespace

namespace {

TEST_F(AchTest, AnEmptySearchListsEveryAchievementAndAnUnmatchedOneNone) {
    Category(8, {Achievement(40, {{5, 10}}), Achievement(41, {{5, 10}})});
    Category(9, {Achievement(42, {{5, 10}})});
    const FrameId page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    auto* list = CListFrame::FromFrameId(FrameGetChild(page, ACH_PAGE_CHILD_LIST));
    Achievements()->SetSearchText(u"");
    // Results arrive over several frames, so the list is read only once no search is pending. The
    // three ids expected come from both categories, not just from one.
    for (int i = 0; i < 20 && list->PendingSearches(); ++i)
        Frame();
    EXPECT_EQ(0u, list->PendingSearches());
    for (int32_t id : {40, 41, 42})
        EXPECT_TRUE(CtlFrameListGetItemFrameId(list->EntryList(), id)) << id;
    // No name contains the text: the list stays empty.
    Achievements()->SetSearchText(u"zz");
    // The second search must also remove the entries the first one left in the list.
    for (int i = 0; i < 20 && list->PendingSearches(); ++i)
        Frame();
    EXPECT_TRUE(CtlFrameListIsEmpty(list->EntryList()));
}

TEST_F(AchTest, TheMonthlyHeaderNamesTheRotationsMonthAndAnAllYearRotationKeepsTheCategoryName) {
    TimeDesc now{};
    TimeFileTimeToDesc(&now, TimeGetFileTime());
    Content::CAchievementRotationSet set{};
    // Uses the current month, so the rotation applies on whatever day the test runs.
    set.m_Month = now.month;
    const Content::CAchievementRotationSet* sets[] = {&set};
    Content::CAchievementRotationDef rotation{};
    rotation.m_header.m_contentType = Content::CAchievementRotationDef::TYPE;
    rotation.m_AchievementSet = {sets, 1};
    content.Add(&rotation.m_header, u"Vlm.Common.Achievement.Monthly.Rotation of Monthly Achievements");
    // The name text is set after the category was added. It is what the header falls back to at
    // the end of the test.
    Category(50, {}, u"Vlm.Common.AchievementCategory.Monthly Feats")->m_TextName = 777;
    Category(8, {});
    const FrameId page = FrameCreate(parent, 0x30, 7, AchPageProc, nullptr);
    const FrameId name =
        FrameGetChild(FrameGetChild(FrameGetChild(page, ACH_PAGE_CHILD_LIST), ACH_LIST_CHILD_HEADER),
                      ACH_HEADER_CHILD_NAME);
    Achievements()->SetTrackedCategory(50);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(
                  60827, {TextParamString(13, ConstTimeGetMonthName(static_cast<uint32_t>(now.month), 0))})),
              Coded(name));

    // Month 0 marks a rotation for the whole year. The content still points at this set, so the
    // change is seen, but the header takes it up only when the category is selected anew, hence
    // the detour through category 8.
    set.m_Month = 0;
    Achievements()->SetTrackedCategory(8);
    Achievements()->SetTrackedCategory(50);
    EXPECT_EQ(ContentTextToString(777), Coded(name));
}

}  // namespace
