// The mailbox as the server's mail messages assemble it, and the requests
// that go out, on the wire.

#include "Game/Mail/MailClientContext.h"

#include "Engine/Controls/CtlTextMarkup.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemCharRequests.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Net/GcApi.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using Content::CItemDef;
using ItemTest::U16;
using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;

// SetUp registers this definition id, and the item messages in these tests name it, so the
// attached and waiting items have a record to resolve to.
constexpr uint32_t POTION_DEF = 50;

// Returned by reference so that SetUp can point it at the fixture's connection and TearDown can
// null it. ConnSource is handed over as a plain function and cannot capture the fixture, which is
// why the pointer is static.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

// Writes the text unit by unit and closes it with a zero unit, so u"Hi" takes three units. The
// terminator is what separates sender from subject in Header.
void PutText(std::vector<uint8_t>& wire, const std::u16string& text) {
    for (char16_t c : text)
        MsgTest::Put16(wire, c);
    MsgTest::Put16(wire, 0);
}

// The body travels in a message of its own and is fed before the header, because the header is
// what gets the parcel listed and announced.
std::vector<uint8_t> Body(uint32_t parcelId, const std::u16string& body) {
    std::vector<uint8_t> wire = Wire(0x15a, {U32(parcelId)});
    PutText(wire, body);
    return wire;
}

// Completes a parcel: the tests see "Added" once this message is in, so items, body and SKU have
// to be fed earlier. The top bit of coins carries cash on delivery. No test looks at the fixed
// 1000.
std::vector<uint8_t> Header(uint32_t parcelId, uint32_t coins, uint32_t flags, const std::u16string& sender,
                            const std::u16string& subject) {
    std::vector<uint8_t> wire = Wire(0x15c, {U32(parcelId), U32(coins), U32(flags), U32(1000)});
    PutText(wire, sender);
    PutText(wire, subject);
    return wire;
}

// Turns the notifications into short lines of text, so that one vector comparison checks which
// came, how often and in what order. ParcelItemCountChanged is not overridden and leaves no line.
class CMailRecorder final : public MailClient::IContextNotify {
public:
    void Shutdown() override {
        log.push_back("Shutdown");
        // Looks the context up through the module slot, so the slot must still hold it when
        // Shutdown is called.
        MailClientContext()->RemoveNotify(this);
    }
    void ParcelAdded(MailClient::IParcel* parcel) override {
        log.push_back("Added " + std::to_string(parcel->GetParcelId()));
    }
    // The parcel is out of the list and still readable.
    void ParcelRemoved(MailClient::IParcel* parcel, uint32_t index) override {
        const uint32_t parcelId = parcel->GetParcelId();
        // The index lookup runs inside the callback. If the observers were told before the parcel
        // left the list, the line would end in ", still listed" and the comparison would fail.
        log.push_back("Removed " + std::to_string(parcelId) + " at " + std::to_string(index) +
                      (MailClientContext()->FindParcelIndex(parcelId) < 0 ? "" : ", still listed"));
    }
    void TradingPostChanged() override {
        // The count is read during the callback, which shows that the box already holds its new
        // content when observers hear of the change.
        log.push_back("Post " + std::to_string(MailClientContext()->GetTradingPostItemCount()));
    }
    void ParcelAmountsChanged(MailClient::IParcel*) override { log.push_back("Amounts"); }
    void ParcelItemTaken(MailClient::IParcel*, uint32_t itemId) override {
        log.push_back("Taken " + std::to_string(itemId));
    }
    void ParcelRead(MailClient::IParcel*) override { log.push_back("Read"); }
    void MailResponse(uint32_t requestId, uint32_t response, uint32_t) override {
        log.push_back(std::to_string(requestId) + " " + MailClient::GetResponseName(response));
    }
    std::vector<std::string> log;
};

// The controlled character's inventory as the item module's requests answer it.
class CBagRequests final : public ItemClient::ICharRequests {
public:
    CharClient::IInventory* GetControlledInventory() override { return bag; }
    // A made-up address that serves as an identity: Potion places its items in this inventory,
    // while the selling test uses 0x2000 for a different one.
    CharClient::IInventory* bag = reinterpret_cast<CharClient::IInventory*>(0x1000);
};

// Runs the real mail context in its module slot on a test connection: Feed plays the server's
// side, SentIds and Sent() show the client's requests, and m_recorder shows what observers were
// told.
class Mail : public testing::Test {
protected:
    void SetUp() override {
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        // No override is installed here, so MailClientContext() finds the context through the
        // slot. The slot has to be filled before AddNotify on the next line.
        PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT] = MailClientContextCreate();
        MailClientContext()->AddNotify(&m_recorder);
        CItemDef* potion = m_items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, POTION_DEF);
        potion->m_Value = 10;
        ItemClient::ItemSetCharRequests(&m_requests);
    }
    void TearDown() override {
        ItemClient::ItemSetCharRequests(nullptr);
        // Comes before the slot is cleared, because the recorder removes itself through
        // MailClientContext() while being told.
        MailClientContext()->Shutdown();
        void* mail = PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT];
        // Cleared before the context is destroyed, so that a lookup during destruction gets null
        // and not a dying object.
        PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT] = nullptr;
        MailClientContextDestroy(mail);
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    // The assertion ends just this helper when it fails. The calling test is marked as failed but
    // runs on.
    void Feed(const std::vector<uint8_t>& wire) { ASSERT_TRUE(m_conn->Feed(wire).IsSuccess()); }
    // Walks the sent bytes and collects the message ids. An id is two bytes, low byte first, and
    // the payload after it must be skipped by its exact length, or the ids that follow are read
    // from the wrong place. The tests count on Sent() handing over what went out since it was last
    // asked.
    std::vector<uint32_t> SentIds() {
        const std::vector<uint8_t> sent = m_conn->Sent();
        std::vector<uint32_t> ids;
        for (size_t at = 0; at + 2 <= sent.size();) {
            const uint32_t id = sent[at] | (sent[at + 1] << 8);
            ids.push_back(id);
            at += 2;
            if (id == 0x64) {
                at += 5;
            } else if (id == 0x65) {
                // Skips a zero-terminated text: the loop stops at the zero unit and the step after
                // it passes the terminator. The size check ends the loop if no terminator comes.
                while (at + 2 <= sent.size() && (sent[at] | sent[at + 1]))
                    at += 2;
                at += 2;
            } else if (id == 0x66) {
                // The letter has 20 bytes ahead of its two texts and four bytes of coins behind
                // them.
                at += 20;
                for (int text = 0; text < 2; ++text) {
                    while (at + 2 <= sent.size() && (sent[at] | sent[at + 1]))
                        at += 2;
                    at += 2;
                }
                at += 4;
            } else {
                // Payload sizes of the messages without text. Two 0x63 requests, for example, take
                // 2 + 14 bytes each, so the second id is read at offset 16. An id not named here
                // is taken to have 8 bytes, so a test that sends a message of another size needs a
                // case of its own.
                at += id == 0x5d ? 4 : id == 0x62 ? 12 : id == 0x63 ? 14 : 8;
            }
        }
        return ids;
    }
    // A potion stack in the character's bag.
    ItemClient::IItem* Potion(uint32_t itemId, uint32_t location = ConstItem::LOCATION_INVENTORY) {
        // The item message must come first, since it makes the item that the next line looks up.
        // The stack holds 3, and the item id doubles as the last part of the location so that two
        // potions do not share a place.
        Feed(Wire(0x149, {U32(itemId), U32(POTION_DEF), U8(0), U32(3)}));
        ItemClient::IItem* item = m_items.Item(itemId);
        item->SetLocation({location, m_bag, itemId});
        return item;
    }

    // The comma expression registers both message sets as a side effect of initialising the
    // member. Members are initialised in the order of their declaration, so this is done before
    // m_items is built and before SetUp opens the connection.
    bool m_registered = (MailClientRegisterMsgs(), ItemClientRegisterMsgs(), true);
    ItemTest::CScope m_items;
    std::unique_ptr<MsgTest::CConn> m_conn;
    CMailRecorder m_recorder;
    CBagRequests m_requests;
    // Copied from m_requests and therefore declared after it.
    CharClient::IInventory* m_bag = m_requests.bag;
};

TEST_F(Mail, AParcelIsAssembledFromItsItemsBodyAndHeader) {
    // Items 70 and 71 arrive before their parcel is listed. The item for parcel 7 between them
    // must not be counted, so parcel 6 ends up with two.
    Feed(Wire(0x159, {U32(6), U32(70), U32(POTION_DEF), U32(9), U16(2)}));
    Feed(Wire(0x159, {U32(6), U32(71), U32(POTION_DEF), U32(9), U16(4)}));
    Feed(Wire(0x159, {U32(7), U32(72), U32(POTION_DEF), U32(9), U16(1)}));  // another parcel meanwhile
    // One control character is enough to have the whole body replaced by "...", not just the
    // character.
    Feed(Body(6, u"bad\x01text"));
    // The amount is 25 with the top bit set, which has to come back as GetCoins() 25 and IsCod()
    // true.
    Feed(Header(6, 0x80000000u | 25, 0, u"Bob", u"Hi"));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Added 6"}));
    MailClient::IParcel* parcel = MailClientContext()->GetParcel(6);
    ASSERT_TRUE(parcel);
    EXPECT_EQ(std::u16string(parcel->GetBodyRaw()), u"...");
    EXPECT_EQ(std::u16string(parcel->GetSenderRaw()), u"Bob");
    ASSERT_EQ(parcel->GetItemCount(), 2u);
    EXPECT_EQ(parcel->GetItem(1)->count, 4u);
    EXPECT_TRUE(parcel->IsCod());
    EXPECT_EQ(parcel->GetCoins(), 25u);

    // The next parcel starts afresh; one with an unknown template is dropped.
    Feed(Wire(0x159, {U32(7), U32(72), U32(POTION_DEF), U32(9), U16(1)}));
    Feed(Header(7, 0, 0, u"Ann", u"Yo"));
    // Template 4242 is not registered, so parcel 8 is neither listed nor announced and the count
    // stays at 2.
    Feed(Wire(0x267, {U32(8), U32(4242), U32(0), U32(0), U32(0), U32(0)}));
    EXPECT_EQ(MailClientContext()->GetParcelCount(), 2u);
    EXPECT_EQ(MailClientContext()->FindParcelIndex(7), 1);

    // Removing an unknown parcel tells nobody: the log below holds no line for 99.
    Feed(Wire(0x15d, {U32(99)}));
    Feed(Wire(0x15d, {U32(6)}));
    EXPECT_EQ(MailClientContext()->FindParcelIndex(7), 0);
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Added 6", "Added 7", "Removed 6 at 0"}));
}

// A removed parcel is told with the place it had; those behind it move up.
TEST_F(Mail, ARemovedParcelIsToldWithItsFormerPlace) {
    // The parcels stand at 0, 1 and 2. Removing parcel 2 reports place 1 and moves parcel 3 there,
    // so its own removal reports place 1 as well.
    for (uint32_t parcelId : {1u, 2u, 3u})
        Feed(Header(parcelId, 0, 0, u"Bob", u"Hi"));
    m_recorder.log.clear();
    Feed(Wire(0x15d, {U32(2)}));
    Feed(Wire(0x15d, {U32(3)}));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Removed 2 at 1", "Removed 3 at 1"}));
    EXPECT_EQ(MailClientContext()->GetParcelCount(), 1u);
    EXPECT_EQ(MailClientContext()->FindParcelIndex(1), 0);
    EXPECT_EQ(MailClientContext()->FindParcelIndex(0), -1);
}

// The game's own letters show its texts whatever the server put in them.
TEST_F(Mail, TheGamesOwnLettersShowItsTexts) {
    struct Case {
        uint32_t flags;
        uint32_t sender, subject, body;
    };
    // The third case sets both flags and expects the texts of the system notice, which therefore
    // takes precedence over the store delivery.
    const Case cases[] = {
        {MailClient::PARCEL_FLAG_SYSTEM_NOTICE, 46602, 47897, 46670},
        {MailClient::PARCEL_FLAG_STORE_DELIVERY, 46260, 48530, 46963},
        {MailClient::PARCEL_FLAG_SYSTEM_NOTICE | MailClient::PARCEL_FLAG_STORE_DELIVERY, 46602, 47897, 46670},
        // The store delivery's body wins over the account upgrade's.
        {MailClient::PARCEL_FLAG_ACCOUNT_UPGRADE | MailClient::PARCEL_FLAG_STORE_DELIVERY, 46260, 48530, 46963},
    };
    uint32_t parcelId = 1;
    for (const Case& c : cases) {
        Feed(Body(parcelId, u"from the server"));
        Feed(Header(parcelId, 0, c.flags, u"Bob", u"Hi"));
        MailClient::IParcel* parcel = MailClientContext()->GetParcel(parcelId++);
        ASSERT_TRUE(parcel);
        // Both sides are copied into strings so that the contents are compared and not the
        // pointers.
        EXPECT_EQ(std::u16string(TextEncodeId(c.sender)), std::u16string(parcel->GetSenderText())) << c.flags;
        EXPECT_EQ(std::u16string(TextEncodeId(c.subject)), std::u16string(parcel->GetSubjectText())) << c.flags;
        EXPECT_EQ(std::u16string(TextEncodeId(c.body)), std::u16string(parcel->GetBodyText())) << c.flags;
    }
    TextBuffersRecycle();
}

// The upgrade letters of the gem store: their body is the message of the
// upgrade sold under the parcel's SKU.
TEST_F(Mail, AnAccountUpgradeLetterShowsTheMessageOfItsSku) {
    class CUpgrades final : public Content::IContext {
    public:
        // Hands out the records one by one and moves the caller's iterator past each. Null marks
        // the end, and also answers a request for another content type.
        const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
            if (type != Content::CCashShopAccountUpgradeDef::TYPE || *iterator >= std::size(defs))
                return nullptr;
            return &defs[(*iterator)++].m_header;
        }
        Content::CCashShopAccountUpgradeDef defs[3] = {};
    } upgrades;
    // A record with SKU 0 is put in the middle on purpose. A parcel without a SKU also has 0, and
    // it must not pick up that record's message 7001.
    const uint32_t skus[] = {31, 0, 32};
    for (uint32_t i = 0; i < std::size(skus); ++i) {
        upgrades.defs[i].m_header.m_contentType = Content::CCashShopAccountUpgradeDef::TYPE;
        upgrades.defs[i].m_SkuId = skus[i];
        upgrades.defs[i].m_TextMailMessage = 7000 + i;
    }
    ContentContextSet(&upgrades);
    struct Case {
        uint32_t sku;
        std::u16string body;
    };
    // An unknown SKU (or none) finds no message and shows none, not the
    // body the server sent.
    const Case cases[] = {{32, ContentTextToString(7002)}, {31, ContentTextToString(7000)},
                          {33, TextEncodeId(49789)}, {0, TextEncodeId(49789)}};
    TestSupport::CLogLines log;
    uint32_t parcelId = 1;
    for (const Case& c : cases) {
        Feed(Body(parcelId, u"from the server"));
        // The SKU comes in its own message and is fed ahead of the header that completes the
        // parcel.
        Feed(Wire(0x15b, {U32(parcelId), U32(c.sku)}));
        Feed(Header(parcelId, 0, MailClient::PARCEL_FLAG_ACCOUNT_UPGRADE, u"Bob", u"Hi"));
        MailClient::IParcel* parcel = MailClientContext()->GetParcel(parcelId++);
        ASSERT_TRUE(parcel);
        EXPECT_EQ(c.sku, parcel->GetSkuId());
        EXPECT_EQ(std::u16string(TextEncodeId(46260)), std::u16string(parcel->GetSenderText())) << c.sku;
        EXPECT_EQ(std::u16string(TextEncodeId(48530)), std::u16string(parcel->GetSubjectText())) << c.sku;
        EXPECT_EQ(c.body, std::u16string(parcel->GetBodyText())) << c.sku;
    }
    // SKUs 33 and 0 find no message and log one error each. SKUs 31 and 32 log none.
    EXPECT_EQ(2u, log.Count(u"Could not find cashshop account upgrade", LOG_ERROR));
    // The fixture's content goes back in before upgrades, a local object, is destroyed.
    ContentContextSet(&m_items.content);
    TextBuffersRecycle();
}

// Taking an item keeps the others in the order the server sent them.
TEST_F(Mail, TakingAnItemKeepsTheOthersInOrder) {
    // The counts are derived from the ids, 70 to 73 giving 1 to 4, so a count tells which item
    // stands at an index.
    for (uint32_t itemId : {70u, 71u, 72u, 73u})
        Feed(Wire(0x159, {U32(1), U32(itemId), U32(POTION_DEF), U32(0), U16(static_cast<uint16_t>(itemId - 69))}));
    Feed(Header(1, 0, 0, u"Bob", u"four"));
    MailClient::IParcel* parcel = MailClientContext()->GetParcel(1);
    ASSERT_TRUE(parcel);
    Feed(Wire(0x15f, {U32(1), U32(71)}));
    ASSERT_EQ(3u, parcel->GetItemCount());
    std::vector<uint32_t> left;
    for (uint32_t i = 0; i < parcel->GetItemCount(); ++i)
        left.push_back(parcel->GetItemId(i));
    // Moving the last item into the gap would give 70, 73, 72 here.
    EXPECT_EQ((std::vector<uint32_t>{70, 72, 73}), left);
    EXPECT_EQ(3u, parcel->GetItem(1)->count);
    EXPECT_FALSE(parcel->GetItem(3));
    // The taken item's record went with it: its id may be attached again.
    Feed(Wire(0x159, {U32(2), U32(71), U32(POTION_DEF), U32(0), U16(9)}));
    Feed(Header(2, 0, 0, u"Bob", u"again"));
    ASSERT_TRUE(MailClientContext()->GetParcel(2));
    // The count is 9 from the new message, not the 2 that item 71 had in the first parcel.
    EXPECT_EQ(9u, MailClientContext()->GetParcel(2)->GetItem(0)->count);
}

// Three parcels: one with coins alone, one with an item alone and one with both. The first two are
// emptied and get the no-return flag. The third loses its item but keeps 40 coins and stays
// returnable.
TEST_F(Mail, EmptyingAParcelForbidsReturningIt) {
    Feed(Header(1, 0x80000000u | 25, 0, u"Bob", u"coins only"));
    Feed(Wire(0x159, {U32(2), U32(70), U32(POTION_DEF), U32(0), U16(1)}));
    Feed(Header(2, 0, 0, u"Bob", u"an item"));
    Feed(Wire(0x159, {U32(3), U32(71), U32(POTION_DEF), U32(0), U16(1)}));
    Feed(Header(3, 40, 0, u"Bob", u"item and coins"));
    MailClient::IContext* mail = MailClientContext();

    // Taking the coins clears the cash-on-delivery bit along with the amount.
    Feed(Wire(0x15e, {U32(1)}));
    EXPECT_FALSE(mail->GetParcel(1)->IsCod());
    EXPECT_EQ(mail->GetParcel(1)->GetCoins(), 0u);
    Feed(Wire(0x15f, {U32(2), U32(70)}));
    Feed(Wire(0x15f, {U32(3), U32(71)}));
    // The repeated message is ignored, so "Taken 71" stands in the log once.
    Feed(Wire(0x15f, {U32(3), U32(71)}));  // taken already
    for (auto [parcelId, noReturn] : {std::pair{1u, true}, {2u, true}, {3u, false}})
        EXPECT_EQ((mail->GetParcel(parcelId)->GetFlags() & MailClient::PARCEL_FLAG_NO_RETURN) != 0, noReturn)
            << parcelId;
    EXPECT_EQ(m_recorder.log,
              (std::vector<std::string>{"Added 1", "Added 2", "Added 3", "Amounts", "Taken 70", "Taken 71"}));
}

TEST_F(Mail, SendingAttachesEachItemThenTheBodyThenTheLetter) {
    MailClient::Mail letter = {};
    letter.recipientName = u"Ann";
    letter.subject = u"Gifts";
    letter.body = u"Enjoy";
    letter.coins = 5;
    letter.items[0] = Potion(1);
    // The gaps in slots 1 and 2 are skipped, and an item in the account inventory may be sent too.
    letter.items[3] = Potion(2, ConstItem::LOCATION_INVENTORY_ACCOUNT);
    const uint32_t requestId = MailClientContext()->SendMail(letter);
    EXPECT_NE(requestId, 0u);
    // One 0x64 for each attached item, then the body as 0x65 and the letter as 0x66. Reading the
    // ids here also clears the way for the coin cases below.
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x64, 0x64, 0x65, 0x66}));

    // The coins go with the cash-on-delivery bit in their top bit.
    struct Coins {
        uint32_t coins;
        bool cashOnDelivery;
        uint32_t sent;
    };
    // The top bit follows cashOnDelivery alone. 0x80000004 without it is sent as 4, and 0xFFFFFFFF
    // with it keeps its lower 31 bits and has the top bit set again.
    const Coins coinCases[] = {
        {4, false, 4}, {4, true, 0x80000004u}, {0x80000004u, false, 4}, {0xFFFFFFFFu, true, 0xFFFFFFFFu}};
    for (const Coins& c : coinCases) {
        MailClient::Mail note = {};
        note.recipientName = u"Ann";
        note.coins = c.coins;
        note.cashOnDelivery = c.cashOnDelivery;
        MailClientContext()->SendMail(note);
        const std::vector<uint8_t> sent = m_conn->Sent();
        ASSERT_GE(sent.size(), 4u);
        // The coins are the last four bytes of the letter, low byte first, so they can be read
        // from the end whatever the length of the texts.
        const uint8_t* last = sent.data() + sent.size() - 4;
        // The highest byte is widened to unsigned before the shift. A plain uint8_t becomes an
        // int, and shifting 0x80 by 24 would run into its sign bit.
        EXPECT_EQ(c.sent, last[0] | last[1] << 8 | last[2] << 16 | static_cast<uint32_t>(last[3]) << 24)
            << c.coins << (c.cashOnDelivery ? " cod" : "");
    }

    // An equipped item cannot go; nothing is sent.
    letter.items[1] = Potion(3, ConstItem::LOCATION_EQUIPMENT);
    EXPECT_EQ(MailClientContext()->SendMail(letter), 0u);
    // Items 0 and 3 could have gone. That not even a 0x64 was sent shows that the items are all
    // checked before the first one is attached.
    EXPECT_TRUE(SentIds().empty());
}

TEST_F(Mail, SellingNeedsAnItemOfTheCharactersInventory) {
    ItemClient::IItem* mine = Potion(1);
    Feed(Wire(0x149, {U32(2), U32(POTION_DEF), U8(0), U32(1)}));
    ItemClient::IItem* elsewhere = m_items.Item(2);
    elsewhere->SetLocation({ConstItem::LOCATION_INVENTORY, reinterpret_cast<CharClient::IInventory*>(0x2000), 1});
    // Preset to 77 so that the 0 written on refusal can be told from a value left alone.
    uint32_t requestId = 77;
    EXPECT_FALSE(MailClientContext()->SellItem(elsewhere, 1, 10, &requestId));
    EXPECT_EQ(requestId, 0u);
    // Nothing, too many or nothing asked for: nothing is sent.
    for (auto [count, unitPrice] : {std::pair{70000u, 10u}, {0u, 10u}, {2u, 0u}}) {
        // The count has to fit 16 bits. Cut to that width, 70000 would become 4464, so it must be
        // refused and not shortened.
        requestId = 77;
        EXPECT_FALSE(MailClientContext()->SellItem(mine, count, unitPrice, &requestId)) << count << " at " << unitPrice;
        EXPECT_EQ(requestId, 0u);
    }
    EXPECT_TRUE(SentIds().empty());
    EXPECT_TRUE(MailClientContext()->SellItem(mine, 2, 10, &requestId));
    EXPECT_NE(requestId, 0u);
    // 65535 is the largest count accepted. The stack of 3 does not limit the request.
    EXPECT_TRUE(MailClientContext()->SellItem(mine, 65535, 10, &requestId));
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x63, 0x63}));
}

TEST_F(Mail, ReadingAndResponses) {
    Feed(Header(1, 0, 0, u"Bob", u"Hi"));
    MailClient::IParcel* parcel = MailClientContext()->GetParcel(1);
    parcel->MarkRead();
    // The second call sends its request again but does not notify again: two 0x5d go out against
    // one "Read" in the log.
    parcel->MarkRead();
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x5d, 0x5d}));
    // Code 11 is the last of the 12 known responses, and 200 lies past the table and is named
    // "Unknown".
    Feed(Wire(0x160, {U32(4), U8(11), U32(0)}));
    Feed(Wire(0x160, {U32(5), U8(200), U32(0)}));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Added 1", "Read", "4 RecipientIsSelf", "5 Unknown"}));
}

TEST_F(Mail, TheTradingPostBoxKeepsItsItemsAndCoins) {
    Feed(Wire(0x269, {U32(80), U32(POTION_DEF), U32(0), U16(5)}));
    Feed(Wire(0x269, {U32(81), U32(POTION_DEF), U32(0), U16(6)}));
    Feed(Wire(0x269, {U32(80), U32(POTION_DEF), U32(0), U16(5)}));  // known already
    Feed(Wire(0x26a, {U32(1234)}));
    // Sets the count of waiting item 81 from 6 to 9. Once 80 is removed, 81 is the one item left.
    Feed(Wire(0x16b, {U32(81), U16(9)}));
    Feed(Wire(0x26b, {U32(80)}));
    Feed(Wire(0x26b, {U32(80)}));  // gone already
    MailClient::IContext* mail = MailClientContext();
    ASSERT_EQ(mail->GetTradingPostItemCount(), 1u);
    EXPECT_EQ(mail->GetTradingPostItem(0)->count, 9u);
    EXPECT_EQ(mail->GetTradingPostCoins(), 1234u);
    EXPECT_FALSE(mail->GetTradingPostItem(1));

    // A picked-up item's place goes to the last one waiting, and its record
    // goes with it: the id may come again.
    Feed(Wire(0x269, {U32(82), U32(POTION_DEF), U32(0), U16(2)}));
    Feed(Wire(0x269, {U32(83), U32(POTION_DEF), U32(0), U16(3)}));
    m_recorder.log.clear();
    // The box holds 81, 82, 83 at this point. The last one, 83, fills the place of 81, which gives
    // the counts 3 and 2. Unlike a parcel, the box does not keep its order.
    Feed(Wire(0x26b, {U32(81)}));
    ASSERT_EQ(mail->GetTradingPostItemCount(), 2u);
    EXPECT_EQ(mail->GetTradingPostItem(0)->count, 3u);
    EXPECT_EQ(mail->GetTradingPostItem(1)->count, 2u);
    Feed(Wire(0x269, {U32(81), U32(POTION_DEF), U32(0), U16(7)}));
    ASSERT_EQ(mail->GetTradingPostItemCount(), 3u);
    EXPECT_EQ(mail->GetTradingPostItem(2)->count, 7u);
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Post 2", "Post 3"}));
}

// A template whose flags hold bit 2 offers no second amount, whatever the
// server sent.
TEST_F(Mail, ATemplatesFlagsCanWithholdTheSecondAmount) {
    struct Case {
        uint32_t templateFlags;
        uint32_t secondAmount;
    };
    // Bit 2 has the value 4. Flags 4 and 7 contain it and yield 0, whereas 3 and 0xFFFFFFFB, which
    // is all bits but that one, leave the 30.
    const Case cases[] = {{0, 30}, {4, 0}, {3, 30}, {7, 0}, {0xFFFFFFFBu, 30}};
    // Sized up front so that the addresses given to Add stay valid. Growing the vector inside the
    // loop could move the records.
    std::vector<Content::CMailDef> defs(std::size(cases));
    uint32_t parcelId = 1;
    for (size_t i = 0; i < std::size(cases); ++i) {
        defs[i].m_header.m_contentType = Content::CMailDef::TYPE;
        defs[i].m_Flags = cases[i].templateFlags;
        m_items.content.Add(Content::CMailDef::TYPE, 100 + static_cast<uint32_t>(i), &defs[i].m_header);
        Feed(Wire(0x267, {U32(parcelId), U32(100 + static_cast<uint32_t>(i)), U32(5), U32(30), U32(0), U32(0)}));
        MailClient::IParcel* parcel = MailClientContext()->GetParcel(parcelId++);
        ASSERT_TRUE(parcel);
        EXPECT_EQ(cases[i].secondAmount, parcel->GetSecondAmount()) << cases[i].templateFlags;
        EXPECT_EQ(5u, parcel->GetCoins());
    }
}

// A template mail's body names its reader: the name goes in as coded text,
// as the template's parameter takes it, and quoted like every name.
// Taking the second amount leaves the coins; a parcel left without items
// can no longer be returned.
TEST_F(Mail, TakingTheSecondAmountLeavesTheCoins) {
    Content::CMailDef def{};
    def.m_header.m_contentType = Content::CMailDef::TYPE;
    m_items.content.Add(Content::CMailDef::TYPE, 77, &def.m_header);
    Feed(Wire(0x267, {U32(1), U32(77), U32(0x80000000u | 5), U32(30), U32(0), U32(0)}));
    // Parcel 2 gets an item ahead of its template message. That item is what sets it apart from
    // parcel 1 below.
    Feed(Wire(0x159, {U32(2), U32(70), U32(POTION_DEF), U32(0), U16(1)}));
    Feed(Wire(0x267, {U32(2), U32(77), U32(5), U32(30), U32(0), U32(0)}));
    MailClient::IContext* mail = MailClientContext();
    m_recorder.log.clear();
    for (uint32_t parcelId : {1u, 2u})
        Feed(Wire(0x24e, {U32(parcelId)}));
    Feed(Wire(0x24e, {U32(3)}));  // unknown
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Amounts", "Amounts"}));
    struct Case {
        uint32_t parcelId;
        bool noReturn;
    };
    // Both parcels still hold 5 coins, yet parcel 1 gets the no-return flag. After the second
    // amount is taken the items decide, not the coins that are left.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        MailClient::IParcel* parcel = mail->GetParcel(c.parcelId);
        ASSERT_TRUE(parcel);
        EXPECT_EQ(0u, parcel->GetSecondAmount()) << c.parcelId;
        EXPECT_EQ(5u, parcel->GetCoins()) << c.parcelId;
        EXPECT_EQ(c.noReturn, (parcel->GetFlags() & MailClient::PARCEL_FLAG_NO_RETURN) != 0) << c.parcelId;
    }
    EXPECT_TRUE(mail->GetParcel(1)->IsCod());
}

TEST_F(Mail, ATemplateMailNamesItsReaderInTheBody) {
    Content::CMailDef def{};
    def.m_header.m_contentType = Content::CMailDef::TYPE;
    def.m_TextMessage = 5000;
    m_items.content.Add(Content::CMailDef::TYPE, 77, &def.m_header);
    CharTest::CContextScope characters;
    // The name contains markup, so a body built with the unquoted name would differ from the
    // expected text.
    characters->SetControlledPlayer(characters->PlayerCreate(1, u"<c=#F00>Bob", Guid{1, 0, 0, {}}));
    Feed(Wire(0x267, {U32(8), U32(77), U32(0), U32(0), U32(0), U32(0)}));
    MailClient::IParcel* parcel = MailClientContext()->GetParcel(8);
    ASSERT_TRUE(parcel);
    const wchar* name = MarkupQuoteCoded(49804, u"<c=#F00>Bob");
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(5000, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)})),
              std::u16string(parcel->GetBodyText()));
    // The controlled player is withdrawn while the character scope is still alive.
    characters->SetControlledPlayer(nullptr);
    TextBuffersRecycle();
}

}  // namespace
