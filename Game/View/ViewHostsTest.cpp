/*
 * Runs the alert host and the large-scale PvP host between client modules and test doubles, and
 * checks what comes out as alerts, chat lines or answers. The hosts and module contexts are
 * installed in shared slots, so each fixture fills the slots in SetUp and empties them in
 * TearDown. The alert tests attach the store, make the modules report, then detach it and repeat
 * some reports to show that nothing more arrives. The PvP tests change the mission's map and the
 * controlled character and ask the host again.
 */
#include "Game/View/ViewAlertHost.h"
#include "Game/View/ViewTvtHost.h"

#include "Core/Common/PropContext.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Net/GcApi.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Vendor/VendorCliMsgs.h"
#include "Game/Vendor/VendorClientContext.h"
#include "Game/View/ViewTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MissionTestSupport.h"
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
    // Each posted line must be a local one, with no sender name and an all-zero user id; the
    // expectations run inside the call, so they hold for each test that uses this chat. A null
    // text is stored as an empty one, since a string cannot be built from null.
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

// Map 77 is the one large-scale PvP map; another id, such as the 12 used below, gets the ordinary
// type 5.
class CContent final : public Content::IContext {
public:
    uint32_t GetMapContentType(uint32_t mapId) override { return mapId == 77 ? TvtClient::TVT_MAP_TYPE_GREEN_HOME : 5; }
};

//============================================================================
// The alert store's host
//============================================================================

class ViewAlertHostTest : public PortalTest::CPortalFixture {
protected:
    // The base fixture runs first because the contact events below need its portal context. The
    // host is in place before the store starts, and the contacts are known before a test attaches.
    void SetUp() override {
        CPortalFixture::SetUp();
        ChatClientContextSet(&chat);
        Alert::AlertSetHost(ViewAlertHost());
        alerts.Initialize();
        // Users 5 and 6: a mutual contact and one that only follows.
        Event(GC_PORTAL_EVENT_CONTACT_INFO, PortalTest::ContactInfo(1, 5, "<Follow/><Follower/>", "Annie"));
        Event(GC_PORTAL_EVENT_CONTACT_INFO, PortalTest::ContactInfo(1, 6, "<Follower/>"));
    }
    // The store stops while its host, the chat and the portal are still installed. The portal slot
    // is emptied before the base fixture ends, so it does not outlast the context it points to.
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
    // Declared last and so destroyed first, while the chat and the scopes above still exist.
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
    // Three users changed status and one line came out: user 5 is a mutual contact, 6 only follows
    // and 7 is no contact.
    ASSERT_EQ(1u, chat.lines.size());
    EXPECT_EQ(Alert::ALERT_CONTACT_STATUS_CHANNEL, chat.lines[0].channel);
    EXPECT_EQ(Alert::ALERT_CONTACT_STATUS_KIND, chat.lines[0].kind);
    EXPECT_TRUE(TextValidateCoded(chat.lines[0].text.c_str()));
    // The line names the contact as "Annie", from the contact record, and not as "ann", from the
    // user record.
    EXPECT_NE(std::u16string::npos, chat.lines[0].text.find(u"Annie"));
    // A status change is a chat line only; the error group (2) and the update group (5) stay
    // empty.
    EXPECT_EQ(0u, alerts.GetAlertCount(2) + alerts.GetAlertCount(5));

    // The same contact changes again, from away to online, so the unchanged count shows that
    // detaching ended the reports.
    alerts.Detach();
    User(5, "ann", "", "online");
    EXPECT_EQ(1u, chat.lines.size());
}

// The game modules above the character module reach the attached store
// through the host: the chat's new lines of types 6 and 8, a discovered
// sector, a revealed point of interest and the open vendor's failed
// transactions; once detached they reach nothing.
class ViewAlertHostModules : public ::testing::Test {
protected:
    void SetUp() override {
        Alert::AlertSetHost(ViewAlertHost());
        GcApiSetGameConnSource(ConnSource);
        PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT] = VendorClientContextCreate();
        SectorClientContextSet(&sectors);
        PointOfInterestClientContextSet(&points);
        PvpClientContextSet(&pvp);
        potion = items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, 50);
        sector.m_header.m_contentType = Content::CSectorDef::TYPE;
        sector.m_DataId = 3;
        sector.m_TextName = 7001;
        poi.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
        poi.m_DataId = 4;
        poi.m_TextName = 7002;
        // Only the point of interest goes into the content, because Reveal is given its id, 4;
        // RevealSector is given the sector definition itself.
        items.content.Add(Content::CPointOfInterestDef::TYPE, 4, &poi.m_header);
        alerts.Initialize();
    }
    void TearDown() override {
        alerts.Stop();
        PvpClientContextSet(nullptr);
        PointOfInterestClientContextSet(nullptr);
        SectorClientContextSet(nullptr);
        // The slot is emptied before the vendor context is destroyed, so a lookup during the
        // destruction cannot find it there.
        void* vendor = PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT];
        PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT] = nullptr;
        VendorClientContextDestroy(vendor);
        GcApiSetGameConnSource(nullptr);
        Alert::AlertSetHost(nullptr);
    }
    // Installed as a plain function pointer, so it can reach the fixture's connection only through
    // the static s_conn.
    static MsgConn* ConnSource() { return s_conn ? s_conn->mc : nullptr; }
    // A failed assertion ends only this helper; the test is marked as failed but the caller
    // carries on.
    void Feed(const std::vector<uint8_t>& wire) { ASSERT_TRUE(conn.Feed(wire).IsSuccess()); }
    // The vendor opens with one service of one tab.
    void OpenVendor() {
        using ItemTest::U32;
        using ItemTest::U8;
        Feed(ItemTest::Wire(0x1ee, {U32(40)}));
        Feed(ItemTest::Wire(0x1e6, {U32(40), U32(0)}));
        // The tab's two texts are appended by hand, each as its length followed by its characters:
        // "Wares" adds 5 and then five units, the empty text adds a single 0.
        std::vector<uint8_t> tab = ItemTest::Wire(0x1e7, {U32(40), U32(0), U32(0), U32(1), U32(0), U8(3)});
        for (const std::u16string& text : {std::u16string(u"Wares"), std::u16string()}) {
            MsgTest::Put16(tab, static_cast<uint32_t>(text.size()));
            for (char16_t c : text)
                MsgTest::Put16(tab, c);
        }
        Feed(tab);
        Feed(ItemTest::Wire(0x1eb, {U32(40)}));
    }
    // A purchase ends with the result.
    void Transaction(uint8_t result) {
        // Needs an open vendor, since the active one is used without a check. The purchase is
        // started before its result is fed, and the number is raised before use, so the first
        // result carries 1.
        VendorClientContext()->GetActiveVendor()->Buy(potion, 30, 1);
        Feed(ItemTest::Wire(0x1f1, {ItemTest::U32(40), ItemTest::U32(++transactions), ItemTest::U8(result)}));
    }
    // The text of an error, update or revealed-place alert.
    std::u16string Text(uint32_t group, uint32_t index) {
        // The alert's own type picks the cast, so a type not listed gives an empty text instead of
        // a wrong cast. The index must be below the group's count, which the test asserts before
        // each call.
        const Alert::IAlert* alert = alerts.GetAlert(group, index);
        switch (alert->GetType()) {
            case Alert::ALERT_TYPE_ERROR: return static_cast<const Alert::CAlertError*>(alert)->Text();
            case Alert::ALERT_TYPE_GENERIC_UPDATE: return static_cast<const Alert::CAlertGenericUpdate*>(alert)->Text();
            case Alert::ALERT_TYPE_REVEAL_POI: return static_cast<const Alert::CAlertRevealPoi*>(alert)->Text();
            default: return {};
        }
    }

    // Members are built in declaration order, so this initializer registers the vendor and item
    // messages before the connection below is made. Keep it above conn.
    bool registered = (VendorCliRegisterMsgs(), ItemClientRegisterMsgs(), true);
    ChatTest::CScope chat;
    ItemTest::CScope items{false};
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    // Points the static at this fixture's connection during construction, before SetUp installs
    // ConnSource.
    bool connected = (s_conn = &conn, true);
    inline static MsgTest::CConn* s_conn = nullptr;
    CharTest::CContextScope characters;
    SectorClient::CContext sectors;
    PointOfInterestClient::CContext points;
    PvpTest::CHost pvpHost;
    PvpClient::CContext pvp;
    Content::CSectorDef sector{};
    Content::CPointOfInterestDef poi{};
    const Content::CItemDef* potion = nullptr;
    uint32_t transactions = 0;
    Alert::CContext alerts;
};

TEST_F(ViewAlertHostModules, TheGamesModulesReportThroughTheHost) {
    alerts.Attach();
    // Compared as a whole mask after attaching, since a test for nonzero would pass with just one
    // of the five modules registered.
    constexpr uint32_t outside = Alert::ALERT_REG_CHAT | Alert::ALERT_REG_SECTOR | Alert::ALERT_REG_POINT_OF_INTEREST |
                                 Alert::ALERT_REG_VENDOR | Alert::ALERT_REG_PVP;
    EXPECT_EQ(outside, alerts.GetFlags() & outside);

    const wchar* error = TextEncodeId(6001);
    const std::u16string errorText = error;
    chat.chat->AddChannelLine(4, 6, error, nullptr, Guid{});
    chat.chat->AddChannelLine(4, 8, TextEncodeId(6002), nullptr, Guid{});
    // Type 7 is the counterexample: of the three lines, type 6 lands in group 2 and type 8 in
    // group 5, which leaves one alert in each.
    chat.chat->AddChannelLine(4, 7, TextEncodeId(6003), nullptr, Guid{});
    ASSERT_EQ(1u, alerts.GetAlertCount(2));
    EXPECT_EQ(errorText, Text(2, 0));
    ASSERT_EQ(1u, alerts.GetAlertCount(5));

    // The sector's line carries its name; the point of interest's name
    // carries the player's name ("Player" without a controlled player).
    sectors.RevealSector(&sector, 0);
    ASSERT_EQ(2u, alerts.GetAlertCount(5));
    const std::u16string sectorName = TextEncodeId(7001);
    // The name is searched for inside a longer coded line, without its last unit, so only the part
    // before its end has to match.
    EXPECT_NE(std::u16string::npos, Text(5, 1).find(sectorName.substr(0, sectorName.size() - 1)));
    // Both calls succeed, but only the second raises group 5 from 2 to 3; the quiet reveal does
    // not use up the alert of the later one.
    EXPECT_TRUE(points.Reveal(4, 0));  // no flag: no alert
    EXPECT_TRUE(points.Reveal(4, 1));
    ASSERT_EQ(3u, alerts.GetAlertCount(5));
    EXPECT_EQ(Alert::ALERT_TYPE_REVEAL_POI, alerts.GetAlert(5, 2)->GetType());
    EXPECT_NE(std::u16string::npos, Text(5, 2).find(u"Player"));

    // Results 0, 3 and 4 of the open vendor are the inventory-full error.
    OpenVendor();
    ASSERT_NE(nullptr, VendorClientContext()->GetActiveVendor());
    // Group 2 already holds the chat error, and results 0, 3 and 4 add one each, which makes 4;
    // results 1, 2 and 5 add nothing.
    for (uint8_t result : {0, 1, 2, 3, 4, 5})
        Transaction(result);
    EXPECT_EQ(4u, alerts.GetAlertCount(2));
    VendorClientContext()->CloseVendor();

    // The PvP module's game events are voiced banners.
    pvp.NotifyGameEvent(3, 20, u"Capture the keep", 9);
    ASSERT_EQ(1u, alerts.GetAlertCount(1));
    const auto* banner = static_cast<const Alert::CAlertVoicedBanner*>(alerts.GetAlert(1, 0));
    EXPECT_EQ(3u, banner->Key());
    EXPECT_EQ(20u, banner->Order());
    EXPECT_EQ(9u, banner->Value());
    EXPECT_EQ(u"Capture the keep", banner->Text());

    alerts.Detach();
    // None of the five bits may remain, and the repeated reports below must leave the counts at 4,
    // 3 and 1.
    EXPECT_EQ(0u, alerts.GetFlags() & outside);
    chat.chat->AddChannelLine(4, 6, error, nullptr, Guid{});
    sectors.RevealSector(&sector, 0);
    // Still true without the store: the module's own result does not depend on anyone listening.
    EXPECT_TRUE(points.Reveal(4, 1));
    pvp.NotifyGameEvent(4, 20, u"late", 0);
    EXPECT_EQ(4u, alerts.GetAlertCount(2));
    EXPECT_EQ(3u, alerts.GetAlertCount(5));
    EXPECT_EQ(1u, alerts.GetAlertCount(1));
}

//============================================================================
// The large-scale PvP module's host
//============================================================================

class ViewTvtHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        TvtClient::TvtSetHost(ViewTvtHost());
        ContentContextSet(&content);
        ChatClientContextSet(&chat);
    }
    void TearDown() override {
        ChatClientContextSet(nullptr);
        ContentContextSet(nullptr);
        TvtClient::TvtSetHost(nullptr);
    }

    CharTest::CHost charHost;
    CharTest::CContextScope characters;
    MissionTest::CSlot mission;
    CContent content;
    CChat chat;
    TvtClient::CContext tvt;
};

TEST_F(ViewTvtHostTest, TheMapTypeComesFromTheMissionsMapAndTheTeamFromTheControlledCharacter) {
    // No map is set yet, so this is the host's own answer: the content above returns 5 or the
    // green home type, and the next line shows that 13 is not a PvP type.
    EXPECT_EQ(13u, ViewTvtHost()->CurrentMapType());
    EXPECT_FALSE(tvt.IsTvtMap());
    mission.SetMap(12);
    EXPECT_EQ(5u, ViewTvtHost()->CurrentMapType());
    EXPECT_FALSE(tvt.IsTvtMap());
    // The module's answer follows the mission's map without being told of the change, so it is not
    // fixed at the first call.
    mission.SetMap(77);
    EXPECT_EQ(TvtClient::TVT_MAP_TYPE_GREEN_HOME, ViewTvtHost()->CurrentMapType());
    EXPECT_TRUE(tvt.IsTvtMap());

    uint32_t team = 0;
    // Without a controlled character the host reports failure through its result, so a caller must
    // check that before using the team.
    EXPECT_FALSE(ViewTvtHost()->ControlledCharacterTeam(&team));
    EXPECT_FALSE(ViewTvtHost()->HasControlledPlayer());
    CharClient::CPlayer* player = characters->PlayerCreate(2, u"Ann", Guid{2, 0, 0, {}});
    // Agent 3 carries the word for player 2, the number the player was created with, which ties
    // the character to that player.
    CharTest::CFakeAgent agent(3, CharTest::PlayerWord(2));
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    player->TakeControl(character);
    // The team comes from this notice's second value, 0x4711, which the host must read through the
    // controlled character.
    character->NotifyServerDef(nullptr, 0x4711);
    EXPECT_TRUE(ViewTvtHost()->HasControlledPlayer());
    ASSERT_TRUE(ViewTvtHost()->ControlledCharacterTeam(&team));
    EXPECT_EQ(0x4711u, team);
}

TEST_F(ViewTvtHostTest, TheAnnouncementIsALocalChatLine) {
    tvt.OnAnnouncement(3);
    // The chat double has already checked the missing sender and the zero user id while the line
    // was posted.
    ASSERT_EQ(1u, chat.lines.size());
    EXPECT_EQ(4u, chat.lines[0].channel);
    // Channel 4 with kind 6 is the pair that the alert test above posts as an error line.
    EXPECT_EQ(6u, chat.lines[0].kind);
    EXPECT_EQ(std::u16string(TextEncodeId(TvtClient::TVT_ANNOUNCEMENT_TEXT)), chat.lines[0].text);
}

}  // namespace
