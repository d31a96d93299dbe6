#include "Game/View/ViewAlertHost.h"
#include "Game/View/ViewTvtHost.h"

#include "Core/Common/PropContext.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/View/ViewTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Services/Msg/MsgTestConn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The lines posted to the chat module.
class CChat final : public ViewTest::CFakeChat {
public:
    void AddChannelLine(uint32_t channel, uint32_t kind, const wchar* text, const wchar* name,
                        const Guid& userId) override {
        EXPECT_EQ(nullptr, name);
        EXPECT_EQ(0, std::memcmp(&userId, &kNoUser, sizeof(Guid)));
        lines.push_back({channel, kind, text ? text : u""});
    }
    struct Line {
        uint32_t channel, kind;
        std::u16string text;
    };
    std::vector<Line> lines;
    static constexpr Guid kNoUser{};
};

class CMission final : public Mission::IContext {
public:
    uint32_t GetCurrentMap() override { return mapId; }
    uint32_t mapId = 0;
};

class CContent final : public Content::IContext {
public:
    uint32_t GetMapContentType(uint32_t mapId) override { return mapId == 77 ? TvtClient::TVT_MAP_TYPE_GREEN_HOME : 5; }
};

//============================================================================
// The alert store's host
//============================================================================

class ViewAlertHostTest : public PortalTest::CPortalFixture {
protected:
    void SetUp() override {
        CPortalFixture::SetUp();
        ChatClientContextSet(&chat);
        Alert::AlertSetHost(ViewAlertHost());
        alerts.Initialize();
        // Users 5 and 6: a mutual contact and one that only follows.
        Event(GC_PORTAL_EVENT_CONTACT_INFO, PortalTest::ContactInfo(1, 5, "<Follow/><Follower/>", "Annie"));
        Event(GC_PORTAL_EVENT_CONTACT_INFO, PortalTest::ContactInfo(1, 6, "<Follower/>"));
    }
    void TearDown() override {
        alerts.Stop();
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, nullptr);
        Alert::AlertSetHost(nullptr);
        ChatClientContextSet(nullptr);
        CPortalFixture::TearDown();
    }

    MsgTest::CScope scope;
    CharTest::CContextScope characters;
    CChat chat;
    Alert::CContext alerts;
};

TEST_F(ViewAlertHostTest, AContactsNewStatusIsAChatLineWhileAttachedToThePortal) {
    // Without a portal context on the thread the store is not registered.
    alerts.Attach();
    EXPECT_EQ(0u, alerts.GetFlags() & Alert::ALERT_REG_PORTAL);
    alerts.Detach();

    PropSetSlot(PROP_SLOT_PORTAL_CLIENT, context.get());
    alerts.Attach();
    EXPECT_NE(0u, alerts.GetFlags() & Alert::ALERT_REG_PORTAL);
    User(5, "ann", "", "away");
    User(6, "bob", "", "away");
    User(7, "cy", "", "away");  // no contact
    ASSERT_EQ(1u, chat.lines.size());
    EXPECT_EQ(Alert::ALERT_CONTACT_STATUS_CHANNEL, chat.lines[0].channel);
    EXPECT_EQ(Alert::ALERT_CONTACT_STATUS_KIND, chat.lines[0].kind);
    EXPECT_TRUE(TextValidateCoded(chat.lines[0].text.c_str()));
    EXPECT_NE(std::u16string::npos, chat.lines[0].text.find(u"Annie"));
    EXPECT_EQ(0u, alerts.GetAlertCount(2) + alerts.GetAlertCount(5));

    alerts.Detach();
    User(5, "ann", "", "online");
    EXPECT_EQ(1u, chat.lines.size());
}

//============================================================================
// The large-scale PvP module's host
//============================================================================

class ViewTvtHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        TvtClient::TvtSetHost(ViewTvtHost());
        MissionContextSet(&mission);
        ContentContextSet(&content);
        ChatClientContextSet(&chat);
    }
    void TearDown() override {
        ChatClientContextSet(nullptr);
        ContentContextSet(nullptr);
        MissionContextSet(nullptr);
        TvtClient::TvtSetHost(nullptr);
    }

    CharTest::CHost charHost;
    CharTest::CContextScope characters;
    CMission mission;
    CContent content;
    CChat chat;
    TvtClient::CContext tvt;
};

TEST_F(ViewTvtHostTest, TheMapTypeComesFromTheMissionsMapAndTheTeamFromTheControlledCharacter) {
    EXPECT_EQ(13u, ViewTvtHost()->CurrentMapType());
    EXPECT_FALSE(tvt.IsTvtMap());
    mission.mapId = 12;
    EXPECT_EQ(5u, ViewTvtHost()->CurrentMapType());
    EXPECT_FALSE(tvt.IsTvtMap());
    mission.mapId = 77;
    EXPECT_EQ(TvtClient::TVT_MAP_TYPE_GREEN_HOME, ViewTvtHost()->CurrentMapType());
    EXPECT_TRUE(tvt.IsTvtMap());

    uint32_t team = 0;
    EXPECT_FALSE(ViewTvtHost()->ControlledCharacterTeam(&team));
    EXPECT_FALSE(ViewTvtHost()->HasControlledPlayer());
    CharClient::CPlayer* player = characters->PlayerCreate(2, u"Ann", Guid{2, 0, 0, {}});
    CharTest::CFakeAgent agent(3, CharTest::PlayerWord(2));
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    player->TakeControl(character);
    character->NotifyServerDef(nullptr, 0x4711);
    EXPECT_TRUE(ViewTvtHost()->HasControlledPlayer());
    ASSERT_TRUE(ViewTvtHost()->ControlledCharacterTeam(&team));
    EXPECT_EQ(0x4711u, team);
}

TEST_F(ViewTvtHostTest, TheAnnouncementIsALocalChatLine) {
    tvt.OnAnnouncement(3);
    ASSERT_EQ(1u, chat.lines.size());
    EXPECT_EQ(4u, chat.lines[0].channel);
    EXPECT_EQ(6u, chat.lines[0].kind);
    EXPECT_EQ(std::u16string(TextEncodeId(TvtClient::TVT_ANNOUNCEMENT_TEXT)), chat.lines[0].text);
}

}  // namespace
