/*
 * Drives the guild queue through its buttons and checks the list entries and the calls that a test
 * guild records. A test fills the guild's queue, opens the widget on it, enters edit mode through
 * the header, presses buttons on entries, then accepts or cancels. Entries are found by list
 * number, which starts at 1 and stays with an entry when it moves, while the queue index follows
 * its current place. The last test stands apart and checks the boost arithmetic without a frame.
 */
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Widgets/Guild/GuildQueue.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Guild/GuildWidgetTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <numbers>

#include <memory>

namespace {

using namespace Ui::GuildInfluence;

// The records and the guild's queue must be in place before Open, which hands the guild to the
// widget; a later change reaches the list through a guild notification. Both edit rights start
// granted, so a test about missing rights takes them away itself.
class GuildQueueTest : public GuildWidgetTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_def = content.Upgrade(501, 1, 0, 600000, 40);
        guild.mayEditActive = true;
        guild.mayEditQueued = true;
    }
    // Appends records with ids from 10 upwards, the first `running` of them in progress. The count
    // restarts with each call, so a second call hands out id 10 again.
    void Queue(uint32_t count, uint32_t running = 1) {
        for (uint32_t i = 0; i < count; ++i) {
            m_queued.push_back(std::make_unique<GuildWidgetTest::CQueued>(10 + i, m_def, i < running, 30000));
            // The guild's queue gets a bare pointer while m_queued owns the record. Growth of
            // m_queued moves the owning pointers, not the records, so earlier entries stay valid.
            guild.queue.push_back(m_queued.back().get());
        }
    }
    FrameId Open(uint32_t styles = 0x30) {
        m_queue = FrameCreate(parent, styles, 3, GuildUpgradeQueueProc, nullptr);
        GuildUpgradeQueueFromFrame(m_queue)->SetGuild(&guild);
        return m_queue;
    }
    FrameId List() const { return GuildUpgradeQueueGetList(m_queue); }
    FrameId Item(int32_t entry) const { return CtlFrameListGetItemFrameId(List(), entry); }
    uint32_t Index(int32_t entry) const { return GuildUpgradeQueueItemFromFrame(Item(entry))->GetQueueIndex(); }
    // Sends the clicked notification straight to the button's parent, with no mouse input. A
    // failed ASSERT_NE leaves just this helper, so the calling test runs on after it.
    static void Press(FrameId owner, int32_t child) {
        ASSERT_NE(0u, FrameGetChild(owner, child)) << child;
        FrameNotifyParent(FrameGetChild(owner, child), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    uint32_t CountItems() const {
        uint32_t n = 0;
        Ui::GuildDialog::GuildForEachItem(List(), [&n](FrameId, int32_t) { ++n; });
        return n;
    }
    FrameId Header() const { return GuildUpgradeQueueGetHeader(m_queue); }
    // Keeps the recorded calls that start with "Order", in the order they were made, so other
    // calls such as a boost don't disturb the comparison.
    std::vector<std::string> Orders() const {
        std::vector<std::string> out;
        for (const std::string& c : guild.calls)
            if (c.rfind("Order", 0) == 0)
                out.push_back(c);
        return out;
    }
    // False for a button that is missing as well as for one that is hidden. Tests that need to
    // prove a button was never made check FrameGetChild against 0 instead.
    bool Shown(int32_t entry, int32_t child) const {
        const FrameId c = FrameGetChild(Item(entry), child);
        return c && FrameIsShown(c);
    }

    const Content::CGuildUpgradeDef* m_def = nullptr;
    std::vector<std::unique_ptr<GuildWidgetTest::CQueued>> m_queued;
    // 0 until Open; the helpers for the list, header and items all start from it.
    FrameId m_queue = 0;
};

TEST_F(GuildQueueTest, ARemovedEntryIsLeftOutOfTheAcceptedOrderAndTheRestCloseUp) {
    Queue(4);
    Open();
    EXPECT_TRUE(FrameHasClass(List(), Ui::CtlStripedListProc));
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_EDIT);
    Press(Item(3), GUILD_QUEUE_ITEM_CHILD_REMOVE);
    EXPECT_EQ(0u, Item(3));
    // Entry 4 keeps its list number but moves up from index 4 to 3.
    EXPECT_EQ(3u, Index(4));
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_ACCEPT);
    // The order pairs each id with a place counted from 0, so id 13 with queue index 3 is written
    // as 13:2. Id 12 was entry 3 and is gone.
    EXPECT_EQ((std::vector<std::string>{"Order 10:0 11:1 13:2"}), Orders());
    // Accepting again without a change sends nothing.
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_EDIT);
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_ACCEPT);
    EXPECT_EQ(1u, Orders().size());
}

TEST_F(GuildQueueTest, ClickingAnEntrysRemoveButtonTakesTheEntryAwayWithTheButton) {
    Queue(3);
    Open();
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_EDIT);
    const FrameId remove = FrameGetChild(Item(2), GUILD_QUEUE_ITEM_CHILD_REMOVE);
    ASSERT_NE(0u, remove);
    // Real mouse input is used here because the button belongs to the entry it removes: the entry
    // must be able to go while its own button's click is being handled.
    Mouse(remove, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 5.0f, 5.0f);
    Mouse(remove, FRAME_MSG_MOUSE_UP, 0, true, 0, 5.0f, 5.0f);
    EXPECT_EQ(0u, Item(2));
    EXPECT_EQ(2u, Index(3));
}

TEST_F(GuildQueueTest, MovesSwapNeighboursAndCancelRebuildsFromTheGuild) {
    Queue(4);
    Open();
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_EDIT);
    Press(Item(2), GUILD_QUEUE_ITEM_CHILD_LATER);
    EXPECT_EQ(3u, Index(2));
    EXPECT_EQ(2u, Index(3));
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_CANCEL);
    EXPECT_EQ(2u, Index(2));
    EXPECT_TRUE(Orders().empty());
    // Cancel left edit mode, and the arrows exist only while editing, so Edit comes before the
    // next move.
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_EDIT);
    Press(Item(4), GUILD_QUEUE_ITEM_CHILD_EARLIER);
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_ACCEPT);
    // Swapping entries 3 and 4 puts id 13 at place 2 and id 12 at place 3. Entry 2's cancelled
    // move leaves no trace.
    EXPECT_EQ((std::vector<std::string>{"Order 10:0 11:1 13:2 12:3"}), Orders());
}

TEST_F(GuildQueueTest, EditButtonsFollowTheEntryAndThePlayersRights) {
    Queue(4);
    Open();
    // Viewing: no edit buttons anywhere.
    for (int32_t entry : {1, 2, 3, 4})
        EXPECT_EQ(0u, FrameGetChild(Item(entry), GUILD_QUEUE_ITEM_CHILD_REMOVE));
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_EDIT);
    // In progress: remove only.
    EXPECT_TRUE(Shown(1, GUILD_QUEUE_ITEM_CHILD_REMOVE));
    EXPECT_EQ(0u, FrameGetChild(Item(1), GUILD_QUEUE_ITEM_CHILD_LATER));
    EXPECT_EQ(0u, FrameGetChild(Item(1), GUILD_QUEUE_ITEM_CHILD_EARLIER));
    // The first waiting entry cannot move before the one in progress, the last not later.
    EXPECT_FALSE(Shown(2, GUILD_QUEUE_ITEM_CHILD_EARLIER));
    EXPECT_TRUE(Shown(2, GUILD_QUEUE_ITEM_CHILD_LATER));
    EXPECT_TRUE(Shown(3, GUILD_QUEUE_ITEM_CHILD_EARLIER));
    EXPECT_FALSE(Shown(4, GUILD_QUEUE_ITEM_CHILD_LATER));
    // Both arrows share one art: the move-later one is drawn turned round.
    EXPECT_FLOAT_NEAR(std::numbers::pi_v<float>, CtlBtnIconGetRotation(FrameGetChild(Item(3), GUILD_QUEUE_ITEM_CHILD_LATER)));
    EXPECT_FLOAT_NEAR(0.0f, CtlBtnIconGetRotation(FrameGetChild(Item(3), GUILD_QUEUE_ITEM_CHILD_EARLIER)));
    // Boost and progress only for the entry in progress.
    EXPECT_NE(0u, FrameGetChild(Item(1), GUILD_QUEUE_ITEM_CHILD_BOOST));
    EXPECT_NE(0u, FrameGetChild(Item(1), GUILD_QUEUE_ITEM_CHILD_PROGRESS));
    EXPECT_EQ(0u, FrameGetChild(Item(2), GUILD_QUEUE_ITEM_CHILD_BOOST));
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_CANCEL);

    // A member who may edit only waiting entries gets no remove on the one in progress.
    guild.mayEditActive = false;
    // The changed right takes effect on entering edit mode, without a notification from the guild.
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_EDIT);
    EXPECT_EQ(0u, FrameGetChild(Item(1), GUILD_QUEUE_ITEM_CHILD_REMOVE));
    EXPECT_TRUE(Shown(2, GUILD_QUEUE_ITEM_CHILD_REMOVE));
}

TEST_F(GuildQueueTest, TheHeaderShowsOnlyToMembersWhoMayEdit) {
    guild.mayEditActive = false;
    guild.mayEditQueued = false;
    Queue(2);
    Open();
    EXPECT_FALSE(FrameIsShown(Header()));
}

TEST_F(GuildQueueTest, TheCompactFormListsOnlyUpgradesInProgressAndCannotEdit) {
    Queue(4, 2);
    Open(0x30 | GUILD_QUEUE_STYLE_COMPACT);
    EXPECT_EQ(0u, Header());
    EXPECT_NE(0u, Item(1));
    EXPECT_NE(0u, Item(2));
    EXPECT_EQ(0u, Item(3));
    EXPECT_EQ(0u, FrameGetChild(Item(1), GUILD_QUEUE_ITEM_CHILD_REMOVE));
}

TEST_F(GuildQueueTest, TheGuildsQueueChangesRebuildTheList) {
    Queue(2);
    Open();
    Queue(1);
    guild.Notify(&GuildClient::IGuildNotify::OnUpgradeQueued, static_cast<GuildClient::IGuild*>(&guild),
                 static_cast<GuildClient::IUpgradeQueued*>(guild.queue.back()));
    EXPECT_NE(0u, Item(3));
    // The removed record goes away after the call: it is not listed meanwhile.
    GuildClient::IUpgradeQueued* first = guild.queue.front();
    // The guild's queue still holds all three records during this call, so a count of 2 shows that
    // the rebuild skips the record it was told about.
    guild.Notify(&GuildClient::IGuildNotify::OnUpgradeDequeued, static_cast<GuildClient::IGuild*>(&guild), first);
    EXPECT_EQ(2u, CountItems());
}

TEST_F(GuildQueueTest, AQueueLongerThanAnOrderCarriesIsNotSent) {
    Queue(11);
    Open();
    TestSupport::CLogLines log;
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_EDIT);
    // A changed order is needed: accepting an unchanged one sends nothing anyway, which would hide
    // the length check.
    Press(Item(2), GUILD_QUEUE_ITEM_CHILD_LATER);
    Press(Header(), GUILD_QUEUE_HEADER_CHILD_ACCEPT);
    EXPECT_TRUE(Orders().empty());
    EXPECT_TRUE(log.Has("GUILD_UPGRADES_MAX_QUEUED_ITEMS", LOG_ERROR));
}

TEST_F(GuildQueueTest, BoostingAnUpgradeInProgressAsksTheGuild) {
    Queue(2);
    Open();
    Press(Item(1), GUILD_QUEUE_ITEM_CHILD_BOOST);
    EXPECT_EQ(1, std::count(guild.calls.begin(), guild.calls.end(), "Boost 10"));
    // With no represented guild the press must add no call, so the count below stays at 1.
    guilds.represented = nullptr;
    Press(Item(1), GUILD_QUEUE_ITEM_CHILD_BOOST);
    EXPECT_EQ(1, std::count(guild.calls.begin(), guild.calls.end(), "Boost 10"));
}

TEST(GuildBoostTest, TheBoostIsAQuarterOfTheBuildAtMostAndItsCostAndPercentFollow) {
    struct Case {
        uint64_t buildMs;
        int32_t cost;
        uint32_t remainingMs;
        GuildBoost boost;
    };
    // Seconds are whole: 999 ms gives 0. The cost is ten times the upgrade's cost by the share of
    // build time taken off, with halves rounded up: 10 * 77 * 150 / 600 = 192.5 gives 193. The
    // percent is that same share, 30 of 600 seconds being 5.
    const Case cases[] = {
        {600000, 77, 30000, {30, 39, 5}},        // 10 * 77 * 30 / 600 = 38.5 rounds to 39
        {600000, 77, 599000, {150, 193, 25}},   // a quarter of the build at most
        {600000, 100, 999, {0, 0, 1}},          // below 2 percent shows as 1
        {600000, 100, 6000, {6, 10, 1}},
        {0, 100, 30000, {0, 0, 0}},             // no build time: nothing to boost
        {600000, -50, 30000, {30, 0, 5}},       // a negative cost costs nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remainingMs);
        Content::CGuildUpgradeDef def = {};
        def.m_BuildTime = c.buildMs;
        def.m_Cost = c.cost;
        const GuildBoost boost = GuildConstBoost(&def, c.remainingMs);
        EXPECT_EQ(c.boost.seconds, boost.seconds);
        EXPECT_EQ(c.boost.cost, boost.cost);
        EXPECT_EQ(c.boost.percent, boost.percent);
    }
}

}  // namespace
