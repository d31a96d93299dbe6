/*
 * Drives a character's order manager through fake agents, hosts and observers, and checks which
 * orders start, wait, end or are refused. Tests build wire-format behaviour records byte by byte
 * and feed them to the character's command and signal entry points, or make local requests on its
 * order manager. Results are read back from three sides: the strings an observer collects, the
 * commands and signals the fake agent records, and the host's chat and facing lists. Local orders
 * need the controlled character, and a test that follows one to its end reports the agent's last
 * behaviour back under the same id. The second half loads a small skill content pool and a
 * one-step animation to cover skill orders, their signals, updates and aftercasts.
 */
#include "Game/Char/CharOrderMgr.h"

#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharCombatLog.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharSkillAnimation.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Item/ItemTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace CharClient;
using CharTest::CCharAgent;
using CharTest::MonsterWord;

namespace {

// Turns each overridden notification into a short string, so a test can compare one list and check
// content and order together. A callback that is not overridden here leaves no trace, so an empty
// list does not mean that no callback ran.
class CHeard final : public ICharacterNotify {
public:
    // The distance is cut to a whole number to keep the text stable: the 7.0f that Blowout writes
    // is heard as "blowout 7".
    void OnBlowoutBegin(ICharacter*, Agent::IAgent*, float distance) override {
        Say("blowout " + std::to_string(static_cast<int>(distance)));
    }
    void OnBlowoutKnockdown(ICharacter*) override { Say("blowout knockdown"); }
    void OnBlowoutRecover(ICharacter*) override { Say("blowout recover"); }
    void OnBlowoutEnd(ICharacter*) override { Say("blowout end"); }
    void OnKnockdownBegin(ICharacter*, Agent::IAgent*, uint32_t mode) override {
        Say("knockdown " + std::to_string(mode));
    }
    void OnKnockdownRecover(ICharacter*) override { Say("knockdown recover"); }
    void OnKnockdownEnd(ICharacter*) override { Say("knockdown end"); }
    void OnEmoteBegin(ICharacter*, uint32_t emote, Agent::IAgent*, uint32_t offset) override {
        Say("emote " + std::to_string(emote) + " " + std::to_string(offset));
    }
    void OnEmoteCancel(ICharacter*, uint32_t emote) override { Say("emote cancel " + std::to_string(emote)); }
    void OnEmoteEnd(ICharacter*, uint32_t emote) override { Say("emote end " + std::to_string(emote)); }
    void OnStunBegin(ICharacter*, Agent::IAgent*, uint32_t kind) override { Say("stun " + std::to_string(kind)); }
    void OnStunEnd(ICharacter*, uint32_t kind) override { Say("stun end " + std::to_string(kind)); }
    void OnEvadeBegin(ICharacter*, uint32_t direction) override { Say("evade " + std::to_string(direction)); }
    void OnEvadeEnd(ICharacter*) override { Say("evade end"); }
    void OnOrderStarted(ICharacter*, uint32_t track) override { Say("started " + std::to_string(track)); }
    void OnOrderStopped(ICharacter*, uint32_t track) override { Say("stopped " + std::to_string(track)); }
    // The observer takes itself off the list when the character goes, so the character keeps no
    // pointer to it after that.
    void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
    void Say(const std::string& what) { events.push_back(what); }

    std::vector<std::string> events;
};

// A host with a camera that tests can switch on and a record of the chat lines. The camera is off
// by default, so code that asks for its direction has to take its fallback unless a test sets
// hasCamera.
class CChatHost final : public CharTest::CHost {
public:
    bool GetCameraDirection(Vec3* direction) override {
        if (!hasCamera)
            return false;
        *direction = camera;
        return true;
    }
    bool hasCamera = false;
    Vec3 camera{};
    void AddChatLine(uint32_t channel, uint32_t kind, const wchar* coded) override {
        // Each line is kept as channel, kind and text id. The coded text is compared with the
        // encoding of one known id and stored as 0 when it differs, so an unexpected message shows
        // up as a mismatch instead of passing by its channel and kind alone.
        chat.push_back({channel, kind, coded == std::u16string_view(TextEncodeId(48813)) ? 48813u : 0u});
    }
    std::vector<std::vector<uint32_t>> chat;
};

// A behaviour record: id, then the bytes.
struct CBehavior {
    CBehavior(uint32_t id, std::vector<uint8_t> bytes) {
        // The record is initialised before its data is set, and the destructor frees it. The bytes
        // vector is only a parameter, so the record is what carries the data on through the test.
        AgentBehaviorInit(&record);
        record.id = id;
        AgentBehaviorSetData(&record, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    ~CBehavior() { AgentBehaviorFree(&record); }
    // Taking the address of the wrapper yields the record inside it, which is why tests can write
    // &begin where the character expects a const AgentBehavior pointer.
    const AgentBehavior* operator&() const { return &record; }
    AgentBehavior record;
};

// Appends the value's raw bytes in the machine's own byte order, with no padding between fields.
// On a little-endian machine Put<uint16_t> of 250 adds FA 00. The template argument fixes the
// field's width, so callers name it instead of leaving it to the literal's type.
template <typename T>
void Put(std::vector<uint8_t>* bytes, T value) {
    const size_t at = bytes->size();
    bytes->resize(at + sizeof(T));
    memcpy(bytes->data() + at, &value, sizeof(T));
}

// Eighteen bytes: kind at 0, flags at 1, a zero id at 2, the distance at 6, the knockdown switch
// at 10 and the duration at 14. Tests rely on the 7 and the 1500 coming back in the notification
// and the control timing.
std::vector<uint8_t> Blowout(uint8_t flags, uint32_t knockdown) {
    std::vector<uint8_t> b = {ORDER_BLOWOUT, flags};
    Put<uint32_t>(&b, 0);
    Put<float>(&b, 7.0f);
    Put<uint32_t>(&b, knockdown);
    Put<uint32_t>(&b, 1500);
    return b;
}

// Twelve bytes: kind, flags, the emote at 2, a zero at 6 and the 16-bit offset at 10. Emote(3) is
// therefore heard as "emote 3 250". The flags byte at index 1 is what a test overwrites to turn
// the record into an update.
std::vector<uint8_t> Emote(uint32_t emote) {
    std::vector<uint8_t> b = {ORDER_EMOTE, 0};
    Put<uint32_t>(&b, emote);
    Put<uint32_t>(&b, 0);
    Put<uint16_t>(&b, 250);
    return b;
}

// The track as the command flags carry it. A behaviour names its track a second time in its own
// flags byte through ORDER_BASE_FLAG_TRACK, which is a separate constant for a separate word.
constexpr uint32_t TRACK1 = ORDER_COMMAND_FLAG_TRACK;

// The base fixture: one monster character with id 4, watched by heard. Member order matters,
// because members are destroyed in reverse: the context goes first, while the agent, the host and
// the observer its character refers to are still alive.
class CharOrderTest : public ::testing::Test {
protected:
    CharOrderTest() : agent(4) {
        character = context->CharacterCreate(&agent);
        character->AddNotify(&heard);
    }
    COrderMgr* Orders() { return character->GetOrderMgr(); }
    // Makes the character the player's own and fills its endurance, which an evade asks for. The
    // failed assertion inside a helper returns only from the helper, so the test body would still
    // run on after it.
    void Control() {
        character->SetControlled(1);
        ASSERT_TRUE(character->CreateEndurance(100, 100, 100));
    }

    CChatHost host;
    CCharAgent agent;
    CHeard heard;
    CharTest::CContextScope context;
    CCharacter* character = nullptr;
};

TEST_F(CharOrderTest, InteractingTurnsTowardTheTargetOnlyWithTheFirstTrackFree) {
    Control();
    CCharAgent target(0x01020304);
    Orders()->RequestTargetOp7(&target);
    // The request leaves on channel 3 as the operation number followed by the target's id, lowest
    // byte first: 0x01020304 becomes 4, 3, 2, 1.
    EXPECT_EQ((std::vector<CCharAgent::Sent>{{3, {7, 4, 3, 2, 1}}}), agent.signals);
    EXPECT_EQ((std::vector<Agent::IAgent*>{&target}), host.faced);
    // An order in track 1 leaves the turn; one in track 0 holds it back.
    CBehavior second(6, Emote(3));
    character->OnCommandBegin(TRACK1, &second);
    Orders()->RequestTargetOp7(&target);
    // Two turns by now, one from the first request and one made with only track 1 occupied. After
    // track 0 is taken the count has to stay at two, while the signal count still rises to three,
    // because the signal does not depend on the turn.
    EXPECT_EQ(2u, host.faced.size());
    CBehavior first(5, Emote(3));
    character->OnCommandBegin(0, &first);
    ASSERT_TRUE(Orders()->HasActiveOrder(0));
    Orders()->RequestTargetOp7(&target);
    EXPECT_EQ(2u, host.faced.size());
    EXPECT_EQ(3u, agent.signals.size());
}

TEST_F(CharOrderTest, TheNameTableCoversEveryKind) {
    EXPECT_EQ(std::u16string(u"Blowout"), CharOrderGetName(ORDER_BLOWOUT));
    EXPECT_EQ(std::u16string(u"Skill"), CharOrderGetName(ORDER_SKILL));
    EXPECT_EQ(std::u16string(u"Unlurk"), CharOrderGetName(ORDER_UNLURK));
}

// An instant behaviour passes through without occupying a track. The empty event list also shows
// that its begin is not announced to observers.
TEST_F(CharOrderTest, AnInstantServerBehaviourLeavesNoOrder) {
    CBehavior instant(5, Blowout(ORDER_BASE_FLAG_INSTANT, 0));
    character->OnCommandBegin(0, &instant);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    EXPECT_FALSE(Orders()->HasActiveOrder(1));
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(CharOrderTest, ABlowoutWalksItsStepsAndLeavesOnlyOnACompletionInRecover) {
    struct Case {
        uint32_t knockdown;
        std::vector<std::string> events;
    };
    // The knockdown switch decides whether the extra step occurs. With 1 the order passes through
    // knockdown and then recover; with 0 it goes from the begin straight to recover.
    const Case cases[] = {
        {1, {"blowout 7", "blowout knockdown", "blowout recover", "blowout end", "stopped 0"}},
        {0, {"blowout 7", "blowout recover", "blowout end", "stopped 0"}},
    };
    for (const Case& c : cases) {
        heard.events.clear();
        // Both records carry id 9, because an update is matched to the running order by id. An
        // update with another id would end the blowout instead of advancing it.
        CBehavior begin(9, Blowout(0, c.knockdown));
        CBehavior update(9, Blowout(ORDER_BASE_FLAG_UPDATE, c.knockdown));
        character->OnCommandBegin(0, &begin);
        uint32_t start = 0, duration = 0;
        EXPECT_TRUE(Orders()->GetControlTiming(&start, &duration));
        EXPECT_EQ(1500u, duration);
        // A completion before the recover step keeps the order.
        character->OnCommandEnd(0, &begin);
        EXPECT_TRUE(Orders()->HasActiveOrder(0));
        // Sends the same update until the recover step is announced, so the test need not know how
        // many steps the case has. The check for an active order stops the loop should an update
        // end the blowout early.
        while (Orders()->HasActiveOrder(0) && heard.events.back() != "blowout recover")
            character->OnCommandBegin(0, &update);
        character->OnCommandEnd(0, &begin);
        EXPECT_FALSE(Orders()->HasActiveOrder(0));
        EXPECT_EQ(c.events, heard.events) << "knockdown " << c.knockdown;
    }
    // Both values start at 1 to show that a query with no timed order writes zeros into them as
    // well as returning false.
    uint32_t start = 1, duration = 1;
    EXPECT_FALSE(Orders()->GetControlTiming(&start, &duration));
    EXPECT_EQ(0u, start);
    EXPECT_EQ(0u, duration);
}

TEST_F(CharOrderTest, TracksReplaceInterruptAndCancelTheirOrders) {
    CBehavior emote(1, Emote(3));
    CBehavior emote2(2, Emote(4));
    character->OnCommandBegin(0, &emote);
    EXPECT_TRUE(Orders()->IsEmoting());
    // A second behaviour in the track replaces the first.
    character->OnCommandBegin(0, &emote2);
    // An update with another id ends the running order and starts nothing.
    std::vector<uint8_t> updateBytes = Emote(5);
    // Byte 1 is the flags byte, so this turns the plain emote record into an update. Its id is 3
    // while id 2 is running, which makes it an update for an order that does not exist.
    updateBytes[1] = ORDER_BASE_FLAG_UPDATE;
    CBehavior update(3, updateBytes);
    character->OnCommandBegin(0, &update);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));

    character->OnCommandBegin(0, &emote);
    character->OnCommandReplaced(0, &emote2);  // not the running one
    character->OnCommandReplaced(0, &emote);
    character->OnCommandBegin(0, &emote2);
    character->OnCommandDropped(0, &emote2);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    // The two ways of losing an order differ here: after the replaced event the observer hears
    // "emote cancel 3" and then "started 0", while after the dropped event it hears only "emote
    // cancel 4".
    EXPECT_EQ((std::vector<std::string>{"emote 3 250", "emote cancel 3", "emote 4 250", "emote cancel 4",
                                        "emote 3 250", "emote cancel 3", "started 0", "emote 4 250",
                                        "emote cancel 4"}),
              heard.events);
}

TEST_F(CharOrderTest, AServerBehaviourEndsTheOtherTracksServerOrderOnly) {
    Control();
    // A stun record is kind, flags, two 32-bit values and a final byte, eleven bytes in all. The
    // last byte is the stun kind and comes back as "stun 2". The track bit has to be set because
    // the record is delivered with the track's command flag.
    std::vector<uint8_t> stun = {ORDER_STUN, ORDER_BASE_FLAG_TRACK};
    Put<uint32_t>(&stun, 0);
    Put<uint32_t>(&stun, 500);
    stun.push_back(2);
    CBehavior stunBehavior(7, stun);
    character->OnCommandBegin(TRACK1, &stunBehavior);
    ASSERT_TRUE(Orders()->HasActiveOrder(1));
    CBehavior emote(8, Emote(1));
    character->OnCommandBegin(0, &emote);
    EXPECT_FALSE(Orders()->HasActiveOrder(1));
    // The stun on track 1 is over before the emote on track 0 begins, so observers do not hear the
    // two server orders overlap.
    EXPECT_EQ((std::vector<std::string>{"stun 2", "stun end 2", "emote 1 250"}), heard.events);

    // A local order in track 1 stays.
    Orders()->QueueSkillAftercast(300);
    ASSERT_TRUE(Orders()->HasActiveOrder(1));
    CBehavior emote2(9, Emote(2));
    character->OnCommandBegin(0, &emote2);
    EXPECT_TRUE(Orders()->HasActiveOrder(1));
}

// Completions, cancels and interrupts reach only the matching order of
// their own track; on an empty track they do nothing.
TEST_F(CharOrderTest, TrackEventsReachOnlyTheMatchingOrderOfTheirTrack) {
    std::vector<uint8_t> stun = {ORDER_STUN, ORDER_BASE_FLAG_TRACK};
    Put<uint32_t>(&stun, 0);
    Put<uint32_t>(&stun, 500);
    stun.push_back(2);
    CBehavior stunBehavior(7, stun);
    // The same bytes under id 8. Only the id differs, so if this record reached the running stun
    // the match would have been made on something other than the id.
    CBehavior other(8, stun);
    using Event = void (CCharacter::*)(uint32_t, const AgentBehavior*);
    // Pairs a command event with the full list of notifications it should produce. The three
    // events all end the stun in the same way but differ afterwards: completion adds "stopped 1",
    // replacement adds "started 1" and dropping adds nothing.
    struct Case {
        Event event;
        std::vector<std::string> heard;
    } cases[] = {
        {&CCharacter::OnCommandEnd, {"stun 2", "stun end 2", "stopped 1"}},
        {&CCharacter::OnCommandDropped, {"stun 2", "stun end 2"}},
        {&CCharacter::OnCommandReplaced, {"stun 2", "stun end 2", "started 1"}},
    };
    for (const Case& c : cases) {
        heard.events.clear();
        (character->*c.event)(TRACK1, &stunBehavior);
        character->OnCommandBegin(TRACK1, &stunBehavior);
        (character->*c.event)(TRACK1, &other);
        (character->*c.event)(0, &stunBehavior);
        // By now the event has arrived once on an empty track, once with a foreign id and once on
        // the other track. The stun has to have survived the last two, and the first must have
        // left no event in the list.
        EXPECT_TRUE(Orders()->HasActiveOrder(1));
        (character->*c.event)(TRACK1, &stunBehavior);
        EXPECT_FALSE(Orders()->HasActiveOrder(1));
        EXPECT_EQ(c.heard, heard.events);
    }
}

TEST_F(CharOrderTest, AClientBehaviourForTheControlledCharacterWithoutItsOrderIsDropped) {
    Control();
    // The client bit in the id marks a behaviour that the controlled character should have made
    // itself. No local order with this id exists, so the behaviour must not be turned into an
    // order.
    CBehavior own(ORDER_BEHAVIOR_ID_CLIENT | 4, Emote(1));
    character->OnCommandBegin(0, &own);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
}

TEST_F(CharOrderTest, BehavioursThatBreakTheOrderFormatsAreLoggedAndDropped) {
    std::vector<uint8_t> shortBlowout = Blowout(0, 0);
    // One byte less than the full eighteen, so the record has every field but the end of its
    // duration.
    shortBlowout.pop_back();
    // Each record breaks one rule: a missing flags byte, a body that is too short, two kinds that
    // a server may not send, kind 40, evade direction 8, and a track bit that disagrees with the
    // layer it arrives on. The last one is delivered on track 0 although its flags say track 1.
    const std::vector<uint8_t> cases[] = {
        {ORDER_BLOWOUT},
        shortBlowout,
        {ORDER_CLIENT_ONLY_SKILL, 0},
        {ORDER_SKILL_AFTERCAST, 0},
        {40, 0},
        {ORDER_MOVE_EVADE, 0, 8},
        {ORDER_STUN, ORDER_BASE_FLAG_TRACK, 0, 0, 0, 0, 0, 0, 0, 0, 1},  // track bit against the layer
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        TestSupport::CLogLines log;
        CBehavior behavior(11, bytes);
        character->OnCommandBegin(0, &behavior);
        EXPECT_FALSE(Orders()->HasActiveOrder(0));
        // Exactly one error is expected for each record, so a record refused at one check must not
        // go on to trip another.
        EXPECT_EQ(1u, log.Count(LOG_ERROR)) << int(bytes[0]) << " of " << bytes.size();
    }
    // A matching behaviour of another kind leaves the order as it is.
    CBehavior emote(12, Emote(1));
    character->OnCommandBegin(0, &emote);
    // Shares id 12 with the running emote but has another kind. The id alone would make it match,
    // so the kind has to be compared as well before the running order takes any of its data.
    CBehavior other(12, Blowout(0, 0));
    TestSupport::CLogLines log;
    heard.events.clear();
    character->OnCommandBegin(0, &other);
    EXPECT_TRUE(Orders()->IsEmoting());
    EXPECT_EQ(1u, log.Count(LOG_ERROR));
    // Nor is the emote begun again.
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(CharOrderTest, AnEvadeAsksToCancelACancelableTrackOneOrderFirst) {
    Control();
    // Only the flags matter here: any order on track 1 that carries the cancelable bit will do.
    // The two-byte record is the smallest that puts one there.
    CBehavior skill(20, {ORDER_MOVE_ROTATE, ORDER_BASE_FLAG_TRACK | ORDER_BASE_FLAG_CANCELABLE});
    character->OnCommandBegin(TRACK1, &skill);
    ASSERT_TRUE(Orders()->IsTrackCancelable(1));
    Orders()->Evade(4);
    ASSERT_EQ(1u, agent.signals.size());
    // The cancel request goes out on channel 0 with the track in the second byte and the reason in
    // the third, here track 1 and reason 0.
    EXPECT_EQ((CCharAgent::Sent{0, {0, 1, 0}}), agent.signals[0]);
    ASSERT_EQ((std::vector<std::string>{"timed 800 3"}), agent.commands);
    EXPECT_FLOAT_NEAR(367.0f, agent.timedSpeed);
    EXPECT_EQ((std::vector<uint8_t>{ORDER_MOVE_EVADE, 0, 4}), agent.last);
    ASSERT_TRUE(Orders()->HasActiveOrder(0));
    // The agent reports the evade's own behaviour: the order begins; an
    // evade during an evade is refused silently.
    CBehavior reported(agent.lastId, agent.last);
    character->OnCommandBegin(0, &reported);
    Orders()->Evade(3);
    EXPECT_EQ(1u, agent.commands.size());
    character->OnCommandEnd(0, &reported);
    EXPECT_EQ((std::vector<std::string>{"evade 4", "evade end", "stopped 0"}), heard.events);
    // The second evade was refused without a chat line, unlike one that lacks endurance.
    EXPECT_TRUE(host.chat.empty());
}

// The player's input can ask for the next order while an evade completes
// (its end hands the agent back): the evade finishes first, then the move
// starts and holds the track.
TEST_F(CharOrderTest, AMoveAskedForWhileAnEvadeCompletesStartsAfterIt) {
    Control();
    // Makes a request from inside the evade's completion, the moment at which the manager is still
    // busy with the old order. The flag limits it to a single request however often the callback
    // runs.
    class CMoveOnEvadeEnd final : public ICharacterNotify {
    public:
        explicit CMoveOnEvadeEnd(COrderMgr* orders) : m_orders(orders) {}
        void OnEvadeEnd(ICharacter*) override {
            if (m_moved)
                return;
            m_moved = true;
            m_orders->MoveDir(Vec3{1.0f, 0.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f});
        }
        void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }

    private:
        COrderMgr* m_orders;
        bool m_moved = false;
    } mover(Orders());
    character->AddNotify(&mover);
    Orders()->Evade(4);
    CBehavior evade(agent.lastId, agent.last);
    character->OnCommandBegin(0, &evade);
    character->OnCommandEnd(0, &evade);
    // "stopped 0" closes the evade's list, and the commands below show the move as the second one.
    // Had the move started inside the callback, finishing the evade could have taken the new order
    // off the track as well.
    EXPECT_EQ((std::vector<std::string>{"evade 4", "evade end", "stopped 0"}), heard.events);
    EXPECT_EQ((std::vector<std::string>{"timed 800 3", "move"}), agent.commands);
    EXPECT_TRUE(Orders()->IsMoving());
    // The waiting request has moved from the queue into track 0. If it were still queued here,
    // nothing later in the test would start it.
    EXPECT_EQ(nullptr, Orders()->GetQueued());
    // The observer lives in this test's body while the character lives in the fixture, so it has
    // to be taken off before the body ends.
    character->RemoveNotify(&mover);
}

TEST_F(CharOrderTest, EvadeDirectionsTurnTheOffsetIntoTheFacing) {
    Control();
    struct Case {
        uint32_t direction;
        float x, y;
    };
    const float c45 = std::cos(static_cast<float>(M_PI) / 4.0f), c30 = std::cos(static_cast<float>(M_PI) / 6.0f);
    // With the facing along x the result is the offset itself. Direction 4 lies 30 degrees to the
    // left of forward, giving (0.866, 0.5); direction 1 lies 135 degrees round, giving (-0.707,
    // 0.707); direction 7 points straight to the right.
    const Case cases[] = {{4, c30, 0.5f}, {1, -c45, c45}, {7, 0.0f, -1.0f}};
    for (const Case& c : cases) {
        agent.facing = Vec3{1.0f, 0.0f, 0.0f};
        Orders()->Evade(c.direction);
        EXPECT_FLOAT_NEAR(c.x, agent.timedDirection.x) << c.direction;
        EXPECT_FLOAT_NEAR(c.y, agent.timedDirection.y) << c.direction;
        // Clears track 0 before the next case. An evade during an evade is refused, so without
        // this the later cases would compare against the first case's direction.
        Orders()->AbortAll();
    }
    // A facing along y turns the backward offset of direction 0 to -y.
    agent.facing = Vec3{0.0f, 1.0f, 0.0f};
    Orders()->Evade(0);
    EXPECT_FLOAT_NEAR(0.0f, agent.timedDirection.x);
    EXPECT_FLOAT_NEAR(-1.0f, agent.timedDirection.y);
}

// Without a cancelable track-1 order the evade asks nothing of the server;
// an evade whose command cannot start leaves no order behind.
TEST_F(CharOrderTest, AnEvadeAloneSendsNoCancelAndOneThatCannotStartLeavesNoOrder) {
    Control();
    Orders()->Evade(4);
    EXPECT_TRUE(agent.signals.empty());
    ASSERT_TRUE(Orders()->HasActiveOrder(0));
    Orders()->AbortAll();
    TestSupport::CLogLines log;
    // Direction 8 is refused when the command is about to start, after the order has been made.
    // The check that follows looks at both places the order could linger, the track and the queue.
    Orders()->Evade(8);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    EXPECT_EQ(nullptr, Orders()->GetQueued());
    EXPECT_TRUE(log.Has("'m_direction'", LOG_ERROR));
}

TEST_F(CharOrderTest, AnEvadeWithoutTheEnduranceIsRefusedWithAChatLine) {
    character->SetControlled(1);
    // Ten points of a possible hundred are too few for an evade, whereas Control fills all
    // hundred. Nothing else differs from the evades that succeed.
    ASSERT_TRUE(character->CreateEndurance(10, 100, 100));
    Orders()->Evade(3);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    EXPECT_EQ(nullptr, Orders()->GetQueued());
    EXPECT_TRUE(agent.commands.empty());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{1, 6, 48813}}), host.chat);
    // An agent state that forbids it refuses silently.
    ASSERT_TRUE(character->DestroyEndurance());
    ASSERT_TRUE(character->CreateEndurance(100, 100, 100));
    agent.state = 3;
    Orders()->Evade(3);
    EXPECT_TRUE(agent.commands.empty());
    // The count stays at the one line from the endurance refusal, which shows that the state
    // refusal adds none.
    EXPECT_EQ(1u, host.chat.size());
}

TEST_F(CharOrderTest, LocalRequestsStartTheirCommands) {
    Control();
    // A rotation rate of zero is a request to stop: it produces "abort 0" where the later rate of
    // 0.5 produces "rotate".
    Orders()->MoveRotate(0.0f);
    Orders()->MoveRotate(0.5f);
    Orders()->Face(Vec3{0.0f, 1.0f, 0.0f});
    Orders()->Jump();
    EXPECT_EQ((std::vector<std::string>{"abort 0", "rotate", "face", "jump"}), agent.commands);
    EXPECT_EQ((std::vector<uint8_t>{ORDER_JUMP, ORDER_BASE_FLAG_INSTANT}), agent.last);
    // Instant orders leave no order behind; the rotation holds track 0.
    EXPECT_TRUE(Orders()->IsMoving());
    EXPECT_EQ(nullptr, Orders()->GetQueued());

    // Without client control of the layer nothing starts.
    agent.layers[0] = false;
    agent.commands.clear();
    Orders()->MoveDir(Vec3{1.0f, 0.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(agent.commands.empty());
    EXPECT_EQ(nullptr, Orders()->GetQueued());
}

TEST_F(CharOrderTest, OnlyAPlayerWithServerFlag0Teleports) {
    Control();
    EXPECT_FALSE(Orders()->MoveTeleport(Point3f{1.0f, 2.0f, 3.0f, 0})) << "a monster";
    EXPECT_TRUE(agent.commands.empty());

    CCharAgent playerAgent(7);
    // The 5 in the creation word ties this agent to the player created with id 5 below, and it is
    // that player's server flag 0 which the teleport consults.
    playerAgent.creationWord = CharTest::PlayerWord(5);
    playerAgent.facing = Vec3{0.0f, -1.0f, 0.0f};
    CPlayer* player = context->PlayerCreate(5, u"Bo", Guid{5, 0, 0, {}});
    CCharacter* bo = context->CharacterCreate(&playerAgent);
    ASSERT_NE(nullptr, bo);
    bo->SetControlled(1);
    COrderMgr* orders = bo->GetOrderMgr();
    EXPECT_FALSE(orders->MoveTeleport(Point3f{1.0f, 2.0f, 3.0f, 0})) << "flag 0 not set";
    EXPECT_TRUE(playerAgent.commands.empty());

    player->SetServerFlag0(1);
    struct Case {
        const char* what;
        bool hasCamera;
        Vec3 camera;
        Vec3 facing;
    };
    // The camera's direction is flattened and scaled to length one: (0, 3, -4) loses its height,
    // leaving (0, 3, 0), and becomes (0, 1, 0). A purely vertical camera has nothing left after
    // flattening, so the agent's own facing (0, -1, 0) is used, just as it is without a camera.
    const Case cases[] = {
        {"the camera's direction, level", true, Vec3{0.0f, 3.0f, -4.0f}, Vec3{0.0f, 1.0f, 0.0f}},
        {"a camera looking straight down: the agent's facing", true, Vec3{0.0f, 0.0f, 1.0f}, Vec3{0.0f, -1.0f, 0.0f}},
        {"no camera: the agent's facing", false, Vec3{}, Vec3{0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        playerAgent.commands.clear();
        host.hasCamera = c.hasCamera;
        host.camera = c.camera;
        EXPECT_TRUE(orders->MoveTeleport(Point3f{1.0f, 2.0f, 3.0f, 0})) << c.what;
        ASSERT_EQ((std::vector<std::string>{"teleport 1"}), playerAgent.commands) << c.what;
        EXPECT_FLOAT_NEAR(2.0f, playerAgent.teleportedTo.y) << c.what;
        EXPECT_FLOAT_NEAR(c.facing.x, playerAgent.facings.back().x) << c.what;
        EXPECT_FLOAT_NEAR(c.facing.y, playerAgent.facings.back().y) << c.what;
        EXPECT_FLOAT_NEAR(c.facing.z, playerAgent.facings.back().z) << c.what;
        EXPECT_EQ((std::vector<uint8_t>{ORDER_MOVE_TELEPORT, ORDER_BASE_FLAG_INSTANT}), playerAgent.last) << c.what;
    }
    EXPECT_EQ(nullptr, orders->GetQueued());

    // Refused while track 0 is not the client's, the teleport waits and
    // goes when the track's order finishes.
    playerAgent.commands.clear();
    playerAgent.layers[0] = false;
    // The call answers true although no command goes out, so true means that the teleport was
    // accepted, not that it has happened.
    EXPECT_TRUE(orders->MoveTeleport(Point3f{1.0f, 9.0f, 6.0f, 0}));
    EXPECT_TRUE(orders->MoveTeleport(Point3f{4.0f, 5.0f, 6.0f, 0}));  // takes the waiting one's place
    EXPECT_TRUE(playerAgent.commands.empty());
    EXPECT_NE(nullptr, orders->GetQueued());
    CBehavior emote(1, Emote(3));
    bo->OnCommandBegin(0, &emote);
    // Control of the layer has to be back before the emote completes, because the completion is
    // the moment at which the queued order is tried.
    playerAgent.layers[0] = true;
    bo->OnCommandEnd(0, &emote);
    EXPECT_EQ((std::vector<std::string>{"teleport 1"}), playerAgent.commands);
    // A height of 5 identifies the second teleport; the first one carried 9 and was replaced in
    // the queue.
    EXPECT_FLOAT_NEAR(5.0f, playerAgent.teleportedTo.y);
    EXPECT_EQ(nullptr, orders->GetQueued());

    // A waiting teleport goes with the next request, or with death.
    playerAgent.layers[0] = false;
    EXPECT_TRUE(orders->MoveTeleport(Point3f{1.0f, 9.0f, 6.0f, 0}));
    orders->MoveStop();
    EXPECT_EQ(nullptr, orders->GetQueued());
    EXPECT_TRUE(orders->MoveTeleport(Point3f{1.0f, 9.0f, 6.0f, 0}));
    ASSERT_NE(nullptr, orders->GetQueued());
    orders->AbortAll();
    EXPECT_EQ(nullptr, orders->GetQueued());
    playerAgent.layers[0] = true;
    // This character is built on an agent local to the test, so it is destroyed here, before that
    // agent goes out of scope and ahead of the fixture's context.
    context->CharacterDestroy(bo);
}

TEST_F(CharOrderTest, SignalsCarryTheirBytesOnTheirChannels) {
    Control();
    CCharAgent target(0x01020304);
    // Track 5 does not exist; the request still goes out and names track 1, as the first expected
    // entry shows.
    Orders()->RequestCancel(5, 9);
    Orders()->RequestOp2();
    Orders()->RequestTargetOp6(&target);
    Orders()->UseSkillOnTarget(&target, 3);
    Orders()->UseSkillOnTarget(nullptr, 17);
    Orders()->UseSkillAtPosition(Point3f{1.0f, 0.0f, 0.0f, 0}, 2);
    Orders()->Pickup(&target);
    // Skill on target is operation 16 with the id and then the slot, and a null target is sent as
    // id 0. Skill at position is operation 17 with three floats and the slot, fourteen bytes: 1.0f
    // appears as 00 00 80 3F. The position's fourth member is not sent.
    const std::vector<CCharAgent::Sent> expected = {
        {0, {0, 1, 9}},
        {3, {2}},
        {3, {6, 4, 3, 2, 1}},
        {3, {16, 4, 3, 2, 1, 3}},
        {3, {16, 0, 0, 0, 0, 17}},
        {3, {17, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        {3, {13, 4, 3, 2, 1}},
    };
    EXPECT_EQ(expected, agent.signals);
    // A character agent holds no item: the pickup starts no order of its own.
    EXPECT_TRUE(agent.commands.empty());
}

// Items lying in the world, each behind an item agent of the item module.
class CharPickupTest : public CharOrderTest {
protected:
    // Three weapon definitions to lay on the ground: a large bundle as 30, a plain weapon as 31
    // and a small bundle as 32. Only the bundles depend on what the character is able to carry.
    CharPickupTest() {
        items.Register(items.items.Weapon(ConstItem::WEAPON_TYPE_BUNDLE_LARGE), 30);
        items.Register(items.items.Weapon(0), 31);
        items.Register(items.items.Weapon(ConstItem::WEAPON_TYPE_BUNDLE_SMALL), 32);
    }
    ~CharPickupTest() override {
        // The item agents are ended in the destructor's body, while the fake agents they were
        // created on and the item context are still there. Those members are destroyed only
        // afterwards.
        for (auto& [id, itemAgent] : ground.byAgent)
            itemAgent->OnAgentDestroy();
    }
    // Puts one item into the world in two steps: a message makes the item known to the item
    // module, then an item agent is created on a fake agent that carries the same item id. Agent
    // ids count up from 60, so the second item laid has id 61. Registering it in ground is what
    // lets a pickup find it.
    CharTest::CFakeAgent* Lay(uint32_t itemId, uint32_t dataId) {
        EXPECT_TRUE(items.Feed(ItemTest::Wire(0x140, {ItemTest::U32(itemId), ItemTest::U32(dataId), ItemTest::U8(0)})));
        lying.push_back(std::make_unique<CharTest::CFakeAgent>(static_cast<AgentId>(60 + lying.size()), itemId,
                                                               AGENT_CATEGORY_STATIC));
        lying.back()->agentType = AGENT_TYPE_ITEM;
        AgentBehavior behavior{};
        behavior.byteCount = 4;
        ItemClient::CItemAgent* itemAgent = ItemClient::CItemAgent::Create(items.context, lying.back().get(), &behavior);
        EXPECT_NE(nullptr, itemAgent);
        if (itemAgent) {
            itemAgent->OnAgentEnterWorld();
            ground.byAgent[lying.back()->GetAgentId()] = itemAgent;
        }
        return lying.back().get();
    }
    // Whether a pickup of the agent started its action; the signal goes
    // either way.
    bool PicksUp(Agent::IAgent* target) {
        agent.layers[0] = true;
        agent.commands.clear();
        const size_t signals = agent.signals.size();
        Orders()->Pickup(target);
        EXPECT_EQ(signals + 1, agent.signals.size());
        return agent.commands == std::vector<std::string>{"action 2000 7"};
    }

    ItemTest::CScope items;
    ItemTest::CGroundItems ground;
    std::vector<std::unique_ptr<CharTest::CFakeAgent>> lying;
};

TEST_F(CharPickupTest, OnlyAnItemInTheWorldIsPickedUpAndABundleOnlyWhenTheInventoryTakesIt) {
    Control();
    CharTest::CFakeAgent* sword = Lay(90, 31);
    CharTest::CFakeAgent* chest = Lay(91, 30);
    CharTest::CFakeAgent* torch = Lay(92, 32);
    // This agent has the item type but was not laid, so there is no item agent behind its id. It
    // separates the check on the type from the lookup in the item module.
    CharTest::CFakeAgent gone(70, 93, AGENT_CATEGORY_STATIC);
    gone.agentType = AGENT_TYPE_ITEM;
    // The pickup's own order runs its two-second action and holds the queue.
    EXPECT_TRUE(PicksUp(sword));
    // A pickup is a client-only kind: the server may not send it, and it reaches the agent only as
    // the behaviour of this local action.
    EXPECT_EQ((std::vector<uint8_t>{ORDER_CLIENT_ONLY_PICKUP, ORDER_BASE_FLAG_HOLD_QUEUE, 1}), agent.last);
    // Its behaviour's completion ends it.
    CBehavior reported(agent.lastId, agent.last);
    character->OnCommandBegin(0, &reported);
    ASSERT_TRUE(Orders()->HasActiveOrder(0));
    character->OnCommandEnd(0, &reported);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    EXPECT_FALSE(PicksUp(&gone)) << "no item of the item module lies there";
    EXPECT_FALSE(PicksUp(chest)) << "no inventory to take the bundle";
    EXPECT_FALSE(PicksUp(torch));

    // A warrior of level 80 with a skill bar carries a bundle without skills.
    ASSERT_TRUE(character->CreateInventory());
    ASSERT_TRUE(character->CreateCoreStats());
    character->GetCoreStats()->SetLevel(80);
    character->GetCoreStats()->SetProfessionValue(2);
    EXPECT_FALSE(PicksUp(chest)) << "no skill bar";
    ASSERT_TRUE(character->CreateSkillbar());
    EXPECT_TRUE(PicksUp(chest));
    EXPECT_TRUE(PicksUp(torch));
    EXPECT_TRUE(PicksUp(sword));

    // Nothing is picked up in the air, nor while a jump is being prepared.
    for (const uint32_t state : {1u, 2u, 3u, 4u, 5u}) {
        agent.state = state;
        EXPECT_EQ(state != 3 && state != 4, PicksUp(sword)) << state;
    }
    agent.state = 0;
    // The preparing signal is delivered while the character is not controlled, and control is then
    // given back. The assertion below makes sure the preparation is still in force before the
    // pickup is tried.
    character->SetControlled(0);
    const uint8_t prepare[1] = {11};
    character->DispatchSignal(0, prepare, 1);
    character->SetControlled(1);
    ASSERT_TRUE(character->IsJumpPreparing());
    EXPECT_FALSE(PicksUp(sword));
}

// A control effect's combat line follows its notification: the observers
// hear the effect before the line reaches the chat.
TEST_F(CharOrderTest, AControlEffectsCombatLineFollowsItsNotification) {
    // Notes how many chat lines exist at the moment an effect is announced. A 0 means that the
    // notification came before the line; a 1 would mean that the line was first.
    struct CLinesHeard final : ICharacterNotify {
        void OnBlowoutBegin(ICharacter*, Agent::IAgent*, float) override { Heard(); }
        void OnKnockbackBegin(ICharacter*, Agent::IAgent*, float) override { Heard(); }
        void OnKnockdownBegin(ICharacter*, Agent::IAgent*, uint32_t) override { Heard(); }
        void OnFloatBegin(ICharacter*, Agent::IAgent*) override { Heard(); }
        void OnSinkBegin(ICharacter*, Agent::IAgent*) override { Heard(); }
        void OnStunBegin(ICharacter*, Agent::IAgent*, uint32_t) override { Heard(); }
        void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
        void Heard() { lines.push_back(chat->size()); }
        const std::vector<std::vector<uint32_t>>* chat = nullptr;
        std::vector<size_t> lines;
    } observer;
    observer.chat = &host.chat;
    character->AddNotify(&observer);
    // Counts every agent as on the player's own side for the length of this test. The setting lies
    // outside the fixture, so it is reset to null at the end or it would carry over into later
    // tests.
    CharSetOwnSideTest([](Agent::IAgent*) { return true; });
    // Builds the part the control orders share, kind, flags and a source id of 0, and appends the
    // bytes particular to the kind. With a tail of five bytes the record is eleven bytes long.
    auto order = [](uint8_t kind, std::initializer_list<uint8_t> tail) {
        std::vector<uint8_t> b = {kind, 0};
        Put<uint32_t>(&b, 0);  // the source
        b.insert(b.end(), tail);
        return b;
    };
    const std::vector<uint8_t> orders[] = {
        Blowout(0, 0),
        order(ORDER_KNOCKBACK, {0, 0, 0, 0, 100, 0, 0, 0}),
        order(ORDER_KNOCKDOWN, {1, 100, 0, 0, 0}),
        order(ORDER_FLOAT, {100, 0, 0, 0}),
        order(ORDER_SINK, {100, 0, 0, 0}),
        order(ORDER_STUN, {100, 0, 0, 0, 1}),
    };
    for (const std::vector<uint8_t>& bytes : orders) {
        host.chat.clear();
        observer.lines.clear();
        CBehavior begin(9, bytes);
        character->OnCommandBegin(0, &begin);
        EXPECT_EQ(std::vector<size_t>{0}, observer.lines) << "order " << static_cast<int>(bytes[0]);
        EXPECT_EQ(1u, host.chat.size()) << "order " << static_cast<int>(bytes[0]);
        // Every record uses id 9, so the previous order has to be gone first. A running order with
        // the same id but another kind would make the next record count as malformed.
        Orders()->AbortAll();
    }
    CharSetOwnSideTest(nullptr);
    character->RemoveNotify(&observer);
}

// A hard landing of the controlled character starts the landing order
// before the splat is told.
TEST_F(CharOrderTest, AHardLandingStartsTheLandingOrderBeforeTheSplatIsTold) {
    Control();
    // Looks at both tracks from inside the callback, since checking after OnFall returns could not
    // tell which of the two came first.
    struct CSplat final : ICharacterNotify {
        void OnLandSplatBegin(ICharacter* c) override {
            running.push_back(c->GetOrderMgr()->HasActiveOrder(0) || c->GetOrderMgr()->HasActiveOrder(1));
        }
        void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
        std::vector<bool> running;
    } splat;
    character->AddNotify(&splat);
    // Four floats with very large values of opposite sign, chosen so that the landing is hard
    // beyond doubt and the test does not sit near a threshold.
    const CharFallRecord fall = {{0.0f, 1.0e6f, 0.0f, -1.0e6f}};
    character->OnFall(&fall, false);
    EXPECT_EQ(std::vector<bool>{true}, splat.running);
    character->RemoveNotify(&splat);
}

TEST_F(CharOrderTest, DeathAbortsTheRunningOrders) {
    Control();
    // The aftercast is a local order, so the server's emote on track 0 does not end it. Both
    // tracks are therefore occupied when the death arrives.
    Orders()->QueueSkillAftercast(300);
    ASSERT_TRUE(Orders()->HasActiveOrder(1));
    CBehavior emote(1, Emote(3));
    character->OnCommandBegin(0, &emote);
    const uint8_t death[11] = {4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    character->DispatchSignal(0, death, sizeof(death));
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    EXPECT_FALSE(Orders()->HasActiveOrder(1));
    EXPECT_EQ((std::vector<std::string>{"emote 3 250", "emote cancel 3"}), heard.events);
}

}  // namespace

namespace {

// One ability skill (data id 4) whose animation is one timed step of a
// given duration with one effect event at its start.
Content::CPool* LoadAbility() {
    // Writes the two content files in memory and loads them into one pool. The finisher and the
    // revive sit in the common file under data ids 5 and 6, and the tests rely on these ids as
    // well as on 4 for the plain ability.
    ContentTest::CFileWriter file(u"Vlm.Common.Skill");
    file.Def(u"SkillDef", {{u"Type", u"Ability"}, {u"Name", u"Strike"}, {u"DataId", u"4"}});
    ContentTest::CFileWriter common(u"Vlm.Common.Skill.Common");
    common.Def(u"SkillDef", {{u"Type", u"Ability"}, {u"Name", u"Common Finisher"}, {u"DataId", u"5"}});
    common.Def(u"SkillDef", {{u"Type", u"Ability"}, {u"Name", u"Common Revive"}, {u"DataId", u"6"}});
    const std::vector<uint8_t> bytes = file.Bytes(), commonBytes = common.Bytes();
    const Content::ContentFile files[] = {
        {u"Vlm.Common.Skill", static_cast<uint32_t>(bytes.size()), bytes.data()},
        {u"Vlm.Common.Skill.Common", static_cast<uint32_t>(commonBytes.size()), commonBytes.data()}};
    return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 2, files, {0, nullptr});
}

// Hands out a single animation record whatever skill is asked for. The record points at the step
// and event arrays in this object, so a test that edits those arrays changes the animation of the
// skills begun afterwards.
class CAnimationHost final : public CharTest::CHost {
public:
    explicit CAnimationHost(uint32_t durationMs) {
        // The duration lies at byte 9 of the step, copied as four raw bytes. Later tests overwrite
        // the same place, for example with FA 00 00 00 for 250 ms.
        memcpy(step + 9, &durationMs, 4);  // a timed step
        event[0] = 1;                      // an effect at 0 ms
        record = {1, step, 0, nullptr, 1, event};
    }
    const CharCommon::AbilityAnimationRecord* FindAbilityAnimation(uint64_t, uint64_t) override { return &record; }

    uint8_t step[CharCommon::SKILL_ANIM_STEP_BYTES] = {};
    uint8_t event[CharCommon::SKILL_ANIM_EVENT_BYTES] = {};
    CharCommon::AbilityAnimationRecord record{};
};

// The skill counterpart of the first observer. The stage, step or slot is put into the text where
// a test depends on it, so "end 3" and "end 0" tell a charged skill from an uncharged one.
class CSkillHeard final : public ICharacterNotify {
public:
    void OnSkillBegin(ICharacter*, Agent::IAgent*, const Content::IContentDef*, uint32_t slot,
                      const CharCommon::ISkillAnimationData*) override {
        events.push_back("begin " + std::to_string(slot));
    }
    void OnSkillStepEffect(ICharacter*, const Content::IContentDef*) override { events.push_back("effect"); }
    void OnSkillAnimationEnd(ICharacter*, Agent::IAgent*, const Content::IContentDef*, uint32_t, uint32_t step) override {
        events.push_back("animation end " + std::to_string(step));
    }
    void OnSkillEnd(ICharacter*, Agent::IAgent*, const Content::IContentDef*, uint32_t stage,
                    const CharCommon::ISkillAnimationData*) override {
        events.push_back("end " + std::to_string(stage));
    }
    void OnSkillCancel(ICharacter*, Agent::IAgent*, const Content::IContentDef*) override {
        events.push_back("cancel");
    }
    void OnSkillChargeStage(ICharacter*, Agent::IAgent*, const Content::IContentDef*, uint32_t stage) override {
        events.push_back("charge " + std::to_string(stage));
    }
    void OnOrderStopped(ICharacter*, uint32_t track) override { events.push_back("stopped " + std::to_string(track)); }
    void OnSkillClientBegin(ICharacter*, const Content::IContentDef*) override { events.push_back("client begin"); }
    void OnSkillClientEnd(ICharacter*) override { events.push_back("client end"); }
    void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
    std::vector<std::string> events;
};

// A server skill order: skill 4 in slot 2, step 0, no target, flags.
std::vector<uint8_t> Skill(uint8_t orderFlags) {
    // Thirteen bytes: kind, flags, the skill at 2, the slot at 6, the step at 7, the target at 8
    // and the skill flags at 12. Tests patch the skill and the target at these offsets.
    std::vector<uint8_t> b = {ORDER_SKILL, orderFlags};
    Put<uint32_t>(&b, 4);
    b.push_back(2);
    b.push_back(0);
    Put<uint32_t>(&b, 0);
    b.push_back(0);
    return b;
}

// The content is made current before the character exists and is unset in the destructor's body,
// while the pool is still alive. The default step of 40 ms is just long enough to leave an
// aftercast.
class CharSkillOrderTest : public ::testing::Test {
protected:
    explicit CharSkillOrderTest(uint32_t durationMs = 40) : host(durationMs), content(LoadAbility()), agent(4) {
        ContentContextSet(&content);
        character = context->CharacterCreate(&agent);
        character->AddNotify(&heard);
    }
    ~CharSkillOrderTest() override { ContentContextSet(nullptr); }
    COrderMgr* Orders() { return character->GetOrderMgr(); }
    // Sends a signal on track 0 under id 7. A signal is matched by track and behaviour id, so a
    // test has to begin its skill with id 7 for this helper to reach it.
    void Signal(std::vector<uint8_t> bytes) {
        CBehavior signal(7, bytes);
        character->OnSignal(0, &signal);
    }

    CAnimationHost host;
    CharTest::CPoolContent content;
    CCharAgent agent;
    CSkillHeard heard;
    CharTest::CContextScope context;
    CCharacter* character = nullptr;
};

// The life signals: each record carries the previous state, the signal's
// bytes and the killing skill; the running orders end with the new state
// already set and before the context hears of a death; a revival clears the
// defeated marker's permission.
TEST_F(CharSkillOrderTest, LifeSignalsEndTheOrdersAndCarryTheirRecords) {
    // Watches the character and the context in one list, so that the order between the two kinds
    // of observer can be compared. The emote's cancel records the life state at that moment, which
    // shows whether the new state was set first.
    struct CLife final : ICharacterNotify, IContextNotify {
        void OnDeath(ICharacter*, const CharLifeRecord* r) override { Record("death", r); }
        void OnDowned(ICharacter*, const CharLifeRecord* r) override { Record("downed", r); }
        void OnRevive(ICharacter*, uint32_t previous, uint32_t value) override {
            heard.push_back("revive " + std::to_string(previous) + " " + std::to_string(value));
        }
        void OnEmoteCancel(ICharacter* c, uint32_t) override {
            heard.push_back("emote cancel " + std::to_string(c->GetLifeState()));
        }
        void OnCharacterDeath(CCharacter*) override { heard.push_back("context death"); }
        void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
        void Record(const char* name, const CharLifeRecord* r) {
            const auto* skill = Content::ContentDefCast<Content::CSkillDef>(r->skill);
            heard.push_back(std::string(name) + " " + std::to_string(r->previousLifeState) + " " +
                            std::to_string(r->value) + " " + std::to_string(r->other) + " " +
                            std::to_string(skill ? skill->GetDataId() : 0) + (r->agent ? " agent" : ""));
        }
        std::vector<std::string> heard;
    } life;
    character->AddNotify(&life);
    context->AddNotify(&life);
    ASSERT_TRUE(character->Finalize());
    // Byte 1 is the record's other value, byte 2 its value and bytes 3 to 6 the skill, so this
    // death is heard as "death 0 7 3 4". The last four bytes are zero, and no agent is reported.
    const uint8_t death[11] = {4, 3, 7, 4, 0, 0, 0, 0, 0, 0, 0};
    // Two downed records: only bit 0 of the first byte is kept.
    const uint8_t downed[11] = {5, 3, 8, 5, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t downedAgain[11] = {5, 2, 9, 5, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t revive[2] = {20, 6};
    CBehavior emote(1, Emote(3));
    struct Step {
        const uint8_t* signal;
        uint32_t bytes;
        bool emoting;
        std::vector<std::string> heard;
    };
    // The steps build on one another: each starts in the life state the last one left. A signal
    // that repeats the present state is heard as nothing, and in the fourth step the running emote
    // is not cancelled either.
    const Step steps[] = {
        {death, sizeof(death), true, {"emote cancel 1", "context death", "death 0 7 3 4"}},
        {death, sizeof(death), false, {}},
        {downed, sizeof(downed), false, {"downed 1 8 1 5"}},
        {downed, sizeof(downed), true, {}},
        {revive, sizeof(revive), false, {"revive 2 6"}},
        {revive, sizeof(revive), false, {}},
        {downedAgain, sizeof(downedAgain), true, {"emote cancel 2", "downed 0 9 0 5"}},
    };
    for (const Step& s : steps) {
        if (s.emoting)
            character->OnCommandBegin(0, &emote);
        // Cleared after the emote has begun, so the list holds only what the signal itself causes.
        // This also drops the cancel produced by AbortAll at the end of the previous step.
        life.heard.clear();
        character->DispatchSignal(0, s.signal, s.bytes);
        EXPECT_EQ(s.heard, life.heard) << "signal " << static_cast<int>(s.signal[0]);
        if (!s.heard.empty()) {
            EXPECT_FALSE(Orders()->HasActiveOrder(0)) << "signal " << static_cast<int>(s.signal[0]);
        }
        Orders()->AbortAll();
    }
    // The server's permission to show the defeated marker ends with a revival.
    character->DispatchSignal(0, death, sizeof(death));
    character->NotifyRevivable(1);
    EXPECT_TRUE(character->IsRevivable());
    character->DispatchSignal(0, revive, sizeof(revive));
    EXPECT_FALSE(character->IsRevivable());
    // The observer was added in two places and is local to the test, so it has to be removed from
    // both.
    context->RemoveNotify(&life);
    character->RemoveNotify(&life);
}
// A hit names its skill and its pairs' definitions from the content.
TEST_F(CharSkillOrderTest, AHitNamesItsSkillAndItsPairsDefinitions) {
    struct CHits final : ICharacterNotify {
        void OnDamage(ICharacter*, const CharDamage& d) override { hits.push_back(d); }
        void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
        std::vector<CharDamage> hits;
    } heardHits;
    character->AddNotify(&heardHits);
    // Twenty-six bytes: the skill at 5, the sync point at 9, the amount at 11, and one pair made
    // of a definition id at 18 and a float at 22. The pair ends exactly at the end of the record.
    std::vector<uint8_t> hit(26, 0);
    hit[0] = 2;
    hit[5] = 4;  // the skill
    hit[9] = hit[10] = 0xFF;  // no sync point
    hit[11] = 30;
    hit[18] = 5;  // the pair's definition
    const float value = 1.5f;
    memcpy(&hit[22], &value, 4);
    character->DispatchSignal(0, hit.data(), static_cast<uint32_t>(hit.size()));
    ASSERT_EQ(1u, heardHits.hits.size());
    const CharDamage& d = heardHits.hits[0];
    const auto* skill = Content::ContentDefCast<Content::CSkillDef>(d.skill);
    ASSERT_NE(nullptr, skill);
    EXPECT_EQ(4u, skill->GetDataId());
    EXPECT_FLOAT_NEAR(30.0f, d.amount);
    ASSERT_EQ(1u, d.pairCount);
    const auto* pairDef = Content::ContentDefCast<Content::CSkillDef>(d.pairs[0].def);
    ASSERT_NE(nullptr, pairDef);
    EXPECT_EQ(5u, pairDef->GetDataId());
    EXPECT_FLOAT_NEAR(1.5f, d.pairs[0].value);
    character->RemoveNotify(&heardHits);
}

TEST_F(CharSkillOrderTest, ASkillEndsOnceBothItsCompletionAndItsResultArrived) {
    // The result during the run: the completion ends the skill.
    CBehavior skill(7, Skill(0));
    character->OnCommandBegin(0, &skill);
    ASSERT_TRUE(Orders()->HasActiveOrder(0));
    EXPECT_EQ(2u, Orders()->GetActiveSkillSlot());
    ASSERT_NE(nullptr, Orders()->GetActiveSkillAnimationData());
    // The charge stage is kept by the order until its end: stage 3 here is reported as "end 3".
    // The second run gets no charge signal and ends with stage 0.
    Signal({15, 3});
    Signal({16});
    EXPECT_TRUE(Orders()->HasActiveOrder(0));
    // Signal 16, the result, has already arrived but did not end the order by itself. The
    // completion is the second of the two conditions, so the order ends here.
    character->OnCommandEnd(0, &skill);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    EXPECT_EQ((std::vector<std::string>{"begin 2", "effect", "charge 3", "end 3", "stopped 0"}), heard.events);

    // The result after the completion: the order waits, then ends at once.
    heard.events.clear();
    character->OnCommandBegin(0, &skill);
    character->OnCommandEnd(0, &skill);
    EXPECT_TRUE(Orders()->HasActiveOrder(0));
    Signal({16});
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    // Slot 17 is the answer for no running skill, which confirms that the order has let go of slot
    // 2.
    EXPECT_EQ(17u, Orders()->GetActiveSkillSlot());
    EXPECT_EQ((std::vector<std::string>{"begin 2", "effect", "end 0", "stopped 0"}), heard.events);
}

// A skill update must carry its step and flags and nothing else.
TEST_F(CharSkillOrderTest, ASkillUpdateOfAnotherSizeIsLoggedAndDropped) {
    CBehavior skill(7, Skill(0));
    character->OnCommandBegin(0, &skill);
    ASSERT_TRUE(Orders()->HasActiveOrder(0));
    heard.events.clear();
    // A valid update has four bytes: kind, flags, step and step flags. These have three and five,
    // one on either side of the right size.
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>{ORDER_SKILL, ORDER_BASE_FLAG_UPDATE, 1},
          std::vector<uint8_t>{ORDER_SKILL, ORDER_BASE_FLAG_UPDATE, 0, 2, 0}}) {
        TestSupport::CLogLines log;
        CBehavior update(7, bytes);
        character->OnCommandBegin(0, &update);
        EXPECT_EQ(1u, log.Count(LOG_ERROR)) << bytes.size();
    }
    // The order is neither begun again nor ended.
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(Orders()->HasActiveOrder(0));
}

// The controlled character with a skill bar whose server slot holds the
// animated skill, and the profession and endurance its use asks for.
class CharSkillClientTest : public CharSkillOrderTest {
protected:
    // Sets up what a local skill order needs: control, endurance, a skill bar and a profession.
    // The skill goes into slot 10, so the tests use slot 10 for a skill that can play and another
    // slot for one that cannot.
    CharSkillClientTest() {
        character->SetControlled(1);
        EXPECT_TRUE(character->CreateEndurance(100, 100, 100));
        EXPECT_TRUE(character->CreateSkillbar());
        EXPECT_TRUE(character->CreateProfession(new CProfessionWarrior(character)));
        skill = Content::ContentDefCast<Content::CSkillDef>(content.FindByDataId(31, 4));
        character->GetSkillbar()->SetSlot10Skill(skill, nullptr);
    }
    const Content::CSkillDef* skill = nullptr;
};

TEST_F(CharSkillClientTest, UsingASkillPlaysItsOwnOrderAtOnceBesideTheSignal) {
    ASSERT_NE(nullptr, skill);
    Orders()->UseSkillOnTarget(nullptr, 10);
    EXPECT_EQ((std::vector<std::string>{"action 1000 6"}), agent.commands);
    EXPECT_EQ((std::vector<uint8_t>{ORDER_CLIENT_ONLY_SKILL, ORDER_BASE_FLAG_CANCELABLE | ORDER_BASE_FLAG_HOLD_QUEUE, 2}),
              agent.last);
    const std::vector<CCharAgent::Sent> signal = {{3, {16, 0, 0, 0, 0, 10}}};
    EXPECT_EQ(signal, agent.signals);
    // The engine runs the order's action and ends it.
    const COrder* order = Orders()->GetActive(0);
    ASSERT_NE(nullptr, order);
    // Its animation is the active skill's; its slot is the server skill's only.
    EXPECT_NE(nullptr, Orders()->GetActiveSkillAnimationData());
    // The animation is found for a local order, but the slot is not: 17 is returned although the
    // skill was used from slot 10.
    EXPECT_EQ(17u, Orders()->GetActiveSkillSlot());
    // Held by value because GetBehavior returns a reference into the order, and the completion two
    // lines on takes the order off its track.
    const AgentBehavior behavior = order->GetBehavior();
    character->OnCommandBegin(0, &behavior);
    character->OnCommandEnd(0, &behavior);
    // The local skill is announced with its own pair of notifications and not with the "begin" and
    // "end" of a server skill.
    EXPECT_EQ((std::vector<std::string>{"client begin", "client end", "stopped 0"}), heard.events);
}

// A character destroyed while its skill is cast: neither its observers nor
// the order letting go of its slot find the skill bar already freed.
TEST_F(CharSkillClientTest, ACharacterDestroyedWhileItCastsFreesItsOrderBeforeItsSkillBar) {
    struct CLastLook final : ICharacterNotify {
        // The flag starts as true and is set to false only if this callback runs and finds no
        // skill bar. The test would therefore also fail if the observer were not told of the
        // destruction at all.
        void OnDestroy(ICharacter* c) override {
            sawSkillbar = c->GetSkillbar() != nullptr;
            c->RemoveNotify(this);
        }
        bool sawSkillbar = true;
    } lastLook;
    character->AddNotify(&lastLook);
    CBehavior cast(7, Skill(0));
    character->OnCommandBegin(0, &cast);
    ASSERT_TRUE(Orders()->HasActiveOrder(0));
    // The running cast marks slot 2 as used. This is what makes the order of destruction matter,
    // since the order gives the slot back when it goes.
    EXPECT_TRUE(character->GetSkillbar()->IsSlotInUse(2));
    context->CharacterDestroy(character);
    // The fixture's pointer is cleared because the character it named no longer exists.
    character = nullptr;
    EXPECT_FALSE(lastLook.sawSkillbar);
}

TEST_F(CharSkillClientTest, OnlyTheSignalGoesWhileASkillRunsOrForASlotWithoutSkill) {
    // A slot without skill.
    Orders()->UseSkillOnTarget(nullptr, 3);
    // The server's skill order, not yet activated.
    CBehavior running(7, Skill(0));
    character->OnCommandBegin(0, &running);
    ASSERT_TRUE(Orders()->HasActiveOrder(0));
    Orders()->UseSkillOnTarget(nullptr, 10);
    // An aftercast.
    character->OnCommandEnd(0, &running);
    // The completion alone leaves the server's skill waiting, so the result is sent too. Only then
    // is the aftercast the one thing that can hold back a local skill order.
    Signal({16});
    Orders()->QueueSkillAftercast(300);
    // The aftercast ran an action of its own, which has to be dropped before checking that the
    // third use starts none.
    agent.commands.clear();
    Orders()->UseSkillOnTarget(nullptr, 10);
    EXPECT_TRUE(agent.commands.empty());
    // One signal for each of the three uses: the server is asked every time, whether or not the
    // client plays anything.
    EXPECT_EQ(3u, agent.signals.size());
    EXPECT_EQ(0u, std::count(heard.events.begin(), heard.events.end(), "client begin"));
}

// A skill in track 1 is the active skill while track 0 holds nothing.
TEST_F(CharSkillOrderTest, ASkillInTheSecondTrackIsFoundPastAnEmptyFirstTrack) {
    EXPECT_EQ(nullptr, Orders()->GetActiveSkillAnimationData());
    EXPECT_EQ(17u, Orders()->GetActiveSkillSlot());
    // The track is given twice, in the record's flags and in the command flags below. The two have
    // to agree or the record is refused as malformed.
    CBehavior skill(7, Skill(ORDER_BASE_FLAG_TRACK));
    character->OnCommandBegin(ORDER_COMMAND_FLAG_TRACK, &skill);
    ASSERT_FALSE(Orders()->HasActiveOrder(0));
    ASSERT_TRUE(Orders()->HasActiveOrder(1));
    EXPECT_NE(nullptr, Orders()->GetActiveSkillAnimationData());
    EXPECT_EQ(2u, Orders()->GetActiveSkillSlot());
}

TEST_F(CharSkillOrderTest, ASkillOfUnknownContentOrASignalOfAnotherBehaviourChangesNothing) {
    TestSupport::CLogLines log;
    std::vector<uint8_t> unknown = Skill(0);
    // Changes the low byte of the skill id from 4 to 9. The content holds only 4, 5 and 6, so the
    // lookup finds nothing and the order is refused with an error.
    unknown[2] = 9;
    CBehavior bad(7, unknown);
    character->OnCommandBegin(0, &bad);
    EXPECT_FALSE(Orders()->HasActiveOrder(0));
    EXPECT_EQ(1u, log.Count("SKILL_TYPE_ABILITY", LOG_ERROR));
    CBehavior skill(7, Skill(0));
    character->OnCommandBegin(0, &skill);
    CBehavior other(8, {16});
    character->OnSignal(0, &other);
    character->OnSignal(ORDER_COMMAND_FLAG_TRACK, &skill);  // another track
    character->OnCommandEnd(0, &skill);
    // A completion without a result leaves the skill waiting. Had the signal under id 8 been taken
    // for the result, this completion would have ended the order.
    EXPECT_TRUE(Orders()->HasActiveOrder(0));
}

TEST_F(CharSkillOrderTest, TheFinisherAndTheReviveAreToldByTheirSkillAndTarget) {
    MsgTest::CScope scope;
    AgentTest::InstallTestClasses();
    AgentWorldStart();
    const Agent::AgentCreateParams params{0x33, MonsterWord(1), 0, AGENT_FLAG_CREATED, 1.0f, Point3f{}, nullptr};
    AgentBehavior creation{};
    // The slot for id 0x33 is prepared before an agent is created under that id. The skill records
    // below name their target by the same id, so it has to be a real agent in the world.
    AgentWorldGet()->PrepareAgentSlot(0x33);
    Agent::CAgentBase* base = Agent::AgentGetClassCreate(AGENT_CATEGORY_CHAR)(AgentWorldGet(), params, creation);
    Agent::IAgent* target = base->m_agent;
    struct Case {
        uint32_t skill;
        bool finishing, reviving;
    };
    // Skill 5 counts as finishing, 6 as reviving and 4 as neither, all with the same target. The
    // difference can come only from the skill.
    const Case cases[] = {{5, true, false}, {6, false, true}, {4, false, false}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Skill(0);
        memcpy(&bytes[2], &c.skill, 4);
        const uint32_t targetId = 0x33;
        memcpy(&bytes[8], &targetId, 4);
        CBehavior skill(7 + c.skill, bytes);
        character->OnCommandBegin(0, &skill);
        ASSERT_TRUE(Orders()->HasActiveOrder(0));
        EXPECT_EQ(c.finishing, Orders()->IsFinishing(target)) << c.skill;
        EXPECT_EQ(c.reviving, Orders()->IsReviving(target)) << c.skill;
        // The character's own agent is not the target, so the answer is false even while the
        // finisher runs.
        EXPECT_FALSE(Orders()->IsFinishing(&agent));
        character->OnCommandDropped(0, &skill);
    }
    EXPECT_FALSE(Orders()->IsFinishing(target));
    // Taken down in reverse: the agent first, then the world that holds it, then the classes it
    // was created from.
    target->Destroy();
    AgentWorldStop();
    AgentTest::RemoveTestClasses();
}

// An abort past the cancelable point and before activation leaves an
// aftercast of the remaining time when at least 40 ms remain.
class CharSkillAftercastTest : public CharSkillOrderTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The parameter is the length of the single step, and the drop follows the begin at once. The
    // time remaining at the abort is thus the parameter itself.
    CharSkillAftercastTest() : CharSkillOrderTest(GetParam()) {}
};

TEST_P(CharSkillAftercastTest, AnAbortLeavesAnAftercastOnlyWithFortyMillisecondsLeft) {
    character->SetControlled(1);
    CBehavior skill(7, Skill(0));  // not cancelable
    character->OnCommandBegin(0, &skill);
    character->OnCommandDropped(0, &skill);
    const bool aftercast = GetParam() >= 40;
    EXPECT_EQ(aftercast, Orders()->HasActiveOrder(1)) << GetParam();
    // With 40 left the aftercast runs as "action 40 20" on track 1; with 39 no command goes out at
    // all. The skill's "cancel" is heard in both cases.
    EXPECT_EQ(aftercast ? std::vector<std::string>{"action " + std::to_string(GetParam()) + " 20"}
                        : std::vector<std::string>{},
              agent.commands);
    EXPECT_EQ("cancel", heard.events.back());
}

// 39 and 40 sit on either side of the limit; 30 and 250 show that the rule holds away from it.
INSTANTIATE_TEST_SUITE_P(Remaining, CharSkillAftercastTest, ::testing::Values(30u, 39u, 40u, 250u));

// Only an abort of the controlled character's skill that can no longer be
// cancelled and has not activated leaves an aftercast.
TEST_F(CharSkillOrderTest, OnlyAnUncancelableSkillOfTheControlledCharacterBeforeActivationLeavesAnAftercast) {
    struct Case {
        uint8_t orderFlags;
        uint8_t firstEvent;
        bool controlled;
        bool aftercast;
    };
    // The first case meets every condition, and each of the others changes one: the skill is still
    // cancelable, its event at 0 ms is an activation, or the character is not controlled.
    const Case cases[] = {
        {0, 1, true, true},
        {ORDER_BASE_FLAG_CANCELABLE, 1, true, false},
        {0, 0, true, false},  // an activation at 0 ms
        {0, 1, false, false},
    };
    memcpy(host.step + 9, "\xFA\0\0\0", 4);  // 250 ms
    for (const Case& c : cases) {
        // Control is switched only when the case differs from the present state, so a case does
        // not set the same state twice.
        if (c.controlled != character->IsControlled())
            character->SetControlled(c.controlled ? 1 : 0);
        host.event[0] = c.firstEvent;
        agent.commands.clear();
        heard.events.clear();
        CBehavior skill(7, Skill(c.orderFlags));
        character->OnCommandBegin(0, &skill);
        character->OnCommandDropped(0, &skill);
        EXPECT_EQ(c.aftercast ? std::vector<std::string>{"action 250 20"} : std::vector<std::string>{},
                  agent.commands)
            << int(c.orderFlags) << " " << int(c.firstEvent) << " " << c.controlled;
        ASSERT_FALSE(heard.events.empty());
        EXPECT_EQ("cancel", heard.events.back());
        // Removes the aftercast that the first case leaves on track 1, so the next case begins
        // with both tracks empty.
        Orders()->AbortAll();
    }
}

// An update's flags: bit 1 runs the new step's events, bit 0 flushes them
// at the completion; its step is the one whose events run.
TEST_F(CharSkillOrderTest, AnUpdateSetsTheStepAndWhetherItsEventsRunAndFlush) {
    CBehavior skill(7, Skill(0));
    character->OnCommandBegin(0, &skill);
    heard.events.clear();
    // The updates are a step and its flags. Step 0 with 1 runs no events; step 1 with 2 asks for
    // events but has none; step 0 with 3 runs the effect and asks for the flush. Only the last
    // adds "effect", and its flush gives "animation end 0" at the completion.
    for (const std::vector<uint8_t>& stepAndFlags :
         {std::vector<uint8_t>{0, 1}, std::vector<uint8_t>{1, 2}, std::vector<uint8_t>{0, 3}}) {
        CBehavior update(7, {ORDER_SKILL, ORDER_BASE_FLAG_UPDATE, stepAndFlags[0], stepAndFlags[1]});
        character->OnCommandBegin(0, &update);
    }
    character->OnCommandEnd(0, &skill);
    EXPECT_EQ((std::vector<std::string>{"effect", "animation end 0"}), heard.events);
    Signal({16});
    EXPECT_FALSE(Orders()->HasActiveOrder(0));

    // Events without the flush: the completion flushes nothing.
    character->OnCommandBegin(0, &skill);
    CBehavior update(7, {ORDER_SKILL, ORDER_BASE_FLAG_UPDATE, 0, 2});
    character->OnCommandBegin(0, &update);
    // Drops the effect that the update itself ran, leaving the list to show only what the
    // completion does.
    heard.events.clear();
    character->OnCommandEnd(0, &skill);
    EXPECT_TRUE(heard.events.empty());
}

// A step update into the loop's first step lengthens the skill by the loop
// each time; its flags say whether the step's events run.
TEST_F(CharSkillOrderTest, EachUpdateIntoTheLoopStartStepAddsTheLoopDuration) {
    character->SetControlled(1);
    memcpy(host.step + 9, "\xFA\0\0\0", 4);  // 250 ms, the whole loop
    // Marks the only step as both the start and the end of the loop, so the whole loop lasts 250
    // ms and each update to step 0 enters it again.
    host.step[5] = CharCommon::SKILL_ANIM_STEP_LOOP_START | CharCommon::SKILL_ANIM_STEP_LOOP_END;
    for (const uint32_t updates : {0u, 1u, 2u}) {
        agent.commands.clear();
        heard.events.clear();
        CBehavior skill(7, Skill(0));
        character->OnCommandBegin(0, &skill);
        for (uint32_t i = 0; i < updates; ++i) {
            // The first update has flag 2, which runs the step's events, and the second has 0.
            // Both lengthen the skill, so the added time does not depend on the flags.
            CBehavior update(7, {ORDER_SKILL, ORDER_BASE_FLAG_UPDATE, 0, static_cast<uint8_t>(i == 0 ? 2 : 0)});
            character->OnCommandBegin(0, &update);
        }
        character->OnCommandDropped(0, &skill);
        // Without an update nothing remains and no aftercast follows. One update leaves 250 ms and
        // two leave 500, so the commands are "action 250 20" and "action 500 20".
        const uint32_t remaining = 250 * updates;
        EXPECT_EQ(remaining ? std::vector<std::string>{"action " + std::to_string(remaining) + " 20"}
                            : std::vector<std::string>{},
                  agent.commands)
            << updates;
        // The first update asks for the step's events again, the second not.
        const auto effects = std::count(heard.events.begin(), heard.events.end(), std::string("effect"));
        // One effect comes from the begin and one from the first update. The second update adds
        // none, so the count is 2 for one update and for two.
        EXPECT_EQ(updates ? 2 : 1, effects) << updates;
        Orders()->AbortAll();
    }
}

}  // namespace
