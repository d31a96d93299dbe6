#include "Game/Char/Alert.h"

#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Msg/MsgTestConn.h"

#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Alert;

namespace {

class CRecorder final : public IAlertNotify {
public:
    void OnAlertAdded(const IAlert* alert) override { events.push_back("+" + std::to_string(alert->GetType())); }
    void OnAlertDismissed(const IAlert* alert) override {
        events.push_back("-" + std::to_string(alert->GetType()));
    }
    void OnAlertContextShutdown() override { events.push_back("shutdown"); }
    std::vector<std::string> events;
};

// Player 1, Ann, controls its character (agent 3), with core stats at level
// 9 when asked.
struct CControlledAnn {
    CControlledAnn(CharClient::CContext* context, bool coreStats)
        : player(context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}})), character(context->CharacterCreate(&agent)) {
        if (coreStats) {
            EXPECT_TRUE(character->CreateCoreStats());
            character->GetCoreStats()->SetLevel(9);
        }
        EXPECT_TRUE(character->Finalize());
        player->TakeControl(character);
    }

    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    CharClient::CPlayer* player;
    CharClient::CCharacter* character;
};

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_alerts.Initialize();
        m_alerts.AddNotify(&m_recorder);
    }
    void TearDown() override {
        m_alerts.RemoveNotify(&m_recorder);
        m_alerts.Stop();
    }
    std::vector<uint32_t> BannerKeys() const {
        std::vector<uint32_t> keys;
        for (uint32_t i = 0; i < m_alerts.GetAlertCount(1); ++i)
            keys.push_back(static_cast<const CAlertVoicedBanner*>(m_alerts.GetAlert(1, i))->Key());
        return keys;
    }

    TestSupport::CLogLines m_log;  // the configuration falls back to its built-in levels 1..6
    CContext m_alerts;
    CRecorder m_recorder;
};

TEST_F(AlertTest, ALevelChangeAddsTheLevelThenWhatItUnlocks) {
    // Unlocks 1 to 6 need levels 1 to 6: from 1 to 3 unlocks rows 1 and 2.
    m_alerts.OnLevelChanged(1, 3, 2);
    EXPECT_EQ((std::vector<std::string>{"+8", "+9", "+9"}), m_recorder.events);
    ASSERT_EQ(2u, m_alerts.GetAlertCount(3));
    EXPECT_EQ(1u, static_cast<const CAlertLevelUpUnlock*>(m_alerts.GetAlert(3, 0))->Row());
    EXPECT_EQ(145u, static_cast<const CAlertLevelUpUnlock*>(m_alerts.GetAlert(3, 0))->Hotkey1());
    EXPECT_EQ(3u, static_cast<const CAlertLevel*>(m_alerts.GetAlert(1, 0))->Level());
    // A profession without the weapon swap skips row 1; a level going down adds nothing.
    m_recorder.events.clear();
    m_alerts.OnLevelChanged(0, 2, 3);
    m_alerts.OnLevelChanged(5, 4, 2);
    EXPECT_EQ((std::vector<std::string>{"+8", "+9"}), m_recorder.events);
}

TEST_F(AlertTest, DismissingTwiceTellsOnceAndFlushingRemoves) {
    m_alerts.OnChatMessage(6, u"Bag full");
    m_alerts.OnChatMessage(6, u"Bag full");
    m_alerts.OnChatMessage(7, u"ignored");
    ASSERT_EQ(2u, m_alerts.GetAlertCount(2));  // the same text twice is two alerts
    const uint32_t id = m_alerts.GetAlert(2, 0)->GetId();
    EXPECT_NE(id, m_alerts.GetAlert(2, 1)->GetId());
    EXPECT_EQ(m_alerts.GetAlert(2, 0), m_alerts.GetAlertById(id));
    m_alerts.DismissAlertById(id);
    m_alerts.DismissAlertById(id);
    EXPECT_EQ((std::vector<std::string>{"+2", "+2", "-2"}), m_recorder.events);
    // A dismissed alert stays until the flush.
    EXPECT_EQ(2u, m_alerts.GetAlertCount(2));
    m_alerts.FlushDismissed();
    EXPECT_EQ(1u, m_alerts.GetAlertCount(2));
    EXPECT_EQ(nullptr, m_alerts.GetAlertById(id));
}

TEST_F(AlertTest, VoicedBannersQueueByOrderAndReplaceTheirKey) {
    m_alerts.OnBanner(1, 10, u"a", 0);
    m_alerts.OnBanner(2, 30, u"b", 0);
    m_alerts.OnBanner(3, 20, u"c", 0);
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 2}), BannerKeys());
    // Key 1 is queued with a smaller order: the new banner is dropped.
    m_recorder.events.clear();
    m_alerts.OnBanner(1, 15, u"late", 0);
    EXPECT_TRUE(m_recorder.events.empty());
    // Key 2 is queued with a larger order: the new one goes before it and the
    // older one is dismissed.
    m_alerts.OnBanner(2, 25, u"early", 0);
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 2, 2}), BannerKeys());
    EXPECT_EQ((std::vector<std::string>{"+16", "-16"}), m_recorder.events);
    m_alerts.FlushDismissed();
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 2}), BannerKeys());
    EXPECT_EQ(u"early", static_cast<const CAlertVoicedBanner*>(m_alerts.GetAlert(1, 2))->Text());
}

TEST_F(AlertTest, LeavingTheGameEmptiesTheGroupsAndKeepsTheStoreReady) {
    m_alerts.OnEnterWorld();
    EXPECT_TRUE(m_alerts.IsAttached());
    m_alerts.OnSkillUnlocked(u"Dodge", 0);
    m_alerts.OnSkillUnlocked(u"Roll", 1);
    m_alerts.OnPoiRevealed(u"Old Mill");
    m_alerts.OnVendorTransaction(3, false, u"Inventory full");
    m_alerts.OnVendorTransaction(3, true, u"Inventory full");
    EXPECT_EQ(2u, m_alerts.GetAlertCount(5));
    EXPECT_EQ(1u, m_alerts.GetAlertCount(2));
    m_alerts.OnLeaveGame();
    EXPECT_FALSE(m_alerts.IsAttached());
    EXPECT_TRUE(m_alerts.IsInitialized());
    for (uint32_t group = 0; group < ALERT_GROUPS; ++group)
        EXPECT_EQ(0u, m_alerts.GetAlertCount(group));
}

// The store follows the controlled character, its core stats and the
// controlled player while attached.
TEST(AlertRegistrations, FollowTheControlledCharacterAndPlayer) {
    TestSupport::CLogLines log;
    CharTest::CHost host;
    CharTest::CContextScope context;
    CControlledAnn ann(context.Get(), true);
    CharClient::CPlayer* player = ann.player;
    CharClient::CCharacter* character = ann.character;

    CContext alerts;
    CRecorder recorder;
    alerts.Initialize();
    alerts.AddNotify(&recorder);
    alerts.Attach();
    const uint32_t followed = ALERT_REG_CHARACTER | ALERT_REG_CORE_STATS | ALERT_REG_PLAYER |
                              ALERT_REG_ACHIEVEMENT_MGR | ALERT_REG_SKILL_MGR | ALERT_REG_TRAIT_MGR;
    EXPECT_EQ(ALERT_FLAG_ATTACHED | ALERT_FLAG_INITIALIZED | followed, alerts.GetFlags());
    EXPECT_TRUE(context->IsRegistered(&alerts));
    character->GetCoreStats()->SetLevel(10);
    character->GetCoreStats()->SetLevel(10);  // unchanged
    character->GetCoreStats()->SetLevel(8);   // down: no alert
    EXPECT_EQ((std::vector<std::string>{"+8"}), recorder.events);
    // The core stats go and come back ready.
    ASSERT_TRUE(character->DestroyCoreStats());
    EXPECT_EQ(0u, alerts.GetFlags() & ALERT_REG_CORE_STATS);
    ASSERT_TRUE(character->CreateCoreStats());
    EXPECT_TRUE(character->NotifyCoreStatsReady());
    EXPECT_NE(0u, alerts.GetFlags() & ALERT_REG_CORE_STATS);
    // The controlled character and its player go: every registration with
    // them ends before they are freed.
    context->CharacterDestroy(character);
    EXPECT_EQ(0u, alerts.GetFlags() & (ALERT_REG_CHARACTER | ALERT_REG_CORE_STATS));
    context->PlayerDestroy(player);
    EXPECT_EQ(ALERT_FLAG_ATTACHED | ALERT_FLAG_INITIALIZED, alerts.GetFlags());
    alerts.Detach();
    EXPECT_FALSE(context->IsRegistered(&alerts));
    alerts.RemoveNotify(&recorder);
    alerts.Shutdown();
}

// The modules' own reports: a sector's name in an update line, a point of
// interest's name with the controlled player's (or "Player") only when the
// reveal is flagged, and the vendor's failed results as the inventory-full
// error.
TEST_F(AlertTest, TheModulesReportsBecomeTheirAlerts) {
    Content::CSectorDef sector{};
    sector.m_TextName = 7001;
    m_alerts.OnSectorDiscovered(static_cast<const Content::CSectorDef*>(nullptr));
    m_alerts.OnSectorDiscovered(&sector);
    ASSERT_EQ(1u, m_alerts.GetAlertCount(5));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(ALERT_TEXT_SECTOR_DISCOVERED,
                                              {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(7001))})),
              static_cast<const CAlertGenericUpdate*>(m_alerts.GetAlert(5, 0))->Text());

    Content::CPointOfInterestDef poi{};
    poi.m_TextName = 7002;
    m_alerts.OnPoiRevealed(&poi, 0);
    m_alerts.OnPoiRevealed(static_cast<const Content::CPointOfInterestDef*>(nullptr), 1);
    EXPECT_EQ(1u, m_alerts.GetAlertCount(5));
    m_alerts.OnPoiRevealed(&poi, 1);
    ASSERT_EQ(2u, m_alerts.GetAlertCount(5));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(7002, {TextParamString(TEXT_PARAM_LITERAL_FIRST,
                                                                    MarkupQuoted(u"Player", MARKUP_QUOTE_ONE_LINE).c_str())})),
              static_cast<const CAlertRevealPoi*>(m_alerts.GetAlert(5, 1))->Text());
    {
        CharTest::CContextScope context;
        CharClient::CPlayer* player = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        context->SetControlledPlayer(player);
        m_alerts.OnPoiRevealed(&poi, 2);
        ASSERT_EQ(3u, m_alerts.GetAlertCount(5));
        EXPECT_NE(std::u16string::npos,
                  static_cast<const CAlertRevealPoi*>(m_alerts.GetAlert(5, 2))->Text().find(u"Ann"));
        context->SetControlledPlayer(nullptr);
    }

    for (uint32_t result = 0; result <= 5; ++result)
        m_alerts.OnVendorTransaction(result);
    ASSERT_EQ(3u, m_alerts.GetAlertCount(2));
    EXPECT_EQ(std::u16string(TextEncodeId(ALERT_TEXT_INVENTORY_FULL)),
              static_cast<const CAlertError*>(m_alerts.GetAlert(2, 0))->Text());
}

// One trait report takes one pending level alert away; a trait manager that
// goes away is no longer followed.
TEST_F(AlertTest, ATraitReportTakesOnePendingLevelAlertAndAGoneManagerIsLeft) {
    m_alerts.OnLevelChanged(7, 8, 2);
    m_alerts.OnLevelChanged(8, 9, 2);
    m_recorder.events.clear();
    m_alerts.OnTraitReport(3, 3);
    EXPECT_EQ((std::vector<std::string>{"-8"}), m_recorder.events);
    m_alerts.FlushDismissed();
    ASSERT_EQ(1u, m_alerts.GetAlertCount(1));
    EXPECT_EQ(9u, static_cast<const CAlertLevel*>(m_alerts.GetAlert(1, 0))->Level());
}

// A trait manager that reports going away is left at once: the store may go
// before the manager's player does.
TEST(AlertRegistrations, ATraitManagerThatGoesIsNoLongerFollowed) {
    TestSupport::CLogLines log;
    CharTest::CHost host;
    CharTest::CContextScope context;
    CControlledAnn ann(context.Get(), false);
    CharClient::CPlayer* player = ann.player;
    CharClient::CCharacter* character = ann.character;
    {
        CContext alerts;
        alerts.Initialize();
        alerts.Attach();
        ASSERT_NE(0u, alerts.GetFlags() & ALERT_REG_TRAIT_MGR);
        static_cast<CharClient::ITraitMgrNotify&>(alerts).OnTraitMgrDestroy(player->GetTraitMgr());
        EXPECT_EQ(0u, alerts.GetFlags() & ALERT_REG_TRAIT_MGR);
        EXPECT_NE(0u, alerts.GetFlags() & ALERT_REG_SKILL_MGR);
        alerts.Detach();
        alerts.Shutdown();
    }
    // The manager tells no freed store of its end.
    context->CharacterDestroy(character);
    context->PlayerDestroy(player);
}

// The controlled player's managers report to the attached store: a
// completed achievement, a skill learned (the server's own additions, flag
// 1, are not news) and the trait points; the managers of another player
// reach nothing.
TEST(AlertRegistrations, ThePlayersManagersReportAchievementsSkillsAndTraitPoints) {
    TestSupport::CLogLines log;
    CharTest::CHost host;
    struct CContent final : Content::IContext {
        const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
            return type == Content::CAchievementDef::TYPE && dataId == 20 ? &achievement.m_header : nullptr;
        }
        Content::CAchievementDef achievement{};
    } content;
    content.achievement.m_header.m_contentType = Content::CAchievementDef::TYPE;
    content.achievement.m_DataId = 20;
    ContentContextSet(&content);
    CharTest::CContextScope context;
    CControlledAnn ann(context.Get(), false);
    CharClient::CPlayer* player = ann.player;
    CharClient::CCharacter* character = ann.character;
    CharClient::CPlayer* other = context->PlayerCreate(2, u"Bob", Guid{2, 0, 0, {}});

    CContext alerts;
    CRecorder recorder;
    alerts.Initialize();
    alerts.AddNotify(&recorder);
    alerts.Attach();
    player->GetAchievementMgr()->CompleteAchievement(&content.achievement, 20, 1);
    other->GetAchievementMgr()->CompleteAchievement(&content.achievement, 20, 1);
    ASSERT_EQ(1u, alerts.GetAlertCount(0));
    EXPECT_EQ(&content.achievement.m_header,
              static_cast<const CAlertAchievementGeneric*>(alerts.GetAlert(0, 0))->Achievement());

    Content::CSkillDef skills[2]{};
    for (uint32_t i = 0; i < 2; ++i) {
        skills[i].m_header.m_contentType = Content::CSkillDef::TYPE;
        skills[i].m_DataId = 40 + i;
        skills[i].m_TextName = 9000 + i;
    }
    player->GetSkillMgr()->AddSkill(&skills[0], 0);
    player->GetSkillMgr()->AddSkill(&skills[1], 1);
    other->GetSkillMgr()->AddSkill(&skills[1], 0);
    ASSERT_EQ(1u, alerts.GetAlertCount(5));
    EXPECT_EQ(std::u16string(TextEncodeId(9000)), static_cast<const CAlertSkillUnlock*>(alerts.GetAlert(5, 0))->Text());

    // A pending level alert goes when the trait manager reports points not
    // below what they were.
    alerts.OnLevelChanged(1, 2, 2);
    CharClient::ITraitMgrNotify& traits = alerts;
    recorder.events.clear();
    const uint32_t unspent = player->GetTraitMgr()->GetUnspentTraitPoints();
    traits.OnTraitPointsChanged(player->GetTraitMgr(), unspent + 1);  // a point spent
    EXPECT_TRUE(recorder.events.empty());
    traits.OnTraitPointsChanged(player->GetTraitMgr(), unspent);
    EXPECT_EQ((std::vector<std::string>{"-8"}), recorder.events);

    // The player goes: the store leaves its managers first.
    context->CharacterDestroy(character);
    context->PlayerDestroy(player);
    EXPECT_EQ(0u, alerts.GetFlags() & (ALERT_REG_TRAIT_MGR | ALERT_REG_SKILL_MGR | ALERT_REG_ACHIEVEMENT_MGR));
    alerts.Detach();
    alerts.RemoveNotify(&recorder);
    alerts.Shutdown();
    ContentContextSet(nullptr);
}

TEST(AlertRegistrations, TheHostRegistersTheOutsideModulesAndUndoesExactlyThose) {
    class CHost final : public IAlertHost {
    public:
        bool Register(uint32_t registration, CContext*) override {
            events.push_back("+" + std::to_string(registration));
            return registration == ALERT_REG_CHAT || registration == ALERT_REG_PORTAL;
        }
        void Unregister(uint32_t registration, CContext*) override {
            events.push_back("-" + std::to_string(registration));
        }
        std::vector<std::string> events;
    } host;
    CharTest::CContextScope context;
    AlertSetHost(&host);
    CContext alerts;
    alerts.Initialize();
    alerts.Attach();
    alerts.Attach();  // once
    EXPECT_EQ(ALERT_FLAG_ATTACHED | ALERT_FLAG_INITIALIZED | ALERT_REG_CHAT | ALERT_REG_PORTAL, alerts.GetFlags());
    EXPECT_EQ(7u, host.events.size());
    host.events.clear();
    alerts.Detach();
    EXPECT_EQ((std::vector<std::string>{"-16", "-512"}), host.events);
    EXPECT_EQ(ALERT_FLAG_INITIALIZED, alerts.GetFlags());
    AlertSetHost(nullptr);
    alerts.Shutdown();
}

// The large-scale PvP context lies below the alerts: they register with it
// themselves, and leave it when detached.
TEST(AlertRegistrations, TheLargeScalePvpContextIsObservedWhileAttached) {
    MsgTest::CScope scope;
    CharTest::CContextScope context;
    TvtClient::CContext tvt;
    void* const own = PropContextGet()->slot[PROP_SLOT_TVT_CLIENT];
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
    auto alerts = std::make_unique<CContext>();
    alerts->Initialize();
    alerts->Attach();
    EXPECT_EQ(0u, alerts->GetFlags() & ALERT_REG_TVT);  // no context on this thread
    alerts->Detach();
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = &tvt;
    alerts->Attach();
    EXPECT_NE(0u, alerts->GetFlags() & ALERT_REG_TVT);
    // A banner that reaches the alerts through the context's observers.
    static_cast<TvtClient::ITvtContextNotify*>(alerts.get())->OnBanner(4, 1, u"Capture", 0);
    EXPECT_EQ(1u, alerts->GetAlertCount(1));
    alerts->Detach();
    EXPECT_EQ(ALERT_FLAG_INITIALIZED, alerts->GetFlags());
    alerts->Shutdown();
    alerts.reset();
    // The context's observers no longer name the freed store.
    tvt.OnTeamScore(1, 5);
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = own;
}

// A contact's new status is a chat line, never an alert, and only for the
// closer relations.
TEST(AlertContactStatus, ReachesTheChatForContactsAboveRelationFour) {
    class CHost final : public IAlertHost {
    public:
        void PostChatLine(uint32_t channel, uint32_t kind, const wchar* codedText) override {
            lines.push_back({channel, kind, codedText});
        }
        struct Line {
            uint32_t channel, kind;
            std::u16string text;
        };
        std::vector<Line> lines;
    } host;
    AlertSetHost(&host);
    CContext alerts;
    CRecorder recorder;
    alerts.Initialize();
    alerts.AddNotify(&recorder);
    const wchar* status = TextEncodeId(18141);
    const std::u16string statusText = status;
    for (uint32_t relation = 0; relation <= 6; ++relation)
        alerts.OnContactStatusChanged(relation, u"Ann", status);
    ASSERT_EQ(2u, host.lines.size());
    for (const CHost::Line& line : host.lines) {
        EXPECT_EQ(ALERT_CONTACT_STATUS_CHANNEL, line.channel);
        EXPECT_EQ(ALERT_CONTACT_STATUS_KIND, line.kind);
        EXPECT_TRUE(TextValidateCoded(line.text.c_str()));
        EXPECT_NE(std::u16string::npos, line.text.find(u"Ann"));
        // The status rides as a whole coded string.
        EXPECT_NE(std::u16string::npos, line.text.find(statusText.substr(0, statusText.size() - 1)));
    }
    EXPECT_TRUE(recorder.events.empty());
    // The name and the status fill two placeholders of their own (the
    // first and the second text), so that both show.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(ALERT_TEXT_CONTACT_STATUS,
                                              {TextParamString(TEXT_PARAM_LITERAL_FIRST,
                                                               MarkupQuoted(u"Ann", MARKUP_QUOTE_ONE_LINE).c_str()),
                                               TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, status)})),
              host.lines[0].text);
    alerts.RemoveNotify(&recorder);
    AlertSetHost(nullptr);
    alerts.Shutdown();
}

TEST(AlertTypes, GroupsAndSameness) {
    EXPECT_EQ(1u, AlertGroupOfType(ALERT_TYPE_VOICED_BANNER));
    EXPECT_EQ(3u, AlertGroupOfType(ALERT_TYPE_LEVEL_UP_UNLOCK));
    EXPECT_EQ(5u, AlertGroupOfType(ALERT_TYPE_SKILL_UNLOCK));
    EXPECT_EQ(0u, AlertGroupOfType(ALERT_TYPE_ACHIEVEMENT_GENERIC));
    EXPECT_TRUE(CAlertError(u"x").IsSameAs(CAlertError(u"x")));
    EXPECT_FALSE(CAlertError(u"x").IsSameAs(CAlertError(u"y")));
    EXPECT_FALSE(CAlertError(u"x").IsSameAs(CAlertGenericUpdate(u"x")));
    EXPECT_TRUE(CAlertLevel(3).IsSameAs(CAlertLevel(4)));
    EXPECT_FALSE(CAlertLevelUpUnlock(0, 157, 117).IsSameAs(CAlertLevelUpUnlock(0, 157, 117)));
    const CAlertSkillUnlock skill(u"Dodge");
    IAlert* copy = skill.Clone();
    EXPECT_NE(skill.GetId(), copy->GetId());
    EXPECT_TRUE(copy->IsSameAs(skill));
    delete copy;
}

}  // namespace

namespace {

TEST_F(AlertTest, StopTellsEveryListenerOnceAndForgetsIt) {
    CRecorder other;
    m_alerts.AddNotify(&other);
    m_alerts.Stop();
    EXPECT_EQ(std::vector<std::string>{"shutdown"}, other.events);
    EXPECT_EQ(std::vector<std::string>{"shutdown"}, m_recorder.events);
    // Both were forgotten: adding them again is no second registration.
    m_alerts.Initialize();
    m_alerts.AddNotify(&m_recorder);
    m_alerts.AddNotify(&other);
    m_alerts.RemoveNotify(&other);
}

TEST_F(AlertTest, TheNextAdvanceDeletesDismissedAlerts) {
    m_alerts.OnChatMessage(8, u"first");
    m_alerts.OnChatMessage(8, u"second");
    ASSERT_EQ(2u, m_alerts.GetAlertCount(5));
    m_alerts.DismissAlertById(m_alerts.GetAlert(5, 0)->GetId());
    EXPECT_EQ(2u, m_alerts.GetAlertCount(5));
    m_alerts.Advance(0.016f, 0.016f);
    ASSERT_EQ(1u, m_alerts.GetAlertCount(5));
    EXPECT_EQ(u"second", static_cast<const CAlertGenericUpdate*>(m_alerts.GetAlert(5, 0))->Text());
}

}  // namespace
