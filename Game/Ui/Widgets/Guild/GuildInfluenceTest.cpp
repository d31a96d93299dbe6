/*
 * Tests the influence page, the upgrade list and the tech inventory by building them around a fake
 * guild and reading their child frames back. When a test changes research levels, tech items or
 * prerequisites after opening, it alters the fake first and then sends the matching notification,
 * because the widgets read the guild again when they are notified. The base class owns the objects
 * that the fake and the definitions merely point to. Open has to run before the row and item
 * helpers of a suite, which work on the frame id it stores.
 */
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/Guild/GuildInfluence.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/LayoutTestSupport.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Ui::GuildInfluence;
using GuildClient::IGuild;
using GuildClient::IGuildNotify;

class GuildInfluenceTestBase : public GuildWidgetTest::CFixture {
protected:
    // Adds a tech item to the fake without notifying anyone, so an open widget learns of it only
    // when the test sends OnTechItemAdded. The fake gets a plain pointer, and m_tech keeps the
    // item alive.
    GuildWidgetTest::CTech* Own(const Content::CGuildUpgradeDef* def, uint32_t count = 1) {
        m_tech.push_back(std::make_unique<GuildWidgetTest::CTech>(def, count));
        guild.tech.push_back(m_tech.back().get());
        return m_tech.back().get();
    }
    GuildWidgetTest::CActive* Activate(const Content::CGuildUpgradeDef* def, uint32_t remainingMs) {
        m_active.push_back(std::make_unique<GuildWidgetTest::CActive>(def, remainingMs));
        guild.active.push_back(m_active.back().get());
        return m_active.back().get();
    }
    // Turns a definition into research for one category type and level by attaching a part to it.
    // The definition keeps a pointer into m_research.
    Content::CGuildUpgradeResearchLevel* Research(Content::CGuildUpgradeDef* def, uint32_t category, int32_t level) {
        Content::CGuildUpgradeResearchLevel& part = m_research.emplace_back();
        // Static, because the parts keep a pointer to the record, which therefore has to outlive
        // them.
        static const Content::TypeRecord s_record = [] {
            Content::TypeRecord record = {};
            record.name = u"GuildUpgradeResearchLevel";
            return record;
        }();
        part.m_record = &s_record;
        part.m_CategoryType = category;
        part.m_UnlockLevel = level;
        def->m_UpgradeTypePart = &part;
        return &part;
    }
    // The entry codes of a frame list in list order.
    static std::vector<int32_t> Codes(FrameId list) {
        std::vector<int32_t> out;
        Ui::GuildDialog::GuildForEachItem(list, [&out](FrameId, int32_t code) { out.push_back(code); });
        return out;
    }
    static std::u16string Label(FrameId button) {
        TFArray<wchar> label;
        CtlBtnGetLabel(button, &label);
        // An empty array may have no string to point at, so the count is checked before the
        // pointer is read.
        return label.Count() ? std::u16string(label.Ptr()) : std::u16string();
    }

    // The items are held by pointer, so they stay where they are when the vector grows and the
    // fake's pointers remain valid.
    std::vector<std::unique_ptr<GuildWidgetTest::CTech>> m_tech;
    std::vector<std::unique_ptr<GuildWidgetTest::CActive>> m_active;
    // A deque, since adding at its end does not move the parts already there. In a vector, growth
    // would leave earlier definitions with dangling part pointers.
    std::deque<Content::CGuildUpgradeResearchLevel> m_research;
};

class GuildInfluencePageTest : public GuildInfluenceTestBase {
protected:
    FrameId Open() {
        m_page = FrameCreate(parent, 0x30, 9, GuildInfluencePageProc, nullptr);
        return m_page;
    }
    FrameId Row(int32_t category) const {
        return CtlFrameListGetItemFrameId(GuildInfluenceGetCategoryList(m_page), category);
    }
    // Looked up anew on each call, because selecting another category replaces the frame.
    FrameId Content() const { return FrameGetChild(m_page, GUILD_INFLUENCE_PAGE_CHILD_CONTENT); }
    // Gives 0 both for a row without an icon and for an icon without a picture. Where the
    // difference matters, a test has to look at the child frames as well.
    uint32_t RowLevel(int32_t category) const {
        return GuildLevelIconGetLevel(FrameGetChild(Row(category), GUILD_CATEGORY_CHILD_LEVEL));
    }

    FrameId m_page = 0;
};

TEST_F(GuildInfluencePageTest, ThePageOpensOnTheTechInventoryWithOnlyItsRowHighlighted) {
    Open();
    EXPECT_TRUE(FrameHasClass(GuildInfluenceGetCategoryList(m_page), Ui::CtlStripedListProc));
    EXPECT_EQ(0u, GuildInfluenceGetSelected(m_page));
    EXPECT_NE(nullptr, GuildTechInventoryFromFrame(Content()));
    for (int32_t row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(row == 0, UiEntryHighlightIsOn(FrameGetChild(Row(row), GUILD_CATEGORY_CHILD_HIGHLIGHT)));
    }
    const FrameId inventory = Content();
    // Row 0 is already selected, so the press must keep the same content frame and not build a new
    // one.
    Mouse(Row(0), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(inventory, Content());
    Mouse(Row(2), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(2u, GuildInfluenceGetSelected(m_page));
    EXPECT_FALSE(FrameIsValid(inventory));
    EXPECT_FALSE(UiEntryHighlightIsOn(FrameGetChild(Row(0), GUILD_CATEGORY_CHILD_HIGHLIGHT)));
    EXPECT_TRUE(UiEntryHighlightIsOn(FrameGetChild(Row(2), GUILD_CATEGORY_CHILD_HIGHLIGHT)));
    // The right button selects nothing.
    Mouse(Row(3), FRAME_MSG_MOUSE_DOWN, 2, true);
    EXPECT_EQ(2u, GuildInfluenceGetSelected(m_page));
}

// In less room than its parts need the page lays them out in what is left
// and stops nothing.
TEST_F(GuildInfluencePageTest, APageInLessRoomThanItsPartsNeedLaysThemOutInValidRects) {
    Open();
    // The sizes undercut the page's own insets: 15 is less than the 20 a row pads sideways, and 12
    // less than the 16 it pads vertically. The last size is an ordinary one for comparison.
    for (const Vec2 size : {Vec2{1.0f, 1.0f}, Vec2{15.0f, 500.0f}, Vec2{700.0f, 12.0f}, Vec2{700.0f, 500.0f}}) {
        FrameSetPlacement(m_page, {0.0f, 0.0f}, size);
        ui.Advance();
        EXPECT_TRUE(WidgetTest::InvalidRectsUnder(m_page).empty()) << size.x << " x " << size.y;
    }
}

TEST_F(GuildInfluencePageTest, RowsShowTheResearchLevelOfTheirCategoryAndFollowItsChanges) {
    // The pairs are category type and level. Type 3 belongs to row 1 and type 2 to row 3, while
    // type 1, the one of row 2, has no entry and counts as level 0.
    guild.research = {{3, 2}, {2, 16}};
    Open();
    EXPECT_EQ(0u, FrameGetChild(Row(0), GUILD_CATEGORY_CHILD_LEVEL));
    EXPECT_EQ(2u, RowLevel(1));
    EXPECT_EQ(0u, RowLevel(2));
    // The icon's frame exists at level 0, but it has no picture child.
    EXPECT_EQ(0u, FrameGetChild(FrameGetChild(Row(2), GUILD_CATEGORY_CHILD_LEVEL), 0));
    EXPECT_EQ(16u, RowLevel(3));
    // The fake changes three levels but announces type 1 alone, so row 2 moves to 3 while rows 1
    // and 3 keep showing 2 and 16. This proves that a row reacts to its own category.
    guild.research = {{1, 3}, {3, 5}, {2, 17}};
    guild.Notify(&IGuildNotify::OnResearchLevelChanged, static_cast<IGuild*>(&guild), 1u, 0u);
    EXPECT_EQ(2u, RowLevel(1));
    EXPECT_EQ(3u, RowLevel(2));
    EXPECT_EQ(16u, RowLevel(3));
    // A level the atlas has no cell for shows no picture.
    guild.Notify(&IGuildNotify::OnResearchLevelChanged, static_cast<IGuild*>(&guild), 2u, 16u);
    EXPECT_EQ(0u, RowLevel(3));
}

TEST_F(GuildInfluencePageTest, AnInfluenceChangeReachesTheAmount) {
    guild.influence = 12;
    Open();
    const FrameId amount = FrameGetChild(m_page, GUILD_INFLUENCE_PAGE_CHILD_AMOUNT);
    EXPECT_EQ(12, Ui::GuildDialog::GuildInfluenceGetAmount(amount));
    // The fake's setter is expected to notify by itself, so no notification is sent here.
    guild.SetInfluence(99);
    EXPECT_EQ(99, Ui::GuildDialog::GuildInfluenceGetAmount(amount));
}

TEST_F(GuildInfluencePageTest, WithoutAGuildThePageIsEmpty) {
    // Has to happen before Open, because the page asks for the represented guild at creation.
    guilds.represented = nullptr;
    Open();
    EXPECT_EQ(0u, FrameGetRelative(m_page, FRAME_REL_FIRST_CREATED, 0));
}

// ----------------------------------------------------------------------------

class GuildUpgradeListTest : public GuildInfluenceTestBase {
protected:
    // Guild first and category second, the order in which the influence page fills the list too.
    FrameId Open(uint32_t category) {
        m_list = FrameCreate(parent, 0x30, 10, GuildUpgradeListProc, nullptr);
        GuildUpgradeListFromFrame(m_list)->SetGuild(&guild);
        GuildUpgradeListFromFrame(m_list)->SetCategoryType(category);
        return m_list;
    }
    FrameId Item(int32_t id) const { return CtlFrameListGetItemFrameId(GuildUpgradeListGetItems(m_list), id); }

    FrameId m_list = 0;
};

// One definition for each rule, all but one in category 2. The first three arguments are id, type
// and category, so the id also serves as the code of the list entry.
TEST_F(GuildUpgradeListTest, WhichDefinitionsAreListed) {
    auto* hidden = content.Upgrade(1, 1, 2);
    // Flag 1 alone keeps this definition out, as it otherwise resembles the listed one with id 2.
    hidden->m_Flags = 1;
    auto* boostOwned = content.Upgrade(2, 1, 2);
    // Owning it removes a definition of type 0 from the list, while the owned one of type 1 above
    // stays.
    auto* bagOwned = content.Upgrade(3, 0, 2);
    auto* bag = content.Upgrade(4, 0, 2, 600000, 200);
    auto* otherCategory = content.Upgrade(5, 1, 1);
    auto* research = content.Upgrade(6, 5, 2);
    Research(research, 2, 3);
    auto* researchReached = content.Upgrade(7, 5, 2);
    Research(researchReached, 2, 2);
    auto* researchUnmet = content.Upgrade(8, 5, 2);
    Research(researchUnmet, 2, 3);
    auto* researchWithoutRecord = content.Upgrade(9, 5, 2);
    auto* unknownType = content.Upgrade(10, 7, 2);
    Own(boostOwned);
    Own(bagOwned);
    // Category type 2 stands at level 2, so research for level 3 is the next step and is listed,
    // while research for level 2 is already done.
    guild.research = {{2, 2}};
    // For research, unmet prerequisites mean that it is not listed at all, even at the right
    // level.
    guild.unmet = {researchUnmet};
    struct Case {
        const Content::CGuildUpgradeDef* def;
        bool listed;
    };
    for (const Case& c : {Case{hidden, false}, Case{boostOwned, true}, Case{bagOwned, false}, Case{bag, true},
                          Case{otherCategory, false}, Case{research, true}, Case{researchReached, false},
                          Case{researchUnmet, false}, Case{researchWithoutRecord, false}, Case{unknownType, false}}) {
        SCOPED_TRACE(c.def->GetDataId());
        EXPECT_EQ(c.listed, GuildUpgradeIsListed(&guild, c.def, 2));
    }
    Open(2);
    // The open list has to agree with the predicate: of the ten definitions 2, 4 and 6 remain.
    EXPECT_EQ((std::vector<int32_t>{2, 4, 6}), Codes(GuildUpgradeListGetItems(m_list)));
    EXPECT_TRUE(FrameHasClass(GuildUpgradeListGetItems(m_list), Ui::CtlStripedListProc));
}

TEST_F(GuildUpgradeListTest, MetComeFirstAndAmongThemNonResearchWhateverItsLevelAndCost) {
    auto* researchCheap = content.Upgrade(1, 5, 0, 1000, 10, 1);
    Research(researchCheap, 0, 5);
    content.Upgrade(2, 1, 0, 1000, 900, 9);
    auto* unmetLow = content.Upgrade(3, 1, 0, 1000, 50, 1);
    auto* unmetHighCheap = content.Upgrade(4, 1, 0, 1000, 5, 4);
    auto* unmetHighDear = content.Upgrade(5, 1, 0, 1000, 500, 4);
    guild.unmet = {unmetLow, unmetHighCheap, unmetHighDear};
    Open(0);
    // Definition 2 leads although it has the highest level and cost, because it is met and no
    // research. Among the unmet ones the level decides before the cost: 3 costs 50 and still
    // precedes 4, which costs 5. At the same level the cheaper 4 precedes 5.
    EXPECT_EQ((std::vector<int32_t>{2, 1, 3, 4, 5}), Codes(GuildUpgradeListGetItems(m_list)));
}

TEST_F(GuildUpgradeListTest, AnOwnedConsumableStaysListedAndSaysItIsQueued) {
    CharTest::CCombatTexts texts;
    texts.Add(181314, u"Queued");
    texts.Add(173622, u"Queue");
    texts.Install();
    auto* consumable = content.Upgrade(1, 2, 0, 1000, 10);
    Own(consumable);
    GuildWidgetTest::CQueued queued(3, consumable, false, 1000);
    guild.queue.push_back(&queued);
    // The fake now refuses to queue this upgrade, which is what the button's disabled state
    // reflects.
    guild.refusedQueue = {consumable};
    Open(0);
    const FrameId button = FrameGetChild(Item(1), GUILD_UPGRADE_ITEM_CHILD_QUEUE);
    ASSERT_NE(0u, button);
    EXPECT_FALSE(FrameIsEnabled(button));
    TextAdvance(40);
    EXPECT_EQ(u"Queued", Label(button));
    // Once the module allows it again the label is the plain one.
    guild.refusedQueue.clear();
    guild.Notify(&IGuildNotify::OnUpgradeDequeued, static_cast<IGuild*>(&guild),
                 static_cast<GuildClient::IUpgradeQueued*>(&queued));
    EXPECT_TRUE(FrameIsEnabled(button));
    TextAdvance(40);
    EXPECT_EQ(u"Queue", Label(button));
    // A click is a notification from the button to its parent item, so it is sent as such, without
    // any mouse input.
    FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1, std::count(guild.calls.begin(), guild.calls.end(), "Queue 1"));
}

TEST_F(GuildUpgradeListTest, UnmetPrerequisitesShowTheRequiredLevelInsteadOfTheButton) {
    auto* unmet = content.Upgrade(1, 1, 0, 1000, 10, 6);
    guild.unmet = {unmet};
    Open(0);
    // The button has to be absent here, not merely disabled.
    EXPECT_EQ(0u, FrameGetChild(Item(1), GUILD_UPGRADE_ITEM_CHILD_QUEUE));
    // The 6 is the last argument given to Upgrade above, the level the definition asks for.
    EXPECT_EQ(6u, GuildLevelIconGetLevel(FrameGetChild(Item(1), GUILD_UPGRADE_ITEM_CHILD_LEVEL)));
}

TEST_F(GuildUpgradeListTest, FinishedResearchBringsTheNextLevelWithinReach) {
    auto* first = content.Upgrade(1, 5, 0);
    Research(first, 0, 1);
    auto* second = content.Upgrade(2, 5, 0);
    Research(second, 0, 2);
    guild.unmet = {second};
    Open(0);
    // No research is recorded yet, so the level is 0 and the definition for level 1 is the next
    // step.
    EXPECT_EQ((std::vector<int32_t>{1}), Codes(GuildUpgradeListGetItems(m_list)));
    guild.unmet.clear();
    // The level, the prerequisites and the tech item are all up to date before the notification
    // goes out, because the list is filtered again at that point. Level 1 is then done and level 2
    // comes next.
    guild.research = {{0, 1}};
    GuildWidgetTest::CTech* owned = Own(first);
    guild.Notify(&IGuildNotify::OnTechItemAdded, static_cast<IGuild*>(&guild),
                 static_cast<GuildClient::ITechInventoryItem*>(owned));
    EXPECT_EQ((std::vector<int32_t>{2}), Codes(GuildUpgradeListGetItems(m_list)));
}

// ----------------------------------------------------------------------------

class GuildTechInventoryTest : public GuildInfluenceTestBase {
protected:
    FrameId Open() {
        m_inventory = FrameCreate(parent, 0x30, 11, GuildTechInventoryProc, nullptr);
        GuildTechInventoryFromFrame(m_inventory)->SetGuild(&guild);
        return m_inventory;
    }
    // Sections are numbered 0 to 2, and their items are found by definition id.
    FrameId Section(uint32_t s) const { return GuildTechInventoryGetSection(m_inventory, s); }
    FrameId Item(uint32_t s, int32_t id) const { return CtlFrameListGetItemFrameId(Section(s), id); }

    FrameId m_inventory = 0;
};

TEST_F(GuildTechInventoryTest, EntriesGoToTheSectionOfTheirTypeAndResearchNever) {
    Own(content.Upgrade(1, 1));
    Own(content.Upgrade(2, 4));
    Own(content.Upgrade(3, 6));
    // Type 5 is research. It is owned like the others and must still turn up in none of the three
    // sections.
    Own(content.Upgrade(4, 5));
    Own(content.Upgrade(5, 0));
    Open();
    EXPECT_EQ((std::vector<int32_t>{1}), Codes(Section(0)));
    EXPECT_EQ((std::vector<int32_t>{2}), Codes(Section(1)));
    // Types 6 and 0 share the last section.
    EXPECT_EQ((std::vector<int32_t>{3, 5}), Codes(Section(2)));
    for (uint32_t s = 0; s < 3; ++s)
        EXPECT_TRUE(FrameHasClass(Section(s), Ui::CtlStripedListProc)) << s;
}

TEST_F(GuildTechInventoryTest, AConsumableNeedsItsTechItemAndOffersActivationOnlyWhileIdle) {
    auto* consumable = content.Upgrade(1, 2);
    Activate(consumable, 5000);
    Open();
    // The consumable is active but not owned, and being active alone gives it no entry.
    EXPECT_EQ(0u, Item(1, 1));
    GuildWidgetTest::CTech* owned = Own(consumable, 3);
    guild.Notify(&IGuildNotify::OnTechItemAdded, static_cast<IGuild*>(&guild),
                 static_cast<GuildClient::ITechInventoryItem*>(owned));
    ASSERT_NE(0u, Item(1, 1));
    EXPECT_NE(0u, FrameGetChild(Item(1, 1), GUILD_TECH_ITEM_CHILD_COUNT));
    // While it runs, the remaining time takes the place of the button, although three items are
    // owned.
    EXPECT_EQ(0u, FrameGetChild(Item(1, 1), GUILD_TECH_ITEM_CHILD_ACTIVATE));
    EXPECT_NE(0u, FrameGetChild(Item(1, 1), GUILD_TECH_ITEM_CHILD_TIME));
    GuildClient::IActiveUpgrade* active = guild.active.front();
    // The test does not take the entry out of guild.active, so the notification itself has to end
    // the active state of the item.
    guild.Notify(&IGuildNotify::OnActiveUpgradeExpired, static_cast<IGuild*>(&guild), active);
    const FrameId button = FrameGetChild(Item(1, 1), GUILD_TECH_ITEM_CHILD_ACTIVATE);
    ASSERT_NE(0u, button);
    EXPECT_EQ(0u, FrameGetChild(Item(1, 1), GUILD_TECH_ITEM_CHILD_TIME));
    FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1, std::count(guild.calls.begin(), guild.calls.end(), "Activate 1"));
    // Changed without a notification, so the button is still there. The permission has to be
    // checked at the click, and the count of activations stays at 1.
    guild.mayActivate = false;
    FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1, std::count(guild.calls.begin(), guild.calls.end(), "Activate 1"));
}

TEST_F(GuildTechInventoryTest, AnOutsourcedQueueKeepsItsButtonWhileActive) {
    auto* outsource = content.Upgrade(1, 4);
    Own(outsource);
    Activate(outsource, 5000);
    Open();
    // Unlike the consumable of type 2, an active upgrade of type 4 shows the button and the
    // remaining time together.
    EXPECT_NE(0u, FrameGetChild(Item(1, 1), GUILD_TECH_ITEM_CHILD_ACTIVATE));
    EXPECT_NE(0u, FrameGetChild(Item(1, 1), GUILD_TECH_ITEM_CHILD_TIME));
}

TEST_F(GuildTechInventoryTest, ActiveEntriesComeFirstTheSoonestEndingFirst) {
    Own(content.Upgrade(1, 1));
    auto* later = content.Upgrade(2, 1);
    auto* sooner = content.Upgrade(3, 1);
    Own(later);
    Own(sooner);
    Activate(later, 9000);
    Activate(sooner, 1000);
    Open();
    // The expected order is the reverse of both the ids and the order of adding, so neither could
    // pass by accident: 3 ends after 1000 ms, 2 after 9000, and 1 is not active.
    EXPECT_EQ((std::vector<int32_t>{3, 2, 1}), Codes(Section(0)));
}

}  // namespace
