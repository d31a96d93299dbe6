/*
 * Feeds hand-packed server messages to a test connection and checks what they leave on the
 * characters, what observers and the host hear, and which errors are logged. The fixture registers
 * the receive table before it makes the connection, and its Feed puts the message id and agent id
 * in front of a test's payload. Feed demands success even for a message the handlers drop, so a
 * refusal shows as unchanged state, a missing event or a log line. Floats travel as their bit
 * patterns, low byte first like the other numbers. Many test doubles are locals that a test
 * registers or installs globally and must take off before they go out of scope, since the
 * fixture's characters outlive them.
 */
#include "Game/Char/CharMsgs.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CharTransformation.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Tvt/TvtClient.h"
#include "Game/Tvt/TvtTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace CharClient;

namespace {

// Turns callbacks into short strings in the order they arrive, so one comparison checks which were
// made, their arguments, their order and that nothing else came.
class CHeard final : public ICharacterNotify, public IContextNotify {
public:
    void OnPersonalityActivated(ICharacter*, uint32_t choice) override { Say("choice " + std::to_string(choice)); }
    void OnDisplayDefChanged(ICharacter*) override { Say("def"); }
    void OnDisplayOptionsChanged(ICharacter*) override { Say("value"); }
    void OnServerFlagSet(ICharacter*) override { Say("defeated"); }
    void OnHealthCreated(ICharacter*) override { Say("health"); }
    void OnCoreStatsRefresh(ICharacter*) override { Say("core ready"); }
    void OnNameChanged(ICharacter*) override { Say("name"); }
    void OnWeaponsDrawnChanged(ICharacter*, uint32_t flags) override { Say("weapons " + std::to_string(flags)); }
    void OnSoundEvent(ICharacter*, uint32_t low, uint32_t high) override {
        Say("sound " + std::to_string(low) + " " + std::to_string(high));
    }
    // Ends the registration from the character's side, which is why the fixture's destructor has
    // to take this observer off the context alone.
    void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
    void OnServerOpenWindow3() override { Say("window3"); }
    // The line's order is not the wire order: the second dword comes after the third, directly
    // before the words. In "notice 1 Here 3 2 40 41 / 77 5 X" the 2 is therefore the second dword,
    // not the word count, which is not printed.
    void OnServerNoticePoi(const CharNotice& n, uint32_t fourth, uint32_t fifth, const wchar* text2) override {
        std::string words;
        for (uint32_t i = 0; i < n.wordCount; ++i)
            words += " " + std::to_string(n.words[i]);
        Say("notice " + std::to_string(n.first) + " " + Narrow(n.text) + " " + std::to_string(n.third) + " " +
            std::to_string(n.second) + words + " / " + std::to_string(fourth) + " " + std::to_string(fifth) + " " +
            Narrow(text2));
    }
    void OnPingStroke(uint32_t first, uint32_t second, const CharStrokePoint*, uint32_t count,
                      uint32_t last) override {
        Say("stroke " + std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(count) + " " +
            std::to_string(last));
    }
    // Cuts each character to its low byte, so it suits ASCII test texts alone. The text must be
    // zero-terminated and not null.
    static std::string Narrow(const wchar* text) {
        std::string out;
        for (const wchar* p = text; *p; ++p)
            out += static_cast<char>(*p);
        return out;
    }
    void OnCharacterPrefsReceived(const void*, uint32_t bytes) override { Say("prefs " + std::to_string(bytes)); }
    void Say(const std::string& what) { events.push_back(what); }
    std::vector<std::string> events;
};

// A monster (agent 1) and a player character (agent 2 of player 4), both
// finalized, with the module's messages on a test connection.
class CharMsgsTest : public ::testing::Test {
protected:
    // Player 4 has to exist before the character whose agent word names it. The observers are
    // added after both Finalize calls, so heard.events starts with nothing from the setup. Of the
    // two characters only the monster is observed; events of the player character do not reach
    // heard.
    CharMsgsTest() {
        context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        monster = context->CharacterCreate(&monsterAgent);
        player = context->CharacterCreate(&playerAgent);
        monster->Finalize();
        player->Finalize();
        monster->AddNotify(&heard);
        context->AddNotify(&heard);
    }
    // Runs before any member is destroyed, so both the context and the observer still exist here.
    ~CharMsgsTest() override { context->RemoveNotify(&heard); }

    // Feeds one message: its id, then the agent id unless it is 0, then the rest.
    void Feed(uint16_t id, uint32_t agentId, const std::vector<uint8_t>& rest = {}) {
        // An agent id of 0 means the message has no such field; it is left out, not sent as zero.
        // Feed(0x53, 1, U32({x})) sends 2 + 4 + 4 bytes, Feed(0x191, 0, U32({5})) sends 2 + 4.
        std::vector<uint8_t> wire;
        MsgTest::Put16(wire, id);
        if (agentId)
            MsgTest::Put32(wire, agentId);
        wire.insert(wire.end(), rest.begin(), rest.end());
        // Holds for refused messages too: a handler that drops a message must not fail the
        // connection. A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
    }
    // Also carries floats and signed numbers by bit pattern: 0x3F800000 is 1.0f, 0xFFFFFFF6 is -10
    // when read as signed.
    static std::vector<uint8_t> U32(std::initializer_list<uint32_t> values) {
        std::vector<uint8_t> out;
        for (uint32_t v : values)
            MsgTest::Put32(out, v);
        return out;
    }
    // The 0x52 fields: life state, then current, maximum and rate.
    static std::vector<uint8_t> Health(uint8_t lifeState, uint32_t current, uint32_t maximum, uint32_t rate = 0) {
        // Thirteen bytes in all: one for the life state, then three dwords without padding. The
        // tests use 0 for alive, 1 for dead and 2 for downed.
        std::vector<uint8_t> out = {lifeState};
        for (uint32_t v : {current, maximum, rate})
            MsgTest::Put32(out, v);
        return out;
    }

    // The channel must know the schemas before the connection is made.
    bool registered = (CharRegisterMsgs(), true);
    // Members are destroyed in reverse order, so the observer, the host and the fake agents
    // declared ahead of the context outlive it and the characters made from it.
    CHeard heard;
    CharTest::CHost host;
    // The 3 is the monster's species; a content double has to answer for species 3 to give this
    // monster a definition.
    CharTest::CFakeAgent monsterAgent{1, CharTest::MonsterWord(3)};
    // The 4 is the player id, which ties this agent to the player "Ann" that the constructor
    // makes.
    CharTest::CFakeAgent playerAgent{2, CharTest::PlayerWord(4)};
    MsgTest::CScope scope;
    CharTest::CContextScope context;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    // Both stay null until the constructor's body runs. They come from the context and are not
    // deleted here.
    CCharacter* monster = nullptr;
    CCharacter* player = nullptr;
};

// A component's create, use and destroy messages may come early or twice. A premature or repeated
// one must leave the component as it was and tell no observer.
TEST_F(CharMsgsTest, ComponentsAreCreatedOnceAndDestroyedOnce) {
    TestSupport::CLogLines log;
    Feed(0x37, 1);  // ready before it exists
    Feed(0x36, 1);
    Feed(0x36, 1);
    ASSERT_NE(nullptr, monster->GetCoreStats());
    Feed(0x3c, 1, {12});
    Feed(0x3c, 1, {101});  // above the monster levels
    EXPECT_EQ(12u, monster->GetCoreStats()->GetLevel());
    Feed(0x37, 1);
    Feed(0x38, 1);
    Feed(0x38, 1);
    EXPECT_EQ(nullptr, monster->GetCoreStats());
    // Current 1.0 of maximum 2.0, alive.
    Feed(0x52, 1, Health(0, 0x3F800000, 0x40000000));
    ASSERT_NE(nullptr, monster->GetHealth());
    EXPECT_FLOAT_NEAR(2.0f, monster->GetHealth()->GetMaxValue());
    Feed(0xa2, 2, U32({10, 4}));
    // An elemental create while a zedovedo profession exists: the first profession stays, as the
    // cast below shows.
    Feed(0xa5, 2, U32({10, 4}));
    ASSERT_NE(nullptr, player->GetProfession());
    EXPECT_NE(nullptr, dynamic_cast<CProfessionZedovedo*>(player->GetProfession()));
    Feed(0xa3, 2);
    Feed(0xa3, 2);
    EXPECT_EQ(nullptr, player->GetProfession());
    // 0x37 was sent twice but is heard once, since the first came before there were core stats to
    // refresh.
    EXPECT_EQ((std::vector<std::string>{"core ready", "health"}), heard.events);
    // Six messages above are early, repeated or out of range, and five lines are expected, so
    // being ignored does not have to mean being logged under this prefix.
    EXPECT_EQ(5u, log.Count("CharClient:", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("level 101 refused", LOG_ERROR));
}

// Health and endurance are checked before the component is made, so a refused message leaves a
// null component, not one with corrected values. This differs from the professions, whose values
// are clamped.
TEST_F(CharMsgsTest, HealthAndEnduranceThatBreakTheirRulesAreRefused) {
    TestSupport::CLogLines log;
    Feed(0x52, 1, Health(0, 0x40400000, 0x40000000));  // 3 of 2
    Feed(0x52, 1, Health(0, 0xBF800000, 0x40000000));  // -1 of 2
    Feed(0x52, 1, Health(0, 0x7FC00000, 0x40000000));              // NaN
    Feed(0x52, 1, Health(0, 0x3F800000, 0x40000000, 0x7FC00000));  // a NaN rate
    Feed(0x52, 1, Health(0, 0x3F800000, 0x40000000, 0xFF800000));  // an endless drain
    EXPECT_EQ(nullptr, monster->GetHealth());
    // The three dwords are points, base maximum and effective maximum: here 30 points exceed 20,
    // in the next message the base of 30 does.
    Feed(0x4b, 1, U32({30, 10, 20}));  // points above the effective maximum
    Feed(0x4b, 1, U32({5, 30, 20}));   // base above the effective maximum
    EXPECT_EQ(nullptr, monster->GetEndurance());
    // Five health and two endurance messages, one line for each.
    EXPECT_EQ(7u, log.Count("refused", LOG_ERROR));
    Feed(0x4b, 1, U32({5, 10, 20}));
    ASSERT_NE(nullptr, monster->GetEndurance());
    EXPECT_EQ(5u, monster->GetEndurance()->GetPoints());
    EXPECT_EQ(20u, monster->GetEndurance()->GetEffectiveMaximum());
    // A refused health must not announce itself either; the accepted endurance calls none of the
    // callbacks that CHeard records.
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(CharMsgsTest, NotifiersThatChangeNothingCallNobody) {
    Feed(0x30, 1, {0});
    // Choice 9 is dropped without an event, while choice 4 goes through.
    Feed(0x47, 1, {9});
    Feed(0x47, 1, {4});
    // The two messages differ in their second dword, which is the one GetServerValue returns; each
    // is heard as "value".
    Feed(0xeb, 1, U32({0, 5}));
    Feed(0xeb, 1, U32({0, 6}));
    EXPECT_EQ((std::vector<std::string>{"choice 4", "value", "value"}), heard.events);
    EXPECT_EQ(6u, monster->GetServerValue());
    // Clears the list so that the next comparison shows just what byte 1 causes.
    heard.events.clear();
    Feed(0x30, 1, {1});
    EXPECT_EQ((std::vector<std::string>{"defeated"}), heard.events);
    EXPECT_TRUE(monster->IsRevivable());
}

// The death penalty's byte reaches the character's death penalty, which
// tells its observers each time, changed or not.
TEST_F(CharMsgsTest, TheDeathPenaltyTakesTheByteAndTellsEachTime) {
    // Hides the outer CHeard within this test. Each entry pairs the value read from the penalty
    // during the callback with the previous one, so the new value must be stored before observers
    // are told.
    struct CHeard final : IDeathPenaltyNotify {
        void OnDeathPenaltyChanged(IDeathPenalty* penalty, uint32_t previous) override {
            changes.push_back({penalty->GetDeathPenalty(), previous});
        }
        std::vector<std::pair<uint32_t, uint32_t>> changes;
    } heardPenalty;
    monster->GetDeathPenalty()->RegisterNotify(&heardPenalty);
    Feed(0xf6, 1, {15});
    Feed(0xf6, 1, {15});
    Feed(0xf6, 99, {3});  // no such character
    EXPECT_EQ(15u, monster->GetDeathPenalty()->GetDeathPenalty());
    // The first message goes from 0 to 15, the second from 15 to 15. The message for agent 99 adds
    // no entry.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{15, 0}, {15, 15}}), heardPenalty.changes);
    // The observer is a local and the monster outlives it, so the registration has to end here.
    monster->GetDeathPenalty()->UnregisterNotify(&heardPenalty);
}

// What a character's health heard.
class CHealthHeard final : public IHealthNotify {
public:
    // The delta is cut to a whole number, so use whole deltas here. " source" is added for a
    // non-null source; the expected strings without it also check that source id 0 arrives as
    // null.
    void OnHealthDelta(ICharacter*, float delta, uint32_t kind, const Content::CSkillDef*, Agent::IAgent* source,
                       uint32_t detail) override {
        events.push_back(std::to_string(static_cast<int>(delta)) + " kind " + std::to_string(kind) + " detail " +
                         std::to_string(detail) + (source ? " source" : ""));
    }
    void OnHealthDestroyed(ICharacter* c) override { c->GetHealth()->UnregisterNotify(this); }
    std::vector<std::string> events;
};

// Uses payloads whose fields differ from one another, so that two fields read in the wrong order
// would show up in the recorded values.
TEST_F(CharMsgsTest, StateMessagesReadTheirFieldsInSchemaOrder) {
    // Weapons drawn: 0 gives flags 1, any other byte 9 (bit 3 the flag).
    Feed(0x35, 1, {0});
    EXPECT_FALSE(monster->IsFlag5());
    Feed(0x35, 1, {7});
    EXPECT_TRUE(monster->IsFlag5());
    // The health comes with the life state; a player that is not alive is
    // revivable without a notice.
    Feed(0x52, 2, Health(1, 0, 0x42C80000));
    EXPECT_TRUE(player->IsDead());
    EXPECT_TRUE(player->IsRevivable());
    Feed(0x52, 1, Health(0, 0x42C80000, 0x42C80000));
    ASSERT_NE(nullptr, monster->GetHealth());
    EXPECT_TRUE(monster->IsAlive());
    CHealthHeard health;
    monster->GetHealth()->RegisterNotify(&health);
    // 0x51: float delta, byte detail, byte kind, skill id, source id.
    std::vector<uint8_t> delta = U32({0xC1200000});  // -10
    // Offsets in this payload, used by the edits below: 0 to 3 the delta, 4 the detail, 5 the
    // kind, 6 to 9 the skill id, 10 to 13 the source id.
    delta.push_back(5);
    delta.push_back(1);
    MsgTest::Put32(delta, 0);
    MsgTest::Put32(delta, 0);
    Feed(0x51, 1, delta);
    ASSERT_EQ(1u, health.events.size());
    EXPECT_EQ("-10 kind 2 detail 5", health.events[0]);  // the health's own kind of server kind 1
    // A source the agent world does not know drops the message.
    TestSupport::CLogLines log;
    // Byte 10 of 14 is the low byte of the source id, so the id becomes 9 and the rest of the
    // message stays valid.
    delta[delta.size() - 4] = 9;
    Feed(0x51, 1, delta);
    EXPECT_EQ(1u, health.events.size());
    EXPECT_EQ(1u, log.Count("sourceAgent", LOG_ERROR));
    // A kind beyond the server's three, or a delta that is no number.
    delta[delta.size() - 4] = 0;
    // The source id is 0 again, so the kind is the one bad field; kinds 0 to 2 are accepted.
    delta[5] = 3;
    Feed(0x51, 1, delta);
    delta[5] = 1;
    // The bytes of 0x7FC00000, a quiet NaN, lowest first.
    const uint8_t nan[4] = {0, 0, 0xC0, 0x7F};
    std::copy(nan, nan + 4, delta.begin());
    Feed(0x51, 1, delta);
    EXPECT_EQ(1u, health.events.size());
    Feed(0x53, 1, U32({0x42480000}));  // 50
    EXPECT_FLOAT_NEAR(50.0f, monster->GetHealth()->GetCurrentValue());
    // The current value is not clamped to the maximum of 100; the message is dropped and 50 stays.
    Feed(0x53, 1, U32({0x43480000}));  // 200, above the maximum
    EXPECT_FLOAT_NEAR(50.0f, monster->GetHealth()->GetCurrentValue());
    // An endless maximum would leave no fill fraction for the next one.
    const float maximum = monster->GetHealth()->GetMaxValue();
    Feed(0x55, 1, U32({0x7F800000}));
    EXPECT_FLOAT_NEAR(maximum, monster->GetHealth()->GetMaxValue());
    EXPECT_FLOAT_NEAR(50.0f, monster->GetHealth()->GetCurrentValue());
    // The health belongs to the monster and outlives the local observer.
    monster->GetHealth()->UnregisterNotify(&health);
    // Monster-only messages for a player are dropped.
    Feed(0x8e, 2);
    Feed(0x8e, 1);
    EXPECT_TRUE(monster->IsFlag14());
    EXPECT_FALSE(player->IsFlag14());
    Feed(0x25a, 1, U32({7, 8}));
    // "health" appears once although two characters got one: heard observes the monster alone.
    EXPECT_EQ((std::vector<std::string>{"weapons 1", "weapons 9", "health", "sound 7 8"}), heard.events);
    // Counted from where the log was opened: the unknown source, kind 3, the NaN delta, 200 of
    // 100, the infinite maximum and 0x8e for a player.
    EXPECT_EQ(6u, log.Count("CharClient:", LOG_ERROR));
}

// Values out of range are clamped into the profession, but an update meant for another kind, or a
// state that does not exist, is dropped whole.
TEST_F(CharMsgsTest, ProfessionValuesAreClampedAndUpdatesKeepToTheirKind) {
    TestSupport::CLogLines log;
    Feed(0xbe, 2, U32({100, 0xFFFFFFF6}));  // warrior: current -10
    ASSERT_NE(nullptr, player->GetProfession());
    ASSERT_NE(nullptr, player->GetProfession()->AsWarrior());
    EXPECT_FLOAT_NEAR(0.0f, player->GetProfession()->GetResourceFraction());
    // 150 of 100 is held at the maximum, so the fraction is 1.0 and not 1.5.
    Feed(0xc0, 2, U32({100, 150}));
    EXPECT_FLOAT_NEAR(1.0f, player->GetProfession()->GetResourceFraction());
    Feed(0xa7, 2, U32({100, 50}));  // an elemental's update: another kind
    EXPECT_FLOAT_NEAR(1.0f, player->GetProfession()->GetResourceFraction());
    Feed(0xba, 2, U32({6}));
    Feed(0xba, 2, U32({9}));  // no such state
    EXPECT_EQ(6u, player->GetProfession()->GetState());
    // The thief's bar override for another profession keeps the connection.
    const size_t before = log.Count("CharClient:", LOG_ERROR);
    // Message 0x191 has no agent id and goes to the controlled character, so player 4 must take
    // control first; this character is a warrior, and the override costs one log line.
    context->PlayerFind(4)->TakeControl(player);
    Feed(0x191, 0, U32({5}));
    EXPECT_EQ(before + 1, log.Count("CharClient:", LOG_ERROR));
    // Removes the warrior first, since a create message does not replace an existing profession.
    Feed(0xbf, 2);
    // A meter: maximum, rate, current; a monster without and with morale.
    Feed(0xbb, 2, U32({0x41200000, 0, 0x41A00000}));  // 10, 0, 20
    ASSERT_NE(nullptr, player->GetProfession()->AsThief());
    EXPECT_FLOAT_NEAR(10.0f, player->GetProfession()->AsThief()->GetInitiative());
    EXPECT_FLOAT_NEAR(10.0f, player->GetProfession()->AsThief()->GetInitiativeMax());
    Feed(0xaf, 1);
    ASSERT_NE(nullptr, monster->GetProfession());
    ASSERT_NE(nullptr, monster->GetProfession()->AsMonster());
    EXPECT_FALSE(monster->GetProfession()->AsMonster()->IsMoraleEnabled());
    // Takes away the profession without morale so that 0xae below can make one with it.
    Feed(0xb0, 1);
    // Layout of 0xae: kind byte, then mark, rate and current as floats, then the broken byte. With
    // 0 there, morale starts unbroken and 0xb1 can break it.
    std::vector<uint8_t> morale = {2};
    for (uint32_t v : {0x42C80000u, 0u, 0x42480000u})  // mark 100, rate 0, current 50
        MsgTest::Put32(morale, v);
    morale.push_back(0);
    Feed(0xae, 1, morale);
    ASSERT_NE(nullptr, monster->GetProfession());
    Feed(0xb1, 1);
    EXPECT_TRUE(monster->GetProfession()->AsMonster()->IsMoraleBroken());
    Feed(0xb3, 1);
    EXPECT_FALSE(monster->GetProfession()->AsMonster()->IsMoraleBroken());
}

// Each kind's create and update messages store the values in the kind's form.
TEST_F(CharMsgsTest, EachProfessionKindStoresItsMessageValuesClamped) {
    // Bit patterns of the floats they are named after, so the table can build meter payloads with
    // U32; 0x40200000 is 2.5f.
    constexpr uint32_t TWO_AND_HALF = 0x40200000, THREE = 0x40400000, FOUR = 0x40800000,
                       FIVE = 0x40A00000, EIGHT = 0x41000000, TEN = 0x41200000, TWELVE = 0x41400000,
                       TWENTY = 0x41A00000, THIRTY = 0x41F00000, MINUS_ONE = 0xBF800000, MINUS_THREE = 0xC0400000;
    // One row per profession kind: its three message ids, a create and an update payload, and the
    // resource fraction expected after each. isKind is a plain function pointer, so the lambdas in
    // the table cannot capture anything.
    struct Case {
        const char* kind;
        uint16_t create, update, destroy;
        std::vector<uint8_t> created;
        float createdFraction;
        std::vector<uint8_t> updated;
        float updatedFraction;
        bool (*isKind)(CProfession*);
    };
    // Rows mix normal and extreme values. 20 of 8 gives 1.0, and a current below zero gives 0.0,
    // as does a negative maximum (0x80000000 read as signed, or -1.0f), so the fraction stays
    // defined. For diruzo it is the free share: capacity 4 with count 1 gives (4 - 1) / 4 = 0.75,
    // and 3 of 3 gives 0.0.
    const Case cases[] = {
        {"elemental", 0xa5, 0xa7, 0xa6, U32({10, 4}), 0.4f, U32({10, 0xFFFFFFFF}), 0.0f,
         [](CProfession* p) { return p->AsElemental() != nullptr; }},
        {"zedovedo", 0xa2, 0xa4, 0xa3, U32({10, 20}), 1.0f, U32({4, 1}), 0.25f,
         [](CProfession* p) { return dynamic_cast<CProfessionZedovedo*>(p) != nullptr; }},
        {"warrior", 0xbe, 0xc0, 0xbf, U32({100, 50}), 0.5f, U32({0x80000000, 5}), 0.0f,
         [](CProfession* p) { return p->AsWarrior() != nullptr; }},
        // The meters: maximum, rate, current.
        {"zivozavi", 0xa8, 0xaa, 0xa9, U32({TEN, 0, FOUR}), 0.4f, U32({EIGHT, 0, TWENTY}), 1.0f,
         [](CProfession* p) { return dynamic_cast<CProfessionZivozavi*>(p) != nullptr; }},
        {"dedera", 0xb7, 0xb9, 0xb8, U32({TEN, 0, TWO_AND_HALF}), 0.25f, U32({MINUS_ONE, 0, FIVE}), 0.0f,
         [](CProfession* p) { return dynamic_cast<CProfessionDedera*>(p) != nullptr; }},
        {"thief", 0xbb, 0xbd, 0xbc, U32({TWENTY, 0, FIVE}), 0.25f, U32({FOUR, 0, MINUS_THREE}), 0.0f,
         [](CProfession* p) { return p->AsThief() != nullptr; }},
        // The necromancer's current comes before its maximum.
        {"necro", 0xb4, 0xb6, 0xb5, U32({THREE, TWELVE}), 0.25f, U32({THIRTY, TWELVE}), 1.0f,
         [](CProfession* p) { return dynamic_cast<CProfessionNecro*>(p) != nullptr; }},
        // Capacity, then count, as they come.
        {"diruzo", 0xab, 0xad, 0xac, {4, 1}, 0.75f, {3, 3}, 0.0f,
         [](CProfession* p) { return dynamic_cast<CProfessionDiruzo*>(p) != nullptr; }},
    };
    TestSupport::CLogLines log;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The next row, wrapping from the last to the first, so it is a different kind for each
        // row as long as the table has at least two. Its own payload goes with its id, so the
        // message parses and fails on the kind alone.
        const Case& other = cases[(i + 1) % std::size(cases)];
        SCOPED_TRACE(c.kind);
        Feed(c.create, 77, c.created);  // no such character
        Feed(c.create, 2, c.created);
        CProfession* profession = player->GetProfession();
        ASSERT_NE(nullptr, profession);
        EXPECT_TRUE(c.isKind(profession));
        EXPECT_FLOAT_NEAR(c.createdFraction, profession->GetResourceFraction());
        Feed(c.update, 77, c.updated);
        Feed(other.update, 2, other.updated);  // another kind's update
        // Neither the update for agent 77 nor the one for another kind may have moved the
        // fraction.
        EXPECT_FLOAT_NEAR(c.createdFraction, profession->GetResourceFraction());
        Feed(c.update, 2, c.updated);
        EXPECT_FLOAT_NEAR(c.updatedFraction, profession->GetResourceFraction());
        Feed(c.destroy, 77);
        // Leaves the character without a profession, which both the late update below and the next
        // row's create depend on.
        Feed(c.destroy, 2);
        EXPECT_EQ(nullptr, player->GetProfession());
        Feed(c.update, 2, c.updated);  // no profession to update
        EXPECT_EQ(nullptr, player->GetProfession());
    }
    // One line each for the create, update and destroy sent to agent 77 in a row; eight rows make
    // 24.
    EXPECT_EQ(3 * std::size(cases), log.Count("names agent 77, which has no character", LOG_ERROR));
    // Two per row: the other kind's update, and the row's own update after the destroy.
    EXPECT_EQ(2 * std::size(cases), log.Count("finds no profession of its kind", LOG_ERROR));

    // The state: below the nine states, for a character with a profession.
    Feed(0xba, 2, U32({3}));
    Feed(0xbe, 2, U32({100, 50}));
    Feed(0xba, 77, U32({3}));
    Feed(0xba, 2, U32({9}));
    Feed(0xba, 2, U32({8}));
    EXPECT_EQ(8u, player->GetProfession()->GetState());
    // State 3 sent before there was a profession and state 9 sent after; state 8 is the highest
    // accepted.
    EXPECT_EQ(2u, log.Count("message.newState < CHAR_PROFESSION_STATES", LOG_ERROR));
    // The table's 24 lines plus the one state message for agent 77.
    EXPECT_EQ(3 * std::size(cases) + 1, log.Count("names agent 77, which has no character", LOG_ERROR));
}

// The thief's bar override goes to the controlled character's thief
// profession; another profession, or none, keeps what it has.
TEST_F(CharMsgsTest, TheBarOverrideReachesOnlyTheControlledThief) {
    class CPalettes final : public Content::IContext {
    public:
        // Installs itself as the content context and clears it in the destructor, so lookups work
        // exactly as long as the local object lives, even when an ASSERT ends the test early.
        CPalettes() { ContentContextSet(this); }
        ~CPalettes() override { ContentContextSet(nullptr); }
        // Palette 5 is the one definition known here; any other uid, 0 included, finds nothing.
        const Content::IContentDef* FindByUidAnyType(uint32_t uid) override { return uid == 5 ? &palette.m_header : nullptr; }
        Content::CSkillPaletteDef palette{};
    } content;
    TestSupport::CLogLines log;
    context->PlayerFind(4)->TakeControl(player);
    Feed(0x191, 0, U32({5}));  // no profession yet
    Feed(0xbb, 2, U32({0x41200000, 0, 0}));
    IProfessionThief* thief = player->GetProfession()->AsThief();
    ASSERT_NE(nullptr, thief);
    Feed(0x191, 0, U32({5}));
    EXPECT_EQ(&content.palette.m_header, player->GetProfession()->GetProfessionBar());
    // A uid of 0 takes the override off again.
    Feed(0x191, 0, U32({0}));
    EXPECT_NE(&content.palette.m_header, player->GetProfession()->GetProfessionBar());
    // Sets the override once more, then swaps the thief for a warrior, to check that the new
    // profession neither inherits the palette nor accepts it from the message that follows.
    Feed(0x191, 0, U32({5}));
    Feed(0xbc, 2);
    Feed(0xbe, 2, U32({100, 50}));
    Feed(0x191, 0, U32({5}));
    EXPECT_NE(&content.palette.m_header, player->GetProfession()->GetProfessionBar());
    // The warrior accounts for this line; the override sent before there was any profession does
    // not log this text.
    EXPECT_EQ(1u, log.Count("is for a thief", LOG_ERROR));
}

// Morale messages keep to their preconditions; a monster made without
// morale takes none of them.
TEST_F(CharMsgsTest, MoraleMessagesKeepToEnabledAndBrokenMorale) {
    TestSupport::CLogLines log;
    // 0xb2 carries rate, then current. The same payload is refused at first and accepted at the
    // end, so the outcome depends on the character's state alone.
    const std::vector<uint8_t> rate = U32({0, 0x42480000});  // rate 0, current 50
    for (uint16_t id : {0xaf, 0xb1, 0xb3})
        Feed(id, 77);
    Feed(0xb2, 77, rate);
    EXPECT_EQ(4u, log.Count("names agent 77, which has no character", LOG_ERROR));
    Feed(0xaf, 1);
    CProfessionMonster* plain = dynamic_cast<CProfessionMonster*>(monster->GetProfession());
    ASSERT_NE(nullptr, plain);
    Feed(0xb1, 1);
    Feed(0xb2, 1, rate);
    Feed(0xb3, 1);
    EXPECT_FALSE(plain->IsMoraleEnabled());
    EXPECT_FALSE(plain->IsMoraleBroken());
    EXPECT_FLOAT_NEAR(0.0f, plain->GetMoraleFraction());
    // One each for 0xb1, 0xb2 and 0xb3 against a profession without morale.
    EXPECT_EQ(3u, log.Count("Profession: morale", LOG_ERROR));
    // Ends the profession that plain points to; plain must not be used below this line, and the
    // new one is looked up again.
    Feed(0xb0, 1);

    std::vector<uint8_t> morale = {2};
    for (uint32_t v : {0x41A00000u, 0u, 0x41200000u})  // mark 20, rate 0, current 10
        MsgTest::Put32(morale, v);
    morale.push_back(1);  // broken
    Feed(0xae, 77, morale);
    EXPECT_EQ(5u, log.Count("names agent 77, which has no character", LOG_ERROR));
    Feed(0xae, 1, morale);
    auto* monsterProfession = dynamic_cast<CProfessionMonster*>(monster->GetProfession());
    ASSERT_NE(nullptr, monsterProfession);
    EXPECT_EQ(2u, monsterProfession->GetMoraleKind());
    // Morale is measured against 100: mark 20 reads as 0.2, current 10 as 0.1, and the later 50 as
    // 0.5.
    EXPECT_FLOAT_NEAR(0.2f, monsterProfession->GetMoraleMarkFraction());
    EXPECT_FLOAT_NEAR(0.1f, monsterProfession->GetMoraleFraction());
    EXPECT_TRUE(monsterProfession->IsMoraleBroken());
    Feed(0xb1, 1);  // broken already
    // Breaking broken morale is an error, the fourth so far; restoring unbroken morale below is
    // the fifth.
    EXPECT_EQ(4u, log.Count("Profession: morale", LOG_ERROR));
    Feed(0xb3, 1);
    EXPECT_FALSE(monsterProfession->IsMoraleBroken());
    Feed(0xb3, 1);  // not broken
    EXPECT_FALSE(monsterProfession->IsMoraleBroken());
    EXPECT_EQ(5u, log.Count("Profession: morale", LOG_ERROR));
    Feed(0xb2, 1, rate);
    EXPECT_FLOAT_NEAR(0.5f, monsterProfession->GetMoraleFraction());
    // The same 0xb2 that failed without morale now passes, so the count stays at 5.
    EXPECT_EQ(5u, log.Count("Profession: morale", LOG_ERROR));
}

// A host that records the requests the module passes on.
class CRequestHost final : public CharTest::CHost {
public:
    // Records z and the value, each cut to a whole number; x and y are ignored.
    void EnterViewState(const float position[3], float value) override {
        Say("view " + std::to_string(static_cast<int>(position[2])) + " " + std::to_string(static_cast<int>(value)));
    }
    void LeaveViewState() override { Say("view end"); }
    void SetCameraDef(const Content::IContentDef* camera) override { Say(camera ? "camera" : "camera none"); }
    // Records the last of the three values alone, which is enough to notice 64-bit values read at
    // the wrong offset.
    void PreloadComposite(const uint64_t values[3], bool add) override {
        Say("composite " + std::to_string(values[2]) + (add ? " add" : " remove"));
    }
    void ShowOnWorldMap(uint32_t first, uint32_t second) override {
        Say("map " + std::to_string(first) + " " + std::to_string(second));
    }
    void Say(const std::string& what) { requests.push_back(what); }
    std::vector<std::string> requests;
};

TEST_F(CharMsgsTest, RequestsForOtherModulesReachTheHost) {
    // Constructing this host is enough to route the requests here; no separate call installs it in
    // place of the fixture's host.
    CRequestHost requests;
    TestSupport::CLogLines log;
    Feed(0x211, 0, U32({77}));
    // An unknown camera still reaches the host, as a null definition recorded as "camera none".
    Feed(0x212, 0, U32({5}));  // no such camera
    Feed(0xec, 0, U32({0, 0, 0x41200000, 0x40000000}));  // z 10, value 2
    Feed(0xed, 0);
    // Layout of 0xa1: a dword, three 64-bit values with the low dword first, then the add byte.
    // The pairs (1, 0), (2, 0), (3, 0) make 1, 2 and 3, and the host records the last.
    std::vector<uint8_t> composite = U32({9});
    for (uint32_t v : {1u, 0u, 2u, 0u, 3u, 0u})
        MsgTest::Put32(composite, v);
    composite.push_back(1);
    Feed(0xa1, 0, composite);
    // The final byte is the add flag, so the same message now asks for removal.
    composite.back() = 0;
    Feed(0xa1, 0, composite);
    Feed(0xa0, 0, {4, 0, 0, 0, 1});  // no such species
    Feed(0x82, 0, U32({3, 4}));
    EXPECT_EQ((std::vector<std::string>{"camera none", "view 10 2", "view end", "composite 3 add", "composite 3 remove",
                                        "map 3 4"}),
              requests.requests);
    EXPECT_EQ(2u, log.Count("CharClient:", LOG_ERROR));
}

TEST_F(CharMsgsTest, NamesAreForMonstersAndCompositeDataOnlyBeforeFinalizing) {
    TestSupport::CLogLines log;
    std::vector<uint8_t> name;
    for (char16_t c : std::u16string(u"Wolf"))
        MsgTest::Put16(name, c);
    // The text on the wire ends with a 16-bit zero.
    MsgTest::Put16(name, 0);
    Feed(0x92, 1, name);
    Feed(0x92, 2, name);
    EXPECT_EQ(std::u16string(u"Wolf"), monster->GetName());
    EXPECT_EQ(std::u16string(u"Ann"), player->GetName());
    Feed(0x8b, 1, U32({1, 2, 3, 4, 5, 6}));  // after finalizing
    EXPECT_EQ(nullptr, monster->GetCompositeData());
    // One for the name sent to a player, who keeps "Ann", and one for the composite data sent
    // after Finalize.
    EXPECT_EQ(2u, log.Count("CharClient:", LOG_ERROR));
    EXPECT_EQ((std::vector<std::string>{"name"}), heard.events);
}

TEST_F(CharMsgsTest, CompositeDataIsTakenOnceBeforeFinalizing) {
    TestSupport::CLogLines log;
    CharTest::CFakeAgent newAgent{3, CharTest::MonsterWord(3)};
    // Left unfinalized on purpose of the test: composite data is accepted in this state alone, and
    // the fixture's two characters are past it.
    CCharacter* fresh = context->CharacterCreate(&newAgent);
    Feed(0x8b, 3, U32({1, 2, 3, 4, 5, 6}));
    // The second set is refused as a whole, so the first and last values below are still 1 and 6.
    Feed(0x8b, 3, U32({7, 8, 9, 10, 11, 12}));
    ASSERT_NE(nullptr, fresh->GetCompositeData());
    EXPECT_EQ(1u, fresh->GetCompositeData()[0]);
    EXPECT_EQ(6u, fresh->GetCompositeData()[5]);
    EXPECT_EQ(1u, log.Count("composite data already", LOG_ERROR));
    // The fake agent is a local while the context lives on in the fixture, so the character has to
    // go before its agent does.
    context->CharacterDestroy(fresh);
}

// A combat event against the controlled character reaches the character,
// gadget or attack target's gadget its agent id names.
class CEventGadget final : public GadgetTest::CGadgetStub {
public:
    void NotifyCombatEvent(uint32_t event, uint32_t value) override { events.push_back({event, value}); }
    std::vector<std::pair<uint32_t, uint32_t>> events;
};
// Just the owner matters: a combat event for an attack target is passed on to its gadget. The
// remaining methods are fixed answers the interface demands.
class CEventAttackTarget final : public GadgetClient::IGadgetAttackTarget {
public:
    Agent::IAgent* GetAgent() const override { return nullptr; }
    uint64_t GetAttachBone() const override { return 0; }
    GadgetClient::IGadget* GetOwner() const override { return owner; }
    Vec3& GetPosition(Vec3& out) const override { return out = Vec3{}; }
    bool IsActive() const override { return true; }
    void AddNotify(GadgetClient::IHealthNotify*) override {}
    void RemoveNotify(GadgetClient::IHealthNotify*) override {}
    // Not owned, and may be null, which stands for an attack target whose gadget is gone.
    GadgetClient::IGadget* owner = nullptr;
};
class CTrackerHeard final : public ICharacterNotify {
public:
    void OnCombatTrackerEvent(ICharacter*, Agent::IAgent* controlledAgent, uint32_t value) override {
        events.push_back({controlledAgent, value});
    }
    std::vector<std::pair<Agent::IAgent*, uint32_t>> events;
};

TEST_F(CharMsgsTest, ACombatEventReachesTheCharacterOrTheGadgetItNames) {
    TestSupport::CLogLines log;
    CTrackerHeard tracker;
    monster->AddNotify(&tracker);
    CEventGadget gadget, owner;
    CEventAttackTarget part;
    part.owner = &owner;
    GadgetTest::CContextStub gadgets;
    // Agent ids 20 and 21 are free in the fixture, so they resolve through the gadget stub and not
    // as characters.
    gadgets.Set(20, &gadget);
    gadgets.SetAttackTarget(21, &part);
    GadgetClientContextSet(&gadgets);

    // Without a controlled character nothing is told.
    Feed(0x89, 1, {2});
    Feed(0x89, 20, {2});
    // Messages without a controlled character are ignored and, as the zero count further down
    // shows, not logged either.
    EXPECT_TRUE(tracker.events.empty());
    EXPECT_TRUE(gadget.events.empty());

    context->SetControlledCharacter(player);
    Feed(0x89, 1, {1});
    Feed(0x89, 20, {2});
    Feed(0x89, 21, {0});
    EXPECT_EQ((std::vector<std::pair<Agent::IAgent*, uint32_t>>{{&playerAgent, 1u}}), tracker.events);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{2u, 2u}}), gadget.events);
    // The byte 0 arrives as the event, while the value is 2 as it was for byte 2 above. So the
    // value does not come from the byte; it equals the controlled character's agent id.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0u, 2u}}), owner.events);
    EXPECT_EQ(0u, log.Count("CharClient:", LOG_ERROR));

    // An attack target whose gadget went tells nobody; an unknown agent is logged.
    part.owner = nullptr;
    Feed(0x89, 21, {1});
    Feed(0x89, 22, {1});
    // With no owner the event is lost quietly: the list keeps its one entry and the single log
    // line below belongs to agent 22.
    EXPECT_EQ(1u, owner.events.size());
    EXPECT_EQ(1u, log.Count("no character, gadget or attack target", LOG_ERROR));

    // Without a gadget module an agent that is no character is logged.
    GadgetClientContextSet(nullptr);
    Feed(0x89, 20, {1});
    // Agent 20 was reachable before, so this checks that the gadget context is looked up per
    // message and not kept.
    EXPECT_EQ(1u, gadget.events.size());
    EXPECT_EQ(2u, log.Count("no character, gadget or attack target", LOG_ERROR));

    context->SetControlledCharacter(nullptr);
    monster->RemoveNotify(&tracker);
}

TEST_F(CharMsgsTest, ModuleMessagesReachTheContextObservers) {
    Feed(0x250, 0);
    // A 16-bit length of 3, then three bytes, heard as "prefs 3".
    Feed(0x20d, 0, {3, 0, 7, 8, 9});
    // Three dwords, a text, the words, two dwords and a second text.
    std::vector<uint8_t> notice = U32({1, 2, 3});
    for (char16_t c : std::u16string(u"Here"))
        MsgTest::Put16(notice, c);
    MsgTest::Put16(notice, 0);
    // Number of words to follow: 40 and 41 are the words, 77 and 5 the two dwords after them. A
    // wrong count would shift everything behind it.
    notice.push_back(2);
    for (uint32_t v : {40u, 41u, 77u, 5u})
        MsgTest::Put32(notice, v);
    MsgTest::Put16(notice, u'X');
    MsgTest::Put16(notice, 0);
    Feed(0x21d, 0, notice);
    // A stroke: dword, byte, its points, dword.
    std::vector<uint8_t> stroke = U32({9});
    stroke.push_back(4);
    // One point follows, made of two dwords (0, 0); the 6 after it is the closing dword.
    stroke.push_back(1);
    for (uint32_t v : {0u, 0u, 6u})
        MsgTest::Put32(stroke, v);
    Feed(0x84, 0, stroke);
    EXPECT_EQ((std::vector<std::string>{"window3", "prefs 3", "notice 1 Here 3 2 40 41 / 77 5 X", "stroke 9 4 1 6"}),
              heard.events);
    // The 4 is a player id in the payload, not an agent id. The character survives its player but
    // must no longer point to it.
    Feed(0x97, 0, U32({4}));
    EXPECT_EQ(nullptr, context->PlayerFind(4));
    EXPECT_EQ(nullptr, player->GetPlayer());
}

TEST_F(CharMsgsTest, TheAttentionMarkerGoesAfterThreeSecondsAndASecondMessageRearmsIt) {
    AgentTest::InstallTestClasses();
    AgentWorldStart();
    uint32_t tick = 0;
    // Runs the agent world in whole steps with a tick that keeps rising over the test; a remainder
    // smaller than a step is dropped.
    auto stepMs = [&](uint32_t ms) {
        for (uint32_t i = 0; i < ms / Agent::AGENT_STEP_MS; ++i) {
            ++tick;
            AgentWorldGet()->OnStepBegin(Agent::AGENT_STEP_MS, tick);
            AgentWorldGet()->OnStepEnd(Agent::AGENT_STEP_MS, tick);
        }
    };
    stepMs(400);
    monster->SetFlagBit(CHAR_FLAG_15, true);  // the attention marker's value stays 0
    Feed(0x8a, 1);
    EXPECT_TRUE(host.HasMarker(1, CHAR_MARKER_ATTENTION));
    EXPECT_EQ(0u, (host.markerValues[{1, CHAR_MARKER_ATTENTION}]));
    // Only the entry of key 0 takes the marker away.
    monster->OnQueuedTimer(1, nullptr);
    EXPECT_TRUE(host.HasMarker(1, CHAR_MARKER_ATTENTION));
    stepMs(2000);
    Feed(0x8a, 1);
    // 4000 ms have passed since the first message but 2000 since the second. Had the second not
    // restarted the three seconds, the marker would be gone by now.
    stepMs(2000);
    EXPECT_TRUE(host.HasMarker(1, CHAR_MARKER_ATTENTION));
    // Brings it to 3200 ms after the second message, past the limit.
    stepMs(1200);
    EXPECT_FALSE(host.HasMarker(1, CHAR_MARKER_ATTENTION));
    // Drops what the monster still has queued while the agent world exists to queue it in.
    monster->CancelAll();
    AgentWorldStop();
    AgentTest::RemoveTestClasses();
}

}  // namespace

namespace {

TEST_F(CharMsgsTest, ASkillChallengeWaitsForTheControlledPlayerAndFollowsItsChanges) {
    TestSupport::CLogLines log;
    CharTest::CProgressContent content;
    // Six skill points take bits 0 to 5, so bit 5, named by the message below, is the last one,
    // "F".
    content.AddSkillPoints({u"A", u"B", u"C", u"D", u"E", u"F"});
    Feed(0x256, 1, U32({0xFFFFFFFF}));
    EXPECT_TRUE(log.Has("no skill challenge bit", LOG_ERROR));
    monster->SetFlagBit(CHAR_FLAG_15, true);  // the markers' value
    Feed(0x256, 1, U32({5}));
    EXPECT_FALSE(host.HasMarker(1, CHAR_MARKER_CHALLENGE_OPEN));  // no player yet
    CPlayer* first = context->PlayerFind(4);
    // The challenge was set while nobody was controlled. Taking control is what makes the monster
    // register with the player's skill manager and show its marker.
    first->TakeControl(player);
    EXPECT_TRUE(first->GetSkillMgr()->HasNotify(monster));
    EXPECT_TRUE(host.HasMarker(1, CHAR_MARKER_CHALLENGE_OPEN));
    EXPECT_EQ(1u, (host.markerValues[{1, CHAR_MARKER_CHALLENGE_OPEN}]));
    monster->SetFlagBit(CHAR_FLAG_15, false);
    // 1u << 5 is 32, the bit of the challenge, so the marker changes from open to done. The value
    // is 0 this time because CHAR_FLAG_15 was cleared first.
    content.SetSkillPointStates(first, {1u << 5});
    EXPECT_EQ(0u, (host.markerValues[{1, CHAR_MARKER_CHALLENGE_DONE}]));
    EXPECT_FALSE(host.HasMarker(1, CHAR_MARKER_CHALLENGE_OPEN));
    EXPECT_TRUE(host.HasMarker(1, CHAR_MARKER_CHALLENGE_DONE));
    // Another controlled player: the registration moves and the marker
    // follows that player's bits.
    CPlayer* second = context->PlayerCreate(6, u"Bo", Guid{6, 0, 0, {}});
    context->SetControlledPlayer(second);
    EXPECT_FALSE(first->GetSkillMgr()->HasNotify(monster));
    EXPECT_TRUE(second->GetSkillMgr()->HasNotify(monster));
    // The second player has no bits set, so the challenge the first one had finished is open
    // again.
    EXPECT_TRUE(host.HasMarker(1, CHAR_MARKER_CHALLENGE_OPEN));
    // The player's destruction leaves nothing registered.
    context->PlayerDestroy(second);
    // The flag must fall with the skill manager, or the monster would later try to leave one that
    // no longer exists.
    EXPECT_EQ(0u, monster->GetFlags() & FLAG_SKILL_MGR_HAS_REGISTERED);
}

// Species 3 and skill 77.
class CSpeciesContent final : public Content::IContext {
public:
    // The type numbers have to agree with those FindByDataId answers for. Unlike CPalettes, this
    // class does not install itself; a test must set the content context and clear it at its end.
    CSpeciesContent() {
        species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
        skill.m_contentType = 31;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type == Content::CSpeciesDef::TYPE && dataId == 3)
            return &species.m_header;
        if (type == 31 && dataId == 77)
            return &skill;
        return nullptr;
    }
    Content::CSpeciesDef species{};
    Content::IContentDef skill{};
};

// A null text becomes "(null)", since building a string from a null pointer is undefined. It also
// keeps null apart from an empty text in comparisons.
std::u16string Str(const wchar* text) {
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

TEST_F(CharMsgsTest, TheTextGettersComposeCodedTexts) {
    TestSupport::CLogLines log;
    CSpeciesContent content;
    content.species.m_Flags = 0x800 | 0x4;
    ContentContextSet(&content);
    // TextSetIdArgs builds its text in the buffer it is given, so a holds whichever text was
    // composed last; the comparisons with a.Ptr() below rely on that.
    TextBuffer a, b, coded;
    // The title falls back to one of two fixed texts.
    EXPECT_EQ(Str(TextSetIdArgs(&a, 48490, {})), Str(monster->GetTitle()));
    monster->SetFlagBit(CHAR_FLAG_11, true);
    monster->SetFlagBit(CHAR_FLAG_17, true);
    EXPECT_EQ(Str(TextSetIdArgs(&a, 47561, {})), Str(monster->GetTitle()));
    const wchar low[] = {256, 0};
    // After this one-character text GetTitle still gives the fixed fallback held in a; the coded
    // text set next is returned as it is.
    monster->SetTitle(low);
    EXPECT_EQ(Str(a.Ptr()), Str(monster->GetTitle()));
    TextSetIdArgs(&coded, 555, {});
    monster->SetTitle(coded.Ptr());
    EXPECT_EQ(Str(coded.Ptr()), Str(monster->GetTitle()));
    // A monster that has no name, nor a species name to fall back on, has
    // none to decorate.
    EXPECT_EQ(u"(null)", Str(monster->GetDecoratedName()));
    // A monster's name wears its species' decorations, innermost first.
    ASSERT_TRUE(monster->SetNameText(coded.Ptr()));
    TextSetIdArgs(&a, 46530, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, coded.Ptr())});
    // The name goes inside text 46530 and the result inside 47446. The other nesting would make a
    // different coded string.
    TextSetIdArgs(&b, 47446, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, a.Ptr())});
    EXPECT_EQ(Str(b.Ptr()), Str(monster->GetDecoratedName()));
    // The same name without species flags comes back undecorated, so the decorations are applied
    // on reading and not stored with the name.
    content.species.m_Flags = 0;
    EXPECT_EQ(Str(coded.Ptr()), Str(monster->GetDecoratedName()));
    EXPECT_EQ(u"Ann", Str(player->GetDecoratedName()));
    // The server's custom name is literal text in a coded wrapper; one with
    // the coded text's marker words is refused.
    ASSERT_TRUE(monster->SetCustomName(u"Rex"));
    EXPECT_EQ(Str(TextSetIdArgs(&a, 0xC27B, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Rex")})),
              Str(monster->GetName()));
    EXPECT_TRUE(TextValidateCoded(monster->GetName()));
    const wchar marker[] = {u'R', 2, 0};
    EXPECT_FALSE(monster->SetCustomName(marker));
    // The refused custom name must leave "Rex" in place.
    EXPECT_EQ(Str(a.Ptr()), Str(monster->GetName()));
    // Message 0xd0 names the model's skill, or none.
    Feed(0xd0, 1, U32({77}));
    EXPECT_EQ(&content.skill, monster->GetModelDef());
    // An unknown skill does not keep the previous one: the model's definition becomes null and the
    // id is logged.
    Feed(0xd0, 1, U32({78}));
    EXPECT_EQ(nullptr, monster->GetModelDef());
    EXPECT_TRUE(log.Has("names skill 78", LOG_ERROR));
    ContentContextSet(nullptr);
}

// A pet of a player on a large-scale PvP map bears the name of its owner's
// side when that side is not the controlled character's.
TEST_F(CharMsgsTest, APlayersPetOnALargeScalePvpMapBearsItsSidesName) {
    class CTeams final : public Content::IContext {
    public:
        // Gives the red, blue and green teams the uids 101, 102 and 103, which NotifyServerDef
        // uses below to put a character on a side.
        CTeams() {
            for (uint32_t i = 0; i < 3; ++i)
                teams[i].m_uid = 101 + i;
        }
        const Content::IContentDef* FindByNameAnyType(const Content::NameKey& name) override {
            static const std::u16string NAMES[3] = {u"Vlm.Common.Team.PvP Red Team", u"Vlm.Common.Team.PvP Blue Team",
                                                    u"Vlm.Common.Team.PvP Green Team"};
            for (uint32_t i = 0; i < 3; ++i)
                if (name.str && NAMES[i] == name.str)
                    return &teams[i];
            return nullptr;
        }
        Content::IContentDef teams[3]{};
    } content;
    TvtTest::CWorldMapHost tvtHost;
    TestSupport::CLogLines log;
    ContentContextSet(&content);
    TvtClient::CContext tvt;
    TvtClient::TvtSetHost(&tvtHost);
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = &tvt;

    monster->SetOwner(2);
    TextBuffer expected;
    // What an owned monster is called while no character is controlled and nobody has been put on
    // a side.
    EXPECT_EQ(Str(TextSetIdArgs(&expected, 0x2BE69, {})), Str(monster->GetName()));
    context->PlayerCreate(6, u"Bo", Guid{6, 0, 0, {}});
    CharTest::CFakeAgent mineAgent{5, CharTest::PlayerWord(6)};
    CCharacter* mine = context->CharacterCreate(&mineAgent);
    ASSERT_TRUE(mine->Finalize());
    context->PlayerFind(6)->TakeControl(mine);
    mine->NotifyServerDef(nullptr, 101);    // red
    player->NotifyServerDef(nullptr, 102);  // blue
    // The owner is blue and the controlled character red, so the pet gets a side's name.
    EXPECT_EQ(Str(TextSetIdArgs(&expected, 46560, {})), Str(monster->GetName()));
    mine->NotifyServerDef(nullptr, 102);
    EXPECT_EQ(u"", Str(monster->GetName()));  // the same side: the species' name (none here)
    // Off such a map the side plays no part.
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
    // Puts the two on different sides again, so the empty name can only come from the removed map
    // context.
    mine->NotifyServerDef(nullptr, 101);
    EXPECT_EQ(u"", Str(monster->GetName()));
    TvtClient::TvtSetHost(nullptr);
    ContentContextSet(nullptr);
}

TEST_F(CharMsgsTest, TheServiceMarksComeFromTheMonsterFlagMessages) {
    TestSupport::CLogLines log;
    CSpeciesContent content;
    ContentContextSet(&content);
    // speciesFlags go into the content before the message is fed. monsterMark and characterMark
    // are what the two getters must then return: the first byte of 0x8c drives one, 0x8d the other
    // unless the species has 0x2000.
    struct Case {
        const char* what;
        uint16_t id;
        std::vector<uint8_t> bytes;
        uint32_t speciesFlags;
        bool monsterMark;
        bool characterMark;
    };
    const Case cases[] = {
        {"first byte", 0x8c, {1, 0}, 0, true, false},
        {"second byte only", 0x8c, {0, 1}, 0, false, false},
        {"both bytes", 0x8c, {1, 1}, 0, true, false},
        {"single byte", 0x8d, {1}, 0, false, true},
        {"single byte, species turns it off", 0x8d, {1}, 0x2000, false, false},
        {"single byte, other species flags", 0x8d, {1}, 0x1000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content.species.m_Flags = c.speciesFlags;
        Feed(c.id, 1, c.bytes);
        EXPECT_EQ(c.monsterMark, monster->HasMonsterInteraction());
        EXPECT_EQ(c.characterMark, monster->HasCharacterInteraction());
        // A zero clears the mark again.
        Feed(c.id, 1, std::vector<uint8_t>(c.bytes.size(), 0));
        // The zero payload has the row's own length, since 0x8c needs two bytes and 0x8d one.
        EXPECT_FALSE(monster->HasMonsterInteraction());
        EXPECT_FALSE(monster->HasCharacterInteraction());
    }
    // Both messages are for monsters only: a player is marked by neither.
    Feed(0x8c, 2, {1, 1});
    Feed(0x8d, 2, {1});
    EXPECT_FALSE(player->HasMonsterInteraction());
    EXPECT_FALSE(player->HasCharacterInteraction());
    EXPECT_EQ(2u, log.Count("IsMonster()", LOG_ERROR));
    ContentContextSet(nullptr);
}

// What an observer of a state message hears, with the character's flag as
// it reads at that moment.
class CStateHeard final : public ICharacterNotify {
public:
    void OnInCombatChanged(ICharacter*, uint32_t value) override { Say("combat", value); }
    void OnWeaponsDrawnChanged(ICharacter*, uint32_t value) override { Say("weapons", value); }
    void OnGatheringChanged(ICharacter*, uint32_t value) override { Say("gathering", value); }
    void OnServerFlagSet(ICharacter*) override { Say("revivable", 1); }
    void OnAttitudeChanged(ICharacter*, uint32_t value) override { Say("attitude", value); }
    void OnModelRefresh(ICharacter*) override { Say("model", 1); }
    // Asks the probe during the callback, so "on" or "off" tells whether the flag had already
    // changed when the observer was called; reading it after the message could not show that.
    void Say(const char* what, uint32_t value) {
        events.push_back(std::string(what) + " " + std::to_string(value) + (probe() ? " on" : " off"));
    }
    // Must be set before the first callback, since calling an empty std::function throws.
    std::function<bool()> probe;
    std::vector<std::string> events;
};

TEST_F(CharMsgsTest, StateMessagesSetTheirFlagBeforeTellingObservers) {
    TestSupport::CLogLines log;
    CStateHeard state;
    monster->AddNotify(&state);
    struct Case {
        uint16_t id;
        std::vector<uint8_t> bytes;
        std::function<bool()> flag;
        bool after;
        std::vector<std::string> heard;
    };
    CCharacter* m = monster;
    const auto inCombat = [m] { return m->IsFlag4(); };
    const auto weapons = [m] { return m->IsFlag5(); };
    const auto gathering = [m] { return m->IsGathering(); };
    const auto revivable = [m] { return m->IsRevivable(); };
    const auto flag10 = [m] { return m->IsFlag10(); };
    const auto clone = [m] { return m->IsMonsterPlayerClone(); };
    const auto attitude2 = [m] { return m->GetAttitudeTowardControlled() == 2; };
    // The rows share one monster and run in order, each starting from what the one before left.
    // The last depends on this: attitude 4 is dropped, so the 2 from the earlier rows must still
    // be there.
    const Case cases[] = {
        {0x34, {1}, inCombat, true, {"combat 1 on"}},
        {0x34, {0}, inCombat, false, {"combat 0 off"}},
        {0x35, {3}, weapons, true, {"weapons 9 on"}},
        {0x35, {0}, weapons, false, {"weapons 1 off"}},
        {0x50, {2}, gathering, true, {"gathering 2 on"}},
        {0x50, {0}, gathering, false, {"gathering 0 off"}},
        {0x30, {1}, revivable, true, {"revivable 1 on"}},
        {0x30, {0}, revivable, false, {}},  // cleared without a word
        {0x88, {1}, flag10, true, {}},
        {0x90, {}, clone, true, {"model 1 on"}},
        {0x2f, {2, 0, 0, 0}, attitude2, true, {"attitude 2 on"}},
        {0x2f, {2, 0, 0, 0}, attitude2, true, {"attitude 2 on"}},  // told again, unchanged
        {0x2f, {4, 0, 0, 0}, attitude2, true, {}},                 // out of range: dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << std::hex << c.id << " byte "
                                        << (c.bytes.empty() ? -1 : c.bytes[0]));
        state.events.clear();
        state.probe = c.flag;
        Feed(c.id, 1, c.bytes);
        EXPECT_EQ(c.heard, state.events);
        EXPECT_EQ(c.after, c.flag());
    }
    EXPECT_EQ(1u, log.Count("attitude 4", LOG_ERROR));
    // Clearing this flag makes no callback, so it is checked by state alone.
    Feed(0x88, 1, {0});
    EXPECT_FALSE(monster->IsFlag10());
    monster->RemoveNotify(&state);
}

// A player that comes in not alive is revivable; a live player or a dead
// monster is not.
TEST_F(CharMsgsTest, OnlyAPlayerThatComesInNotAliveIsRevivable) {
    // A second character of player 4, not finalized. It comes in downed while the fixture's player
    // comes in alive, so both outcomes are seen for players.
    CharTest::CFakeAgent otherAgent{3, CharTest::PlayerWord(4)};
    CCharacter* other = context->CharacterCreate(&otherAgent);
    Feed(0x52, 1, Health(1, 0, 0x42C80000));
    Feed(0x52, 2, Health(0, 0x42C80000, 0x42C80000));
    Feed(0x52, 3, Health(2, 0, 0x42C80000));
    EXPECT_TRUE(monster->IsDead());
    EXPECT_FALSE(monster->IsRevivable());
    EXPECT_FALSE(player->IsRevivable());
    EXPECT_TRUE(other->IsDowned());
    EXPECT_TRUE(other->IsRevivable());
    context->CharacterDestroy(other);
}

// What the kennel, inventory and scale messages tell.
class CPartsHeard final : public ICharacterNotify {
public:
    // Reads the pet's id from the kennel during the callback, so the kennel must exist and already
    // hold the new id. "no target 5" means id 5 was stored although it named no agent.
    void OnTargetChanged(ICharacter* c, Agent::IAgent* pet) override {
        events.push_back(std::string(pet ? "target " : "no target ") +
                         std::to_string(static_cast<CCharacter*>(c)->GetKennel()->GetPetAgent()));
    }
    void OnScaleChanged(ICharacter*, float scale) override { scales.push_back(scale); }
    std::vector<std::string> events;
    std::vector<float> scales;
};

TEST_F(CharMsgsTest, TheTurretNeedsAKennelAndASecondInventoryChangesNothing) {
    TestSupport::CLogLines log;
    CPartsHeard parts;
    monster->AddNotify(&parts);
    Feed(0x80, 1, U32({5}));  // no kennel yet
    EXPECT_EQ(1u, log.Count("component missing", LOG_ERROR));
    EXPECT_TRUE(parts.events.empty());
    // Makes the kennel; the same 0x80 message that was just refused then succeeds.
    Feed(0x76, 1, {2, 1, 0});
    ASSERT_NE(nullptr, monster->GetKennel());
    Feed(0x80, 1, U32({5}));
    EXPECT_EQ(5u, monster->GetKennel()->GetPetAgent());
    Feed(0x80, 1, U32({0}));
    EXPECT_EQ(0u, monster->GetKennel()->GetPetAgent());
    // Outside an agent world no id names an agent.
    EXPECT_EQ((std::vector<std::string>{"no target 5", "no target 0"}), parts.events);

    Feed(0x5e, 1);
    CInventory* inventory = monster->GetInventory();
    ASSERT_NE(nullptr, inventory);
    Feed(0x5e, 1);
    // The same pointer as before, so the second message did not replace the inventory and pointers
    // to it stay valid.
    EXPECT_EQ(inventory, monster->GetInventory());

    Feed(0xd1, 1, U32({0x3FC00000}));  // 1.5
    ASSERT_EQ(1u, parts.scales.size());
    EXPECT_FLOAT_NEAR(1.5f, parts.scales[0]);
    EXPECT_FLOAT_NEAR(1.5f, monster->GetScale());
    // This is the missing kennel from the start; the repeated inventory message adds no line.
    EXPECT_EQ(1u, log.Count("CharClient:", LOG_ERROR));
    monster->RemoveNotify(&parts);
}

// A dead monster's revive marker (kind 1) follows the revivable and the
// attitude messages, for a monster the controlled character is not at odds
// with.
TEST_F(CharMsgsTest, TheReviveMarkerFollowsTheRevivableAndAttitudeMessages) {
    constexpr uint32_t REVIVE = 1;
    // The attitude is the one toward the controlled character, so there has to be one for the
    // marker.
    context->SetControlledCharacter(player);
    Feed(0x52, 1, Health(1, 0, 0x42C80000));
    Feed(0x2f, 1, U32({0}));
    // Dead and not at odds is not enough; the monster must be revivable as well.
    EXPECT_FALSE(host.HasMarker(1, REVIVE));
    Feed(0x30, 1, {1});
    EXPECT_TRUE(host.HasMarker(1, REVIVE));
    Feed(0x2f, 1, U32({1}));  // at odds: no marker
    EXPECT_FALSE(host.HasMarker(1, REVIVE));
    Feed(0x2f, 1, U32({0}));
    // The monster stayed revivable through the change of attitude, so the marker returns without
    // another 0x30.
    EXPECT_TRUE(host.HasMarker(1, REVIVE));
    Feed(0x30, 1, {0});
    EXPECT_FALSE(host.HasMarker(1, REVIVE));
    context->SetControlledCharacter(nullptr);
}

// Content of item 9 and skill 77.
class CItemContent final : public Content::IContext {
public:
    CItemContent() {
        item.m_contentType = 16;
        skill.m_contentType = Content::CSkillDef::TYPE;
    }
    // Answers for item 9 and skill 77 under their own types alone, so an id looked up under the
    // wrong type finds nothing.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type == 16 && dataId == 9)
            return &item;
        if (type == Content::CSkillDef::TYPE && dataId == 77)
            return &skill;
        return nullptr;
    }
    Content::IContentDef item{};
    Content::IContentDef skill{};
};
class CUseHeard final : public ICharacterNotify {
public:
    void OnItemUsed(ICharacter*, const Content::IContentDef* item, uint32_t value, Agent::IAgent* agent) override {
        events.push_back({item, value, agent});
    }
    // This callback has no value, so 0 is stored to fit the shared event type.
    void OnCombatNotice(ICharacter*, const Content::IContentDef* skill, Agent::IAgent* agent) override {
        events.push_back({skill, 0, agent});
    }
    struct Event {
        const Content::IContentDef* def;
        uint32_t value;
        Agent::IAgent* agent;
        // Needed to compare whole vectors of events; definitions and agents are compared by
        // address.
        bool operator==(const Event& o) const { return def == o.def && value == o.value && agent == o.agent; }
    };
    std::vector<Event> events;
};

TEST_F(CharMsgsTest, AnItemUseNeedsAKnownItemAndACombatNoticeGoesToTheControlledCharacter) {
    TestSupport::CLogLines log;
    CItemContent content;
    ContentContextSet(&content);
    CUseHeard monsterHeard, playerHeard;
    monster->AddNotify(&monsterHeard);
    player->AddNotify(&playerHeard);
    // Layout of 0xcc after the agent id: item id, one byte for the value, then an agent id, where
    // 0 arrives as null.
    std::vector<uint8_t> use = U32({9});
    use.push_back(3);
    MsgTest::Put32(use, 0);
    Feed(0xcc, 1, use);
    // Changes the low byte of the item id from 9 to 8 and leaves the rest valid; the message is
    // dropped and logged once.
    use[0] = 8;  // no such item
    Feed(0xcc, 1, use);
    EXPECT_EQ((std::vector<CUseHeard::Event>{{&content.item, 3, nullptr}}), monsterHeard.events);
    EXPECT_EQ(1u, log.Count("itemDef", LOG_ERROR));
    // 0x262: agent id, skill id; nobody hears it without a controlled character.
    Feed(0x262, 1, U32({77}));
    context->SetControlledCharacter(player);
    Feed(0x262, 1, U32({77}));
    EXPECT_EQ((std::vector<CUseHeard::Event>{{&content.skill, 0, nullptr}}), playerHeard.events);
    // The monster is the agent named in 0x262, yet it hears nothing: the notice goes to the
    // controlled character. Its one event is still the item use.
    EXPECT_EQ(1u, monsterHeard.events.size());
    context->SetControlledCharacter(nullptr);
    player->RemoveNotify(&playerHeard);
    monster->RemoveNotify(&monsterHeard);
    ContentContextSet(nullptr);
}

}  // namespace
