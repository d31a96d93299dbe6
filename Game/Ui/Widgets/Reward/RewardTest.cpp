/*
 * Tests the reward window from its pure rules up to the whole window with its input, layout and
 * drawing. The window tests share one path: the fixture fills a bundle or a quest definition, Open
 * creates the window, messages or pointer events drive it, and the outcome is read from the
 * frames, the messages the host recorded and the solid colours asked of the material cache.
 * ui.Frame takes a time step, so fades and timers are stepped by hand. Rewards have to be added
 * before Open, because the window takes them in while it is created.
 */
#include "Game/Ui/Widgets/Reward/Reward.h"

#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

using namespace Ui::Reward;

TEST(RewardRules, QuestExperienceIsTheLargerOfFixedAndWhatIsLeftToTheLevel) {
    // At level 3 with 900 of 1000, 100 is left, which beats a fixed 50 but not 500. Level 0 has
    // nothing left to reach, so the fixed 50 stays. With 2000 of 1000 an unsigned subtraction
    // would wrap to a huge number, so the rest has to count as 0. The -5 must lose to a rest of 1,
    // which calls for a signed comparison: taken as unsigned it would be the largest value of the
    // row.
    const struct {
        int32_t fixed;
        uint32_t level, table, current, shown;
    } cases[] = {
        {50, 3, 1000, 900, 100},  {500, 3, 1000, 900, 500}, {50, 0, 1000, 900, 50},
        {50, 3, 1000, 1000, 50},  {50, 3, 1000, 2000, 50},  {-5, 3, 1000, 999, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewardQuestExperience(c.fixed, c.level, c.table, c.current), c.shown)
            << c.fixed << " " << c.level << " " << c.current;
    // Against a character of profession 4, the items for 0 and 10 fit like the item for 4 itself;
    // the one for 3 does not.
    const struct {
        uint32_t item, character;
        bool fits;
    } professions[] = {{0, 4, true}, {10, 4, true}, {4, 4, true}, {3, 4, false}};
    for (const auto& p : professions)
        EXPECT_EQ(RewardFitsProfession(p.item, p.character), p.fits) << p.item;
}

// Holds one bundle that the tests fill, and the window opened from it or from a quest. The bundle
// stores pointers into the members below, so these must stay in place while a window is open.
class RewardTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        GiveBags({20});
        // The window receives the bundle as a bare header pointer, so the type in the header has
        // to say what it points to.
        m_bundle.m_header.m_contentType = Content::CDungeonRewardsDef::TYPE;
        // Experience and coins are not 0 here, so the numbers row exists unless a test clears
        // both.
        m_bundle.m_Experience = 300;
        m_bundle.m_Gold = 25;
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        // A quest's background scene stays listed until the cinematics go.
        if (Cinema::IContext* cinema = CinemaContext())
            cinema->Shutdown();
    }
    // Adds to the list passed in, which must be m_guaranteed or m_selectable: the bundle is
    // pointed at these two, and an item put into another vector would never reach the window.
    void AddReward(std::vector<const Content::CDungeonRewardItem*>* list, const Content::CItemDef* def,
                   int32_t count) {
        Content::CDungeonRewardItem& item = m_rewardItems.emplace_back();
        item.m_Count = count;
        item.m_Item = {&def->m_header, 0};
        list->push_back(&item);
        // Set anew after each push, since a growing vector may move its storage and leave the
        // bundle with a stale pointer. Refreshing the untouched list as well changes nothing.
        m_bundle.m_GuaranteedReward = {m_guaranteed.data(), static_cast<uint32_t>(m_guaranteed.size())};
        m_bundle.m_SelectableReward = {m_selectable.data(), static_cast<uint32_t>(m_selectable.size())};
    }
    void Open(const RewardFrameCreate& record) {
        // FrameCreate gets a pointer to non-const data, so it is given a local copy of the record.
        RewardFrameCreate copy = record;
        m_window = FrameCreate(parent, 0x10, 7, RewardFrameProc, &copy);
        // A window created without quest and rewards may be gone already, so it is placed only
        // while its id is valid. The 1024 x 768 here is also what the pointer test divides its
        // coordinates by.
        if (m_window && FrameIsValid(m_window))
            FrameSetPlacement(m_window, {0.0f, 0.0f}, {1024.0f, 768.0f});
    }
    // Looked up anew at each call, so the helpers stay right when a test destroys the window and
    // opens another.
    FrameId Root() const { return FrameGetChild(m_window, REWARD_FRAME_CHILD_ROOT); }
    FrameId Button() const { return FrameGetChild(Root(), REWARD_ROOT_CHILD_ACCEPT); }
    FrameId Items() const { return FrameGetChild(Root(), REWARD_ROOT_CHILD_ITEMS); }
    // Sends the press and the release straight to the frame without a hit test, so a click on a
    // disabled button shows whether the button itself refuses it.
    void Click(FrameId button) {
        FrameMouseMsg press = {0, 0, 5, 5, 1, 1, 0};
        Send(button, FRAME_MSG_MOUSE_DOWN, &press);
        Send(button, FRAME_MSG_MOUSE_UP, &press);
    }
    // The chosen item ids of the close-rewards messages sent.
    std::vector<uint32_t> Closes() const { return Sent(CharClient::CHAR_CMSG_CLOSE_REWARDS); }
    // The item id is read from bytes 2 to 5, lowest byte first: 0x34, 0x12, 0, 0 gives 0x1234. The
    // size test must come before the indexing, as shorter messages are in the list too. The top
    // byte is widened to uint32_t before the shift by 24, because a value from 0x80 up would
    // otherwise run into the sign bit of an int.
    std::vector<uint32_t> Sent(uint32_t messageId) const {
        std::vector<uint32_t> ids;
        for (const auto& wire : m_host.sent)
            if (wire.size() >= 6 && wire[0] == messageId)
                ids.push_back(wire[2] | wire[3] << 8 | wire[4] << 16 | static_cast<uint32_t>(wire[5]) << 24);
        return ids;
    }

    RectF Rect(FrameId frame) const { return FrameGetRect(frame); }
    Content::CDungeonRewardsDef m_bundle = {};
    // A deque and not a vector: emplace_back leaves the earlier elements where they are, and the
    // lists below keep pointers to them.
    std::deque<Content::CDungeonRewardItem> m_rewardItems;
    std::vector<const Content::CDungeonRewardItem*> m_guaranteed, m_selectable;
    DlgTest::CPrefScope m_prefs;
    FrameId m_window = 0;
};

TEST_F(RewardTest, GuaranteedOnlyBundleShowsAcceptAtOnceAndFliesItsItemsAway) {
    AddReward(&m_guaranteed, m_defs.Weapon(0), 1);
    AddReward(&m_guaranteed, m_defs.Weapon(1), 5);
    Open({nullptr, &m_bundle.m_header});
    ASSERT_TRUE(FrameIsValid(m_window));
    EXPECT_TRUE(FrameIsShown(Button()));
    EXPECT_TRUE(FrameIsEnabled(Button()));
    // The button's label in its own format.
    const auto* label = CtlText::CCtlText::FromFrameId(FrameGetChild(Button(), 0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(0x40u, label->GetTextFormat());
    const FrameId guaranteed = FrameGetChild(Items(), REWARD_ITEMS_CHILD_GUARANTEED);
    // With nothing to pick, the selectable list is not created at all.
    EXPECT_EQ(FrameGetChild(Items(), REWARD_ITEMS_CHILD_SELECTABLE), 0u);
    // A count of 5 shows its count text, a count of 1 none.
    EXPECT_EQ(FrameGetChild(FrameGetChild(guaranteed, 0), 0), 0u);
    EXPECT_NE(FrameGetChild(FrameGetChild(guaranteed, 1), 0), 0u);
    ui.Frame();

    // Drops what was sent while the window opened, so that the next check sees the click's
    // messages alone.
    m_host.sent.clear();
    Click(Button());
    // One message, with id 0 as there was nothing to choose.
    EXPECT_EQ(Closes(), std::vector<uint32_t>{0});
    CRewardFrame* window = CRewardFrame::FromFrameId(m_window);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsFlying());
    // One flight for each item and not for each piece: the second item's count of 5 still makes
    // one icon.
    EXPECT_EQ(window->GetFlightCount(), 2u);
    EXPECT_FALSE(FrameIsEnabled(Button()));
    // The button is disabled by now, so this click must not send the message a second time.
    Click(Button());
    EXPECT_EQ(Closes().size(), 1u);

    // The window ends itself after the flight and the fade, without a FrameDestroy from the test;
    // the loop stops running frames as soon as the id is no longer valid.
    const FrameId id = m_window;
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        if (FrameIsValid(id))
            ui.Frame(0.1f);
        return !FrameIsValid(id);
    }));
    // The id names a destroyed frame now and must not be used again.
    m_window = 0;
}

TEST_F(RewardTest, SingleSelectableItemIsPickedByItselfButWaitsForAccept) {
    AddReward(&m_selectable, m_defs.Weapon(3), 1);
    Open({nullptr, &m_bundle.m_header});
    const FrameId selectable = FrameGetChild(Items(), REWARD_ITEMS_CHILD_SELECTABLE);
    auto* list = CSelectableRewards::FromFrameId(selectable);
    ASSERT_NE(list, nullptr);
    // Code 0 is the first item and means a pick; no pick would be -1.
    EXPECT_EQ(list->GetSelectedCode(), 0);
    EXPECT_TRUE(CRewardItem::FromFrameId(FrameGetChild(selectable, 0))->IsSelected());
    EXPECT_TRUE(FrameIsShown(Button()));
    // Picking by itself must not go on to accept by itself: nothing is sent until the click below.
    EXPECT_TRUE(Closes().empty());
    Click(Button());
    EXPECT_EQ(Closes(), std::vector<uint32_t>{m_defs.Weapon(3)->m_DataId});
}

// Resting on a reward item shows the item tooltip of its definition, once.
TEST_F(RewardTest, ARewardItemShowsTheItemTooltipOfItsDefinition) {
    AddReward(&m_guaranteed, m_defs.Weapon(2), 1);
    Open({nullptr, &m_bundle.m_header});
    const FrameId item = FrameGetChild(FrameGetChild(Items(), REWARD_ITEMS_CHILD_GUARANTEED), 0);
    ASSERT_NE(item, 0u);
    Send(item, FRAME_MSG_MOUSE_OVER, 1u);
    // Child 0 of an item is its count text, so the tooltip's host sits under code 1.
    const FrameId host = FrameGetChild(item, 1);
    ASSERT_NE(host, 0u);
    EXPECT_NE(Ui::ToolTip::CItemToolTipFrame::FromFrameId(FrameGetChild(host, 0)), nullptr);
    // A second hover message must find the host already there; the same id shows that no other one
    // took its place.
    Send(item, FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_EQ(FrameGetChild(item, 1), host);
}

TEST_F(RewardTest, ClicksMoveTheSelectionAndAcceptSendsThePickedItem) {
    AddReward(&m_selectable, m_defs.Weapon(3), 1);
    AddReward(&m_selectable, m_defs.Weapon(4), 1);
    Open({nullptr, &m_bundle.m_header});
    const FrameId selectable = FrameGetChild(Items(), REWARD_ITEMS_CHILD_SELECTABLE);
    auto* list = CSelectableRewards::FromFrameId(selectable);
    // With two items the choice is the player's, so neither is picked at the start.
    EXPECT_EQ(list->GetSelectedCode(), -1);
    FrameMouseMsg press = {0, 0, 5, 5, 1, 1, 0};
    // The press alone picks; no release is sent.
    Send(FrameGetChild(selectable, 1), FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_EQ(list->GetSelectedCode(), 1);
    Send(FrameGetChild(selectable, 0), FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_EQ(list->GetSelectedCode(), 0);
    // The item picked before has to lose its mark, or two items would look chosen while one id is
    // sent.
    EXPECT_FALSE(CRewardItem::FromFrameId(FrameGetChild(selectable, 1))->IsSelected());
    Click(Button());
    EXPECT_EQ(Closes(), std::vector<uint32_t>{m_defs.Weapon(3)->m_DataId});
}

// An item's frame lies round its icon: a guaranteed item's always green, a
// selectable one's grey while it is picked or under the mouse.
TEST_F(RewardTest, AnItemsFrameShowsByItsKindAndLeavesTheIconClear) {
    // Records the colours of the solid materials asked for, which is how the tests below see what
    // a frame draws.
    McTest::CRecordingMaterialCache materials;
    // The styles differ in the bit 0x200, which marks an item as selectable: 0xB0 lacks it and
    // 0x2A0 has it. The guaranteed item shows its edge although it is not selected, the selectable
    // one only in the selected row.
    const struct {
        uint32_t styles;
        bool selected;
        uint32_t frame;  // 0: none
    } cases[] = {{0xB0, false, 0xFF2AAA7E}, {0x2A0, false, 0}, {0x2A0, true, 0xFFC5C5C5}};
    for (const auto& c : cases) {
        // Created directly under the test's parent and not in a list, so the style bits alone tell
        // the item its kind.
        const FrameId item = FrameCreate(parent, c.styles, 20, &CRewardItem::Proc, nullptr);
        CRewardItem::FromFrameId(item)->SetItem(m_defs.Weapon(0), 1);
        CRewardItem::FromFrameId(item)->SetSelected(c.selected);
        FrameSetPlacement(item, {100.0f, 100.0f}, {64.0f, 64.0f});
        // Emptied just before the frame that builds the content, so that requests from the setup
        // are not counted.
        materials.solids.clear();
        ui.Frame();
        const auto asked = [&](uint32_t argb) { return std::count(materials.solids.begin(), materials.solids.end(), argb); };
        // A frame consists of four edge bands, so its colour is asked for four times and the other
        // colour not at all. Checking both colours in each case also catches an edge drawn in the
        // wrong one.
        EXPECT_EQ(c.frame == 0xFF2AAA7E ? 4 : 0, asked(0xFF2AAA7E)) << c.styles << " " << c.selected;
        EXPECT_EQ(c.frame == 0xFFC5C5C5 ? 4 : 0, asked(0xFFC5C5C5)) << c.styles << " " << c.selected;
        // An item left standing could ask for its colours again in the next case's frame.
        FrameDestroy(item);
    }

    // The edges close round the slot at any size and leave the icon's
    // place (4 .. 60 of 64) open.
    for (const float side : {64.0f, 128.0f}) {
        const RectF slot = {100.0f, 200.0f, 100.0f + side, 200.0f + side};
        // The pixels of one of the slot's 64 units. At a side of 128 it is 2, so the icon's place
        // runs from 8 to 120 and a band is 4 pixels thick.
        const float u = side / 64.0f;
        const RectF icon = {slot.x0 + 4 * u, slot.y0 + 4 * u, slot.x0 + 60 * u, slot.y0 + 60 * u};
        RectF edges[4];
        RewardItemFrameEdges(slot, edges);
        // The bounds count as inside, so points on the slot's very rim must be covered too.
        const auto covered = [&](float x, float y) {
            return std::any_of(std::begin(edges), std::end(edges),
                               [&](const RectF& e) { return e.x0 <= x && x <= e.x1 && e.y0 <= y && y <= e.y1; });
        };
        for (const RectF& e : edges) {
            // No band may reach outside the slot.
            EXPECT_TRUE(e.x0 >= slot.x0 && e.x1 <= slot.x1 && e.y0 >= slot.y0 && e.y1 <= slot.y1) << side;
            // Two rects stay apart when one ends before the other begins on at least one axis;
            // touching is allowed.
            EXPECT_TRUE(e.x1 <= icon.x0 || e.x0 >= icon.x1 || e.y1 <= icon.y0 || e.y0 >= icon.y1) << side;
            // A band without thickness would pass the two checks above, so its thinner side must
            // exceed half a unit.
            EXPECT_GT(std::min(e.x1 - e.x0, e.y1 - e.y0), 0.5f * u) << side;
        }
        // The points below are the middles of the four sides, two opposite corners and two places
        // 1.5 units inside, which a band 2 units thick still covers. At a side of 64 the inner
        // left one is x = 101.5.
        const float mx = (slot.x0 + slot.x1) / 2.0f, my = (slot.y0 + slot.y1) / 2.0f;
        for (const auto& [x, y] : {std::pair{slot.x0, my}, std::pair{slot.x1, my}, std::pair{mx, slot.y0},
                                   std::pair{mx, slot.y1}, std::pair{slot.x0, slot.y0}, std::pair{slot.x1, slot.y1},
                                   std::pair{slot.x0 + 1.5f * u, slot.y0 + 30 * u},
                                   std::pair{slot.x0 + 30 * u, slot.y1 - 1.5f * u}})
            EXPECT_TRUE(covered(x, y)) << side << ": " << x << ", " << y;
    }
}

// The player picks a selectable item with the pointer, and resting on it
// shows its tooltip.
TEST_F(RewardTest, APointerClickOnASelectableItemPicksIt) {
    constexpr uint32_t EVENT_MOUSE_DOWN = 24;
    constexpr uint32_t EVENT_MOUSE_MOVE = 26;
    constexpr uint32_t EVENT_MOUSE_UP = 27;
    McTest::CRecordingMaterialCache materials;
    AddReward(&m_selectable, m_defs.Weapon(3), 1);
    AddReward(&m_selectable, m_defs.Weapon(4), 1);
    Open({nullptr, &m_bundle.m_header});
    // Lets the contents fade in first, so that the pointer meets the window as a player would see
    // it.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        ui.Frame(0.1f);
        return FrameGetEffectiveOpacity(Items()) > 0.99f;
    }));
    const FrameId selectable = FrameGetChild(Items(), REWARD_ITEMS_CHILD_SELECTABLE);
    const FrameId second = FrameGetChild(selectable, 1);
    const RectF rect = FrameGetRect(second);
    // PostMouse takes positions as fractions of the screen, so the centre in pixels is divided by
    // 1024 and 768: pixel 512 across becomes 0.5.
    const float x = (rect.x0 + rect.x1) / 2 / 1024.0f;
    const float y = (rect.y0 + rect.y1) / 2 / 768.0f;
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, x, y, 0);
    // Unlike the tests that send messages straight to a frame, this one goes through the hit test
    // and would fail if another frame lay over the item.
    EXPECT_EQ(second, FrameGetMouseFocusFrame());
    EXPECT_NE(0u, FrameGetChild(second, 1)) << "the item's tooltip";
    // Only the left button picks.
    ui.PostMouse(EVENT_MOUSE_DOWN, 2, x, y, 4);
    ui.PostMouse(EVENT_MOUSE_UP, 2, x, y, 0);
    // The press with button 2 must leave the choice open.
    EXPECT_EQ(-1, CSelectableRewards::FromFrameId(selectable)->GetSelectedCode());
    // Button 0 is the left one; pressed at the same place it picks the second item, code 1.
    ui.PostMouse(EVENT_MOUSE_DOWN, 0, x, y, 1);
    ui.PostMouse(EVENT_MOUSE_UP, 0, x, y, 0);
    EXPECT_EQ(1, CSelectableRewards::FromFrameId(selectable)->GetSelectedCode());
}

TEST_F(RewardTest, FullInventoryBlocksTheAcceptUntilSpaceReturns) {
    AddReward(&m_guaranteed, m_defs.Weapon(0), 1);
    CharTest::CFakeItem* extra = NewItem(90, m_defs.Weapon(2));
    // The overflow exists before the window does, so the window has to read the state when it
    // opens and cannot rely on being told of a change.
    ASSERT_TRUE(m_inventory->AddOverflowItem(extra, 0, 0));
    Open({nullptr, &m_bundle.m_header});
    EXPECT_FALSE(FrameIsEnabled(Button()));
    EXPECT_FALSE(FrameIsEnabled(Items()));
    m_host.sent.clear();
    // Goes straight to the disabled button, which must not react.
    Click(Button());
    EXPECT_TRUE(Closes().empty());
    // Taking the item out ends the overflow, and the window is told of it while RemoveItem runs:
    // no frame passes before the next check.
    ASSERT_TRUE(m_inventory->RemoveItem(extra));
    EXPECT_TRUE(FrameIsEnabled(Button()));
    // The click made while blocked must not have been kept and carried out now.
    EXPECT_FALSE(CRewardRoot::FromFrameId(Root())->IsAccepted());
    Click(Button());
    EXPECT_EQ(Closes(), std::vector<uint32_t>{0});
}

TEST_F(RewardTest, WindowWithoutQuestOrRewardsIsLoggedAndNotShown) {
    // Has to listen before Open, because the failure is logged during creation.
    TestSupport::CLogLines log;
    Open({nullptr, nullptr});
    EXPECT_TRUE(log.Has("createParams.quest || createParams.rewards"));
    // Without quest and rewards nothing is built inside the window.
    EXPECT_EQ(Root(), 0u);
    // One frame is allowed for the window to go away.
    ui.Frame(0.1f);
    EXPECT_FALSE(FrameIsValid(m_window));
    m_window = 0;
}

TEST_F(RewardTest, QuestRewardsListKnownKindsAndTheWindowFliesWhenTheQuestGoes) {
    // Again a deque, because the list holds pointers to its elements while it still grows.
    std::deque<Content::CQuestItemReward> rewards;
    std::vector<const Content::CQuestItemReward*> list;
    const struct {
        uint32_t type;
        uint32_t profession;
        const Content::CItemDef* item;
    } rows[] = {{REWARD_ITEM_TYPE_GUARANTEED, 0, m_defs.Weapon(0)},
                {REWARD_ITEM_TYPE_SELECTABLE, 10, m_defs.Weapon(1)},
                {REWARD_ITEM_TYPE_SELECTABLE, 7, m_defs.Weapon(2)},  // another profession's
                {5, 0, m_defs.Weapon(3)}};                          // a kind the window has no list for
    for (const auto& row : rows) {
        // The reference stays valid when later rows are added.
        Content::CQuestItemReward& reward = rewards.emplace_back();
        reward.m_Count = 1;
        reward.m_Type = row.type;
        reward.m_Profession = row.profession;
        reward.m_Item = {&row.item->m_header, 0};
        list.push_back(&reward);
    }
    Content::CQuestDef def = {};
    def.m_header.m_contentType = Content::CQuestDef::TYPE;
    def.m_Gold = 40;
    def.m_ItemReward = {list.data(), static_cast<uint32_t>(list.size())};
    auto quest = std::make_unique<CharClient::CQuest>(m_context->PlayerFind(2)->GetQuestMgrForServer(), &def, true);
    TestSupport::CLogLines log;
    Open({quest.get(), nullptr});
    ASSERT_TRUE(FrameIsValid(m_window));
    // The row with type 5 is reported and left out, and the window opens all the same.
    EXPECT_TRUE(log.Has("rewardItem->GetType()"));
    const FrameId guaranteed = FrameGetChild(Items(), REWARD_ITEMS_CHILD_GUARANTEED);
    const FrameId selectable = FrameGetChild(Items(), REWARD_ITEMS_CHILD_SELECTABLE);
    EXPECT_NE(FrameGetChild(guaranteed, 0), 0u);
    // Neither the unknown kind nor a selectable item has slipped into the guaranteed list.
    EXPECT_EQ(FrameGetChild(guaranteed, 1), 0u);
    // The one selectable item for this profession is picked by itself.
    EXPECT_EQ(FrameGetChild(selectable, 1), 0u);
    // Profession 10 fits anyone and 7 does not fit this character, so one of the two selectable
    // rows is left. The rows must be sorted out before the items are counted, or nothing would be
    // picked here.
    EXPECT_EQ(CSelectableRewards::FromFrameId(selectable)->GetSelectedCode(), 0);

    m_host.sent.clear();
    Click(Button());
    // A quest answers with the choose-reward message, not with the close-rewards message of a
    // bundle.
    EXPECT_EQ(Sent(CharClient::CHAR_CMSG_CHOOSE_REWARD), std::vector<uint32_t>{m_defs.Weapon(1)->m_DataId});
    CRewardFrame* window = CRewardFrame::FromFrameId(m_window);
    // The accept alone does not start a quest's flight.
    EXPECT_FALSE(window->IsFlying());
    // Destroying the quest is what the window has been waiting for: the icons fly from within this
    // call, without a frame in between.
    quest.reset();
    EXPECT_TRUE(window->IsFlying());
    // The guaranteed item and the picked one; the two rows left out do not fly.
    EXPECT_EQ(window->GetFlightCount(), 2u);
}

// From the root's top: the title 90 down, the lists 300 below that, then
// the numbers 10 and the button 30 below what is above them.
TEST_F(RewardTest, TheRootStacksTitleListsNumbersAndButtonDownFromItsTop) {
    McTest::CRecordingMaterialCache materials;
    AddReward(&m_guaranteed, m_defs.Weapon(0), 1);
    AddReward(&m_selectable, m_defs.Weapon(1), 1);
    AddReward(&m_selectable, m_defs.Weapon(2), 1);
    // The second round has neither experience nor coins, so the numbers row is gone and the button
    // must move up.
    for (const bool numbers : {true, false}) {
        SCOPED_TRACE(numbers);
        m_bundle.m_Experience = numbers ? 300 : 0;
        m_bundle.m_Gold = numbers ? 25 : 0;
        Open({nullptr, &m_bundle.m_header});
        ui.Frame();
        const RectF root = Rect(Root());
        const RectF title = Rect(FrameGetChild(Root(), REWARD_ROOT_CHILD_TITLE));
        const RectF items = Rect(Items());
        const RectF button = Rect(Button());
        // Positions grow upwards, so y1 is a rect's top and going down means subtracting.
        EXPECT_FLOAT_NEAR(root.y1 - 90.0f, title.y1);
        EXPECT_FLOAT_NEAR((root.x0 + root.x1) / 2.0f, (title.x0 + title.x1) / 2.0f);
        // 390 is the title's 90 and the 300 from there to the lists.
        EXPECT_FLOAT_NEAR(root.y1 - 390.0f, items.y1);
        EXPECT_FLOAT_NEAR((root.x0 + root.x1) / 2.0f, (items.x0 + items.x1) / 2.0f);
        const FrameId numbersFrame = FrameGetChild(Root(), REWARD_ROOT_CHILD_NUMBERS);
        // The native height starts with the 300 and leaves out the title's 90. For lists 128 high
        // it comes to 300 + 128 + 30 + 64 = 522; only y is compared.
        Vec2 expected = {0.0f, 300.0f + (items.y1 - items.y0) + 30.0f + 64.0f};
        if (numbers) {
            ASSERT_NE(0u, numbersFrame);
            const RectF n = Rect(numbersFrame);
            EXPECT_FLOAT_NEAR(items.y0 - 10.0f, n.y1);
            EXPECT_FLOAT_NEAR(n.y0 - 30.0f, button.y1);
            // The numbers row adds its own height and the gap of 10 above it: a row 40 high would
            // turn 522 into 572.
            expected.y += (n.y1 - n.y0) + 10.0f;
            // The experience, then the coins 32 further right.
            const RectF experience = Rect(FrameGetChild(numbersFrame, REWARD_NUMBERS_CHILD_EXPERIENCE));
            const RectF coins = Rect(FrameGetChild(numbersFrame, REWARD_NUMBERS_CHILD_COINS));
            EXPECT_FLOAT_NEAR(n.x0, experience.x0);
            EXPECT_FLOAT_NEAR(experience.x1 + 32.0f, coins.x0);
            EXPECT_FLOAT_NEAR(n.y1, coins.y1);
            const Vec2 numbersSize = FrameGetNativeSize(numbersFrame);
            // The row's own width is the two meters and the gap with no margin: 100 and 80 wide
            // meters would give 212.
            EXPECT_FLOAT_NEAR((experience.x1 - experience.x0) + 32.0f + (coins.x1 - coins.x0), numbersSize.x);
        } else {
            // The row is not created at all, rather than being created empty or hidden.
            EXPECT_EQ(0u, numbersFrame);
            // The button keeps its gap of 30, now measured from the lists.
            EXPECT_FLOAT_NEAR(items.y0 - 30.0f, button.y1);
        }
        EXPECT_FLOAT_NEAR(256.0f, button.x1 - button.x0);
        EXPECT_FLOAT_NEAR(expected.y, FrameGetNativeSize(Root()).y);
        // Each round needs a window of its own, as the amounts are read when it is created.
        FrameDestroy(m_window);
        m_window = 0;
    }
}

// The meters tell what they count when the mouse rests on them; a plain
// band lies behind them, a plain backdrop behind the lists and, between two
// lists, a divider.
TEST_F(RewardTest, TheNumbersCarryTheirLabelsAndThePartsTheirBackdrops) {
    McTest::CRecordingMaterialCache materials;
    AddReward(&m_guaranteed, m_defs.Weapon(0), 1);
    // Only a guaranteed item at first, so there is one list and no place for a divider.
    Open({nullptr, &m_bundle.m_header});
    const FrameId numbers = FrameGetChild(Root(), REWARD_ROOT_CHILD_NUMBERS);
    const FrameId experience = FrameGetChild(numbers, REWARD_NUMBERS_CHILD_EXPERIENCE);
    const FrameId coins = FrameGetChild(numbers, REWARD_NUMBERS_CHILD_COINS);
    ASSERT_NE(0u, experience);
    ASSERT_NE(0u, coins);
    Send(experience, FRAME_MSG_MOUSE_OVER, 1u);
    Send(coins, FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_NE(0u, FrameGetChild(experience, 1)) << "the icon meter's tooltip";
    EXPECT_NE(0u, FrameGetChild(coins, MONEY_METER_CHILD_TOOLTIP));
    // Both amounts in text style 11.
    const auto* amount = CtlText::CCtlText::FromFrameId(FrameGetChild(experience, 0));
    const auto* highCoins = CtlText::CCtlText::FromFrameId(FrameGetChild(coins, MONEY_METER_CHILD_HIGH_TEXT));
    // Both pointers are used in the next lines, so a missing text has to end the test here.
    ASSERT_TRUE(amount && highCoins);
    EXPECT_EQ(11, amount->TextStyle());
    EXPECT_EQ(11, highCoins->TextStyle());

    // Drawn once the contents show.
    const auto drawn = [&](uint32_t argb) {
        // An ASSERT does not compile in a lambda that returns a value, so a wait that runs out is
        // recorded with EXPECT and the count is still taken.
        EXPECT_TRUE(TestSupport::WaitUntil([&] {
            ui.Frame(0.1f);
            return FrameGetEffectiveOpacity(Items()) > 0.99f;
        }));
        // Forgets the colours asked for during the fade, which would otherwise add to the count.
        materials.solids.clear();
        // Content that is already built asks for no colour again, so it is marked for rebuilding;
        // otherwise the count would be 0.
        if (const FrameId band = FrameGetChild(Root(), REWARD_ROOT_CHILD_NUMBERS))
            FrameInvalidateContent(band);
        FrameInvalidateContent(Items());
        ui.Frame();
        return std::count(materials.solids.begin(), materials.solids.end(), argb);
    };
    // Exactly one request each: a second one would mean the part is drawn twice.
    EXPECT_EQ(1, drawn(0x80000000u)) << "the numbers' band";
    EXPECT_EQ(1, drawn(0x60000000u)) << "the lists' backdrop";
    EXPECT_EQ(0, drawn(0xFF808080u)) << "one list: no divider";
    FrameDestroy(m_window);
    // The guaranteed item is still in the bundle, so the new window has both lists.
    AddReward(&m_selectable, m_defs.Weapon(1), 1);
    Open({nullptr, &m_bundle.m_header});
    EXPECT_EQ(1, drawn(0xFF808080u)) << "two lists: the divider";
}

TEST(RewardListArt, TheBackdropSitsUnderTheHeadingAndTheDividerHalfwayBetweenTheLists) {
    // Heading 20 and the 15 under it take 35 of the 200, leaving 165 with its centre at 82.5. In
    // the second row -15 and 15 cancel out, so the centre is that of the whole area, (60, 100).
    // That area is 100 wide, yet the backdrop keeps its 512 and reaches past it on both sides.
    const struct {
        RectF content;
        float text;
        Vec2 centre;
    } backdrops[] = {{{0.0f, 0.0f, 400.0f, 200.0f}, 20.0f, {200.0f, 82.5f}},
                     {{10.0f, 50.0f, 110.0f, 150.0f}, -15.0f, {60.0f, 100.0f}}};
    for (const auto& b : backdrops) {
        const RectF r = RewardListsBackdropRect(b.content, b.text);
        EXPECT_FLOAT_NEAR(512.0f, r.x1 - r.x0);
        EXPECT_FLOAT_NEAR(128.0f, r.y1 - r.y0);
        EXPECT_FLOAT_NEAR(b.centre.x, (r.x0 + r.x1) / 2.0f);
        EXPECT_FLOAT_NEAR(b.centre.y, (r.y0 + r.y1) / 2.0f);
    }
    // Lower right (100, 20) of the left list, upper left (132, 84) of the right.
    const RectF d = RewardDividerRect({36.0f, 20.0f, 100.0f, 84.0f}, {132.0f, 20.0f, 206.0f, 84.0f});
    // Halfway between the two corners is (116, 52), and 16 to each side gives 100 to 132 and 36 to
    // 68.
    EXPECT_FLOAT_NEAR(100.0f, d.x0);
    EXPECT_FLOAT_NEAR(132.0f, d.x1);
    EXPECT_FLOAT_NEAR(36.0f, d.y0);
    EXPECT_FLOAT_NEAR(68.0f, d.y1);
}

// The contents stay clear until the bundle's background has faded in (1 s)
// or the quest's scene has ended, then come up over a quarter second.
TEST_F(RewardTest, TheContentsShowOnlyAfterTheBackground) {
    McTest::CRecordingMaterialCache materials;
    // Reads the frames' own opacities, code by code, from the button to the numbers.
    const auto contents = [&] {
        std::vector<float> opacities;
        for (int32_t code = REWARD_ROOT_CHILD_ACCEPT; code <= REWARD_ROOT_CHILD_NUMBERS; ++code)
            opacities.push_back(FrameGetOpacity(FrameGetChild(Root(), code)));
        return opacities;
    };
    const auto all = [](const std::vector<float>& values, float low, float high) {
        return std::all_of(values.begin(), values.end(), [&](float v) { return low <= v && v <= high; });
    };
    AddReward(&m_guaranteed, m_defs.Weapon(0), 1);
    Open({nullptr, &m_bundle.m_header});
    ASSERT_EQ(4u, contents().size());
    // Together 0.9 s, just short of the timer's 1 s, so the contents must still be clear.
    ui.Frame(0.5f);
    ui.Frame(0.4f);
    EXPECT_TRUE(all(contents(), 0.0f, 0.01f));
    ui.Frame(0.2f);  // the timer fires at 1 s
    // They come up from clear, not at once.
    bool between = false;
    // Steps of 0.02 s put about a dozen frames into the quarter second, enough to catch the fade
    // halfway; a single large step could jump over it.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        ui.Frame(0.02f);
        // Holds only if the four parts are half visible in the same frame, so they have to come up
        // together.
        between = between || all(contents(), 0.05f, 0.95f);
        return all(contents(), 0.99f, 1.0f);
    }));
    EXPECT_TRUE(between);
    FrameDestroy(m_window);

    Content::CQuestDef def = {};
    def.m_header.m_contentType = Content::CQuestDef::TYPE;
    // Coins alone, without items: the button and the lists' frame are still there to be checked
    // below.
    def.m_Gold = 40;
    auto quest = std::make_unique<CharClient::CQuest>(m_context->PlayerFind(2)->GetQuestMgrForServer(), &def, true);
    Open({quest.get(), nullptr});
    const FrameId scene = FrameGetChild(Root(), REWARD_ROOT_CHILD_BACKGROUND);
    ASSERT_NE(0u, scene);
    // The scene stands 512 wide, centred at the root's top.
    ui.Frame(0.0f);
    const RectF root = Rect(Root());
    const RectF back = Rect(scene);
    // Centred across the root only; in height the scene hangs from the root's top edge.
    EXPECT_FLOAT_NEAR(root.y1, back.y1);
    EXPECT_FLOAT_NEAR((root.x0 + root.x1) / 2.0f, (back.x0 + back.x1) / 2.0f);
    EXPECT_FLOAT_NEAR(512.0f, back.x1 - back.x0);
    // 1.5 s in all, longer than a bundle's timer: a quest's contents must not come up by time but
    // wait for the scene.
    for (int i = 0; i < 3; ++i)
        ui.Frame(0.5f);
    EXPECT_TRUE(all({FrameGetOpacity(Button()), FrameGetOpacity(Items())}, 0.0f, 0.01f));
    // The scene's end, as the background tells it.
    FrameNotifyParent(scene, 3, 0, nullptr);
    // A little more than the quarter second of the fade.
    ui.Frame(0.3f);
    EXPECT_TRUE(all({FrameGetOpacity(Button()), FrameGetOpacity(Items())}, 0.99f, 1.0f));
    // The window goes before the local quest does; left open, it would be told of the quest's
    // destruction at the end of the test.
    FrameDestroy(m_window);
    m_window = 0;
}

}  // namespace
