/*
 * Tests the trait manager first alone, without a player, and then through a player and character
 * made in a test context. A recorder registered as an observer turns callbacks into short strings,
 * so a test can compare both which reports came and in what order. The player tests load a small
 * configuration that fixes the level at which trait points start. The last test checks that the
 * reports also reach the alert store.
 */
#include "Game/Char/CharTraitMgr.h"

#include "Game/Char/Alert.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace CharClient;

namespace {

// Activation and equipping are not overridden and so leave no entry in events. A points entry
// joins the reported old value with the value queried during the callback, which also proves that
// the manager was already up to date by then.
class CRecorder final : public ITraitMgrNotify {
public:
    void OnLineTraitChanged(CTraitMgr*, uint32_t key, uint32_t index) override {
        events.push_back("line " + std::to_string(key) + ":" + std::to_string(index));
    }
    void OnTraitDeactivated(CTraitMgr*, const Content::CTraitDef*) override { events.push_back("off"); }
    void OnTraitUnequipped(CTraitMgr*, const Content::CTraitDef*) override { events.push_back("unequipped"); }
    // The manager's destructor asserts that its observer list is empty, so the recorder has to
    // leave here.
    void OnTraitMgrDestroy(CTraitMgr* mgr) override { mgr->RemoveNotify(this); }
    void OnTraitPointsChanged(CTraitMgr* mgr, uint32_t previous) override {
        events.push_back("points " + std::to_string(previous) + "->" + std::to_string(mgr->GetUnspentTraitPoints()));
    }
    std::vector<std::string> events;
};

class TraitMgrTest : public ::testing::Test {
protected:
    TraitMgrTest() {
        mgr.AddNotify(&recorder);
        for (uint32_t i = 0; i < 3; ++i) {
            traits[i].m_header.m_contentType = Content::CTraitDef::TYPE;
            // Only the first trait carries the special name, spelled in a different case from the
            // constant in the manager.
            traits[i].m_header.m_name.full = i == 0 ? u"vlm.common.trait.DEV ALL GEAR" : u"Vlm.Common.Trait.Other";
            traits[i].m_DataId = 70 + i;
        }
    }

    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    // Declared before the manager and therefore destroyed after it: the manager's destructor still
    // calls the recorder.
    CRecorder recorder;
    // With no player the level is 0, there is no skillbar to refresh and no profession can be
    // found.
    CTraitMgr mgr{nullptr};
    Content::CTraitDef traits[3]{};
};

TEST_F(TraitMgrTest, ActiveTraitsLoseTheirOrderEquippedOnesKeepIt) {
    for (const Content::CTraitDef& trait : traits) {
        ASSERT_TRUE(mgr.ActivateTrait(&trait));
        ASSERT_TRUE(mgr.EquipTrait(&trait));
    }
    EXPECT_FALSE(mgr.ActivateTrait(&traits[1]));  // already active
    EXPECT_TRUE(mgr.IsDevAllGearEquipped());      // the name compares without case
    ASSERT_TRUE(mgr.DeactivateTrait(&traits[0]));
    uint32_t index = 0;
    // The active list was 0, 1, 2; removing the first moved the last into its place, leaving 2, 1.
    EXPECT_EQ(&traits[2], mgr.EnumActiveTraits(&index));
    EXPECT_EQ(&traits[1], mgr.EnumActiveTraits(&index));
    EXPECT_EQ(nullptr, mgr.EnumActiveTraits(&index));
    EXPECT_FALSE(mgr.DeactivateTrait(&traits[0]));
    ASSERT_TRUE(mgr.UnequipTrait(&traits[0]));
    EXPECT_TRUE(mgr.IsTraitEquipped(&traits[1]));
    EXPECT_TRUE(mgr.IsDevAllGearEquipped());  // the flag stays
    // Just two entries: the recorder does not note activations or equips, and the refused calls
    // notify nobody.
    EXPECT_EQ((std::vector<std::string>{"off", "unequipped"}), recorder.events);
    EXPECT_EQ(1u, log.Count("activation refused", LOG_ERROR));
    EXPECT_EQ(1u, log.Count("Unable to find active trait", LOG_ERROR));
    // Without a profession the full state is refused.
    const uint8_t points[1] = {3};
    // The refusal comes from the missing profession, before the points are read.
    EXPECT_FALSE(mgr.SetTraitState(nullptr, 0, nullptr, 0, points, 1));
    EXPECT_EQ(1u, log.Count("GetTraitLineCount() == lineCount", LOG_ERROR));
}

TEST_F(TraitMgrTest, ShorterLinesTellTheRemovedIndicesThenTheChangedOnes) {
    const uint32_t none[4] = {};
    ASSERT_TRUE(mgr.SetLineTraits(9, 4, none));  // four empty indices: nothing changes
    EXPECT_TRUE(recorder.events.empty());
    // The cut to two slots reports the removed indices 2 and 3. The two that remain were empty and
    // stay empty, so they add nothing.
    ASSERT_TRUE(mgr.SetLineTraits(9, 2, none));
    EXPECT_EQ((std::vector<std::string>{"line 9:2", "line 9:3"}), recorder.events);
    EXPECT_EQ(nullptr, mgr.GetLineTrait(9, 1));
    EXPECT_EQ(nullptr, mgr.GetLineTrait(8, 0));
    EXPECT_EQ(0u, mgr.GetLinePoints(9));
    // Ids missing for a count are refused before the line is touched.
    EXPECT_FALSE(mgr.SetLineTraits(9, 1, nullptr));
    EXPECT_EQ(2u, recorder.events.size());
}

// Trait points from level 11 on.
Content::CPool* LoadTraitTier() {
    ContentTest::CFileWriter traits(u"Vlm.Common.Configuration.Trait");
    // Points start at level 11, one for each level: the tests below expect 0 at level 10, 2 at
    // level 12 and 10 at level 20.
    traits.Def(u"ConfigurationDef", {{u"Name", u"Tier 1 Character Level"}, {u"Type", u"Integer"}, {u"Value", u"11"}});
    const std::vector<uint8_t> bytes = traits.Bytes();
    // The file entry only points into bytes, so that vector has to live until the load call is
    // done.
    const Content::ContentFile files[] = {
        {u"Vlm.Common.Configuration.Trait", static_cast<uint32_t>(bytes.size()), bytes.data()},
    };
    return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, files, {0, nullptr});
}

// The content context is a global pointer to a member of this fixture. TearDown clears it before
// the members are destroyed, so it does not dangle between tests.
class PlayerTraitMgrTest : public ::testing::Test {
protected:
    void SetUp() override { ContentContextSet(&content); }
    void TearDown() override { ContentContextSet(nullptr); }

    TestSupport::CLogLines log;
    ContentTest::CPoolContext content{LoadTraitTier()};
};

TEST_F(PlayerTraitMgrTest, UnspentPointsFollowTheOwnedCharacterLevelUntilItsCoreStatsGo) {
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    // Declared before the context, so that the recorder outlives the player and its trait manager.
    CRecorder recorder;
    CharTest::CContextScope context;
    CPlayer* player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CTraitMgr* mgr = player->GetTraitMgr();
    EXPECT_EQ(player, mgr->GetPlayer());
    mgr->AddNotify(&recorder);
    CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_TRUE(character->CreateCoreStats());
    ASSERT_TRUE(character->Finalize());
    // The 4 in the agent's player word matches the id given to PlayerCreate, which makes this
    // character the player's own. The manager reads its level through that link.
    ASSERT_EQ(character, player->GetCharOwned());
    // Levels inside one point count are not told.
    const std::pair<uint32_t, uint32_t> levels[] = {{5, 0}, {10, 0}, {12, 2}, {12, 2}, {20, 10}};
    for (auto [level, unspent] : levels) {
        character->GetCoreStats()->SetLevel(level);
        EXPECT_EQ(unspent, mgr->GetUnspentTraitPoints()) << level;
    }
    EXPECT_EQ((std::vector<std::string>{"points 0->2", "points 2->10"}), recorder.events);
    context->CharacterDestroy(character);
    // Without an owned character the level falls back to 0, which gives no points.
    EXPECT_EQ(0u, mgr->GetUnspentTraitPoints());
    EXPECT_EQ(0u, log.Count(LOG_ERROR));
    mgr->RemoveNotify(&recorder);
}

// A trait's skill is its buff's; the player's skill manager says whether it
// is unlocked: learned, or any skill on a PvP map.
TEST_F(PlayerTraitMgrTest, ATraitsSkillIsUnlockedWhenThePlayersSkillManagerSaysSo) {
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CContextScope context;
    CPlayer* player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    static constexpr Content::TypeRecord BUFF = {0, u"Buff", 0, 0, nullptr, 0, nullptr};
    Content::CSkillDef skill{};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    skill.m_DataId = 40;
    // The manager follows this chain from trait to buff to skill; a break anywhere along it makes
    // the trait count as locked.
    const Content::CTraitBuff buff{&BUFF, {&skill.m_header, 0}};
    Content::CTraitDef withSkill{}, withoutSkill{};
    withSkill.m_header.m_contentType = withoutSkill.m_header.m_contentType = Content::CTraitDef::TYPE;
    withSkill.m_TypePart = &buff;
    CTraitMgr* mgr = player->GetTraitMgr();
    // Neither condition holds yet: the skill is not learned and the map is not a PvP one.
    EXPECT_FALSE(mgr->IsTraitSkillUnlocked(&withSkill));
    host.pvpMap = true;
    EXPECT_TRUE(mgr->IsTraitSkillUnlocked(&withSkill));
    // Checked while the PvP map would unlock any skill, so the result can only come from the trait
    // having no buff.
    EXPECT_FALSE(mgr->IsTraitSkillUnlocked(&withoutSkill));
    // Switched off again so that the next success depends on the learned skill alone.
    host.pvpMap = false;
    player->GetSkillMgr()->SetSkillLearned(&skill);
    EXPECT_TRUE(mgr->IsTraitSkillUnlocked(&withSkill));
    context->PlayerDestroy(player);
}

}  // namespace

namespace {

// The trait manager's report reaches the attached alert store: a level
// that brings trait points leaves no level alert pending once the report
// of the new points is heard.
TEST_F(PlayerTraitMgrTest, TheAlertsHearTheTraitPointsOfANewLevel) {
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    CharTest::CContextScope context;
    CPlayer* player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_TRUE(character->CreateCoreStats());
    // Set before the alerts are attached, so this level does not raise an alert in the store.
    // Level 10 still gives 0 points, which makes the later step to 12 a change of points.
    character->GetCoreStats()->SetLevel(10);
    ASSERT_TRUE(character->Finalize());
    player->TakeControl(character);
    Alert::CContext alerts;
    alerts.Initialize();
    alerts.Attach();
    ASSERT_NE(0u, alerts.GetFlags() & Alert::ALERT_REG_TRAIT_MGR);
    // Called directly to put a level 10 alert in the store without changing the character.
    alerts.OnLevelChanged(9, 10, 2);
    ASSERT_EQ(1u, alerts.GetAlertCount(1));
    // The new level's alert comes; the report of its points (0 -> 2)
    // takes the earlier one away.
    character->GetCoreStats()->SetLevel(12);
    // Dismissed alerts are flushed before counting, so that the count covers only those still
    // standing.
    alerts.FlushDismissed();
    ASSERT_EQ(1u, alerts.GetAlertCount(1));
    // The count is 1 both before and after the level change, so only the level stored in the alert
    // shows that the old one went and the new one stayed.
    EXPECT_EQ(12u, static_cast<const Alert::CAlertLevel*>(alerts.GetAlert(1, 0))->Level());
    context->CharacterDestroy(character);
    context->PlayerDestroy(player);
    alerts.Detach();
    alerts.Shutdown();
}

}  // namespace
