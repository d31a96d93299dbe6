/*
 * Drives the player side of the client from both ends: messages are built as raw bytes and fed
 * through a test connection, or the managers reached from the player are called directly, and the
 * results are read from the managers, the log lines and the fake host. The host records what the
 * client sends, the map markers it places and the floor routes it asks for. The fixture starts
 * with player 4 in control of a finalized character, because much of the account and quest state
 * belongs to the controlled player. Observer classes write what they hear into lists, so that the
 * order of notifications is checked as well as the final state. The plain tests towards the end
 * build a manager and its definitions by hand and need no connection.
 */
#include "Game/Char/CharPlayerMsgs.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharComponents.h"

#include "Core/Platform/Common/Time.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharPlayerTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace CharClient;

namespace {

using Bytes = std::vector<uint8_t>;

// Payloads are joined from pieces in wire order, so a message of a player id and a byte reads as
// U32({9}) + Bytes{3}. The byte order is left to the same Put32 helper throughout, which keeps the
// tests free of hand-split words.
Bytes U32(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values)
        MsgTest::Put32(out, v);
    return out;
}

// The list takes 32-bit values so that calls can mix plain literals and constants without
// narrowing errors; the cast then keeps the low 16 bits, so 0x10005 would go out as 5.
Bytes U16(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values)
        MsgTest::Put16(out, static_cast<uint16_t>(v));
    return out;
}

// Writes the UTF-16 units followed by a zero unit, with no length in front. An empty string
// therefore still takes two bytes, and a field put after a text starts right behind that
// terminator.
Bytes Text(const std::u16string& text) {
    Bytes out;
    for (char16_t c : text)
        MsgTest::Put16(out, c);
    MsgTest::Put16(out, 0);
    return out;
}

// Takes the left side by value, so a chain of pieces keeps appending to one temporary. Bytes is an
// alias of a standard vector, so argument-dependent lookup would not find this operator; it has to
// be declared in this namespace ahead of the tests that use it.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads the message id back from the first two bytes, low byte first: {0x2d, 0} gives 0x2d and
// {0x6f, 2} would give 0x26f. Anything shorter than an id gives 0 instead of reading past the end.
uint16_t SentId(const Bytes& wire) {
    return wire.size() >= 2 ? static_cast<uint16_t>(wire[0] | (wire[1] << 8)) : 0;
}

// Player 4 controls its character (agent 2); the player and character
// messages are on a test connection; the content holds the test
// definitions.
class PlayerMsgsTest : public ::testing::Test {
protected:
    // The order matters here. The character is finalized before 0x9a puts player 4 in control of
    // agent 2, since control of an unfinalized character is refused. The inventory is created up
    // front because the account test reads its slot count.
    PlayerMsgsTest() {
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        character->CreateInventory();
        character->Finalize();
        Feed(0x9a, U32({4, 2}));
        // Forgets what the setup itself made the client send, so that a test can count host.sent
        // from zero.
        host.sent.clear();
    }

    // Quest 10 with its first goal active.
    CQuest* StartQuest() {
        // Uses the accessor that hands out the quest manager before the server has reported it.
        // The checks are EXPECT and not ASSERT because a fatal googletest check returns without a
        // value and so cannot stand in a function that returns one; callers check the result for
        // null where it matters.
        CQuestMgr* quests = player->GetQuestMgrForServer();
        EXPECT_TRUE(quests->CreateQuest(10, false));
        EXPECT_TRUE(quests->SetActiveGoal(1));
        return quests->GetActiveQuest();
    }

    // Puts the 16-bit id in front of the payload and hands the whole message to the connection.
    // Success here means that the message was taken off the wire, not that its content was
    // accepted: messages with unknown ids pass this check too and are then found in the log. A
    // failed ASSERT leaves this helper but not the calling test.
    void Feed(uint16_t id, const Bytes& rest = {}) {
        Bytes wire;
        MsgTest::Put16(wire, id);
        wire.insert(wire.end(), rest.begin(), rest.end());
        ASSERT_TRUE(conn.Feed(wire).IsSuccess()) << std::hex << id;
    }

    // Members are built in the order of their declaration, so the comma expression registers both
    // message tables before the connection below exists. Googletest makes a new fixture for each
    // test, so this runs again every time and relies on repeated registration being harmless.
    bool registered = (CharRegisterMsgs(), CharRegisterPlayerMsgs(), true);
    // Stands ahead of the world, the content and the context, so that errors logged while those
    // are being built are captured as well.
    TestSupport::CLogLines log;
    AgentTest::CWorldScope world;
    CharTest::CPlayerContent content;
    CharTest::CHost host;
    // Agent 2 carries the word of player 4, which ties the character made from it to that player.
    // Messages that name a character use this agent id.
    CharTest::CFakeAgent agent{2, CharTest::PlayerWord(4)};
    // No character belongs to agent 30 until a test creates one; it serves as the kennel pet and
    // as a monster without a player.
    CharTest::CFakeAgent petAgent{30, CharTest::MonsterWord(7)};
    MsgTest::CScope scope;
    CharTest::CContextScope context;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    // Plain pointers to objects made through the context. A test that feeds 0x97 for player 4
    // removes that player and must not use this pointer afterwards.
    CPlayer* player = nullptr;
    CCharacter* character = nullptr;
};

// The character the player took until the server names its own (0x99)
// stands in; the server's naming holds, and only a second one is refused.
TEST_F(PlayerMsgsTest, TheServerNamesTheOwnedCharacterOnce) {
    // The character became the owned one when it was created and finalized, before any 0x99. The
    // first 0x99 confirms it without an error, while the second is refused even though it names
    // the same pair again.
    ASSERT_EQ(character, player->GetOwnedCharacter());
    Feed(0x99, U32({4, 2}));
    EXPECT_FALSE(log.Has("cannot own character", LOG_ERROR));
    EXPECT_EQ(character, player->GetOwnedCharacter());
    Feed(0x99, U32({4, 2}));
    EXPECT_TRUE(log.Has("cannot own character 2 (it owns one already)", LOG_ERROR));

    // Named as another of the player's characters: that one is owned.
    CharTest::CFakeAgent otherAgent{5, CharTest::PlayerWord(6)};
    // Player 6 gets two characters. The first one finalized, agent 7, is taken as owned on its
    // own; the message then names agent 5 and so has to move the ownership to the second.
    CPlayer* other = context->PlayerCreate(6, u"Bo", Guid{6, 0, 0, {}});
    CharTest::CFakeAgent firstAgent{7, CharTest::PlayerWord(6)};
    CCharacter* first = context->CharacterCreate(&firstAgent);
    CCharacter* second = context->CharacterCreate(&otherAgent);
    ASSERT_TRUE(first && second && first->Finalize() && second->Finalize());
    ASSERT_EQ(first, other->GetOwnedCharacter());
    // The error from the refused naming above would still match the text, so the log is emptied
    // before the check that nothing new was logged.
    log.Clear();
    Feed(0x99, U32({6, 5}));
    EXPECT_FALSE(log.Has("cannot own character", LOG_ERROR));
    EXPECT_EQ(second, other->GetOwnedCharacter());
}

TEST_F(PlayerMsgsTest, PlayerRecordsFollowTheirMessagesAndBadIdsAreDropped) {
    // These three hold because of the 0x9a fed by the fixture's constructor.
    EXPECT_TRUE(player->IsControlled());
    EXPECT_EQ(player, context->GetControlledPlayer());
    EXPECT_EQ(character, player->GetControlledCharacter());
    // A second controlled character, and one that does not exist.
    Feed(0x9a, U32({4, 2}));
    Feed(0x99, U32({4, 99}));
    EXPECT_TRUE(log.Has("cannot control character 2", LOG_ERROR));
    EXPECT_TRUE(log.Has("cannot own character 99", LOG_ERROR));
    // A character the server has not finalized cannot be controlled yet.
    CharTest::CFakeAgent unfinishedAgent{3, CharTest::PlayerWord(5)};
    // Player 5 has a character that exists but was not finalized, which separates this refusal
    // from the one for an unknown character. The last check makes sure that the failed attempt did
    // not take control away from player 4's character.
    context->PlayerCreate(5, u"Bo", Guid{5, 0, 0, {}});
    CCharacter* unfinished = context->CharacterCreate(&unfinishedAgent);
    ASSERT_NE(nullptr, unfinished);
    Feed(0x9a, U32({5, 3}));
    EXPECT_TRUE(log.Has("cannot control character 3 (the character is not finalized)", LOG_ERROR));
    EXPECT_EQ(nullptr, context->PlayerFind(5)->GetControlledCharacter());
    EXPECT_EQ(character, context->GetControlledCharacter());

    // The record is the player id, the name with its terminator and 16 bytes of user id. With all
    // sixteen bytes equal to 7 the first 32-bit part is 0x07070707 in either byte order.
    Feed(0x96, U32({9}) + Text(u"Nia") + Bytes(16, 7));
    CPlayer* nia = context->PlayerFind(9);
    ASSERT_NE(nullptr, nia);
    EXPECT_EQ(std::u16string(u"Nia"), nia->GetName());
    EXPECT_EQ(0x07070707u, nia->GetUserGuid()->data1);
    // A second record for a known player id is dropped whole: the first name stays.
    Feed(0x96, U32({9}) + Text(u"Again") + Bytes(16, 8));
    EXPECT_EQ(std::u16string(u"Nia"), context->PlayerFind(9)->GetName());

    // Player 9 is not the controlled player, so these messages must find their player by the id at
    // their front. Flag 2 is expected to stay clear between the set flags 0, 3 and 5, which would
    // show a value written to the wrong flag.
    Feed(0x94, U32({9}) + Bytes{3});
    Feed(0x95, U32({9}) + Bytes{8});
    Feed(0x7d, U32({9, 12}));
    Feed(0x9d, U32({9}) + Bytes{3});
    Feed(0x268, U32({9}) + Bytes{1});
    Feed(0x7c, U32({9}) + Bytes{2});
    Feed(0x20f, U32({9}) + Text(u"Nila"));
    Feed(0x201, U32({9}) + Bytes{5, 1});
    EXPECT_EQ(3u, nia->GetServerValue1());
    EXPECT_EQ(8u, nia->GetServerValue2());
    EXPECT_EQ(12u, nia->GetTitle());
    EXPECT_TRUE(nia->IsServerFlag0Set());
    EXPECT_TRUE(nia->IsServerFlag3Set());
    EXPECT_FALSE(nia->IsServerFlag2Set());
    EXPECT_TRUE(nia->IsServerFlag5Set());
    EXPECT_EQ(std::u16string(u"Nila"), nia->GetName());
    EXPECT_EQ(5u, nia->GetSidekickMgr()->GetSidekickState());
    EXPECT_TRUE(nia->GetSidekickMgr()->GetSidekick());

    // Names with text codes in them are not taken.
    Feed(0x20f, U32({9}) + Text(std::u16string(u"Ni") + char16_t(3) + u"a"));
    // The unit with value 3 inside the name makes the client refuse it, and the name from the
    // previous rename stays.
    EXPECT_EQ(std::u16string(u"Nila"), nia->GetName());
    // The same rule holds for a new player, where it goes further: with a refused name no player
    // is created at all, so the lookup of 10 gives null.
    Feed(0x96, U32({10}) + Text(std::u16string(1, char16_t(1))) + Bytes(16, 9));
    EXPECT_EQ(nullptr, context->PlayerFind(10));
    EXPECT_TRUE(log.Has("holds text codes", LOG_ERROR));

    Feed(0x94, U32({77}) + Bytes{3});
    EXPECT_TRUE(log.Has("player 77", LOG_ERROR));
    // From here on nia points to a player that was removed; the check goes through the context's
    // lookup for that reason.
    Feed(0x97, U32({9}));
    EXPECT_EQ(nullptr, context->PlayerFind(9));
}

TEST_F(PlayerMsgsTest, WaypointMessagesReplaceTheTypeZeroMarker) {
    // The position travels as two raw floats, so their bytes are copied as they lie in memory in
    // place of going through the integer helpers.
    float xy[2] = {10.0f, 20.0f};
    Bytes position(8);
    memcpy(position.data(), xy, 8);
    // Two equal waypoint messages leave one marker, which shows that the later one takes the place
    // of the earlier one. Two messages have gone out by then, the second of them with id 0x90.
    Feed(0x1f8, U32({4}) + position);
    Feed(0x1f8, U32({4}) + position);
    EXPECT_EQ(1u, host.mapMarkers.size());
    ASSERT_EQ(2u, host.sent.size());
    EXPECT_EQ(0x90, SentId(host.sent[1]));
    const float other[2] = {1.0f, 2.0f};
    // A waypoint of type 3 does not replace the one of type 0, so there are two markers now. After
    // the clearing one is left, and its fourth float, which the quest marker test reads as the
    // marker's kind, is 5.
    player->SetWaypoint(other, 3);
    EXPECT_EQ(2u, host.mapMarkers.size());
    player->ClearWaypoints();
    ASSERT_EQ(1u, host.mapMarkers.size());
    EXPECT_EQ(5.0f, host.mapMarkers.begin()->second[3]);
}

// A title request goes out only for another title that is unlocked and
// defined; the selected title changes only with the server's answer.
TEST_F(PlayerMsgsTest, ATitleIsAskedForOnlyWhenUnlockedDefinedAndNew) {
    CAccountMgr* account = player->GetAccountMgr();
    // The four calls up to the check of host.sent each break one condition: the title is locked,
    // the title has no definition, or there is nothing selected to clear. The two unlocks between
    // them succeed but send nothing either, and title 8 shows that a title can be unlocked without
    // being defined.
    player->SelectTitle(9);  // locked
    ASSERT_TRUE(account->SetTitleUnlocked(9));
    ASSERT_TRUE(account->SetTitleUnlocked(8));
    player->SelectTitle(8);  // without a definition
    player->ClearTitle();    // none selected
    EXPECT_TRUE(host.sent.empty());
    player->SelectTitle(9);
    ASSERT_EQ(1u, host.sent.size());
    // Id 0x2d in two bytes, then the title as a 32-bit value, low byte first. The selected title
    // still reads 0 after this, since asking changes nothing locally.
    EXPECT_EQ((Bytes{0x2d, 0, 9, 0, 0, 0}), host.sent[0]);
    EXPECT_EQ(0u, player->GetTitle());
    Feed(0x7d, U32({4, 9}));
    EXPECT_EQ(9u, player->GetTitle());
    player->SelectTitle(9);  // the selected one
    EXPECT_EQ(1u, host.sent.size());
    // Clearing is sent as a request for title 0, with the same id and layout as a selection.
    player->ClearTitle();
    ASSERT_EQ(2u, host.sent.size());
    EXPECT_EQ((Bytes{0x2d, 0, 0, 0, 0, 0}), host.sent[1]);
}

TEST_F(PlayerMsgsTest, AccountMessagesSetTheControlledPlayersAccount) {
    CAccountMgr* account = player->GetAccountMgr();
    // Account messages carry no player id; they go to the controlled player's account. Three bank
    // tabs give 72 account slots in the inventory, which comes to 24 a tab, so the character's
    // inventory follows the account's tab count.
    Feed(0x2a, Bytes{3});
    EXPECT_EQ(3u, account->GetBankTabCount());
    EXPECT_EQ(72u, character->GetInventory()->GetAccountSlotCount());
    Feed(0x2b, U32({500}));
    EXPECT_EQ(500u, account->GetBankCoins());
    // The four words make two 64-bit counters, low word first: 1 and 2 become 0x200000001, 3 and 4
    // become 0x400000003.
    Feed(0x261, U32({1, 2, 3, 4}));
    EXPECT_EQ(0x200000001ull, account->GetFirstAccountCounter());
    EXPECT_EQ(0x400000003ull, account->GetSecondAccountCounter());

    // One flag index can ask for no more than 0x58 can carry.
    Feed(0x57, U32({8127}));
    // Flags 0 to 8127 are 254 words of 32 bits, so 8128 is the first index refused. The largest
    // 32-bit value is tried as well, because adding one to it wraps to 0 and could slip past a
    // careless size check.
    Feed(0x57, U32({8128}));
    Feed(0x57, U32({0xFFFFFFFFu}));
    EXPECT_TRUE(account->IsAccountFlagSet(8127));
    EXPECT_TRUE(log.Has("account flag 8128", LOG_ERROR));
    // Two words follow the count: 0x5 sets flags 0 and 2, and bit 0 of the second word is flag 32.
    // The report replaces the whole set, so flag 8127 from the single message above is gone; 0x59
    // then leaves even flag 0 clear.
    Feed(0x58, Bytes{2} + U32({0x5, 0x1}));
    EXPECT_TRUE(account->IsAccountFlagSet(2));
    EXPECT_TRUE(account->IsAccountFlagSet(32));
    EXPECT_FALSE(account->IsAccountFlagSet(8127));
    Feed(0x59);
    EXPECT_FALSE(account->IsAccountFlagSet(0));

    // Word 0x2 unlocks title 1. The empty list after it does not lock the title again, unlike a
    // flag report, which replaces what was there. 0xee then unlocks a single title by its id.
    Feed(0x234, Bytes{1} + U32({0x2}));
    Feed(0x234, Bytes{0});
    Feed(0xee, U32({40}));
    EXPECT_TRUE(account->IsTitleUnlocked(1));
    EXPECT_TRUE(account->IsTitleUnlocked(40));

    // The word 0x1 covers dye 0, and 0x4a adds dye 70. Dye 0 ends locked because the last 0x48
    // names it, and naming dye 100, which was not unlocked, does no harm.
    Feed(0x49, Bytes{1} + U32({0x1}));
    Feed(0x48, U16({100}));
    Feed(0x4a, U16({70}));
    Feed(0x48, U16({0}));
    EXPECT_FALSE(player->GetDyeMgr()->IsDyeIndexUnlocked(0));
    EXPECT_TRUE(player->GetDyeMgr()->IsDyeIndexUnlocked(70));
    EXPECT_FALSE(player->GetDyeMgr()->IsDyeIndexUnlocked(100));
}

TEST_F(PlayerMsgsTest, StoryAnswersKeepTheLaterAnswerOfAQuestion) {
    // The first byte is the number of answers, the rest are their ids. Of 1, 2, 9 and 3 three are
    // counted, as 9 is not in the content. Two of them answer the question "First", and the lookup
    // gives answers[1], the one that came later. An unknown question name gives null.
    Feed(0x81, Bytes{4, 1, 2, 9, 3});
    CMadLibMgr* madLibs = player->GetMadLibMgr();
    EXPECT_EQ(3u, madLibs->GetAnswerCount());
    EXPECT_EQ(&content.answers[1], madLibs->GetAnswerByLocalName(u"First"));
    EXPECT_EQ(&content.answers[2], madLibs->GetAnswerByLocalName(u"Second"));
    EXPECT_EQ(&content.answers[2], madLibs->GetAnswer(&content.storyQuestions[1]));
    EXPECT_EQ(nullptr, madLibs->GetAnswerByLocalName(u"Third"));
}

TEST_F(PlayerMsgsTest, TheBiographyTakesOnlyTheQuestionsOfTheRaceAndProfession) {
    Feed(0x81, Bytes{4, 1, 2, 9, 3});
    // Each answer gets text ids of its own, so that a question that is taken adds something to the
    // built text and the lengths below can differ.
    for (uint32_t i = 0; i < 3; ++i) {
        content.answers[i].m_TextMadLib = 100 + i;
        content.answers[i].m_TextAnswer = 200 + i;
    }
    // Race 1 with every profession; race 1 with profession 2 (its bit 12).
    content.storyQuestions[0].m_Flags = (1u << 1) | (1u << 13);
    // In these flags the race takes the low bits, race 1 being bit 1, and the professions lie
    // higher up. A question is taken when both its race and its profession match.
    content.storyQuestions[1].m_Flags = (1u << 1) | (1u << 12);
    // Builds the text anew for each call, so changes to the question flags in between take effect.
    // A null text counts as length 0, and the length is measured at once without keeping the
    // returned pointer.
    auto length = [&](uint32_t race, uint32_t profession) {
        const wchar* text = player->GetMadLibMgr()->BuildText(race, profession);
        return text ? std::u16string(text).size() : size_t{0};
    };
    // Race 0 matches neither question and gives the bare opening. Race 1 with profession 1 takes
    // the first question, and with profession 2 both, so the three lengths must grow in that
    // order.
    const size_t none = length(0, 2), first = length(1, 1), both = length(1, 2);
    EXPECT_GT(first, none);
    EXPECT_GT(both, first);
    // A question with a race bit but no profession bit suits no profession. The text for race 1
    // and profession 2 therefore falls back to the length with the first question alone.
    content.storyQuestions[1].m_Flags = (1u << 1);
    EXPECT_EQ(first, length(1, 2));
}

// Content without its story-question set leaves the biography its opening,
// logged, where it stopped the program.
TEST_F(PlayerMsgsTest, WithoutStoryQuestionsTheBiographyIsItsOpening) {
    // Takes the story-question set out of the fake content before the first build. The text must
    // still be a valid string that is not empty, so callers can show it without a check of their
    // own.
    content.hasMadLib = false;
    const wchar* text = player->GetMadLibMgr()->BuildText(1, 1);
    ASSERT_NE(nullptr, text);
    EXPECT_NE(0, text[0]);
    EXPECT_TRUE(log.Has("single story-question set", LOG_ERROR));
}

TEST_F(PlayerMsgsTest, ProgressMessagesThatDoNotFitTheirDefinitionAreDropped) {
    CProgressMgr* progress = player->GetProgressMgr();
    // The message is the progress id, a count byte and that many words. Progress 2 needs four
    // words, so three are refused and no record comes into being.
    Feed(0xc2, U32({2}) + Bytes{3} + U32({1, 2, 3}));
    EXPECT_EQ(nullptr, progress->GetProgress(2));
    Feed(0xc2, U32({2}) + Bytes{4} + U32({1, 3, 7, 0}));
    ASSERT_NE(nullptr, progress->GetProgress(2));
    // Four words for two kept lifetimes make two words each. The values read back match the number
    // of set bits: 1 and 3 have 1 + 2 = 3, and 7 and 0 have 3 + 0 = 3.
    EXPECT_EQ(3u, progress->GetProgress(2)->GetValue(0));
    EXPECT_EQ(3u, progress->GetProgress(2)->GetValue(2));
    Feed(0xc3, U32({3}) + Bytes{3} + U32({1, 2, 3}));
    EXPECT_EQ(nullptr, progress->GetProgress(3));
    // Progress 3 keeps two lifetimes, so it takes exactly two counts; they land in lifetimes 1 and
    // 3 in the order in which they were sent. The three counts before did not fit and left no
    // record.
    Feed(0xc3, U32({3}) + Bytes{2} + U32({6, 8}));
    EXPECT_EQ(6u, progress->GetProgress(3)->GetCount(1));
    EXPECT_EQ(8u, progress->GetProgress(3)->GetCount(3));
    // 0xc1 carries a 16-bit mask and suits just one type of progress, so progress 3 is refused
    // with its type in the log and 99 is unknown. For progress 1 the mask 0x5 has bits 0 and 2:
    // lifetime 2 is complete, lifetime 1 stays at 0.
    Feed(0xc1, U32({3}) + U16({1}));
    Feed(0xc1, U32({99}) + U16({1}));
    Feed(0xc1, U32({1}) + U16({0x5}));
    EXPECT_TRUE(progress->GetProgress(1)->IsComplete(2));
    EXPECT_EQ(0u, progress->GetProgress(1)->GetValue(1));
    EXPECT_TRUE(log.Has("progress 3 is of type 2", LOG_ERROR));
}

TEST_F(PlayerMsgsTest, AchievementsCountTiersUpToTheLastAndRecordEveryValue) {
    CAchievementMgr* achievements = player->GetAchievementMgr();
    // A count of 25 lies beyond the last tier. Both tiers count as reached with 30 points
    // together, and the current value is capped at 10. Reaching the tiers does not make the
    // achievement done; that takes a record from the server.
    const uint32_t counts[] = {25};
    player->GetProgressMgr()->SetProgressCounts(&content.feats, counts, 1);
    uint32_t tiers = 0, done = 0, points = 0, current = 0;
    bool isDone = true;
    achievements->GetAchievementProgress(&content.achievement, &tiers, &done, &points, &isDone, &current);
    EXPECT_EQ(2u, tiers);
    EXPECT_EQ(2u, done);
    EXPECT_EQ(30u, points);
    EXPECT_EQ(10u, current);
    EXPECT_FALSE(isDone);
    // The record exists although the byte at the end of the message is 0, and it reads back as 1.
    // Presence of the record and its value are therefore two separate things.
    Feed(0x2d, U32({20}) + Bytes{0});
    uint32_t value = 0;
    EXPECT_TRUE(achievements->GetAchievementRecord(&content.achievement, &value));
    EXPECT_EQ(1u, value);
    Feed(0x2d, U32({21}) + Bytes{0});
    EXPECT_TRUE(log.Has("achievement is not known", LOG_ERROR));
    // The first word is the player id; the total is the sum of the other three, 1 + 2 + 3 = 6.
    Feed(0x236, U32({4, 1, 2, 3}));
    EXPECT_EQ(6u, achievements->GetTotalPoints());
    // A category the content does not know counts nothing.
    uint32_t categoryTiers = 1, categoryDone = 1, categoryPoints = 1, categoryCount = 1;
    // The four results start at 1, so a sum of 0 proves that the call wrote them even though the
    // category is unknown.
    achievements->GetCategoryTotals(987654, &categoryTiers, &categoryDone, &categoryPoints, &categoryCount);
    EXPECT_EQ(0u, categoryTiers + categoryDone + categoryPoints + categoryCount);
    EXPECT_TRUE(log.Has("achievement category 987654 is not in the content", LOG_ERROR));
}

// Keeps the old and the new quantity of each change and ignores the definitions, so the expected
// list can be written as pairs of numbers.
class CQuantities final : public ICollectionMgrNotify {
public:
    void OnQuantityChanged(const Content::IContentDef*, const Content::IContentDef*, uint32_t previous,
                           uint32_t now) override {
        changes.push_back({previous, now});
    }
    std::vector<std::pair<uint32_t, uint32_t>> changes;
};

// The least a deposit needs: a definition to compare with the collectible's item, and a fixed item
// id for the message. The definition is borrowed, so it has to outlive the item; here it belongs
// to the fixture's content.
class CItem final : public ICollectionItem {
public:
    explicit CItem(const Content::IContentDef* def) : m_def(def) {}
    const Content::IContentDef* GetItemDef() const override { return m_def; }
    uint32_t GetItemId() const override { return 900; }
    const ICollectionItem* GetMinipetInSlot(uint32_t) const override { return nullptr; }

private:
    const Content::IContentDef* m_def;
};

TEST_F(PlayerMsgsTest, CollectionsTakeDepositsUpTo255) {
    CCollectionMgr* collections = player->GetCollectionMgr();
    CQuantities heard;
    collections->RegisterNotify(&heard);
    // Two set bits with one quantity do not pair up.
    Feed(0x33, U16({5}) + Bytes{1} + U32({0x6}) + Bytes{1, 9});
    // A report whose set bits and quantities differ in number is dropped as a whole, so even
    // collectible 1, which had a quantity, stays at 0.
    EXPECT_EQ(0u, collections->GetQuantity(5, 1));
    // Mask 0x6 has bits 1 and 2, which take the quantities in order: collectible 1 gets 250 and
    // collectible 2 gets 3. This report is accepted because the dropped one before did not make
    // the collection known.
    Feed(0x33, U16({5}) + Bytes{1} + U32({0x6}) + Bytes{2, 250, 3});
    EXPECT_EQ(250u, collections->GetQuantity(5, 1));
    EXPECT_EQ(3u, collections->GetQuantity(5, 2));
    EXPECT_EQ(5u, collections->GetCurrentCollection());
    const CItem item(&content.items[0].m_header);
    // Collectible 1 holds 250, so 5 more reach 255 exactly and fit, while 6 would make 256 and are
    // refused before anything is sent.
    EXPECT_TRUE(collections->CanDeposit(&content.collection.m_header, 1, &item, 5));
    EXPECT_FALSE(collections->Deposit(&content.collection.m_header, 1, &item, 6));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(collections->Deposit(&content.collection.m_header, 1, &item, 5));
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ(0x14, SentId(host.sent[0]));
    // The wrong item for the collectible.
    const CItem other(&content.items[1].m_header);
    EXPECT_FALSE(collections->CanDeposit(&content.collection.m_header, 1, &other, 1));

    // Setting collectible 2 to 0 takes it out of the collection's size, which falls to 1.
    // Collection 6 was not reported, so its message changes nothing.
    Feed(0x32, U16({5, 2}) + Bytes{0});
    Feed(0x32, U16({6, 2}) + Bytes{4});
    EXPECT_EQ(0u, collections->GetQuantity(5, 2));
    EXPECT_EQ(1u, collections->GetCurrentCollectionSize());
    // One change is heard, from 3 to 0. The report of the collection and the accepted deposit told
    // nothing: a deposit is a request, and the stored quantity waits for the server's answer.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{3, 0}}), heard.changes);
    // The observer lives on the stack and the manager lives with the player, so it has to leave
    // before the test returns.
    collections->UnregisterNotify(&heard);
}

TEST_F(PlayerMsgsTest, TaskMessagesNeedTheirRegion) {
    CTaskMgr* tasks = player->GetTaskMgr();
    // Creates region 50. A sub-region message names its region first, and region 51 does not
    // exist, so the second of the next two is refused and logged while the first joins.
    Feed(0xe5, U32({50}) + Bytes{1});
    Feed(0xea, U32({50, 0}) + Bytes{0} + Text(u"s") + Text(u"long") + U16({2}));
    Feed(0xea, U32({51, 0}) + Bytes{0} + Text(u"s") + Text(u"long") + U16({1}));
    ASSERT_NE(nullptr, tasks->GetActiveTaskRegion(50));
    EXPECT_EQ(1u, tasks->GetActiveTaskRegion(50)->GetSubRegionCount());
    EXPECT_EQ(std::u16string(u"long"), tasks->GetActiveTaskRegion(50)->GetSubRegion(0)->GetLongText());
    // Tracking is switched on by the sub-region's data id, 2, while the reads around it use its
    // index in the region, 0.
    Feed(0xe8, U32({50}) + U16({2}));
    EXPECT_TRUE(tasks->GetActiveTaskRegion(50)->GetSubRegion(0)->IsTracked());
    Feed(0xe2, U32({50}) + U16({3}) + U32({1}));
    // Three 16-bit values come first here, before the region and the sub-region, unlike the
    // neighbouring messages, which start with the region.
    Feed(0xe7, U16({0, 0, 0}) + U32({50}) + U16({2}));
    EXPECT_TRUE(tasks->IsSubRegionCompleted(2));
    // State value 7, completed count 9, then one word of bits. 0x10 is bit 4, so sub-region 4 is
    // completed. The report replaces the set, which drops sub-region 2 from the completion above,
    // and the count is taken as sent and not worked out from the bits.
    Feed(0xe4, Bytes{7, 9, 1} + U32({0x10}));
    EXPECT_EQ(7u, tasks->GetStateValue());
    EXPECT_EQ(9u, tasks->GetCompletedCount());
    EXPECT_TRUE(tasks->IsSubRegionCompleted(4));
    EXPECT_FALSE(tasks->IsSubRegionCompleted(2));
    EXPECT_TRUE(log.Has("cannot join region 51 (no such region)", LOG_ERROR));
}

// One object listens at three levels and writes down what it hears as short strings in order. The
// player's report gives it the quest manager, the test registers it there, and the manager's
// notification leads it on to the quest.
class CQuestHeard final : public IQuestMgrNotify, public IQuestNotify, public IPlayerNotify {
public:
    void OnQuestMgrReported(CPlayer* player) override { questMgr = player->GetQuestMgr(); }
    // Registers with the quest that has just become active. The stored manager is read here and
    // not the argument, so the player's report has to come first. The branch is skipped when the
    // quest went away.
    void OnActiveQuestChanged(CQuestMgr*, CQuest*) override {
        if (CQuest* quest = questMgr->GetActiveQuest())
            quest->RegisterNotify(this);
        events.push_back("quest");
    }
    // Leaves the manager while being told of the reset; OnQuestDestroyed does the same for the
    // quest, so the observer is not left registered with something that ends.
    void OnQuestMgrReset(CQuestMgr* mgr) override { mgr->UnregisterNotify(this); }
    // Writes the id of the goal that was active before, not of the new one; "goal 0" stands for no
    // previous goal.
    void OnActiveGoalChanged(CQuest*, const Content::CQuestGoal* previous) override {
        events.push_back("goal " + std::to_string(previous ? previous->GetId() : 0));
    }
    void OnQuestComplete(CQuest*) override { events.push_back("complete"); }
    void OnStepComplete(CQuest*, const Content::CQuestStep* step) override {
        events.push_back("step " + std::to_string(step->GetId()));
    }
    void OnStepVisibilityChanged(CQuest*, const Content::CQuestStep* step) override {
        events.push_back("visibility " + std::to_string(step->GetId()));
    }
    void OnStepRevealed(CQuest*, const Content::CQuestStep* step) override {
        events.push_back("revealed " + std::to_string(step->GetId()));
    }
    void OnGuestCompletionChanged(CQuest*, bool previous, const Content::CQuestDef*) override {
        events.push_back(std::string("guest ") + (previous ? "1" : "0"));
    }
    void OnQuestDestroyed(CQuest* quest) override { quest->UnregisterNotify(this); }
    CQuestMgr* questMgr = nullptr;
    std::vector<std::string> events;
};

TEST_F(PlayerMsgsTest, CompletingTheLastStepCompletesTheQuestInOrder) {
    CQuestHeard heard;
    player->RegisterNotify(&heard);
    // The server's order at login: the completed list is started, quest 11 is put on it, quest 10
    // is created as not complete, its goal 1 is set, and 0x244 marks the state as reported. The
    // player's observer gets its quest manager at that report, which is why it is null until then.
    Feed(0xc8, U32({4}));
    Feed(0x243, U32({4}) + Bytes{1} + U16({11}));
    Feed(0xc4, U32({4, 10}) + Bytes{0});
    Feed(0xc7, U32({4, 1}));
    Feed(0x244, U32({4}));
    ASSERT_NE(nullptr, heard.questMgr);
    // Has to happen before 0xc5: publishing tells the manager's observers, and that is the moment
    // in which the observer attaches itself to the quest.
    heard.questMgr->RegisterNotify(&heard);
    Feed(0xc5, U32({4}));
    // Both steps of goal 1 are done, yet the quest is not complete. It stands without an active
    // goal until the server names goal 2.
    Feed(0xc9, U32({4, 101}));
    Feed(0xc9, U32({4, 102}));
    CQuest* quest = heard.questMgr->GetActiveQuest();
    ASSERT_NE(nullptr, quest);
    EXPECT_EQ(nullptr, quest->GetActiveGoal());
    EXPECT_FALSE(quest->IsComplete());
    Feed(0xc7, U32({4, 2}));
    heard.events.clear();
    Feed(0xc9, U32({4, 201}));
    // The quest's completion is told first, then the goal change, then the step. The goal change
    // names no previous goal although goal 2 was active until then.
    EXPECT_EQ((std::vector<std::string>{"complete", "goal 0", "step 201"}), heard.events);
    EXPECT_TRUE(quest->IsComplete());
    // Quest 11 from the early list is entry 0, and the quest finished now is appended behind it as
    // entry 1.
    ASSERT_EQ(2u, heard.questMgr->GetCompletedQuestCount());
    EXPECT_EQ(&content.quest, heard.questMgr->GetCompletedQuest(1));
    EXPECT_TRUE(quest->IsGoalComplete(&content.goals[0]));
    // The dump of a completed quest: its title line, both goals, the
    // reward prompt and the one item reward.
    quest->DebugDump();
    EXPECT_EQ(5u, host.debugLines.size());
    // The reward is asked for by its item id: 0x3c, then 60 as a 32-bit value. The choice is sent
    // without changing the quest here.
    quest->ChooseReward(60);
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ(0x3c, SentId(host.sent[0]));
    EXPECT_EQ((Bytes{0x3c, 0, 60, 0, 0, 0}), host.sent[0]);

    // Bad ids change nothing.
    Feed(0xc9, U32({4, 999}));
    // Quest 11 is in the completed list but is not the active one, so destroying it is refused.
    // Naming the active quest 10 works.
    Feed(0xc6, U32({4, 11}));
    EXPECT_EQ(quest, heard.questMgr->GetActiveQuest());
    Feed(0xc6, U32({4, 10}));
    EXPECT_EQ(nullptr, heard.questMgr->GetActiveQuest());
    Feed(0x20b, U32({4}));
    EXPECT_FALSE(player->IsQuestMgrReported());
    player->UnregisterNotify(&heard);
}

TEST_F(PlayerMsgsTest, ARewardChoiceWithoutRewardsSendsZero) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    // The second argument creates the quest as already complete. Quest 11 has no item reward, so
    // the choice of 60 cannot match and goes out as 0, which still tells the server that the
    // player has finished.
    ASSERT_TRUE(quests->CreateQuest(11, true));
    quests->GetActiveQuest()->ChooseReward(60);
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ((Bytes{0x3c, 0, 0, 0, 0, 0}), host.sent[0]);
}

TEST_F(PlayerMsgsTest, AnOpenMarkerConcealingStepKeepsTheMarkersAway) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CreateQuest(10, false));
    ASSERT_TRUE(quests->SetActiveGoal(1));
    // Six floats are two points of three, the redirector's first and the target's second, in the
    // order SetMarkerPositions takes them.
    float positions[6] = {1, 2, 3, 4, 5, 6};
    Bytes wire(24);
    memcpy(wire.data(), positions, 24);
    Feed(0x26f, U32({4}) + wire);
    // The positions are stored but nothing is placed: step 102 is open and conceals the markers.
    EXPECT_TRUE(host.mapMarkers.empty());
    EXPECT_FALSE(quests->HasMarkers());
    // Completing the step that concealed them places both.
    ASSERT_TRUE(quests->CompleteStep(102));
    EXPECT_EQ(2u, host.mapMarkers.size());
    // Setting the same positions again with the markers already placed must not make a second
    // pair.
    quests->SetMarkerPositions(positions, positions + 3);
    EXPECT_EQ(2u, host.mapMarkers.size());
}

// Steps marked unrevealed in their definition start so (and only that bit
// of the definition is taken); a reveal tells that the step shows unless
// the server hid it meanwhile.
TEST_F(PlayerMsgsTest, UnrevealedStepsStartSoAndARevealShowsThemUnlessHidden) {
    // Three definition bits at once. 0x02 marks the step unrevealed and has to be copied to the
    // live step; 0x01 means complete in a live step's flags and must not come across; 0x10 hides a
    // step by definition.
    content.steps[0].m_Flags = 0x02 | 0x01 | 0x10;
    CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CreateQuest(10, false));
    ASSERT_TRUE(quests->SetActiveGoal(1));
    CQuest* quest = quests->GetActiveQuest();
    const CQuestStep* first = quest->FindStep(101);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsUnrevealed());
    EXPECT_FALSE(first->IsComplete());
    EXPECT_FALSE(quest->FindStep(102)->IsUnrevealed());
    // The definition is looked at again later, so the 0x10 bit has to go before the reveal; a step
    // hidden by its definition would not show, and the visibility event expected below would be
    // missing.
    content.steps[0].m_Flags = 0;

    CQuestHeard heard;
    quest->RegisterNotify(&heard);
    ASSERT_TRUE(quests->RevealStep(101));
    EXPECT_FALSE(first->IsUnrevealed());
    EXPECT_EQ((std::vector<std::string>{"revealed 101", "visibility 101"}), heard.events);
    heard.events.clear();
    // Step 102 is hidden by the server first. The event from that is thrown away, so the list
    // after the reveal holds that reveal alone, without a visibility change.
    ASSERT_TRUE(quests->SetStepHidden(102, true));
    heard.events.clear();
    ASSERT_TRUE(quests->RevealStep(102));
    EXPECT_EQ((std::vector<std::string>{"revealed 102"}), heard.events);
    quest->UnregisterNotify(&heard);
}

// The open step that conceals the markers: once revealed it takes them away
// again.
TEST_F(PlayerMsgsTest, RevealingAMarkerConcealingStepRemovesTheMarkers) {
    // Gives step 102 both the concealing bit 0x04 and the unrevealed bit 0x02. While it is
    // unrevealed it does not conceal, so the two markers can be placed below.
    content.steps[1].m_Flags = 0x04 | 0x02;
    CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CreateQuest(10, false));
    ASSERT_TRUE(quests->SetActiveGoal(1));
    const float redirector[3] = {1, 2, 3}, target[3] = {4, 5, 6};
    quests->SetMarkerPositions(redirector, target);
    ASSERT_EQ(2u, host.mapMarkers.size());
    // Revealing a step that conceals nothing leaves the markers alone. The next reveal, of 102,
    // makes its concealing bit count.
    ASSERT_TRUE(quests->RevealStep(101));
    EXPECT_EQ(2u, host.mapMarkers.size());
    ASSERT_TRUE(quests->RevealStep(102));
    EXPECT_TRUE(host.mapMarkers.empty());
    EXPECT_FALSE(quests->HasMarkers());
}

// A step takes one objective id; a second is dropped and the first kept. A
// guest completion that changes nothing is dropped unheard.
TEST_F(PlayerMsgsTest, RepeatedObjectiveIdsAndGuestCompletionsAreDropped) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CreateQuest(10, false));
    ASSERT_TRUE(quests->SetActiveGoal(1));
    CQuest* quest = quests->GetActiveQuest();
    ASSERT_TRUE(quests->SetStepObjective(101, 5));
    EXPECT_FALSE(quests->SetStepObjective(101, 6));
    EXPECT_EQ(5u, quest->FindStep(101)->GetObjectiveId());

    CQuestHeard heard;
    quest->RegisterNotify(&heard);
    struct Case {
        bool available;
        const Content::CQuestDef* successor;
        bool changes;
    };
    // The cases build on one another, as the quest keeps its state between them. It starts as not
    // available without a successor, so the first case changes nothing; a new successor counts as
    // a change even though the availability stays true.
    for (const Case& c : {Case{false, nullptr, false}, Case{true, nullptr, true}, Case{true, nullptr, false},
                          Case{true, &content.plainQuest, true}, Case{true, &content.plainQuest, false}}) {
        heard.events.clear();
        // The return value and the number of events must agree: an accepted change gives true and
        // one event, an unchanged one false and none. The stored pair matches the arguments in
        // both cases.
        EXPECT_EQ(c.changes, quests->SetGuestCompletion(c.available, c.successor)) << c.available;
        EXPECT_EQ(c.changes ? 1u : 0u, heard.events.size()) << c.available;
        EXPECT_EQ(c.available, quest->IsGuestCompletionAvailable());
        EXPECT_EQ(c.successor, quest->GetGuestCompletionSuccessorQuestDef());
    }
    quest->UnregisterNotify(&heard);
}

// Goals before the active one are complete, the active one and those after
// it are not.
TEST_F(PlayerMsgsTest, GoalsAreCompleteUpToTheActiveOne) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CreateQuest(10, false));
    ASSERT_TRUE(quests->SetActiveGoal(1));
    CQuest* quest = quests->GetActiveQuest();
    EXPECT_FALSE(quest->IsGoalComplete(&content.goals[0]));
    EXPECT_FALSE(quest->IsGoalComplete(&content.goals[1]));
    // Both steps have to be completed before goal 2 can start, because a quest still working on a
    // goal refuses another.
    ASSERT_TRUE(quests->CompleteStep(101));
    ASSERT_TRUE(quests->CompleteStep(102));
    ASSERT_TRUE(quests->SetActiveGoal(2));
    EXPECT_TRUE(quest->IsGoalComplete(&content.goals[0]));
    EXPECT_FALSE(quest->IsGoalComplete(&content.goals[1]));
}

// A goal starts only on a quest that is neither complete nor working on a
// goal, and only with an id of the quest's own goals; a refused start
// changes nothing and tells nobody.
TEST_F(PlayerMsgsTest, AGoalStartsOnceOnAnOpenQuestWithOneOfItsIds) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CreateQuest(10, false));
    CQuest* quest = quests->GetActiveQuest();
    CQuestHeard heard;
    quest->RegisterNotify(&heard);
    // Goal 99 is not one of the quest's goals. Goal 2 is accepted right after it, which shows that
    // the server may start anywhere and need not begin with goal 1.
    EXPECT_FALSE(quests->SetActiveGoal(99));
    EXPECT_EQ(nullptr, quest->GetActiveGoal());
    EXPECT_TRUE(heard.events.empty());
    ASSERT_TRUE(quests->SetActiveGoal(2));
    EXPECT_EQ(&content.goals[1], quest->GetActiveGoal());
    EXPECT_EQ((std::vector<std::string>{"goal 0"}), heard.events);
    heard.events.clear();
    EXPECT_FALSE(quests->SetActiveGoal(1));
    EXPECT_EQ(&content.goals[1], quest->GetActiveGoal());
    // Still the single step of goal 2: the refused start of goal 1 neither replaced nor added
    // steps.
    ASSERT_EQ(1u, quest->GetStepCount());
    EXPECT_EQ(&content.steps[2], quest->GetStep(0)->GetContentStep());
    EXPECT_TRUE(heard.events.empty());
    quest->UnregisterNotify(&heard);
    // The manager holds one quest at a time, so quest 10 has to go before quest 11 can be created.
    // The observer has already left the quest by then.
    ASSERT_TRUE(quests->DestroyQuest(10));

    ASSERT_TRUE(quests->CreateQuest(11, true));
    // Quest 11 was created complete, so it refuses even a valid goal id and stays without a goal
    // or steps.
    EXPECT_FALSE(quests->SetActiveGoal(1));
    EXPECT_EQ(nullptr, quests->GetActiveQuest()->GetActiveGoal());
    EXPECT_EQ(0u, quests->GetActiveQuest()->GetStepCount());
}

// The last open step of a goal that is not the last ends the goal quietly:
// no goal and no steps until the server names the next one, whose start
// names the finished goal.
TEST_F(PlayerMsgsTest, ANonFinalGoalEndsQuietlyUntilTheNextIsNamed) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CreateQuest(10, false));
    CQuest* quest = quests->GetActiveQuest();
    ASSERT_TRUE(quests->SetActiveGoal(1));
    const float redirector[3] = {1, 2, 3}, target[3] = {4, 5, 6};
    // The positions are given while step 102 still conceals the markers. They appear when that
    // step completes, although step 101 is still open.
    quests->SetMarkerPositions(redirector, target);
    CQuestHeard heard;
    quest->RegisterNotify(&heard);
    ASSERT_TRUE(quests->CompleteStep(102));
    EXPECT_EQ(2u, host.mapMarkers.size());
    EXPECT_TRUE(quest->FindStep(102)->IsComplete());
    EXPECT_FALSE(quest->FindStep(101)->IsComplete());
    EXPECT_EQ(&content.goals[0], quest->GetActiveGoal());
    ASSERT_TRUE(quests->CompleteStep(101));
    // The end of the goal itself is not told: the list holds the two steps and neither a goal
    // change nor a completion.
    EXPECT_EQ((std::vector<std::string>{"step 102", "step 101"}), heard.events);
    EXPECT_EQ(nullptr, quest->GetActiveGoal());
    EXPECT_EQ(0u, quest->GetStepCount());
    EXPECT_FALSE(quest->IsComplete());
    EXPECT_EQ(0u, quests->GetCompletedQuestCount());
    // Steps of no goal are refused.
    for (uint32_t step : {101u, 201u}) {
        EXPECT_FALSE(quests->CompleteStep(step)) << step;
        EXPECT_FALSE(quests->SetStepState(step, 1, 0)) << step;
        EXPECT_FALSE(quests->SetStepObjective(step, 5)) << step;
        EXPECT_FALSE(quests->SetStepHidden(step, true)) << step;
        EXPECT_FALSE(quests->RevealStep(step)) << step;
    }
    heard.events.clear();
    ASSERT_TRUE(quests->SetActiveGoal(2));
    EXPECT_EQ((std::vector<std::string>{"goal 1"}), heard.events);
    // The next goal keeps the markers in place.
    EXPECT_EQ(2u, host.mapMarkers.size());
    quest->UnregisterNotify(&heard);
}

// The server's step state replaces every flag at once (its byte only) and
// sets the objective; nobody is told.
TEST_F(PlayerMsgsTest, AStepStateReplacesTheStepsFlagsSilently) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    CQuest* quest = StartQuest();
    ASSERT_NE(nullptr, quest);
    CQuestHeard heard;
    quest->RegisterNotify(&heard);
    struct Case {
        uint32_t flags;
        bool complete, unrevealed, hidden;
    };
    // The same step object is read through the whole loop; a step state changes it in place.
    const CQuestStep* step = quest->FindStep(101);
    // Goes up with every case, so each call has to store its own objective. This also shows that a
    // step state may replace an objective, which SetStepObjective refuses to do.
    uint32_t objective = 1;
    // Bit 0x01 is complete, 0x02 unrevealed and 0x04 hidden. An unrevealed step also reads as
    // hidden, so 0x02 alone gives both. Starting with 0x07 and going on to 0x00 shows that the
    // flags are replaced and not merged.
    for (const Case& c : {Case{0x07, true, true, true}, Case{0x00, false, false, false},
                          Case{0x01, true, false, false}, Case{0x02, false, true, true},
                          Case{0x04, false, false, true}}) {
        ASSERT_TRUE(quests->SetStepState(101, c.flags, objective)) << c.flags;
        EXPECT_EQ(c.complete, step->IsComplete()) << c.flags;
        EXPECT_EQ(c.unrevealed, step->IsUnrevealed()) << c.flags;
        EXPECT_EQ(c.hidden, step->IsHidden()) << c.flags;
        EXPECT_EQ(objective, step->GetObjectiveId()) << c.flags;
        ++objective;
    }
    EXPECT_FALSE(quest->FindStep(102)->IsComplete());
    EXPECT_TRUE(heard.events.empty());
    EXPECT_FALSE(quests->SetStepState(999, 1, 0));
    quest->UnregisterNotify(&heard);

    // A complete quest takes no step state.
    ASSERT_TRUE(quests->DestroyQuest(10));
    // Quest 11 is created complete. Step 301 is one of its own, so the refusal comes from the
    // quest's state and not from an unknown id.
    ASSERT_TRUE(quests->CreateQuest(11, true));
    EXPECT_FALSE(quests->SetStepState(301, 1, 0));
}

// The server hides and shows a step, telling each time; a step hidden by its
// definition stays hidden.
TEST_F(PlayerMsgsTest, TheServerHidesAndShowsAStepUnlessItsDefinitionHidesIt) {
    // Hides step 102 in its definition before the quest is started. The server's own hiding is a
    // separate flag on the live step, and a step counts as hidden when either one is set.
    content.steps[1].m_Flags = 0x10;
    CQuestMgr* quests = player->GetQuestMgrForServer();
    CQuest* quest = StartQuest();
    ASSERT_NE(nullptr, quest);
    CQuestHeard heard;
    quest->RegisterNotify(&heard);
    struct Case {
        uint32_t step;
        bool hide, hidden;
    };
    // Step 101 follows the server. For step 102 the request to show it is accepted and told, but
    // it still reads as hidden because of its definition, so the returned true does not mean that
    // the step became visible.
    for (const Case& c : {Case{101, true, true}, Case{101, false, false}, Case{102, false, true},
                          Case{102, true, true}}) {
        heard.events.clear();
        ASSERT_TRUE(quests->SetStepHidden(c.step, c.hide)) << c.step << c.hide;
        EXPECT_EQ(c.hidden, quest->FindStep(c.step)->IsHidden()) << c.step << c.hide;
        EXPECT_EQ((std::vector<std::string>{"visibility " + std::to_string(c.step)}), heard.events);
    }
    EXPECT_FALSE(quest->FindStep(101)->IsHiddenByDefinition());
    EXPECT_TRUE(quest->FindStep(102)->IsHiddenByDefinition());
    EXPECT_FALSE(quests->SetStepHidden(999, true));
    quest->UnregisterNotify(&heard);
}

// Observers are told once the new state is in place: the step revealed, the
// successor of a guest completion stored. An unknown step is refused.
TEST_F(PlayerMsgsTest, ObserversSeeTheNewStateWhenTold) {
    content.steps[0].m_Flags = 0x02;
    CQuestMgr* quests = player->GetQuestMgrForServer();
    CQuest* quest = StartQuest();
    ASSERT_NE(nullptr, quest);
    // Reads the quest's state inside the callbacks instead of just noting that they ran. That
    // catches a manager that tells its observers first and changes the state afterwards.
    struct CReveals final : IQuestNotify {
        void OnStepRevealed(CQuest* quest, const Content::CQuestStep* step) override {
            unrevealedWhenTold.push_back(quest->FindStep(static_cast<uint32_t>(step->GetId()))->IsUnrevealed());
        }
        void OnGuestCompletionChanged(CQuest* quest, bool, const Content::CQuestDef*) override {
            successorWhenTold = quest->GetGuestCompletionSuccessorQuestDef();
        }
        void OnQuestDestroyed(CQuest* quest) override { quest->UnregisterNotify(this); }
        std::vector<bool> unrevealedWhenTold;
        const Content::CQuestDef* successorWhenTold = nullptr;
    } reveals;
    quest->RegisterNotify(&reveals);
    EXPECT_FALSE(quests->RevealStep(999));
    ASSERT_TRUE(quests->RevealStep(101));
    // One entry, and it is false: the step had already lost its unrevealed flag when the observer
    // was told. The refused reveal of step 999 told nothing.
    EXPECT_EQ((std::vector<bool>{false}), reveals.unrevealedWhenTold);
    ASSERT_TRUE(quests->SetGuestCompletion(true, &content.plainQuest));
    EXPECT_EQ(&content.plainQuest, reveals.successorWhenTold);
    quest->UnregisterNotify(&reveals);
}

// The markers: the redirector's (key 71) first, then the target's (key 70),
// each only where its position is set, and only while a goal is active.
TEST_F(PlayerMsgsTest, EachSetPositionGetsItsMarkerOnceAGoalIsActive) {
    // FLT_MAX in the coordinates stands for a position that is not set; the other array is an
    // ordinary point.
    const float none[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, at[3] = {1, 2, 3};
    struct Case {
        bool redirector, target;
        std::vector<int> kinds;
    };
    for (const Case& c : {Case{true, true, {71, 70}}, Case{true, false, {71}}, Case{false, true, {70}},
                          Case{false, false, {}}}) {
        CQuestMgr* quests = player->GetQuestMgrForServer();
        ASSERT_TRUE(quests->CreateQuest(11, false));
        // The positions come before the goal, so nothing is placed yet. Starting the goal below is
        // what places the markers.
        quests->SetMarkerPositions(c.redirector ? at : none, c.target ? at : none);
        EXPECT_TRUE(host.mapMarkers.empty());
        host.floorRoutes.clear();
        ASSERT_TRUE(quests->SetActiveGoal(1));
        // Placed markers ask for the floor route once.
        EXPECT_EQ(c.kinds.empty() ? 0u : 1u, host.floorRoutes.size());
        // The host's markers are read in the order of their ids, which follows the order of their
        // making, so {71, 70} means that the redirector's came first. The first three floats are
        // the position and the fourth is the kind.
        std::vector<int> kinds;
        for (const auto& marker : host.mapMarkers) {
            kinds.push_back(static_cast<int>(marker.second[3]));
            for (int i = 0; i < 3; ++i)
                EXPECT_FLOAT_NEAR(at[i], marker.second[i]);
        }
        EXPECT_EQ(c.kinds, kinds) << c.redirector << c.target;
        EXPECT_EQ(!c.kinds.empty(), quests->HasMarkers());
        // Positions of nowhere take every marker away; the floor route to
        // a redirector that went is cleared.
        host.floorRoutes.clear();
        quests->SetMarkerPositions(none, none);
        EXPECT_TRUE(host.mapMarkers.empty());
        // Clearing the route is recorded as a route to marker 0. It happens once when there was a
        // redirector and not at all when there was a target alone or nothing.
        EXPECT_EQ(c.redirector ? std::vector<uint32_t>{0} : std::vector<uint32_t>{}, host.floorRoutes);
        EXPECT_FALSE(quests->HasMarkers());
        ASSERT_TRUE(quests->DestroyQuest(11));
    }
    // The goal's only step, open and concealing, keeps them away.
    content.steps[3].m_Flags = QUEST_STEP_DEF_CONCEALS_MARKERS;
    CQuestMgr* quests = player->GetQuestMgrForServer();
    // Quest 11 once more, now with its step concealing. Neither the positions nor the start of the
    // goal places a marker.
    ASSERT_TRUE(quests->CreateQuest(11, false));
    quests->SetMarkerPositions(at, at);
    ASSERT_TRUE(quests->SetActiveGoal(1));
    EXPECT_TRUE(host.mapMarkers.empty());
}

// The reported state may close the concealing step without telling anyone,
// and a step without the concealing flag places nothing when it completes:
// publishing the quest places the markers then, also a target alone. The
// manager's observers hear of the publishing and of the destruction.
TEST_F(PlayerMsgsTest, PublishingTheQuestPlacesTheMarkersItsStepsAllow) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    const float redirector[3] = {1, 2, 3}, target[3] = {4, 5, 6};
    // Positions can be set before there is a quest; the manager keeps them until a goal is active
    // and the steps allow markers.
    quests->SetMarkerPositions(redirector, target);
    ASSERT_TRUE(quests->CreateQuest(10, false));
    ASSERT_TRUE(quests->SetActiveGoal(1));
    // Puts the concealing step into the unrevealed state without any notification. It no longer
    // conceals, but nothing looks at the markers at this point, and completing the plain step 101
    // does not do so either.
    ASSERT_TRUE(quests->SetStepState(102, QUEST_STEP_FLAG_UNREVEALED, 0));
    ASSERT_TRUE(quests->CompleteStep(101));
    EXPECT_TRUE(host.mapMarkers.empty());
    ASSERT_TRUE(quests->SetReported());
    // Records the new and the previous active quest as a pair. For a previous quest it also reads
    // the definition inside the callback, which needs the old quest to be still intact at that
    // time.
    struct CQuests final : IQuestMgrNotify {
        void OnActiveQuestChanged(CQuestMgr* mgr, CQuest* previous) override {
            told.push_back({mgr->GetActiveQuest(), previous});
            // The quest that went is still whole while told.
            if (previous)
                previousDefs.push_back(previous->GetQuestDef());
        }
        void OnQuestMgrReset(CQuestMgr* mgr) override { mgr->UnregisterNotify(this); }
        std::vector<std::pair<CQuest*, CQuest*>> told;
        std::vector<const Content::CQuestDef*> previousDefs;
    } heard;
    quests->RegisterNotify(&heard);
    CQuest* quest = quests->GetActiveQuest();
    ASSERT_TRUE(quests->PublishQuest());
    EXPECT_EQ(2u, host.mapMarkers.size());
    // Publishing again places no second pair.
    ASSERT_TRUE(quests->PublishQuest());
    EXPECT_EQ(2u, host.mapMarkers.size());
    // A destroyed quest leaves its markers; a reset takes them.
    ASSERT_TRUE(quests->DestroyQuest(10));
    EXPECT_EQ(2u, host.mapMarkers.size());
    // Each of the two publishings tells the active quest with no previous one, and the destruction
    // tells no active quest with the old one as previous. The pointer to the destroyed quest is
    // just compared here and not followed.
    EXPECT_EQ((std::vector<std::pair<CQuest*, CQuest*>>{{quest, nullptr}, {quest, nullptr}, {nullptr, quest}}),
              heard.told);
    EXPECT_EQ((std::vector<const Content::CQuestDef*>{&content.quest}), heard.previousDefs);
    EXPECT_FALSE(quests->PublishQuest());
    // The reset is allowed because the state was reported above. It also forgets the report, and
    // publishing further down works without a new one.
    ASSERT_TRUE(quests->Reset());
    EXPECT_TRUE(host.mapMarkers.empty());

    const float none[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    ASSERT_TRUE(quests->CreateQuest(10, false));
    ASSERT_TRUE(quests->SetActiveGoal(1));
    quests->SetMarkerPositions(none, target);
    // Completes the concealing step through its state, which is silent, so the target's marker
    // waits for the publishing. With the redirector at FLT_MAX one marker comes out and not two.
    ASSERT_TRUE(quests->SetStepState(102, QUEST_STEP_FLAG_COMPLETE, 0));
    EXPECT_TRUE(host.mapMarkers.empty());
    ASSERT_TRUE(quests->PublishQuest());
    EXPECT_EQ(1u, host.mapMarkers.size());
}

// The completed list: cleared only before the report, added to whole or
// not at all, emptied by a reset, which needs a report first. A second quest,
// an unknown one and the wrong one to destroy are refused.
TEST_F(PlayerMsgsTest, TheQuestStateRefusesWhatItsStageDoesNotAllow) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    // A manager that has not been reported has nothing to reset and refuses.
    EXPECT_FALSE(quests->Reset());
    // Without a quest every quest message is refused.
    EXPECT_FALSE(quests->SetActiveGoal(1));
    EXPECT_FALSE(quests->SetStepState(101, 1, 0));
    EXPECT_FALSE(quests->SetStepObjective(101, 5));
    EXPECT_FALSE(quests->CompleteStep(101));
    EXPECT_FALSE(quests->SetStepHidden(101, true));
    EXPECT_FALSE(quests->RevealStep(101));
    EXPECT_FALSE(quests->SetGuestCompletion(true, nullptr));
    EXPECT_FALSE(quests->PublishQuest());
    EXPECT_FALSE(quests->DestroyQuest(10));
    // The unknown quest 99 stands last in one list and first in the other. Either way nothing may
    // be added, so the ids have to be checked before the first of them is stored.
    const uint32_t known[2] = {10, 11}, mixed[2] = {11, 99}, unknownFirst[2] = {99, 10};
    ASSERT_TRUE(quests->AddCompletedQuests(known, 2));
    ASSERT_TRUE(quests->ClearCompletedQuests());
    EXPECT_EQ(0u, quests->GetCompletedQuestCount());
    EXPECT_FALSE(quests->AddCompletedQuests(mixed, 2));
    EXPECT_FALSE(quests->AddCompletedQuests(unknownFirst, 2));
    EXPECT_EQ(0u, quests->GetCompletedQuestCount());
    ASSERT_TRUE(quests->AddCompletedQuests(known, 2));
    ASSERT_EQ(2u, quests->GetCompletedQuestCount());
    EXPECT_EQ(&content.plainQuest, quests->GetCompletedQuest(1));

    EXPECT_FALSE(quests->CreateQuest(99, false));
    EXPECT_EQ(nullptr, quests->GetActiveQuest());
    ASSERT_TRUE(quests->CreateQuest(10, false));
    CQuest* quest = quests->GetActiveQuest();
    // A second quest is refused while one is active, and destroying needs the id of the active
    // quest. Both refusals leave the same quest object in place.
    EXPECT_FALSE(quests->CreateQuest(11, false));
    EXPECT_EQ(quest, quests->GetActiveQuest());
    EXPECT_FALSE(quests->DestroyQuest(11));
    EXPECT_EQ(quest, quests->GetActiveQuest());

    EXPECT_FALSE(player->IsQuestMgrReported());
    ASSERT_TRUE(quests->SetReported());
    EXPECT_TRUE(player->IsQuestMgrReported());
    // After the report the completed list can no longer be cleared on its own; the reset is the
    // way to empty it. Once the reset has taken the report back, clearing is allowed again.
    EXPECT_FALSE(quests->ClearCompletedQuests());
    EXPECT_EQ(2u, quests->GetCompletedQuestCount());
    ASSERT_TRUE(quests->Reset());
    EXPECT_EQ(0u, quests->GetCompletedQuestCount());
    EXPECT_EQ(nullptr, quests->GetActiveQuest());
    EXPECT_FALSE(quests->IsReported());
    EXPECT_TRUE(quests->ClearCompletedQuests());
}

// A teleport sets the facing: the controlled player's quest asks the map
// layout for its floor route again. Another player's teleport asks nothing,
// so the controlled player's route stays; a monster has no quest.
TEST_F(PlayerMsgsTest, ATeleportRefreshesOnlyTheControlledPlayersFloorRoute) {
    CQuestMgr* quests = player->GetQuestMgrForServer();
    ASSERT_TRUE(quests->CreateQuest(10, false));
    const float redirector[3] = {1, 2, 3}, target[3] = {4, 5, 6};
    quests->SetMarkerPositions(redirector, target);
    // Takes the concealing flag off step 102 before the goal starts, so both markers are placed
    // right away and there is a redirector to route to.
    content.steps[1].m_Flags = 0;
    ASSERT_TRUE(quests->SetActiveGoal(1));
    ASSERT_EQ(2u, host.mapMarkers.size());
    // The redirector's marker is made first.
    const uint32_t redirectorMarker = host.mapMarkers.begin()->first;

    // Player 5 and the monster are set up completely, so the missing route request comes from
    // their not being the controlled player and not from an unfinished character.
    CPlayer* other = context->PlayerCreate(5, u"Bob", Guid{5, 0, 0, {}});
    CharTest::CFakeAgent otherAgent{3, CharTest::PlayerWord(5)};
    CCharacter* otherCharacter = context->CharacterCreate(&otherAgent);
    otherCharacter->Finalize();
    CCharacter* monster = context->CharacterCreate(&petAgent);
    monster->Finalize();
    ASSERT_NE(nullptr, other);

    host.floorRoutes.clear();
    otherCharacter->OnCharTeleport(Point3f{}, Vec3{1.0f, 0.0f, 0.0f}, 0, 0, nullptr);
    monster->OnCharTeleport(Point3f{}, Vec3{1.0f, 0.0f, 0.0f}, 0, 0, nullptr);
    EXPECT_TRUE(host.floorRoutes.empty());
    character->OnCharTeleport(Point3f{}, Vec3{1.0f, 0.0f, 0.0f}, 0, 0, nullptr);
    // One request, and it names the redirector's marker. No error may have been logged for the
    // other player or for the monster, which is a normal character without a player.
    EXPECT_EQ((std::vector<uint32_t>{redirectorMarker}), host.floorRoutes);
    EXPECT_FALSE(log.Has("CharClient", LOG_ERROR));
    // A player character whose player is not known is logged.
    CharTest::CFakeAgent strayAgent{6, CharTest::PlayerWord(9)};
    // The agent's word names player 9, who was not created. The teleport is logged and asks for no
    // route, so the list still has its one entry.
    CCharacter* stray = context->CharacterCreate(&strayAgent);
    ASSERT_NE(nullptr, stray);
    stray->OnCharTeleport(Point3f{}, Vec3{1.0f, 0.0f, 0.0f}, 0, 0, nullptr);
    EXPECT_TRUE(log.Has("has no player 9 (player)", LOG_ERROR));
    EXPECT_EQ(1u, host.floorRoutes.size());
}

class CSurveys final : public ISurveyMgrNotify {
public:
    void OnSurveyRemoved(CSurvey* survey) override { removed.push_back(survey->GetSurveyId()); }
    std::vector<uint32_t> removed;
};

TEST_F(PlayerMsgsTest, SubmittingASurveySendsEveryAnswerThenTheSummary) {
    CSurveyMgr* surveys = player->GetSurveyMgr();
    CSurveys heard;
    surveys->RegisterNotify(&heard);
    // The first number is the survey's definition and the second its own id. Definition 8 is not
    // in the content, so that survey is refused.
    ASSERT_TRUE(surveys->AddSurvey(7, 31, u"Tell us"));
    EXPECT_FALSE(surveys->AddSurvey(8, 32, nullptr));
    CSurvey* survey = surveys->FindSurvey(31);
    ASSERT_NE(nullptr, survey);
    EXPECT_EQ(std::u16string(u"Tell us"), survey->GetText());
    EXPECT_EQ(0u, survey->GetTimeToFirstAnswer());
    // Answers 0, 1 and 2 are the required ones and may come in any order. The text for question 3
    // does not help to complete the survey, which becomes complete with answer 1.
    survey->SetAnswer(0, 2);
    survey->SetAnswer(2, 0x105);
    survey->SetTextAnswer(3, u"fine");
    EXPECT_FALSE(survey->IsComplete());
    survey->SetAnswer(1, 1);
    EXPECT_TRUE(survey->IsComplete());
    survey->AdvanceTime(SURVEY_TIME_MS + 1);
    EXPECT_TRUE(survey->IsExpired());
    // The survey is expired by now and is submitted all the same. Submitting also removes it from
    // the manager, so the survey pointer must not be used afterwards.
    surveys->SubmitSurvey(survey);
    ASSERT_EQ(5u, host.sent.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0x43, SentId(host.sent[i]));
    EXPECT_EQ(0x42, SentId(host.sent[4]));
    // Id 0x43, the survey id 31 in four bytes, the question 2, the answer, and an empty text as
    // two zero bytes. The answer 0x105 is sent as one byte, 5. A text answer has the same layout
    // with the value 0 and the text at the end.
    EXPECT_EQ((Bytes{0x43, 0, 31, 0, 0, 0, 2, 5, 0, 0}), host.sent[2]);
    EXPECT_EQ((Bytes{0x43, 0, 31, 0, 0, 0, 3, 0, 'f', 0, 'i', 0, 'n', 0, 'e', 0, 0, 0}), host.sent[3]);
    EXPECT_EQ(std::vector<uint32_t>{31}, heard.removed);
    EXPECT_EQ(0u, surveys->GetSurveyCount());
    surveys->UnregisterNotify(&heard);
}

TEST_F(PlayerMsgsTest, ASurveyTextIsCutToItsField) {
    // 300 units are longer than both text fields. One unit of each field is needed for the
    // terminator, so the kept text is one shorter than the field.
    const std::u16string longText(300, u'x');
    CSurveyMgr* surveys = player->GetSurveyMgr();
    ASSERT_TRUE(surveys->AddSurvey(7, 1, longText.c_str()));
    CSurvey* survey = surveys->GetFirstSurvey();
    EXPECT_EQ(SURVEY_TEXT_UNITS - 1, std::u16string(survey->GetText()).size());
    survey->SetTextAnswer(0, longText.c_str());
    EXPECT_EQ(SURVEY_ANSWER_TEXT_UNITS - 1, std::u16string(survey->GetTextAnswer(0)).size());
}


// The time that SurveyClock reports. It outlives a test, so a test that installs the clock sets
// this before it adds a survey.
uint32_t s_surveyNowMs = 0;
uint32_t SurveyClock() {
    return s_surveyNowMs;
}

// Records what it hears and whether the manager holds the survey meanwhile.
class CSurveyTray final : public ISurveyMgrNotify {
public:
    // Registers itself on construction. It leaves a manager that ends by itself, in
    // OnSurveyMgrDestroyed; when the manager lives on, the test has to unregister it.
    explicit CSurveyTray(CSurveyMgr* mgr) : m_mgr(mgr) { m_mgr->RegisterNotify(this); }
    void OnSurveyAdded(CSurvey* survey) override { Heard("added", survey); }
    void OnSurveyRemoved(CSurvey* survey) override { Heard("removed", survey); }
    void OnSurveyMgrDestroyed(CSurveyMgr* mgr) override {
        events.push_back("destroyed");
        mgr->UnregisterNotify(this);
    }
    std::vector<std::string> events;

private:
    // Looks the survey up by its id while the notification runs and adds "(not held)" when it is
    // not found. No expected list has that mark, so a removed survey is still in the manager while
    // its removal is told.
    void Heard(const char* what, CSurvey* survey) {
        const bool held = m_mgr->FindSurvey(survey->GetSurveyId()) != nullptr;
        events.push_back(std::string(what) + " " + std::to_string(survey->GetSurveyId()) + (held ? "" : " (not held)"));
    }
    CSurveyMgr* m_mgr;
};

// The times a survey reports run from its arrival to the first counted
// answer (a text answer is none) and from there to the last answer that left
// it complete; the summary carries them with the report value's low byte.
TEST_F(PlayerMsgsTest, SurveyTimesRunFromArrivalToTheFirstAndTheCompletingAnswer) {
    TimeSetTestClock(SurveyClock);
    // The survey arrives at 1000; the times checked below are differences from this or from the
    // first counted answer.
    s_surveyNowMs = 1000;
    CSurveyMgr* surveys = player->GetSurveyMgr();
    ASSERT_TRUE(surveys->AddSurvey(7, 5, nullptr));
    CSurvey* survey = surveys->FindSurvey(5);
    EXPECT_EQ(nullptr, survey->GetText());
    EXPECT_EQ(3u, survey->GetRequiredAnswerCount());
    EXPECT_EQ(7u, survey->GetSurveyDataId());
    s_surveyNowMs = 1400;
    // A text answer at 1400 neither counts as answered nor starts the answering time. The first
    // counted answer comes at 1500, which makes the time to the first answer 1500 - 1000 = 500.
    survey->SetTextAnswer(3, u"ok");
    EXPECT_EQ(0u, survey->GetAnsweredCount());
    EXPECT_EQ(0u, survey->GetTimeToFirstAnswer());
    s_surveyNowMs = 1500;
    survey->SetAnswer(0, 1);
    s_surveyNowMs = 1700;
    survey->SetAnswer(1, 1);
    EXPECT_EQ(500u, survey->GetTimeToFirstAnswer());
    EXPECT_FALSE(survey->IsComplete());
    s_surveyNowMs = 2300;
    survey->SetAnswer(2, 3);
    EXPECT_TRUE(survey->IsComplete());
    // Complete at 2300, and 2300 - 1500 = 800. The later answers move the end to 2600 and then
    // 2650, which gives 1100 and 1150.
    EXPECT_EQ(800u, survey->GetAnsweringTime());
    // Any later answer while complete, a text one too, moves the end.
    s_surveyNowMs = 2600;
    survey->SetAnswer(2, 4);
    EXPECT_EQ(1100u, survey->GetAnsweringTime());
    s_surveyNowMs = 2650;
    survey->SetTextAnswer(3, u"ok");
    EXPECT_EQ(1150u, survey->GetAnsweringTime());
    s_surveyNowMs = 2700;
    // A value of 0 takes the answer back. The survey is no longer complete, so the end of the
    // answering time stays at 2650 and the time at 1150.
    survey->SetAnswer(2, 0);
    EXPECT_EQ(1150u, survey->GetAnsweringTime());
    // An empty text removes the text answer, and the getter then gives null and not an empty
    // string.
    survey->SetTextAnswer(1, u"");
    EXPECT_EQ(nullptr, survey->GetTextAnswer(1));
    survey->SetReportValue(0x1235);
    surveys->SubmitSurvey(survey);
    // The real clock is put back before the ASSERT below, which could leave the test early and
    // hand the fake clock to the tests that follow.
    TimeSetTestClock(nullptr);
    ASSERT_EQ(5u, host.sent.size());
    EXPECT_EQ((Bytes{0x43, 0, 5, 0, 0, 0, 3, 0, 'o', 0, 'k', 0, 0, 0}), host.sent[3]);
    // After the id 0x42 and the survey id come the two times, low byte first: 0xF4, 1 is 500 and
    // 0x7E, 4 is 1150. The last byte is 0x35, what is left of the report value 0x1235.
    EXPECT_EQ((Bytes{0x42, 0, 5, 0, 0, 0, 0xF4, 1, 0, 0, 0x7E, 4, 0, 0, 0x35}), host.sent[4]);
}

TEST_F(PlayerMsgsTest, SurveysKeepTheirArrivalOrderAndRunOutOfTime) {
    CSurveyMgr* surveys = player->GetSurveyMgr();
    CSurveyTray tray(surveys);
    // The tray registered itself already. The list below has every event once, so registering the
    // same observer twice does not make it hear twice.
    surveys->RegisterNotify(&tray);
    // Id 2 is added twice and both surveys are kept. A lookup by id gives the earlier one, so code
    // that needs a certain survey has to hold on to its pointer.
    for (uint32_t id : {1u, 2u, 3u, 2u})
        ASSERT_TRUE(surveys->AddSurvey(7, id, nullptr));
    EXPECT_FALSE(surveys->AddSurvey(8, 4, nullptr));
    EXPECT_TRUE(log.Has("not known", LOG_ERROR));
    EXPECT_EQ(surveys->GetFirstSurvey(), surveys->FindSurvey(1));
    CSurvey* firstTwo = surveys->FindSurvey(2);
    surveys->RemoveSurvey(firstTwo);
    // Removing a survey that the manager no longer holds, or null, does nothing and tells nobody:
    // the list below has one "removed 2" for the two calls.
    surveys->RemoveSurvey(firstTwo);
    surveys->RemoveSurvey(nullptr);
    surveys->RemoveSurvey(surveys->GetFirstSurvey());
    ASSERT_EQ(2u, surveys->GetSurveyCount());
    EXPECT_EQ(3u, surveys->GetFirstSurvey()->GetSurveyId());
    EXPECT_EQ(2u, surveys->FindSurvey(2)->GetSurveyId());
    EXPECT_EQ(nullptr, surveys->FindSurvey(1));
    EXPECT_EQ((std::vector<std::string>{"added 1", "added 2", "added 3", "added 2", "removed 2", "removed 1"}),
              tray.events);

    CSurvey* survey = surveys->GetFirstSurvey();
    // One millisecond short of the limit the survey is still open, and reaching the limit exactly
    // expires it. Going past it keeps it expired.
    survey->AdvanceTime(SURVEY_TIME_MS - 1);
    EXPECT_FALSE(survey->IsExpired());
    survey->AdvanceTime(1);
    EXPECT_TRUE(survey->IsExpired());
    survey->AdvanceTime(1);
    EXPECT_TRUE(survey->IsExpired());
    surveys->UnregisterNotify(&tray);
}

// A manager that ends removes its surveys, telling its observers, then
// tells them it is gone.
TEST_F(PlayerMsgsTest, AnEndingSurveyManagerRemovesItsSurveysFirst) {
    // A manager of the test's own, so that it can be ended in the middle of the test; the player's
    // manager lives as long as the player.
    auto surveys = std::make_unique<CSurveyMgr>();
    CSurveyTray tray(surveys.get());
    ASSERT_TRUE(surveys->AddSurvey(7, 1, nullptr));
    ASSERT_TRUE(surveys->AddSurvey(7, 2, nullptr));
    surveys.reset();
    // The surveys go in the order of their arrival, each still held while it is told, and the
    // manager's own end is told last. An observer can therefore still use the manager in the
    // removal callbacks.
    EXPECT_EQ((std::vector<std::string>{"added 1", "added 2", "removed 1", "removed 2", "destroyed"}), tray.events);
}

TEST_F(PlayerMsgsTest, KennelMessagesCheckSlotsPetsAndContent) {
    // The character has no kennel until 0x76 creates one, so kennel messages before that are
    // refused with an error.
    Feed(0x232, U32({2}) + Bytes{1});
    EXPECT_TRUE(log.Has("has no kennel", LOG_ERROR));
    // The kennel keeps the unlocked companion words it is created with.
    content.companion.m_Type = CHAR_KENNEL_COMPANION_KIND_PET;
    // The third byte is the number of unlock words. Bit 8 of the second word is companion 32 + 8 =
    // 40, the id by which the messages below name the companion.
    Feed(0x76, U32({2}) + Bytes{0, 0, 2} + U32({0, 1u << 8}));
    CKennel* kennel = character->GetKennel();
    ASSERT_NE(nullptr, kennel);
    EXPECT_TRUE(kennel->IsCompanionUnlocked(&content.companion));
    Feed(0x232, U32({2}) + Bytes{6});
    EXPECT_EQ(6u, kennel->GetKennelValue());
    CCharacter* pet = context->CharacterCreate(&petAgent);
    ASSERT_TRUE(pet->Finalize());
    // Counts target changes, since switching a pet on or off is told to the character's observers
    // through that notification.
    struct CTargets final : ICharacterNotify {
        void OnTargetChanged(ICharacter*, Agent::IAgent*) override { ++told; }
        uint32_t told = 0;
    } targets;
    character->AddNotify(&targets);
    // Slot 4 is "no pet" and takes no pet; the others need a known one, and
    // one pet never follows another straight.
    struct Case {
        uint8_t slot;
        uint32_t pet;
        uint32_t active;
    };
    // The first four cases leave "no pet" active: a pet in slot 4, a slot without a pet, a slot
    // that is out of range, and a pet that does not exist. The fifth activates slot 1, the sixth
    // may not move the pet straight to slot 2, the seventh deactivates it and the eighth repeats
    // that without effect.
    for (const Case& c : {Case{4, 30, 4}, Case{2, 0, 4}, Case{5, 30, 4}, Case{1, 77, 4}, Case{1, 30, 1},
                          Case{2, 30, 1}, Case{4, 0, 4}, Case{4, 0, 4}}) {
        Feed(0x74, U32({2}) + Bytes{c.slot} + U32({c.pet}));
        EXPECT_EQ(c.active, kennel->GetActiveSlot()) << int(c.slot) << " " << c.pet;
        EXPECT_EQ(c.active == 4 ? nullptr : static_cast<ICharacter*>(pet), kennel->GetActiveDederaPetCharacter())
            << int(c.slot) << " " << c.pet;
    }
    EXPECT_EQ(3u, log.Count("do not go together", LOG_ERROR));
    EXPECT_EQ(2u, targets.told);  // the one activation and the one deactivation
    character->RemoveNotify(&targets);
    EXPECT_TRUE(log.Has("Pet character not found on activate", LOG_ERROR));
    // A sector needs a companion; the companion must be known.
    Feed(0x75, U32({2}) + Bytes{1} + Text(u"Rex") + U32({0, 9}));
    // Companion 55 is not in the content, and the message before this one names a sector without
    // any companion. Both are dropped whole, so slot 1 gets no name either.
    Feed(0x75, U32({2}) + Bytes{1} + Text(u"Rex") + U32({55, 0}));
    EXPECT_EQ(nullptr, kennel->GetPetName(1));
    // Companion 40 with sector 0 is accepted: a companion does not need a sector, though a sector
    // needs a companion.
    Feed(0x75, U32({2}) + Bytes{1} + Text(u"Rex") + U32({40, 0}));
    EXPECT_EQ(std::u16string(u"Rex"), kennel->GetPetName(1));
    EXPECT_EQ(&content.companion, kennel->GetCompanionDef(1));
    Feed(0x75, U32({2}) + Bytes{1} + Text(u"Max") + U32({40, 9}));  // a sector the content does not know
    EXPECT_EQ(std::u16string(u"Rex"), kennel->GetPetName(1));
    EXPECT_TRUE(log.Has("comes without a companion", LOG_ERROR));
    EXPECT_TRUE(log.Has("companion is not known", LOG_ERROR));
    Feed(0x7e, U32({2, 0xFFFFFFFFu}) + Bytes{3});
    EXPECT_EQ(3u, kennel->GetPetMode());
    struct CUnlocks final : IKennelNotify {
        void OnCompanionUnlocked(IKennel*, const Content::CCompanionDef* companion) override {
            unlocked.push_back(companion);
        }
        std::vector<const Content::CCompanionDef*> unlocked;
    } unlocks;
    kennel->RegisterNotify(&unlocks);
    Feed(0x235, U32({2}) + U16({0xFFFF}));
    // The second line with this text; the first came from companion 55 in the slot message above.
    EXPECT_EQ(2u, log.Count("companion is not known", LOG_ERROR));
    Feed(0x235, U32({2}) + U16({40}));
    // Companion 40 was unlocked from the kennel's creation, and the message still tells the
    // observers once.
    EXPECT_EQ((std::vector<const Content::CCompanionDef*>{&content.companion}), unlocks.unlocked);
    kennel->UnregisterNotify(&unlocks);
    // The swap cooldown runs from the message's arrival.
    EXPECT_FLOAT_NEAR(1.0f, kennel->GetSwapCooldownFraction());
    // The fraction was at 1 with no cooldown running. Ten minutes in milliseconds put it close to
    // the start of the cooldown, so the loose bound of 0.5 holds however long the test takes to
    // get here.
    Feed(0x16c, U32({2, 600000}));
    EXPECT_LT(kennel->GetSwapCooldownFraction(), 0.5f);
    // Type 2 is the client's own; an unknown transformation is dropped.
    CTransformationMgr* transformations = character->GetTransformationMgr();
    // Types 2 and 3 are refused for a known transformation, and 51 is unknown with an accepted
    // type. None of the three may leave the character transformed.
    Feed(0xf7, U32({2, 50}) + Bytes{2});
    Feed(0xf7, U32({2, 50}) + Bytes{3});
    Feed(0xf7, U32({2, 51}) + Bytes{1});
    EXPECT_FALSE(transformations->IsTransformed());
    Feed(0xf7, U32({2, 50}) + Bytes{1});
    // Starts at a value that is no valid type, so the 1 read afterwards must have been written by
    // the call.
    uint32_t type = CHAR_TRANSFORMATION_TYPES;
    EXPECT_EQ(&content.transformation, transformations->GetActiveTransformation(&type));
    EXPECT_EQ(1u, type);
    EXPECT_EQ(2u, log.Count("transformation type is not one the server sets", LOG_ERROR));
    EXPECT_TRUE(log.Has("transformation is not known", LOG_ERROR));
    Feed(0xf7, U32({99, 0}) + Bytes{1});
    EXPECT_TRUE(log.Has("character 99", LOG_ERROR));
}


// Records each offer and what the manager holds while it is told.
class CRewards final : public IRewardMgrNotify {
public:
    // Notes the offer it is given and, in the same callback, what the manager returns. A null
    // manager pointer is allowed and is noted as no rewards.
    void OnRewardsChanged(const Content::IContentDef* rewards) override {
        offers.push_back(rewards);
        held.push_back(mgr ? mgr->GetRewards() : nullptr);
    }
    const CRewardMgr* mgr = nullptr;
    std::vector<const Content::IContentDef*> offers;
    std::vector<const Content::IContentDef*> held;
};

TEST_F(PlayerMsgsTest, RewardOffersReplaceEachOtherAndClosingTellsOnlyTheServer) {
    CRewardMgr* rewards = player->GetRewardMgr();
    CRewards heard;
    heard.mgr = rewards;
    rewards->RegisterNotify(&heard);
    // Three messages lead to two notifications, and the manager ends up holding content.rewards.
    // The two lists must be equal, so an offer is in place before the observers are told.
    Feed(0xcd, Bytes{3});
    Feed(0xcd, Bytes{3});
    Feed(0xcd, Bytes{4});
    EXPECT_EQ(2u, heard.offers.size());
    EXPECT_EQ(heard.offers, heard.held);
    EXPECT_EQ(&content.rewards.m_header, rewards->GetRewards());
    // Closing takes the offer away and sends 0x3a with the given value 9. The observers hear
    // nothing of it, so the code that closes has to update its own display.
    rewards->CloseRewards(9);
    EXPECT_EQ(nullptr, rewards->GetRewards());
    EXPECT_EQ(2u, heard.offers.size());
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ((Bytes{0x3a, 0, 9, 0, 0, 0}), host.sent[0]);
    rewards->UnregisterNotify(&heard);
}

// An achievement's progress: the value of the lowest lifetime its progress
// keeps (which must include one of lifetimes 4 to 6), capped at the last
// tier; tiers at most the value count with their points, times the repeat
// counter's lifetime 3 when there is one.
TEST(Achievements, ProgressComesFromTheLowestKeptLifetimeCappedAtTheLastTier) {
    using namespace Content;
    // The definitions are filled in by hand and linked through their headers, as content
    // references point to a header; the content type in it has to be set for the managers to
    // recognise the definition.
    CProgressDef follow{}, repeat{};
    follow.m_header.m_contentType = CProgressDef::TYPE;
    follow.m_DataId = 4;
    follow.m_DataType = PROGRESS_DATA_TYPE_COUNTER;
    repeat.m_header.m_contentType = CProgressDef::TYPE;
    repeat.m_DataId = 5;
    repeat.m_DataType = PROGRESS_DATA_TYPE_COUNTER;
    // The counts given for a progress pair with its set lifetime bits from the lowest up, so this
    // counter takes two counts and the second belongs to lifetime 3.
    repeat.m_Lifetime = 0b1001;  // lifetimes 0 and 3
    CAchievementTier tiers[2]{};
    tiers[0].m_Count = 5;
    tiers[0].m_Points = 10;
    tiers[1].m_Count = 10;
    tiers[1].m_Points = 20;
    const CAchievementTier* tierPtrs[2] = {&tiers[0], &tiers[1]};
    CAchievementDef achievement{};
    achievement.m_header.m_contentType = CAchievementDef::TYPE;
    achievement.m_DataId = 20;
    achievement.m_Progress = {&follow.m_header, 0};
    achievement.m_Tier.data = tierPtrs;
    achievement.m_Tier.count = 2;
    struct Case {
        uint32_t lifetimes;
        std::vector<uint32_t> counts;
        uint32_t current, done, points;
    };
    // Each row is the lifetime bits, the counts for them, and the expected value, tiers and
    // points. For 0x48 the counts 8 and 2 belong to lifetimes 3 and 6; the lowest is 3, so the
    // value is 8, which reaches the tier at 5 but not the one at 10 and earns 10 points. 99 is
    // capped at 10 and earns 10 + 20 = 30.
    const Case cases[] = {
        {0x10, {7}, 7, 1, 10},
        {0x10, {10}, 10, 2, 30},
        {0x10, {99}, 10, 2, 30},
        {0x10, {4}, 4, 0, 0},
        {0x03, {7, 9}, 0, 0, 0},      // none of lifetimes 4 to 6
        {0x30, {3, 9}, 3, 0, 0},      // lifetime 4 before 5
        {0x48, {8, 2}, 8, 1, 10},     // lifetime 3 before 6
        {0x40, {6}, 6, 1, 10},
        {0x11, {3, 9}, 3, 0, 0},      // lifetime 0 before 4
    };
    for (const Case& c : cases) {
        // New managers for each row, so no counts are left from the row before. The progress
        // manager is declared first and so outlives the achievement manager that points to it.
        CProgressMgr progress;
        CAchievementMgr achievements(&progress);
        // Has to be set before the counts are stored, because the number of counts must match the
        // number of lifetime bits.
        follow.m_Lifetime = c.lifetimes;
        ASSERT_TRUE(progress.SetProgressCounts(&follow, c.counts.data(), static_cast<uint32_t>(c.counts.size())));
        uint32_t tierCount = 0, done = 9, points = 9, current = 9;
        // The outputs start at values that no row expects, so a result that was not written shows
        // up. The last check holds even where both tiers are reached, as no record was made.
        bool isDone = true;
        achievements.GetAchievementProgress(&achievement, &tierCount, &done, &points, &isDone, &current);
        EXPECT_EQ(2u, tierCount) << c.lifetimes;
        EXPECT_EQ(c.current, current) << c.lifetimes;
        EXPECT_EQ(c.done, done) << c.lifetimes;
        EXPECT_EQ(c.points, points) << c.lifetimes;
        EXPECT_FALSE(isDone) << c.lifetimes;
    }
    // Without a record of its progress the value is 0.
    CProgressMgr progress;
    CAchievementMgr achievements(&progress);
    uint32_t current = 9, points = 9;
    // Callers can pass null for the results they do not need.
    achievements.GetAchievementProgress(&achievement, nullptr, nullptr, &points, nullptr, &current);
    EXPECT_EQ(0u, current);
    // The repeat counter multiplies the points, once it is reported.
    follow.m_Lifetime = 0x10;
    const uint32_t seven[] = {7};
    progress.SetProgressCounts(&follow, seven, 1);
    achievement.m_ProgressRepeat = {&repeat.m_header, 0};
    achievements.GetAchievementProgress(&achievement, nullptr, nullptr, &points, nullptr, nullptr);
    // The repeat counter is named by the achievement but has no record yet, so the points are not
    // multiplied: the value 7 reaches one tier and gives 10.
    EXPECT_EQ(10u, points);
    // 2 belongs to lifetime 0 and 3 to lifetime 3. The factor is the 3, which turns 10 points into
    // 30; taking the first count instead would give 20.
    const uint32_t repeats[] = {2, 3};
    progress.SetProgressCounts(&repeat, repeats, 2);
    achievements.GetAchievementProgress(&achievement, nullptr, nullptr, &points, nullptr, nullptr);
    EXPECT_EQ(30u, points);
    // A maximum counts as a counter.
    CProgressDef maximum = repeat;
    maximum.m_DataId = 6;
    maximum.m_DataType = PROGRESS_DATA_TYPE_MAXIMUM;
    // The same two counts under another type and id give the same 30 points.
    progress.SetProgressCounts(&maximum, repeats, 2);
    achievement.m_ProgressRepeat = {&maximum.m_header, 0};
    achievements.GetAchievementProgress(&achievement, nullptr, nullptr, &points, nullptr, nullptr);
    EXPECT_EQ(30u, points);
    // A last tier of count 0 caps every value at 0.
    tiers[1].m_Count = 0;
    achievements.GetAchievementProgress(&achievement, nullptr, nullptr, nullptr, nullptr, &current);
    EXPECT_EQ(0u, current);
    // Restores the tier so that the last check is about the record alone.
    tiers[1].m_Count = 10;
    // A record, even of value 0, makes it done.
    achievements.CompleteAchievement(&achievement, 20, 0);
    bool isDone = false;
    achievements.GetAchievementProgress(&achievement, nullptr, nullptr, nullptr, &isDone, nullptr);
    EXPECT_TRUE(isDone);
}

// Tracking: a new achievement tells its category first; the search
// category tells both changes every time; a repeat of any other does
// nothing.
TEST(Achievements, TrackingTellsTheCategoryAndTheAchievementInOrder) {
    CharTest::CPlayerContent content;
    CProgressMgr progress;
    CAchievementMgr achievements(&progress);
    // Both callbacks give the new value first and the old one second, so "category 0 5" reads as a
    // change from 5 to 0.
    struct CHeard final : IAchievementMgrNotify {
        void OnTrackedAchievementChanged(uint32_t now, uint32_t old) override {
            said.push_back("achievement " + std::to_string(now) + " " + std::to_string(old));
        }
        void OnTrackedCategoryChanged(int32_t now, int32_t old) override {
            said.push_back("category " + std::to_string(now) + " " + std::to_string(old));
        }
        std::vector<std::string> said;
    } heard;
    achievements.RegisterNotify(&heard);
    // Tells "achievement 0 0" and "category 5 0"; the same call again tells nothing. Achievement
    // 20 is in no category of this content, so tracking it moves the category from 5 to 0 before
    // the achievement itself is told.
    achievements.SetTrackedCategory(5);
    achievements.SetTrackedCategory(5);
    achievements.SetTrackedAchievement(20);
    achievements.SetTrackedAchievement(20);
    // Setting a search text switches to the search category, -1, by itself, which also drops the
    // tracked achievement: "achievement 0 20", then "category -1 0". The explicit switch after it
    // repeats both notifications although nothing changes.
    achievements.SetSearchText(u"wolf");
    achievements.SetTrackedCategory(ACHIEVEMENT_CATEGORY_SEARCH);
    EXPECT_EQ((std::vector<std::string>{"achievement 0 0", "category 5 0", "category 0 5", "achievement 20 0",
                                        "achievement 0 20", "category -1 0", "achievement 0 0", "category -1 -1"}),
              heard.said);
    EXPECT_EQ(ACHIEVEMENT_CATEGORY_SEARCH, achievements.GetTrackedCategory());
    EXPECT_EQ(0u, achievements.GetTrackedAchievement());
    achievements.UnregisterNotify(&heard);
}

// The tracked achievement's category is the first category that lists it.
TEST(Achievements, TheTrackedCategoryIsTheFirstThatListsTheAchievement) {
    using namespace Content;
    // A content source that knows just the categories. The iterator is an index that the caller
    // keeps and this function advances; null ends the walk and is also the answer for other
    // content types.
    struct CCategories final : Content::IContext {
        const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
            if (type != 1 || *iterator >= list.size())
                return nullptr;
            return list[(*iterator)++];
        }
        std::vector<const IContentDef*> list;
    } content;
    // Installed for the whole program, not for one manager, so it must be taken out again before
    // this local object ends.
    ContentContextSet(&content);
    CAchievementDef first{}, second{};
    first.m_header.m_contentType = second.m_header.m_contentType = CAchievementDef::TYPE;
    first.m_DataId = 20;
    second.m_DataId = 21;
    ContentRef onlyFirst[] = {{&first.m_header, 0}};
    // Lists achievement 21 ahead of 20, so that the position inside a category has no part in the
    // result; the order of the categories decides.
    ContentRef both[] = {{&second.m_header, 0}, {&first.m_header, 0}};
    CAchievementCategoryDef categories[3]{};
    for (uint32_t i = 0; i < 3; ++i) {
        categories[i].m_header.m_contentType = CAchievementCategoryDef::TYPE;
        categories[i].m_DataId = 7 + i;
        content.list.push_back(&categories[i].m_header);
    }
    categories[0].m_Achievement = {onlyFirst, 1};
    categories[1].m_Achievement = {both, 2};
    categories[2].m_Achievement = {both, 2};
    CProgressMgr progress;
    CAchievementMgr achievements(&progress);
    achievements.SetTrackedAchievement(20);
    // Achievement 20 is in categories 7, 8 and 9, so 7 wins, and 21 is in 8 and 9, so 8 wins. No
    // achievement, or one that no category lists, gives category 0.
    EXPECT_EQ(7, achievements.GetTrackedCategory());
    achievements.SetTrackedAchievement(21);
    EXPECT_EQ(8, achievements.GetTrackedCategory());
    achievements.SetTrackedAchievement(0);
    EXPECT_EQ(0, achievements.GetTrackedCategory());
    achievements.SetTrackedAchievement(99);
    EXPECT_EQ(0, achievements.GetTrackedCategory());
    ContentContextSet(nullptr);
}

// The n-th set bit of the report, counting from bit 0 of word 0, is the
// collectible of the n-th quantity; a second report of a collection and a
// deposit into one never reported are refused.
TEST_F(PlayerMsgsTest, CollectionReportsPairBitsWithQuantitiesInOrder) {
    CCollectionMgr* collections = player->GetCollectionMgr();
    const CItem item(&content.items[0].m_header);
    // The item fits the collectible, so this refusal comes from the collection not having been
    // reported yet.
    EXPECT_FALSE(collections->CanDeposit(&content.collection.m_header, 1, &item, 1));
    // 0x3 has bits 0 and 1, and 0x80000001 has bits 32 and 63 when counted across both words. The
    // quantities 7, 0, 8 and 6 go to those four in order. Collectible 1 is listed with a quantity
    // of 0, so the collection's size is 3.
    Feed(0x33, U16({5}) + Bytes{2} + U32({0x3, 0x80000001}) + Bytes{4, 7, 0, 8, 6});
    EXPECT_EQ(7u, collections->GetQuantity(5, 0));
    EXPECT_EQ(0u, collections->GetQuantity(5, 1));
    EXPECT_EQ(8u, collections->GetQuantity(5, 32));
    EXPECT_EQ(6u, collections->GetQuantity(5, 63));
    EXPECT_EQ(3u, collections->GetCurrentCollectionSize());
    EXPECT_TRUE(collections->CanDeposit(&content.collection.m_header, 1, &item, 255));
    // Would give collectible 1 the quantity 9. Its staying at 0 shows that a repeated report is
    // refused and does not merge with or replace the first.
    Feed(0x33, U16({5}) + Bytes{1} + U32({0x2}) + Bytes{1, 9});
    EXPECT_EQ(0u, collections->GetQuantity(5, 1));
    EXPECT_EQ(7u, collections->GetQuantity(5, 0));
}

// The current collection is the first reported one without flag bit 0.
TEST(Collections, TheCurrentCollectionIsTheFirstReportedWithoutFlagBit0) {
    CCollectionMgr collections(nullptr);
    Content::CCollectionDef hidden{}, shown{}, later{};
    hidden.m_DataId = 8;
    // Bit 0 keeps a collection from becoming the current one. The next collection has another bit
    // set, which shows that bit 0 alone decides.
    hidden.m_Flags = 1;
    shown.m_DataId = 9;
    shown.m_Flags = 2;
    later.m_DataId = 10;
    // One word without set bits and no quantities is a valid report of an empty collection. While
    // the hidden collection is the only one, the current collection reads 0.
    const uint32_t none = 0;
    EXPECT_TRUE(collections.AddCollection(&hidden, &none, 1, nullptr, 0));
    EXPECT_EQ(0u, collections.GetCurrentCollection());
    EXPECT_TRUE(collections.AddCollection(&shown, &none, 1, nullptr, 0));
    EXPECT_TRUE(collections.AddCollection(&later, &none, 1, nullptr, 0));
    EXPECT_EQ(9u, collections.GetCurrentCollection());
}

// What the task observers hear: a removal with its three values, every
// completion (the region only of what it held), tracking, events and the
// reset, in order; the encountered set holds what joined.
TEST(TaskRegions, ObserversHearRemovalsCompletionsTrackingAndTheReset) {
    CharTest::CPlayerContent content;
    TestSupport::CLogLines log;
    // Listens to the task manager and to one region, and puts everything into a single list, so
    // the order between the two sources is checked as well.
    struct CHeard final : ITaskMgrNotify, ITaskRegionNotify {
        void OnSubRegionEvent(CTaskMgr*, CTaskRegion*, CTaskSubRegion* sub, uint32_t value) override {
            Say("event " + std::to_string(sub->GetSubRegionDataId()) + " " + std::to_string(value));
        }
        void OnTaskRegionsReset(CTaskMgr*) override { Say("reset"); }
        // Writes the manager's completed count at the moment of the call. "completed 1 of 1"
        // therefore means that the completion was already counted when it was told.
        void OnSubRegionCompleted(CTaskMgr* mgr, uint32_t id) override {
            Say("completed " + std::to_string(id) + " of " + std::to_string(mgr->GetCompletedCount()));
        }
        void OnTaskRegionDestroyed(CTaskRegion* region) override {
            Say("region gone");
            region->UnregisterNotify(this);
        }
        void OnSubRegionRemoved(CTaskRegion*, CTaskSubRegion* sub, uint32_t a, uint32_t b, uint32_t c) override {
            Say("removed " + std::to_string(sub->GetSubRegionDataId()) + " " + std::to_string(a) + std::to_string(b) +
                std::to_string(c));
        }
        void OnSubRegionTracked(CTaskRegion*, CTaskSubRegion* sub) override {
            Say("tracked " + std::to_string(sub->GetSubRegionDataId()) + (sub->IsTracked() ? " on" : " off"));
        }
        void OnSubRegionUntracked(CTaskRegion*, CTaskSubRegion* sub) override {
            Say("untracked " + std::to_string(sub->GetSubRegionDataId()) + (sub->IsTracked() ? " on" : " off"));
        }
        void Say(const std::string& what) { said.push_back(what); }
        std::vector<std::string> said;
    } heard;
    CTaskMgr tasks;
    tasks.RegisterNotify(&heard);
    EXPECT_TRUE(tasks.CreateTaskRegion(50, 1));
    CTaskRegion* region = tasks.GetActiveTaskRegion(50);
    ASSERT_NE(nullptr, region);
    region->RegisterNotify(&heard);
    // The words go with each joining sub-region; their values play no part in the checks below.
    const uint32_t words[2] = {5, 6};
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_TRUE(tasks.AddSubRegion(50, 0, words, 2, u"s", u"l", id));
    EXPECT_FALSE(tasks.AddSubRegion(50, 0, words, 2, u"s", u"l", 9));  // no definition
    EXPECT_EQ(3u, region->GetSubRegionCount());
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_TRUE(tasks.IsSubRegionEncountered(id)) << id;
    // Sub-region 4 did not join, and 900 tries an id far beyond the ones in use; both must read as
    // not encountered.
    EXPECT_FALSE(tasks.IsSubRegionEncountered(4));
    EXPECT_FALSE(tasks.IsSubRegionEncountered(900));

    EXPECT_TRUE(tasks.CompleteSubRegion(50, 1, 7, 8, 9));
    ASSERT_EQ(2u, region->GetSubRegionCount());
    // Sub-region 40 was not in the region. Its completion is accepted, counted and told by the
    // manager, but the region has nothing to remove and stays silent.
    EXPECT_TRUE(tasks.CompleteSubRegion(50, 40, 0, 0, 0));  // never held
    EXPECT_FALSE(tasks.IsSubRegionCompleted(2));

    EXPECT_TRUE(tasks.TrackSubRegion(50, 2, true));
    // After the removal of sub-region 1 the sub-region 2 is found at index 1 and not at 0. Indexes
    // do not survive a removal, so they must be looked up again afterwards.
    EXPECT_TRUE(region->GetSubRegion(1)->IsTracked());
    EXPECT_TRUE(tasks.TrackSubRegion(50, 1, true));  // gone: nothing
    EXPECT_TRUE(tasks.TrackSubRegion(50, 2, false));
    EXPECT_FALSE(region->GetSubRegion(1)->IsTracked());
    EXPECT_FALSE(tasks.TrackSubRegion(51, 2, true));
    EXPECT_TRUE(tasks.NotifySubRegionEvent(50, 3, 4));
    // An event for a sub-region that is gone is refused, whereas tracking one that is gone returns
    // true and tells nothing. Tracking fails only when the region itself is missing.
    EXPECT_FALSE(tasks.NotifySubRegionEvent(50, 1, 4));

    // Ends the regions first, each telling its own observers, and then tells the manager's
    // observers. The encountered set is emptied as well.
    tasks.ResetTaskRegions();
    EXPECT_EQ(0u, tasks.GetTaskRegionCount());
    EXPECT_FALSE(tasks.IsSubRegionEncountered(3));
    EXPECT_EQ((std::vector<std::string>{"removed 1 789", "completed 1 of 1", "completed 40 of 2", "tracked 2 on",
                                        "untracked 2 off",
                                        "event 3 4", "region gone", "reset"}),
              heard.said);
    tasks.UnregisterNotify(&heard);
}

TEST(Achievements, TheRotationEntryIsTheFirstOfTheMonthOrOfAnyMonth) {
    Content::CAchievementRotationSet sets[3]{};
    sets[0].m_Month = 3;
    sets[1].m_Month = 0;
    sets[2].m_Month = 5;
    const Content::CAchievementRotationSet* setPtrs[3] = {&sets[0], &sets[1], &sets[2]};
    Content::CAchievementRotationDef rotation{};
    rotation.m_header.m_contentType = Content::CAchievementRotationDef::TYPE;
    rotation.m_AchievementSet.data = setPtrs;
    rotation.m_AchievementSet.count = 3;
    // Month 3 has its own set and takes it. For month 5 the set with month 0, which suits any
    // month, stands ahead of the one for 5 and wins, so the order in the content matters. With
    // just the set for month 3 left, month 4 finds nothing and gives null, as does a null
    // definition.
    EXPECT_EQ(&sets[0], CAchievementMgr::RotationForMonth(&rotation.m_header, 3));
    EXPECT_EQ(&sets[1], CAchievementMgr::RotationForMonth(&rotation.m_header, 5));
    rotation.m_AchievementSet.count = 1;
    EXPECT_EQ(nullptr, CAchievementMgr::RotationForMonth(&rotation.m_header, 4));
    EXPECT_EQ(nullptr, CAchievementMgr::RotationForMonth(nullptr, 3));
}

TEST_F(PlayerMsgsTest, TheMegaphoneCooldownCountsFromItsStart) {
    CAccountMgr* account = player->GetAccountMgr();
    EXPECT_EQ(0u, account->GetMegaphoneCooldownRemaining());
    Feed(0x87, U32({2}));
    // Seconds in milliseconds (the agent world's clock stands still here).
    const uint32_t left = account->GetMegaphoneCooldownRemaining();
    EXPECT_GT(left, 1500u);
    EXPECT_LE(left, 2000u);
    // Without the configuration the local start takes 60 seconds.
    account->StartMegaphoneCooldown();
    EXPECT_GT(account->GetMegaphoneCooldownRemaining(), 59000u);
    EXPECT_LE(account->GetMegaphoneCooldownRemaining(), 60000u);
}


TEST_F(PlayerMsgsTest, ARenownCharacterFollowsTheTaskManagerUntilItsPlayerGoes) {
    // Agent 1 becomes a monster, the kind of character that carries the renown markers here. The
    // host keys its markers by agent id and marker kind.
    CharTest::CFakeAgent monsterAgent(1, CharTest::MonsterWord(3));
    CCharacter* monster = context->CharacterCreate(&monsterAgent);
    ASSERT_TRUE(monster && monster->Finalize());
    monster->SetFlagBit(CHAR_FLAG_15, true);  // the markers' value
    // Ties character 1 to sub-region 2. That sub-region's task is not completed yet, so the open
    // marker appears, with the value 1 taken from the flag set above.
    Feed(0x249, U32({1, 2}));
    EXPECT_TRUE(host.markers.count({1, CHAR_MARKER_RENOWN_OPEN}));
    EXPECT_EQ(1u, (host.markerValues[{1, CHAR_MARKER_RENOWN_OPEN}]));
    // Changed so that the done marker checked at the end carries 0 and can be told from the open
    // one with its 1.
    monster->SetFlagBit(CHAR_FLAG_15, false);
    Feed(0xe5, U32({50}) + Bytes{1});
    // Completes sub-region 2. The character's marker changes from open to done without another
    // message to the character, because it listens to the player's task manager.
    Feed(0xe7, U16({0, 0, 0}) + U32({50}) + U16({2}));
    EXPECT_TRUE(host.markers.count({1, CHAR_MARKER_RENOWN_DONE}));
    EXPECT_FALSE(host.markers.count({1, CHAR_MARKER_RENOWN_OPEN}));
    // The sub-region told again with its task done: a stale open marker
    // gives way to the done one.
    host.markers.insert({1, CHAR_MARKER_RENOWN_OPEN});
    host.markers.erase({1, CHAR_MARKER_RENOWN_DONE});
    Feed(0x249, U32({1, 2}));
    EXPECT_FALSE(host.markers.count({1, CHAR_MARKER_RENOWN_OPEN}));
    EXPECT_TRUE(host.markers.count({1, CHAR_MARKER_RENOWN_DONE}));
    EXPECT_EQ(0u, (host.markerValues[{1, CHAR_MARKER_RENOWN_DONE}]));
    // The player goes with its task manager; the character leaves it.
    Feed(0x97, U32({4}));
    EXPECT_EQ(nullptr, context->PlayerFind(4));
    // The character is destroyed after the player and its task manager have gone. It must have
    // stopped listening when the manager ended, or its own end would reach for a manager that no
    // longer exists.
    context->CharacterDestroy(monster);
}

}  // namespace
