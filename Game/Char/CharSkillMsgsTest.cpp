/*
 * Feeds raw message bytes through a game connection and checks what they change in the skill bar,
 * skill manager and trait manager. The bytes thus pass through the schemas, the receive table and
 * the handlers, so a schema that disagrees with its struct shows up as a wrong value. The fixture
 * supplies a small content context, a controlled character with a bar and a monster without one.
 * Observers record events as text, and Take empties the record between steps. Some tests go on to
 * check the managers' own rules on palettes, purchases and slot requests.
 */
#include "Game/Char/CharSkillMsgs.h"

#include "Engine/Text/Text.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CharTraitMgr.h"
#include "Game/Content/ContentContext.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace CharClient;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends each value as a 32-bit field, in the order given, to match a run of F_DWORD fields.
Bytes U32(std::initializer_list<uint32_t> values) {
    Bytes out;
    for (uint32_t v : values)
        MsgTest::Put32(out, v);
    return out;
}

// Takes the first part by value, so it can append to its own copy and leave the caller's bytes
// alone.
Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Definitions by type and data id, and the one profession (value 1, two
// trait lines).
class CIdContent final : public Content::IContext {
public:
    // Installs itself as the global content context, which the handlers ask for skills, traits and
    // palettes.
    CIdContent() {
        profession.m_header.m_contentType = Content::CProfessionDef::TYPE;
        profession.m_Type = 1;
        // Both line pointers are null; these tests rely on the count of 2, against which a full
        // trait state is checked.
        profession.m_TraitLine.data = lines;
        profession.m_TraitLine.count = 2;
        ContentContextSet(this);
    }
    // Takes the global pointer back before the object is gone.
    ~CIdContent() override { ContentContextSet(nullptr); }
    // The type is part of the key, so an id that exists as another kind of definition is not
    // found.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        const auto found = byId.find({type, dataId});
        return found != byId.end() ? found->second : nullptr;
    }
    // The iterator starts at 0: the first call returns the profession and sets it to 1, the next
    // one returns null. Other types have nothing to list.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != Content::CProfessionDef::TYPE || *iterator)
            return nullptr;
        ++*iterator;
        return &profession.m_header;
    }
    // The palettes that list a skill, in content order.
    const Content::IContentDef* IterateRefSources(const Content::IContentDef* target, uint32_t* iterator) override {
        // The iterator serves as an index into the target's list, so a caller starts at 0 and
        // passes the same variable back until null comes.
        const auto found = sources.find(target);
        if (found == sources.end() || *iterator >= found->second.size())
            return nullptr;
        return found->second[(*iterator)++];
    }
    void Add(uint32_t dataId, const Content::IContentDef* def) { byId[{def->GetContentType(), dataId}] = def; }

    std::map<const Content::IContentDef*, std::vector<const Content::IContentDef*>> sources;

    std::map<std::pair<uint32_t, uint32_t>, const Content::IContentDef*> byId;
    const Content::CProfessionTraitLine* lines[2] = {};
    Content::CProfessionDef profession{};
};

// Writes down the skill bar's callbacks. It has none for the start or end of a recharge, so those
// leave no line and are checked through the bar's getters.
class CHeard final : public ISkillbarNotify {
public:
    void OnSelectedSlotChanged(ICharacter*, int32_t previous, int32_t value) override {
        Say("selected " + std::to_string(previous) + " " + std::to_string(value));
    }
    void OnSlotPendingChanged(ICharacter*, uint32_t slot) override { Say("pending " + std::to_string(slot)); }
    void OnRechargeRateChanged(ICharacter*, float previous) override {
        // The previous rate is written in tenths as a whole number, so 1.0 reads as "rate 10" and
        // no float formatting gets into the comparison.
        Say("rate " + std::to_string(static_cast<int>(previous * 10)));
    }
    void OnWeaponSwapTimerStarted(ICharacter*) override { Say("swap"); }
    void OnSlotSkillChanged(ICharacter*, uint32_t slot, const Content::CSkillDef*) override {
        Say("skill " + std::to_string(slot));
    }
    void OnSkillbarDestroyed(ICharacter* c) override { c->GetSkillbar()->UnregisterNotify(this); }
    void Say(const std::string& what) { events.push_back(what); }
    // Hands over the events and leaves the list empty, so each check covers just what happened
    // since the last one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// Player 4's controlled character (agent 2, profession 1) with a skill
// bar, a monster (agent 1) without one, skills 5 and 6, palette 9 and
// traits 3 and 4.
class CharSkillMsgsTest : public ::testing::Test {
protected:
    // The player character gets its core stats and profession before it is finalised, because the
    // handlers find only finalised characters. Control and the skill bar follow, and the observer
    // can be registered only once the bar exists.
    CharSkillMsgsTest() {
        context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        context->CharacterCreate(&monsterAgent)->Finalize();
        player = context->CharacterCreate(&playerAgent);
        EXPECT_TRUE(player->CreateCoreStats());
        // Value 1 matches the one profession in the content, so its two trait lines apply to this
        // character.
        player->GetCoreStats()->SetProfessionValue(1);
        EXPECT_TRUE(player->Finalize());
        context->PlayerFind(4)->TakeControl(player);
        EXPECT_TRUE(player->CreateSkillbar());
        bar = player->GetSkillbar();
        bar->RegisterNotify(&heard);
        skill = skills.Ability(5);
        other = skills.Ability(6);
        // The palette has no entries; the messages only need something that palette id 9 resolves
        // to.
        palette = skills.Palette({});
        traits[0] = skills.Trait(3);
        traits[1] = skills.Trait(4);
        content.Add(5, &skill->m_header);
        content.Add(6, &other->m_header);
        content.Add(9, &palette->m_header);
        content.Add(3, &traits[0]->m_header);
        content.Add(4, &traits[1]->m_header);
        skillMgr = context->PlayerFind(4)->GetSkillMgr();
        traitMgr = context->PlayerFind(4)->GetTraitMgr();
    }

    // A message on the wire is the 16-bit id followed directly by its fields. A failed assertion
    // leaves just this helper, not the test that called it.
    void Feed(uint16_t id, const Bytes& fields = {}) {
        Bytes wire;
        MsgTest::Put16(wire, id);
        wire.insert(wire.end(), fields.begin(), fields.end());
        ASSERT_TRUE(conn.Feed(wire).IsSuccess()) << std::hex << id;
    }

    // The channel must know the schemas before the connection is made.
    bool registered = (CharRegisterMsgs(), CharRegisterSkillMsgs(), true);
    TestSupport::CLogLines log;
    CharTest::CHost host;
    // The content, the skills, both fake agents and the observer are declared before context, so
    // they outlive the characters and players that refer to them during teardown.
    CIdContent content;
    CharTest::CSkills skills;
    CharTest::CFakeAgent monsterAgent{1, CharTest::MonsterWord(3)};
    CharTest::CFakeAgent playerAgent{2, CharTest::PlayerWord(4)};
    CHeard heard;
    MsgTest::CScope scope;
    CharTest::CContextScope context;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    // The pointers from here on are borrowed: characters, bar and managers belong to the context,
    // definitions to the skills helper.
    CCharacter* player = nullptr;
    CSkillbar* bar = nullptr;
    const Content::CSkillDef* skill = nullptr;
    const Content::CSkillDef* other = nullptr;
    const Content::CSkillPaletteDef* palette = nullptr;
    const Content::CTraitDef* traits[2] = {};
    CSkillMgr* skillMgr = nullptr;
    CTraitMgr* traitMgr = nullptr;
};

// Five messages give four events: the second 3 changes nothing and stays silent. 255 and message
// 0x20e both lead to -1, the first through the slot byte and the second through a message of its
// own.
TEST_F(CharSkillMsgsTest, TheSelectedSlotFollowsTheServerWithTwoFiftyFiveAsNone) {
    Feed(0xdb, Join(U32({2}), {3}));
    Feed(0xdb, Join(U32({2}), {3}));
    Feed(0xdb, Join(U32({2}), {255}));
    Feed(0xdb, Join(U32({2}), {4}));
    Feed(0x20e, U32({2}));
    EXPECT_TRUE(bar->IsSelectedSlot(-1));
    EXPECT_EQ((std::vector<std::string>{"selected -1 3", "selected 3 -1", "selected -1 4", "selected 4 -1"}),
              heard.Take());
    EXPECT_TRUE(host.sent.empty());  // the server's choice is not sent back
}

TEST_F(CharSkillMsgsTest, SlotTenRechargesAndTheRateReachTheNamedBar) {
    Feed(0xdc, U32({2, 5, 0}));
    EXPECT_EQ(skill, bar->GetSlotSkillDef(10));
    // 500 ms remain out of 1000. The message names skill 5 and no slot, yet slot 10 reports the
    // recharge because it holds that skill.
    Feed(0xdf, U32({2, 5, 500, 1000}));
    EXPECT_TRUE(bar->IsSlotRecharging(10));
    Feed(0xd6, U32({2, 5}));
    EXPECT_FALSE(bar->IsSlotRecharging(10));
    // 2000 remaining out of 1000 is refused, so the slot stays free rather than being held to the
    // total.
    Feed(0xdf, U32({2, 5, 2000, 1000}));  // more left than in all
    EXPECT_FALSE(bar->IsSlotRecharging(10));
    Feed(0xd5, U32({2}));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(10));
    // One line for filling slot 10 and one for clearing it; the recharges in between add none.
    EXPECT_EQ((std::vector<std::string>{"skill 10", "skill 10"}), heard.Take());

    // 0x3F800000 is 1.0, which the bar already has, so no event comes from it.
    Feed(0xdd, U32({2, 0x3F800000}));  // the current rate
    // 0x40000000 is 2.0. This is the one accepted change, and its event carries the previous rate
    // 1.0 as "rate 10".
    Feed(0xdd, U32({2, 0x40000000}));
    // A rate of 0 and the NaN 0x7FC00000 on the next line are both refused; the rate stays 2.0 and
    // nobody is told.
    Feed(0xdd, U32({2, 0}));
    Feed(0xdd, U32({2, 0x7FC00000}));
    EXPECT_FLOAT_NEAR(2.0f, bar->GetRechargeRate());
    EXPECT_EQ(std::vector<std::string>{"rate 10"}, heard.Take());

    // A swap time of 0 starts no timer and raises no event, so the single "swap" below comes from
    // the 1000.
    Feed(0xe0, U32({2, 0}));
    Feed(0xe0, U32({2, 1000}));
    EXPECT_EQ(std::vector<std::string>{"swap"}, heard.Take());

    Feed(0xde, Join(U32({2, 6}), {3}));
    EXPECT_EQ(other, bar->GetConditionSkill());
    EXPECT_EQ(3u, bar->GetConditionValue());
    // Skill id 0 is allowed in this message and empties the condition, which 0xdc for slot 10 does
    // not permit.
    Feed(0xde, Join(U32({2, 0}), {0}));
    EXPECT_EQ(nullptr, bar->GetConditionSkill());
}

TEST_F(CharSkillMsgsTest, APendingSlotIsAnsweredAndASlotBeyondTheBarIsDropped) {
    bar->SetSlotPending(10, true);
    // Throws away the event from marking the slot pending, so that the next check sees the
    // server's answer alone.
    heard.Take();
    Feed(0xda, Join(U32({2}), {10}));
    EXPECT_FALSE(bar->IsSlotPending(10));
    EXPECT_EQ(std::vector<std::string>{"pending 10"}, heard.Take());
    // 17 lies beyond the bar and 255 is the largest byte. In this message 255 has no special
    // meaning as it does for the selected slot.
    Feed(0xda, Join(U32({2}), {17}));
    Feed(0xda, Join(U32({2}), {255}));
    EXPECT_EQ(2u, log.Count("skillbarSlot < CHAR_SKILLBAR_SLOTS", LOG_ERROR));
    EXPECT_TRUE(heard.Take().empty());
}

TEST_F(CharSkillMsgsTest, MessagesForNoBarOrUnknownContentAreLoggedAndDropped) {
    Feed(0xdb, Join(U32({1}), {3}));  // the monster has no skill bar
    Feed(0xdb, Join(U32({77}), {3}));  // no character
    // This character has a skill bar but is never finalised, so the lookup reports no character
    // and its bar stays untouched.
    CharTest::CFakeAgent unfinished{8, CharTest::MonsterWord(3)};
    CCharacter* early = context->CharacterCreate(&unfinished);
    ASSERT_TRUE(early && early->CreateSkillbar());
    Feed(0xdb, Join(U32({8}), {3}));  // not finalised
    EXPECT_TRUE(early->GetSkillbar()->IsSelectedSlot(-1));
    // The fake agent is a local of this test, so the character built on it has to go before the
    // scope ends.
    context->CharacterDestroy(early);
    // Puts known values into slot 10 and the condition first, so that the checks at the end can
    // show the bad messages left them alone.
    Feed(0xdc, U32({2, 5, 0}));
    Feed(0xde, Join(U32({2, 6}), {3}));
    heard.Take();
    Feed(0xdc, U32({2, 55, 0}));       // no such skill
    Feed(0xdc, U32({2, 0, 0}));        // 0xd5 clears slot 10, not this
    Feed(0xd6, U32({2, 0}));           // a recharge needs a skill
    Feed(0xde, Join(U32({2, 55}), {1}));
    EXPECT_EQ(1u, log.Count("names agent 1, which has no skill bar", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("names agent 77, which has no character", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("names agent 8, which has no character", LOG_ERROR));
    // Skill 55 is named by 0xdc and 0xde, skill 0 by 0xdc and 0xd6, which makes two lines for
    // each.
    EXPECT_EQ(2u, log.Count("skill 55, which the content lacks", LOG_ERROR));
    EXPECT_EQ(2u, log.Count("skill 0, which the content lacks", LOG_ERROR));
    EXPECT_TRUE(bar->IsSelectedSlot(-1));
    EXPECT_EQ(skill, bar->GetSlotSkillDef(10));
    EXPECT_EQ(other, bar->GetConditionSkill());
    EXPECT_EQ(3u, bar->GetConditionValue());
    EXPECT_TRUE(heard.Take().empty());
}

TEST_F(CharSkillMsgsTest, TheServerTargetGoesToTheControlledCharactersBar) {
    // The target is set by a direct call, so the null afterwards must come from the message with
    // agent id 0.
    bar->SetServerTargetAgent(&monsterAgent);
    Feed(0x226, U32({0}));
    EXPECT_EQ(nullptr, bar->GetServerTargetAgent());
    // Without a controlled character the message has no receiver, and it carries no agent id to
    // fall back on.
    context->SetControlledCharacter(nullptr);
    Feed(0x226, U32({0}));
    EXPECT_EQ(1u, log.Count("without a controlled skill bar", LOG_ERROR));
}

TEST_F(CharSkillMsgsTest, SkillMessagesChangeTheControlledPlayersSkills) {
    Feed(0xd4, Join(U32({5}), {1}));
    EXPECT_TRUE(skillMgr->IsSkillUnlocked(skill));
    Feed(0x22b, U32({5}));
    EXPECT_FALSE(skillMgr->IsSkillUnlocked(skill));
    Feed(0xd2, U32({5}));
    EXPECT_TRUE(skillMgr->IsSkillUnlocked(skill));
    // Message 0x20a is a dword and then a word, so the skill id goes in as 32 bits and the
    // progress as 16.
    Bytes progress = U32({6});
    MsgTest::Put16(progress, 40);
    Feed(0x20a, progress);
    EXPECT_EQ(40u, skillMgr->GetSkillProgress(other));
    Bytes points;
    MsgTest::Put16(points, 12);
    Feed(0x217, points);
    EXPECT_EQ(12u, skillMgr->GetSkillPoints());

    Feed(0xd3, Join(U32({9}), {2}));
    EXPECT_EQ(&palette->m_header, skillMgr->GetStandardSlotPalette(2));
    Feed(0xd3, Join(U32({99}), {2}));  // no such palette: kept
    EXPECT_EQ(&palette->m_header, skillMgr->GetStandardSlotPalette(2));
    Feed(0xd3, Join(U32({0}), {2}));
    EXPECT_EQ(nullptr, skillMgr->GetStandardSlotPalette(2));
    // Palette 9 exists, so the handler lets the message through and it is the manager that refuses
    // slot 5.
    Feed(0xd3, Join(U32({9}), {5}));
    EXPECT_EQ(1u, log.Count("skill palette 99, which the content lacks", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("standard slot 5 refused", LOG_ERROR));

    Feed(0xd2, U32({55}));
    EXPECT_EQ(1u, log.Count("skill 55, which the content lacks", LOG_ERROR));
    // Skill 0 names no skill: each is dropped and the known skills stay.
    Bytes noProgress = U32({0});
    MsgTest::Put16(noProgress, 7);
    Feed(0xd2, U32({0}));
    Feed(0xd4, Join(U32({0}), {1}));
    Feed(0x22b, U32({0}));
    Feed(0x20a, noProgress);
    // One line each from learn, add, remove and progress, the four skill messages sent with id 0.
    EXPECT_EQ(4u, log.Count("skill 0, which the content lacks", LOG_ERROR));
    EXPECT_TRUE(skillMgr->IsSkillUnlocked(skill));
    EXPECT_EQ(40u, skillMgr->GetSkillProgress(other));
    // The player still exists and only control is taken away, so its skill manager can be read
    // afterwards to show that the removal never reached it.
    context->SetControlledPlayer(nullptr);
    Feed(0x22b, U32({5}));
    EXPECT_TRUE(skillMgr->IsSkillUnlocked(skill));
    EXPECT_EQ(1u, log.Count("without a controlled player (player)", LOG_ERROR));
}

TEST_F(CharSkillMsgsTest, TraitMessagesKeepTheirPreconditions) {
    Feed(0xef, U32({3}));
    EXPECT_TRUE(traitMgr->IsTraitActive(traits[0]));
    // The repeated activation is logged and changes nothing; the same goes for the second
    // deactivation below. Each accounts for one of the log lines counted further down.
    Feed(0xef, U32({3}));  // active already
    Feed(0xf1, U32({3}));
    EXPECT_FALSE(traitMgr->IsTraitActive(traits[0]));
    Feed(0xf1, U32({3}));  // not active
    Feed(0xf3, U32({4}));
    EXPECT_TRUE(traitMgr->IsTraitEquipped(traits[1]));
    Feed(0xf5, U32({4}));
    EXPECT_FALSE(traitMgr->IsTraitEquipped(traits[1]));
    Feed(0xef, U32({55}));
    EXPECT_EQ(1u, log.Count("!IsTraitActive(traitDef)", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("Unable to find active trait", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("trait 55, which the content lacks", LOG_ERROR));

    // The line message is a count byte, that many trait ids and then the line key, here 2, the ids
    // 3 and 4, and key 7.
    Bytes line = {2};
    line = Join(line, U32({3, 4}));
    line.push_back(7);
    Feed(0xf4, line);
    EXPECT_EQ(traits[0], traitMgr->GetLineTrait(7, 0));
    EXPECT_EQ(traits[1], traitMgr->GetLineTrait(7, 1));

    // The state: active {3}, equipped {4}, points for as many lines as the
    // profession has, else refused.
    auto state = [](std::vector<uint8_t> points) {
        Bytes b = {1};
        b = Join(b, U32({3}));
        b.push_back(1);
        b = Join(b, U32({4}));
        b.push_back(static_cast<uint8_t>(points.size()));
        return Join(b, points);
    };
    // Three points against the profession's two lines. The whole state is refused, so trait 3 does
    // not become active although its part was in order.
    Feed(0xf0, state({1, 2, 3}));
    EXPECT_FALSE(traitMgr->IsTraitActive(traits[0]));
    EXPECT_EQ(1u, log.Count("professionDef->GetTraitLineCount() == lineCount", LOG_ERROR));
    Feed(0xf0, state({1, 2}));
    EXPECT_TRUE(traitMgr->IsTraitActive(traits[0]));
    EXPECT_TRUE(traitMgr->IsTraitEquipped(traits[1]));
    EXPECT_EQ(2u, traitMgr->GetLinePoints(1));
}

// What a trait manager's observer sees when it is told, read back from the
// manager at that moment.
class CTraitsHeard final : public ITraitMgrNotify {
public:
    // Reads the trait back from the manager instead of relying on the arguments, which proves that
    // the change is in place before observers are told.
    void OnLineTraitChanged(CTraitMgr* mgr, uint32_t key, uint32_t index) override {
        const Content::CTraitDef* trait = mgr->GetLineTrait(key, index);
        Say("line " + std::to_string(key) + ":" + std::to_string(index) + " = " +
            (trait ? std::to_string(trait->m_DataId) : "none"));
    }
    void OnLinePointsChanged(CTraitMgr* mgr, uint32_t key) override {
        Say("points " + std::to_string(key) + " = " + std::to_string(mgr->GetLinePoints(key)));
    }
    // The callback passes the old number only; the new one is read from the manager at that
    // moment.
    void OnTraitPointsChanged(CTraitMgr* mgr, uint32_t previous) override {
        Say("unspent " + std::to_string(previous) + " -> " + std::to_string(mgr->GetUnspentTraitPoints()));
    }
    void OnTraitMgrDestroy(CTraitMgr* mgr) override { mgr->RemoveNotify(this); }
    void Say(const std::string& what) { events.push_back(what); }
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// Writes each array as a count byte followed by its elements, in the order active, equipped,
// points that message 0xf0 has.
Bytes TraitState(std::initializer_list<uint32_t> active, std::initializer_list<uint32_t> equipped,
                 std::initializer_list<uint8_t> points) {
    Bytes b = {static_cast<uint8_t>(active.size())};
    b = Join(b, U32(active));
    b.push_back(static_cast<uint8_t>(equipped.size()));
    b = Join(b, U32(equipped));
    b.push_back(static_cast<uint8_t>(points.size()));
    return Join(b, Bytes(points));
}

// A line's observers see each removed index, then each index whose trait
// changed, with the new trait already in place.
TEST_F(CharSkillMsgsTest, ALineTellsEachChangedIndexWithItsNewTraitInPlace) {
    // This local hides the fixture's skill bar observer of the same name, so Take in this test
    // returns trait events.
    CTraitsHeard heard;
    traitMgr->AddNotify(&heard);
    auto line = [](std::initializer_list<uint32_t> ids) {
        Bytes b = {static_cast<uint8_t>(ids.size())};
        b = Join(b, U32(ids));
        b.push_back(7);
        return b;
    };
    Feed(0xf4, line({3, 4}));
    EXPECT_EQ((std::vector<std::string>{"line 7:0 = 3", "line 7:1 = 4"}), heard.Take());
    // The same list again changes no index and must stay silent.
    Feed(0xf4, line({3, 4}));
    EXPECT_TRUE(heard.Take().empty());
    // Going from {3, 4} to {4}, index 1 disappears and is told first as "none"; then index 0 is
    // told because its trait went from 3 to 4.
    Feed(0xf4, line({4}));
    EXPECT_EQ((std::vector<std::string>{"line 7:1 = none", "line 7:0 = 4"}), heard.Take());
    EXPECT_EQ(nullptr, traitMgr->GetLineTrait(7, 1));
    traitMgr->RemoveNotify(&heard);
}

// The full state replaces both trait lists and tells each line whose points
// changed, in the profession's line order, each followed by the unspent
// points before it; a trait the content lacks refuses the whole state.
TEST_F(CharSkillMsgsTest, AFullTraitStateReplacesTheTraitsAndTellsEachChangedLine) {
    Content::CTraitDef devGear{};
    devGear.m_header.m_contentType = Content::CTraitDef::TYPE;
    // The manager recognises this trait by its definition name, which is why the name is filled in
    // here and not for the other traits.
    devGear.m_header.m_name.full = u"Vlm.Common.Trait.Dev All Gear";
    devGear.m_DataId = 8;
    content.Add(8, &devGear.m_header);
    player->GetCoreStats()->SetLevel(20);
    CTraitsHeard heard;
    traitMgr->AddNotify(&heard);
    // The starting number is read and not written down as a constant, so the test holds whatever
    // level 20 grants. The assertion below makes sure that taking away 3 can't wrap the unsigned
    // value.
    const uint32_t unspent = traitMgr->GetUnspentTraitPoints();
    ASSERT_LE(3u, unspent);
    const std::string u0 = std::to_string(unspent), u1 = std::to_string(unspent - 1),
                      u3 = std::to_string(unspent - 3);

    Feed(0xf0, TraitState({3}, {4, 8}, {1, 2}));
    EXPECT_EQ((std::vector<std::string>{"points 0 = 1", "unspent " + u0 + " -> " + u1, "points 1 = 2",
                                        "unspent " + u1 + " -> " + u3}),
              heard.Take());
    EXPECT_TRUE(traitMgr->IsTraitActive(traits[0]));
    EXPECT_TRUE(traitMgr->IsTraitEquipped(traits[1]));
    EXPECT_TRUE(traitMgr->IsDevAllGearEquipped());
    EXPECT_EQ(unspent - 3, traitMgr->GetUnspentTraitPoints());

    // Only the line whose points changed is told; the lists follow the state.
    Feed(0xf0, TraitState({4}, {}, {1, 0}));
    EXPECT_EQ((std::vector<std::string>{"points 1 = 0", "unspent " + u3 + " -> " + u1}), heard.Take());
    EXPECT_FALSE(traitMgr->IsTraitActive(traits[0]));
    EXPECT_TRUE(traitMgr->IsTraitActive(traits[1]));
    EXPECT_FALSE(traitMgr->IsTraitEquipped(traits[1]));

    log.Clear();
    Feed(0xf0, TraitState({3, 55}, {4}, {2, 2}));
    EXPECT_EQ(1u, log.Count("trait 55", LOG_ERROR));
    EXPECT_TRUE(heard.Take().empty());
    EXPECT_TRUE(traitMgr->IsTraitActive(traits[1]));
    EXPECT_FALSE(traitMgr->IsTraitActive(traits[0]));
    EXPECT_EQ(1u, traitMgr->GetLinePoints(0));
    // The observer is a local and the manager lives on in the fixture, so it has to be
    // unregistered before the test returns.
    traitMgr->RemoveNotify(&heard);
}

// A slot whose skill needs an active trait gets it when the full state
// makes the trait active, and loses it when a later state drops the trait.
TEST_F(CharSkillMsgsTest, AFullTraitStateRedrawsTheSkillsThatNeedATrait) {
    Content::CSkillPaletteSkill* candidate = skills.Candidate(skill);
    // Makes the candidate depend on trait 3, which is inactive at this point.
    candidate->m_Trait.ptr = &traits[0]->m_header;
    const Content::CSkillPaletteDef* gated = skills.Palette({skills.Entry(ConstCharSkillbarSlotKey(2), {candidate})});
    // The skill is learned first, so that the missing trait is the one thing that keeps slot 2
    // empty.
    Feed(0xd2, U32({5}));
    ASSERT_TRUE(skillMgr->SetStandardSlotPalette(&gated->m_header, 2));
    ASSERT_EQ(nullptr, bar->GetSlotSkillDef(2));
    heard.Take();
    // Two zero points are still needed, because a state with another number of lines than the
    // profession's would be refused whole.
    Feed(0xf0, TraitState({3}, {}, {0, 0}));
    EXPECT_EQ(skill, bar->GetSlotSkillDef(2));
    Feed(0xf0, TraitState({}, {}, {0, 0}));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(2));
    EXPECT_EQ((std::vector<std::string>{"skill 2", "skill 2"}), heard.Take());
}

// The palette skills of a slot kind come from the profession's skill list
// in its order: an entry counts when a palette that lists its skill has an
// entry of that kind for the character's profession; a palette kept for
// previews is skipped on a real bar. A skill's first palette gives its kind
// and value, and a kind of 2 is not for sale.
TEST_F(CharSkillMsgsTest, PaletteSkillsOfASlotKindFollowTheProfessionsList) {
    const uint32_t key = 3;
    // The only palette that lists skill 5 is the preview one, so skill 5 can't be found even
    // though kind and profession match.
    Content::CSkillPaletteDef* previewOnly = skills.Palette({skills.Entry(key, {skills.Candidate(skill)}, 1)}, 0, 1);
    Content::CSkillPaletteDef* otherProfession =
        skills.Palette({skills.Entry(key, {skills.Candidate(other)}, 2)}, 2);
    // This palette comes first among the sources of skill 6, so its kind 2 and this value are what
    // GetSkillPaletteInfo returns below.
    otherProfession->m_WeaponType = 4;
    const Content::CSkillPaletteDef* otherKind = skills.Palette({skills.Entry(key + 1, {skills.Candidate(other)}, 1)});
    const Content::CSkillPaletteDef* listed = skills.Palette({skills.Entry(key, {skills.Candidate(other)}, 1)});
    content.sources[&skill->m_header] = {&previewOnly->m_header};
    // A palette that lists the skill under another kind while its entry of
    // this kind holds another skill.
    const Content::CSkillPaletteDef* elsewhere = skills.Palette(
        {skills.Entry(key, {skills.Candidate(skill)}, 1), skills.Entry(key + 1, {skills.Candidate(other)}, 1)});
    // The first three palettes each miss one condition: another profession, the skill held under
    // another kind, no entry of this kind. Only the fourth matches, so the search has to go
    // through all the sources of a skill.
    content.sources[&other->m_header] = {&otherProfession->m_header, &elsewhere->m_header, &otherKind->m_header,
                                         &listed->m_header};
    const Content::CUnlockableSkill first{nullptr, {&skill->m_header, 0}, 0}, second{nullptr, {&other->m_header, 0}, 0};
    const Content::CUnlockableSkill* list[2] = {&first, &second};
    content.profession.m_Skill.data = list;
    content.profession.m_Skill.count = 2;

    // Both out values start on wrong, non-null definitions, so the checks show that a hit replaces
    // them and a miss sets them to null.
    const Content::CUnlockableSkill* entry = &first;
    const Content::CSkillPaletteDef* found = previewOnly;
    uint32_t cursor = 0;
    ASSERT_TRUE(skillMgr->FindNextPaletteSkill(key, &entry, &found, &cursor));
    EXPECT_EQ(&second, entry);
    EXPECT_EQ(listed, found);
    // The cursor stands behind the second list entry, where the hit was; the next call goes on
    // from there and finds the end.
    EXPECT_EQ(2u, cursor);
    EXPECT_FALSE(skillMgr->FindNextPaletteSkill(key, &entry, &found, &cursor));
    EXPECT_EQ(nullptr, entry);
    EXPECT_EQ(nullptr, found);
    cursor = 0;
    EXPECT_FALSE(skillMgr->FindNextPaletteSkill(key + 2, &entry, &found, &cursor));

    uint32_t value = 0;
    EXPECT_EQ(2u, skillMgr->GetSkillPaletteInfo(other, &value));
    EXPECT_EQ(4u, value);
    EXPECT_FALSE(skillMgr->CanPurchaseSkill(other));
    // Skill 5 takes its kind from the preview palette, so being skipped in the slot search doesn't
    // stop it from being for sale. Learning it ends that.
    EXPECT_TRUE(skillMgr->CanPurchaseSkill(skill));
    Feed(0xd2, U32({5}));
    EXPECT_FALSE(skillMgr->CanPurchaseSkill(skill));
    // No palette lists skill 7, so both the kind and the value come back as their "none"
    // constants.
    const Content::CSkillDef* unlisted = skills.Ability(7);
    EXPECT_EQ(CHAR_SKILL_PALETTE_KIND_NONE, skillMgr->GetSkillPaletteInfo(unlisted, &value));
    EXPECT_EQ(CHAR_SKILL_PALETTE_VALUE_NONE, value);

    // A profession without a definition lists nothing.
    player->GetCoreStats()->SetProfessionValue(5);
    cursor = 0;
    EXPECT_FALSE(skillMgr->FindNextPaletteSkill(key, &entry, &found, &cursor));
    // The list is a local array while the content belongs to the fixture, so the count goes back
    // to 0 before the array is gone.
    content.profession.m_Skill.count = 0;
}

// A request to place a skill in a slot whose skill recharges is refused
// with a chat line; once the recharge ends it goes out as 0x3F.
TEST_F(CharSkillMsgsTest, ASlotRequestWaitsForTheSlotsRecharge) {
    Feed(0xdc, U32({2, 5, 0}));
    Feed(0xdf, U32({2, 5, 500, 1000}));
    ASSERT_TRUE(bar->IsSlotRecharging(10));
    // Earlier steps may have sent something, so the checks compare against this number and not
    // against zero.
    const size_t sent = host.sent.size();
    // The request is for skill 6, which is not recharging; it is skill 5, now in the slot, that
    // holds the request back.
    skillMgr->RequestSlotSkill(other, 10);
    EXPECT_EQ(sent, host.sent.size());
    ASSERT_EQ(1u, host.chatLines.size());
    EXPECT_EQ(1u, host.chatLines[0].channel);
    EXPECT_EQ(6u, host.chatLines[0].kind);
    EXPECT_EQ(std::u16string(TextEncodeId(48175)), host.chatLines[0].text);
    // Ends the recharge, after which the same request goes out; nothing was queued from the
    // refused attempt, so exactly one message is added.
    Feed(0xd6, U32({2, 5}));
    skillMgr->RequestSlotSkill(other, 10);
    ASSERT_EQ(sent + 1, host.sent.size());
    EXPECT_EQ(0x3F, host.sent.back()[0]);
}

// Learning and losing a skill redraws the bar's slots at once.
TEST_F(CharSkillMsgsTest, AddedAndRemovedSkillsRedrawTheBar) {
    const Content::CSkillPaletteDef* slotPalette = skills.SlotPalette({{2, skill}});
    ASSERT_TRUE(skillMgr->SetStandardSlotPalette(&slotPalette->m_header, 2));
    // The palette offers skill 5 for slot 2, but the slot stays empty until the skill is learned.
    ASSERT_EQ(nullptr, bar->GetSlotSkillDef(2));
    Feed(0xd4, Join(U32({5}), {0}));
    EXPECT_EQ(skill, bar->GetSlotSkillDef(2));
    Feed(0x22b, U32({5}));
    EXPECT_EQ(nullptr, bar->GetSlotSkillDef(2));
}

TEST_F(CharSkillMsgsTest, TheTableHoldsEachMessageOnceOnTheGameChannel) {
    uint32_t count = 0;
    const MsgRecvDef* table = CharGetSkillMsgRecvTable(&count);
    EXPECT_EQ(23u, count);
    // Looks the channel up as the connection would, to compare what is registered with what the
    // table says.
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, nullptr);
    ASSERT_NE(nullptr, channel);
    for (uint32_t i = 0; i < count; ++i) {
        // The first field of each schema is the message id field, and its param holds the id.
        const uint32_t id = table[i].defArray[0].param;
        const MsgRecvDef* on = channel->GetRecv(id);
        ASSERT_NE(nullptr, on) << std::hex << id;
        // If two rows shared an id, the channel's single entry for it could not match both
        // handlers, so this comparison would catch one replacing the other.
        EXPECT_EQ(table[i].dispatch, on->dispatch) << std::hex << id;
    }
    // The reference taken by the lookup is given back here.
    MsgChannelRelease(channel);
}

}  // namespace
