// The inventory announcement column: entries in their slots, retiring when
// full or old, and the money pictures.

#include "Game/Ui/Widgets/QuickLaunch/QlInventoryAnnouncement.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Item/ItemRarity.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::QuickLaunch;

TEST(QuickLaunchAnnouncerValuesTest, MoneyPicturesAndTheMoveCurve) {
    EXPECT_EQ(111569u, QuickLaunchMoneyArt(99));
    // The pairs 99 and 100, and 9999 and 10000, check both sides of each limit, so a comparison
    // that is off by one fails here.
    EXPECT_EQ(111574u, QuickLaunchMoneyArt(100));
    EXPECT_EQ(111574u, QuickLaunchMoneyArt(9999));
    EXPECT_EQ(111571u, QuickLaunchMoneyArt(10000));
    EXPECT_FLOAT_NEAR(0.0f, QuickLaunchSmoothStep(0.0f));
    EXPECT_FLOAT_NEAR(0.5f, QuickLaunchSmoothStep(0.5f));
    // A quarter of the time covers less than a quarter of the way: 0.0625 * (3 - 0.5) = 0.15625.
    EXPECT_FLOAT_NEAR(0.15625f, QuickLaunchSmoothStep(0.25f));
    EXPECT_FLOAT_NEAR(1.0f, QuickLaunchSmoothStep(1.0f));
}

// Sets up a controlled character with an inventory, an animation controller and one announcer
// frame. Tests either call the Announce methods directly, which skips the filters, or go through
// the inventory to include them.
class AnnouncerTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        PrefResetForTest();
        PrefInit();
        // The controller has to be in place before the first entry, because the announcer uses it
        // without a null test.
        UiSetAnimController(&controller);
        // The inventory must exist and the character be controlled before the frame is created:
        // the announcer looks for both in its constructor and registers there.
        ASSERT_TRUE(controlled.character->CreateInventory());
        controlled.Control();
        frame = FrameCreate(parent, 0x10, 5, UiQuickLaunchAnnouncerProc, nullptr);
        announcer = CAnnouncerFrame::FromFrameId(frame);
        ASSERT_NE(nullptr, announcer);
    }
    void TearDown() override {
        // The announcer goes first, as its destructor unregisters from the inventory and the
        // controller is still set at this point.
        FrameDestroy(frame);
        CFixture::TearDown();
        UiSetAnimController(nullptr);
        PrefResetForTest();
    }
    void Run(float seconds) {
        // Steps in whole frames until the time is reached, so the time run may exceed the request
        // by a fraction of a frame. The tests leave a margin around the limits for this.
        for (float t = 0.0f; t < seconds; t += FrTest::FRAME_SECONDS)
            ui.Advance();
    }

    HudWidgetTest::CControlled controlled;
    McTest::CRecordingMaterialCache materials;
    Ui::CController controller;
    FrameId frame = 0;
    CAnnouncerFrame* announcer = nullptr;
};

TEST_F(AnnouncerTest, EntriesStackUpInTheirSlots) {
    // 900 is more than ten slots can use, so the height stops at 10 * 48 = 480.
    EXPECT_FLOAT_NEAR(480.0f, FrameMeasureNativeSize(frame, {0.0f, 900.0f}).y);
    EXPECT_FLOAT_NEAR(60.0f, FrameMeasureNativeSize(frame, {0.0f, 900.0f}).x);
    announcer->AnnounceMoney(50);
    EXPECT_TRUE(controller.IsAnnouncementShown());
    announcer->AnnounceMoney(150);
    ASSERT_EQ(2u, announcer->GetEntries().size());
    EXPECT_EQ(2u, announcer->GetActiveCount());
    float y = 0.0f, size = 0.0f;
    announcer->GetPlacement(announcer->GetEntries()[1], true, &y, &size);
    // The second entry is placed behind one active entry, at 1 * 48, and needs no time to get
    // there.
    EXPECT_FLOAT_NEAR(48.0f, y);
    EXPECT_FLOAT_NEAR(48.0f, size);
    EXPECT_NE(0u, FrameGetChild(frame, announcer->GetEntries()[1].childCode));
}

TEST_F(AnnouncerTest, AThirteenthEntryWithTenSlotsRetiresTheOldestActiveAtOnce) {
    FrameMeasureNativeSize(frame, {0.0f, 480.0f});
    ASSERT_EQ(10u, announcer->GetVisibleSlots());
    // The last two of these twelve already exceed the ten slots and retire codes 0 and 1. Their
    // records stay in the list because they have not reached the age limit, hence ten active out
    // of twelve.
    for (uint32_t i = 0; i < 12; ++i)
        announcer->AnnounceMoney(10 + i);
    EXPECT_EQ(10u, announcer->GetActiveCount());
    EXPECT_EQ(12u, announcer->GetEntries().size());
    announcer->AnnounceMoney(99);
    EXPECT_EQ(10u, announcer->GetActiveCount());
    // The third entry (code 2) retires: it shrinks toward 16 units and fades.
    const CAnnouncerFrame::Entry& retiring = announcer->GetEntries()[2];
    EXPECT_EQ(2, retiring.childCode);
    EXPECT_FLOAT_NEAR(0.0f, retiring.targetY);
    // The frame id is kept before time passes, so that the opacity of this very frame can be read
    // after the fade.
    const FrameId retiringFrame = FrameGetChild(frame, 2);
    // 0.8 is just beyond the animation time of 0.75, so the shrinking is complete: 48 - 32 = 16.
    Run(0.8f);
    float y = 0.0f, size = 0.0f;
    announcer->GetPlacement(announcer->GetEntries()[2], false, &y, &size);
    EXPECT_FLOAT_NEAR(16.0f, size);
    EXPECT_NEAR(0.0f, FrameGetOpacity(retiringFrame), 1e-3f);
    // The active entries moved down to fill the slots.
    const CAnnouncerFrame::Entry& newest = announcer->GetEntries().back();
    // The newest of ten active entries has the target of the last slot, 9 * 48 = 432.
    EXPECT_FLOAT_NEAR(48.0f * 9.0f, newest.targetY);

    // Ten seconds after their arrival every entry retires and goes; the
    // column then tells that it is empty.
    uint32_t empties = 0;
    m_procs.On(3, QL_MSG_ANNOUNCEMENT_EMPTY, [&](const FrameMsgHdr&, FrameParam, FrameParam) {
        ++empties;
        return 0;
    });
    const FrameId listener = FrameCreate(parent, 0, 9, FrTest::CProcs::Proc(3), 0);
    // The listener registers for the message before the column can run empty, so the count covers
    // the whole run.
    FrameRegisterMsg(listener, QL_MSG_ANNOUNCEMENT_EMPTY);
    // With the 0.8 from before, the entries are about 9.8 old, just short of the limit of 10, so
    // even those that faded out early are still listed.
    Run(9.0f);
    EXPECT_FALSE(announcer->GetEntries().empty());
    // At about 10.8 the remaining ten have passed the age limit and retired, which also calls off
    // the tray.
    Run(1.0f);
    EXPECT_EQ(0u, announcer->GetActiveCount());
    EXPECT_FALSE(controller.IsAnnouncementShown());
    // The last fade ends at about 10.75, so one more second leaves room for the records to be
    // erased. The message must have come once and not again in the idle steps after that.
    Run(1.0f);
    EXPECT_TRUE(announcer->GetEntries().empty());
    EXPECT_EQ(1u, empties);
    EXPECT_EQ(0u, FrameGetChild(frame, 2));
    FrameDestroy(listener);
}

// An entry that arrives while the last one still fades out calls for the
// tray again.
TEST_F(AnnouncerTest, AnEntryArrivingWhileTheLastFadesIsShownAgain) {
    FrameMeasureNativeSize(frame, {0.0f, 480.0f});
    announcer->AnnounceMoney(50);
    // 10.2 lies between the retirement at 10 and the end of the fade at 10.75: no entry is active,
    // but the record is still there.
    Run(10.2f);
    ASSERT_EQ(0u, announcer->GetActiveCount());
    ASSERT_EQ(1u, announcer->GetEntries().size());
    EXPECT_FALSE(controller.IsAnnouncementShown());
    announcer->AnnounceMoney(60);
    EXPECT_EQ(1u, announcer->GetActiveCount());
    // The retirement had set the flag to false. The new entry has to set it again although the
    // list was not empty when it came.
    EXPECT_TRUE(controller.IsAnnouncementShown());
}

TEST_F(AnnouncerTest, LessRoomRetiresTheOverflow) {
    // The five entries fit into the default of ten slots, so none retires before the measuring.
    for (uint32_t i = 0; i < 5; ++i)
        announcer->AnnounceMoney(i + 1);
    FrameMeasureNativeSize(frame, {0.0f, 100.0f});
    // 100 / 48 is cut to two slots, and three of the five entries retire during the call itself.
    EXPECT_EQ(2u, announcer->GetVisibleSlots());
    EXPECT_EQ(2u, announcer->GetActiveCount());
    // 10 is less than one slot and is raised to 48, which leaves room for a single active entry.
    EXPECT_FLOAT_NEAR(48.0f, FrameMeasureNativeSize(frame, {0.0f, 10.0f}).y);
    EXPECT_EQ(1u, announcer->GetActiveCount());
}

TEST_F(AnnouncerTest, MoneyGainsAreAnnouncedWhileThePreferenceIsOn) {
    CharClient::CInventory* inventory = controlled.character->GetInventory();
    PrefSetFlag(3, 0);
    // With the flag off, a change of the balance makes no entry, and the gain is not announced
    // later either.
    inventory->SetCoins(100);
    EXPECT_TRUE(announcer->GetEntries().empty());
    PrefSetFlag(3, 1);
    inventory->SetCoins(250);
    EXPECT_EQ(1u, announcer->GetEntries().size());
    // A loss from 250 to 200 adds nothing; the one entry is that of the gain before.
    inventory->SetCoins(200);
    EXPECT_EQ(1u, announcer->GetEntries().size());
}

// Knows quest 10, which rewards one item.
class CRewardQuest final : public Content::IContext {
public:
    // Installs itself as the content context, so quest 10 can be looked up for as long as this
    // object lives. The destructor takes it out again.
    explicit CRewardQuest(const Content::CItemDef* item) {
        quest.m_header.m_contentType = Content::CQuestDef::TYPE;
        quest.m_DataId = 10;
        // Refers to the item by the address of its header, which is what the announcer compares.
        reward.m_Item = {&item->m_header, 0};
        // The reward list points into this object itself. A copy would still point at the
        // original's array, which is why copying is deleted.
        quest.m_ItemReward = {rewards, 1};
        ContentContextSet(this);
    }
    ~CRewardQuest() override { ContentContextSet(nullptr); }
    CRewardQuest(const CRewardQuest&) = delete;
    CRewardQuest& operator=(const CRewardQuest&) = delete;
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CQuestDef::TYPE && dataId == 10 ? &quest.m_header : nullptr;
    }
    Content::CQuestItemReward reward = {};
    const Content::CQuestItemReward* rewards[1] = {&reward};
    Content::CQuestDef quest = {};
};

TEST_F(AnnouncerTest, RewardsOfTheCompletedQuestAreNotAnnounced) {
    PrefSetFlag(3, 1);
    CharTest::CItemDefs defs;
    const Content::CItemDef* rewardDef = defs.Material();
    // The two items have separate definitions, so the second can't be taken for the reward.
    CharTest::CFakeItem reward(30, rewardDef), other(31, defs.Material());
    CRewardQuest content(rewardDef);
    CharClient::CQuestMgr* quests = controlled.player->GetQuestMgrForServer();
    // The announcer ignores the quest of a manager that has not been reported, so without this the
    // last part of the test would announce the reward too.
    ASSERT_TRUE(quests->SetReported());
    ASSERT_TRUE(quests->CreateQuest(10, false));
    CharClient::CInventory* inventory = controlled.character->GetInventory();
    // While the quest runs its reward item is news like any other.
    inventory->NotifyItemAcquired(&reward, 1);
    EXPECT_EQ(1u, announcer->GetEntries().size());
    quests->Reset();
    ASSERT_TRUE(quests->SetReported());
    // The same quest again, this time created as complete. The reward is now held back and the
    // number of entries stays at one.
    ASSERT_TRUE(quests->CreateQuest(10, true));
    inventory->NotifyItemAcquired(&reward, 1);
    EXPECT_EQ(1u, announcer->GetEntries().size());
    // Another item still gets through, so a completed quest holds back its own reward and not the
    // rest.
    inventory->NotifyItemAcquired(&other, 2);
    EXPECT_EQ(2u, announcer->GetEntries().size());
    // Clears the quests while content, which holds the quest's definition, still exists.
    quests->Reset();
}

// The label of an announced item is its coloured name with the count, not
// the bare name.
TEST_F(AnnouncerTest, AnItemsLabelIsItsNameWithTheCount) {
    PrefSetFlag(3, 1);
    CharTest::CItemDefs defs;
    Content::CItemDef* fangDef = defs.Material();
    fangDef->m_TextName = 5002;
    CharTest::CFakeItem fang(40, fangDef);
    // The item's own name differs from the name in its definition, so a label built from the wrong
    // one would be noticed.
    fang.name = u"bare name";
    CharClient::CInventory* inventory = controlled.character->GetInventory();
    // Both forms are checked: 3 has to give the text with a number, 1 the text without.
    for (const uint32_t count : {3u, 1u}) {
        inventory->NotifyItemAcquired(&fang, count);
        // The newest record is the last in the list, and its child code leads to the frame of the
        // item just announced.
        const FrameId entry = FrameGetChild(frame, announcer->GetEntries().back().childCode);
        ASSERT_NE(0u, entry);
        CtlText::CCtlText* label = CtlText::CCtlText::FromFrameId(FrameGetChild(entry, 1));
        ASSERT_NE(nullptr, label);
        TFArray<wchar> coded;
        label->GetCodedText(&coded);
        ASSERT_TRUE(coded.Count());
        const wchar* color = ConstItem::GetItemNameColorText(fangDef, fang.GetArtDef(), false);
        // The expected text is built from the definition's name and the rarity colour,
        // independently of the label's code, and compared in encoded form.
        const std::u16string expected =
            count > 1 ? TextEncodeIdArgs(48954, {TextParamString(7, color), TextParamNumber(1, count),
                                                 TextParamString(14, TextEncodeId(5002))})
                      : TextEncodeIdArgs(49467, {TextParamString(7, color), TextParamString(14, TextEncodeId(5002))});
        EXPECT_EQ(expected, std::u16string(coded.Ptr())) << count;
    }
}

TEST_F(AnnouncerTest, HoveringAMoneyEntryShowsTheAmountInAMeter) {
    announcer->AnnounceMoney(12345);
    // The amount is no longer reachable through the entry record, so the test follows the frames:
    // the entry, its tooltip, the dialog's page and the meter in it.
    const FrameId entry = FrameGetChild(frame, announcer->GetEntries()[0].childCode);
    ASSERT_NE(0u, entry);
    Mouse(entry, FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId tip = FrameGetChild(entry, 0);
    ASSERT_NE(0u, tip);
    const FrameId meter = FrameGetChild(CtlDialogGetPageFrame(tip), 0);
    ASSERT_NE(0u, meter);
    EXPECT_TRUE(FrameTestStyles(meter, METER_STYLE_PACKED));
    // 12345 coins reach the high unit, which a meter shows only for an amount that has it.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(meter, MONEY_METER_CHILD_HIGH_COIN)));
    // Leaving must remove the tooltip and not create a new one.
    Mouse(entry, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_EQ(0u, FrameGetChild(entry, 0));
}

}  // namespace
