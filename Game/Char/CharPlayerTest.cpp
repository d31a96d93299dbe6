/*
 * Drives the player's records through gtest by calling their setters as if reports had come from
 * the server, then checks what is stored, what observers hear, what is logged and which bytes are
 * sent. The PlayerTest fixture builds one named player whose character has an inventory, and its
 * tests read outgoing messages from host.sent. The reward, progress and task-region tests need no
 * player: they make their manager on the stack with their own host or content. Where whole
 * messages are compared, the bytes are little-endian and begin with a two-byte message id.
 */
#include "Game/Char/CharPlayer.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CharClient;
using CharTest::CFakeAgent;
using CharTest::PlayerWord;

namespace {

// Joins the first two bytes with the low one first, so {0x12, 0x00, ...} gives 0x12. A message
// shorter than two bytes gives 0 instead of a read past its end.
uint16_t SentId(const std::vector<uint8_t>& wire) {
    return wire.size() >= 2 ? static_cast<uint16_t>(wire[0] | (wire[1] << 8)) : 0;
}

// Members are built in the order they are declared and destroyed in reverse, so the log, world,
// host and context exist before the constructor body runs, and the agent goes before them at the
// end. The tests add further players through the same context.
class PlayerTest : public ::testing::Test {
protected:
    // Player 4 is made before the agent, whose word is built from the same number 4; agent 7 is
    // then what the character is created from. The inventory must be there because the coin tests
    // read it through the character without a null check.
    PlayerTest() {
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        agent = std::make_unique<CFakeAgent>(7, PlayerWord(4));
        character = context->CharacterCreate(agent.get());
        character->CreateInventory();
        character->Finalize();
        // Forgets whatever the setup itself sent, so that a test can count messages from zero.
        host.sent.clear();
    }

    TestSupport::CLogLines log;
    AgentTest::CWorldScope world;
    CharTest::CHost host;
    CharTest::CContextScope context;
    // Like the character below, this is a plain pointer handed out by the context; the fixture
    // does not delete it.
    CPlayer* player = nullptr;
    std::unique_ptr<CFakeAgent> agent;
    CCharacter* character = nullptr;
};

// Each limit is the smaller of what the giving side holds and the room left under 1000000000 on
// the receiving side. With 999999999 in the bank and 5 held, the deposit limit is min(5, 1) = 1
// and the withdrawal limit is min(999999999, 999999995) = 999999995.
TEST_F(PlayerTest, CoinMovesStopShortOfTheCapAndTabsStopAtTen) {
    CAccountMgr* account = player->GetAccountMgr();
    CInventory* inventory = character->GetInventory();
    struct Case {
        uint32_t bank, held, maxDeposit, maxWithdrawal;
    };
    // The second case has a full bank, so nothing can go in. The third has full hands and an empty
    // bank, so everything can go in and nothing out. In the last the cap plays no part and the
    // limits are simply the two balances.
    for (const Case& c : {Case{999999999, 5, 1, 999999995}, Case{1000000000, 5, 0, 999999995},
                          Case{0, 1000000000, 1000000000, 0}, Case{10, 20, 20, 10}}) {
        account->SetBankCoins(c.bank);
        inventory->SetCoins(c.held);
        EXPECT_EQ(c.maxDeposit, account->GetMaxDeposit()) << c.bank << " " << c.held;
        EXPECT_EQ(c.maxWithdrawal, account->GetMaxWithdrawal()) << c.bank << " " << c.held;
    }
    account->SetBankCoins(999999999);
    inventory->SetCoins(5);
    // A deposit over the limit is refused whole, not cut down to the 1 coin that would fit, and no
    // message goes out.
    EXPECT_FALSE(account->DepositCoins(2));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(account->DepositCoins(1));
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ(0x12, SentId(host.sent[0]));
    // Nine tabs still leave room for the tenth. Setting the count also resizes the inventory's
    // account slots at 24 a tab, here to 216, with no further call.
    account->SetBankTabCount(9);
    EXPECT_TRUE(account->CanAddBankTab());
    EXPECT_EQ(9u * 24u, inventory->GetAccountSlotCount());
    account->SetBankTabCount(10);
    EXPECT_FALSE(account->CanAddBankTab());
}

// The bank tabs can arrive while the named character is still being made.
TEST_F(PlayerTest, BankTabsGrowTheOwnedCharactersBankBeforeItIsFinalized) {
    // Player 5 and agent 8 belong together through PlayerWord(5). This character gets an inventory
    // but no Finalize call, which is the state under test.
    CPlayer* other = context->PlayerCreate(5, u"Bo", Guid{5, 0, 0, {}});
    CFakeAgent otherAgent(8, PlayerWord(5));
    CCharacter* unfinished = context->CharacterCreate(&otherAgent);
    unfinished->CreateInventory();
    // The owned character is named by its agent id, 8. This link must be made before the tab count
    // is set, since the count reaches the inventory through it: two tabs give 48 slots.
    ASSERT_TRUE(other->SetOwnedCharacter(8));
    other->GetAccountMgr()->SetBankTabCount(2);
    EXPECT_EQ(2u * 24u, unfinished->GetInventory()->GetAccountSlotCount());

    // A player without an owned character logs it and still tells its
    // observers.
    CPlayer* lone = context->PlayerCreate(6, u"Cy", Guid{6, 0, 0, {}});
    // There is no inventory to grow here, yet the count is kept, so the getter below answers 1.
    lone->GetAccountMgr()->SetBankTabCount(1);
    EXPECT_TRUE(log.Has("m_charOwned", LOG_ERROR));
    EXPECT_EQ(1u, lone->GetAccountMgr()->GetBankTabCount());
}

// One marker per waypoint type, of kinds 5 to 8; clearing one frees its
// marker and tells the server, clearing all keeps the type-0 marker.
TEST_F(PlayerTest, WaypointsKeepOneMarkerPerTypeAndClearingAllKeepsTypeZero) {
    // Collects the fourth float of each marker, its kind. The map is walked in key order, so the
    // result is sorted by marker id and not by waypoint type.
    auto kinds = [this] {
        std::vector<float> out;
        for (const auto& [id, marker] : host.mapMarkers)
            out.push_back(marker[3]);
        return out;
    };
    for (uint32_t type = 0; type < PLAYER_WAYPOINT_TYPES; ++type) {
        const float at[2] = {static_cast<float>(type), 1.0f};
        player->SetWaypoint(at, type);
        // Setting the same type again replaces its marker: the eight calls of this loop leave four
        // markers.
        player->SetWaypoint(at, type);
    }
    EXPECT_EQ((std::vector<float>{5, 6, 7, 8}), kinds());
    host.sent.clear();
    const float at[2] = {3.0f, 7.0f};
    player->SetWaypoint(at, 1);
    // ASSERT ends the test here if nothing was sent, because the next line indexes the first
    // message.
    ASSERT_EQ(1u, host.sent.size());
    // Id 0x90, then 3.0f (0x40400000) and 7.0f (0x40E00000) with their low bytes first, then the
    // type in a single byte: eleven bytes in all.
    EXPECT_EQ((std::vector<uint8_t>{0x90, 0, 0, 0, 0x40, 0x40, 0, 0, 0xE0, 0x40, 1}), host.sent[0]);
    // The kind is the type plus 5, so type 1 gives 6. Replacing the marker gave it a new and
    // higher id, which is why it is the last entry of the map.
    EXPECT_EQ((std::vector<float>{3.0f, 7.0f, 0.0f, 6.0f}), host.mapMarkers.rbegin()->second);
    host.sent.clear();
    player->ClearWaypoint(2);
    EXPECT_EQ((std::vector<float>{5, 8, 6}), kinds());  // by marker id: type 1's is the newest
    // Type 2 has no marker any more, yet a second clear is sent as well: the message does not
    // depend on there being a marker to remove.
    player->ClearWaypoint(2);
    ASSERT_EQ(2u, host.sent.size());
    EXPECT_EQ((std::vector<uint8_t>{0x8f, 0, 2}), host.sent[1]);
    // Clearing all removes the markers of types 1 to 3 on this side only. The count of sent
    // messages stays at the two from the single clears.
    player->ClearWaypoints();
    EXPECT_EQ((std::vector<float>{5}), kinds());
    EXPECT_EQ(2u, host.sent.size());
    // The number of types is the first value out of range, and both calls stop on the assertion
    // whose text is matched here. A death test runs its statement in a child process, so the
    // fixture's state is unchanged afterwards.
    EXPECT_DEATH(player->ClearWaypoint(PLAYER_WAYPOINT_TYPES), "type < PLAYER_WAYPOINT_TYPES");
    EXPECT_DEATH(player->SetWaypoint(at, PLAYER_WAYPOINT_TYPES), "type < PLAYER_WAYPOINT_TYPES");
}

// The server's flags and values are stored and told each time they come,
// changed or not; a title only when it changes.
TEST_F(PlayerTest, ServerFlagsAndValuesAreStoredAndToldEveryTime) {
    // An observer that writes each callback as "name:told/stored". Equal halves show that the
    // player stored the value before telling its observers, so a callback may read the player
    // itself.
    struct CFlags final : IPlayerNotify {
        // Each records the value it is told and the one already stored.
        void OnServerFlag0Changed(CPlayer* p, bool v) override { Say("0:", v, p->IsServerFlag0Set()); }
        void OnServerFlag5Changed(CPlayer* p, bool v) override { Say("5:", v, p->IsServerFlag5Set()); }
        void OnServerValue1Changed(CPlayer* p, uint32_t v) override { Say("v1:", v, p->GetServerValue1()); }
        void OnServerValue2Changed(CPlayer* p, uint32_t v) override { Say("v2:", v, p->GetServerValue2()); }
        void OnTitleChanged(CPlayer* p, uint32_t t) override { Say("t:", t, p->GetTitle()); }
        // This callback carries no value, so 0 stands on the told side and only the stored count
        // means anything: two tabs give "tabs:0/2".
        void OnBankTabCountChanged(CPlayer* p) override { Say("tabs:", 0, p->GetAccountMgr()->GetBankTabCount()); }
        // Flags arrive as bool and turn into 0 or 1 here, so flag 0 set with 3 is heard as "0:1/1"
        // and not as "0:3/1".
        void Say(const char* what, uint32_t told, uint32_t stored) {
            heard.push_back(what + std::to_string(told) + "/" + std::to_string(stored));
        }
        std::vector<std::string> heard;
    } flags;
    player->RegisterNotify(&flags);
    // Read before a report has come: this value begins at 4 and not at 0.
    EXPECT_EQ(4u, player->GetServerValue2());
    // Flag 0 follows the lowest bit of its argument: 3 sets it and 2 clears it. Flag 5 further
    // down is different, as 2 does set it.
    player->SetServerFlag0(3);
    EXPECT_TRUE(player->IsServerFlag0Set());
    player->SetServerFlag0(3);
    player->SetServerFlag0(2);
    EXPECT_FALSE(player->IsServerFlag0Set());
    player->SetServerFlag5(2);
    EXPECT_TRUE(player->IsServerFlag5Set());
    player->SetServerFlag5(0);
    EXPECT_FALSE(player->IsServerFlag5Set());
    player->SetServerValue1(7);
    player->SetServerValue1(7);
    player->SetServerValue2(1);
    EXPECT_EQ(7u, player->GetServerValue1());
    EXPECT_EQ(1u, player->GetServerValue2());
    // The second call brings the title already stored, so the list below has a single "t:5/5",
    // whereas the repeated value 7 appears twice.
    player->SetTitle(5);
    player->SetTitle(5);
    player->GetAccountMgr()->SetBankTabCount(2);
    EXPECT_EQ((std::vector<std::string>{"0:1/1", "0:1/1", "0:0/0", "5:1/1", "5:0/0", "v1:7/7", "v1:7/7", "v2:1/1",
                                        "t:5/5", "tabs:0/2"}),
              flags.heard);
    // The two bits are crossed: bit 0 goes to flag 3 and bit 1 to flag 2. With bits = 1, flag 3 is
    // set and flag 2 is clear.
    for (uint8_t bits : {0, 1, 2, 3}) {
        player->SetServerFlags23(bits);
        EXPECT_EQ((bits & 1) != 0, player->IsServerFlag3Set()) << int(bits);
        EXPECT_EQ((bits & 2) != 0, player->IsServerFlag2Set()) << int(bits);
    }
    // Neither touches the other bits.
    EXPECT_FALSE(player->IsServerFlag0Set());
    // The observer is a local and is gone before the fixture destroys the player, so it has to
    // leave the player's list first.
    player->UnregisterNotify(&flags);
}

// No owned character is set for this player, so there is no inventory to take coins from or put
// them in. Both limits become 0, and with that even a deposit of one coin is over the limit.
TEST_F(PlayerTest, CoinLimitsWithoutAnInventoryAreZero) {
    CPlayer* other = context->PlayerCreate(5, u"Bo", Guid{5, 0, 0, {}});
    EXPECT_EQ(0u, other->GetAccountMgr()->GetMaxDeposit());
    EXPECT_EQ(0u, other->GetAccountMgr()->GetMaxWithdrawal());
    EXPECT_FALSE(other->GetAccountMgr()->DepositCoins(1));
}

// Flag indexes run from 0 to ACCOUNT_FLAG_BITS_MAX - 1; higher ones return false and log an error.
// The largest 32-bit index is tried too, because a bound check that first added 1 to it would wrap
// round to 0 and let it pass.
TEST_F(PlayerTest, AnAccountFlagPastWhatTheServerCanSendIsRefused) {
    CAccountMgr* account = player->GetAccountMgr();
    EXPECT_TRUE(account->SetAccountFlag(ACCOUNT_FLAG_BITS_MAX - 1));
    EXPECT_TRUE(account->IsAccountFlagSet(ACCOUNT_FLAG_BITS_MAX - 1));
    EXPECT_FALSE(account->SetAccountFlag(ACCOUNT_FLAG_BITS_MAX));
    EXPECT_FALSE(account->SetAccountFlag(0xFFFFFFFFu));
    EXPECT_TRUE(log.Has("account flag", LOG_ERROR));
    // Titles come as 32-bit words with title 0 in the lowest bit of the first, so the word 1
    // unlocks title 0 alone. Title 4000 would be in word 125, beyond what was given, and reads as
    // locked.
    const uint32_t words[] = {1};
    account->SetUnlockedTitles(1, words);
    // A title report of no words leaves the unlocked titles as they were. The empty account-flag
    // report below does the opposite and clears the flags, so the two setters cannot be treated
    // alike.
    account->SetUnlockedTitles(0, nullptr);
    EXPECT_TRUE(account->IsTitleUnlocked(0));
    EXPECT_FALSE(account->IsTitleUnlocked(4000));
    account->SetAccountFlags(0, nullptr);
    EXPECT_FALSE(account->IsAccountFlagSet(ACCOUNT_FLAG_BITS_MAX - 1));
}

// The same bound for titles set one at a time: the last index below the maximum is accepted, the
// maximum itself is not.
TEST_F(PlayerTest, ATitlePastWhatTheServerCanSendIsRefused) {
    CAccountMgr* account = player->GetAccountMgr();
    EXPECT_TRUE(account->SetTitleUnlocked(ACCOUNT_TITLE_BITS_MAX - 1));
    EXPECT_TRUE(account->IsTitleUnlocked(ACCOUNT_TITLE_BITS_MAX - 1));
    // Checked before the refusals below, since the accepted title must not have logged anything
    // about titles and the refused ones will.
    EXPECT_FALSE(log.Has("title", LOG_ERROR));
    // One message must not grow the title bits to half a gibibyte.
    EXPECT_FALSE(account->SetTitleUnlocked(ACCOUNT_TITLE_BITS_MAX));
    EXPECT_FALSE(account->SetTitleUnlocked(0xFFFFFFFFu));
    // Asking about a title beyond the stored bits answers false; only setting one is an error.
    EXPECT_FALSE(account->IsTitleUnlocked(0xFFFFFFFFu));
    EXPECT_TRUE(log.Has("title", LOG_ERROR));
}

// Keeps what the player tells it, in order. For a guild change it takes the old id from the
// argument and the new one from the player, which shows that the player already holds the new
// guild when it calls.
class CPlayerRecorder final : public IPlayerNotify {
public:
    void OnCalledTargetChanged(CPlayer*, uint32_t, AgentId target) override { calls.push_back(target); }
    // The previous id is read through the pointer at once and copied out. For the first guild the
    // test expects a previous data1 of 0.
    void OnGuildChanged(CPlayer* player, const Guid* previous) override {
        previousData1.push_back(previous->data1);
        currentData1.push_back(player->GetGuildGuid()->data1);
    }
    // Takes itself off the list from inside the callback, so the player must allow its observers
    // to unregister while it is telling them.
    void OnPlayerDestroyed(CPlayer* player) override { player->UnregisterNotify(this); }
    std::vector<AgentId> calls;
    std::vector<uint32_t> previousData1, currentData1;
};

TEST_F(PlayerTest, CallingATargetSendsOnceAndTheGuildReportsThePreviousId) {
    CPlayerRecorder recorder;
    player->RegisterNotify(&recorder);
    // Id 0 names no target, so there is nothing to call and nothing is sent.
    player->CallTarget(0);
    EXPECT_TRUE(host.sent.empty());
    // Agent 30 has to exist before it is called, because the player looks the id up in the world
    // and keeps a reference to the agent.
    world.Create(30, AGENT_CATEGORY_DYNAMIC);
    player->CallTarget(30);
    // Calling the target already called sends nothing more. The first call set the target on this
    // side as well, without waiting for a report: 30 is the first entry in the recorder's list.
    player->CallTarget(30);
    EXPECT_EQ(1u, host.sent.size());
    // EXPECT does not end the test, so the empty check keeps a failed count above from indexing a
    // missing message.
    EXPECT_EQ(0x39, host.sent.empty() ? 0 : SentId(host.sent[0]));
    EXPECT_NE(nullptr, player->GetCalledTarget());
    // An id that names no agent empties the reference.
    player->SetCalledTarget(4, 31);
    EXPECT_EQ(nullptr, player->GetCalledTarget());
    // The reference is already empty and 32 names no agent either, so nothing changes and
    // observers are not told. The list therefore stops at 31.
    player->SetCalledTarget(4, 32);
    EXPECT_EQ((std::vector<AgentId>{30, 31}), recorder.calls);

    // Setting the same guild twice reports once, so three calls give two changes: 0 to 9 and 9 to
    // 11.
    player->SetGuildGuid(Guid{9, 0, 0, {}});
    player->SetGuildGuid(Guid{9, 0, 0, {}});
    player->SetGuildGuid(Guid{11, 0, 0, {}});
    EXPECT_EQ((std::vector<uint32_t>{0, 9}), recorder.previousData1);
    EXPECT_EQ((std::vector<uint32_t>{9, 11}), recorder.currentData1);
    player->UnregisterNotify(&recorder);
}

// Both sides are made into strings so that their characters are compared. The named player is the
// counter-check: its text must differ from the unnamed one.
TEST_F(PlayerTest, APlayerWithoutANameShowsTheUnnamedText) {
    CPlayer* unnamed = context->PlayerCreate(6, u"", Guid{6, 0, 0, {}});
    EXPECT_EQ(std::u16string(TextEncodeId(PLAYER_TEXT_UNNAMED)), std::u16string(unnamed->GetDisplayName()));
    EXPECT_NE(std::u16string(TextEncodeId(PLAYER_TEXT_UNNAMED)), std::u16string(player->GetDisplayName()));
}

// The forge request: exactly four items, sent only when the forge's rules
// take them, with the entry and the four ids in the given order.
class CForgeHost final : public CharTest::CHost {
public:
    bool ForgeAccepts(const Content::IContentDef* entry, const Content::IContentDef* const* items) override {
        asked.push_back(entry);
        // Copies a fixed number of pointers without being told a count, so the caller must pass at
        // least ARCANE_FORGE_INGREDIENTS_REQUIRED of them.
        seen.assign(items, items + ARCANE_FORGE_INGREDIENTS_REQUIRED);
        return accept;
    }
    // Refuses until a test turns it on.
    bool accept = false;
    std::vector<const Content::IContentDef*> asked, seen;
};

// Pairs a definition with an item id. The definition is only pointed to, so it must outlive this
// object.
struct CForgeItem final : IForgeItem {
    CForgeItem(const Content::IContentDef* d, uint32_t i) : def(d), id(i) {}
    const Content::IContentDef* GetItemDef() const override { return def; }
    uint32_t GetItemId() const override { return id; }
    const Content::IContentDef* def;
    uint32_t id;
};

// The checks come in order: first the item count and the entry's content type, which do not
// involve the host, then the host's rules, and only then the message.
TEST(Rewards, AForgeRequestGoesOutOnlyForFourItemsTheRulesAccept) {
    CForgeHost host;
    CRewardMgr rewards;
    Content::CArcaneForgeEntryDef entry{};
    entry.m_header.m_contentType = Content::CArcaneForgeEntryDef::TYPE;
    entry.m_header.m_uid = 0x0102;
    Content::IContentDef defs[4]{};
    const CForgeItem items[4] = {{&defs[0], 11}, {&defs[1], 12}, {&defs[2], 13}, {&defs[3], 14}};
    const IForgeItem* four[4] = {&items[0], &items[1], &items[2], &items[3]};
    // The array holds four items but the count says three, so the request is dropped before the
    // rules are asked.
    rewards.RequestForgeCombine(&entry.m_header, four, 3);
    EXPECT_TRUE(host.asked.empty());
    rewards.RequestForgeCombine(&defs[0], four, 4);  // no forge entry
    EXPECT_TRUE(host.asked.empty());
    // The request is well formed now and the rules are asked once, but they refuse, so nothing
    // goes out.
    rewards.RequestForgeCombine(&entry.m_header, four, 4);
    EXPECT_EQ(1u, host.asked.size());
    EXPECT_TRUE(host.sent.empty());
    host.accept = true;
    rewards.RequestForgeCombine(&entry.m_header, four, 4);
    EXPECT_EQ((std::vector<const Content::IContentDef*>{&defs[0], &defs[1], &defs[2], &defs[3]}), host.seen);
    ASSERT_EQ(1u, host.sent.size());
    // Id 0x79 in two bytes, the entry's uid 0x0102 as 2, 1, 0, 0, and then the item ids 11 to 14
    // in four bytes each: 22 bytes.
    EXPECT_EQ((std::vector<uint8_t>{0x79, 0, 2, 1, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0, 13, 0, 0, 0, 14, 0, 0, 0}),
              host.sent[0]);
}

// Forty bits need two 32-bit words per lifetime, and 0b101 selects lifetimes 0 and 2, so a full
// report has four words. A report's words are handed out over the selected lifetimes, not over
// consecutive ones.
TEST(ProgressRecords, BitMaskWordsFillTheLifetimesOfTheMaskAndCountsMustFit) {
    TestSupport::CLogLines log;
    CharTest::CProgressContent content;
    Content::CProgressBitMaskBit bits[40]{};
    const Content::CProgressBitMaskBit* bitPtrs[40];
    for (int i = 0; i < 40; ++i)
        bitPtrs[i] = &bits[i];
    Content::CProgressBitMask mask{};
    mask.m_Bit.data = bitPtrs;
    mask.m_Bit.count = 40;
    static const Content::TypeRecord s_bitRecord{Content::CONTENT_TYPE_NONE, u"Bit", 0, 0, nullptr, 0, nullptr};
    mask.m_record = &s_bitRecord;
    Content::CProgressDef* masks = content.Add(u"Masks", Content::PROGRESS_DATA_TYPE_BIT_MASK, 0b101);
    masks->m_DataTypePart = &mask;
    EXPECT_EQ(2u, ProgressWordsPerLifetime(masks));

    CProgressMgr mgr;
    const uint32_t four[] = {0x1, 0x3, 0x7, 0xF};
    // Three words cannot be split into pairs, so the report is refused, and a refused first report
    // does not leave an empty record behind.
    EXPECT_FALSE(mgr.SetProgressBitMasks(masks, four, 3));
    EXPECT_EQ(nullptr, mgr.GetProgress(masks->m_DataId));
    ASSERT_TRUE(mgr.SetProgressBitMasks(masks, four, 4));
    const CProgress* record = mgr.GetProgress(masks->m_DataId);
    ASSERT_NE(nullptr, record);
    // Lifetime 0 gets 0x1 and 0x3, which is 1 + 2 = 3 set bits. Lifetime 2 gets 0x7 and 0xF, 3 + 4
    // = 7. Lifetime 1 is not selected and stays at 0.
    EXPECT_EQ(3u, record->GetValue(0));
    EXPECT_EQ(0u, record->GetValue(1));
    EXPECT_EQ(7u, record->GetValue(2));
    // Bit 35 is bit 3 of the second word, and that word is 0xF for lifetime 2.
    EXPECT_TRUE(record->IsBitSet(2, 32 + 3));

    // 0b1010 selects lifetimes 1 and 3. Three counts are more than these two can take and are
    // refused; two counts go to them in order, 5 to lifetime 1 and 9 to lifetime 3.
    Content::CProgressDef* counter = content.Add(u"Counter", Content::PROGRESS_DATA_TYPE_COUNTER, 0b1010);
    const uint32_t counts[] = {5, 9, 1};
    EXPECT_FALSE(mgr.SetProgressCounts(counter, counts, 3));
    ASSERT_TRUE(mgr.SetProgressCounts(counter, counts, 2));
    const CProgress* counted = mgr.GetProgress(counter->m_DataId);
    EXPECT_EQ(0u, counted->GetCount(0));
    EXPECT_EQ(5u, counted->GetCount(1));
    EXPECT_EQ(9u, counted->GetCount(3));
    // A report of the wrong type changes nothing.
    EXPECT_FALSE(mgr.SetProgressBits(counter, 1));
    EXPECT_EQ(5u, counted->GetCount(1));
}

// Reads the value of lifetime 0 during the callback, so the stored numbers show whether the record
// was already updated when its observers were called. The records belong to the manager and are
// only pointed to here.
class CProgressHeard final : public IProgressNotify {
public:
    void OnProgressChanged(const CProgress* progress) override {
        changed.push_back(progress);
        values.push_back(progress->GetValue(0));
    }
    std::vector<const CProgress*> changed;
    std::vector<uint32_t> values;
};

// Words per lifetime round the bit count up; each kind of record answers its
// own lifetime's flag, bits or counter, and equal to the definition's
// complete value counts as complete.
TEST(ProgressRecords, ValuesAndCompletionOfEachKindAtTheirBounds) {
    TestSupport::CLogLines log;
    CharTest::CProgressContent content;
    static const Content::TypeRecord s_bitRecord{Content::CONTENT_TYPE_NONE, u"Bit", 0, 0, nullptr, 0, nullptr};
    static const Content::TypeRecord s_counterRecord{Content::CONTENT_TYPE_NONE, u"Counter", 0, 0, nullptr, 0, nullptr};
    Content::CProgressBitMask mask{};
    mask.m_record = &s_bitRecord;
    Content::CProgressDef* masks = content.Add(u"Masks", Content::PROGRESS_DATA_TYPE_BIT_MASK, 0b11);
    masks->m_DataTypePart = &mask;
    const struct {
        uint32_t bits, words;
    } perLifetime[] = {{1, 1}, {31, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}};
    for (const auto& c : perLifetime) {
        // Only the count is set and the list of bits stays null, so the calls in this test have to
        // work from the count alone.
        mask.m_Bit.count = c.bits;
        EXPECT_EQ(c.words, ProgressWordsPerLifetime(masks)) << c.bits << " bits";
    }

    CProgressMgr mgr;
    mask.m_Bit.count = 64;
    mask.m_CompleteCount = 4;
    // Sixty-four bits make two words per lifetime. Lifetime 0 gets 0x80000000 and 0x80000001,
    // which sets bits 31, 32 and 63; lifetime 1 gets 0x3 and 0x0, which sets bits 0 and 1.
    const uint32_t words[] = {0x80000000u, 0x80000001u, 0x3, 0x0};
    ASSERT_TRUE(mgr.SetProgressBitMasks(masks, words, 4));
    const CProgress* bits = mgr.GetProgress(masks->m_DataId);
    ASSERT_NE(nullptr, bits);
    // The bits on both sides of the word boundary are read. Bit 64 is one past the end of lifetime
    // 0, and the next reported word is 0x3, so a read that ran on into lifetime 1 would answer
    // true instead of false.
    EXPECT_EQ((std::vector<bool>{false, true, true, false, false, true, false}),
              (std::vector<bool>{bits->IsBitSet(0, 30), bits->IsBitSet(0, 31), bits->IsBitSet(0, 32),
                                 bits->IsBitSet(0, 33), bits->IsBitSet(0, 62), bits->IsBitSet(0, 63),
                                 bits->IsBitSet(0, 64)}));
    EXPECT_TRUE(bits->IsBitSet(1, 1));
    EXPECT_FALSE(bits->IsBitSet(2, 0));
    EXPECT_EQ(3u, bits->GetValue(0));
    EXPECT_EQ(2u, bits->GetValue(1));
    // One past the last lifetime reads as 0.
    EXPECT_EQ(0u, bits->GetValue(PROGRESS_LIFETIMES));
    EXPECT_FALSE(bits->IsComplete(0));
    // Three bits are set, which is short of 4 but enough for 3. The same record changes its answer
    // without a new report, so the complete count is read from the definition each time it is
    // asked for.
    mask.m_CompleteCount = 3;
    EXPECT_TRUE(bits->IsComplete(0));

    Content::CProgressDef* flags = content.Add(u"Flags", Content::PROGRESS_DATA_TYPE_BIT);
    // For a bit record the word holds one bit per lifetime, so 0b101 sets lifetimes 0 and 2. A set
    // lifetime has the value 1 and is complete.
    ASSERT_TRUE(mgr.SetProgressBits(flags, 0b101));
    const CProgress* flag = mgr.GetProgress(flags->m_DataId);
    ASSERT_NE(nullptr, flag);
    for (uint32_t lifetime = 0; lifetime < 4; ++lifetime) {
        const bool set = lifetime != 1 && lifetime != 3;
        EXPECT_EQ(set ? 1u : 0u, flag->GetValue(lifetime)) << lifetime;
        EXPECT_EQ(set, flag->IsComplete(lifetime)) << lifetime;
    }

    Content::CProgressCounter counter{};
    counter.m_record = &s_counterRecord;
    counter.m_ValueMax = 5;
    // Counters and maximums follow the same rule: complete means at least m_ValueMax. With 5 as
    // that value, the reports 5 and 6 are complete and 4 is not.
    for (const uint32_t type : {Content::PROGRESS_DATA_TYPE_COUNTER, Content::PROGRESS_DATA_TYPE_MAXIMUM}) {
        Content::CProgressDef* counts = content.Add(type == Content::PROGRESS_DATA_TYPE_COUNTER ? u"Count" : u"Max",
                                                    type, 0b111);
        counts->m_DataTypePart = &counter;
        const uint32_t reported[] = {5, 4, 6};
        ASSERT_TRUE(mgr.SetProgressCounts(counts, reported, 3));
        const CProgress* counted = mgr.GetProgress(counts->m_DataId);
        ASSERT_NE(nullptr, counted);
        EXPECT_EQ(4u, counted->GetValue(1)) << type;
        EXPECT_EQ((std::vector<bool>{true, false, true}),
                  (std::vector<bool>{counted->IsComplete(0), counted->IsComplete(1), counted->IsComplete(2)}))
            << type;
    }
}

// A later report changes the record the first made, and a counter report
// that fills fewer lifetimes leaves the others as they were; a twice
// registered observer hears each report once; names find reported records.
TEST(ProgressRecords, LaterReportsUpdateTheOneRecord) {
    TestSupport::CLogLines log;
    CharTest::CProgressContent content;
    Content::CProgressDef* counts = content.Add(u"Counts", Content::PROGRESS_DATA_TYPE_COUNTER, 0b11);
    CProgressMgr mgr;
    CProgressHeard heard;
    mgr.RegisterNotify(&heard);
    // Registered twice on purpose. The two count reports below must give two entries and not four.
    mgr.RegisterNotify(&heard);
    EXPECT_EQ(nullptr, mgr.GetProgressByName(u"Counts"));
    const uint32_t first[] = {3, 8};
    ASSERT_TRUE(mgr.SetProgressCounts(counts, first, 2));
    const CProgress* record = mgr.GetProgress(counts->m_DataId);
    const uint32_t second[] = {4};
    // One count for two lifetimes fills the first and leaves the second alone: 3 becomes 4 while 8
    // stays. The record also keeps its address, so a pointer from the first report still shows
    // later ones.
    ASSERT_TRUE(mgr.SetProgressCounts(counts, second, 1));
    EXPECT_EQ(record, mgr.GetProgress(counts->m_DataId));
    EXPECT_EQ(4u, record->GetCount(0));
    EXPECT_EQ(8u, record->GetCount(1));
    EXPECT_EQ(record, mgr.GetProgressByName(u"Counts"));
    EXPECT_EQ(nullptr, mgr.GetProgressByName(u"Other"));
    EXPECT_EQ((std::vector<const CProgress*>{record, record}), heard.changed);
    EXPECT_EQ((std::vector<uint32_t>{3, 4}), heard.values);

    // Bits and bit masks: observers hear each report with it in place.
    Content::CProgressDef* flags = content.Add(u"Flags", Content::PROGRESS_DATA_TYPE_BIT);
    ASSERT_TRUE(mgr.SetProgressBits(flags, 1));
    EXPECT_EQ(1u, heard.values.back());
    static const Content::TypeRecord s_bitRecord{Content::CONTENT_TYPE_NONE, u"Bit", 0, 0, nullptr, 0, nullptr};
    Content::CProgressBitMask mask{};
    mask.m_record = &s_bitRecord;
    mask.m_Bit.count = 32;
    Content::CProgressDef* masks = content.Add(u"Masks", Content::PROGRESS_DATA_TYPE_BIT_MASK, 0xFFF);
    masks->m_DataTypePart = &mask;
    // Entry n has its n + 1 lowest bits set, so lifetime n should count n + 1. The twelfth word
    // belongs to no lifetime, yet the mask report is accepted with it; a count report of twelve is
    // refused further down.
    const uint32_t twelve[] = {0x1, 0x3, 0x7, 0xF, 0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    ASSERT_TRUE(mgr.SetProgressBitMasks(masks, twelve, 12));
    const CProgress* bits = mgr.GetProgress(masks->m_DataId);
    // Two count reports, one of bits and one of masks have been heard so far.
    ASSERT_EQ(4u, heard.changed.size());
    EXPECT_EQ(bits, heard.changed.back());
    for (uint32_t lifetime = 0; lifetime < PROGRESS_LIFETIMES; ++lifetime)
        EXPECT_EQ(lifetime + 1, bits->GetValue(lifetime)) << lifetime;
    // 0xF0F0 has eight bits set. One word covers lifetime 0 only, so lifetimes 1 and 10 keep their
    // 2 and 11.
    const uint32_t fewer[] = {0xF0F0};
    ASSERT_TRUE(mgr.SetProgressBitMasks(masks, fewer, 1));
    EXPECT_EQ(8u, bits->GetValue(0));
    EXPECT_EQ(2u, bits->GetValue(1));
    EXPECT_EQ(11u, bits->GetValue(10));
    // A bit-mask report on a counter, or of words no lifetime can split, is dropped.
    EXPECT_FALSE(mgr.SetProgressBitMasks(counts, fewer, 1));
    EXPECT_EQ(4u, record->GetCount(0));
    // At 40 bits each lifetime takes two words, and three words do not divide by two. The refused
    // report leaves the record as it was.
    mask.m_Bit.count = 40;
    EXPECT_FALSE(mgr.SetProgressBitMasks(masks, twelve, 3));
    EXPECT_TRUE(log.Has("not a multiple", LOG_ERROR));
    EXPECT_EQ(8u, bits->GetValue(0));
    // Counts go to the eleven lifetimes at most; a count report on a bit mask is dropped.
    Content::CProgressDef* many = content.Add(u"Many", Content::PROGRESS_DATA_TYPE_COUNTER, 0xFFF);
    EXPECT_FALSE(mgr.SetProgressCounts(many, twelve, 12));
    EXPECT_TRUE(log.Has("12 counts for 11 lifetimes", LOG_ERROR));
    EXPECT_EQ(nullptr, mgr.GetProgress(many->m_DataId));
    ASSERT_TRUE(mgr.SetProgressCounts(many, twelve, 11));
    EXPECT_EQ(0x7FFu, mgr.GetProgress(many->m_DataId)->GetCount(10));
    EXPECT_FALSE(mgr.SetProgressCounts(masks, twelve, 1));
    EXPECT_EQ(8u, bits->GetValue(0));
    // Without its complete value a counter is complete from 0.
    Content::CProgressDef* bare = content.Add(u"Bare", Content::PROGRESS_DATA_TYPE_COUNTER, 0b1);
    const uint32_t zero[] = {0};
    ASSERT_TRUE(mgr.SetProgressCounts(bare, zero, 1));
    EXPECT_TRUE(mgr.GetProgress(bare->m_DataId)->IsComplete(0));
    // A mask without bits keeps no words and is complete at once.
    Content::CProgressDef* empty = content.Add(u"Empty", Content::PROGRESS_DATA_TYPE_BIT_MASK, 0b1);
    ASSERT_TRUE(mgr.SetProgressBitMasks(empty, twelve, 5));
    EXPECT_EQ(0u, mgr.GetProgress(empty->m_DataId)->GetValue(0));
    EXPECT_TRUE(mgr.GetProgress(empty->m_DataId)->IsComplete(0));
    // The observer is declared after the manager and so is destroyed first; it has to be off the
    // list by then.
    mgr.UnregisterNotify(&heard);
}

// Follows one region as sub-regions are added, completed and reset. Completing removes a
// sub-region by moving the last one into its place, so positions are not stable and callers should
// go by data id.
TEST(TaskRegions, RemovalMovesTheLastIntoTheGapAndUnknownCompletionsStillCount) {
    TestSupport::CLogLines log;
    struct CSubRegions final : Content::IContext {
        const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
            // The range check comes first because the id is turned into an array index: ids 1 to 3
            // become 0 to 2, and others find nothing.
            return type == Content::CTaskSubRegionCommonDef::TYPE && dataId >= 1 && dataId <= 3 ? &defs[dataId - 1].m_header
                                                                                                 : nullptr;
        }
        Content::CTaskSubRegionCommonDef defs[3]{};
    } content;
    for (uint32_t i = 0; i < 3; ++i) {
        content.defs[i].m_header.m_contentType = Content::CTaskSubRegionCommonDef::TYPE;
        content.defs[i].m_DataId = i + 1;
    }
    // The context is global and only pointed to. The manager lives in the inner block so that it
    // is destroyed while this content is still set, before the pointer is cleared at the end.
    ContentContextSet(&content);
    {
        CTaskMgr tasks;
        ASSERT_TRUE(tasks.CreateTaskRegion(50, 2));
        EXPECT_FALSE(tasks.CreateTaskRegion(50, 2));
        for (uint32_t id = 1; id <= 3; ++id)
            ASSERT_TRUE(tasks.AddSubRegion(50, 0, nullptr, 0, u"s", u"l", id));
        // Both are refused for different reasons: sub-region 2 is already in region 50, and region
        // 51 was not created.
        EXPECT_FALSE(tasks.AddSubRegion(50, 0, nullptr, 0, u"s", u"l", 2));
        EXPECT_FALSE(tasks.AddSubRegion(51, 0, nullptr, 0, u"s", u"l", 1));
        EXPECT_TRUE(tasks.IsSubRegionEncountered(3));
        // Completing 1 in the list 1, 2, 3 puts the last entry into the first place, which leaves
        // 3, 2.
        ASSERT_TRUE(tasks.CompleteSubRegion(50, 1, 0, 0, 0));
        CTaskRegion* region = tasks.GetActiveTaskRegion(50);
        ASSERT_EQ(2u, region->GetSubRegionCount());
        EXPECT_EQ(3u, region->GetSubRegion(0)->GetSubRegionDataId());
        EXPECT_EQ(2u, region->GetSubRegion(1)->GetSubRegionDataId());
        // Id 1000 has no definition and was not added to the region, but its completion is
        // recorded and counted, which brings the count to 2. The next failure is about the region:
        // 77 does not exist, and the count must not move.
        ASSERT_TRUE(tasks.CompleteSubRegion(50, 1000, 0, 0, 0));
        EXPECT_TRUE(tasks.IsSubRegionCompleted(1000));
        EXPECT_EQ(2u, tasks.GetCompletedCount());
        EXPECT_FALSE(tasks.CompleteSubRegion(77, 1, 0, 0, 0));
        // A reset forgets the regions and which sub-regions were completed, so region 50 can be
        // created again, but the completed count stays at 2.
        tasks.ResetTaskRegions();
        EXPECT_FALSE(tasks.IsSubRegionCompleted(1000));
        EXPECT_EQ(2u, tasks.GetCompletedCount());
        EXPECT_TRUE(tasks.CreateTaskRegion(50, 2));
    }
    ContentContextSet(nullptr);
}

}  // namespace
