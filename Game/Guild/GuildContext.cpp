/*
 * Keeps one guild object for each portal group of type 0 and passes the portal's notifications on
 * to it. Init creates guilds for the groups already there and then registers for notifications;
 * after that, groups come and go through OnGroupAdd and OnGroupRemove, and data is routed by group
 * id to the guild or its roster. At most one group is watched at a time, following the client's
 * own guild. Creating a guild takes several steps: CreateGuild starts decoding the default role
 * names, and RoleNameDecoded sends the message when the last name is in. Shutdown must run before
 * destruction, while the portal can still be called.
 */
#include "Game/Guild/GuildInternal.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Guild/GuildDefaults.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>

namespace GuildClient {

namespace {

// Used in place of PortalModelContext while set, and not owned here. A context that already
// follows a portal keeps it, so a change counts from the next Init after a Shutdown.
PortalClient::IContext* s_portalOverride = nullptr;

// The decode of one default role name of a pending creation.
struct RoleNameRequest {
    // The creation is named by id and not by pointer, because its record can move within the list
    // or be gone by the time the text arrives.
    uint32_t requestId;
    uint32_t roleIndex;
};

void OnRoleNameDecoded(void* userData, const wchar* text) {
    auto* request = static_cast<RoleNameRequest*>(userData);
    CContext* context = GuildContextFromSlot();
    // RoleNameDecoded frees the request when it returns true. On false, or without a context, the
    // request still belongs to this callback.
    if (!context || !context->RoleNameDecoded(request->requestId, request->roleIndex, text, true))
        MemDelete(request);
}

}  // namespace

// Hashes the same raw bytes that GuidEqual compares, so equal ids always land in the same bucket.
// Change the two together.
size_t GuidHash::operator()(const Guid& id) const {
    return HashBytes(&id, sizeof(id));
}

bool GuidEqual::operator()(const Guid& a, const Guid& b) const {
    return memcmp(&a, &b, sizeof(Guid)) == 0;
}

// The zero id stands for "no guild" throughout: lookups miss on it and no guild is created for it.
bool GuidIsZero(const Guid& id) {
    static const Guid s_zero{};
    return memcmp(&id, &s_zero, sizeof(Guid)) == 0;
}

PortalClient::IContext* GuildPortal() {
    return s_portalOverride ? s_portalOverride : PortalModelContext();
}

void GuildPortalSet(PortalClient::IContext* portal) {
    s_portalOverride = portal;
}

CContext* GuildContextFromSlot() {
    PropContext* prop = PropContextGet();
    void* slot = prop ? prop->slot[PROP_SLOT_GUILD_CLIENT] : nullptr;
    // The slot holds an IContext pointer stored as void*, so the cast must go back through
    // IContext. A direct cast to CContext would skip the address adjustment that several base
    // classes can need.
    return slot ? static_cast<CContext*>(static_cast<IContext*>(slot)) : nullptr;
}

CContext::~CContext() {
    // Decodes still running hold requests owned by these records; they are cancelled and freed
    // before the records go.
    for (PendingCreation& creation : m_pendingCreations)
        CancelDecodes(&creation);
    m_clientActiveBankSession.reset();
    m_guilds.clear();
    // The portal module's slot is torn down before this one, so the portal
    // is not called here: Shutdown releases the watch and unregisters.
    if (m_portalCli)
        LogPrintf(LOG_ERROR, "Guild: the context goes without a shutdown");
    m_watchedGroup = nullptr;
    m_portalCli = nullptr;
}

bool CContext::IsGuildGroup(const PortalClient::IGroup* group) const {
    // A null group gives false, so callers that test this first may pass on whatever pointer they
    // were given.
    return group && group->GetType() == 0;
}

void CContext::ReleaseWatchedGroup() {
    if (m_watchedGroup)
        m_watchedGroup->Unwatch(GUILD_WATCH_FLAGS);
    m_watchedGroup = nullptr;
}

void CContext::WatchGroup(PortalClient::IGroup* group) {
    // The old watch goes first, so no more than one is ever held. Passing null just ends the
    // current watch.
    ReleaseWatchedGroup();
    if (!group)
        return;
    group->Watch(GUILD_WATCH_FLAGS);
    m_watchedGroup = group;
}

void CContext::Init() {
    // A repeated call stays with the portal already followed. It picks up groups that have no
    // guild yet and leaves the existing guilds as they are.
    PortalClient::IContext* portal = m_portalCli ? m_portalCli : GuildPortal();
    if (!portal) {
        LogPrintf(LOG_ERROR, "Guild: no portal client to follow");
        return;
    }
    for (PortalClient::IGroup* group = portal->EnumGroups(nullptr); group; group = portal->EnumGroups(group)) {
        if (IsGuildGroup(group) && !GuidIsZero(group->GetGroupId()))
            GuildGetOrCreate(group->GetGroupId());
    }
    // Registers once only; a second Init would otherwise add the same listener twice.
    if (!m_portalCli) {
        m_portalCli = portal;
        m_portalCli->AddNotify(this);
        m_portalCli->AddGroupNotify(this);
    }
}

void CContext::Shutdown() {
    m_guilds.clear();
    // Without a portal there is nothing to unregister, which also makes a second call harmless.
    if (!m_portalCli)
        return;
    // Runs while the portal is still followed, since it calls into the watched group.
    ReleaseWatchedGroup();
    m_portalCli->RemoveNotify(this);
    m_portalCli->RemoveGroupNotify(this);
    m_portalCli = nullptr;
}

void CContext::EndBankSession() {
    // Quiet when there is no session, unlike BankSessionEnd, which reports that case.
    m_clientActiveBankSession.reset();
}

void CContext::AddNotify(GuildClient::IContextNotify* notify) {
    // A listener is kept once however often it is added, so one RemoveNotify is enough.
    if (notify && !m_notifier.Find(notify).IsValid())
        m_notifier.InsertBefore(notify, nullptr);
}

void CContext::RemoveNotify(GuildClient::IContextNotify* notify) {
    m_notifier.Remove(notify);
}

bool CContext::HasPermission(uint32_t permission) const {
    const IRole* role = GetPlayerRole();
    // Without a player, guild or role, every permission is denied.
    return role && role->HasPermission(permission);
}

const IGuild* CContext::GetPlayerGuild() const {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? GetGuildOfPlayer(player) : nullptr;
}

IGuild* CContext::GetPlayerGuild() {
    return const_cast<IGuild*>(static_cast<const CContext*>(this)->GetPlayerGuild());
}

IRole* CContext::GetPlayerRole() const {
    const IGuild* guild = GetPlayerGuild();
    const PortalClient::IGroup* group = guild ? guild->GetGroup() : nullptr;
    PortalClient::IUser* user = m_portalCli ? m_portalCli->GetClientUser() : nullptr;
    // Joins two views: the portal knows which role the client's user holds in the group, and the
    // guild's roster holds the matching role object. If any link is missing, the result is null,
    // as it is before Init has set the portal.
    PortalClient::IRole* portalRole = group && user ? group->GetMemberRole(user) : nullptr;
    if (!portalRole)
        return nullptr;
    return const_cast<IRole*>(guild->GetRoster()->FindRole(portalRole));
}

CGuild* CContext::Find(const Guid& groupId) const {
    if (GuidIsZero(groupId))
        return nullptr;
    auto it = m_guilds.find(groupId);
    return it == m_guilds.end() ? nullptr : it->second.get();
}

const IGuild* CContext::FindGuild(const Guid& groupId) const {
    return Find(groupId);
}

IGuild* CContext::FindGuild(const Guid& groupId) {
    return Find(groupId);
}

Guid CContext::GuildIdOfPlayer(const CharClient::CPlayer* player) const {
    if (!player)
        return Guid{};
    const Guid id = *player->GetGuildGuid();
    CharClient::CContext* chars = CharClientContext();
    const bool controlled = chars && player == chars->GetControlledPlayer();
    // Another player's guild id is taken as it stands. For the controlled player it counts only if
    // the portal also shows the user as member or leader of that group, so without a portal the
    // own guild is none.
    if (!controlled || GuidIsZero(id))
        return id;
    PortalClient::IGroup* group = m_portalCli ? m_portalCli->FindGroup(id) : nullptr;
    PortalClient::IUser* user = m_portalCli ? m_portalCli->GetClientUser() : nullptr;
    PortalClient::IRole* role = group && user ? group->GetMemberRole(user) : nullptr;
    return role && role->IsMemberOrLeader() ? id : Guid{};
}

const IGuild* CContext::GetGuildOfPlayer(const CharClient::CPlayer* player) const {
    const Guid id = GuildIdOfPlayer(player);
    // Null also when the id is known but no guild object exists for it.
    return GuidIsZero(id) ? nullptr : Find(id);
}

IGuild* CContext::GetGuildOfPlayer(const CharClient::CPlayer* player) {
    return const_cast<IGuild*>(static_cast<const CContext*>(this)->GetGuildOfPlayer(player));
}

IBankSession* CContext::GetBankSession() const {
    CBankSession* session = m_clientActiveBankSession.get();
    // A session that has begun but is not finalized is hidden from callers.
    return session && session->IsFinalized() ? session : nullptr;
}

uint32_t CContext::CreateGuild(const wchar* name, const wchar* tag) {
    const uint32_t requestId = NextRequestId();
    PendingCreation creation{};
    creation.requestId = requestId;
    creation.name = name ? name : u"";
    creation.tag = tag ? tag : u"";
    for (uint32_t roleDefault = 0; roleDefault < ROLE_DEFAULTS; ++roleDefault)
        creation.decodes[roleDefault] =
            MEM_NEW(MEM_ARENA_DEFAULT, 128, RoleNameRequest)(RoleNameRequest{requestId, roleDefault});
    // All requests are already in the record at this point, so whichever decode ends first finds
    // its own request there to free.
    m_pendingCreations.push_back(std::move(creation));
    // A decode may finish at once, so each starts after the record stands.
    for (uint32_t roleDefault = 0; roleDefault < ROLE_DEFAULTS; ++roleDefault) {
        // Looked up again on each round: a decode that finishes at once can erase the record, and
        // a pointer kept from before would then dangle.
        PendingCreation* pending = FindCreation(requestId);
        void* request = pending ? pending->decodes[roleDefault] : nullptr;
        if (request)
            TextDecodeCoded(TextEncodeId(GuildGetDefaultRank(roleDefault)->textId), OnRoleNameDecoded, request);
    }
    // Returned before anything need have been sent. The name and tag lengths are checked later,
    // when all role names are in.
    return requestId;
}

// The pointer holds only until the list of pending creations next changes.
CContext::PendingCreation* CContext::FindCreation(uint32_t requestId) {
    for (PendingCreation& creation : m_pendingCreations) {
        if (creation.requestId == requestId)
            return &creation;
    }
    return nullptr;
}

void CContext::CancelDecodes(PendingCreation* creation) {
    for (void*& request : creation->decodes) {
        if (!request)
            continue;
        // Cancel before freeing, so the callback cannot be handed a freed request. Clearing the
        // entry afterwards makes a second pass harmless.
        TextDecodeCancel(OnRoleNameDecoded, request);
        MemDelete(static_cast<RoleNameRequest*>(request));
        request = nullptr;
    }
}

bool CContext::RoleNameDecoded(uint32_t requestId, uint32_t roleIndex, const wchar* text, bool fromDecode) {
    auto it = m_pendingCreations.begin();
    while (it != m_pendingCreations.end() && it->requestId != requestId)
        ++it;
    // False means that nothing was freed, and a caller holding a request must free it itself.
    if (it == m_pendingCreations.end() || roleIndex >= ROLE_DEFAULTS)
        return false;
    if (void* request = it->decodes[roleIndex]) {
        // A name that comes from elsewhere replaces the decode, which is then cancelled. When the
        // decode itself is delivering, there is nothing left to cancel.
        if (!fromDecode)
            TextDecodeCancel(OnRoleNameDecoded, request);
        MemDelete(static_cast<RoleNameRequest*>(request));
        it->decodes[roleIndex] = nullptr;
    }
    it->roleNames[roleIndex] = text ? text : u"";
    it->roleArrived[roleIndex] = true;
    for (uint32_t i = 0; i < ROLE_DEFAULTS; ++i) {
        // A missing or empty name keeps the creation waiting; a later call for the same role can
        // still fill it. True is returned because the request has been dealt with.
        if (!it->roleArrived[i] || it->roleNames[i].empty())
            return true;
    }
    // Distinct names: later repeats of a name get " 1", " 2", ...
    for (uint32_t i = 0; i + 1 < ROLE_DEFAULTS; ++i) {
        // Three roles named "A" become "A", "A 1" and "A 2". Later rounds also catch clashes made
        // by a suffix: "A", "A", "A 1" first becomes "A", "A 1", "A 1", and the next round turns
        // the last into "A 1 1".
        uint32_t counter = 1;
        const std::u16string base = it->roleNames[i];
        for (uint32_t j = i + 1; j < ROLE_DEFAULTS; ++j) {
            if (it->roleNames[j] != base)
                continue;
            wchar suffix[16];
            StrPrintf(suffix, 16, u" %u", counter++);
            it->roleNames[j] += suffix;
        }
    }
    // Taken out of the list before the checks and the send, so each creation is tried once,
    // whatever the outcome. The iterator is not valid after the erase.
    const PendingCreation creation = std::move(*it);
    m_pendingCreations.erase(it);

    // Checked only now because the suffixes above can make a role name longer.
    bool fits = GuildTextFits(creation.name.c_str(), GUILD_NAME_MAX_CHARS) &&
                GuildTextFits(creation.tag.c_str(), GUILD_TAG_MAX_CHARS);
    for (const std::u16string& role : creation.roleNames)
        fits = fits && GuildTextFits(role.c_str(), GUILD_ROLE_NAME_MAX_CHARS);
    if (!fits) {
        LogPrintf(LOG_ERROR, "Guild: a guild creation's texts do not fit its message; not sent");
        return true;
    }
#pragma pack(push, 1)
    // Packed so that the fields follow each other without gaps, with the message id in the first
    // two bytes, where GuildSend reads it. The message carries pointers, so the creation and the
    // roles array must outlive the send.
    struct {
        uint16_t msgId;
        uint32_t requestId;
        const wchar* name;
        const wchar* tag;
        const wchar* const* roles;
    } msg{0x81, creation.requestId, creation.name.c_str(), creation.tag.c_str(), nullptr};
#pragma pack(pop)
    // Lists three names by hand; it has to change together with ROLE_DEFAULTS.
    const wchar* roles[ROLE_DEFAULTS] = {creation.roleNames[0].c_str(), creation.roleNames[1].c_str(),
                                         creation.roleNames[2].c_str()};
    msg.roles = roles;
    GuildSend(&msg, sizeof(msg));
    return true;
}

CGuild* CContext::GuildGetOrCreate(const Guid& groupId) {
    if (GuidIsZero(groupId)) {
        LogPrintf(LOG_ERROR, "Guild: a guild of the zero id; dropped");
        return nullptr;
    }
    auto it = m_guilds.find(groupId);
    if (it != m_guilds.end())
        return it->second.get();
    auto guild = std::make_unique<CGuild>(this, groupId);
    // Taken before the move below empties the unique_ptr. The map owns the guild and callers only
    // borrow it.
    CGuild* result = guild.get();
    m_guilds.emplace(groupId, std::move(guild));
    return result;
}

bool CContext::GuildRemove(const Guid& groupId) {
    auto it = m_guilds.find(groupId);
    if (GuidIsZero(groupId) || it == m_guilds.end())
        return false;
    // Moved out and erased from the map before it is destroyed, so a lookup made during its
    // destruction no longer finds it.
    std::unique_ptr<CGuild> guild = std::move(it->second);
    m_guilds.erase(it);
    guild.reset();
    return true;
}

bool CContext::BankSessionBegin() {
    // One session at a time: a second begin is refused and the running one is left untouched.
    if (m_clientActiveBankSession) {
        LogPrintf(LOG_ERROR, "Guild: a second bank session; the first stays");
        return false;
    }
    m_clientActiveBankSession = std::make_unique<CBankSession>(this);
    return true;
}

bool CContext::BankSessionEnd() {
    if (!m_clientActiveBankSession) {
        LogPrintf(LOG_ERROR, "Guild: a bank session end without a session");
        return false;
    }
    m_clientActiveBankSession.reset();
    return true;
}

void CContext::BankSessionFinalized(CBankSession* session) {
    // Only the current session, once finalized, is announced. A listener that calls GetBankSession
    // from its handler therefore gets this session and not null.
    if (session != m_clientActiveBankSession.get() || !session->IsFinalized())
        return;
    m_notifier.ForEach(&GuildClient::IContextNotify::OnBankSessionReady, static_cast<IBankSession*>(session));
}

void CContext::NotifyRequestResult(uint32_t requestId, const uint8_t* result) {
    m_notifier.ForEach(&GuildClient::IContextNotify::OnRequestResult, requestId, result);
}

// Portal group notifications.

void CContext::OnGroupAppData(PortalClient::IGroup* group, const void* keyData, uint32_t keyBytes) {
    if (!group || !keyData || !keyBytes) {
        LogPrintf(LOG_ERROR, "Guild: group app data without group or data; dropped");
        return;
    }
    // Groups of other types are expected here and ignored without a log line.
    if (!IsGuildGroup(group))
        return;
    CGuild* guild = Find(group->GetGroupId());
    if (!guild) {
        LogPrintf(LOG_ERROR, "Guild: app data for an unknown guild; dropped");
        return;
    }
    // Handed to the unpack calls as their working buffer, so it must live until the entry has been
    // applied.
    TFArray<uint8_t> scratch;
    const uint32_t shard = GcApiGetShardId();
    switch (GetUnpackedAppDataEntryType(keyData, keyBytes)) {
        case APP_DATA_ENTRY_TYPE_UNINDEXED: {
            const AppDataEntryUnindexed* entry = AppDataEntryUnpackUnindexed(&scratch, keyData, keyBytes);
            if (!entry)
                break;
            const uint16_t entryShard = entry->shardId;
            // Shard 0 means the entry applies everywhere. An entry of another shard is skipped
            // quietly, since it is valid but not for this one.
            if (entryShard && entryShard != shard)
                return;
            guild->ApplyAppData(entry->key, entry->value);
            return;
        }
        case APP_DATA_ENTRY_TYPE_UNSIGNED_INDEXED: {
            const AppDataEntryIndexed* entry = AppDataEntryUnpackIndexed(&scratch, keyData, keyBytes);
            // A failed unpack leaves the switch for the shared error line below, while handled and
            // skipped entries return.
            if (!entry)
                break;
            const uint16_t entryShard = entry->shardId;
            if (entryShard && entryShard != shard)
                return;
            guild->ApplyIndexedAppData(entry->key, entry->index, entry->value);
            return;
        }
        default:
            break;
    }
    LogPrintf(LOG_ERROR, "Guild: an app data entry that does not unpack; dropped");
}

void CContext::OnGroupAdd(PortalClient::IGroup* group) {
    // A group already known keeps its guild, so a repeated notification changes nothing.
    if (IsGuildGroup(group))
        GuildGetOrCreate(group->GetGroupId());
}

void CContext::OnGroupRemove(PortalClient::IGroup* group) {
    if (!IsGuildGroup(group))
        return;
    // The watch ends before the guild goes; otherwise m_watchedGroup would still point to a group
    // that the portal has removed.
    if (group == m_watchedGroup)
        ReleaseWatchedGroup();
    GuildRemove(group->GetGroupId());
}

void CContext::OnGroupEventList(PortalClient::IGroup* group, const void* listData, uint32_t listBytes) {
    if (!IsGuildGroup(group))
        return;
    TFArray<uint8_t> scratch;
    // Missing data and data that does not unpack both end as a null list and share one error
    // below.
    const GuildEventListData* list =
        listData && listBytes ? GuildEventListUnpack(&scratch, listData, listBytes) : nullptr;
    CGuild* guild = Find(group->GetGroupId());
    if (!list || !guild) {
        LogPrintf(LOG_ERROR, "Guild: an event list that does not unpack or has no guild; dropped");
        return;
    }
    guild->MergeHistory(*list);
}

void CContext::OnGroupInfoComplete(PortalClient::IGroup* group) {
    if (IsGuildGroup(group) && !Find(group->GetGroupId()))
        LogPrintf(LOG_ERROR, "Guild: group information for an unknown guild");
}

void CContext::OnGroupRoleAdd(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (!IsGuildGroup(group))
        return;
    // A role of a group without a guild here is passed over in silence.
    if (CGuild* guild = Find(group->GetGroupId()))
        guild->Roster()->AddRole(group, role);
}

void CContext::OnGroupRoleRemove(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (!IsGuildGroup(group))
        return;
    if (CGuild* guild = Find(group->GetGroupId()))
        guild->Roster()->RemoveRole(group, role);
}

void CContext::OnGroupMemberAdd(PortalClient::IGroup* group, PortalClient::IUser* user) {
    if (!group || !user) {
        LogPrintf(LOG_ERROR, "Guild: a member notification without group or user; dropped");
        return;
    }
    // Only the client's own membership matters, and a group already watched needs no second watch.
    if (!m_portalCli || user != m_portalCli->GetClientUser() || group == m_watchedGroup)
        return;
    CharClient::CPlayer* player = user->GetPlayer();
    // The player's own guild id must name this group. Joining some other group does not move the
    // watch.
    if (player && !GuidIsZero(*player->GetGuildGuid()) && GuidEqual()(*player->GetGuildGuid(), group->GetGroupId()))
        WatchGroup(group);
}

// Portal context notifications.

void CContext::OnReset() {
    // Only the watch is dropped; the guilds and the registration with the portal stay.
    ReleaseWatchedGroup();
}

void CContext::OnClientGuildChange(const void* guild) {
    // The pointer arrives as void* and must have been an IGuild pointer, or this cast is invalid.
    const IGuild* current = static_cast<const IGuild*>(guild);
    CGuild* own = current ? Find(current->GetGroupId()) : nullptr;
    // Null, or a guild not held here, ends the current watch without starting another.
    WatchGroup(own && m_portalCli ? m_portalCli->FindGroup(own->GetGroupId()) : nullptr);
}

void CContext::OnRoleAppData(PortalClient::IRole* role, const void* keyData, uint32_t keyBytes) {
    PortalClient::IGroup* group = role ? role->GetGroup() : nullptr;
    if (!IsGuildGroup(group))
        return;
    if (CGuild* guild = Find(group->GetGroupId()))
        guild->Roster()->ApplyRoleAppData(role, keyData, keyBytes);
}

void CContext::OnRoleFlagsChange(PortalClient::IRole* role, uint32_t) {
    PortalClient::IGroup* group = role ? role->GetGroup() : nullptr;
    if (!IsGuildGroup(group))
        return;
    // The new flags are not passed on; the roster is only told which role changed.
    if (CGuild* guild = Find(group->GetGroupId()))
        guild->Roster()->RoleChanged(role);
}

// Sending.

void GuildSend(const void* msg, uint32_t bytes) {
    // Without a connection the message is dropped and logged; it is not queued for later.
    if (MsgConn* conn = GcApiGetGameConn()) {
        MsgSendRaw(conn, bytes, msg);
        return;
    }
    uint16_t msgId = 0;
    // Each message must start with its 16-bit id. Copying it out avoids reading through a pointer
    // that may not be aligned.
    memcpy(&msgId, msg, sizeof(msgId));
    LogPrintf(LOG_ERROR, "Guild: no game connection for message 0x%x", msgId);
}

bool GuildTextFits(const wchar* text, uint32_t maxChars) {
    // Null counts as empty and fits. The length is in UTF-16 units without the terminator, and
    // exactly maxChars still fits.
    return StrLen(text ? text : u"") <= maxChars;
}

}  // namespace GuildClient

void* GuildClientContextCreate() {
    // Converted to IContext before it becomes void*, as GuildContextFromSlot and
    // GuildClientContextDestroy both cast back by that route.
    return static_cast<GuildClient::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, GuildClient::CContext)());
}

void GuildClientContextDestroy(void* context) {
    MemDelete(static_cast<GuildClient::CContext*>(static_cast<GuildClient::IContext*>(context)));
}

namespace {

StartupExitFn GuildContextStartup() {
    // Only registers how to create and destroy the context; none is made at this point.
    PropSetCreateFunc(PROP_SLOT_GUILD_CLIENT, GuildClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_GUILD_CLIENT, GuildClientContextDestroy);
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_GUILD, "Game.Guild.Context", GuildContextStartup);

}  // namespace
