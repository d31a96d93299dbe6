/*
 * A test derives from CGuildFixture, whose SetUp stacks module table, portal fixture, connection
 * and guild context, and whose TearDown takes them down again. Group state enters as XML: Group
 * posts it through the game-client layer, collects the resulting events and replays them through
 * Event. App data skips that path and is packed and handed straight to the guild context. Results
 * are read from the recorder's lines and from the bytes captured by the connection.
 */
#pragma once
// Test helpers of the guild module: the real portal model fed with group
// events, the guild context of the thread's module table, a game
// connection whose sends are captured, content definitions made by hand
// and a recorder of guild notifications.

#include "Engine/Agent/AgentMsg.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Guild/GuildDefaults.h"
#include "Game/Guild/GuildInternal.h"
#include "Game/Guild/GuildMsgs.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcTestSupport.h"
#include "Game/Portal/PortalTestSupport.h"

#include <deque>
#include <string>
#include <vector>

namespace GuildTest {

using PortalTest::Bytes;
using PortalTest::Id;
using PortalTest::IdText;

// Returns one record per name, so parts of the same kind share the same record address. The static
// deque keeps earlier records in place when a new one is appended, and the callers here pass
// literals, which live as long as the records do.
inline const Content::TypeRecord* PartRecord(const wchar* name) {
    static std::deque<Content::TypeRecord> s_records;
    for (const Content::TypeRecord& record : s_records) {
        if (std::u16string(record.name) == name)
            return &record;
    }
    s_records.push_back(Content::TypeRecord{});
    s_records.back().name = name;
    return &s_records.back();
}

// Content definitions the test owns, known to the content context.
class CDefs {
public:
    // The type is written in the header and also passed to Add; both have to be the same for the
    // definition to be found and cast as this type.
    Content::CGuildUpgradeDef* Upgrade(uint32_t dataId, uint32_t type, uint64_t buildMs, int32_t cost) {
        Content::CGuildUpgradeDef& def = m_upgrades.emplace_back();
        def.m_header.m_contentType = Content::CGuildUpgradeDef::TYPE;
        def.m_DataId = dataId;
        def.m_UpgradeType = type;
        def.m_BuildTime = buildMs;
        def.m_Cost = cost;
        content.Add(Content::CGuildUpgradeDef::TYPE, dataId, &def.m_header);
        return &def;
    }
    // Attaches a part to an upgrade made before. The part is not registered with content and is
    // reached only through the upgrade. An upgrade has one part pointer, so a later BankBag,
    // Consumable or Boost call on the same definition replaces this one.
    Content::CGuildUpgradeBankBag* BankBag(Content::CGuildUpgradeDef* def, uint64_t maxCoins) {
        Content::CGuildUpgradeBankBag& bag = m_bags.emplace_back();
        bag.m_record = PartRecord(u"GuildUpgradeBankBag");
        bag.m_MaxCoins = maxCoins;
        def->m_UpgradeTypePart = &bag;
        return &bag;
    }
    Content::CGuildUpgradeConsumable* Consumable(Content::CGuildUpgradeDef* def, int32_t maxAvailable) {
        Content::CGuildUpgradeConsumable& part = m_consumables.emplace_back();
        part.m_record = PartRecord(u"GuildUpgradeConsumable");
        part.m_MaxAvailable = maxAvailable;
        def->m_UpgradeTypePart = &part;
        return &part;
    }
    Content::CGuildUpgradeBoost* Boost(Content::CGuildUpgradeDef* def, uint64_t durationMs) {
        Content::CGuildUpgradeBoost& part = m_boosts.emplace_back();
        part.m_record = PartRecord(u"GuildUpgradeBoost");
        part.m_BuffDuration = durationMs;
        def->m_UpgradeTypePart = &part;
        return &part;
    }
    // The data id and the permission value are separate numbers: CRole::SetPermission looks up by
    // the first, CRole::HasPermission compares the second. Giving them different values in a test
    // shows up a mix-up of the two.
    Content::CGuildPermissionDef* Permission(uint32_t dataId, uint32_t permission) {
        Content::CGuildPermissionDef& def = m_permissions.emplace_back();
        def.m_header.m_contentType = Content::CGuildPermissionDef::TYPE;
        def.m_DataId = dataId;
        def.m_Permission = permission;
        content.Add(Content::CGuildPermissionDef::TYPE, dataId, &def.m_header);
        return &def;
    }
    Content::CColorDef* Color(uint32_t dataId) {
        Content::CColorDef& def = m_colors.emplace_back();
        def.m_header.m_contentType = Content::CColorDef::TYPE;
        content.Add(Content::CColorDef::TYPE, dataId, &def.m_header);
        return &def;
    }
    Content::CItemDef* Item(uint32_t dataId) {
        Content::CItemDef& def = m_items.emplace_back();
        def.m_header.m_contentType = Content::CItemDef::TYPE;
        def.m_DataId = dataId;
        content.Add(Content::CItemDef::TYPE, dataId, &def.m_header);
        return &def;
    }

    // Public so that a test can add definitions of its own beside those made here.
    ItemTest::CContent content;

private:
    std::deque<Content::CGuildUpgradeDef> m_upgrades;
    std::deque<Content::CGuildUpgradeBankBag> m_bags;
    std::deque<Content::CGuildUpgradeConsumable> m_consumables;
    std::deque<Content::CGuildUpgradeBoost> m_boosts;
    std::deque<Content::CGuildPermissionDef> m_permissions;
    std::deque<Content::CColorDef> m_colors;
    std::deque<Content::CItemDef> m_items;
};

// Every guild notification, as one line.
class CGuildRecorder final : public GuildClient::IGuildNotify, public GuildClient::IContextNotify {
public:
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    // Counts lines that start with the prefix; rfind at position 0 tests only the beginning. Names
    // that begin alike are counted together: after "Role" and "RoleIcon", Count("Role") gives 2
    // and Count("RoleIcon") gives 1.
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& l : lines)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // A missing definition is written as "-", so a line can be recorded for an item without one.
    static std::string Def(const Content::CGuildUpgradeDef* def) {
        return def ? std::to_string(def->GetDataId()) : "-";
    }

    void OnActiveUpgradeAdded(GuildClient::IGuild*, GuildClient::IActiveUpgrade* u) override {
        Add("ActiveAdded " + Def(u->GetUpgradeDef()));
    }
    void OnActiveUpgradeExpired(GuildClient::IGuild*, GuildClient::IActiveUpgrade* u) override {
        Add("ActiveExpired " + Def(u->GetUpgradeDef()));
    }
    void OnGuildEmblemChanged(GuildClient::IGuild*) override { Add("Emblem"); }
    void OnHistoryEventAdded(GuildClient::IGuild*, GuildClient::IGuildHistoryListEvent* e) override {
        Add("History " + std::to_string(e->GetType()) + " " + std::to_string(e->GetEventTime()));
    }
    // The new amount is read from the guild during the call, so the line is right only if the
    // guild stores it before notifying. A change from 100 to 250 reads "Influence 100->250".
    void OnInfluenceChanged(GuildClient::IGuild* g, int64_t previous) override {
        Add("Influence " + std::to_string(previous) + "->" +
            std::to_string(g->GetInfluence()->GetInfluenceAvailable()));
    }
    void OnMotdChanged(GuildClient::IGuild*) override { Add("Motd"); }
    void OnResearchLevelChanged(GuildClient::IGuild*, uint32_t category, uint32_t previous) override {
        Add("Research " + std::to_string(category) + " " + std::to_string(previous));
    }
    void OnRoleIconChanged(GuildClient::IGuild*, GuildClient::IRole*) override { Add("RoleIcon"); }
    void OnRoleChanged(GuildClient::IGuild*, GuildClient::IRole*) override { Add("Role"); }
    void OnTagChanged(GuildClient::IGuild*) override { Add("Tag"); }
    void OnTechItemAdded(GuildClient::IGuild*, GuildClient::ITechInventoryItem* i) override {
        Add("TechAdded " + Def(i->GetUpgradeDef()) + " " + std::to_string(i->GetTechCount()));
    }
    void OnTechItemRemoved(GuildClient::IGuild*, const Content::CGuildUpgradeDef* d) override {
        Add("TechRemoved " + Def(d));
    }
    // As with influence, only the previous count is passed in; the one after the arrow is read
    // from the item.
    void OnTechItemChanged(GuildClient::IGuild*, GuildClient::ITechInventoryItem* i, uint32_t previous) override {
        Add("TechChanged " + Def(i->GetUpgradeDef()) + " " + std::to_string(previous) + "->" +
            std::to_string(i->GetTechCount()));
    }
    void OnUpgradeQueued(GuildClient::IGuild*, GuildClient::IUpgradeQueued* u) override {
        Add("Queued " + std::to_string(u->GetUniqueId()));
    }
    void OnUpgradeDequeued(GuildClient::IGuild*, GuildClient::IUpgradeQueued* u) override {
        Add("Dequeued " + std::to_string(u->GetUniqueId()));
    }
    void OnQueuedUpgradeChanged(GuildClient::IGuild*, GuildClient::IUpgradeQueued* u) override {
        Add("QueueChanged " + std::to_string(u->GetUniqueId()));
    }
    // The recorder takes itself off the dying guild, so the guild is not left with an observer at
    // its end.
    void OnGuildDestroyed(GuildClient::IGuild* g) override {
        Add("Destroyed");
        g->RemoveNotify(this);
    }
    void OnBankSessionReady(GuildClient::IBankSession*) override { Add("BankReady"); }
    // Only the first byte of the result is recorded, so result must point to at least one byte.
    void OnRequestResult(uint32_t id, const uint8_t* result) override {
        Add("Result " + std::to_string(id) + " " + std::to_string(result[0]));
    }
};

// The guild context of the thread's module table over the real portal
// model: the client user is Id(1); guild 30 "Knights".
class CGuildFixture : public PortalTest::CPortalFixture {
protected:
    // The module table comes first because the steps below keep their contexts in its slots. The
    // portal context is set before the guild context is created.
    void SetUp() override {
        m_table = std::make_unique<MsgTest::CScope>();
        CPortalFixture::SetUp();
        // Every registration comes before the connection takes the channel.
        GuildMsgRegister();
        Agent::AgentMsgRegister();
        // The tokens can already be built by an earlier test in the same process, and the packers
        // are then not registered again.
        if (!GuildHistoryListTokens()->IsBuilt())
            GuildRegisterPortalPackers();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        ConnRef() = m_conn.get();
        // The lambda captures nothing, so it finds the connection through the static ConnRef. It
        // returns null while no connection is set.
        GcApiSetGameConnSource([]() -> MsgConn* { return ConnRef() ? ConnRef()->mc : nullptr; });
        GuildClient::GuildPortalSet(context.get());
        // Creates the guild context only if the slot is still empty, so an existing one is not
        // overwritten and lost.
        if (!PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT])
            PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT] = GuildClientContextCreate();
        guilds = GuildClient::GuildContextFromSlot();
        guilds->AddNotify(&recorder);
    }
    // Undoes SetUp from the top down. The guild context is shut down and destroyed while the
    // portal context, the connection and the module table still exist, and the table goes last.
    void TearDown() override {
        guilds->RemoveNotify(&recorder);
        guilds->Shutdown();
        ReleasePlayer();
        void* slot = PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT];
        // The slot is emptied before the context is destroyed, so a lookup made during destruction
        // finds null and not a half-destroyed object.
        PropContextGet()->slot[PROP_SLOT_GUILD_CLIENT] = nullptr;
        GuildClientContextDestroy(slot);
        guilds = nullptr;
        GuildClient::GuildPortalSet(nullptr);
        GcApiSetGameConnSource(nullptr);
        // Cleared before the connection is freed, so ConnRef never points to a deleted one.
        ConnRef() = nullptr;
        m_conn.reset();
        CPortalFixture::TearDown();
        m_table.reset();
    }
    static MsgTest::CConn*& ConnRef() {
        static MsgTest::CConn* s_conn = nullptr;
        return s_conn;
    }

    // The group events of one group element, as the game-client layer posts them.
    void Group(const std::string& inner, uint8_t id = 30) {
        GcTest::CEventScope events;
        GcSetEventContext(events.Context());
        PortalTest::CXml xml("<Event><Type>vlm:Guild</Type><GroupId>" + IdText(id) +
                             "</GroupId><GroupName>vlm:Knights</GroupName>" + inner + "</Event>");
        GamePortalEventPostGroup(xml.Root());
        events.Pump();
        GcSetEventContext(nullptr);
        for (const GcTest::PostedEvent& event : GcTest::Posted())
            Event(event.code, event.data);
    }
    // These builders join text without escaping it, so names must be valid XML text. Flags is
    // itself XML, such as "<Admin/>".
    static std::string Role(const std::string& name, uint32_t rank, const std::string& flags = "") {
        return "<Role><Name>" + name + "</Name><Rank>" + std::to_string(rank) + "</Rank><Flags>" + flags +
               "</Flags></Role>";
    }
    static std::string Rules(const std::string& roles) {
        return "<Rules><Name>std</Name><Roles>" + roles + "</Roles></Rules>";
    }
    static std::string Member(uint8_t id, const std::string& name, const std::string& role) {
        return "<Member><UserId>" + IdText(id) + "</UserId><UserName>" + name + "</UserName><UserRole>" + role +
               "</UserRole></Member>";
    }
    // Guild 30 with leader, officer and member roles; the client is a member
    // holding role.
    void Knights(const std::string& clientRole = "leader", const std::string& officerFlags = "") {
        Group(Rules(Role("leader", 1, "<Admin/>") + Role("officer", 2, officerFlags) + Role("member", 3)) +
              "<Members>" + Member(1, "self", clientRole) + Member(5, "ann", "member") + "</Members>");
    }
    PortalClient::IGroup* Group30() { return context->FindGroup(Id(30)); }
    // The group must already exist, for example after Knights, because the result of Group30 is
    // used unchecked.
    PortalClient::IRole* PortalRole(const char16_t* name) { return Group30()->FindRole(name, -1); }
    GuildClient::CGuild* Guild30() { return guilds->Find(Id(30)); }

    // The controlled player, in guild id.
    void ControlPlayer(uint8_t guildId) {
        CharClient::CContext* chars = CharClientContext();
        m_player = chars->PlayerCreate(7, u"self", Id(1));
        chars->SetControlledPlayer(m_player);
        m_player->SetGuildGuid(Id(guildId));
    }
    // The context lets go of the player before it is destroyed. Without a player this does
    // nothing, so TearDown can call it in every test.
    void ReleasePlayer() {
        if (!m_player)
            return;
        CharClient::CContext* chars = CharClientContext();
        chars->SetControlledPlayer(nullptr);
        chars->PlayerDestroy(m_player);
        m_player = nullptr;
    }

    // Everything the client sent since the last call.
    Bytes Sent() { return m_conn->Sent(); }
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
    // failed but goes on.
    void Feed(const Bytes& wire) { ASSERT_TRUE(m_conn->Feed(wire).IsSuccess()); }

    // A group app data entry as the guild's packer makes it.
    static Bytes Entry(const std::string& xml, bool role = false) {
        PortalTest::CXml parsed(xml);
        TFArray<uint8_t> buffer;
        const void* data = nullptr;
        uint32_t bytes = 0;
        const bool packed = role ? GuildPackRoleAppDataKey(1, parsed.Root(), &buffer, &data, &bytes)
                                 : GuildPackAppDataKey(1, parsed.Root(), &buffer, &data, &bytes);
        EXPECT_TRUE(packed) << xml;
        return packed ? Bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes) : Bytes();
    }
    // Calls the guild context directly with the packed entry, so the portal model neither sees nor
    // stores it. Guild 30 should exist first.
    void AppData(const std::string& xml) {
        const Bytes entry = Entry(xml);
        guilds->OnGroupAppData(Group30(), entry.data(), static_cast<uint32_t>(entry.size()));
    }
    void RoleAppData(const char16_t* role, const std::string& xml) {
        const Bytes entry = Entry(xml, true);
        guilds->OnRoleAppData(PortalRole(role), entry.data(), static_cast<uint32_t>(entry.size()));
    }

    std::unique_ptr<MsgTest::CScope> m_table;
    std::unique_ptr<MsgTest::CConn> m_conn;
    GuildClient::CContext* guilds = nullptr;
    CGuildRecorder recorder;
    CDefs defs;
    // Null means that no player is controlled.
    CharClient::CPlayer* m_player = nullptr;
};

// Little-endian wire builders.
inline void Put(Bytes& out, uint64_t value, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Appends the id exactly as it lies in memory, without reordering its fields.
inline void PutGuid(Bytes& out, const Guid& id) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&id);
    out.insert(out.end(), p, p + sizeof(id));
}
// Writes each UTF-16 unit in two bytes and ends with a zero unit: u"ab" becomes 61 00 62 00 00 00.
// An empty text still takes two bytes.
inline void PutText(Bytes& out, const std::u16string& text) {
    for (char16_t c : text)
        Put(out, c, 2);
    Put(out, 0, 2);
}

}  // namespace GuildTest
