// Minipet battles as the server's messages build them, and the choices the
// local player sends, on the wire.

#include "Game/MinipetBattle/MpbBattle.h"

#include "Core/Common/PropContext.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace MinipetBattleClient;
using MsgTest::Put16;
using MsgTest::Put32;

constexpr uint32_t ME = 8;
constexpr uint32_t RIVAL = 7;
constexpr float PI = 3.1415927f;

// Returns the static pointer by reference, so the fixture can assign through the call. A plain
// function such as ConnSource, which cannot capture the fixture, reads the same pointer.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
// Null between tests, when no fixture has a connection in place.
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

// Sends the float's bit pattern, not a converted integer: 1.0f goes out as 0x3F800000. The memcpy
// avoids reading a float through an integer pointer.
void PutFloat(std::vector<uint8_t>& out, float v) {
    uint32_t bits = 0;
    memcpy(&bits, &v, sizeof(bits));
    Put32(out, bits);
}

// Must match MsgCreate byte for byte: 2 for the id, 4 for the battle, 1 for the state and 4 floats
// of 4 make 23.
std::vector<uint8_t> Create(uint32_t battleId, uint8_t state, float x, float y, float z, float facing) {
    std::vector<uint8_t> m;
    Put16(m, 0x162);
    Put32(m, battleId);
    m.push_back(state);
    for (float v : {x, y, z, facing})
        PutFloat(m, v);
    return m;
}
// Fits the messages whose fields after the id are all dwords: 0x163 with a battle, 0x164 with a
// battle and a player.
std::vector<uint8_t> Ids(uint16_t msgId, std::initializer_list<uint32_t> dwords) {
    std::vector<uint8_t> m;
    Put16(m, msgId);
    for (uint32_t v : dwords)
        Put32(m, v);
    return m;
}
// Serves 0x168 and 0x169, which share one layout. The content id comes before the slot, so
// Hand(0x169, 5, 20, 0) puts order 20 into slot 0.
std::vector<uint8_t> Hand(uint16_t msgId, uint32_t battleId, uint16_t id, uint8_t slot) {
    std::vector<uint8_t> m;
    Put16(m, msgId);
    Put32(m, battleId);
    Put16(m, id);
    m.push_back(slot);
    return m;
}

// The agent precedes the index on the wire, and the index is a single byte, which is why it is
// pushed after the dwords.
std::vector<uint8_t> PlayerCharacter(uint32_t battleId, uint32_t agentId, uint8_t playerIndex) {
    std::vector<uint8_t> m = Ids(0x167, {battleId, agentId});
    m.push_back(playerIndex);
    return m;
}

// Installs itself as the content context for as long as it lives, so ids in hand messages resolve
// to the fixture's own definitions.
class CContent final : public Content::IContext {
public:
    CContent() { ContentContextSet(this); }
    ~CContent() override { ContentContextSet(nullptr); }
    // The type is part of the key, so an order and a minipet may share a number. An unlisted pair
    // gives null.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        auto found = byId.find({type, dataId});
        return found == byId.end() ? nullptr : found->second;
    }
    std::map<std::pair<uint32_t, uint32_t>, const Content::IContentDef*> byId;
};

// Writes one line for each call it hears, so a test can compare the order as well as the content.
// Several callbacks also ask the battle for its value at that moment; a notice sent before the
// change was stored adds a suffix and fails the comparison.
class CRecorder final : public IContextNotify {
public:
    void OnBattleCreated(IMinipetBattle*) override { log.push_back("created"); }
    void OnBattleDestroyed(IMinipetBattle*) override { log.push_back("destroyed"); }
    // With a probe, a player added is heard once the battle counts it.
    void OnBattlePlayerAdded(IMinipetBattle* b, uint32_t playerId) override {
        log.push_back("player " + std::to_string(playerId) + (probe && b->IsParticipant(probe) ? " held" : ""));
    }
    // The old state is written first: a step from 1 to 4 reads "state 1>4".
    void OnBattleStateChanged(IMinipetBattle* b, uint32_t now, uint32_t old) override {
        log.push_back("state " + std::to_string(old) + ">" + std::to_string(now) +
                      (b->GetState() == now ? "" : " before it is held"));
    }
    void OnBattlePlayerCharacterChanged(IMinipetBattle*, uint32_t playerId, CharClient::ICharacter* c) override {
        log.push_back("character " + std::to_string(playerId) + (c ? " set" : " none"));
    }
    // A hand change is heard once the battle holds it.
    void OnBattleHandMinipetChanged(IMinipetBattle* b, uint32_t slot, const Content::CMinipetDef* d) override {
        log.push_back("minipet " + std::to_string(slot) + (d ? " set" : " none") +
                      (b->GetHandMinipet(slot) == d ? "" : " before it is held"));
    }
    void OnBattleHandOrderChanged(IMinipetBattle* b, uint32_t slot, const Content::CMinipetBattleOrderDef* d) override {
        log.push_back("order " + std::to_string(slot) + (d ? " set" : " none") +
                      (b->GetHandOrder(slot) == d ? "" : " before it is held"));
    }
    std::vector<std::string> log;
    // Left null, the participant check is skipped and player lines carry no suffix.
    CharClient::ICharacter* probe = nullptr;
};

// The selection's context mode as the battles switch it.
class CSelectionModes final : public AgentSelection::IAgentSelection {
public:
    // Takes the selection slot for the object's lifetime, so a test makes one in the scope it
    // wants to watch.
    CSelectionModes() { AgentSelectionContextSet(this); }
    ~CSelectionModes() override { AgentSelectionContextSet(nullptr); }
    void SetContextModeGame() override { log.push_back("game"); }
    void SetContextModeMinipetBattle() override { log.push_back("battle"); }
    std::vector<std::string> log;
};

// Runs the whole path rather than calling setters: bytes go into the test connection, the
// registered handlers find m_battles through the prop slot, and the recorder hears the result.
class MinipetBattle : public testing::Test {
protected:
    void SetUp() override {
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        m_previous = PropContextGet()->slot[PROP_SLOT_MINIPET_BATTLE_CLIENT];
        // The handlers cast this untyped slot straight back to CContext, so it must hold the
        // address of the CContext itself.
        PropContextGet()->slot[PROP_SLOT_MINIPET_BATTLE_CLIENT] = &m_battles;
        m_player = m_chars->PlayerCreate(ME, u"Me", Guid{ME, 0, 0, {}});
        // Makes player 8 the local one; the facing, the local character and the selection mode all
        // depend on it.
        m_chars->SetControlledPlayer(m_player);
        m_battles.AddNotify(&m_recorder);
        for (uint32_t i = 0; i < 3; ++i) {
            // Orders 20, 21 and 22 map to m_orders[0] to m_orders[2]. The map stores the address
            // of the header inside the definition, while the tests expect the battle to return the
            // definition.
            m_content.byId[{Content::CMinipetBattleOrderDef::TYPE, 20 + i}] = &m_orders[i].m_header;
        }
        m_content.byId[{Content::CMinipetDef::TYPE, 30}] = &m_minipet.m_header;
    }
    void TearDown() override {
        // The recorder leaves first, so the clearing below adds nothing to its log.
        m_battles.RemoveNotify(&m_recorder);
        // Done while the controlled player and the connection are still in place, since ending a
        // battle may touch the world around it.
        m_battles.ClearBattles();
        // Without this the slot would keep the address of a fixture member that is about to be
        // destroyed.
        PropContextGet()->slot[PROP_SLOT_MINIPET_BATTLE_CLIENT] = m_previous;
        m_chars->SetControlledPlayer(nullptr);
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    // A failed ASSERT returns from this helper alone; the calling test records the failure but
    // runs on.
    void Feed(const std::vector<uint8_t>& wire) { ASSERT_TRUE(m_conn->Feed(wire).IsSuccess()); }
    // A battle of id 5 between the rival (index 0) and me (index 1).
    IMinipetBattle* Battle() {
        // Sides follow the order of the 0x164 messages, so the rival has to be added before me for
        // me to be index 1.
        Feed(Create(5, MINIPET_BATTLE_STATE_PREGAME, 10, 20, 30, 0.5f));
        Feed(Ids(0x164, {5, RIVAL}));
        Feed(Ids(0x164, {5, ME}));
        return m_battles.GetBattle(5);
    }
    CharClient::CCharacter* Character(AgentId id, uint32_t word) {
        // Held by unique_ptr so that the agent's address stays put when the vector grows; the
        // character is created from that raw pointer.
        m_agents.push_back(std::make_unique<CharTest::CFakeAgent>(id, word));
        CharClient::CCharacter* c = m_chars->CharacterCreate(m_agents.back().get());
        // The chain stops at the first part that fails, and Finalize comes after all the parts
        // exist.
        EXPECT_TRUE(c->CreateInventory() && c->CreateCoreStats() && c->CreateHealth(100, 100, 0) &&
                    c->CreateEndurance(100, 100, 100));
        EXPECT_TRUE(c->Finalize());
        return c;
    }

    // Declared first because members are initialised in this order: the messages are registered
    // before the message table scope and the connection are made.
    bool m_registered = (MinipetBattleClientRegisterMsgs(), true);
    MsgTest::CScope m_table;
    CharTest::CHost m_host;
    CharTest::CContextScope m_chars;
    CContent m_content;
    Content::CMinipetBattleOrderDef m_orders[3] = {};
    Content::CMinipetDef m_minipet = {};
    std::vector<std::unique_ptr<CharTest::CFakeAgent>> m_agents;
    CharClient::CPlayer* m_player = nullptr;
    // Declared after the character and content contexts, so it is destroyed before them.
    CContext m_battles;
    CRecorder m_recorder;
    std::unique_ptr<MsgTest::CConn> m_conn;
    void* m_previous = nullptr;
};

// Follows one battle from creation to its end and checks that nothing of it carries over to the
// next with the same id.
TEST_F(MinipetBattle, TheServersMessagesBuildTheBattleAndItsPlayers) {
    IMinipetBattle* battle = Battle();
    ASSERT_NE(battle, nullptr);
    EXPECT_FLOAT_NEAR(battle->GetPosition().y, 20.0f);
    // I play the second side: it faces the other way.
    EXPECT_FLOAT_NEAR(battle->GetFacing(), 0.5f + PI);
    Feed(Ids(0x164, {5, 9}));  // a third player is refused
    // The raw bytes are the id 0x166 with its low byte first, battle 5 as a dword, then the state
    // byte.
    Feed({0x66, 0x01, 5, 0, 0, 0, MINIPET_BATTLE_STATE_FIGHT});
    std::vector<uint8_t> placement;
    Put16(placement, 0x165);
    Put32(placement, 5);
    for (float v : {1.0f, 2.0f, 3.0f, -1.0f})
        PutFloat(placement, v);
    Feed(placement);
    EXPECT_FLOAT_NEAR(battle->GetPosition().z, 3.0f);
    EXPECT_FLOAT_NEAR(battle->GetFacing(), -1.0f + PI);
    EXPECT_EQ(battle->GetState(), MINIPET_BATTLE_STATE_FIGHT);
    // The refused third player and the placement leave no line here; the players appear in joining
    // order.
    EXPECT_EQ(m_recorder.log,
              (std::vector<std::string>{"created", "player 7", "player 8", "state 1>4"}));

    // The last battle goes; the same id makes a fresh one.
    Feed(Ids(0x163, {5}));
    // From here the old battle pointer is dead, so the checks below look the battle up by id
    // again.
    EXPECT_EQ(m_battles.GetBattle(5), nullptr);
    Feed(Create(5, MINIPET_BATTLE_STATE_PREP, 0, 0, 0, 0.25f));
    ASSERT_NE(m_battles.GetBattle(5), nullptr);
    // No player was added to the new battle, so the local player has no side and the angle is not
    // turned by pi.
    EXPECT_FLOAT_NEAR(m_battles.GetBattle(5)->GetFacing(), 0.25f);  // a spectator's view
}

TEST_F(MinipetBattle, MessagesThatBreakTheProtocolChangeNothing) {
    IMinipetBattle* battle = Battle();
    // Drops the lines from building the battle, so an empty log below means that no bad message
    // was announced.
    m_recorder.log.clear();
    TestSupport::CLogLines log;
    // Carries a different state on purpose: had it been applied to the existing battle, the
    // PREGAME check below would fail.
    Feed(Create(5, MINIPET_BATTLE_STATE_FIGHT, 0, 0, 0, 0));  // already there
    Feed(Ids(0x163, {6}));                                     // no such battle
    Feed(Ids(0x164, {6, 3}));
    Feed(Ids(0x164, {5, 9}));  // a third player
    // Slots count from 0, so 4 is the first one past a hand of four.
    Feed(Hand(0x168, 5, 30, 4));  // slot out of range
    Feed(Hand(0x169, 5, 20, 4));
    Feed(PlayerCharacter(5, 0, 2));  // player index out of range
    EXPECT_TRUE(m_recorder.log.empty());
    EXPECT_EQ(battle->GetState(), MINIPET_BATTLE_STATE_PREGAME);
    EXPECT_EQ(battle, m_battles.GetBattle(5));
    // One error for each of the seven messages above. Feed still succeeds for them, because a
    // handler reports the message as handled even when it is refused.
    EXPECT_EQ(log.Count(LOG_ERROR), 7u);
}

TEST_F(MinipetBattle, ReplacingAHandOrderRestartsTheRechargeAndTheCountdownStopsAtZero) {
    IMinipetBattle* battle = Battle();
    EXPECT_FLOAT_NEAR(battle->GetOrderRechargeTime(), 3.0f);  // the built-in 3000 ms
    Feed(Hand(0x169, 5, 20, 0));
    // Filling an empty slot costs nothing; the recharge starts when an order already in the hand
    // is replaced.
    EXPECT_EQ(battle->GetOrderRecharge(), 0.0f);  // into an empty slot
    EXPECT_EQ(battle->GetHandOrder(0), &m_orders[0]);
    Feed(Hand(0x169, 5, 21, 0));
    EXPECT_FLOAT_NEAR(battle->GetOrderRecharge(), 3.0f);
    m_battles.AdvanceBattles(2.7f);
    // 3.0 less 2.7 leaves 0.3, but float subtraction is not exact, hence the tolerance.
    EXPECT_NEAR(battle->GetOrderRecharge(), 0.3f, 1e-5f);
    // 0.3 less 0.5 would be negative; the value stops at exactly 0, which the next check compares
    // without tolerance.
    m_battles.AdvanceBattles(0.5f);
    EXPECT_EQ(battle->GetOrderRecharge(), 0.0f);
    Feed(Hand(0x168, 5, 30, 3));
    Feed(Hand(0x168, 5, 30, 3));  // the same minipet again tells no one
    // Id 0 empties the slot and is announced with a null definition.
    Feed(Hand(0x168, 5, 0, 3));
    EXPECT_EQ(battle->GetHandMinipet(3), nullptr);
    // Guards the iterator arithmetic below: end() - 4 on a shorter log would be undefined.
    ASSERT_GE(m_recorder.log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(m_recorder.log.end() - 4, m_recorder.log.end()),
              (std::vector<std::string>{"order 0 set", "order 0 set", "minipet 3 set", "minipet 3 none"}));
}

// Flag 2 opens FIGHT_PREP and flag 1 opens FIGHT. With a duration of 2 rounds, flag 1 opens
// FIGHT_HYPE too; with 0 rounds it does not. Both flags together still leave PREGAME closed.
TEST_F(MinipetBattle, AnOrderIsPlayableOnlyInTheStatesItsFlagsAllow) {
    Content::CMinipetBattleOrderDef order{};
    struct Case {
        uint32_t flags;
        int32_t rounds;
        uint32_t state;
        bool playable;
    };
    const Case cases[] = {
        {2, 0, MINIPET_BATTLE_STATE_FIGHT_PREP, true},  {2, 0, MINIPET_BATTLE_STATE_FIGHT, false},
        {1, 0, MINIPET_BATTLE_STATE_FIGHT, true},       {1, 0, MINIPET_BATTLE_STATE_FIGHT_HYPE, false},
        {1, 2, MINIPET_BATTLE_STATE_FIGHT_HYPE, true},  {3, 2, MINIPET_BATTLE_STATE_PREGAME, false},
        {1, 0, MINIPET_BATTLE_STATE_FIGHT_PREP, false},
    };
    for (const Case& c : cases) {
        order.m_Flags = c.flags;
        order.m_DurationRounds = c.rounds;
        EXPECT_EQ(MpbIsOrderPlayable(&order, c.state), c.playable) << c.flags << " " << c.rounds << " " << c.state;
    }
    // No definition, as for an empty hand slot, counts as not playable.
    EXPECT_FALSE(MpbIsOrderPlayable(nullptr, MINIPET_BATTLE_STATE_FIGHT));
    EXPECT_EQ(std::u16string(MpbGetStateLabel(MINIPET_BATTLE_STATE_POST_FIGHT_HYPE)), u"Post Fight Hype");
    EXPECT_EQ(std::u16string(MpbGetStateLabel(40)), u"Unknown");
}

TEST_F(MinipetBattle, TheLocalPlayersChoicesGoOutAsTheirMessages) {
    IMinipetBattle* battle = Battle();
    // Called for its effect, not its result, so that the comparison below sees just the three
    // choices.
    m_conn->Sent();
    battle->PlayHandMinipet(2);
    battle->RequestLeave();
    battle->PlayHandOrder(3);
    // Each id is a word, low byte first. The plays add one slot byte, giving 3 bytes; leaving has
    // no fields, so it is 2. None of them carries a battle id.
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x67, 0, 2, 0x68, 0, 0x69, 0, 3}));
}

TEST_F(MinipetBattle, CharactersAreFoundThroughTheirOwnersAndForgottenWhenTheyGo) {
    IMinipetBattle* battle = Battle();
    CharClient::CCharacter* mine = Character(40, CharTest::PlayerWord(ME));
    CharClient::CCharacter* pet = Character(41, CharTest::MonsterWord(1));
    pet->SetOwner(40);
    // Pet 41 belongs to no player itself. The search steps to its owner, agent 40, whose player 8
    // is in the battle. No character message has been sent yet, so the match comes through the
    // player.
    EXPECT_EQ(m_battles.FindBattleByCharacter(pet), battle);
    // Owners that name each other end the search.
    CharClient::CCharacter* a = Character(42, CharTest::MonsterWord(1));
    CharClient::CCharacter* b = Character(43, CharTest::MonsterWord(1));
    // 42 leads to 43 and back to 42; a search without a limit would never return.
    a->SetOwner(43);
    b->SetOwner(42);
    EXPECT_EQ(m_battles.FindBattleByCharacter(a), nullptr);

    Feed(PlayerCharacter(5, 40, 1));
    EXPECT_EQ(battle->GetLocalCharacter(), mine);
    m_chars->CharacterDestroy(mine);
    EXPECT_EQ(battle->GetLocalCharacter(), nullptr);
    // The last line is still the one from setting the character: its destruction clears the
    // pointer without telling observers.
    EXPECT_EQ(m_recorder.log.back(), "character 8 set");
}

TEST_F(MinipetBattle, ClearingTellsEveryBattlesEnd) {
    for (uint32_t id : {1u, 2u, 3u})
        Feed(Create(id, 0, 0, 0, 0, 0));
    m_recorder.log.clear();
    // The recorder is still attached here, unlike in TearDown, so each of the three ends is heard.
    m_battles.ClearBattles();
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>(3, "destroyed")));
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_EQ(m_battles.GetBattle(id), nullptr);
}

// Only the battle the local player joins switches the selection, and its end
// switches it back.
TEST_F(MinipetBattle, TheLocalPlayersBattleHoldsTheSelectionInItsModeUntilItGoes) {
    struct Case {
        uint32_t first;
        uint32_t second;
        std::vector<std::string> modes;
    };
    // The first case never names me, so no mode is set and none is restored. The other two show
    // that my place in the order does not matter and that the rival's joining adds no second
    // switch.
    const Case cases[] = {
        {RIVAL, 0, {}},
        {RIVAL, ME, {"battle", "game"}},
        {ME, RIVAL, {"battle", "game"}},
    };
    for (const Case& c : cases) {
        // A new one for each case starts with an empty log.
        CSelectionModes modes;
        Feed(Create(6, MINIPET_BATTLE_STATE_PREP, 0, 0, 0, 0));
        Feed(Ids(0x164, {6, c.first}));
        Feed(Ids(0x164, {6, c.second}));
        // Ends the battle before the log is compared, which yields "game", and frees id 6 for the
        // next case.
        Feed(Ids(0x163, {6}));
        EXPECT_EQ(modes.log, c.modes) << c.first << " " << c.second;
    }
}

TEST_F(MinipetBattle, ObserversHearEveryStateButNotTheSameCharacterTwice) {
    CharClient::CCharacter* mine = Character(40, CharTest::PlayerWord(ME));
    // Gives player 8 its character before the battle exists, so the probe counts as a participant
    // the moment that player is added.
    ASSERT_TRUE(m_player->SetOwnedCharacter(40));
    CRecorder second;
    second.probe = mine;
    m_battles.AddNotify(&second);
    // A second entry would double every line in the log compared below.
    m_battles.AddNotify(&second);  // once is enough
    m_battles.AddNotify(nullptr);
    IMinipetBattle* battle = Battle();
    Feed({0x66, 0x01, 5, 0, 0, 0, MINIPET_BATTLE_STATE_PREGAME});  // unchanged, still told
    Feed(PlayerCharacter(5, 40, 1));
    Feed(PlayerCharacter(5, 40, 1));
    Feed(PlayerCharacter(5, 0, 1));  // agent 0: no character
    const std::vector<std::string> heard{"created",       "player 7",         "player 8 held",
                                         "state 1>1",     "character 8 set", "character 8 none"};
    EXPECT_EQ(second.log, heard);
    m_battles.RemoveNotify(&second);
    Feed(PlayerCharacter(5, 40, 1));
    // The character changes again after the removal; the first recorder hears it and this log
    // stays as it was.
    EXPECT_EQ(second.log, heard);
    EXPECT_EQ(m_recorder.log.back(), "character 8 set");
    // The player table gives the sides' characters; the rival has no player.
    EXPECT_NE(battle->GetPlayerCharacter(1), nullptr);
    EXPECT_EQ(battle->GetPlayerCharacter(1), battle->GetLocalCharacter());
    EXPECT_EQ(battle->GetPlayerCharacter(0), nullptr);
    EXPECT_EQ(m_battles.FindBattleByCharacter(nullptr), nullptr);
    // An index from the game's own code is asserted, whereas the same bad index in a server
    // message is logged and refused.
    EXPECT_DEATH(battle->GetPlayerCharacter(MINIPET_BATTLE_PLAYER_COUNT),
                 "playerIndex < MINIPET_BATTLE_PLAYER_COUNT");
}

}  // namespace
