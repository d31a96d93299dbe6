/*
 * Drives a player's CSkillMgr through direct calls and compares its answers, the notifications it
 * raises and the messages it sends. The first fixture checks the learned set, unlock progress and
 * slots. The later groups check skill points, whose entries come from content and whose states
 * come from a record of one bit per entry. Each test builds a host and a context, creates player 4
 * in it and takes the manager from that player, so the manager lives no longer than the context.
 * Observers are removed before they go out of scope.
 */
#include "Game/Char/CharSkillMgr.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace CharClient;

namespace {

// Turns each callback into one line of text, so that a single comparison of the list checks which
// events came, their arguments and their order.
class CRecorder final : public ISkillMgrNotify {
public:
    void OnSkillProgressChanged(CSkillMgr*, const Content::CSkillDef* skill, uint32_t old) override {
        events.push_back("progress " + std::to_string(skill->m_DataId) + " " + std::to_string(old));
    }
    void OnSkillRemoved(CSkillMgr*, const Content::CSkillDef* skill) override {
        events.push_back("removed " + std::to_string(skill->m_DataId));
    }
    void OnSkillPointsChanged(CSkillMgr*, uint32_t points) override { events.push_back("points " + std::to_string(points)); }
    // The bool goes through integer promotion in to_string, so it reads as 0 or 1 in the event
    // text.
    void OnSkillAdded(CSkillMgr*, const Content::CSkillDef* skill, bool was, uint32_t flag) override {
        events.push_back("added " + std::to_string(skill->m_DataId) + " " + std::to_string(was) + " " +
                         std::to_string(flag));
    }
    // Unregisters during the manager's own teardown, so a recorder that is still attached then
    // leaves the list by itself.
    void OnSkillMgrDestroy(CSkillMgr* mgr) override { mgr->RemoveNotify(this); }
    std::vector<std::string> events;
};

class SkillMgrTest : public ::testing::Test {
protected:
    // Gives the three definitions a type and a data id and leaves every other field zero. The
    // recorder is attached before any test body runs, so the event lists start with the test's
    // first change.
    SkillMgrTest() {
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        mgr = player->GetSkillMgr();
        mgr->AddNotify(&recorder);
        for (uint32_t i = 0; i < 3; ++i) {
            skills[i].m_header.m_contentType = Content::CSkillDef::TYPE;
            // The ids come out as 5, 6 and 1000: two neighbours near the start of the learned set
            // and one far beyond them that forces it to grow.
            skills[i].m_DataId = i == 2 ? 1000 : 5 + i;
        }
    }
    // The destructor body runs before any member is destroyed, so the manager and the recorder
    // both still exist here.
    ~SkillMgrTest() override {
        if (player)
            mgr->RemoveNotify(&recorder);
    }

    // Members are destroyed in reverse order: context goes first and takes the player and its
    // manager with it, while the recorder, world, message scope and host are still alive. Moving
    // context above them would turn that round.
    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CRecorder recorder;
    CharTest::CContextScope context;
    CPlayer* player = nullptr;
    CSkillMgr* mgr = nullptr;
    Content::CSkillDef skills[3]{};
};

// Skill 1000 goes through progress 40, then 60, then learned, which resets its progress to 0. The
// expected list ends the test because it also proves silence: an ignored call would show up as an
// extra line.
TEST_F(SkillMgrTest, LearningGrowsTheSetAndProgressStopsAtTheLearnedSkill) {
    EXPECT_TRUE(mgr->IsSkillNotLearned(&skills[2]));  // beyond the set
    mgr->SetSkillProgress(&skills[2], 40);
    // Progress is replaced, not added up: 40 followed by 60 reads back as 60, and the event
    // carries the old value 40.
    mgr->SetSkillProgress(&skills[2], 60);
    EXPECT_EQ(60u, mgr->GetSkillProgress(&skills[2]));
    mgr->AddSkill(&skills[2], 1);
    EXPECT_FALSE(mgr->IsSkillNotLearned(&skills[2]));
    EXPECT_TRUE(mgr->IsSkillUnlocked(&skills[2]));
    EXPECT_EQ(0u, mgr->GetSkillProgress(&skills[2]));
    mgr->SetSkillProgress(&skills[2], 70);  // learned: ignored
    mgr->AddSkill(&skills[0], 0);
    // Skill 6 was never added, yet "removed 6" is expected, so an observer can't take a removal as
    // proof that the skill was learned before.
    mgr->RemoveSkill(&skills[1]);  // never learned: still told
    mgr->RemoveSkill(&skills[0]);
    EXPECT_TRUE(mgr->IsSkillNotLearned(&skills[0]));
    mgr->SetSkillPoints(12);
    // Setting progress 70 on the learned skill 1000 leaves no line here; only the two calls made
    // before learning do.
    EXPECT_EQ((std::vector<std::string>{"progress 1000 0", "progress 1000 40", "added 1000 1 1", "added 5 0 0",
                                        "removed 6", "removed 5", "points 12"}),
              recorder.events);
    // Slot 0 is recharging nowhere: the request goes out as 0x3F.
    mgr->RequestSlotSkill(&skills[2], 3);
    // Asserted rather than expected, since the next line indexes the first sent message and would
    // read past an empty list.
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ(0x3F, host.sent[0][0]);
}

// Each id keeps its own bit across the words of the set; a removed skill
// loses its progress too. Without an owned character no palette skill is
// found.
TEST_F(SkillMgrTest, EachSkillIdKeepsItsOwnBit) {
    Content::CSkillDef high[5]{};
    // In 32-bit words these ids sit on the edges: 31 is the last bit of the first word, 32 and 63
    // are the first and last of the second, 64 and 95 the first and last of the third. A shift or
    // index that is off by one would hit a neighbour.
    const uint32_t ids[5] = {31, 32, 63, 64, 95};
    for (uint32_t i = 0; i < 5; ++i) {
        high[i].m_header.m_contentType = Content::CSkillDef::TYPE;
        high[i].m_DataId = ids[i];
    }
    // Each learned id grows the set by the words it needs, zero-filled.
    mgr->AddSkill(&high[0], 0);
    mgr->SetSkillLearned(&high[1]);
    // Learning 95 brings in the word that also holds 64, and 32 shares its word with 63. Both 63
    // and 64 must still read as not learned.
    mgr->SetSkillLearned(&high[4]);
    const bool learned[5] = {true, true, false, false, true};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(!learned[i], mgr->IsSkillNotLearned(&high[i])) << ids[i];
    // Clearing 32 and 95 must leave 31 alone, which shows that removal clears one bit and not a
    // whole word.
    mgr->RemoveSkill(&high[1]);
    mgr->RemoveSkill(&high[4]);
    EXPECT_FALSE(mgr->IsSkillNotLearned(&high[0]));
    EXPECT_TRUE(mgr->IsSkillNotLearned(&high[1]));
    EXPECT_TRUE(mgr->IsSkillNotLearned(&high[4]));
    // Progress can be stored for 32 again because it was removed above; a learned skill would
    // ignore the call and the check below would prove nothing.
    mgr->SetSkillProgress(&high[1], 5);
    mgr->RemoveSkill(&high[1]);
    EXPECT_EQ(0u, mgr->GetSkillProgress(&high[1]));

    const Content::CUnlockableSkill* entry = nullptr;
    const Content::CSkillPaletteDef* palette = nullptr;
    uint32_t cursor = 0;
    // The fixture creates a player but no character, so there is no profession whose skill list
    // could be searched.
    EXPECT_FALSE(mgr->FindNextPaletteSkill(3, &entry, &palette, &cursor));
}

TEST_F(SkillMgrTest, OnAPvpMapEverySkillIsUnlockedAndProgressIsIgnored) {
    // The flag is set on the host after the manager was built, and switching it back below changes
    // the answers again, so the manager asks for the map type on each call and keeps no copy.
    host.pvpMap = true;
    EXPECT_TRUE(mgr->IsSkillUnlocked(&skills[1]));
    // Unlocked and learned are separate answers: on this map skill 6 is usable while its bit in
    // the learned set stays clear.
    EXPECT_TRUE(mgr->IsSkillNotLearned(&skills[1]));
    mgr->SetSkillProgress(&skills[1], 3);
    EXPECT_TRUE(recorder.events.empty());
    // Available, so the slot is unlocked whatever the progress.
    EXPECT_FLOAT_NEAR(1.0f, mgr->GetSlotUnlockProgress(&skills[1], 6));
    host.pvpMap = false;
    EXPECT_FLOAT_NEAR(0.0f, mgr->GetSlotUnlockProgress(&skills[1], 3));  // no requirement for the kind
    // The palette is null, which is a valid way to clear a slot, so the refusal is about slot
    // index 5 alone. It is reported both by the return value and in the log.
    EXPECT_FALSE(mgr->SetStandardSlotPalette(nullptr, 5));
    EXPECT_EQ(1u, log.Count("standard slot 5 refused", LOG_ERROR));
}

// The slot unlock kinds 6 to 9 each read their own requirement; the
// progress counts toward it up to 1.0, and other kinds require nothing.
Content::CPool* LoadSlotUnlocks() {
    ContentTest::CFileWriter config(u"Vlm.Common.Configuration");
    // The values are the progress needed for kinds 6, 7, 8 and 9 in this order: 40, 80, 20 and 10.
    // They all differ, so reading a neighbour's setting gives a wrong fraction.
    const std::pair<const wchar*, const wchar*> values[] = {{u"Skillbar Unlock Slot Main 2", u"40"},
                                                            {u"Skillbar Unlock Slot Main 3", u"80"},
                                                            {u"Skillbar Unlock Slot Off 1", u"20"},
                                                            {u"Skillbar Unlock Slot Off 2", u"10"}};
    for (const auto& [name, value] : values)
        config.Def(u"ConfigurationDef", {{u"Name", name}, {u"Type", u"Integer"}, {u"Value", value}});
    // The file entry below points into this vector, so it has to stay alive and unchanged while
    // the load runs.
    const std::vector<uint8_t> bytes = config.Bytes();
    const Content::ContentFile files[] = {
        {u"Vlm.Common.Configuration", static_cast<uint32_t>(bytes.size()), bytes.data()}};
    return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, files, {0, nullptr});
}

TEST_F(SkillMgrTest, SlotUnlockProgressCountsTowardEachKindsOwnRequirement) {
    ContentTest::CPoolContext content{LoadSlotUnlocks()};
    ContentContextSet(&content);
    mgr->SetSkillProgress(&skills[1], 20);
    // Progress is 20 for each row: 20/40 is 0.5, 20/80 is 0.25, 20/20 is 1.0, and 20/10 would be
    // 2.0 but is held at 1.0. Kinds 5 and 10 lie just outside the range and give 0.0.
    const std::pair<uint32_t, float> cases[] = {{6, 0.5f}, {7, 0.25f}, {8, 1.0f}, {9, 1.0f}, {5, 0.0f}, {10, 0.0f}};
    for (const auto& [kind, expected] : cases)
        EXPECT_FLOAT_NEAR(expected, mgr->GetSlotUnlockProgress(&skills[1], kind)) << kind;
    // The global context points at the local content object, so it is cleared before that object
    // goes out of scope.
    ContentContextSet(nullptr);
}

}  // namespace

namespace {

// Counts the calls without looking at them. It has no teardown handler of its own, so the test
// unregisters it by hand.
class CChallengeRecorder final : public ISkillMgrNotify {
public:
    void OnSkillChallengeChanged(CSkillMgr*) override { ++changes; }
    int changes = 0;
};

TEST(SkillMgrSkillPoints, EntriesAreFoundByKeyAndTheirStatesReadFromLifetimeThree) {
    CharTest::CHost host;
    CharTest::CProgressContent content;
    // A repeated key keeps its first entry.
    content.AddSkillPoints({u"Cliff", u"Cave", u"Cliff", u"Tower"});
    CharTest::CContextScope context;
    CPlayer* player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CSkillMgr* mgr = player->GetSkillMgr();
    CChallengeRecorder heard;
    mgr->AddNotify(&heard);

    // A key carries both the name and its hash, because the lookup compares both; the mixed key
    // further down pairs one name with another name's hash to show it.
    const auto key = [](const wchar* name) { return Content::NameKey{name, ContentHashName(name)}; };
    EXPECT_EQ(0, mgr->GetSkillPointEntryIndex(key(u"Cliff")));
    EXPECT_EQ(1, mgr->GetSkillPointEntryIndex(key(u"Cave")));
    // Tower stays at index 3 although the Cliff before it is a repeat. Repeats keep their place,
    // so that an index still matches its bit in the record.
    EXPECT_EQ(3, mgr->GetSkillPointEntryIndex(key(u"Tower")));
    EXPECT_EQ(-1, mgr->GetSkillPointEntryIndex(key(u"Bridge")));
    // The same hash under another name is no entry.
    EXPECT_EQ(-1, mgr->GetSkillPointEntryIndex({u"Bridge", ContentHashName(u"Cave")}));
    EXPECT_EQ(0u, mgr->GetSkillPointEntryStateAt(1));  // no record yet

    // Bits count from the lowest: 0b1010 sets bits 1 and 3, which are Cave and Tower, and leaves
    // both Cliff entries at 0.
    content.SetSkillPointStates(player, {0b1010});
    // Two entries changed state but one call is expected: observers hear once per record, not once
    // per entry.
    EXPECT_EQ(1, heard.changes);
    EXPECT_EQ(1u, mgr->GetSkillPointEntryState(key(u"Cave")));
    EXPECT_EQ(0u, mgr->GetSkillPointEntryState(key(u"Cliff")));
    EXPECT_TRUE(mgr->IsSkillChallengeComplete(3));
    EXPECT_FALSE(mgr->IsSkillChallengeComplete(2));
    EXPECT_FALSE(mgr->IsSkillChallengeComplete(40));  // beyond the entries
    // An unknown key reads as state 0, the same as an entry not done. A caller that must tell them
    // apart has to ask for the index and check for -1.
    EXPECT_EQ(0u, mgr->GetSkillPointEntryState(key(u"Bridge")));

    // Another definition's record tells nothing.
    content.SetCount(player, u"Other", 3, 7);
    EXPECT_EQ(1, heard.changes);
    mgr->RemoveNotify(&heard);
}

}  // namespace

namespace {

// One answer of GetSkillPointProgress, with the two out values and the result side by side, so an
// expectation can be written as {done, total, complete}.
struct Counts {
    uint32_t done, total;
    bool complete;
};

// Entries Cliff, Cave, Tower and Gate, three of which complete the world.
// Map 1 lists Cave, Tower, the unknown Bridge and Cave again; map 2 lists
// Cliff and Tower; map 3 no challenge.
class SkillPointProgress : public testing::Test {
protected:
    SkillPointProgress() {
        content.AddSkillPoints({u"Cliff", u"Cave", u"Tower", u"Gate"}, 3);
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        mgr = player->GetSkillMgr();
        // Map 3 is placed but gets no challenge, which makes it a different case from a map that
        // the layout doesn't hold at all.
        for (uint32_t map : {1, 2, 3})
            host.PlaceMap(0, map);
        // Four keys but a total of 2: Bridge is no entry and is left out, and the second Cave is
        // not counted again.
        for (const wchar* key : {u"Cave", u"Tower", u"Bridge", u"Cave"})
            host.AddChallenge(1, key);
        for (const wchar* key : {u"Cliff", u"Tower"})
            host.AddChallenge(2, key);
    }
    Counts Of(const Content::IContentDef* map) const {
        Counts c{};
        c.complete = mgr->GetSkillPointProgress(map, &c.done, &c.total);
        return c;
    }
    // The fields are compared one by one, so a failure tells which of the three is off.
    void Expect(const Content::IContentDef* map, Counts want) const {
        const Counts got = Of(map);
        EXPECT_EQ(want.done, got.done);
        EXPECT_EQ(want.total, got.total);
        EXPECT_EQ(want.complete, got.complete);
    }

    CharTest::CLayoutHost host;
    CharTest::CProgressContent content;
    CharTest::CContextScope context;
    CPlayer* player = nullptr;
    CSkillMgr* mgr = nullptr;
};

TEST_F(SkillPointProgress, AMapCountsTheEntriesItListsAndTheWorldItsCompleteCount) {
    // No record yet: nothing done anywhere.
    Expect(host.MapDef(1), {0, 2, false});
    // A null map asks about the whole world, whose total is the complete count 3 and not the 4
    // entries.
    Expect(nullptr, {0, 3, false});

    // Cave and Tower done.
    content.SetSkillPointStates(player, {0b0110});
    // A properly typed map that was never placed. It lists nothing, and 0 of 0 counts as complete,
    // just as for map 3.
    Content::CMapDef elsewhere{};
    elsewhere.m_header.m_contentType = Content::CMapDef::TYPE;
    // With Cave and Tower done, map 1 has both of its entries, map 2 has Tower but not Cliff, and
    // the world has 2 of the 3 it needs.
    const struct {
        const char* scope;
        const Content::IContentDef* map;
        Counts want;
    } cases[] = {
        {"map 1", host.MapDef(1), {2, 2, true}},
        {"map 2", host.MapDef(2), {1, 2, false}},
        {"map without challenges", host.MapDef(3), {0, 0, true}},
        {"map outside the layout", &elsewhere.m_header, {0, 0, true}},
        {"world", nullptr, {2, 3, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        Expect(c.map, c.want);
    }

    // Every entry done: the world stops at its complete count.
    content.SetSkillPointStates(player, {0b1111});
    Expect(nullptr, {3, 3, true});
    // Both out pointers may be null when a caller needs only the result. Map 2 is complete now
    // that Cliff is done too.
    EXPECT_TRUE(mgr->GetSkillPointProgress(host.MapDef(2), nullptr, nullptr));
}

TEST(SkillPointProgressWithoutDefinition, CountsNothing) {
    CharTest::CLayoutHost host;
    host.PlaceMap(0, 1);
    host.AddChallenge(1, u"Cave");
    CharTest::CContextScope context;
    CSkillMgr* mgr = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}})->GetSkillMgr();
    // The cast gives both list elements the same pointer type; a bare nullptr would keep the
    // loop's initializer list from being deduced.
    for (const Content::IContentDef* map : {host.MapDef(1), static_cast<const Content::IContentDef*>(nullptr)}) {
        // Both start at 1, so the zero sum below proves that the call writes its out values even
        // when there is nothing to count.
        uint32_t done = 1, total = 1;
        EXPECT_TRUE(mgr->GetSkillPointProgress(map, &done, &total));
        EXPECT_EQ(0u, done + total);
    }
}

}  // namespace
