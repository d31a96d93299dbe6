// Lootables as the server's loot messages make them, and the requests the
// player's actions send, on the wire.

#include "Game/Loot/LootClientContext.h"

#include "Game/Char/CharClient.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"

#include <gtest/gtest.h>

namespace {

using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;

// ME is the id SetUp gives the controlled player, so entries reserved for ME count as the player's
// own and entries for OTHER do not.
constexpr uint32_t ME = 7;
constexpr uint32_t OTHER = 8;
constexpr uint32_t POTION_DEF = 50;

// The connection source is a plain function pointer and cannot capture the fixture, so the current
// test's connection is reached through this function-local static. SetUp fills it and TearDown
// sets it back to null.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

// Turns every notification into a short string, so a test compares the whole sequence, order
// included, with one vector.
class CLootRecorder final : public LootClient::IContextNotify {
public:
    // The context already holds a new lootable, still holds a going one, and
    // has made a begun one current when its listeners hear of it.
    void OnLootableCreated(LootClient::ILootable* lootable) override {
        log.push_back(Known(lootable) ? "Created" : "Created, not held");
    }
    void OnLootableDestroyed(LootClient::ILootable* lootable) override {
        log.push_back(Known(lootable) ? "Destroyed" : "Destroyed, not held");
    }
    // Looks the lootable up by its agent and compares addresses, so a different lootable found
    // under the same agent does not count as held.
    static bool Known(LootClient::ILootable* lootable) {
        return LootClientContext()->FindLootableByAgent(lootable->GetAgentId()) == lootable;
    }
    void OnLootItemAdded(LootClient::ILootable*, uint32_t itemId, uint32_t) override {
        log.push_back("Added " + std::to_string(itemId));
    }
    void OnLootingBegun(LootClient::ILootable* lootable) override {
        log.push_back(LootClientContext()->GetCurrentLootable() == lootable ? "Begun" : "Begun, not current");
    }
    void OnLootingEnded(LootClient::ILootable*) override { log.push_back("Ended"); }
    void OnLootableOwnerChanged(LootClient::ILootable*, uint32_t playerId) override {
        log.push_back("Owner " + std::to_string(playerId));
    }
    void OnLootItemRemoved(LootClient::ILootable*, LootClient::LootEntry entry) override {
        log.push_back("Removed " + std::to_string(entry.itemId));
    }
    void OnLootTakeAll(LootClient::ILootable*) override { log.push_back("TakeAll"); }
    void OnLootableStateChanged(LootClient::ILootable*, uint32_t value) override {
        log.push_back("State " + std::to_string(value));
    }
    void OnLootEvent(LootClient::ILootable*, uint32_t value, uint32_t flag) override {
        log.push_back("Event " + std::to_string(value) + "/" + std::to_string(flag));
    }
    void OnLootContextReset() override { log.push_back("Reset"); }
    // Grows in call order and keeps its content across steps; a test that cares only about the
    // latest ones clears it first.
    std::vector<std::string> log;
};

// Runs the real loot context against a test connection: Feed plays the server, SentIds and Sent
// show what the client answered, and m_recorder shows what listeners heard.
class Loot : public testing::Test {
protected:
    void SetUp() override {
        PrefInit();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        // The source is asked at send time and reads Conn(), so the connection has to be stored
        // there before a request goes out.
        GcApiSetGameConnSource(ConnSource);
        CharClientContextSet(&m_chars);
        m_player = m_chars.PlayerCreate(ME, u"Me", Guid{1, 0, 0, {}});
        m_chars.SetControlledPlayer(m_player);
        // The context must be in the slot before the next line, because LootClientContext() finds
        // it there.
        PropContextGet()->slot[PROP_SLOT_LOOT_CLIENT] = LootClientContextCreate();
        LootClientContext()->AddNotify(&m_recorder);
        // The definition comes before the item messages that refer to it. Items 1 to 4 then exist
        // as potions, while ids such as 42 or 77 stay unknown to the tests.
        m_items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, POTION_DEF);
        for (uint32_t itemId = 1; itemId <= 4; ++itemId)
            Feed(Wire(0x140, {U32(itemId), U32(POTION_DEF), U8(0)}));
    }
    void TearDown() override {
        // The recorder leaves while the context can still be reached through the slot; after that
        // the slot is emptied before the context is destroyed.
        LootClientContext()->RemoveNotify(&m_recorder);
        void* loot = PropContextGet()->slot[PROP_SLOT_LOOT_CLIENT];
        PropContextGet()->slot[PROP_SLOT_LOOT_CLIENT] = nullptr;
        LootClientContextDestroy(loot);
        m_chars.SetControlledPlayer(nullptr);
        m_chars.PlayerDestroy(m_player);
        CharClientContextSet(nullptr);
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    // A message the loot context drops still counts as fed with success, so tests for bad messages
    // look at the log and the lootables instead.
    void Feed(const std::vector<uint8_t>& wire) { ASSERT_TRUE(m_conn->Feed(wire).IsSuccess()); }
    // The ids of the messages sent since the last call.
    std::vector<uint32_t> SentIds() {
        // Messages lie back to back without lengths, so the size follows from the id: 0x55 has two
        // dwords after its 2-byte id (10 bytes), 0x56 a dword and a byte (7), the others one dword
        // (6). A new request of another size needs a case here.
        const std::vector<uint8_t> sent = m_conn->Sent();
        std::vector<uint32_t> ids;
        for (size_t at = 0; at + 2 <= sent.size();) {
            const uint32_t id = sent[at] | (sent[at + 1] << 8);
            ids.push_back(id);
            at += id == 0x55 ? 10 : id == 0x56 ? 7 : 6;
        }
        return ids;
    }
    LootClient::ILootable* Lootable(AgentId agentId) { return LootClientContext()->FindLootableByAgent(agentId); }

    // Channels are registered before a connection holds them.
    bool m_registered = (LootClientRegisterMsgs(), ItemClientRegisterMsgs(), true);
    // Members are destroyed in reverse order, so the connection goes before the characters and the
    // item scope.
    ItemTest::CScope m_items;
    CharClient::CContext m_chars;
    CharClient::CPlayer* m_player = nullptr;
    std::unique_ptr<MsgTest::CConn> m_conn;
    CLootRecorder m_recorder;
};

// The trailing 1 in the creation message makes the client send 0x56 at once, for lootable 10 and
// with a last byte of 0 because auto loot is off.
TEST_F(Loot, CreationOpensWhenAskedAndLootingRunsFromBeginToEnd) {
    Feed(Wire(0x151, {U32(10), U32(99), U8(1)}));
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x56, 0, 10, 0, 0, 0, 0}));
    LootClient::ILootable* lootable = Lootable(99);
    ASSERT_TRUE(lootable);
    Feed(Wire(0x153, {U32(10), U32(1), U32(ME)}));
    Feed(Wire(0x154, {U32(10), U32(250)}));
    EXPECT_EQ(LootClientContext()->GetCurrentLootable(), lootable);
    EXPECT_EQ(lootable->GetCoins(), 250u);
    EXPECT_TRUE(lootable->IsLooting());
    EXPECT_TRUE(lootable->WasOpened());
    Feed(Wire(0x154, {U32(10), U32(1)}));  // a second begin is dropped
    EXPECT_EQ(lootable->GetCoins(), 250u);
    Feed(Wire(0x25b, {U32(10)}));
    Feed(Wire(0x25b, {U32(10)}));  // not looting: nothing
    // The end of looting empties the entries, yet the expected log has no "Removed 1": listeners
    // hear only "Ended".
    EXPECT_EQ(lootable->GetItemCount(), 0u);
    EXPECT_FALSE(LootClientContext()->GetCurrentLootable());
    Feed(Wire(0x157, {U32(10), U32(OTHER)}));
    EXPECT_EQ(lootable->GetOwner(), OTHER);
    Feed(Wire(0x152, {U32(10)}));
    EXPECT_FALSE(Lootable(99));
    EXPECT_EQ(m_recorder.log,
              (std::vector<std::string>{"Created", "Added 1", "Begun", "Ended", "Owner 8", "Destroyed"}));
}

// Entries 1 and 2 belong to the player and go out as single 0x55 requests. Entry 3 is another
// player's and ends that run, so one 0x54 follows and entry 4 gets no request of its own.
TEST_F(Loot, TakeAllMineTakesTheLeadingEntriesOfThePlayerThenEverythingOnce) {
    Feed(Wire(0x151, {U32(10), U32(99), U8(0)}));
    for (auto [itemId, playerId] : {std::pair{1u, ME}, {2u, ME}, {3u, OTHER}, {4u, ME}})
        Feed(Wire(0x153, {U32(10), U32(itemId), U32(playerId)}));
    // Reading the sent bytes discards them, so the next check sees only what TakeAllMine sends.
    m_conn->Sent();
    LootClient::ILootable* lootable = Lootable(99);
    lootable->TakeAllMine();
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x55, 0x55, 0x54}));
    // TakeAllMine has already asked for everything, so this second request sends nothing.
    lootable->TakeAll();
    EXPECT_TRUE(SentIds().empty());
    EXPECT_TRUE(lootable->IsTakeAllRequested());

    // Another player's item is not asked for; a missing one neither.
    lootable->TakeItem(3);
    lootable->TakeItem(42);
    EXPECT_TRUE(SentIds().empty());
    // A single item of the player's can still be asked for after the request for everything.
    lootable->TakeItem(4);
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x55}));

    Feed(Wire(0x158, {U32(10), U32(2)}));
    EXPECT_EQ(lootable->GetItemCount(), 3u);
    // Removing item 2 from 1, 2, 3, 4 leaves 1, 3, 4, so the entries keep their order and index 1
    // now holds item 3.
    EXPECT_EQ(lootable->GetItem(1).itemId, 3u);
    lootable->Close();
    EXPECT_EQ(lootable->GetItemCount(), 0u);
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x53}));
}

// The log check proves the drops: of all the messages fed, only the first creation and the entry
// for item 77 reach a listener.
TEST_F(Loot, BadMessagesAreDroppedAndRequestsWithoutAConnectionSendNothing) {
    Feed(Wire(0x151, {U32(10), U32(99), U8(0)}));
    Feed(Wire(0x151, {U32(10), U32(98), U8(0)}));  // the id again
    Feed(Wire(0x151, {U32(0), U32(97), U8(0)}));
    Feed(Wire(0x153, {U32(11), U32(1), U32(ME)}));  // unknown lootable
    Feed(Wire(0x152, {U32(11)}));
    Feed(Wire(0x154, {U32(11), U32(5)}));
    Feed(Wire(0x25b, {U32(11)}));
    // The entry is accepted although no item 77 exists, but the begin that follows does not take
    // effect while the item is missing.
    Feed(Wire(0x153, {U32(10), U32(77), U32(ME)}));  // an unknown item
    Feed(Wire(0x154, {U32(10), U32(5)}));
    EXPECT_FALSE(Lootable(98));
    EXPECT_FALSE(Lootable(97));
    EXPECT_FALSE(Lootable(99)->IsLooting());
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Created", "Added 77"}));

    // With no source there is no connection to send on. The source is put back afterwards, and the
    // empty list shows that the requests were not saved up for later.
    GcApiSetGameConnSource(nullptr);
    Lootable(99)->TakeAll();
    Lootable(99)->Open();
    GcApiSetGameConnSource(ConnSource);
    EXPECT_TRUE(SentIds().empty());

    LootClientContext()->Reset();
    EXPECT_FALSE(Lootable(99));
}

// IsFreeAndEmpty needs three things at once, and the steps break them one at a time: state 0
// first, then an owner, then an entry.
TEST_F(Loot, TheServersStateOwnerAndEventsAreKeptOrPassedOn) {
    Feed(Wire(0x151, {U32(10), U32(99), U8(0)}));
    LootClient::ILootable* lootable = Lootable(99);
    ASSERT_TRUE(lootable);
    EXPECT_FALSE(lootable->IsFreeAndEmpty());
    Feed(Wire(0x155, {U32(10), U8(1)}));
    EXPECT_TRUE(lootable->GetServerState());
    EXPECT_TRUE(lootable->IsFreeAndEmpty());
    Feed(Wire(0x156, {U32(10), U32(OTHER)}));
    EXPECT_EQ(lootable->GetOwner(), OTHER);
    EXPECT_FALSE(lootable->IsFreeAndEmpty());
    // Owner 0 clears the owner again, so the entry added next is the only thing that makes the
    // following check false.
    Feed(Wire(0x156, {U32(10), U32(0)}));
    Feed(Wire(0x153, {U32(10), U32(1), U32(ME)}));
    EXPECT_FALSE(lootable->IsFreeAndEmpty());
    Feed(Wire(0x155, {U32(10), U8(0)}));
    EXPECT_FALSE(lootable->GetServerState());
    Feed(Wire(0x208, {U32(10), U32(5), U8(1)}));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Created", "State 1", "Owner 8", "Owner 0", "Added 1",
                                                        "State 0", "Event 5/1"}));
    EXPECT_TRUE(SentIds().empty());
}

TEST_F(Loot, OpeningAsksForAutoLootAndTheCurrentLootableGoesWithItsLootable) {
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    Feed(Wire(0x151, {U32(10), U32(99), U8(2)}));  // only 1 opens at once
    EXPECT_TRUE(m_conn->Sent().empty());
    Lootable(99)->Open();
    // The last byte is now 1 because the auto loot preference is set when Open is called.
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x56, 0, 10, 0, 0, 0, 1}));
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 0);

    Feed(Wire(0x154, {U32(10), U32(0)}));
    ASSERT_EQ(LootClientContext()->GetCurrentLootable(), Lootable(99));
    // Destroying the lootable during looting, with no end message before it, must also clear the
    // current one, or it would point at a destroyed object.
    Feed(Wire(0x152, {U32(10)}));
    EXPECT_FALSE(LootClientContext()->GetCurrentLootable());

    // A reset tells the listeners first and leaves no lootable behind.
    Feed(Wire(0x151, {U32(11), U32(98), U8(0)}));
    Feed(Wire(0x154, {U32(11), U32(0)}));
    m_recorder.log.clear();
    LootClientContext()->Reset();
    // Neither "Ended" nor "Destroyed" appears for lootable 11, so a listener has to drop its
    // lootable pointers when it hears the reset.
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Reset"}));
    EXPECT_FALSE(LootClientContext()->GetCurrentLootable());
    EXPECT_FALSE(Lootable(98));
}

}  // namespace
