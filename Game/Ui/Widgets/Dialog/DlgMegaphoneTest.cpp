/*
 * Runs the megaphone dialog against a fake chat module and a fake item, and checks the time
 * formatter on its own. The fixture makes the chat fake the current context before a test opens
 * the dialog, then drives the dialog's children with the notifications a user would cause. Results
 * are read back from the lines the fake recorded, from its observer list and from the state of the
 * child frames. Tests set the cooldown directly in the fake, so no real time has to pass.
 */
#include "Game/Ui/Widgets/Dialog/DlgMegaphone.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Game/View/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CharTest::CFakeItem;

// Milliseconds are cut to whole seconds, never rounded up: 999 gives 00:00 and 3599999 gives
// 59:59. The hour form starts at exactly 3600000; 3725000 is 3725 s, which is 3600 + 2 x 60 + 5,
// so 1:02:05.
TEST(DlgMegaphone, CooldownShowsHoursOnlyWhenThereAreAny) {
    const struct {
        uint32_t ms;
        const char16_t* shown;
    } cases[] = {
        {3725000, u"1:02:05"}, {65000, u"01:05"}, {999, u"00:00"}, {3600000, u"1:00:00"}, {3599999, u"59:59"},
    };
    for (const auto& c : cases) {
        wchar out[32];
        DlgMegaphoneFormatCooldown(c.ms, out, 32);
        EXPECT_EQ(std::u16string(out), c.shown) << c.ms;
    }
}

// The chat module as the dialog sees it: a cooldown the test sets, the
// lines sent and the observers.
class CChat final : public ViewTest::CFakeChat {
public:
    void SendMegaphone(uint32_t itemId, const wchar* text) override { sent.push_back({itemId, text}); }
    uint32_t GetMegaphoneCooldown() override { return cooldown; }
    // Derived from the same field as the time left, so the two answers cannot disagree.
    bool IsMegaphoneCoolingDown() override { return cooldown != 0; }
    void AddNotify(ChatClient::IContextNotify* notify) override { observers.push_back(notify); }
    void RemoveNotify(ChatClient::IContextNotify* notify) override { std::erase(observers, notify); }
    uint32_t cooldown = 0;
    std::vector<std::pair<uint32_t, std::u16string>> sent;
    std::vector<ChatClient::IContextNotify*> observers;
};

class DlgMegaphoneTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        ChatClientContextSet(&m_chat);
    }
    // The chat context stays set while the base fixture tears down and is cleared last, so it does
    // not keep pointing at m_chat once the test object is gone.
    void TearDown() override {
        CInventoryFixture::TearDown();
        ChatClientContextSet(nullptr);
    }
    // Every call rewrites the one m_consumable, so a test works with a single consumable type at a
    // time.
    const Content::CItemDef* Megaphone(uint32_t consumableType = ConstItem::CONSUMABLE_TYPE_MEGAPHONE) {
        m_consumable.m_record = &CONSUMABLE_RECORD;
        m_consumable.m_Type = consumableType;
        return m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, &m_consumable);
    }
    // The dialog gets the address of the local param, a pointer to the item's pointer. That local
    // ends with this call, so the dialog has to read it during creation.
    void Open(CFakeItem* item) {
        const void* param = item;
        m_dialog = CtlDialogCreate(parent, 0x914, 33, 0, DlgMegaphoneProc, &param);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    // Sets the text and then raises the change notification by hand, so the dialog reevaluates its
    // send button.
    void Type(const char16_t* text) {
        CtlEditSetText(Child(MEGAPHONE_CHILD_EDIT), text);
        FrameNotifyParent(Child(MEGAPHONE_CHILD_EDIT), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    void Enter() { FrameNotifyParent(Child(MEGAPHONE_CHILD_EDIT), CTL_EDIT_NOTIFY_ENTER, 0, nullptr); }
    bool SendEnabled() const { return FrameIsEnabled(Child(MEGAPHONE_CHILD_SEND)); }
    // Gives an empty string both when the child does not exist and when its text is empty.
    std::u16string Coded(int32_t code) const {
        TFArray<wchar> coded;
        if (auto* text = CtlText::CCtlText::FromFrameId(Child(code)))
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    static constexpr Content::TypeRecord CONSUMABLE_RECORD = {0, u"Consumable", 0, 0, nullptr, 0, nullptr};
    Content::CItemConsumable m_consumable = {};
    CChat m_chat;
    DlgTest::CPrefScope m_prefs;
};

// The dialog stays alive while it closes, so input can still reach it; the count of sent lines
// must stay at one whichever way the second press comes.
TEST_F(DlgMegaphoneTest, EnterSendsTheLineOnceAndTheDialogCloses) {
    CFakeItem* item = NewItem(41, Megaphone());
    Open(item);
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(33));
    EXPECT_FALSE(SendEnabled());
    Type(u"Hello all");
    EXPECT_TRUE(SendEnabled());
    Enter();
    ASSERT_EQ(1u, m_chat.sent.size());
    EXPECT_EQ(41u, m_chat.sent[0].first);
    EXPECT_EQ(u"Hello all", m_chat.sent[0].second);
    EXPECT_TRUE(Closing());
    EXPECT_FALSE(SendEnabled());
    EXPECT_EQ(std::u16string(TextEncodeId(46555)), Coded(MEGAPHONE_CHILD_TEXT));
    // A second press while the dialog wipes out sends nothing.
    FrameNotifyParent(Child(MEGAPHONE_CHILD_SEND), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    Enter();
    EXPECT_EQ(1u, m_chat.sent.size());
}

TEST_F(DlgMegaphoneTest, ARunningCooldownIsShownAndKeepsSendingBlocked) {
    Open(NewItem(41, Megaphone()));
    // The cooldown is set after opening and without a notification, so the dialog has to pick it
    // up by itself as frames pass.
    m_chat.cooldown = 3725000;
    Frame();
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(47068, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"1:02:05")})),
              Coded(MEGAPHONE_CHILD_COOLDOWN));
    Type(u"Hello");
    EXPECT_FALSE(SendEnabled());
    // The click is delivered straight to the page although the button is disabled, so the handler
    // must check the cooldown too.
    FrameNotifyParent(Child(MEGAPHONE_CHILD_SEND), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_TRUE(m_chat.sent.empty());
    // The cooldown ends: the time goes and the typed line can be sent.
    m_chat.cooldown = 0;
    Frame();
    EXPECT_EQ(0u, Child(MEGAPHONE_CHILD_COOLDOWN));
    EXPECT_TRUE(SendEnabled());
}

TEST_F(DlgMegaphoneTest, ACooldownStartedElsewhereBlocksSending) {
    Open(NewItem(41, Megaphone()));
    Type(u"Hello");
    ASSERT_EQ(1u, m_chat.observers.size());
    // The fake's cooldown is still 0 here; the notification alone must block sending.
    m_chat.observers[0]->MegaphoneCooldownChanged();
    EXPECT_FALSE(SendEnabled());
}

TEST_F(DlgMegaphoneTest, TheItemGoingAwayClosesTheDialog) {
    CFakeItem* item = NewItem(41, Megaphone());
    Open(item);
    ASSERT_EQ(1u, item->observers.size());
    item->observers[0]->OnItemDestroyed(item);
    EXPECT_TRUE(item->observers.empty());
    EXPECT_TRUE(Closing());
    // Destroying the frame ends the closing at once, and the dialog must then have left the chat's
    // observer list.
    FrameDestroy(m_dialog);
    EXPECT_TRUE(m_chat.observers.empty());
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(33));
}

TEST_F(DlgMegaphoneTest, AnItemThatIsNoMegaphoneIsLoggedAndTheDialogLeft) {
    CFakeItem* item = NewItem(41, Megaphone(ConstItem::CONSUMABLE_TYPE_TRANSMUTATION));
    Open(item);
    EXPECT_TRUE(m_log.Has("is not a megaphone", LOG_ERROR));
    EXPECT_TRUE(Closing());
    // No edit child means the dialog gave up before building its content, and the empty observer
    // list shows it did not register with the item.
    EXPECT_EQ(0u, Child(MEGAPHONE_CHILD_EDIT));
    EXPECT_TRUE(item->observers.empty());
}

}  // namespace
