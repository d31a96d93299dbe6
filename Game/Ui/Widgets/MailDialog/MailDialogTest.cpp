/*
 * Tests the mail dialog's compose, read and inbox pages against a fake mailbox that owns its
 * parcels and acts as the mail service. A test fills the box, builds the dialog with Open(), acts
 * through frame messages or the window's methods, then checks the frames and what the fakes
 * recorded. Requests draw ids from one counter that starts at 50, and a result arrives when the
 * test calls Respond() with such an id. Parcels added before Open() are found while the pages are
 * built; later ones have to be announced.
 */
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"

#include "Game/Ui/Controls/CtlEditBox.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Money/ErrorResponse.h"
#include "Game/Ui/Widgets/Money/MoneyEdit.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ui::Mail;

// Declared early because a parcel keeps a pointer to its box. Log() and MarkRead() are defined
// after CMailbox, since their bodies need the complete class.
class CMailbox;

// A parcel whose contents the test sets; its requests are logged.
class CParcel final : public MailClient::IParcel {
public:
    // The box pointer is not owning; the box owns the parcel and outlives it.
    CParcel(CMailbox* box, uint32_t id) : m_box(box), id(id) {}
    uint32_t GetCoins() const override { return coins; }
    uint32_t GetSecondAmount() const override { return second; }
    // An index past the end gives null. The pointer leads into the items vector, so the tests fill
    // items before they open the dialog.
    const MailClient::MailItem* GetItem(uint32_t index) const override {
        return index < items.size() ? &items[index] : nullptr;
    }
    // Derived from the index so that a check can tell which attachment a slot shows: index 1 gives
    // 101, index 4 gives 104. It differs from the first number of each entry in items.
    uint32_t GetItemId(uint32_t index) const override { return 100 + index; }
    uint32_t GetItemCount() const override { return static_cast<uint32_t>(items.size()); }
    const wchar* GetBodyRaw() const override { return u"body"; }
    // Each coded text has its own base plus the parcel id, so parcel 2 has body 9002, sender 8002
    // and subject 7002, and a mix-up of texts or parcels would show.
    const wchar* GetBodyText() const override { return TextEncodeId(9000 + id); }
    uint32_t GetParcelId() const override { return id; }
    const Content::CMailDef* GetMailDef() const override { return mailDef; }
    const wchar* GetSenderRaw() const override { return u"Zed"; }
    const wchar* GetSenderText() const override { return TextEncodeId(8000 + id); }
    const wchar* GetSubjectRaw() const override { return u"subject"; }
    const wchar* GetSubjectText() const override { return TextEncodeId(7000 + id); }
    bool IsCod() const override { return cod; }
    uint32_t GetFlags() const override { return flags; }
    uint32_t GetSendTime() const override { return time; }
    uint32_t GetSkuId() const override { return 0; }
    void MarkRead() override;
    // Logs the request and leaves the parcel in the box; it goes away when the test calls
    // CMailbox::Remove().
    uint32_t Delete() override { return Log("Delete"); }
    uint32_t SendRequest60() override { return 0; }
    uint32_t TakeCoins() override { return Log("TakeCoins"); }
    uint32_t TakeSecondAmount() override { return Log("TakeSecond"); }
    uint32_t TakeItem(uint32_t index) override { return Log("TakeItem " + std::to_string(index)); }
    uint32_t PayCod() override { return Log("PayCod"); }
    uint32_t ReturnToSender() override { return Log("Return"); }

    // Records the request by name and returns a fresh request id, which the test can answer
    // through CMailbox::Respond().
    uint32_t Log(const std::string& what);

    CMailbox* m_box;
    uint32_t id;
    uint32_t coins = 0;
    uint32_t second = 0;
    bool cod = false;
    uint32_t flags = 0;
    uint32_t time = 0;
    const Content::CMailDef* mailDef = nullptr;
    std::vector<MailClient::MailItem> items;
};

// Mail service in memory. It owns the parcels, keeps the listeners and records sent mail, but
// answers no request by itself: a request stays open until the test calls Respond().
class CMailbox final : public MailClient::IContext {
public:
    // The box makes itself the global mail context and its destructor clears that again, so just
    // one box may exist at a time.
    CMailbox() { MailClientContextSet(this); }
    ~CMailbox() override { MailClientContextSet(nullptr); }
    // Adds without telling the listeners. Parcels are held by unique_ptr, so the returned pointer
    // stays valid when the vector grows, until Remove() destroys the parcel.
    CParcel* Add(uint32_t id, uint32_t time) {
        parcels.push_back(std::make_unique<CParcel>(this, id));
        parcels.back()->time = time;
        return parcels.back().get();
    }
    void Announce(CParcel* parcel) {
        Tell([&](MailClient::IContextNotify* l) { l->ParcelAdded(parcel); });
    }
    // The id must belong to a parcel in the box, because the index is used without a check. The
    // parcel leaves the list first but stays alive in gone until the listeners have run, so they
    // see the shortened list, can still use the removed parcel, and get the index it had before.
    void Remove(uint32_t id) {
        const int32_t index = FindParcelIndex(id);
        std::unique_ptr<CParcel> gone = std::move(parcels[index]);
        parcels.erase(parcels.begin() + index);
        Tell([&](MailClient::IContextNotify* l) { l->ParcelRemoved(gone.get(), static_cast<uint32_t>(index)); });
    }
    void Respond(uint32_t requestId, uint32_t response) {
        Tell([&](MailClient::IContextNotify* l) { l->MailResponse(requestId, response, 0); });
    }
    // Walks a copy, because a listener may unregister itself or another one during the call and
    // change the vector. Looking each one up in the live list skips those removed meanwhile, which
    // may already be destroyed. Listeners added during the call are not told.
    template <typename F>
    void Tell(F f) {
        const std::vector<MailClient::IContextNotify*> copy = listeners;
        for (MailClient::IContextNotify* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end())
                f(l);
    }

    MailClient::IParcel* GetParcelByIndex(uint32_t index) override {
        return index < parcels.size() ? parcels[index].get() : nullptr;
    }
    MailClient::IParcel* GetParcel(uint32_t parcelId) override {
        const int32_t index = FindParcelIndex(parcelId);
        return index < 0 ? nullptr : parcels[index].get();
    }
    uint32_t GetParcelCount() override { return static_cast<uint32_t>(parcels.size()); }
    // Gives the first match, or -1 for an unknown id, which GetParcel() turns into null.
    int32_t FindParcelIndex(uint32_t parcelId) override {
        for (size_t i = 0; i < parcels.size(); ++i)
            if (parcels[i]->id == parcelId)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The trading post calls are inert: they report nothing to collect and refuse every sale.
    bool CanSellItem(const ItemClient::IItem*) override { return false; }
    const MailClient::MailItem* GetTradingPostItem(uint32_t) override { return nullptr; }
    uint32_t GetTradingPostCoins() override { return 0; }
    uint32_t GetTradingPostItemCount() override { return 0; }
    void RequestTradingPostPickup() override {}
    // Tells the listeners only; the parcels stay in the box.
    void Shutdown() override {
        Tell([](MailClient::IContextNotify* l) { l->Shutdown(); });
    }
    uint32_t DeleteParcel(uint32_t) override { return 0; }
    // Keeps the whole record for checks of coins and items, and copies the three texts into
    // strings owned by the box, so checks on them don't depend on how long the sender's buffers
    // live. The returned id comes from the same counter that the parcels use.
    uint32_t SendMail(const MailClient::Mail& mail) override {
        sent.push_back(mail);
        recipients.push_back(mail.recipientName);
        subjects.push_back(mail.subject);
        bodies.push_back(mail.body);
        return nextRequest++;
    }
    bool SellItem(ItemClient::IItem*, uint32_t, uint32_t, uint32_t*) override { return false; }
    void AddNotify(MailClient::IContextNotify* listener) override { listeners.push_back(listener); }
    void RemoveNotify(MailClient::IContextNotify* listener) override { std::erase(listeners, listener); }

    std::vector<std::unique_ptr<CParcel>> parcels;
    std::vector<MailClient::IContextNotify*> listeners;
    std::vector<MailClient::Mail> sent;
    std::vector<std::u16string> recipients, subjects, bodies;
    std::vector<std::string> log;
    // Shared by SendMail() and CParcel::Log(), so the first request in a test is 50, the next 51
    // and so on.
    uint32_t nextRequest = 50;
};

uint32_t CParcel::Log(const std::string& what) {
    m_box->log.push_back(what);
    return m_box->nextRequest++;
}

// Tells the listeners only when the flag is newly set; marking a read parcel again does nothing.
// The flag is set before the call, so listeners already see the parcel as read.
void CParcel::MarkRead() {
    if (flags & MailClient::PARCEL_FLAG_READ)
        return;
    flags |= MailClient::PARCEL_FLAG_READ;
    m_box->Tell([this](MailClient::IContextNotify* l) { l->ParcelRead(this); });
}

// Keeps the played cues in order; the tests look at the last one.
class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// Holds the fakes and the frames of the open dialog. The fakes are members, so the mailbox is
// already the mail context when SetUp() runs, and it outlasts the dialog that TearDown() destroys.
class MailDialogTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        AuContextSet(&m_au);
        GiveBags({20});
        // One reference time per test, in seconds; parcel stamps are set relative to it.
        m_now = TimeFileTimeToSeconds(TimeGetFileTime());
    }
    // The dialog goes first, while the audio context, the mailbox and the inventory it may use
    // still exist. A test may have destroyed it already or never opened it, hence the check.
    void TearDown() override {
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        m_dialog = 0;
        AuContextSet(nullptr);
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    // Call it after the starting parcels are added. The ASSERT lines need a void function and
    // leave only this function, so after a failure here the test itself runs on.
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x914, 31, 0, &CMailDialogFrame::Proc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_window = CMailDialogFrame::FromFrameId(m_page);
        ASSERT_NE(nullptr, m_window);
        m_compose = CComposePageFrame::FromFrameId(FrameGetChild(m_page, MAIL_CHILD_COMPOSE));
        m_read = CReadPageFrame::FromFrameId(FrameGetChild(m_page, MAIL_CHILD_READ));
        ASSERT_TRUE(m_compose && m_read);
    }
    FrameId ComposeChild(int32_t code) const { return FrameGetChild(FrameGetChild(m_page, MAIL_CHILD_COMPOSE), code); }
    // The edit of a compose box: it takes the keys.
    FrameId ComposeEdit(int32_t code) const { return FrameGetChild(ComposeChild(code), CTL_EDIT_BOX_CHILD_EDIT); }
    FrameId ReadChild(int32_t code) const { return FrameGetChild(FrameGetChild(m_page, MAIL_CHILD_READ), code); }
    // Requires the compose page to be shown and the read page to be hidden, so a state with both
    // visible counts as false.
    bool ComposeShown() const {
        return FrameIsShown(FrameGetChild(m_page, MAIL_CHILD_COMPOSE)) &&
               !FrameIsShown(FrameGetChild(m_page, MAIL_CHILD_READ));
    }
    // Sends the click notification straight to the button's parent without mouse messages. It
    // therefore says nothing about whether the button is visible; tests check that with
    // FrameIsShown().
    static void Click(FrameId button) { FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    // Asks the slot by message; an empty slot leaves null.
    ItemClient::IItem* SlotItem(int32_t code) const {
        ItemClient::IItem* item = nullptr;
        FrameSendMsg(ComposeChild(code), SEND_SLOT_MSG_GET_ITEM, nullptr, &item);
        return item;
    }
    // The slot is the place in the inventory, not the attachment slot, and tests give each item
    // its own.
    CharTest::CFakeItem* InventoryItem(uint32_t id, uint32_t slot) {
        CharTest::CFakeItem* item = NewItem(id, m_defs.Material());
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }
    // The coded text of the error box under a page, or empty without one.
    static std::u16string ErrorText(FrameId pageFrame, int32_t code) {
        const FrameId box = FrameGetChild(pageFrame, code);
        if (!box)
            return u"";
        const FrameId text = FrameGetChild(CtlDialogGetPageFrame(box), ERROR_RESPONSE_CHILD_TEXT);
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        // A box without text gives "?", so that it can't be mistaken for no box at all, which
        // gives an empty string.
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string(u"?");
    }
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    McTest::CRecordingMaterialCache m_cache;
    CRecordingAu m_au;
    CMailbox m_box;
    uint32_t m_now = 0;
    CMailDialogFrame* m_window = nullptr;
    CComposePageFrame* m_compose = nullptr;
    CReadPageFrame* m_read = nullptr;
};

TEST_F(MailDialogTest, SendBuildsOneRecordAndTheResultKeepsOrClearsTheForm) {
    Open();
    EXPECT_TRUE(ComposeShown());
    CharTest::CFakeItem* sword = InventoryItem(1, 0);
    CharTest::CFakeItem* shield = InventoryItem(2, 1);
    Type(ComposeEdit(COMPOSE_CHILD_RECIPIENT), u"Bob");
    Type(ComposeEdit(COMPOSE_CHILD_SUBJECT), u"Hi");
    Type(ComposeEdit(COMPOSE_CHILD_BODY), u"See you");
    FrameSendMsg(ComposeChild(COMPOSE_CHILD_COINS), EDIT_METER_MSG_SET_VALUE, 12345u, nullptr);
    m_window->AddItem(sword);
    m_window->AddItem(shield);
    // The sword is already attached, so this third call must add nothing; items[2] is checked for
    // null below.
    m_window->AddItem(sword);
    Click(ComposeChild(COMPOSE_CHILD_SEND));

    ASSERT_EQ(1u, m_box.sent.size());
    const MailClient::Mail& mail = m_box.sent[0];
    EXPECT_EQ(u"Bob", m_box.recipients[0]);
    EXPECT_EQ(u"Hi", m_box.subjects[0]);
    EXPECT_EQ(u"See you", m_box.bodies[0]);
    EXPECT_EQ(12345u, mail.coins);
    EXPECT_FALSE(mail.cashOnDelivery);
    EXPECT_EQ(sword, mail.items[0]);
    EXPECT_EQ(shield, mail.items[1]);
    EXPECT_EQ(nullptr, mail.items[2]);
    EXPECT_EQ(50u, m_compose->GetRequestId());

    const FrameId page = FrameGetChild(m_page, MAIL_CHILD_COMPOSE);
    // 49 is not the id of the mail just sent, so the page has to ignore the answer, although its
    // result 4 is a failure.
    m_box.Respond(49, 4);
    EXPECT_EQ(u"", ErrorText(page, COMPOSE_CHILD_ERROR));
    // The right id with a failure shows the error and keeps recipient, body and attachment, so the
    // player can try again.
    m_box.Respond(50, 4);
    EXPECT_EQ(std::u16string(TextEncodeId(48956)), ErrorText(page, COMPOSE_CHILD_ERROR));
    EXPECT_EQ(u"Bob", Text(ComposeChild(COMPOSE_CHILD_RECIPIENT)));
    EXPECT_EQ(u"See you", Text(ComposeChild(COMPOSE_CHILD_BODY)));
    EXPECT_EQ(sword, SlotItem(COMPOSE_CHILD_SLOT_FIRST));
    EXPECT_EQ(MAIL_SOUND_FAILED, m_au.cues.back());

    // The same id is answered again, this time with success, and the page still accepts it: the
    // form is emptied and the message replaces the old error.
    m_box.Respond(50, 0);
    EXPECT_EQ(std::u16string(TextEncodeId(47698)), ErrorText(page, COMPOSE_CHILD_ERROR));
    EXPECT_EQ(u"", Text(ComposeChild(COMPOSE_CHILD_RECIPIENT)));
    EXPECT_EQ(u"", Text(ComposeChild(COMPOSE_CHILD_SUBJECT)));
    EXPECT_EQ(u"", Text(ComposeChild(COMPOSE_CHILD_BODY)));
    EXPECT_EQ(nullptr, SlotItem(COMPOSE_CHILD_SLOT_FIRST));
    // Starts at 1 so that the check for 0 fails if the message writes nothing.
    uint32_t coins = 1;
    FrameSendMsg(ComposeChild(COMPOSE_CHILD_COINS), EDIT_METER_MSG_GET_VALUE, nullptr, &coins);
    EXPECT_EQ(0u, coins);
    EXPECT_EQ(MAIL_SOUND_SENT, m_au.cues.back());
}

// The two pages read result codes differently: 4 is text 48956 when composing but 48110 when
// reading, and 0 is text 47698 when composing but no text when reading.
TEST_F(MailDialogTest, SendResultTexts) {
    const std::pair<uint32_t, uint32_t> compose[] = {{0, 47698}, {1, 47611}, {4, 48956}, {5, 48130},
                                                     {10, 56715}, {11, 195072}, {7, 48110}};
    for (const auto& [result, text] : compose)
        EXPECT_EQ(text, ComposeResultText(result)) << result;
    const std::pair<uint32_t, uint32_t> read[] = {{0, 0}, {2, 48355}, {3, 48143}, {5, 48480}, {4, 48110}};
    for (const auto& [result, text] : read)
        EXPECT_EQ(text, ReadResultText(result)) << result;
}

TEST_F(MailDialogTest, DroppingAnAttachedItemOnAnotherSlotMovesIt) {
    Open();
    CharTest::CFakeItem* item = InventoryItem(1, 0);
    const int32_t slot12 = COMPOSE_CHILD_SLOT_FIRST, slot14 = COMPOSE_CHILD_SLOT_FIRST + 2;
    FrameSendMsg(ComposeChild(slot14), SEND_SLOT_MSG_SET_ITEM, static_cast<ItemClient::IItem*>(item), nullptr);
    ASSERT_EQ(item, SlotItem(slot14));

    Ui::Inventory::MouseOpMoveItem op = {0, item, 0};
    int32_t accept = 0;
    // The slot writes its answer through the pointer to accept, and the same record is used again
    // for the drops.
    FrameDragMsg query = {0, 0, Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM, &op, 0, &accept, 0, 0};
    // The slot that already holds the item refuses it; another slot offers a move, and the drop
    // then empties the old slot.
    Send(ComposeChild(slot14), FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_NONE, accept);
    Send(ComposeChild(slot12), FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_MOVE, accept);
    Send(ComposeChild(slot12), FRAME_MSG_DROP, &query);
    EXPECT_EQ(item, SlotItem(slot12));
    EXPECT_EQ(nullptr, SlotItem(slot14));

    // An item that is not in the inventory is refused.
    CharTest::CFakeItem* loose = NewItem(9, m_defs.Material());
    op.item = loose;
    // The last query left MOVE here, so it is cleared before the refusal is checked.
    accept = 0;
    Send(ComposeChild(slot14), FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_NONE, accept);
    Send(ComposeChild(slot14), FRAME_MSG_DROP, &query);
    EXPECT_EQ(nullptr, SlotItem(slot14));

    // Five full slots take nothing more.
    for (uint32_t i = 0; i < 5; ++i)
        m_window->AddItem(InventoryItem(20 + i, 2 + i));
    m_window->AddItem(InventoryItem(30, 8));
    EXPECT_EQ(item, SlotItem(slot12));
}

// An item already attached behind an empty slot is not attached twice.
TEST_F(MailDialogTest, AnItemAttachedBehindAnEmptySlotIsNotAttachedAgain) {
    Open();
    CharTest::CFakeItem* item = InventoryItem(1, 0);
    const int32_t first = COMPOSE_CHILD_SLOT_FIRST, third = COMPOSE_CHILD_SLOT_FIRST + 2;
    FrameSendMsg(ComposeChild(third), SEND_SLOT_MSG_SET_ITEM, static_cast<ItemClient::IItem*>(item), nullptr);
    m_window->AddItem(item);
    EXPECT_EQ(nullptr, SlotItem(first));
    EXPECT_EQ(item, SlotItem(third));
    // Another item still takes the first empty slot.
    CharTest::CFakeItem* other = InventoryItem(2, 1);
    m_window->AddItem(other);
    EXPECT_EQ(other, SlotItem(first));
}

TEST_F(MailDialogTest, RecipientIdLastsUntilTheNameIsEditedAndCallsShowTheComposePage) {
    CParcel* parcel = m_box.Add(1, m_now);
    Open();
    // Opening a parcel first puts the read page in front, so the switch back to the compose page
    // can be seen.
    m_window->OpenParcel(parcel);
    EXPECT_FALSE(ComposeShown());
    const Guid id = {7, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    m_window->SetRecipient(id, u"Ann");
    EXPECT_TRUE(ComposeShown());
    EXPECT_EQ(u"Ann", Text(ComposeChild(COMPOSE_CHILD_RECIPIENT)));
    EXPECT_EQ(7u, m_compose->GetRecipientId().data1);
    // Typing a single letter makes the name differ from the one the id was given for, so the id is
    // reset to zero.
    Type(ComposeEdit(COMPOSE_CHILD_RECIPIENT), u"e");
    EXPECT_EQ(0u, m_compose->GetRecipientId().data1);

    // The name has 25 letters. The check accepts a cut at 19 or 20: at most 20 characters are sent
    // and the first 19, up to "s", must be intact.
    m_window->SetRecipientName(u"Abcdefghijklmnopqrstuvwxy");
    Click(ComposeChild(COMPOSE_CHILD_SEND));
    ASSERT_EQ(1u, m_box.recipients.size());
    EXPECT_LE(m_box.recipients[0].size(), 20u);
    EXPECT_EQ(u"Abcdefghijklmnopqrs", m_box.recipients[0].substr(0, 19));

    const Vec2 size = FrameGetNativeSize(m_page);
    EXPECT_FLOAT_NEAR(730.0f, size.x);
    EXPECT_FLOAT_NEAR(570.0f, size.y);
}

TEST_F(MailDialogTest, ReadPageTakesAllAndKeepsRequestsPendingUntilTheirResult) {
    CParcel* parcel = m_box.Add(1, m_now);
    parcel->coins = 40;
    parcel->items = {{11, 1, 0}, {12, 2, 0}, {13, 3, 0}};
    Open();
    m_window->OpenParcel(parcel);
    EXPECT_EQ(parcel, m_read->GetParcel());
    EXPECT_TRUE(parcel->flags & MailClient::PARCEL_FLAG_READ);
    EXPECT_EQ(MAIL_SOUND_OPEN, m_au.cues.back());
    EXPECT_TRUE(FrameIsShown(ReadChild(READ_CHILD_TAKE_ALL)));
    EXPECT_FALSE(FrameIsShown(ReadChild(READ_CHILD_DELETE)));
    EXPECT_FALSE(FrameIsShown(ReadChild(READ_CHILD_PAY)));
    // All five slots show even though the parcel has three items; a parcel without attachments
    // hides them, as ReadPageButtonsFollowTheParcel checks.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(FrameIsShown(ReadChild(READ_CHILD_SLOT_FIRST + i)));
    auto* slot = CReceiveItemSlotFrame::FromFrameId(ReadChild(READ_CHILD_SLOT_FIRST + 1));
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(101u, slot->GetItemId());
    EXPECT_TRUE(slot->IsPlain());

    Click(ReadChild(READ_CHILD_TAKE_ALL));
    // Items are taken in index order and the coins last, which gives them the ids 50, 51, 52 and
    // 53. The second amount is 0, so no request is made for it.
    EXPECT_EQ((std::vector<std::string>{"TakeItem 0", "TakeItem 1", "TakeItem 2", "TakeCoins"}), m_box.log);
    ASSERT_EQ(4u, m_read->GetPendingRequests().Count());

    const FrameId page = FrameGetChild(m_page, MAIL_CHILD_READ);
    // An id that is not pending changes nothing, even with a failure code.
    m_box.Respond(99, 2);
    EXPECT_EQ(u"", ErrorText(page, READ_CHILD_ERROR));
    m_box.Respond(50, 0);
    EXPECT_EQ(3u, m_read->GetPendingRequests().Count());
    EXPECT_EQ(u"", ErrorText(page, READ_CHILD_ERROR));
    // 52 belongs to "TakeItem 2". A failure also ends the request, so 51 and 53 remain, and the
    // error appears with its sound.
    m_box.Respond(52, 2);
    EXPECT_EQ(2u, m_read->GetPendingRequests().Count());
    EXPECT_EQ(std::u16string(TextEncodeId(48355)), ErrorText(page, READ_CHILD_ERROR));
    EXPECT_EQ(MAIL_SOUND_FAILED, m_au.cues.back());
    // The id was dropped by the first answer, so a repeated one must not remove another request.
    m_box.Respond(52, 2);
    EXPECT_EQ(2u, m_read->GetPendingRequests().Count());
}

// Display and taking have different limits: the last slot shows index 4 (id 104), while the button
// requests indexes 0 to 6. Without coins there are exactly seven requests.
TEST_F(MailDialogTest, AParcelWithMoreAttachmentsThanSlotsShowsFiveAndTakesThemAll) {
    CParcel* parcel = m_box.Add(1, m_now);
    for (uint32_t i = 0; i < 7; ++i)
        parcel->items.push_back({20 + i, 1, 0});
    Open();
    m_window->OpenParcel(parcel);
    auto* last = CReceiveItemSlotFrame::FromFrameId(ReadChild(READ_CHILD_SLOT_FIRST + 4));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(104u, last->GetItemId());
    Click(ReadChild(READ_CHILD_TAKE_ALL));
    EXPECT_EQ(7u, m_box.log.size());
    EXPECT_EQ("TakeItem 6", m_box.log.back());
}

TEST_F(MailDialogTest, ReadPageButtonsFollowTheParcel) {
    CParcel* cod = m_box.Add(1, m_now);
    cod->cod = true;
    cod->coins = 5;
    cod->items = {{11, 1, 0}};
    CParcel* letter = m_box.Add(2, m_now);
    letter->flags = MailClient::PARCEL_FLAG_NO_REPLY;
    Open();
    m_window->OpenParcel(cod);
    // A cash on delivery parcel offers payment in place of taking, and its slots are not plain. It
    // can't be deleted, but reply and return stay available.
    EXPECT_TRUE(FrameIsShown(ReadChild(READ_CHILD_PAY)));
    EXPECT_FALSE(FrameIsShown(ReadChild(READ_CHILD_TAKE_ALL)));
    EXPECT_FALSE(FrameIsShown(ReadChild(READ_CHILD_DELETE)));
    EXPECT_TRUE(FrameIsShown(ReadChild(READ_CHILD_REPLY)));
    EXPECT_TRUE(FrameIsShown(ReadChild(READ_CHILD_RETURN)));
    EXPECT_FALSE(CReceiveItemSlotFrame::FromFrameId(ReadChild(READ_CHILD_SLOT_FIRST))->IsPlain());
    Click(ReadChild(READ_CHILD_PAY));
    EXPECT_EQ((std::vector<std::string>{"PayCod"}), m_box.log);

    // This letter is empty, so it can be deleted. Its no-reply flag hides both reply and return.
    m_window->OpenParcel(letter);
    EXPECT_FALSE(FrameIsShown(ReadChild(READ_CHILD_PAY)));
    EXPECT_TRUE(FrameIsShown(ReadChild(READ_CHILD_DELETE)));
    EXPECT_FALSE(FrameIsShown(ReadChild(READ_CHILD_REPLY)));
    EXPECT_FALSE(FrameIsShown(ReadChild(READ_CHILD_RETURN)));
    EXPECT_FALSE(FrameIsShown(ReadChild(READ_CHILD_SLOT_FIRST)));
    // The letter is the second of two parcels, so both numbers in the counter are 2.
    EXPECT_EQ(Coded(ReadChild(READ_CHILD_COUNTER)),
              std::u16string(TextEncodeIdArgs(48571, {TextParamNumber(1, 2), TextParamNumber(2, 2)})));
}

TEST_F(MailDialogTest, SteppingWrapsAndRemovingTheShownParcelMovesOnOrCloses) {
    CParcel* first = m_box.Add(1, m_now);
    m_box.Add(2, m_now);
    CParcel* last = m_box.Add(3, m_now);
    Open();
    m_window->OpenParcel(last);
    // Next on the last parcel wraps to the first, and previous on the first wraps back to the
    // last.
    Click(ReadChild(READ_CHILD_NEXT));
    EXPECT_EQ(first, m_read->GetParcel());
    Click(ReadChild(READ_CHILD_PREVIOUS));
    EXPECT_EQ(last, m_read->GetParcel());

    // The shown parcel was the last of the list, so the page moves to the one before it and stays
    // open.
    m_box.Remove(3);
    EXPECT_EQ(2u, m_read->GetParcel()->GetParcelId());
    EXPECT_FALSE(ComposeShown());
    // Parcel 1 is not the one shown, so the page keeps parcel 2 although its index drops from 1 to
    // 0.
    m_box.Remove(1);
    EXPECT_EQ(2u, m_read->GetParcel()->GetParcelId());
    // Nothing is left to show, so the read page lets go of the parcel and the compose page
    // returns.
    m_box.Remove(2);
    EXPECT_EQ(nullptr, m_read->GetParcel());
    EXPECT_TRUE(ComposeShown());
}

// The marker stands beside the coin input wherever the window is.
TEST_F(MailDialogTest, TheCoinMarkerStandsBesideTheCoinInput) {
    Open();
    // The second position is off the origin, so a marker computed in screen instead of page
    // coordinates would be out by the window's offset.
    for (const Vec2 at : {Vec2{0.0f, 0.0f}, Vec2{130.0f, 70.0f}}) {
        FrameSetPlacement(m_dialog, at, {760.0f, 600.0f});
        ui.Advance();
        const FrameId page = FrameGetChild(m_page, MAIL_CHILD_COMPOSE);
        const RectF coins = FrameRectToClient(page, FrameGetRect(ComposeChild(COMPOSE_CHILD_COINS)));
        // Makes sure the coin input has a real width before the marker is compared with its edges.
        ASSERT_LT(coins.x0, coins.x1);
        const RectF marker = m_compose->GetCoinMarkerRect();
        EXPECT_NEAR(coins.x1, marker.x0, 0.01f) << at.x;
        // The marker is 48 by 48, starts at the input's right edge and shares its bottom edge, so
        // it grows upward from there.
        EXPECT_NEAR(coins.x1 + 48.0f, marker.x1, 0.01f) << at.x;
        EXPECT_NEAR(coins.y1, marker.y1, 0.01f) << at.x;
        EXPECT_NEAR(coins.y1 - 48.0f, marker.y0, 0.01f) << at.x;
    }
}

TEST_F(MailDialogTest, ReplyFillsTheRecipientFromTheSender) {
    CParcel* parcel = m_box.Add(1, m_now);
    Open();
    // A leftover subject, to show that replying clears the form before it fills in the name.
    Type(ComposeEdit(COMPOSE_CHILD_SUBJECT), u"old");
    m_window->OpenParcel(parcel);
    Click(ReadChild(READ_CHILD_REPLY));
    EXPECT_TRUE(ComposeShown());
    // The recipient is the raw sender name, not the coded sender text, which would be id 8001
    // here.
    EXPECT_EQ(u"Zed", Text(ComposeChild(COMPOSE_CHILD_RECIPIENT)));
    EXPECT_EQ(u"", Text(ComposeChild(COMPOSE_CHILD_SUBJECT)));
}

// Adds access to the inbox list, whose row codes are the parcel ids.
class MailInboxTest : public MailDialogTest {
protected:
    std::vector<int32_t> Codes() const {
        const CInboxPageFrame* inbox = CInboxPageFrame::FromFrameId(FrameGetChild(m_page, MAIL_CHILD_INBOX));
        return CtlTest::FrameListCodes(inbox ? inbox->GetList() : 0);
    }
    // The code is a parcel id, not a position in the list.
    FrameId Row(int32_t code) const {
        return CtlFrameListGetItemFrameId(CInboxPageFrame::FromFrameId(FrameGetChild(m_page, MAIL_CHILD_INBOX))->GetList(),
                                          code);
    }
};

TEST_F(MailInboxTest, RowsRunNewestFirstAndEqualStampsKeepArrivalOrder) {
    m_box.Add(1, m_now - 100);
    m_box.Add(2, m_now - 10);
    m_box.Add(3, m_now - 100);
    Open();
    // Parcels 1 and 3 share a stamp, so 1 stays ahead of 3, while 2 is newer than both.
    EXPECT_EQ((std::vector<int32_t>{2, 1, 3}), Codes());
    // Parcel 4 falls between the stamps of 2 and 1. Parcel 5 ties with 1 and 3 and goes after
    // them, so later arrivals follow the same order as those found at the start.
    m_box.Announce(m_box.Add(4, m_now - 50));
    m_box.Announce(m_box.Add(5, m_now - 100));
    EXPECT_EQ((std::vector<int32_t>{2, 4, 1, 3, 5}), Codes());
    m_box.Remove(1);
    EXPECT_EQ((std::vector<int32_t>{2, 4, 3, 5}), Codes());
}

TEST_F(MailInboxTest, PressingARowOpensItsParcelAndReadingFadesTheEnvelope) {
    CParcel* parcel = m_box.Add(1, m_now + 1000);
    Open();
    const FrameId row = Row(1);
    // Fetched before the press, so the later opacity check proves that this same icon faded and
    // the row was not replaced.
    const FrameId icon = FrameGetChild(row, INBOX_ROW_CHILD_ICON);
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(icon));
    EXPECT_EQ(MAIL_ICON_UNREAD, InboxEnvelopeIcon(parcel));
    auto* age = Ui::CSimpleTime::FromFrameId(FrameGetChild(row, INBOX_ROW_CHILD_AGE));
    ASSERT_NE(nullptr, age);
    EXPECT_LT(age->GetShownMs(), 1000u);  // a stamp ahead of now counts from 0

    Mouse(row, FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(parcel, m_read->GetParcel());
    EXPECT_FALSE(ComposeShown());
    EXPECT_EQ(MAIL_ICON_READ, InboxEnvelopeIcon(parcel));
    EXPECT_FLOAT_NEAR(MAIL_READ_OPACITY, FrameGetOpacity(icon));
    EXPECT_EQ((std::vector<int32_t>{1}), Codes());
}

// A parcel from a template shows the template's envelope, read or not; the
// template's flag 0x4 picks the other one.
TEST_F(MailInboxTest, TheEnvelopeFollowsTheTemplateAndItsFlag) {
    Content::CMailDef plain = {};
    Content::CMailDef flagged = {};
    // 0x5 has bit 0x4 set next to another bit.
    flagged.m_Flags = 0x4 | 0x1;
    Content::CMailDef other = {};
    // 0xB has other bits but not 0x4, so it must give the ordinary template icon; a test for any
    // nonzero flags would fail here.
    other.m_Flags = 0x8 | 0x3;
    CParcel* parcel = m_box.Add(1, m_now);
    const struct {
        const Content::CMailDef* def;
        uint32_t flags;
        uint32_t icon;
    } CASES[] = {
        {&plain, 0, MAIL_ICON_TEMPLATE},
        {&plain, MailClient::PARCEL_FLAG_READ, MAIL_ICON_TEMPLATE},
        {&flagged, 0, MAIL_ICON_TEMPLATE_FLAGGED},
        {&flagged, MailClient::PARCEL_FLAG_READ, MAIL_ICON_TEMPLATE_FLAGGED},
        {&other, 0, MAIL_ICON_TEMPLATE},
        {nullptr, 0, MAIL_ICON_UNREAD},
        {nullptr, MailClient::PARCEL_FLAG_READ, MAIL_ICON_READ},
    };
    for (const auto& c : CASES) {
        parcel->mailDef = c.def;
        parcel->flags = c.flags;
        // In the failure message, 99 marks the cases without a template.
        EXPECT_EQ(c.icon, InboxEnvelopeIcon(parcel)) << (c.def ? c.def->m_Flags : 99u) << " " << c.flags;
    }
}

TEST_F(MailInboxTest, TheRowsStandOnAStripedPage) {
    m_box.Add(1, m_now - 100);
    m_box.Add(2, m_now - 10);
    Open();
    const FrameId list = CInboxPageFrame::FromFrameId(FrameGetChild(m_page, MAIL_CHILD_INBOX))->GetList();
    // One request in spite of two rows: the striped art is drawn by the list itself and not once
    // per row.
    EXPECT_EQ(1u, DlgTest::ArtRequestsOnBuild(list, 110883));
}

TEST_F(MailInboxTest, ResetDetachesTheRowsWhichStayInPlace) {
    m_box.Add(1, m_now);
    Open();
    const FrameId row = Row(1);
    // The listeners unregister while they are being told, which works because Tell() walks a copy.
    // The row stays in the list without its parcel, so the old frame and code 1 can still be
    // checked.
    m_box.Shutdown();
    EXPECT_FALSE(CEntryFrame::FromFrameId(row)->IsAttached());
    EXPECT_TRUE(m_box.listeners.empty());
    EXPECT_EQ((std::vector<int32_t>{1}), Codes());
}

}  // namespace
