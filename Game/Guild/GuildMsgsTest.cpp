// The guild's game-server messages on the wire: the bank session, the
// upgrade queue, emblem, tag and results coming in; the requests going out.

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Guild/GuildTestSupport.h"

#include <gtest/gtest.h>

namespace GuildTest {
namespace {

using GuildClient::IBankSession;

// The controlled character's coins and inventory as the bank sees them.
class CWallet final : public GuildClient::IBankWallet {
public:
    // Tests clear present to act out a character without an inventory.
    bool HasInventory() const override { return present; }
    uint32_t GetCoins() const override { return coins; }
    // Every inventory slot reads as empty, so a withdrawal always finds its target slot free.
    const ItemClient::IItem* GetItemAt(uint32_t, uint32_t) const override { return nullptr; }
    bool present = true;
    uint32_t coins = 0;
};

// Writes each session callback down as a line of text, so that a test can compare both what was
// reported and in which order.
class CBankRecorder final : public GuildClient::IBankSessionNotify {
public:
    void OnBagAdded(IBankSession*, uint32_t bag) override { lines.push_back("Bag " + std::to_string(bag)); }
    void OnBagCoinsChanged(IBankSession*, uint32_t bag) override { lines.push_back("Coins " + std::to_string(bag)); }
    void OnBagItemChanged(IBankSession*, uint32_t bag, uint32_t item) override {
        lines.push_back("Item " + std::to_string(bag) + "/" + std::to_string(item));
    }
    void OnBagNoteChanged(IBankSession*, uint32_t bag) override { lines.push_back("Note " + std::to_string(bag)); }
    void OnEventAdded(IBankSession*, GuildClient::IBankEvent* e) override {
        // Records the event's computed time, not the age that was sent.
        lines.push_back("Event " + std::to_string(e->GetTime()));
    }
    void OnSessionEnding(IBankSession* session) override {
        lines.push_back("Ending");
        // Unregisters from inside the callback, so the session has to cope with its listeners
        // changing while it notifies them.
        session->RemoveNotify(this);
    }
    std::vector<std::string> lines;
};

// Starts a message with its two-byte id, the same two bytes that the receive handlers skip.
Bytes Msg(uint16_t id) {
    Bytes out;
    Put(out, id, 2);
    return out;
}

// Adds the 16-byte group id that leads the guild messages, built from a small number so that tests
// can name guilds as 30 or 40.
Bytes GroupMsg(uint16_t id, uint8_t group) {
    Bytes out = Msg(id);
    PutGuid(out, Id(group));
    return out;
}

class GuildMsgs : public CGuildFixture {
protected:
    void SetUp() override {
        CGuildFixture::SetUp();
        // The bank keeps only a pointer to the wallet, which is a member of the test, so TearDown
        // has to take it back before the test object goes away.
        GuildClient::GuildBankWalletSet(&wallet);
    }
    void TearDown() override {
        GuildClient::GuildBankWalletSet(nullptr);
        CGuildFixture::TearDown();
    }
    // Sends slot and upgrade in the layout of MsgBankBag, one byte and then four. The upgrade must
    // be defined beforehand, or the handler drops the bag.
    void Bag(uint8_t slot, uint32_t upgrade) {
        Bytes m = Msg(0x23a);
        Put(m, slot, 1);
        Put(m, upgrade, 4);
        Feed(m);
    }
    // Passing 0 for both def and quantity clears the slot.
    void BagItem(uint8_t bag, uint8_t item, uint32_t def, uint16_t quantity) {
        Bytes m = Msg(0x23c);
        Put(m, bag, 1);
        Put(m, item, 1);
        Put(m, def, 4);
        Put(m, quantity, 2);
        Feed(m);
    }
    // An officer's bank: bag 0 open to all, bag 1 guarded by the deposit
    // (6) and withdraw (7) permissions; item 70 in bag 0's slot 0.
    void OfficersBank() {
    // The session is left unfinalised on purpose: a caller can still add items to the initial fill
    // and then feeds 0x23d itself.
    Knights("officer");
    guilds->Init();
    ControlPlayer(30);
    Content::CGuildUpgradeDef* open = defs.Upgrade(60, GuildClient::GUILD_UPGRADE_TYPE_BANK_BAG, 1000, 1);
    defs.BankBag(open, 500);
    Content::CGuildUpgradeDef* guarded = defs.Upgrade(61, GuildClient::GUILD_UPGRADE_TYPE_BANK_BAG, 1000, 1);
    Content::CGuildUpgradeBankBag* guardedBag = defs.BankBag(guarded, 500);
    // The permission ids 6 and 7 are also the bit numbers that the tests set in a role's
    // permissions. The open bag gets no permission references, which leaves it free to all.
    guardedBag->m_DepositPermission.ptr = &defs.Permission(6, GuildClient::GUILD_PERMISSION_DEPOSIT_TROVE)->m_header;
    guardedBag->m_WithdrawPermission.ptr = &defs.Permission(7, GuildClient::GUILD_PERMISSION_WITHDRAW_TROVE)->m_header;
    defs.Item(70);
    Feed(Msg(0x239));
    Bag(0, 60);
    Bag(1, 61);
    BagItem(0, 0, 70, 1);
    }
    void Coins(uint8_t bag, uint64_t coins) {
        Bytes m = Msg(0x23b);
        Put(m, bag, 1);
        Put(m, coins, 8);
        Feed(m);
    }
    // Only the age varies. The other fields are fixed, and the type 1 is one that the handler
    // accepts.
    void BankEvent(uint32_t age) {
        Bytes m = Msg(0xfe);
        Put(m, age, 4);
        Put(m, 1, 1);
        PutGuid(m, Id(5));
        Put(m, 2, 1);
        Put(m, 0, 4);
        Put(m, 0, 1);
        Put(m, 3, 1);
        Put(m, 4, 4);
        Feed(m);
    }
    // Addresses guild 30, so it belongs between a begin (0x242) and an end (0x240) for that guild.
    // With seconds at 0 the upgrade waits; any other value makes it a running one with that much
    // time left.
    void QueueItem(uint8_t uniqueId, uint8_t index, uint16_t def, uint32_t seconds) {
        Bytes m = GroupMsg(0x241, 30);
        Put(m, uniqueId, 1);
        Put(m, index, 1);
        Put(m, def, 2);
        Put(m, seconds, 4);
        Feed(m);
    }
    // A finalised session with a bag of upgrade 60 in slots 2 and 5.
    IBankSession* OpenBank() {
        Content::CGuildUpgradeDef* bag = defs.Upgrade(60, GuildClient::GUILD_UPGRADE_TYPE_BANK_BAG, 1000, 1);
        defs.BankBag(bag, 500);
        Feed(Msg(0x239));
        Bag(2, 60);
        Bag(5, 60);
        Feed(Msg(0x23d));
        // The session is handed out only after the 0x23d above; before that this would return
        // null.
        return guilds->GetBankSession();
    }
    CWallet wallet;
};

// Follows a session from begin to end. While it fills, nothing is reported and no session is
// visible; after finalising, real changes are reported one by one.
TEST_F(GuildMsgs, ABankSessionFillsThenReportsChangesOnceFinalised) {
    Content::CGuildUpgradeDef* bagDef = defs.Upgrade(60, GuildClient::GUILD_UPGRADE_TYPE_BANK_BAG, 1000, 1);
    defs.BankBag(bagDef, 500);
    defs.Item(70);
    Feed(Msg(0x239));
    Bag(2, 60);
    Bag(5, 60);
    // The repeat of slot 5 and the out-of-range slot 25 below give the same error, and neither
    // disturbs the bags already added.
    Bag(5, 60);
    EXPECT_TRUE(HasError("Guild: bank bag 5 has no bag definition, is out of range or is taken"));
    Bag(25, 60);
    EXPECT_TRUE(HasError("Guild: bank bag 25 has no bag definition, is out of range or is taken"));
    BagItem(2, 4, 70, 3);
    // Changing an existing item before finalisation is dropped.
    BagItem(2, 4, 70, 9);
    EXPECT_TRUE(HasError("Guild: a bank item changed before the session was finalised"));
    Coins(2, 40);
    BankEvent(10);
    // The session exists and has been taking messages, but it stays hidden until it is finalised.
    EXPECT_EQ(nullptr, guilds->GetBankSession());
    Feed(Msg(0x23d));
    // The bag, item, coin and event messages of the fill cause no reports of their own; listeners
    // hear a single BankReady.
    EXPECT_EQ(std::vector<std::string>{"BankReady"}, recorder.lines);
    IBankSession* session = guilds->GetBankSession();
    ASSERT_NE(nullptr, session);

    uint32_t index = 0;
    uint32_t slot = 0;
    std::vector<uint32_t> bags;
    while (session->EnumBags(&index, &slot))
        bags.push_back(slot);
    EXPECT_EQ((std::vector<uint32_t>{2, 5}), bags);
    // The final call, the one that returns false, still writes to slot: it leaves 20 there and not
    // the last bag, 5.
    EXPECT_EQ(20u, slot);
    EXPECT_EQ(3u, session->GetBagItemQuantity(2, 4));
    EXPECT_EQ(40u, session->GetBagCoins(2));
    // Bag 2 has had no note message, so this is the text a bag starts with.
    EXPECT_EQ(std::u16string(u"..."), session->GetBagNote(2));

    CBankRecorder bank;
    session->AddNotify(&bank);
    BagItem(2, 4, 0, 0);
    // Slot 6 was empty already, so clearing it changes nothing and must not show up in the lines
    // below.
    BagItem(2, 6, 0, 0);
    Bytes note = Msg(0x25e);
    Put(note, 2, 1);
    PutText(note, u"Tools");
    Feed(note);
    Coins(5, 7);
    EXPECT_EQ((std::vector<std::string>{"Item 2/4", "Note 2", "Coins 5"}), bank.lines);
    EXPECT_EQ(nullptr, session->GetBagItemDef(2, 4));
    EXPECT_EQ(std::u16string(u"Tools"), session->GetBagNote(2));
    // The end message takes the session away, and the session pointer is not used after it.
    Feed(Msg(0x23e));
    EXPECT_EQ("Ending", bank.lines.back());
    EXPECT_EQ(nullptr, guilds->GetBankSession());
    // Bank updates without a session are dropped.
    Coins(2, 1);
    EXPECT_TRUE(HasError("Guild: bank message coins without a bank session"));
}

// Feeds 100 events with ages from 10 to 1000 seconds, then one older and one newer than all of
// them, to see which are kept and which are reported.
TEST_F(GuildMsgs, BankEventsKeepTheNewestHundred) {
    IBankSession* session = OpenBank();
    ASSERT_NE(nullptr, session);
    CBankRecorder bank;
    session->AddNotify(&bank);
    for (uint32_t age = 1; age <= 100; ++age)
        BankEvent(age * 10);
    EXPECT_EQ(100u, bank.lines.size());
    // The oldest of all goes at once and is not reported.
    BankEvent(5000);
    EXPECT_EQ(100u, bank.lines.size());
    // This one is the newest, so it is reported as the 101st line and pushes out the event of age
    // 1000; the session still holds 100.
    BankEvent(0);
    EXPECT_EQ(101u, bank.lines.size());
    uint32_t index = 0;
    uint32_t count = 0;
    // Starts at the largest value so that the first event passes; from there the times may only
    // fall, which shows that events are listed newest first.
    uint32_t previous = 0xFFFFFFFF;
    while (GuildClient::IBankEvent* event = session->EnumEvents(&index)) {
        EXPECT_LE(event->GetTime(), previous);
        previous = event->GetTime();
        ++count;
    }
    EXPECT_EQ(100u, count);
    // The recorder lives on this test's stack while the session goes on, so it has to be
    // unregistered before it is destroyed.
    session->RemoveNotify(&bank);
}

TEST_F(GuildMsgs, CoinChecksHoldTheWalletLimitAnd32Bits) {
    IBankSession* session = OpenBank();
    ASSERT_NE(nullptr, session);
    Coins(2, 10);
    // One more coin brings the wallet to exactly 1000000000, which is still allowed. Starting from
    // 1000000000, the same coin goes past the limit.
    wallet.coins = 999999999;
    EXPECT_TRUE(session->CanWithdrawCoins(2, 1, 3));
    wallet.coins = 1000000000;
    EXPECT_FALSE(session->CanWithdrawCoins(2, 1, 3));
    wallet.coins = 0;
    // Bag 2 holds 10 coins, so 11 are too many.
    EXPECT_FALSE(session->CanWithdrawCoins(2, 11, 3));
    EXPECT_FALSE(session->CanWithdrawCoins(2, 1, 2));
    wallet.coins = 0xFFFFFFFF;
    // The bank bag is the last argument of a deposit but the first of a withdrawal. Bag 2 holds 10
    // of its 500 coins, so 100 fit, while 491 would make 501.
    EXPECT_TRUE(session->CanDepositCoins(3, 100, 2));
    EXPECT_FALSE(session->CanDepositCoins(3, 491, 2));  // past the bag's 500
    // Cut to 32 bits this amount would be 1, a deposit that bag 5 could take, so the refusal shows
    // that the full 64-bit value is checked.
    EXPECT_FALSE(session->CanDepositCoins(3, 0x100000001ull, 5));
    // The session has no bag 3.
    EXPECT_FALSE(session->CanDepositCoins(3, 1, 3));
    wallet.present = false;
    EXPECT_FALSE(session->CanDepositCoins(3, 100, 2));
    wallet.present = true;

    // Sent() returns what has gone out since it was last called and empties it, so this call
    // discards earlier traffic before the comparison.
    Sent();
    session->DepositCoins(3, 100, 2);
    Bytes expected = Msg(0xad);
    Put(expected, 3, 1);
    Put(expected, 100, 8);
    Put(expected, 2, 1);
    EXPECT_EQ(expected, Sent());
    // A refused action sends nothing.
    session->DepositCoins(3, 0x100000001ull, 2);
    EXPECT_TRUE(Sent().empty());
}

// A swap moves what each slot holds the other way: an occupied destination
// is withdrawn from its bag and deposited into the source's.
TEST_F(GuildMsgs, ASwapNeedsThePermissionsOfWhatEachSlotHolds) {
    OfficersBank();
    // Adds a second item, in the guarded bag, while the session is still filling. With both bags
    // holding something, swaps in either direction can be tried.
    BagItem(1, 0, 70, 1);
    Feed(Msg(0x23d));
    IBankSession* session = guilds->GetBankSession();
    ASSERT_NE(nullptr, session);

    // The officer's permissions on the guarded bag: none, deposit (bit 6),
    // withdraw (bit 7), both.
    const char* const grants[] = {"AA==", "QA==", "gA==", "wA=="};
    struct Case {
        uint32_t sourceBag, sourceSlot, destinationBag, destinationSlot;
        // Indexed like grants: none, deposit, withdraw, both. In the third row, bag 0's item
        // enters the guarded bag, which needs deposit, and the guarded bag's item leaves it, which
        // needs withdraw, so only the last grant will do.
        bool allowed[4];
    };
    const Case cases[] = {
        {0, 0, 1, 5, {false, true, false, true}},   // into the guarded bag's free slot
        {0, 5, 1, 0, {false, false, true, true}},   // the guarded bag's item comes out
        {0, 0, 1, 0, {false, false, false, true}},  // both ways
        {1, 0, 0, 5, {false, false, true, true}},   // out of the guarded bag
        {1, 5, 0, 0, {false, true, false, true}},   // the open bag's item goes in
        {0, 5, 0, 6, {true, true, true, true}},     // nothing moves
        {0, 0, 2, 0, {false, false, false, false}}, // no such bag
        {0, 5, 2, 6, {false, false, false, false}},
        {2, 5, 0, 6, {false, false, false, false}},
    };
    for (uint32_t grant = 0; grant < 4; ++grant) {
        // Each round replaces the role's permissions and does not add to them: under the third
        // grant, the deposit right of the second is gone again.
        RoleAppData(u"officer", std::string("<permissions scope=\"vlm\">") + grants[grant] + "</permissions>");
        for (const Case& c : cases)
            EXPECT_EQ(c.allowed[grant],
                      session->CanSwapItems(c.sourceBag, c.sourceSlot, c.destinationBag, c.destinationSlot))
                << "grant " << grants[grant] << ", bag " << c.sourceBag << " slot " << c.sourceSlot << " to bag "
                << c.destinationBag << " slot " << c.destinationSlot;
    }
}

// The guarded bag is empty here, so moving the item from bag 0 into it takes the deposit
// permission alone.
TEST_F(GuildMsgs, BagPermissionsGuardDepositsWithdrawalsAndSwaps) {
    OfficersBank();
    Feed(Msg(0x23d));
    IBankSession* session = guilds->GetBankSession();
    ASSERT_NE(nullptr, session);
    EXPECT_TRUE(session->CanDepositToBag(0));
    EXPECT_FALSE(session->CanDepositToBag(1));
    EXPECT_FALSE(session->CanWithdrawFromBag(1));
    // A bag the session does not have is refused, whatever the permissions are.
    EXPECT_FALSE(session->CanDepositToBag(7));
    // Moving the item into the guarded bag needs its deposit permission.
    EXPECT_FALSE(session->CanSwapItems(0, 0, 1, 0));
    // Inside the open bag the item moves without any permission.
    EXPECT_TRUE(session->CanSwapItems(0, 0, 0, 3));
    RoleAppData(u"officer", "<permissions scope=\"vlm\">QA==</permissions>");  // bit 6
    EXPECT_TRUE(session->CanDepositToBag(1));
    EXPECT_TRUE(session->CanSwapItems(0, 0, 1, 0));
    // Bit 6 grants only deposits; taking something out of the guarded bag stays refused.
    EXPECT_FALSE(session->CanWithdrawFromBag(1));
    // The withdrawal needs a free inventory slot and the item.
    EXPECT_TRUE(session->CanWithdrawItem(0, 0, 3, 4));
    // Slot 1 of bag 0 is empty, so there is nothing to withdraw.
    EXPECT_FALSE(session->CanWithdrawItem(0, 1, 3, 4));
    EXPECT_FALSE(session->CanWithdrawItem(0, 0, 2, 4));
    Sent();
    session->WithdrawItem(0, 0, 3, 4);
    Bytes expected = Msg(0xb1);
    for (uint32_t value : {0, 0, 3, 4})
        Put(expected, value, 1);
    EXPECT_EQ(expected, Sent());
    // The message has one byte per position. 300 does not fit, and the request is refused and not
    // sent as 44, its low byte.
    session->WithdrawItem(0, 0, 3, 300);
    EXPECT_TRUE(Sent().empty());
}

// Tries both ends of the length limit: 75 characters go out, while 76 and none at all are refused,
// as is a note for a bag that does not exist.
TEST_F(GuildMsgs, NotesOfOneToSeventyFiveCharactersAreSent) {
    IBankSession* session = OpenBank();
    ASSERT_NE(nullptr, session);
    Sent();
    session->SetBagNote(2, std::u16string(75, u'n').c_str());
    Bytes expected = Msg(0x4a);
    Put(expected, 2, 1);
    PutText(expected, std::u16string(75, u'n'));
    EXPECT_EQ(expected, Sent());
    session->SetBagNote(2, std::u16string(76, u'n').c_str());
    session->SetBagNote(2, u"");
    session->SetBagNote(3, u"no bag");
    EXPECT_TRUE(Sent().empty());
    // Without a game connection nothing goes out and nothing breaks.
    ConnRef() = nullptr;
    // Ending the session sends 0xb5, which needs the connection just removed; the attempt ends in
    // a log line.
    session->End();
    EXPECT_TRUE(HasError("Guild: no game connection for message 0xb5"));
}

// Guild 40 is created by its emblem message alone, while an active upgrade or influence value for
// guild 41 finds no guild and creates none.
TEST_F(GuildMsgs, EmblemAndTagCreateTheGuildOthersNeedOne) {
    // The colours are defined first, so that the ids 10, 11 and 12 in the emblem message can be
    // resolved.
    defs.Color(10);
    defs.Color(11);
    defs.Color(12);
    Bytes emblem = GroupMsg(0x24f, 40);
    Put(emblem, 1, 2);
    Put(emblem, 2, 2);
    Put(emblem, 10, 2);
    Put(emblem, 11, 2);
    Put(emblem, 12, 2);
    Put(emblem, 0, 1);
    Feed(emblem);
    GuildClient::CGuild* guild = guilds->Find(Id(40));
    ASSERT_NE(nullptr, guild);
    EXPECT_TRUE(guild->GetEmblem()->HasEmblem());
    // A guild the portal has not reported has no name, leader or members.
    EXPECT_EQ(nullptr, guild->GetName());
    EXPECT_EQ(nullptr, guild->GetLeader());
    EXPECT_EQ(0u, guild->GetMemberCount());
    guild->AddNotify(&recorder);
    // Registering the same listener twice counts once, so the tag below yields a single Tag line.
    guild->AddNotify(&recorder);
    Bytes tag = GroupMsg(0x24c, 40);
    PutText(tag, u"KNGHT");
    Feed(tag);
    // Searches for the tag and does not compare the whole text, so the test does not depend on
    // what GetTag may put around it.
    EXPECT_NE(std::u16string::npos, std::u16string(guild->GetTag()).find(u"KNGHT"));
    EXPECT_EQ(std::vector<std::string>{"Tag"}, recorder.lines);
    guild->RemoveNotify(&recorder);
    recorder.lines.clear();

    defs.Upgrade(50, GuildClient::GUILD_UPGRADE_TYPE_BOOST, 1000, 1);
    Bytes active = GroupMsg(0x25c, 41);
    Put(active, 50, 2);
    Put(active, 30, 4);
    Feed(active);
    Bytes value = GroupMsg(0x255, 41);
    Put(value, 9, 1);
    Feed(value);
    EXPECT_EQ(nullptr, guilds->Find(Id(41)));
    // The same message to guild 40, which exists by now, is applied; only the missing guild made
    // the earlier one fail.
    Bytes valueKnown = GroupMsg(0x255, 40);
    Put(valueKnown, 9, 1);
    Feed(valueKnown);
    EXPECT_EQ(9u, guilds->Find(Id(40))->GetInfluence()->GetServerValue());

    Bytes result = Msg(0x24b);
    Put(result, 77, 4);
    Put(result, 5, 8);
    Feed(result);
    // The recorder has left the guild, but it also listens to the context, which is where request
    // results are reported.
    EXPECT_EQ(std::vector<std::string>{"Result 77 5"}, recorder.lines);
}

// A pass replaces the queue as a whole: entries it names are added or changed, and those it leaves
// out are removed when the pass ends.
TEST_F(GuildMsgs, AnUpgradeQueuePassKeepsOnlyWhatItNames) {
    Knights();
    guilds->Init();
    defs.Upgrade(50, GuildClient::GUILD_UPGRADE_TYPE_UNLOCK, 60000, 1);
    Guild30()->AddNotify(&recorder);
    Feed(GroupMsg(0x242, 30));
    // The entries are sent out of order, the one for index 1 first, to show that listing goes by
    // index and not by arrival.
    QueueItem(4, 1, 50, 0);
    QueueItem(2, 0, 50, 20);
    QueueItem(2, 0, 50, 20);
    EXPECT_TRUE(HasError("Guild: queued upgrade 2 is out of range, repeated or unknown"));
    // Neither 40 nor 32 has been used and upgrade 50 is known, so these two refusals come from the
    // range of the id.
    QueueItem(40, 2, 50, 0);
    EXPECT_TRUE(HasError("Guild: queued upgrade 40 is out of range, repeated or unknown"));
    QueueItem(32, 2, 50, 0);
    EXPECT_TRUE(HasError("Guild: queued upgrade 32 is out of range, repeated or unknown"));
    Feed(GroupMsg(0x240, 30));
    const GuildClient::IInfluence* influence = Guild30()->GetInfluence();
    ASSERT_EQ(2u, influence->GetQueueCount());
    uint32_t index = 0;
    // Id 2 holds index 0, so it comes first although it arrived second.
    const GuildClient::IUpgradeQueued* first = influence->EnumQueue(&index);
    EXPECT_EQ(2u, first->GetUniqueId());
    EXPECT_TRUE(first->IsRunning());
    EXPECT_LE(first->GetRemainingMs(), 20000u);
    // The lower bound leaves ten seconds of slack for the time that passes between feeding the
    // item and reading it.
    EXPECT_GT(first->GetRemainingMs(), 10000u);
    const GuildClient::IUpgradeQueued* second = influence->EnumQueue(&index);
    EXPECT_FALSE(second->IsRunning());
    // An entry that has not started shows its whole build time, here 60000 ms.
    EXPECT_EQ(60000u, second->GetRemainingMs());
    EXPECT_EQ((std::vector<std::string>{"Queued 4", "Queued 2"}), recorder.lines);

    recorder.lines.clear();
    Feed(GroupMsg(0x242, 30));
    // Id 4 moves from index 1 to 0 and is reported as changed. Id 2 is not named, so it leaves the
    // queue when the pass ends.
    QueueItem(4, 0, 50, 0);
    Feed(GroupMsg(0x240, 30));
    EXPECT_EQ((std::vector<std::string>{"QueueChanged 4", "Dequeued 2"}), recorder.lines);
    // A begin followed directly by an end empties the queue.
    Feed(GroupMsg(0x242, 30));
    Feed(GroupMsg(0x240, 30));
    EXPECT_EQ(0u, influence->GetQueueCount());
    // More time left than the whole build reads as none.
    Feed(GroupMsg(0x242, 30));
    // 100 seconds left of a 60-second build cannot be right; the entry still counts as running,
    // but with 0 ms remaining.
    QueueItem(6, 0, 50, 100);
    Feed(GroupMsg(0x240, 30));
    index = 0;
    const GuildClient::IUpgradeQueued* late = influence->EnumQueue(&index);
    ASSERT_NE(nullptr, late);
    EXPECT_TRUE(late->IsRunning());
    EXPECT_EQ(0u, late->GetRemainingMs());
    Feed(GroupMsg(0x242, 30));
    Feed(GroupMsg(0x240, 30));
    // An end for a guild nobody knows is dropped.
    Feed(GroupMsg(0x240, 44));
    EXPECT_TRUE(HasError("Guild: upgrade queue end for an unknown guild"));
}

TEST_F(GuildMsgs, GuildRequestsGoOutWithTheirRequestIds) {
    Knights();
    guilds->Init();
    ControlPlayer(30);
    defs.Permission(12, GuildClient::GUILD_PERMISSION_EDIT_MOTD);
    RoleAppData(u"leader", "<permissions scope=\"vlm\">ABA=</permissions>");  // bit 12
    Sent();
    ASSERT_TRUE(Guild30()->CanSetMotd());
    Guild30()->SetMotd(u"Hi");
    Bytes motd = Msg(0x97);
    // The first request that goes out has id 0. The overlong text below is refused without using
    // up an id, so the reorder that follows carries 1.
    Put(motd, 0, 4);
    PutText(motd, u"Hi");
    EXPECT_EQ(motd, Sent());
    // One character more than 256 is refused.
    Guild30()->SetMotd(std::u16string(257, u'x').c_str());
    EXPECT_TRUE(Sent().empty());

    const GuildClient::UpgradeQueueOrder order[] = {{3, 0}, {1, 1}};
    Guild30()->ReorderUpgradeQueue(order, 2);
    Bytes reorder = Msg(0xb6);
    Put(reorder, 1, 4);
    // The count of entries takes one byte, and each entry then follows as a word with the id in
    // its low byte.
    Put(reorder, 2, 1);
    Put(reorder, 0x0003, 2);
    Put(reorder, 0x0101, 2);
    EXPECT_EQ(reorder, Sent());
    // An id of 300 does not fit the single byte that the packed word has for it.
    const GuildClient::UpgradeQueueOrder wide[] = {{300, 0}};
    Guild30()->ReorderUpgradeQueue(wide, 1);
    EXPECT_TRUE(Sent().empty());

    const uint32_t colors[3] = {10, 11, 12};
    Guild30()->SetEmblem(1, 2, colors, 3);
    Bytes emblem = Msg(0xb3);
    Put(emblem, 1, 2);
    Put(emblem, 2, 2);
    Put(emblem, 10, 2);
    Put(emblem, 11, 2);
    Put(emblem, 12, 2);
    // The last argument of SetEmblem goes out as the final byte of the message.
    Put(emblem, 3, 1);
    EXPECT_EQ(emblem, Sent());
}

TEST_F(GuildMsgs, QueueingNeedsRoomInfluencePermissionAndTheOwnGuild) {
    Knights();
    guilds->Init();
    defs.Permission(11, GuildClient::GUILD_PERMISSION_UPGRADE_QUEUE);
    RoleAppData(u"leader", "<permissions scope=\"vlm\">AAg=</permissions>");  // bit 11
    Content::CGuildUpgradeDef* wanted = defs.Upgrade(51, GuildClient::GUILD_UPGRADE_TYPE_UNLOCK, 60000, 100);
    defs.Upgrade(50, GuildClient::GUILD_UPGRADE_TYPE_QUEUE, 60000, 1);
    // The key is scoped to vlm.1, so the shard id is 1 while it is read. The value stays after the
    // switch back to 0, as the checks further down rely on it.
    GcApiSetShardId(1);
    AppData("<inf_available scope=\"vlm.1\">100</inf_available>");
    GcApiSetShardId(0);
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(wanted));  // not the player's guild
    ControlPlayer(30);
    Feed(GroupMsg(0x242, 30));
    // Nine waiting entries leave room for one more; the second pass below names ten, which fills
    // the queue. The influence of 100 matches the cost of 100 exactly, and that is enough.
    for (uint8_t id = 0; id < 9; ++id)
        QueueItem(id, id, 50, 0);
    Feed(GroupMsg(0x240, 30));
    EXPECT_TRUE(Guild30()->CanQueueGuildUpgrade(wanted));
    Sent();
    Guild30()->QueueGuildUpgrade(wanted);
    Bytes queued = Msg(0xa6);
    Put(queued, 0, 4);
    Put(queued, 51, 2);
    EXPECT_EQ(queued, Sent());
    Feed(GroupMsg(0x242, 30));
    for (uint8_t id = 0; id < 10; ++id)
        QueueItem(id, id, 50, 0);
    Feed(GroupMsg(0x240, 30));
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(wanted));
    // With the queue full the request itself is refused too, not just the check before it.
    Guild30()->QueueGuildUpgrade(wanted);
    EXPECT_TRUE(Sent().empty());
}

// Each condition of queueing fails it alone: the permission, the cost, and
// what the guild holds already (owned or queued): an unlock, a bank bag or a
// boost once, a consumable up to its most. Activating a tech item needs its
// own permission.
TEST_F(GuildMsgs, QueueingFailsOnEachConditionAlone) {
    using namespace GuildClient;
    // Each step changes one condition and leaves the others satisfied, so a refusal can have only
    // the cause being tested. The order matters, because later steps build on the app data set
    // earlier.
    Knights();
    guilds->Init();
    ControlPlayer(30);
    defs.Permission(11, GUILD_PERMISSION_UPGRADE_QUEUE);
    defs.Permission(12, GUILD_PERMISSION_UPGRADE_ACTIVATE);
    Content::CGuildUpgradeDef* unlock = defs.Upgrade(51, GUILD_UPGRADE_TYPE_UNLOCK, 60000, 100);
    Content::CGuildUpgradeDef* potion = defs.Upgrade(52, GUILD_UPGRADE_TYPE_CONSUMABLE, 60000, 10);
    defs.Consumable(potion, 2);
    Content::CGuildUpgradeDef* bag = defs.Upgrade(53, GUILD_UPGRADE_TYPE_BANK_BAG, 60000, 10);
    Content::CGuildUpgradeDef* boost = defs.Upgrade(54, GUILD_UPGRADE_TYPE_BOOST, 60000, 10);
    GcApiSetShardId(1);
    AppData("<inf_available scope=\"vlm.1\">100</inf_available>");
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(unlock));  // no permission
    RoleAppData(u"leader", "<permissions scope=\"vlm\">AAg=</permissions>");  // bit 11
    EXPECT_TRUE(Guild30()->CanQueueGuildUpgrade(unlock));
    // One point short of the unlock's cost of 100. The potion costs 10 and can still be queued, so
    // the cost alone explains the refusal.
    AppData("<inf_available scope=\"vlm.1\">99</inf_available>");
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(unlock));
    EXPECT_TRUE(Guild30()->CanQueueGuildUpgrade(potion));
    AppData("<inf_available scope=\"vlm.1\">100</inf_available>");

    AppData("<tech_inventory_51 scope=\"vlm.1\">1</tech_inventory_51>");
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(unlock));
    // The potion may be held twice: with one owned a second can be queued, and with two owned no
    // more can.
    AppData("<tech_inventory_52 scope=\"vlm.1\">1</tech_inventory_52>");
    EXPECT_TRUE(Guild30()->CanQueueGuildUpgrade(potion));
    AppData("<tech_inventory_52 scope=\"vlm.1\">2</tech_inventory_52>");
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(potion));
    EXPECT_TRUE(Guild30()->CanQueueGuildUpgrade(bag));
    EXPECT_TRUE(Guild30()->CanQueueGuildUpgrade(boost));
    Feed(GroupMsg(0x242, 30));
    // The bag and the boost are not owned, only queued, and that already rules out queueing them
    // again.
    QueueItem(0, 0, 53, 0);
    QueueItem(1, 1, 54, 0);
    Feed(GroupMsg(0x240, 30));
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(bag));
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(boost));

    uint32_t index = 0;
    const ITechInventoryItem* owned = Guild30()->GetInfluence()->EnumTechInventory(&index);
    ASSERT_NE(nullptr, owned);
    // Owning the item is not enough: the role so far has bit 11, for queueing, and activation asks
    // for bit 12.
    EXPECT_FALSE(Guild30()->CanActivateTechItem(owned));
    RoleAppData(u"leader", "<permissions scope=\"vlm\">ABg=</permissions>");  // bits 11 and 12
    EXPECT_TRUE(Guild30()->CanActivateTechItem(owned));
    GcApiSetShardId(0);
}

// An upgrade's prerequisites hold when its category's research level is at
// least its level and every upgrade it names is owned at least once.
TEST_F(GuildMsgs, PrerequisitesNeedTheLevelAndEveryNamedUpgradeOwned) {
    using namespace GuildClient;
    Knights();
    guilds->Init();
    ControlPlayer(30);
    defs.Permission(11, GUILD_PERMISSION_UPGRADE_QUEUE);
    RoleAppData(u"leader", "<permissions scope=\"vlm\">AAg=</permissions>");  // bit 11
    Content::CGuildUpgradeDef* first = defs.Upgrade(60, GUILD_UPGRADE_TYPE_UNLOCK, 1000, 1);
    Content::CGuildUpgradeDef* second = defs.Upgrade(61, GUILD_UPGRADE_TYPE_UNLOCK, 1000, 1);
    Content::CGuildUpgradeDef* wanted = defs.Upgrade(62, GUILD_UPGRADE_TYPE_UNLOCK, 1000, 1);
    // The wanted upgrade names the other two as prerequisites. This array is local to the test,
    // and the definition only points to it.
    Content::ContentRef named[2] = {{&first->m_header, 0}, {&second->m_header, 0}};
    wanted->m_CategoryType = 2;
    wanted->m_UpgradeLevel = 3;
    wanted->m_Prerequisite = {named, 2};
    const IInfluence* influence = Guild30()->GetInfluence();
    GcApiSetShardId(1);
    AppData("<tech_inventory_60 scope=\"vlm.1\">1</tech_inventory_60>");
    AppData("<tech_inventory_61 scope=\"vlm.1\">2</tech_inventory_61>");
    // Category 1 is well above the level needed, but the wanted upgrade belongs to category 2, so
    // this must not help.
    AppData("<upgrade_level_1 scope=\"vlm.1\">5</upgrade_level_1>");
    AppData("<upgrade_level_2 scope=\"vlm.1\">2</upgrade_level_2>");
    AppData("<inf_available scope=\"vlm.1\">10</inf_available>");
    EXPECT_FALSE(influence->MeetsPrerequisites(wanted));
    EXPECT_FALSE(Guild30()->CanQueueGuildUpgrade(wanted));
    // Level 3 equals the level asked for, and equal is enough.
    AppData("<upgrade_level_2 scope=\"vlm.1\">3</upgrade_level_2>");
    EXPECT_TRUE(influence->MeetsPrerequisites(wanted));
    EXPECT_TRUE(Guild30()->CanQueueGuildUpgrade(wanted));
    // An entry with a count of 0 does not count as owned.
    AppData("<tech_inventory_61 scope=\"vlm.1\">0</tech_inventory_61>");
    EXPECT_FALSE(influence->MeetsPrerequisites(wanted));
    AppData("<tech_inventory_61 scope=\"vlm.1\">1</tech_inventory_61>");
    // Upgrade 61 is owned again, and this time 60 is taken out by an empty value, so each named
    // upgrade is shown to matter by itself.
    AppData("<tech_inventory_60 scope=\"vlm.1\"></tech_inventory_60>");
    EXPECT_FALSE(influence->MeetsPrerequisites(wanted));
    EXPECT_TRUE(influence->MeetsPrerequisites(second));
    // Detaches the definition from the local array before that array goes out of scope.
    wanted->m_Prerequisite = {nullptr, 0};
    GcApiSetShardId(0);
}

TEST_F(GuildMsgs, BoostingCostsAQuarterOfTheBuildAtMost) {
    Knights();
    guilds->Init();
    ControlPlayer(30);
    defs.Permission(9, GuildClient::GUILD_PERMISSION_EDIT_UPGRADE);
    defs.Upgrade(50, GuildClient::GUILD_UPGRADE_TYPE_UNLOCK, 60000, 100);
    Feed(GroupMsg(0x242, 30));
    // Queued with no seconds, so the build has not started and its full 60 seconds remain.
    QueueItem(7, 0, 50, 0);
    Feed(GroupMsg(0x240, 30));
    uint32_t index = 0;
    const GuildClient::IUpgradeQueued* queued = Guild30()->GetInfluence()->EnumQueue(&index);
    ASSERT_NE(nullptr, queued);
    GcApiSetShardId(1);
    AppData("<inf_available scope=\"vlm.1\">250</inf_available>");
    EXPECT_FALSE(Guild30()->CanBoostUpgradeTime(queued));  // no EditUpgrade permission
    RoleAppData(u"leader", "<permissions scope=\"vlm\">AAI=</permissions>");  // bit 9
    // 60 s of build, none of it run: 15 s for round(1000 x 15 / 60) = 250.
    EXPECT_TRUE(Guild30()->CanBoostUpgradeTime(queued));
    // A single point below the price of 250 is enough to refuse the boost.
    AppData("<inf_available scope=\"vlm.1\">249</inf_available>");
    GcApiSetShardId(0);
    EXPECT_FALSE(Guild30()->CanBoostUpgradeTime(queued));
    Sent();
    Guild30()->BoostUpgradeTime(queued);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(HasError("Guild: an upgrade that cannot be boosted"));
}

TEST_F(GuildMsgs, AnActiveUpgradeRunsOutOnTheAgentWorldsClock) {
    AgentTest::CWorldScope world;
    // The world's scope brings a module table of its own: the guild context joins it.
    struct CJoin {
        explicit CJoin(GuildClient::CContext* context) { PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT] = context; }
        ~CJoin() { PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT] = nullptr; }
    } join(guilds);
    Knights();
    guilds->Init();
    Content::CGuildUpgradeDef* def = defs.Upgrade(50, GuildClient::GUILD_UPGRADE_TYPE_BOOST, 1000, 1);
    defs.Boost(def, 60000);
    Guild30()->AddNotify(&recorder);
    Bytes active = GroupMsg(0x25c, 30);
    Put(active, 50, 2);
    Put(active, 1, 4);
    Feed(active);
    // The same message again updates the running upgrade; it is not reported as added a second
    // time.
    Feed(active);
    EXPECT_EQ(std::vector<std::string>{"ActiveAdded 50"}, recorder.lines);
    uint32_t index = 0;
    const GuildClient::IActiveUpgrade* upgrade = Guild30()->GetInfluence()->EnumActiveUpgrades(&index);
    ASSERT_NE(nullptr, upgrade);
    EXPECT_EQ(upgrade, Guild30()->GetInfluence()->FindActiveUpgrade(def));
    EXPECT_GT(upgrade->GetRemainingMs(), 0u);
    EXPECT_LE(upgrade->GetRemainingMs(), 1000u);
    // The step limit makes the test fail at the comparison below, and not loop forever, if the
    // upgrade never runs out.
    for (int step = 0; step < 1000 && recorder.lines.size() < 2; ++step)
        world.Step();
    EXPECT_EQ((std::vector<std::string>{"ActiveAdded 50", "ActiveExpired 50"}), recorder.lines);
    index = 0;
    EXPECT_EQ(nullptr, Guild30()->GetInfluence()->EnumActiveUpgrades(&index));
}

// Tracks how changes to single app data keys are reported. In a Research line the last number is
// the level before the change, so reaching level 4 from nothing reads as 2 0.
TEST_F(GuildMsgs, TechInventoryAndResearchFollowTheirKeys) {
    Knights();
    guilds->Init();
    defs.Upgrade(50, GuildClient::GUILD_UPGRADE_TYPE_UNLOCK, 1000, 1);
    Guild30()->AddNotify(&recorder);
    GcApiSetShardId(1);
    // A count of 0 does not count as owned, so the rise to 3 is reported as an addition once more,
    // and only 3 to 5 is a change.
    AppData("<tech_inventory_50 scope=\"vlm.1\">0</tech_inventory_50>");
    AppData("<tech_inventory_50 scope=\"vlm.1\">3</tech_inventory_50>");
    AppData("<tech_inventory_50 scope=\"vlm.1\">5</tech_inventory_50>");
    AppData("<tech_inventory_50 scope=\"vlm.1\"></tech_inventory_50>");
    AppData("<upgrade_level_2 scope=\"vlm.1\">4</upgrade_level_2>");
    // Category 9 is reported under 4, as the last expected line shows.
    AppData("<upgrade_level_9 scope=\"vlm.1\">1</upgrade_level_9>");
    GcApiSetShardId(0);
    const std::vector<std::string> expected = {"TechAdded 50 0", "TechAdded 50 3", "TechChanged 50 3->5",
                                               "TechRemoved 50", "Research 2 0", "Research 4 0"};
    EXPECT_EQ(expected, recorder.lines);
    EXPECT_EQ(4u, Guild30()->GetInfluence()->GetResearchLevel(2));
    EXPECT_EQ(0u, Guild30()->GetInfluence()->GetResearchLevel(3));
    // An empty level forgets it; the next one starts from none.
    recorder.lines.clear();
    GcApiSetShardId(1);
    // Removing the key reports the old level, 4. The new level 6 then reports 0 as the level
    // before it, which shows that the 4 was forgotten.
    AppData("<upgrade_level_2 scope=\"vlm.1\"></upgrade_level_2>");
    EXPECT_EQ(0u, Guild30()->GetInfluence()->GetResearchLevel(2));
    AppData("<upgrade_level_2 scope=\"vlm.1\">6</upgrade_level_2>");
    GcApiSetShardId(0);
    EXPECT_EQ((std::vector<std::string>{"Research 2 4", "Research 2 0"}), recorder.lines);
}

}  // namespace
}  // namespace GuildTest
