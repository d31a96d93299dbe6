/*
 * Runs the client's character context against fake agents, a fake host that collects sent
 * messages, chat lines, markers and saves, and observers that write what they hear as text. A case
 * usually makes a character from an agent's creation word, finalizes it, then feeds it signal
 * bytes or state records and compares both the notices and the character's state. Finalizing is
 * the step most cases depend on, because the ordinary lookups and notices start there and a player
 * character needs its player by then. Later cases replace the fake agents with the real agent
 * world and feed wire messages through a connection. Setups that reach beyond one context, such as
 * the agent world, the test classes and the text gender, are undone at the end of the case that
 * made them.
 */
#include "Game/Char/CharClient.h"

#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharCombatLog.h"
#include "Game/Char/CharModuleContext.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharPref.h"
#include "Game/Char/CharTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/StartupCheck.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace CharClient;
using CharTest::CFakeAgent;
using CharTest::MonsterWord;
using CharTest::PlayerWord;

namespace {

using CharTest::GuidOf;

// What the context's and one character's observers heard, in order.
class CRecorder final : public IContextNotify, public ICharacterNotify {
public:

    // The context-level notices carry the agent id, as in "created 7", so one string comparison
    // checks the kind, the character and the order of the notices together.
    void OnCharacterCreated(CCharacter* c) override { Say("created", c); }
    void OnCharacterDeath(CCharacter* c) override { Say("death", c); }
    void OnCharacterDestroyed(CCharacter* c) override { Say("destroyed", c); }
    // The character passed in is the one that was controlled before. What the context answers at
    // this very moment is kept as well, so a case can tell whether the change was complete before
    // observers were told.
    void OnControlledCharacterChanged(CCharacter* previous) override {
        Say("controlled", previous);
        controlledDuringChange = CharClientContext()->GetControlledCharacter();
    }
    void OnControlledPlayerChanged(CPlayer* previous) override {
        // No previous player is written as "player 0".
        events.push_back("player " + std::to_string(previous ? previous->GetPlayerId() : 0));
    }
    void OnPlayerCreated(CPlayer* p) override { events.push_back("player+ " + std::to_string(p->GetPlayerId())); }
    void OnPlayerDestroyed(CPlayer* p) override { events.push_back("player- " + std::to_string(p->GetPlayerId())); }
    void OnDataReady() override { events.push_back("ready"); }
    void OnCharacterPrefsReceived(const void* data, uint32_t bytes) override {
        // The bytes are copied, so the record does not depend on the sender's buffer after the
        // call returns.
        const auto* p = static_cast<const uint8_t*>(data);
        prefs.assign(p, p + bytes);
    }
    void OnServerOpenWindow3() override { events.push_back("window3"); }

    // Damage is kept whole rather than as text, because the cases look into its pairs, amount,
    // source and sync id. It therefore leaves no trace in events, and its order against other
    // notices is not recorded.
    void OnDamage(ICharacter*, const CharDamage& d) override { damages.push_back(d); }
    void OnDeath(ICharacter*, const CharLifeRecord* r) override {
        // The number is the life state before the change. In the life state case below 0 stands
        // for alive, 1 for dead and 2 for downed.
        events.push_back("OnDeath " + std::to_string(r->previousLifeState));
    }
    void OnDowned(ICharacter*, const CharLifeRecord* r) override {
        events.push_back("OnDowned " + std::to_string(r->previousLifeState));
    }
    void OnRevive(ICharacter*, uint32_t previous, uint32_t) override {
        events.push_back("OnRevive " + std::to_string(previous));
    }
    void OnAttitudeChanged(ICharacter*, uint32_t attitude) override {
        events.push_back("attitude " + std::to_string(attitude));
    }
    void OnJumpPrepareBegin(ICharacter*) override { events.push_back("jump prepare"); }
    void OnServerFlagSet(ICharacter*) override { events.push_back("defeated"); }
    void OnPersonalityActivated(ICharacter*, uint32_t choice) override {
        events.push_back("choice " + std::to_string(choice));
    }
    void OnDisplayDefChanged(ICharacter*) override { events.push_back("def"); }
    void OnDisplayOptionsChanged(ICharacter*) override { events.push_back("value"); }
    // The observer takes itself off the character that is going away, while that character is
    // still notifying. The character's observer list has to bear a removal in the middle of its
    // own call.
    void OnDestroy(ICharacter* c) override {
        events.push_back("OnDestroy");
        c->RemoveNotify(this);
    }

    // A null character is written with id 0, so "controlled 0" means that nothing was controlled
    // before.
    void Say(const char* what, CCharacter* c) {
        events.push_back(std::string(what) + " " + std::to_string(c ? c->GetAgentId() : 0));
    }

    std::vector<std::string> events;
    std::vector<CharDamage> damages;
    std::vector<uint8_t> prefs;
    // Starts as a non-null marker that is never dereferenced. Finding null here later proves that
    // the callback ran and saw no controlled character, which a null start could not prove.
    CCharacter* controlledDuringChange = reinterpret_cast<CCharacter*>(1);
};

// Stands in for whoever knows the sync points. While pending is true it says the point is still
// ahead, which makes the damage wait. The ids it was asked about are kept, so a case can also show
// that it was not asked at all.
class CProvider final : public ISyncProvider {
public:
    bool IsSyncPointAhead(const ICharacter*, const Content::IContentDef*, uint32_t syncId) override {
        asked.push_back(syncId);
        return pending;
    }
    bool pending = true;
    std::vector<uint32_t> asked;
};

// The signal payload of a damage report.
std::vector<uint8_t> DamagePayload(uint8_t type, uint32_t source, uint16_t syncId, uint32_t amount,
                                   const std::vector<uint32_t>& pairIds) {
    // The fixed part is 18 bytes and a pair takes 8. Type 2 has room for one pair, 18 + 8 = 26,
    // and the other form for five, 18 + 40 = 58. Unused pairs stay zero, which a reader takes as
    // the end of the list.
    std::vector<uint8_t> p(type == 2 ? 26 : 58, 0);
    // The type is at byte 0, the source agent's id at 1 to 4, the sync id at 9 and 10 and the
    // amount at 11 to 14. Bytes 5 to 8 stay zero. The fields are not aligned, hence memcpy instead
    // of a cast pointer.
    p[0] = type;
    memcpy(&p[1], &source, 4);
    memcpy(&p[9], &syncId, 2);
    memcpy(&p[11], &amount, 4);
    // Three different values, so that a change in their order shows. The observer receives them as
    // 2, 1, 3.
    p[15] = 1;
    p[16] = 2;
    p[17] = 3;
    // Ids that do not fit are left out without notice. For type 2 the second pair would end at 18
    // + 8 + 8 = 34, past 26; for the long form the fifth ends exactly at 58 and a sixth would not
    // fit.
    for (size_t i = 0; i < pairIds.size() && 18 + i * 8 + 8 <= p.size(); ++i) {
        memcpy(&p[18 + i * 8], &pairIds[i], 4);
        // The value tells the pair's place: 0.5 for the first and 4.5 for the fifth. A pair read
        // from the wrong offset would show a wrong value.
        const float value = 0.5f + static_cast<float>(i);
        memcpy(&p[22 + i * 8], &value, 4);
    }
    return p;
}

class CharContextTest : public ::testing::Test {
protected:
    // A finalized character for the agent (and, for a player word, its player).
    CCharacter* Make(CFakeAgent& agent) {
        // The top four bits of the creation word hold the kind and the low 28 bits the id, which
        // for a player word is the player's id.
        const uint32_t word = agent.GetCreationWord();
        // A player made earlier by the case is kept, since a second one with the same id would be
        // refused. The player has to exist before Finalize, which fails for a player character
        // without one.
        if ((word >> 28) == CHAR_KIND_PLAYER && !context->PlayerFind(word & 0x0FFFFFFF))
            context->PlayerCreate(word & 0x0FFFFFFF, u"Player", GuidOf(word));
        CCharacter* character = context->CharacterCreate(&agent);
        EXPECT_NE(nullptr, character);
        // The null test keeps a failed creation from being dereferenced here. EXPECT is used
        // because the ASSERT macros return without a value and so do not compile in a function
        // that returns a pointer; the caller may therefore get null after a failure.
        EXPECT_TRUE(character && character->Finalize());
        return character;
    }

    // Members are destroyed in reverse order, so the context goes first. Its teardown can still
    // reach the host and the recorder, and characters that are left can still call OnDestroy on
    // the recorder.
    CRecorder recorder;
    CharTest::CHost host;
    CharTest::CContextScope context;
};

//============================================================================
// Context
//============================================================================

TEST_F(CharContextTest, FindersSeeACharacterOnlyOnceItIsFinalized) {
    context->AddNotify(&recorder);
    context->PlayerCreate(5, u"Ann", GuidOf(9));
    CFakeAgent agent(7, PlayerWord(5));
    CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_NE(nullptr, character);
    uint32_t it = 0;
    // Between creation and Finalize the character is hidden from CharacterFind and CharacterEnum
    // but visible to CharacterFindAny. Code that must reach a character before it is announced has
    // to use the latter.
    EXPECT_EQ(nullptr, context->CharacterFind(7));
    EXPECT_EQ(character, context->CharacterFindAny(7));
    EXPECT_EQ(nullptr, context->CharacterEnum(&it));
    // The link to the player already stands before Finalize.
    EXPECT_EQ(5u, character->GetPlayerId());
    EXPECT_EQ(context->PlayerFind(5), character->GetPlayer());
    EXPECT_TRUE(character->Finalize());
    EXPECT_FALSE(character->Finalize());  // a second completion is refused
    EXPECT_EQ(character, context->CharacterFind(7));
    it = 0;
    EXPECT_EQ(character, context->CharacterEnum(&it));
    // The iterator holds the next agent id to look at, so after finding agent 7 it is 8. A call
    // that finds nothing more leaves it there.
    EXPECT_EQ(8u, it);
    EXPECT_EQ(nullptr, context->CharacterEnum(&it));
    EXPECT_EQ(8u, it);
    // One "created" in spite of two Finalize calls, and it comes after the player's own notice.
    EXPECT_EQ((std::vector<std::string>{"player+ 5", "created 7"}), recorder.events);
    context->RemoveNotify(&recorder);
}

// A shown name as coded text: a player's own words are quoted as text, any
// other name passes only as coded text; none and empty stay as they are.
TEST_F(CharContextTest, AShownNameIsCodedTextWhereItIsAPlayersWords) {
    CFakeAgent playerAgent(7, PlayerWord(5));
    CFakeAgent monsterAgent(8, MonsterWord(1));
    const CCharacter* player = Make(playerAgent);
    const CCharacter* monster = Make(monsterAgent);
    // Copied into a string of its own, so the pointers in the table stay valid while the loop
    // encodes other names.
    const std::u16string oneWord(TextEncodeId(5));
    struct Case {
        const CCharacter* character;
        const wchar* shown;
        const wchar* same;  // the name comes back unchanged (or null)
        bool quoted;
    };
    // The name is passed in and not read from the character: the player here is called "Player"
    // yet "Ann" is quoted. Plain "Ann" on a monster is not coded text and gives null, and a null
    // character is treated like any other non-player.
    const Case cases[] = {
        {player, u"Ann", nullptr, true},  {monster, oneWord.c_str(), oneWord.c_str(), false},
        {nullptr, oneWord.c_str(), oneWord.c_str(), false}, {monster, u"Ann", nullptr, false},
        {player, u"", u"", false},         {nullptr, nullptr, nullptr, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const wchar* coded = CharShownNameCoded(c.character, c.shown);
        // There are three outcomes: a quoted name is new coded text that contains the original
        // words, a row with neither quote nor expected text must give null, and the rest must come
        // back with the same content. The empty name of a player belongs to the last kind and is
        // not quoted.
        if (c.quoted) {
            ASSERT_NE(nullptr, coded);
            EXPECT_TRUE(TextValidateCoded(coded));
            EXPECT_NE(std::u16string::npos, std::u16string(coded).find(u"<quote=3>Ann"));
        } else if (!c.same) {
            EXPECT_EQ(nullptr, coded);
        } else {
            ASSERT_NE(nullptr, coded);
            EXPECT_EQ(std::u16string(c.same), std::u16string(coded));
        }
    }
}

TEST_F(CharContextTest, DestroyingTheControlledCharacterTellsDestroyedThenControlled) {
    context->AddNotify(&recorder);
    CFakeAgent agent(3, PlayerWord(2));
    CCharacter* character = Make(agent);
    CPlayer* player = context->PlayerFind(2);
    player->TakeControl(character);
    EXPECT_TRUE(character->IsControlled());
    EXPECT_EQ(character, context->GetControlledCharacter());
    EXPECT_EQ(player, context->GetControlledPlayer());
    // Forgets the notices from creating the character and taking control, so the comparison below
    // covers the destruction alone.
    recorder.events.clear();
    context->CharacterDestroy(character);
    // The list has no "player" entry: losing the character does not end the player's control, and
    // the player itself stays in the context with no owned character.
    EXPECT_EQ((std::vector<std::string>{"destroyed 3", "controlled 3"}), recorder.events);
    // By the time observers hear of the change the context already answers null, so an observer
    // that asks again does not get the character that is being destroyed.
    EXPECT_EQ(nullptr, recorder.controlledDuringChange);
    EXPECT_EQ(nullptr, context->CharacterFindAny(3));
    EXPECT_EQ(nullptr, player->GetOwnedCharacter());
    context->RemoveNotify(&recorder);
}

TEST_F(CharContextTest, TakingControlGivesTheTextsTheCharactersGender) {
    struct Case {
        uint8_t sex;
        uint32_t gender;
    };
    // Only the value 1 gives gender 1. The value 2 falls back to 0 just as 0 does.
    const Case cases[] = {{1, 1}, {0, 0}, {2, 0}};
    AgentId id = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex);
        // Starts from the opposite of the expected gender, so a pass cannot come from TakeControl
        // leaving the setting alone: with 1 expected it begins at 0, otherwise at 1.
        TextSetGender(c.gender ? 0 : 1);
        CFakeAgent agent(id, PlayerWord(2));
        CCharacter* character = Make(agent);
        // The core stats must be created before the appearance can be set, and the appearance must
        // be in place before TakeControl, which is when the gender is passed on to the texts.
        ASSERT_TRUE(character->CreateCoreStats());
        uint8_t appearance[CHAR_APPEARANCES] = {};
        appearance[CHAR_APPEARANCE_SEX] = c.sex;
        ASSERT_TRUE(character->GetCoreStats()->SetAppearance(appearance));
        // The first round's Make created player 2 and later rounds find it again. Only the
        // character is new in each round, under the next agent id.
        CPlayer* player = context->PlayerFind(2);
        player->TakeControl(character);
        EXPECT_EQ(c.gender, TextGetGender());
        context->CharacterDestroy(character);
        ++id;
    }
    // The gender belongs to the text code and not to this context, so it would carry over into
    // later cases.
    TextSetGender(0);
}

TEST_F(CharContextTest, ANeverFinalizedCharacterGoesWithoutANoticeButItsOwnObserversHearIt) {
    context->AddNotify(&recorder);
    CFakeAgent agent(4, MonsterWord(12));
    CCharacter* character = context->CharacterCreate(&agent);
    // Something tracking it before it was finalized must not be left
    // holding it.
    CRecorder tracker;
    character->AddNotify(&tracker);
    // The lookup must be CharacterFindAny, since CharacterFind does not show a character that was
    // never finalized.
    context->CharacterDestroy(context->CharacterFindAny(4));
    EXPECT_TRUE(recorder.events.empty());
    // The tracker hears of the end exactly once and takes itself off. The context's own observers
    // hear nothing, because they were never told that this character exists.
    EXPECT_EQ(tracker.events, std::vector<std::string>{"OnDestroy"});
    context->RemoveNotify(&recorder);
}

TEST_F(CharContextTest, IdsThatAreTakenOrOutOfRangeAreRefused) {
    TestSupport::CLogLines log;
    // The twin has a different species but the same agent id, which alone decides. The limit
    // itself is already out of range, so the highest usable agent id is one below it.
    CFakeAgent agent(4, MonsterWord(1)), twin(4, MonsterWord(2)), far(CHAR_AGENT_ID_LIMIT, MonsterWord(1));
    EXPECT_NE(nullptr, context->CharacterCreate(&agent));
    EXPECT_EQ(nullptr, context->CharacterCreate(&twin));
    EXPECT_EQ(nullptr, context->CharacterCreate(&far));
    EXPECT_NE(nullptr, context->PlayerCreate(1, u"A", GuidOf(1)));
    EXPECT_EQ(nullptr, context->PlayerCreate(1, u"B", GuidOf(2)));
    // A free id is not enough: the guid must be unused as well.
    EXPECT_EQ(nullptr, context->PlayerCreate(2, u"C", GuidOf(1)));
    // The largest value the 28 bits of a creation word can hold is not accepted as a player id.
    EXPECT_EQ(nullptr, context->PlayerCreate(0x0FFFFFFF, u"D", GuidOf(3)));
    EXPECT_EQ(nullptr, context->PlayerFind(0x0FFFFFFF));
    // One error line for each refusal: the twin, the agent id at the limit, the repeated player
    // id, the repeated guid and the largest player id. The lookup of that last id adds no line.
    EXPECT_EQ(5u, log.Count("CharClient:", LOG_ERROR));
    EXPECT_EQ(context->PlayerFind(1), context->PlayerFindByGuid(GuidOf(1)));
    // The refused "B" has left nothing behind in the lookup by guid, so a refusal must come before
    // the player is entered anywhere.
    EXPECT_EQ(nullptr, context->PlayerFindByGuid(GuidOf(2)));
}

TEST_F(CharContextTest, APlayerCharacterWithoutItsPlayerIsNotFinalized) {
    TestSupport::CLogLines log;
    // The character is created directly and not through Make, which would have created player 40
    // and hidden the failure.
    CFakeAgent agent(6, PlayerWord(40));
    CCharacter* character = context->CharacterCreate(&agent);
    EXPECT_FALSE(character->Finalize());
    EXPECT_FALSE(character->IsFinalized());
    EXPECT_TRUE(log.Has("has no player 40", LOG_ERROR));
}

TEST_F(CharContextTest, ChangingPlayersLeavesNoObserverOnThePreviousOne) {
    CharTest::CProgressContent progress;
    CPlayer* first = context->PlayerCreate(1, u"A", GuidOf(1));
    CPlayer* second = context->PlayerCreate(2, u"B", GuidOf(2));
    context->SetControlledPlayer(first);
    // The context watches the controlled player's progress and achievements as an observer, so a
    // change of player has to move it off both managers of the old player and onto those of the
    // new one.
    EXPECT_TRUE(first->GetProgressMgr()->HasNotify(context.Get()));
    context->SetControlledPlayer(second);
    EXPECT_FALSE(first->GetProgressMgr()->HasNotify(context.Get()));
    EXPECT_FALSE(first->GetAchievementMgr()->HasNotify(context.Get()));
    EXPECT_TRUE(second->GetAchievementMgr()->HasNotify(context.Get()));
    // The previous player's progress no longer reaches the summary.
    context->OnDataReady();
    progress.SetCount(first, u"Vlm.Common.Progress.Achievement.Progress Achievement PvP Glory", 3, 50);
    EXPECT_TRUE(host.saves.empty());
    EXPECT_EQ(0u, context->GetPlayerSummary()->pvpGlory);
}

TEST_F(CharContextTest, NotifyListKeepsOneEntryAndTheSyncProviderIsClearedOnlyByItsOwner) {
    context->AddNotify(&recorder);
    // Adding twice keeps one entry, so a single removal is enough. A counted list would still have
    // the recorder registered afterwards.
    context->AddNotify(&recorder);
    context->RemoveNotify(&recorder);
    EXPECT_FALSE(context->IsRegistered(&recorder));
    // Removing an observer that is no longer in the list must be harmless.
    context->RemoveNotify(&recorder);
    CProvider a, b;
    context->SetSyncProvider(&a);
    // Clearing names the provider to clear. A provider that goes late therefore cannot remove one
    // that has replaced it.
    context->ClearSyncProvider(&b);
    EXPECT_EQ(&a, context->GetSyncProvider());
    context->ClearSyncProvider(&a);
    EXPECT_EQ(nullptr, context->GetSyncProvider());
}

TEST_F(CharContextTest, PlayerKeyHashFollowsTheByteHashFromItsSeed) {
    Guid guid{};
    // Every byte 0: each step adds T[h >> 24] ^ T[0] ^ (h >> 6).
    uint32_t h = 0x325D1EAEu;
    // Sixteen steps, one for each byte of the guid. The table's values do not matter here, since
    // the same table is used on both sides; the seed, the shifts and the number of steps do.
    for (int i = 0; i < 16; ++i)
        h = h + (HASH_BYTE_TABLE[h >> 24] ^ HASH_BYTE_TABLE[0] ^ (h >> 6));
    EXPECT_EQ(h, CharPlayerKeyHash(guid));
    // Changes the very last byte of the guid, so a hash that stopped early would give the old
    // value and fail.
    guid.data4[7] = 1;
    EXPECT_NE(h, CharPlayerKeyHash(guid));
}

//============================================================================
// Player summary and the 'plrs' chunk
//============================================================================

TEST_F(CharContextTest, SummaryRoundTripsThroughTheFifteenByteChunk) {
    CharTest::CProgressContent progress;
    CPlayer* player = context->PlayerCreate(1, u"A", GuidOf(1));
    context->SetControlledPlayer(player);
    context->OnDataReady();
    // The three parts add up to the 1000 + 200 + 34 = 1234 points read back from the chunk below.
    player->GetAchievementMgr()->SetPoints(1000, 200, 34);
    progress.SetCount(player, u"Vlm.Common.Progress.Player.Map Complete Percent Account", 3, 50);
    progress.SetCount(player, u"Vlm.Common.Progress.Achievement.Quest.Progress Achievement C4 Bulwark", 2, 1);
    progress.SetCount(player, u"Vlm.Common.Progress.Achievement.Progress Achievement PvP Kills TvT", 3, 77);
    // The count is in hundredths of a percent, so 50 becomes 0.5.
    EXPECT_FLOAT_NEAR(0.5f, context->GetPlayerSummary()->mapProgress);
    // Bulwark's view 2 sets the bit of value 2. It is a bit mask and not a count of chapters.
    EXPECT_EQ(2u, context->GetPlayerSummary()->storyComplete);
    EXPECT_FALSE(host.saves.empty());
    // Saving is asked for with a delay and not done on the spot, so several changes in a row need
    // not each write the file.
    EXPECT_EQ(CHAR_SUMMARY_SAVE_DELAY_MS, host.saves.back());

    NPackFile::CPackFile* file = PackFileCreate(PackChunkId("acct"));
    ASSERT_NE(nullptr, file);
    context->PrefSave(0, file);
    uint32_t bytes = 0;
    const auto* stored = static_cast<const uint8_t*>(file->LockChunk(CHAR_PREF_CHUNK_ID, 0, &bytes));
    ASSERT_NE(nullptr, stored);
    EXPECT_GE(bytes, sizeof(PrefPackPlayerSummaryV0));
    uint32_t points = 0, kills = 0;
    // The points fill bytes 0 to 3 and the kills bytes 11 to 14, which ends the 15 bytes. The
    // kills are not aligned, hence memcpy.
    memcpy(&points, stored, 4);
    memcpy(&kills, stored + 11, 4);
    EXPECT_EQ(1234u, points);
    // The map progress is stored as a byte of 255ths: 0.5 times 255 is 127.5, which rounds up to
    // 128. Loading gives 128 / 255, about 0.502, so a round trip does not restore the exact value.
    EXPECT_EQ(128u, stored[5]);
    EXPECT_EQ(2u, stored[10]);
    EXPECT_EQ(77u, kills);
    // The stored pointer belongs to the locked chunk and must not be used after this. The lock
    // ends before the file is loaded from and before the chunk is removed.
    file->UnlockChunk(CHAR_PREF_CHUNK_ID);

    context->PrefLoad(0, file);
    EXPECT_FLOAT_NEAR(128.0f / 255.0f, context->GetPlayerSummary()->mapProgress);
    EXPECT_EQ(1234u, context->GetPlayerSummary()->awesomePoints);
    // Without the chunk a load resets the whole summary to zero instead of keeping the values from
    // before. The byte comparison below covers all of its fields at once.
    file->RemoveChunk(CHAR_PREF_CHUNK_ID);
    context->PrefLoad(0, file);
    const PlayerSummary zero{};
    EXPECT_EQ(0, memcmp(&zero, context->GetPlayerSummary(), sizeof(zero)));
    file->Release();
}

// Each story chapter sets its own bit from its own view; the map progress
// is the percentage's hundredth, held to 0..100.
TEST_F(CharContextTest, SummaryStoryBitsAndMapProgressComeFromTheirViews) {
    CharTest::CProgressContent progress;
    CPlayer* player = context->PlayerCreate(1, u"A", GuidOf(1));
    context->SetControlledPlayer(player);
    context->OnDataReady();
    const std::u16string chapter = u"Vlm.Common.Progress.Achievement.Quest.Progress Achievement C4 ";
    struct Case {
        const char16_t* name;
        uint32_t view;
        uint32_t bit;  // 0: the view is not the chapter's
    };
    const Case cases[] = {
        {u"Lorekeep", 1, 1}, {u"Lorekeep", 2, 0}, {u"Bulwark", 2, 2},
        {u"Bulwark", 1, 0},  {u"Hushveil", 1, 4}, {u"Hushveil", 3, 0},
    };
    for (const Case& c : cases) {
        // All four views of the three chapters go back to zero first. A bit left from the row
        // before would otherwise hide a missing one or add to the expected mask.
        for (const char16_t* name : {u"Lorekeep", u"Bulwark", u"Hushveil"})
            for (uint32_t view = 0; view < 4; ++view)
                progress.SetCount(player, chapter + name, view, 0);
        progress.SetCount(player, chapter + c.name, c.view, 1);
        EXPECT_EQ(c.bit, context->GetPlayerSummary()->storyComplete)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)) << " " << c.view;
    }
    const std::u16string map = u"Vlm.Common.Progress.Player.Map Complete Percent Account";
    // 9999 hundredths give 99.99 and 10000 give 100. 20000 would give 200 and is held at 100.
    for (const auto& [value, expected] : {std::pair{9999u, 99.99f}, std::pair{10000u, 100.0f},
                                          std::pair{20000u, 100.0f}, std::pair{0u, 0.0f}}) {
        progress.SetCount(player, map, 3, value);
        EXPECT_FLOAT_NEAR(expected, context->GetPlayerSummary()->mapProgress) << value;
    }
    // The legendary item count keeps the low byte of its view 2.
    progress.SetCount(player, u"Vlm.Common.Progress.Achievement.Progress Achievement Legendary Items Expansion 0", 2,
                      0x1FF);
    EXPECT_EQ(0xFFu, context->GetPlayerSummary()->legendaryItems);
}

TEST_F(CharContextTest, SummaryUpdateSavesOnlyWhenOneOfItsEntriesChanged) {
    CharTest::CProgressContent progress;
    CPlayer* player = context->PlayerCreate(1, u"A", GuidOf(1));
    context->SetControlledPlayer(player);
    // Before the data is ready nothing is computed.
    progress.SetCount(player, u"Vlm.Common.Progress.Achievement.Progress Achievement PvP Glory", 3, 9);
    EXPECT_EQ(0u, context->GetPlayerSummary()->pvpGlory);
    context->OnDataReady();
    // These six names and PvP Glory, which already has its count of 9, make up the seven entries
    // the summary reads. Setting them to zero makes every entry exist before the quiet updates
    // below are checked.
    for (const wchar* name : {u"Vlm.Common.Progress.Player.Map Complete Percent Account",
                              u"Vlm.Common.Progress.Achievement.Quest.Progress Achievement C4 Lorekeep",
                              u"Vlm.Common.Progress.Achievement.Quest.Progress Achievement C4 Bulwark",
                              u"Vlm.Common.Progress.Achievement.Quest.Progress Achievement C4 Hushveil",
                              u"Vlm.Common.Progress.Achievement.Progress Achievement PvP Kills TvT",
                              u"Vlm.Common.Progress.Achievement.Progress Achievement Legendary Items Expansion 0"})
        progress.SetCount(player, name, 0, 0);
    // Drops the saves that filling in the entries may have asked for, so what follows is judged
    // alone.
    host.saves.clear();
    progress.SetCount(player, u"Vlm.Common.Progress.Other", 3, 1);
    EXPECT_TRUE(host.saves.empty());
    // The 9 was set before the data was ready and was not computed then. It has been picked up
    // since, so a count that arrives early is delayed and not lost.
    EXPECT_EQ(9u, context->GetPlayerSummary()->pvpGlory);
    // With all seven present, a change without an entry schedules nothing.
    context->UpdatePlayerSummary(nullptr);
    EXPECT_TRUE(host.saves.empty());
}

TEST_F(CharContextTest, CharacterPreferencesGoOutAsMessage93WithinTheirLimit) {
    const uint8_t data[3] = {7, 8, 9};
    context->PrefSaved(data, 3);
    ASSERT_EQ(1u, host.sent.size());
    // The message id as two bytes with the low byte first, then the length 3 in the same form,
    // then the bytes themselves.
    EXPECT_EQ((std::vector<uint8_t>{0x93, 0, 3, 0, 7, 8, 9}), host.sent[0]);
    context->SendClientReady();
    EXPECT_EQ((std::vector<uint8_t>{0x45, 0}), host.sent[1]);
}

// The view drives the module through the built-in context of
// CharModuleContext, which answers from this context.
TEST_F(CharContextTest, TheViewsModuleContextAnswersFromTheCharacterContext) {
    // Fetched from a free function and not from the fixture, yet its answers below come from the
    // fixture's context. It must find the current context by itself.
    CharModule::IContext* module = CharModuleContext();
    MsgTest::CScope scope;
    AgentTest::InstallTestClasses();
    AgentWorldStart();
    // No factory for characters exists until the module starts. Agents of this category made
    // before Start would have no character class to build from.
    EXPECT_EQ(nullptr, AgentGetFactory(AGENT_CATEGORY_CHAR));
    module->Start();
    EXPECT_NE(nullptr, AgentGetFactory(AGENT_CATEGORY_CHAR));

    EXPECT_FALSE(module->HasControlledCharacter());
    CFakeAgent agent(3, PlayerWord(2));
    CCharacter* character = Make(agent);
    // A finalized character is not enough: until its player takes control the module reports none.
    EXPECT_FALSE(module->HasControlledCharacter());
    context->PlayerFind(2)->TakeControl(character);
    EXPECT_TRUE(module->HasControlledCharacter());

    // Entering the world is the point at which the two-byte client ready message goes out, once.
    module->OnEnterWorld();
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ((std::vector<uint8_t>{0x45, 0}), host.sent[0]);

    // The server names its characters and players again after a new join.
    module->OnDisconnect();
    EXPECT_FALSE(module->HasControlledCharacter());
    EXPECT_EQ(nullptr, context->CharacterFindAny(3));
    EXPECT_EQ(nullptr, context->PlayerFind(2));
    // After a disconnect the player id is free again. Without that clearing the server's second
    // announcement of player 2 would be refused as a duplicate.
    EXPECT_NE(nullptr, context->PlayerCreate(2, u"Player", GuidOf(2)));
    module->Stop();
    // Stop clears the players too, so a player announced after the disconnect does not survive the
    // module.
    EXPECT_EQ(nullptr, context->PlayerFind(2));
    AgentWorldStop();
    AgentTest::RemoveTestClasses();
}

//============================================================================
// Signals and damage
//============================================================================

TEST_F(CharContextTest, DamagePairsStopAtTheirLimitOrAtAZeroId) {
    CFakeAgent agent(3, MonsterWord(1));
    CCharacter* target = Make(agent);
    target->AddNotify(&recorder);
    // Five pairs are the most the long form holds. In the second row the zero id ends the list
    // after two, although 4 and 5 follow it, and a leading zero id gives no pairs at all.
    const struct {
        uint8_t type;
        std::vector<uint32_t> ids;
        uint32_t pairs;
    } cases[] = {
        {3, {1, 2, 3, 4, 5}, 5},
        {3, {1, 2, 0, 4, 5}, 2},
        {2, {1}, 1},
        {2, {0}, 0},
    };
    // Each hit writes its combat line, with its result byte (1: critical).
    CharSetOwnSideTest([](Agent::IAgent*) { return true; });
    for (const auto& c : cases) {
        recorder.damages.clear();
        host.chatLines.clear();
        const std::vector<uint8_t> payload = DamagePayload(c.type, 0, CHAR_SYNC_NONE, 40, c.ids);
        target->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
        ASSERT_EQ(1u, host.chatLines.size());
        // Taken as a copy, because the direct call to the combat log below adds another line to
        // the same list.
        const CharTest::CHost::ChatLine line = host.chatLines[0];
        // The expected text comes from the combat log itself, called with the amount 40 and the
        // result 1. The comparison then holds whatever the wording is, and checks that the signal
        // passes on the right byte as the result.
        context->GetCombatLog()->LogDamage(&agent, nullptr, 40, 1, nullptr);
        ASSERT_EQ(2u, host.chatLines.size());
        EXPECT_EQ(host.chatLines[1].text, line.text);
        ASSERT_EQ(1u, recorder.damages.size());
        EXPECT_EQ(c.pairs, recorder.damages[0].pairCount);
        EXPECT_FLOAT_NEAR(40.0f, recorder.damages[0].amount);
        // The payload's sync id is an unsigned 16-bit field whose "none" value reaches observers
        // as -1.
        EXPECT_EQ(-1, recorder.damages[0].syncId);
        // The payload holds 1, 2, 3 at bytes 15 to 17. The first two change places on their way
        // into the damage record, so code that fills one from the other must not copy them as a
        // block.
        EXPECT_EQ((std::vector<uint8_t>{2, 1, 3}), std::vector<uint8_t>(recorder.damages[0].bytes,
                                                                         recorder.damages[0].bytes + 3));
    }
    CharSetOwnSideTest(nullptr);
}

TEST_F(CharContextTest, SignalsOfTheWrongSizeOrMarkedIgnoreChangeNothing) {
    TestSupport::CLogLines log;
    CFakeAgent agent(3, MonsterWord(1));
    CCharacter* target = Make(agent);
    target->AddNotify(&recorder);
    std::vector<uint8_t> payload = DamagePayload(3, 0, CHAR_SYNC_NONE, 40, {1});
    // The payload is well formed here. The high bit of the first argument alone makes the
    // character pass over it.
    target->DispatchSignal(0x80000000u, payload.data(), static_cast<uint32_t>(payload.size()));
    // One byte short, 57 instead of 58. The size must fit exactly, so a shortened report is
    // dropped whole and not read as one with fewer pairs.
    payload.pop_back();
    target->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
    target->DispatchSignal(0, nullptr, 0);
    // The resistance index equals the number of resistances, one past the last valid one. The size
    // is right, so it is the value that is refused.
    const uint8_t resist[6] = {19, 0, 0, 0, 0, CHAR_RESISTANCES};
    target->DispatchSignal(0, resist, sizeof(resist));
    const uint8_t unknown[3] = {22, 1, 2};
    target->DispatchSignal(0, unknown, sizeof(unknown));
    EXPECT_TRUE(recorder.damages.empty());
    EXPECT_TRUE(recorder.events.empty());
    // Five signals leave three error lines, so not every signal that is passed over is reported. A
    // change to the reporting has to keep this count.
    EXPECT_EQ(3u, log.Count("CharClient:", LOG_ERROR));
}

// Each plain signal raises its notification once the character's state has
// changed: the observer reads the new flags through the character.
TEST_F(CharContextTest, PlainSignalsRaiseTheirNotificationAfterTheirStateChange) {
    struct CHeard final : ICharacterNotify {
        void OnWeaponsDrawnChanged(ICharacter* c, uint32_t v) override { Say("drawn", v, c); }
        void OnAgentSignal9(ICharacter* c, uint32_t v) override { Say("signal9", v, c); }
        void OnWalkModeChanged(ICharacter* c, uint32_t v) override { Say("walk", v, c); }
        void OnJumpPrepareBegin(ICharacter* c) override { Say("prepare", 0, c); }
        void OnJumpPrepare(ICharacter* c) override { Say("cancel", 0, c); }
        void OnJump(ICharacter* c) override { Say("jump", 0, c); }
        void OnPositionSnap(ICharacter* c) override { Say("signal7", 0, c); }
        void OnSkillFizzle(ICharacter* c) override { Say("signal17", 0, c); }
        void OnScaleChanged(ICharacter* c, float scale) override {
            // Scaled by ten and rounded to fit the whole-number text: 2.5 is heard as 25.
            Say("scale", static_cast<uint32_t>(std::lround(scale * 10.0f)), c);
            EXPECT_FLOAT_NEAR(scale, c->GetScale());
        }
        void OnBlock(ICharacter* c, const Content::IContentDef*, Agent::IAgent*) override { Say("block", 0, c); }
        void OnAgentSignal6(ICharacter* c, const Content::IContentDef*, Agent::IAgent*) override { Say("evade", 0, c); }
        void OnAgentSignal13(ICharacter* c, const Content::IContentDef*, Agent::IAgent*) override { Say("miss", 0, c); }
        void OnAgentSignal8(ICharacter* c, const Content::IContentDef* skill, Agent::IAgent*) override {
            Say("invulnerable", skill ? 1 : 0, c);
        }
        void OnAgentSignal14(ICharacter* c, const Content::IContentDef*, Agent::IAgent*) override { Say("signal14", 0, c); }
        void OnAgentSignal19(ICharacter* c, uint32_t resistance, Agent::IAgent*) override { Say("resist", resistance, c); }
        void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
        // The name, the value and the flags 5, 7, 8 and the jump preparation.
        void Say(const char* name, uint32_t value, ICharacter* c) {
            std::string flags;
            flags += c->IsFlag5() ? "5" : "";
            flags += c->IsFlag7() ? "7" : "";
            flags += c->IsFlag8() ? "8" : "";
            flags += c->IsJumpPreparing() ? "j" : "";
            heard.push_back(std::string(name) + " " + std::to_string(value) + " " + flags);
        }
        std::vector<std::string> heard;
    } observer;
    CFakeAgent agent(3, MonsterWord(1));
    CCharacter* character = Make(agent);
    character->AddNotify(&observer);
    const float scale = 2.5f;
    uint8_t scaleSignal[5] = {21};
    // The scale follows the type byte as a raw float at bytes 1 to 4, unaligned like the other
    // payload fields.
    memcpy(scaleSignal + 1, &scale, 4);
    struct Case {
        std::vector<uint8_t> signal;
        std::vector<std::string> heard;
    };
    // The rows run in order on one character, and its flags carry over. Signal 9 with 0 still
    // shows flag 8 because the walk mode row before it set that flag. Payload 6 has bits 1 and 2
    // set, which give 1 + 4 = 5, and 7 adds 8 for 13. Moving a row can change what the rows after
    // it expect.
    const Case cases[] = {
        // The flags byte: value bit 3 is payload bit 0, bit 0 bit 1, bit 2 bit 2.
        {{1, 1}, {"drawn 8 5"}},
        {{1, 2}, {"drawn 1 "}},
        {{1, 6}, {"drawn 5 "}},
        {{1, 7}, {"drawn 13 5"}},
        {{1, 0}, {"drawn 0 "}},
        // Signal 9 and the walk mode each clear the other's flag when set.
        {{9, 1}, {"signal9 1 7"}},
        {{23, 4}, {"walk 4 8"}},
        {{9, 0}, {"signal9 0 8"}},
        {{9, 2}, {"signal9 2 7"}},
        {{23, 0}, {"walk 0 7"}},
        {{9, 0}, {"signal9 0 "}},
        {{11}, {"prepare 0 j"}},
        {{10, 5}, {"cancel 0 "}},
        {{11}, {"prepare 0 j"}},
        {{12}, {"jump 0 "}},
        {{7, 1, 2, 3}, {"signal7 0 "}},
        {{17}, {"signal17 0 "}},
        {std::vector<uint8_t>(scaleSignal, scaleSignal + 5), {"scale 25 "}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {"block 0 "}},
        {{6, 0, 0, 0, 0, 0, 0, 0, 0}, {"evade 0 "}},
        {{13, 0, 0, 0, 0, 0, 0, 0, 0}, {"miss 0 "}},
        {{8, 0, 0, 0, 0, 0, 0, 0, 0}, {"invulnerable 0 "}},
        {{19, 0, 0, 0, 0, CHAR_RESISTANCES - 1}, {"resist " + std::to_string(CHAR_RESISTANCES - 1) + " "}},
        // Signal 14 needs its agent, which this world has not.
        {{14, 5, 0, 0, 0, 0, 0, 0, 0}, {}},
        // Types past the table, and 22, are not signals of a character.
        {{22, 1}, {}},
        {{24, 1}, {}},
        {{255}, {}},
    };
    for (const Case& c : cases) {
        observer.heard.clear();
        character->DispatchSignal(0, c.signal.data(), static_cast<uint32_t>(c.signal.size()));
        EXPECT_EQ(c.heard, observer.heard) << "signal " << static_cast<int>(c.signal[0]);
    }
    // The observer is a local and dies before the fixture's context, so it must be off the
    // character by then.
    character->RemoveNotify(&observer);
}

TEST_F(CharContextTest, DeferredDamageArrivesAtItsSyncTriggerWithTheSourceAgent) {
    CFakeAgent sourceAgent(2, MonsterWord(1)), targetAgent(3, MonsterWord(1));
    CCharacter* source = Make(sourceAgent);
    CCharacter* target = Make(targetAgent);
    target->AddNotify(&recorder);
    CProvider provider;
    context->SetSyncProvider(&provider);
    // The source is found through the agent world, which this test has not:
    // hand the payload to the deferral with the source known.
    MsgTest::CScope scope;
    AgentTest::InstallTestClasses();
    // With the world and the context attached to it, a source id in a payload can be turned into
    // an agent. The fake agents alone cannot provide that.
    AgentWorldStart();
    context->AttachAgentWorld();
    Agent::AgentCreateParams params{2, MonsterWord(1), 0, AGENT_FLAG_CREATED, 1.0f, Point3f{}, nullptr};
    AgentBehavior behavior{};
    // The slot for id 2 has to be prepared before an agent is created in it.
    AgentWorldGet()->PrepareAgentSlot(2);
    // Frees id 2. The character made from the fake agent holds it, and a second character for the
    // same id would be refused when the world's agent is built.
    context->CharacterDestroy(source);
    // Creating the agent through the registered class also creates its character, which is why the
    // lookup below finds one without a CharacterCreate call.
    Agent::CAgentBase* worldSource =
        Agent::AgentGetClassCreate(AGENT_CATEGORY_CHAR)(AgentWorldGet(), params, behavior);
    source = context->CharacterFindAny(2);
    ASSERT_NE(nullptr, source);
    // A source that is not finalized holds nothing: the hit shows at once.
    const std::vector<uint8_t> early = DamagePayload(2, 2, 17, 25, {4});
    target->DispatchSignal(0, early.data(), static_cast<uint32_t>(early.size()));
    EXPECT_EQ(1u, recorder.damages.size());
    // The provider is not even asked. The check for a finalized source comes first.
    EXPECT_TRUE(provider.asked.empty());
    EXPECT_EQ(0u, source->SyncEventCount());
    recorder.damages.clear();
    ASSERT_TRUE(source->Finalize());

    const std::vector<uint8_t> payload = DamagePayload(2, 2, 17, 25, {4});
    target->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
    EXPECT_TRUE(recorder.damages.empty());
    // Now the provider is asked once, for id 17. Its yes puts the hit on the source's list of
    // holds, not on the target's.
    EXPECT_EQ((std::vector<uint32_t>{17}), provider.asked);
    EXPECT_EQ(1u, source->SyncEventCount());
    // A release of another id, even a neighbouring one, sets nothing free.
    source->ReleaseSyncPoint(16);
    EXPECT_TRUE(recorder.damages.empty());
    source->ReleaseSyncPoint(17);
    ASSERT_EQ(1u, recorder.damages.size());
    // The source reaches the observer as the world's agent, found from the id 2 in the payload.
    EXPECT_EQ(worldSource->m_agent, recorder.damages[0].source);
    EXPECT_EQ(17, recorder.damages[0].syncId);
    EXPECT_EQ(0u, source->SyncEventCount());

    // A provider answering false, and sync id none, apply at once.
    provider.pending = false;
    target->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
    EXPECT_EQ(2u, recorder.damages.size());
    provider.pending = true;
    const std::vector<uint8_t> none = DamagePayload(2, 2, CHAR_SYNC_NONE, 25, {4});
    target->DispatchSignal(0, none.data(), static_cast<uint32_t>(none.size()));
    EXPECT_EQ(3u, recorder.damages.size());

    // Two holds of one id arrive in one flush, in their order, each with
    // its own pairs; a hold of another id stays.
    const std::vector<uint8_t> first = DamagePayload(2, 2, 17, 1, {4});
    const std::vector<uint8_t> other = DamagePayload(3, 2, 18, 2, {4, 5, 6});
    const std::vector<uint8_t> second = DamagePayload(3, 2, 17, 3, {4, 5, 6, 7, 8});
    for (const std::vector<uint8_t>* p : {&first, &other, &second})
        target->DispatchSignal(0, p->data(), static_cast<uint32_t>(p->size()));
    EXPECT_EQ(3u, source->SyncEventCount());
    source->ReleaseSyncPoint(17);
    ASSERT_EQ(5u, recorder.damages.size());
    // The damages at index 3 and 4 carry the amounts 1 and 3. The hit with amount 2 waits under id
    // 18, although it was queued between them.
    EXPECT_FLOAT_NEAR(1.0f, recorder.damages[3].amount);
    EXPECT_EQ(1u, recorder.damages[3].pairCount);
    EXPECT_FLOAT_NEAR(3.0f, recorder.damages[4].amount);
    EXPECT_EQ(5u, recorder.damages[4].pairCount);
    // The fifth pair's value is 0.5 + 4 = 4.5, which shows that a hold keeps all five pairs and
    // does not share them with the one-pair hit before it.
    EXPECT_FLOAT_NEAR(4.5f, recorder.damages[4].pairs[4].value);
    EXPECT_EQ(1u, source->SyncEventCount());
    // The id has no holds left, so releasing it again does nothing.
    source->ReleaseSyncPoint(17);
    EXPECT_EQ(5u, recorder.damages.size());
    source->ReleaseSyncPoint(18);
    EXPECT_EQ(6u, recorder.damages.size());

    // A hold of another id at the head, then two of the flushed id side by
    // side: the flush reaches both and leaves the first.
    for (uint16_t id : {uint16_t(18), uint16_t(17), uint16_t(17)}) {
        const std::vector<uint8_t> held = DamagePayload(2, 2, id, 9, {4});
        target->DispatchSignal(0, held.data(), static_cast<uint32_t>(held.size()));
    }
    source->ReleaseSyncPoint(17);
    EXPECT_EQ(8u, recorder.damages.size());
    EXPECT_EQ(1u, source->SyncEventCount());
    source->ReleaseSyncPoint(18);
    EXPECT_EQ(9u, recorder.damages.size());
    // Two at the head: the second is the next head once the first is out.
    for (int i = 0; i < 2; ++i)
        target->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
    source->ReleaseSyncPoint(17);
    EXPECT_EQ(11u, recorder.damages.size());
    EXPECT_EQ(0u, source->SyncEventCount());

    // An observer that releases the same point again while a hit arrives:
    // each hit still arrives once.
    struct CReflush final : ICharacterNotify {
        void OnDamage(ICharacter*, const CharDamage&) override {
            ++seen;
            holder->ReleaseSyncPoint(17);
        }
        CCharacter* holder = nullptr;
        int seen = 0;
    } reflush;
    reflush.holder = source;
    target->AddNotify(&reflush);
    for (int i = 0; i < 3; ++i)
        target->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
    // Three holds are delivered by nested flushes. Each observer must count three, which takes the
    // recorder from 11 to 14.
    source->ReleaseSyncPoint(17);
    EXPECT_EQ(3, reflush.seen);
    EXPECT_EQ(14u, recorder.damages.size());
    // Taken off so that the hits below no longer cause releases of their own.
    target->RemoveNotify(&reflush);

    // Without a sync provider a hit with a sync id shows at once.
    context->ClearSyncProvider(&provider);
    target->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
    EXPECT_EQ(15u, recorder.damages.size());
    EXPECT_EQ(0u, source->SyncEventCount());
    context->SetSyncProvider(&provider);

    // A hold whose target agent stays but has no character any more is
    // dropped at the trigger with an error line.
    {
        CFakeAgent keptAgent(5, MonsterWord(1));
        CCharacter* kept = Make(keptAgent);
        kept->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
        EXPECT_EQ(1u, source->SyncEventCount());
        // The target's character goes while the hold waits on the source. The fake agent keeps its
        // references until after the release, so the agent is still known but has no character
        // left to show the hit.
        context->CharacterDestroy(kept);
        TestSupport::CLogLines log;
        source->ReleaseSyncPoint(17);
        EXPECT_EQ(1u, log.Count("has no character to show it", LOG_ERROR));
        EXPECT_EQ(0u, source->SyncEventCount());
        keptAgent.ClearRefs();
    }
    EXPECT_EQ(15u, recorder.damages.size());

    // A deferred report whose target went away is dropped at the trigger.
    target->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
    target->RemoveNotify(&recorder);
    context->CharacterDestroy(target);
    // Here the references are cleared before the release, in the block above after it. That is the
    // difference between a target that is gone and one that has only lost its character.
    targetAgent.ClearRefs();
    source->ReleaseSyncPoint(17);
    EXPECT_EQ(15u, recorder.damages.size());

    // A source that goes with holds pending delivers none of them.
    CFakeAgent laterAgent(4, MonsterWord(1));
    CCharacter* later = Make(laterAgent);
    later->AddNotify(&recorder);
    later->DispatchSignal(0, payload.data(), static_cast<uint32_t>(payload.size()));
    EXPECT_EQ(1u, source->SyncEventCount());
    // The holds live on the source and go with it. They are dropped and not flushed, so the count
    // stays at 15.
    context->CharacterDestroy(source);
    EXPECT_EQ(15u, recorder.damages.size());

    // The world's agent outlives its character and is destroyed on its own, before the world
    // stops.
    worldSource->m_agent->Destroy();
    AgentWorldStop();
    AgentTest::RemoveTestClasses();
    context->ClearSyncProvider(&provider);
}

TEST_F(CharContextTest, LifeStatesMoveByTheirSignalsAndRepeatNothing) {
    CFakeAgent agent(3, MonsterWord(1));
    CCharacter* character = Make(agent);
    character->AddNotify(&recorder);
    context->AddNotify(&recorder);
    const uint8_t death[11] = {4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t downed[11] = {5, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t revive[2] = {20, 0};
    character->DispatchSignal(0, death, sizeof(death));
    // The same state again raises nothing. The list below has a single death, although the signal
    // was sent twice.
    character->DispatchSignal(0, death, sizeof(death));
    EXPECT_TRUE(character->IsDead());
    // A dead character may become downed; the step does not need a revival in between.
    character->DispatchSignal(0, downed, sizeof(downed));
    EXPECT_TRUE(character->IsDowned());
    character->DispatchSignal(0, revive, sizeof(revive));
    character->DispatchSignal(0, revive, sizeof(revive));
    EXPECT_TRUE(character->IsAlive());
    // The context's observers hear of the death before the character's own. The previous states
    // read 0 alive, 1 dead and 2 downed, and neither becoming downed nor reviving raises a context
    // notice here.
    EXPECT_EQ((std::vector<std::string>{"death 3", "OnDeath 0", "OnDowned 1", "OnRevive 2"}), recorder.events);
    context->RemoveNotify(&recorder);
}

TEST_F(CharContextTest, JumpSignalsReachOnlyCharactersThatAreNotControlled) {
    CFakeAgent agent(3, PlayerWord(1));
    CCharacter* character = Make(agent);
    character->AddNotify(&recorder);
    const uint8_t prepare[1] = {11};
    character->DispatchSignal(0, prepare, 1);
    EXPECT_TRUE(character->IsJumpPreparing());
    // From here on the jump signals that arrive for this character are passed over. The
    // preparation set by the earlier signal stays as it was, since the cancel neither clears the
    // flag nor tells anyone.
    context->PlayerFind(1)->TakeControl(character);
    recorder.events.clear();
    const uint8_t cancel[1] = {10};
    character->DispatchSignal(0, cancel, 1);
    EXPECT_TRUE(character->IsJumpPreparing());
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(CharContextTest, MarkersFollowTheLifeStateAndTheRelation) {
    CFakeAgent meAgent(1, PlayerWord(1)), monsterAgent(2, MonsterWord(5)), playerAgent(3, PlayerWord(3));
    CCharacter* me = Make(meAgent);
    CCharacter* monster = Make(monsterAgent);
    CCharacter* other = Make(playerAgent);
    context->PlayerFind(1)->TakeControl(me);
    ASSERT_TRUE(monster->NotifyAttitude(0));  // relation 5
    // Sent before the death, because without this permission the death would show no marker.
    monster->NotifyRevivable(1);
    const uint8_t death[11] = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    monster->DispatchSignal(0, death, sizeof(death));
    EXPECT_EQ(1u, monster->GetMarkerKind());
    // The host knows a marker by agent id and kind, here agent 2 with kind 1.
    EXPECT_TRUE(host.HasMarker(2, 1));
    // A downed player of relation 4 shows marker 3; revival removes it.
    ASSERT_TRUE(other->NotifyAttitude(0));
    other->NotifyRevivable(1);
    const uint8_t downed[11] = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    other->DispatchSignal(0, downed, sizeof(downed));
    EXPECT_EQ(3u, other->GetMarkerKind());
    const uint8_t revive[2] = {20, 0};
    other->DispatchSignal(0, revive, sizeof(revive));
    EXPECT_EQ(CHAR_MARKER_NONE, other->GetMarkerKind());
    EXPECT_FALSE(host.HasMarker(3, 3));
    // A character's markers go with its agent.
    monster->OnAgentDestroy();
    EXPECT_FALSE(host.HasMarker(2, 1));
}

// The defeated marker by relation and life state: players of a relation
// other than 0 and 7 to 9 show 4 dead and 3 downed, others 1; relation 0
// and 7 to 9 show only a downed player's 2; without the server's
// permission nothing shows.
TEST_F(CharContextTest, TheDefeatedMarkerFollowsTheRelationAndTheLifeState) {
    CFakeAgent meAgent(1, PlayerWord(1));
    CCharacter* me = Make(meAgent);
    context->PlayerFind(1)->TakeControl(me);
    // Only the type byte is given. The other ten bytes are zero, which the language guarantees for
    // the rest of the array.
    const uint8_t death[11] = {4}, downed[11] = {5};
    struct Case {
        bool player;
        uint32_t attitude;  // monsters: 0 relation 5, 1 relation 7, 2 relation 8, 3 relation 6
        const uint8_t* signal;
        bool revivable;
        uint32_t kind;
        bool flag15 = false;  // the marker's value
    };
    // Rows with the same attitude differ by kind and state: a player with attitude 0 shows 4 when
    // dead and 3 when downed, while a monster shows 1. Attitudes 1 and 2 put a monster in
    // relations 7 and 8, where its death shows nothing.
    const Case cases[] = {
        {false, 0, death, true, 1},  {false, 3, death, true, 1},  {false, 1, death, true, CHAR_MARKER_NONE},
        {false, 2, death, true, CHAR_MARKER_NONE}, {false, 0, death, false, CHAR_MARKER_NONE},
        {true, 0, death, true, 4},   {true, 0, downed, true, 3},  {true, 1, downed, true, 2},
        {true, 1, death, true, CHAR_MARKER_NONE},   {false, 0, death, true, 1, true},
    };
    AgentId id = 10;
    for (const Case& c : cases) {
        CFakeAgent agent(id, c.player ? PlayerWord(id) : MonsterWord(5));
        ++id;
        CCharacter* character = Make(agent);
        ASSERT_TRUE(character->NotifyAttitude(c.attitude));
        character->NotifyRevivable(c.revivable ? 1 : 0);
        // Flag 15 does not choose the kind. It becomes the marker's value, 1 instead of 0, as in
        // the last row.
        character->SetFlagBit(CHAR_FLAG_15, c.flag15);
        // The size of death serves both signals, since both arrays have 11 bytes. The size of the
        // signal member itself would be that of a pointer.
        character->DispatchSignal(0, c.signal, sizeof(death));
        EXPECT_EQ(c.kind, character->GetMarkerKind()) << c.player << " " << c.attitude << " " << int(c.signal[0]);
        EXPECT_EQ(c.kind != CHAR_MARKER_NONE, host.HasMarker(character->GetAgentId(), c.kind));
        if (c.kind != CHAR_MARKER_NONE) {
            EXPECT_EQ(c.flag15 ? 1u : 0u, (host.markerValues[{character->GetAgentId(), c.kind}]));
        }
        context->CharacterDestroy(character);
        agent.ClearRefs();
    }
    // The controlled character itself (relation 0) shows 2 only downed.
    me->NotifyRevivable(1);
    me->DispatchSignal(0, downed, sizeof(downed));
    EXPECT_EQ(2u, me->GetMarkerKind());
    // Going from downed to dead takes marker 2 away, because relation 0 has no marker for the
    // dead.
    me->DispatchSignal(0, death, sizeof(death));
    EXPECT_EQ(CHAR_MARKER_NONE, me->GetMarkerKind());
    EXPECT_FALSE(host.HasMarker(1, 2));
}

// The alive request goes unless the character is dead; the defeated
// request only for the controlled character while it is not alive.
TEST_F(CharContextTest, TheAliveAndDefeatedRequestsFollowTheLifeState) {
    CFakeAgent agent(3, PlayerWord(1));
    CCharacter* character = Make(agent);
    const uint8_t death[11] = {4}, downed[11] = {5}, revive[2] = {20, 0};
    const std::vector<uint8_t> alive = {0x19, 0}, defeated = {0x3e, 0};
    struct Case {
        const uint8_t* signal;
        uint32_t bytes;
        bool controlled;
        std::vector<std::vector<uint8_t>> sent;
    };
    // Control is taken at the first row that asks for it and never given up, so the uncontrolled
    // rows must stand first. The life state carries over too: the fourth row revives the character
    // that the third left downed.
    const Case cases[] = {
        {revive, sizeof(revive), false, {alive}},  {death, sizeof(death), false, {}},
        {downed, sizeof(downed), false, {alive}},  {revive, sizeof(revive), true, {alive}},
        {downed, sizeof(downed), true, {alive, defeated}}, {death, sizeof(death), true, {defeated}},
    };
    for (const Case& c : cases) {
        if (c.controlled && !character->IsControlled())
            context->PlayerFind(1)->TakeControl(character);
        character->DispatchSignal(0, c.signal, c.bytes);
        // Cleared after the signal, so that what is compared comes from the two requests alone.
        // When both go out, the alive request is first because it is called first.
        host.sent.clear();
        character->SendAliveRequest();
        character->SendDefeatedRequest();
        EXPECT_EQ(c.sent, host.sent) << "life state " << character->GetLifeState() << ", controlled " << c.controlled;
    }
}

TEST_F(CharContextTest, GadgetsAndAttackTargetsCarryTheirGadgetsAttitudeAndRelation) {
    CFakeAgent meAgent(1, PlayerWord(1));
    CCharacter* me = Make(meAgent);
    context->PlayerFind(1)->TakeControl(me);
    CFakeAgent gadgetAgent(20, 0, AGENT_CATEGORY_STATIC);
    gadgetAgent.agentType = AGENT_TYPE_GADGET;
    struct Case {
        uint32_t attitude;
        bool gatherable;
        uint32_t relation;
    } cases[] = {{0, false, 5}, {1, false, 7}, {2, false, 8}, {3, false, 6}, {3, true, 8}, {1, true, 7}};
    for (const Case& c : cases) {
        host.gadgets[20] = {20, c.attitude, c.gatherable};
        EXPECT_EQ(me->GetAttitudeTowardAgent(&gadgetAgent), c.attitude) << c.attitude << " " << c.gatherable;
        EXPECT_EQ(me->GetRelationOfAgent(&gadgetAgent), c.relation) << c.attitude << " " << c.gatherable;
    }
    // An attitude the server has no meaning for counts as neutral.
    {
        TestSupport::CLogLines log;
        // Attitude 4 is one past the last known value and is read as 3. The two queries together
        // leave one error line.
        host.gadgets[20] = {20, 4, false};
        EXPECT_EQ(me->GetAttitudeTowardAgent(&gadgetAgent), 3u);
        EXPECT_EQ(me->GetRelationOfAgent(&gadgetAgent), 6u);
        EXPECT_EQ(log.Count("No valid case", LOG_ERROR), 1u);
    }
    // An attack target answers for its gadget; without one it is neutral.
    CFakeAgent target(21, 0, AGENT_CATEGORY_STATIC);
    target.agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
    // The entry for 21 names 20 as its gadget and carries attitude 0. Entry 20 still holds 4,
    // which would have been read as 3, so the answer 0 is taken from the target's own entry.
    host.gadgets[21] = {20, 0, false};
    EXPECT_EQ(me->GetAttitudeTowardAgent(&target), 0u);
    EXPECT_EQ(me->GetRelationOfAgent(&target), 5u);
    host.gadgets.erase(21);
    EXPECT_EQ(me->GetAttitudeTowardAgent(&target), 3u);
    EXPECT_EQ(me->GetRelationOfAgent(&target), 6u);
    // Agents of other types stay neutral whatever stands behind them.
    CFakeAgent other(22, 0, AGENT_CATEGORY_STATIC);
    // There is an entry for this agent with attitude 0, yet the answer is neutral. The agent's
    // type is checked before the host's gadgets count.
    other.agentType = 7;
    host.gadgets[22] = {22, 0, false};
    EXPECT_EQ(me->GetAttitudeTowardAgent(&other), 3u);
    EXPECT_EQ(me->GetRelationOfAgent(&other), 6u);
}

TEST_F(CharContextTest, RequestsAreSentOnlyInTheirStateAndWithinTheirLimits) {
    CFakeAgent agent(3, PlayerWord(1));
    CCharacter* character = Make(agent);
    // Sends nothing, so the single message expected below is the alive request.
    character->SendDefeatedRequest();  // not controlled
    character->SendAliveRequest();
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{0x19, 0}}), host.sent);
    host.sent.clear();
    const CharPing pings[11] = {};
    // The death tests run their statement in a child process. The failed calls leave no messages
    // in this process's list, and the case goes on afterwards.
    EXPECT_DEATH(character->SendMapPings(pings, 11, 0), "pingCount <= PINGS_MAX");
    EXPECT_TRUE(character->SendMapPings(pings, 1, 0x01020304));
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ(2u + 1 + 8 + 4, host.sent[0].size());
    const CItemRef deck(9), mini(8), none(0);
    EXPECT_DEATH(character->RequestMiniDeckActivate(&deck, MINI_DECK_MAX_MINIPET_COUNT), "MINI_DECK_MAX_MINIPET_COUNT");
    EXPECT_DEATH(character->RequestMiniDeckActivate(&none, 1), "deckItemId != 0");
    EXPECT_DEATH(character->RequestMiniDeckEquip(&mini, MINIPET_BATTLE_MINI_TYPES, &deck, 0),
                 "slotType != MINIPET_BATTLE_MINI_TYPES");
    // The slot is one byte in the message, so 256 would be cut to 0. The check compares the stored
    // value with the argument and stops instead of sending the wrong slot.
    EXPECT_DEATH(character->RequestMiniDeckEquip(&mini, 1, &deck, 256), "message.destSlotIndex == destSlotIndex");
    EXPECT_TRUE(character->RequestMiniDeckEquip(&mini, 1, &deck, 4));
    // After the two-byte id come the mini's item id in four bytes, the slot type 1, the deck's
    // item id in four bytes and the slot 4, twelve bytes in all.
    EXPECT_EQ((std::vector<uint8_t>{0x33, 0, 8, 0, 0, 0, 1, 9, 0, 0, 0, 4}), host.sent.back());
    EXPECT_DEATH(character->SendPointOfInterest(0), "pointOfInterestDataId");
    EXPECT_TRUE(character->SendPointOfInterest(0x11));
    EXPECT_EQ((std::vector<uint8_t>{0x3d, 0, 0x11, 0, 0, 0}), host.sent.back());
}

TEST_F(CharContextTest, TheCrashAnnotationNamesTheSpeciesAndBothPositions) {
    CFakeAgent agent(3, MonsterWord(77));
    CCharacter* character = Make(agent);
    character->OnAgentAboutToCrash();
    ASSERT_EQ(1u, host.crashLines.size());
    // No content is installed in this case, so species 77 has no definition and its name prints as
    // "(null)". The annotation has to cope with that, since a crash can come at any time.
    EXPECT_EQ(u"OnAgentAboutToCrash: m_speciesDef=\"(null)\" Position=\"1 2 3\" PositionFast=\"1 2 3\"",
              host.crashLines[0]);
}

namespace {

// Species 77 with the flags a test sets.
class CSpeciesContent final : public Content::IContext {
public:
    CSpeciesContent() {
        species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
        // The object is the installed content for as long as it lives and takes itself out when
        // destroyed, so no pointer to it stays behind.
        ContentContextSet(this);
    }
    ~CSpeciesContent() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CSpeciesDef::TYPE && dataId == 77 ? &species.m_header : nullptr;
    }
    Content::CSpeciesDef species{};
};

}  // namespace

// A monster's flags 12 and 13 as the species and the map make them; a
// player's species flags count for nothing.
TEST_F(CharContextTest, MonsterFlagsFollowTheirSpeciesAndTheMap) {
    CSpeciesContent content;
    CFakeAgent monsterAgent(3, MonsterWord(77));
    CCharacter* monster = context->CharacterCreate(&monsterAgent);
    ASSERT_NE(nullptr, monster);
    ASSERT_TRUE(monster->SetNameText(TextEncodeId(1000)));
    ASSERT_TRUE(monster->Finalize());
    CFakeAgent playerAgent(4, PlayerWord(2));
    CCharacter* player = Make(playerAgent);
    struct Case {
        const char* what;
        uint32_t mapFlags, speciesFlags, ownFlags;
        bool flag13, flag12, speciesFlag12, speciesFlag26;
    };
    const Case cases[] = {
        {"nothing set", 0, 0, 0, false, false, false, false},
        {"the map's flag 1", 1u << 1, 0, 0, true, false, false, false},
        {"another map flag", 1u << 0 | 1u << 2, 0, 0, false, false, false, false},
        {"species flag 9", 0, 1u << 9, 0, true, false, false, false},
        {"its own flag 13", 0, 0, CHAR_FLAG_13, true, false, false, false},
        {"its own flag 12", 0, 0, CHAR_FLAG_12, false, true, false, false},
        {"flag 12 hidden by species flag 13", 0, 1u << 13, CHAR_FLAG_12, false, false, false, false},
        {"species flags 12 and 26", 0, 1u << 12 | 1u << 26, 0, false, false, true, true},
    };
    for (const Case& c : cases) {
        host.mapFlags = c.mapFlags;
        // The flags change after the monster was finalized. The queries below must read the
        // species' definition each time; a copy taken at Finalize would fail the later rows.
        content.species.m_Flags = c.speciesFlags;
        // Both flags are cleared by one mask before the row's own are set, so nothing carries
        // over. A row with no flags of its own passes a mask of 0, which sets nothing.
        monster->SetFlagBit(CHAR_FLAG_12 | CHAR_FLAG_13, false);
        monster->SetFlagBit(c.ownFlags, true);
        EXPECT_EQ(c.flag13, monster->IsFlag13Effective()) << c.what;
        EXPECT_EQ(c.flag12, monster->IsFlag12Effective()) << c.what;
        EXPECT_EQ(c.speciesFlag12, monster->IsSpeciesFlag12()) << c.what;
        EXPECT_EQ(c.speciesFlag26, monster->IsSpeciesFlag26()) << c.what;
        EXPECT_FALSE(player->IsFlag13Effective()) << c.what;
        EXPECT_FALSE(player->IsSpeciesFlag26()) << c.what;
    }
}

TEST(CharAgentStateGroup, StatesMapToTheirGroups) {
    uint32_t group = 9;
    // States 3 and 4 answer with the group passed in, which is 2 here. With 0 passed in they would
    // answer 0, which is why a character made in one of them starts on land.
    const uint32_t expected[9] = {0, 0, 0, 2, 2, 1, 1, 2, 2};
    for (uint32_t state = 0; state < 9; ++state) {
        ASSERT_TRUE(CharAgentStateGroup(state, 2, &group));
        EXPECT_EQ(expected[state], group) << state;
    }
    EXPECT_FALSE(CharAgentStateGroup(9, 0, &group));
}

//============================================================================
// Through the agent world and the wire
//============================================================================

TEST(CharClientWorld, AnAgentOfTypeZeroGetsACharacterAnnouncedAtMessage31) {
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
    // last six characters.
    char path[] = "/tmp/charlogXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the name is wanted. The log opens the file by its path.
    close(fd);
    std::u16string name;
    for (const char* c = path; *c; ++c)
        name += static_cast<char16_t>(*c);
    CharTest::CHost host;
    // The host gets a pointer into name, so name must stay alive and unchanged while the log is in
    // use. It is declared before the host and thus destroyed after it.
    host.logName = name.c_str();
    MsgTest::CScope scope;
    CharTest::CCombatTexts texts;
    texts.Install();
    AgentTest::InstallTestClasses();
    AgentWorldStart();
    {
        CRecorder recorder;
        // The context lives in this inner block so that it ends before the world stops. Its end
        // also finishes the log, whose last line is checked further down.
        CharTest::CContextScope context;
        context->AddNotify(&recorder);
        CharRegisterMsgs();
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        ASSERT_NE(nullptr, conn.mc);

        // The message that names a player: its id, the name in 16-bit units up to a zero, then
        // sixteen bytes for the guid.
        std::vector<uint8_t> wire;
        MsgTest::Put16(wire, 0x96);
        MsgTest::Put32(wire, 5);
        for (char16_t c : std::u16string(u"Ann"))
            MsgTest::Put16(wire, c);
        MsgTest::Put16(wire, 0);
        for (int i = 0; i < 16; ++i)
            wire.push_back(static_cast<uint8_t>(i + 1));
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
        ASSERT_NE(nullptr, context->PlayerFind(5));
        EXPECT_EQ(std::u16string(u"Ann"), context->PlayerFind(5)->GetName());

        Agent::AgentCreateParams params{9, PlayerWord(5), 0, AGENT_FLAG_CREATED, 1.0f, Point3f{}, nullptr};
        AgentBehavior behavior{};
        AgentWorldGet()->PrepareAgentSlot(9);
        Agent::CAgentBase* agent = Agent::AgentGetClassCreate(AGENT_CATEGORY_CHAR)(AgentWorldGet(), params, behavior);
        CCharacter* character = context->CharacterFindAny(9);
        ASSERT_NE(nullptr, character);
        // The new character has entered itself as the agent's observer. This is how it will learn
        // of the agent's removal below.
        EXPECT_EQ(static_cast<Agent::IAgentNotify*>(character), agent->m_notify);
        EXPECT_EQ(nullptr, context->CharacterFind(9));

        wire.clear();
        MsgTest::Put16(wire, 0x31);
        MsgTest::Put32(wire, 9);
        // Message 0x31 finalizes the character. The player was announced before it, as Finalize
        // requires.
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
        EXPECT_EQ(character, context->CharacterFind(9));
        EXPECT_EQ((std::vector<std::string>{"player+ 5", "created 9"}), recorder.events);

        // Messages for agents without a character are dropped; 0x2f quietly.
        TestSupport::CLogLines log;
        wire.clear();
        MsgTest::Put16(wire, 0x2f);
        MsgTest::Put32(wire, 44);
        MsgTest::Put32(wire, 1);
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
        wire.clear();
        MsgTest::Put16(wire, 0x37);
        MsgTest::Put32(wire, 44);
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
        // Both messages name agent 44, which has no character. One error line in total shows that
        // 0x2f is dropped without one while 0x37 reports it.
        EXPECT_EQ(1u, log.Count("names agent 44", LOG_ERROR));
        // An attitude out of range is refused, one in range stored.
        wire.clear();
        MsgTest::Put16(wire, 0x2f);
        MsgTest::Put32(wire, 9);
        MsgTest::Put32(wire, 4);
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
        // The last four bytes are the attitude with the low byte first, so this turns the 4 into a
        // 2 and leaves the rest of the message as it was. The refused value does not fail the
        // feed; the message is read and then ignored.
        wire[wire.size() - 4] = 2;
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
        EXPECT_EQ(2u, character->GetAttitudeTowardControlled());
        // A second player 5 is refused.
        wire.clear();
        MsgTest::Put16(wire, 0x96);
        MsgTest::Put32(wire, 5);
        for (int i = 0; i < 16; ++i)
            wire.push_back(0);
        MsgTest::Put16(wire, 0);
        ASSERT_TRUE(conn.Feed(wire).IsSuccess());
        EXPECT_TRUE(log.Has("player 5 exists already", LOG_ERROR));

        // The agent's removal destroys the character.
        agent->DestroyNow();
        // The agent is not taken out within DestroyNow as far as this check relies on it: the
        // world gets three full steps, and the character must be gone after them.
        for (uint32_t tick = 1; tick <= 3; ++tick) {
            AgentWorldGet()->OnStepBegin(Agent::AGENT_STEP_MS, tick);
            AgentWorldGet()->OnStepEnd(Agent::AGENT_STEP_MS, tick);
        }
        EXPECT_EQ(nullptr, context->CharacterFindAny(9));
        EXPECT_EQ("destroyed 9", recorder.events.back());
        context->RemoveNotify(&recorder);
        // The log's lines reach the file once their texts are loaded.
        EXPECT_TRUE(TestSupport::WaitUntil([&] {
            TextAdvance(10);
            return CharTest::ReadFile(path).find("Ann (9) has left your visibility.") != std::string::npos;
        })) << CharTest::ReadFile(path);
    }
    AgentWorldStop();
    AgentTest::RemoveTestClasses();
    // Read after the context has ended, because "Session ended." is written at its end.
    const std::string text = CharTest::ReadFile(path);
    // Position 0: the session line must be the first thing in the file, not merely somewhere in
    // it.
    EXPECT_EQ(0u, text.find("Session started - "));
    EXPECT_NE(std::string::npos, text.find("] Ann (9) has entered your visibility. [Level 0]\r\n"));
    EXPECT_NE(std::string::npos, text.find("Session ended.\r\n"));
    std::remove(path);
}

}  // namespace

namespace {

// Writes the agent's movement notices as text, with the previous group or the event's value where
// the cases need it. Other notices are not recorded, so they cannot upset the exact comparisons.
class CAgentEvents final : public ICharacterNotify {
public:
    void OnAgentStateGroupChanged(ICharacter*, uint32_t previous) override {
        events.push_back("group from " + std::to_string(previous));
    }
    void OnAgentStateChanged(ICharacter*, const void*) override { events.push_back("transition"); }
    void OnLand(ICharacter*, const void*) override { events.push_back("fall"); }
    void OnLandSplatBegin(ICharacter*) override { events.push_back("splat"); }
    void OnAgentCommand(ICharacter*, const void* record, uint32_t value) override {
        events.push_back("event21 " + std::to_string(value) + (record ? " record" : ""));
    }
    void OnJumpPrepare(ICharacter*) override { events.push_back("jump cancel"); }
    void OnFacingChanged(ICharacter*, const Vec3&) override { events.push_back("facing"); }
    void OnDestroy(ICharacter* c) override { c->RemoveNotify(this); }
    std::vector<std::string> events;
};

// The fake host with the camera call kept, so a case can see the heading the character sets.
class CCamera final : public CharTest::CHost {
public:
    void SetCameraHeading(float yaw) override { headings.push_back(yaw); }
    std::vector<float> headings;
};

// The controlled player's character over a fake agent, with an observer.
class CharAgentEvents : public ::testing::Test {
protected:
    // The player comes before the character's Finalize, which would refuse a player character
    // without one. The character starts uncontrolled; cases that need control take it themselves.
    void SetUp() override {
        context->PlayerCreate(1, u"Me", Guid{1, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        ASSERT_TRUE(character->Finalize());
        character->AddNotify(&heard);
    }

    // The observer is declared before the context and so outlives it. The character can still tell
    // it of its destruction, and it takes itself off then.
    CCamera host;
    CAgentEvents heard;
    CharTest::CContextScope context;
    CFakeAgent agent{1, PlayerWord(1)};
    CCharacter* character = nullptr;
};

// The engine agent tells its observer of every state change; the character
// is that observer and keeps its water group from the new state.
TEST_F(CharAgentEvents, TheAgentsStateChangesReachTheCharacter) {
    // Calls go through the observer interface, the way the agent makes them, and not through the
    // character's own methods.
    Agent::IAgentCharNotify& observer = *character;
    // The group that results is 1, while the record's last value is 2. The group is worked out
    // from the new state and not copied from the record.
    observer.OnStateChanged({Agent::CHAR_STATE_STANDING, 0, Agent::CHAR_STATE_DEEP_SWIMMING, 2});
    EXPECT_EQ(Agent::CHAR_STATE_DEEP_SWIMMING, character->GetAgentState());
    EXPECT_EQ(1u, character->GetAgentStateGroup());
    observer.OnStateChanged({Agent::CHAR_STATE_DEEP_SWIMMING, 2, Agent::CHAR_STATE_MOVING, 0});
    EXPECT_EQ(0u, character->GetAgentStateGroup());
    // The change of group is told before the change of state, so an observer of the second already
    // finds the new group.
    EXPECT_EQ((std::vector<std::string>{"group from 0", "transition", "group from 1", "transition"}), heard.events);
}

// A character starts in the water group of its agent's state; one made in
// the air starts on land.
TEST(CharAgentState, ACharacterStartsInTheGroupOfItsAgentsState) {
    CharTest::CHost host;
    CharTest::CContextScope context;
    struct Case {
        uint32_t state, group;
    };
    AgentId id = 1;
    for (const Case& c : {Case{0, 0}, Case{2, 0}, Case{3, 0}, Case{4, 0}, Case{5, 1}, Case{6, 1}, Case{7, 2},
                          Case{8, 2}}) {
        CharTest::CCharAgent agent(id++);
        agent.state = c.state;
        CCharacter* character = context->CharacterCreate(&agent);
        ASSERT_NE(nullptr, character);
        // The group is right straight after creation, without Finalize and without any state
        // change having been reported.
        EXPECT_EQ(c.group, character->GetAgentStateGroup()) << c.state;
        EXPECT_EQ(c.state, character->GetAgentState()) << c.state;
        context->CharacterDestroy(character);
    }
}

// The agent reports each landing to its observer, the character: every
// landing is heard, and the controlled character splats when the drop
// reaches the configured splat distance (900) unless its first part did.
TEST_F(CharAgentEvents, TheAgentsLandingsReachTheCharacterAndAHardOneSplats) {
    struct Case {
        bool controlled;
        Agent::AgentFallRecord fall;
        std::vector<std::string> heard;
    };
    // The splat distance counts as reached at exactly 900 and not at 899. With a first drop of 900
    // or 950 there is no splat, however long the whole drop is. The same fall of 950 splats only
    // once the character is controlled.
    const Case cases[] = {
        {false, {2000, 950.0f, 0, 0.0f}, {"fall"}},
        {true, {2000, 950.0f, 0, 0.0f}, {"fall", "splat"}},
        {true, {2000, 900.0f, 300, 100.0f}, {"fall", "splat"}},
        {true, {1900, 899.0f, 0, 0.0f}, {"fall"}},
        {true, {2500, 1200.0f, 1800, 900.0f}, {"fall"}},
        {true, {3000, 1500.0f, 200, 950.0f}, {"fall"}},
    };
    Agent::IAgentCharNotify& observer = *character;
    for (const Case& c : cases) {
        if (c.controlled && !character->IsControlled())
            context->PlayerFind(1)->TakeControl(character);
        heard.events.clear();
        observer.OnLanded(c.fall);
        EXPECT_EQ(c.heard, heard.events) << "drop " << c.fall.drop << ", first drop " << c.fall.firstDrop;
    }
}

TEST_F(CharAgentEvents, MovementFallsAndFacingReachTheObserversAndTheCamera) {
    const Agent::AgentStateRecord swim = {0, 0, 7, 2}, land = {7, 2, 3, 1}, bad = {3, 1, 9, 0};
    EXPECT_TRUE(character->OnMovementState(&swim));
    EXPECT_TRUE(character->OnMovementState(&land));  // 3 keeps the group
    // The group was 2 from state 7, and state 3 leaves it alone, so the character still counts as
    // in the water.
    EXPECT_TRUE(character->IsInWater());
    TestSupport::CLogLines log;
    EXPECT_FALSE(character->OnMovementState(&bad));
    EXPECT_TRUE(log.Has("movement state 9", LOG_ERROR));
    // One change of group for two accepted states. The refused state 9 adds no notice at all.
    EXPECT_EQ((std::vector<std::string>{"group from 0", "transition", "transition"}), heard.events);
    heard.events.clear();

    // Falls: an ignored one raises nothing; an uncontrolled character never
    // lands; the controlled one lands when the fall crosses the threshold
    // (the configuration's default here).
    const CharFallRecord fall = {{0.0f, 1.0e6f, 0.0f, -1.0e6f}};
    character->OnFall(&fall, true);
    character->OnFall(&fall, false);
    context->PlayerFind(1)->TakeControl(character);
    character->OnFall(&fall, false);
    // The ignored fall is missing, the uncontrolled one gives "fall", and the controlled one gives
    // "fall" and "splat".
    EXPECT_EQ((std::vector<std::string>{"fall", "fall", "splat"}), heard.events);

    character->OnFacingSet(Vec3{0.0f, 1.0f, 0.0f});
    ASSERT_EQ(1u, host.headings.size());
    // Facing along the second axis is a heading of a quarter turn, pi / 2, measured from the first
    // axis. The character is controlled by now, and its facing moves the camera once.
    EXPECT_FLOAT_NEAR(static_cast<float>(M_PI / 2), host.headings[0]);
}

// Agent event 21 is told to every observer; on the controlled character a
// bare event 21 (value 0, no record) ends a jump preparation whose timer is
// pending.
TEST_F(CharAgentEvents, AnAgentEvent21EndsThePendingJumpPreparationOfTheControlledCharacter) {
    // Only its address is used, to have a record that is not null.
    const int record = 0;
    struct Case {
        bool controlled, preparing, pending;
        uint32_t value;
        const void* record;
        std::vector<std::string> heard;
    };
    // The second row alone ends the preparation. Each later row changes one of its conditions: the
    // value, the record, the pending timer or the preparation. The uncontrolled row stands first
    // because control is not given up again.
    const Case cases[] = {
        {false, true, true, 0, nullptr, {"event21 0"}},
        {true, true, true, 0, nullptr, {"event21 0", "jump cancel"}},
        {true, true, true, 1, nullptr, {"event21 1"}},
        {true, true, true, 0, &record, {"event21 0 record"}},
        {true, true, false, 0, nullptr, {"event21 0"}},
        {true, false, true, 0, nullptr, {"event21 0"}},
    };
    for (const Case& c : cases) {
        if (c.controlled && !character->IsControlled())
            context->PlayerFind(1)->TakeControl(character);
        character->SetFlagBit(CHAR_FLAG_JUMP_PREPARING, c.preparing);
        // Flag and timer are set anew for each row, so a cancel in one row cannot decide the next.
        character->GetOrderMgr()->SetJumpTimerPending(c.pending);
        heard.events.clear();
        character->OnAgentEvent21(c.record, c.value);
        EXPECT_EQ(c.heard, heard.events) << c.controlled << c.preparing << c.pending << c.value;
        // Two notices mean that the jump was cancelled. Then both the flag and the timer must be
        // off; otherwise both stay as the row set them.
        const bool cancelled = c.heard.size() == 2;
        EXPECT_EQ(c.preparing && !cancelled, character->IsJumpPreparing());
        EXPECT_EQ(c.pending && !cancelled, character->GetOrderMgr()->IsJumpTimerPending());
    }
}

}  // namespace

namespace {

// The module leaves the game (DestroyAll) before the agent world stops: the
// agents that outlive their characters must not call them.
// Each prop context holds its own character context in slot 13, made after
// the agent context, so that the factory of agent type 0 is registered
// there, and destroyed with the prop context.
TEST(CharClientSlot, EachPropContextMakesItsOwnContextWithTheFactory) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Game.Char.Context"); },
                                     [] {
                                         PropContext* prop = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
                                         PropContext* previous = PropContextGet();
                                         // The new prop context is made current for the checks,
                                         // since CharClientContext and the factory lookup answer
                                         // for the current one.
                                         PropContextSet(prop);
                                         auto* mine = static_cast<CContext*>(prop->slot[PROP_SLOT_CHAR_CLIENT]);
                                         bool ok = mine && CharClientContext() == mine && AgentContextGet() &&
                                                   AgentGetFactory(AGENT_CATEGORY_CHAR) != nullptr;
                                         // The previous context is put back before the new one is
                                         // destroyed, so the current context is never one that is
                                         // gone. After the switch the lookup must no longer give
                                         // the new context's object.
                                         PropContextSet(previous);
                                         ok = ok && CharClientContext() != mine;
                                         PropContextDestroy(prop);
                                         return ok;
                                     });
}

TEST(CharClientWorld, AgentsThatOutliveTheirCharactersDoNotCallThem) {
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::InstallTestClasses();
    AgentWorldStart();
    // Declared outside the block below, so the agent can still be looked at once the character
    // context has ended.
    Agent::CAgentBase* agent = nullptr;
    {
        CharTest::CContextScope context;
        Agent::AgentCreateParams params{4, MonsterWord(1), 0, AGENT_FLAG_CREATED, 1.0f, Point3f{}, nullptr};
        AgentBehavior behavior{};
        AgentWorldGet()->PrepareAgentSlot(4);
        agent = Agent::AgentGetClassCreate(AGENT_CATEGORY_CHAR)(AgentWorldGet(), params, behavior);
        ASSERT_NE(nullptr, context->CharacterFindAny(4));
    }
    // The character took itself off the agent when its context ended. Otherwise stopping the world
    // would call an observer that no longer exists.
    EXPECT_EQ(nullptr, agent->m_notify);
    AgentWorldStop();
    AgentTest::RemoveTestClasses();
}

}  // namespace
