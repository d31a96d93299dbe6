#include "Game/Hint/HintCliContext.h"

#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/Hint/HintKinds.h"
#include "Game/Hint/HintTestSupport.h"
#include "Game/Mail/MailTestSupport.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Game/Char/CharSkillAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace HintClient;

namespace {

// Hint definitions by data id and by content key.
class CHintContent final : public Content::IContext {
public:
    // Makes the entry or takes the one already there. Map nodes do not move, so the returned
    // pointer stays good while further hints are added, and tests use it to change prerequisites
    // later. A hint added without a key can be found by its id but not by name.
    Content::CHintDef* Add(uint32_t id, const wchar* key = nullptr) {
        Content::CHintDef& def = m_defs[id];
        def.m_header.m_contentType = Content::CHintDef::TYPE;
        def.m_header.m_name.full = key;
        def.m_DataId = id;
        // With 10 a hint is not turned away for its profession: hint 5 of the first test keeps it
        // and passes on level alone, while hint 6 asks for 2 and is refused until the character
        // has that value.
        def.m_PrereqProf = 10;
        return &def;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // The type is tested too, because data ids are looked up per content type: a request for
        // another type with the same number must find nothing.
        auto it = m_defs.find(dataId);
        return type == Content::CHintDef::TYPE && it != m_defs.end() ? &it->second.m_header : nullptr;
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        // Names are compared as text, so the caller may pass a string of its own with the same
        // letters. Entries without a name and requests without a string drop out before the
        // u16string is built, which must not be given null.
        for (auto& [id, def] : m_defs)
            if (type == Content::CHintDef::TYPE && def.m_header.m_name.full && name.str &&
                std::u16string(def.m_header.m_name.full) == name.str)
                return &def.m_header;
        return nullptr;
    }

    // The palettes that name a skill.
    const Content::IContentDef* IterateRefSources(const Content::IContentDef* target, uint32_t* iterator) override {
        auto it = m_palettes.find(target);
        // The caller's iterator starts at zero. The first call returns the palette and moves it to
        // 1, and the next call returns null, which ends the caller's loop. The iterator is not
        // touched for a skill that has no palette.
        return it != m_palettes.end() && (*iterator)++ == 0 ? &it->second->m_header : nullptr;
    }
    void SetPalette(const Content::CSkillDef* skill, const Content::CSkillPaletteDef* palette) {
        // Keyed by the header's address, the same pointer that IterateRefSources gets as its
        // target. The skill and palette definitions must therefore outlive their use through this
        // content.
        m_palettes[&skill->m_header] = palette;
    }

private:
    std::map<uint32_t, Content::CHintDef> m_defs;
    std::map<const Content::IContentDef*, const Content::CSkillPaletteDef*> m_palettes;
};

using HintTest::CRecorder;

// A loot context that only keeps its observers.
class CLoot final : public LootClient::IContext {
public:
    void GameJoined() override {}
    void Reset() override {
        // The loop runs over a copy of the list. An observer answers the reset by removing itself,
        // and that erase would invalidate the iterators of a loop over listeners itself. The other
        // notices below copy it for the same reason.
        for (auto* n : std::vector(listeners))
            n->OnLootContextReset();
    }
    void GameLeft() override {}
    void AddNotify(LootClient::IContextNotify* n) override { listeners.push_back(n); }
    void RemoveNotify(LootClient::IContextNotify* n) override { std::erase(listeners, n); }
    // There is no loot object behind this context, so the notices below pass null for the lootable
    // and a test of the looting kind rests on the flag or the player id alone.
    LootClient::ILootable* FindLootableByAgent(AgentId) override { return nullptr; }
    LootClient::ILootable* GetCurrentLootable() override { return nullptr; }
    void State(uint32_t flag) {
        for (auto* n : std::vector(listeners))
            n->OnLootableStateChanged(nullptr, flag);
    }
    void Taken(uint32_t playerId) {
        // The second value of the entry is the id of the player who took the item. The looting
        // kind sets it against the controlled player, whose id is 1 in these tests.
        for (auto* n : std::vector(listeners))
            n->OnLootItemRemoved(nullptr, LootClient::LootEntry{3, playerId});
    }
    void AllTaken() {
        for (auto* n : std::vector(listeners))
            n->OnLootTakeAll(nullptr);
    }
    std::vector<LootClient::IContextNotify*> listeners;
};

class HintTest : public ::testing::Test {
protected:
    HintTest() {
        // The members are built before this body runs, so the installed pointers refer to finished
        // objects.
        ContentContextSet(&m_content);
        LootClientContextSet(&m_loot);
    }
    ~HintTest() override {
        // This body runs before the members are destroyed. Clearing the pointers here means that
        // no module context points at content or loot that has already ended.
        LootClientContextSet(nullptr);
        ContentContextSet(nullptr);
    }
    // Builds what most kinds need: player 1, a character on the agent whose word names player 1,
    // its core stats, and both set as controlled. Call it before the refresh and before
    // SetComplete, which looks up player 1. The core stats are made after Finalize, so the trait
    // manager has not taken them up; tests that need trait points from the manager register them
    // by hand.
    CharClient::CCharacter* Controlled() {
        m_characters->PlayerCreate(1, u"Ann", Guid{});
        CharClient::CCharacter* character = m_characters->CharacterCreate(&m_agent);
        character->Finalize();
        character->CreateCoreStats();
        m_characters->SetControlledCharacter(character);
        m_characters->SetControlledPlayer(m_characters->PlayerFind(1));
        return character;
    }
    // Sets the bit in the local account data directly. No observer hears a close and no message
    // goes out, so it plays the part of a completion that the kind under test did not cause.
    void SetComplete(uint32_t id) { m_characters->PlayerFind(1)->GetAccountMgr()->SetAccountFlag(id); }

    CharTest::CHost m_charHost;
    CharTest::CContextScope m_characters;
    // The player word carries 1, which ties this agent to the player that Controlled() creates.
    CharTest::CFakeAgent m_agent{7, CharTest::PlayerWord(1)};
    CHintContent m_content;
    CLoot m_loot;
};

// A context with a recorder that has refreshed its hints.
struct CStarted {
    CStarted() {
        // The recorder knows its context and is registered before the refresh, so it would also
        // hear a tip raised or closed while the kinds are being activated.
        heard.context = &context;
        context.AddNotify(&heard);
        context.RefreshHints();
    }
    // Declared before the context and so destroyed after it: the context can still reach its
    // observer while it ends. The tests that build the pair by hand keep the same order.
    CRecorder heard;
    CContext context;
};

TEST_F(HintTest, ThePrerequisitesOfAHint) {
    Content::CHintDef* levelled = m_content.Add(5);
    levelled->m_PrereqLevel = 10;
    Content::CHintDef* warrior = m_content.Add(6);
    warrior->m_PrereqProf = 2;
    CContext context;
    // Without a controlled character the level and profession tests are skipped.
    EXPECT_TRUE(context.CanShowHint(5));
    // Hint 6 asks for a profession and there is no character to compare it with, so it passes just
    // as the level test of hint 5 did.
    EXPECT_TRUE(context.CanShowHint(6));
    EXPECT_FALSE(context.CanShowHint(99));  // no definition
    CharClient::CCharacter* character = Controlled();
    // The level is a minimum that counts itself: 9 is refused against 10, and 10 passes.
    character->GetCoreStats()->SetLevel(9);
    EXPECT_FALSE(context.CanShowHint(5));
    character->GetCoreStats()->SetLevel(10);
    EXPECT_TRUE(context.CanShowHint(5));
    // Hint 6 has no level requirement, so it is the profession alone that refuses it here. The
    // value must equal the one asked for, as the step to 2 shows.
    EXPECT_FALSE(context.CanShowHint(6));
    character->GetCoreStats()->SetProfessionValue(2);
    EXPECT_TRUE(context.CanShowHint(6));

    // A listed prerequisite hint must be complete.
    Content::CHintDef* later = m_content.Add(7);
    // The definition takes the address of this reference and a count of one, not a copy, so the
    // reference has to live until the last CanShowHint call for hint 7.
    Content::ContentRef ref{&levelled->m_header, 0};
    later->m_PrereqHint.data = &ref;
    later->m_PrereqHint.count = 1;
    EXPECT_FALSE(context.CanShowHint(7));
    // Hint 7 has no level or profession requirement of its own. Setting the bit of hint 5 is the
    // one thing that changes between the refusal above and the pass below.
    SetComplete(5);
    EXPECT_TRUE(context.CanShowHint(7));
    EXPECT_TRUE(context.IsHintComplete(5));
}

TEST_F(HintTest, ClosingKeepsOrCompletesAndThePauseProtocol) {
    Controlled();
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    // Before the first refresh nothing is reported to the server.
    context.CompleteHint(3);
    // The close still reached the recorder, as "close 3" in the final list shows. It is only the
    // message to the server that needs a started context.
    EXPECT_TRUE(m_charHost.sent.empty());
    // Pausing must not leave the not-started state; otherwise a later resume could set the context
    // running although no refresh had made it ready.
    context.PauseHints();
    EXPECT_EQ(HINT_STATE_NOT_STARTED, context.GetState());
    context.RefreshHints();
    EXPECT_EQ(HINT_STATE_RUNNING, context.GetState());
    // Resuming a context that is already running changes nothing, so callers need not pair the two
    // calls exactly.
    context.ResumeHints();
    EXPECT_EQ(HINT_STATE_RUNNING, context.GetState());
    context.PauseHints();
    EXPECT_TRUE(context.IsHintPaused());
    context.ResumeHints();
    EXPECT_FALSE(context.IsHintPaused());

    // With keep set, observers are told to close the tip while the hint stays open, so nothing is
    // sent.
    context.CloseHint(300, true);
    EXPECT_TRUE(m_charHost.sent.empty());
    context.CompleteHint(300);
    // The single message comes from CompleteHint. Its id byte is 300 - 256 = 44, since 300 does
    // not fit into eight bits.
    ASSERT_EQ(1u, m_charHost.sent.size());
    // 0x1b carries the id's low 8 bits; the local bit waits for the server.
    EXPECT_EQ((std::vector<uint8_t>{0x1b, 0, 300 & 0xFF, 0, 0, 0}), m_charHost.sent[0]);
    EXPECT_FALSE(context.IsHintComplete(300));
    // The server can raise any tip, complete or not.
    SetComplete(4);
    // Hint 4 is complete and has no definition in the content, yet it is shown: ShowHint does not
    // ask CanShowHint. Kinds that must respect prerequisites test them before they raise a tip.
    context.ShowHint(4);
    EXPECT_EQ((std::vector<std::string>{"close 3", "close 300", "close 300", "show 4"}), heard.events);
}

TEST_F(HintTest, AttunementRaisesTheTipWhenAFightEndsAfterMoreThanFiveMinutes) {
    m_content.Add(40, u"Vlm.Common.Hint.Raravaderudu Attunement");
    CharClient::CCharacter* character = Controlled();
    // The kind is about a profession with attunements, so the skill bar and the elemental
    // profession are put in place before the refresh.
    ASSERT_TRUE(character->CreateSkillbar());
    ASSERT_TRUE(character->CreateProfession(new CharClient::CProfessionElemental(character)));
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    CHintAttunement* kind = context.GetAttunement();
    ASSERT_NE(nullptr, kind);
    // A skill in slot 13 makes the kind follow the fights.
    kind->OnSlotSkillChanged(character, 13, nullptr);

    character->Notify(&CharClient::ICharacterNotify::OnInCombatChanged, 1u);
    // 200 s and 100 s make 300000 ms, exactly five minutes. The limit has to be passed, not just
    // reached, so the end of this fight raises nothing and the total is kept.
    context.Advance(200.0f);
    context.Advance(100.0f);
    character->Notify(&CharClient::ICharacterNotify::OnInCombatChanged, 0u);
    EXPECT_EQ(300000u, kind->GetCombatTime());
    EXPECT_TRUE(heard.events.empty());
    // Out of combat nothing counts; the next fight adds to the total.
    context.Advance(5.0f);
    character->Notify(&CharClient::ICharacterNotify::OnInCombatChanged, 1u);
    // One more millisecond makes 300001, which is over the limit. The 5 s advanced between the
    // fights are not in the sum: had they counted, they would show as 305001, but the tip alone
    // could not tell the two apart.
    context.Advance(0.001f);
    character->Notify(&CharClient::ICharacterNotify::OnInCombatChanged, 0u);
    EXPECT_EQ((std::vector<std::string>{"show 40"}), heard.events);
    // Raising the tip starts the total again from zero, so another five minutes of fighting would
    // be needed for the next one.
    EXPECT_EQ(0u, kind->GetCombatTime());
}

TEST_F(HintTest, LootingShowsOnTheFourthSetFlagAndAClearFlagCompletes) {
    m_content.Add(41, u"Vlm.Common.Hint.Looting");
    Controlled();
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    ASSERT_EQ(1u, m_loot.listeners.size());
    // Three set flags only count up. The fourth raises the tip and so does the fifth, because
    // showing it does not reset the count.
    for (int i = 0; i < 3; ++i)
        m_loot.State(1);
    EXPECT_TRUE(heard.events.empty());
    m_loot.State(1);
    m_loot.State(1);
    EXPECT_EQ((std::vector<std::string>{"show 41", "show 41"}), heard.events);
    // Closing without completing starts the count again.
    context.CloseHint(41, true);
    EXPECT_EQ(0u, context.GetLoot()->GetCount());
    heard.events.clear();
    // The count is 0 at this moment, so a clear flag completes the hint whatever the count is. The
    // kind then stops following the loot, and the completion is the first message sent.
    m_loot.State(0);
    EXPECT_EQ((std::vector<std::string>{"close 41"}), heard.events);
    EXPECT_TRUE(m_loot.listeners.empty());
    ASSERT_EQ(1u, m_charHost.sent.size());

    // Complete at the next refresh: it watches the hint context only.
    SetComplete(41);
    // A refresh would normally follow the loot again, as the next test shows. Here the account bit
    // is set, and the kind stays away from it.
    context.RefreshHints();
    EXPECT_TRUE(m_loot.listeners.empty());
}

TEST_F(HintTest, LootingLetsGoOfTheLootWhenTheLootContextResets) {
    Controlled();
    CStarted started;
    CRecorder& heard = started.heard;
    CContext& context = started.context;
    EXPECT_TRUE(m_loot.listeners.empty());  // no definition, nothing followed
    m_content.Add(41, u"Vlm.Common.Hint.Looting");
    // Two refreshes in a row must leave one registration. A second entry in the list would count
    // each flag twice and bring the tip after two flags.
    context.RefreshHints();
    context.RefreshHints();
    ASSERT_EQ(1u, m_loot.listeners.size());
    // Leaves the count at 1, which the rest of the test uses to see what resets it and what does
    // not.
    m_loot.State(1);
    context.CloseHint(99, true);  // another tip's close keeps the count
    EXPECT_EQ(1u, context.GetLoot()->GetCount());
    m_loot.Reset();
    EXPECT_TRUE(m_loot.listeners.empty());
    // Four flags would be enough for the tip, but nobody is registered any more, so the count
    // stays at 1.
    for (int i = 0; i < 4; ++i)
        m_loot.State(1);
    // Nor does a close reach it while it follows nothing.
    context.CloseHint(41, true);
    heard.events.clear();
    // The next refresh follows the loot again; the count goes on from one.
    context.RefreshHints();
    ASSERT_EQ(1u, m_loot.listeners.size());
    // The kept 1 and these three flags make 4, hence exactly one tip. Had the close of hint 41
    // reached the kind while it followed nothing, the count would be 3 and no tip would come.
    for (int i = 0; i < 3; ++i)
        m_loot.State(1);
    EXPECT_EQ((std::vector<std::string>{"show 41"}), heard.events);
}

}  // namespace

namespace {

// Kinds with timers run on the agent world's clock.
class HintTimerTest : public HintTest {
protected:
    void Step(uint32_t ms) {
        // Time moves in whole world steps and is rounded up, so a duration that is not a multiple
        // of the step runs slightly longer. The tests therefore bracket a due time: 19960 ms and
        // then 80 ms lie on either side of 20000.
        for (uint32_t t = 0; t < ms; t += Agent::AGENT_STEP_MS)
            m_world.Step();
    }
    // Built after the members of the base fixture and destroyed before them. Contexts that are
    // local to a test end earlier still, so their timers go while the world exists.
    AgentTest::CWorldScope m_world;
};

TEST_F(HintTest, LootingCountsOnlyWhileItsTipMayShowAndLetsGoOnceComplete) {
    m_content.Add(41, u"Vlm.Common.Hint.Looting")->m_PrereqLevel = 10;
    Controlled()->GetCoreStats()->SetLevel(9);
    CStarted started;
    CRecorder& heard = started.heard;
    CContext& context = started.context;
    ASSERT_EQ(1u, m_loot.listeners.size());
    // Level 9 is below the required 10, so these flags are not even counted. Otherwise the first
    // flag after reaching level 10 would raise the tip at once.
    for (int i = 0; i < 4; ++i)
        m_loot.State(1);
    EXPECT_EQ(0u, context.GetLoot()->GetCount());
    // Completed elsewhere: the next set flag lets go of the loot.
    SetComplete(41);
    // The completion is noticed at the next flag and not when the bit is set: only a loot notice
    // makes the kind look at the account again.
    m_loot.State(1);
    EXPECT_TRUE(m_loot.listeners.empty());
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(HintTest, ALootingHintCompletedElsewhereRaisesNoTipAtItsNextSetFlag) {
    m_content.Add(41, u"Vlm.Common.Hint.Looting");
    Controlled();
    CStarted started;
    // The count stands at 3, so the next flag would be the one that raises the tip. The kind has
    // to look at the account bit before it shows anything.
    for (int i = 0; i < 3; ++i)
        m_loot.State(1);
    SetComplete(41);
    m_loot.State(1);
    EXPECT_TRUE(started.heard.events.empty());
    EXPECT_TRUE(m_loot.listeners.empty());
}

TEST_F(HintTest, LootingCompletesWhenThePlayerTakesLootOrAllOfItIsTaken) {
    m_content.Add(41, u"Vlm.Common.Hint.Looting");
    Controlled();
    struct Case {
        const char* what;
        uint32_t taker;
        bool all;
        bool completes;
    };
    // The taker is compared with player 1. Id 2 is another player and 0 is nobody, and neither
    // completes the hint. The last row uses the take-all notice, which carries no player, so its 0
    // is not read.
    const Case cases[] = {
        {"another player's item", 2, false, false},
        {"an item of nobody's", 0, false, false},
        {"my item", 1, false, true},
        {"all of it", 0, true, true},
    };
    for (const Case& c : cases) {
        // Each case gets a context of its own, because a completion makes the kind let go of the
        // loot. The account bit is still clear after a completion, since it waits for the server,
        // so the next context follows the loot again.
        CContext context;
        context.RefreshHints();
        ASSERT_EQ(1u, m_loot.listeners.size()) << c.what;
        // The messages pile up over the cases, so the test compares with the number before the
        // case and not with a fixed one.
        const size_t sent = m_charHost.sent.size();
        if (c.all)
            m_loot.AllTaken();
        else
            m_loot.Taken(c.taker);
        EXPECT_EQ(m_charHost.sent.size(), sent + (c.completes ? 1 : 0)) << c.what;
        EXPECT_EQ(m_loot.listeners.empty(), c.completes) << c.what;
    }
}

TEST_F(HintTimerTest, DeathShowsTheTipAfterTwentySecondsAndAWaypointReviveCompletesIt) {
    m_content.Add(50, u"Vlm.Common.Hint.Death");
    CharClient::CCharacter* character = Controlled();
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    character->Notify(&CharClient::ICharacterNotify::OnDeath, nullptr);
    Step(19960);
    EXPECT_TRUE(heard.events.empty());
    // 19960 + 80 = 20040 ms, just past the twenty seconds that started with the death.
    Step(80);
    EXPECT_EQ((std::vector<std::string>{"show 50"}), heard.events);
    // Another revive only hides the tip; a revive of reason 4 completes it.
    character->Notify(&CharClient::ICharacterNotify::OnRevive, 1u, 2u);
    EXPECT_TRUE(m_charHost.sent.empty());
    character->Notify(&CharClient::ICharacterNotify::OnRevive, 1u, 4u);
    // Both revives close the tip, so the recorder cannot tell them apart. The count of messages
    // does: none after reason 2, one after reason 4.
    EXPECT_EQ((std::vector<std::string>{"show 50", "close 50", "close 50"}), heard.events);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

TEST_F(HintTimerTest, DownedWaitsTwoSecondsAndDyingHidesIt) {
    m_content.Add(51, u"Vlm.Common.Hint.Downed");
    CharClient::CCharacter* character = Controlled();
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    // While the display shows a tip nothing is scheduled.
    context.PauseHints();
    character->Notify(&CharClient::ICharacterNotify::OnDowned, nullptr);
    context.ResumeHints();
    // A wait armed under the pause would have ended after 2000 of these 3000 ms. That nothing
    // comes shows that the notice was dropped, not put off until the resume.
    Step(3000);
    EXPECT_TRUE(heard.events.empty());
    character->Notify(&CharClient::ICharacterNotify::OnDowned, nullptr);
    Step(2040);
    EXPECT_EQ((std::vector<std::string>{"show 51"}), heard.events);
    // Dying closes the tip without a message. The revive that follows closes it again and reports
    // it, which gives two closes and one message below.
    character->Notify(&CharClient::ICharacterNotify::OnDeath, nullptr);
    character->Notify(&CharClient::ICharacterNotify::OnRevive, 2u, 1u);
    EXPECT_EQ((std::vector<std::string>{"show 51", "close 51", "close 51"}), heard.events);
    EXPECT_EQ(1u, m_charHost.sent.size());  // the rally completed it
}

}  // namespace

namespace {

TEST_F(HintTimerTest, MapTravelShowsAfterTenThousandUnitsAndStartsOverWhenClosed) {
    m_content.Add(52, u"Vlm.Common.Hint.Map Travel");
    Controlled();
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    // The distance is measured from where the player stands at the refresh, so the position has to
    // be set first.
    m_agent.position = {0, 0, 0, 0};
    context.RefreshHints();
    // The distance is tested every five seconds; 5040 ms contain one such test.
    Step(5040);
    EXPECT_TRUE(heard.events.empty());  // not far yet: polled again
    // Exactly 10000 units from the start, which is enough: the distance has to be reached and not
    // exceeded.
    m_agent.position = {10000, 0, 0, 0};
    // Paused: the distance test waits for the next pass that finds it clear.
    context.PauseHints();
    Step(5040);
    EXPECT_TRUE(heard.events.empty());
    context.ResumeHints();
    Step(5040);
    EXPECT_EQ((std::vector<std::string>{"show 52"}), heard.events);
    // Closed with keep: armed again where the player stands now.
    context.CloseHint(52, true);
    // Two tests run here and raise nothing, because the start is now (10000, 0). From the old
    // start the distance would still be 10000 and the tip would come again.
    Step(10080);
    EXPECT_EQ((std::vector<std::string>{"show 52", "close 52"}), heard.events);
    // 10000 units from the new start, this time along the second axis, so the next test raises the
    // tip once more.
    m_agent.position = {10000, 10000, 0, 0};
    Step(5040);
    EXPECT_EQ((std::vector<std::string>{"show 52", "close 52", "show 52"}), heard.events);
    // Travel from the world map completes it.
    context.OnMapTravelUsed();
    EXPECT_EQ(1u, m_charHost.sent.size());
}

}  // namespace

namespace {

TEST_F(HintTest, HealingShowsBelowHalfHealthUnlessDownedAndTheHealSlotCompletes) {
    m_content.Add(60, u"Vlm.Common.Hint.Healing");
    CharClient::CCharacter* character = Controlled();
    // 100 of 100 puts the half at 50. The two losses below leave 50, which is not below half, and
    // 49, which is.
    ASSERT_TRUE(character->CreateHealth(100.0f, 100.0f, 0.0f));
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    CharClient::CHealth* health = character->GetHealth();
    health->ApplyDelta(-50.0f, 0, nullptr, nullptr, 0);  // exactly half: nothing
    EXPECT_TRUE(heard.events.empty());
    health->ApplyDelta(-1.0f, 0, nullptr, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"show 60"}), heard.events);
    // Health drops again, to 48, but a downed character gets no new tip, so the number of events
    // stays at one.
    character->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
    health->ApplyDelta(-1.0f, 0, nullptr, nullptr, 0);
    EXPECT_EQ(1u, heard.events.size());
    // The third value is the slot of the skill. A skill from slot 1 leaves the hint open; the one
    // from slot 0, the heal slot, completes it.
    character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, nullptr, nullptr, 1u, nullptr);
    EXPECT_TRUE(m_charHost.sent.empty());
    character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, nullptr, nullptr, 0u, nullptr);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

TEST_F(HintTest, PvpCatapultShowsForAPetInAPvpGameAndReportsItsRelease) {
    m_content.Add(61, u"Vlm.Common.Hint.Pvp Catapult");
    CharClient::CCharacter* character = Controlled();
    PvpClient::CContext pvp;
    PvpClientContextSet(&pvp);
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    // A pet is an agent with a monster's word. Targeting the same agent before and after the start
    // of the game shows that the game is what makes the difference.
    CharTest::CFakeAgent pet(9, CharTest::MonsterWord(3));
    character->Notify(&CharClient::ICharacterNotify::OnTargetChanged, static_cast<Agent::IAgent*>(&pet));
    EXPECT_TRUE(heard.events.empty());  // not in a PvP game
    pvp.StartGame(3, 0, 0, 0);
    character->Notify(&CharClient::ICharacterNotify::OnTargetChanged, static_cast<Agent::IAgent*>(&pet));
    EXPECT_EQ((std::vector<std::string>{"show 61"}), heard.events);
    // Released: the server hears of it, the display does not.
    character->Notify(&CharClient::ICharacterNotify::OnTargetChanged, static_cast<Agent::IAgent*>(nullptr));
    EXPECT_EQ(1u, heard.events.size());
    EXPECT_EQ(1u, m_charHost.sent.size());
    // The game context is a local of this test, so the module pointer is cleared before it ends.
    PvpClientContextSet(nullptr);
}

TEST_F(HintTest, TvtScoreShowsInTheLastMinuteOutOfCombatAndTheOpenedPanelCompletes) {
    m_content.Add(62, u"Vlm.Common.Hint.TvT Score");
    Controlled();
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    // The urgent timer shows the tip and its end closes it without a message. Opening the panel
    // closes it a second time and is what the server hears of.
    context.OnTvtScoreTimerUrgent(true);
    context.OnTvtScoreTimerUrgent(false);
    context.OnTvtScoreOpened();
    context.OnTvtScoreTimerUrgent(true);  // no longer followed
    EXPECT_EQ((std::vector<std::string>{"show 62", "close 62", "close 62"}), heard.events);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

}  // namespace

namespace {

// Keeps its observers and sends nothing by itself. The movement test calls OnIdleChanged on the
// stored observer directly.
class CMovement final : public Movement::IContext {
public:
    void AddNotify(Movement::IMovementNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(Movement::IMovementNotify* notify) override { std::erase(listeners, notify); }
    std::vector<Movement::IMovementNotify*> listeners;
};

TEST_F(HintTimerTest, LevelingUpShowsASecondAfterTheLevelAndCompletesAMinuteLater) {
    m_content.Add(70, u"Vlm.Common.Hint.Leveling Up");
    CharClient::CCharacter* character = Controlled();
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    character->GetCoreStats()->SetLevel(2);
    // The tip is due one second after the level change. Showing it does not complete it, so no
    // message has gone out yet.
    Step(1040);
    EXPECT_EQ((std::vector<std::string>{"show 70"}), heard.events);
    EXPECT_TRUE(m_charHost.sent.empty());
    // Nothing the player does completes this hint: the minute after the tip ends by itself, closes
    // the tip and reports it.
    Step(60040);
    EXPECT_EQ((std::vector<std::string>{"show 70", "close 70"}), heard.events);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

TEST_F(HintTimerTest, LevelingUpWaitsOutAPauseAndLetsGoOfCoreStatsThatGo) {
    m_content.Add(70, u"Vlm.Common.Hint.Leveling Up");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    CRecorder& heard = started.heard;
    started.context.PauseHints();
    character->GetCoreStats()->SetLevel(2);
    // The tip was due after 1000 ms. It is not lost under the pause: the second step below lets it
    // through soon after the resume, without another level change.
    Step(3040);
    EXPECT_TRUE(heard.events.empty()) << "paused";
    started.context.ResumeHints();
    Step(1040);
    EXPECT_EQ((std::vector<std::string>{"show 70"}), heard.events);
    // Core stats that go are let go of before the tip completes itself.
    character->DestroyCoreStats();
    Step(61040);
    EXPECT_EQ((std::vector<std::string>{"show 70", "close 70"}), heard.events);
}

TEST_F(HintTimerTest, TraitPointsWaitFiveMinutesWithTwoUnspentPointsAndSpendingCompletes) {
    m_content.Add(71, u"Vlm.Common.Hint.Trait Points");
    CharClient::CCharacter* character = Controlled();
    // The fixture makes the core stats after the creation's end, which is
    // when the trait manager takes them up; the server sends them before.
    CharClient::CTraitMgr* traits = m_characters->PlayerFind(1)->GetTraitMgr();
    traits->RegisterCoreStats(character->GetCoreStats());
    // Without a configured first tier every level gives level + 1 points.
    ASSERT_EQ(1u, traits->GetUnspentTraitPoints());
    CStarted started;
    CRecorder& heard = started.heard;
    Step(300040);
    EXPECT_TRUE(heard.events.empty()) << "one unspent point arms nothing";
    // Level 2 gives 2 + 1 = 3 unspent points, which is at least two, so the five-minute wait
    // starts with this change.
    character->GetCoreStats()->SetLevel(2);
    Step(299000);
    EXPECT_TRUE(heard.events.empty());
    // 299000 + 1040 = 300040 ms, just past five minutes.
    Step(1040);
    EXPECT_EQ((std::vector<std::string>{"show 71"}), heard.events);
    Step(300040);
    EXPECT_EQ(1u, heard.events.size()) << "the tip is raised once";
    // Level 1 gives two points after three. The kind sees fewer unspent points and takes that as
    // spending, although two are still left, and completes the hint.
    character->GetCoreStats()->SetLevel(1);
    EXPECT_EQ((std::vector<std::string>{"show 71", "close 71"}), heard.events);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

TEST_F(HintTimerTest, TraitPointsUnspentAtTheStartArmTheWaitAndAPauseDefersTheTip) {
    m_content.Add(71, u"Vlm.Common.Hint.Trait Points");
    // The level is set before the refresh, so no change reaches the kind later. It has to look at
    // the unspent points when it is activated, or the wait would not start.
    Controlled()->GetCoreStats()->SetLevel(3);
    CStarted started;
    CRecorder& heard = started.heard;
    started.context.PauseHints();
    Step(300040);
    EXPECT_TRUE(heard.events.empty());
    started.context.ResumeHints();
    // The first wait ended under the pause. The tip is put off and not dropped: it comes within
    // another five minutes after the resume.
    Step(300040);
    EXPECT_EQ((std::vector<std::string>{"show 71"}), heard.events);
}

TEST_F(HintTimerTest, MovementShowsAfterTwoIdleMinutesAndMovingCompletes) {
    m_content.Add(71, u"Vlm.Common.Hint.Movement");
    Controlled();
    CMovement movement;
    // Installed before the inner block and cleared after it, so the context begins and ends while
    // the movement context is in place.
    MovementContextSet(&movement);
    {
        CRecorder heard;
        CContext context;
        heard.context = &context;
        context.AddNotify(&heard);
        context.RefreshHints();
        ASSERT_EQ(1u, movement.listeners.size());
        // The wait starts with the refresh itself: no idle notice has been sent up to this point.
        Step(119960);
        EXPECT_TRUE(heard.events.empty());
        movement.listeners[0]->OnIdleChanged(true);  // a timer is queued already
        // 119960 + 80 = 120040 ms, past two minutes. Had the idle notice queued its own wait or
        // restarted the first, the tip would come much later or a second time.
        Step(80);
        EXPECT_EQ((std::vector<std::string>{"show 71"}), heard.events);
        // Moving completes the hint and the kind takes itself off the list within this call, so
        // listeners[0] must not be used after it.
        movement.listeners[0]->OnIdleChanged(false);
        EXPECT_TRUE(movement.listeners.empty());
        EXPECT_EQ(1u, m_charHost.sent.size());
    }
    MovementContextSet(nullptr);
}

}  // namespace

namespace {

TEST_F(HintTimerTest, LifeForceShowsWhenTheMeterStaysFullForTwoMinutes) {
    m_content.Add(80, u"Vlm.Common.Hint.Necromancer Life Force");
    CharClient::CCharacter* character = Controlled();
    auto* necro = new CharClient::CProfessionNecro(character);
    ASSERT_TRUE(character->CreateProfession(necro));
    // Half full, so no wait may start. The kind goes on polling, and the three seconds below
    // contain several polls.
    necro->SetLifeForce(50.0f, 100.0f);
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    Step(3000);  // below full: polled, the tip closed each time
    EXPECT_TRUE(std::all_of(heard.events.begin(), heard.events.end(), [](const std::string& e) { return e == "close 80"; }));
    necro->SetLifeForce(100.0f, 100.0f);
    heard.events.clear();
    // The next poll finds it full; two minutes after that poll the tip comes.
    Step(1000 + 118000);
    // 119000 ms have passed. The poll that finds the meter full comes within the first 1000, and
    // the two minutes run from there, so the tip is due by 121000 at the latest; 2080 more make
    // 121080.
    EXPECT_TRUE(heard.events.empty());
    Step(2080);
    EXPECT_EQ((std::vector<std::string>{"show 80"}), heard.events);
    // The profession slot completes it.
    character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, nullptr, nullptr, 12u, nullptr);
    // Slot 12 is the profession slot. Using it is what the tip teaches, so the skill's begin
    // reports the hint as complete.
    EXPECT_EQ(1u, m_charHost.sent.size());
}

// Full when the first poll comes, then closed by hand while the two-minute
// wait runs: the poll that the close starts keeps the wait as it was.
TEST_F(HintTimerTest, LifeForceKeepsItsTwoMinuteWaitThroughAClose) {
    m_content.Add(80, u"Vlm.Common.Hint.Necromancer Life Force");
    CharClient::CCharacter* character = Controlled();
    auto* necro = new CharClient::CProfessionNecro(character);
    ASSERT_TRUE(character->CreateProfession(necro));
    // Full before the refresh, so the first poll already starts the two-minute wait.
    necro->SetLifeForce(100.0f, 100.0f);
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    Step(60000);
    // Comes about halfway through the wait. The close is cleared from the record below, so that
    // only the tip is compared at the end.
    context.CloseHint(80, true);
    heard.events.clear();
    // 60000 + 61080 = 121080 ms after the refresh, past the first poll and two minutes. A wait
    // started anew at the close would be due only after 180000.
    Step(61080);
    EXPECT_EQ((std::vector<std::string>{"show 80"}), heard.events);
}

// Adrenaline: the rage state raises the tip after 30 s; another state hides
// it and drops the wait; the profession slot completes it.
TEST_F(HintTimerTest, WarriorAdrenalineShowsInTheRageStateAndAnotherStateHidesIt) {
    m_content.Add(81, u"Vlm.Common.Hint.Warrior Adrenaline");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateSkillbar());
    auto* warrior = new CharClient::CProfessionWarrior(character);
    ASSERT_TRUE(character->CreateProfession(warrior));
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    // The state reaches the kind through the character and the profession.
    auto only = [&](const std::string& event) {
        // all_of is true for an empty list, so the list must also hold something. The number of
        // closes is left open, since a change of state may close the tip more than once.
        return !heard.events.empty() &&
               std::all_of(heard.events.begin(), heard.events.end(), [&](const std::string& e) { return e == event; });
    };
    warrior->SetState(HINT_ADRENALINE_STATE);
    Step(20000);
    warrior->SetState(3);
    EXPECT_TRUE(only("close 81"));
    // Together with the 20000 ms before the change this is well over 30 s. Only a wait that was
    // really dropped raises nothing here.
    Step(30000);
    EXPECT_TRUE(only("close 81")) << "the wait went with the state";
    heard.events.clear();
    warrior->SetState(HINT_ADRENALINE_STATE);
    // The second entry into the state waits the full 30 s: 29960 ms are not enough, 30040 are. The
    // 20 s of the first entry do not count.
    Step(29960);
    EXPECT_TRUE(heard.events.empty());
    Step(80);
    EXPECT_EQ((std::vector<std::string>{"show 81"}), heard.events);
    character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, nullptr, nullptr, 12u, nullptr);
    EXPECT_EQ(1u, m_charHost.sent.size());
    heard.events.clear();
    // SetComplete is not called in this test, so the account bit of hint 81 is still clear. The
    // silence follows from the completion that the kind itself has just reported.
    warrior->SetState(HINT_ADRENALINE_STATE);
    Step(30040);
    EXPECT_TRUE(heard.events.empty()) << "complete: no more tips";
}

// Adrenaline waits for nothing it may not show, and lets go of a
// profession that goes away.
TEST_F(HintTimerTest, WarriorAdrenalineNeedsItsPrerequisitesAndLetsGoOfItsProfession) {
    Content::CHintDef* def = m_content.Add(81, u"Vlm.Common.Hint.Warrior Adrenaline");
    // The character is set to level 5, so the hint may not show whatever the profession does.
    def->m_PrereqLevel = 20;
    CharClient::CCharacter* character = Controlled();
    character->GetCoreStats()->SetLevel(5);
    ASSERT_TRUE(character->CreateSkillbar());
    auto* warrior = new CharClient::CProfessionWarrior(character);
    ASSERT_TRUE(character->CreateProfession(warrior));
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    warrior->SetState(HINT_ADRENALINE_STATE);
    Step(30040);
    EXPECT_TRUE(heard.events.empty()) << "below the hint's level";
    warrior->SetState(3);
    // Not even a close is sent, unlike in the test above: while the hint may not show, the change
    // to another state passes without an answer.
    EXPECT_TRUE(heard.events.empty());
    // The profession goes while the kind follows it; the kind's end must
    // not reach it.
    ASSERT_TRUE(character->DestroyProfession());
}

// A fight of over five minutes that ends while the tips are paused raises
// the tip ten seconds later, paused or not.
TEST_F(HintTimerTest, AttunementsPausedTipComesTenSecondsLaterWithoutASecondPauseTest) {
    m_content.Add(40, u"Vlm.Common.Hint.Raravaderudu Attunement");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateSkillbar());
    ASSERT_TRUE(character->CreateProfession(new CharClient::CProfessionElemental(character)));
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    CHintAttunement* kind = context.GetAttunement();
    ASSERT_NE(nullptr, kind);
    // As in the first attunement test, the slot notice has to come before the fight, or the kind
    // would not follow it.
    kind->OnSlotSkillChanged(character, 13, nullptr);
    character->Notify(&CharClient::ICharacterNotify::OnInCombatChanged, 1u);
    // 301 s are 301000 ms, over the limit of 300000, so the end of this fight is due to raise the
    // tip.
    context.Advance(301.0f);
    context.PauseHints();
    ASSERT_TRUE(context.IsHintPaused());
    character->Notify(&CharClient::ICharacterNotify::OnInCombatChanged, 0u);
    EXPECT_TRUE(heard.events.empty());
    Step(9960);
    EXPECT_TRUE(heard.events.empty());
    // 9960 + 80 = 10040 ms after the fight. ResumeHints is not called in this test, so the tip
    // comes while the context is still paused.
    Step(80);
    EXPECT_EQ((std::vector<std::string>{"show 40"}), heard.events);
    EXPECT_EQ(0u, kind->GetCombatTime());
    // Twice the delay passes without another tip, so the timer ran once and did not queue itself
    // again.
    Step(20000);
    EXPECT_EQ((std::vector<std::string>{"show 40"}), heard.events);
}

}  // namespace

namespace {

// A selection whose target the test sets.
class CSelection final : public AgentSelection::IAgentSelection {
public:
    Agent::IAgent* GetTargetSelection() override { return target; }
    Agent::IAgent* GetHostileTargetSelection() override { return hostile; }
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* n) override { listeners.push_back(n); }
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify* n) override { std::erase(listeners, n); }
    void Target(Agent::IAgent* agent) {
        // The target is stored before the observers are told. The notice passes null, so an
        // observer has to ask GetTargetSelection for the agent and must find the new one there.
        target = agent;
        // A copy again, so that an observer may unregister from within the call.
        for (auto* n : std::vector(listeners))
            n->OnTargetSelectionChanged(nullptr);
    }
    void Hostile(Agent::IAgent* agent) {
        hostile = agent;
        for (auto* n : std::vector(listeners))
            n->OnHostileTargetSelectionChanged(nullptr);
    }
    Agent::IAgent* target = nullptr;
    Agent::IAgent* hostile = nullptr;
    std::vector<AgentSelection::IAgentSelectionNotify*> listeners;
};

TEST_F(HintTimerTest, SkillsShowTenSecondsAfterTargetingAHostileWithASkillInSlotFive) {
    m_content.Add(90, u"Vlm.Common.Hint.Skills");
    CharClient::CCharacter* character = Controlled();
    // A monster with a character of its own, since the kind judges a target by the attitude of the
    // character behind the agent.
    CharTest::CFakeAgent monsterAgent(20, CharTest::MonsterWord(3));
    CharClient::CCharacter* monster = m_characters->CharacterCreate(&monsterAgent);
    monster->Finalize();
    monster->NotifyAttitude(HINT_ATTITUDE_HOSTILE);
    CSelection selection;
    AgentSelectionContextSet(&selection);
    {
        CRecorder heard;
        CContext context;
        heard.context = &context;
        context.AddNotify(&heard);
        context.RefreshHints();
        ASSERT_EQ(1u, selection.listeners.size());
        selection.Target(&monsterAgent);
        // Half of the ten-second wait. Clearing the target drops the rest of it, so the 10040 ms
        // that follow raise nothing.
        Step(5000);
        selection.Target(nullptr);  // the timer goes with the target
        Step(10040);
        EXPECT_TRUE(heard.events.empty());
        // Without a skill in slot 5 the tip waits for one.
        selection.Target(&monsterAgent);
        // Here the wait does run out, but this character was given no skill bar, so slot 5 holds
        // no skill and no tip is raised.
        Step(10040);
        EXPECT_TRUE(heard.events.empty());
        // A skill order ending completes the hint.
        character->Notify(&CharClient::ICharacterNotify::OnSkillEnd, nullptr, nullptr, 0u, nullptr);
        // Completion takes the kind off the selection at once. The hint was not shown before, so
        // the close is the first thing the recorder hears.
        EXPECT_TRUE(selection.listeners.empty());
        EXPECT_EQ((std::vector<std::string>{"close 90"}), heard.events);
        EXPECT_EQ(1u, m_charHost.sent.size());
    }
    AgentSelectionContextSet(nullptr);
}

}  // namespace

namespace {

// A context that tells a recorder what it shows and closes, refreshed once.
// An active event arms its wait only while the Events tip may show and the
// hint is not complete; a notice without its event arms nothing.
TEST_F(HintTimerTest, AnActiveEventArmsNoWaitWhileTheEventsTipMayNotShowOrIsComplete) {
    Content::CHintDef* def = m_content.Add(80, u"Vlm.Common.Hint.Events");
    Controlled()->GetCoreStats()->SetLevel(9);
    EventTest::CContext events;
    EventTest::CEvent& event = events.Add(5);
    CStarted started;
    CHintEvent* kind = started.context.GetEvent();
    ASSERT_NE(kind, nullptr);
    // An active state without an event object is ignored. There is nothing whose wait could be
    // kept.
    kind->OnEventStateChanged(nullptr, 1, EventClient::EVENT_STATE_ACTIVE);
    // The requirement is raised after the refresh. The notice that follows is refused, so the
    // prerequisites are tested for each notice and not once at the activation.
    def->m_PrereqLevel = 10;
    kind->OnEventStateChanged(&event, 1, EventClient::EVENT_STATE_ACTIVE);
    EXPECT_FALSE(kind->HasEventTimer(5));
    def->m_PrereqLevel = 0;
    // The level requirement is gone again, so now the account bit alone keeps the event from
    // arming.
    SetComplete(80);
    kind->OnEventStateChanged(&event, 1, EventClient::EVENT_STATE_ACTIVE);
    EXPECT_FALSE(kind->HasEventTimer(5));
    m_characters->PlayerFind(1)->GetAccountMgr()->ClearAccountFlags();
    // The same notice with both obstacles gone arms the wait. This shows that the refusals above
    // came from the hint's conditions and not from the event.
    kind->OnEventStateChanged(&event, 1, EventClient::EVENT_STATE_ACTIVE);
    EXPECT_TRUE(kind->HasEventTimer(5));
}

TEST_F(HintTimerTest, APausedEventsTipComesTenSecondsLaterAndOnceForTwoEvents) {
    m_content.Add(80, u"Vlm.Common.Hint.Events");
    Controlled();
    EventTest::CContext events;
    EventTest::CEvent& first = events.Add(5);
    EventTest::CEvent& second = events.Add(6);
    CStarted started;
    CHintEvent* kind = started.context.GetEvent();
    ASSERT_NE(kind, nullptr);
    kind->OnEventStateChanged(&first, 1, EventClient::EVENT_STATE_ACTIVE);
    Step(1000);
    kind->OnEventStateChanged(&second, 1, EventClient::EVENT_STATE_ACTIVE);
    started.context.PauseHints();
    // 1000 + 59040 = 60040 ms after the first event, so its minute ends under the pause. The kind
    // then waits ten seconds and drops the second event's wait, which would have ended at 61000.
    Step(59040);
    EXPECT_TRUE(started.heard.events.empty());
    EXPECT_FALSE(kind->HasEventTimer(6));  // the first one's due let the other go
    started.context.ResumeHints();
    // 60040 + 9920 = 69960 ms, just short of 60000 + 10000. The last 80 ms pass that point and
    // bring a single tip for both events.
    Step(9920);
    EXPECT_TRUE(started.heard.events.empty());
    Step(80);
    EXPECT_EQ((std::vector<std::string>{"show 80"}), started.heard.events);
}

TEST_F(HintTimerTest, EventsShowAMinuteIntoAnActiveEventThenTheObjectivesTipCompletesItself) {
    m_content.Add(80, u"Vlm.Common.Hint.Events");
    m_content.Add(81, u"Vlm.Common.Hint.Event Objectives");
    Controlled();
    EventTest::CContext events;
    // Serves the case of an event that ends early; the tip itself comes from the other event.
    EventTest::CEvent& brief = events.Add(5);
    // An event key that the kind's own timer keys would meet.
    EventTest::CEvent& active = events.Add(CHintEvent::KEY_OBJECTIVES);
    CStarted started;
    CContext& context = started.context;
    const std::vector<std::string>& heard = started.heard.events;
    ASSERT_EQ(1u, events.listeners.size());
    CHintEvent* kind = context.GetEvent();

    // An event that leaves the active state within the minute raises nothing.
    kind->OnEventStateChanged(&brief, 1, EventClient::EVENT_STATE_ACTIVE);
    // Half of the minute. The change from active to another state must take the wait with it, as
    // HasEventTimer(5) shows.
    Step(30000);
    kind->OnEventStateChanged(&brief, EventClient::EVENT_STATE_ACTIVE, 3);
    EXPECT_FALSE(kind->HasEventTimer(5));
    kind->OnEventStateChanged(&active, 1, EventClient::EVENT_STATE_ACTIVE);
    // The event's id has the same value as the kind's own timer key, yet only the event timer is
    // there. The two sorts of timers are kept apart; otherwise this event would start or stop the
    // objectives tip.
    EXPECT_TRUE(kind->HasEventTimer(CHintEvent::KEY_OBJECTIVES));
    EXPECT_FALSE(kind->HasKey(CHintEvent::KEY_OBJECTIVES));
    Step(59960);
    EXPECT_TRUE(heard.empty());
    Step(80);
    EXPECT_EQ((std::vector<std::string>{"show 80"}), heard);

    // A second later the objectives tip (waiting out a pause), then the kind
    // lets the events go; a minute later the objectives tip completes.
    context.PauseHints();
    // Twice the one second that separates the two tips. Under the pause the objectives tip is held
    // back and then comes soon after the resume.
    Step(2000);
    EXPECT_EQ(1u, heard.size());
    context.ResumeHints();
    Step(1040);
    EXPECT_EQ((std::vector<std::string>{"show 80", "show 81"}), heard);
    // The events are let go of before the hint is completed: the objectives tip still has its
    // minute to run and needs no event for that.
    EXPECT_TRUE(events.listeners.empty());
    EXPECT_TRUE(m_charHost.sent.empty());
    Step(60040);
    EXPECT_EQ((std::vector<std::string>{"show 80", "show 81", "close 81"}), heard);
    ASSERT_EQ(1u, m_charHost.sent.size());
    // The third byte is the hint id. It is 81, the objectives hint that completed itself; the
    // events hint 80 was shown but not reported.
    EXPECT_EQ(81u, m_charHost.sent[0][2]);
}

TEST_F(HintTest, TheSecondActiveEventNoticeCompletesTheEventsHint) {
    m_content.Add(80, u"Vlm.Common.Hint.Events");
    Controlled();
    EventTest::CContext events;
    CStarted started;
    CContext& context = started.context;
    const std::vector<std::string>& heard = started.heard.events;
    // The first notice is only counted. The second completes the hint although it is about another
    // event, so the notices are counted and not matched by id.
    events.Tell([](EventClient::IEventBroadcastNotify* n) { n->OnEventNotice2(7); });
    EXPECT_TRUE(heard.empty());
    events.Tell([](EventClient::IEventBroadcastNotify* n) { n->OnEventNotice2(8); });
    EXPECT_EQ((std::vector<std::string>{"close 80"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
    EXPECT_TRUE(events.listeners.empty());

    // The event module's reset lets the kind go as well.
    context.RefreshHints();
    // The completion was sent, but the account bit is still clear, so the refresh follows the
    // events again. That gives the reset below an observer to let go.
    ASSERT_EQ(1u, events.listeners.size());
    events.Tell([](EventClient::IEventBroadcastNotify* n) { n->OnEventsReset(); });
    EXPECT_TRUE(events.listeners.empty());
}

TEST_F(HintTest, TvtSupplyShowsWhenTheCounterFadesInAndASetSupplyFlagCompletes) {
    m_content.Add(90, u"Vlm.Common.Hint.TvT Supply");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateInventory());
    CStarted started;
    CContext& context = started.context;
    const std::vector<std::string>& heard = started.heard.events;
    context.OnTvtSupplyShown();
    // The two notices together close the tip once and send nothing, so the fight hides the tip and
    // leaves the hint open.
    character->Notify(&CharClient::ICharacterNotify::OnInCombatChanged, 1u);
    character->Notify(&CharClient::ICharacterNotify::OnInCombatChanged, 0u);
    EXPECT_EQ((std::vector<std::string>{"show 90", "close 90"}), heard);
    EXPECT_TRUE(m_charHost.sent.empty());
    // A supply of zero is a change without a gain and does not complete the hint. The next call
    // sets one, and that does.
    character->GetInventory()->SetTvtSupply(0);
    EXPECT_TRUE(m_charHost.sent.empty());
    character->GetInventory()->SetTvtSupply(1);
    EXPECT_EQ(1u, m_charHost.sent.size());
    // Completed, it stays registered until it notices.
    SetComplete(90);
    context.OnTvtSupplyShown();
    context.OnTvtSupplyShown();
    // The three events are the show, the close from the fight and the close from the completion.
    // Neither of the two calls after SetComplete adds a fourth.
    EXPECT_EQ(3u, heard.size());
}

TEST_F(HintTest, WeaponSwapShowsOnTheSecondStanceExitWithASecondSetAndASwapCompletes) {
    m_content.Add(91, u"Vlm.Common.Hint.Weapon Swap");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateInventory());
    CStarted started;
    CContext& context = started.context;
    const std::vector<std::string>& heard = started.heard.events;
    CHintWeaponSwap* kind = context.GetWeaponSwap();
    // Without a second set the exits do not count.
    character->Notify(&CharClient::ICharacterNotify::OnLeaveCombatStanceEnd);
    character->Notify(&CharClient::ICharacterNotify::OnLeaveCombatStanceEnd);
    EXPECT_EQ(0u, kind->GetCount());
    // Slot 24 is no part of the second weapon set and leaves the kind as it was. Slot 31 is, and
    // from then on the exits count.
    kind->OnItemEquipped(character, 24);
    EXPECT_FALSE(kind->HasSecondSet());
    kind->OnItemEquipped(character, 31);
    EXPECT_TRUE(kind->HasSecondSet());
    character->Notify(&CharClient::ICharacterNotify::OnLeaveCombatStanceEnd);
    EXPECT_TRUE(heard.empty());
    // The second counted exit raises the tip and the third raises it again, so the count is not
    // reset by showing it. The two exits before slot 31 was filled are not among them.
    character->Notify(&CharClient::ICharacterNotify::OnLeaveCombatStanceEnd);
    character->Notify(&CharClient::ICharacterNotify::OnLeaveCombatStanceEnd);
    EXPECT_EQ((std::vector<std::string>{"show 91", "show 91"}), heard);
    // Changing the active set is the action that the tip teaches: it closes the tip and reports
    // the hint.
    ASSERT_TRUE(character->GetInventory()->SetActiveWeaponSet(1));
    EXPECT_EQ((std::vector<std::string>{"show 91", "show 91", "close 91"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

}  // namespace

namespace {

TEST_F(HintTimerTest, SkillUnlockingShowsASecondAfterAnUnlockAndPuttingTheSkillOnTheBarCompletes) {
    m_content.Add(92, u"Vlm.Common.Hint.Skill Unlocking");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateSkillbar());
    CharTest::CSkills skills;
    // The skill sources live in this test and the kind keeps a pointer to the unlocked one, so
    // both are made before the context and outlive it.
    const Content::CSkillDef* granted = skills.Ability(500);
    const Content::CSkillDef* unlocked = skills.Ability(501);
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    CHintSkillUnlocking* kind = started.context.GetSkillUnlocking();
    CharClient::CSkillMgr* mgr = m_characters->GetControlledPlayer()->GetSkillMgr();

    // A skill granted without having been in progress is no unlock.
    mgr->AddSkill(granted, 0);
    EXPECT_EQ(nullptr, kind->GetUnlockedSkill());
    // Progress first and the grant afterwards is what makes an unlock. The kind remembers this
    // skill so that it can recognise it on the bar.
    mgr->SetSkillProgress(unlocked, 1);
    mgr->AddSkill(unlocked, 0);
    EXPECT_EQ(unlocked, kind->GetUnlockedSkill());
    // Paused at the second: polled every five seconds until it can show.
    started.context.PauseHints();
    Step(1040);
    EXPECT_TRUE(heard.empty());
    started.context.ResumeHints();
    // The first try came after one second, under the pause. The next one follows five seconds
    // later, so 5040 ms after the resume are enough.
    Step(5040);
    EXPECT_EQ((std::vector<std::string>{"show 92"}), heard);
    // Two more polling periods pass without a second tip: once shown, the polling stops.
    Step(10040);
    EXPECT_EQ(1u, heard.size());

    // The hint completes because this is the very skill that was remembered. The kind then forgets
    // it, as the last check shows.
    character->GetSkillbar()->SetSlot10Skill(unlocked, nullptr);
    ASSERT_EQ(unlocked, character->GetSkillbar()->GetSlotSkillDef(10));
    EXPECT_EQ((std::vector<std::string>{"show 92", "close 92"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
    EXPECT_EQ(nullptr, kind->GetUnlockedSkill());
}

}  // namespace

namespace {

TEST_F(HintTimerTest, PvpFinisherShowsASecondAfterTargetingADownedEnemyAndNeverCompletes) {
    m_content.Add(93, u"Vlm.Common.Hint.Pvp Finisher");
    Controlled();
    CharTest::CFakeAgent enemyAgent(20, CharTest::MonsterWord(3));
    CharClient::CCharacter* enemy = m_characters->CharacterCreate(&enemyAgent);
    enemy->Finalize();
    // This attitude counts as an enemy here, while 0 on the companion does not. Both characters
    // are downed in turn, so that attitude and life state are tested apart.
    enemy->NotifyAttitude(HINT_ATTITUDE_INDIFFERENT);
    CharTest::CFakeAgent friendAgent(21, CharTest::MonsterWord(3));
    CharClient::CCharacter* companion = m_characters->CharacterCreate(&friendAgent);
    companion->Finalize();
    companion->NotifyAttitude(0);
    companion->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
    CSelection selection;
    AgentSelectionContextSet(&selection);
    {
        CStarted started;
        const std::vector<std::string>& heard = started.heard.events;
        ASSERT_EQ(1u, selection.listeners.size());
        // Standing enemies and downed friends are no finisher targets.
        selection.Hostile(&enemyAgent);
        selection.Hostile(&friendAgent);
        // Longer than the one second of the wait, so a wrongly accepted target would have raised
        // the tip by now.
        Step(2000);
        EXPECT_TRUE(heard.empty());
        enemy->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
        // The same agent is selected again after going down. The selection notice is what makes
        // the kind look at the life state.
        selection.Hostile(&enemyAgent);
        // Paused: polled every five seconds.
        started.context.PauseHints();
        // The wait ends under the pause. The tip then comes with the next five-second poll, within
        // the 5040 ms below.
        Step(1040);
        started.context.ResumeHints();
        EXPECT_TRUE(heard.empty());
        Step(5040);
        EXPECT_EQ((std::vector<std::string>{"show 93"}), heard);
        Step(10040);
        EXPECT_EQ(1u, heard.size());
        EXPECT_TRUE(m_charHost.sent.empty());
        // The kind still follows the selection after its tip and has sent nothing, since no action
        // of the player completes this hint.
        EXPECT_EQ(1u, selection.listeners.size());
    }
    AgentSelectionContextSet(nullptr);
}

}  // namespace

namespace {

TEST_F(HintTimerTest, SwitchingSkillsCountsUnlocksWithAnEmptySlotOneAndASlotChangeThenRaisesIt) {
    m_content.Add(94, u"Vlm.Common.Hint.Switching Skills");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateSkillbar());
    CharTest::CSkills skills;
    const Content::CSkillDef* switching = skills.Ability(600);
    const Content::CSkillDef* other = skills.Ability(601);
    // The kind tells the skills apart by the kind of the palette that refers to them, which it
    // gets from the content's IterateRefSources. One skill gets the kind it looks for and the
    // other a different one.
    m_content.SetPalette(switching, skills.Palette({}, HINT_SKILL_SWITCH_PALETTE_KIND));
    m_content.SetPalette(other, skills.Palette({}, 3));
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    CHintSkillSwitch* kind = started.context.GetSkillSwitch();
    CharClient::CSkillMgr* mgr = m_characters->GetControlledPlayer()->GetSkillMgr();
    // The slot notices are sent straight through the skill bar interface. The real bar stays as it
    // is, with slot 1 empty, and that is what makes the unlocks count.
    CharClient::ISkillbarNotify* bar = kind;

    mgr->AddSkill(other, 0);  // another palette kind counts for nothing
    EXPECT_EQ(0u, kind->GetCount());
    mgr->AddSkill(switching, 0);
    EXPECT_EQ(1u, kind->GetCount());
    // Not yet following the skill bar: its changes are not heard.
    bar->OnSlotSkillChanged(character, 0, nullptr);
    EXPECT_TRUE(heard.empty());
    // The same skill again counts as a second unlock: grants are counted, not different skills.
    mgr->AddSkill(switching, 0);
    EXPECT_EQ(2u, kind->GetCount());
    // Slots above 4 are not the ones the tip is about.
    bar->OnSlotSkillChanged(character, 5, nullptr);
    // Ten seconds after the change of slot 5 nothing has come, so that change armed no wait. Only
    // slots 0 to 4 do.
    Step(10040);
    EXPECT_TRUE(heard.empty());
    // After two counted unlocks a slot change raises the tip in ten seconds.
    bar->OnSlotSkillChanged(character, 2, nullptr);
    // The count is used up when the wait starts and not when the tip appears.
    EXPECT_EQ(0u, kind->GetCount());
    Step(9960);
    // 9960 ms after the change of slot 2; with the next 80 the ten seconds are over.
    EXPECT_TRUE(heard.empty());
    Step(80);
    EXPECT_EQ((std::vector<std::string>{"show 94"}), heard);
    // The next change of slots 0 to 4 completes it.
    bar->OnSlotSkillChanged(character, 4, nullptr);
    EXPECT_EQ((std::vector<std::string>{"show 94", "close 94"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

TEST_F(HintTimerTest, SwitchingSkillsWithASkillInSlotOneWaitsForTheFightToEndAndASlotChangeCompletes) {
    m_content.Add(94, u"Vlm.Common.Hint.Switching Skills");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateSkillbar());
    CharTest::CSkills skills;
    const Content::CSkillDef* switching = skills.Ability(600);
    const Content::CSkillDef* filler = skills.Ability(602);
    const Content::CSkillDef* other = skills.Ability(603);
    m_content.SetPalette(switching, skills.Palette({}, HINT_SKILL_SWITCH_PALETTE_KIND));
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    CHintSkillSwitch* kind = started.context.GetSkillSwitch();
    CharClient::CSkillMgr* mgr = m_characters->GetControlledPlayer()->GetSkillMgr();
    mgr->AddSkill(filler, 0);
    // Fills slot 1, which sends the kind down its other path: with a skill there an unlock does
    // not count but raises the tip, at once or when the fight is over.
    mgr->SetStandardSlotPalette(&skills.SlotPalette({{1, filler}})->m_header, 1);
    ASSERT_EQ(filler, character->GetSkillbar()->GetSlotSkillDef(1));

    character->NotifyFlag4(1);  // in combat
    // In a fight the tip is held back and the kind notes that it waits for the end.
    mgr->AddSkill(switching, 0);
    EXPECT_TRUE(kind->IsWaitingForFightEnd());
    EXPECT_TRUE(heard.empty());
    mgr->AddSkill(switching, 0);  // one wait at a time
    // The end of the fight raises one tip for the two unlocks, since the second found the wait
    // already running.
    character->NotifyFlag4(0);
    EXPECT_EQ((std::vector<std::string>{"show 94"}), heard);
    EXPECT_FALSE(kind->IsWaitingForFightEnd());
    EXPECT_FALSE(mgr->HasNotify(kind));  // the manager is no longer heard

    // The skill bar is followed now: a change of slot 2 completes the hint.
    mgr->AddSkill(other, 0);
    mgr->SetStandardSlotPalette(&skills.SlotPalette({{2, other}})->m_header, 2);
    EXPECT_EQ((std::vector<std::string>{"show 94", "close 94"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

// There is no check after the player is destroyed: the test holds if the context can end
// afterwards. A kind still tied to the destroyed manager would reach into freed memory when it
// lets go.
TEST_F(HintTest, SwitchingSkillsLetsGoOfAManagerThatGoes) {
    m_content.Add(94, u"Vlm.Common.Hint.Switching Skills");
    Controlled();
    CStarted started;
    CharClient::CPlayer* player = m_characters->GetControlledPlayer();
    EXPECT_TRUE(player->GetSkillMgr()->HasNotify(started.context.GetSkillSwitch()));
    m_characters->PlayerDestroy(player);  // its manager tells the kind, which lets go
}

}  // namespace

namespace {

TEST_F(HintTest, JumpingCompletesOnTheSecondJumpOrTheFirstAfterTheTip) {
    m_content.Add(60, u"Vlm.Common.Hint.Jumping");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    CHintJumping* kind = started.context.GetJumping();
    // One jump alone proves little and is only counted. The second completes the hint without a
    // tip having been shown.
    character->NotifyJump();
    EXPECT_EQ(1u, kind->GetCount());
    EXPECT_TRUE(m_charHost.sent.empty());
    character->NotifyJump();
    EXPECT_EQ((std::vector<std::string>{"close 60"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
    // The count goes back to zero with the completion, so a hint that is still open in the account
    // would start over.
    EXPECT_EQ(0u, kind->GetCount());
    // Done: a hard landing raises nothing any more.
    SetComplete(60);
    // With the bit set the refresh leaves the kind inactive, so the hard landing, which raises the
    // tip in the next test, adds no event.
    started.context.RefreshHints();
    character->Notify(&CharClient::ICharacterNotify::OnLandSplatBegin);
    EXPECT_EQ(1u, heard.size());
}

TEST_F(HintTest, JumpingShowsOnAHardLandingAndUnderWaterAndTheNextJumpCompletes) {
    m_content.Add(60, u"Vlm.Common.Hint.Jumping");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    // Reaching the surface changes the state group but is not under water.
    const Agent::AgentStateRecord surface{0, 0, 7, 2};
    // The record goes from group 0 to group 2, a real change, so the refusal rests on state 7, the
    // surface, and not on the group.
    ASSERT_TRUE(character->OnMovementState(&surface));
    EXPECT_TRUE(heard.empty());
    character->Notify(&CharClient::ICharacterNotify::OnLandSplatBegin);
    EXPECT_EQ((std::vector<std::string>{"show 60"}), heard);
    // The first jump after the tip is enough, where two are needed without it.
    character->NotifyJump();
    EXPECT_EQ((std::vector<std::string>{"show 60", "close 60"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

TEST_F(HintTest, JumpingShowsWhenTheCharacterDivesAndNotWhilePaused) {
    m_content.Add(60, u"Vlm.Common.Hint.Jumping");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    // The first two values are the state and group left, the last two those entered: 5 is under
    // water and 7 the surface, both in group 2. The two records are exact opposites, so the
    // character can dive twice.
    const Agent::AgentStateRecord dive{7, 2, 5, 2}, rise{5, 2, 7, 2};
    started.context.PauseHints();
    // The dive under the pause is lost and not put off. After the resume the character has to
    // surface and dive again for the tip.
    ASSERT_TRUE(character->OnMovementState(&dive));
    EXPECT_TRUE(heard.empty());
    started.context.ResumeHints();
    ASSERT_TRUE(character->OnMovementState(&rise));
    ASSERT_TRUE(character->OnMovementState(&dive));
    EXPECT_EQ((std::vector<std::string>{"show 60"}), heard);
    // No jump was made in this test: it is the dives and the shown tip that bring the count to 2.
    EXPECT_EQ(2u, started.context.GetJumping()->GetCount());
}

}  // namespace

namespace {

TEST_F(HintTimerTest, UnderwaterShowsFifteenSecondsAfterGoingUnderAndSurfacingHidesIt) {
    m_content.Add(61, u"Vlm.Common.Hint.Underwater");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    CHintUnderwater* kind = started.context.GetUnderwater();
    // The three records form one path: from land under water, on to another water state, and back
    // to land. Each starts where the one before ended.
    const Agent::AgentStateRecord under{0, 0, 5, 2}, swim{5, 2, 6, 2}, out{6, 2, 0, 0};
    ASSERT_TRUE(character->OnMovementState(&under));
    EXPECT_TRUE(kind->IsSubmerged());
    ASSERT_TRUE(character->OnMovementState(&swim));  // still in the water: no new wait
    Step(14960);
    EXPECT_TRUE(heard.empty());
    // 14960 + 80 = 15040 ms after going under, past the fifteen seconds.
    Step(80);
    EXPECT_EQ((std::vector<std::string>{"show 61"}), heard);
    ASSERT_TRUE(character->OnMovementState(&out));
    EXPECT_FALSE(kind->IsSubmerged());
    EXPECT_EQ((std::vector<std::string>{"show 61", "close 61"}), heard);
    // More than another fifteen seconds on land: no wait was left behind and none started on
    // leaving the water.
    Step(20000);
    EXPECT_EQ(2u, heard.size());
    EXPECT_TRUE(m_charHost.sent.empty());  // hidden, not completed
}

TEST_F(HintTimerTest, UnderwaterRetriesWhilePausedShowsOnAHitAndASkillCompletes) {
    m_content.Add(61, u"Vlm.Common.Hint.Underwater");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    // On land hits and skills mean nothing.
    character->Notify(&CharClient::ICharacterNotify::OnDamage, CharClient::CharDamage{});
    character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, nullptr, nullptr, 5u, nullptr);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(m_charHost.sent.empty());
    const Agent::AgentStateRecord under{0, 0, 5, 2};
    ASSERT_TRUE(character->OnMovementState(&under));
    started.context.PauseHints();
    // The fifteen seconds end under the pause, so nothing is shown and the kind tries again five
    // seconds later.
    Step(15040);
    EXPECT_TRUE(heard.empty());
    started.context.ResumeHints();
    Step(5040);  // the 5 s retry
    EXPECT_EQ((std::vector<std::string>{"show 61"}), heard);
    // Under water a hit raises the tip at once and again, although it is already out. No wait is
    // involved.
    character->Notify(&CharClient::ICharacterNotify::OnDamage, CharClient::CharDamage{});
    EXPECT_EQ((std::vector<std::string>{"show 61", "show 61"}), heard);
    character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, nullptr, nullptr, 5u, nullptr);
    EXPECT_EQ((std::vector<std::string>{"show 61", "show 61", "close 61"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
    // It stays registered: once the server has the hint complete, the next
    // skill lets go.
    SetComplete(61);
    // The kind sees the account bit at this notice and sends no second completion.
    character->Notify(&CharClient::ICharacterNotify::OnSkillBegin, nullptr, nullptr, 5u, nullptr);
    EXPECT_EQ(1u, m_charHost.sent.size());
    const Agent::AgentStateRecord out{5, 2, 0, 0};
    ASSERT_TRUE(character->OnMovementState(&out));
    ASSERT_TRUE(character->OnMovementState(&under));
    // Longer than the fifteen seconds and one retry together. A kind that still followed the
    // character would have raised a fourth event.
    Step(20040);
    EXPECT_EQ(3u, heard.size());  // no longer heard
}

}  // namespace

namespace {

// A held skill: its loop step counts give the hold range; the animation has
// two charge stages of thresholds 10 and 20.
class HintHoldTest : public HintTest {
protected:
    HintHoldTest() {
        m_skill = m_skills.Ability(400);
        // A skill counts as held when its two loop step counts differ, here 1 and 4. A later test
        // makes them equal to take that away.
        CharTest::CSkills::AbilityOf(m_skill)->m_LoopStepCount[0] = 1;
        CharTest::CSkills::AbilityOf(m_skill)->m_LoopStepCount[1] = 4;
        m_record.chargeStageCount = 2;
        // The record points into this fixture and m_data is given the record's address, so the
        // three must stay together for as long as the animation data is used.
        m_record.chargeStages = m_stages;
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(m_data.InitWithRecord(m_skill, 0, &m_record));
    }
    void End(CharClient::CCharacter* character, uint32_t stage, const CharCommon::ISkillAnimationData* data) {
        // The stage is the step that the hold had reached when the skill ended. The kind sets it
        // against the thresholds of the charge stages, the last of which is 20.
        character->Notify(&CharClient::ICharacterNotify::OnSkillEnd, nullptr, &m_skill->m_header, stage, data);
    }
    CharTest::CSkills m_skills;
    Content::CSkillDef* m_skill;
    uint8_t m_stages[6] = {0xF4, 0x01, 10, 0xF4, 0x01, 20};
    CharCommon::AbilityAnimationRecord m_record{};
    CharCommon::CSkillAnimationData m_data;
};

TEST_F(HintHoldTest, AHeldSkillLetGoEarlyShowsTheTipAndOneHeldToTheLastStageCompletes) {
    m_content.Add(62, u"Vlm.Common.Hint.Hold Skills");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    // 19 is one step short of the last threshold, so the skill was let go early and the tip comes
    // at once. 20 reaches it and completes the hint.
    End(character, 19, &m_data);
    EXPECT_EQ((std::vector<std::string>{"show 62"}), heard);
    End(character, 20, &m_data);
    EXPECT_EQ((std::vector<std::string>{"show 62", "close 62"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
}

TEST_F(HintHoldTest, SkillsThatCannotBeHeldOrLackTheirAnimationRaiseNothing) {
    m_content.Add(62, u"Vlm.Common.Hint.Hold Skills");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    // Collects log lines from here on, so that the error about the missing animation data can be
    // counted.
    TestSupport::CLogLines log;
    End(character, 0, nullptr);  // no animation data: logged
    EXPECT_EQ(1u, log.Count("GetSkillAnimationData could not find animation with token", LOG_ERROR));
    // Equal loop bounds: the skill is not held.
    CharTest::CSkills::AbilityOf(m_skill)->m_LoopStepCount[0] = 4;
    // Stage 0 would be an early release for a held skill. With both loop counts at 4 the skill is
    // not held and the notice is ignored.
    End(character, 0, &m_data);
    // One charge stage only.
    CharTest::CSkills::AbilityOf(m_skill)->m_LoopStepCount[0] = 1;
    // The animation data reads the record through the pointer it was given, so the new count takes
    // effect without another InitWithRecord. With one stage there is no further stage to hold on
    // for.
    m_record.chargeStageCount = 1;
    End(character, 0, &m_data);
    EXPECT_TRUE(started.heard.events.empty());
    EXPECT_TRUE(m_charHost.sent.empty());
}

TEST_F(HintHoldTest, InAFightTheTipWaitsForTheFightToEnd) {
    m_content.Add(62, u"Vlm.Common.Hint.Hold Skills");
    CharClient::CCharacter* character = Controlled();
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    CHintHoldSkills* kind = started.context.GetHoldSkills();
    character->NotifyFlag4(1);
    // 5 is below 20, so the tip is due, but in a fight it is only noted as pending.
    End(character, 5, &m_data);
    EXPECT_TRUE(kind->IsPending());
    // Outside the wait this stage would complete the hint. While a tip is pending, the end of a
    // skill is not looked at.
    End(character, 20, &m_data);  // nothing while one tip waits
    EXPECT_TRUE(heard.empty());
    // The end of the fight shows the pending tip at once and clears the mark, so the next skill is
    // judged again.
    character->NotifyFlag4(0);
    EXPECT_EQ((std::vector<std::string>{"show 62"}), heard);
    EXPECT_FALSE(kind->IsPending());
}

}  // namespace

namespace {

TEST_F(HintTimerTest, WeaponSlotShowsWhenTheSecondSetIsOpenAndEmptyAndAWeaponThereCompletes) {
    m_content.Add(63, u"Vlm.Common.Hint.Weapon Slot");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateInventory());
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    // A profession that never gets the second set.
    character->GetCoreStats()->SetProfessionValue(3);
    // The high level rules out that the second set is merely not open yet: with this profession it
    // stays shut, and the panel raises nothing.
    character->GetCoreStats()->SetLevel(80);
    started.context.OnWeaponSetsShown();
    // Twice the half second after which the tip would come.
    Step(1000);
    EXPECT_TRUE(heard.empty());
    character->GetCoreStats()->SetProfessionValue(2);
    started.context.OnWeaponSetsShown();
    // 460 + 80 = 540 ms after the weapon sets were shown, past the 500 of the wait.
    Step(460);
    EXPECT_TRUE(heard.empty());
    Step(80);
    EXPECT_EQ((std::vector<std::string>{"show 63"}), heard);
    EXPECT_TRUE(m_charHost.sent.empty());
    // A weapon in the set's main hand completes it.
    CharTest::CItemDefs defs;
    CharTest::CFakeItem sword(1, defs.Weapon(0));
    ASSERT_TRUE(character->GetInventory()->EquipItem(&sword, 31));
    // The weapon alone is not noticed. The kind looks at slot 31 when the weapon sets are shown
    // again, and completes at once without a wait.
    started.context.OnWeaponSetsShown();
    EXPECT_EQ((std::vector<std::string>{"show 63", "close 63"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
    // The item is a local of this test while the inventory belongs to the character, so it has to
    // be taken off before it ends.
    ASSERT_TRUE(character->GetInventory()->UnequipItem(&sword));
}

}  // namespace

namespace {

TEST_F(HintTimerTest, StoryLookingAtTheStoryMarkerForASecondCompletes) {
    m_content.Add(64, u"Vlm.Common.Hint.Story");
    Controlled();
    EventTest::CContext events;
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    ASSERT_EQ(1u, events.listeners.size());
    // Without a story marker on the map the event's wait ends in nothing.
    events.Tell([](EventClient::IEventBroadcastNotify* n) { n->OnEventNotice2(5); });
    // The event's wait runs out within these two minutes. There is no marker to point the player
    // to, so no tip is raised.
    Step(120040);
    EXPECT_TRUE(heard.empty());
    // A focus lost within the second counts for nothing.
    started.context.OnStoryMarkerFocus(true);
    // 500 ms with the focus and 1000 without make more than a second in all, but the time has to
    // be unbroken, so nothing completes.
    Step(500);
    started.context.OnStoryMarkerFocus(false);
    Step(1000);
    EXPECT_TRUE(m_charHost.sent.empty());
    started.context.OnStoryMarkerFocus(true);
    // One second of unbroken focus completes the hint without its tip having been shown, and the
    // kind lets go of the events.
    Step(1040);
    EXPECT_EQ((std::vector<std::string>{"close 64"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
    EXPECT_TRUE(events.listeners.empty());
}

}  // namespace

namespace {

TEST_F(HintTimerTest, WeaponSkillsShowAMinuteAfterANewKindOfWeaponArrivesAndAWeaponChangeCompletes) {
    m_content.Add(65, u"Vlm.Common.Hint.Weapon Skills");
    CharClient::CCharacter* character = Controlled();
    // With this profession at level 80 the second weapon set is open, which the weapon put into
    // slot 31 at the end relies on.
    character->GetCoreStats()->SetProfessionValue(2);
    character->GetCoreStats()->SetLevel(80);
    ASSERT_TRUE(character->CreateInventory());
    CharClient::CInventory* inventory = character->GetInventory();
    CharTest::CItemDefs defs;
    // Two swords and an axe: what matters is the kind of weapon. The spare sword is of the same
    // kind as the equipped one, the axe of a new kind, and the ore is no weapon.
    CharTest::CFakeItem bag(1, defs.Bag(20)), sword(2, defs.Weapon(0)), spare(3, defs.Weapon(0)),
        axe(4, defs.Weapon(4)), ore(5, defs.Material()), carried(6, defs.Weapon(17));
    // The slots come first, then the bag, then the items: an item can be added to bag 0 only when
    // that bag is there.
    ASSERT_TRUE(inventory->SetInventorySlotCount(CharClient::CHAR_INVENTORY_BAG_MAX_SIZE));
    ASSERT_TRUE(inventory->SetBag(0, &bag));
    // Equipped before the refresh, so the sword is a kind the player already has when the kind
    // starts to watch.
    ASSERT_TRUE(inventory->EquipItem(&sword, 29));
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    // Another sword, and what is no weapon, raise nothing.
    ASSERT_TRUE(inventory->AddInventoryItem(&spare, 0, 0));
    ASSERT_TRUE(inventory->AddInventoryItem(&ore, 1, 0));
    Step(60040);
    EXPECT_TRUE(heard.empty());
    // The first weapon of a kind not yet owned starts the minute.
    ASSERT_TRUE(inventory->AddInventoryItem(&axe, 2, 0));
    character->NotifyFlag4(1);  // in a fight the tip waits another minute
    // The minute ends during the fight, and the tip is put off by another minute. It therefore
    // comes 60 s after this point and not as soon as the fight ends.
    Step(60040);
    EXPECT_TRUE(heard.empty());
    character->NotifyFlag4(0);
    Step(60040);
    EXPECT_EQ((std::vector<std::string>{"show 65"}), heard);
    // The bundle slot is no weapon change; the second set's main hand is.
    ASSERT_TRUE(inventory->EquipItem(&carried, 26));
    EXPECT_TRUE(m_charHost.sent.empty());
    // The axe has to leave the bag before it can be equipped.
    ASSERT_TRUE(inventory->RemoveItem(&axe));
    ASSERT_TRUE(inventory->EquipItem(&axe, 31));
    EXPECT_EQ((std::vector<std::string>{"show 65", "close 65"}), heard);
    EXPECT_EQ(1u, m_charHost.sent.size());
    for (CharTest::CFakeItem* item : {&sword, &axe, &carried})
        ASSERT_TRUE(inventory->UnequipItem(item));
    // The items are locals, so each is taken out of the inventory before it ends, and the bag goes
    // last, when it is empty.
    for (CharTest::CFakeItem* item : {&spare, &ore})
        ASSERT_TRUE(inventory->RemoveItem(item));
    ASSERT_TRUE(inventory->SetBag(0, nullptr));
}

}  // namespace

namespace {

using MailTest::CMailbox;

TEST_F(HintTimerTest, AnUnreadParcelRaisesTheMailTipWhichWaitsOutCombatAndTheMailWindowCompletes) {
    m_content.Add(53, u"Vlm.Common.Hint.Mail");
    CharClient::CCharacter* character = Controlled();
    CMailbox mail;
    // Already read and there before the refresh, so it must not arm the tip when the kind first
    // looks through the mailbox.
    mail.parcels.emplace_back(MailClient::PARCEL_FLAG_READ);
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    ASSERT_EQ(1u, mail.listeners.size());
    {
        TestSupport::CLogLines log;
        mail.listeners[0]->ParcelAdded(nullptr);  // logged, nothing armed
        EXPECT_EQ(1u, log.Count(LOG_ERROR));
    }
    // A read parcel raises nothing; an unread one the tip 4 s after it came.
    Step(5000);
    mail.Add(MailClient::PARCEL_FLAG_READ);
    // Longer than the four seconds of the wait, so a wait armed by the read parcel would have
    // ended by now.
    Step(5000);
    EXPECT_TRUE(heard.events.empty());
    // Flags of 0 mean that the read flag is not set, so this parcel is unread and starts the four
    // seconds.
    mail.Add(0);
    character->NotifyFlag4(1);
    Step(4040);
    EXPECT_TRUE(heard.events.empty());  // fighting: again in 10 s
    // The end of the fight does not raise the tip by itself. It comes with the next try, ten
    // seconds after the one that found the character fighting.
    character->NotifyFlag4(0);
    Step(10040);
    EXPECT_EQ((std::vector<std::string>{"show 53"}), heard.events);
    // Opening the window closes the tip, reports the hint and takes the kind off the mailbox.
    context.OnMailDialogOpened();
    EXPECT_EQ((std::vector<std::string>{"show 53", "close 53"}), heard.events);
    EXPECT_TRUE(mail.listeners.empty());
    EXPECT_EQ(1u, m_charHost.sent.size());
}

// Completed elsewhere, the hint lets go of the mailbox at its next unread
// parcel or when the wait for one it already had ends.
TEST_F(HintTimerTest, AMailHintCompletedElsewhereLetsGoOfTheMailboxAndRaisesNothing) {
    m_content.Add(53, u"Vlm.Common.Hint.Mail");
    Controlled();
    for (const bool atStart : {false, true}) {
        CMailbox mail;
        if (atStart)
            mail.parcels.emplace_back(0);
        CRecorder heard;
        CContext context;
        heard.context = &context;
        context.AddNotify(&heard);
        // Both rounds use the same account, and the first one left the bit of hint 53 set. Without
        // this the second context would not follow the mailbox at all.
        m_characters->PlayerFind(1)->GetAccountMgr()->ClearAccountFlags();
        context.RefreshHints();
        ASSERT_EQ(1u, mail.listeners.size());
        // Set after the refresh, so the kind is already watching, and in the second round it
        // already has a wait running.
        SetComplete(53);
        if (!atStart)
            mail.Add(0);
        // Covers the four-second wait of the parcel that was there at the start, which is where
        // that round lets go.
        Step(5000);
        EXPECT_TRUE(mail.listeners.empty()) << atStart;
        EXPECT_TRUE(heard.events.empty()) << atStart;
    }
}

TEST_F(HintTest, OpeningTheMailWindowCompletesTheMailHintWithParcelsInItWhileItsTipMayShow) {
    Content::CHintDef* def = m_content.Add(53, u"Vlm.Common.Hint.Mail");
    Controlled();
    struct Case {
        uint32_t parcels;
        int32_t prereqLevel;
        bool completes;
    };
    // An empty mailbox completes nothing, since opening it teaches nothing about parcels. A parcel
    // completes the hint, unless the required level 10 is not reached.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 10, false}}) {
        def->m_PrereqLevel = c.prereqLevel;
        CMailbox mail;
        for (uint32_t i = 0; i < c.parcels; ++i)
            mail.parcels.emplace_back(MailClient::PARCEL_FLAG_READ);
        CContext context;
        context.RefreshHints();
        const size_t sent = m_charHost.sent.size();
        context.OnMailDialogOpened();
        EXPECT_EQ(m_charHost.sent.size(), sent + (c.completes ? 1 : 0)) << c.parcels << " " << c.prereqLevel;
    }
}

TEST_F(HintTimerTest, AnUnreadParcelRaisesNothingWhileTheMailTipMayNotShow) {
    m_content.Add(53, u"Vlm.Common.Hint.Mail")->m_PrereqLevel = 10;
    Controlled()->GetCoreStats()->SetLevel(9);
    CMailbox mail;
    mail.parcels.emplace_back(0);
    CStarted started;
    CRecorder& heard = started.heard;
    // Longer than the four-second wait and a ten-second retry together, so neither path may lead
    // to the tip.
    Step(20000);
    EXPECT_TRUE(heard.events.empty());
}

TEST_F(HintTimerTest, AMailboxWithAnUnreadParcelAtTheStartRaisesTheTipAndItsShutdownLetsGo) {
    m_content.Add(53, u"Vlm.Common.Hint.Mail");
    Controlled();
    CMailbox mail;
    // In the mailbox before the refresh, so no notice will announce it. The kind has to look
    // through the parcels when it is activated.
    mail.parcels.emplace_back(0);
    CRecorder heard;
    CContext context;
    heard.context = &context;
    context.AddNotify(&heard);
    context.RefreshHints();
    Step(4040);
    EXPECT_EQ((std::vector<std::string>{"show 53"}), heard.events);
    // The mailbox goes before the context does. The kind must unregister now, as there will be
    // nothing to unregister from later.
    mail.Shutdown();
    EXPECT_TRUE(mail.listeners.empty());
}

}  // namespace

namespace {

// A monster the controlled character sees with the given attitude.
struct CSeenMonster {
    CSeenMonster(CharTest::CContextScope& characters, AgentId id, uint32_t attitude)
        : agent(id, CharTest::MonsterWord(3)) {
        // The agent member is built before this body, and its address goes to the character
        // module, so an object of this type has to stay where it is while the monster is in use.
        CharClient::CCharacter* monster = characters->CharacterCreate(&agent);
        monster->Finalize();
        monster->NotifyAttitude(attitude);
    }
    CharTest::CFakeAgent agent;
};

// Slot 5 is the main hand's first: a sword that brings the skill, in the
// main hand of weapon set 4.
struct CSwordSkill {
    CSwordSkill(CharClient::CCharacter* character, CharClient::CSkillMgr* mgr) : inventory(character->GetInventory()) {
        skill = skills.Ability(610);
        // The skill is learned before the sword brings it, so that it can appear on the bar.
        mgr->AddSkill(skill, 0);
        Content::CItemDef* swordDef = defs.Weapon(0);
        // The weapon data is only reachable as const, but the definition belongs to defs and is
        // this object's own. The palette set here is what puts the skill into the slot that the
        // hint looks at.
        const_cast<Content::CItemWeapon*>(swordDef->GetItemWeapon())->m_SkillPalette.ptr =
            &skills.SlotPalette({{HINT_SKILLS_SLOT, skill}})->m_header;
        sword = std::make_unique<CharTest::CFakeItem>(1, swordDef);
        // The set is made active before the sword goes into its main hand, so the bar shows the
        // skills of this weapon as soon as it is equipped.
        EXPECT_TRUE(inventory->SetActiveWeaponSet(4));
        EXPECT_TRUE(inventory->EquipItem(sword.get(), 29));
    }
    // Runs while the sword member still exists, so the inventory gives it back before it is
    // destroyed. The object must end before the character's inventory does.
    ~CSwordSkill() { EXPECT_TRUE(inventory->UnequipItem(sword.get())); }
    // A copy would share the inventory, and its end would unequip as well.
    CSwordSkill(const CSwordSkill&) = delete;
    CSwordSkill& operator=(const CSwordSkill&) = delete;
    CharClient::CInventory* inventory;
    CharTest::CSkills skills;
    CharTest::CItemDefs defs;
    const Content::CSkillDef* skill = nullptr;
    std::unique_ptr<CharTest::CFakeItem> sword;
};

TEST_F(HintTimerTest, SkillsTipComesTenSecondsAfterTheLastHostileTargetWhenSlotFiveHoldsASkill) {
    m_content.Add(90, u"Vlm.Common.Hint.Skills");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateInventory());
    ASSERT_TRUE(character->CreateSkillbar());
    CSwordSkill sword(character, m_characters->GetControlledPlayer()->GetSkillMgr());
    // Checks the premise of the test: without a skill in this slot the tip would not come for
    // another reason.
    ASSERT_EQ(sword.skill, character->GetSkillbar()->GetSlotSkillDef(HINT_SKILLS_SLOT));
    CSeenMonster hostile(m_characters, 20, HINT_ATTITUDE_HOSTILE);
    CSeenMonster friendly(m_characters, 21, 0);
    CSelection selection;
    AgentSelectionContextSet(&selection);
    {
        CStarted started;
        const std::vector<std::string>& heard = started.heard.events;
        selection.Target(&friendly.agent);
        Step(10040);
        EXPECT_TRUE(heard.empty()) << "a target of another attitude";
        selection.Target(&hostile.agent);
        // 6 s with the hostile target and 6 s with the friendly one are more than ten in all, but
        // the change of target has dropped the wait.
        Step(6000);
        selection.Target(&friendly.agent);  // the wait goes with the hostile target
        Step(6000);
        EXPECT_TRUE(heard.empty());
        selection.Target(&hostile.agent);
        Step(6000);
        selection.Target(&hostile.agent);  // a new target starts the wait again
        // 12 s after the first selection and 6 s after the second. Selecting the same agent again
        // restarts the ten seconds, so nothing is due yet.
        Step(6000);
        EXPECT_TRUE(heard.empty());
        // Another character's skill ending completes nothing.
        CharClient::CCharacter* other = m_characters->CharacterFind(20);
        ASSERT_TRUE(other);
        other->Notify(&CharClient::ICharacterNotify::OnSkillEnd, nullptr, nullptr, 0u, nullptr);
        EXPECT_TRUE(heard.empty());
        started.context.PauseHints();
        // 6000 + 4040 = 10040 ms after the last selection: the wait ends under the pause. The next
        // try follows within ten seconds of the resume.
        Step(4040);
        EXPECT_TRUE(heard.empty()) << "paused";
        started.context.ResumeHints();
        Step(10040);
        EXPECT_EQ((std::vector<std::string>{"show 90"}), heard);
        EXPECT_TRUE(selection.listeners.empty()) << "once shown the selection is not followed";
        Step(20040);
        EXPECT_EQ(1u, heard.size());
    }
    AgentSelectionContextSet(nullptr);
}

TEST_F(HintTimerTest, SwitchingSkillsOutOfAFightWaitsOutAPauseAndOneEarlierUnlockLetsASlotChangeComplete) {
    m_content.Add(94, u"Vlm.Common.Hint.Switching Skills");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateSkillbar());
    CharTest::CSkills skills;
    const Content::CSkillDef* first = skills.Ability(620);
    const Content::CSkillDef* second = skills.Ability(621);
    const Content::CSkillDef* filler = skills.Ability(622);
    const Content::CSkillDef* other = skills.Ability(623);
    m_content.SetPalette(first, skills.Palette({}, HINT_SKILL_SWITCH_PALETTE_KIND));
    m_content.SetPalette(second, skills.Palette({}, HINT_SKILL_SWITCH_PALETTE_KIND));
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    CHintSkillSwitch* kind = started.context.GetSkillSwitch();
    CharClient::CSkillMgr* mgr = m_characters->GetControlledPlayer()->GetSkillMgr();
    mgr->AddSkill(first, 0);  // slot 1 empty: counted once
    mgr->AddSkill(filler, 0);
    // Only now is slot 1 filled. The first unlock was counted while it was empty; the next one
    // takes the path for a filled slot.
    mgr->SetStandardSlotPalette(&skills.SlotPalette({{1, filler}})->m_header, 1);
    EXPECT_TRUE(heard.empty());
    started.context.PauseHints();
    mgr->AddSkill(second, 0);  // slot 1 filled, out of a fight
    EXPECT_TRUE(heard.empty()) << "paused";
    EXPECT_FALSE(mgr->HasNotify(kind)) << "the manager is no longer heard";
    started.context.ResumeHints();
    // The tip was held back by the pause and is tried again ten seconds later, without a further
    // unlock.
    Step(10040);
    EXPECT_EQ((std::vector<std::string>{"show 94"}), heard);
    // One unlock counted before: a slot change completes the hint.
    mgr->AddSkill(other, 0);
    mgr->SetStandardSlotPalette(&skills.SlotPalette({{2, other}})->m_header, 2);
    EXPECT_EQ((std::vector<std::string>{"show 94", "close 94"}), heard);
}

TEST_F(HintTimerTest, SwitchingSkillsPausedWhenTheFightEndsRaisesTheTipTenSecondsLater) {
    m_content.Add(94, u"Vlm.Common.Hint.Switching Skills");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateSkillbar());
    CharTest::CSkills skills;
    const Content::CSkillDef* switching = skills.Ability(630);
    const Content::CSkillDef* filler = skills.Ability(631);
    m_content.SetPalette(switching, skills.Palette({}, HINT_SKILL_SWITCH_PALETTE_KIND));
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    CHintSkillSwitch* kind = started.context.GetSkillSwitch();
    CharClient::CSkillMgr* mgr = m_characters->GetControlledPlayer()->GetSkillMgr();
    mgr->AddSkill(filler, 0);
    mgr->SetStandardSlotPalette(&skills.SlotPalette({{1, filler}})->m_header, 1);
    character->NotifyFlag4(1);
    mgr->AddSkill(switching, 0);
    ASSERT_TRUE(kind->IsWaitingForFightEnd());
    // The same notice with the fight still on must not be taken for its end. The value decides,
    // not the notice.
    character->NotifyFlag4(1);  // still in the fight
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(kind->IsWaitingForFightEnd());
    started.context.PauseHints();
    // The fight ends under the pause, so the direct tip is not possible. It is tried again after
    // ten seconds, when the context runs.
    character->NotifyFlag4(0);
    EXPECT_TRUE(heard.empty());
    started.context.ResumeHints();
    Step(10040);
    EXPECT_EQ((std::vector<std::string>{"show 94"}), heard);
}

TEST_F(HintTest, SkillUnlockingIgnoresSlotChangesBeforeAnUnlock) {
    m_content.Add(92, u"Vlm.Common.Hint.Skill Unlocking");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateSkillbar());
    CStarted started;
    // Before an unlock the remembered skill is null, and an emptied slot also brings null.
    // Comparing the two alone would match and complete the hint, so the kind must first know of an
    // unlock.
    CHintSkillUnlocking* kind = started.context.GetSkillUnlocking();
    // An emptied slot before any unlock is no unlocked skill put on the bar.
    static_cast<CharClient::ISkillbarNotify*>(kind)->OnSlotSkillChanged(character, 3, nullptr);
    EXPECT_TRUE(started.heard.events.empty());
    EXPECT_TRUE(m_charHost.sent.empty());
}

TEST_F(HintTest, WeaponSkillsCompleteOnAChangeOfAWeaponSlotOfEitherLoadoutOnly) {
    m_content.Add(65, u"Vlm.Common.Hint.Weapon Skills");
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateInventory());
    CharClient::CInventory* inventory = character->GetInventory();
    CharTest::CItemDefs defs;
    struct Case {
        uint32_t slot;
        bool completes;
    };
    // Slots 24, 25, 29 to 32 and 48 to 53 complete the hint. The others lie between or beside
    // them, among them the bundle slot 26, so a test for a plain range of slots would fail here.
    const Case cases[] = {{24, true},  {25, true},  {26, false}, {27, false}, {28, false}, {29, true},
                          {30, true},  {31, true},  {32, true},  {33, false}, {48, true},  {49, true},
                          {50, true},  {51, true},  {52, true},  {53, true},  {5, false},  {34, false}};
    for (const Case& c : cases) {
        m_characters->PlayerFind(1)->GetAccountMgr()->ClearAccountFlags();
        // The slot is added to the id so that each item has its own.
        CharTest::CFakeItem item(100 + c.slot, defs.Weapon(0));
        CStarted started;
        ASSERT_TRUE(inventory->EquipItem(&item, c.slot));
        // The comparison asks for exactly one close. A slot that does not count leaves the list
        // empty, and a second close would fail as well.
        EXPECT_EQ(c.completes, started.heard.events == std::vector<std::string>{"close 65"}) << c.slot;
        ASSERT_TRUE(inventory->UnequipItem(&item));
    }
}

}  // namespace

namespace {

TEST_F(HintTimerTest, KindsWhoseTipMayNotShowArmNothing) {
    // Leveling up needs no due check; the skills and trait points do.
    Content::CHintDef* skillsDef = m_content.Add(90, u"Vlm.Common.Hint.Skills");
    skillsDef->m_PrereqLevel = 10;
    Content::CHintDef* traitsDef = m_content.Add(71, u"Vlm.Common.Hint.Trait Points");
    traitsDef->m_PrereqLevel = 10;
    CharClient::CCharacter* character = Controlled();
    ASSERT_TRUE(character->CreateInventory());
    ASSERT_TRUE(character->CreateSkillbar());
    CSwordSkill sword(character, m_characters->GetControlledPlayer()->GetSkillMgr());
    // Taken up by hand because the fixture makes the stats too late for the trait manager;
    // otherwise the trait points could not follow the level.
    m_characters->PlayerFind(1)->GetTraitMgr()->RegisterCoreStats(character->GetCoreStats());
    CSeenMonster hostile(m_characters, 20, HINT_ATTITUDE_HOSTILE);
    CSelection selection;
    AgentSelectionContextSet(&selection);
    {
        CStarted started;
        // A hostile target and a skill in slot 5 are both there, so the required level 10 is all
        // that keeps the skills tip back.
        selection.Target(&hostile.agent);
        character->GetCoreStats()->SetLevel(3);  // 4 points, below the tips' level
        // Long enough for both kinds: ten seconds for the skills and five minutes for the trait
        // points.
        Step(300040);
        EXPECT_TRUE(started.heard.events.empty());
        // Three points after four would count as spending for a kind that was armed. This one is
        // not, so nothing is reported.
        character->GetCoreStats()->SetLevel(2);  // fewer points: no completion either
        EXPECT_TRUE(m_charHost.sent.empty());
    }
    AgentSelectionContextSet(nullptr);
}

}  // namespace

namespace {

TEST_F(HintTimerTest, WeaponSkillsArmOnlyForANewKindOfWeaponComingIntoTheBagsThatFitsAWeaponSlot) {
    Content::CHintDef* def = m_content.Add(65, u"Vlm.Common.Hint.Weapon Skills");
    CharClient::CCharacter* character = Controlled();
    character->GetCoreStats()->SetProfessionValue(2);
    character->GetCoreStats()->SetLevel(80);
    ASSERT_TRUE(character->CreateInventory());
    CharClient::CInventory* inventory = character->GetInventory();
    CharTest::CItemDefs defs;
    CharTest::CFakeItem bag(1, defs.Bag(20)), sword(2, defs.Weapon(0)), carried(3, defs.Weapon(17)),
        stored(4, defs.Weapon(4)), axe(5, defs.Weapon(4));
    ASSERT_TRUE(inventory->SetInventorySlotCount(CharClient::CHAR_INVENTORY_BAG_MAX_SIZE));
    ASSERT_TRUE(inventory->SetBag(0, &bag));
    // The account storage needs slots of its own before the stored axe can be put there.
    inventory->SetAccountSlotCount(4);
    ASSERT_TRUE(inventory->EquipItem(&sword, 29));
    CStarted started;
    const std::vector<std::string>& heard = started.heard.events;
    // Collects log lines from before the null item is sent, so that its error can be counted.
    TestSupport::CLogLines log;
    // A bundle fits no weapon slot; a weapon put in the account storage is
    // not in the bags; an item notice without its item is logged.
    ASSERT_TRUE(inventory->AddInventoryItem(&carried, 0, 0));
    ASSERT_TRUE(inventory->AddAccountItem(&stored, 0, 0));
    static_cast<CharClient::IInventoryNotify*>(started.context.GetWeaponSkills())
        ->OnItemAdded(character, nullptr, ConstItem::LOCATION_INVENTORY, 1, 0);
    EXPECT_EQ(1u, log.Count("an item added without its item", LOG_ERROR));
    // Longer than the minute of the wait, so a wait armed by the bundle, the stored axe or the
    // null item would have ended by now.
    Step(60040);
    EXPECT_TRUE(heard.empty());
    // While the tip may not show, a new kind arms nothing either.
    def->m_PrereqLevel = 90;
    // An axe next to an equipped sword is a new kind and would normally arm the wait. Level 80 is
    // below the required 90, so it does not.
    ASSERT_TRUE(inventory->AddInventoryItem(&axe, 1, 0));
    Step(60040);
    EXPECT_TRUE(heard.empty());
    // As in the other inventory tests, the items leave first and the bag last, since they are
    // locals and the inventory outlives them.
    ASSERT_TRUE(inventory->UnequipItem(&sword));
    for (CharTest::CFakeItem* item : {&carried, &stored, &axe})
        ASSERT_TRUE(inventory->RemoveItem(item));
    ASSERT_TRUE(inventory->SetBag(0, nullptr));
}

}  // namespace
